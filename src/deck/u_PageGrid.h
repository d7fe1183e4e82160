#pragma once

class TDeck;

// The cards that fit across (down) a printed page with the deck's page size,
// margins, gaps and trim; at least 1.
int DeckPageColumns(const TDeck& deck);
int DeckPageRows(const TDeck& deck);
