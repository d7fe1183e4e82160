#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

#include "foundation/TRect.h"
#include "foundation/u_TColor.h"
#include "platform/Bitmap32.h"

class TRandomGen;

// The one road by which pictures reach a card: a source bitmap and a
// destination rectangle on the target canvas; mirroring, skew, the projective
// quadrilateral, colour keying, an alpha level or alpha gradient, a PNG alpha
// mask and a colour adjustment are applied in that order, then the result is
// drawn, stretched or tiled, with a stretch filter and a blend mode onto a copy
// of the destination area, which is copied back. Sizes are pixels of the
// drawing bitmap.

// The "no gradient" value of TAlphaSpec::Angle.
inline constexpr double kNoAlphaGradient = 9999;

// An alpha parameter as the deck parsed it.
struct TAlphaSpec {
  int Level = 255;       // alpha at the opaque end, 0 transparent .. 255 solid (more is drawn as 255)
  int StartLevel = 0;    // alpha at the other end of a gradient
  double Angle = kNoAlphaGradient;  // gradient kind and direction, degrees
  double CenterX = 0.5;  // centre of shaped gradients, fractions of width and height
  double CenterY = 0.5;
  bool Invert = false;        // "!"
  bool Mirror = false;        // "$": rises to the middle and falls back
  bool MirrorInvert = false;  // "%": both
  int RampPercent = 100;      // "&n": extent of the ramp
  double Rotation = 0;        // gradient settings of the deck, used only with a gradient
  double StarFactor = 0;
  double StarTwist = 0;
  double Scatter = 0;
};
// Puts back the defaults of the level, gradient, centre, flags and ramp; the
// deck's gradient settings (the last four fields) stay.
void InitAlphaSpec(TAlphaSpec& alpha);
// An alpha percentage as a level: max(round(p), 0) * 255 div 100, so 50 is 127.
int AlphaPercentToLevel(double percent);

// Corners of the projective quadrilateral in percent of the source:
// top-left, top-right, bottom-right, bottom-left.
struct TTransformQuad {
  int X0 = 0, Y0 = 0;
  int X1 = 100, Y1 = 0;
  int X2 = 100, Y2 = 100;
  int X3 = 0, Y3 = 100;
  bool operator==(const TTransformQuad&) const = default;
};
inline void InitTransformQuad(TTransformQuad& quad) { quad = TTransformQuad(); }
inline bool IsIdentityQuad(const TTransformQuad& quad) { return quad == TTransformQuad(); }

// Keying by the anti-aliased edge of text drawn in InkColor on KeyColor.
struct TEdgeAlphaSpec {
  bool Enabled = false;
  TColor KeyColor = clWhite;
  TColor InkColor = clBlack;
};

// Where the key colour comes from.
enum TKeyMode : quint8 {
  kmColors = 0, kmTopLeft = 1, kmTopRight = 2, kmBottomLeft = 3, kmBottomRight = 4, kmCenter = 5, kmNone = 6
};

// Everything a picture is drawn with besides the source and the two rectangles.
struct TDrawOptions {
  bool UseKey = false;        // key out transparent colours
  bool Tile = false;          // tile instead of stretching (see the tiling rule)
  bool UseQuad = false;       // map through Quad
  int TileWidth = 0;          // pixels; 0: from the source and TileScale
  int TileHeight = 0;
  TAlphaSpec Alpha;
  bool FlipH = false;
  bool FlipV = false;
  quint8 KeyMode = kmColors;
  double SkewX = 0;
  double SkewY = 0;
  QString TintText;           // "#RRGGBB" per-channel gains (80 neutral) or empty
  QString AdjustText;         // "#" brightness, contrast, saturation (80 neutral) or empty
  TStretchFilter Filter = TStretchFilter::Linear;
  TBlendMode Blend = TBlendMode::Solid;
  QString MaskFile;           // PNG whose alpha masks the source, or empty
  double TileScale = 1.0;     // factor for derived tile sizes
  QList<TColor> KeyColors;    // colours of key mode 0
  QList<int> KeyTolerances;   // Lab tolerances; all 0: exact keys
  TTransformQuad Quad;
  TEdgeAlphaSpec EdgeAlpha;   // only for DrawGraphicTransformed
  // Draws for the shaped gradients' scatter; null: the program's generator.
  TRandomGen* Random = nullptr;
};

// A 24-bit source (its alpha is taken as opaque), with the edge-alpha keying
// of text. `srcRect` is the part of `graphic` used, `destRect` the area of
// `canvas` replaced. An empty destination changes nothing; an empty source, a
// tile size of 0 or a quadrilateral without area draws nothing and fails.
TBitmapResult DrawGraphicTransformed(QImage& canvas, const QImage& graphic, const TRect& srcRect,
                                     const TRect& destRect, const TDrawOptions& options);
