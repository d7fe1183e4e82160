/*
 * Turns, places, smooths, greys, samples and shrinks pictures held as 32-bit pixels. Whole
 * multiples of 90 degrees are turned by moving pixels one by one, while other angles go through
 * Transform, which blends the turned source over a prepared background. TTurnedRows delivers a
 * turned picture row by row: construct it, then call Next until it returns false. It repeats the
 * geometry of the whole-image functions, so a change to sizes, centring or turning direction has
 * to be made in both. ShrinkPictureRows pulls rows from such a callback and averages them without
 * holding the full picture.
 */
#include "platform/BitmapTransforms.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "foundation/u_Math.h"
#include "platform/Bitmap32.h"

namespace {

using std::numbers::pi;

// An image that is already RGB32 comes back sharing its pixels with the argument. Writing through
// scanLine detaches the written image, so the other one keeps its content.
QImage ToRgb32(const QImage& image) {
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// Nearest-neighbour stretch, as a plain canvas copy does it.
QImage StretchedCopy(const QImage& source, int width, int height) {
  if (width <= 0 || height <= 0 || source.isNull()) return QImage();
  const QImage src = ToRgb32(source);
  if (src.width() == width && src.height() == height) return src;
  return src.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Puts `image` into a 32-bit source for the free rotations.
Bitmap32 AsBitmap32(const QImage& image) { return Bitmap32::FromOpaque(image); }

// The rectangle is clipped to `dest`, so x and y may be negative and the source may stick out on
// any side. Both images are accessed as QRgb, so `dest` must already have a 32-bit format.
void CopyInto(QImage& dest, const QImage& source, int x, int y) {
  const QImage src = ToRgb32(source);
  const TRect d = TRect(x, y, x + src.width(), y + src.height()).Intersected(TRect::FromSize(dest.width(), dest.height()));
  for (int row = d.Top; row < d.Bottom; ++row) {
    const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(row - y));
    QRgb* to = reinterpret_cast<QRgb*>(dest.scanLine(row));
    for (int col = d.Left; col < d.Right; ++col) to[col] = from[col - x] | 0xFF000000u;
  }
}

// Brightness in percent is taken from the strongest channel alone: (128, 10, 0) gives 128 * 100 /
// 255 = 50.2, so 50.
inline int Brightness(QRgb c) { return Round(std::max({qRed(c), qGreen(c), qBlue(c)}) * 100.0 / 255.0); }

}  // namespace

// Turns the four corners about the centre of `rect` and returns the box around them, still centred
// there. A rect of (0, 0, 100, 50) at 90 degrees gives (25, -25, 75, 75), which is 50 wide and 100
// high.
TRect RotatedRectBounds(const TRect& rect, double angle) {
  const double hw = rect.Width() / 2.0, hh = rect.Height() / 2.0;
  const double a = angle * pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx[4] = {hw, hw, -hw, -hw}, cy[4] = {hh, -hh, -hh, hh};
  // Starting at 0 loses nothing: the corners lie symmetrically about the centre, so no minimum can
  // be above 0 and no maximum below it.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = cx[i] * c - cy[i] * s, y = cx[i] * s + cy[i] * c;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // Rounded down, not toward zero: bounds reaching above or left of 0 keep
  // the same size as anywhere else.
  auto down = [](double v) { return Round(std::floor(v + 1e-9)); };
  // The 1e-9 keeps a value such as 74.9999999999, left by cos and sin, from dropping to 74. For
  // (0, 0, 3, 2) at 90 degrees the top is -0.5 and the bottom 2.5; rounded down they become -1 and
  // 2, so the height stays 3, where cutting toward zero would give 2.
  return TRect(down(rect.Left + minX + hw), down(rect.Top + minY + hh), down(rect.Left + maxX + hw),
               down(rect.Top + maxY + hh));
}

// Finds the largest centred rectangle in `target` with the proportions of the turned source. On
// false, `out` is empty. `out` must be a different object from `target`, because it is cleared
// before `target` is copied into it.
bool FitRectRotated(const TRect& target, const TRect& source, TRect& out, double angle) {
  const TRect b = RotatedRectBounds(source, angle);
  const double bw = b.Width(), bh = b.Height();
  const double tw = target.Width(), th = target.Height();
  out = TRect();
  if (bw <= 0 || bh <= 0 || tw <= 0 || th <= 0) return false;
  out = target;
  // The target is relatively wider than the turned source, so the full height is kept and the
  // sides are cut; otherwise the width is kept and top and bottom are cut.
  if (tw / th > bw / bh) {
    const double m = (tw - bw * th / bh) / 2 + 1e-9;
    out.Left += Trunc(m);
    // The right side takes what the left side left over, so an odd margin is not lost: with 101 by
    // 100 and a square source, m is 0.5, the left moves by 0 and the right by 1, leaving 100.
    out.Right -= Trunc(2 * m - Trunc(m));
  } else {
    const double m = (th - bh * tw / bw) / 2 + 1e-9;
    out.Top += Trunc(m);
    out.Bottom -= Trunc(2 * m - Trunc(m));
  }
  return true;
}

// Places the turned picture at its physical size for `buildDpi`, centred in `target` unless an
// alignment flag is set. The result may be larger than `target`. On false, `out` equals `target`.
// Mind the flag order: left, bottom, right, top.
bool PlaceRectAligned(const TRect& target, const TRect& picture, double pictureDpi, TRect& out, bool alignLeft,
                      bool alignBottom, bool alignRight, bool alignTop, double buildDpi, double angle) {
  out = target;
  const TRect b = RotatedRectBounds(picture, angle);
  const double bw = b.Width(), bh = b.Height();
  if (bw <= 0 || bh <= 0 || !(pictureDpi > 0) || !std::isfinite(pictureDpi) || !std::isfinite(buildDpi)) return false;
  // cx and cy are the excess over the target, negative when the picture is smaller. 300 by 150
  // pixels at 300 dpi, built at 96 dpi, are 96 by 48; in a target of 200 by 100 cx is -104 and cy
  // -52, which gives (52, 26, 148, 74).
  const double cx = buildDpi * bw / pictureDpi - target.Width();
  const double cy = buildDpi * bh / pictureDpi - target.Height();
  TRect r(Round(target.Left - cx / 2), Round(target.Top - cy / 2), Round(target.Right + cx / 2),
          Round(target.Bottom + cy / 2));
  const double w = r.Width(), h = r.Height();
  // A zero or negative `buildDpi` also ends here, as it leaves no positive size.
  if (w <= 0 || h <= 0) return false;
  // Rounding the four edges separately can disturb the proportions, so the side that came out too
  // long is trimmed at both ends.
  if (w / h > bw / bh) {
    const double wanted = h * bw / bh;
    r.Left += Round((w - wanted) * 0.5);
    r.Right -= Round((w - wanted) / 2);
  } else {
    const double wanted = w * bh / bw;
    r.Top += Round((h - wanted) * 0.5);
    r.Bottom -= Round((h - wanted) / 2);
  }
  // Left wins over right and top over bottom when both are set. Offset moves the rectangle without
  // changing its size.
  if (alignLeft) {
    r = r.Offset(target.Left - r.Left, 0);
  } else if (alignRight) {
    r = r.Offset(target.Right - r.Right, 0);
  }
  if (alignTop) {
    r = r.Offset(0, target.Top - r.Top);
  } else if (alignBottom) {
    r = r.Offset(0, target.Bottom - r.Bottom);
  }
  out = r;
  return true;
}

// Accepts 0, 360 and negative multiples of 90 too. The test is exact, so 90.0001 takes the free
// rotation.
bool IsRightAngle(double angle) {
  if (!std::isfinite(angle) || angle != std::trunc(angle)) return false;
  return std::fmod(angle, 90.0) == 0.0;
}

// Turns clockwise by q quarter turns. A non-null `dest` keeps its size and the picture is
// stretched to it, except when `fastRotate` meets an odd quarter turn: then `dest` is recreated
// with the source's sides swapped.
void RotateBitmapQuarter(const QImage& source, QImage& dest, double angle, bool fastRotate) {
  if (source.isNull() || !std::isfinite(angle)) return;
  // Brings a negative angle into the range from 0 up to 360, because fmod would keep the minus
  // sign: -90 becomes 270, so q is 3.
  if (angle < 0) angle += 360.0 * std::ceil(-angle / 360.0);
  const int q = int(std::fmod(std::trunc(angle / 90.0), 4.0));
  const QImage src = ToRgb32(source);
  const int sw = src.width(), sh = src.height();
  const bool turns = q == 1 || q == 3;
  if (dest.isNull() || (fastRotate && turns)) {
    dest = QImage(turns ? sh : sw, turns ? sw : sh, QImage::Format_RGB32);
  } else if (dest.format() != QImage::Format_RGB32) {
    dest = dest.convertToFormat(QImage::Format_RGB32);
  }
  const int dw = dest.width(), dh = dest.height();
  if (dw <= 0 || dh <= 0) return;
  // The work copy has the destination's size, turned back.
  const QImage work = turns ? StretchedCopy(src, dh, dw) : StretchedCopy(src, dw, dh);
  const int ww = work.width(), wh = work.height();
  for (int row = 0; row < wh; ++row) {
    const QRgb* in = reinterpret_cast<const QRgb*>(work.constScanLine(row));
    for (int col = 0; col < ww; ++col) {
      int x = col, y = row;
      switch (q) {
        // With one quarter turn the top left pixel lands at the top right: in a work copy 3 wide
        // and 2 high, (0, 0) goes to (1, 0) and (2, 1) to (0, 2). TTurnedRows::Next holds the
        // inverse of these formulas.
        case 1: x = wh - 1 - row, y = col; break;
        case 2: x = dw - 1 - col, y = wh - 1 - row; break;
        case 3: x = row, y = ww - 1 - col; break;
        default: break;
      }
      reinterpret_cast<QRgb*>(dest.scanLine(y))[x] = in[col] | 0xFF000000u;
    }
  }
}

// Turns the bitmap in place about its centre without changing its size, so corners that leave the
// frame are cut off and uncovered areas show `background`.
void RotateBitmapGdiPlus(QImage& bitmap, QRgb background, bool trim, double angle) {
  if (bitmap.isNull() || !std::isfinite(angle)) return;
  const int w = bitmap.width(), h = bitmap.height();
  Bitmap32 src = AsBitmap32(bitmap);
  src.Filter = TStretchFilter::Linear;
  src.DrawMode = TDrawMode::Blend;
  // Edges fade into the background: outside the source is the background
  // colour made transparent, so the smoothing mixes in no black.
  src.OuterColor = background & 0x00FFFFFFu;
  Bitmap32 out(w, h, background | 0xFF000000u);
  TAffineTransformation t;
  // `trim` leaves out a border one pixel wide. A bitmap of two pixels or fewer in either direction
  // then has no source area left and becomes plain background.
  t.SrcRect = trim ? TRect(1, 1, w - 1, h - 1) : TRect::FromSize(w, h);
  if (t.SrcRect.IsEmpty()) {
    bitmap = out.ToImage24();
    return;
  }
  if (trim) t.Translate(-1, -1);
  // The order matters: the centre is moved to the origin, the turn happens there, and the centre
  // is moved back. Turning first would swing the picture about its top left corner.
  t.Translate(-w / 2.0, -h / 2.0);
  t.Rotate(angle);
  t.Translate(w / 2.0, h / 2.0);
  Transform(out, src, t);
  bitmap = out.ToImage24();
}

void RotateBitmapFree(const QImage& source, QImage& dest, bool takeDestCorner, bool trim, double angle) {
  if (source.isNull()) return;
  if (dest.isNull()) dest = QImage(source.width(), source.height(), QImage::Format_RGB32);
  const QRgb background = takeDestCorner ? dest.pixel(0, 0) : source.pixel(0, 0);
  if (dest.size() == source.size()) {
    dest = ToRgb32(source).copy();
    RotateBitmapGdiPlus(dest, background, trim, angle);
    return;
  }
  // A square of the larger destination side gives the picture room to turn and covers the whole of
  // `dest` when cropped back. A source larger than the square gets negative offsets and is cropped
  // around its centre.
  const int d = std::max(dest.width(), dest.height());
  QImage square(d, d, QImage::Format_RGB32);
  square.fill(background | 0xFF000000u);
  CopyInto(square, source, (d - source.width()) / 2, (d - source.height()) / 2);
  RotateBitmapGdiPlus(square, background, trim, angle);
  if (dest.format() != QImage::Format_RGB32) dest = dest.convertToFormat(QImage::Format_RGB32);
  CopyInto(dest, square, (dest.width() - d) / 2, (dest.height() - d) / 2);
}

// Uncovered areas take the colour of the destination's top left pixel. `trim` and that colour have
// no effect at right angles, where no area is left uncovered.
void RotateBitmap(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate) {
  if (IsRightAngle(angle)) {
    RotateBitmapQuarter(source, dest, angle, fastRotate);
  } else {
    RotateBitmapFree(source, dest, true, trim, angle);
  }
}

// Differs from RotateBitmap in that the background comes from the source's top left pixel.
void RotateBitmapSrcBg(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate) {
  if (IsRightAngle(angle)) {
    RotateBitmapQuarter(source, dest, angle, fastRotate);
  } else {
    RotateBitmapFree(source, dest, false, trim, angle);
  }
}

// Turns in place about the centre. With `enlarge` the bitmap grows to hold the turned picture and
// new areas are transparent; without it the size stays, and `keepOuterColor` fills the uncovered
// areas with the bitmap's own OuterColor.
void RotateBitmap32(Bitmap32& bitmap, bool enlarge, bool keepOuterColor, double angle) {
  if (bitmap.IsEmpty() || !std::isfinite(angle)) return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TAffineTransformation t;
  t.SrcRect = bitmap.BoundsRect();
  t.Translate(-w / 2.0, -h / 2.0);
  t.Rotate(angle);
  int ww = w, wh = h;
  if (enlarge) {
    const double a = angle * pi / 180.0;
    const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
    // 100 by 50 at 30 degrees needs 86.6 + 25 = 111.6 by 50 + 43.3 = 93.3, so 112 by 93.
    // TurnedSize32 uses the same formula and has to stay in step.
    ww = std::max(1, Round(w * c + h * s));
    wh = std::max(1, Round(w * s + h * c));
  }
  Bitmap32 work(ww, wh, keepOuterColor && !enlarge ? bitmap.OuterColor : 0u);
  // Moving back by half of the new size, not the old one, puts the picture's centre on the centre
  // of the enlarged bitmap.
  t.Translate(ww / 2.0, wh / 2.0);
  // The mode is saved because drawing needs Blend. Since `work` replaces the bitmap as a whole,
  // the mode and the other drawing properties must be carried over to it before the assignment.
  const TDrawMode mode = bitmap.DrawMode;
  bitmap.DrawMode = TDrawMode::Blend;
  Transform(work, bitmap, t);
  work.Filter = bitmap.Filter;
  work.DrawMode = mode;
  work.MasterAlpha = bitmap.MasterAlpha;
  work.Combine = bitmap.Combine;
  work.OuterColor = bitmap.OuterColor;
  bitmap = work;
}

void RotateBitmap32Copy(const Bitmap32& source, Bitmap32& dest, double angle) {
  dest = source;
  RotateBitmap32(dest, true, false, angle);
}

namespace {

// Replaces each selected pixel by the mean of its four direct neighbours; its own colour does not
// count, and its alpha is kept. With a mask, pixels are selected where the mask's colour equals
// `maskRgb`, which must have its alpha bits clear.
void SmoothRect(QImage& bitmap, const QImage* mask, QRgb maskRgb, int x1, int y1, int x2, int y2) {
  if (bitmap.isNull()) return;
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32) {
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  }
  const int w = bitmap.width(), h = bitmap.height();
  // The corners may come in either order and are inclusive. The outermost pixels are left out
  // because they lack a neighbour, so an image under three pixels wide or high stays unchanged.
  const int left = std::max(1, std::min(x1, x2)), right = std::min(w - 2, std::max(x1, x2));
  const int top = std::max(1, std::min(y1, y2)), bottom = std::min(h - 2, std::max(y1, y2));
  if (left > right || top > bottom) return;
  // Neighbours are read from a copy; otherwise pixels already smoothed would feed into the
  // following ones.
  const QImage copy = bitmap.copy();
  for (int y = top; y <= bottom; ++y) {
    const QRgb* up = reinterpret_cast<const QRgb*>(copy.constScanLine(y - 1));
    const QRgb* mid = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
    const QRgb* down = reinterpret_cast<const QRgb*>(copy.constScanLine(y + 1));
    QRgb* out = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    const QRgb* m = mask && y < mask->height() ? reinterpret_cast<const QRgb*>(mask->constScanLine(y)) : nullptr;
    for (int x = left; x <= right; ++x) {
      if (mask) {
        // The mask lies on the bitmap's top left corner, and whatever it does not reach stays
        // unsmoothed.
        if (!m || x >= mask->width() || (m[x] & 0x00FFFFFFu) != maskRgb) continue;
      }
      const QRgb a = up[x], b = down[x], l = mid[x - 1], r = mid[x + 1];
      // The sum is cut, not rounded: 10, 20, 30 and 41 add up to 101 and give 25.
      out[x] = qRgba((qRed(a) + qRed(b) + qRed(l) + qRed(r)) >> 2, (qGreen(a) + qGreen(b) + qGreen(l) + qGreen(r)) >> 2,
                     (qBlue(a) + qBlue(b) + qBlue(l) + qBlue(r)) >> 2, qAlpha(mid[x]));
    }
  }
}

}  // namespace

