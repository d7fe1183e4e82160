/*
 * Splits one image directive line into items and works out which value each has for one card. The
 * range is kept apart from the items, and the range test and the picks all read that stored range,
 * so a call of SetRange changes the results of both from then on. The deck is held by reference
 * and must outlive the object.
 */
#include "engine/textimage/image/u_ImageLineParams.h"

#include "deck/u_TDeck.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"

TImageLineParams::TImageLineParams(TDeck& deck, const QString& params, int card, int lineIndex)
    : deck_(deck), card_(card), byDeck_(deck.SequenceByDeck(lineIndex)) {
  items_.SetCommaText(params);
  range_ = deck_.ApplyRangeOffset(Item(0));
}

QString TImageLineParams::Item(int i) const {
  return i >= 0 && i < items_.Count() ? items_[i] : QString();
}

void TImageLineParams::SetItem(int i, const QString& text) {
  // Changing item 0 here leaves the stored range as it was; only SetRange replaces that.
  if (i >= 0 && i < items_.Count()) items_.Put(i, text);
}

void TImageLineParams::SetRange(const QString& range) {
  range_ = deck_.ApplyRangeOffset(range);
}

bool TImageLineParams::CardInRange() const {
  return IsCardInRange(range_, card_, deck_.Run.DeckSize);
}

bool TImageLineParams::BeginDrawing(bool ignoreRange) const {
  if (!ignoreRange && !CardInRange()) return false;
  deck_.SetLayerUsed(true);
  return true;
}

QString TImageLineParams::Pick(int i) const {
  return PickText(Item(i));
}

QString TImageLineParams::PickText(const QString& text) const {
  return PickSequenceItem(range_, text, card_, byDeck_);
}

QString TImageLineParams::PickOr(int i, const QString& fallback) const {
  const QString text = Pick(i);
  return i < Count() && !text.trimmed().isEmpty() ? text : fallback;
}

QString TImageLineParams::SubstitutedPick(int i) const {
  const QString text = Item(i);
  // Substitution comes first, so a label whose text holds "|" adds its own entries to the
  // sequence. PickSubstituted works the other way round and leaves such a text whole.
  return PickSequenceItem(range_, HasBraces(text) ? Substitute(text) : text, card_, byDeck_);
}

QString TImageLineParams::PickSubstituted(int i) const {
  const QString text = Pick(i);
  return text.contains(QLatin1Char('{')) ? Substitute(text) : text;
}

QString TImageLineParams::Substitute(const QString& text) const {
  return deck_.ApplyLabels(text, deck_.Counters);
}
