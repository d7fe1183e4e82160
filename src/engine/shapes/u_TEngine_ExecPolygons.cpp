// POLYGON, STAR and PIE, and the vertex generator and patterned edges that
// HEXGRID and SYMBOL draw with as well.
#include <QRegularExpression>
#include <cmath>

#include "deck/u_TDeck.h"
#include "deck/u_DrawState.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Random.h"
#include "foundation/u_StrCase.h"
#include "platform/DrawBitmap.h"

namespace {

constexpr double kRadiansPerDegree = M_PI / 180;
// More vertices than this cannot show on any card; a wild count in a script
// must not stall the build.
constexpr int kMaxVertices = 10000;

// Fractions are kept through all levels of recursion and rounded only when drawn, so that rounding
// errors do not add up.
struct TPointF {
  double x = 0, y = 0;
};

// Waves bend the halves of a piece to opposite sides, recursively.
void WaveSegment(QVector<TPointF>& chain, TPointF a, TPointF b, int level, int depth, int variant, double angle) {
  // Each level cuts a piece into four, so depth 3 gives at most 64 pieces. Pieces shorter than one
  // pixel are not cut further, whatever the depth.
  if (level < depth && std::hypot(b.x - a.x, b.y - a.y) >= 1) {
    const TPointF m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // With 30 degrees and a variant other than 1, s is 0.5, k1 is -0.25 and k2 is 0.25. A line
    // from (0,0) to (40,0) then gets p1 at (10,-5), its middle at (20,0) and p2 at (30,5). Variant
    // 1 mirrors the wave.
    const double s = std::sin(angle * kRadiansPerDegree);
    const double k1 = variant == 1 ? s / 2 : -s / 2;
    const double k2 = -k1;
    const TPointF d{m.x - a.x, m.y - a.y};
    const TPointF p1{(a.x + m.x) / 2 - d.y * k1, (a.y + m.y) / 2 + d.x * k1};
    const TPointF e{b.x - m.x, b.y - m.y};
    const TPointF p2{(m.x + b.x) / 2 - e.y * k2, (m.y + b.y) / 2 + e.x * k2};
    WaveSegment(chain, a, p1, level + 1, depth, variant, angle);
    WaveSegment(chain, p1, m, level + 1, depth, variant, angle);
    WaveSegment(chain, m, p2, level + 1, depth, variant, angle);
    WaveSegment(chain, p2, b, level + 1, depth, variant, angle);
  } else {
    // Only the start is stored, because the end is the start of the next piece. The caller has to
    // append the very last point itself.
    chain.append(a);
  }
}

// Rough lines move each midpoint along the normal by a random amount that
// halves with every level.
void RoughSegment(QVector<TPointF>& chain, TPointF a, TPointF b, int level, int depth, double roughness) {
  // Each level halves the piece, so depth 3 gives 8 pieces. No minimum length stops the recursion;
  // depth is its only bound.
  if (level < depth) {
    TPointF m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // The shift scales with the length as well as the roughness: 100 pixels at 0.1 spread by about
    // 10, and halves of 50 pixels at 0.05 by about 2.5.
    const double g = GaussRandom() * len * roughness;
    // Coinciding ends have no normal, and dividing by their length would fail; the midpoint then
    // stays where it is.
    if (len > 0) {
      m.x += g * -(b.y - a.y) / len;
      m.y += g * (b.x - a.x) / len;
    }
    RoughSegment(chain, a, m, level + 1, depth, roughness * 0.5);
    RoughSegment(chain, m, b, level + 1, depth, roughness * 0.5);
  } else {
    chain.append(a);
  }
}

// The parts of a schema: "-" separates them, and so do blanks.
QStringList SchemaParts(const QString& schema) {
  // Empty parts vanish, so "A--b" gives two parts and a schema of only dashes and blanks gives
  // none.
  QStringList parts;
  for (const QString& piece : schema.split(QLatin1Char('-')))
    for (const QString& p : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) parts.append(p);
  return parts;
}

// Expects a closed ring, with the first vertex repeated at the end. Parts are dealt out to the
// edges in turn and start over when used up: on a square, "A-1b" gives edges 0 and 2 to "A", and
// splits edges 1 and 3 into a half for "1" and a half for "b".
void DrawSchemaEdges(GdiCanvas& canvas, const QVector<QPoint>& v, int n, const QString& schema,
                     const TPolygonTable& styles) {
  const QStringList parts = SchemaParts(schema);
  if (parts.isEmpty()) return;
  for (int k = 0; k < n && k + 1 < v.size(); ++k) {
    const QString& part = parts[k % parts.size()];
    const int L = int(part.size());
    const QPoint a = v[k], b = v[k + 1];
    for (int j = 1; j <= L; ++j) {
      // The end of piece j and the start of piece j + 1 come from the same formula and round to
      // the same pixel, which leaves no gaps along the edge.
      const QPoint from(Round(a.x() + (b.x() - a.x()) * double(j - 1) / L),
                        Round(a.y() + (b.y() - a.y()) * double(j - 1) / L));
      const QPoint to(Round(a.x() + (b.x() - a.x()) * double(j) / L), Round(a.y() + (b.y() - a.y()) * double(j) / L));
      DrawSchemaSegment(canvas, from, to, part[j - 1], styles);
    }
  }
}

}  // namespace

