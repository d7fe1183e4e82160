#include "platform/Compositor.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "platform/ColorKey.h"
#include "platform/ImageCodecs.h"

namespace {

using std::numbers::pi;

// Degrees in [0, 360) of the point (x2, y2) seen from (x1, y1), y downwards.
double AngleOfPoints(int x1, int y1, int x2, int y2) {
  if (x1 == x2) return y1 < y2 ? 90.0 : 270.0;
  double a = std::atan2(double(y2 - y1), double(x2 - x1)) * 180.0 / pi;
  if (a < 0) a += 360.0;
  return a;
}

double NonNegativeDegrees(double a) {
  if (!std::isfinite(a)) return 0.0;
  if (a < 0) a += 360.0 * std::ceil(-a / 360.0);
  return a;
}

// The ramp flags, shared by the linear and the shaped ramps.
double ApplyRampFlags(double t, const TAlphaSpec& alpha) {
  if (alpha.MirrorInvert || alpha.Mirror) {
    if (t > 128) t = 255 - t;
    t = 2 * t;
  }
  if (alpha.MirrorInvert || alpha.Invert) t = 255 - t;
  return t;
}

// The canvas pixels of `area`, which lies inside the canvas, as an opaque
// 32-bit bitmap.
Bitmap32 ReadBackdrop(const QImage& canvas, const TRect& area) {
  // Every pixel is set below: the bitmap starts unfilled.
  Bitmap32 a(QImage(area.Width(), area.Height(), QImage::Format_ARGB32));
  if (a.IsEmpty()) return a;
  const bool premultiplied = canvas.format() == QImage::Format_ARGB32_Premultiplied;
  const int w = area.Width();
  for (int y = area.Top; y < area.Bottom; ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(canvas.constScanLine(y)) + area.Left;
    QRgb* to = a.ScanLine(y - area.Top);
    if (premultiplied) {
      for (int x = 0; x < w; ++x) to[x] = qUnpremultiply(from[x]) | 0xFF000000u;
    } else {
      for (int x = 0; x < w; ++x) to[x] = from[x] | 0xFF000000u;
    }
  }
  return a;
}

// The area written back: a plain copy, every pixel opaque.
void WriteBackdrop(QImage& canvas, const TRect& area, const Bitmap32& a) {
  for (int y = area.Top; y < area.Bottom; ++y) {
    const QRgb* from = a.ScanLine(y - area.Top);
    QRgb* to = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    for (int x = area.Left; x < area.Right; ++x) to[x] = from[x - area.Left] | 0xFF000000u;
  }
}

// The bytes of backdrop a stretched picture is composed on at a time (set by
// the tests).
qint64 backdropBandBytes = qint64(8) << 20;

TBitmapResult OutOfMemory() { return TBitmapResult::Fail(QStringLiteral("Not enough memory for the picture")); }

bool IsDirect32(QImage::Format f) {
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// The `visible` part of the canvas read, drawn on by `draw(a, band)` and
// written back a band of rows at a time; false from `draw` stops with the
// bands drawn so far written.
template <typename Draw>
TBitmapResult InBands(QImage& canvas, const TRect& visible, Draw draw) {
  const qint64 rowBytes = qint64(visible.Width()) * 4;
  const int rows = int(std::clamp<qint64>(backdropBandBytes / rowBytes, 1, visible.Height()));
  for (int top = visible.Top; top < visible.Bottom; top += rows) {
    const TRect band(visible.Left, top, visible.Right, std::min(top + rows, visible.Bottom));
    Bitmap32 a = ReadBackdrop(canvas, band);
    if (a.IsEmpty()) return OutOfMemory();
    if (!draw(a, band)) return TBitmapResult::Fail(QStringLiteral("The picture could not be read"));
    WriteBackdrop(canvas, band, a);
  }
  return TBitmapResult::Ok();
}

// How the work bitmap is put on the canvas: blended by its alpha and the
// master alpha, or by the blend mode's formula.
void SetDrawStyle(Bitmap32& s, const TDrawOptions& o, int master) {
  if (o.Blend == TBlendMode::Solid) {
    s.DrawMode = TDrawMode::Blend;
    s.MasterAlpha = master;
  } else {
    // The blend formulas ignore the master alpha.
    s.DrawMode = TDrawMode::Custom;
    s.Combine = o.Blend;
  }
}

// Steps 4 to 12 on a work bitmap S holding the source; the backdrop is read
// from and written to `canvas`.
TBitmapResult Compose(QImage& canvas, Bitmap32& s, const TRect& destRect, const TDrawOptions& o, bool edgeAlpha) {
  const int srcW = s.Width(), srcH = s.Height();
  const int dstW = destRect.Width(), dstH = destRect.Height();

  if (o.FlipH) s.FlipHorz();
  if (o.FlipV) s.FlipVert();

  s.Filter = o.Filter;
  s.DrawMode = TDrawMode::Opaque;
  if (o.SkewX != 0 || o.SkewY != 0) {
    TAffineTransformation skew;
    skew.SrcRect = TRect::FromSize(srcW, srcH);
    skew.Skew(o.SkewX, o.SkewY);
    if (!std::isfinite(o.SkewX) || !std::isfinite(o.SkewY) || !skew.IsValid()) {
      return TBitmapResult::Fail(QStringLiteral("The skew folds the picture onto a line"));
    }
    Bitmap32 t(srcW, srcH);
    if (t.IsEmpty()) return OutOfMemory();
    Transform(t, s, skew);
    s.CopyRect(0, 0, t, t.BoundsRect());
  }
  if (o.UseQuad) {
    const TTransformQuad& q = o.Quad;
    TProjectiveTransformation quad;
    quad.SrcRect = TRect::FromSize(srcW, srcH);
    quad.SetCorners(srcW * q.X0 / 100.0, srcH * q.Y0 / 100.0, srcW * q.X1 / 100.0, srcH * q.Y1 / 100.0,
                    srcW * q.X2 / 100.0, srcH * q.Y2 / 100.0, srcW * q.X3 / 100.0, srcH * q.Y3 / 100.0);
    if (!quad.IsValid()) return TBitmapResult::Fail(QStringLiteral("The transformation quadrilateral has no area"));
    Bitmap32 t(srcW, srcH);
    if (t.IsEmpty()) return OutOfMemory();
    Transform(t, s, quad);
    s.CopyRect(0, 0, t, t.BoundsRect());
  }

  if (o.UseKey) {
    if (edgeAlpha && o.EdgeAlpha.Enabled) {
      ColorToAlpha(s, o.EdgeAlpha.KeyColor, o.EdgeAlpha.InkColor);
    } else if (o.KeyMode != kmNone) {
      ApplyKeyColors(s, o.KeyMode, o.KeyColors, o.KeyTolerances);
    }
  }

  int master = 255;
  if (o.Alpha.Angle == kNoAlphaGradient) {
    master = std::clamp(o.Alpha.Level, 0, 255);
  } else {
    ApplyAlphaGradient(s, o.Alpha, o.Random ? *o.Random : ProgramRandom());
  }

  if (!o.MaskFile.isEmpty()) ApplyPngMask(s, o.MaskFile);

  if (!o.TintText.isEmpty() || !o.AdjustText.isEmpty()) {
    int gr = 128, gg = 128, gb = 128, br = 128, co = 128, sa = 128;
    if (!o.TintText.isEmpty()) ParseColorTriple(o.TintText, gr, gg, gb);
    if (!o.AdjustText.isEmpty()) ParseColorTriple(o.AdjustText, br, co, sa);
    AdjustColors(s, gr, gg, gb, br, co, sa);
  }

  SetDrawStyle(s, o, master);

  // Tiling stays on without a tile size only for a source smaller than the
  // destination both ways; otherwise the source is stretched.
  bool tile = o.Tile;
  if (o.TileWidth == 0 || o.TileHeight == 0) tile = tile && srcW < dstW && srcH < dstH;
  int tileW = 0, tileH = 0;
  if (tile) {
    const double scale = o.TileScale;
    tileW = o.TileWidth != 0 ? o.TileWidth : (std::isfinite(scale) ? Round(srcW * scale) : 0);
    tileH = o.TileHeight != 0 ? o.TileHeight : (std::isfinite(scale) ? Round(srcH * scale) : 0);
    if (tileW <= 0 || tileH <= 0) return TBitmapResult::Fail(QStringLiteral("The tile size is zero"));
  }

  // Only the part of the destination on the canvas is composed; the
  // drawing positions stay those of the whole destination.
  const TRect visible = destRect.Intersected(TRect::FromSize(canvas.width(), canvas.height()));
  if (visible.IsEmpty()) return TBitmapResult::Ok();
  if (!tile) {
    // Stretched, the backdrop is read, drawn on and written back a band of
    // rows at a time: a large picture costs a band of the canvas, not a copy
    // of all it covers. The stretch maps each destination pixel from the
    // whole rectangles and blends it alone, so the bands have the pixels of
    // the area composed whole.
    return InBands(canvas, visible, [&](Bitmap32& a, const TRect& band) {
      StretchDraw(a, TRect(0, 0, dstW, dstH).Offset(destRect.Left - band.Left, destRect.Top - band.Top), s,
                  TRect(0, 0, srcW, srcH));
      return true;
    });
  }
  Bitmap32 a = ReadBackdrop(canvas, visible);
  if (a.IsEmpty()) return OutOfMemory();
  const int ox = destRect.Left - visible.Left, oy = destRect.Top - visible.Top;
  // Tiled: only the tiles over the visible part; positions in 64 bits so that a
  // destination of any size cannot overflow them.
  const qint64 cols = (qint64(dstW) + tileW - 1) / tileW;
  const qint64 rows = (qint64(dstH) + tileH - 1) / tileH;
  const qint64 c0 = std::max<qint64>(0, -qint64(ox) / tileW), c1 = std::min(cols, (qint64(a.Width()) - ox) / tileW + 1);
  const qint64 r0 = std::max<qint64>(0, -qint64(oy) / tileH),
               r1 = std::min(rows, (qint64(a.Height()) - oy) / tileH + 1);
  for (qint64 r = r0; r < r1; ++r) {
    const qint64 y0 = r * tileH, y1 = std::min<qint64>(y0 + tileH, dstH);
    int partH = srcH;
    if (y1 - y0 < tileH) partH = std::clamp(Round(double(y1 - y0 + 1) * srcH / tileH), 1, srcH);
    for (qint64 c = c0; c < c1; ++c) {
      const qint64 x0 = c * tileW, x1 = std::min<qint64>(x0 + tileW, dstW);
      int partW = srcW;
      // A tile cut at the edge shows the matching part of the source.
      if (x1 - x0 < tileW) partW = std::clamp(Round(double(x1 - x0 + 1) * srcW / tileW), 1, srcW);
      const TRect cell(int(x0 + ox), int(y0 + oy), int(x1 + ox), int(y1 + oy));
      StretchDraw(a, cell, s, TRect(0, 0, partW, partH));
    }
  }
  WriteBackdrop(canvas, visible, a);
  return TBitmapResult::Ok();
}

// Runs `compose` on a canvas the compositor can address directly; canvases of
// other pixel formats are converted for the call and back afterwards.
template <typename F>
TBitmapResult OnCanvas(QImage& canvas, F compose) {
  if (IsDirect32(canvas.format())) return compose(canvas);
  const QImage::Format original = canvas.format();
  QImage work = canvas.convertToFormat(QImage::Format_RGB32);
  TBitmapResult result = compose(work);
  canvas = work.convertToFormat(original);
  return result;
}

TBitmapResult CheckSizes(const TRect& srcRect, const TRect& destRect) {
  if (srcRect.Width() <= 0 || srcRect.Height() <= 0) return TBitmapResult::Fail(QStringLiteral("The picture is empty"));
  return TBitmapResult::Ok();
}

// True when Compose only reads its work bitmap: no step before the stretch
// changes the source.
bool SourceOnlyRead(const TDrawOptions& o) {
  return !o.FlipH && !o.FlipV && o.SkewX == 0 && o.SkewY == 0 && !o.UseQuad && !o.UseKey &&
         o.Alpha.Angle == kNoAlphaGradient && o.MaskFile.isEmpty() && o.TintText.isEmpty() && o.AdjustText.isEmpty();
}

// True when every pixel of the part (of a 32-bit picture) has alpha 255.
bool IsOpaque(const QImage& picture, const TRect& part) {
  for (int y = part.Top; y < part.Bottom; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    QRgb all = 0xFF000000u;
    for (int x = part.Left; x < part.Right; ++x) all &= row[x];
    if ((all >> 24) != 0xFF) return false;
  }
  return true;
}

TBitmapResult Draw24(QImage& canvas, const QImage& graphic, const TRect& srcRect, const TRect& destRect,
                     const TDrawOptions& o, bool edgeAlpha) {
  if (destRect.Width() <= 0 || destRect.Height() <= 0 || canvas.isNull()) return TBitmapResult::Ok();
  if (TBitmapResult check = CheckSizes(srcRect, destRect); !check) return check;
  // The part used is read straight from the picture's rows; only pictures
  // of other pixel formats are converted first.
  const QImage picture = IsDirect32(graphic.format()) ? graphic : graphic.convertToFormat(QImage::Format_RGB32);
  const TRect part = srcRect.Intersected(TRect::FromSize(picture.width(), picture.height()));
  // An opaque part that no step changes is the work bitmap itself, read in
  // place (its buffer is read-only to it): a large picture is not copied.
  if (part == srcRect && SourceOnlyRead(o) && IsOpaque(picture, part)) {
    const QImage view(picture.constScanLine(part.Top) + qsizetype(part.Left) * 4, part.Width(), part.Height(),
                      picture.bytesPerLine(), QImage::Format_ARGB32);
    Bitmap32 s(view);
    return OnCanvas(canvas, [&](QImage& c) { return Compose(c, s, destRect, o, edgeAlpha); });
  }
  Bitmap32 s(srcRect.Width(), srcRect.Height(), 0xFF000000u);
  if (s.IsEmpty()) return OutOfMemory();
  for (int y = part.Top; y < part.Bottom; ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    QRgb* to = s.ScanLine(y - srcRect.Top) - srcRect.Left;
    for (int x = part.Left; x < part.Right; ++x) to[x] = from[x] | 0xFF000000u;
  }
  return OnCanvas(canvas, [&](QImage& c) { return Compose(c, s, destRect, o, edgeAlpha); });
}

// The work rows of a picture drawn a band at a time: the part `srcRect` of
// each picture row, made opaque unless it keeps its own alpha, and put through the steps of Compose that
// change a pixel by its own value alone (the mirror left to right, the key
// colours, the colour adjustment), each row once; the rows from the lowest
// still needed on are kept.
class TWorkRows final : public TRowSource {
 public:
  TWorkRows(int pictureWidth, const TNextPictureRow& next, const TRect& srcRect, const TDrawOptions& o,
            bool ownAlpha)
      : next_(next),
        src_(srcRect),
        o_(o),
        opaque_(ownAlpha ? 0u : 0xFF000000u),
        picture_(size_t(std::max(pictureWidth, 0))),
        line_(srcRect.Width(), 1) {
    if (!o.TintText.isEmpty()) ParseColorTriple(o.TintText, gr_, gg_, gb_);
    if (!o.AdjustText.isEmpty()) ParseColorTriple(o.AdjustText, br_, co_, sa_);
  }
  int Width() const override { return src_.Width(); }
  int Height() const override { return src_.Height(); }
  bool Failed() const { return failed_; }
  bool Need(int lo, int hi) override {
    if (failed_ || lo < base_ || line_.IsEmpty()) return Fail();
    while (base_ < lo && !rows_.empty()) {
      rows_.pop_front();
      ++base_;
    }
    if (rows_.empty()) base_ = std::max(base_, lo);
    while (base_ + int(rows_.size()) <= hi) {
      // Picture rows above the part are read and left.
      while (read_ <= src_.Top + base_ + int(rows_.size())) {
        if (!next_(picture_.data())) return Fail();
        ++read_;
      }
      QRgb* to = line_.ScanLine(0);
      for (int x = 0; x < src_.Width(); ++x) to[x] = picture_[size_t(src_.Left + x)] | opaque_;
      Change(line_);
      rows_.emplace_back(to, to + src_.Width());
    }
    return true;
  }
  const QRgb* Row(int y) const override { return rows_[size_t(y - base_)].data(); }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }
  void Change(Bitmap32& line) const {
    if (o_.FlipH) line.FlipHorz();
    if (o_.UseKey && o_.KeyMode != kmNone) ApplyKeyColors(line, o_.KeyMode, o_.KeyColors, o_.KeyTolerances);
    if (!o_.TintText.isEmpty() || !o_.AdjustText.isEmpty()) AdjustColors(line, gr_, gg_, gb_, br_, co_, sa_);
  }

  TNextPictureRow next_;
  TRect src_;
  const TDrawOptions& o_;
  QRgb opaque_;  // or'ed into every pixel
  std::vector<QRgb> picture_;
  Bitmap32 line_;
  std::deque<std::vector<QRgb>> rows_;
  int base_ = 0;  // the work row rows_.front() holds
  int read_ = 0;  // picture rows read so far
  bool failed_ = false;
  int gr_ = 128, gg_ = 128, gb_ = 128, br_ = 128, co_ = 128, sa_ = 128;
};

}  // namespace

