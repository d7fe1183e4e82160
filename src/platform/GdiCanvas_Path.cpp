// Recorded paths of GdiCanvas: figures gathered between BeginPath and
// EndPath, then stroked, filled or made into a clip region.

#include "foundation/u_Math.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiCanvas_p.h"

using namespace gdi_detail;

// Gathers points with type codes into path_ while a path is open, then strokes them, fills them or
// turns them into a region. The consuming calls refuse to run until EndPath has cleared pathOpen_,
// and on success they empty path_, so one recording serves one of them. Curves stay as groups of
// three BezierTo points until PathFigures or FlattenPath breaks them into lines. Strokes work on
// the figures directly, while fills and regions go through PathArea.
void GdiCanvas::BeginPath() {
  path_.clear();
  pathOpen_ = true;
}

// Keeps the recorded points; only the flag changes, which is what lets the consuming calls
// proceed.
void GdiCanvas::EndPath() {
  pathOpen_ = false;
}

void GdiCanvas::AbortPath() {
  path_.clear();
  pathOpen_ = false;
}

void GdiCanvas::DiscardPath() {
  path_.clear();
}

void GdiCanvas::CloseFigure() {
  // MoveTo (0x06) contains the LineTo and BezierTo bits, so types are compared whole rather than
  // tested bit by bit. A lone start point is never marked closed.
  if (pathOpen_ && !path_.isEmpty() && path_.last().type != TPathPoint::MoveTo)
    path_.last().type |= TPathPoint::CloseFigure;
}

void GdiCanvas::RecordFigure(const QVector<QPointF>& points, bool closed) {
  if (points.isEmpty()) return;
  // A trailing MoveTo has no line attached yet, so the new figure's own start replaces it. A
  // closed triangle is then stored as types 0x06, 0x02, 0x03.
  if (!path_.isEmpty() && path_.last().type == TPathPoint::MoveTo) path_.removeLast();
  path_.append(PathElem{points[0], TPathPoint::MoveTo});
  for (int i = 1; i < points.size(); ++i) path_.append(PathElem{points[i], TPathPoint::LineTo});
  if (closed && points.size() > 1) path_.last().type |= TPathPoint::CloseFigure;
}

void GdiCanvas::RecordBeziers(const QVector<QPoint>& points) {
  // Integer division drops leftover points: 6 points give (6 - 1) / 3 = 1 segment, using points 0
  // to 3. The caller must pass at least the start point, since points[0] is read unconditionally.
  const int segments = (points.size() - 1) / 3;
  if (!path_.isEmpty() && path_.last().type == TPathPoint::MoveTo) path_.removeLast();
  path_.append(PathElem{QPointF(ClampCoord(points[0].x()), ClampCoord(points[0].y())), TPathPoint::MoveTo});
  for (int i = 1; i <= 3 * segments; ++i)
    path_.append(PathElem{QPointF(ClampCoord(points[i].x()), ClampCoord(points[i].y())), TPathPoint::BezierTo});
}

void GdiCanvas::AddQtPath(const QPainterPath& path) {
  if (!pathOpen_) return;
  // Qt's pixel (x, y) spans x .. x + 1; ours is centred on x.
  const QPainterPath moved = path.translated(-0.5, -0.5);
  auto closeLast = [&] {
    if (!path_.isEmpty() && path_.last().type != TPathPoint::MoveTo) path_.last().type |= TPathPoint::CloseFigure;
  };
  auto clamped = [](double x, double y) {
    return QPointF(std::clamp<double>(x, -kCoordLimit, kCoordLimit), std::clamp<double>(y, -kCoordLimit, kCoordLimit));
  };
  for (int i = 0; i < moved.elementCount(); ++i) {
    const QPainterPath::Element e = moved.elementAt(i);
    const QPointF p = clamped(e.x, e.y);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        closeLast();
        path_.append(PathElem{p, TPathPoint::MoveTo});
        break;
      case QPainterPath::LineToElement:
        path_.append(PathElem{p, TPathPoint::LineTo});
        break;
      case QPainterPath::CurveToElement:
      // Qt stores a cubic as one CurveToElement followed by two CurveToDataElements, which yields
      // the three BezierTo entries the flattening code expects.
      case QPainterPath::CurveToDataElement:
        path_.append(PathElem{p, TPathPoint::BezierTo});
        break;
    }
  }
  closeLast();
}

