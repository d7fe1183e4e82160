/*
 * Converts lengths between a deck's unit and centimetres, and rewrites lengths that carry their
 * own unit inside a text. One scanner, UnitLengthAt, decides what counts as such a length for both
 * the test and the replacement. UnitLengthCm supplies the factors, with 0 as the shared sign for
 * "no unit here".
 */
#include "u_LengthUnits.h"

#include "u_Float.h"

namespace {

bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool IsNumberChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || u == u'.';
}

// A length with a unit found at i: the end of its number and the centimetres
// per unit, or 0 when none starts there.
struct TUnitLength {
  int numberEnd = 0;
  double cmPerUnit = 0;
};

TUnitLength UnitLengthAt(const QString& text, int i, double dpi) {
  if (!IsNumberChar(text[i])) return {};
  // The number must start here: a digit after a letter belongs to a name.
  if (i > 0 && (IsNumberChar(text[i - 1]) || IsAsciiLetter(text[i - 1]))) return {};
  int end = i;
  int digits = 0, dots = 0;
  // Counts digits and dots apart, so that ".5in" and "1.cm" pass while a lone "." or "1.2.3mm"
  // does not.
  for (; end < text.size() && IsNumberChar(text[end]); ++end) ++(text[end] == QLatin1Char('.') ? dots : digits);
  if (digits == 0 || dots > 1 || end + 2 > text.size()) return {};
  const QString unit = text.mid(end, 2).toUpper();
  const double cm = UnitLengthCm(unit, dpi);
  if (cm == 0) return {};
  if (end + 2 < text.size() && (IsAsciiLetter(text[end + 2]) || IsNumberChar(text[end + 2]))) return {};
  return {end, cm};
}

}  // namespace

double UnitLengthCm(QStringView unit, double dpi) {
  if (unit == u"CM") return 1;
  if (unit == u"MM") return 0.1;
  if (unit == u"IN") return 2.54;
  if (unit == u"PT") return 2.54 / 72;
  if (unit == u"PX") return dpi > 0 ? 2.54 / dpi : 0;
  return 0;
}

double ToCentimeters(TLengthUnit unit, double value) {
  switch (unit.Code) {
    case kUnitMm: return value / 10;
    case kUnitInch: return value * 2.54;
    case kUnitPx: return value * UnitLengthCm(u"PX", unit.Dpi);
    default: return value;
  }
}

double FromCentimeters(TLengthUnit unit, double value) {
  switch (unit.Code) {
    case kUnitMm: return value * 10;
    case kUnitInch: return value / 2.54;
    case kUnitPx: {
      const double cm = UnitLengthCm(u"PX", unit.Dpi);
      // Without a resolution a pixel has no length, so this gives 0 instead of dividing by zero.
      return cm != 0 ? value / cm : 0;
    }
    default: return value;
  }
}

// Any positive resolution would do here, since only the presence of a unit matters, not its size.
bool HasUnitLengths(const QString& text) {
  for (int i = 0; i < text.size(); ++i)
    if (UnitLengthAt(text, i, 96).cmPerUnit != 0) return true;
  return false;
}

QString ReplaceUnitLengths(const QString& text, double dpi, double cmPerTarget) {
  QString out;
  out.reserve(text.size());
  int i = 0;
  while (i < text.size()) {
    const TUnitLength u = UnitLengthAt(text, i, dpi);
    if (u.cmPerUnit == 0 || cmPerTarget == 0) {
      out += text[i++];
      continue;
    }
    // For "1in" and a target of 0.1 cm (millimetres) this is 1 * 2.54 / 0.1 = 25.4.
    const double value = StrToFloatDef(text.mid(i, u.numberEnd - i), 0) * u.cmPerUnit / cmPerTarget;
    // In parentheses, so that "-2cm" and "2^1in" keep their order of operations.
    out += QLatin1Char('(') + FloatToStrG(value) + QLatin1Char(')');
    // Skips the number and its two unit letters, so the scan never restarts inside a length
    // already replaced.
    i = u.numberEnd + 2;
  }
  return out;
}