// Marsaglia's polar method: a random point inside the unit circle is turned into a normally
// distributed number with mean 0 and deviation 1. Rejected points make the count of random numbers
// used vary from call to call.
double GaussRandom() {
  TRandomGen& rnd = ProgramRandom();
  double x, y, s;
  do {
    x = 2 * rnd.RandomFloat() - 1;
    y = 2 * rnd.RandomFloat() - 1;
    // Points outside the circle would spoil the distribution, and s = 0 would put log(0) and a
    // division by zero into the result.
    s = x * x + y * y;
  } while (s >= 1 || s == 0);
  return x * std::sqrt(-2 * std::log(s) / s);
}

QPoint SegmentMidpoint(QPoint p, QPoint q) {
  return QPoint(Round((p.x() + q.x()) / 2.0), Round((p.y() + q.y()) / 2.0));
}

// Goes on past q by f times the way from p to q: (0,0) to (10,0) with f 0.5 gives (15,0). A factor
// of 0 returns q itself, and a negative one falls back towards p.
QPoint ExtendSegment(QPoint p, QPoint q, double f) {
  return QPoint(Round((q.x() - p.x()) * f + q.x()), Round((q.y() - p.y()) * f + q.y()));
}

// "1" draws a straight line in the current pen, letters take an entry of the table, and any other
// character draws nothing and leaves a gap of its length.
void DrawSchemaSegment(GdiCanvas& canvas, QPoint from, QPoint to, QChar style, const TPolygonTable& styles) {
  const char16_t c = style.unicode();
  if (c == u'1') {
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    return;
  }
  int index = 0;
  // The index counts from 1, so "A" is 1, "Z" 26, "a" 27 and "z" 52, and the lookup below takes
  // off one. The table must therefore hold 52 entries.
  if (c >= u'A' && c <= u'Z') index = c - u'A' + 1;
  else if (c >= u'a' && c <= u'z') index = c - u'a' + 27;
  else return;
  const TPolygonEntry& e = styles[index - 1];
  QVector<TPointF> chain;
  const TPointF a{double(from.x()), double(from.y())}, b{double(to.x()), double(to.y())};
  if (e.A == 1)
    WaveSegment(chain, a, b, 0, e.B, e.C, e.E);
  else
    RoughSegment(chain, a, b, 0, e.B, e.E);
  // Both builders leave out the end point, and without it the last piece would be missing.
  chain.append(b);
  const TColor penColor = canvas.Pen().color;
  TColor color = penColor;
  for (int i = 0; i + 1 < chain.size(); ++i) {
    // The step is added before each piece, so a nonzero step already changes the first one. The
    // sum runs on the whole colour value as an unsigned number.
    color = TColor(color.value + quint32(e.D));
    canvas.SetPenColor(color);
    canvas.MoveTo(Round(chain[i].x), Round(chain[i].y));
    canvas.LineTo(Round(chain[i + 1].x), Round(chain[i + 1].y));
  }
  // The pen gets its colour back, so the next segment starts from the same colour and not from
  // where this one ended.
  canvas.SetPenColor(penColor);
}

