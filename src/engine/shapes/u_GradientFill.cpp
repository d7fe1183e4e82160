// Gradient and random colour fills painted over the marker colour of a
// drawn element.
#include "engine/shapes/u_GradientFill.h"

#include <QSet>
#include <cmath>
#include <vector>

#include "deck/u_GradientPaint.h"
#include "deck/u_TDeck.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_GradientData.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "platform/BitmapTransforms.h"

namespace {

constexpr double kDegree = M_PI / 180;
// Noise needs a few arrays of doubles per pixel; a box beyond this is not filled.
constexpr qint64 kMaxNoisePixels = 16LL * 1024 * 1024;

// ForEachPixel reads and writes scan lines as QRgb, so only formats with four bytes per pixel may
// pass.
bool IsDrawingFormat(const QImage& bitmap) {
  return !bitmap.isNull() &&
         (bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32);
}

// Drops the alpha byte, so that marker and colour comparisons look at red, green and blue alone.
quint32 Rgb24(QRgb pixel) { return pixel & 0xFFFFFFu; }

// Blends may land slightly outside a byte; clamping keeps a channel from spilling into its
// neighbour. The pixel becomes opaque.
QRgb PixelOf(int r, int g, int b) {
  return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// Visits the pixels of the rectangle inside the bitmap that pass the marker
// test, top row first and left to right.
template <typename Paint>
void ForEachPixel(QImage& bitmap, const TRect& rect, bool onlyMarker, TColor marker, Paint paint) {
  const TRect r = rect.Intersected(TRect(0, 0, bitmap.width(), bitmap.height()));
  const quint32 m = Rgb24(ColorToQRgb(marker));
  for (int y = r.Top; y < r.Bottom; ++y) {
    auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    for (int x = r.Left; x < r.Right; ++x) {
      // The test reads the pixel just before it is painted, and no pixel is visited twice, so a
      // painted colour that equals the marker does no harm.
      if (onlyMarker && Rgb24(line[x]) != m) continue;
      paint(x, y, line[x]);
    }
  }
}

// A position 0..255 along a ramp of `segments` segments: the segment and the
// position 0..256 inside it (the last colour is never fully reached).
void SegmentPosition(double t, int segments, int& segment, double& position) {
  // With t = 200 and 3 segments, 600 becomes segment 2, position 88. The largest t, 255, gives 765
  // and ends at segment 2, position 253, so the segment stays below the count.
  position = t * segments;
  segment = 0;
  while (position > 256) {
    position -= 256;
    ++segment;
  }
}

QString ColorListText(const QList<TColor>& colors) {
  QString text;
  for (TColor c : colors) text += ColorToHtml(c);
  return text;
}

// The axis position 0..255 of a pixel along from -> from + (u, v).
double AxisPosition(int x, int y, QPoint from, double u, double v) {
  // Dividing through by the larger component first keeps a short axis from
  // dividing by a tiny number.
  const double m = std::max(std::abs(u), std::abs(v));
  if (m == 0) return 0;
  const double un = u / m, vn = v / m;
  // Projects the pixel on the axis: for an axis 100 pixels to the right, a pixel 50 pixels along
  // gets 127.5. Pixels beyond either end are held at 0 or 255.
  const double t = ((x - from.x()) * un + (y - from.y()) * vn) * 255 / ((un * un + vn * vn) * m);
  return std::clamp(t, 0.0, 255.0);
}

// The mask must be a copy taken before painting, because the painted bitmap no longer shows where
// the marker colour was.
void Smooth(QImage& bitmap, const TRect& rect, int passes, bool masked, const QImage& mask, TColor marker) {
  for (int i = 0; i < passes; ++i) {
    if (masked)
      SmoothBitmapRectMasked(bitmap, mask, marker, rect.Left, rect.Bottom, rect.Right, rect.Top);
    else
      SmoothBitmapRect(bitmap, rect.Left, rect.Top, rect.Bottom, rect.Right);
  }
}

}  // namespace

QPointF RotatePointF(QPointF p, double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  // With y growing down, a positive angle turns counterclockwise on screen: (1, 0) turned by a
  // quarter goes to (0, -1).
  return QPointF(p.x() * c + p.y() * s, -p.x() * s + p.y() * c);
}

double AngleOfPointsF(double x1, double y1, double x2, double y2) {
  // Two equal points also land here and give 270, which is the angle of a pixel lying on the
  // centre itself.
  if (x1 == x2) return y1 < y2 ? 90 : 270;
  double a = std::atan2(y2 - y1, x2 - x1) / kDegree;
  if (a < 0) a += 360;
  return a;
}

double AngleOfPoints(int x1, int y1, int x2, int y2) { return AngleOfPointsF(x1, y1, x2, y2); }

// The shorter way round the circle: 350 and 10 give 180 - |340 - 180| = 20. The angles must lie
// within 360 of each other, or the result turns negative.
double AngleDifference(double a, double b) { return 180 - std::abs(std::abs(a - b) - 180); }

// The result takes the sign of x (-30 mod 360 stays -30), so callers that need a positive angle
// shift it first. A zero divisor gives 0.
double FloatMod(double x, double y) { return y == 0 ? 0 : x - y * std::trunc(x / y); }

void FillAxisGradient(QImage& bitmap, const TRect& rect, const QList<QPoint>& axisPoints,
                      const QList<QPoint>& bandPoints, const QStringList& colorTexts, const QList<double>& angles,
                      int sectorMode, const QString& gradientMap, bool onlyMarker, TColor marker) {
  if (!IsDrawingFormat(bitmap) || angles.isEmpty() || colorTexts.isEmpty()) return;
  TRandomGen& rnd = ProgramRandom();

  // With a single angle its value is not used: the two axis points alone set the direction and
  // length of the ramp.
  if (angles.size() == 1) {
    if (axisPoints.size() < 2) return;
    const QPoint p0 = axisPoints[0], p1 = axisPoints[1];
    const double u = p1.x() - p0.x(), v = p1.y() - p0.y();
    if (u == 0 && v == 0) return;
    TGradientData data;
    data.SetColors(colorTexts[0], gradientMap);
    ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
      int k;
      double p;
      SegmentPosition(AxisPosition(x, y, p0, u, v), data.SegmentCount(), k, p);
      // One random value is drawn for each painted pixel in visiting order; moving or skipping the
      // draw changes what a seeded run paints.
      const double r = rnd.RandomFloat();
      pixel = PixelOf(Round(data.RedAt(k, r, p)), Round(data.GreenAt(k, r, p)), Round(data.BlueAt(k, r, p)));
    });
    return;
  }

  // The first axis point is the centre, hence the minus 1. An axis needs an angle, a colour text
  // and an end point; surplus entries are ignored.
  const int n = int(std::min({angles.size(), colorTexts.size(), axisPoints.size() - 1}));
  if (n <= 0) return;
  const QPoint centre = axisPoints[0];
  std::vector<TGradientData> data(n);
  for (int i = 0; i < n; ++i) data[i].SetColors(colorTexts[i], gradientMap);
  std::vector<double> cr(n), cg(n), cb(n);
  ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
    const double angle = AngleOfPoints(centre.x(), centre.y(), x, y);
    double firstDiff = 2147483647, secondDiff = 2147483647;
    int first = -1, second = -1;
    // Finds the nearest and second nearest axis in one pass. For a pixel at 80 degrees and axes at
    // 0, 90 and 180, axis 0 leads until 90 pushes it down to second. On a tie the earlier axis
    // stays ahead.
    for (int i = 0; i < n; ++i) {
      const double d = AngleDifference(angle, angles[i]);
      if (d < firstDiff) {
        second = first;
        secondDiff = firstDiff;
        first = i;
        firstDiff = d;
      } else if (d < secondDiff) {
        second = i;
        secondDiff = d;
      }
    }
    for (int i = 0; i < n; ++i) {
      // The axis runs from its end through the centre to the mirrored end.
      const QPoint e = axisPoints[i + 1];
      // Centre (50, 50) and end (90, 50) give u = -80: the end is at position 0, the centre at
      // 127.5 and the mirrored end (10, 50) at 255.
      const double u = 2.0 * (centre.x() - e.x()), v = 2.0 * (centre.y() - e.y());
      int k;
      double p;
      SegmentPosition(AxisPosition(x, y, e, u, v), data[i].SegmentCount(), k, p);
      // Drawn for each axis, even those the sector mode then ignores, so the mode does not shift
      // the random sequence.
      const double r = rnd.RandomFloat();
      cr[i] = data[i].RedAt(k, r, p);
      cg[i] = data[i].GreenAt(k, r, p);
      cb[i] = data[i].BlueAt(k, r, p);
    }
    // Several angles with only one usable axis leave no second one; the nearest then stands in,
    // which keeps the index valid.
    if (second < 0) second = first;
    // Averages squares, which comes out brighter than a plain mean: 0 and 255 give about 180
    // instead of 127.5.
    auto rootMeanSquare = [&](const std::vector<double>& c) {
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += c[i] * c[i];
      return std::sqrt(sum / n);
    };
    // Picks the nearest axis (0), the second nearest (1), the root mean square of these two (2) or
    // of all axes (3), or a distance-weighted mean (4). Other values leave the pixel as it was.
    switch (sectorMode) {
      case 0:
        pixel = PixelOf(Round(cr[first]), Round(cg[first]), Round(cb[first]));
        break;
      case 1:
        pixel = PixelOf(Round(cr[second]), Round(cg[second]), Round(cb[second]));
        break;
      case 2: {
        auto mix = [&](const std::vector<double>& c) {
          return Round(std::sqrt((c[first] * c[first] + c[second] * c[second]) / 2));
        };
        pixel = PixelOf(mix(cr), mix(cg), mix(cb));
        break;
      }
      case 3:
        pixel = PixelOf(Round(rootMeanSquare(cr)), Round(rootMeanSquare(cg)), Round(rootMeanSquare(cb)));
        break;
      case 4: {
        double sum = 0, sr = 0, sg = 0, sb = 0;
        for (int i = 0; i < n; ++i) {
          // The weight is the distance itself, so an axis counts for more the farther its band
          // point is, and for nothing on that point. A missing band point is taken as (0, 0).
          const QPoint b = i < bandPoints.size() ? bandPoints[i] : QPoint();
          const double d = std::hypot(double(x - b.x()), double(y - b.y()));
          sum += d;
          sr += cr[i] * d;
          sg += cg[i] * d;
          sb += cb[i] * d;
        }
        // All distances are 0 only when each band point lies on this pixel; the unweighted mix
        // avoids dividing by zero.
        if (sum == 0)
          pixel = PixelOf(Round(rootMeanSquare(cr)), Round(rootMeanSquare(cg)), Round(rootMeanSquare(cb)));
        else
          pixel = PixelOf(Round(sr / sum), Round(sg / sum), Round(sb / sum));
        break;
      }
      default:
        break;
    }
  });
}

