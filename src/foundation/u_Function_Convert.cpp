/*
 * Turns numbers into script text, locale text, masked text and sort keys, and does small jobs on
 * text, angles, dates and tags. The functions keep no state between calls; some read the clock,
 * the locale or the program's random generator. Numbers meant for scripts go through FloatToStrG
 * and keep the dot, while DecimalSepStr and the FormatThousands functions ask QLocale. PadLeft
 * underlies the zero-padded keys, which make a text sort follow the numbers. StripSortKey depends
 * on the key width that FrameSortKey writes.
 */
#include "u_Function_Convert.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "u_Const.h"
#include "u_Encoding.h"
#include "u_Float.h"
#include "u_Function_String.h"
#include "u_Math.h"
#include "u_Paths.h"
#include "u_Random.h"
#include "u_StrCase.h"
#include "u_TStringListD.h"

namespace {

// The decimals of the fraction of |x| as 15 fixed places with trailing zeros
// dropped; empty when there are none.
QString FractionDigits(double x) {
  if (!std::isfinite(x)) return QString();
  const double a = std::fabs(x);
  // 7.25 gives "0.250000000000000", then "0.25" and finally "25". A whole number ends as "0.",
  // since the chopping stops at the point, and so yields an empty text.
  QString s = QString::number(a - std::trunc(a), 'f', 15);
  while (s.endsWith(u'0')) s.chop(1);
  const qsizetype dot = s.indexOf(u'.');
  // A fraction that rounds up to "1.000..." has no decimals.
  return (dot < 0 || s.startsWith(u'1')) ? QString() : s.mid(dot + 1);
}

}  // namespace

QString DecimalSepStr() {
  const QString sep = QLocale().decimalPoint();
  return sep.isEmpty() ? QStringLiteral(".") : sep.left(1);
}

int LastPos(const QString& sub, const QString& text) {
  // Qt finds an empty text at the end of any text, which would come out as a position here.
  if (sub.isEmpty()) return 0;
  return int(text.lastIndexOf(sub) + 1);
}

QString PadLeft(const QString& text, int width, QChar fill) {
  // The limit applies to the width only: a text longer than the limit still comes back whole, and
  // a negative width adds nothing.
  width = std::min(width, MaxBuiltTextLength);
  if (text.size() >= width) return text;
  return QString(width - text.size(), fill) + text;
}

QString PadRight(const QString& text, int width, QChar fill) {
  width = std::min(width, MaxBuiltTextLength);
  if (text.size() >= width) return text;
  return text + QString(width - text.size(), fill);
}

QString RemoveFileExt(const QString& fileName) {
  return ChangeFileExt(fileName, QString());
}

QChar RandomHexChar() {
  // The order of the characters matters to seeded runs: draw 0 gives "1" and draw 9 gives "0", so
  // rearranging them changes what a given seed produces.
  static const QString digits = QStringLiteral("1234567890ABCDEF");
  return digits[ProgramRandom().Random(16)];
}

QString FormatWithMask(const QString& mask, double number) {
  const QString text = FloatToStrG(number);
  const qsizetype sep = text.indexOf(u'.');
  // A minus sign stays with the integer digits and takes a place like them.
  const QString intDigits = sep < 0 ? text : text.left(sep);
  const QString decDigits = sep < 0 ? QString() : text.mid(sep + 1);
  const qsizetype dot = mask.indexOf(u'.');
  const QString intMask = dot < 0 ? mask : mask.left(dot);

  auto place = [](QChar m, const QString& digits, qsizetype index) -> QChar {
    if (index >= 0 && index < digits.size()) return digits[index];
    return m == u'0' ? QChar(u'0') : MaskBlankChar;
  };
  QString intPart;
  // Integer digits are laid from the right, so units meet the last place, and the result is
  // reversed afterwards. Mask "0,000" with 42 collects "2", "4", "0", ",", "0" and becomes
  // "0,042". Characters other than "0" and "#" are copied and use up no digit.
  qsizetype d = intDigits.size() - 1;
  for (qsizetype i = intMask.size() - 1; i >= 0; --i) {
    const QChar m = intMask[i];
    intPart += (m == u'0' || m == u'#') ? place(m, intDigits, d--) : m;
  }
  std::reverse(intPart.begin(), intPart.end());
  if (dot < 0) return intPart;

  QString decPart;
  // Decimals run from the left instead: "0.00" with 2.5 takes the "5", finds no second digit and
  // writes "2.50".
  d = 0;
  for (qsizetype i = dot + 1; i < mask.size(); ++i) {
    const QChar m = mask[i];
    decPart += (m == u'0' || m == u'#') ? place(m, decDigits, d++) : m;
  }
  // Placeholders count as blanks here: "#.#" writes 2 as "2", not "2.".
  if (Trim(decPart).isEmpty()) return intPart;
  return intPart + u'.' + decPart;
}

