// Sequence label functions: AUTOLABEL builds a numeric sequence; EVAL,
// ROUND, LENGTH, LOOKUP, TRANSLATE and GROUP compute one result per element;
// COLRGB and GRADIENTSEQ make colours.

#include <QHash>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TColor.h"

using namespace valuefn;

namespace {

// EVAL stops after this many passes even when braces remain.
constexpr int kMaxEvalPasses = 1001;
// GROUP pads whole numbers to this width so that they sort by value.
constexpr int kGroupKeyWidth = 8;

QString EvalSequence(TLineContext& ctx, const QString& text) {
  QStringList items = Items(text);
  for (QString& item : items) item = SubstituteLabels(item, ctx.Values().Counters, &ctx.Labels(), true);
  return JoinItems(items);
}

double RoundUpDown(double x, int precision, bool up) {
  const double scale = std::pow(10.0, double(precision));
  const double r = (up ? std::ceil(x * scale) : std::floor(x * scale)) / scale;
  return std::isfinite(r) ? r : x;
}

QString StripOneQuotePair(const QString& s) {
  return IsQuoted(s) ? StripQuotes(s) : s;
}

// What GROUP keeps per distinct element: how often it occurs, and how many
// "0" characters were put before the first one seen to make its key.
struct TGroupData {
  int Count = 0;
  int Padding = 0;
};

struct TCaseLess {
  bool operator()(const QString& a, const QString& b) const { return CompareText(a, b) < 0; }
};

// How many hexadecimal digits the text starts with.
qsizetype HexDigitsAtStart(const QString& text) {
  qsizetype n = 0;
  while (n < text.size() && text[n].unicode() < 128 && std::isxdigit(text[n].unicode())) ++n;
  return n;
}

}  // namespace

QString FunctionAutoLabel(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const int start = IntArg(args, 0, 1);
  const int end = IntArg(args, 1, 1);
  int step = IntArg(args, 2, 1);
  if (step == 0) step = 1;
  QString separator = StripQuotes(Arg(args, 3));
  if (separator.isEmpty()) separator = QStringLiteral("|");
  const int padding = IntArg(args, 4, 0);
  QString out;
  for (qint64 v = start; step < 0 ? v >= end : v <= end; v += step) {
    if (v != start) out += separator;
    const QString number = QString::number(v);
    out += padding != 0 ? PadLeft(number, padding, u'0') : number;
    if (out.size() > MaxResultLength()) return TooLarge(engine, "AUTOLABEL", args);
  }
  return out;
}

QString FunctionEval(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  QString s = Arg(args, 0);
  for (int pass = 0; pass < kMaxEvalPasses; ++pass) {
    const QString next = EvalSequence(ctx, s);
    // A pass that changes nothing would change nothing again.
    const bool unchanged = next == s;
    s = next;
    if (!s.contains(u'{') || unchanged) break;
  }
  return s;
}

QString FunctionRound(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  const int precision = IntArg(args, 1, 0);
  const QString keyword = UpperCase(Arg(args, 2));
  QStringList out;
  for (const QString& element : Items(Arg(args, 0))) {
    const double v = EvalBracedExpression(element, ctx.Values().Counters);
    double r = v;
    if (keyword == QLatin1String("UP"))
      r = RoundUpDown(v, precision, true);
    else if (keyword == QLatin1String("DOWN"))
      r = RoundUpDown(v, precision, false);
    else
      r = RoundDecimals(v, precision);
    out << NumberText(r);
  }
  return JoinItems(out);
}

QString FunctionLength(TEngine&, TLineContext&, const TFunctionArgs& args) {
  QStringList out;
  for (const QString& element : Items(Trim(Arg(args, 0)))) out << QString::number(CharCount(element));
  return JoinItems(out);
}

QString FunctionLookup(TEngine&, TLineContext&, const TFunctionArgs& args) {
  const QStringList list = Items(UpperCase(Arg(args, 1)));
  QHash<QString, int> first;
  for (int i = int(list.size()) - 1; i >= 0; --i) first.insert(list[i], i + 1);
  QStringList out;
  for (const QString& element : Items(UpperCase(Arg(args, 0)))) out << QString::number(first.value(element, 0));
  return JoinItems(out);
}

