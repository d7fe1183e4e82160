#pragma once

#include <QList>
#include <QRgb>

#include "foundation/TRect.h"
#include "foundation/u_TColor.h"
#include "platform/Bitmap32.h"

// Colour keying of transparent elements, measured in CIE L*a*b* (u_LabColor.h).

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
// the box stays inverted: Left and Top are the area's larger x and y, Right
// and Bottom its smaller ones (for an area of a positive size Left =
// area.Right, Top = area.Bottom, Right = area.Left, Bottom = area.Top), which
// callers test with IsEmpty(). An area of a negative size holds no pixel.
TRect ContentBoundsLab(const Bitmap32& bitmap, const TRect& area, TColor color, int threshold);
