// Range label functions: AUTORANGE, LABELRANGE and the RANGE... family.
// Ranges are expanded into card lists (ExpandRange, at most MaxRangeCards
// entries), combined and written back, mostly compacted.

#include <QHash>
#include <QSet>
#include <algorithm>
#include <climits>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"
#include "platform/u_MaskMatch.h"

using namespace valuefn;

namespace {

const QChar kComma(u',');

QStringList Cards(const QString& range) {
  return ExpandRange(range, false).ToQStringList();
}

QString CommaList(const QStringList& cards) {
  return cards.join(kComma);
}

// The comparison a LABELRANGE value starts with.
enum class TCompare { Equal, Different, Greater, Smaller, GreaterEqual, SmallerEqual, Contains, Lacks };

TCompare TakeOperator(QString& value) {
  static const struct {
    const char* text;
    TCompare op;
  } kOperators[] = {
      {"<>", TCompare::Different}, {">=", TCompare::GreaterEqual}, {"<=", TCompare::SmallerEqual},
      {"==", TCompare::Equal},     {"=", TCompare::Equal},         {">", TCompare::Greater},
      {"<", TCompare::Smaller},    {"@", TCompare::Contains},      {"#", TCompare::Lacks},
  };
  for (const auto& o : kOperators) {
    if (value.startsWith(QLatin1String(o.text))) {
      value.remove(0, int(qstrlen(o.text)));
      return o.op;
    }
  }
  return TCompare::Equal;
}

template <typename T>
bool CompareValues(TCompare op, const T& a, const T& b) {
  switch (op) {
    case TCompare::Equal:
      return a == b;
    case TCompare::Different:
      return a != b;
    case TCompare::Greater:
      return a > b;
    case TCompare::Smaller:
      return a < b;
    case TCompare::GreaterEqual:
      return a >= b;
    case TCompare::SmallerEqual:
      return a <= b;
    default:
      return false;
  }
}

bool TextMatches(TCompare op, const QString& element, const QString& value) {
  switch (op) {
    case TCompare::Equal:
      return MatchesMask(element, value);
    case TCompare::Different:
      return !MatchesMask(element, value);
    case TCompare::Contains:
      return UpperCase(element).contains(UpperCase(value));
    case TCompare::Lacks:
      return !UpperCase(element).contains(UpperCase(value));
    default:
      return CompareValues(op, element.compare(value), 0);
  }
}

// The positions (offset + 1-based) of the items of the sequence that match
// the value; the sequence cycles over `scanCount` positions.
QString SequenceToRange(const QString& sequence, QString value, int offset, int scanCount) {
  const QStringList items = Items(sequence);
  const TCompare op = TakeOperator(value);
  const bool textMode = op == TCompare::Contains || op == TCompare::Lacks;
  int intValue = 0;
  double numValue = 0;
  const bool intMode = !textMode && TryStrToInt(value, intValue);
  const bool numMode = !textMode && !intMode && TryStrToFloat(value, numValue);
  QStringList hits;
  for (int k = 0; k < scanCount; ++k) {
    const QString& element = Cyclic(items, k);
    int i = 0;
    double d = 0;
    bool match = false;
    if (intMode && TryStrToInt(element, i))
      match = CompareValues(op, i, intValue);
    else if (numMode && TryStrToFloat(element, d))
      match = CompareValues(op, d, numValue);
    else
      match = TextMatches(op, element, value);
    if (match) hits << QString::number(qint64(offset) + k + 1);
  }
  return hits.isEmpty() ? QStringLiteral("-1") : CommaList(hits);
}

}  // namespace

