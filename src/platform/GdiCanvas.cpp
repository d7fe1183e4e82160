#include "platform/GdiCanvas.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

#include "foundation/u_Math.h"
#include "platform/GdiCanvas_p.h"

using namespace gdi_detail;

namespace {

QColor ToQColor(TColor c) {
  return QColor::fromRgb(ColorToQRgb(c));
}

// The hatch patterns repeat every 8 pixels; (x, y) is the place in the tile.
bool HatchBit(TBrushStyle style, int x, int y) {
  switch (style) {
    case TBrushStyle::Horizontal:
      return y == 3;
    case TBrushStyle::Vertical:
      return x == 4;
    case TBrushStyle::FDiagonal:
      return x == y;
    case TBrushStyle::BDiagonal:
      return x + y == 7;
    case TBrushStyle::Cross:
      return x == 4 || y == 3;
    case TBrushStyle::DiagCross:
      return x == y || x + y == 7;
    default:
      return false;
  }
}

// ---- One pixel lines -------------------------------------------------------

// Calls plot(x, y, k) for the pixels of the line from p to q that lie within
// `bounds`, q itself left out; k counts the steps from p along the longer
// axis. Where the line passes exactly between two pixels, lines drawn
// upwards or leftwards take the other one, so that a line and its reverse
// cover the same pixels. Costs at most one step per pixel of `bounds`, however
// long the line.
template <class Plot>
void WalkLine(QPoint p, QPoint q, const QRect& bounds, Plot plot) {
  const qint64 dx = qint64(q.x()) - p.x(), dy = qint64(q.y()) - p.y();
  if (dx == 0 && dy == 0) return;
  const qint64 adx = std::abs(dx), ady = std::abs(dy);
  const bool xMajor = adx > ady;
  const bool bias = (dy > 0 && dx <= 0 && !xMajor) || (dy <= 0 && dx < 0) || (dy <= 0 && dx >= 0 && xMajor);
  const qint64 major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  const int sMaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int sMin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
  const qint64 j0 = xMajor ? p.x() : p.y(), m0 = xMajor ? p.y() : p.x();
  const qint64 jLo = xMajor ? bounds.left() : bounds.top(), jHi = xMajor ? bounds.right() : bounds.bottom();
  const qint64 mLo = xMajor ? bounds.top() : bounds.left(), mHi = xMajor ? bounds.bottom() : bounds.right();
  qint64 kLo = sMaj > 0 ? jLo - j0 : j0 - jHi;
  qint64 kHi = sMaj > 0 ? jHi - j0 : j0 - jLo;
  kLo = std::max<qint64>(kLo, 0);
  kHi = std::min<qint64>(kHi, major - 1);
  for (qint64 k = kLo; k <= kHi; ++k) {
    // Minor steps taken before step k, the closed form of the error walk.
    const qint64 n = (2 * minor * k + major + (bias ? 1 : 0) - 1) / (2 * major);
    const qint64 m = m0 + sMin * n;
    if (m < mLo || m > mHi) continue;
    const qint64 j = j0 + sMaj * k;
    plot(int(xMajor ? j : m), int(xMajor ? m : j), k);
  }
}

// Pixels gathered into as few rectangles as lines allow.
struct Runs {
  QVector<QRect> rects;
  void Add(int x, int y) {
    if (!rects.isEmpty()) {
      QRect& r = rects.last();
      if (r.height() == 1 && r.top() == y) {
        if (r.right() + 1 == x) return r.setRight(x);
        if (r.left() - 1 == x) return r.setLeft(x);
      }
      if (r.width() == 1 && r.left() == x) {
        if (r.bottom() + 1 == y) return r.setBottom(y);
        if (r.top() - 1 == y) return r.setTop(y);
      }
    }
    rects.append(QRect(x, y, 1, 1));
  }
};

// A dash pattern walked pixel by pixel: mark, space, mark, ... (even count).
struct PixelDashes {
  QVector<qint64> entries;
  qint64 total = 0;
  bool MarkAt(qint64 pos) const {
    pos %= total;
    for (int i = 0; i < entries.size(); ++i) {
      if (pos < entries[i]) return i % 2 == 0;
      pos -= entries[i];
    }
    return true;
  }
};

// A user pattern as the walkers take it: odd counts repeat with marks and
// spaces swapped; nothing to walk (solid) when it has no length.
template <class T>
QVector<T> EvenPattern(const QVector<quint32>& dashes) {
  QVector<T> out;
  for (quint32 d : dashes) out.append(T(d));
  if (out.size() % 2) out += QVector<T>(out);
  T total = 0;
  for (T d : out) total += d;
  if (total <= 0) out.clear();
  return out;
}

// Standard styles of a geometric pen, in pen widths.
QVector<int> GeometricUnits(TPenStyle style) {
  switch (style) {
    case TPenStyle::Dash:
      return {3, 1};
    case TPenStyle::Dot:
      return {1, 1};
    case TPenStyle::DashDot:
      return {3, 1, 1, 1};
    case TPenStyle::DashDotDot:
      return {3, 1, 1, 1, 1, 1};
    default:
      return {};
  }
}

PixelDashes ThinDashes(const TGdiPen& pen) {
  PixelDashes d;
  QVector<int> units;
  switch (pen.style) {
    case TPenStyle::Dash:
      units = pen.geometric ? GeometricUnits(pen.style) : QVector<int>{18, 6};
      break;
    case TPenStyle::Dot:
      units = pen.geometric ? GeometricUnits(pen.style) : QVector<int>{3, 3};
      break;
    case TPenStyle::DashDot:
      units = pen.geometric ? GeometricUnits(pen.style) : QVector<int>{9, 6, 3, 6};
      break;
    case TPenStyle::DashDotDot:
      units = pen.geometric ? GeometricUnits(pen.style) : QVector<int>{9, 3, 3, 3, 3, 3};
      break;
    case TPenStyle::Alternate:
      units = {1, 1};
      break;
    case TPenStyle::UserStyle:
      for (qint64 e : EvenPattern<qint64>(pen.dashes)) d.entries.append(e);
      break;
    default:
      break;
  }
  for (int u : units) d.entries.append(u);
  for (qint64 e : d.entries) d.total += e;
  if (d.total <= 0) d.entries.clear();
  return d;
}

// Dashes of a wide pen in pixels; empty for a solid line. Wide cosmetic pens
// draw solid; the standard styles of a geometric pen scale with its width and,
// with rounded or square ends, give a width from each mark to its gap so the
// ends fit in.
QVector<double> WideDashes(const TGdiPen& pen, int width) {
  QVector<double> out;
  if (!pen.geometric) return out;
  if (pen.style == TPenStyle::UserStyle) return EvenPattern<double>(pen.dashes);
  const QVector<int> units = GeometricUnits(pen.style);
  for (int i = 0; i < units.size(); ++i) {
    double len = double(units[i]) * width;
    if (pen.cap != TPenCap::Flat) len += (i % 2 == 0) ? -width : width;
    out.append(std::max(0.0, len));
  }
  return out;
}

double Length(const QPointF& v) {
  return std::hypot(v.x(), v.y());
}

// Where the segment a -> b (of length len) runs inside `r`: [t0, t1] as
// distances from a; false when it stays outside.
bool ClipSegment(const QPointF& a, const QPointF& b, double len, const QRectF& r, double& t0, double& t1) {
  double u0 = 0, u1 = 1;
  const double d[2] = {b.x() - a.x(), b.y() - a.y()};
  const double lo[2] = {r.left() - a.x(), r.top() - a.y()};
  const double hi[2] = {r.right() - a.x(), r.bottom() - a.y()};
  for (int i = 0; i < 2; ++i) {
    if (d[i] == 0) {
      if (lo[i] > 0 || hi[i] < 0) return false;
      continue;
    }
    double e0 = lo[i] / d[i], e1 = hi[i] / d[i];
    if (e0 > e1) std::swap(e0, e1);
    u0 = std::max(u0, e0);
    u1 = std::min(u1, e1);
  }
  if (u0 > u1) return false;
  t0 = u0 * len;
  t1 = u1 * len;
  return true;
}

// Cuts a polyline into its dashes. Stretches outside `visible` are passed over
// without walking every dash, so a dotted line a million pixels long costs no
// more than one across the bitmap.
class DashCutter {
 public:
  DashCutter(const QVector<double>& pattern, const QRectF& visible) : pat_(pattern), visible_(visible) {
    for (double d : pat_) total_ += d;
    left_ = pat_[0];
  }

