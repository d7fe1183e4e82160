/*
 * Places the characters of a text one by one along a curved path and paints each turned to the
 * path's direction. The ellipse and single-curve entry points build a list of Bezier points and
 * hand it to DrawTextOnBezier, which flattens it to a polyline, lays the characters out by
 * distance walked along it, and then paints the resulting layout. Layout and painting meet in the
 * glyph list alone: a glyph's cell origin and whole-degree turn are settled before a painter is
 * touched, which is why measuring works without one. Angles count y upward while pixels count it
 * downward, so signs flip wherever the two meet.
 */
#include "platform/GdiTextCurve.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Math.h"

namespace {

constexpr double Pi = std::numbers::pi;

// Sums are formed in 64 bits and pinned here, so a coordinate pushed too far stops at the edge of
// the int range instead of wrapping to the other side.
int ClampInt(qint64 v) {
  return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Going through UCS-4 turns a surrogate pair into one entry, so such a character gets one width
// and one place on the path.
QVector<char32_t> CodePoints(const QString& text) {
  QVector<char32_t> codes;
  for (char32_t c : text.toUcs4()) codes << c;
  return codes;
}

// The fractional part: what follows the point, with the sign of x.
double Frac(double x) {
  double whole = 0;
  return std::modf(x, &whole);
}

// The two vectors run in parallel, with dist[0] = 0 and the last entry equal to the path length.
// PointAt reads the points at i - 1 and i, so a walk needs at least two points and an index
// starting at 1.
struct TWalk {
  QVector<QPoint> points;
  QVector<double> dist;  // running distance along the points
};

// The point at distance `pos` along the walk, seen from segment index `i`
// (which only moves forward), and the direction of that segment.
QPoint PointAt(const TWalk& w, double pos, qsizetype& i, double& direction) {
  // The index stops at the last point, so positions past the end stay on the last segment. It does
  // not step back either: a position before the current segment, as with negative spacing or a
  // centred text longer than the path, gives a negative t and extends the segment backwards.
  const qsizetype n = w.points.size();
  while (i < n - 1 && pos > w.dist[i]) ++i;
  direction = SegmentAngle(w.points[i - 1], w.points[i]);
  // A position exactly on a vertex returns that vertex without rounding, with the direction of the
  // segment that ends there.
  if (pos == w.dist[i]) return w.points[i];
  const double seg = w.dist[i] - w.dist[i - 1];
  const double t = seg != 0 ? (pos - w.dist[i - 1]) / seg : pos - w.dist[i - 1];
  // Past the end the last segment's line carries on.
  return LerpPoint(w.points[i - 1], w.points[i], t);
}

// Shared by the path layout and DrawRotatedChar, so both turn and offset a character alike. The
// origin is found by stepping from the centre along the angle and then at right angles to it; a
// negative amount becomes a positive distance in the opposite direction.
TCurveGlyph PlaceGlyph(char32_t code, int width, QPoint center, double angle, int along, int up) {
  TCurveGlyph g;
  g.code = code;
  g.width = width;
  g.center = center;
  g.angle = angle;
  // One turn is taken off above 180, so 3 pi / 2 becomes 270 and then -90. The offsets below use
  // the unrounded angle; the whole degrees serve the drawing.
  int degrees = Round(angle * 180.0 / Pi);
  if (degrees > 180) degrees -= 360;
  // A character on a level stretch is still turned by one degree, so every
  // character of a path goes through the same turned rendering.
  if (degrees == 0) degrees = 1;
  g.degrees = degrees;
  QPoint r = center;
  if (along < 0) {
    r = MovePoint(r, -along, angle + Pi);
  } else if (along > 0) {
    r = MovePoint(r, along, angle);
  }
  if (up < 0) {
    r = MovePoint(r, -up, angle + Pi / 2);
  } else if (up > 0) {
    r = MovePoint(r, up, angle - Pi / 2);
  }
  g.origin = r;
  return g;
}

void DrawGlyphAt(QPainter& painter, const GdiFontMetrics& font, const TGdiTextStyle& style, QPoint origin, int degrees,
                 char32_t code, double outlineWidth) {
  const QString text = QString::fromUcs4(&code, 1);
  const QFont qfont = font.Font(style.antialias);
  const QColor color = QColor::fromRgb(ColorToQRgb(style.color));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, style.antialias);
  painter.setRenderHint(QPainter::TextAntialiasing, style.antialias);
  // Translating before rotating makes the cell's top-left corner the pivot. Qt turns clockwise for
  // positive angles, hence the minus sign for a counterclockwise count.
  painter.translate(origin);
  painter.rotate(-degrees);
  if (outlineWidth != 0) {
    QPainterPath path;
    // Qt places text by its baseline, so the ascent is added to bring the top of the cell onto the
    // origin.
    path.addText(QPointF(0, font.Ascent()), qfont, text);
    QPen pen(color);
    // A negative or small width ends as 0, which Qt draws as a one-pixel cosmetic line, so the
    // outline stays visible.
    pen.setWidth(std::max(Round(outlineWidth), 0));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(style.brushColor == clNone ? QBrush(Qt::NoBrush)
                                                : QBrush(QColor::fromRgb(ColorToQRgb(style.brushColor))));
    painter.drawPath(path);
  } else {
    painter.setFont(qfont);
    painter.setPen(color);
    painter.drawText(QPointF(0, font.Ascent()), text);
  }
  painter.restore();
}

}  // namespace

