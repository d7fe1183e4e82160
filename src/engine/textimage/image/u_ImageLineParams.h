#pragma once

#include <QString>

#include "foundation/u_TStringListD.h"

class TDeck;

// The parameters of one image directive line for one card: the list split
// at commas, the range with the RANGE offset, and the per-card picks of "|"
// sequences the drawing directives share.
class TImageLineParams {
 public:
  TImageLineParams(TDeck& deck, const QString& params, int card, int lineIndex);

  int Count() const { return items_.Count(); }
  // The item as written; empty when absent.
  QString Item(int i) const;
  void SetItem(int i, const QString& text);
  const QString& Range() const { return range_; }
  // Another range for the tests and picks (the RANGE offset applied).
  void SetRange(const QString& range);
  // True when the card lies in the range (an empty range: cards 1 to the deck size).
  bool CardInRange() const;
  // The start every drawing line shares: false when the card lies outside the
  // range (unless the range is ignored); otherwise an open layer counts as drawn on.
  bool BeginDrawing(bool ignoreRange) const;
  // The item of the "|" sequence that belongs to this card.
  QString Pick(int i) const;
  // The same for a text of the line's own making.
  QString PickText(const QString& text) const;
  // The picked item, or `fallback` when the item is absent or blank.
  QString PickOr(int i, const QString& fallback) const;
  // Labels substituted when the item holds "{" and "}", then picked.
  QString SubstitutedPick(int i) const;
  // Picked, then labels substituted when the result holds "{".
  QString PickSubstituted(int i) const;
  // The text with labels and braced expressions substituted.
  QString Substitute(const QString& text) const;

 private:
  TDeck& deck_;
  TStringListD items_;
  QString range_;
  int card_;
  bool byDeck_;
};