bool RowsDrawable(const TDrawOptions& o) {
  const bool keyByPixel = o.UseKey && o.KeyMode >= kmTopLeft && o.KeyMode <= kmCenter;
  return !o.Tile && !o.FlipV && o.SkewX == 0 && o.SkewY == 0 && !o.UseQuad && !keyByPixel &&
         o.Alpha.Angle == kNoAlphaGradient && o.MaskFile.isEmpty();
}

TBitmapResult DrawGraphicRows(QImage& canvas, int width, int height, const TNextPictureRow& next,
                              const TRect& srcRect, const TRect& destRect, const TDrawOptions& o, bool ownAlpha) {
  if (destRect.Width() <= 0 || destRect.Height() <= 0 || canvas.isNull()) return TBitmapResult::Ok();
  if (TBitmapResult check = CheckSizes(srcRect, destRect); !check) return check;
  if (!RowsDrawable(o) || !(srcRect.Intersected(TRect::FromSize(width, height)) == srcRect))
    return TBitmapResult::Fail(QStringLiteral("The picture cannot be drawn a band at a time"));
  TWorkRows rows(width, next, srcRect, o, ownAlpha);
  // The filter and draw mode as Compose sets them for the stretch.
  Bitmap32 style;
  style.Filter = o.Filter;
  SetDrawStyle(style, o, std::clamp(o.Alpha.Level, 0, 255));
  const int srcW = srcRect.Width(), srcH = srcRect.Height();
  return OnCanvas(canvas, [&](QImage& c) {
    const TRect visible = destRect.Intersected(TRect::FromSize(c.width(), c.height()));
    if (visible.IsEmpty()) return TBitmapResult::Ok();
    return InBands(c, visible, [&](Bitmap32& a, const TRect& band) {
      StretchDrawRows(a, destRect.Offset(-band.Left, -band.Top), rows, TRect(0, 0, srcW, srcH), style);
      return !rows.Failed();
    });
  });
}