QString FunctionAutoRange(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString text = Arg(args, 0);
  TRangeReading& ranges = ctx.Ranges();
  int n = 0;
  if (text.isEmpty()) {
    n = deck.Script.LinkedCount;
  } else if (TryStrToInt(text, n)) {
    if (n == 0) return QStringLiteral("0");
    if (n < 0) {
      ranges.AutoRangeLast = 0;
      n = n == INT_MIN ? INT_MAX : -n;
    }
  } else if (IsBraced(text)) {
    // The expression cursor starts at "0", also in a deck no label pass has
    // prepared yet.
    const QString e = ranges.AutoRangeExpr.isEmpty() ? QStringLiteral("0") : ranges.AutoRangeExpr;
    const QString x = StripBraces(text);
    ranges.AutoRangeExpr = e + QLatin1Char('+') + x;
    return QLatin1Char('{') + e + QStringLiteral("+1}-{") + e + QLatin1Char('+') + x + QLatin1Char('}');
  } else {
    return text;
  }
  const qint64 first = qint64(ranges.AutoRangeLast) + 1;
  const qint64 last = qint64(ranges.AutoRangeLast) + n;
  // The cursor becomes part of the deck's size: a count no deck can hold is
  // refused here rather than making the deck that large.
  if (last > MaxRangeCards) return TooLarge(engine, "AUTORANGE", args);
  ranges.AutoRangeLast = int(last);
  return QString::number(first) + QLatin1Char('-') + QString::number(last);
}

QString FunctionLabelRange(TEngine&, TLineContext& ctx, const TFunctionArgs& args) {
  TDeck& deck = ctx.Deck();
  const QString sequence = Arg(args, 0);
  const QString value = HasArg(args, 1) ? Arg(args, 1) : QStringLiteral("1");
  const int offset = IntArg(args, 2, 0);
  int scanCount = deck.Script.BorderLimit;
  if (scanCount <= 0) scanCount = CountSequenceItems(sequence);
  const QString result = SequenceToRange(sequence, value, offset, scanCount);
  ctx.AddLabelRangeTrace(args.Text + QStringLiteral(" ==> ") + result);
  return result;
}

QString FunctionRangeAdd(TEngine&, TLineContext&, const TFunctionArgs& args) {
  QStringList parts;
  for (int i = 0; i < args.Items.Count(); ++i) parts << ApplyRangePermutation(args.Items[i]);
  const QString result = CompactRange(CommaList(parts));
  return result.isEmpty() ? QStringLiteral("-1") : result;
}

QString FunctionRangeCount(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  if (!HasArg(args, 0)) return QStringLiteral("0");
  const QString range = Arg(args, 0);
  // Counted without listing the cards; "-1" items name no card.
  TStringList items;
  items.SetCommaText(range);
  int none = 0;
  for (int i = 0; i < items.Count(); ++i) none += items[i] == QLatin1String("-1") ? 1 : 0;
  const qint64 count = qint64(CountRangeItems(range)) - none;
  // A range no deck can hold, which no directive accepts, has no count to
  // build on: the call is wrong rather than a number past the card limit.
  if (count > MaxRangeCards) return TooLarge(engine, "RANGECOUNT", args);
  return QString::number(count);
}

QString FunctionRangeIns(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  int position = 0;
  if (!TryStrToInt(Arg(args, 1), position)) return QString();
  const QStringList cards = Cards(Arg(args, 0));
  const QStringList inserted = Cards(Arg(args, 2));
  const int times = IntArg(args, 3, -1);
  const int offset = IntArg(args, 4, 0);
  QStringList out;
  int done = 0;
  for (int i = 0; i < cards.size(); ++i) {
    out << cards[i];
    if (position > 0 && (i + 1) % position == 0 && (times < 0 || done < times)) {
      out << inserted;
      ++done;
    }
    if (out.size() > MaxResultItems()) return TooLarge(engine, "RANGEINS", args);
  }
  // Rotating right by the list's length gives the list again.
  if (offset > 0 && !out.isEmpty()) {
    const qsizetype k = offset % out.size();
    out = out.mid(out.size() - k) + out.mid(0, out.size() - k);
  }
  return JoinWithCommas(TStringList(out));
}

