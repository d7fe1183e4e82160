#pragma once

#include "foundation/u_TStringListD.h"

// The four trace lists shown on the value pages of the log window (its
// HTMLKEY page lists a build's keys, THtmlKeyTable::LogText).
struct TDeckTraces {
  TDeckTraces();
  TStringList CounterTrace;
  TStringList IfTrace;
  TStringList LabelRangeTrace;  // sorted, duplicates ignored
  TStringList ColorsTrace;
  void Clear();
  // Another's entries after these (the label ranges kept sorted, without repeats).
  void Append(const TDeckTraces& later);
};
