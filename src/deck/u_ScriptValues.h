#pragma once

#include "deck/u_TDeckState.h"
#include "foundation/u_TStringListD.h"
#include "foundation/u_TarCounters.h"

// What the script's lines read and change as they run: the labels, the
// counters and the colour registers. Validation works out the script's own,
// which every build starts from; a build changes its own card by card
// (TBuildRun::Values) and hands them to the deck when it ends, for the
// windows to read.
struct TScriptValues {
  TStringList LabelNames;   // upper case in square brackets
  TStringList LabelValues;  // parallel: raw values
  TarCounters Counters;
  TDeckColorMemory Colors;
};
