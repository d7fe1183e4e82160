/*
 * Translates between number-format codes, stored numbers and the text shown for them.
 * FormatSkeleton strips a code to its placeholders, from which KindOfFormatCode picks the cell
 * kind and DecimalsOfFormatCode the number of places; FormatCellValue writes a value by such a
 * kind and count. In the other direction IsoDateTimeToSerial and DurationToDayFraction turn text
 * into numbers of days, with the time of day in the fraction. Those serials follow the 1900 date
 * system, while FormatCellValue can also show 1904 ones.
 */
#include "linkdata/u_WorkbookFormat.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>

#include "foundation/u_Float.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// The first section of a format code with quoted texts, escaped characters,
// bracketed parts ("[Red]", "[$€-407]", "[h]") and padding removed: what is
// left are the placeholders that tell the kind.
QString FormatSkeleton(const QString& code, bool* hasCurrency = nullptr) {
  QString out;
  bool currency = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    // Quoted texts are skipped whole further down, so a semicolon inside one does not end the
    // section: "a;b"0 leaves 0.
    if (c == QLatin1Char(';')) break;
    if (c == QLatin1Char('"')) {
      const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
      if (end < 0) break;
      i = end;
      continue;
    }
    if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
      ++i;  // the next character is literal text or padding
      continue;
    }
    if (c == QLatin1Char('[')) {
      const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
      // Without a closing bracket the inner text is the whole rest of the code, and the scan stops
      // after looking at it.
      const QString inner = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
      if (inner.startsWith(QLatin1Char('$'))) currency = true;
      // Elapsed-time brackets ("[h]", "[mm]", "[ss]") still mean a time.
      const QString lower = LowerCase(inner);
      if (lower == QLatin1String("h") || lower == QLatin1String("hh") || lower == QLatin1String("m") ||
          lower == QLatin1String("mm") || lower == QLatin1String("s") || lower == QLatin1String("ss"))
        out += lower;
      if (end < 0) break;
      i = end;
      continue;
    }
    if (c == QChar(0x20AC) || c == QChar(0xA3) || c == QChar(0xA5) || c == QLatin1Char('$')) currency = true;
    out += c;
  }
  if (hasCurrency) *hasCurrency = currency;
  return out;
}

}  // namespace

TCellKind KindOfFormatCode(const QString& code) {
  if (code.isEmpty() || SameText(code, QStringLiteral("General"))) return TCellKind::Number;
  bool currency = false;
  const QString s = LowerCase(FormatSkeleton(code, &currency));
  if (s == QLatin1String("@")) return TCellKind::Text;
  // The letter m may be a month or a minute, so it decides nothing here: "yyyy-mm-dd hh:mm" is a
  // DateTime by its y, d and h, and "mm:ss" a Time by its s.
  const bool date = s.contains(QLatin1Char('y')) || s.contains(QLatin1Char('d'));
  const bool time = s.contains(QLatin1Char('h')) || s.contains(QLatin1Char('s'));
  if (date && time) return TCellKind::DateTime;
  if (date) return TCellKind::Date;
  if (time) return TCellKind::Time;
  // "m" alone is a month ("mmm yy" has a y, "mm" alone reads as a month).
  if (s.contains(QLatin1Char('m')) && !s.contains(QLatin1Char('0')) && !s.contains(QLatin1Char('#')))
    return TCellKind::Date;
  if (s.contains(QLatin1Char('%'))) return TCellKind::Percent;
  // The skeleton is in lower case by now, so "0.00E+00" is found as "e+".
  if (s.contains(QLatin1String("e+")) || s.contains(QLatin1String("e-"))) return TCellKind::Scientific;
  if (s.contains(QLatin1Char('/')) && s.contains(QLatin1Char('?'))) return TCellKind::Fraction;
  // Comes after the date and time tests because a locale tag such as "[$-409]" sets the flag too:
  // "[$-409]d mmm yyyy" has already returned Date.
  if (currency) return TCellKind::Currency;
  return TCellKind::Number;
}

// The ranges do not overlap, so the order of the tests does not matter; an id in none of them
// counts as a plain number.
TCellKind KindOfBuiltinFormat(int id) {
  if (id >= 5 && id <= 8) return TCellKind::Currency;
  if (id == 9 || id == 10) return TCellKind::Percent;
  if (id == 11 || id == 48) return TCellKind::Scientific;
  if (id == 12 || id == 13) return TCellKind::Fraction;
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
    return TCellKind::Date;
  if (id == 22) return TCellKind::DateTime;
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47)) return TCellKind::Time;
  if (id == 49) return TCellKind::Text;
  return TCellKind::Number;
}

int DecimalsOfFormatCode(const QString& code) {
  if (code.isEmpty() || SameText(code, QStringLiteral("General"))) return -1;
  const QString s = FormatSkeleton(code);
  const qsizetype dot = s.indexOf(QLatin1Char('.'));
  // Without a point, "#,##0" means 0 places, while a code with no digit placeholder, such as a
  // date, has no count and gives -1.
  if (dot < 0) return (s.contains(QLatin1Char('0')) || s.contains(QLatin1Char('#'))) ? 0 : -1;
  int n = 0;
  // Counting stops at the first character that is not a digit placeholder: "0.0#%" gives 2, and in
  // "0.00E+00" the exponent's zeros are left out.
  for (qsizetype i = dot + 1; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?'))
      ++n;
    else
      break;
  }
  return n;
}