void SetComposeBandBytes(qint64 bytes) {
  backdropBandBytes = bytes > 0 ? bytes : qint64(8) << 20;
}

void InitAlphaSpec(TAlphaSpec& alpha) {
  alpha.Level = 255;
  alpha.StartLevel = 0;
  alpha.Angle = kNoAlphaGradient;
  alpha.CenterX = 0.5;
  alpha.CenterY = 0.5;
  alpha.Invert = false;
  alpha.Mirror = false;
  alpha.MirrorInvert = false;
  alpha.RampPercent = 100;
}

int AlphaPercentToLevel(double percent) { return std::max(Round(percent), 0) * 255 / 100; }

TBitmapResult DrawGraphicTransformed(QImage& canvas, const QImage& graphic, const TRect& srcRect,
                                     const TRect& destRect, const TDrawOptions& options) {
  return Draw24(canvas, graphic, srcRect, destRect, options, true);
}

TBitmapResult DrawGraphic(QImage& canvas, const QImage& graphic, const TRect& srcRect, const TRect& destRect,
                          const TDrawOptions& options) {
  return Draw24(canvas, graphic, srcRect, destRect, options, false);
}

TBitmapResult DrawBitmap32Transformed(QImage& canvas, const Bitmap32& graphic, const TRect& srcRect,
                                      const TRect& destRect, const TDrawOptions& options) {
  if (destRect.Width() <= 0 || destRect.Height() <= 0 || canvas.isNull()) return TBitmapResult::Ok();
  if (TBitmapResult check = CheckSizes(srcRect, destRect); !check) return check;
  // The whole picture is shared, not copied: the steps that change the
  // work bitmap (a flip, a key colour, a mask...) copy it on their first write.
  const bool whole = srcRect == graphic.BoundsRect();
  Bitmap32 s = whole ? Bitmap32(graphic.Image()) : Bitmap32(srcRect.Width(), srcRect.Height());
  if (s.IsEmpty()) return OutOfMemory();
  if (!whole) s.CopyRect(0, 0, graphic, srcRect);
  return OnCanvas(canvas, [&](QImage& c) { return Compose(c, s, destRect, options, false); });
}

