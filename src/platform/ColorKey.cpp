#include "platform/ColorKey.h"

#include <array>
#include <cmath>

#include "foundation/u_Math.h"

namespace {

constexpr quint32 kKeyedPixel = 0x00FFFFFFu;  // white, alpha 0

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

inline bool SameRgb(QRgb a, QRgb b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

}  // namespace

LabColor RgbToLab(int red, int green, int blue) {
  const auto& lin = LinearTable();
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

void KeyOutColor(Bitmap32& bitmap, QRgb key) {
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (SameRgb(p[x], key)) p[x] = kKeyedPixel;
    }
  }
}

void KeyOutColors(Bitmap32& bitmap, const QList<QRgb>& keys) {
  if (keys.isEmpty()) return;
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      for (QRgb k : keys) {
        if (SameRgb(p[x], k)) {
          p[x] = kKeyedPixel;
          break;
        }
      }
    }
  }
}

void KeyOutColorLab(Bitmap32& bitmap, QRgb key, int tolerance) {
  KeyOutColorsLab(bitmap, QList<QRgb>{key}, QList<int>{tolerance});
}

void KeyOutColorsLab(Bitmap32& bitmap, const QList<QRgb>& keys, const QList<int>& tolerances) {
  if (keys.isEmpty()) return;
  QList<LabColor> labs;
  QList<int> tols;
  for (qsizetype k = 0; k < keys.size(); ++k) {
    labs.append(RgbToLab(keys[k]));
    tols.append(tolerances.isEmpty() ? 0 : tolerances[k % tolerances.size()]);
  }
  // Neighbouring pixels mostly share their colour; remember the last verdict.
  QRgb lastRgb = 0;
  bool lastKeyed = false, haveLast = false;
  for (int y = 0; y < bitmap.Height(); ++y) {
    QRgb* p = bitmap.ScanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const QRgb rgb = p[x] & 0x00FFFFFFu;
      if (!haveLast || rgb != lastRgb) {
        const LabColor lab = RgbToLab(rgb);
        lastKeyed = false;
        for (qsizetype k = 0; k < labs.size(); ++k) {
          if (LabDistance(labs[k], lab) <= tols[k]) {
            lastKeyed = true;
            break;
          }
        }
        lastRgb = rgb;
        haveLast = true;
      }
      if (lastKeyed) p[x] = kKeyedPixel;
    }
  }
}

TRect ContentBoundsLab(const Bitmap32& bitmap, const TRect& area, TColor color, int threshold) {
  TRect found(area.Right, area.Bottom, area.Left, area.Top);
  const TRect r = area.Intersected(bitmap.BoundsRect());
  if (r.IsEmpty()) return found;
  const LabColor ref = RgbToLab(GetRValue(color), GetGValue(color), GetBValue(color));
  QRgb lastRgb = 0;
  bool lastContent = false, haveLast = false;
  for (int y = r.Top; y < r.Bottom; ++y) {
    const QRgb* p = bitmap.ScanLine(y);
    for (int x = r.Left; x < r.Right; ++x) {
      const QRgb rgb = p[x] & 0x00FFFFFFu;
      if (!haveLast || rgb != lastRgb) {
        lastContent = LabDistance(ref, RgbToLab(rgb)) > threshold;
        lastRgb = rgb;
        haveLast = true;
      }
      if (!lastContent) continue;
      found.Left = std::min(found.Left, x);
      found.Right = std::max(found.Right, x);
      found.Top = std::min(found.Top, y);
      found.Bottom = std::max(found.Bottom, y);
    }
  }
  return found;
}
