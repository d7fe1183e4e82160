#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include "foundation/TRect.h"

// 32-bit bitmaps with their own alpha, the working surface of every picture
// that reaches a card. Pixels are QRgb (0xAARRGGBB), never premultiplied, so a
// pixel's colour survives when its alpha is changed and changed back.
//
// Resampling and combining are done here pixel by pixel rather than through
// QPainter: the blend modes follow formulas of their own (several differ from
// Qt's composition modes), and the stretch filters must give the same result
// on every machine.

// The outcome of an operation that may refuse its input. A refused call
// draws nothing and says why, so that the caller can log it.
struct TBitmapResult {
  bool ok = true;
  QString error;
  static TBitmapResult Ok() { return {}; }
  static TBitmapResult Fail(const QString& why) { return {false, why}; }
  explicit operator bool() const { return ok; }
};

// `image` as Format_ARGB32 (not premultiplied). Premultiplied pixels are
// divided by their alpha in integers (qUnpremultiply): Qt's own conversion,
// and QPainter's on a non-premultiplied image, divide with the processor's
// approximate reciprocal where it has SSE4.1 or AVX2, whose last bit differs
// between processors, so the same deck would write other translucent pixels
// on another machine. Every picture a deck writes that was composed
// premultiplied comes back through here.
QImage ToArgb32(const QImage& image);

// Stretch filters, in the order of their script codes.
enum class TStretchFilter : quint8 { Nearest = 0, Draft, Linear, Cosine, Spline, Lanczos, Mitchell };
inline constexpr int StretchFilterCount = 7;

// Blend modes, in the order of their script codes. Solid draws with ordinary
// alpha blending; the others combine each channel (alpha included) of the
// source pixel F with the destination pixel B by a formula of their own.
enum class TBlendMode : quint8 {
  Solid = 0, Add, Sub, Mod, Div, Darken, Lighten, Screen, Dodge, Burn,
  Difference, Exclusion, Average, Scale, BlendAdd, BlendMod
};
inline constexpr int BlendModeCount = 16;

// Script names of the filters and blend modes ("NEAREST", "SOLID", ...).
QString StretchFilterName(TStretchFilter filter);
QString BlendModeName(TBlendMode mode);
// Upper-case keyword to code; false for an unknown name (letter case of a-z ignored).
bool StretchFilterFromName(const QString& name, TStretchFilter& filter);
bool BlendModeFromName(const QString& name, TBlendMode& mode);
// A code read from settings or the deck, out of range values clamped to the default.
TStretchFilter StretchFilterFromCode(int code);
TBlendMode BlendModeFromCode(int code);

// How a bitmap is put onto another: copied, blended by its alpha and the
// master alpha, or combined with the blend mode's formula.
enum class TDrawMode : quint8 { Opaque, Blend, Custom };

class Bitmap32 {
public:
  Bitmap32() = default;
  // A bitmap of the given size filled with `fill` (transparent black by default).
  Bitmap32(int width, int height, QRgb fill = 0);
  // Takes the picture with its alpha (formats without alpha come out opaque).
  explicit Bitmap32(const QImage& image);
  // Takes the picture and makes every pixel opaque: a 24-bit source.
  static Bitmap32 FromOpaque(const QImage& image);
  // `image` as a 24-bit bitmap (Format_RGB32), every pixel's colour kept as
  // it is whatever its alpha: what FromOpaque(image).ToImage24() gives, made
  // in the picture's own pixels when the caller hands over the only
  // reference to an ARGB32 picture, else with one copy.
  static QImage OpaqueImage24(QImage image);

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool IsEmpty() const { return image_.isNull() || Width() <= 0 || Height() <= 0; }
  TRect BoundsRect() const { return TRect::FromSize(Width(), Height()); }

