/*
 * Converts colours between packed TColor values, "#RRGGBB" text, byte triples and HSV, and parses,
 * blends, draws and samples them. Packed values keep red in the low byte, and those with the top
 * bit set are indexes that ColorToRGB resolves through a table. Hue runs over 0..360, saturation
 * and brightness over 0..100. Unreadable text yields a fallback value instead of an error.
 */
#include "u_Function_Color.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <utility>

#include "u_ColorForms.h"
#include "u_Float.h"
#include "u_Math.h"
#include "u_Random.h"

namespace {

// The default scheme of the system colours that older settings files name by
// index (the top bit set, the index in the low byte).
constexpr quint32 kSystemColors[] = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF,
    0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4, 0x808080, 0x808080, 0x000000, 0xC8D0D4,
    0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000, 0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xD77800,
    0xC8D0D4};

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// The pair of characters at 0-based index i read as a hexadecimal byte, 0 when
// it is not one.
int HexPair(const QString& text, int i) {
  // Both characters must be digits: "1F" gives 1 * 16 + 15 = 31, while "G0" gives 0.
  if (text.size() < i + 2) return 0;
  const int hi = HexDigit(text[i]);
  const int lo = HexDigit(text[i + 1]);
  return (hi < 0 || lo < 0) ? 0 : hi * 16 + lo;
}

// Expects 0..255, which always makes two digits: 10 becomes "0A".
QString Hex2(int v) { return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0')); }

// Clamps before narrowing, since a plain cast would wrap 256 to 0.
quint8 ClampByte(int v) { return quint8(std::clamp(v, 0, 255)); }

// Pixel of the canvas as a colour, or -1 outside it.
qint64 PixelAt(const QImage& canvas, int x, int y) {
  // The 64-bit result leaves -1 free as a mark that no 32-bit colour value can equal.
  if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return -1;
  return QRgbToColor(canvas.pixel(x, y)).value;
}

}  // namespace

TColor ColorToRGB(TColor c) {
  if (c.value & 0x80000000u) {
    const quint32 index = c.value & 0xFF;
    // 0x80000005 has index 5 and gives 0xFFFFFF; an index past the table's end gives black.
    return index < std::size(kSystemColors) ? TColor(kSystemColors[index]) : clBlack;
  }
  return TColor(c.value & 0xFFFFFFu);
}

QString ColorToHtml(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QLatin1Char('#') + Hex2(GetRValue(rgb)) + Hex2(GetGValue(rgb)) + Hex2(GetBValue(rgb));
}

TColor HtmlToColor(const QString& text) {
  if (const std::optional<TColorForm> form = ReadColorForm(text)) return form->color;
  // The pairs read below end at index 6, hence the 7 characters. The first character is skipped
  // unchecked.
  if (text.size() < 7) return clBlack;
  return RGBColor(HexPair(text, 1), HexPair(text, 3), HexPair(text, 5));
}

TColor IntToColor(int value) { return TColor(quint32(value) & 0xFFFFFFu); }

TRGBBytes ColorToRGBBytes(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return {quint8(GetRValue(rgb)), quint8(GetGValue(rgb)), quint8(GetBValue(rgb))};
}

// Takes the bytes as they are, without ColorToRGB, so it expects a plain colour and not a system
// index.
TRGBTriple ColorToRGBTriple(TColor c) {
  return {quint8(GetBValue(c)), quint8(GetGValue(c)), quint8(GetRValue(c))};
}

THsv ColorToHSV(int packed) {
  const int r = packed & 0xFF;
  const int g = (packed >> 8) & 0xFF;
  const int b = (packed >> 16) & 0xFF;
  const int mn = std::min({r, g, b});
  const int mx = std::max({r, g, b});
  const double d = mx - mn;
  const double s = mx != 0 ? 255.0 * d / mx : 0.0;
  double h;
  // Zero saturation means all channels are equal, so this branch also avoids dividing by d = 0.
  // The -1 ends up as 300 below, so a grey reports hue 300, which HSVToColor ignores when s is 0.
  if (s == 0) {
    h = -1;
  } else if (r == mx) {
    // Can be negative: magenta (255, 0, 255) gives -1, thus -60, which wraps to 300.
    h = (g - b) / d;
  } else if (g == mx) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h *= 60;
  if (h < 0) h += 360;
  return {h, s * 100.0 / 255.0, mx * 100.0 / 255.0};
}

