#include "u_Function_Expression.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/u_TarCounters.h"
#include "u_DMBase.h"
#include "u_Float.h"
#include "u_Function_Range.h"
#include "u_Limits.h"
#include "u_Math.h"
#include "u_Random.h"
#include "u_StrCase.h"

namespace {

// Parentheses, operands and dice faces make the evaluator call itself; a
// script must not be able to exhaust the stack with deep nesting or with dice
// whose faces roll the same die again.
constexpr int kMaxNesting = 200;
// A die count beyond this is a typing error, not a game.
constexpr int kMaxDice = 1000;
// Extra rounds a rewriting loop may take beyond one per character of its text
// (dice results may put counter letters back into the text).
constexpr int kExtraRounds = 1000;

thread_local int tNesting = 0;
thread_local bool tNestingReported = false;
thread_local QString tTopExpression;

TScriptLogSink& LogSink() {
  thread_local TScriptLogSink sink;
  return sink;
}

const QChar kPound(0xA3);

bool IsOperandChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || u == '%' || u == '.' || (u >= 'A' && u <= 'J');
}

// A value written back into the expression. The general format's exponent
// form ("1E20", "1E-6") would put the letter E, a counter, into the text, and
// infinities would put "INF" there: the evaluator writes such values in
// plain positional digits (still 15 significant ones) and non-finite ones as 0.
QString ExprNumber(double v) {
  if (!std::isfinite(v)) return QStringLiteral("0");
  QString s = FloatToStrG(v);
  const qsizetype e = s.indexOf(QLatin1Char('E'));
  if (e < 0) return s;
  const int exponent = s.mid(e + 1).toInt();
  QString mantissa = s.left(e);
  const bool negative = mantissa.startsWith(QLatin1Char('-'));
  if (negative) mantissa.remove(0, 1);
  mantissa.remove(QLatin1Char('.'));
  QString out;
  if (exponent < 0) {
    out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + mantissa;
  } else if (mantissa.size() <= exponent + 1) {
    out = mantissa + QString(exponent + 1 - mantissa.size(), QLatin1Char('0'));
  } else {
    out = mantissa.left(exponent + 1) + QLatin1Char('.') + mantissa.mid(exponent + 1);
  }
  return negative ? QLatin1Char('-') + out : out;
}

qint32 Wrap32(qint64 v) {
  return static_cast<qint32>(static_cast<quint32>(v));
}

// The operands around an operator or counter letter at [pos, pos + len).
struct TOperands {
  qsizetype start = 0;        // first character the value replaces
  qsizetype end = 0;          // one past the last
  QString left;               // may carry the leading "-" of the whole text
  QString right;              // may start with "-"
  bool negateResult = false;  // a lone leading "-" before an empty left operand
};

TOperands FindOperands(const QString& s, qsizetype pos, qsizetype len) {
  TOperands o;
  qsizetype b = pos;
  while (b > 0 && IsOperandChar(s[b - 1])) --b;
  o.left = s.mid(b, pos - b);
  // A "-" that is the whole text before the operand is its sign. Before an
  // empty operand it is the sign of the result, so "--3" reads as 3.
  if (b == 1 && s[0] == QLatin1Char('-')) {
    if (o.left.isEmpty()) {
      o.negateResult = true;
    } else {
      o.left.prepend(QLatin1Char('-'));
    }
    b = 0;
  }
  o.start = b;
  qsizetype e = pos + len;
  if (e < s.size() && s[e] == QLatin1Char('-')) ++e;
  while (e < s.size() && IsOperandChar(s[e])) ++e;
  o.right = s.mid(pos + len, e - pos - len);
  o.end = e;
  return o;
}

void ReportOnce(const QString& line) {
  if (tNestingReported) return;
  tNestingReported = true;
  ScriptLogLine(line);
}

bool ReadDieValue(const QString& text, double& v) {
  int i = 0;
  if (TryStrToInt(text, i)) {
    v = i;
    return true;
  }
  return TryStrToFloat(text, v);
}