void ColorToAlpha(Bitmap32& bitmap, TColor key, TColor ink) {
  const int k[3] = {GetRValue(key), GetGValue(key), GetBValue(key)};
  const int in[3] = {GetRValue(ink), GetGValue(ink), GetBValue(ink)};
  int n = 0;
  for (int c = 0; c < 3; ++c) n += k[c] != in[c] ? 1 : 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      int alpha = 0;
      if (n > 0) {
        const int v[3] = {qRed(p[x]), qGreen(p[x]), qBlue(p[x])};
        double t = 0;
        for (int c = 0; c < 3; ++c) {
          if (k[c] != in[c]) t += double(v[c] - k[c]) / double(in[c] - k[c]);
        }
        // Channels beyond the ink count as ink, beyond the key as key.
        alpha = std::clamp(Round(t * 255.0 / n), 0, 255);
      }
      p[x] = (p[x] & 0x00FFFFFFu) | (quint32(alpha) << 24);
    }
  }
}

int SumInts(const QList<int>& values) {
  qint64 sum = 0;
  for (int v : values) sum += v;
  return int(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
}

void ApplyKeyColors(Bitmap32& bitmap, int keyMode, const QList<TColor>& colors, const QList<int>& tolerances) {
  if (bitmap.IsEmpty()) return;
  const int w = bitmap.Width(), h = bitmap.Height();
  if (keyMode >= kmTopLeft && keyMode <= kmCenter) {
    QRgb key = 0;
    switch (keyMode) {
      case kmTopLeft: key = bitmap.Pixel(0, 0); break;
      case kmTopRight: key = bitmap.Pixel(w - 1, 0); break;
      case kmBottomLeft: key = bitmap.Pixel(0, h - 1); break;
      case kmBottomRight: key = bitmap.Pixel(w - 1, h - 1); break;
      default: key = bitmap.Pixel(w / 2, h / 2); break;
    }
    const int tolerance = tolerances.isEmpty() ? 0 : tolerances.first();
    if (tolerance != 0) {
      KeyOutColorLab(bitmap, key, tolerance);
    } else {
      KeyOutColor(bitmap, key);
    }
    return;
  }
  if (keyMode < kmNone) {
    QList<QRgb> keys;
    for (TColor c : colors) keys.append(ColorToQRgb(c));
    if (SumInts(tolerances) != 0) {
      KeyOutColorsLab(bitmap, keys, tolerances);
    } else {
      KeyOutColors(bitmap, keys);
    }
  }
}

TColor ChromaKeyColor(const QImage& bitmap, int keyMode, const QList<TColor>& keyColors) {
  const int w = bitmap.width(), h = bitmap.height();
  if (keyMode >= kmTopLeft && keyMode <= kmCenter && w > 0 && h > 0) {
    switch (keyMode) {
      case kmTopLeft: return QRgbToColor(bitmap.pixel(0, 0));
      case kmTopRight: return QRgbToColor(bitmap.pixel(w - 1, 0));
      case kmBottomLeft: return QRgbToColor(bitmap.pixel(0, h - 1));
      case kmBottomRight: return QRgbToColor(bitmap.pixel(w - 1, h - 1));
      default: return QRgbToColor(bitmap.pixel(w / 2, h / 2));
    }
  }
  return keyColors.isEmpty() ? clWhite : keyColors.first();
}

bool ApplyAlphaGradient(Bitmap32& bitmap, const TAlphaSpec& alpha, TRandomGen& random) {
  if (bitmap.IsEmpty()) return false;
  const double angle = alpha.Angle;
  if (angle == 360) return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Circular, 0, random);
  if (angle == 361) return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Elliptic, 0, random);
  if (angle == 362) return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Rectangular, 0, random);
  if (angle == 363) return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Diamond, 0, random);
  if (angle == 364) return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Conic, 0, random);
  if (angle >= 401 && angle <= 500 && angle == std::floor(angle)) {
    return ShapedAlphaRamp(bitmap, alpha, TShapedRamp::Star, int(angle) - 400, random);
  }
  const int w = bitmap.Width(), h = bitmap.Height();
  const double e = (angle + alpha.Rotation) * pi / 180.0;
  if (!std::isfinite(e)) return false;
  const double len = std::min(w, h);
  auto endPoint = [&](double x) {
    const double xr = Round(x * std::cos(e));
    const double yr = Round(-x * std::sin(e));
    const int px = std::clamp(Round(xr + w / 2.0), 0, w - 1);
    const int py = std::clamp(Round(h - (yr + h / 2.0)), 0, h - 1);
    return QPoint(px, py);
  };
  return LinearAlphaRamp(bitmap, endPoint(len), endPoint(-len), alpha);
}

