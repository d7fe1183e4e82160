// Stretching and transforming 32-bit bitmaps: the seven stretch filters and
// the affine and projective mappings.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>
#include <vector>

#include "platform/Bitmap32.h"

namespace {

using std::numbers::pi;

// The filter kernels. Each is a function of the distance in source pixels and
// a support radius outside which it is 0.
double BoxKernel(double x) { return std::abs(x) <= 0.5 ? 1.0 : 0.0; }
double LinearKernel(double x) {
  x = std::abs(x);
  return x < 1.0 ? 1.0 - x : 0.0;
}
double CosineKernel(double x) {
  x = std::abs(x);
  return x < 1.0 ? (std::cos(x * pi) + 1.0) / 2.0 : 0.0;
}
// Cubic B-spline: smooth, a little soft.
double SplineKernel(double x) {
  x = std::abs(x);
  if (x < 1.0) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
  if (x < 2.0) {
    x = 2.0 - x;
    return x * x * x / 6.0;
  }
  return 0.0;
}
double Sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= pi;
  return std::sin(x) / x;
}
double LanczosKernel(double x) {
  x = std::abs(x);
  return x < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0;
}
// Mitchell-Netravali with B = C = 1/3.
double MitchellKernel(double x) {
  constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
  x = std::abs(x);
  if (x < 1.0) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
  if (x < 2.0) return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
  return 0.0;
}

struct Kernel {
  double (*fn)(double);
  double radius;
};

// The kernel of a filter on one axis. Draft averages boxes when shrinking and
// interpolates linearly when enlarging; Nearest has no kernel.
Kernel KernelFor(TStretchFilter filter, bool shrinking) {
  switch (filter) {
    case TStretchFilter::Nearest:
    case TStretchFilter::Linear: return {LinearKernel, 1.0};
    case TStretchFilter::Draft: return shrinking ? Kernel{BoxKernel, 0.5} : Kernel{LinearKernel, 1.0};
    case TStretchFilter::Cosine: return {CosineKernel, 1.0};
    case TStretchFilter::Spline: return {SplineKernel, 2.0};
    case TStretchFilter::Lanczos: return {LanczosKernel, 3.0};
    case TStretchFilter::Mitchell: return {MitchellKernel, 2.0};
  }
  return {LinearKernel, 1.0};
}

inline int ClampByte(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return int(v + 0.5);
}

// For every destination index on one axis: the source indices and weights
// it is made of, or nothing when its source position lies outside the source.
struct AxisMap {
  std::vector<int> first;    // index into taps
  std::vector<int> count;    // 0: pixel not drawn
  std::vector<int> index;
  std::vector<float> weight;
};

// dst indices [dstFrom, dstTo) of a destination run of dstSize pixels that
// shows source positions srcStart .. srcStart + srcSize; the source bitmap has
// srcLimit pixels on this axis.
AxisMap BuildAxis(TStretchFilter filter, int dstFrom, int dstTo, int dstSize, int srcStart, int srcSize, int srcLimit) {
  AxisMap m;
  const int n = dstTo - dstFrom;
  m.first.resize(n);
  m.count.resize(n);
  const double step = double(srcSize) / double(dstSize);
  const int lo = std::max(srcStart, 0);
  const int hi = std::min(srcStart + srcSize, srcLimit) - 1;
  const bool shrinking = dstSize < srcSize;
  const Kernel k = KernelFor(filter, shrinking);
  const double scale = shrinking ? double(dstSize) / double(srcSize) : 1.0;
  const double support = k.radius / scale;
  for (int i = 0; i < n; ++i) {
    const int d = dstFrom + i;
    m.first[i] = int(m.index.size());
    const double pos = srcStart + (d + 0.5) * step;  // edge coordinates
    const int nearest = int(std::floor(pos));
    if (nearest < lo || nearest > hi || lo > hi) {
      m.count[i] = 0;
      continue;
    }
    if (filter == TStretchFilter::Nearest || srcSize == dstSize) {
      m.index.push_back(nearest);
      m.weight.push_back(1.0f);
      m.count[i] = 1;
      continue;
    }
    const double centre = pos - 0.5;
    const int j0 = int(std::ceil(centre - support));
    const int j1 = int(std::floor(centre + support));
    const int start = int(m.index.size());
    double sum = 0.0;
    for (int j = j0; j <= j1; ++j) {
      const double w = k.fn((j - centre) * scale);
      if (w == 0.0) continue;
      const int idx = std::clamp(j, lo, hi);
      // Taps clamped onto the same edge pixel are merged.
      if (int(m.index.size()) > start && m.index.back() == idx) {
        m.weight.back() += float(w);
      } else {
        m.index.push_back(idx);
        m.weight.push_back(float(w));
      }
      sum += w;
    }
    if (int(m.index.size()) == start || std::abs(sum) < 1e-9) {
      m.index.resize(start);
      m.weight.resize(start);
      m.index.push_back(nearest);
      m.weight.push_back(1.0f);
    } else {
      for (size_t t = size_t(start); t < m.index.size(); ++t) m.weight[t] = float(m.weight[t] / sum);
    }
    m.count[i] = int(m.index.size()) - start;
  }
  return m;
}

}  // namespace