QString FunctionTranslate(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const QStringList keys = Items(UpperCase(StripOneQuotePair(Arg(args, 1))));
  const QStringList values = Items(StripOneQuotePair(Arg(args, 2)));
  QHash<QString, int> first;
  for (int i = int(keys.size()) - 1; i >= 0; --i) first.insert(keys[i], i);
  QStringList out;
  qint64 length = 0;
  for (const QString& element : Items(StripOneQuotePair(Arg(args, 0)))) {
    const int k = first.value(UpperCase(element), -1);
    out << (k < 0 ? QString() : Cyclic(values, k));
    length += out.last().size() + 1;
    if (length > MaxResultLength()) return TooLarge(engine, "TRANSLATE", args);
  }
  return JoinItems(out);
}

QString FunctionGroup(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  const bool counts = HasArg(args, 1);
  if (counts && UpperCase(Arg(args, 1)) != QLatin1String("COUNT")) {
    engine.LogLine(QStringLiteral("Invalid parameter <") + UpperCase(Arg(args, 1)) +
                   QStringLiteral(">, only COUNT (or none) are accepted"));
    engine.SetValid(false);
    return ArgsRunTogether(args);
  }
  // Keys compare without regard to case, so elements that differ only in
  // case, or whole numbers that differ only in leading zeros, share the
  // key of the first one seen.
  std::map<QString, TGroupData, TCaseLess> groups;
  for (const QString& element : Items(Arg(args, 0))) {
    int n = 0;
    const bool whole = TryStrToInt(element, n);
    const QString key = whole ? PadLeft(element, kGroupKeyWidth, u'0') : element;
    auto [it, inserted] = groups.try_emplace(key, TGroupData{0, whole ? kGroupKeyWidth - int(element.size()) : 0});
    ++it->second.Count;
  }
  QStringList out;
  for (const auto& [key, data] : groups)
    out << (counts ? QString::number(data.Count) : key.mid(std::max(data.Padding, 0)));
  return JoinItems(out);
}

QString FunctionColRgb(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  int c[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Each component is an expression of its own.
    QString text = QLatin1Char('{') + Arg(args, i) + QLatin1Char('}');
    if (ctx.CanExpandNow(text)) text = SubstituteLabels(text, ctx.Values().Counters, &ctx.Labels(), false);
    double v = 0;
    if (!TryStrToFloat(text, v) || !std::isfinite(v)) return WrongCall(engine, "COLRGB", args);
    c[i] = std::clamp(Round(v), 0, 255);
  }
  return ColorToHtml(RGBColor(c[0], c[1], c[2]));
}

QString FunctionGradientSeq(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  int number = 0;
  if (!TryStrToInt(Arg(args, 1), number)) return WrongCall(engine, "GRADIENTSEQ", args);
  const int element = IntArg(args, 2, 0);
  QStringList colors;
  QString tail = Arg(args, 0);
  while (tail.startsWith(u'#')) {
    colors << tail.left(7);
    tail = tail.mid(7);
    // A colour with an opacity ("#RRGGBBAA") would leave its last two digits
    // to be read as the gradient's options: refused, as no piece could keep it.
    if (HexDigitsAtStart(colors.last().mid(1)) == 6 && HexDigitsAtStart(tail) == 2)
      return WrongCall(engine, "GRADIENTSEQ", args);
  }
  if (colors.size() < 2 || number < 2) return QString();
  if (number > MaxResultItems()) return TooLarge(engine, "GRADIENTSEQ", args);

  const int k = int(colors.size());
  QList<double> stops;
  for (int i = 0; i < k; ++i) stops << StrToFloatDef(FloatToStrG(double(i) / (k - 1)), 0);
  QStringList c;
  double p = 0;
  for (int j = 0; j <= number; ++j) {
    if (j == number) p = 1;
    int s = 0;
    while (s < k - 2 && !(stops[s] <= p && p <= stops[s + 1])) ++s;
    const double width = stops[s + 1] - stops[s];
    c << BlendHtmlColors(colors[s], colors[s + 1], width > 0 ? (p - stops[s]) / width : 0);
    p += 1.0 / number;
  }
  // The sub-gradients from the last to the first.
  auto sub = [&](int i) { return c[i] + c[i + 1] + tail; };
  if (element == 0) {
    if (qint64(number) * (14 + tail.size() + 1) > MaxResultLength()) return TooLarge(engine, "GRADIENTSEQ", args);
    QStringList out;
    for (int i = number - 1; i >= 0; --i) out << sub(i);
    return JoinItems(out);
  }
  if (element < 1 || element > number) return QString();
  return sub(number - element);
}
