// Frames along lines and curves: an ellipse, arc, spiral or spirograph
// (FRAMECLOCK), a straight segment (FRAMEBAR) and a cubic Bezier curve
// (FRAMEBEZIER). Each frame is centred on a point of the path and named by
// its number.

#include <cmath>

#include "deck/u_TDeck.h"
#include "engine/labels/u_FrameFunctions.h"
#include "engine/shapes/mybeziers.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Computes centre points along a path and defines a frame of fixed size, scaled by the zoom list,
// around each point that is kept. The three functions follow one course: parse the count, check it
// against the bound, convert positions, then loop over the points and define frames numbered from
// the base name. The clock and the Bezier curve with a schema also store the angles of their
// frames in a label named after the base, for use by later script lines.
const double kDegree = M_PI / 180;

// Holds a frame until the loop is over, because the order of definition can differ from the order
// along the path.
struct TPlaced {
  int number;
  QString coords;
};

}  // namespace

// Parameters 10 to 12 have two meanings: start angle, end angle and spiral factor on an ellipse,
// but the two radii and the pen distance with S or P. A spirograph takes only its centre from the
// box, not its size.
QString FrameClockFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameClock);
  w.SetBaseUpper();
  const int count = w.Count();
  int n = 0;
  if (!w.IntOf(w.Param(7), n)) return w.Fail(QStringLiteral("Invalid FRAMECLOCK number parameter: ") + w.Param(7));
  const double angle = count >= 8 ? w.NumberOf(w.Param(8), 0) : 0;
  const TFrameZoom zoom(deck, count >= 9 ? w.Trimmed(9) : QStringLiteral("100"));
  // Start and end count only as a pair; with ten parameters the start is ignored and the full turn
  // is used.
  const double start = count >= 11 ? w.NumberOf(w.Param(10), 0) : 0;
  const double end = count >= 11 ? w.NumberOf(w.Param(11), 360) : 360;
  const double factor = count >= 12 ? w.NumberOf(w.Param(12), 0) : 0;
  const QString flags = count >= 13 ? UpperCase(w.Param(13)) : QString();
  if (!w.FlagsOk(flags)) return w.Joined();
  int mode = 0;
  if (!flags.contains(u'L')) mode = flags.contains(u'R') ? 1 : flags.contains(u'I') ? 2 : 0;
  bool spiro = false;
  if (flags.contains(u'S')) {
    spiro = true;
    mode = 0;
  } else if (flags.contains(u'P')) {
    spiro = true;
    mode = 1;
  }
  // Counts that would divide by zero: no frames, and the user is told.
  if (n <= 0 || (spiro && end == 0) || (!spiro && factor != 0 && mode != 2 && n == 1)) return w.WrongFunction();
  if (!w.CountOk(n)) return w.Joined();

  const double x0 = w.PosX(w.Param(1)), W = w.PosX(w.Param(3)), fw = w.PosX(w.Param(5));
  const double y0 = w.PosY(w.Param(2)), H = w.PosY(w.Param(4)), fh = w.PosY(w.Param(6));
  const double cx = x0 + W / 2, cy = y0 + H / 2, a = W / 2, b = H / 2;
  // The step spans at least a full turn, so a short arc leaves frames out instead of moving them
  // closer. With n = 12 the step is 30 degrees; an end of 720 with n = 24 also gives 30, over two
  // turns.
  const double step = qMax(360.0, qMax(start, end)) / n;
  const bool inOrder = spiro || start != 0 || end == 360 || factor != 0;

  QList<TPlaced> placed;
  QStringList angles;
  for (int k = 1; k <= n; ++k) {
    if (!spiro) {
      const int g = Round(k * step);
      // A start above the end means an arc across the top: 300 to 60 keeps angles from 300 up and
      // those up to 60.
      bool keep = start > end ? (start <= g || g <= end) : (start <= g && g <= end);
      // A whole turn is the same point as angle 0, so an arc starting at 0 keeps it although 360
      // lies beyond its end.
      if (start == 0 && g % 360 == 0) keep = end >= 0;
      if (!keep) continue;
    }
    double px, py;
    if (!spiro) {
      // Y grows downwards, so adding 270 puts angle 0 at the top and runs clockwise; 90 is at the
      // right.
      const double theta = (k * step + angle + 270) * kDegree;
      double reach = 1, reachY = 1;
      if (factor != 0) {
        // The logarithmic spirals run from 0 to 1 or back: for n = 16, k = 4 is halfway out, where
        // the linear form has reached a quarter.
        const double part = mode == 0   ? std::log(double(k)) / std::log(double(n))
                            : mode == 1 ? 1 - std::log(double(k)) / std::log(double(n))
                                        : double(k) / n;
        reach = factor * part;
        // The sign of the factor acts on x alone, so a negative one mirrors the spiral and it
        // turns the other way.
        reachY = std::fabs(factor) * part;
      }
      px = cx + a * std::cos(theta) * reach;
      py = cy + b * std::sin(theta) * reachY;
    } else {
      // The pen point of a circle of radius r rolling outside (mode 0) or inside (mode 1) a circle
      // of radius R. The parameter t makes one turn over the n points.
      const double t = 2 * M_PI * k / n, R = start, r = end, d = factor;
      double u, v;
      if (mode == 0) {
        u = (R + r) * std::cos(t) - d * std::cos((R + r) / r * t);
        v = (R + r) * std::sin(t) - d * std::sin((R + r) / r * t);
      } else {
        u = (R - r) * std::cos(t) + d * std::cos((R - r) / r * t);
        v = (R - r) * std::sin(t) - d * std::sin((R - r) / r * t);
      }
      const double alpha = angle * kDegree;
      px = cx + u * std::cos(alpha) - v * std::sin(alpha);
      py = cy + u * std::sin(alpha) + v * std::cos(alpha);
    }
    const double z = zoom.Item(k - 1);
    const TFloatRect rect = TFrameZoom::Apply(CentredRect(px, py, fw, fh), z, z);
    // For 0 to 90 with n = 12, k = 1, 2, 3 and 12 are kept and numbered 2, 3, 4 and 1. When
    // inOrder holds, the number is k itself, so 90 to 180 gives 3 to 6.
    placed.append({inOrder ? k : (k == n ? 1 : k + 1), RectTextZero(rect)});
    angles.append(FloatToStrG(k * step));
  }
  QStringList result;
  // Collected before the reordering below, so the returned text stays in path order, as do the
  // angles.
  for (const TPlaced& p : placed) result.append(p.coords);
  // On an arc from the top the frame numbered 1 comes last; it is defined
  // first so that frame 1 exists before frame 2.
  if (!inOrder && !placed.isEmpty()) placed.prepend(placed.takeLast());
  for (const TPlaced& p : placed) w.Define(QString::number(p.number), p.coords);
  deck.SetLabelValue(u'[' + w.Base() + QStringLiteral("_ANG]"), angles.join(u'|'));
  return result.join(u'|');
}

