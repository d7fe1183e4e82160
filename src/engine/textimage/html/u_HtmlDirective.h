#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "engine/textimage/html/u_HtmlRender.h"
#include "foundation/TRect.h"

class TDeck;
class TDrawBitmap;
class TLog;
struct TBuildRun;
struct TDrawState;

// What HTMLTEXT and HTMLFILE share: their flag letters, the render settings
// they hand every engine, and the call of the chosen engine.

struct THtmlDirectiveFlags {
  int Engine = 1;
  int RenderScale = 0;
  bool Transparent = false, MirrorH = false, MirrorV = false;
  bool Vertical = false, InTagsToo = false, ScalePictures = false, Keep = false, SpansToDivs = false;
  bool FontSequence = false;
  bool Background = false;
  bool Shrink = false, KeepShrink = false, Grow = false, Narrow = false;  // F, S, J, G
  bool Measure = false;                                                   // L
  bool Pattern = false;                                                   // P
  int WaitMs = 0;
  int LoadMode = 0;
};

// The letters of a flag item (upper case, the deck's FLAGS merged in). The
// engine letters are tested A, E, I, K in turn, so the last of them wins;
// without one the setting "html_engine" chooses.
THtmlDirectiveFlags ReadHtmlDirectiveFlags(const QString& letters);

// The render settings of a directive: box, background, angle, page, the
// deck's compositing state with the directive's alpha, mirror and the
// build's key colours.
THtmlRender HtmlDirectiveRender(TDrawBitmap& target, TDeck& deck, const TBuildRun& run,
                                const THtmlDirectiveFlags& flags, const TAlphaSpec& alpha, TColor backColor,
                                double angle, TLog* log);

// B: the card under the box (the part of `image` in `box`) as the page's
// background picture, written to a temporary file of the deck (kept when
// `keep`), and its size in CSS pixels for the engine. False when it could
// not be made.
bool MakeHtmlBoxBackground(const QImage& image, TDeck& deck, const TDrawState& style, const THtmlDirectiveFlags& flags,
                           const TRect& box, TColor backColor, double angle, bool keep, QString& file, double& width,
                           double& height);

// Lays out (and with r.Capture draws) a document with the engine: the text
// for engine 1 and the memory modes of engine 2, else the file. The content
// size in card pixels, or an empty size when the engine reports none.
QSizeF RenderHtmlWithEngine(int engine, THtmlRender r, const QString& text, const QString& file);

// The ".bat" name beside a document that keeps Chrome's command line (Y).
QString HtmlCommandFileName(const QString& document);
