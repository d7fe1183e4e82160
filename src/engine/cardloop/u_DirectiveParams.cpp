// The one reader of directive parameters: split, range, per-card picks and
// label substitution for every handler.
#include "engine/cardloop/u_DirectiveParams.h"

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"

// Nothing is split or read yet: Read, Begin, BeginDrawing or ReadWholeDeck must run before items,
// range or picks are used.
TDirectiveParams::TDirectiveParams(TLineContext& line, const QString& params, int card, int lineIndex)
    : line_(line), params_(params), card_(card), lineIndex_(lineIndex) {}

TDeck& TDirectiveParams::Deck() const {
  return line_.Deck();
}

// Starts again from the parameters as written, so texts put in by SetItem are lost.
void TDirectiveParams::Split() {
  // The split every card of the line shares (SplitDelimited keeps it), so
  // that a long linked value is taken apart once per build.
  items_.Clear();
  for (const QString& item : SplitDelimited(params_)) items_.Add(item);
}

void TDirectiveParams::Read() {
  // Must come first, since the range is taken from item 1.
  Split();
  TLineContext::TLineRange read = line_.ReadLineRange(lineIndex_, Item(1));
  range_ = read.Text;
  rangeCards_ = std::move(read.Cards);
  byDeck_ = line_.SequenceByDeck(lineIndex_);
}

bool TDirectiveParams::Begin(bool ignoreRange) {
  // Read even when the range is ignored, because the picks still need range_ and byDeck_.
  Read();
  return ignoreRange || InRange();
}

bool TDirectiveParams::BeginDrawing(bool ignoreRange, TDrawState& style) {
  if (!Begin(ignoreRange)) return false;
  // Reached only for a card in range or with the range ignored, so a skipped line does not mark
  // the layer.
  style.SetLayerUsed(true);
  return true;
}

void TDirectiveParams::ReadWholeDeck() {
  Split();
  // No labels are read here: item 1 is not a range.
  range_ = QStringLiteral("1-") + QString::number(line_.Deck().Script.CardsCount);
  // Cards kept from an earlier range would otherwise still decide InRange.
  rangeCards_.reset();
  byDeck_ = line_.SequenceByDeck(lineIndex_);
}

bool TDirectiveParams::InRange() const {
  // The kept cards are preferred; without them the range text is tested on each call.
  return rangeCards_ ? rangeCards_->Contains(card_, line_.Deck().Script.DeckSize)
                     : IsCardInRange(range_, card_, line_.Deck().Script.DeckSize);
}

QString TDirectiveParams::Item(int item) const {
  return Has(item) ? items_[item - 1] : QString();
}

void TDirectiveParams::SetItem(int item, const QString& text) {
  // An absent item is not created; the text is dropped.
  if (Has(item)) items_.Put(item - 1, text);
}

QString TDirectiveParams::Pick(int item) const {
  return PickText(Item(item));
}

QString TDirectiveParams::PickText(const QString& text) const {
  return PickSequenceItem(range_, text, card_, byDeck_);
}

QString TDirectiveParams::PickOr(int item, const QString& fallback) const {
  const QString text = Pick(item);
  // The test is made on the picked value, so an item that is present but blank for this card also
  // gives the fallback. Text that is not blank is returned with its spaces.
  return Has(item) && !text.trimmed().isEmpty() ? text : fallback;
}

QString TDirectiveParams::Substitute(const QString& text) const {
  return line_.ApplyLabels(text, line_.Values().Counters);
}

void TDirectiveParams::SubstituteIfBraced(int item) {
  // Written back, so later Item and Pick calls see the substituted text.
  if (Has(item) && HasBraces(Item(item))) SetItem(item, Substitute(Item(item)));
}

void TDirectiveParams::SubstituteIfBraced(int first, int last) {
  // Absent items are skipped, so `last` may lie beyond Count().
  for (int i = first; i <= last; ++i) SubstituteIfBraced(i);
}

void TDirectiveParams::SubstituteIfBlock(int item) {
  if (Has(item) && IsBraced(Item(item))) SetItem(item, Substitute(Item(item)));
}

double TDirectiveParams::Evaluate(int item) {
  return EvalBracedExpression(Pick(item), line_.Values().Counters);
}

// Picking comes first, so only the alternative chosen for this card is substituted.
QString TDirectiveParams::PickSubstituted(int item) const {
  const QString text = Pick(item);
  return IsBraced(text) ? Substitute(text) : text;
}

QString TDirectiveParams::PickSubstitutedIfBraced(int item) const {
  const QString text = Pick(item);
  return HasBraces(text) ? Substitute(text) : text;
}

QString TDirectiveParams::PickSubstitutedIfOpenBrace(int item) const {
  const QString text = Pick(item);
  return text.contains(QLatin1Char('{')) ? Substitute(text) : text;
}

QString TDirectiveParams::ItemSubstitutedIfOpenBrace(int item) const {
  const QString text = Item(item);
  return text.contains(QLatin1Char('{')) ? Substitute(text) : text;
}

QString TDirectiveParams::SubstitutedPick(int item) const {
  const QString text = Item(item);
  // The reverse order of the picks above: if a label stands for "red|blue", the pick chooses
  // between red and blue, which picking first would miss.
  return PickText(HasBraces(text) ? Substitute(text) : text);
}