// The faces of a die, listed once per faces text: a die of 1-100000 is read
// on every card, and listing its faces each time made every read cost as
// much as the whole list. A few texts are kept, for scripts that roll
// several dice in turn. The list is returned as a shared copy: a face may
// roll another die, which may change the kept lists.
QStringList DiceFaces(const QString& facesText) {
  constexpr int kKeptFaceLists = 4;
  thread_local QHash<QString, QStringList> lists;
  const auto found = lists.constFind(facesText);
  if (found != lists.constEnd()) return *found;
  if (lists.size() >= kKeptFaceLists) lists.clear();
  return *lists.insert(facesText, ExpandRange(facesText, true).ToQStringList());
}

QString RollDice(QChar letter, const TarCounter& die, int x, int y, TarCounters& counters) {
  const QString xs = QString::number(x), ys = QString::number(y);
  auto fill = [&](QString t) {
    t.replace(QLatin1Char('X'), xs);
    t.replace(QLatin1Char('Y'), ys);
    return t;
  };
  const QString facesText = fill(die.DiceRange);
  const QString countText = fill(die.DiceNumber);
  QString grouping = fill(die.DiceFlags);

  // The first flag character chooses how dice combine; a last "+" or "-"
  // keeps the highest or lowest, and the number before it how many.
  QChar op;
  if (!grouping.isEmpty() && QStringLiteral("+*-#^").append(kPound).contains(grouping[0])) {
    op = grouping[0];
    grouping.remove(0, 1);
  }
  QChar keepChar;
  if (grouping.endsWith(QLatin1Char('+')) || grouping.endsWith(QLatin1Char('-'))) {
    keepChar = grouping.back();
    grouping.chop(1);
  }
  int keep = -1;
  if (!TryStrToInt(grouping, keep)) keep = -1;

  const QStringList faces = DiceFaces(facesText);
  if (faces.isEmpty()) {
    ScriptLogLine(QStringLiteral("Dice without faces <") + letter + QStringLiteral("> : ") + die.DiceRange);
    return QStringLiteral("0");
  }
  int count = Round(EvalBracedExpression(countText, counters));
  if (count < 1) count = 1;
  if (count > kMaxDice) {
    ScriptLogLine(QStringLiteral("Too many dice <") + letter + QStringLiteral("> : ") + countText);
    count = kMaxDice;
  }

  int rerolls = die.DiceReroll;
  QStringList results;
  for (int d = 0; d < count; ++d) {
    QString result;
    for (;;) {
      QString face = faces[ProgramRandom().Random(int(faces.size()))];
      bool again = false;
      if (face.endsWith(QLatin1String(">>"))) {
        face = QLatin1Char('{') + face.chopped(2) + QLatin1Char('+') + letter + QLatin1Char('}');
      } else if (face.endsWith(QLatin1String("<<"))) {
        face = QLatin1Char('{') + face.chopped(2) + QLatin1Char('-') + letter + QLatin1Char('}');
      } else if (face.endsWith(QLatin1String("**"))) {
        face.chop(2);
        again = true;
      }
      if (face.contains(QLatin1Char('{')) && face.contains(QLatin1Char('}'))) {
        face = FloatToStrG(EvalBracedExpression(face, counters));
      }
      result = face;
      if (!again || rerolls <= 0) break;
      --rerolls;
    }
    results << result;
  }

  if (op.isNull()) {
    bool whole = true;
    for (const QString& r : results) {
      int i = 0;
      whole = whole && TryStrToInt(r, i);
    }
    op = whole ? QLatin1Char('+') : kPound;
  }
  const bool textual = op == kPound || op == QLatin1Char('^');

  QList<double> values;
  bool allNumbers = true;
  for (const QString& r : results) {
    double v = 0;
    if (!ReadDieValue(r, v)) allNumbers = false;
    values << v;
  }
  if (!textual && !allNumbers) {
    ScriptLogLine(QStringLiteral("Dice faces are not numbers <") + letter + QStringLiteral("> : ") + die.DiceRange);
  }

  if (keep >= 0) {
    while (results.size() > keep) {
      const bool dropHighest = keepChar == QLatin1Char('-');
      qsizetype pick = 0;
      for (qsizetype i = 1; i < results.size(); ++i) {
        const int c = textual ? QString::compare(results[i], results[pick])
                              : (values[i] < values[pick] ? -1 : (values[i] > values[pick] ? 1 : 0));
        if (dropHighest ? c > 0 : c < 0) pick = i;
      }
      results.removeAt(pick);
      values.removeAt(pick);
    }
  }

  if (op == kPound) return results.join(QString());
  if (op == QLatin1Char('^')) {
    QString out;
    QStringList seen;
    for (const QString& r : results) {
      if (seen.contains(r)) continue;
      seen << r;
      out += r;
    }
    return out;
  }
  if (values.isEmpty()) return QStringLiteral("0");
  double acc = values[0];
  for (qsizetype i = 1; i < values.size(); ++i) {
    if (op == QLatin1Char('+'))
      acc += values[i];
    else if (op == QLatin1Char('*'))
      acc *= values[i];
    else if (op == QLatin1Char('-'))
      acc -= values[i];
    else
      acc = std::fabs(acc - values[i]);
  }
  return ExprNumber(acc);
}

