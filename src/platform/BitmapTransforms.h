#pragma once

#include <QImage>
#include <QRgb>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/TRect.h"
#include "foundation/u_TColor.h"
#include "platform/Bitmap32.h"

// Geometry and pixel routines the image directives share. Angles are degrees;
// a positive angle turns the picture clockwise on the card (y grows
// downwards) in every rotation routine. Rectangles and sizes are pixels of the
// drawing bitmap. "24-bit" bitmaps are QImages whose alpha is ignored (the
// results are Format_RGB32).

// Bounding box of `rect` turned about its centre (edges rounded down).
TRect RotatedRectBounds(const TRect& rect, double angle);
// The largest rectangle inside `target` with the aspect of the source's
// turned bounds, centred. False and an empty result when the source or the
// target has no width or height (there is no aspect to keep).
bool FitRectRotated(const TRect& target, const TRect& source, TRect& out, double angle);
// The picture at its physical size (picture DPI against build DPI) on the
// target, centred or aligned. False and `target` unchanged as the result when
// the picture has no area or no resolution.
bool PlaceRectAligned(const TRect& target, const TRect& picture, double pictureDpi, TRect& out, bool alignLeft,
                      bool alignBottom, bool alignRight, bool alignTop, double buildDpi, double angle);
// A whole number of degrees that is a multiple of 90.
bool IsRightAngle(double angle);

// `dest` = `source` turned by (angle div 90) mod 4 quarter turns, exactly.
// With `fastRotate` a quarter turn sizes the destination (height x width);
// without it the destination keeps the caller's size and the source is
// stretched to fit first. A null destination is sized for the turn.
void RotateBitmapQuarter(const QImage& source, QImage& dest, double angle, bool fastRotate = true);
// Quarter turns exactly, other angles by RotateBitmapFree with the
// destination's top-left colour as background.
void RotateBitmap(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate = true);
// The same with the source's top-left colour as background.
void RotateBitmapSrcBg(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate = true);
// Free rotation about the centres, smoothed, on the background colour.
void RotateBitmapFree(const QImage& source, QImage& dest, bool takeDestCorner, bool trim, double angle);
// `bitmap` turned in place about its centre onto `background`; with `trim`
// the source's one-pixel border is left out (its inner part drawn from (0, 0)).
void RotateBitmapGdiPlus(QImage& bitmap, QRgb background, bool trim, double angle);
// A 32-bit bitmap turned in place with its own filter. With `enlarge` it
// grows to the turned bounds; uncovered areas are transparent, or keep the
// bitmap's OuterColor when `keepOuterColor` and not `enlarge`.
void RotateBitmap32(Bitmap32& bitmap, bool enlarge, bool keepOuterColor, double angle);
void RotateBitmap32Copy(const Bitmap32& source, Bitmap32& dest, double angle);

// The rows of a turned picture made one at a time from the picture, top to
// bottom, so that the turned picture (which may be larger than the card) is
// never held whole: of a 24-bit picture, those RotateBitmap gives onto a
// destination of its turned bounds (RotatedRectBounds, at least 1 x 1)
// filled with `background`; of a 32-bit one, those RotateBitmap32Copy gives.
// Not valid where those routines would stretch the picture (a quarter turn
// onto a destination of another size): the caller turns it whole.
class TTurnedRows {
 public:
  TTurnedRows(const QImage& picture, QRgb background, double angle, bool fastRotate);
  TTurnedRows(const Bitmap32& picture, double angle);
  ~TTurnedRows();
  TTurnedRows(const TTurnedRows&) = delete;
  TTurnedRows& operator=(const TTurnedRows&) = delete;
  // The sizes of the two turned pictures, known before any is made.
  static QSize TurnedSize(int width, int height, double angle, bool fastRotate);
  static QSize TurnedSize32(int width, int height, double angle);
  bool IsValid() const { return valid_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The next row into `row` (Width() pixels); false past the last.
  bool Next(QRgb* row);

 private:
  QImage picture24_;
  Bitmap32 picture32_;
  bool valid_ = false;
  int width_ = 0, height_ = 0;
  int next_ = 0;
  int quarter_ = -1;  // 0 to 3 quarter turns; -1 for a free angle
  QRgb background_ = 0;
  // The frame the picture is turned in, and where it lands.
  int frameWidth_ = 0, frameHeight_ = 0, frameX_ = 0, frameY_ = 0;
  Bitmap32 style_;
  TAffineTransformation turn_;
  std::unique_ptr<TPixelSource> pixels_;
  std::unique_ptr<TTransformRows> rows_;
  std::vector<QRgb> line_;
};

// The part `part` of a width x height picture given a row at a time by
// `next` (top to bottom) shrunk to `size` (no larger than the part), each
// pixel the mean of the pixels of the part that fall in it; with `alpha` the
// colours are weighed by their alpha, else every pixel is opaque. The rows
// below the part are not read. Null when a row cannot be read, or the size
// is empty or larger than the part. `corners`, when given, gets the part's
// corner pixels and its centre pixel where ChromaKeyColor reads them in a
// picture of 3 x 3 pixels.
QImage ShrinkPictureRows(int width, int height, const std::function<bool(QRgb*)>& next, const QRect& part, QSize size,
                         bool alpha, QImage* corners = nullptr);

// Four-neighbour average (centre left out) inside the rectangle, the
// outermost pixels of the bitmap never changing. Arguments in this order.
void SmoothBitmapRect(QImage& bitmap, int x1, int y1, int y2, int x2);
// The same where `mask` has `maskColor` (red, green, blue compared).
void SmoothBitmapRectMasked(QImage& bitmap, const QImage& mask, TColor maskColor, int x1, int y2, int x2, int y1);
void SmoothBitmap(QImage& bitmap);

// round(0.3 red + 0.59 green + 0.11 blue) in every channel.
void GrayscaleBitmap(QImage& bitmap);
// The same for one row of `width` opaque pixels.
void GrayscaleRow(QRgb* row, int width);
// (61 red + 174 green + 21 blue) >> 8 in every channel, alpha kept.
void GrayscaleBitmap32(Bitmap32& bitmap);
// The same for one row of `width` pixels.
void GrayscaleRow32(QRgb* row, int width);

// The most frequent colour of columns left .. right - 1 and rows top ..
// bottom - 1 among the colours whose brightness (HSV value, percent) lies in
// [brightMin, brightMax]; white when none qualifies.
TColor MostFrequentColor(const QImage& bitmap, int left, int top, int brightMax, int brightMin, int bottom, int right);
