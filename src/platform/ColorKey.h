#pragma once

#include <QList>
#include <QRgb>

#include "foundation/u_TColor.h"
#include "platform/Bitmap32.h"
#include "platform/TRect.h"

// Colour keying of transparent elements and the colour distance that key
// tolerances and content bounds measure with: CIE L*a*b* (D65) and the
// CIE76 distance, computed in single precision so that a tolerance keys out
// the same pixels on every machine.

struct LabColor {
  float L = 0;
  float a = 0;
  float b = 0;
};

LabColor RgbToLab(int red, int green, int blue);
inline LabColor RgbToLab(QRgb c) { return RgbToLab(qRed(c), qGreen(c), qBlue(c)); }
// The rounded CIE76 distance (halves to even).
int LabDistance(const LabColor& first, const LabColor& second);

// Key-out routines: keyed pixels become white with alpha 0 (white keeps the
// fringes light where a keyed picture is later resampled). Colours compare by
// red, green and blue only.
void KeyOutColor(Bitmap32& bitmap, QRgb key);
void KeyOutColors(Bitmap32& bitmap, const QList<QRgb>& keys);
// Pixels within `tolerance` (Lab distance) of the key; a tolerance of 0 keys
// out the pixels whose converted colours coincide with the key's.
void KeyOutColorLab(Bitmap32& bitmap, QRgb key, int tolerance);
// Pixels within tolerance number k mod (number of tolerances) of listed colour
// k, for any k. An empty tolerance list counts as tolerance 0 throughout.
void KeyOutColorsLab(Bitmap32& bitmap, const QList<QRgb>& keys, const QList<int>& tolerances);

// The box (inclusive columns and rows) of the pixels inside `area` whose Lab
// distance from `color` is greater than `threshold`. When no pixel qualifies
// the box stays inverted: Left = area.Right, Top = area.Bottom, Right =
// area.Left, Bottom = area.Top, which callers test with IsEmpty().
TRect ContentBoundsLab(const Bitmap32& bitmap, const TRect& area, TColor color, int threshold);
