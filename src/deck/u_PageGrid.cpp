// How many cards a printed page holds across and down, as the copy planning
// of DUPLEX and FOLD and the page colours count them.
#include "deck/u_PageGrid.h"

#include <algorithm>
#include <optional>

#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Convert.h"

namespace {

// Cards along one side of the page; lengths in centimetres. `noMargins` is
// the PAGE centring flag of that direction; a margin without a value was not
// given.
int CardsAlong(bool noMargins, std::optional<double> leadMargin, std::optional<double> trailMargin, double gap,
               double pageLength, double card) {
  auto count = [&](double lead, double trail) {
    const double available = pageLength - lead - trail;
    if (available <= 0) return 1;
    return ItemsThatFit(lead != 0, trail != 0, card, gap, available);
  };
  const double givenLead = leadMargin.value_or(kMarginNotGivenRequestCm);
  const double givenTrail = trailMargin.value_or(kMarginNotGivenRequestCm);
  double lead = noMargins ? 0 : leadMargin.value_or(kMarginNotGivenCm);
  double trail = noMargins ? 0 : trailMargin.value_or(kMarginNotGivenCm);
  if (gap > 0) trail = gap > trail ? 0 : trail - gap;
  int n = count(lead, trail);
  // Margins that do not fit beside the cards are evened out to the larger
  // one, once. Equal margins are counted again only when the centring left
  // them out of the first count; otherwise the count would not change.
  if (givenLead + givenTrail > pageLength - n * (card + gap) + gap + 1e-9 && (givenLead != givenTrail || noMargins)) {
    lead = trail = std::max(givenLead, givenTrail);
    n = count(lead, trail);
  }
  return std::max(n, 1);
}

// Cards across the page (`across`) or down it, by PAGE's orientation; 1 for
// an orientation it does not name.
int CardsOnPage(const TDeck& deck, bool across) {
  const TDeckPage& p = deck.Page;
  if (p.PagePortrait != 0 && p.PagePortrait != 1) return 1;
  const double length = (p.PagePortrait == 1) == across ? p.PageWidth : p.PageHeight;
  const double trim = 2 * DeckExtras(deck).PageTrim;
  return across
             ? CardsAlong(p.PageCenterH, p.MarginLeft, p.MarginRight, p.GapH, length, deck.Geometry.CardWidth - trim)
             : CardsAlong(p.PageCenterV, p.MarginTop, p.MarginBottom, p.GapV, length, deck.Geometry.CardHeight - trim);
}

}  // namespace

int DeckPageColumns(const TDeck& deck) {
  return CardsOnPage(deck, true);
}

int DeckPageRows(const TDeck& deck) {
  return CardsOnPage(deck, false);
}
