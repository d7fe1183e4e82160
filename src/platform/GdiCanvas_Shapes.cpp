// Ellipses, rounded boxes, arcs, pies, chords and Bezier curves of GdiCanvas.

#include <cmath>

#include "foundation/u_Math.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiCanvas_p.h"

using namespace gdi_detail;

namespace {

// The lower right quarter of the ellipse that fills a box of w x h pixels,
// relative to the box's top-left pixel: from the rightmost pixel of the
// middle row down to the bottom row, each point a neighbour of the one
// before. The incremental error walk on the pixel grid (after A. Zingl's
// rasterising of an ellipse in a rectangle) keeps both halves of an
// even-sized box symmetric.
QVector<QPoint> EllipseQuarter(int w, int h) {
  const qint64 a = w - 1, b = h - 1;
  qint64 b1 = b & 1;
  qint64 dx = 4 * (1 - a) * b * b, dy = 4 * (b1 + 1) * a * a;
  qint64 err = dx + dy + b1 * a * a;
  qint64 x0 = 0, x1 = a;
  qint64 y0 = (b + 1) / 2, y1 = y0 - b1;
  const qint64 aa8 = 8 * a * a, bb8 = 8 * b * b;
  QVector<QPoint> out;
  do {
    out.append(QPoint(int(x1), int(y0)));
    const qint64 e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      dy += aa8;
      err += dy;
    }
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      dx += bb8;
      err += dx;
    }
  } while (x0 <= x1);
  // Very flat ellipses stop early: finish the tip straight down.
  while (y0 - y1 <= b) {
    out.append(QPoint(int(x1 + 1), int(y0)));
    ++y0;
    --y1;
  }
  QVector<QPoint> unique;
  for (const QPoint& p : out)
    if (unique.isEmpty() || unique.last() != p) unique.append(p);
  return unique;
}

// A smooth outline for boxes too large to walk pixel by pixel; only a small
// part of such a shape can lie on the bitmap.
QVector<QPointF> SmoothOutline(const Box& box, int ew, int eh) {
  QPainterPath path;
  const QRectF r(box.l, box.t, box.Width() - 1.0, box.Height() - 1.0);
  path.addRoundedRect(r, (ew - 1) / 2.0, (eh - 1) / 2.0);
  QVector<QPointF> pts;
  for (const QPolygonF& poly : path.toSubpathPolygons()) pts += poly;
  // Counterclockwise from the right, as the walked outline runs.
  std::reverse(pts.begin(), pts.end());
  return WithoutRepeats(pts);
}

double AngleOf(double dx, double dy) {
  const double a = std::atan2(-dy, dx);  // y grows downwards; angles grow counterclockwise
  return a < 0 ? a + 2 * M_PI : a;
}

}  // namespace

namespace gdi_detail {

QVector<QPointF> RoundedBoxOutline(const Box& box, int ew, int eh) {
  if (ew > kMaxWalk || eh > kMaxWalk) return SmoothOutline(box, ew, eh);
  const QVector<QPoint> q = EllipseQuarter(ew, eh);
  // Each corner is the quarter mirrored into the corner's ew x eh box.
  const int rx = box.r - ew, by = box.b - eh;
  auto tr = [&](const QPoint& p) { return QPointF(rx + p.x(), box.t + (eh - 1 - p.y())); };
  auto tl = [&](const QPoint& p) { return QPointF(box.l + (ew - 1 - p.x()), box.t + (eh - 1 - p.y())); };
  auto bl = [&](const QPoint& p) { return QPointF(box.l + (ew - 1 - p.x()), by + p.y()); };
  auto br = [&](const QPoint& p) { return QPointF(rx + p.x(), by + p.y()); };
  QVector<QPointF> out;
  out.reserve(q.size() * 4);
  for (int i = 0; i < q.size(); ++i) out.append(tr(q[i]));       // east to north
  for (int i = q.size() - 1; i >= 0; --i) out.append(tl(q[i]));  // north to west
  for (int i = 0; i < q.size(); ++i) out.append(bl(q[i]));       // west to south
  for (int i = q.size() - 1; i >= 0; --i) out.append(br(q[i]));  // south to east
  out = WithoutRepeats(out);
  if (out.size() > 1 && out.first() == out.last()) out.removeLast();
  return out;
}

void FlattenBezier(const QPointF& start, const QPointF& c1, const QPointF& c2, const QPointF& end,
                   QVector<QPointF>& out) {
  // Copies: a caller may pass points of `out` itself, which appending moves.
  const QPointF p0 = start, p1 = c1, p2 = c2, p3 = end;
  // Enough steps that no chord strays a quarter pixel from the curve: the
  // second differences of the control polygon bound the curvature.
  const QPointF d1 = p0 - 2 * p1 + p2, d2 = p1 - 2 * p2 + p3;
  const double dd = std::max(std::hypot(d1.x(), d1.y()), std::hypot(d2.x(), d2.y()));
  const int steps = int(std::clamp(std::ceil(std::sqrt(dd * 3.0)), 1.0, 1024.0));
  QPointF last = out.isEmpty() ? p0 : out.last();
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    const QPointF p = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    const QPointF r(Round(p.x()), Round(p.y()));
    if (r != last) out.append(r);
    last = r;
  }
  if (out.isEmpty() || out.last() != p3) out.append(p3);
}

}  // namespace gdi_detail

