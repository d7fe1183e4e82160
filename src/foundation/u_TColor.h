#pragma once

#include <QColor>
#include <QRgb>
#include <QtGlobal>

// A colour as scripts and settings store it: red in the low byte, green in the
// second, blue in the third (0x00BBGGRR). It is a type of its own so that it
// is never mixed up with Qt's 0xAARRGGBB QRgb; convert explicitly.
struct TColor {
  quint32 value = 0;
  constexpr TColor() = default;
  constexpr explicit TColor(quint32 v) : value(v) {}
  constexpr bool operator==(const TColor&) const = default;
};

inline constexpr TColor RGBColor(int r, int g, int b) {
  return TColor(quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16));
}
inline constexpr int GetRValue(TColor c) { return int(c.value & 0xFF); }
inline constexpr int GetGValue(TColor c) { return int((c.value >> 8) & 0xFF); }
inline constexpr int GetBValue(TColor c) { return int((c.value >> 16) & 0xFF); }

// Opaque QRgb of the colour (the high byte of TColor is not a colour channel).
inline constexpr QRgb ColorToQRgb(TColor c) {
  return 0xFF000000u | (quint32(GetRValue(c)) << 16) | (quint32(GetGValue(c)) << 8) | quint32(GetBValue(c));
}
// The same as a QColor, for Qt's painters.
inline QColor ToQColor(TColor c) { return QColor::fromRgb(ColorToQRgb(c)); }
inline constexpr TColor QRgbToColor(QRgb rgb) {
  return RGBColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

inline constexpr TColor clBlack = RGBColor(0, 0, 0);
inline constexpr TColor clWhite = RGBColor(255, 255, 255);
// "No colour": outside the 24-bit range so it never equals a real colour.
inline constexpr TColor clNone = TColor(0x1FFFFFFFu);