  // Appends the marks as pieces; a piece of two equal points is a mark of no
  // length, drawn across the direction in `dirs`. Returns true when a closed
  // figure is one single mark (nothing was cut; draw it closed).
  bool Cut(const QVector<QPointF>& pts, bool closed, QVector<QVector<QPointF>>& pieces, QVector<QPointF>& dirs) {
    pieces_ = &pieces;
    dirs_ = &dirs;
    startOpen_ = Mark();
    if (Mark()) cur_ = {pts[0]};
    const int n = pts.size();
    const int segs = closed ? n : n - 1;
    for (int i = 0; i < segs; ++i) {
      const QPointF a = pts[i], b = pts[(i + 1) % n];
      const double len = Length(b - a);
      if (len == 0) continue;
      dir_ = (b - a) / len;
      double t0 = len, t1 = len;
      if (!ClipSegment(a, b, len, visible_, t0, t1)) t0 = t1 = len;
      if (t0 > 0) Skip(a, t0);
      if (t1 > t0) Walk(a, t0, t1);
      if (len > t1) Skip(a + dir_ * t1, len - t1);
      if (Mark()) Append(b);
    }
    if (closed && changes_ == 0 && Mark()) return true;
    if (Mark() && cur_.size() >= 2) {
      if (closed && startPiece_ >= 0) {
        // The mark that runs over the start of a closed figure is one mark.
        QVector<QPointF> joined = cur_;
        joined += pieces[startPiece_].mid(1);
        pieces[startPiece_] = joined;
      } else {
        Flush();
      }
    }
    return false;
  }