namespace {

QString FixedText(double value, int decimals) {
  if (decimals < 0) return FloatToStrG(value);
  // QString::number with 'f' is locale-independent and writes ".".
  return QString::number(value, 'f', std::min(decimals, 30));
}

bool SerialToDate(double serial, bool date1904, QDate& date, double& dayFraction) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return false;  // up to 9999-12-31
  const double whole = std::floor(serial);
  dayFraction = serial - whole;
  const qint64 days = qint64(whole);
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else if (days >= 61) {
    // The 1900 system counts a 29 February 1900 that never existed as serial 60, so later days
    // need a base one day earlier. Serial 61 is 1899-12-30 plus 61 days, 1 March 1900; serial 59
    // is 1899-12-31 plus 59 days, 28 February.
    date = QDate(1899, 12, 30).addDays(days);
  } else if (days == 60) {
    date = QDate(1900, 2, 28);  // the day that never was shows as its neighbour
  } else {
    date = QDate(1899, 12, 31).addDays(days);
  }
  return date.isValid();
}

QString TimeText(double dayFraction) {
  // Rounded rather than cut, since most clock times are not exact fractions of a day and could
  // show one second early.
  qint64 seconds = Round64(dayFraction * 86400.0);
  // A fraction of 0.999999 rounds to 86400 seconds. It shows as 23:59:59, because "00:00:00"
  // beside the date already chosen would be a whole day off.
  if (seconds >= 86400) seconds = 86399;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString FormatCellValue(double value, TCellKind kind, int decimals, bool date1904) {
  QDate date;
  double fraction = 0;
  switch (kind) {
    case TCellKind::Boolean:
      return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TCellKind::Percent:
      // The stored fraction is scaled for display: 0.125 with one decimal shows as "12.5%".
      return FixedText(value * 100.0, decimals < 0 ? -1 : decimals) + QLatin1Char('%');
    case TCellKind::Scientific: {
      // With no count given, two places are used: 12345 shows as "1.23E+04".
      QString s = QString::number(value, 'E', decimals < 0 ? 2 : std::min(decimals, 30));
      return s;
    }
    case TCellKind::Date:
      // A serial outside the date range is shown as the bare number instead of a wrong date.
      if (!SerialToDate(value, date1904, date, fraction)) return FloatToStrG(value);
      return date.toString(QStringLiteral("yyyy-MM-dd"));
    case TCellKind::DateTime:
      if (!SerialToDate(value, date1904, date, fraction)) return FloatToStrG(value);
      return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + TimeText(fraction);
    case TCellKind::Time:
      if (!std::isfinite(value)) return FloatToStrG(value);
      // Whole days are dropped, so 1.5 shows as 12:00:00; floor also brings a negative value into
      // the day, -0.25 giving 18:00:00.
      return TimeText(value - std::floor(value));
    default:
      return FixedText(value, decimals);
  }
}

// The date must be valid: daysTo gives 0 for an invalid one, which would pass for a real serial.
// IsoDateTimeToSerial checks this before it calls.
double DateTimeToSerial(int year, int month, int day, int hour, int minute, double second) {
  const QDate date(year, month, day);
  double serial = double(QDate(1899, 12, 30).daysTo(date));
  // Before 1 March 1900 the date system is one day behind its own count.
  if (serial < 61) serial -= 1;
  return serial + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

bool IsoDateTimeToSerial(const QString& text, double& serial) {
  // The time is optional and then counts as midnight. A zone suffix is accepted but not applied,
  // so the clock time stays as written: "1900-03-01T12:00Z" gives 61.5.
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(-?\d{4})-(\d{2})-(\d{2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?)?\s*(?:Z|[+-]\d{2}:?\d{2})?\s*$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch()) return false;
  const int y = m.captured(1).toInt();
  const int mo = m.captured(2).toInt();
  const int d = m.captured(3).toInt();
  // The pattern checks only the digits' layout, so "2023-02-30" gets this far and is refused here.
  if (!QDate(y, mo, d).isValid()) return false;
  const int h = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
  const int mi = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
  double sec = 0;
  if (!m.captured(6).isEmpty() && !TryStrToFloat(m.captured(6), sec)) sec = 0;
  serial = DateTimeToSerial(y, mo, d, h, mi, sec);
  return true;
}

bool DurationToDayFraction(const QString& text, double& fraction) {
  static const QRegularExpression iso(
      QStringLiteral(R"(^\s*-?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?\s*$)"));
  static const QRegularExpression clock(QStringLiteral(R"(^\s*(\d+):(\d{2})(?::(\d{2}(?:\.\d+)?))?\s*$)"));
  QRegularExpressionMatch m = iso.match(text);
  double days = 0;
  double h = 0;
  double mi = 0;
  double s = 0;
  if (m.hasMatch() && text.contains(QLatin1Char('T'))) {
    days = m.captured(1).toDouble();
    h = m.captured(2).toDouble();
    mi = m.captured(3).toDouble();
    if (!m.captured(4).isEmpty()) TryStrToFloat(m.captured(4), s);
  } else if ((m = clock.match(text)).hasMatch()) {
    // Two fields are hours and minutes, not minutes and seconds. Hours have no upper bound, so
    // "36:00" gives 1.5.
    h = m.captured(1).toDouble();
    mi = m.captured(2).toDouble();
    if (!m.captured(3).isEmpty()) TryStrToFloat(m.captured(3), s);
  } else {
    return false;
  }
  fraction = days + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
  return true;
}

bool HexToColor(const QString& text, TColor& color) {
  QString t = text.trimmed();
  if (t.startsWith(QLatin1Char('#'))) t.remove(0, 1);
  // "FF336699" becomes "336699", which gives red 51, green 102 and blue 153. The color argument is
  // left untouched when the text is refused.
  if (t.size() == 8) t.remove(0, 2);  // alpha first, as XLSX writes it
  if (t.size() != 6) return false;
  bool ok = false;
  const uint v = t.toUInt(&ok, 16);
  if (!ok) return false;
  color = RGBColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
  return true;
}