namespace {

// The pixels of a stretch before they are drawn: one colour per pixel of
// the clipped destination, and which rows and columns of it are drawn at all.
struct TStretched {
  int width = 0;
  std::vector<QRgb> pixels;
  std::vector<char> rowDrawn, colDrawn;
};

// The stretch of `srcRect` of a source of srcWidth x srcHeight pixels onto
// the `clip` part of `dstRect`; `need(lo, hi)` makes source rows lo..hi
// readable (lo never falls from one call to the next) and `row(y)` reads
// one. False when `need` fails.
template <typename Need, typename Row>
bool ResampleRows(TStretchFilter filter, int srcWidth, int srcHeight, Need need, Row row, const TRect& srcRect,
                  const TRect& dstRect, const TRect& clip, TStretched& out) {
  const int dw = dstRect.Width(), dh = dstRect.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  const AxisMap hx = BuildAxis(filter, clip.Left - dstRect.Left, clip.Right - dstRect.Left, dw, srcRect.Left, sw,
                               srcWidth);
  const AxisMap vy = BuildAxis(filter, clip.Top - dstRect.Top, clip.Bottom - dstRect.Top, dh, srcRect.Top, sh,
                               srcHeight);
  const int cw = clip.Width();
  out.width = cw;
  out.pixels.assign(size_t(cw) * size_t(clip.Height()), 0);
  out.colDrawn.resize(size_t(cw));
  out.rowDrawn.resize(size_t(clip.Height()));
  for (int i = 0; i < cw; ++i) out.colDrawn[size_t(i)] = hx.count[size_t(i)] != 0;
  for (int j = 0; j < clip.Height(); ++j) out.rowDrawn[size_t(j)] = vy.count[size_t(j)] != 0;

  // Horizontally resampled source rows, made on demand. The rows that
  // destination rows need only move forward, so rows below the lowest one
  // still needed are dropped (a deque keeps references to the others valid).
  std::deque<std::vector<float>> rows;
  int rowBase = 0;
  auto makeRow = [&](int y) {
    std::vector<float> line4(size_t(cw) * 4, 0.0f);
    const QRgb* line = row(y);
    for (int i = 0; i < cw; ++i) {
      const int c = hx.count[i];
      if (c == 0) continue;
      float a = 0, r = 0, g = 0, b = 0;
      for (int t = hx.first[i]; t < hx.first[i] + c; ++t) {
        const QRgb p = line[hx.index[size_t(t)]];
        const float w = hx.weight[size_t(t)];
        a += w * qAlpha(p);
        r += w * qRed(p);
        g += w * qGreen(p);
        b += w * qBlue(p);
      }
      float* o = &line4[size_t(i) * 4];
      o[0] = a;
      o[1] = r;
      o[2] = g;
      o[3] = b;
    }
    return line4;
  };
  auto ensureRows = [&](int lo, int hi) {
    if (rows.empty() || lo < rowBase || lo >= rowBase + int(rows.size())) {
      rows.clear();
      rowBase = lo;
    }
    while (rowBase < lo) {
      rows.pop_front();
      ++rowBase;
    }
    while (rowBase + int(rows.size()) <= hi) rows.push_back(makeRow(rowBase + int(rows.size())));
  };

  std::vector<std::pair<const float*, float>> taps;
  for (int j = 0; j < clip.Height(); ++j) {
    const int c = vy.count[j];
    if (c == 0) continue;
    QRgb* result = out.pixels.data() + size_t(j) * size_t(cw);
    int lo = vy.index[size_t(vy.first[j])], hi = lo;
    for (int t = vy.first[j]; t < vy.first[j] + c; ++t) {
      lo = std::min(lo, vy.index[size_t(t)]);
      hi = std::max(hi, vy.index[size_t(t)]);
    }
    if (!need(lo, hi)) return false;
    ensureRows(lo, hi);
    taps.clear();
    for (int t = vy.first[j]; t < vy.first[j] + c; ++t) {
      taps.emplace_back(rows[size_t(vy.index[size_t(t)] - rowBase)].data(), vy.weight[size_t(t)]);
    }
    for (int i = 0; i < cw; ++i) {
      if (hx.count[i] == 0) continue;
      float a = 0, r = 0, g = 0, b = 0;
      for (const auto& [line, w] : taps) {
        const float* p = line + size_t(i) * 4;
        a += w * p[0];
        r += w * p[1];
        g += w * p[2];
        b += w * p[3];
      }
      result[i] = qRgba(ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(a));
    }
  }
  return true;
}

void Resample(const Bitmap32& src, const TRect& srcRect, const TRect& dstRect, const TRect& clip, TStretched& out) {
  ResampleRows(
      src.Filter, src.Width(), src.Height(), [](int, int) { return true; }, [&src](int y) { return src.ScanLine(y); },
      srcRect, dstRect, clip, out);
}

// The same picture is often stretched to the same place on every card (a
// logo, a frame, a pip). The last few stretches are kept per thread with a
// copy of the source pixels they were made from, so a repeat is recognised
// by its pixels, never by an address, and costs a comparison instead of the
// filter. Entries are small: large stretches are not kept.
struct TStretchCacheEntry {
  int srcWidth = 0, srcHeight = 0;
  TRect srcRect, clipInDest;
  int destWidth = 0, destHeight = 0;
  TStretchFilter filter = TStretchFilter::Nearest;
  std::vector<QRgb> source;  // the pixels of srcRect that lie inside the source
  TStretched stretched;
  size_t Bytes() const { return (source.size() + stretched.pixels.size()) * sizeof(QRgb); }
};

constexpr size_t kStretchCacheEntries = 4;
constexpr size_t kStretchEntryMaxBytes = size_t(16) << 20;

TRect SourcePart(const Bitmap32& src, const TRect& srcRect) { return srcRect.Intersected(src.BoundsRect()); }

bool SameSource(const TStretchCacheEntry& e, const Bitmap32& src, const TRect& srcRect) {
  if (e.srcWidth != src.Width() || e.srcHeight != src.Height() || !(e.srcRect == srcRect)) return false;
  const TRect part = SourcePart(src, srcRect);
  const size_t w = size_t(part.Width());
  for (int y = part.Top; y < part.Bottom; ++y) {
    if (std::memcmp(e.source.data() + size_t(y - part.Top) * w, src.ScanLine(y) + part.Left, w * sizeof(QRgb)) != 0)
      return false;
  }
  return true;
}

std::deque<TStretchCacheEntry>& StretchCache() {
  thread_local std::deque<TStretchCacheEntry> cache;
  return cache;
}

// The stretched pixels, from the cache when this stretch was made before.
const TStretched& Stretched(const Bitmap32& src, const TRect& srcRect, const TRect& dstRect, const TRect& clip,
                            TStretched& scratch) {
  const TRect clipInDest = clip.Offset(-dstRect.Left, -dstRect.Top);
  const bool worthKeeping = src.Filter != TStretchFilter::Nearest &&
                            (srcRect.Width() != dstRect.Width() || srcRect.Height() != dstRect.Height());
  const TRect part = SourcePart(src, srcRect);
  const size_t bytes = (size_t(std::max(part.Width(), 0)) * size_t(std::max(part.Height(), 0)) +
                        size_t(clip.Width()) * size_t(clip.Height())) *
                       sizeof(QRgb);
  if (!worthKeeping || bytes > kStretchEntryMaxBytes) {
    Resample(src, srcRect, dstRect, clip, scratch);
    return scratch;
  }
  std::deque<TStretchCacheEntry>& cache = StretchCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->filter != src.Filter || it->destWidth != dstRect.Width() || it->destHeight != dstRect.Height() ||
        !(it->clipInDest == clipInDest) || !SameSource(*it, src, srcRect))
      continue;
    if (it != cache.begin()) {
      TStretchCacheEntry hit = std::move(*it);
      cache.erase(it);
      cache.push_front(std::move(hit));
    }
    return cache.front().stretched;
  }
  TStretchCacheEntry entry;
  entry.srcWidth = src.Width();
  entry.srcHeight = src.Height();
  entry.srcRect = srcRect;
  entry.clipInDest = clipInDest;
  entry.destWidth = dstRect.Width();
  entry.destHeight = dstRect.Height();
  entry.filter = src.Filter;
  // The part is not empty here (the stretch has a source); a width below 0
  // would copy nothing.
  const size_t partWidth = size_t(std::max(part.Width(), 0));
  entry.source.resize(partWidth * size_t(std::max(part.Height(), 0)));
  for (int y = part.Top; y < part.Bottom; ++y)
    std::memcpy(entry.source.data() + size_t(y - part.Top) * partWidth, src.ScanLine(y) + part.Left,
                partWidth * sizeof(QRgb));
  Resample(src, srcRect, dstRect, clip, entry.stretched);
  cache.push_front(std::move(entry));
  if (cache.size() > kStretchCacheEntries) cache.pop_back();
  return cache.front().stretched;
}

}  // namespace