  // New size; every pixel becomes transparent black. A size of 0 or less
  // makes an empty bitmap.
  void SetSize(int width, int height);
  void Clear(QRgb color = 0);
  // Fills the part of `rect` that lies inside the bitmap.
  void FillRect(const TRect& rect, QRgb color);

  // Unchecked access; callers keep x and y inside the bitmap.
  QRgb Pixel(int x, int y) const { return ScanLine(y)[x]; }
  void SetPixel(int x, int y, QRgb c) { ScanLine(y)[x] = c; }
  // Checked access: OuterColor outside the bitmap, writes outside ignored.
  QRgb PixelS(int x, int y) const;
  void SetPixelS(int x, int y, QRgb c);

  QRgb* ScanLine(int y) { return reinterpret_cast<QRgb*>(image_.scanLine(y)); }
  const QRgb* ScanLine(int y) const { return reinterpret_cast<const QRgb*>(image_.constScanLine(y)); }

  // The pixels as an ARGB32 (not premultiplied) image.
  const QImage& Image() const { return image_; }
  // A copy without alpha (every pixel opaque), the form of a 24-bit bitmap.
  QImage ToImage24() const;

  // Sets the alpha of every pixel, colours kept.
  void ResetAlpha(int alpha = 255);
  void FlipHorz();
  void FlipVert();
  // Copies `rect` of `src` (clipped to both bitmaps) to (x, y), pixels as they are.
  void CopyRect(int x, int y, const Bitmap32& src, const TRect& rect);

  // How this bitmap is drawn onto others (see StretchDraw and Transform).
  TStretchFilter Filter = TStretchFilter::Nearest;
  TDrawMode DrawMode = TDrawMode::Opaque;
  int MasterAlpha = 255;
  TBlendMode Combine = TBlendMode::Solid;
  // What samples outside the bitmap read as.
  QRgb OuterColor = 0;

private:
  QImage image_;
};

// `f` combined onto `b` by one of the custom blend formulas (modes 1 to 15;
// Solid returns `f`). Every channel, alpha included, is computed separately.
QRgb CombinePixel(TBlendMode mode, QRgb f, QRgb b);
// `f` over `b` by f's alpha scaled by the master alpha (0..255). A transparent
// `b` takes `f` as it is, so nothing darkens at the edges of a picture drawn
// onto an empty bitmap.
QRgb BlendPixel(QRgb f, QRgb b, int masterAlpha);
// The pixel `f` put onto `b` by the draw mode, master alpha and combine of `src`.
QRgb DrawPixel(const Bitmap32& src, QRgb f, QRgb b);

// Draws `srcRect` of `src` stretched onto `dstRect` of `dst` with src's stretch
// filter, draw mode, master alpha and combine. The destination is clipped to
// `dst`; source samples are taken from the part of `srcRect` inside `src`,
// repeating its edge pixels. Equal sizes copy pixel for pixel.
// Returns false when there is nothing to draw (an empty rectangle or source).
bool StretchDraw(Bitmap32& dst, const TRect& dstRect, const Bitmap32& src, const TRect& srcRect);
// The rows of a picture that is not held whole (read from its file as
// they are needed). StretchDrawRows asks for rows lo to hi with lo never
// below the lo of an earlier call, so a source keeps only the rows from
// the last lo on.
class TRowSource {
 public:
  virtual ~TRowSource() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Makes rows lo..hi (inside the picture) readable by Row until a later
  // Need; false when they cannot be made.
  virtual bool Need(int lo, int hi) = 0;
  virtual const QRgb* Row(int y) const = 0;
};
// StretchDraw of `srcRect` of the rows of `src`, drawn with the filter, draw
// mode, master alpha and combine of `style` (a bitmap of no size): the same
// pixels as StretchDraw from the whole picture. False when there is nothing
// to draw or a row could not be made.
bool StretchDrawRows(Bitmap32& dst, const TRect& dstRect, TRowSource& src, const TRect& srcRect,
                     const Bitmap32& style);
