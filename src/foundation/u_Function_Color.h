#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include "u_TColor.h"

// Colours travel through scripts as "#RRGGBB" texts. These free functions turn
// such texts into colour values and back, and hold the colour arithmetic that
// colour expressions, gradients, the text directives and the colour picker share.

// Hue in degrees [0, 360), saturation and value 0..100.
struct THsv {
  double h = 0;
  double s = 0;
  double v = 0;
};

// Channels in the order red, green, blue.
struct TRGBBytes {
  quint8 r = 0;
  quint8 g = 0;
  quint8 b = 0;
  bool operator==(const TRGBBytes&) const = default;
};

// Channels in the pixel order of 24-bit bitmaps: blue, green, red.
struct TRGBTriple {
  quint8 b = 0;
  quint8 g = 0;
  quint8 r = 0;
  bool operator==(const TRGBTriple&) const = default;
};

// Resolves a system colour (a value with the top bit set, as settings written
// on other systems may hold) to plain red-green-blue; other values keep their
// low three bytes.
TColor ColorToRGB(TColor c);

// "#RRGGBB" with upper-case digits.
QString ColorToHtml(TColor c);
// Reads characters 2-3, 4-5 and 6-7 as hexadecimal pairs (a pair that does not
// read counts as 0); black for a text shorter than 7 characters. The other
// colour forms (names, "#RGB", "rgb(...)", u_ColorForms.h) read as their colour.
TColor HtmlToColor(const QString& text);
// The colour of the lowest three bytes of the integer.
TColor IntToColor(int value);
TRGBBytes ColorToRGBBytes(TColor c);
// Straight from the value, without resolving system colours.
TRGBTriple ColorToRGBTriple(TColor c);

// HSV of a packed red-green-blue integer (red in bits 0-7). A grey has hue 300
// and saturation 0.
THsv ColorToHSV(int packed);
TRGBBytes HSVToColor(const THsv& hsv);
TRGBBytes HSVToColor(double h, double s, double v);
int ColorHue(TColor c);
int ColorSaturation(TColor c);
int ColorBrightness(TColor c);

// max(p, 0) * 255 div 100, with no upper clamp.
int PercentToByte(int percent);
bool IsMultiColor(const QString& text);
int CountHashes(const QString& text);

// The "+"/"-" adjustment form (#FF0000+10-20+5): the colour text and the
// changes of saturation, brightness and hue, 0 where not given.
struct TColorShift {
  QString color;
  int saturation = 0;
  int brightness = 0;
  int hue = 0;
};
TColorShift ParseColorShift(const QString& text);

// The "=" form (#FF0000=120==50): the colour text and the new saturation,
// brightness and hue, -1 where the value is kept.
struct TColorSet {
  QString color;
  int saturation = -1;
  int brightness = -1;
  int hue = -1;
};
TColorSet ParseColorSet(const QString& text);

// The colour between a and b at the fraction (0 gives a, 1 gives b).
QString BlendHtmlColors(const QString& a, const QString& b, double fraction);
// "rgba(255, 0, 0, 0.5)" for "#FF0000" at 50 %; a percentage below 0 is 0,
// above 100 is 100.
QString RgbaText(const QString& color, int opacityPercent);
// A random colour text whose channels (1..254) are no multiples of 8 and differ
// from each other: a marker colour unlikely to occur in artwork.
QString RandomDistinctColor();
// Near-white marker colours: "#FFFFFE" for mode 1, "#FFFFFD" for mode 2.
QString SpecialColorCode(int mode);

// A background colour sampled from the canvas for a text drawn at the rectangle
// (pixels): mode 0 the first of the colours (white without one), 1-4 a corner,
// 5 the centre, others the pixel at (0, 0). A sample equal to the excluded
// colour gives grey; a sample outside the canvas falls back to (0, 0).
TColor PickCornerColor(const QImage& canvas, int x, int y, int width, int height, TColor excluded, int mode,
                       const QStringList& colors);
