#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The counters record every expression of a script is evaluated against: the
// ten integer counters A to J, the ten floating-point counters of the same
// letters, the bounds that the last text, image and limit directives left,
// the card being built and the line variant (frame) being run. Reading a
// counter inside an expression advances it, so the evaluator takes the record
// by reference.

// Value of Limit when a counter has none.
constexpr qint32 kNoCounterLimit = 2147483647;

// One integer counter; with IsDice set, reading it rolls dice instead.
struct TarCounter {
  qint32 Value = 0;
  bool IsDice = false;
  QString DiceRange;        // the faces, a card-range text ("1-Y")
  QString DiceNumber;       // how many dice, an expression ("X")
  QString DiceFlags;        // grouping and keep rule ("+", "+3+")
  qint32 DiceDefault1 = 0;  // stands in for a missing number before the letter
  qint32 DiceDefault2 = 0;  // stands in for a missing number after the letter
  qint32 DiceReroll = 0;    // how many "**" faces may be rolled again
  bool Defined = false;     // set by COUNTER, DICE and FOR
  bool Read = false;        // set when an expression reads the counter
  QString FirstReadText;    // the expression that read it first
  QString FirstReadOrigin;  // the origin of the line that read it first (LineOrigin)
  qint32 Step = 0;
  qint32 Limit = kNoCounterLimit;
  qint32 StartValue = 0;
};

// One floating-point counter (a counter name of two letters, as AA).
struct TarCountfl {
  double Value = 0;
  bool IsDice = false;
  QString DiceRange;
  QString DiceNumber;
  QString DiceFlags;
  qint32 DiceDefault1 = 0;
  qint32 DiceDefault2 = 0;
  qint32 DiceReroll = 0;
  bool Defined = false;
  bool Read = false;
  QString FirstReadText;
  QString FirstReadOrigin;
  double Step = 0;
  double Limit = kNoCounterLimit;
  double StartValue = 0;
};

struct TarCounters {
  std::array<TarCounter, 10> IntCounters;    // index 0 is A
  std::array<TarCountfl, 10> FloatCounters;  // index 0 is AA
  // Bounds of the last text output, in thousandths of the deck unit (TL, TT, TR, TB).
  qint32 TextLeft = 0;
  qint32 TextTop = 0;
  qint32 TextRight = 0;
  qint32 TextBottom = 0;
  // Pixel size of the image file IMAGESIZE read (IW, IH).
  qint32 ImageWidth = 0;
  qint32 ImageHeight = 0;
  // Bounds set by IMAGELIMIT or every drawn element, in thousandths of the deck unit (PL, PT, PR, PB).
  qint32 LimitLeft = 0;
  qint32 LimitTop = 0;
  qint32 LimitRight = 0;
  qint32 LimitBottom = 0;
  qint32 CardNumber = 0;        // -1 in the program-wide record: no card
  qint32 FrameNumber = 0;       // the line variant being run; -1 in the program-wide record
  double FitFontSize = 0;       // TF
  double StartFontSize = 0;     // TO
  bool ManualCounters = false;  // auto_counters is off: reading does not advance
  // The origin of the script line being run (TDeck::LineOrigin), recorded
  // with a counter's first read; empty outside the lines of a card.
  QString LineOrigin;

  // Every counter gets the value, loses its definition, dice and limit.
  void ResetCounterValues(qint32 value);
  // All counters 0, counter D a six-sided die ("1-Y" rolled "X" times, X and
  // Y defaulting to 1 and 6), every field after the counters 0.
  void ResetCounters();
};

// The program-wide record that validation, range expansion and the page
// header and footer evaluate against, where no card is being built: card and
// frame number -1, counter D counted as read.
TarCounters& GlobalCounters();
void ResetGlobalCounters();