// `src` drawn unscaled with its top-left at (x, y).
bool DrawAt(Bitmap32& dst, int x, int y, const Bitmap32& src);

// A mapping of source positions to destination positions (pixel coordinates,
// y downwards, pixel centres at .5).
class TTransformation {
public:
  virtual ~TTransformation() = default;
  // Destination point of a source point.
  virtual bool Forward(double x, double y, double& dx, double& dy) const = 0;
  // Source point of a destination point; false where it has none.
  virtual bool Inverse(double x, double y, double& sx, double& sy) const = 0;
  // The part of the source that is transformed.
  TRect SrcRect;
  // Bounds of the transformed source rectangle, outward-rounded; empty when
  // the mapping cannot be inverted.
  TRect TransformedBounds() const;
  virtual bool IsValid() const = 0;
};

// Affine mappings built up step by step; each step applies after the earlier ones.
class TAffineTransformation : public TTransformation {
public:
  TAffineTransformation() { Clear(); }
  void Clear();
  void Translate(double dx, double dy);
  void Scale(double sx, double sy);
  // Turns clockwise on the screen (y grows downwards) by `degrees` about the origin.
  void Rotate(double degrees);
  // x' = x + fx * y, y' = fy * x + y.
  void Skew(double fx, double fy);
  bool Forward(double x, double y, double& dx, double& dy) const override;
  bool Inverse(double x, double y, double& sx, double& sy) const override;
  bool IsValid() const override;

private:
  void Multiply(const double m[6]);
  // x' = m[0] x + m[1] y + m[2]; y' = m[3] x + m[4] y + m[5]
  double m_[6];
};

// Maps SrcRect's corners (top-left, top-right, bottom-right, bottom-left) onto
// four destination points, straight lines staying straight.
class TProjectiveTransformation : public TTransformation {
public:
  void SetCorners(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3);
  bool Forward(double x, double y, double& dx, double& dy) const override;
  bool Inverse(double x, double y, double& sx, double& sy) const override;
  // False for a quadrilateral that folds over or collapses to a line.
  bool IsValid() const override;

private:
  void Build() const;
  double corners_[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  mutable bool built_ = false;
  mutable bool valid_ = false;
  mutable double fwd_[9];
  mutable double inv_[9];
  mutable TRect builtFor_;
};

// Draws `src` through `t` onto `dst`: every destination pixel inside the
// transformed bounds samples the source at its inverse position with src's
// filter (areas outside the source read OuterColor) and is put onto `dst`
// with src's draw mode. False when the mapping is degenerate.
bool Transform(Bitmap32& dst, const Bitmap32& src, const TTransformation& t);

// One sample of `src` at a real position (pixel centres at whole numbers)
// with `filter`, without widening: what transformations read.
QRgb SampleAt(const Bitmap32& src, double x, double y, TStretchFilter filter);

// The pixels of a picture that is not held as one bitmap, read by checked
// access as Bitmap32::PixelS reads (what lies outside included).
class TPixelSource {
 public:
  virtual ~TPixelSource() = default;
  virtual QRgb PixelS(int x, int y) const = 0;
};

// Transform of the whole of `src` (`srcBounds`, as a bitmap's BoundsRect,
// is t's SrcRect) onto a destination of `width` x `height` pixels, a row at
// a time: Draw puts onto `line`, which holds row y of the destination, the
// pixels Transform puts onto that row, with the filter and draw mode of
// `style` (a bitmap of no size). A destination too large to hold is made a
// band at a time. `src`, `style` and `t` must outlive this.
class TTransformRows {
 public:
  TTransformRows(const TPixelSource& src, const TRect& srcBounds, const Bitmap32& style, const TTransformation& t,
                 int width, int height);
  void Draw(QRgb* line, int y) const;

 private:
  const TPixelSource& src_;
  const Bitmap32& style_;
  const TTransformation& t_;
  TRect area_;
  double bounds_[4] = {0, 0, 0, 0};
};
