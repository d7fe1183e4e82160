// CALC: numbers, characters, colours, file-name parts, rotated sequences and
// conditions computed from one or two values. Each flag letter chooses a
// computation over the whole value (usually a "|" sequence, one item per
// card); the results of several letters are written one after the other.

#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_StrCase.h"

using namespace valuefn;

namespace {

const QString kLetters = QStringLiteral("SCTROGPMNAIHEFDX123JKLU");
const QString kLetterMessage = QStringLiteral("S/C/T/R/O/G/P/M/N/A/I/H/E/F/D/X/1/2/3/J/K/L/U");
constexpr int kCalcDecimals = 10;

double Rounded(double x) {
  return RoundDecimals(x, kCalcDecimals);
}

// A numeric element: labels and braced expressions in it are substituted
// first, then it is read as a number.
bool ReadNumber(TLineContext& ctx, const QString& element, double& value) {
  const QString s = SubstituteLabels(element, ctx.Values().Counters, &ctx.Labels(), true);
  return TryStrToFloat(s, value) && std::isfinite(value);
}

// One number per readable element; an element that does not read, or whose
// result is no finite number, is left out, separator and all.
QString PerNumber(TLineContext& ctx, const QStringList& values, const std::function<double(double)>& f) {
  QStringList out;
  for (const QString& v : values) {
    double x = 0;
    if (!ReadNumber(ctx, v, x)) continue;
    const double r = f(x);
    if (std::isfinite(r)) out << NumberText(r);
  }
  return JoinItems(out);
}

double Radians(double degrees) {
  return degrees * M_PI / 180.0;
}

double Degrees(double radians) {
  return radians * 180.0 / M_PI;
}

double Tangent(double degrees) {
  const double s = Rounded(std::sin(Radians(degrees)));
  const double c = Rounded(std::cos(Radians(degrees)));
  return c != 0 ? Rounded(s / c) : 0.0;
}

// Arcsine and arccosine have no angle outside -1..1: NaN, which PerNumber
// leaves out.
double InverseAngle(double (*f)(double), double ratio) {
  return Rounded(Degrees(f(ratio)));
}

qsizetype LastPathSeparator(const QString& path) {
  return std::max({path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':')});
}

QString CharCodes(const QStringList& values) {
  QStringList out;
  for (const QString& v : values) {
    for (qsizetype i = 0; i < v.size(); ++i) {
      const int code = CharToWin1252(v[i]);
      // A character the code page lacks is written as "?" would be.
      out << QString::number(code >= 0 ? code : int('?'));
      // A character beyond U+FFFF is one character, though two units.
      if (v[i].isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate()) ++i;
    }
  }
  return JoinItems(out);
}

QString CodeChars(const QStringList& values) {
  QString out;
  bool first = true;
  for (const QString& v : values) {
    int n = 0;
    if (!TryStrToInt(v, n)) continue;
    if (!first) out += u'|';
    // A code round 256 that is 0 stands for no character: the replacement character.
    out += CharacterCodeText(n & 0xFF);
    first = false;
  }
  return out;
}

QString MaxMinOfAll(TLineContext& ctx, const QStringList& values, bool highest) {
  double best = 0;
  for (qsizetype i = 0; i < values.size(); ++i) {
    double x = 0;
    if (!ReadNumber(ctx, values[i], x)) x = 0;
    if (i == 0 || (highest ? x > best : x < best)) best = x;
  }
  return NumberText(best);
}

QString ColorComponent(const QStringList& values, int component) {
  QStringList out;
  for (const QString& v : values) {
    if (v.size() <= 6) {
      out << QString();
      continue;
    }
    int n = 0;
    if (!TryStrToInt(QLatin1Char('$') + v.mid(1 + 2 * (component - 1), 2), n)) n = 0;
    out << QString::number(n);
  }
  return JoinItems(out);
}

// K moves the sequence down (the last element to the front), J up; a negative
// shift goes the other way. Whole turns change nothing, so only the rest of
// the shift is done.
QString Shifted(const QStringList& values, int shift, bool down) {
  if (shift < 0) {
    down = !down;
    shift = shift == INT_MIN ? INT_MAX : -shift;
  }
  const qsizetype n = values.size();
  const qsizetype k = shift % n;
  const qsizetype firstTaken = down ? n - k : k;
  return JoinItems(values.mid(firstTaken) + values.mid(0, firstTaken));
}

QString Logical(TLineContext& ctx, const QString& condition) {
  const int n = ctx.MaxSequenceInText(condition);
  const QString grouped = ctx.MarkLabelValues(condition);
  TarCounters counters = ctx.Values().Counters;
  QStringList out;
  for (int i = 1; i <= n; ++i) {
    counters.CardNumber = i;
    out << (ctx.EvalCondition(grouped, counters) ? QStringLiteral("_TRUE_") : QStringLiteral("_FALSE_"));
  }
  return JoinItems(out);
}

// Position by position over the longer of two sequences; `f` gives false
// to leave a position out.
QString PerPair(const QStringList& a, const QStringList& b,
                const std::function<bool(const QString&, const QString&, QString&)>& f) {
  const qsizetype n = std::max(a.size(), b.size());
  QStringList out;
  for (qsizetype i = 0; i < n; ++i) {
    QString item;
    if (f(Cyclic(a, i), Cyclic(b, i), item)) out << item;
  }
  return JoinItems(out);
}

