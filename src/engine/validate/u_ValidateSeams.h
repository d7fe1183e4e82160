#pragma once

#include <QString>

class TDeck;

// What validation needs from code of other families that is not built yet.
// Each is one call, so that the family that builds it replaces one body.

// Loads a card-store file into the deck's store; the deck takes its card
// count from it. False (with a reason) when it cannot be loaded.
bool ValidationLoadStore(TDeck& deck, const QString& file, QString& error);

// The files a script uses, for the log window's Files page: the first use
// of a file (directive and line) is kept.
void ValidationAddUsedFile(TDeck& deck, const QString& file, const QString& directive, int line);
// One line per used file: the name and " (" directive " - Line " line ")".
QString ValidationUsedFilesText(const TDeck& deck);