QString FloatToDotStr(double x) {
  return FloatToStrG(x);
}

QString FloatToDotText(double x) {
  return FloatToStrG(x);
}

int DecimalPlaces(double x) {
  const QString s = FloatToStrG(x);
  const qsizetype dot = s.indexOf(u'.');
  return dot < 0 ? 0 : int(s.size() - dot - 1);
}

namespace {
QString PercentOf(int total, bool withSign, bool rounded, double product) {
  // The zero test avoids a division by zero. A value of 1 out of 8 gives 12.5, which the unrounded
  // form writes as "12.5%" with the sign.
  const double p = total == 0 ? 0.0 : product * 100.0 / total;
  QString s = rounded ? QString::number(Round64(p)) : FloatToStrG(p);
  if (withSign) s += u'%';
  return s;
}
}  // namespace

QString PercentText(int total, bool withSign, bool rounded, double value) {
  return PercentOf(total, withSign, rounded, value);
}

QString PercentOfProductText(int total, bool withSign, bool rounded, double value1, double value2) {
  return PercentOf(total, withSign, rounded, value1 * value2);
}

QString FormatThousands(double x) {
  return QLocale().toString(Round64(x));
}

QString FormatThousandsInt(int n) {
  return QLocale().toString(n);
}

QString PadNumber(int width, double number) {
  if (!std::isfinite(number)) return FloatToStrG(number);
  const double a = std::fabs(number);
  // The width covers the whole digits only; sign and decimals come on top. Format "f" with no
  // decimals keeps large numbers free of an exponent.
  QString s = PadLeft(QString::number(std::trunc(a), 'f', 0), width, u'0');
  const int c = int(FractionDigits(number).size());
  if (c > 0) {
    // Formatting again with exactly c decimals gives the same digits without the trailing zeros;
    // the leading "0." is then replaced by the plain point.
    const QString f = QString::number(a - std::trunc(a), 'f', c);
    s += u'.' + f.mid(f.indexOf(u'.') + 1);
  }
  return number < 0 ? u'-' + s : s;
}

int RoundUpInt(double x) {
  return CeilInt(x);
}

int RescaleClamped(int value, int total, int limit) {
  if (total == 0) return 0;
  // The product is formed in 64 bits because two large ints overflow 32. With total 40 and limit
  // 100, a value of 30 gives 75 and a value of 50 gives 125, cut to 100. Negative results are not
  // raised to 0.
  const qint64 r = Round64(double(qint64(value) * limit) / total);
  return ClampToInt(std::min<qint64>(r, limit));
}

int ItemsThatFit(bool betweenOnly, bool tolerance, double size, double gap, double length) {
  const double t = tolerance ? 1e-9 : 0.0;
  const double step = size + gap;
  // Without a positive size and step no count would ever stop growing.
  if (!(size > 0) || !(step > 0) || !std::isfinite(length)) return 0;
  // Here each item brings its own gap, the last one included, so the count is a plain quotient; t
  // lifts a quotient that falls just short of a whole number.
  if (!betweenOnly) return ClampToInt(std::max<qint64>(Trunc64(length / step + t), 0));
  auto fits = [&](qint64 n) { return n * size + (n - 1) * gap + t <= length; };
  // Start near the answer and settle it with the same test as counting up
  // from 1 would use, so that the boundary case (10 = 3 x 3 + 2 x 0.5) agrees.
  const qint64 limit = std::numeric_limits<int>::max();
  // n items with n - 1 gaps fill n * step - gap, so the estimate is (length + gap) / step: for
  // length 10, size 3 and gap 0.5 it is 10.5 / 3.5 = 3. A positive step makes the filled length
  // grow with n, so both loops below end.
  qint64 n = std::clamp<qint64>(Trunc64((length + gap) / step), 0, limit);
  while (n < limit && fits(n + 1)) ++n;
  while (n > 0 && !fits(n)) --n;
  return int(n);
}

