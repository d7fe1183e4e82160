#pragma once

#include <QList>
#include <QString>

// COPYCARD, DUPLEX and FOLD make cards that are copies of other cards. These
// routines decide where each copy goes before the cards are drawn; after the
// card loop the build stores into every card with a copy source a copy of that
// card's image (turned upside down where the turned flag is set).
//
// Copy sources and turned flags hold one entry per card of the deck, card
// number minus 1; a source of 0 means the card keeps its own image. Positions
// are 0-based card indexes on the output pages. Each routine returns the
// message of the line (empty when all went well), which the caller logs.

// Where the next DUPLEX or FOLD line continues; kept by the build between lines.
struct TPairingState {
  int pos = 0;           // output position (0-based card index)
  int duplexFronts = 0;  // fronts placed on the current page, with a back or without
  int duplexColumn = 0;  // column of the last front placed (1..columns)
};

enum class TFoldDirection { Rows, Columns };

QString PairCopyCards(int lineNumber, const QString& targetRange, const QString& sourceRange, bool turned,
                      QList<int>& copySources, QList<bool>& turnedFlags);

QString PairDuplexCards(int lineNumber, const QString& frontRange, const QString& backRange, TPairingState& state,
                        QList<int>& copySources, int copiesPerPair, int columns, int rows, QString& outputRange);

QString PairFoldCards(TFoldDirection direction, int lineNumber, const QString& frontRange, const QString& backRange,
                      TPairingState& state, QList<int>& copySources, QList<bool>& turnedFlags, int columns, int rows,
                      QString& outputRange);
