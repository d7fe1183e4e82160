// BACKGROUND and VORONOI: boxes painted pixel by pixel from colours attached
// to frames (their tags).
#include <QPointF>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "deck/u_TListFrame.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ProceduralDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

// ---- geometry ----

QPoint RoundPoint(QPointF p) {
  return QPoint(Round(p.x()), Round(p.y()));
}

// The distance from `a` to the endless line through p1 and p2, as cross product over length: the
// line (0,0)-(10,0) and the point (3,4) give 40 / 10 = 4. If p1 and p2 coincide it is the distance
// to that point.
double LineDistance(QPointF p1, QPointF p2, QPointF a) {
  const double dx = p2.x() - p1.x(), dy = p2.y() - p1.y();
  const double len = std::hypot(dx, dy);
  if (len == 0) return std::hypot(a.x() - p1.x(), a.y() - p1.y());
  return std::abs(dx * (a.y() - p1.y()) - dy * (a.x() - p1.x())) / len;
}

}  // namespace

// Divides a-b in the ratio of its ends' distances from the line p1-p2. The distances carry no
// sign, so the result lies between a and b even when both are on one side of the line.
bool LineCrossPoint(QPoint p1, QPoint p2, QPoint a, QPoint b, QPoint& out) {
  const double da = LineDistance(p1, p2, a), db = LineDistance(p1, p2, b);
  // Both ends on the line would make the ratio below 0 / 0.
  if (da == 0 && db == 0) return false;
  // Distances of 4 and 12 put the point a quarter of the way from a to b.
  out = RoundPoint(QPointF(a) + QPointF(b - a) * (da / (da + db)));
  return true;
}

bool SegmentIntersection(QPoint p1, QPoint p2, QPoint a, QPoint b, QPoint& out) {
  const double rx = p2.x() - p1.x(), ry = p2.y() - p1.y();
  const double sx = b.x() - a.x(), sy = b.y() - a.y();
  const double denom = rx * sy - ry * sx;
  // Zero for parallel segments, including those on one line, and for a segment of no length.
  if (denom == 0) return false;
  const double qx = a.x() - p1.x(), qy = a.y() - p1.y();
  const double t = (qx * sy - qy * sx) / denom;
  const double u = (qx * ry - qy * rx) / denom;
  // The ends belong to the segments, so a line through a corner of a box meets both sides there.
  if (t < 0 || t > 1 || u < 0 || u > 1) return false;
  out = RoundPoint(QPointF(p1) + QPointF(rx, ry) * t);
  return true;
}

// The point at distance r from c in the direction of p; it lies beyond p when r is larger than
// their distance. With c (0,0), p (30,40) and r 10 it is (6,8). There is no direction, and so no
// point, when c and p coincide.
bool PointTowards(QPoint c, QPoint p, double r, QPoint& out) {
  const double dx = p.x() - c.x(), dy = p.y() - c.y();
  const double len = std::hypot(dx, dy);
  if (len == 0) return false;
  out = RoundPoint(QPointF(c) + QPointF(dx, dy) * (r / len));
  return true;
}

// t is the share of `a`: 1 gives a, 0 gives c. With rgb each channel is mixed by itself, otherwise
// hue, saturation and value are; the hue is mixed as a plain number, not the shorter way round the
// colour circle.
TColor BlendColor(double t, TColor a, TColor c, bool rgb) {
  if (rgb) {
    auto ch = [t](int av, int cv) { return std::clamp(Round(cv + (av - cv) * t), 0, 255); };
    return RGBColor(ch(GetRValue(a), GetRValue(c)), ch(GetGValue(a), GetGValue(c)), ch(GetBValue(a), GetBValue(c)));
  }
  // The mask keeps the 24 colour bits and drops whatever the top byte holds.
  const THsv ha = ColorToHSV(int(a.value & 0xFFFFFF)), hc = ColorToHSV(int(c.value & 0xFFFFFF));
  const TRGBBytes b = HSVToColor(hc.h + (ha.h - hc.h) * t, hc.s + (ha.s - hc.s) * t, hc.v + (ha.v - hc.v) * t);
  return RGBColor(b.r, b.g, b.b);
}