QString CardKey(int n) {
  return PadKey8(QString::number(n));
}

QString PadKey8(const QString& text) {
  return PadLeft(text, 8, u'0');
}

QString DescendingFileKey(const QString& path, int number) {
  // Subtracting turns the order round: number 12 gives 99999988 and number 3 gives 99999997, so 12
  // sorts first. The LL constant keeps the subtraction in 64 bits.
  return PadKey8(QString::number(100000000LL - number)) + ExtractFileName(path);
}

QString TripleKey(int a, int b, int c) {
  return CardKey(a) + CardKey(c) + CardKey(b);
}

QString FrameSortKey(const QString& rect, bool rowsFirst) {
  TStringList parts;
  parts.SetCommaText(rect);
  // Fields that are missing or not numbers count as 0.
  double v[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4 && i < parts.Count(); ++i) v[i] = StrToFloatDef(parts[i], 0);
  // The factor 1000 keeps three decimals of the centre in a whole number. "10,20,30,40" has its
  // centre at 25, 40, so row order puts "0004000000025000" in front of the rectangle.
  const int cx = Round((v[0] + v[2] / 2) * 1000);
  const int cy = Round((v[1] + v[3] / 2) * 1000);
  return (rowsFirst ? CardKey(cy) + CardKey(cx) : CardKey(cx) + CardKey(cy)) + rect;
}

QString StripSortKey(const QString& keyed) {
  // 16 is two CardKeys of 8 characters. PadLeft never cuts, so this holds while each scaled centre
  // has at most 8 characters; a change of key width must be made here too.
  return keyed.mid(16);
}

QString TimeStamp() {
  return DateTimeStamp(QDateTime::currentDateTime());
}

QString DateTimeStamp(const QDateTime& when) {
  // Milliseconds reach 999, so the four places start with "0". The fixed widths, largest unit
  // first, make stamps sort by time as text.
  return when.toString(QStringLiteral("yyyyMMddhhmmss")) + PadLeft(QString::number(when.time().msec()), 4, u'0');
}

QString DatePart(int part) {
  static const char* const formats[] = {"yyyy", "MM", "dd"};
  if (part < 1 || part > 3) return QString();
  return QDate::currentDate().toString(QLatin1String(formats[part - 1]));
}

QString TimePart(int part) {
  static const char* const formats[] = {"hh", "mm", "ss"};
  if (part < 1 || part > 3) return QString();
  return QTime::currentTime().toString(QLatin1String(formats[part - 1]));
}

QString TimeText() {
  return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

QString CapitalizeWords(const QString& text) {
  QString s = text;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // The character before has already been converted, which does no harm: case mapping leaves the
    // blank and "|" as they are.
    const bool wordStart = i == 0 || s[i - 1] == u' ' || s[i - 1] == u'|';
    s[i] = wordStart ? s[i].toUpper() : s[i].toLower();
  }
  return s;
}

QString LettersUpper(const QString& text) {
  QString s = text;
  // Mapping one QChar at a time keeps the length and all positions, whereas QString::toUpper can
  // lengthen a text ("ß" to "SS").
  for (QChar& c : s) c = c.toUpper();
  return s;
}

QString LettersLower(const QString& text) {
  QString s = text;
  for (QChar& c : s) c = c.toLower();
  return s;
}

QString FloatToDotStrZero(double x) {
  // Rounding residue, such as the roughly 5.5e-17 left by 0.1 + 0.2 - 0.3, is written as a plain
  // zero here.
  return std::fabs(x) < 1e-9 ? QStringLiteral("0") : FloatToStrG(x);
}

QString ScaleNumberText(const QString& text, double factor) {
  double v = 0;
  return TryStrToFloat(text, v) ? FloatToStrG(v * factor) : text;
}

int IntegerDigitCount(double x) {
  if (!std::isfinite(x)) return 1;
  return int(QString::number(std::trunc(std::fabs(x)), 'f', 0).size());
}

int DecimalDigitCount(double x) {
  return int(FractionDigits(x).size());
}

int CeilInt(double x) {
  return ClampToInt(Trunc64(std::ceil(x)));
}