 private:
  bool Mark() const { return idx_ % 2 == 0; }
  void Next() {
    idx_ = (idx_ + 1) % pat_.size();
    left_ = pat_[idx_];
    ++changes_;
  }
  void Append(const QPointF& p) {
    if (cur_.isEmpty() || cur_.last() != p) cur_.append(p);
  }
  void Flush() {
    if (startOpen_) startPiece_ = pieces_->size();
    startOpen_ = false;
    pieces_->append(cur_);
    dirs_->append(dir_);
    cur_.clear();
  }
  void Drop() {
    startOpen_ = false;
    cur_.clear();
  }
  // Marks and spaces from distance `from` to `to` along the segment from a.
  void Walk(const QPointF& a, double from, double to) {
    double pos = from;
    while (to - pos >= left_) {
      pos += left_;
      const QPointF p = a + dir_ * pos;
      if (Mark()) {
        cur_.append(p);  // kept even when repeated: a mark of no length
        Flush();
      } else {
        cur_ = {p};
      }
      Next();
    }
    left_ -= to - pos;
  }
  // Passes over `dist` outside the bitmap; a mark running out there ends at
  // the point where it leaves, far enough out that its end cannot be seen.
  void Skip(const QPointF& from, double dist) {
    if (Mark() && !cur_.isEmpty()) {
      Append(from);
      if (cur_.size() >= 2)
        Flush();
      else
        Drop();
    }
    if (dist >= left_) {
      dist -= left_;
      Next();
      dist = std::fmod(dist, total_);
      while (dist >= left_) {
        dist -= left_;
        Next();
      }
    }
    left_ -= dist;
    if (Mark())
      cur_ = {from + dir_ * dist};
    else
      Drop();
  }

  const QVector<double>& pat_;
  QRectF visible_;
  double total_ = 0;
  int idx_ = 0;
  double left_ = 0;
  qint64 changes_ = 0;
  bool startOpen_ = false;
  int startPiece_ = -1;
  QPointF dir_;
  QVector<QPointF> cur_;
  QVector<QVector<QPointF>>* pieces_ = nullptr;
  QVector<QPointF>* dirs_ = nullptr;
};

}  // namespace

namespace gdi_detail {

Box NormalBox(int left, int top, int right, int bottom) {
  Box b{ClampCoord(left), ClampCoord(top), ClampCoord(right), ClampCoord(bottom)};
  if (b.l > b.r) std::swap(b.l, b.r);
  if (b.t > b.b) std::swap(b.t, b.b);
  return b;
}

QPainterPath PolygonArea(const QVector<QPointF>& points, Qt::FillRule rule) {
  QPainterPath path;
  path.setFillRule(rule);
  if (points.isEmpty()) return path;
  path.moveTo(points[0]);
  for (int i = 1; i < points.size(); ++i) path.lineTo(points[i]);
  path.closeSubpath();
  return path;
}

QVector<QPointF> WithoutRepeats(const QVector<QPointF>& points) {
  QVector<QPointF> out;
  out.reserve(points.size());
  for (const QPointF& p : points)
    if (out.isEmpty() || out.last() != p) out.append(p);
  return out;
}

}  // namespace gdi_detail

// ---- Pens and state ------------------------------------------------------------

TGdiPen TGdiPen::Cosmetic(TColor color, int width, TPenStyle style) {
  TGdiPen pen;
  pen.color = color;
  pen.width = width;
  pen.style = style;
  return pen;
}