double EvalLevel(const QString& text, TarCounters& counters);

double EvalOperand(const QString& text, TarCounters& counters) {
  return text.isEmpty() ? 0.0 : EvalLevel(text, counters);
}

// The ends of a whole-number counter already warned of since validation
// started ("A+", "A-"), so that a counter read on every card says it once.
struct TCounterBoundWarnings {
  QMutex Lock;
  QSet<QString> Said;
};

TCounterBoundWarnings& CounterBoundWarnings() {
  static TCounterBoundWarnings warnings;
  return warnings;
}

// A whole-number counter holds 32 bits: a reading that would take it past
// the largest or the smallest of them leaves it there, rather than wrapping
// round to the other end, and says so once per counter and end. The sum is
// of the value and operands of any size (up to 2^63), each held to 2^40 so
// that it stays inside 64 bits.
qint32 CounterSum(qint32 value, qint64 a, qint64 b, QChar letter, const QString& written) {
  constexpr qint64 kHold = qint64(1) << 40;
  const qint64 sum = qint64(value) + std::clamp(a, -kHold, kHold) + std::clamp(b, -kHold, kHold);
  constexpr qint64 kLargest = std::numeric_limits<qint32>::max(), kSmallest = std::numeric_limits<qint32>::min();
  if (sum >= kSmallest && sum <= kLargest) return qint32(sum);
  const bool up = sum > kLargest;
  {
    TCounterBoundWarnings& warnings = CounterBoundWarnings();
    QMutexLocker hold(&warnings.Lock);
    const QString key = QString(letter) + QLatin1Char(up ? '+' : '-');
    if (warnings.Said.contains(key)) return up ? kLargest : kSmallest;
    warnings.Said.insert(key);
  }
  ScriptLogLine(QStringLiteral("Warning: counter ") + letter +
                (up ? QStringLiteral(" stops at its largest value 2147483647: ")
                    : QStringLiteral(" stops at its smallest value -2147483648: ")) +
                written);
  return up ? kLargest : kSmallest;
}