QString FrameBarFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameBar);
  w.SetBaseUpper();
  int n = 0;
  if (!w.IntOf(w.Param(7), n)) return w.Fail(QStringLiteral("Invalid FRAMEBAR number parameter: ") + w.Param(7));
  if (!w.CountOk(n)) return w.Joined();
  const TFrameZoom zoom(deck, w.Count() >= 8 ? w.Trimmed(8) : QStringLiteral("100"));
  const double x1 = w.PosX(w.Param(1)), x2 = w.PosX(w.Param(3)), fw = w.PosX(w.Param(5));
  const double y1 = w.PosY(w.Param(2)), y2 = w.PosY(w.Param(4)), fh = w.PosY(w.Param(6));
  // Both ends get a frame: from 2 to 8 with n = 4 the centres are 2, 4, 6, 8. A single frame sits
  // at the start, and the test avoids dividing by zero.
  const double dx = n >= 2 ? (x2 - x1) / (n - 1) : 0, dy = n >= 2 ? (y2 - y1) / (n - 1) : 0;
  for (int k = 1; k <= n; ++k) {
    const double z = zoom.Item(k - 1);
    const TFloatRect rect = TFrameZoom::Apply(CentredRect(x1 + (k - 1) * dx, y1 + (k - 1) * dy, fw, fh), z, z);
    w.Define(QString::number(k), RectTextZero(rect));
  }
  return w.MadeJoined();
}