TGdiPen TGdiPen::Geometric(TColor color, int width, TPenStyle style, TPenCap cap, TPenJoin join,
                           const QVector<quint32>& dashes) {
  TGdiPen pen = Cosmetic(color, width, style);
  pen.geometric = true;
  pen.cap = cap;
  pen.join = join;
  pen.dashes = dashes;
  return pen;
}

GdiCanvas::GdiCanvas(QImage* target) : target_(target) {}

int GdiCanvas::Width() const {
  return target_ ? target_->width() : 0;
}
int GdiCanvas::Height() const {
  return target_ ? target_->height() : 0;
}

QRect GdiCanvas::Bounds() const {
  return QRect(0, 0, Width(), Height());
}

void GdiCanvas::SetBrushStyle(TBrushStyle style) {
  s_.brush.style = style;
  s_.brush.bitmap = QImage();
}

int GdiCanvas::SaveDC() {
  saved_.push_back(s_);
  return int(saved_.size());
}

bool GdiCanvas::RestoreDC(int saved) {
  const int depth = int(saved_.size());
  const int level = saved > 0 ? saved : depth + saved + 1;
  if (saved == 0 || level < 1 || level > depth) return false;
  s_ = saved_[level - 1];
  saved_.resize(level - 1);
  return true;
}

int GdiCanvas::PenPixels() const {
  return std::max(1, s_.pen.width);
}

Box GdiCanvas::ShapeBox(int left, int top, int right, int bottom) const {
  Box b = NormalBox(left, top, right, bottom);
  if (s_.pen.style == TPenStyle::InsideFrame) {
    // The pen is centred on the outline; pull the outline in so that all of
    // its width lands inside the box.
    const int w = PenPixels();
    b.l += w / 2;
    b.t += w / 2;
    b.r -= (w - 1) / 2;
    b.b -= (w - 1) / 2;
  }
  return b;
}

bool GdiCanvas::OpenPainter(QPainter& painter) const {
  if (!target_ || target_->isNull()) return false;
  if (!painter.begin(target_)) return false;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  if (s_.clip) painter.setClipRegion(*s_.clip);
  painter.setBrushOrigin(s_.brushOrigin);
  return true;
}

QBrush GdiCanvas::BrushForFill() const {
  const TGdiBrush& b = s_.brush;
  if (!b.bitmap.isNull()) return QBrush(b.bitmap.convertToFormat(QImage::Format_RGB32));
  if (b.style == TBrushStyle::Solid) return QBrush(ToQColor(b.color));
  if (b.style == TBrushStyle::Clear || int(b.style) > int(TBrushStyle::DiagCross)) return QBrush();
  QImage tile(8, 8, QImage::Format_ARGB32);
  const QRgb fore = ColorToQRgb(b.color);
  const QRgb back = s_.bkMode == TBkMode::Opaque ? ColorToQRgb(s_.bkColor) : 0u;  // 0: leaves the pixel
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(b.style, x, y) ? fore : back);
  return QBrush(tile);
}

// ---- Drawing core ---------------------------------------------------------------

void GdiCanvas::FillArea(const QPainterPath& area) {
  const QBrush brush = BrushForFill();
  if (brush.style() == Qt::NoBrush) return;
  QPainter painter;
  if (!OpenPainter(painter)) return;
  painter.fillPath(area.translated(kFillShift, kFillShift), brush);
}

void GdiCanvas::StrokeFigures(const QVector<Figure>& figures) {
  if (s_.pen.style == TPenStyle::Clear) return;
  const bool thin = PenPixels() == 1 || s_.pen.style == TPenStyle::Alternate;
  for (const Figure& f : figures) {
    if (f.points.isEmpty()) continue;
    if (thin)
      StrokeThin(f);
    else
      StrokeWide(f);
  }
}

void GdiCanvas::StrokeThin(const Figure& figure) {
  QVector<QPoint> pts;
  for (const QPointF& p : figure.points) {
    const QPoint q(ClampCoord(Round64(p.x())), ClampCoord(Round64(p.y())));
    if (pts.isEmpty() || pts.last() != q) pts.append(q);
  }
  if (pts.size() < 2) return;
  const PixelDashes dashes = ThinDashes(s_.pen);
  // Gaps of a plain styled pen take the background colour in Opaque mode;
  // those of extended pens never do.
  const bool paintGaps = s_.bkMode == TBkMode::Opaque && !s_.pen.geometric && s_.pen.style != TPenStyle::UserStyle;
  const QRect bounds = Bounds();
  Runs marks, gaps;
  qint64 phase = 0;  // the pattern runs on over the corners of a figure
  const int n = pts.size();
  const int segs = figure.closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    const QPoint a = pts[i], b = pts[(i + 1) % n];
    WalkLine(a, b, bounds, [&](int x, int y, qint64 k) {
      if (dashes.entries.isEmpty() || dashes.MarkAt(phase + k))
        marks.Add(x, y);
      else
        gaps.Add(x, y);
    });
    phase += std::max(std::abs(qint64(b.x()) - a.x()), std::abs(qint64(b.y()) - a.y()));
    if (!dashes.entries.isEmpty()) phase %= dashes.total;
  }
  QPainter painter;
  if (!OpenPainter(painter)) return;
  const QColor pen = ToQColor(s_.pen.color);
  for (const QRect& r : marks.rects) painter.fillRect(r, pen);
  if (paintGaps) {
    const QColor back = ToQColor(s_.bkColor);
    for (const QRect& r : gaps.rects) painter.fillRect(r, back);
  }
}

