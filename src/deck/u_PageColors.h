#pragma once

#include <QString>

#include "foundation/u_TColor.h"

class TDeck;

// Colours of page decorations. A paper or edge colour text holds one
// "#RRGGBB" colour, or one per page as a "|" sequence taken in turn; a guide
// colour text holds one or more colours written one after the other.

// The colour of page `page` of `pageCount` pages.
TColor ColorOfPage(const QString& colors, int page, int pageCount);
// The colour of the paper card `card` is printed on, the colour the card
// (or the canvas, card 0, on the first page) starts from.
TColor DeckPageColor(const TDeck& deck, int card);
// Colour number `index` of a guide colour text, counted cyclically.
TColor GuideLineColor(const QString& colors, int index);