// Here y2 comes before x2, unlike in SmoothRect.
void SmoothBitmapRect(QImage& bitmap, int x1, int y1, int y2, int x2) {
  SmoothRect(bitmap, nullptr, 0, x1, y1, x2, y2);
}

// The coordinates are taken in the order x1, y2, x2, y1. A null mask selects nothing, so the
// bitmap keeps its colours.
void SmoothBitmapRectMasked(QImage& bitmap, const QImage& mask, TColor maskColor, int x1, int y2, int x2, int y1) {
  const QImage m = mask.convertToFormat(QImage::Format_RGB32);
  SmoothRect(bitmap, &m, ColorToQRgb(maskColor) & 0x00FFFFFFu, x1, y1, x2, y2);
}

void SmoothBitmap(QImage& bitmap) { SmoothBitmapRect(bitmap, 0, 0, bitmap.height() - 1, bitmap.width() - 1); }

void GrayscaleBitmap(QImage& bitmap) {
  if (bitmap.isNull()) return;
  bitmap = ToRgb32(bitmap);
  for (int y = 0; y < bitmap.height(); ++y) GrayscaleRow(reinterpret_cast<QRgb*>(bitmap.scanLine(y)), bitmap.width());
}

// Writes opaque pixels, so an alpha channel in the row is lost; GrayscaleRow32 keeps it.
void GrayscaleRow(QRgb* p, int width) {
  for (int x = 0; x < width; ++x) {
    const int g = std::clamp(Round(0.3 * qRed(p[x]) + 0.59 * qGreen(p[x]) + 0.11 * qBlue(p[x])), 0, 255);
    p[x] = qRgb(g, g, g);
  }
}