QPoint MovePoint(QPoint p, double distance, double angle) {
  // The sine term is subtracted because pixel y grows downward: 10 pixels at pi / 2 from (50, 50)
  // lands on (50, 40).
  return QPoint(ClampInt(qint64(p.x()) + Round(distance * std::cos(angle))),
                ClampInt(qint64(p.y()) - Round(distance * std::sin(angle))));
}

QPoint LerpPoint(QPoint p, QPoint q, double t) {
  // Far extrapolations end at the edge of the integer range.
  auto lerp = [t](int a, int b) {
    if (a == b) return a;
    // The bound of 2^40 lies far outside the int range yet leaves the 64-bit sum below no room to
    // overflow; ClampInt then does the final pinning.
    const qint64 delta = std::clamp<qint64>(Round64((double(b) - a) * t), -(qint64(1) << 40), qint64(1) << 40);
    return ClampInt(qint64(a) + delta);
  };
  return QPoint(lerp(p.x(), q.x()), lerp(p.y(), q.y()));
}

double SegmentAngle(QPoint p, QPoint q) {
  if (p.x() == q.x()) return q.y() <= p.y() ? Pi / 2 : 3 * Pi / 2;
  // The y difference is negated to count upward, and doubles keep it from overflowing. From (0, 0)
  // to (10, 10) atan2 gives -pi / 4, raised to 7 pi / 4, which PlaceGlyph turns into -45 degrees,
  // a slope down to the right.
  double a = std::atan2(-(double(q.y()) - p.y()), double(q.x()) - p.x());
  if (a < 0) a += 2 * Pi;
  return a;
}

