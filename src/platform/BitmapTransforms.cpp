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

void CopyInto(QImage& dest, const QImage& source, int x, int y) {
  const QImage src = ToRgb32(source);
  const TRect d = TRect(x, y, x + src.width(), y + src.height()).Intersected(TRect::FromSize(dest.width(), dest.height()));
  for (int row = d.Top; row < d.Bottom; ++row) {
    const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(row - y));
    QRgb* to = reinterpret_cast<QRgb*>(dest.scanLine(row));
    for (int col = d.Left; col < d.Right; ++col) to[col] = from[col - x] | 0xFF000000u;
  }
}

inline int Brightness(QRgb c) { return Round(std::max({qRed(c), qGreen(c), qBlue(c)}) * 100.0 / 255.0); }

}  // namespace

TRect RotatedRectBounds(const TRect& rect, double angle) {
  const double hw = rect.Width() / 2.0, hh = rect.Height() / 2.0;
  const double a = angle * pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double cx[4] = {hw, hw, -hw, -hw}, cy[4] = {hh, -hh, -hh, hh};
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
  return TRect(down(rect.Left + minX + hw), down(rect.Top + minY + hh), down(rect.Left + maxX + hw),
               down(rect.Top + maxY + hh));
}

bool FitRectRotated(const TRect& target, const TRect& source, TRect& out, double angle) {
  const TRect b = RotatedRectBounds(source, angle);
  const double bw = b.Width(), bh = b.Height();
  const double tw = target.Width(), th = target.Height();
  out = TRect();
  if (bw <= 0 || bh <= 0 || tw <= 0 || th <= 0) return false;
  out = target;
  if (tw / th > bw / bh) {
    const double m = (tw - bw * th / bh) / 2 + 1e-9;
    out.Left += Trunc(m);
    out.Right -= Trunc(2 * m - Trunc(m));
  } else {
    const double m = (th - bh * tw / bw) / 2 + 1e-9;
    out.Top += Trunc(m);
    out.Bottom -= Trunc(2 * m - Trunc(m));
  }
  return true;
}

bool PlaceRectAligned(const TRect& target, const TRect& picture, double pictureDpi, TRect& out, bool alignLeft,
                      bool alignBottom, bool alignRight, bool alignTop, double buildDpi, double angle) {
  out = target;
  const TRect b = RotatedRectBounds(picture, angle);
  const double bw = b.Width(), bh = b.Height();
  if (bw <= 0 || bh <= 0 || !(pictureDpi > 0) || !std::isfinite(pictureDpi) || !std::isfinite(buildDpi)) return false;
  const double cx = buildDpi * bw / pictureDpi - target.Width();
  const double cy = buildDpi * bh / pictureDpi - target.Height();
  TRect r(Round(target.Left - cx / 2), Round(target.Top - cy / 2), Round(target.Right + cx / 2),
          Round(target.Bottom + cy / 2));
  const double w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0) return false;
  if (w / h > bw / bh) {
    const double wanted = h * bw / bh;
    r.Left += Round((w - wanted) * 0.5);
    r.Right -= Round((w - wanted) / 2);
  } else {
    const double wanted = w * bh / bw;
    r.Top += Round((h - wanted) * 0.5);
    r.Bottom -= Round((h - wanted) / 2);
  }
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

bool IsRightAngle(double angle) {
  if (!std::isfinite(angle) || angle != std::trunc(angle)) return false;
  return std::fmod(angle, 90.0) == 0.0;
}

void RotateBitmapQuarter(const QImage& source, QImage& dest, double angle, bool fastRotate) {
  if (source.isNull() || !std::isfinite(angle)) return;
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
        case 1: x = wh - 1 - row, y = col; break;
        case 2: x = dw - 1 - col, y = wh - 1 - row; break;
        case 3: x = row, y = ww - 1 - col; break;
        default: break;
      }
      reinterpret_cast<QRgb*>(dest.scanLine(y))[x] = in[col] | 0xFF000000u;
    }
  }
}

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
  t.SrcRect = trim ? TRect(1, 1, w - 1, h - 1) : TRect::FromSize(w, h);
  if (t.SrcRect.IsEmpty()) {
    bitmap = out.ToImage24();
    return;
  }
  if (trim) t.Translate(-1, -1);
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
  const int d = std::max(dest.width(), dest.height());
  QImage square(d, d, QImage::Format_RGB32);
  square.fill(background | 0xFF000000u);
  CopyInto(square, source, (d - source.width()) / 2, (d - source.height()) / 2);
  RotateBitmapGdiPlus(square, background, trim, angle);
  if (dest.format() != QImage::Format_RGB32) dest = dest.convertToFormat(QImage::Format_RGB32);
  CopyInto(dest, square, (dest.width() - d) / 2, (dest.height() - d) / 2);
}