namespace {

// The stretched pixels put onto the `clip` part of `dst` by the draw mode,
// master alpha and combine of `src`.
void PutStretched(Bitmap32& dst, const TRect& clip, const TStretched& s, const Bitmap32& src) {
  const int width = s.width;
  const char* colDrawn = s.colDrawn.data();
  // Blending at full strength leaves a pixel alone where the picture is
  // clear and takes the picture's pixel where it is opaque (BlendPixel);
  // only the pixels between need the blend.
  const bool plainBlend = src.DrawMode == TDrawMode::Blend && src.MasterAlpha >= 255;
  // A picture with an alpha channel is mostly clear or opaque: such runs of
  // pixels are skipped or copied whole, the pixels between go one by one.
  constexpr int kRun = 8;
  for (int j = 0; j < clip.Height(); ++j) {
    if (!s.rowDrawn[size_t(j)]) continue;
    QRgb* out = dst.ScanLine(clip.Top + j) + clip.Left;
    const QRgb* in = s.pixels.data() + size_t(j) * size_t(width);
    const auto draw = [&](int i) {
      if (!colDrawn[i]) return;
      const QRgb f = in[i];
      if (plainBlend) {
        const QRgb alpha = f >> 24;
        if (alpha == 0) return;
        if (alpha == 255) {
          out[i] = f;
          return;
        }
      }
      out[i] = DrawPixel(src, f, out[i]);
    };
    int i = 0;
    if (plainBlend) {
      for (; i + kRun <= width; i += kRun) {
        QRgb all = 0xFFFFFFFFu, any = 0;
        bool drawn = true;
        for (int k = i; k < i + kRun; ++k) {
          all &= in[k];
          any |= in[k];
          drawn = drawn && colDrawn[k];
        }
        if ((any >> 24) == 0) continue;
        if (drawn && (all >> 24) == 255) {
          std::copy_n(in + i, kRun, out + i);
          continue;
        }
        for (int k = i; k < i + kRun; ++k) draw(k);
      }
    }
    for (; i < width; ++i) draw(i);
  }
}

}  // namespace

