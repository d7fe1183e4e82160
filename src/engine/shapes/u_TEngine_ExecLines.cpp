// LINE, LINERECT, POLY, BEZIER and BEZIERS, and the patterned line drawing
// that grids, tracks and contours use too.
#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

TRect PointsBounds(const QVector<QPoint>& points) {
  if (points.isEmpty()) return TRect();
  TRect r(points[0].x(), points[0].y(), points[0].x(), points[0].y());
  for (const QPoint& p : points) {
    r.Left = std::min(r.Left, p.x());
    r.Top = std::min(r.Top, p.y());
    r.Right = std::max(r.Right, p.x());
    r.Bottom = std::max(r.Bottom, p.y());
  }
  return r;
}

namespace {

// More dots and dashes than a line across the largest card needs.
constexpr int kMaxPatternEntries = 200000;

}  // namespace

void DrawPatternPolyline(GdiCanvas& canvas, const QVector<QPoint>& points, int unit, const QString& pattern) {
  if (points.isEmpty()) return;
  unit = std::max(unit, 1);
  QString p = pattern;
  bool onlyDots = !p.isEmpty();
  for (QChar c : p)
    if (c != QLatin1Char('O')) onlyDots = false;
  if (onlyDots) p.replace(QLatin1String("O"), QLatin1String("OS"));
  QVector<double> dashes;
  for (QChar c : p) {
    if (c == QLatin1Char('O')) dashes.append(unit == 1 ? 1 : unit / 100);
    else if (c == QLatin1Char('D')) dashes.append(unit == 1 ? 2 : 1.5 * unit);
    else if (c == QLatin1Char('S')) dashes.append(unit == 1 ? -2 : -1.5 * unit);
  }
  // A pattern that never advances (no letters, or only zero-length marks)
  // would walk forever: it draws as a plain line.
  bool advances = false;
  for (double d : dashes)
    if (d != 0) advances = true;
  if (!advances) {
    canvas.Polyline(points);
    return;
  }

  QPointF c = points[0];
  canvas.MoveTo(points[0].x(), points[0].y());
  double a = 0;
  int j = 0;
  bool drawing = dashes[0] >= 0;
  // A piece wholly beyond one side of the bitmap (with room for the pen)
  // cannot show: the pen just moves, which keeps long lines far off the
  // card cheap.
  const qint64 margin = qint64(canvas.Pen().width) + 2;
  const qint64 right = canvas.Width() + margin, bottom = canvas.Height() + margin;
  auto offBitmap = [&](QPoint a, QPoint b) {
    return (a.x() < -margin && b.x() < -margin) || (a.x() > right && b.x() > right) ||
           (a.y() < -margin && b.y() < -margin) || (a.y() > bottom && b.y() > bottom);
  };
  auto goTo = [&](QPoint q) {
    if (drawing && !offBitmap(canvas.PenPos(), q)) canvas.LineTo(q.x(), q.y());
    else canvas.MoveTo(q.x(), q.y());
  };
  for (int i = 1; i < points.size(); ++i) {
    const QPointF target = points[i];
    // Every round either reaches the point or ends one entry of a pattern
    // that advances; a stretch far longer than any card is cut short rather
    // than walked to its end.
    bool reached = false;
    for (int guard = 0; guard < kMaxPatternEntries && !reached; ++guard) {
      const QPointF d = target - c;
      const double len = std::hypot(d.x(), d.y());
      a += len;
      const double entry = std::abs(dashes[j]);
      if (entry > a) {
        goTo(points[i]);
        c = target;
        reached = true;
        break;
      }
      const double r = len - (a - entry);
      const QPointF end = len > 0 ? c + d * (r / len) : c;
      const QPoint e(Round(end.x()), Round(end.y()));
      goTo(e);
      c = e;
      j = (j + 1) % int(dashes.size());
      a = 0;
      drawing = dashes[j] >= 0;
    }
    if (!reached) {
      canvas.MoveTo(points[i].x(), points[i].y());
      c = target;
      a = 0;
    }
  }
}

void DrawStyledLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int unit, const QString& pattern) {
  DrawPatternPolyline(canvas, {QPoint(x1, y1), QPoint(x2, y2)}, unit, pattern);
}

void DrawSegmentedLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int unit, const QString& pattern, int parts,
                       bool oddParts, bool evenParts) {
  if (oddParts && evenParts) {
    DrawStyledLine(canvas, x1, y1, x2, y2, unit, pattern);
    return;
  }
  for (int m = 0; m < parts; ++m) {
    if (!((m % 2 == 1 && oddParts) || (m % 2 == 0 && evenParts))) continue;
    const double fx = double(x2 - x1) / parts, fy = double(y2 - y1) / parts;
    DrawStyledLine(canvas, Round(x1 + fx * m), Round(y1 + fy * m), Round(x1 + fx * (m + 1)), Round(y1 + fy * (m + 1)),
                   unit, pattern);
  }
}

void DrawBezierLine(GdiCanvas& canvas, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3) {
  canvas.PolyBezier({QPoint(x0, y0), QPoint(x1, y1), QPoint(x2, y2), QPoint(x3, y3)});
}

void DrawArrowHead(GdiCanvas& canvas, QPoint tail, QPoint tip, int size, int angle, bool closed, int unit,
                   const QString& pattern, QVector<QPoint>* reach) {
  if (size < 1 || tail == tip) return;
  QPoint first, second;
  ArrowHeadPoints(tail, tip, size, angle, first, second);
  if (reach) *reach << first << second;
  DrawStyledLine(canvas, tip.x(), tip.y(), first.x(), first.y(), unit, pattern);
  DrawStyledLine(canvas, tip.x(), tip.y(), second.x(), second.y(), unit, pattern);
  if (closed) DrawStyledLine(canvas, first.x(), first.y(), second.x(), second.y(), unit, pattern);
}

namespace {

// One arrow of a line: its size in pixels (0: none), its angle and whether
// its head is closed (a negative angle).
struct TArrow {
  int size = 0;
  int angle = 45;
  bool closed = false;
};

TArrow ReadArrow(TShapeFrame& f, int sizeItem, int angleItem) {
  TArrow a;
  if (f.Has(sizeItem)) {
    f.SubstituteIfBlock(sizeItem);
    a.size = f.SizeX(sizeItem);
    if (a.size < 1) a.size = 0;
  }
  // Left out the angle is 45 degrees; written empty it is 0, as an empty
  // expression is.
  if (f.Has(angleItem)) {
    f.SubstituteIfBlock(angleItem);
    a.angle = Round(f.Evaluate(angleItem));
    if (a.angle < 0) {
      a.angle = -a.angle;
      a.closed = true;
    }
  }
  return a;
}

QString ReadPattern(TShapeFrame& f, int item) {
  if (!f.Has(item)) return QString();
  return UpperCase(f.PickSubstituted(item));
}

// The pattern unit: the distance item in pixels (at least 1), else the thickness.
int ReadDistance(TShapeFrame& f, int item) {
  if (!f.Has(item) || f.Item(item).isEmpty()) return f.Thickness();
  f.SubstituteIfBlock(item);
  return std::max(1, f.SizeX(item));
}

// Lines paint their gradient over the box of what they drew (`painted`)
// grown by half the pen, and record the box of their points.
void FinishLine(TShapeFrame& f, const TRect& box, const TRect& painted) {
  const qint64 t = f.Thickness();  // the gradient box below may pass int
  f.PaintGradients(painted.Left - t / 2, painted.Top - t / 2, (qint64(painted.Right) - painted.Left) + t,
                   (qint64(painted.Bottom) - painted.Top) + t);
  f.Finish(box.Left, box.Top, box.Right, box.Bottom);
}

QPoint ReadPoint(TShapeFrame& f, int xItem) { return QPoint(f.PosX(xItem), f.PosY(xItem + 1)); }

// The pattern, the two arrows and the pattern unit of LINE and LINERECT.
struct TLineStyle {
  QString pattern;
  TArrow end, start;
  int unit = 1;

  TLineStyle(TShapeFrame& f, int patternItem, int endSizeItem, int endAngleItem, int startAngleItem,
             int distanceItem)
      : pattern(ReadPattern(f, patternItem)),
        end(ReadArrow(f, endSizeItem, endAngleItem)),
        start(ReadArrow(f, endSizeItem + 1, startAngleItem)),
        unit(ReadDistance(f, distanceItem)) {}