namespace {

// One rectangle of the background list, right and bottom inclusive.
struct TObjRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  // Set for the coloured rings a tag asks for. They supply their own Color and do not keep pixels
  // from being painted; the other rectangles are sampled from the picture and their inside is left
  // as it is.
  bool ColorRect = false;
  bool Circular = false;
  // How fast the rectangle's influence falls: its weight at distance d is exp(-Factor * d). Tags
  // give it in hundredths, so 2 there is 0.02 here.
  double Factor = 0.02;
  TColor Color = clWhite;

  QPoint Center() const { return QPoint(Round((Left + Right) / 2.0), Round((Top + Bottom) / 2.0)); }
  double InnerRadius() const { return std::min(Right - Left, Bottom - Top) / 2.0; }
  bool Contains(QPoint p) const { return p.x() >= Left && p.x() <= Right && p.y() >= Top && p.y() <= Bottom; }
  bool InInnerCircle(QPoint p) const { return PointDistance(Center(), p, true) < InnerRadius(); }
  // The ends of side 1 (top), 2 (right), 3 (bottom) or 4 (left), going round clockwise.
  void SideEnds(int side, QPoint& a, QPoint& b) const {
    const QPoint tl(Left, Top), tr(Right, Top), br(Right, Bottom), bl(Left, Bottom);
    switch (side) {
      case 1:
        a = tl, b = tr;
        break;
      case 2:
        a = tr, b = br;
        break;
      case 3:
        a = br, b = bl;
        break;
      case 4:
        a = bl, b = tl;
        break;
      default:
        a = b = QPoint();
        break;
    }
  }
  // Grows each side by the fraction of the full width or height: 0.1 of a width of 100 adds 10 on
  // the left and 10 on the right. A negative fraction shrinks the box.
  TObjRect Inflated(double fraction) const {
    TObjRect r = *this;
    const double w = (Right - Left) * fraction, h = (Bottom - Top) * fraction;
    r.Left = Round(Left - w);
    r.Right = Round(Right + w);
    r.Top = Round(Top - h);
    r.Bottom = Round(Bottom + h);
    return r;
  }
};

struct TVoroSeed {
  QPointF Centre;
  TColor Color = clBlack;
  // Distances to the seed are divided by the weight, so a larger weight makes a larger cell. It
  // must not be 0.
  double Weight = 1;
  // The largest weighted distance met inside the seed's cell. The first pass of PaintVoronoi
  // measures it and the second scales the ramp by it.
  double MaxDistance = 0;
  QList<TColor> Ramp;

