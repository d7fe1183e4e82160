#pragma once

#include <optional>

#include "deck/u_TDeckState.h"
#include "foundation/u_TStringListD.h"
#include "foundation/u_TarCounters.h"

// Where RANGESUB calls with start 0 go on: for each range as written (upper
// case), how many of its cards the calls have handed out so far.
struct TRangeSubCursors {
  TStringList Names;   // upper case
  TStringList Values;  // parallel: the cards handed out
  // The start of the next block of `count` cards of the range, which the
  // block then takes: 1 for a range not seen yet. None, the cursor left as
  // it was, when the cards handed out, the block's included, would pass
  // MaxRangeSubCards (either way).
  std::optional<int> Next(const QString& name, int count);
  void Clear() {
    Names.Clear();
    Values.Clear();
  }
};

// What the script's lines read and change as they run: the labels, the
// counters, the colour registers and the RANGESUB cursors. Validation works
// out the script's own, which every build starts from; a build changes its
// own card by card (TBuildRun::Values) and hands them to the deck when it
// ends, for the windows to read.
struct TScriptValues {
  TStringList LabelNames;   // upper case in square brackets
  TStringList LabelValues;  // parallel: raw values
  TarCounters Counters;
  TDeckColorMemory Colors;
  TRangeSubCursors RangeSubs;
};