// Reads counter `index` whose letter(s) stand at [pos, pos + len) of s.
void ReadCounter(QString& s, qsizetype pos, qsizetype len, int index, TarCounters& counters, const QString& written) {
  const QChar letter(char16_t('A' + index));
  const bool isFloat = len == 2;
  const bool isDice = !isFloat && counters.IntCounters[index].IsDice;
  TOperands o;
  if (counters.ManualCounters && !isDice) {
    o.start = pos;
    o.end = pos + len;
  } else {
    o = FindOperands(s, pos, len);
    // A lone "-" before the letter is the sign of the value read: it stays.
    if (o.negateResult) o.start = pos;
  }
  const qint64 l = Round64(EvalOperand(o.left, counters));
  const qint64 r = Round64(EvalOperand(o.right, counters));
  QString value;
  if (isFloat) {
    TarCountfl& c = counters.FloatCounters[index];
    c.Value += double(l);
    value = ExprNumber(c.Value);
    c.Value += double(r) + c.Step;
    // The limit a counter has when no COUNTER line gave one is no limit.
    if (c.Limit != double(kNoCounterLimit) &&
        ((c.Step >= 0 && c.Value >= c.Limit) || (c.Step < 0 && c.Value <= c.Limit)))
      c.Value = c.StartValue;
    c.Read = true;
    if (c.FirstReadText.isEmpty()) {
      c.FirstReadText = written;
      c.FirstReadOrigin = counters.LineOrigin;
    }
  } else {
    if (isDice) {
      // The roll may read this very counter again: work on a copy of its settings.
      const TarCounter die = counters.IntCounters[index];
      const int x = l == 0 ? die.DiceDefault1 : int(Wrap32(l));
      const int y = r == 0 ? die.DiceDefault2 : int(Wrap32(r));
      value = RollDice(letter, die, x, y, counters);
      TarCounter& c = counters.IntCounters[index];
      c.Value = Wrap32(qint64(c.Value) + c.Step);
    } else {
      TarCounter& c = counters.IntCounters[index];
      c.Value = CounterSum(c.Value, l, 0, letter, written);
      value = QString::number(c.Value);
      c.Value = CounterSum(c.Value, r, c.Step, letter, written);
    }
    TarCounter& c = counters.IntCounters[index];
    // The limit a counter has when no COUNTER line gave one is no limit: the
    // counter goes on up or down, without going back to its start value.
    if (c.Limit != kNoCounterLimit && ((c.Step >= 0 && c.Value >= c.Limit) || (c.Step < 0 && c.Value <= c.Limit)))
      c.Value = c.StartValue;
    c.Read = true;
    if (c.FirstReadText.isEmpty()) {
      c.FirstReadText = written;
      c.FirstReadOrigin = counters.LineOrigin;
    }
  }
  s.replace(o.start, o.end - o.start, value);
}

// Replaces the operator at pos and its operands by the value; false when
// that gave back the very same text.
bool ApplyOperator(QString& s, qsizetype pos, TarCounters& counters) {
  const QChar op = s[pos];
  QString value;
  const TOperands o = FindOperands(s, pos, 1);
  const double l = EvalOperand(o.left, counters);
  const double r = EvalOperand(o.right, counters);
  double v = 0;
  switch (op.unicode()) {
    case '^':
      v = std::pow(l, r);
      break;
    case '*':
      v = l * r;
      break;
    case '/':
      v = l / (r == 0 ? 1 : r);
      break;
    case '#': {
      const double d = r == 0 ? 1 : r;
      v = l - std::trunc(l / d) * d;
      break;
    }
    case 0xA3: {
      const qint64 a = Round64(l);
      qint64 b = Round64(r);
      if (b == 0) b = 1;
      // The one quotient that does not fit in 64 bits.
      v = (b == -1) ? -double(a) : double(a / b);
      break;
    }
    case '+':
      v = l + r;
      break;
    default:
      v = l - r;
      break;
  }
  if (o.negateResult) v = -v;
  // Tiny quotients are written with eight decimals rather than an exponent.
  if (op == QLatin1Char('/') && std::isfinite(v) && FloatToStrG(v).contains(QLatin1String("E-"))) {
    value = QString::number(v, 'f', 8);
  } else {
    value = ExprNumber(v);
  }
  if (QStringView(s).mid(o.start, o.end - o.start) == value) return false;
  s.replace(o.start, o.end - o.start, value);
  return true;
}

qsizetype FindMultiplicative(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('#') || c == kPound) return i;
  }
  return -1;
}

qsizetype FindAdditive(const QString& s) {
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('+') || (i > 0 && s[i] == QLatin1Char('-'))) return i;
  }
  return -1;
}

// A plain decimal number ("12", "-0.5"): most operands are one, and the
// rewriting passes would only come to its value after scanning it many times.
bool IsPlainDecimal(QStringView t) {
  bool digit = false, dot = false;
  for (qsizetype i = t.startsWith(u'-') ? 1 : 0; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c >= u'0' && c <= u'9')
      digit = true;
    else if (c == u'.' && !dot)
      dot = true;
    else
      return false;
  }
  return digit;
}

