/*
 * Handles the four trace lists as one set, cleared and appended together.
 */
#include "deck/u_DeckTraces.h"

TDeckTraces::TDeckTraces() {
  // Set before any entry arrives, so sorting and the duplicate rule cover each label range added
  // later.
  LabelRangeTrace.SetSorted(true);
  LabelRangeTrace.SetDuplicates(TDuplicates::Ignore);
}

void TDeckTraces::Clear() {
  for (TStringList* list : {&CounterTrace, &IfTrace, &LabelRangeTrace, &ColorsTrace}) list->Clear();
}

void TDeckTraces::Append(const TDeckTraces& later) {
  CounterTrace.AddStrings(later.CounterTrace);
  IfTrace.AddStrings(later.IfTrace);
  LabelRangeTrace.AddStrings(later.LabelRangeTrace);
  ColorsTrace.AddStrings(later.ColorsTrace);
}