// An upper bound of the length of a result that joins the elements of two
// sequences position by position.
qint64 LongestPairing(const QStringList& a, const QStringList& b) {
  auto longest = [](const QStringList& l) {
    qsizetype m = 0;
    for (const QString& s : l) m = std::max(m, s.size());
    return qint64(m);
  };
  return qint64(std::max(a.size(), b.size())) * (longest(a) + longest(b) + 1);
}

QString OneValue(TLineContext& ctx, const QString& flags, const QString& value) {
  const QStringList v = Items(value);
  QString r;
  auto has = [&](char letter) { return flags.contains(QLatin1Char(letter)); };
  if (has('S')) r += PerNumber(ctx, v, [](double x) { return Rounded(std::sin(Radians(x))); });
  if (has('C')) r += PerNumber(ctx, v, [](double x) { return Rounded(std::cos(Radians(x))); });
  if (has('T')) r += PerNumber(ctx, v, Tangent);
  if (has('R')) r += PerNumber(ctx, v, [](double x) { return InverseAngle(std::asin, x); });
  if (has('O')) r += PerNumber(ctx, v, [](double x) { return InverseAngle(std::acos, x); });
  if (has('G')) r += PerNumber(ctx, v, [](double x) { return InverseAngle(std::atan, x); });
  if (has('A')) r += PerNumber(ctx, v, [](double x) { return std::fabs(x); });
  if (has('I')) r += CharCodes(v);
  if (has('H')) r += CodeChars(v);
  if (has('E')) {
    QStringList out;
    for (const QString& e : v) out << e.left(LastPathSeparator(e) + 1);
    r += JoinItems(out);
  }
  if (has('F')) {
    QStringList out;
    for (const QString& e : v) out << e.mid(LastPathSeparator(e) + 1);
    r += JoinItems(out);
  }
  if (has('M')) r += MaxMinOfAll(ctx, v, true);
  if (has('N')) r += MaxMinOfAll(ctx, v, false);
  if (has('1')) r += ColorComponent(v, 1);
  if (has('2')) r += ColorComponent(v, 2);
  if (has('3')) r += ColorComponent(v, 3);
  if (has('J')) r += Shifted(v, 1, false);
  if (has('K')) r += Shifted(v, 1, true);
  if (has('L')) r += Logical(ctx, value);
  return r;
}

QString TwoValues(TLineContext& ctx, const QString& flags, const QString& value1, const QString& value2) {
  const QStringList a = Items(value1);
  const QStringList b = Items(value2);
  QString r;
  auto has = [&](char letter) { return flags.contains(QLatin1Char(letter)); };
  auto maxMin = [&](bool higher) {
    return PerPair(a, b, [&](const QString& x, const QString& y, QString& item) {
      double p = 0, q = 0;
      if (!ReadNumber(ctx, x, p) || !ReadNumber(ctx, y, q)) return false;
      item = NumberText(higher ? std::max(p, q) : std::min(p, q));
      return true;
    });
  };
  if (has('M')) r += maxMin(true);
  if (has('N')) r += maxMin(false);
  if (has('D')) {
    r += PerPair(a, b, [](const QString& name, const QString& ext, QString& item) {
      const qsizetype dot = name.lastIndexOf(u'.');
      item = (dot > LastPathSeparator(name) ? name.left(dot) : name) + ext;
      return true;
    });
  }
  if (has('X')) {
    r += PerPair(a, b, [&](const QString& x, const QString& y, QString& item) {
      item = ctx.MixColors(x, y);
      return true;
    });
  }
  int shift = 1;
  if (!TryStrToInt(value2, shift)) shift = 1;
  if (has('J')) r += Shifted(a, shift, false);
  if (has('K')) r += Shifted(a, shift, true);
  if (has('U')) {
    QStringList out;
    for (qsizetype i = 0; i < a.size(); ++i) {
      const QString& sub = Cyclic(b, i);
      out << QString::number(sub.isEmpty() ? 0 : CountNonOverlapping(sub, a[i]));
    }
    r += JoinItems(out);
  }
  return r;
}

}  // namespace

QString FunctionCalc(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  const QString flags = UpperCase(Arg(args, 0));
  const bool lettersOk = CharsAllowed(flags, kLetters, false);
  const int count = args.Items.Count();
  if (count == 1) return lettersOk && flags.contains(u'P') ? NumberText(M_PI) : QString();
  if (!lettersOk) {
    engine.LogLine(QStringLiteral("Invalid CALC flags <") + flags + QStringLiteral(">, only ") + kLetterMessage +
                   QStringLiteral(" are accepted"));
    engine.SetValid(false);
    return ArgsRunTogether(args);
  }
  if (count == 2) return OneValue(ctx, flags, Trim(Arg(args, 1)));
  const QString value1 = Trim(Arg(args, 1));
  const QString value2 = Trim(Arg(args, 2));
  // D writes every name with an extension; a few long names cycled against
  // many extensions (or the reverse) could ask for a result of any size.
  if (flags.contains(u'D') && LongestPairing(Items(value1), Items(value2)) > MaxResultLength())
    return TooLarge(engine, "CALC", args);
  return TwoValues(ctx, flags, value1, value2);
}
