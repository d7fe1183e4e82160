/*
 * Turns a deck's drawing state into the options, alpha and corner points that drawing a picture
 * takes, and prepares canvases in the key colour. DeckDrawOptions builds on UnkeyedDrawOptions and
 * adds the key colours and tolerances of the build run. TurnOnKeyColor gets its background from
 * KeyColoredCanvas before it rotates the picture onto it.
 */
#include "engine/textimage/image/u_ImageDrawing.h"

#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_DMBase.h"
#include "platform/BitmapTransforms.h"

TTransformQuad DeckQuad(const TDrawState& style) {
  const TQuad q = style.Draw.Transform;
  TTransformQuad quad;
  quad.X0 = q[0];
  quad.Y0 = q[1];
  quad.X1 = q[2];
  quad.Y1 = q[3];
  quad.X2 = q[4];
  quad.Y2 = q[5];
  quad.X3 = q[6];
  quad.Y3 = q[7];
  return quad;
}

TDrawOptions UnkeyedDrawOptions(const TDeck& deck, const TDrawState& style) {
  TDrawOptions options;
  InitAlphaSpec(options.Alpha);
  // The quad only gets its initial value here; the style's own transform is read by DeckQuad.
  InitTransformQuad(options.Quad);
  options.KeyMode = quint8(style.Draw.ChromaKeyMode);
  options.TintText = style.Draw.ColorTint;
  options.AdjustText = style.Draw.ColorAdjust;
  options.Filter = StretchFilterFromCode(style.Draw.ImageFilter);
  options.Blend = BlendModeFromCode(style.Draw.ImageBlend);
  options.MaskFile = style.Draw.ImageMask;
  options.TileScale = deck.Geometry.Oversample;
  return options;
}

TDrawOptions DeckDrawOptions(const TDeck& deck, const TBuildRun& run) {
  TDrawOptions options = UnkeyedDrawOptions(deck, run.Style);
  options.KeyColors = run.ChromaColors;
  options.KeyTolerances = run.ChromaLevels;
  return options;
}

TAlphaSpec ParseAlphaOrDefault(TLineContext& ctx, const TDrawState& style, const QString& text) {
  // Text of blanks alone counts as absent and never reaches the parser.
  if (!text.trimmed().isEmpty()) return ctx.ParseAlphaSpec(text, style.Gradient);
  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  return alpha;
}

QImage KeyColoredCanvas(const TDeck& deck, const TBuildRun& run, const QImage& picture, QSize size) {
  // A side of zero or less becomes 1, because a QImage without extent is null and could not be
  // filled.
  QImage canvas(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
  canvas.fill(ColorToQRgb(ChromaKeyColor(picture, run.Style.Draw.ChromaKeyMode, run.ChromaColors)));
  return canvas;
}

QImage TurnOnKeyColor(const TDeck& deck, const TBuildRun& run, const QImage& picture, double angle, bool keepSize) {
  const TRect turned = RotatedRectBounds(TRect::FromSize(picture.width(), picture.height()), angle);
  // With `keepSize` the canvas has the picture's size, otherwise that of the turned bounds.
  QImage out = KeyColoredCanvas(deck, run, picture, keepSize ? picture.size() : QSize(turned.Width(), turned.Height()));
  RotateBitmap(picture, out, false, angle, DMBase().FastRotate);
  return out;
}
