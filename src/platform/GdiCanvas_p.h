#pragma once

// Pieces of GdiCanvas shared by its source files; not for other units.

#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QVector>
#include <algorithm>

namespace gdi_detail {

// Coordinates beyond this many pixels are held to it: no bitmap comes near,
// and 64-bit line arithmetic stays exact.
constexpr int kCoordLimit = 1 << 28;
inline int ClampCoord(qint64 v) {
  return int(std::clamp<qint64>(v, -kCoordLimit, kCoordLimit));
}

// Qt samples pixel (x, y) at (x + 0.5, y + 0.5) and counts a centre on a
// left or top edge as outside; our outlines pass through pixel centres and
// count such a centre as inside. Moving the outline by a little less than
// half a pixel gives that rule (Qt rasterises on a 1/64 pixel grid).
constexpr double kFillShift = 0.5 - 1.0 / 32;

// Boxes larger than this are drawn as smooth outlines instead of being
// walked pixel by pixel.
constexpr int kMaxWalk = 1 << 16;

// A box in pixels, left and top inside, right and bottom outside.
struct Box {
  int l = 0, t = 0, r = 0, b = 0;
  int Width() const { return r - l; }
  int Height() const { return b - t; }
  bool Empty() const { return r <= l || b <= t; }
};
// The box with its corners put in order and held to the coordinate limit.
Box NormalBox(int left, int top, int right, int bottom);

// The size of a corner ellipse: the asked size without its sign, at most the box's.
inline int CornerSize(int boxSize, int asked) {
  return int(std::min<qint64>(boxSize, asked < 0 ? -qint64(asked) : qint64(asked)));
}

// The closed outline, counterclockwise from the right end of the middle row,
// of a box with its corners rounded by an ellipse of ew x eh pixels
// (ew = width, eh = height gives the ellipse). Consecutive points are
// neighbouring pixels unless they lie on a straight side.
QVector<QPointF> RoundedBoxOutline(const Box& box, int ew, int eh);

// Points along a cubic Bezier from p0 (left out) to p3 (included), close
// enough for one pixel strokes, appended to `out`.
void FlattenBezier(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3, QVector<QPointF>& out);

// A closed polygon as a path to fill.
QPainterPath PolygonArea(const QVector<QPointF>& points, Qt::FillRule rule);

// The polyline with the points dropped that lie within `tolerance` pixels of
// the line through their neighbours (Douglas-Peucker); the ends are kept.
QVector<QPointF> Simplified(const QVector<QPointF>& points, double tolerance);

// Drops points equal to the one before.
QVector<QPointF> WithoutRepeats(const QVector<QPointF>& points);

}  // namespace gdi_detail