  void Line(GdiCanvas& canvas, QPoint from, QPoint to) const {
    DrawStyledLine(canvas, from.x(), from.y(), to.x(), to.y(), unit, pattern);
  }
  void Arrow(GdiCanvas& canvas, const TArrow& a, QPoint tail, QPoint tip, QVector<QPoint>& reach) const {
    DrawArrowHead(canvas, tail, tip, a.size, a.angle, a.closed, unit, pattern, &reach);
  }
};

}  // namespace

bool TEngine::ExecLINE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 0, 7, 0)) return false;
  const TLineStyle style(f, 8, 9, 11, 12, 13);
  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  const QPoint p1 = ReadPoint(f, 2), p2 = ReadPoint(f, 4);
  GdiCanvas& canvas = f.Canvas();
  style.Line(canvas, p1, p2);
  QVector<QPoint> painted{p1, p2};
  style.Arrow(canvas, style.end, p1, p2, painted);
  style.Arrow(canvas, style.start, p2, p1, painted);
  FinishLine(f, PointsBounds({p1, p2}), PointsBounds(painted));
  return true;
}

bool TEngine::ExecLINERECT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                           int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 6, 0, 7, 0)) return false;
  const TLineStyle style(f, 8, 9, 12, 13, 14);
  QString flags = QStringLiteral("D");
  if (f.Count() >= 11) {
    flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("LINERECT"), UpperCase(f.Pick(11)));
    if (flags.isEmpty()) flags = QStringLiteral("D");
  }
  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  const int L = f.PosX(2), T = f.PosY(3);
  int width = f.SizeX(4), height = f.SizeY(5);
  const int R = L + width, B = T + height;
  const int M = T + (B - T) / 2, C = L + (R - L) / 2;
  // Each line with the point its end arrow sits on and the one its start arrow sits on.
  struct TSide {
    char flag;
    QPoint from, to, endTip, startTip;
  };
  const TSide sides[] = {
      {'T', {L, T}, {R, T}, {R, T}, {L, T}}, {'R', {R, T}, {R, B}, {R, B}, {R, T}},
      {'B', {L, B}, {R, B}, {L, B}, {R, B}}, {'L', {L, T}, {L, B}, {L, T}, {L, B}},
      {'H', {L, M}, {R, M}, {R, M}, {L, M}}, {'V', {C, T}, {C, B}, {C, T}, {C, B}},
      {'D', {L, T}, {R, B}, {R, B}, {L, T}}, {'G', {L, B}, {R, T}, {R, T}, {L, B}},
  };
  GdiCanvas& canvas = f.Canvas();
  QVector<QPoint> painted{{L, T}, {R, B}};
  for (const TSide& s : sides) {
    if (!flags.contains(QLatin1Char(s.flag))) continue;
    style.Line(canvas, s.from, s.to);
    // An arrow comes along its line from the line's other end.
    style.Arrow(canvas, style.end, s.endTip == s.to ? s.from : s.to, s.endTip, painted);
    style.Arrow(canvas, style.start, s.startTip == s.to ? s.from : s.to, s.startTip, painted);
  }
  FinishLine(f, PointsBounds({{L, T}, {R, B}}), PointsBounds(painted));
  return true;
}

bool TEngine::ExecPOLY(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  f.SubstituteIfBraced(2);
  f.SubstituteIfBraced(3);
  const QPoint p = ReadPoint(f, 2);
  QList<QPoint>& points = BuildRun().Card.PolyPoints;
  points.append(p);
  // A line that ends before its colour only adds its point; an empty colour
  // draws the polygon in black.
  if (f.Count() < 4) return true;
  f.SetupBorder(4, 6);
  f.SetupFill(5);
  f.SetBrushOriginIfRelative(points[0].x(), points[0].y());
  f.Canvas().Polygon(points);
  const TRect box = PointsBounds(points);
  const qint64 t = f.Thickness();  // the gradient box below may pass int
  f.PaintGradients(box.Left - t, box.Top - t, box.Width() + 2 * t + 1, box.Height() + 2 * t + 1);
  f.Finish(box.Left, box.Top, box.Right, box.Bottom);
  points.clear();
  return true;
}

