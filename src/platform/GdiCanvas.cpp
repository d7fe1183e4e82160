#include "platform/GdiCanvas.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>
#include <cstring>
#include <deque>

#include "foundation/u_Math.h"
#include "platform/GdiCanvas_p.h"
#include "platform/LargeBuffers.h"

using namespace gdi_detail;

namespace {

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

// A run of pixels x0 .. x1 in row y.
struct Span {
  int y, x0, x1;
};

// The x range [lo, hi] where lo <= c * u <= hi holds, c * u being the
// variable part of a linear condition; false when no u satisfies it.
bool LinearRange(double c, double lo, double hi, double& uLo, double& uHi) {
  constexpr double kAll = 1e300;
  if (c == 0) {
    uLo = -kAll;
    uHi = kAll;
    return lo <= 0 && 0 <= hi;
  }
  uLo = (c > 0 ? lo : hi) / c;
  uHi = (c > 0 ? hi : lo) / c;
  return uLo <= uHi;
}

// The pixels whose centre lies nearer than r to the segment a - b (a disc
// when a = b), row by row within `bounds`. A pen with round ends and round
// joins paints exactly the union of these over its segments.
void CapsuleSpans(const QPointF& a, const QPointF& b, double r, const QRect& bounds, std::vector<Span>& out) {
  if (std::max(a.x(), b.x()) + r < bounds.left() - 1 || std::min(a.x(), b.x()) - r > bounds.right() + 1) return;
  // Pixels are sampled a little right of and below their centre, so that a
  // centre exactly on the edge counts on the top and left sides only, as in fills.
  constexpr double kNudge = 1.0 / 32;
  const int y0 = int(std::max<double>(bounds.top(), std::floor(std::min(a.y(), b.y()) - r)));
  const int y1 = int(std::min<double>(bounds.bottom(), std::ceil(std::max(a.y(), b.y()) + r)));
  const QPointF d = b - a;
  const double l2 = d.x() * d.x() + d.y() * d.y(), l = std::sqrt(l2);
  for (int y = y0; y <= y1; ++y) {
    const double sy = y + kNudge;
    double lo = 1e300, hi = -1e300;
    auto disc = [&](const QPointF& c) {
      const double dy = sy - c.y();
      if (std::abs(dy) >= r) return;
      const double h = std::sqrt(r * r - dy * dy);
      lo = std::min(lo, c.x() - h);
      hi = std::max(hi, c.x() + h);
    };
    disc(a);
    if (l2 > 0) {
      disc(b);
      // The band along the segment: with u = x - a.x and e = sy - a.y, the
      // projection lies on the segment and the distance from its line is below r.
      const double e = sy - a.y();
      double p0, p1, q0, q1;
      if (LinearRange(d.x(), -e * d.y(), l2 - e * d.y(), p0, p1) &&
          LinearRange(d.y(), e * d.x() - r * l, e * d.x() + r * l, q0, q1)) {
        const double u0 = std::max(p0, q0), u1 = std::min(p1, q1);
        if (u0 <= u1) {
          lo = std::min(lo, a.x() + u0);
          hi = std::max(hi, a.x() + u1);
        }
      }
    }
    if (lo >= hi) continue;
    const double first = std::max<double>(bounds.left(), std::floor(lo - kNudge) + 1);
    const double last = std::min<double>(bounds.right(), std::ceil(hi - kNudge) - 1);
    if (first <= last) out.push_back(Span{y, int(first), int(last)});
  }
}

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

QVector<QPointF> Simplified(const QVector<QPointF>& points, double tolerance) {
  const int n = points.size();
  if (n < 3) return points;
  std::vector<bool> keep(n, false);
  keep[0] = keep[n - 1] = true;
  std::vector<std::pair<int, int>> spans{{0, n - 1}};
  while (!spans.empty()) {
    const auto [a, b] = spans.back();
    spans.pop_back();
    const QPointF base = points[b] - points[a];
    const double len = std::hypot(base.x(), base.y());
    double worst = -1;
    int at = -1;
    for (int i = a + 1; i < b; ++i) {
      const QPointF v = points[i] - points[a];
      const double dist = len > 0 ? std::abs(v.x() * base.y() - v.y() * base.x()) / len : std::hypot(v.x(), v.y());
      if (dist > worst) {
        worst = dist;
        at = i;
      }
    }
    if (at < 0 || worst <= tolerance) continue;
    keep[at] = true;
    spans.push_back({a, at});
    spans.push_back({at, b});
  }
  QVector<QPointF> out;
  for (int i = 0; i < n; ++i)
    if (keep[i]) out.append(points[i]);
  return out;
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
  if (b.style == TBrushStyle::Solid) {
    QColor color = ToQColor(b.color);
    color.setAlpha(b.alpha);
    return QBrush(color);
  }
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

namespace {

// What decides the pixels of a wide stroke: its points and pen, and the
// bitmap's bounds.
struct TWideStrokeKey {
  QVector<QPointF> points;
  bool closed = false;
  int width = 0;
  TPenCap cap = TPenCap::Round;
  TPenJoin join = TPenJoin::Round;
  QVector<double> dashes;
  QRect bounds;

  // Compared bit for bit: QPointF's own comparison allows a little slack.
  bool operator==(const TWideStrokeKey& o) const {
    return closed == o.closed && width == o.width && cap == o.cap && join == o.join && bounds == o.bounds &&
           SameBits(points, o.points) && SameBits(dashes, o.dashes);
  }
  template <typename T>
  static bool SameBits(const QVector<T>& a, const QVector<T>& b) {
    return a.size() == b.size() &&
           (a.isEmpty() || std::memcmp(a.constData(), b.constData(), a.size() * sizeof(T)) == 0);
  }
};

// The pixels of a wide stroke: runs of whole pixels (round ends and joins),
// each pixel in one run, and outlines to fill (other ends and joins, dots).
struct TWideStroke {
  std::vector<Span> runs;
  QVector<QPainterPath> outlines;
};

TWideStroke WideStrokeOf(const TWideStrokeKey& key) {
  const int w = key.width;
  const TPenCap cap = key.cap;
  const TPenJoin join = key.join;
  // Round ends and joins make the stroke the set of pixels within half the
  // width of the line: painted directly, and exact. Other ends and joins go
  // through Qt's stroker.
  const bool round = cap == TPenCap::Round && join == TPenJoin::Round;
  QVector<QPointF> pts;
  for (const QPointF& p : key.points)
    pts.append(QPointF(std::clamp<double>(p.x(), -kCoordLimit, kCoordLimit),
                       std::clamp<double>(p.y(), -kCoordLimit, kCoordLimit)));
  pts = WithoutRepeats(pts);
  if (pts.size() > 1 && key.closed && pts.last() == pts.first()) pts.removeLast();
  // Outlines walked pixel by pixel are staircases; a wide pen cannot show
  // steps below half a pixel, and every step would cost a join.
  if (pts.size() > 8) {
    if (key.closed) pts.append(pts.first());
    pts = Simplified(pts, 0.5);
    if (key.closed) pts.removeLast();
  }

  const QRect bounds = key.bounds;
  const double half = w / 2.0;
  std::vector<Span> spans;
  TWideStroke out;
  QPainterPathStroker stroker;
  stroker.setWidth(w);
  stroker.setCapStyle(cap == TPenCap::Flat ? Qt::FlatCap : cap == TPenCap::Square ? Qt::SquareCap : Qt::RoundCap);
  stroker.setJoinStyle(join == TPenJoin::Miter   ? Qt::MiterJoin
                       : join == TPenJoin::Bevel ? Qt::BevelJoin
                                                 : Qt::RoundJoin);
  // A miter may reach ten pen widths from corner to corner, five from the centre line.
  stroker.setMiterLimit(5);

  // A dash of no length is a dot: a round end gives a disc, a square one a
  // square turned along the line; flat ends draw nothing.
  auto dot = [&](const QPointF& c, const QPointF& dir) {
    if (cap == TPenCap::Round) {
      if (round) return CapsuleSpans(c, c, half, bounds, spans);
      QPainterPath p;
      p.addEllipse(c, half, half);
      out.outlines.append(p);
    } else if (cap == TPenCap::Square) {
      const QPointF u = dir * half, v(-dir.y() * half, dir.x() * half);
      out.outlines.append(PolygonArea({c - u - v, c + u - v, c + u + v, c - u + v}, Qt::WindingFill));
    }
  };
  auto stroke = [&](const QVector<QPointF>& piece, bool closed) {
    if (round) {
      const int n = piece.size();
      for (int i = 0; i < (closed ? n : n - 1); ++i) CapsuleSpans(piece[i], piece[(i + 1) % n], half, bounds, spans);
      return;
    }
    QPainterPath p;
    p.moveTo(piece[0]);
    for (int i = 1; i < piece.size(); ++i) p.lineTo(piece[i]);
    if (closed) p.closeSubpath();
    out.outlines.append(stroker.createStroke(p));
  };

  if (pts.size() == 1) {
    dot(pts[0], QPointF(1, 0));
  } else if (key.dashes.isEmpty()) {
    stroke(pts, key.closed);
  } else {
    const double margin = 5.0 * w + 2;
    const QRectF visible = QRectF(bounds).adjusted(-margin, -margin, margin, margin);
    QVector<QVector<QPointF>> pieces;
    QVector<QPointF> dirs;
    DashCutter cutter(key.dashes, visible);
    if (cutter.Cut(pts, key.closed, pieces, dirs)) stroke(pts, true);
    for (int i = 0; i < pieces.size(); ++i) {
      const QVector<QPointF> piece = WithoutRepeats(pieces[i]);
      if (piece.size() == 1)
        dot(piece[0], dirs[i]);
      else
        stroke(piece, false);
    }
  }
  // Overlapping runs are merged so that each pixel is painted once.
  std::sort(spans.begin(), spans.end(),
            [](const Span& p, const Span& q) { return p.y != q.y ? p.y < q.y : p.x0 < q.x0; });
  for (size_t i = 0; i < spans.size();) {
    Span run = spans[i++];
    while (i < spans.size() && spans[i].y == run.y && spans[i].x0 <= run.x1 + 1)
      run.x1 = std::max(run.x1, spans[i++].x1);
    out.runs.push_back(run);
  }
  return out;
}

// The same outline is often stroked in the same place on every card (a
// frame, a rule): the last few wide strokes are kept per thread, small ones only.
constexpr size_t kWideStrokeCacheEntries = 8;
constexpr qsizetype kWideStrokeCachePoints = 4096;
constexpr size_t kWideStrokeCacheRuns = size_t(1) << 16;

const TWideStroke& CachedWideStroke(TWideStrokeKey&& key, TWideStroke& scratch) {
  thread_local std::deque<std::pair<TWideStrokeKey, TWideStroke>> cache;
  if (key.points.size() > kWideStrokeCachePoints) return scratch = WideStrokeOf(key);
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (!(it->first == key)) continue;
    if (it != cache.begin()) {
      auto hit = std::move(*it);
      cache.erase(it);
      cache.push_front(std::move(hit));
    }
    return cache.front().second;
  }
  TWideStroke stroke = WideStrokeOf(key);
  if (stroke.runs.size() > kWideStrokeCacheRuns) return scratch = std::move(stroke);
  cache.emplace_front(std::move(key), std::move(stroke));
  if (cache.size() > kWideStrokeCacheEntries) cache.pop_back();
  return cache.front().second;
}

}  // namespace

void GdiCanvas::StrokeWide(const Figure& figure) {
  if (!target_ || target_->isNull()) return;
  const int w = PenPixels();
  TWideStrokeKey key{figure.points,
                     figure.closed,
                     w,
                     s_.pen.geometric ? s_.pen.cap : TPenCap::Round,
                     s_.pen.geometric ? s_.pen.join : TPenJoin::Round,
                     WideDashes(s_.pen, w),
                     Bounds()};
  TWideStroke scratch;
  const TWideStroke& shape = CachedWideStroke(std::move(key), scratch);
  if (shape.runs.empty() && shape.outlines.isEmpty()) return;
  const QColor pen = ToQColor(s_.pen.color);
  // The runs lie on the bitmap: without a clip, an opaque pen's pixels on
  // 32-bit pixels are written as the painter writes them.
  const QImage::Format format = target_->format();
  const bool direct = !s_.clip && pen.alpha() == 255 &&
                      (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied);
  QPainter painter;
  if (!direct && !OpenPainter(painter)) return;
  const QRgb pixel = pen.rgba();
  for (const Span& run : shape.runs) {
    if (direct)
      std::fill_n(reinterpret_cast<QRgb*>(target_->scanLine(run.y)) + run.x0, run.x1 - run.x0 + 1, pixel);
    else
      painter.fillRect(QRect(run.x0, run.y, run.x1 - run.x0 + 1, 1), pen);
  }
  if (shape.outlines.isEmpty()) return;
  if (direct && !OpenPainter(painter)) return;
  // Each outline on its own: two crossing outlines filled as one path could
  // cancel each other where they overlap.
  for (const QPainterPath& o : shape.outlines) painter.fillPath(o.translated(kFillShift, kFillShift), pen);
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

std::optional<QRgb> GdiCanvas::RectangleFill(int left, int top, int right, int bottom, int width, int height) const {
  const TGdiBrush& brush = s_.brush;
  const TGdiPen& pen = s_.pen;
  if (pathOpen_ || s_.clip || width < 1 || height < 1 || brush.style != TBrushStyle::Solid || !brush.bitmap.isNull() ||
      brush.alpha != 255)
    return std::nullopt;
  const QRgb pixel = ColorToQRgb(brush.color);
  // The pen paints the outline through the box's last column and row; the
  // fill alone stops a pixel short of them.
  int reach = 0;
  if (pen.style == TPenStyle::Clear)
    reach = 1;
  else if (pen.style != TPenStyle::Solid || pen.geometric || ColorToQRgb(pen.color) != pixel)
    return std::nullopt;
  const Box b = ShapeBox(left, top, right, bottom);
  if (b.Width() < 2 || b.Height() < 2 || b.l > 0 || b.t > 0 || qint64(b.r) < qint64(width) + reach ||
      qint64(b.b) < qint64(height) + reach)
    return std::nullopt;
  return pixel;
}

void GdiCanvas::FillRect(int left, int top, int right, int bottom) {
  const int l = ClampCoord(left), t = ClampCoord(top), r = ClampCoord(right), b = ClampCoord(bottom);
  if (r <= l || b <= t) return;
  const QRect area = QRect(QPoint(l, t), QPoint(r - 1, b - 1)).intersected(Bounds());
  if (FillWholeBitmap(area)) return;
  const QBrush brush = BrushForFill();
  if (brush.style() == Qt::NoBrush) return;
  QPainter painter;
  if (!OpenPainter(painter)) return;
  painter.fillRect(area, brush);
}

bool GdiCanvas::FillWholeBitmap(const QRect& area) {
  // An opaque colour over all of the bitmap needs none of its old pixels:
  // a card's page colour is taken filled ahead on another thread when it is
  // ready. A bitmap whose pixels are shared (a finished card still being
  // written out, say) would otherwise be copied whole by the painter, only
  // to be covered: it is filled in fresh memory.
  const TGdiBrush& b = s_.brush;
  if (!target_ || target_->isNull() || target_->format() != QImage::Format_RGB32 || s_.clip || area != Bounds() ||
      b.style != TBrushStyle::Solid || !b.bitmap.isNull() || b.alpha != 255)
    return false;
  const uint pixel = ColorToQRgb(b.color);
  QImage fresh = TakeFilledImage(target_->width(), target_->height(), QImage::Format_RGB32, pixel);
  if (fresh.isNull()) {
    if (target_->isDetached()) return false;
    // Filled whole at once: the memory of a picture handed back will do.
    fresh = NewReusedImage(target_->width(), target_->height(), QImage::Format_RGB32);
    if (fresh.isNull()) return false;
    fresh.fill(pixel);
  }
  KeepImageDetails(*target_, fresh);
  *target_ = std::move(fresh);
  return true;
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
  const int l = ClampCoord(x), t = ClampCoord(y);
  StretchDraw(l, t, l + picture.width(), t + picture.height(), picture);
}

void GdiCanvas::StretchDraw(int left, int top, int right, int bottom, const QImage& picture) {
  if (picture.isNull()) return;
  CopyRect(left, top, right, bottom, picture, 0, 0, picture.width(), picture.height());
}

void GdiCanvas::CopyRect(int left, int top, int right, int bottom, const QImage& source, int srcLeft, int srcTop,
                         int srcRight, int srcBottom) {
  if (source.isNull() || !target_) return;
  const Box d = NormalBox(left, top, right, bottom);
  const Box s = NormalBox(srcLeft, srcTop, srcRight, srcBottom);
  if (d.Empty() || s.Empty()) return;
  const bool mirrorX = (right < left) != (srcRight < srcLeft);
  const bool mirrorY = (bottom < top) != (srcBottom < srcTop);
  const QRect visible = QRect(d.l, d.t, d.Width(), d.Height()).intersected(Bounds());
  if (visible.isEmpty()) return;
  // Each destination pixel takes the source pixel under its centre. The
  // sampling is done here rather than by a scaled QPainter blit, which loses
  // precision at large scales; the work is bounded by the visible part.
  auto sourceIndex = [](int dst, const int from, const int length, const int srcFrom, const int srcLength,
                        bool mirror) {
    const qint64 i = qint64(std::floor((double(dst) - from + 0.5) * srcLength / length));
    return mirror ? srcFrom + srcLength - 1 - i : srcFrom + i;
  };
  std::vector<qint64> columns(visible.width());
  for (int x = 0; x < visible.width(); ++x)
    columns[x] = sourceIndex(visible.left() + x, d.l, d.Width(), s.l, s.Width(), mirrorX);
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  // Destination pixels whose source pixel lies off the picture stay as they are.
  QImage pixels(visible.size(), QImage::Format_ARGB32);
  pixels.fill(0);
  for (int y = 0; y < visible.height(); ++y) {
    const qint64 sy = sourceIndex(visible.top() + y, d.t, d.Height(), s.t, s.Height(), mirrorY);
    if (sy < 0 || sy >= src.height()) continue;
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(int(sy)));
    QRgb* out = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < visible.width(); ++x)
      if (columns[x] >= 0 && columns[x] < src.width()) out[x] = in[columns[x]] | 0xFF000000u;
  }
  QPainter painter;
  if (!OpenPainter(painter)) return;
  painter.drawImage(visible.topLeft(), pixels);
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