double EvalLevel(const QString& text, TarCounters& counters) {
  if (IsPlainDecimal(text) && !text.contains(DMBase().CardNumberMark) && !text.contains(DMBase().FrameNumberMark)) {
    double v = 0;
    return TryStrToFloat(text, v) && std::isfinite(v) ? v : 0;
  }
  if (tNesting >= kMaxNesting) {
    ReportOnce(QStringLiteral("Expression nested too deeply <") + tTopExpression + QLatin1Char('>'));
    return 0;
  }
  struct Depth {
    Depth() { ++tNesting; }
    ~Depth() { --tNesting; }
  } depth;

  const QString written = text;
  QString s = text;
  s.remove(QLatin1Char(' '));

  // Parentheses: the last pair at the top level first, its content by this
  // same procedure. An unbalanced parenthesis removes all of its kind.
  for (;;) {
    int level = 0;
    qsizetype open = -1, close = -1;
    bool strayClose = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
      if (s[i] == QLatin1Char('(')) {
        if (level == 0) {
          open = i;
          close = -1;
        }
        ++level;
      } else if (s[i] == QLatin1Char(')')) {
        if (level == 0) {
          strayClose = true;
          break;
        }
        if (--level == 0) close = i;
      }
    }
    if (strayClose) {
      s.remove(QLatin1Char(')'));
      break;
    }
    if (level > 0) {
      s.remove(QLatin1Char('('));
      break;
    }
    if (open < 0) break;
    const double v = EvalLevel(s.mid(open + 1, close - open - 1), counters);
    s.replace(open, close - open + 1, ExprNumber(v));
  }

  const TDMBase& markers = DMBase();
  s.replace(markers.CardNumberMark, QString::number(counters.CardNumber));
  s.replace(markers.FrameNumberMark, QString::number(counters.FrameNumber));
  // Letters are compared after upper-casing; the markers above keep their case.
  s = UpperCase(s);

  const struct {
    const char* name;
    double value;
  } variables[] = {
      {"TL", counters.TextLeft / 1000.0},    {"TR", counters.TextRight / 1000.0},  {"TT", counters.TextTop / 1000.0},
      {"TB", counters.TextBottom / 1000.0},  {"IW", double(counters.ImageWidth)},  {"IH", double(counters.ImageHeight)},
      {"PL", counters.LimitLeft / 1000.0},   {"PR", counters.LimitRight / 1000.0}, {"PT", counters.LimitTop / 1000.0},
      {"PB", counters.LimitBottom / 1000.0}, {"TF", counters.FitFontSize},         {"TO", counters.StartFontSize},
  };
  for (const auto& var : variables) {
    if (s.contains(QLatin1String(var.name))) s.replace(QLatin1String(var.name), ExprNumber(var.value));
  }

  for (int k = 0; k < 10; ++k) {
    const QChar letter(char16_t('A' + k));
    const QString doubled(2, letter);
    for (int pass = 0; pass < 2; ++pass) {
      const QString needle = pass == 0 ? doubled : QString(letter);
      const qsizetype maxRounds = s.size() + kExtraRounds;
      qsizetype rounds = 0;
      qsizetype pos;
      while ((pos = s.indexOf(needle)) >= 0) {
        if (++rounds > maxRounds) {
          ReportOnce(QStringLiteral("Counter read without end <") + written + QLatin1Char('>'));
          break;
        }
        ReadCounter(s, pos, needle.size(), k, counters, written);
      }
    }
  }

  qsizetype pos;
  while ((pos = s.indexOf(QLatin1Char('^'))) >= 0) ApplyOperator(s, pos, counters);
  while ((pos = FindMultiplicative(s)) >= 0) ApplyOperator(s, pos, counters);
  // A "-" that some garbage precedes gives back the same text; nothing more
  // can be read then, and the loop must end.
  while ((pos = FindAdditive(s)) >= 0) {
    if (!ApplyOperator(s, pos, counters)) break;
  }

  double v = 0;
  if (!TryStrToFloat(s, v) || !std::isfinite(v)) return 0;
  return v;
}

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// The first number of `text` written with an exponent ("1e3", "2.5E-4"),
// which the language reads as counter E between two increments; empty when
// there is none.
QStringView ExponentNumber(QStringView text) {
  for (qsizetype i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != u'e' && text[i] != u'E') continue;
    qsizetype first = i;
    while (first > 0 && (IsDigit(text[first - 1]) || text[first - 1] == u'.')) --first;
    // Digits before the letter that begin an operand: after a letter they
    // are the increment of another counter ("A1E3") or part of a name.
    if (first == i || !IsDigit(text[i - 1]) || (first > 0 && text[first - 1].isLetter())) continue;
    qsizetype end = i + 1;
    if (text[end] == u'+' || text[end] == u'-') ++end;
    const qsizetype digits = end;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == digits || (end < text.size() && text[end].isLetter())) continue;
    return text.mid(first, end - first);
  }
  return {};
}

