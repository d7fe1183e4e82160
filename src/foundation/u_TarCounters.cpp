/*
 * Puts a counters record into its starting state; the single program-wide record goes through the
 * same reset and then has its card number, frame number and one read mark changed.
 */
#include "u_TarCounters.h"

void TarCounters::ResetCounterValues(qint32 value) {
  for (TarCounter& c : IntCounters) {
    // A fresh counter also brings Limit back to kNoCounterLimit, and StartValue to 0 whatever the
    // value is.
    c = TarCounter();
    c.Value = value;
  }
  for (TarCountfl& c : FloatCounters) {
    c = TarCountfl();
    c.Value = value;
  }
}

void TarCounters::ResetCounters() {
  ResetCounterValues(0);
  TarCounter& d = IntCounters[3];
  d.IsDice = true;
  d.DiceRange = QStringLiteral("1-Y");
  d.DiceNumber = QStringLiteral("X");
  d.DiceFlags = QStringLiteral("+");
  d.DiceDefault1 = 1;
  d.DiceDefault2 = 6;
  d.DiceReroll = 0;
  d.Defined = true;
  d.Read = false;
  d.FirstReadText.clear();
  d.FirstReadOrigin.clear();
  TextLeft = TextTop = TextRight = TextBottom = 0;
  ImageWidth = ImageHeight = 0;
  LimitLeft = LimitTop = LimitRight = LimitBottom = 0;
  CardNumber = 0;
  FrameNumber = 0;
  FitFontSize = 0;
  StartFontSize = 0;
  ManualCounters = false;
  LineOrigin.clear();
}

namespace {

void ResetToGlobal(TarCounters& c) {
  c.ResetCounters();
  // These must follow ResetCounters, which sets both numbers to 0 and Read to false.
  c.CardNumber = -1;
  c.FrameNumber = -1;
  c.IntCounters[3].Read = true;
}

}  // namespace

TarCounters& GlobalCounters() {
  static TarCounters counters = [] {
    TarCounters c;
    ResetToGlobal(c);
    return c;
  }();
  return counters;
}

void ResetGlobalCounters() {
  // The record is refilled in place, so references handed out earlier stay valid.
  ResetToGlobal(GlobalCounters());
}
