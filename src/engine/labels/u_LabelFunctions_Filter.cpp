// FILTER and JOINIF: sequences whose elements are selected and rewritten by
// rules.

#include <QHash>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/labels/u_LabelFunctions_Values.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Combinatorics.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"
#include "platform/u_MaskMatch.h"

using namespace valuefn;

namespace {

// Option marks of FILTER's first parameter.
constexpr QChar kRewrittenMark(0xA7);    // the result holds the rewritten elements
constexpr QChar kReverseMark(0xAC);      // the filter test is reversed; in a filter: a negative filter
constexpr QChar kEmptyItemMark(u'_');    // a rejected element leaves an empty item
constexpr QChar kNoPadMark(0xE7);        // rewritten items are not padded with "0"
constexpr QChar kRunTogetherMark(0xAA);  // arrangements written one after the other
constexpr QChar kSizeMark(0xB9);         // each raises the arrangements' size by one
constexpr QChar kStraightSign(0xB0);
constexpr QChar kPadFiller(0xA2);  // pads a shorter search or replacement

// A rule of the header: its character and how many times it was written
// (the chunk size it works with).
struct TFilterRule {
  QChar Sign;
  int Count = 1;
};

// Scripts write these masks, filters and counts: a generator of filters
// stops here.
constexpr int kMaxGeneratedFilters = 10000;

// Case-insensitive text order: ordinal on the text with a-z folded.
bool LessIgnoringCase(const QString& a, const QString& b) {
  return UpperCase(a) < UpperCase(b);
}

QStringList Chunks(const QString& text, int n) {
  QStringList chunks;
  for (qsizetype at = 0; at < text.size(); at += n) chunks << text.mid(at, n);
  return chunks;
}

// Occurrences of `searched` in `text` without regard to case, counted from
// the left without overlapping.
int CountTextOccurrences(const QString& searched, const QString& text) {
  if (searched.isEmpty()) return 0;
  const QString s = UpperCase(searched);
  const QString t = UpperCase(text);
  int count = 0;
  for (qsizetype at = t.indexOf(s); at >= 0; at = t.indexOf(s, at + s.size())) ++count;
  return count;
}

// The second occurrence's position minus the first's; 0 with fewer than two.
int RepeatDistance(const QString& text, const QString& searched) {
  const qsizetype first = text.indexOf(searched);
  if (first < 0 || searched.isEmpty()) return 0;
  const qsizetype second = text.indexOf(searched, first + 1);
  return second < 0 ? 0 : int(second - first);
}

// The chunk that follows in a straight: by the order text's sorted chunks
// when the chunk is one of them (and not the last), otherwise the chunk
// with its last character's code raised by one.
QString NextInStraight(const QString& chunk, int n, const QStringList& sortedOrder) {
  for (qsizetype i = 0; i + 1 < sortedOrder.size(); ++i) {
    if (UpperCase(sortedOrder[i]) == UpperCase(chunk)) return sortedOrder[i + 1];
  }
  if (chunk.isEmpty()) return chunk;
  QString next = chunk;
  next[next.size() - 1] = QChar(next.back().unicode() + 1);
  return next;
}

struct TFilterCall {
  bool Rewritten = false;
  bool Reverse = false;
  bool EmptyItems = false;
  bool Pad = true;
  bool RunTogether = false;
  int ArrangeSize = 0;
  QList<TFilterRule> Rules;
  QString KeepText, DropText, OrderText, ReplaceText, DistanceText;
  bool HasKeep = false, HasDrop = false;
  QStringList Elements;
  QStringList Masks;
  QList<int> MaskRules;  // 0: every rule
  QStringList Positive, Negative;
  QStringList SortedOrder;
};

// The masks that apply to rule r (from 1; 0 means all masks) combined, then
// the element's characters at the positions the combination uses.
QString ApplyFilterMasks(const QString& element, int r, const TFilterCall& call) {
  QStringList applying;
  for (qsizetype i = 0; i < call.Masks.size(); ++i) {
    if (r == 0 || call.MaskRules[i] == 0 || call.MaskRules[i] == r) applying << call.Masks[i];
  }
  if (applying.isEmpty() || applying[0].isEmpty()) return element;
  QString combined = applying[0];
  for (qsizetype p = 0; p < combined.size(); ++p) {
    bool used = true;
    for (const QString& m : applying) used = used && p < m.size() && m[p] == u'1';
    combined[p] = used ? u'1' : u'0';
  }
  QString kept;
  for (qsizetype j = 0; j < element.size(); ++j) {
    if (combined[j % combined.size()] == u'1') kept += element[j];
  }
  return kept;
}

// The arrangements of the chunks: permutations (kind 1) or combinations
// (kind 0) of `size` chunks (0: all), in lexicographic order of the chunk
// positions. False when there would be more than a result may hold.
bool CombineSequence(const QStringList& chunks, int size, int kind, bool separated, QString& out) {
  out.clear();
  const int n = int(chunks.size());
  if (n == 0) return true;
  if (n > TComboSet::kMaxItems) return false;
  const int r = size <= 0 || size > n ? n : size;
  if (CountArrangements(r, n, kind) > MaxResultItems()) return false;
  TComboSet& combos = ComboSet();
  if (!combos.Prepare(r, n, kind)) return false;
  bool first = true;
  while (combos.NextSelection()) {
    if (!first && separated) out += u'|';
    first = false;
    for (int p = 1; p <= combos.R(); ++p) out += chunks[combos.Selected(p) - 1];
    if (out.size() > MaxResultLength()) return false;
  }
  return true;
}

// The rule's result for one element; false when it would outgrow a result.
bool ApplyRule(const TFilterCall& call, const TFilterRule& rule, int r, int k, const QString& element,
               const QStringList& accepted, QString& t, QString& result) {
  const int n = std::max(1, rule.Count);
  const QString m = ApplyFilterMasks(element, r, call);
  const QStringList chunks = Chunks(m, n);
  auto acceptedMasked = [&]() {
    QStringList list;
    for (const QString& a : accepted) {
      if (!a.isEmpty()) list << ApplyFilterMasks(a, r, call);
    }
    return list;
  };
  const ushort sign = rule.Sign.unicode();
  switch (sign) {
    case '>':
    case '<': {
      QStringList sorted = chunks;
      std::stable_sort(sorted.begin(), sorted.end(), LessIgnoringCase);
      if (sign == '<') std::reverse(sorted.begin(), sorted.end());
      result = sorted.join(QString());
      return true;
    }
    case '+': {
      qint64 sum = 0;
      for (const QString& c : chunks) {
        int v = 0;
        if (TryStrToInt(c, v)) sum += v;
      }
      result = QString::number(sum);
      return true;
    }
    case '$': {
      int most = 0;
      for (const QString& c : chunks) most = std::max(most, int(chunks.count(c)));
      result = QString::number(most);
      return true;
    }
    case '?': {
      QString distinct;
      for (const QString& c : chunks) {
        if (!distinct.contains(c)) distinct += c;
      }
      result = QString::number(distinct.size() / n);
      return true;
    }
    case '=': {
      int most = 0;
      for (const QString& a : acceptedMasked()) {
        const QStringList other = Chunks(a, n);
        int same = 0;
        for (qsizetype p = 0; p < chunks.size() && p < other.size(); ++p) same += chunks[p] == other[p] ? 1 : 0;
        most = std::max(most, same);
      }
      result = QString::number(most);
      return true;
    }
    case '^': {
      int most = 0;
      for (const QString& a : acceptedMasked()) {
        int sum = 0;
        for (const QString& c : chunks) sum += CountTextOccurrences(c, a);
        most = std::max(most, sum);
      }
      result = QString::number(most);
      return true;
    }
    case '~': {
      const QStringList others = acceptedMasked();
      QStringList seen;
      int most = 0;
      for (const QString& c : chunks) {
        const QString folded = UpperCase(c);
        if (seen.contains(folded)) continue;
        seen << folded;
        int total = 0;
        for (const QString& a : others) total += CountTextOccurrences(c, a);
        most = std::max(most, total);
      }
      result = QString::number(most);
      return true;
    }
    case 0xA3: {  // the longest straight
      int longest = 0;
      int run = 0;
      for (qsizetype p = 0; p < chunks.size(); ++p) {
        run = p > 0 && chunks[p] == NextInStraight(chunks[p - 1], n, call.SortedOrder) ? run + 1 : 1;
        longest = std::max(longest, run);
      }
      result = QString::number(longest);
      return true;
    }
    case '&':
      result = QString::number(k);
      return true;
    case '!':
      result = QString::number(RepeatDistance(t, call.DistanceText));
      return true;
    case '.':
    case ':':
      return CombineSequence(chunks, call.ArrangeSize, sign == '.' ? ckPermutations : ckCombinations, !call.RunTogether,
                             result);
    default:
      result.clear();
      return true;
  }
}

// The "%" rule: pairs of 2n characters, search then replacement, each
// replacing every occurrence in the text.
void ReplacePairs(QString& t, const QString& pairs, int n) {
  const int pair = 2 * std::max(1, n);
  for (qsizetype at = 0; at < pairs.size(); at += pair) {
    QString search = pairs.mid(at, n);
    QString replacement = pairs.mid(at + n, n);
    search.remove(kPadFiller);
    replacement.remove(kPadFiller);
    if (!search.isEmpty()) t.replace(search, replacement);
    if (t.size() > MaxResultLength()) return;
  }
}

// Reads the first parameter: option marks, header rules, the tail and the
// sequence.
void ReadFirstParameter(QString p, TFilterCall& call) {
  if (p.isEmpty()) {
    call.Elements << QString();
    return;
  }
  auto takeMark = [&p](QChar mark) {
    const bool has = p.contains(mark);
    p.remove(mark);
    return has;
  };
  call.Rewritten = takeMark(kRewrittenMark);
  call.Reverse = takeMark(kReverseMark);
  call.EmptyItems = takeMark(kEmptyItemMark);
  call.Pad = !takeMark(kNoPadMark);
  call.RunTogether = takeMark(kRunTogetherMark);
  call.ArrangeSize = int(p.count(kSizeMark));
  p.remove(kSizeMark);

  static const QString ruleSigns = QStringLiteral("><+=^~$\u00A3?& .:");
  qsizetype at = 0;
  for (; at < p.size() && ruleSigns.contains(p[at]); ++at) {
    if (!call.Rules.isEmpty() && call.Rules.back().Sign == p[at]) {
      ++call.Rules.back().Count;
    } else {
      call.Rules.append({p[at], 1});
    }
  }
  QString rest = p.mid(at);
  static const QChar tails[] = {u'@', u'#', kStraightSign, u'%', u'!'};
  for (QChar sign : tails) {
    const qsizetype s = rest.indexOf(sign);
    if (s < 0) continue;
    QString tail = rest.mid(s + 1);
    const QString sequence = rest.left(s);
    if (sign == u'@') {
      call.HasKeep = true;
      call.KeepText = tail;
    } else if (sign == u'#') {
      call.HasDrop = true;
      call.DropText = tail;
    } else if (sign == kStraightSign) {
      call.OrderText = tail;
    } else if (sign == u'%') {
      int run = 1;
      while (run - 1 < tail.size() && tail[run - 1] == u'%') ++run;
      call.ReplaceText = tail.mid(run - 1);
      call.Rules.append({u'%', run});
    } else {
      call.DistanceText = tail;
      call.Rules.append({u'!', 1});
    }
    rest = sequence;
    break;
  }
  call.Elements = Items(rest);
}

void ReadFilters(const TFunctionArgs& args, TFilterCall& call) {
  for (int i = 1; i < args.Items.Count(); ++i) {
    QString f = args.Items[i];
    if (IsQuoted(f)) f = StripQuotes(f);
    f.replace(u'(', u'[').replace(u')', u']');
    const QString upper = UpperCase(f);
    const qsizetype maskAt = upper.indexOf(QLatin1String("MASK="));
    if (maskAt >= 0) {
      int rule = 0;
      if (!TryStrToInt(f.left(maskAt), rule) || rule < 0) rule = 0;
      call.Masks << f.mid(maskAt + 5);
      call.MaskRules << rule;
      continue;
    }
    const bool negative = f.contains(kReverseMark);
    f.remove(kReverseMark);
    QStringList& target = negative ? call.Negative : call.Positive;
    const qsizetype forAt = UpperCase(f).indexOf(QLatin1String("FOR="));
    if (forAt < 0) {
      target << f;
      continue;
    }
    const QString pattern = f.mid(forAt + 4);
    const qsizetype dash = f.indexOf(u'-');
    int a = 0, b = 0;
    if (dash < 0 || dash > forAt || !TryStrToInt(f.left(dash), a) ||
        !TryStrToInt(f.mid(dash + 1, forAt - dash - 1), b)) {
      target << pattern;
    } else if (b < a) {
      target << QString(pattern).remove(u'-');
    } else {
      for (qint64 v = a; v <= b && v - a < kMaxGeneratedFilters; ++v) {
        target << QString(pattern).replace(u'-', QString::number(v));
      }
    }
  }
}

bool PassesFilters(const QString& t, const TFilterCall& call) {
  bool pass = true;
  if (!call.Positive.isEmpty() || !call.Negative.isEmpty()) {
    pass = call.Positive.isEmpty() ||
           std::any_of(call.Positive.begin(), call.Positive.end(), [&](const QString& f) { return MatchesMask(t, f); });
    pass = pass && std::none_of(call.Negative.begin(), call.Negative.end(),
                                [&](const QString& f) { return MatchesMask(t, f); });
  }
  return pass != call.Reverse;
}

// The whole FILTER; false when a rule would build more than a result may hold.
bool FilterSequence(const TFunctionArgs& args, QString& out) {
  TFilterCall call;
  QString first = Arg(args, 0);
  if (IsQuoted(first)) first = StripQuotes(first);
  ReadFirstParameter(first, call);
  ReadFilters(args, call);
  if (!call.OrderText.isEmpty()) {
    // The order text's chunks have the size of the straight rule.
    int n = 1;
    for (const TFilterRule& r : call.Rules) {
      if (r.Sign.unicode() == 0xA3) n = std::max(1, r.Count);
    }
    call.SortedOrder = Chunks(call.OrderText, n);
    std::stable_sort(call.SortedOrder.begin(), call.SortedOrder.end(), LessIgnoringCase);
  }

  QStringList accepted;
  QStringList items;
  int longest = 0;
  for (qsizetype e = 0; e < call.Elements.size(); ++e) {
    const QString& element = call.Elements[e];
    QString t = element;
    if (!call.Rules.isEmpty()) {
      for (qsizetype r = 0; r < call.Rules.size(); ++r) {
        const TFilterRule& rule = call.Rules[r];
        if (rule.Sign == u' ') continue;
        if (rule.Sign == u'%') {
          ReplacePairs(t, call.ReplaceText, rule.Count);
          continue;
        }
        QString result;
        if (!ApplyRule(call, rule, int(r + 1), int(e + 1), element, accepted, t, result)) return false;
        t = r == 0 ? result : t + result;
        if (t.size() > MaxResultLength()) return false;
      }
    } else if (!call.Masks.isEmpty()) {
      t = ApplyFilterMasks(element, 0, call);
    }
    if (PassesFilters(t, call)) {
      items << (call.Rewritten ? t : element);
      accepted << element;
      if (call.Rewritten) longest = std::max(longest, int(t.size()));
    } else if (call.EmptyItems) {
      items << QString();
    }
  }
  qint64 total = 0;
  for (QString& item : items) {
    if (call.Pad && longest != 0) item = PadLeft(item, longest, u'0');
    if (call.HasKeep) item = KeepChars(item, call.KeepText);
    if (call.HasDrop) item = RemoveChars(item, call.DropText);
    total += item.size() + 1;
    if (total > MaxResultLength()) return false;
  }
  out = JoinItems(items);
  return true;
}

// ---- JOINIF ----

QStringList ValueList(const QString& text) {
  if (text.isEmpty()) return {QString()};
  if (text.contains(u'|')) return Items(text);
  return {text};
}

template <typename T>
bool CompareBy(const QString& op, const T& x, const T& y) {
  if (op == u"<>") return x != y;
  if (op == u">") return x > y;
  if (op == u"<") return x < y;
  if (op == u">=") return x >= y;
  if (op == u"<=") return x <= y;
  return x == y;
}

// The condition test of x against y: whole numbers when y is one, numbers
// when y has decimals, otherwise text (equality as a wildcard match).
bool TestCondition(const QString& x, const QString& condition, const QString& y) {
  static const QStringList known = {"=", "==", "<>", ">", "<", ">=", "<=", "@", "#"};
  QString op = condition.trimmed();
  if (!known.contains(op) || op == u"==") op = QStringLiteral("=");
  if (op == u"@" || op == u"#") return UpperCase(x).contains(UpperCase(y)) == (op == u"@");
  qint64 yi = 0;
  if (TryStrToInt64(y, yi)) {
    qint64 xi = 0;
    return TryStrToInt64(x, xi) && CompareBy(op, xi, yi);
  }
  double yf = 0;
  if (TryStrToFloat(y, yf)) {
    double xf = 0;
    return TryStrToFloat(x, xf) && CompareBy(op, xf, yf);
  }
  if (op == u"=") return MatchesMask(x, y);
  if (op == u"<>") return !MatchesMask(x, y);
  return CompareBy(op, x, y);
}

}  // namespace