  // The ramp colour at a position from 0 (first) to 1 (last). It needs at least two colours, since
  // count - 1 is a divisor. With three colours the step is 0.5, so 0.75 lies halfway between the
  // second and the third.
  TColor ColorAt(double position) const {
    const int count = int(Ramp.size());
    const double step = 1.0 / (count - 1);
    const int i = std::clamp(Trunc(position / step), 0, count - 1);
    if (i + 1 >= count) return Ramp.back();
    const double t = (position - step * i) / step;
    auto ch = [t](int a, int b) { return std::clamp(Round(a + (b - a) * t), 0, 255); };
    const TColor a = Ramp[i], b = Ramp[i + 1];
    return RGBColor(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
  }
};

// A frame of the expression in card pixels, with its tag.
struct TFrameBox {
  double x = 0, y = 0, w = 0, h = 0;  // deck units
  QString tag;
};

// Turns the expression into at most `most` frames, each with its tag. An item has four coordinates
// separated by commas and may carry a frame name after the separator; items with another number of
// coordinates are skipped and don't count towards the limit.
std::vector<TFrameBox> ResolvedFrames(TLineContext& ctx, const QString& expression, int most) {
  TDeck& deck = ctx.Deck();
  std::vector<TFrameBox> out;
  if (expression.isEmpty()) return out;
  const QStringList items = deck.Frames.ResolveFrames(expression, true, ctx.Values().Counters, &ctx.Labels());
  for (const QString& item : items) {
    if (int(out.size()) >= most) break;
    const qsizetype bar = item.indexOf(FrameNameSeparator);
    const QString coords = bar < 0 ? item : item.left(bar);
    const QString name = bar < 0 ? QString() : item.mid(bar + 1);
    const QStringList v = coords.split(QLatin1Char(','));
    if (v.size() != 4) continue;
    TFrameBox f;
    f.x = ctx.ParsePosX(v[0]);
    f.y = ctx.ParsePosY(v[1]);
    f.w = ctx.ParsePosX(v[2]);
    f.h = ctx.ParsePosY(v[3]);
    f.tag = deck.Frames.FrameTag(name);
    out.push_back(f);
  }
  return out;
}

// A whole number after position `at` up to the next non-digit; nullopt when
// there is none.
std::optional<int> NumberAfter(const QString& text, qsizetype at) {
  int v = 0;
  QString digits;
  // A minus sign is accepted only as the first character, so "%-10$3" read from position 1 gives
  // -10.
  for (qsizetype i = at; i < text.size() && (text[i].isDigit() || (i == at && text[i] == QLatin1Char('-'))); ++i)
    digits += text[i];
  if (!TryStrToInt(digits, v)) return std::nullopt;
  return v;
}

// Reads a tag as: "!" leaves out the frame's own rectangle, a following "@" makes it circular,
// then either "$n" for its factor or one or more "#" pieces for coloured rings. "!#FF0000%10$5"
// gives just one red ring, grown by 10 percent of the frame's size on each side, with factor 0.05.
std::vector<TObjRect> BackgroundRects(TLineContext& ctx, const QString& expression) {
  std::vector<TObjRect> list;
  for (const TFrameBox& f : ResolvedFrames(ctx, expression, kMaxBackgroundItems)) {
    TObjRect own;
    own.Left = ctx.UnitsToPixelX(false, f.x);
    own.Top = ctx.UnitsToPixelY(false, f.y);
    // The right edge is converted from x + w and then made inclusive, so a frame that starts where
    // this one ends begins at the very next pixel.
    own.Right = ctx.UnitsToPixelX(false, f.x + f.w) - 1;
    own.Bottom = ctx.UnitsToPixelY(false, f.y + f.h) - 1;
    QString t = f.tag;
    bool skip = false;
    if (t.startsWith(QLatin1Char('!'))) {
      skip = true;
      t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('@'))) {
      own.Circular = true;
      t.remove(0, 1);
    }
    double factor = 2;
    std::vector<TObjRect> rings;
    if (!t.contains(QLatin1Char('#'))) {
      if (t.startsWith(QLatin1Char('$'))) factor = NumberAfter(t, 1).value_or(2);
    } else {
      QStringList pieces;
      qsizetype start = 0;
      // Starts at 1 so that a "#" at the front opens the first piece instead of closing an empty
      // one. Each piece keeps its "#": "#FF0000#00FF00" becomes two colours.
      for (qsizetype i = 1; i <= t.size(); ++i) {
        if (i == t.size() || t[i] == QLatin1Char('#')) {
          pieces.append(t.mid(start, i - start));
          start = i;
        }
      }
      for (QString piece : pieces) {
        TObjRect ring;
        // The "@" is taken off the end first, so only the colour and its numbers are left to read.
        if (piece.endsWith(QLatin1Char('@'))) {
          ring.Circular = true;
          piece.chop(1);
        }
        const qsizetype pct = piece.indexOf(QLatin1Char('%')), dol = piece.indexOf(QLatin1Char('$'));
        int inflate = 0, ringFactor = 2;
        if (pct >= 0) inflate = NumberAfter(piece, pct + 1).value_or(0);
        if (dol >= 0) ringFactor = NumberAfter(piece, dol + 1).value_or(2);
        // The colour text ends at the first "%" or "$", whichever order they come in, and at 7
        // characters at most.
        qsizetype end = piece.size();
        if (pct >= 0) end = std::min(end, pct);
        if (dol >= 0) end = std::min(end, dol);
        const TObjRect grown = own.Inflated(inflate / 100.0);
        ring.Left = grown.Left;
        ring.Top = grown.Top;
        ring.Right = grown.Right;
        ring.Bottom = grown.Bottom;
        ring.ColorRect = true;
        ring.Factor = ringFactor / 100.0;
        ring.Color = ctx.ParseColor(piece.left(std::min<qsizetype>(end, 7)));
        rings.push_back(ring);
      }
    }
    own.Factor = factor / 100.0;
    // Without its own rectangle the frame no longer keeps its inside from being painted; its rings
    // count all the same.
    if (!skip) list.push_back(own);
    for (const TObjRect& r : rings) list.push_back(r);
  }
  return list;
}

