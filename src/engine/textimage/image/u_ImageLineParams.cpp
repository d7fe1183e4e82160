#include "engine/textimage/image/u_ImageLineParams.h"

#include "deck/u_TDeck.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_ValueClasses.h"

TImageLineParams::TImageLineParams(TDeck& deck, const QString& params, int card, int lineIndex)
    : deck_(deck), card_(card), byDeck_(deck.SequenceByDeck(lineIndex)) {
  items_.SetCommaText(params);
  range_ = deck_.ApplyRangeOffset(Item(0));
}

QString TImageLineParams::Item(int i) const {
  return i >= 0 && i < items_.Count() ? items_[i] : QString();
}

void TImageLineParams::SetItem(int i, const QString& text) {
  if (i >= 0 && i < items_.Count()) items_.Put(i, text);
}

bool TImageLineParams::CardInRange() const {
  return IsCardInRange(range_, card_, deck_.Run.DeckSize);
}

QString TImageLineParams::Pick(int i) const {
  return PickText(Item(i));
}

QString TImageLineParams::PickText(const QString& text) const {
  return PickSequenceItem(range_, text, card_, byDeck_);
}

QString TImageLineParams::SubstitutedPick(int i) const {
  const QString text = Item(i);
  return PickSequenceItem(range_, HasBraces(text) ? Substitute(text) : text, card_, byDeck_);
}

QString TImageLineParams::PickSubstituted(int i) const {
  const QString text = Pick(i);
  return text.contains(QLatin1Char('{')) ? Substitute(text) : text;
}

QString TImageLineParams::Substitute(const QString& text) const {
  return deck_.ApplyLabels(text, deck_.Counters);
}

QString DeckDirectiveFlags(const TDeck& deck, const QString& flags, const QString& directive) {
  const int i = deck.DirectiveFlags.IndexOf(UpperCase(directive.trimmed()));
  if (i < 0) return flags;
  const auto* entry = dynamic_cast<const TObjString*>(deck.DirectiveFlags.Objects(i));
  if (!entry) return flags;
  QString result = flags;
  bool remove = false;
  for (QChar c : entry->Value()) {
    if (c == QLatin1Char('-')) {
      remove = true;
    } else if (remove) {
      result.remove(c);
      remove = false;
    } else {
      result += c;
    }
  }
  return result;
}

void SetDeckDirectiveFlags(TDeck& deck, const QString& directive, const QString& letters) {
  const QString name = UpperCase(directive.trimmed());
  const int i = deck.DirectiveFlags.IndexOf(name);
  if (i >= 0) {
    if (auto* entry = dynamic_cast<TObjString*>(deck.DirectiveFlags.Objects(i))) {
      entry->SetValue(UpperCase(letters.trimmed()));
      return;
    }
    deck.DirectiveFlags.Delete(i);
  }
  deck.DirectiveFlags.AddObject(name, new TObjString(UpperCase(letters.trimmed())));
}
