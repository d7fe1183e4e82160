/*
 * Turns Qt pictures into straight-alpha 32-bit pixels, edits them in memory and works out the
 * colour that results when one pixel is put onto another. Pictures come in through ToArgb32, so
 * the row loops can treat a scan line as an array of QRgb. When drawing, DrawPixel reads the
 * source bitmap's draw mode and either copies, calls BlendPixel, or calls CombinePixel, which runs
 * CombineChannel once per channel. An empty bitmap holds a null image of height 0, so the row
 * loops simply do not run.
 */
#include "platform/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/LargeBuffers.h"

namespace {

// Indexed by the enum's value and searched in the same order, so both name tables must keep the
// order of their enums in the header.
const char* const kFilterNames[StretchFilterCount] = {"NEAREST", "DRAFT", "LINEAR", "COSINE",
                                                      "SPLINE", "LANCZOS", "MITCHELL"};
const char* const kBlendNames[BlendModeCount] = {"SOLID", "ADD", "SUB", "MOD", "DIV", "DARKEN",
                                                 "LIGHTEN", "SCREEN", "DODGE", "BURN", "DIFFERENCE",
                                                 "EXCLUSION", "AVERAGE", "SCALE", "BLENDADD", "BLENDMOD"};

// round(a * b / 255) for bytes; a * b / 255 never ends in exactly .5.
inline int MulDiv255(int a, int b) { return (a * b + 127) / 255; }

// Works on one channel, with `f` from the source and `b` from the destination. Only Scale reads
// `b32`, and only BlendAdd and BlendMod read `fa`, the source pixel's alpha.
int CombineChannel(TBlendMode mode, int f, int b, quint32 b32, int fa) {
  switch (mode) {
    case TBlendMode::Solid: return f;
    case TBlendMode::Add: return std::min(f + b, 255);
    case TBlendMode::Sub: return std::max(f - b, 0);
    // The shift divides by 256, not 255, so two full channels give 65025 >> 8 = 254.
    case TBlendMode::Mod: return (f * b) >> 8;
    // The destination is divided by the source; a zero source is answered first to avoid dividing
    // by 0. With b = 100 and f = 200 the result is 25600 / 200 = 128.
    case TBlendMode::Div: return f == 0 ? 255 : std::min((b * 256) / f, 255);
    case TBlendMode::Darken: return std::min(f, b);
    case TBlendMode::Lighten: return std::max(f, b);
    case TBlendMode::Screen: return f + b - (f * b) / 255;
    case TBlendMode::Dodge:
      // This test comes before the one for b, so a black source gives 0 even on a full
      // destination. The next test keeps the divisor above 0.
      if (f == 0) return 0;
      if (b == 255) return 255;
      return std::min(f * 255 / (255 - b), 255);
    case TBlendMode::Burn:
      if (f == 255) return 255;
      if (b == 0) return 0;
      // With f = 200 and b = 100: 55 * 255 / 100 = 140, so the result is 115.
      return 255 - std::min((255 - f) * 255 / b, 255);
    case TBlendMode::Difference: return std::abs(b - f);
    case TBlendMode::Exclusion: return Clamp255(f + b - ((f * b) >> 7));
    case TBlendMode::Average: return (f + b) / 2;
    // The destination's whole 32-bit value is the factor, as the formula has it.
    case TBlendMode::Scale: return int(std::min<quint64>((quint64(f) * b32) >> 8, 255));
    // Mixes the capped sum with the untouched destination by the source alpha. For f = 100, b =
    // 200, fa = 128: 128 + 100 = 228.
    case TBlendMode::BlendAdd: return MulDiv255(fa, std::min(f + b, 255)) + MulDiv255(255 - fa, b);
    case TBlendMode::BlendMod: return MulDiv255(fa, (f * b + 128) >> 8) + MulDiv255(255 - fa, b);
  }
  return f;
}

}  // namespace

QString StretchFilterName(TStretchFilter filter) {
  const int i = int(filter);
  // An enum value can be cast from any byte, so the index is checked; outside the table the name
  // is a null string.
  return i >= 0 && i < StretchFilterCount ? QString::fromLatin1(kFilterNames[i]) : QString();
}

QString BlendModeName(TBlendMode mode) {
  const int i = int(mode);
  return i >= 0 && i < BlendModeCount ? QString::fromLatin1(kBlendNames[i]) : QString();
}

bool StretchFilterFromName(const QString& name, TStretchFilter& filter) {
  for (int i = 0; i < StretchFilterCount; ++i) {
    if (SameText(name, QString::fromLatin1(kFilterNames[i]))) {
      filter = TStretchFilter(i);
      return true;
    }
  }
  // `filter` keeps its earlier value when no name matches.
  return false;
}