bool StretchDraw(Bitmap32& dst, const TRect& dstRect, const Bitmap32& src, const TRect& srcRect) {
  if (dst.IsEmpty() || src.IsEmpty() || dstRect.IsEmpty() || srcRect.IsEmpty()) return false;
  const TRect clip = dstRect.Intersected(dst.BoundsRect());
  if (clip.IsEmpty()) return false;
  TStretched scratch;
  PutStretched(dst, clip, Stretched(src, srcRect, dstRect, clip, scratch), src);
  return true;
}

bool StretchDrawRows(Bitmap32& dst, const TRect& dstRect, TRowSource& src, const TRect& srcRect,
                     const Bitmap32& style) {
  if (dst.IsEmpty() || src.Width() <= 0 || src.Height() <= 0 || dstRect.IsEmpty() || srcRect.IsEmpty()) return false;
  const TRect clip = dstRect.Intersected(dst.BoundsRect());
  if (clip.IsEmpty()) return false;
  TStretched stretched;
  if (!ResampleRows(
          style.Filter, src.Width(), src.Height(), [&src](int lo, int hi) { return src.Need(lo, hi); },
          [&src](int y) { return src.Row(y); }, srcRect, dstRect, clip, stretched))
    return false;
  PutStretched(dst, clip, stretched, style);
  return true;
}