void GdiCanvas::FlattenPath() {
  if (pathOpen_) return;
  QVector<PathElem> flat;
  for (int i = 0; i < path_.size(); ++i) {
    const PathElem& e = path_[i];
    // The first element is copied as it is, so flat.last() below always has a point to start the
    // curve from.
    if ((e.type & ~TPathPoint::CloseFigure) != TPathPoint::BezierTo || flat.isEmpty()) {
      flat.append(e);
      continue;
    }
    if (i + 2 >= path_.size()) break;  // an unfinished curve
    QVector<QPointF> line;
    FlattenBezier(flat.last().point, path_[i].point, path_[i + 1].point, path_[i + 2].point, line);
    for (const QPointF& p : line) flat.append(PathElem{p, TPathPoint::LineTo});
    // The close flag sits on the curve's end point and must move to the last line piece, or the
    // figure would become open.
    flat.last().type |= path_[i + 2].type & TPathPoint::CloseFigure;
    i += 2;
  }
  path_ = flat;
}

QVector<TPathPoint> GdiCanvas::GetPath() const {
  QVector<TPathPoint> out;
  if (pathOpen_) return out;
  out.reserve(path_.size());
  for (const PathElem& e : path_) out.append(TPathPoint{QPoint(Round(e.point.x()), Round(e.point.y())), e.type});
  return out;
}

QVector<GdiCanvas::Figure> GdiCanvas::PathFigures() const {
  QVector<Figure> figures;
  for (int i = 0; i < path_.size(); ++i) {
    const PathElem& e = path_[i];
    const quint8 kind = e.type & ~TPathPoint::CloseFigure;
    if (kind == TPathPoint::MoveTo || figures.isEmpty()) {
      figures.append(Figure{{e.point}, false});
    } else if (kind == TPathPoint::BezierTo) {
      if (i + 2 >= path_.size()) break;
      FlattenBezier(figures.last().points.last(), e.point, path_[i + 1].point, path_[i + 2].point,
                    figures.last().points);
      i += 2;
    } else {
      figures.last().points.append(e.point);
    }
    // After a curve, i already points at its end point, so this reads the flag from there and not
    // from the first control point.
    if (path_[i].type & TPathPoint::CloseFigure) figures.last().closed = true;
  }
  return figures;
}

QPainterPath GdiCanvas::PathArea() const {
  QPainterPath area;
  // The fill mode is read when the path is consumed, so a change made after recording still
  // counts.
  area.setFillRule(s_.fillMode == TPolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
  for (const Figure& f : PathFigures()) {
    if (f.points.size() < 2) continue;
    area.moveTo(f.points[0]);
    for (int i = 1; i < f.points.size(); ++i) area.lineTo(f.points[i]);
    area.closeSubpath();  // filling closes every figure
  }
  return area;
}

void GdiCanvas::StrokePath() {
  if (pathOpen_) return;
  StrokeFigures(PathFigures());
  DiscardPath();
}

void GdiCanvas::FillPath() {
  if (pathOpen_) return;
  FillArea(PathArea());
  DiscardPath();
}

void GdiCanvas::StrokeAndFillPath() {
  if (pathOpen_) return;
  // Filling comes first so that the pen's pixels end up on top of the brush's.
  FillArea(PathArea());
  StrokeFigures(PathFigures());
  DiscardPath();
}

bool GdiCanvas::SelectClipPath(TRegionMode mode) {
  // While recording is still open, both the clip and the path stay untouched.
  if (pathOpen_) return false;
  ExtSelectClipRgn(RegionOf(PathArea(), false), mode);
  DiscardPath();
  return true;
}

QRegion GdiCanvas::PathToRegion() {
  if (pathOpen_) return QRegion();
  // The region has to be built before the path is discarded, because PathArea reads path_.
  const QRegion region = RegionOf(PathArea(), false);
  DiscardPath();
  return region;
}
