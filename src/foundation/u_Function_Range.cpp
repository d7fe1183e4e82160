/*
 * Reads card range texts, whose comma-separated items are single cards, spans "a-b" or first card
 * and count "a#n", optionally followed by "$" and a permutation pattern. ReadSpan interprets an
 * item for nearly every function; ExpandRangeItems turns the text into a list of cards, and
 * PermuteRange reorders that list. Membership tests apply the permutation and then compare spans
 * without expanding them. The functions that produce new ranges collect numbers and pass them
 * through CompactRange, which sorts them and joins neighbours.
 */
#include "u_Function_Range.h"

#include <algorithm>
#include <limits>

#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_String.h"
#include "u_StrCase.h"

namespace {

const QChar kComma(u',');
const QChar kDash(u'-');
const QChar kHash(u'#');
const QChar kDollar(u'$');

// The first and last card of a span; 64 bits so that "a#n" near the ends of
// the 32-bit range cannot overflow.
struct TSpan {
  qint64 first = 0;
  qint64 last = 0;
  // A span may run downwards, as in "7-3", so its ends are ordered before the comparison.
  bool Contains(qint64 card) const { return card >= std::min(first, last) && card <= std::max(first, last); }
  qint64 Size() const { return (first <= last ? last - first : first - last) + 1; }
};

// A "#" or "-" item read as ranges are everywhere but in the sequence picker:
// both parts must be whole numbers. A "#" is looked for before a "-", and the
// first "-" splits, so "-1" (nothing before the dash) is no span.
bool ReadSpan(const QString& item, TSpan& span) {
  // On failure the caller's span keeps its old value, so it may be used only after a true result.
  if (HasBrace(item)) return false;
  int a = 0, b = 0;
  const qsizetype hash = item.indexOf(kHash);
  if (hash >= 0) {
    if (!TryStrToInt(item.left(hash), a) || !TryStrToInt(item.mid(hash + 1), b)) return false;
    // "5#3" becomes 5..7; widening a before the addition keeps the sum in 64 bits.
    span = {a, qint64(a) + b - 1};
    return true;
  }
  const qsizetype dash = item.indexOf(kDash);
  if (dash < 0) return false;
  if (!TryStrToInt(item.left(dash), a) || !TryStrToInt(item.mid(dash + 1), b)) return false;
  span = {a, b};
  return true;
}

// The sequence picker's reading: any item with "#" or "-" is a span, and a
// part that is not a whole number counts as 1.
bool ReadSpanLoose(const QString& item, TSpan& span) {
  const qsizetype hash = item.indexOf(kHash);
  const qsizetype dash = item.indexOf(kDash);
  if (hash < 0 && dash < 0) return false;
  const qsizetype cut = hash >= 0 ? hash : dash;
  // "x-5" reads as 1..5 and "3-" as 3..1, where ReadSpan would refuse both.
  const int a = StrToIntDef(item.left(cut), 1);
  const int b = StrToIntDef(item.mid(cut + 1), 1);
  span = hash >= 0 ? TSpan{a, qint64(a) + b - 1} : TSpan{a, b};
  return true;
}

QStringList SplitPlain(const QString& text) {
  TStringList list;
  list.SetCommaText(text);
  return list.ToQStringList();
}

// Adds up span sizes without expanding them, so a huge span costs no memory. Repeated cards count
// each time: "1-3,2" gives 4.
qint64 CountCards(const QString& range) {
  qint64 n = 0;
  TSpan span;
  for (const QString& item : SplitPlain(range)) n += ReadSpan(item, span) ? span.Size() : 1;
  return n;
}

QString PermutedOrSelf(const QString& range) {
  const qsizetype dollar = range.indexOf(kDollar);
  return dollar < 0 ? range : PermuteRange(range.left(dollar), range.mid(dollar + 1));
}

// Padded keys of the range's entries, sorted; `distinct` keeps one of each.
QStringList SortedKeys(const QString& range, bool distinct) {
  QStringList keys = ExpandRangeItems(range, false, TUnreadableSpan::KeepItem);
  // Padding makes the text order match the numeric order; unpadded, "10" would sort before "9".
  for (QString& k : keys) k = PadKey8(k);
  auto less = [](const QString& a, const QString& b) { return CompareText(a, b) < 0; };
  std::stable_sort(keys.begin(), keys.end(), less);
  if (distinct) {
    auto same = [](const QString& a, const QString& b) { return CompareText(a, b) == 0; };
    // std::unique removes only neighbouring duplicates, so the sort has to come first.
    keys.erase(std::unique(keys.begin(), keys.end(), same), keys.end());
  }
  return keys;
}

QString JoinNumbers(const QList<qint64>& numbers) {
  QString s;
  for (qint64 v : numbers) {
    if (!s.isEmpty()) s += kComma;
    s += QString::number(v);
  }
  return s;
}

}  // namespace

