#pragma once

#include <QString>

// How the card ranges of the lines are read at the line being run: the
// offset RANGE adds to every card number of a range, the pairing BASERANGE
// chooses for a sequence's items, and the cards AUTORANGE has given out so
// far. A validation keeps its own, which finds how many cards AUTORANGE
// gives out; a build keeps its own (TBuildRun::Ranges), which every card
// starts again.
struct TRangeReading {
  // 1: a sequence's items go card by card (BASERANGE ON, or the setting
  // "baserange_on"); 2: range by range (BASERANGE OFF); 0: range by range
  // unless the line reads LABELRANGE.
  int BaseRange = 0;
  int RangeOffset = 0;
  int AutoRangeLast = 0;                        // the last card AUTORANGE gave out
  QString AutoRangeExpr = QStringLiteral("0");  // the expression AUTORANGE's braced counts add up to

  // What every validation and every card starts from.
  static TRangeReading Start(bool baseRangeOn) {
    TRangeReading r;
    r.BaseRange = baseRangeOn ? 1 : 0;
    return r;
  }
};