QString FunctionRangeInt(TEngine&, TLineContext&, const TFunctionArgs& args) {
  QList<QSet<QString>> others;
  for (int i = 1; i < args.Items.Count(); ++i) {
    const QStringList cards = Cards(args.Items[i]);
    others << QSet<QString>(cards.begin(), cards.end());
  }
  QStringList out;
  for (const QString& card : Cards(Arg(args, 0))) {
    if (std::all_of(others.begin(), others.end(), [&](const QSet<QString>& s) { return s.contains(card); }))
      out << card;
  }
  return out.isEmpty() ? QStringLiteral("-1") : CommaList(out);
}

QString FunctionRangeLabel(TEngine&, TLineContext&, const TFunctionArgs& args) {
  if (!HasArg(args, 0)) return QString();
  QString text = Arg(args, 0);
  if (text.contains(u'|')) return text.replace(u'|', kComma);
  return Cards(text).join(u'|');
}

QString FunctionRangeMerge(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QList<QStringList> lists;
  qsizetype longest = 0;
  qsizetype giving = 0;  // the ranges with cards: an empty one adds none
  for (int i = 0; i < args.Items.Count(); ++i) {
    lists << Cards(args.Items[i]);
    longest = std::max(longest, lists.last().size());
    giving += lists.last().isEmpty() ? 0 : 1;
  }
  if (longest * giving > MaxResultItems()) return TooLarge(engine, "RANGEMERGE", args);
  QStringList out;
  for (qsizetype n = 0; n < longest; ++n) {
    for (const QStringList& list : lists) {
      // A range without cards has nothing to give at any position.
      if (!list.isEmpty()) out << Cyclic(list, n);
    }
  }
  return CommaList(out);
}

QString FunctionRangeMul(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QStringList out;
  qint64 length = 0;
  for (int i = 0; i + 1 < args.Items.Count(); i += 2) {
    const QString& range = args.Items[i];
    const int times = IntArg(args, i + 1, 0);
    if (times <= 0) continue;
    length += (qint64(range.size()) + 1) * times;
    if (length > MaxResultLength()) return TooLarge(engine, "RANGEMUL", args);
    for (int t = 0; t < times; ++t) out << range;
  }
  return CommaList(out);
}

QString FunctionRangeRem(TEngine&, TLineContext&, const TFunctionArgs& args) {
  // Each card of the other ranges removes one occurrence; the result is
  // compacted, so only how many of each card are left matters.
  QHash<QString, qint64> removed;
  for (int i = 1; i < args.Items.Count(); ++i) {
    for (const QString& card : Cards(args.Items[i])) ++removed[card];
  }
  QStringList left;
  for (const QString& card : Cards(Arg(args, 0))) {
    qint64& r = removed[card];
    if (r > 0)
      --r;
    else
      left << card;
  }
  return CompactRange(CommaList(left));
}

QString FunctionRangeRep(TEngine&, TLineContext&, const TFunctionArgs& args) {
  QStringList cards = Cards(Arg(args, 0));
  for (int r = 1; r < args.Items.Count(); ++r) {
    const QStringList replacements = Cards(args.Items[r]);
    if (replacements.isEmpty()) continue;
    for (qsizetype i = 0; i < cards.size(); ++i) {
      if (cards[i] == QLatin1String("-1")) cards[i] = Cyclic(replacements, i);
    }
  }
  return CommaList(cards);
}

QString FunctionRangeSub(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args) {
  const QString range = Arg(args, 0);
  const int number = IntArg(args, 2, 0);
  int start = IntArg(args, 1, 0);
  if (start == 0) {
    // The blocks of a range hand out no more cards than a range may list,
    // so their count never runs past what a number holds and starts again.
    const std::optional<int> next = ctx.Values().RangeSubs.Next(range, number);
    if (!next) return TooLarge(engine, "RANGESUB", args);
    start = *next;
  }
  return RangeSubByPosition(CompactRange(ApplyRangePermutation(range)), start, number);
}

QString FunctionRangeTrans(TEngine&, TLineContext&, const TFunctionArgs& args) {
  return RangeOffset(CompactRange(ApplyRangePermutation(Arg(args, 0))), IntArg(args, 1, 0));
}
