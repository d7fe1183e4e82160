/*
 * Turns 8-bit red, green and blue into L*a*b* by way of linear light and XYZ, then measures the
 * straight-line distance between two such colours. The channel curve is read from a table filled
 * on the first conversion and unchanged afterwards.
 */
#include "foundation/u_LabColor.h"

#include <array>
#include <cmath>

#include "foundation/u_Math.h"

namespace {

float Linearise(int byte) {
  float c = float(byte) / 255.0f;
  if (c <= 0.04045f) {
    c = c / 12.92f;
  } else {
    c = float(std::pow(double((c + 0.055f) / 1.055f), 2.4));
  }
  return c * 100.0f;
}

float LabF(float t) {
  // Near black a straight line replaces the cube root. At t = 0 it gives 16/116, so black gets L =
  // 116 * 16/116 - 16 = 0.
  if (t <= 0.008856f) return 7.787f * t + 16.0f / 116.0f;
  return float(std::cbrt(double(t)));
}

// Converting a colour costs two powers and three cube roots; the 256 channel
// values are linearised once.
const std::array<float, 256>& LinearTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[size_t(i)] = Linearise(i);
    return t;
  }();
  return table;
}

}  // namespace

LabColor RgbToLab(int red, int green, int blue) {
  const auto& lin = LinearTable();
  // The mask keeps every index inside the table, so channels wrap instead of clamping: 256 reads
  // entry 0.
  const float r = lin[size_t(red & 0xFF)], g = lin[size_t(green & 0xFF)], b = lin[size_t(blue & 0xFF)];
  const float X = 0.4124f * r + 0.3576f * g + 0.1805f * b;
  const float Y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float Z = 0.0193f * r + 0.1192f * g + 0.9505f * b;
  const float fx = LabF(X / 95.047f), fy = LabF(Y / 100.0f), fz = LabF(Z / 108.883f);
  LabColor lab;
  lab.L = 116.0f * fy - 16.0f;
  lab.a = 500.0f * (fx - fy);
  lab.b = 200.0f * (fy - fz);
  return lab;
}

int LabDistance(const LabColor& first, const LabColor& second) {
  const float dl = second.L - first.L, da = second.a - first.a, db = second.b - first.b;
  const float d = std::sqrt(dl * dl + da * da + db * db);
  return Round(double(d));
}