TRGBBytes HSVToColor(double h, double s, double v) {
  if (s == 0) {
    const quint8 c = ClampByte(Round(v * 255.0 / 100.0));
    return {c, c, c};
  }
  // Hues outside 0..360 wrap around the circle; without this a hue of 360
  // would land in a seventh sector and come out magenta instead of red.
  h = std::fmod(h, 360.0);
  // fmod keeps the sign, so -30 is still -30 here and becomes 330.
  if (h < 0) h += 360.0;
  const double e = h / 360.0 * 6.0;
  // Sector 0..5 of the colour circle, with f the position inside it. Hue 30 at full s and v gives
  // e = 0.5, so sector 0 with t = 0.5: full red, half green, no blue.
  const double i = std::floor(e);
  const double f = e - i;
  const double V = v / 100.0;
  const double S = s / 100.0;
  const double p = V * (1 - S);
  const double q = V * (1 - S * f);
  const double t = V * (1 - S * (1 - f));
  double r, g, b;
  if (i == 0) {
    r = V, g = t, b = p;
  } else if (i == 1) {
    r = q, g = V, b = p;
  } else if (i == 2) {
    r = p, g = V, b = t;
  } else if (i == 3) {
    r = p, g = q, b = V;
  } else if (i == 4) {
    r = t, g = p, b = V;
  } else {
    r = V, g = p, b = q;
  }
  return {ClampByte(Round(r * 255)), ClampByte(Round(g * 255)), ClampByte(Round(b * 255))};
}

TRGBBytes HSVToColor(const THsv& hsv) { return HSVToColor(hsv.h, hsv.s, hsv.v); }

// Rounding can reach 360: (255, 0, 1) has a hue of about 359.76.
int ColorHue(TColor c) { return Round(ColorToHSV(int(ColorToRGB(c).value)).h); }
int ColorSaturation(TColor c) { return Round(ColorToHSV(int(ColorToRGB(c).value)).s); }
int ColorBrightness(TColor c) { return Round(ColorToHSV(int(ColorToRGB(c).value)).v); }

// Truncates, so 50 gives 127. Negative input counts as 0, but there is no upper limit: 200 gives
// 510.
int PercentToByte(int percent) { return std::max(percent, 0) * 255 / 100; }

int CountHashes(const QString& text) { return int(text.count(QLatin1Char('#'))); }

bool IsMultiColor(const QString& text) { return CountHashes(text) > 1; }

namespace {

// The adjustment part of a colour text (after its first 7 characters) cut at
// the separator characters: up to three segments, each with the separator
// that opened it. Text before the first separator and further segments are
// dropped.
QList<std::pair<QChar, QString>> AdjustmentSegments(const QString& text, const QString& separators) {
  QList<std::pair<QChar, QString>> segments;
  // Index 7 is the first character after "#RRGGBB".
  for (qsizetype i = 7; i < text.size(); ++i) {
    const QChar c = text[i];
    if (separators.contains(c)) {
      segments.append({c, QString()});
    } else if (!segments.isEmpty()) {
      segments.last().second += c;
    }
  }
  // The callers index three slots by segment number, so a fourth segment would run past their
  // arrays.
  if (segments.size() > 3) segments.resize(3);
  return segments;
}

}  // namespace

// The order is saturation, brightness, hue: "#FF0000+10-20+30" gives 10, -20 and 30.
TColorShift ParseColorShift(const QString& text) {
  TColorShift result;
  result.color = text.left(7);
  int* const slots[] = {&result.saturation, &result.brightness, &result.hue};
  const auto segments = AdjustmentSegments(text, QStringLiteral("+-"));
  for (int i = 0; i < segments.size(); ++i) {
    const auto& [sign, number] = segments[i];
    // An empty segment only holds its place: "#FF0000++20" leaves saturation at its default and
    // sets brightness to 20.
    if (number.isEmpty()) continue;
    // A number that does not read counts as no change.
    const int v = StrToIntDef(number, 0);
    *slots[i] = sign == QLatin1Char('-') ? -v : v;
  }
  return result;
}