void GdiCanvas::StrokeWide(const Figure& figure) {
  const int w = PenPixels();
  const TPenCap cap = s_.pen.geometric ? s_.pen.cap : TPenCap::Round;
  const TPenJoin join = s_.pen.geometric ? s_.pen.join : TPenJoin::Round;
  QVector<QPointF> pts;
  for (const QPointF& p : figure.points)
    pts.append(QPointF(std::clamp<double>(p.x(), -kCoordLimit, kCoordLimit),
                       std::clamp<double>(p.y(), -kCoordLimit, kCoordLimit)));
  pts = WithoutRepeats(pts);
  if (pts.size() > 1 && figure.closed && pts.last() == pts.first()) pts.removeLast();

  QPainterPathStroker stroker;
  stroker.setWidth(w);
  stroker.setCapStyle(cap == TPenCap::Flat ? Qt::FlatCap : cap == TPenCap::Square ? Qt::SquareCap : Qt::RoundCap);
  stroker.setJoinStyle(join == TPenJoin::Miter   ? Qt::MiterJoin
                       : join == TPenJoin::Bevel ? Qt::BevelJoin
                                                 : Qt::RoundJoin);
  // A miter may reach ten pen widths from corner to corner, five from the centre line.
  stroker.setMiterLimit(5);

  QVector<QPainterPath> outlines;
  // A dash of no length is a dot: a round end gives a disc, a square one a
  // square turned along the line; flat ends draw nothing.
  auto dot = [&](const QPointF& c, const QPointF& dir) {
    const double h = w / 2.0;
    QPainterPath p;
    if (cap == TPenCap::Round) {
      p.addEllipse(c, h, h);
    } else if (cap == TPenCap::Square) {
      const QPointF u = dir * h, v(-dir.y() * h, dir.x() * h);
      p = PolygonArea({c - u - v, c + u - v, c + u + v, c - u + v}, Qt::WindingFill);
    }
    if (!p.isEmpty()) outlines.append(p);
  };
  auto stroke = [&](const QVector<QPointF>& piece, bool closed) {
    QPainterPath p;
    p.moveTo(piece[0]);
    for (int i = 1; i < piece.size(); ++i) p.lineTo(piece[i]);
    if (closed) p.closeSubpath();
    outlines.append(stroker.createStroke(p));
  };

  if (pts.size() == 1) {
    dot(pts[0], QPointF(1, 0));
  } else {
    const QVector<double> dashes = WideDashes(s_.pen, w);
    if (dashes.isEmpty()) {
      stroke(pts, figure.closed);
    } else {
      const double margin = 5.0 * w + 2;
      const QRectF visible = QRectF(Bounds()).adjusted(-margin, -margin, margin, margin);
      QVector<QVector<QPointF>> pieces;
      QVector<QPointF> dirs;
      DashCutter cutter(dashes, visible);
      if (cutter.Cut(pts, figure.closed, pieces, dirs)) stroke(pts, true);
      for (int i = 0; i < pieces.size(); ++i) {
        const QVector<QPointF> piece = WithoutRepeats(pieces[i]);
        if (piece.size() == 1)
          dot(piece[0], dirs[i]);
        else
          stroke(piece, false);
      }
    }
  }
  if (outlines.isEmpty()) return;
  QPainter painter;
  if (!OpenPainter(painter)) return;
  const QColor pen = ToQColor(s_.pen.color);
  // Each outline on its own: two crossing outlines filled as one path could
  // cancel each other where they overlap.
  for (const QPainterPath& o : outlines) painter.fillPath(o.translated(kFillShift, kFillShift), pen);
}

