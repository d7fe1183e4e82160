/*
 * Makes pixels of chosen colours transparent, by exact RGB match or by Lab distance, and finds the
 * box of pixels that differ from a colour. The single-key Lab routine goes through the list one,
 * and both Lab scans reuse the previous pixel's verdict while the colour repeats, as conversion is
 * the costly step. Keying rewrites the bitmap in place; the box search only reads it.
 */
#include "platform/ColorKey.h"

#include <algorithm>

#include "foundation/u_LabColor.h"

namespace {

constexpr quint32 kKeyedPixel = 0x00FFFFFFu;  // white, alpha 0

inline bool SameRgb(QRgb a, QRgb b) { return (a & 0x00FFFFFFu) == (b & 0x00FFFFFFu); }

}  // namespace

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
          // The pixel now holds the keyed value, so later keys must not be compared with it.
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
    // With three keys and tolerances 5 and 10, the keys get 5, 10 and 5.
    tols.append(tolerances.isEmpty() ? 0 : tolerances[k % tolerances.size()]);
  }
  // Neighbouring pixels mostly share their colour; remember the last verdict.
  QRgb lastRgb = 0;
  // haveLast forces a conversion for the first pixel; without it a black one would match the
  // initial lastRgb of 0 and skip the test.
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
        // Keeps the colour as read, before keying turns the pixel white, so a run of equal pixels
        // still matches.
        lastRgb = rgb;
        haveLast = true;
      }
      if (lastKeyed) p[x] = kKeyedPixel;
    }
  }
}

TRect ContentBoundsLab(const Bitmap32& bitmap, const TRect& area, TColor color, int threshold) {
  // Inverted from the area's larger edges to its smaller ones, so that an area
  // of a negative size, which holds nothing, gives an inverted box too.
  TRect found(std::max(area.Left, area.Right), std::max(area.Top, area.Bottom), std::min(area.Left, area.Right),
              std::min(area.Top, area.Bottom));
  // Clipping keeps the row and column indexes inside the bitmap, while the inverted start box
  // still comes from the unclipped area.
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
      // For columns 2 to 10 the box starts with Left 10 and Right 2; content at columns 4 and 7
      // brings them to 4 and 7.
      found.Left = std::min(found.Left, x);
      found.Right = std::max(found.Right, x);
      found.Top = std::min(found.Top, y);
      found.Bottom = std::max(found.Bottom, y);
    }
  }
  return found;
}
