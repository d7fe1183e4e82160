#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "u_TStringListD.h"

// Card ranges: the text at the start of most directive lines that says which
// cards the line acts on. Items are separated by commas (blanks separate them
// too): n, a-b (either direction), a#n (n cards from a) and braced
// expressions, which label substitution replaces before these routines see
// them. An empty range means every card, "-1" no card. A "$" suffix with a
// letter pattern such as "AB>BA" permutes the cards block by block.

// A range may stand for at most this many cards. Membership tests never
// expand a range, but listing its cards does, and "1-999999999" must not
// exhaust memory: the routines that list cards stop here, and IsValidRange
// rejects a range that would go past it.
inline constexpr int MaxRangeCards = 100000;

// The range's items with every "#" and "-" item replaced by its card numbers
// (in the direction written, or always upwards with `ascending`); other items
// (words, braced expressions, "-1") are kept as they are.
TStringList ExpandRange(const QString& range, bool ascending);
// True when the number is among the cards ExpandRange lists.
bool RangeHasNumber(const QString& range, int number);
QString JoinWithCommas(const TStringList& list);
// How many entries ExpandRange gives, counted without listing them.
int CountRangeItems(const QString& range);
// What the directive checker accepts as a range.
bool IsValidRange(const QString& range);

// The cards of `range` (without "$") rearranged by a "left>right" letter
// pattern, as a comma text: each block of as many cards as `left` has letters
// is written out in the order of `right`.
QString PermuteRange(const QString& range, const QString& pattern);
// The range with its "$" pattern applied; a range without "$" unchanged.
QString ApplyRangePermutation(const QString& range);

// True when the card belongs to the range; `highestCard` is the deck's card
// count, which an empty range stands for. Decided item by item without
// listing cards.
bool IsCardInRange(const QString& range, int card, int highestCard);
// A range read once for many membership tests: the answer of IsCardInRange
// in logarithmic time, however long the range text is.
class TCardRange {
 public:
  TCardRange() = default;
  explicit TCardRange(const QString& range);
  bool Contains(int card, int highestCard) const;

 private:
  bool every_ = false;                  // an empty range: every card of the deck
  QList<QPair<qint64, qint64>> spans_;  // sorted, disjoint, inclusive
};

// The card's 1-based position among the range's cards sorted by number, 0
// when it is not among them.
int CardPositionInRange(const QString& range, int card);

// The distinct card numbers in ascending order written as runs: "1-3,5,7-9".
QString CompactRange(const QString& range);
QString RangeText(int a, int b);
// The cards at sorted positions start .. start + count - 1 (count 0: to the
// end), compacted.
QString RangeSubByPosition(const QString& range, int start, int count);
// Every card shifted by `offset`, compacted.
QString RangeOffset(const QString& range, int offset);

// Building blocks shared with the sequence picker, which reads ranges the
// same way but counts an unreadable end of a "#" or "-" item as 1.
enum class TUnreadableSpan { KeepItem, CountAsOne };
// The items of the range with spans listed (at most MaxRangeCards entries).
QStringList ExpandRangeItems(const QString& range, bool ascending, TUnreadableSpan unreadable);
// 1 + the number of entries whose sort key comes before the card's, when
// one entry has the card's key; else 0. Entries are CardKey/PadKey8 keys.
int PositionOfCardKey(const QStringList& keys, int card);