QVector<QPoint> FlattenBezier(const QVector<QPoint>& points) {
  QVector<QPoint> flat;
  if (points.isEmpty()) return flat;
  QPainterPath path(points[0]);
  // Each segment starts where the previous one ended, so the curves form one subpath and the first
  // polygon below holds all of it. Points left over after the last full group of three are
  // ignored.
  for (qsizetype i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
  const QList<QPolygonF> polygons = path.toSubpathPolygons();
  if (polygons.isEmpty()) {
    flat << points[0];
    return flat;
  }
  for (const QPointF& pf : polygons.first()) {
    const QPoint pt(Round(pf.x()), Round(pf.y()));
    // Repeated points would make segments of no length and no direction.
    if (flat.isEmpty() || flat.last() != pt) flat << pt;
  }
  return flat;
}

// Works in path distance: measure the polyline, settle the gap, then step from centre to centre,
// asking PointAt for the place and direction. An empty text or a path without two distinct points
// returns an empty layout with spacing 0.
TCurveTextLayout LayoutTextOnPolyline(const GdiFontMetrics& font, const QVector<QPoint>& polyline, const QString& text,
                                      double circleAngle, bool closed, bool justify, double charSpace, int align) {
  TCurveTextLayout layout;
  QVector<char32_t> codes = CodePoints(text);
  if (codes.isEmpty()) return layout;
  TWalk walk;
  for (const QPoint& pt : polyline) {
    // Repeated points would make segments of no length and no direction.
    if (walk.points.isEmpty() || walk.points.last() != pt) walk.points << pt;
  }
  // Writing backwards from the path's end pins the last character there. Reversing the points
  // turns each direction by half a turn, and the added 180 degrees undoes it: a level path reads
  // pi reversed, then 360, which PlaceGlyph reduces to 0 and draws as 1. The glyph list then holds
  // the last character first.
  if (align == 2) {
    std::reverse(walk.points.begin(), walk.points.end());
    std::reverse(codes.begin(), codes.end());
    circleAngle += 180;
  }
  // A path that collapses to one point has no direction to write along.
  if (walk.points.size() < 2) return layout;
  double d = 0;
  for (qsizetype i = 0; i < walk.points.size(); ++i) {
    if (i > 0) d += PointDistanceF(walk.points[i - 1], walk.points[i], true);
    walk.dist << d;
  }
  const double length = d;
  layout.pathLength = length;

  QVector<int> widths;
  double sum = 0;
  for (char32_t c : codes) {
    widths << font.CharWidth(c);
    sum += widths.last();
  }
  const qsizetype n = codes.size();
  double s = charSpace;
  // A single character would divide by zero on an open path, so its gap is 0. For a length of 100
  // and five characters 10 wide, an open path gets (100 - 50) / 4 = 12.5 and a closed one 50 / 5 =
  // 10.
  if (justify) s = n == 1 ? 0.0 : (length - sum) / double(closed ? n : n - 1);
  layout.spacing = s;

  // Lifts the cell so that the path crosses it two thirds of the way down: a height of 20 gives
  // -13.
  const int up = -Trunc(2.0 / 3.0 * font.Height());
  const double extra = circleAngle * Pi / 180;
  // Kept across the whole loop, so the path is walked once rather than searched again for each
  // character.
  qsizetype seg = 1;
  if (align == 1) {
    // Centred: the run of characters and gaps sits in the middle of the
    // path; positions keep their fractions.
    double pos = (length - ((n - 1) * s + sum)) / 2;
    for (qsizetype j = 1; j <= n; ++j) {
      const double h = widths[j - 1] / 2.0;
      pos += h;
      double direction = 0;
      const QPoint at = PointAt(walk, pos, seg, direction);
      layout.glyphs << PlaceGlyph(codes[j - 1], widths[j - 1], at, direction + extra, -Round(h), up);
      pos = Trunc(Frac(j * s) + s) + pos + h;
    }
  } else {
    // Whole-pixel positions; the fraction of the spacing is spread over the
    // characters so the gaps average out to it.
    qint64 pos = 0;
    for (qsizetype j = 1; j <= n; ++j) {
      const int h = Round(widths[j - 1] / 2.0);
      pos += h;
      double direction = 0;
      const QPoint at = PointAt(walk, double(pos), seg, direction);
      layout.glyphs << PlaceGlyph(codes[j - 1], widths[j - 1], at, direction + extra, -h, up);
      // With a spacing of 12.5 the gaps come out as 13, 12, 13, 12, so five characters 10 wide
      // have centres at 5, 28, 50, 73 and 95 and the last one ends at 100.
      pos = pos + Trunc(Frac(j * s) + s) + h;
    }
  }
  return layout;
}

TCurveTextLayout LayoutTextOnBezier(const GdiFontMetrics& font, const QVector<QPoint>& points, const QString& text,
                                    double circleAngle, bool closed, bool justify, double charSpace, int align) {
  const qsizetype high = points.size() - 1;
  // Accepts 4, 7, 10 and so on points, one start point plus three per segment.
  if (text.isEmpty() || high < 3 || high % 3 != 0) return TCurveTextLayout();
  return LayoutTextOnPolyline(font, FlattenBezier(points), text, circleAngle, closed, justify, charSpace, align);
}

void DrawCurveText(QPainter& painter, const GdiFontMetrics& font, const TGdiTextStyle& style,
                   const TCurveTextLayout& layout, double outlineWidth) {
  if (!painter.isActive()) return;
  for (const TCurveGlyph& g : layout.glyphs)
    DrawGlyphAt(painter, font, style, g.origin, g.degrees, g.code, outlineWidth);
}

double DrawTextOnBezier(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style,
                        const QVector<QPoint>& points, const QString& text, double circleAngle, bool closed,
                        bool justify, double charSpace, double outlineWidth, int align) {
  // One metrics object serves both steps, so the widths that spaced the characters and the ascent
  // that places them come from the same font.
  const GdiFontMetrics metrics(font);
  const TCurveTextLayout layout =
      LayoutTextOnBezier(metrics, points, text, circleAngle, closed, justify, charSpace, align);
  if (painter) DrawCurveText(*painter, metrics, style, layout, outlineWidth);
  return layout.spacing;
}

QVector<QPoint> EllipseTextPath(const QRect& box, bool clockwise, int arc, int offset) {
  offset = std::clamp(offset, 0, 99);
  // The percentage is shared between two opposite sides, hence 200: an offset of 50 on a width of
  // 200 takes 50 from each side and leaves 100. The limit of 99 above keeps the inset from using
  // up the whole box.
  const int u = Round(offset * double(box.width()) / 200);
  const int v = Round(offset * double(box.height()) / 200);
  const int left = box.left() + u;
  // Built from left + width because QRect::right() is one pixel less.
  const int right = ClampInt(qint64(box.left()) + box.width() - u);
  const int top = box.top() + v;
  const int bottom = ClampInt(qint64(box.top()) + box.height() - v);
  const double w = double(right) - left;
  const double h = double(bottom) - top;
  // Four cubic arcs approximate the ellipse; tan(pi / 8) gives the handles.
  const int mid = left + Round(w / 2);
  const int cy = top + Round(h / 2);
  // The handle is the half axis times 4/3 tan(pi / 8), written in terms of the full width: 200
  // gives 55.
  const int kx = Round(w * 2 * 0.41421356237309504876 / 3);
  const int ky = Round(h * 2 * 0.41421356237309504876 / 3);
  QVector<QPoint> p;
  if (clockwise) {
    // Both orders list whole quarter arcs from the top centre, so dropping points from the tail
    // shortens the path without moving its start. The last point repeats the first and closes the
    // ellipse.
    p = {{mid, top},         {mid + kx, top}, {right, cy - ky},   {right, cy},     {right, cy + ky},
         {mid + kx, bottom}, {mid, bottom},   {mid - kx, bottom}, {left, cy + ky}, {left, cy},
         {left, cy - ky},    {mid - kx, top}, {mid, top}};
  } else {
    p = {{mid, top},         {mid - kx, top}, {left, cy - ky},    {left, cy},       {left, cy + ky},
         {mid - kx, bottom}, {mid, bottom},   {mid + kx, bottom}, {right, cy + ky}, {right, cy},
         {right, cy - ky},   {mid + kx, top}, {mid, top}};
  }
  // Three points per quarter plus the start: 10 for three quarters, 7 for half, 4 for one; other
  // values keep all 13.
  const int count = arc == 1 ? 10 : arc == 2 ? 7 : arc == 3 ? 4 : 13;
  p.resize(count);
  return p;
}

double DrawTextOnEllipse(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text,
                         const QRect& box, bool clockwise, bool justify, int arc, int offset, double outlineWidth,
                         double circleAngle, double charSpace, int align) {
  // Half and quarter arcs spread a justified text from end to end; the other values divide the
  // free length by the full character count, leaving a gap after the last one.
  const bool closed = !(arc == 2 || arc == 3);
  return DrawTextOnBezier(painter, font, style, EllipseTextPath(box, clockwise, arc, offset), text, circleAngle, closed,
                          justify, charSpace, outlineWidth, align);
}

double DrawTextOnCurve(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text,
                       QPoint p0, QPoint p1, QPoint p2, QPoint p3, bool justify, double outlineWidth,
                       double circleAngle, double charSpace, int align) {
  return DrawTextOnBezier(painter, font, style, {p0, p1, p2, p3}, text, circleAngle, false, justify, charSpace,
                          outlineWidth, align);
}

void DrawRotatedChar(QPainter& painter, const GdiFontMetrics& font, const TGdiTextStyle& style, QPoint point,
                     char32_t code, double angle, double outlineWidth, int along, int up) {
  const TCurveGlyph g = PlaceGlyph(code, font.CharWidth(code), point, angle, along, up);
  DrawGlyphAt(painter, font, style, g.origin, g.degrees, code, outlineWidth);
}