// Returns the corners in drawing order. A closed ring repeats its first corner at the end, which
// DrawSchemaEdges relies on; an open run of sides does not. The side numbers count from 1 and may
// come in either order. The count n must not be 0, as the step divides by it.
QVector<QPoint> PolyStarVertices(int n, int diameter, int cx, int cy, bool star, int innerFactor, double angleA,
                                 double angleB, int startSide, int endSide, bool* closedOut) {
  if (endSide < startSide) std::swap(startSide, endSide);
  const double R = diameter / 2.0;
  double inner = R;
  bool closed;
  if (star) {
    // A star is a ring of twice as many corners, outer and inner in turn, and ignores the side
    // range. The factor is a percentage of the outer radius: diameter 200 and factor 40 give radii
    // of 100 and 40.
    n *= 2;
    inner = innerFactor * 0.01 * R;
    closed = true;
    startSide = 1;
    endSide = n;
  } else {
    closed = startSide == 1 && endSide == n;
  }
  if (closedOut) *closedOut = closed;
  const double step = 360.0 / n;
  QVector<QPoint> v;
  // An open run needs one corner more than it has sides: sides 2 to 4 use corners 2 to 5.
  const int last = closed ? endSide : endSide + 1;
  for (int i = startSide; i <= last; ++i) {
    // Odd corners are the inner ones, so a star's ring begins on an inner point and ends, at 2n,
    // on an outer one.
    const bool innerVertex = star && (i % 2 != 0);
    const double a = step * i * kRadiansPerDegree + (innerVertex ? angleB : angleA);
    const double r = innerVertex ? inner : R;
    v.append(QPoint(Round(std::cos(a) * r + cx), Round(std::sin(a) * r + cy)));
  }
  if (closed && !v.isEmpty()) v.append(v.first());
  return v;
}

// The cases are tried in order: an open run is always a plain polyline, whatever curve or schema
// is given, and a curved outline takes precedence over a schema. Only a closed shape with neither
// is drawn as a polygon.
void DrawPolyStar(GdiCanvas& canvas, int n, int diameter, int cx, int cy, bool star, bool curved, int innerFactor,
                  double angleA, double angleB, double factorStart, double factorEnd, double radiusStart,
                  double radiusEnd, int startSide, int endSide, const QString& schema, const TPolygonTable& styles) {
  bool closed = false;
  const QVector<QPoint> v =
      PolyStarVertices(n, diameter, cx, cy, star, innerFactor, angleA, angleB, startSide, endSide, &closed);
  const int count = star ? 2 * n : n;
  if (!closed) {
    canvas.Polyline(v);
  } else if (curved) {
    if (count < 3) return;
    const QPoint c(cx, cy);
    // Wraps around the ring, since the loop reads up to two corners beyond the last; the repeated
    // closing corner is never used.
    auto V = [&](int k) { return v[k % count]; };
    QVector<QPoint> path;
    path.append(SegmentMidpoint(V(0), V(1)));
    // Each pass rounds off corner e + 1, from the middle of one edge to the middle of the next.
    // The two control points lie beyond that corner, along its edges by the factors and then away
    // from the centre by the radii; with all four at 0 they sit on the corner. Every pass adds
    // three points to the starting one, which is the count PolyBezier needs.
    for (int e = 0; e <= count; ++e) {
      path.append(ExtendSegment(c, ExtendSegment(V(e), V(e + 1), factorStart), radiusStart));
      path.append(ExtendSegment(c, ExtendSegment(V(e + 2), V(e + 1), factorEnd), radiusEnd));
      path.append(SegmentMidpoint(V(e + 1), V(e + 2)));
    }
    canvas.PolyBezier(path);
  } else if (!schema.isEmpty()) {
    DrawSchemaEdges(canvas, v, count, schema, styles);
  } else {
    canvas.Polygon(v);
  }
}