// Without a schema n points are spread along the curve; with one, the schema lists the percentages
// of the path that get a frame, and n matters only for AUTO and the count check.
QString FrameBezierFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameBezier);
  w.SetBaseUpper();
  int n = 0;
  if (!w.IntOf(w.Param(11), n)) return w.Fail(QStringLiteral("Invalid FRAMEBEZIER number parameter: ") + w.Param(11));
  const TFrameZoom zoom(deck, w.Count() >= 12 ? w.Trimmed(12) : QStringLiteral("100"));
  QString schema = w.Count() >= 13 ? UpperCase(w.Braced(w.Param(13)).trimmed()) : QString();
  if (schema.contains(QStringLiteral("AUTO"))) {
    // Spreading fewer than two frames from 0 to 100 divides by zero.
    if (n <= 1) return w.WrongFunction();
    schema.replace(QStringLiteral("AUTO"), PercentSteps(n, QStringLiteral("-")));
  }
  if (!w.CountOk(n)) return w.Joined();
  double v[11];
  for (int i = 1; i <= 10; ++i) {
    const QString t = w.Braced(w.Param(i));
    v[i] = i % 2 == 1 ? w.PosX(t) : w.PosY(t);
  }
  const double fw = v[9], fh = v[10];
  // The curve is worked out at 20 times the position units, and the points are divided by 20 again
  // before frames are made; both places must agree.
  const QPointF p0(v[1] * 20, v[2] * 20), p1(v[3] * 20, v[4] * 20), p2(v[5] * 20, v[6] * 20), p3(v[7] * 20, v[8] * 20);
  const double extent = qMax(std::fabs(v[7] - v[1]), std::fabs(v[8] - v[2])) * 20;
  TMyBezierPointArray curve, points;
  if (schema.isEmpty()) {
    if (n <= 0) return QString();  // no points to place
    BezierToPolyline(curve, p0, p1, p2, p3, Round(extent / (10.0 * n)), 1);
    ResamplePolyline(points, curve, n);
    for (int i = 1; i <= points.size(); ++i) {
      const double z = zoom.Item(i - 1);
      const QPointF c = points[i - 1] / 20;
      w.Define(QString::number(i), RectTextZero(TFrameZoom::Apply(CentredRect(c.x(), c.y(), fw, fh), z, z)));
    }
    return w.MadeJoined();
  }
  BezierToPolyline(curve, p0, p1, p2, p3, Round(extent / 1010), 1);
  // With 101 points the index of a point is its percentage along the path.
  ResamplePolyline(points, curve, 101);
  const QStringList wanted = schema.split(u'-');
  QStringList angles;
  int i = 0;
  for (int p = 0; p <= 100 && p < points.size(); ++p) {
    // Compared as text, so 05 or 12.5 matches nothing, a repeated percentage gives one frame, and
    // the order in the schema has no effect.
    if (!wanted.contains(QString::number(p))) continue;
    ++i;
    // The zoom item goes by percentage here, not by frame number.
    const double z = zoom.Item(p);
    const QPointF c = points[p] / 20;
    w.Define(QString::number(i), RectTextZero(TFrameZoom::Apply(CentredRect(c.x(), c.y(), fw, fh), z, z)));
    // The direction comes from the previous point; the first point has none and looks ahead to the
    // second.
    const QPointF from = points[p == 0 ? 0 : p - 1], to = points[p == 0 ? qMin(1, int(points.size()) - 1) : p];
    double dir = std::atan2(to.y() - from.y(), to.x() - from.x()) / kDegree;
    // Moves 180 to -180, so that angles lie from -180 up to but not including 180.
    if (dir >= 180) dir -= 360;
    angles.append(FloatToStrG(dir));
  }
  deck.SetLabelValue(u'[' + w.Base() + QStringLiteral("_ANG]"), angles.join(u'|'));
  return w.MadeJoined();
}
