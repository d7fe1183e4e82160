#pragma once

#include <QString>

class TDeck;

// The texts of the main window's tag panel, one item per line.

// The TODO comments validation found, one per line (the text after "TODO").
QString TodoListText(const TDeck& deck);
// The deck's tag lines: each TAG value of a card ("POWER (7.5) 12"), or
// "CARD n" per card when no card has a tag; every line ends with a blank and
// the card number.
QString TagListText(const TDeck& deck);