void DrawPolygonBox(GdiCanvas& canvas, int left, int top, int width, int height, int sides, double angle,
                    double factorStart, double factorEnd, double radiusStart, double radiusEnd, int startSide,
                    int endSide, bool curved, const QString& schema, const TPolygonTable& styles) {
  // On a canvas whose y grows downwards, 270 degrees points straight up and angles run clockwise.
  // A square at angle 0 has corner 1 at the right, 2 at the bottom, 3 at the left and 4 at the
  // top.
  const double a = (angle + 270) * kRadiansPerDegree;
  DrawPolyStar(canvas, sides, std::min(width, height), left + width / 2, top + height / 2, false, curved, 0, a, a,
               factorStart, factorEnd, radiusStart, radiusEnd, startSide, endSide, schema, styles);
}

void DrawStarBox(GdiCanvas& canvas, int left, int top, int width, int height, int points, int innerFactor,
                 double angle, double innerAngle, const QString& schema, const TPolygonTable& styles) {
  // Inner and outer points turn by separate angles. The curve values are passed as 0 because a
  // star is never curved here.
  DrawPolyStar(canvas, points, std::min(width, height), left + width / 2, top + height / 2, true, false, innerFactor,
               (angle + 270) * kRadiansPerDegree, (innerAngle + 270) * kRadiansPerDegree, 0, 0, 0, 0, 1, points, schema,
               styles);
}

void DrawPie(GdiCanvas& canvas, int left, int top, int width, int height, double startAngle, double endAngle,
             bool chord) {
  const int r = height / 2;
  const int cx = left + width / 2;
  // An odd height puts the centre on the lower of the two possible rows: height 5 gives top + 3.
  const int cy = top + height - height / 2;
  auto radial = [&](double a) {
    // Compass angles: 0 is up and 90 is to the right, so 90 with a radius of 50 gives (cx + 50,
    // cy).
    return QPoint(cx + Round(r * std::sin(a * kRadiansPerDegree)), cy - Round(r * std::cos(a * kRadiansPerDegree)));
  };
  // The canvas runs counterclockwise from its first point, so the end angle
  // goes first to cover the compass sector clockwise from the start.
  const QPoint p2 = radial(endAngle), p1 = radial(startAngle);
  // Two ends on one pixel of the rim make the canvas draw the whole ellipse:
  // right for equal angles and for a slice a hair short of a whole turn, but
  // a slice thinner than a pixel there is only its radius (and a segment that
  // thin is nothing).
  const double turn = std::fmod(std::fmod(endAngle - startAngle, 360.0) + 360.0, 360.0);
  // The turn is brought into 0 to 360, so 350 to 10 counts as 20. A slice from 10.2 to 10 counts
  // as 359.8 and goes on to the canvas as a nearly whole turn. With r at 0 all ends coincide and
  // the test would say nothing about the slice.
  if (p1 == p2 && r > 0 && turn > 0 && turn < 180) {
    if (!chord) {
      canvas.MoveTo(p1.x(), p1.y());
      canvas.LineTo(cx, cy);
    }
    return;
  }
  if (chord) {
    canvas.Chord(left, top, left + width, top + height, p2.x(), p2.y(), p1.x(), p1.y());
  } else {
    canvas.Pie(left, top, left + width, top + height, p2.x(), p2.y(), p1.x(), p1.y());
  }
}

