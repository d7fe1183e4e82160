/*
 * Changes the pixels of a rectangle in place: blur, inversion, noise, pixelation and sorting by
 * HSV value. Each effect clips the rectangle to the target, leaves out the rounded corners and
 * writes straight into the image's scan lines. Blur and noise read a 5 x 5 neighbourhood from a
 * copy made at the start of each pass, so pixels already written do not feed into their
 * neighbours. The schema supplies the weights for the blur and the choice of neighbours for the
 * noise.
 */
#include "engine/textimage/image/u_ColorEffects.h"

#include <algorithm>
#include <vector>

#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "platform/ImageCodecs.h"

void TEffectArea::LoadMask(const QString& file) {
  // The old mask goes first, so an empty name, a failed read or a PNG without an alpha channel
  // leaves the area unmasked.
  Mask = Bitmap32();
  if (file.isEmpty()) return;
  TPngInfo info;
  Bitmap32 read;
  if (PngFileToBitmap(read, file, info) && (info.colorType == 4 || info.colorType == 6)) Mask = read;
}

TEffectSchema::TEffectSchema(const QString& text) {
  for (int k = 0; k < 25; ++k) {
    const QChar c = k < text.size() ? text[k] : QChar();
    // QChar::isDigit also accepts digits of other scripts, for which subtracting '0' would give
    // huge weights; the bound of 128 keeps to 0 to 9. The text "20" gives 2, 0 and then 23 ones, a
    // sum of 25.
    Weights[k] = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0' : 1;
  }
}

int TEffectSchema::Sum() const {
  int sum = 0;
  for (int w : Weights) sum += w;
  return sum;
}

namespace {

QRgb* Line(QImage& image, int y) {
  return reinterpret_cast<QRgb*>(image.scanLine(y));
}
const QRgb* Line(const QImage& image, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

bool Inside(const TEffectArea& a, int x, int y) {
  return a.Radius <= 0 || !IsOutsideRoundedCorner(x, y, a.Left, a.Top, a.Right, a.Bottom, a.Radius);
}

// The mask's alpha for a pixel at (x, y) of a rectangle of the given extents.
int MaskAlpha(const TEffectArea& a, int relX, int relY, int width, int height) {
  const Bitmap32& m = a.Mask;
  // The mask is stretched over the whole rectangle whatever its own size, and the clamp keeps the
  // index within the bitmap. It must not be empty here; the callers test that first.
  const int mx = std::clamp(RescaleClamped(relX, width, m.Width()), 0, m.Width() - 1);
  const int my = std::clamp(RescaleClamped(relY, height, m.Height()), 0, m.Height() - 1);
  return qAlpha(m.Pixel(mx, my));
}

// `effect` put over `old` by the mask at that pixel (no mask: the effect).
QRgb Masked(const TEffectArea& a, QRgb old, QRgb effect, int x, int y) {
  if (a.Mask.IsEmpty()) return effect;
  const int alpha = MaskAlpha(a, x - a.Left, y - a.Top, a.Right - a.Left + 1, a.Bottom - a.Top + 1);
  // Alpha 0 keeps the old channel and 255 takes the effect. From 100 to 200 at alpha 128 the step
  // is 50.19, cut to 50, which gives 150.
  const auto mix = [alpha](int o, int e) { return o + Trunc((e - o) * alpha / 255.0); };
  return qRgb(mix(qRed(old), qRed(effect)), mix(qGreen(old), qGreen(effect)), mix(qBlue(old), qBlue(effect)));
}

// The pixels the blur and the noise visit: two pixels clear of the target's edges.
template <typename Visit>
void ForInnerPixels(const QImage& target, const TEffectArea& a, Visit visit) {
  // The margin of two keeps the 5 x 5 neighbourhood inside the image, so the callers can index
  // scan lines without a check of their own.
  const int y0 = std::max(a.Top, 2), y1 = std::min(a.Bottom, target.height() - 3);
  const int x0 = std::max(a.Left, 2), x1 = std::min(a.Right, target.width() - 3);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Inside(a, x, y)) visit(x, y);
}

int Value(QRgb c) {
  // QRgb has red in its high colour byte, while the integer built here has red in the lowest, so
  // the channels are swapped before the conversion.
  return Round(ColorToHSV(int(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16))).v);
}

}  // namespace

void BlurArea(QImage& target, const TEffectArea& area, const TEffectSchema& schema, bool hasSchema, int passes) {
  int divisor = hasSchema ? schema.Sum() : 25;
  // With all weights zero the channel sums are zero too, so dividing by 1 gives black and avoids a
  // division by zero.
  if (divisor == 0) divisor = 1;
  for (int pass = 0; pass < std::min(passes, kMaxEffectPasses); ++pass) {
    const QImage work = target.copy();
    ForInnerPixels(target, area, [&](int x, int y) {
      int r = 0, g = 0, b = 0;
      for (int k = 0; k < 25; ++k) {
        const int w = hasSchema ? schema.Weights[k] : 1;
        // The index k runs through the square row by row: 0 is two up and two left, 12 the pixel
        // itself, 24 two down and two right.
        const QRgb c = Line(work, y + k / 5 - 2)[x + k % 5 - 2];
        r += w * qRed(c);
        g += w * qGreen(c);
        b += w * qBlue(c);
      }
      QRgb* row = Line(target, y);
      row[x] = Masked(area, row[x],
                      qRgb(std::min(r / divisor, 255), std::min(g / divisor, 255), std::min(b / divisor, 255)), x, y);
    });
  }
}

