#pragma once

#include <QRgb>

// The colour distance that key tolerances and content bounds measure with:
// CIE L*a*b* (D65) and the CIE76 distance, computed in single precision so
// that a tolerance keys out the same pixels on every machine.

struct LabColor {
  float L = 0;
  float a = 0;
  float b = 0;
};

LabColor RgbToLab(int red, int green, int blue);
inline LabColor RgbToLab(QRgb c) { return RgbToLab(qRed(c), qGreen(c), qBlue(c)); }
// The rounded CIE76 distance (halves to even).
int LabDistance(const LabColor& first, const LabColor& second);