void GdiCanvas::Ellipse(int left, int top, int right, int bottom) {
  const Box b = ShapeBox(left, top, right, bottom);
  if (b.Empty()) return;
  const QVector<QPointF> outline = RoundedBoxOutline(b, b.Width(), b.Height());
  if (pathOpen_) return RecordFigure(outline, true);
  DrawShape(outline, true, Qt::WindingFill);
}

void GdiCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  const Box b = ShapeBox(left, top, right, bottom);
  if (b.Empty()) return;
  const int ew = CornerSize(b.Width(), ellipseWidth), eh = CornerSize(b.Height(), ellipseHeight);
  // Corners of one or two pixels round nothing.
  if (ew <= 2 || eh <= 2) return Rectangle(left, top, right, bottom);
  const QVector<QPointF> outline = RoundedBoxOutline(b, ew, eh);
  if (pathOpen_) return RecordFigure(outline, true);
  DrawShape(outline, true, Qt::WindingFill);
}

// The outline points of the ellipse in `box` from the ray towards `start`
// counterclockwise to the ray towards `end`, both ends included; the whole
// ellipse when the two rays are the same.
QVector<QPointF> GdiCanvas::ArcPoints(const QRect& box, QPoint start, QPoint end) const {
  const Box b{box.left(), box.top(), box.left() + box.width(), box.top() + box.height()};
  const QVector<QPointF> outline = RoundedBoxOutline(b, b.Width(), b.Height());
  const int n = outline.size();
  if (n == 0) return {};
  // Rays leave the centre pixel of the box (halves rounded down).
  const double cx = b.l + b.Width() / 2, cy = b.t + b.Height() / 2;
  // Angles of the outline points, made to rise through one turn.
  QVector<double> ang(n);
  for (int i = 0; i < n; ++i) {
    ang[i] = AngleOf(outline[i].x() - cx, outline[i].y() - cy);
    if (i > 0) {
      while (ang[i] < ang[i - 1] - M_PI) ang[i] += 2 * M_PI;
    }
  }
  auto find = [&](const QPoint& ray) {
    double a = AngleOf(ray.x() - cx, ray.y() - cy);
    while (a < ang[0]) a += 2 * M_PI;
    while (a >= ang[0] + 2 * M_PI) a -= 2 * M_PI;
    int i = 0;
    while (i < n && ang[i] < a) ++i;
    return i % n;
  };
  const int s = find(start);
  int e = find(end);
  if (e <= s) e += n;
  QVector<QPointF> pts;
  pts.reserve(e - s + 1);
  for (int i = s; i <= e; ++i) pts.append(outline[i % n]);
  return pts;
}

// kind 0: arc (open, pen only), 1: chord, 2: pie.
void GdiCanvas::ArcShape(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, int kind) {
  const Box b = ShapeBox(left, top, right, bottom);
  if (b.Empty()) return;
  QVector<QPointF> pts = ArcPoints(QRect(b.l, b.t, b.Width(), b.Height()), QPoint(ClampCoord(x1), ClampCoord(y1)),
                                   QPoint(ClampCoord(x2), ClampCoord(y2)));
  if (kind == 2) pts.append(QPointF(b.l + b.Width() / 2, b.t + b.Height() / 2));
  if (pathOpen_) return RecordFigure(pts, kind != 0);
  if (kind == 0) return StrokeFigures({Figure{WithoutRepeats(pts), false}});
  DrawShape(WithoutRepeats(pts), true, Qt::WindingFill);
}

void GdiCanvas::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  ArcShape(left, top, right, bottom, x1, y1, x2, y2, 0);
}

void GdiCanvas::Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  ArcShape(left, top, right, bottom, x1, y1, x2, y2, 1);
}

void GdiCanvas::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
  ArcShape(left, top, right, bottom, x1, y1, x2, y2, 2);
}