bool LinearAlphaRamp(Bitmap32& bitmap, QPoint p1, QPoint p2, const TAlphaSpec& alpha) {
  double x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
  if (alpha.RampPercent != 100) {
    const double mx = (x1 + x2) / 2.0, my = (y1 + y2) / 2.0;
    const double f = alpha.RampPercent / 100.0;
    x1 = Round(mx - f * (mx - x1));
    y1 = Round(my - f * (my - y1));
    x2 = Round(mx - f * (mx - x2));
    y2 = Round(my - f * (my - y2));
  }
  const double dx = x2 - x1, dy = y2 - y1;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return false;
  const int start = alpha.StartLevel, level = alpha.Level;
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (qAlpha(p[x]) == 0) continue;
      double t = 255.0 * ((x - x1) * dx + (y - y1) * dy) / len2;
      t = std::clamp(ApplyRampFlags(t, alpha), 0.0, 255.0);
      const int a = start != 0 ? Round(start + (level - start) * t / 255.0) : Round(level * t / 255.0);
      p[x] = (p[x] & 0x00FFFFFFu) | (quint32(std::clamp(a, 0, 255)) << 24);
    }
  }
  return true;
}

bool ShapedAlphaRamp(Bitmap32& bitmap, const TAlphaSpec& alpha, TShapedRamp kind, int arms, TRandomGen& random) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) return false;
  const int cx = Round(w * alpha.CenterX), cy = Round(h * alpha.CenterY);
  const double radius = std::hypot(double(w - cx), double(h - cy));
  const double extent = alpha.RampPercent != 100 ? radius * alpha.RampPercent / 100.0 : radius;
  // A centre on the far corner or a ramp of 0 % has no extent to spread over.
  if (!(extent > 0) || !std::isfinite(extent)) return false;
  const double k = 255.0 / extent;
  const double ax = w < h ? double(h) / w : 1.0;
  const double ay = w < h ? 1.0 : double(w) / h;
  const double sector = arms > 0 ? 360.0 / arms : 360.0;
  const double half = arms > 0 ? 180.0 / arms : 180.0;
  const int start = alpha.StartLevel, level = alpha.Level;

  auto rotation = [&]() {
    double e = alpha.Rotation;
    if (alpha.Scatter != 0) e += random.RandomFloat() * 2 * alpha.Scatter - alpha.Scatter;
    return e;
  };

  for (int y = 0; y < h; ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      if (qAlpha(p[x]) == 0) continue;
      double dx = x - cx, dy = y - cy;
      double m = 0;
      switch (kind) {
        case TShapedRamp::Circular: m = std::hypot(dx, dy) * k; break;
        case TShapedRamp::Elliptic:
        case TShapedRamp::Rectangular:
        case TShapedRamp::Diamond: {
          const double e = rotation();
          if (e != 0) {
            const double r = e * pi / 180.0, c = std::cos(r), s = std::sin(r);
            const double rx = dx * c + dy * s, ry = -dx * s + dy * c;
            dx = rx;
            dy = ry;
          }
          if (kind == TShapedRamp::Elliptic) {
            m = std::sqrt(ax * ax * dx * dx + ay * ay * dy * dy) * k;
          } else if (kind == TShapedRamp::Rectangular) {
            m = std::max(std::abs(dy) * ay, std::abs(dx) * ax) * k;
          } else {
            m = (std::abs(dx) * ax + std::abs(dy) * ay) * k;
          }
          break;
        }
        case TShapedRamp::Conic: {
          const double o = NonNegativeDegrees(rotation() + AngleOfPoints(cx, cy, x, y));
          m = std::fmod(o, 360.0) * 256.0 / 360.0;
          break;
        }
        case TShapedRamp::Star: {
          m = std::hypot(dx, dy) * k;
          const double o = NonNegativeDegrees(rotation() + AngleOfPoints(cx, cy, x, y) + alpha.StarTwist * m);
          const double g = std::fmod(o, sector);
          m = (std::abs(half - g) * alpha.StarFactor / half + 1.0) * m;
          break;
        }
      }
      m = ApplyRampFlags(m, alpha);
      m = std::clamp((255.0 - start) * m / 255.0 + start, 0.0, 255.0);
      if (start != 0 && level != 0) {
        const double v = double(start) * 255.0 / level;
        m = v + (255.0 - v) * m / 255.0;
      }
      const int a = level - Round(level * m / 255.0);
      p[x] = (p[x] & 0x00FFFFFFu) | (quint32(std::clamp(a, 0, 255)) << 24);
    }
  }
  return true;
}

