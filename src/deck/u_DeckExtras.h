#pragma once

#include <QList>

#include "foundation/TRect.h"

class TDeck;

// A text or picture box a card line drew, outlined on the card when the
// build shows box hints.
struct TBoxHint {
  TRect Box;
  bool Picture = false;
};

// Settings of a deck beyond the script language's own: the cut bleed of the
// pages (PAGE flag C) and the box hints of a build (/HINTS, or the window's
// setting). Each deck has one, made when first asked for and dropped with
// the deck.
struct TDeckExtras {
  double PageTrim = 0;        // cm cut off each side of a card on the pages; reset by validation
  bool BoxHints = false;      // the command line asked for box hints
  bool BoxHintsOn = false;    // the current build outlines the boxes
  QList<TBoxHint> HintBoxes;  // the boxes of the card being drawn
};

// The bleed PAGE flag C cuts off each side of a card: the printers' usual 3 mm.
inline constexpr double kPageTrimCm = 0.3;

TDeckExtras& DeckExtras(const TDeck& deck);
void ForgetDeckExtras(const TDeck& deck);

// The window's box hints setting, for the builds of its decks.
void SetWindowBoxHints(bool on);
bool WindowBoxHints();
