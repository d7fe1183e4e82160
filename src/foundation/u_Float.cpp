/*
 * Writes doubles as short decimal text and reads doubles and integers from text, with a decimal
 * point whatever the locale. FloatToStrG takes rounded digits and an exponent from to_chars and
 * lays them out itself. On the reading side StrToFloatDef rests on TryStrToFloat, and StrToIntDef
 * on TryStrToInt, which narrows the result of TryStrToInt64. A Try function that returns false
 * leaves its value argument unchanged.
 */
#include "u_Float.h"

#include <charconv>
#include <cmath>
#include <limits>

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as "0.3".
QString FloatToStrG(double x) { return FloatToStrG(x, 15); }

QString FloatToStrG(double x, int precision) {
  if (std::isnan(x)) return QStringLiteral("NAN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  // Negative zero also compares equal to 0, so it prints without a sign.
  if (x == 0) return QStringLiteral("0");
  precision = qBound(1, precision, 15);

  // With at most 15 digits the longest result has 22 characters, sign and exponent included, so
  // to_chars cannot run out of room.
  char buf[64];
  // d.ddddde[+-]XX: the digits and the decimal exponent of the leading digit.
  // to_chars, unlike printf, never writes the C locale's decimal comma.
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, x, std::chars_format::scientific, precision - 1);
  *res.ptr = '\0';
  QString s = QString::fromLatin1(buf);
  const bool negative = s.startsWith(QLatin1Char('-'));
  if (negative) s.remove(0, 1);
  const qsizetype ePos = s.indexOf(QLatin1Char('e'));
  // The exponent is read after rounding: 9.99 at precision 2 arrives as 1.0e+01 and prints as
  // "10".
  const int exponent = s.mid(ePos + 1).toInt();
  QString digits = s.left(ePos);
  digits.remove(QLatin1Char('.'));
  while (digits.size() > 1 && digits.endsWith(QLatin1Char('0'))) digits.chop(1);

  QString out;
  // At precision 15, 1e15 prints as "1E15" and 0.00001 as "1E-5", while 0.0001 still prints in
  // full.
  if (exponent >= precision || exponent < -4) {
    out = digits.left(1);
    if (digits.size() > 1) out += QLatin1Char('.') + digits.mid(1);
    out += QLatin1Char('E') + QString::number(exponent);
  } else if (exponent < 0) {
    // 0.00125 has exponent -3 and digits "125": two zeros follow the point before the digits.
    out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
  } else {
    const int intDigits = exponent + 1;
    // The trimmed zeros may belong to the integer part: 1200 left only "12" and needs two of them
    // back.
    if (digits.size() <= intDigits) {
      out = digits + QString(intDigits - digits.size(), QLatin1Char('0'));
    } else {
      out = digits.left(intDigits) + QLatin1Char('.') + digits.mid(intDigits);
    }
  }
  return negative ? QLatin1Char('-') + out : out;
}

namespace {
// Tabs and other control characters count as blanks here, whereas TryStrToInt64 skips spaces only.
bool IsBlank(QChar c) { return c.unicode() <= 32; }
}  // namespace

bool TryStrToFloat(const QString& s, double& value) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  if (b == e) return false;
  QByteArray text;
  text.reserve(e - b);
  for (qsizetype i = b; i < e; ++i) {
    const char16_t c = s[i].unicode();
    if (c > 127) return false;
    text.append(static_cast<char>(c));
  }
  // from_chars takes no "+" and no bare "." forms of its own: check the shape
  // first so that "1.", ".5" and "+2" read as scripts expect.
  qsizetype i = 0;
  bool neg = false;
  if (text[i] == '+' || text[i] == '-') neg = text[i++] == '-';
  qsizetype digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // The count covers both sides of the point, so "." or a lone sign is refused.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    qsizetype expDigits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // The whole text must match the shape. from_chars stops quietly at the first character it cannot
  // use, so without this test "1.5x" would read as 1.5.
  if (i != text.size()) return false;
  // from_chars refuses a leading "+", so the sign is cut off and put back through neg: "-.5" is
  // converted as "0.5" and returned as -0.5.
  QByteArray body = text.mid((text[0] == '+' || text[0] == '-') ? 1 : 0);
  if (body.startsWith('.')) body.prepend('0');
  double v = 0;
  const auto res = std::from_chars(body.constData(), body.constData() + body.size(), v);
  if (res.ec != std::errc()) return false;  // beyond the range of a double
  value = neg ? -v : v;
  return true;
}

double StrToFloatDef(const QString& s, double def) {
  double v = 0;
  return TryStrToFloat(s, v) ? v : def;
}

bool TryStrToInt64(const QString& text, qint64& value) {
  // Blanks after the number are passed over as those before it are, so that
  // "2 " in a parameter or "ROUND(2.5 ,0)" reads as written.
  qsizetype end = text.size();
  while (end > 0 && text[end - 1].unicode() == ' ') --end;
  const QStringView s = QStringView(text).left(end);
  qsizetype i = 0;
  while (i < s.size() && s[i].unicode() == ' ') ++i;
  bool neg = false;
  // The sign stands before any hexadecimal prefix: "-$10" is -16.
  if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) neg = s[i++] == QLatin1Char('-');
  int base = 10;
  if (i < s.size() && s[i] == QLatin1Char('$')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == QLatin1Char('0') && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
    base = 16;
    i += 2;
  }
  // An empty text, a lone sign and a prefix without digits end here.
  if (i >= s.size()) return false;
  quint64 acc = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    acc = acc * base + d;
    if (acc > (quint64(1) << 63)) return false;
  }
  if (!neg && acc > quint64(std::numeric_limits<qint64>::max())) return false;
  // Negating acc - 1 and then subtracting 1 reaches the lowest qint64, whose magnitude has no
  // positive counterpart; for "-0" the two steps cancel out to 0.
  value = neg ? -qint64(acc - 1) - 1 : qint64(acc);
  return true;
}

bool TryStrToInt(const QString& s, int& value) {
  qint64 v = 0;
  if (!TryStrToInt64(s, v)) return false;
  // Hexadecimal texts fill 32 bits as an unsigned pattern ("$FFFFFFFF" is -1).
  const bool hex = s.contains(QLatin1Char('$')) || s.contains(QLatin1String("0x")) || s.contains(QLatin1String("0X"));
  // "$80000000" becomes -2147483648 this way, while decimal "4294967295" is refused below. A
  // negative hexadecimal text such as "-$10" takes the ordinary range test.
  if (hex && v >= 0 && v <= 0xFFFFFFFFLL) {
    value = static_cast<int>(static_cast<quint32>(v));
    return true;
  }
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

// The default stands in for every refused text: "2.5" gives def, not 2.
int StrToIntDef(const QString& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}