bool ApplyPngMask(Bitmap32& bitmap, const QString& fileName) {
  Bitmap32 mask;
  TPngInfo info;
  if (!PngFileToBitmap(mask, fileName, info)) return false;
  if (info.colorType != 4 && info.colorType != 6) return false;
  const int w = bitmap.Width(), h = bitmap.Height();
  const int mw = mask.Width(), mh = mask.Height();
  if (w <= 0 || h <= 0 || mw <= 0 || mh <= 0) return false;
  for (int y = 0; y < h; ++y) {
    const int my = std::min(Round(double(y) * mh / h), mh - 1);
    const QRgb* m = mask.ScanLine(my);
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      const int mx = std::min(Round(double(x) * mw / w), mw - 1);
      const int a = std::min(qAlpha(p[x]), qAlpha(m[mx]));
      p[x] = (p[x] & 0x00FFFFFFu) | (quint32(a) << 24);
    }
  }
  return true;
}

void BuildToneTable(quint8 table[256], int gain, int brightness, int contrast) {
  const double factor = std::pow(2.0, (contrast - 128) / 128.0);
  for (int i = 0; i < 256; ++i) {
    const double v = (i * gain / 128.0 - 128.0) * factor + 128.0 + (brightness - 128);
    table[i] = quint8(std::clamp(Round(v), 0, 255));
  }
}