void GrayscaleBitmap32(Bitmap32& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) GrayscaleRow32(bitmap.ScanLine(y), bitmap.Width());
}

// The weights add up to 256, so white stays 255 after the shift. They differ from those of
// GrayscaleRow: pure green gives 174 * 255 >> 8 = 173 here and 150 there, so the two are not
// interchangeable.
void GrayscaleRow32(QRgb* p, int width) {
  for (int x = 0; x < width; ++x) {
    const int g = (qRed(p[x]) * 61 + qGreen(p[x]) * 174 + qBlue(p[x]) * 21) >> 8;
    p[x] = qRgba(g, g, g, qAlpha(p[x]));
  }
}

// Counts the colours inside the rectangle, whose right and bottom edges are exclusive, and picks
// the most frequent one with a brightness between `brightMin` and `brightMax` inclusive. White is
// returned when the clipped rectangle is empty or no colour qualifies. `brightMax` comes before
// `brightMin` in the call.
TColor MostFrequentColor(const QImage& bitmap, int left, int top, int brightMax, int brightMin, int bottom,
                         int right) {
  const TRect r = TRect(left, top, right, bottom).Intersected(TRect::FromSize(bitmap.width(), bitmap.height()));
  if (r.IsEmpty()) return clWhite;
  const QImage img = ToRgb32(bitmap);
  QHash<QRgb, int> counts;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const QRgb* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = r.Left; x < r.Right; ++x) ++counts[p[x] & 0x00FFFFFFu];
  }
  // Colours are visited in the order of their "red,green,blue" texts, so a
  // tie goes to the colour whose text sorts first.
  struct Entry {
    QString key;
    QRgb rgb;
    int count;
  };
  std::vector<Entry> entries;
  entries.reserve(size_t(counts.size()));
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QRgb c = it.key();
    entries.push_back({QStringLiteral("%1,%2,%3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)), c, it.value()});
  }
  // QHash has no dependable order, so without the sort a tie could change between runs. The keys
  // compare as text: "10,0,0" comes before "9,0,0".
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  int best = 0;
  QRgb found = 0;
  bool any = false;
  for (const Entry& e : entries) {
    const int b = Brightness(e.rgb);
    if (b < brightMin || b > brightMax) continue;
    // The strict comparison lets the first of equally frequent colours win.
    if (e.count > best) {
      best = e.count;
      found = e.rgb;
      any = true;
    }
  }
  return any ? QRgbToColor(found) : clWhite;
}

namespace {

// A 24-bit picture placed in a frame as RotateBitmapFree places it before it
// turns the frame: opaque picture pixels at (x, y), the background colour
// opaque around it inside the frame, and outside the frame the background
// colour transparent, as the turned bitmap's outer colour.
class TFramedPicture final : public TPixelSource {
 public:
  TFramedPicture(const QImage& picture, int x, int y, int width, int height, QRgb background)
      : picture_(picture), x_(x), y_(y), width_(width), height_(height), background_(background) {}
  // Takes frame coordinates. The picture is read directly as QRgb, so it must be 32-bit;
  // TTurnedRows converts it beforehand.
  QRgb PixelS(int x, int y) const override {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return background_ & 0x00FFFFFFu;
    const int px = x - x_, py = y - y_;
    if (px >= 0 && py >= 0 && px < picture_.width() && py < picture_.height())
      return reinterpret_cast<const QRgb*>(picture_.constScanLine(py))[px] | 0xFF000000u;
    return background_ | 0xFF000000u;
  }

 private:
  QImage picture_;
  int x_, y_, width_, height_;
  QRgb background_;
};

// Keeps a reference, so the bitmap must outlive this object.
class TBitmapPixels final : public TPixelSource {
 public:
  explicit TBitmapPixels(const Bitmap32& bitmap) : bitmap_(bitmap) {}
  QRgb PixelS(int x, int y) const override { return bitmap_.PixelS(x, y); }

 private:
  const Bitmap32& bitmap_;
};

}  // namespace

namespace {

// The quarter turns RotateBitmapQuarter makes of a right angle.
int QuarterTurns(double angle) {
  if (angle < 0) angle += 360.0 * std::ceil(-angle / 360.0);
  return int(std::fmod(std::trunc(angle / 90.0), 4.0));
}

}  // namespace

// Gives the bounds of the turned picture, at least 1 by 1, or the plainly swapped sides for a fast
// odd quarter turn.
QSize TTurnedRows::TurnedSize(int width, int height, double angle, bool fastRotate) {
  const TRect turned = RotatedRectBounds(TRect::FromSize(width, height), angle);
  const int q = IsRightAngle(angle) ? QuarterTurns(angle) : 0;
  if (fastRotate && (q == 1 || q == 3)) return QSize(height, width);
  return QSize(std::max(turned.Width(), 1), std::max(turned.Height(), 1));
}

QSize TTurnedRows::TurnedSize32(int width, int height, double angle) {
  const double a = angle * pi / 180.0;
  const double c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
  return QSize(std::max(1, Round(width * c + height * s)), std::max(1, Round(width * s + height * c)));
}

TTurnedRows::TTurnedRows(const QImage& picture, QRgb background, double angle, bool fastRotate) {
  if (picture.isNull() || !std::isfinite(angle)) return;
  picture24_ = ToRgb32(picture);
  const int w = picture24_.width(), h = picture24_.height();
  const QSize turned = TurnedSize(w, h, angle, fastRotate);
  width_ = turned.width();
  height_ = turned.height();
  background_ = background | 0xFF000000u;
  if (IsRightAngle(angle)) {
    // RotateBitmapQuarter's turns without a stretch: each row a column or
    // a row of the picture.
    quarter_ = QuarterTurns(angle);
    const bool turns = quarter_ == 1 || quarter_ == 3;
    // Next maps output positions straight to picture pixels, so any other size would make it read
    // outside the picture.
    valid_ = turns ? width_ == h && height_ == w : width_ == w && height_ == h;
    return;
  }
  // RotateBitmapFree: the picture turned in its own size when the turned
  // bounds have it, else in a square of their larger side centred on them.
  int side = w, sideY = h, x = 0, y = 0;
  if (width_ != w || height_ != h) {
    // 100 by 50 at 30 degrees has bounds of 111 by 93, so the square is 111 wide, the picture sits
    // at (5, 30) in it, and frameY_ is (93 - 111) / 2 = -9: output row 0 is row 9 of the square.
    side = sideY = std::max(width_, height_);
    x = (side - w) / 2;
    y = (side - h) / 2;
    frameX_ = (width_ - side) / 2;
    frameY_ = (height_ - side) / 2;
  }
  frameWidth_ = side;
  frameHeight_ = sideY;
  pixels_ = std::make_unique<TFramedPicture>(picture24_, x, y, side, sideY, background_);
  style_.Filter = TStretchFilter::Linear;
  style_.DrawMode = TDrawMode::Blend;
  turn_.SrcRect = TRect::FromSize(side, sideY);
  turn_.Translate(-side / 2.0, -sideY / 2.0);
  turn_.Rotate(angle);
  turn_.Translate(side / 2.0, sideY / 2.0);
  rows_ = std::make_unique<TTransformRows>(*pixels_, turn_.SrcRect, style_, turn_, side, sideY);
  line_.resize(size_t(side));
  valid_ = true;
}

TTurnedRows::TTurnedRows(const Bitmap32& picture, double angle) {
  if (picture.IsEmpty() || !std::isfinite(angle)) return;
  // RotateBitmap32Copy: enlarged to the rounded turned size, transparent
  // where the picture does not come, drawn with the picture's own filter.
  picture32_ = picture;
  const int w = picture.Width(), h = picture.Height();
  const QSize turned = TurnedSize32(w, h, angle);
  width_ = turned.width();
  height_ = turned.height();
  background_ = 0;
  turn_.SrcRect = picture32_.BoundsRect();
  turn_.Translate(-w / 2.0, -h / 2.0);
  turn_.Rotate(angle);
  turn_.Translate(width_ / 2.0, height_ / 2.0);
  style_.Filter = picture.Filter;
  style_.DrawMode = TDrawMode::Blend;
  style_.MasterAlpha = picture.MasterAlpha;
  style_.Combine = picture.Combine;
  frameWidth_ = width_;
  frameHeight_ = height_;
  // The pixel source is built on the member picture32_, not on the argument, because it refers to
  // the bitmap and is still read on later calls of Next.
  pixels_ = std::make_unique<TBitmapPixels>(picture32_);
  rows_ = std::make_unique<TTransformRows>(*pixels_, picture32_.BoundsRect(), style_, turn_, width_, height_);
  line_.resize(size_t(width_));
  valid_ = true;
}

TTurnedRows::~TTurnedRows() = default;

// Writes one row of width_ pixels, which `row` must have room for, and moves on; rows come from
// top to bottom and cannot be repeated. Returns false without writing once the rows are used up or
// when the constructor found no valid picture.
bool TTurnedRows::Next(QRgb* row) {
  if (!valid_ || next_ >= height_) return false;
  const int y = next_++;
  if (quarter_ >= 0) {
    const int w = picture24_.width(), h = picture24_.height();
    for (int x = 0; x < width_; ++x) {
      int px = x, py = y;
      switch (quarter_) {
        // Looks up the source pixel for an output pixel, the inverse of RotateBitmapQuarter: in a
        // picture 3 wide and 2 high, output (1, 0) reads px 0 and py 2 - 1 - 1 = 0.
        case 1: px = y, py = h - 1 - x; break;
        case 2: px = w - 1 - x, py = h - 1 - y; break;
        case 3: px = w - 1 - y, py = x; break;
        default: break;
      }
      row[x] = reinterpret_cast<const QRgb*>(picture24_.constScanLine(py))[px] | 0xFF000000u;
    }
    return true;
  }
  std::fill(row, row + width_, background_);
  const int frameRow = y - frameY_;
  if (frameRow < 0 || frameRow >= frameHeight_) return true;
  // The line is reset for each row because the turned picture is blended over what it holds; the
  // previous row would show through.
  std::fill(line_.begin(), line_.end(), background_);
  rows_->Draw(line_.data(), frameRow);
  // Copies the overlap of frame and output. A negative frameX_ skips that many pixels at the left
  // of the frame.
  const int from = std::max(0, -frameX_), to = std::min(frameWidth_, width_ - frameX_);
  for (int x = from; x < to; ++x) row[x + frameX_] = line_[size_t(x)];
  return true;
}

// Shrinks `part` of a picture to `size` by averaging boxes of whole pixels. `next` must deliver
// rows of `width` pixels from the top; rows above the part are fetched and dropped, rows below it
// are not requested. Returns a null image for an empty part, for enlarging in either direction, or
// when `next` ends early.
QImage ShrinkPictureRows(int width, int height, const std::function<bool(QRgb*)>& next, const QRect& part, QSize size,
                         bool alpha, QImage* corners) {
  const QRect inside = part.intersected(QRect(0, 0, width, height));
  const int pw = inside.width(), ph = inside.height(), w = size.width(), h = size.height();
  if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0 || w > pw || h > ph) return QImage();
  QImage out(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (out.isNull()) return out;
  // Only the four corners and the centre of this 3 by 3 image are filled with unshrunk pixels of
  // the part; the other four stay 0.
  if (corners) {
    *corners = QImage(3, 3, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    corners->fill(0);
  }
  // The output column of each column of the part: boxes of whole pixels.
  std::vector<int> column(static_cast<size_t>(pw));
  // For 5 columns shrunk to 2 this gives 0, 0, 0, 1, 1. Because w is at most pw, every output
  // column receives at least one pixel.
  for (int x = 0; x < pw; ++x) column[size_t(x)] = int(qint64(x) * w / pw);
  // Per output column: alpha, and red, green, blue (by alpha with `alpha`).
  std::vector<quint64> sums(size_t(w) * 4, 0);
  std::vector<quint64> counts(size_t(w), 0);
  std::vector<QRgb> row(size_t(std::max(width, 1)));
  const auto emit = [&](int j) {
    QRgb* to = reinterpret_cast<QRgb*>(out.scanLine(j));
    for (int i = 0; i < w; ++i) {
      const quint64* s = &sums[size_t(i) * 4];
      const quint64 n = std::max<quint64>(counts[size_t(i)], 1);
      // With alpha, colours are weighted by it, so transparent pixels do not tint the mean: an
      // opaque red and a fully transparent pixel give full red with alpha (255 + 1) / 2 = 128. A
      // weight of 0 gives black instead of a division by zero.
      const quint64 weight = alpha ? s[0] : n;
      const auto mean = [&](quint64 v) { return weight ? int((v + weight / 2) / weight) : 0; };
      to[i] = qRgba(mean(s[1]), mean(s[2]), mean(s[3]), alpha ? int((s[0] + n / 2) / n) : 255);
    }
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
  };
  int current = 0;
  for (int y = 0; y < inside.bottom() + 1; ++y) {
    if (!next(row.data())) return QImage();
    if (y < inside.top()) continue;
    const QRgb* in = row.data() + inside.left();
    const int yy = y - inside.top();
    if (corners) {
      QRgb* c = reinterpret_cast<QRgb*>(corners->bits());
      const int stride = int(corners->bytesPerLine() / 4);
      if (yy == 0) {
        c[0] = in[0];
        c[2] = in[pw - 1];
      }
      if (yy == ph / 2) c[stride + 1] = in[pw / 2];
      if (yy == ph - 1) {
        c[2 * stride] = in[0];
        c[2 * stride + 2] = in[pw - 1];
      }
    }
    const int j = int(qint64(yy) * h / ph);
    // h is at most ph, so j grows by no more than 1 per row and no output row is skipped. A
    // finished box must be written out before sums of the next one are added.
    if (j != current) {
      emit(current);
      current = j;
    }
    for (int x = 0; x < pw; ++x) {
      const QRgb p = in[x];
      quint64* s = &sums[size_t(column[size_t(x)]) * 4];
      const quint64 a = alpha ? quint64(qAlpha(p)) : 1;
      s[0] += a;
      s[1] += a * quint64(qRed(p));
      s[2] += a * quint64(qGreen(p));
      s[3] += a * quint64(qBlue(p));
      ++counts[size_t(column[size_t(x)])];
    }
  }
  // The last box has no following row to trigger its output, so it is written here.
  emit(current);
  return out;
}
