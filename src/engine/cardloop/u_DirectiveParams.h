#pragma once

#include <QString>
#include <memory>

#include "foundation/u_TStringListD.h"

class TCardRange;
class TDeck;
class TLineContext;
struct TDrawState;

// The parameter list of a directive line as every handler reads it, for one
// card: items numbered from 1 (item 1 is the range), split once with the
// TStringListD comma reader (blanks before an item dropped, quotes protect
// commas, empty items kept); the range with labels and the RANGE offset;
// the per-card pick of "|" sequences and label substitution.
class TDirectiveParams {
 public:
  // A handler that has no line index passes kNoLine: its sequences then
  // count over the deck only while BASERANGE is on.
  static constexpr int kNoLine = -1;

  // The line runs in `line` (the build's or the visual editor's context).
  TDirectiveParams(TLineContext& line, const QString& params, int card, int lineIndex);

  // Splits the list, reads the range of item 1 (labels, then the RANGE
  // offset) and whether sequences count over the deck or over the range.
  void Read();
  // Read, then the range test unless ignoreRange; false when the card lies
  // outside the range.
  bool Begin(bool ignoreRange);
  // Begin, and an open layer of the build's drawing state counts as drawn
  // on: the start of every line that draws.
  bool BeginDrawing(bool ignoreRange, TDrawState& style);
  // Read for a line without a range: item 1 is an ordinary item and the
  // sequences count over the whole deck.
  void ReadWholeDeck();

  // True when the card lies in the range (an empty range: every card).
  bool InRange() const;
  // Another range for the test and the picks, taken as given: labels and the
  // RANGE offset are the caller's to apply.
  void SetRange(const QString& range) {
    range_ = range;
    rangeCards_.reset();
  }
  // A range read for the line (TLineContext::ReadLineRange), with its cards.
  void SetRange(const QString& range, std::shared_ptr<const TCardRange> cards) {
    range_ = range;
    rangeCards_ = std::move(cards);
  }
  // The range after labels and the RANGE offset (or as set).
  const QString& Range() const { return range_; }

  int Count() const { return items_.Count(); }
  bool Has(int item) const { return item >= 1 && item <= Count(); }
  // Present and not empty.
  bool Given(int item) const { return Has(item) && !Item(item).isEmpty(); }
  // The item as written (after write-backs); empty when absent.
  QString Item(int item) const;
  // The items (after write-backs) as one comma list, quoted where needed.
  QString Text() const { return items_.CommaText(); }
  void SetItem(int item, const QString& text);

  // The item's value for this card from a "|" sequence.
  QString Pick(int item) const;
  // The same for a text of the handler's own making.
  QString PickText(const QString& text) const;
  // The picked item, or `fallback` when the item is absent or blank.
  QString PickOr(int item, const QString& fallback) const;
  // Labels, expressions and character codes substituted.
  QString Substitute(const QString& text) const;

  // Substitutes and writes back the item when it holds both "{" and "}".
  void SubstituteIfBraced(int item);
  // The same for the items first .. last.
  void SubstituteIfBraced(int first, int last);
  // Substitutes and writes back the item when it is one braced block.
  void SubstituteIfBlock(int item);
  // Pick, then EvalBracedExpression with the deck's counters.
  double Evaluate(int item);
  // Pick, substitute when it is one braced block.
  QString PickSubstituted(int item) const;
  // Pick, substitute when it holds both "{" and "}".
  QString PickSubstitutedIfBraced(int item) const;
  // Pick, substitute when it holds a "{" (closed or not).
  QString PickSubstitutedIfOpenBrace(int item) const;
  // The item as written, substituted when it holds a "{": never picked.
  QString ItemSubstitutedIfOpenBrace(int item) const;
  // Substitute when the item holds both "{" and "}", then pick: labels that
  // hold sequences are picked too. The item itself is left as written.
  QString SubstitutedPick(int item) const;

  bool OnCanvas() const { return card_ == 0; }
  int Card() const { return card_; }
  int LineIndex() const { return lineIndex_; }
  TDeck& Deck() const;
  TLineContext& Line() const { return line_; }

 protected:
  // Splits params_ into items_.
  void Split();

  TLineContext& line_;
  QString params_;
  int card_;
  int lineIndex_;
  TStringListD items_;
  QString range_;
  std::shared_ptr<const TCardRange> rangeCards_;  // range_ read for membership tests, when kept
  bool byDeck_ = false;
};
