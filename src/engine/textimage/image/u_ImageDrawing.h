#pragma once

#include <QImage>

#include "platform/Compositor.h"

class TDeck;
class TLineContext;
struct TBuildRun;
struct TDrawState;

// The build's TRANSFORM quadrilateral in the compositor's form.
TTransformQuad DeckQuad(const TDrawState& style);
// The options every picture directive composites with: the COLOR tint and
// adjustment, the CHROMAKEY mode, the build's key colours and tolerances,
// the IMAGEFILTER filter, blend and mask, the oversampling as tile scale,
// the default alpha and the identity quadrilateral (callers that follow
// TRANSFORM set UseQuad and Quad themselves).
TDrawOptions DeckDrawOptions(const TDeck& deck, const TBuildRun& run);
// The same without key colours, for a picture drawn with the key off.
TDrawOptions UnkeyedDrawOptions(const TDeck& deck, const TDrawState& style);
// An alpha text read by the deck with the build's gradient settings; an
// empty text is the default (solid), not a level of 0.
TAlphaSpec ParseAlphaOrDefault(TLineContext& ctx, const TDrawState& style, const QString& text);
// An empty 24-bit picture of the size given, filled with the chroma-key
// colour of `picture` by the build's CHROMAKEY mode and key
// colours: the background a turned picture is drawn on, so that keying
// takes the corners out again.
QImage KeyColoredCanvas(const TDeck& deck, const TBuildRun& run, const QImage& picture, QSize size);
// `picture` turned by `angle` onto its key colour, at the size of its turned
// bounds (or its own size with `keepSize`), quarter turns as the FastRotate
// setting says.
QImage TurnOnKeyColor(const TDeck& deck, const TBuildRun& run, const QImage& picture, double angle, bool keepSize);
// The picture's transparency as a mask filled with a colour, or with a
// gradient (a text of several colours) painted over the picture's area as
// the shape directives paint one (IMAGE and VECTOR with flag M).
Bitmap32 MaskFilled(TLineContext& ctx, const TDrawState& style, const Bitmap32& shape, const QString& fill);