// The tag decides the colour: empty takes a random one, 7 characters a plain one, and longer text
// a ramp of 7-character colours. A "%n" after the colours is the weight in percent, so "%150"
// means 1.5.
std::vector<TVoroSeed> VoronoiSeeds(TLineContext& ctx, const QString& expression) {
  TDeck& deck = ctx.Deck();
  std::vector<TVoroSeed> seeds;
  for (const TFrameBox& f : ResolvedFrames(ctx, expression, kMaxVoronoiSeeds)) {
    TVoroSeed s;
    // Kept as a fraction: a frame 5 pixels wide has its centre 2.5 pixels from its left edge.
    s.Centre = QPointF(ctx.UnitsToPixelX(false, f.x) + deck.SizeToPixelX(false, f.w) / 2.0,
                       ctx.UnitsToPixelY(false, f.y) + deck.SizeToPixelY(false, f.h) / 2.0);
    QString t = f.tag;
    if (t.isEmpty()) {
      s.Color = IntToColor(ProgramRandom().Random(16777216));
    } else {
      const qsizetype pct = t.indexOf(QLatin1Char('%'));
      if (pct >= 0) {
        int w = 0;
        // A weight that isn't a whole number counts as 1.
        s.Weight = TryStrToInt(t.mid(pct + 1), w) ? w / 100.0 : 1.0;
        t = t.left(pct);
      }
      s.Color = ctx.ParseColor(t.left(7));
      if (t.size() != 7)
        for (qsizetype i = 0; i < t.size(); i += 7) s.Ramp.append(ctx.ParseColor(t.mid(i, 7)));
    }
    // The distances are divided by the weight, so "%0" is treated like no weight.
    if (s.Weight == 0) s.Weight = 1;
    seeds.push_back(s);
  }
  return seeds;
}

// The box the painters visit: the directive's box with CORRECTION, within
// the bitmap.
QRect PaintBox(const QImage& bitmap, int x, int y, int w, int h) {
  // A negative width or height gives an empty box. The painters write into the rows without
  // checking positions, so they rely on this clipping.
  return QRect(x, y, std::max(w, 0), std::max(h, 0)).intersected(bitmap.rect());
}