QString FunctionFilter(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QString out;
  if (!FilterSequence(args, out)) return TooLarge(engine, "FILTER", args);
  return out;
}

QString FunctionJoinIf(TEngine& engine, TLineContext&, const TFunctionArgs& args) {
  QStringList sequence = ValueList(Arg(args, 0));
  const QStringList value1 = ValueList(Arg(args, 1));
  const QStringList conditions = ValueList(Arg(args, 2));
  const QStringList value2 = ValueList(Arg(args, 3));
  const QStringList whenTrue = ValueList(Arg(args, 4));
  const QStringList whenFalse = ValueList(Arg(args, 5));
  const QString flags = UpperCase(Arg(args, 6));
  const bool everySet = flags.contains(u'M');
  const bool dropRejected = flags.contains(u'N');

  const qsizetype longer = std::max(value1.size(), value2.size());
  if (sequence.size() == 1 && longer > 1) sequence = QStringList(longer, sequence[0]);
  if (everySet && sequence.size() * value2.size() > MaxResultItems()) return TooLarge(engine, "JOINIF", args);

  QStringList out;
  qint64 total = 0;
  for (qsizetype i = 0; i < sequence.size(); ++i) {
    const QString& x = Cyclic(value1, i);
    QString item = sequence[i];
    bool kept = true;
    if (!everySet) {
      kept = TestCondition(x, Cyclic(conditions, i), Cyclic(value2, i));
      item += kept ? Cyclic(whenTrue, i) : Cyclic(whenFalse, i);
    } else {
      QString suffix;
      for (qsizetype j = 0; j < value2.size(); ++j) {
        suffix += TestCondition(x, Cyclic(conditions, j), value2[j]) ? Cyclic(whenTrue, j) : Cyclic(whenFalse, j);
      }
      kept = !suffix.isEmpty();
      item += suffix;
    }
    if (dropRejected && !kept) continue;
    total += item.size() + 1;
    if (total > MaxResultLength()) return TooLarge(engine, "JOINIF", args);
    out << item;
  }
  return JoinItems(out);
}