// Same slot order as ParseColorShift, but an empty or unreadable value is stored as -1, apart from
// a real 0. "#FF0000=50==120" gives saturation 50, brightness -1 and hue 120.
TColorSet ParseColorSet(const QString& text) {
  TColorSet result;
  result.color = text.left(7);
  int* const slots[] = {&result.saturation, &result.brightness, &result.hue};
  const auto segments = AdjustmentSegments(text, QStringLiteral("="));
  for (int i = 0; i < segments.size(); ++i) {
    const QString& value = segments[i].second;
    *slots[i] = value.isEmpty() ? -1 : StrToIntDef(value, -1);
  }
  return result;
}

QString BlendHtmlColors(const QString& a, const QString& b, double fraction) {
  QString result = QStringLiteral("#");
  for (int i = 1; i <= 5; i += 2) {
    const int ca = HexPair(a, i);
    const int cb = HexPair(b, i);
    // "#000000" and "#804000" at 0.25 give 32, 16 and 0, so "#201000". A fraction outside 0..1
    // extrapolates, and the clamp keeps each channel to two digits.
    result += Hex2(std::clamp(Round(ca + fraction * (cb - ca)), 0, 255));
  }
  return result;
}

QString RgbaText(const QString& color, int opacityPercent) {
  const TColor c = HtmlToColor(color);
  // CSS opacity runs from 0 to 1; an HTML engine takes a value outside round
  // a byte (1.5 as about 0.5), so the percentage is held to 0..100 first.
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(GetRValue(c))
      .arg(GetGValue(c))
      .arg(GetBValue(c))
      .arg(FloatToStrG(std::clamp(opacityPercent, 0, 100) / 100.0));
}

QString RandomDistinctColor() {
  TRandomGen& rnd = ProgramRandom();
  auto draw = [&rnd](int a, int b) {
    int v;
    do {
      // Redraws multiples of 8 and values already used, so the three channels differ from each
      // other and none is 0. The -1 arguments stand for channels not drawn yet.
      v = 1 + rnd.Random(254);
    } while (v % 8 == 0 || v == a || v == b);
    return v;
  };
  const int r = draw(-1, -1);
  const int g = draw(r, -1);
  const int b = draw(r, g);
  return ColorToHtml(RGBColor(r, g, b));
}

QString SpecialColorCode(int mode) {
  if (mode == 1) return QStringLiteral("#FFFFFE");
  if (mode == 2) return QStringLiteral("#FFFFFD");
  return QString();
}

// Mode 0 takes the first listed colour, 1 to 4 the corners of the rectangle, 5 its centre, and
// other modes the canvas's top left pixel. The result never equals `excluded` unless that is the
// grey used as fallback.
TColor PickCornerColor(const QImage& canvas, int x, int y, int width, int height, TColor excluded, int mode,
                       const QStringList& colors) {
  const TColor grey = RGBColor(0x80, 0x80, 0x80);
  qint64 sample;
  switch (mode) {
    case 0: sample = colors.isEmpty() ? clWhite.value : HtmlToColor(colors.first()).value; break;
    case 1: sample = PixelAt(canvas, x, y); break;
    // The last column is x + width - 1: x = 10 and width = 5 sample column 14.
    case 2: sample = PixelAt(canvas, x + width - 1, y); break;
    case 3: sample = PixelAt(canvas, x, y + height - 1); break;
    case 4: sample = PixelAt(canvas, x + width - 1, y + height - 1); break;
    case 5: sample = PixelAt(canvas, x + width / 2, y + height / 2); break;
    default: sample = PixelAt(canvas, 0, 0); break;
  }
  if (sample == qint64(excluded.value)) return grey;
  // The sampled point lay outside the canvas, so the top left pixel stands in, or grey if that is
  // missing too or is the excluded colour.
  if (sample < 0) {
    const qint64 origin = PixelAt(canvas, 0, 0);
    return (origin >= 0 && origin != qint64(excluded.value)) ? TColor(quint32(origin)) : grey;
  }
  return TColor(quint32(sample));
}