double ClampPercent(double x) {
  return x < 0 ? 0 : (x > 100 ? 100 : x);
}

double NormalizeAngle(double x) {
  // Adding or taking off 360 one turn at a time never ends for huge values
  // (x + 360 == x), so whole turns are taken off at once.
  if (!std::isfinite(x)) return 0;
  if (x < 0) {
    // fmod keeps the sign of x, so -30 stays -30 and becomes 330. For -360 it gives negative zero,
    // which the addition below turns into 0; so -360 ends at 0 while 720 ends at 360.
    x = std::fmod(x, 360.0);
    if (x < 0) x += 360.0;
    return x + 0.0;  // no negative zero
  }
  if (x > 360) {
    const double r = std::fmod(x, 360.0);
    return r == 0 ? 360.0 : r;
  }
  return x;
}

QChar InvertHexDigit(QChar c) {
  const char16_t u = c.unicode();
  int d = -1;
  if (u >= u'0' && u <= u'9')
    d = u - u'0';
  else if (u >= u'A' && u <= u'E')
    d = u - u'A' + 10;
  // "F" needs no branch of its own: its inverse is "0", the same as the fallback. Lower-case
  // letters get the fallback too. A digit such as "3" continues to 15 - 3 = 12, "C".
  if (d < 0) return u'0';
  return QStringLiteral("0123456789ABCDEF")[15 - d];
}

TColor ComplementColor(TColor color) {
  return RGBColor(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

QString EscapeCharCodes(const QString& text, const QString& chars) {
  // One pass, so that escaping "\" as well never escapes the backslashes of
  // the codes already written.
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (!chars.contains(c)) {
      out += c;
      continue;
    }
    // A quote becomes "\34\". A negative code means the code page lacks the character, and its
    // UTF-16 number is written instead.
    const int code = CharToWin1252(c);
    out += u'\\' + QString::number(code >= 0 ? code : int(c.unicode())) + u'\\';
  }
  return out;
}

QString EscapeDoubleQuotes(const QString& text) {
  QString s = text;
  return s.replace(u'"', QStringLiteral("\\\""));
}

QString UnescapeDoubleQuotes(const QString& text) {
  QString s = text;
  return s.replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

QString StripInlineTags(const QString& text) {
  if (!text.contains(u'<') || !text.contains(u'>')) return text;
  QString s = text;
  for (const char* tag : HtmlStyleTags) s = ReplaceText(s, VocabText(tag), QString());
  return s;
}

QString BreaksToListItems(const QString& html, const QString& tag) {
  // Left without ">" so that an opening tag with attributes is found as well.
  const QString open = u'<' + tag;
  const QString close = QStringLiteral("</") + tag + u'>';
  QString s = html;
  qsizetype from = 0;
  for (;;) {
    const qsizetype start = IndexOfText(open, s, from);
    if (start < 0) break;
    const qsizetype end = IndexOfText(close, s, start + open.size());
    if (end < 0) break;
    const QString block = ReplaceText(s.mid(start, end - start), QStringLiteral("<br>"), QStringLiteral("</li><li>"));
    s.replace(start, end - start, block);
    // The search resumes behind the closing tag, counted with the new block length, because each
    // "<br>" grows from 4 to 9 characters. A list without a closing tag ends the loop unchanged.
    from = start + block.size() + close.size();
  }
  return s;
}

QString RectParenText(int left, int top, int right, int bottom) {
  return u'(' + QString::number(left) + QStringLiteral(")(") + QString::number(top) + QStringLiteral(")(") +
         QString::number(right) + QStringLiteral(")(") + QString::number(bottom) + u')';
}

QString SpreadsheetColumnName(int n) {
  QString s;
  while (n > 0) {
    // There is no zero digit, so n is lowered by 1 before both the remainder and the division. 28
    // gives "B" and leaves 27 / 26 = 1, which gives "A": "AB". 26 gives "Z" and leaves 0. Zero and
    // negative numbers give an empty text.
    const int d = (n - 1) % 26;
    s.prepend(QChar(u'A' + d));
    n = (n - 1) / 26;
  }
  return s;
}

int DigitCount(qint64 n) {
  // Starting at 1 makes 0 count as one digit; each division by 10 adds another, so 1000 gives 4.
  int d = 1;
  for (n = qAbs(n); n >= 10; n /= 10) ++d;
  return d;
}