// Gives each pixel outside the frames a weighted mean of one colour sample per rectangle, taken
// where the way from the pixel to the rectangle's centre meets its edge. The rule may then shift
// the result by dr, dg, db.
void PaintBackground(QImage& bitmap, const QRect& box, const std::vector<TObjRect>& list, bool euclidean, int rule,
                     int dr, int dg, int db, int distance) {
  if (list.empty() || box.isEmpty()) return;
  // Frame-edge samples are read from the picture as it was before painting.
  const QImage before = bitmap.copy();
  std::vector<double> dists;
  std::vector<TColor> colors;
  std::vector<double> factors;
  for (int py = box.top(); py <= box.bottom(); ++py) {
    // Writing whole QRgb values needs a bitmap with 32 bits per pixel.
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(py));
    for (int px = box.left(); px <= box.right(); ++px) {
      const QPoint P(px, py);
      bool inside = false;
      // A circular frame protects only its inner circle, so the corners of its box are painted.
      for (const TObjRect& r : list)
        if (!r.ColorRect && (r.Circular ? r.InInnerCircle(P) : r.Contains(P))) inside = true;
      if (inside) continue;
      dists.clear();
      colors.clear();
      factors.clear();
      for (const TObjRect& r : list) {
        const QPoint C = r.Center();
        QPoint Q;
        bool found = false;
        if (r.Circular) {
          // Slightly inside the circle, so the sample comes from the frame's picture: a radius of
          // 50 is sampled 49.5 pixels from the centre.
          found = PointTowards(C, P, 0.99 * r.InnerRadius(), Q);
        } else {
          double best = 0;
          for (int side = 1; side <= 4; ++side) {
            QPoint a, b, q;
            r.SideEnds(side, a, b);
            if (r.ColorRect) {
              // A pixel may lie inside a ring, where the way to the centre need not cross an edge.
              // So the endless line is used, and of the points on the four sides the one nearest
              // to the pixel is kept.
              if (!LineCrossPoint(P, C, a, b, q)) continue;
              const double d = PointDistance(P, q, true);
              if (!found || d < best) {
                best = d;
                Q = q;
                found = true;
              }
            } else if (SegmentIntersection(P, C, a, b, q)) {
              Q = q;
              found = true;
            }
          }
        }
        if (!found) continue;
        const bool onBitmap = before.rect().contains(Q);
        // Rings use the tag's colour and frames the picture's pixel at the edge; a point outside
        // the bitmap counts as white.
        const TColor c = r.ColorRect ? r.Color : onBitmap ? QRgbToColor(before.pixel(Q)) : clWhite;
        colors.push_back(c);
        dists.push_back(PointDistance(P, Q, euclidean));
        factors.push_back(r.Factor);
      }
      const size_t n = colors.size();
      if (n == 0) continue;
      double red = GetRValue(colors[0]), green = GetGValue(colors[0]), blue = GetBValue(colors[0]);
      if (n > 1) {
        std::vector<double> e(n);
        double sum = 0;
        // With factor 0.02, distances 10 and 60 give 0.819 and 0.301, so shares of about 73 and 27
        // percent.
        for (size_t i = 0; i < n; ++i) sum += e[i] = std::exp(-factors[i] * dists[i]);
        // Large distances can round every weight to 0, and a negative factor can push one to
        // infinity; dividing by either sum would give no usable colour.
        if (sum > 0 && std::isfinite(sum)) {
          red = green = blue = 0;
          for (size_t i = 0; i < n; ++i) {
            const double wgt = e[i] / sum;
            red += GetRValue(colors[i]) * wgt;
            green += GetGValue(colors[i]) * wgt;
            blue += GetBValue(colors[i]) * wgt;
          }
        } else {
          // Every weight vanished far from all frames: the nearest sample wins.
          const size_t k = size_t(std::min_element(dists.begin(), dists.end()) - dists.begin());
          red = GetRValue(colors[k]), green = GetGValue(colors[k]), blue = GetBValue(colors[k]);
        }
      }
      // Counts the pairs of samples whose distances differ by less than `distance`. With
      // `distance` 0 no pair qualifies, and the rule then changes nothing.
      if (rule > 0) {
        int c = 0;
        for (size_t i = 0; i < n; ++i)
          for (size_t j = i + 1; j < n; ++j)
            if (std::abs(dists[i] - dists[j]) < distance) ++c;
        const int half = int(n) / 2;
        // Rules 1 and 2 compare the pairs with half the number of samples, 3 and 4 ask for an even
        // or odd count. Five samples and 3 close pairs satisfy rules 1 and 4.
        const bool apply = c != 0 && ((rule == 1 && c > half) || (rule == 2 && c < half) || (rule == 3 && c % 2 == 0) ||
                                      (rule == 4 && c % 2 == 1));
        if (apply) {
          red += dr;
          green += dg;
          blue += db;
        }
      }
      // The offsets can take a channel below 0 or above 255, so the clamping comes last.
      auto clampByte = [](double v) { return std::clamp(Round(v), 0, 255); };
      row[px] = qRgb(clampByte(red), clampByte(green), clampByte(blue));
    }
  }
}