QStringList ExpandRangeItems(const QString& range, bool ascending, TUnreadableSpan unreadable) {
  QStringList out;
  TSpan span;
  for (const QString& item : SplitPlain(range)) {
    if (out.size() >= MaxRangeCards) break;
    const bool isSpan = unreadable == TUnreadableSpan::KeepItem ? ReadSpan(item, span) : ReadSpanLoose(item, span);
    if (!isSpan) {
      out << item;
      continue;
    }
    qint64 from = span.first, to = span.last;
    // Only the span itself is turned round, not the list: "7-5,1" gives 5,6,7,1 when ascending and
    // 7,6,5,1 otherwise.
    if (ascending && from > to) std::swap(from, to);
    const qint64 step = from <= to ? 1 : -1;
    for (qint64 v = from;; v += step) {
      // The limit is tested again for each card, because one span can exceed it alone; the list is
      // then cut short without any signal.
      if (out.size() >= MaxRangeCards) break;
      out << QString::number(v);
      if (v == to) break;
    }
  }
  return out;
}

// Gives the card's rank by key, not its place in the list, so the keys need no sorting but must be
// padded like CardKey. For the cards 5,2,9,2 and card 5 both 2s count as smaller, and the result
// is 3.
int PositionOfCardKey(const QStringList& keys, int card) {
  const QString key = CardKey(card);
  int before = 0;
  bool found = false;
  for (const QString& k : keys) {
    const int c = CompareText(k, key);
    if (c < 0)
      ++before;
    else if (c == 0)
      found = true;
  }
  return found ? before + 1 : 0;
}

TStringList ExpandRange(const QString& range, bool ascending) {
  return TStringList(ExpandRangeItems(range, ascending, TUnreadableSpan::KeepItem));
}

bool RangeHasNumber(const QString& range, int number) {
  const QString text = QString::number(number);
  TSpan span;
  for (const QString& item : SplitPlain(range)) {
    // A single item is compared as text, so "07" does not match 7 here, while IsCardInRange
    // compares the numbers.
    if (ReadSpan(item, span) ? span.Contains(number) : SameText(item, text)) return true;
  }
  return false;
}

QString JoinWithCommas(const TStringList& list) {
  return list.ToQStringList().join(kComma);
}

int CountRangeItems(const QString& range) {
  return int(std::min<qint64>(CountCards(range), std::numeric_limits<int>::max()));
}

bool IsValidRange(const QString& range) {
  if (range.isEmpty() || range == QLatin1String("-1") || HasBrace(range)) return true;
  const qsizetype dollar = range.indexOf(kDollar);
  // With a permutation only the cards before the "$" are counted; the pattern itself is not
  // examined.
  if (dollar >= 0) return CountCards(range.left(dollar)) <= MaxRangeCards;
  static const QString allowed = QStringLiteral("1234567890,-# ");
  for (QChar c : range) {
    if (!allowed.contains(c)) return false;
  }
  if (range.startsWith(kDash)) return false;
  // Without a dash indexOf gives -1, which cannot equal size - 1 because an empty range has
  // already returned.
  if (range.indexOf(kDash) == range.size() - 1) return false;
  // A "#" item is a first card and a count, both whole numbers: "2#" and
  // "#2" name no card, which a script means no more than "3-".
  TSpan span;
  for (const QString& item : SplitPlain(range))
    if (item.contains(kHash) && !ReadSpan(item, span)) return false;
  return CountCards(range) <= MaxRangeCards;
}

QString PermuteRange(const QString& range, const QString& pattern) {
  const QString upper = UpperCase(pattern);
  const qsizetype gt = upper.indexOf(u'>');
  if (gt < 0) return range;
  const QString left = Trim(upper.left(gt));
  const QString right = Trim(upper.mid(gt + 1));
  if (left.isEmpty() || right.isEmpty()) return QString();

  const QStringList cards = ExpandRangeItems(range, false, TUnreadableSpan::KeepItem);
  const qint64 L = left.size(), R = right.size();
  // A pattern that repeats letters can multiply the cards; the output stays
  // within the same limit as any other list of cards.
  QStringList out;
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const QChar letter = left[i % L];
    // Cards are taken in groups of L and written in groups of R; base is the group's offset, less
    // 1 because f starts at 1. "1-4" with "AB>BA" puts card 1 at index 1, card 2 at 0, card 3 at 3
    // and card 4 at 2, giving "2,1,4,3". A letter absent on the right drops its card.
    const qint64 base = R * (i / L) - 1;
    for (qint64 f = 1; f <= R; ++f) {
      if (right[f - 1] != letter) continue;
      const qint64 index = f + base;
      if (index >= MaxRangeCards) continue;
      if (out.size() <= index) out.resize(index + 1);
      out[index] = cards[i];
    }
  }
  // Slots that received no card, as in an incomplete last group, are closed up: "1-3" with "AB>BA"
  // gives "2,1,3".
  out.removeAll(QString());
  return out.join(kComma);
}

