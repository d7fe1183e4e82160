#pragma once

#include "foundation/u_TStringListD.h"

// The five trace lists shown on the value pages of the log window.
struct TDeckTraces {
  TDeckTraces();
  TStringList CounterTrace;
  TStringList IfTrace;
  TStringList LabelRangeTrace;  // sorted, duplicates ignored
  TStringList ColorsTrace;
  TStringList HtmlKeyTrace;
  void Clear();
  // Another's entries after these (the label ranges kept sorted, without repeats).
  void Append(const TDeckTraces& later);
};