bool DrawAt(Bitmap32& dst, int x, int y, const Bitmap32& src) {
  return StretchDraw(dst, TRect(x, y, x + src.Width(), y + src.Height()), src, src.BoundsRect());
}

namespace {

// SampleAt from pixels read by checked access: a Bitmap32, or a picture
// that is not held as one (TPixelSource).
template <typename Pixels>
QRgb SampleFrom(const Pixels& src, double x, double y, TStretchFilter filter) {
  if (filter == TStretchFilter::Nearest) {
    return src.PixelS(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
  }
  const Kernel k = KernelFor(filter, false);
  const int x0 = int(std::ceil(x - k.radius)), x1 = int(std::floor(x + k.radius));
  const int y0 = int(std::ceil(y - k.radius)), y1 = int(std::floor(y + k.radius));
  double a = 0, r = 0, g = 0, b = 0, sum = 0;
  for (int j = y0; j <= y1; ++j) {
    const double wy = k.fn(j - y);
    if (wy == 0.0) continue;
    for (int i = x0; i <= x1; ++i) {
      const double w = wy * k.fn(i - x);
      if (w == 0.0) continue;
      const QRgb p = src.PixelS(i, j);
      a += w * qAlpha(p);
      r += w * qRed(p);
      g += w * qGreen(p);
      b += w * qBlue(p);
      sum += w;
    }
  }
  if (std::abs(sum) < 1e-9) return src.PixelS(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
  return qRgba(ClampByte(r / sum), ClampByte(g / sum), ClampByte(b / sum), ClampByte(a / sum));
}

// The pixels x0 .. x1 - 1 of row y of Transform's destination (`line`
// holding that row): each samples `from` at its inverse position, offset by
// (ox, oy), inside the source area bounded by left, top, right and bottom.
template <typename Pixels>
void TransformLine(QRgb* line, int y, int x0, int x1, const Pixels& from, int ox, int oy, const double bounds[4],
                   const Bitmap32& style, TStretchFilter filter, const TTransformation& t) {
  for (int x = x0; x < x1; ++x) {
    double sx = 0, sy = 0;
    if (!t.Inverse(x + 0.5, y + 0.5, sx, sy)) continue;
    if (sx < bounds[0] || sy < bounds[1] || sx >= bounds[2] || sy >= bounds[3]) continue;
    const QRgb f = SampleFrom(from, sx - 0.5 - ox, sy - 0.5 - oy, filter);
    line[x] = DrawPixel(style, f, line[x]);
  }
}

}  // namespace

QRgb SampleAt(const Bitmap32& src, double x, double y, TStretchFilter filter) {
  return SampleFrom(src, x, y, filter);
}

TRect TTransformation::TransformedBounds() const {
  if (!IsValid() || SrcRect.IsEmpty()) return TRect();
  const double xs[4] = {double(SrcRect.Left), double(SrcRect.Right), double(SrcRect.Right), double(SrcRect.Left)};
  const double ys[4] = {double(SrcRect.Top), double(SrcRect.Top), double(SrcRect.Bottom), double(SrcRect.Bottom)};
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int i = 0; i < 4; ++i) {
    double dx = 0, dy = 0;
    if (!Forward(xs[i], ys[i], dx, dy)) return TRect();
    minX = std::min(minX, dx);
    maxX = std::max(maxX, dx);
    minY = std::min(minY, dy);
    maxY = std::max(maxY, dy);
  }
  static constexpr double limit = 1e8;  // far beyond any bitmap; keeps the casts defined
  auto c = [](double v) { return std::clamp(v, -limit, limit); };
  return TRect(int(std::floor(c(minX))), int(std::floor(c(minY))), int(std::ceil(c(maxX))), int(std::ceil(c(maxY))));
}

void TAffineTransformation::Clear() {
  const double id[6] = {1, 0, 0, 0, 1, 0};
  std::copy_n(id, 6, m_);
}

void TAffineTransformation::Multiply(const double s[6]) {
  const double r[6] = {s[0] * m_[0] + s[1] * m_[3], s[0] * m_[1] + s[1] * m_[4], s[0] * m_[2] + s[1] * m_[5] + s[2],
                       s[3] * m_[0] + s[4] * m_[3], s[3] * m_[1] + s[4] * m_[4], s[3] * m_[2] + s[4] * m_[5] + s[5]};
  std::copy_n(r, 6, m_);
}

void TAffineTransformation::Translate(double dx, double dy) {
  const double s[6] = {1, 0, dx, 0, 1, dy};
  Multiply(s);
}

void TAffineTransformation::Scale(double sx, double sy) {
  const double s[6] = {sx, 0, 0, 0, sy, 0};
  Multiply(s);
}

void TAffineTransformation::Rotate(double degrees) {
  const double a = degrees * pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double m[6] = {c, -s, 0, s, c, 0};
  Multiply(m);
}

void TAffineTransformation::Skew(double fx, double fy) {
  const double s[6] = {1, fx, 0, fy, 1, 0};
  Multiply(s);
}

bool TAffineTransformation::IsValid() const {
  const double det = m_[0] * m_[4] - m_[1] * m_[3];
  return std::isfinite(det) && std::abs(det) > 1e-12;
}

bool TAffineTransformation::Forward(double x, double y, double& dx, double& dy) const {
  dx = m_[0] * x + m_[1] * y + m_[2];
  dy = m_[3] * x + m_[4] * y + m_[5];
  return true;
}

bool TAffineTransformation::Inverse(double x, double y, double& sx, double& sy) const {
  const double det = m_[0] * m_[4] - m_[1] * m_[3];
  if (!IsValid()) return false;
  const double px = x - m_[2], py = y - m_[5];
  sx = (m_[4] * px - m_[1] * py) / det;
  sy = (-m_[3] * px + m_[0] * py) / det;
  return true;
}

void TProjectiveTransformation::SetCorners(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                           double y3) {
  const double c[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
  std::copy_n(c, 8, corners_);
  built_ = false;
}

void TProjectiveTransformation::Build() const {
  if (built_ && builtFor_ == SrcRect) return;
  built_ = true;
  builtFor_ = SrcRect;
  valid_ = false;
  if (SrcRect.IsEmpty()) return;
  const double x0 = corners_[0], y0 = corners_[1], x1 = corners_[2], y1 = corners_[3];
  const double x2 = corners_[4], y2 = corners_[5], x3 = corners_[6], y3 = corners_[7];
  // The unit square onto the quadrilateral (corners in the order (0,0), (1,0), (1,1), (0,1)).
  double a, b, c, d, e, f, g, h;
  const double px = x0 - x1 + x2 - x3, py = y0 - y1 + y2 - y3;
  if (std::abs(px) < 1e-12 && std::abs(py) < 1e-12) {
    a = x1 - x0, b = x2 - x1, c = x0, d = y1 - y0, e = y2 - y1, f = y0, g = 0, h = 0;
  } else {
    const double dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    const double del = dx1 * dy2 - dx2 * dy1;
    if (std::abs(del) < 1e-12) return;
    g = (px * dy2 - dx2 * py) / del;
    h = (dx1 * py - px * dy1) / del;
    a = x1 - x0 + g * x1, b = x3 - x0 + h * x3, c = x0;
    d = y1 - y0 + g * y1, e = y3 - y0 + h * y3, f = y0;
  }
  // Preceded by the source rectangle onto the unit square.
  const double sx = 1.0 / SrcRect.Width(), sy = 1.0 / SrcRect.Height();
  const double tx = -SrcRect.Left * sx, ty = -SrcRect.Top * sy;
  const double m[9] = {a * sx, b * sy, a * tx + b * ty + c,  //
                       d * sx, e * sy, d * tx + e * ty + f,  //
                       g * sx, h * sy, g * tx + h * ty + 1.0};
  std::copy_n(m, 9, fwd_);
  const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                     m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (!std::isfinite(det) || std::abs(det) < 1e-12) return;
  inv_[0] = (m[4] * m[8] - m[5] * m[7]) / det;
  inv_[1] = (m[2] * m[7] - m[1] * m[8]) / det;
  inv_[2] = (m[1] * m[5] - m[2] * m[4]) / det;
  inv_[3] = (m[5] * m[6] - m[3] * m[8]) / det;
  inv_[4] = (m[0] * m[8] - m[2] * m[6]) / det;
  inv_[5] = (m[2] * m[3] - m[0] * m[5]) / det;
  inv_[6] = (m[3] * m[7] - m[4] * m[6]) / det;
  inv_[7] = (m[1] * m[6] - m[0] * m[7]) / det;
  inv_[8] = (m[0] * m[4] - m[1] * m[3]) / det;
  // A quadrilateral that folds over puts part of the plane behind the
  // viewer: the homogeneous weight changes sign between the corners.
  const double cx[4] = {double(SrcRect.Left), double(SrcRect.Right), double(SrcRect.Right), double(SrcRect.Left)};
  const double cy[4] = {double(SrcRect.Top), double(SrcRect.Top), double(SrcRect.Bottom), double(SrcRect.Bottom)};
  for (int i = 0; i < 4; ++i) {
    if (fwd_[6] * cx[i] + fwd_[7] * cy[i] + fwd_[8] <= 1e-12) return;
  }
  valid_ = true;
}

bool TProjectiveTransformation::IsValid() const {
  Build();
  return valid_;
}

bool TProjectiveTransformation::Forward(double x, double y, double& dx, double& dy) const {
  Build();
  if (!valid_) return false;
  const double w = fwd_[6] * x + fwd_[7] * y + fwd_[8];
  if (std::abs(w) < 1e-12) return false;
  dx = (fwd_[0] * x + fwd_[1] * y + fwd_[2]) / w;
  dy = (fwd_[3] * x + fwd_[4] * y + fwd_[5]) / w;
  return true;
}

bool TProjectiveTransformation::Inverse(double x, double y, double& sx, double& sy) const {
  Build();
  if (!valid_) return false;
  const double w = inv_[6] * x + inv_[7] * y + inv_[8];
  if (std::abs(w) < 1e-12) return false;
  sx = (inv_[0] * x + inv_[1] * y + inv_[2]) / w;
  sy = (inv_[3] * x + inv_[4] * y + inv_[5]) / w;
  return std::isfinite(sx) && std::isfinite(sy);
}

bool Transform(Bitmap32& dst, const Bitmap32& src, const TTransformation& t) {
  if (dst.IsEmpty() || src.IsEmpty() || !t.IsValid()) return false;
  const TRect area = t.TransformedBounds().Intersected(dst.BoundsRect());
  const TRect srcArea = t.SrcRect.Intersected(src.BoundsRect());
  if (area.IsEmpty() || srcArea.IsEmpty()) return true;
  // Samples read only the transformed part of the source.
  Bitmap32 part;
  const Bitmap32* from = &src;
  int ox = 0, oy = 0;
  if (!(srcArea == src.BoundsRect())) {
    part = Bitmap32(srcArea.Width(), srcArea.Height());
    part.CopyRect(0, 0, src, srcArea);
    part.OuterColor = src.OuterColor;
    from = &part;
    ox = srcArea.Left;
    oy = srcArea.Top;
  }
  const double bounds[4] = {srcArea.Left - 0.5, srcArea.Top - 0.5, srcArea.Right + 0.5, srcArea.Bottom + 0.5};
  for (int y = area.Top; y < area.Bottom; ++y)
    TransformLine(dst.ScanLine(y), y, area.Left, area.Right, *from, ox, oy, bounds, src, src.Filter, t);
  return true;
}

TTransformRows::TTransformRows(const TPixelSource& src, const TRect& srcBounds, const Bitmap32& style,
                               const TTransformation& t, int width, int height)
    : src_(src), style_(style), t_(t) {
  if (!t.IsValid()) return;
  area_ = t.TransformedBounds().Intersected(TRect::FromSize(width, height));
  const TRect srcArea = t.SrcRect.Intersected(srcBounds);
  if (srcArea.IsEmpty()) area_ = TRect();
  bounds_[0] = srcArea.Left - 0.5;
  bounds_[1] = srcArea.Top - 0.5;
  bounds_[2] = srcArea.Right + 0.5;
  bounds_[3] = srcArea.Bottom + 0.5;
}

void TTransformRows::Draw(QRgb* line, int y) const {
  if (y < area_.Top || y >= area_.Bottom) return;
  TransformLine(line, y, area_.Left, area_.Right, src_, 0, 0, bounds_, style_, style_.Filter, t_);
}
