#pragma once

class TDeck;

// A page margin the script does not give (no MARGINS line, or its value
// refused) is 1 cm on the page, none beside a block that PAGE centres. Where
// centring evens two margins out to the larger one asked for, it asks for
// -1 cm: less than the centring of cards that fit the paper ever gives.
inline constexpr double kMarginNotGivenCm = 1;
inline constexpr double kMarginNotGivenRequestCm = -1;

// The cards that fit across (down) a printed page with the deck's page size,
// margins, gaps and trim; at least 1.
int DeckPageColumns(const TDeck& deck);
int DeckPageRows(const TDeck& deck);