bool BlendModeFromName(const QString& name, TBlendMode& mode) {
  for (int i = 0; i < BlendModeCount; ++i) {
    if (SameText(name, QString::fromLatin1(kBlendNames[i]))) {
      mode = TBlendMode(i);
      return true;
    }
  }
  return false;
}

TStretchFilter StretchFilterFromCode(int code) {
  return code >= 0 && code < StretchFilterCount ? TStretchFilter(code) : TStretchFilter::Linear;
}

TBlendMode BlendModeFromCode(int code) {
  return code >= 0 && code < BlendModeCount ? TBlendMode(code) : TBlendMode::Solid;
}

QImage ToArgb32(const QImage& image) {
  // An image already in this format is returned sharing its pixels; Qt copies them only when one
  // holder writes.
  if (image.isNull() || image.format() == QImage::Format_ARGB32) return image;
  if (image.pixelFormat().premultiplied() != QPixelFormat::Premultiplied)
    return image.convertToFormat(QImage::Format_ARGB32);
  // From one premultiplied form to another Qt only narrows or widens the
  // channels, in integers.
  const QImage from = image.format() == QImage::Format_ARGB32_Premultiplied
                          ? image
                          : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage to(from.size(), QImage::Format_ARGB32);
  if (to.isNull()) return to;
  KeepImageDetails(from, to);
  for (int y = 0; y < from.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    QRgb* out = reinterpret_cast<QRgb*>(to.scanLine(y));
    // A pixel with alpha 0 comes out as 0, since its colour cannot be recovered from premultiplied
    // form.
    for (int x = 0; x < from.width(); ++x) out[x] = qUnpremultiply(in[x]);
  }
  return to;
}

Bitmap32::Bitmap32(int width, int height, QRgb fill) {
  if (width <= 0 || height <= 0) return;
  image_ = QImage(width, height, QImage::Format_ARGB32);
  // QImage leaves new pixels uninitialised, and it is null if the allocation failed, hence the
  // check before filling.
  if (!image_.isNull()) image_.fill(fill);
}

Bitmap32::Bitmap32(const QImage& image) {
  if (image.isNull()) return;
  image_ = ToArgb32(image);
}

Bitmap32 Bitmap32::FromOpaque(const QImage& image) {
  Bitmap32 b(image);
  // Writing through scanLine detaches shared pixels, so the caller's picture keeps its alpha.
  b.ResetAlpha(255);
  return b;
}

QImage Bitmap32::OpaqueImage24(QImage image) {
  if (image.isNull()) return image;
  // A picture of another format is converted (its alpha unpremultiplied)
  // first; the reference handed in is dropped so that the rows below are
  // written in place when nothing else holds them.
  QImage out = ToArgb32(image);
  image = QImage();
  for (int y = 0; y < out.height(); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) p[x] |= 0xFF000000u;
  }
  // Relabels the pixels without converting them; RGB32 expects the top byte to be 0xFF, which the
  // loop has just set.
  out.reinterpretAsFormat(QImage::Format_RGB32);
  return out;
}

void Bitmap32::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    image_ = QImage();
    return;
  }
  if (image_.width() != width || image_.height() != height) {
    image_ = QImage(width, height, QImage::Format_ARGB32);
  }
  // Runs for an unchanged size too, where the existing buffer is reused and must still be cleared.
  if (!image_.isNull()) image_.fill(0u);
}

void Bitmap32::Clear(QRgb color) {
  if (!image_.isNull()) image_.fill(color);
}

void Bitmap32::FillRect(const TRect& rect, QRgb color) {
  const TRect r = rect.Intersected(BoundsRect());
  if (r.IsEmpty()) return;
  for (int y = r.Top; y < r.Bottom; ++y) std::fill(ScanLine(y) + r.Left, ScanLine(y) + r.Right, color);
}

QRgb Bitmap32::PixelS(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return OuterColor;
  return Pixel(x, y);
}

void Bitmap32::SetPixelS(int x, int y, QRgb c) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  SetPixel(x, y, c);
}

QImage Bitmap32::ToImage24() const {
  if (image_.isNull()) return QImage();
  QImage out = image_.convertToFormat(QImage::Format_RGB32);
  return out;
}

void Bitmap32::ResetAlpha(int alpha) {
  const quint32 a = quint32(Clamp255(alpha)) << 24;
  for (int y = 0; y < Height(); ++y) {
    QRgb* p = ScanLine(y);
    for (int x = 0; x < Width(); ++x) p[x] = (p[x] & 0x00FFFFFFu) | a;
  }
}

void Bitmap32::FlipHorz() {
  for (int y = 0; y < Height(); ++y) std::reverse(ScanLine(y), ScanLine(y) + Width());
}