void RotateBitmap(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate) {
  if (IsRightAngle(angle)) {
    RotateBitmapQuarter(source, dest, angle, fastRotate);
  } else {
    RotateBitmapFree(source, dest, true, trim, angle);
  }
}

void RotateBitmapSrcBg(const QImage& source, QImage& dest, bool trim, double angle, bool fastRotate) {
  if (IsRightAngle(angle)) {
    RotateBitmapQuarter(source, dest, angle, fastRotate);
  } else {
    RotateBitmapFree(source, dest, false, trim, angle);
  }
}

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
    ww = std::max(1, Round(w * c + h * s));
    wh = std::max(1, Round(w * s + h * c));
  }
  Bitmap32 work(ww, wh, keepOuterColor && !enlarge ? bitmap.OuterColor : 0u);
  t.Translate(ww / 2.0, wh / 2.0);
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

void SmoothRect(QImage& bitmap, const QImage* mask, QRgb maskRgb, int x1, int y1, int x2, int y2) {
  if (bitmap.isNull()) return;
  if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32) {
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  }
  const int w = bitmap.width(), h = bitmap.height();
  const int left = std::max(1, std::min(x1, x2)), right = std::min(w - 2, std::max(x1, x2));
  const int top = std::max(1, std::min(y1, y2)), bottom = std::min(h - 2, std::max(y1, y2));
  if (left > right || top > bottom) return;
  const QImage copy = bitmap.copy();
  for (int y = top; y <= bottom; ++y) {
    const QRgb* up = reinterpret_cast<const QRgb*>(copy.constScanLine(y - 1));
    const QRgb* mid = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
    const QRgb* down = reinterpret_cast<const QRgb*>(copy.constScanLine(y + 1));
    QRgb* out = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    const QRgb* m = mask && y < mask->height() ? reinterpret_cast<const QRgb*>(mask->constScanLine(y)) : nullptr;
    for (int x = left; x <= right; ++x) {
      if (mask) {
        if (!m || x >= mask->width() || (m[x] & 0x00FFFFFFu) != maskRgb) continue;
      }
      const QRgb a = up[x], b = down[x], l = mid[x - 1], r = mid[x + 1];
      out[x] = qRgba((qRed(a) + qRed(b) + qRed(l) + qRed(r)) >> 2, (qGreen(a) + qGreen(b) + qGreen(l) + qGreen(r)) >> 2,
                     (qBlue(a) + qBlue(b) + qBlue(l) + qBlue(r)) >> 2, qAlpha(mid[x]));
    }
  }
}

}  // namespace

void SmoothBitmapRect(QImage& bitmap, int x1, int y1, int y2, int x2) {
  SmoothRect(bitmap, nullptr, 0, x1, y1, x2, y2);
}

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

void GrayscaleRow(QRgb* p, int width) {
  for (int x = 0; x < width; ++x) {
    const int g = std::clamp(Round(0.3 * qRed(p[x]) + 0.59 * qGreen(p[x]) + 0.11 * qBlue(p[x])), 0, 255);
    p[x] = qRgb(g, g, g);
  }
}

void GrayscaleBitmap32(Bitmap32& bitmap) {
  for (int y = 0; y < bitmap.Height(); ++y) GrayscaleRow32(bitmap.ScanLine(y), bitmap.Width());
}

void GrayscaleRow32(QRgb* p, int width) {
  for (int x = 0; x < width; ++x) {
    const int g = (qRed(p[x]) * 61 + qGreen(p[x]) * 174 + qBlue(p[x]) * 21) >> 8;
    p[x] = qRgba(g, g, g, qAlpha(p[x]));
  }
}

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
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  int best = 0;
  QRgb found = 0;
  bool any = false;
  for (const Entry& e : entries) {
    const int b = Brightness(e.rgb);
    if (b < brightMin || b > brightMax) continue;
    if (e.count > best) {
      best = e.count;
      found = e.rgb;
      any = true;
    }
  }
  return any ? QRgbToColor(found) : clWhite;
}