// The exponent numbers already warned of since validation started, so that
// a line built for many cards says it once; a deck that writes many such
// numbers hears of the first ones.
constexpr qsizetype kMaxExponentWarnings = 50;
struct TExponentWarnings {
  QMutex Lock;
  QSet<QString> Said;
};

TExponentWarnings& ExponentWarnings() {
  static TExponentWarnings warnings;
  return warnings;
}

// "1e3" is no number of the language: it reads counter E, as the language
// says, and the line says so once.
void WarnOfExponentNumber(const QString& text) {
  const QString written = ExponentNumber(text).toString();
  if (written.isEmpty()) return;
  {
    TExponentWarnings& warnings = ExponentWarnings();
    QMutexLocker hold(&warnings.Lock);
    if (warnings.Said.contains(written) || warnings.Said.size() >= kMaxExponentWarnings) return;
    warnings.Said.insert(written);
  }
  ScriptLogLine(QStringLiteral("Warning: <") + written + QStringLiteral("> is read as counter E, not as a number: ") +
                QStringLiteral("numbers are written without an exponent (") + ExprNumber(written.toDouble()) + u')');
}

}  // namespace

void ForgetExpressionWarnings() {
  {
    TExponentWarnings& warnings = ExponentWarnings();
    QMutexLocker hold(&warnings.Lock);
    warnings.Said.clear();
  }
  TCounterBoundWarnings& warnings = CounterBoundWarnings();
  QMutexLocker hold(&warnings.Lock);
  warnings.Said.clear();
}

double EvalExpression(const QString& text, TarCounters& counters) {
  // Every step rewrites the whole text: a text this long is refused rather
  // than worked through for minutes.
  if (text.size() > MaxExpressionLength) {
    ScriptLogLine(QStringLiteral("Expression too long, at most ") + QString::number(MaxExpressionLength) +
                  QStringLiteral(" characters <") + text.left(100) + QStringLiteral("...>"));
    return 0;
  }
  if (tNesting == 0) {
    tNestingReported = false;
    tTopExpression = text;
    WarnOfExponentNumber(text);
  }
  return EvalLevel(text, counters);
}

double EvalBracedExpression(const QString& text, TarCounters& counters) {
  QString s = text;
  s.replace(QLatin1Char('{'), QLatin1Char('('));
  s.replace(QLatin1Char('}'), QLatin1Char(')'));
  return EvalExpression(s, counters);
}

void SetScriptLogSink(TScriptLogSink sink) {
  LogSink() = std::move(sink);
}

TScriptLogScope::TScriptLogScope(TScriptLogSink sink) : previous_(std::move(LogSink())) {
  LogSink() = std::move(sink);
}

TScriptLogScope::~TScriptLogScope() {
  LogSink() = std::move(previous_);
}

void ScriptLogLine(const QString& line) {
  if (LogSink()) {
    LogSink()(line);
  } else {
    qWarning().noquote() << line;
  }
}
