#include "u_Math.h"

#include <limits>

namespace {
// Whole numbers beyond 64 bits cannot be represented; clamp rather than
// letting the conversion be undefined.
qint64 ClampToInt64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2233720368547758e18) return std::numeric_limits<qint64>::max();
  if (x <= -9.2233720368547758e18) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(x);
}
}  // namespace

int ClampToInt(qint64 v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

qint64 Round64(double x) {
  const double f = std::floor(x);
  const double diff = x - f;
  double r = f;
  if (diff > 0.5) {
    r = f + 1;
  } else if (diff == 0.5) {
    r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1;
  }
  return ClampToInt64(r);
}

int Round(double x) { return ClampToInt(Round64(x)); }

qint64 Trunc64(double x) { return ClampToInt64(std::trunc(x)); }

int Trunc(double x) { return ClampToInt(Trunc64(x)); }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const qint64 p = qint64(a) * qint64(b);
  qint64 q = p / c;
  const qint64 r = p % c;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (2 * (r < 0 ? -r : r) >= (c < 0 ? -qint64(c) : qint64(c))) q += ((p < 0) != (c < 0)) ? -1 : 1;
  if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(q);
}