// Each kind reduces a pixel to one number n, held to 0..255, and a shared final step looks that
// number up in the colour ramp.
void FillSpecialGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, const QString& gradientMap,
                         double compression, double rotation, double factor, double twist, double scatter,
                         bool onlyMarker, TColor marker, int kind, int starPoints, bool usePoint, QPoint point) {
  if (!IsDrawingFormat(bitmap) || colors.isEmpty()) return;
  const int W = rect.Right - rect.Left, H = rect.Bottom - rect.Top;
  // An empty box has no centre distance to scale by: nothing to paint.
  if (W <= 0 || H <= 0) return;
  TGradientData data;
  data.SetColors(ColorListText(colors), gradientMap);
  const int segments = data.SegmentCount();
  QPoint c((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
  // Measured from the rectangle's own centre before `point` may replace it, so moving the centre
  // does not change the scale of the gradient.
  const double halfDiagonal = std::hypot(double(rect.Left - c.x()), double(rect.Top - c.y()));
  // Integer division can put the centre on the corner: a box from 0 to 1 in both directions has
  // its centre at 0.
  if (halfDiagonal == 0) return;
  // With compression 1 a corner reaches 255. A 60 by 80 box has a half diagonal of 50, so E is 5.1
  // and a pixel 25 away gets 127.5.
  const double E = 255 / halfDiagonal * compression;
  if (usePoint) c = point;
  // Stretches the shorter side to match the longer: at 200 by 100, by is 2, so 50 pixels down
  // count as much as 100 across.
  const double bx = H > W ? double(H) / W : 1;
  const double by = H > W ? 1 : double(W) / H;
  const double sector = starPoints == 0 ? 0 : 360.0 / starPoints;
  const double halfSector = starPoints == 0 ? 0 : 180.0 / starPoints;
  TRandomGen& rnd = ProgramRandom();

  ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
    int dx = x - c.x(), dy = y - c.y();
    double offset = rotation;
    // Gives each pixel its own offset: rotation 30 with scatter 10 varies between 20 and 40. Kind
    // 0 looks the same at any angle and draws nothing.
    if (scatter != 0 && kind >= 1) offset = rotation + 2 * scatter * rnd.RandomFloat() - scatter;
    double n = 0;
    // Kinds 1 to 3 turn the pixel around the centre; kinds 4 and 5 add the offset to the angle
    // instead.
    if (kind >= 1 && kind <= 3 && offset != 0) {
      const QPoint turned = RotatePoint(QPoint(dx, dy), offset * kDegree);
      dx = turned.x();
      dy = turned.y();
    }
    switch (kind) {
      case 0: n = std::sqrt(double(dx) * dx + double(dy) * dy) * E; break;
      case 1: n = std::sqrt(std::pow(bx * dx, 2) + std::pow(by * dy, 2)) * E; break;
      case 2: n = std::max(by * std::abs(dy), bx * std::abs(dx)) * E; break;
      case 3: n = (bx * std::abs(dx) + by * std::abs(dy)) * E; break;
      case 4: {
        double a = AngleOfPoints(c.x(), c.y(), x, y) + offset;
        while (a < 0) a += 360;
        // Maps a full turn to 256 steps: 90 degrees gives 64. The clamp below holds the last
        // fraction to 255.
        n = FloatMod(a, 360) * 256 / 360;
        break;
      }
      case 5: {
        const double r = std::sqrt(double(dx) * dx + double(dy) * dy) * E;
        double a = AngleOfPoints(c.x(), c.y(), x, y) + offset + r * twist;
        if (!std::isfinite(a)) a = 0;
        // Adds all the missing turns at once, since a large twist can make the angle hugely
        // negative: -730 gets 3 turns and becomes 350.
        if (a < 0) a += 360 * std::ceil(-a / 360);
        // With 5 points a sector is 72 degrees. The distance is multiplied by factor + 1 at its
        // edges and by 1 in its middle at 36, which bends circles into a star. Zero points leave a
        // plain radial gradient.
        n = halfSector == 0 ? r : (std::abs(halfSector - FloatMod(a, sector)) * factor / halfSector + 1) * r;
        break;
      }
      default: return;
    }
    // Clamping would let a NaN through to the segment lookup, so it is replaced first; an infinite
    // value also becomes 0.
    if (!std::isfinite(n)) n = 0;
    n = std::clamp(n, 0.0, 255.0);
    int k;
    double p;
    SegmentPosition(n, segments, k, p);
    // Only a segment with a map level draws its random transition.
    const double r = GradientMapValue(gradientMap, k) != -1 ? rnd.RandomFloat() : 0;
    pixel = PixelOf(Round(data.RedAt(k, r, p)), Round(data.GreenAt(k, r, p)), Round(data.BlueAt(k, r, p)));
  });
}

void FillNoiseGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, bool onlyMarker, TColor marker,
                       int octaves, int passes, double bias) {
  if (!IsDrawingFormat(bitmap) || colors.size() < 2) return;
  const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  // The product is taken in 64 bits, as two large sides could overflow an int before the
  // comparison.
  if (w <= 0 || h <= 0 || qint64(w) * h > kMaxNoisePixels) return;
  // With no octave the sum below would divide by a zero total.
  octaves = std::clamp(octaves, 1, 30);
  // Taken before the first pixel is painted, because Smooth needs to know where the marker colour
  // was.
  const QImage mask = onlyMarker ? bitmap.copy() : QImage();
  TRandomGen& rnd = ProgramRandom();

  // Noise is drawn for the whole box, including pixels that are clipped or not marked, so the
  // random values used depend on the box size and not on the drawing under it.
  std::vector<double> white(size_t(w) * h);
  auto at = [h](int x, int y) { return size_t(x) * h + y; };
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const double r = rnd.RandomFloat();
      double v = r;
      if (bias != 0 && bias != 1) {
        if (bias > 0) {
          // Mirrored around 0.5. A bias above 1 pushes values to the ends: with 2, 0.4 becomes
          // 0.16 and 0.6 becomes 0.84.
          v = r < 0.5 ? std::pow(r, bias) : 1 - std::pow(1 - r, bias);
        } else {
          const double b = -bias;
          // A bias below -1 pulls values to the middle instead: with -2, 0.32 becomes 0.4 and 0.68
          // becomes 0.6.
          v = r < 0.5 ? 0.5 * std::pow(2 * r, 1 / b) : 1 - 0.5 * std::pow(2 * (1 - r), 1 / b);
        }
      }
      white[at(x, y)] = v;
    }

  std::vector<double> sum(white.size(), 0.0);
  double amplitude = 1, total = 0;
  // Goes from the coarsest grid to single pixels, halving the weight each time: 3 octaves use
  // steps of 4, 2 and 1 with weights 0.5, 0.25 and 0.125. Dividing by their total, 0.875, later
  // brings the sum back to 0..1.
  for (int k = octaves - 1; k >= 0; --k) {
    amplitude /= 2;
    total += amplitude;
    const int P = std::max(1, Round(std::pow(2.0, k)));
    for (int x = 0; x < w; ++x) {
      // The right-hand grid point wraps around to stay inside the array: with w = 10, P = 4 and x
      // = 9, x0 is 8 and x1 is 12 % 10 = 2.
      const int x0 = (x / P) * P, x1 = (x0 + P) % w;
      const double fx = double(x - x0) / P;
      for (int y = 0; y < h; ++y) {
        const int y0 = (y / P) * P, y1 = (y0 + P) % h;
        const double fy = double(y - y0) / P;
        const double top = (1 - fx) * white[at(x0, y0)] + fx * white[at(x1, y0)];
        const double bottom = (1 - fx) * white[at(x0, y1)] + fx * white[at(x1, y1)];
        sum[at(x, y)] += ((1 - fy) * top + fy * bottom) * amplitude;
      }
    }
  }

  // Both orders take the grey shortcut, so low noise is dark whichever of the two colours is
  // listed first.
  const bool blackWhite = colors.size() == 2 && ((colors[0] == clBlack && colors[1] == clWhite) ||
                                                 (colors[0] == clWhite && colors[1] == clBlack));
  const int segments = int(colors.size()) - 1;
  ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
    // The array starts at the box corner, not at the clipped one, so a box hanging over the left
    // or top edge still reads the right cells.
    const double v = sum[at(x - rect.Left, y - rect.Top)] / total;
    if (blackWhite) {
      const int g = std::min(255, Round(256 * v));
      pixel = PixelOf(g, g, g);
      return;
    }
    // Three colours make 2 segments: v = 0.75 gives q = 1.5, halfway between the second and third
    // colour.
    const double q = segments * v;
    // The top of the last segment is its end colour, not a segment past the list.
    const int k = std::min(Trunc(q), segments - 1);
    const double f = q - k;
    const TColor a = colors[k], b = colors[k + 1];
    pixel = PixelOf(Round(GetRValue(a) + (GetRValue(b) - GetRValue(a)) * f),
                    Round(GetGValue(a) + (GetGValue(b) - GetGValue(a)) * f),
                    Round(GetBValue(a) + (GetBValue(b) - GetBValue(a)) * f));
  });
  Smooth(bitmap, rect, passes, onlyMarker, mask, marker);
}