namespace {

// A number written plainly (no expression, no sequence pick); braced blocks
// are substituted first.
bool ReadPlainNumber(TShapeFrame& f, int item, double& value) {
  f.SubstituteIfBlock(item);
  return TryStrToFloat(Trim(f.Item(item)), value);
}

// The box of POLYGON and STAR: an INSIDE edge shrinks it by the thickness so
// the outline stays inside.
TRect PolygonBox(TShapeFrame& f, int thicknessItem) {
  TDeck& deck = f.Deck();
  TLineContext& ctx = f.Line();
  const bool cv = f.OnCanvas();
  // Style 6 is what ExecEDGE stores for INSIDE. The box moves in by half the thickness and loses
  // all of it in size, before the conversion to pixels: x 2, width 10 and thickness 1 become 2.5
  // and 9. A missing thickness counts as 0.
  if (f.Engine().Style().Draw.EdgeStyle == 6) {
    const double tu = f.Has(thicknessItem) ? ctx.ParsePosX(f.Pick(thicknessItem)) : 0;
    const double x = ctx.ParsePosX(f.Pick(2)), y = ctx.ParsePosY(f.Pick(3));
    const double w = ctx.ParsePosX(f.Pick(4)), h = ctx.ParsePosY(f.Pick(5));
    const int left = ctx.UnitsToPixelX(cv, x + tu / 2), top = ctx.UnitsToPixelY(cv, y + tu / 2);
    return TRect(left, top, left + deck.SizeToPixelX(cv, w - tu), top + deck.SizeToPixelY(cv, h - tu));
  }
  const int left = f.PosX(2), top = f.PosY(3);
  return TRect(left, top, left + f.SizeX(4), top + f.SizeY(5));
}

void FinishPolygon(TShapeFrame& f, const TRect& box) {
  const qint64 t = f.Thickness();  // the gradient box below may pass int
  // The box grows by the thickness on each side, plus one pixel because the far edge belongs to
  // it: 100 to 200 with thickness 3 starts at 97 and is 107 wide, ending on 203.
  f.PaintGradients(box.Left - t, box.Top - t, box.Width() + 2 * t + 1, box.Height() + 2 * t + 1);
  f.Finish(box.Left, box.Top, box.Right, box.Bottom);
}

}  // namespace

// The brush origin is taken from the box before zooming, while the drawing, the gradients and the
// final bounds use the zoomed one. Keep the zoom step between them if the order is changed.
bool TEngine::ExecPOLYGON(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                          int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 8, 9, 10, 7)) return false;
  TRect box = PolygonBox(f, 10);
  f.SetBrushOriginIfRelative(box.Left, box.Top);
  // The lower bound of 1 also protects the division by the count in PolyStarVertices.
  const int sides = std::clamp(Round(f.Evaluate(6)), 1, kMaxVertices);
  const double angle = f.Evaluate(7);
  int startSide = 1, endSide = sides;
  // The side range is read only when both items are on the line, and an empty one keeps its
  // default. Clamping both ends bounds the corner loop, which would otherwise follow any number a
  // script gives.
  if (f.Count() >= 12) {
    f.SubstituteIfBraced(11);
    f.SubstituteIfBraced(12);
    if (!f.Item(11).isEmpty()) startSide = std::clamp(Round(f.Evaluate(11)), -kMaxVertices, kMaxVertices);
    if (!f.Item(12).isEmpty()) endSide = std::clamp(Round(f.Evaluate(12)), -kMaxVertices, kMaxVertices);
  }
  double zoom = 0;
  if (f.Count() >= 13 && ReadPlainNumber(f, 13, zoom)) {
    // The zoom is a percentage around the centre of the box: left 50 and width 100 at zoom 50 give
    // left 75 and width 50. Text that is no plain number leaves the box as it is.
    const double cx = box.Left + box.Width() / 2.0, cy = box.Top + box.Height() / 2.0;
    const double w = box.Width() * zoom / 100, h = box.Height() * zoom / 100;
    const int left = Round(cx - w / 2), top = Round(cy - h / 2);
    box = TRect(left, top, left + Round(w), top + Round(h));
  }
  double fs = 0, fe = 0, rs = 0, re = 0;
  bool curved = false;
  if (f.Count() >= 15) {
    // Each value is read, whether the one before it was or not.
    const bool startFactor = ReadPlainNumber(f, 14, fs);
    const bool endFactor = ReadPlainNumber(f, 15, fe);
    bool radii = true;
    if (f.Count() >= 17) {
      const bool startRadius = ReadPlainNumber(f, 16, rs);
      const bool endRadius = ReadPlainNumber(f, 17, re);
      radii = startRadius && endRadius;
    }
    // The outline is curved only if both factors are numbers and, where radii are given, both of
    // these too. A line that ends before item 17 counts its radii as 0 and can still be curved.
    curved = startFactor && endFactor && radii;
    if (!radii) rs = re = 0;
  }
  const QString schema = f.Count() >= 18 ? f.Pick(18) : QString();
  DrawPolygonBox(f.Canvas(), box.Left, box.Top, box.Width(), box.Height(), sides, angle, fs, fe, rs, re, startSide,
                 endSide, curved, schema, deck.PolygonTable);
  FinishPolygon(f, box);
  return true;
}