// Works in two passes over the box: the first paints the cells without a ramp and measures how far
// each cell reaches, the second paints the ramp cells, which need that measure.
void PaintVoronoi(QImage& bitmap, const QRect& box, int separation, std::vector<TVoroSeed>& seeds, bool euclidean,
                  bool flat, bool rgb) {
  if (seeds.empty() || box.isEmpty()) return;
  bool anyRamp = false;
  for (TVoroSeed& s : seeds) {
    s.MaxDistance = 0;
    if (s.Ramp.size() > 1) anyRamp = true;
  }
  std::vector<double> d(seeds.size());
  // Besides returning the nearest seed this fills d with the weighted distances of all seeds for
  // the point, and the code after each call reads them. On a tie the earlier seed wins.
  auto nearest = [&](QPointF p) {
    size_t n = 0;
    for (size_t i = 0; i < seeds.size(); ++i) {
      d[i] = PointDistanceF(p, seeds[i].Centre, euclidean) / seeds[i].Weight;
      if (d[i] < d[n]) n = i;
    }
    return n;
  };
  for (int py = box.top(); py <= box.bottom(); ++py) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(py));
    for (int px = box.left(); px <= box.right(); ++px) {
      const QPointF P(px, py);
      const size_t n = nearest(P);
      TVoroSeed& sn = seeds[n];
      sn.MaxDistance = std::max(sn.MaxDistance, d[n]);
      // How much farther the second nearest seed is. With a single seed it stays at the start
      // value, so no separation is left out.
      double gap = INT_MAX;
      for (size_t i = 0; i < seeds.size(); ++i)
        if (i != n) gap = std::min(gap, std::abs(d[i] - d[n]));
      // This must follow the MaxDistance update above, as the second pass depends on it.
      if (sn.Ramp.size() > 1) continue;
      TColor color = sn.Color;
      // Blends through the seeds in list order: the colour so far sits at a running point and is
      // mixed with the next seed by distance. If the point is 30 away and the seed 10, t is 0.75
      // and the seed gets three quarters. The order of the seeds therefore affects the result.
      if (!flat) {
        color = seeds[0].Color;
        QPointF running = seeds[0].Centre;
        double runningWeight = seeds[0].Weight;
        for (size_t i = 1; i < seeds.size(); ++i) {
          const double m = PointDistanceF(P, running, euclidean) / runningWeight;
          const double q = d[i];
          // On two coincident centres both distances are 0: halfway.
          const double t = m + q > 0 ? m / (m + q) : 0.5;
          color = BlendColor(t, seeds[i].Color, color, rgb);
          // The running point moves towards the seed by the same share as the colour.
          running = running + (seeds[i].Centre - running) * t;
          runningWeight = seeds[i].Weight;
        }
      }
      // Pixels nearly as close to a second seed keep their old colour, which leaves lines between
      // the cells. Separation 0 paints them all.
      if (separation <= gap) row[px] = ColorToQRgb(color);
    }
  }
  if (!anyRamp) return;
  for (int py = box.top(); py <= box.bottom(); ++py) {
    auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(py));
    for (int px = box.left(); px <= box.right(); ++px) {
      // The distances are worked out again, since d holds those of one pixel only.
      const size_t n = nearest(QPointF(px, py));
      const TVoroSeed& s = seeds[n];
      if (s.Ramp.size() <= 1) continue;
      // MaxDistance is 0 when the cell holds nothing but its centre; the first ramp colour is used
      // then.
      row[px] = ColorToQRgb(s.ColorAt(s.MaxDistance > 0 ? d[n] / s.MaxDistance : 0));
    }
  }
}

// The steps both directives share: the box in pixels and the flags.
struct TPaintSetup {
  // The box as the directive gives it, recorded as the element's bounds; `box` is what is really
  // painted.
  int x = 0, y = 0, w = 0, h = 0;
  QString frames, flags;
  QRect box;
};

TPaintSetup ReadPaintSetup(TShapeFrame& f, const QString& keyword) {
  TLineContext& ctx = f.Line();
  // Braces must be replaced before the items are read as positions and sizes below.
  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  const bool cv = f.OnCanvas();
  TPaintSetup s;
  s.x = ctx.UnitsToPixelX(cv, ctx.ParsePosX(f.Pick(2)));
  s.y = ctx.UnitsToPixelY(cv, ctx.ParsePosY(f.Pick(3)));
  s.w = f.SizeX(4);
  s.h = f.SizeY(5);
  s.frames = UpperCase(f.Item(6).trimmed());
  s.flags = ApplyDirectiveFlags(f.Engine().BuildRun(), keyword, f.Has(7) ? UpperCase(f.Pick(7)) : QString());
  // CORRECTION widens only the painted box by a pixel each way; s.w and s.h stay as given.
  const int c = f.Engine().Style().Draw.Correction ? 1 : 0;
  s.box = PaintBox(f.Target().Image(), s.x, s.y, s.w + c, s.h + c);
  return s;
}

}  // namespace