void Bitmap32::FlipVert() {
  // With an odd height the middle row stays where it is.
  for (int top = 0, bottom = Height() - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(ScanLine(top), ScanLine(top) + Width(), ScanLine(bottom));
  }
}

void Bitmap32::CopyRect(int x, int y, const Bitmap32& src, const TRect& rect) {
  TRect s = rect.Intersected(src.BoundsRect());
  // Shift the destination by what clipping removed from the source.
  int dx = x + (s.Left - rect.Left);
  int dy = y + (s.Top - rect.Top);
  TRect d = TRect(dx, dy, dx + s.Width(), dy + s.Height()).Intersected(BoundsRect());
  if (d.IsEmpty() || s.IsEmpty()) return;
  // What clipping cut from the destination's left or top is skipped in the source as well: with dx
  // = -3, d.Left is 0 and reading starts 3 pixels further in.
  const int sx0 = s.Left + (d.Left - dx);
  const int sy0 = s.Top + (d.Top - dy);
  // Source and destination may be the same bitmap with overlapping areas.
  if (&src == this && d.Top > sy0) {
    // Moving down within one bitmap goes from the last row up, so that a source row is read before
    // it is overwritten. Copying rows 0..3 to 1..4 from the top would overwrite row 1 before it
    // was read.
    for (int row = d.Height() - 1; row >= 0; --row) {
      std::copy_n(src.ScanLine(sy0 + row) + sx0, d.Width(), ScanLine(d.Top + row) + d.Left);
    }
  } else {
    for (int row = 0; row < d.Height(); ++row) {
      const QRgb* from = src.ScanLine(sy0 + row) + sx0;
      QRgb* to = ScanLine(d.Top + row) + d.Left;
      if (&src == this) {
        // Within one bitmap the two runs can overlap on the same row, which memmove allows.
        std::memmove(to, from, size_t(d.Width()) * sizeof(QRgb));
      } else {
        std::copy_n(from, d.Width(), to);
      }
    }
  }
}

QRgb CombinePixel(TBlendMode mode, QRgb f, QRgb b) {
  if (mode == TBlendMode::Solid) return f;
  const int fa = qAlpha(f);
  // Alpha goes through the formula too, so Difference of two opaque pixels gives alpha 0.
  const int a = CombineChannel(mode, fa, qAlpha(b), b, fa);
  const int r = CombineChannel(mode, qRed(f), qRed(b), b, fa);
  const int g = CombineChannel(mode, qGreen(f), qGreen(b), b, fa);
  const int bl = CombineChannel(mode, qBlue(f), qBlue(b), b, fa);
  return qRgba(Clamp255(r), Clamp255(g), Clamp255(bl), Clamp255(a));
}

QRgb BlendPixel(QRgb f, QRgb b, int masterAlpha) {
  const int m = Clamp255(masterAlpha);
  const int fa = m == 255 ? qAlpha(f) : MulDiv255(qAlpha(f), m);
  if (fa == 0) return b;
  const int ba = qAlpha(b);
  // Here the destination contributes nothing, so the source colour is kept undimmed with its
  // scaled alpha.
  if (fa == 255 || ba == 0) return (f & 0x00FFFFFFu) | (quint32(fa) << 24);
  if (ba == 255) {
    const int na = 255 - fa;
    // An opaque destination stays opaque and needs only integers: f = 200 on b = 100 with fa = 128
    // gives 100 + 50 = 150.
    return qRgba(MulDiv255(qRed(f), fa) + MulDiv255(qRed(b), na), MulDiv255(qGreen(f), fa) + MulDiv255(qGreen(b), na),
                 MulDiv255(qBlue(f), fa) + MulDiv255(qBlue(b), na), 255);
  }
  // Both partly transparent: Porter-Duff "over" on straight colours.
  const double af = fa / 255.0;
  // The destination counts only where the source lets it through. With both alphas 128, ao is
  // about 0.752, giving alpha 192. As fa is at least 1 here, dividing by ao is defined.
  const double ab = ba / 255.0 * (1.0 - af);
  const double ao = af + ab;
  auto ch = [&](int cf, int cb) { return Clamp255(int(std::lround((cf * af + cb * ab) / ao))); };
  return qRgba(ch(qRed(f), qRed(b)), ch(qGreen(f), qGreen(b)), ch(qBlue(f), qBlue(b)),
               Clamp255(int(std::lround(ao * 255.0))));
}

QRgb DrawPixel(const Bitmap32& src, QRgb f, QRgb b) {
  switch (src.DrawMode) {
    case TDrawMode::Opaque: return f;
    case TDrawMode::Blend: return BlendPixel(f, b, src.MasterAlpha);
    // Custom ignores the master alpha, and with Solid it copies `f` without blending.
    case TDrawMode::Custom: return CombinePixel(src.Combine, f, b);
  }
  return f;
}