void GdiCanvas::DrawShape(const QVector<QPointF>& outline, bool fill, Qt::FillRule rule) {
  if (outline.isEmpty()) return;
  if (fill) FillArea(PolygonArea(outline, rule));
  StrokeFigures({Figure{outline, true}});
}

// ---- Lines ---------------------------------------------------------------------

void GdiCanvas::MoveTo(int x, int y) {
  s_.penPos = QPoint(ClampCoord(x), ClampCoord(y));
  if (pathOpen_) {
    if (!path_.isEmpty() && path_.last().type == TPathPoint::MoveTo) path_.removeLast();
    path_.append(PathElem{QPointF(s_.penPos), TPathPoint::MoveTo});
  }
}

void GdiCanvas::LineTo(int x, int y) {
  const QPoint to(ClampCoord(x), ClampCoord(y));
  const QPoint from = s_.penPos;
  s_.penPos = to;
  if (pathOpen_) {
    if (path_.isEmpty() || (path_.last().type & TPathPoint::CloseFigure))
      path_.append(PathElem{QPointF(from), TPathPoint::MoveTo});
    path_.append(PathElem{QPointF(to), TPathPoint::LineTo});
    return;
  }
  StrokeFigures({Figure{{QPointF(from), QPointF(to)}, false}});
}

static QVector<QPointF> ClampedPoints(const QVector<QPoint>& points) {
  QVector<QPointF> out;
  out.reserve(points.size());
  for (const QPoint& p : points) out.append(QPointF(ClampCoord(p.x()), ClampCoord(p.y())));
  return out;
}

void GdiCanvas::Polyline(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  const QVector<QPointF> pts = ClampedPoints(points);
  if (pathOpen_) return RecordFigure(pts, false);
  StrokeFigures({Figure{pts, false}});
}

void GdiCanvas::PolyBezier(const QVector<QPoint>& points) {
  const int segments = (points.size() - 1) / 3;
  if (segments < 1) return;
  if (pathOpen_) return RecordBeziers(points);
  const QVector<QPointF> p = ClampedPoints(points);
  QVector<QPointF> line{p[0]};
  for (int s = 0; s < segments; ++s) FlattenBezier(p[3 * s], p[3 * s + 1], p[3 * s + 2], p[3 * s + 3], line);
  StrokeFigures({Figure{line, false}});
}

// ---- Closed shapes --------------------------------------------------------------

void GdiCanvas::Polygon(const QVector<QPoint>& points) {
  if (points.size() < 2) return;
  const QVector<QPointF> pts = ClampedPoints(points);
  if (pathOpen_) return RecordFigure(pts, true);
  DrawShape(pts, true, s_.fillMode == TPolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
}

void GdiCanvas::Rectangle(int left, int top, int right, int bottom) {
  const Box b = ShapeBox(left, top, right, bottom);
  if (b.Empty()) return;
  // The outline runs through the outermost pixels, so the right and bottom
  // edge of the box stay outside the shape.
  const QVector<QPointF> outline{QPointF(b.l, b.t), QPointF(b.r - 1, b.t), QPointF(b.r - 1, b.b - 1),
                                 QPointF(b.l, b.b - 1)};
  if (pathOpen_) return RecordFigure(outline, true);
  DrawShape(WithoutRepeats(outline), true, Qt::WindingFill);
}

void GdiCanvas::FillRect(int left, int top, int right, int bottom) {
  const int l = ClampCoord(left), t = ClampCoord(top), r = ClampCoord(right), b = ClampCoord(bottom);
  if (r <= l || b <= t) return;
  const QBrush brush = BrushForFill();
  if (brush.style() == Qt::NoBrush) return;
  QPainter painter;
  if (!OpenPainter(painter)) return;
  painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)).intersected(Bounds()), brush);
}

void GdiCanvas::FrameRect(int left, int top, int right, int bottom) {
  const int l = ClampCoord(left), t = ClampCoord(top), r = ClampCoord(right), b = ClampCoord(bottom);
  if (r <= l || b <= t) return;
  FillRect(l, t, r, t + 1);
  FillRect(l, b - 1, r, b);
  FillRect(l, t, l + 1, b);
  FillRect(r - 1, t, r, b);
}

// ---- Pixels and flood fill ---------------------------------------------------------

TColor GdiCanvas::Pixel(int x, int y) const {
  if (!target_ || !Bounds().contains(x, y)) return clNone;
  return QRgbToColor(target_->pixel(x, y));
}

void GdiCanvas::SetPixel(int x, int y, TColor color) {
  if (!target_ || !Bounds().contains(x, y)) return;
  if (s_.clip && !s_.clip->contains(QPoint(x, y))) return;
  target_->setPixel(x, y, ColorToQRgb(color));
}

