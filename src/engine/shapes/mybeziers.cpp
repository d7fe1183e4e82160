/*
 * Flattens a cubic Bezier into a list of points and picks a fixed number of points out of such a
 * list. BezierToPolyline turns the control points into polynomial coefficients, and Subdivide
 * halves the parameter range until the pieces are short, appending their ends in curve order.
 * ResamplePolyline then selects by index, not by length along the curve.
 */
#include "engine/shapes/mybeziers.h"

#include <cmath>

#include "foundation/u_Math.h"

namespace {

struct TCubic {
  QPointF a, b, c, d;
  QPointF At(double s) const { return ((a * s + b) * s + c) * s + d; }
};

double SquaredDistance(QPointF p, QPointF q) {
  const QPointF d = q - p;
  return d.x() * d.x() + d.y() * d.y();
}

// A depth limit keeps a curve with huge coordinates or a tiny threshold from
// producing points without end: at most 2^18 pieces per curve.
constexpr int kMaxDepth = 18;

void Subdivide(const TCubic& curve, double s1, double s2, double threshold, TMyBezierPointArray& out, int depth) {
  const double m = (s1 + s2) / 2;
  const QPointF b1 = curve.At(s1), bm = curve.At(m), b2 = curve.At(s2);
  // All three distances count: on a closed loop b1 equals b2, and only the midpoint shows that
  // there is still a curve between them.
  if (depth >= kMaxDepth || (SquaredDistance(b1, bm) < threshold && SquaredDistance(bm, b2) < threshold &&
                             SquaredDistance(b1, b2) < threshold)) {
    if (out.size() == out.capacity()) out.reserve(out.size() + 100);
    out.append(b2);
    return;
  }
  // The left half goes first and a leaf appends only its end, so points come in curve order and
  // shared ends appear once.
  Subdivide(curve, s1, m, threshold, out, depth + 1);
  Subdivide(curve, m, s2, threshold, out, depth + 1);
}

bool IsFinite(QPointF p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

void BezierToPolyline(TMyBezierPointArray& result, QPointF p0, QPointF p1, QPointF p2, QPointF p3, int tolerance,
                      double defaultThreshold) {
  const TCubic curve{-p0 + 3 * p1 - 3 * p2 + p3, 3 * p0 - 6 * p1 + 3 * p2, -3 * p0 + 3 * p1, p0};
  double threshold = double(tolerance) * tolerance;
  if (threshold == 0) threshold = defaultThreshold;
  result.clear();
  result.reserve(100);
  result.append(p0);
  if (threshold > 0 && IsFinite(p0) && IsFinite(p1) && IsFinite(p2) && IsFinite(p3))
    Subdivide(curve, 0, 1, threshold, result, 0);
  result.append(p3);
  result.squeeze();
}

void ResamplePolyline(TMyBezierPointArray& result, const TMyBezierPointArray& source, int n) {
  // result and source must be different objects, as this would empty the source before it is read.
  result.clear();
  const int L = int(source.size());
  if (n < 1 || L == 0) return;
  result.resize(n);
  result[0] = source[0];
  // With n = 1 this overwrites the first point, so the last one is returned.
  result[n - 1] = source[L - 1];
  for (int i = 1; i <= n - 2; ++i) {
    // With L = 10 and n = 4 the inner indices are 3 and 7. The clamp matters when n exceeds L: L =
    // 3, n = 10, i = 8 gives 2.67, rounded to 3, one past the end.
    const int k = std::clamp(Round(double(i) * L / (n - 1)), 0, L - 1);
    result[i] = source[k];
  }
}