// The same without the edge-alpha keying.
TBitmapResult DrawGraphic(QImage& canvas, const QImage& graphic, const TRect& srcRect, const TRect& destRect,
                          const TDrawOptions& options);
// A stretched picture is composed on the canvas a band of rows of this many
// bytes at a time, with the pixels of the area composed whole; 0 puts the
// program's own back. Set by the tests, which compare the two.
void SetComposeBandBytes(qint64 bytes);
// The next row of a picture read top to bottom, into a row of its width;
// false when it cannot be read.
using TNextPictureRow = std::function<bool(QRgb* row)>;
// Whether DrawGraphicRows draws with these options: stretched, not tiled,
// with no step that needs more than a pixel's own value (a mirror top to
// bottom, a skew, the quadrilateral, an alpha gradient, a mask file, a key
// colour taken from a corner or the centre).
bool RowsDrawable(const TDrawOptions& options);
// DrawGraphic of a width x height picture given a row at a time by `next`,
// top to bottom, which never holds the picture whole: the same pixels, for
// options RowsDrawable allows and a source inside the picture (else it
// fails and draws nothing). A row that cannot be read stops the drawing
// with the bands above it drawn. With `ownAlpha` the rows keep their alpha:
// the pixels of DrawBitmap32Transformed.
TBitmapResult DrawGraphicRows(QImage& canvas, int width, int height, const TNextPictureRow& next,
                              const TRect& srcRect, const TRect& destRect, const TDrawOptions& options,
                              bool ownAlpha = false);
// A 32-bit source whose own alpha is kept; no edge-alpha keying.
TBitmapResult DrawBitmap32Transformed(QImage& canvas, const Bitmap32& graphic, const TRect& srcRect,
                                      const TRect& destRect, const TDrawOptions& options);

// Alpha from the anti-aliasing of text in `ink` on `key`: key-coloured pixels
// become transparent, ink-coloured ones opaque, those between partly
// transparent (colours kept).
void ColorToAlpha(Bitmap32& bitmap, TColor key, TColor ink);
// Keys out by mode: the listed colours (mode 0) or the colour of a corner or
// the centre pixel (modes 1 to 5), exactly or within the Lab tolerances.
void ApplyKeyColors(Bitmap32& bitmap, int keyMode, const QList<TColor>& colors, const QList<int>& tolerances);
// The key colour of a 24-bit bitmap by mode: a corner or the centre pixel, or
// the first listed colour (white when the list is empty).
TColor ChromaKeyColor(const QImage& bitmap, int keyMode, const QList<TColor>& keyColors);
int SumInts(const QList<int>& values);

// Alpha gradients; only pixels with alpha above 0 change, so keyed-out pixels
// stay transparent. False (and nothing changed) when the ramp has no extent.
bool ApplyAlphaGradient(Bitmap32& bitmap, const TAlphaSpec& alpha, TRandomGen& random);
// Along the line from p1 (alpha StartLevel) to p2 (alpha Level), in pixels.
bool LinearAlphaRamp(Bitmap32& bitmap, QPoint p1, QPoint p2, const TAlphaSpec& alpha);
enum class TShapedRamp { Circular, Elliptic, Rectangular, Diamond, Conic, Star };
// Most opaque at the centre (or the start of the angle), fading outwards.
bool ShapedAlphaRamp(Bitmap32& bitmap, const TAlphaSpec& alpha, TShapedRamp kind, int arms, TRandomGen& random);

// Each pixel's alpha becomes the smaller of its own and the mask's (sampled
// at the proportional position). Only PNGs with an alpha channel (grey or
// colour) mask; false and nothing changed for any other file.
bool ApplyPngMask(Bitmap32& bitmap, const QString& fileName);

// Gains, brightness, contrast and saturation, each 0..255 with 128 neutral.
void AdjustColors(Bitmap32& bitmap, int gainR, int gainG, int gainB, int brightness, int contrast, int saturation);
void BuildToneTable(quint8 table[256], int gain, int brightness, int contrast);
void ApplyToneTables(Bitmap32& bitmap, const quint8 red[256], const quint8 green[256], const quint8 blue[256]);
void AdjustSaturation(Bitmap32& bitmap, int saturation);
// The three bytes of a "#RRGGBB" text; 128 for each pair that is missing or
// not hexadecimal.
void ParseColorTriple(const QString& text, int& first, int& second, int& third);