void InvertArea(QImage& target, const TEffectArea& area) {
  for (int y = std::max(area.Top, 0); y <= std::min(area.Bottom, target.height() - 1); ++y) {
    QRgb* row = Line(target, y);
    for (int x = std::max(area.Left, 0); x <= std::min(area.Right, target.width() - 1); ++x)
      if (Inside(area, x, y))
        row[x] = Masked(area, row[x], qRgb(255 - qRed(row[x]), 255 - qGreen(row[x]), 255 - qBlue(row[x])), x, y);
  }
}

void NoiseArea(QImage& target, const TEffectArea& area, const TEffectSchema& schema, bool hasSchema, int passes,
               int jitter, TRandomGen& random) {
  std::vector<int> candidates;
  for (int k = 0; k < 25; ++k)
    if (hasSchema && schema.Weights[k] != 0) candidates.push_back(k);
  // Without a schema, or with one of zeros only, all 25 neighbours can be drawn. Otherwise a
  // weight only admits its neighbour; its size does not alter the odds.
  if (candidates.empty())
    for (int k = 0; k < 25; ++k) candidates.push_back(k);
  const bool all = candidates.size() == 25;
  for (int pass = 0; pass < std::min(passes, kMaxEffectPasses); ++pass) {
    const QImage work = target.copy();
    ForInnerPixels(target, area, [&](int x, int y) {
      // Drawing among the candidates keeps the odds of drawing until one is hit.
      const int k = all ? random.Random(25) : candidates[size_t(random.Random(int(candidates.size())))];
      QRgb c = Line(work, y + k / 5 - 2)[x + k % 5 - 2];
      QRgb* row = Line(target, y);
      c = Masked(area, row[x], c, x, y);
      if (jitter != 0) {
        // A jitter of 20 shifts a channel by -10 to 9. It is added after the mask, so pixels the
        // mask leaves alone are shaken as well.
        const auto shake = [&](int v) { return std::clamp(v + random.Random(jitter) - jitter / 2, 0, 255); };
        // Separate statements fix the order of the draws as red, green, blue; as arguments of one
        // call their order would be unspecified, and a seeded run could differ between compilers.
        const int r = shake(qRed(c)), g = shake(qGreen(c)), b = shake(qBlue(c));
        c = qRgb(r, g, b);
      }
      row[x] = c;
    });
  }
}

void PixelateArea(QImage& target, const TEffectArea& area, int blockSize) {
  const int s = std::max(blockSize, 1);
  const int w = area.Right - area.Left - 1, h = area.Bottom - area.Top - 1;
  if (w <= 0 || h <= 0) return;
  for (int by = 0; by < h; by += s) {
    for (int bx = 0; bx < w; bx += s) {
      long long r = 0, g = 0, b = 0, n = 0;
      const auto each = [&](auto f) {
        for (int y = by; y < std::min(by + s, h); ++y)
          for (int x = bx; x < std::min(bx + s, w); ++x) {
            const int cx = area.Left + x, cy = area.Top + y;
            if (cx >= 0 && cy >= 0 && cx < target.width() && cy < target.height()) f(cx, cy, x, y);
          }
      };
      // The average takes in every block pixel on the target, even those beyond a rounded corner;
      // only the writing step leaves these out.
      each([&](int cx, int cy, int, int) {
        const QRgb c = Line(target, cy)[cx];
        r += qRed(c);
        g += qGreen(c);
        b += qBlue(c);
        ++n;
      });
      // A block that lies wholly off the target has nothing to average.
      if (n == 0) continue;
      const QRgb average = qRgb(Round(double(r) / n), Round(double(g) / n), Round(double(b) / n));
      each([&](int cx, int cy, int x, int y) {
        if (!Inside(area, cx, cy)) return;
        QRgb* row = Line(target, cy);
        QRgb c = average;
        if (!area.Mask.IsEmpty()) {
          const int alpha = MaskAlpha(area, x, y, w, h);
          const auto mix = [alpha](int o, int e) { return o + Trunc((e - o) * alpha / 255.0); };
          c = qRgb(mix(qRed(row[cx]), qRed(c)), mix(qGreen(row[cx]), qGreen(c)), mix(qBlue(row[cx]), qBlue(c)));
        }
        row[cx] = c;
      });
    }
  }
}

void PixelSortArea(QImage& target, const TEffectArea& area, bool descending, int lower, int upper) {
  const int x0 = std::max(area.Left, 0), x1 = std::min(area.Right, target.width() - 1);
  std::vector<std::pair<int, QRgb>> run;
  for (int y = std::max(area.Top, 0); y <= std::min(area.Bottom, target.height() - 1); ++y) {
    QRgb* row = Line(target, y);
    // Neighbour swaps until nothing moves sort each run of in-window pixels
    // stably; a stable sort gives the same order in n log n.
    const auto flush = [&](int end) {
      if (run.size() > 1) {
        if (descending)
          std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        else
          std::stable_sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // `end` is the column after the run: three pixels flushed at 10 go back to 7, 8 and 9.
        for (size_t i = 0; i < run.size(); ++i) row[end - int(run.size()) + int(i)] = run[i].second;
      }
      run.clear();
    };
    for (int x = x0; x <= x1; ++x) {
      const int v = Value(row[x]);
      if (v >= lower && v <= upper && Inside(area, x, y)) {
        run.emplace_back(v, row[x]);
      } else {
        flush(x);
      }
    }
    // A run that reaches the right edge meets no pixel that would end it, so it is flushed here.
    flush(x1 + 1);
  }
}
