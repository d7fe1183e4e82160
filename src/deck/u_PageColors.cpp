/*
 * Picks page, paper and guide line colours out of colour texts; DeckPageColor turns a card into
 * its page and leaves the choice to ColorOfPage.
 */
#include "u_PageColors.h"

#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"

TColor ColorOfPage(const QString& colors, int page, int pageCount) {
  if (CountSequenceItems(colors) == 1) return HtmlToColor(colors);
  return HtmlToColor(PickSequenceItem(RangeText(1, pageCount), colors, page, false).trimmed());
}

TColor DeckPageColor(const TDeck& deck, int card) {
  // Keeps the page count at 1 or more for the range built from it.
  return ColorOfPage(deck.Page.PaperColor, card <= 0 ? 1 : deck.PageOfCard(card), std::max(1, deck.PageCount()));
}

TColor GuideLineColor(const QString& colors, int index) { return PickColorFromList(colors, index); }