bool TEngine::ExecSTAR(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 9, 10, 11, 8)) return false;
  const TRect box = PolygonBox(f, 11);
  f.SetBrushOriginIfRelative(box.Left, box.Top);
  // Only the upper bound is applied here; small and negative counts are left for the test below,
  // which warns instead of raising them.
  const int points = std::min(Round(f.Evaluate(6)), kMaxVertices);
  if (points < 2) {
    // One point and its inner one would make a stray line, not a star.
    LogLine(QStringLiteral("Warning - STAR with fewer than 2 points, nothing drawn"));
    // The gradients and the finishing step still run on the box, although no outline was drawn.
    FinishPolygon(f, box);
    return true;
  }
  const double angle = f.Evaluate(7);
  // Left out, the inner points take the first angle (validation refuses an
  // empty one).
  const double innerAngle = f.Has(12) ? f.Evaluate(12) : angle;
  // Not limited to 100: at 100 the inner points lie on the outer circle, and above it they reach
  // beyond.
  const int innerFactor = Round(f.Evaluate(8));
  const QString schema = f.Count() >= 13 ? f.Pick(13) : QString();
  DrawStarBox(f.Canvas(), box.Left, box.Top, box.Width(), box.Height(), points, innerFactor, angle, innerAngle,
              schema, deck.PolygonTable);
  FinishPolygon(f, box);
  return true;
}

bool TEngine::ExecPIE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                      int lineIndex) {
  TShapeFrame f(*this, target, deck, params, card, lineIndex);
  if (!f.BeginShape(ignoreRange, 8, 9, 10, 7)) return false;
  // The box is read directly and not through PolygonBox, so an INSIDE edge does not shrink a pie.
  const int left = f.PosX(2), top = f.PosY(3);
  const TRect box(left, top, left + f.SizeX(4), top + f.SizeY(5));
  f.SetBrushOriginIfRelative(box.Left, box.Top);
  const double a1 = f.Evaluate(6), a2 = f.Evaluate(7);
  // Flags: C closes the arc by its chord, U draws the outline under the fill.
  const QString flags =
      f.Has(11) ? ApplyDirectiveFlags(BuildRun(), QStringLiteral("PIE"), UpperCase(f.Pick(11))) : QString();
  const bool chord = flags.contains(QLatin1Char('C'));
  // The box, angles and chord flag are fixed before this call, so the callback draws the same
  // shape each time it is run.
  DrawPaintOrder(f.Canvas(), flags.contains(QLatin1Char('U')), [&](GdiCanvas& canvas) {
    DrawPie(canvas, box.Left, box.Top, box.Width(), box.Height(), a1, a2, chord);
  });
  FinishPolygon(f, box);
  return true;
}