void ApplyToneTables(Bitmap32& bitmap, const quint8 red[256], const quint8 green[256], const quint8 blue[256]) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      p[x] = qRgba(red[qRed(p[x])], green[qGreen(p[x])], blue[qBlue(p[x])], qAlpha(p[x]));
    }
  }
}

void AdjustSaturation(Bitmap32& bitmap, int saturation) {
  const int s = saturation - 128;
  if (s == 0) return;
  const int divisor = s <= 0 ? 128 : 64;
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const int r = qRed(p[x]), g = qGreen(p[x]), b = qBlue(p[x]);
      const int mid = (std::max({r, g, b}) + std::min({r, g, b})) / 2;
      auto adj = [&](int c) { return Clamp255(c + s * (c - mid) / divisor); };
      p[x] = qRgba(adj(r), adj(g), adj(b), qAlpha(p[x]));
    }
  }
}

void AdjustColors(Bitmap32& bitmap, int gainR, int gainG, int gainB, int brightness, int contrast, int saturation) {
  quint8 red[256], green[256], blue[256];
  BuildToneTable(red, gainR, brightness, contrast);
  BuildToneTable(green, gainG, brightness, contrast);
  BuildToneTable(blue, gainB, brightness, contrast);
  ApplyToneTables(bitmap, red, green, blue);
  if (saturation != 128) AdjustSaturation(bitmap, saturation);
}

void ParseColorTriple(const QString& text, int& first, int& second, int& third) {
  auto pair = [&](int pos) {
    if (text.size() < pos + 2) return 128;
    bool ok = false;
    const int v = text.mid(pos, 2).toInt(&ok, 16);
    return ok && v >= 0 ? v : 128;
  };
  first = pair(1);
  second = pair(3);
  third = pair(5);
}