QString ApplyRangePermutation(const QString& range) {
  return PermutedOrSelf(range);
}

bool IsCardInRange(const QString& range, int card, int highestCard) {
  QString r = range;
  // Blanks go before the split, so that "3 - 5" stays one span.
  r.remove(u' ');
  if (r.isEmpty()) return card >= 1 && card <= highestCard;
  r = PermutedOrSelf(r);
  TSpan span;
  int n = 0;
  for (const QString& item : SplitPlain(r)) {
    if (ReadSpan(item, span) ? span.Contains(card) : (TryStrToInt(item, n) && n == card)) return true;
  }
  return false;
}

TCardRange::TCardRange(const QString& range) {
  QString r = range;
  r.remove(u' ');
  // Taken before the permutation, so a pattern that leaves no cards does not turn into "every
  // card"; IsCardInRange tests in the same order.
  every_ = r.isEmpty();
  TSpan span;
  int n = 0;
  QList<QPair<qint64, qint64>> spans;
  for (const QString& item : SplitPlain(PermutedOrSelf(r))) {
    if (ReadSpan(item, span))
      spans.append({std::min(span.first, span.last), std::max(span.first, span.last)});
    else if (TryStrToInt(item, n))
      spans.append({n, n});
  }
  std::sort(spans.begin(), spans.end());
  for (const auto& s : spans) {
    // Overlapping and adjoining spans merge, 1..3 and 4..6 into 1..6. The spans left are ascending
    // and disjoint, which the binary search in Contains relies on.
    if (!spans_.isEmpty() && s.first <= spans_.last().second + 1)
      spans_.last().second = std::max(spans_.last().second, s.second);
    else
      spans_.append(s);
  }
}

bool TCardRange::Contains(int card, int highestCard) const {
  if (every_) return card >= 1 && card <= highestCard;
  // The first span that ends at or after the card.
  const auto it = std::lower_bound(spans_.begin(), spans_.end(), qint64(card),
                                   [](const QPair<qint64, qint64>& s, qint64 c) { return s.second < c; });
  // With spans 1..3 and 8..9, card 5 finds 8..9, which starts too late, so the result is false.
  return it != spans_.end() && it->first <= card;
}

// The position is the rank by card number, not the place in the text: card 5 in "5,2,9" is at 2.
int CardPositionInRange(const QString& range, int card) {
  QStringList keys = ExpandRangeItems(PermutedOrSelf(range), false, TUnreadableSpan::KeepItem);
  for (QString& k : keys) k = PadKey8(Trim(k));
  return PositionOfCardKey(keys, card);
}

QString CompactRange(const QString& range) {
  QString result;
  bool started = false;
  qint64 runStart = 0, previous = 0;
  auto closeRun = [&]() {
    if (previous != runStart) result += kDash + QString::number(previous);
  };
  int v = 0;
  // Keys must be distinct, since a repeated card would not equal previous + 1 and would break the
  // run. "3,1,2,7,2" gives "1-3,7".
  for (const QString& key : SortedKeys(range, true)) {
    // Braced items, words and negative numbers ("000000-5") are no cards.
    if (!TryStrToInt(key, v)) continue;
    if (!started) {
      result = QString::number(v);
      runStart = previous = v;
      started = true;
    } else if (v == previous + 1) {
      previous = v;
    } else {
      closeRun();
      result += kComma + QString::number(v);
      runStart = previous = v;
    }
  }
  // The loop closes a run only when the next one starts, so the last run is closed here.
  if (started) closeRun();
  return result;
}

QString RangeText(int a, int b) {
  return QString::number(a) + kDash + QString::number(b);
}

QString RangeSubByPosition(const QString& range, int start, int count) {
  const QStringList keys = SortedKeys(range, false);
  const qint64 from = std::max<qint64>(qint64(start) - 1, 0);
  // A count of 0 means up to the end. For "1-10", start 3 and count 4, the indexes run from 2 to 5
  // and the result is "3-6". A start below 1 uses up part of the count before the first card.
  const qint64 to = count == 0 ? keys.size() - 1 : std::min<qint64>(qint64(start) + count - 2, keys.size() - 1);
  QList<qint64> picked;
  int v = 0;
  for (qint64 i = from; i <= to; ++i) {
    if (TryStrToInt(keys[i], v)) picked << v;
  }
  return CompactRange(JoinNumbers(picked));
}

QString RangeOffset(const QString& range, int offset) {
  QList<qint64> shifted;
  int v = 0;
  for (const QString& item : ExpandRangeItems(range, false, TUnreadableSpan::KeepItem)) {
    // The sum is made in 64 bits; CompactRange then drops results that are negative or too large
    // for an int. "1-3" moved by -2 gives "0-1".
    if (TryStrToInt(item, v)) shifted << qint64(v) + offset;
  }
  return CompactRange(JoinNumbers(shifted));
}