bool TEngine::ExecBEZIER(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                         int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 10, 0, 11, 0)) return false;
  const TArrow endArrow = ReadArrow(f, 12, 14);
  const TArrow startArrow = ReadArrow(f, 13, 15);
  for (int i = 2; i <= 9; ++i) f.SubstituteIfBraced(i);
  const QPoint p0 = ReadPoint(f, 2), h1 = ReadPoint(f, 4), h2 = ReadPoint(f, 6), p3 = ReadPoint(f, 8);
  GdiCanvas& canvas = f.Canvas();
  if (f.Has(16)) {
    // A fill colour fills the curve closed by the line from its end back to
    // its start; the outline stays the open curve. Flag U of item 17 draws
    // the outline under the fill.
    f.SetupFill(16);
    const bool strokeUnder =
        f.Has(17) &&
        ApplyDirectiveFlags(BuildRun(), QStringLiteral("BEZIER"), UpperCase(f.Pick(17))).contains(QLatin1Char('U'));
    if (strokeUnder) DrawBezierLine(canvas, p0.x(), p0.y(), h1.x(), h1.y(), h2.x(), h2.y(), p3.x(), p3.y());
    canvas.BeginPath();
    canvas.PolyBezier({p0, h1, h2, p3});
    canvas.CloseFigure();
    canvas.EndPath();
    canvas.FillPath();
    if (!strokeUnder) DrawBezierLine(canvas, p0.x(), p0.y(), h1.x(), h1.y(), h2.x(), h2.y(), p3.x(), p3.y());
  } else {
    DrawBezierLine(canvas, p0.x(), p0.y(), h1.x(), h1.y(), h2.x(), h2.y(), p3.x(), p3.y());
  }
  // The barbs of a curve are plain lines.
  const int t = f.Thickness();
  QVector<QPoint> painted{p0, h1, h2, p3};
  DrawArrowHead(canvas, h2, p3, endArrow.size, endArrow.angle, endArrow.closed, t, QString(), &painted);
  DrawArrowHead(canvas, h1, p0, startArrow.size, startArrow.angle, startArrow.closed, t, QString(), &painted);
  FinishLine(f, PointsBounds({p0, h1, h2, p3}), PointsBounds(painted));
  Style().SetLastBezier(p0.x(), p0.y(), h1.x(), h1.y(), h2.x(), h2.y(), p3.x(), p3.y());
  return true;
}

bool TEngine::ExecBEZIERS(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginDrawing(ignoreRange, Style())) return false;
  if (f.Count() <= 1) {
    Style().SetBezierChainNew(true);
    return true;
  }
  f.SetupBorder(6, 7);
  const TArrow endArrow = ReadArrow(f, 8, 10);
  const TArrow startArrow = ReadArrow(f, 9, 11);
  for (int i = 2; i <= 5; ++i) f.SubstituteIfBraced(i);
  const QPoint p = ReadPoint(f, 2), h = ReadPoint(f, 4);
  TDrawPenState& d = Style().Draw;
  GdiCanvas& canvas = f.Canvas();
  if (d.BezierChainNew) {
    d.BezierChainX = p.x();
    d.BezierChainY = p.y();
    d.BezierChainHandleX = h.x();
    d.BezierChainHandleY = h.y();
    d.BezierChainNew = false;
  } else {
    DrawBezierLine(canvas, d.BezierChainX, d.BezierChainY, d.BezierChainHandleX, d.BezierChainHandleY, h.x(), h.y(),
                   p.x(), p.y());
  }
  const QPoint chain(d.BezierChainX, d.BezierChainY), chainHandle(d.BezierChainHandleX, d.BezierChainHandleY);
  const int t = f.Thickness();
  QVector<QPoint> painted{chain, chainHandle, p, h};
  DrawArrowHead(canvas, h, p, endArrow.size, endArrow.angle, endArrow.closed, t, QString(), &painted);
  DrawArrowHead(canvas, chainHandle, chain, startArrow.size, startArrow.angle, startArrow.closed, t, QString(),
                &painted);
  FinishLine(f, PointsBounds({chain, chainHandle, p, h}), PointsBounds(painted));
  d.BezierChainX = p.x();
  d.BezierChainY = p.y();
  d.BezierChainHandleX = h.x();
  d.BezierChainHandleY = h.y();
  return true;
}