void FillRandomColors(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, bool noContinuation,
                      bool onlyMarker, TColor marker, int percentage, int passes, int stripes) {
  if (!IsDrawingFormat(bitmap) || colors.size() < 2) return;
  QSet<quint32> known;
  // Starts with the listed colours and gains each blended one, so the stripe step can tell fill
  // colours from the surrounding drawing.
  for (TColor c : colors) known.insert(Rgb24(ColorToQRgb(c)));
  const QImage mask = onlyMarker ? bitmap.copy() : QImage();
  TRandomGen& rnd = ProgramRandom();
  const int count = int(colors.size());

  ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
    if (percentage == 0) {
      pixel = ColorToQRgb(colors[rnd.Random(count)]);
    } else {
      // Stops one short of the last colour, because k + 1 is read as well.
      const int k = rnd.Random(count - 1);
      const TColor a = colors[k], b = colors[k + 1];
      const int start[3] = {GetRValue(a), GetGValue(a), GetBValue(a)};
      int delta[3] = {GetRValue(b) - start[0], GetGValue(b) - start[1], GetBValue(b) - start[2]};
      int sign[3];
      for (int i = 0; i < 3; ++i) {
        sign[i] = delta[i] < 0 ? -1 : 1;
        delta[i] = std::abs(delta[i]);
      }
      int lead;
      // The channel with the largest change leads, so the other steps are scaled down from it and
      // never up. A tie with blue goes to blue, one between red and green to red.
      if (delta[1] > delta[0] && delta[1] > delta[2]) lead = 1;
      else if (delta[0] >= delta[1] && delta[0] > delta[2]) lead = 0;
      else lead = 2;
      const int D = delta[lead];
      // percentage limits how far the colour moves from a toward b. With changes of 200, 100 and
      // 40, a draw of 100 at 50 per cent steps them by 50, 25 and 10, staying on the straight line
      // between both colours.
      const int leadStep = Round(double(rnd.Random(D)) * percentage / 100);
      int out[3];
      for (int i = 0; i < 3; ++i) {
        const int step = i == lead ? leadStep : (D == 0 ? 0 : Round(double(delta[i]) * leadStep / D));
        out[i] = start[i] + sign[i] * step;
      }
      pixel = PixelOf(out[0], out[1], out[2]);
      known.insert(Rgb24(pixel));
    }
    if (stripes > 0 && x > 0) {
      // Rows are painted left to right, so the left neighbour already has its final colour and
      // copying it on lengthens the stripe.
      const QRgb left = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y))[x - 1];
      // With stripes = 2 the pixel keeps its own colour about once in 10 times. noContinuation
      // stops colours from outside the fill being dragged in. The draw comes first in the
      // condition, so that flag does not alter the random sequence.
      if (rnd.Random(5 * stripes) != 0 && (!noContinuation || known.contains(Rgb24(left)))) pixel = left;
    }
  });
  Smooth(bitmap, rect, passes, onlyMarker, mask, marker);
}

void FillStopGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, const QList<double>& positions,
                      QPointF from, QPointF to, bool onlyMarker, TColor marker) {
  const int n = int(std::min(colors.size(), positions.size()));
  if (!IsDrawingFormat(bitmap) || n == 0) return;
  const double u = to.x() - from.x(), v = to.y() - from.y();
  // Kept squared, as the projection divides by the squared length anyway. When both ends coincide,
  // each pixel counts as lying at 0 per cent.
  const double length2 = u * u + v * v;
  ForEachPixel(bitmap, rect, onlyMarker, marker, [&](int x, int y, QRgb& pixel) {
    // The pixel's place along the line in per cent, held to its two ends.
    const double t = length2 > 0 ? std::clamp(((x - from.x()) * u + (y - from.y()) * v) / length2, 0.0, 1.0) * 100 : 0;
    // For stops at 0, 50 and 100, t = 75 gives k = 2 and a blend halfway between the last two. Two
    // stops at the same position make a hard edge, where the later colour wins. Positions must not
    // fall, or the search stops too early.
    int k = 0;
    while (k < n && positions[k] <= t) ++k;  // the first stop past t
    TColor c;
    if (k == 0) {
      c = colors[0];
    } else if (k == n) {
      c = colors[n - 1];
    } else {
      const TColor a = colors[k - 1], b = colors[k];
      const double span = positions[k] - positions[k - 1];
      const double f = span > 0 ? (t - positions[k - 1]) / span : 1;
      auto mix = [f](int p, int q) { return Round(p + (q - p) * f); };
      pixel = PixelOf(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
      return;
    }
    pixel = PixelOf(GetRValue(c), GetGValue(c), GetBValue(c));
  });
}

void PaintGradientRequest(QImage& bitmap, const TGradientRequest& r) {
  switch (r.Kind) {
    case TGradientKind::Stops:
      FillStopGradient(bitmap, r.Rect, r.Colors, r.StopPositions, r.AxisFrom, r.AxisTo, r.OnlyMarker, r.MarkerColor);
      break;
    case TGradientKind::Axes:
      // The names cross over here: Points supplies the centre and axis ends, while AxisPoints
      // supplies the band points of sector mode 4.
      FillAxisGradient(bitmap, r.Rect, r.Points, r.AxisPoints, r.ColorTexts, r.Angles, r.SectorMode, r.GradientMap,
                       r.OnlyMarker, r.MarkerColor);
      break;
    case TGradientKind::Special:
      FillSpecialGradient(bitmap, r.Rect, r.Colors, r.GradientMap, r.Compression, r.Rotation, r.Factor, r.Twist,
                          r.Scatter, r.OnlyMarker, r.MarkerColor, r.SpecialKind, r.StarPoints, r.CenterAtPoint,
                          r.Point);
      break;
    case TGradientKind::Noise:
      // NoiseLevel is passed as the number of octaves and Compression as the bias, so Compression
      // means something different here than for Special.
      FillNoiseGradient(bitmap, r.Rect, r.Colors, r.OnlyMarker, r.MarkerColor, r.NoiseLevel, r.Passes,
                        r.Compression);
      break;
    case TGradientKind::RandomFill:
      // Special becomes noContinuation, Spread the percentage and Streaks the stripes.
      FillRandomColors(bitmap, r.Rect, r.Colors, r.Special, r.OnlyMarker, r.MarkerColor, r.Spread, r.Passes,
                       r.Streaks);
      break;
  }
}

void InstallGradientFill() {
  // A static local is initialised once, even with several threads, so repeated calls register the
  // painter a single time.
  static const bool installed = [] {
    SetGradientPainter(PaintGradientRequest);
    return true;
  }();
  (void)installed;
}
