// A script validated, and built when it validates, in this process with a
// deck of its own, so that the virtual table holds its decks, tokens and
// draws and the claims read them there. The table is emptied again when the
// object goes.
#pragma once

#include <QString>
#include <memory>
#include <string>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"

class TClaimTable {
 public:
  TClaimTable();
  ~TClaimTable();
  TClaimTable(const TClaimTable&) = delete;
  TClaimTable& operator=(const TClaimTable&) = delete;

  // Whether the script validated (and was then built), in a fresh scratch
  // folder of that name; the log holds only this script's lines.
  bool Build(const QString& script, const QString& scratch);
  // Lays the table out on a view of that size, as the window does.
  static void LayTable(int width, int height);

  bool Logged(const QString& part) const;
  std::string Log() const;
  // The deck of that name on the table (null when there is none).
  static TTableObject* Named(const QString& name);
  // The object of that text (a token) or name (a deck) on the table.
  static TTableObject* Object(const QString& text);

  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  TUiHostBuildEvents events{host};
  std::unique_ptr<TDeck> deck;
};