// False means only that the card is outside the range. When the area or the work is too large, a
// warning is logged, nothing is painted, and the bounds are still recorded.
bool TEngine::ExecBACKGROUND(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                             int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  const TPaintSetup s = ReadPaintSetup(f, QStringLiteral("BACKGROUND"));
  int distance = 0;
  if (f.Has(8)) {
    f.SubstituteIfBraced(8);
    distance = f.SizeX(8);
  }
  int offsets[3] = {0, 0, 0};
  for (int i = 9; i <= 11; ++i) {
    if (!f.Has(i)) continue;
    f.SubstituteIfBraced(i);
    // Items 9, 10 and 11 are added to red, green and blue; a missing one adds 0.
    offsets[i - 9] = Round(Line().ParsePosX(f.Pick(i)));
  }
  int rule = 0;
  const char* rules = "SINO";
  // The letters S, I, N, O select rules 1 to 4. With several of them the last in this order wins,
  // so S together with O gives rule 4.
  for (int r = 0; r < 4; ++r)
    if (s.flags.contains(QLatin1Char(rules[r]))) rule = r + 1;
  const bool euclidean = !s.flags.contains(QLatin1Char('M'));
  if (qint64(s.box.width()) * s.box.height() > kMaxProcPixels) {
    LogLine(QStringLiteral("Warning - BACKGROUND area too large, nothing drawn"));
  } else {
    const std::vector<TObjRect> list = BackgroundRects(Line(), s.frames);
    // Every pixel may visit every rectangle, rings included, so the limit is on pixels times
    // rectangles, in 64 bits.
    if (qint64(s.box.width()) * s.box.height() * qint64(list.size()) > kMaxPaintWork)
      LogLine(QStringLiteral("Warning - BACKGROUND with too many frames for its area, nothing drawn"));
    else
      PaintBackground(target.Image(), s.box, list, euclidean, rule, offsets[0], offsets[1], offsets[2], distance);
  }
  f.Finish(s.x, s.y, s.x + s.w, s.y + s.h);
  return true;
}

bool TEngine::ExecVORONOI(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  const TPaintSetup s = ReadPaintSetup(f, QStringLiteral("VORONOI"));
  int separation = 0;
  if (f.Count() >= 8) {
    f.SubstituteIfBlock(8);
    separation = f.SizeX(8);
    // Sizes below one pixel, negative ones included, mean no separation.
    if (separation < 1) separation = 0;
  }
  // H blends in HSV and wins over R, which blends in RGB. With neither, each cell without a ramp
  // has one flat colour.
  const bool hsv = s.flags.contains(QLatin1Char('H'));
  const bool rgb = !hsv && s.flags.contains(QLatin1Char('R'));
  const bool euclidean = !s.flags.contains(QLatin1Char('M'));
  if (qint64(s.box.width()) * s.box.height() > kMaxProcPixels) {
    LogLine(QStringLiteral("Warning - VORONOI area too large, nothing drawn"));
  } else {
    // Not const, because PaintVoronoi stores the measured distances in the seeds.
    std::vector<TVoroSeed> seeds = VoronoiSeeds(Line(), s.frames);
    if (qint64(s.box.width()) * s.box.height() * qint64(seeds.size()) > kMaxPaintWork)
      LogLine(QStringLiteral("Warning - VORONOI with too many frames for its area, nothing drawn"));
    else
      PaintVoronoi(target.Image(), s.box, separation, seeds, euclidean, !hsv && !rgb, rgb);
  }
  f.Finish(s.x, s.y, s.x + s.w, s.y + s.h);
  return true;
}