bool GdiCanvas::FloodFill(int x, int y, TColor color, TFloodFillType type) {
  const QRect bounds = Bounds();
  if (!bounds.contains(x, y)) return false;
  const int w = bounds.width(), h = bounds.height();
  const QRgb rgb = ColorToQRgb(color) & 0xFFFFFFu;
  const bool fast = target_->format() == QImage::Format_RGB32 || target_->format() == QImage::Format_ARGB32;
  // 0 untested, 1 filled or not fillable; the clip stops the flood like a border.
  std::vector<quint8> done(size_t(w) * h, 0);
  if (s_.clip) {
    std::vector<quint8> inside(done.size(), 0);
    for (const QRect& r : *s_.clip) {
      const QRect c = r.intersected(bounds);
      for (int yy = c.top(); yy <= c.bottom(); ++yy)
        std::fill_n(inside.begin() + size_t(yy) * w + c.left(), c.width(), quint8(1));
    }
    for (size_t i = 0; i < done.size(); ++i) done[i] = inside[i] ? 0 : 1;
  }
  const QImage& img = *target_;
  auto fillable = [&](int px, int py) {
    if (done[size_t(py) * w + px]) return false;
    const QRgb c = (fast ? reinterpret_cast<const QRgb*>(img.constScanLine(py))[px] : img.pixel(px, py)) & 0xFFFFFFu;
    return type == TFloodFillType::Border ? c != rgb : c == rgb;
  };
  if (!fillable(x, y)) return false;

  // Span filling with an explicit stack: memory and time grow with the area,
  // never with recursion depth.
  QVector<QRect> spans;
  QVector<QPoint> seeds{QPoint(x, y)};
  while (!seeds.isEmpty()) {
    const QPoint s = seeds.takeLast();
    if (!fillable(s.x(), s.y())) continue;
    int l = s.x(), r = s.x();
    while (l > 0 && fillable(l - 1, s.y())) --l;
    while (r < w - 1 && fillable(r + 1, s.y())) ++r;
    std::fill_n(done.begin() + size_t(s.y()) * w + l, r - l + 1, quint8(1));
    spans.append(QRect(l, s.y(), r - l + 1, 1));
    for (int ny : {s.y() - 1, s.y() + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool inRun = false;
      for (int nx = l; nx <= r; ++nx) {
        const bool f = fillable(nx, ny);
        if (f && !inRun) seeds.append(QPoint(nx, ny));
        inRun = f;
      }
    }
  }
  const QBrush brush = BrushForFill();
  if (brush.style() == Qt::NoBrush) return true;
  QPainter painter;
  if (!OpenPainter(painter)) return false;
  for (const QRect& r : spans) painter.fillRect(r, brush);
  return true;
}

// ---- Pictures --------------------------------------------------------------------

void GdiCanvas::Draw(int x, int y, const QImage& picture) {
  if (picture.isNull()) return;
  StretchDraw(x, y, x + picture.width(), y + picture.height(), picture);
}

void GdiCanvas::StretchDraw(int left, int top, int right, int bottom, const QImage& picture) {
  if (picture.isNull()) return;
  CopyRect(left, top, right, bottom, picture, 0, 0, picture.width(), picture.height());
}

void GdiCanvas::CopyRect(int left, int top, int right, int bottom, const QImage& source, int srcLeft, int srcTop,
                         int srcRight, int srcBottom) {
  if (source.isNull()) return;
  const Box d = NormalBox(left, top, right, bottom);
  const Box s = NormalBox(srcLeft, srcTop, srcRight, srcBottom);
  if (d.Empty() || s.Empty()) return;
  const bool mirrorX = (right < left) != (srcRight < srcLeft);
  const bool mirrorY = (bottom < top) != (srcBottom < srcTop);
  // A plain copy: the picture's own alpha is not blended.
  QImage part = source.copy(s.l, s.t, s.Width(), s.Height()).convertToFormat(QImage::Format_RGB32);
  if (mirrorX || mirrorY) part = part.mirrored(mirrorX, mirrorY);
  QPainter painter;
  if (!OpenPainter(painter)) return;
  painter.drawImage(QRect(d.l, d.t, d.Width(), d.Height()), part);
}

// ---- Clipping and regions ------------------------------------------------------------

QRegion GdiCanvas::ClipRegion() const {
  return s_.clip ? *s_.clip : QRegion(Bounds());
}

void GdiCanvas::ExtSelectClipRgn(const QRegion& region, TRegionMode mode) {
  const QRegion current = ClipRegion();
  switch (mode) {
    case TRegionMode::And:
      s_.clip = current.intersected(region);
      break;
    case TRegionMode::Or:
      s_.clip = current.united(region);
      break;
    case TRegionMode::Xor:
      s_.clip = current.xored(region);
      break;
    case TRegionMode::Diff:
      s_.clip = current.subtracted(region);
      break;
    case TRegionMode::Copy:
      s_.clip = region;
      break;
  }
}

void GdiCanvas::IntersectClipRect(int left, int top, int right, int bottom) {
  s_.clip = ClipRegion().intersected(CreateRectRgn(left, top, right, bottom));
}

QRegion GdiCanvas::CreateRectRgn(int left, int top, int right, int bottom) const {
  const Box b = NormalBox(left, top, right, bottom);
  if (b.Empty()) return QRegion();
  return QRegion(QRect(QPoint(b.l, b.t), QPoint(b.r - 1, b.b - 1)));
}

QRegion GdiCanvas::CreatePolygonRgn(const QVector<QPoint>& points, TPolyFillMode mode) const {
  if (points.size() < 3) return QRegion();
  return RegionOf(
      PolygonArea(ClampedPoints(points), mode == TPolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill), false);
}

QRegion GdiCanvas::CreateEllipticRgn(int left, int top, int right, int bottom) const {
  const Box b = NormalBox(left, top, right, bottom);
  return CreateRoundRectRgn(b.l, b.t, b.r, b.b, b.Width(), b.Height());
}

QRegion GdiCanvas::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                                      int ellipseHeight) const {
  const Box b = NormalBox(left, top, right, bottom);
  if (b.Empty()) return QRegion();
  const int ew = CornerSize(b.Width(), ellipseWidth), eh = CornerSize(b.Height(), ellipseHeight);
  if (ew <= 2 || eh <= 2) return CreateRectRgn(left, top, right, bottom);
  return RegionOf(PolygonArea(RoundedBoxOutline(b, ew, eh), Qt::WindingFill), true);
}

