/*
 * Holds sizes and counts to their bounds, so that oversized requests saturate instead of
 * overflowing.
 */
#include "u_Limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
}  // namespace

int ClampPixels(qint64 pixels) {
  return int(std::clamp<qint64>(pixels, -MaxPixelReach, MaxPixelReach));
}

qint64 SaturatingMul(qint64 a, qint64 b) {
  if (a <= 0 || b <= 0) return 0;
  // Dividing first tells whether the product fits without computing it; signed overflow would be
  // undefined.
  return a > kLargest / b ? kLargest : a * b;
}

qint64 SaturatingFromDouble(double x) {
  if (!(x > 0)) return 0;
  // 2^63 is the first double past the largest qint64.
  if (x >= 9223372036854775808.0) return kLargest;
  return qint64(x);
}