// The pixels of the bitmap that filling `area` covers, with the one pixel
// outline of its figures when asked.
QRegion GdiCanvas::RegionOf(const QPainterPath& area, bool withOutline) const {
  const QRect bounds = Bounds();
  const QRect box = area.boundingRect().toAlignedRect().adjusted(-2, -2, 2, 2).intersected(bounds);
  if (box.isEmpty()) return QRegion();
  QImage mask(box.size(), QImage::Format_Grayscale8);
  mask.fill(0);
  GdiCanvas m(&mask);
  m.SetBrush(TGdiBrush{clWhite, TBrushStyle::Solid, QImage()});
  m.SetPen(TGdiPen::Cosmetic(clWhite, 1, withOutline ? TPenStyle::Solid : TPenStyle::Clear));
  const QPainterPath moved = area.translated(-box.left(), -box.top());
  m.FillArea(moved);
  if (withOutline) {
    QVector<Figure> figures;
    for (const QPolygonF& poly : moved.toSubpathPolygons()) figures.append(Figure{poly, true});
    m.StrokeFigures(figures);
  }
  // Rows with the same runs as the row above widen that band: QRegion
  // compares and combines correctly only in this banded form.
  QVector<QRect> rects;
  int bandStart = 0;  // index in rects of the last band's first run
  QVector<QRect> row;
  for (int y = 0; y < mask.height(); ++y) {
    row.clear();
    const uchar* line = mask.constScanLine(y);
    for (int x = 0; x < mask.width();) {
      if (!line[x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < mask.width() && line[x]) ++x;
      row.append(QRect(box.left() + start, box.top() + y, x - start, 1));
    }
    bool same = !row.isEmpty() && rects.size() - bandStart == row.size() && rects.last().bottom() == box.top() + y - 1;
    for (int i = 0; same && i < row.size(); ++i)
      same = rects[bandStart + i].left() == row[i].left() && rects[bandStart + i].right() == row[i].right();
    if (same) {
      for (int i = bandStart; i < rects.size(); ++i) rects[i].setBottom(box.top() + y);
    } else if (!row.isEmpty()) {
      bandStart = rects.size();
      rects += row;
    }
  }
  QRegion region;
  if (!rects.isEmpty()) region.setRects(rects.constData(), int(rects.size()));
  return region;
}

void GdiCanvas::FillRgn(const QRegion& region) {
  const QBrush brush = BrushForFill();
  if (brush.style() == Qt::NoBrush) return;
  QPainter painter;
  if (!OpenPainter(painter)) return;
  for (const QRect& r : region) painter.fillRect(r, brush);
}
