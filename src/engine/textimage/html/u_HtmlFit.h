#pragma once

#include <QString>

struct TAlphaSpec;

// The search of HTMLTEXT for the font decrement at which a text fits its
// box. Each trial composes the text with the current decrement, lays it out
// and hands the measured size (in card pixels) to AfterTrial, which moves the
// decrement (and, when narrowing, the page width) and says whether another
// trial follows. The search is pure arithmetic, so its trial sequence can be
// followed without an engine.

struct THtmlFitSize {
  double Width = 0;
  double Height = 0;
  bool IsZero() const { return Width == 0 && Height == 0; }
  bool operator==(const THtmlFitSize& o) const { return Width == o.Width && Height == o.Height; }
};

// Whether a measured text is too big for the box. With `widthOnly` (a text
// held on one line) only a width that changed and exceeds the box counts; a
// width equal to the previous trial's is taken as final, and only the height
// is tested then.
bool FitNeedsShrink(const THtmlFitSize& measured, const THtmlFitSize& box, const THtmlFitSize& previous,
                    bool widthOnly);

// The alpha of a render that draws nothing: the defaults with level 0.
void InitHiddenAlphaSpec(TAlphaSpec& alpha);

enum class THtmlFitKind {
  None,    // one trial
  Shrink,  // F, S: fonts shrink until the text fits
  Grow,    // J: fonts grow while the text still fits
  Narrow,  // G: the page narrows while the text still fits
};

enum class THtmlFitOutcome {
  Going,      // another trial follows
  Fitted,     // the search ended normally
  FontFloor,  // a font would shrink to nothing
  NoGrowth,   // growing changed nothing
  NotHere,    // J or G with an engine that cannot grow
  TooManyTrials,
};

class THtmlFitSearch {
 public:
  // The most trials one text may take; a search that has not ended by then
  // keeps the last trial.
  static constexpr int kMaxTrials = 100;

  // `decrement` is the starting decrement (0, a saved one or a cached one);
  // `multiplier` the first jump of the browser engines in steps.
  THtmlFitSearch(int engine, THtmlFitKind kind, double decrement, int multiplier, double step, int minWidthPercent);

  // The fit box in card pixels; the first grow trial replaces its width.
  void SetBox(const THtmlFitSize& box, bool widthOnly) {
    box_ = box;
    widthOnly_ = widthOnly;
  }
  // After a trial with the measured size and whether a font hit zero: true
  // when another trial follows.
  bool AfterTrial(const THtmlFitSize& size, bool fontFloor);

  double Decrement() const { return decrement_; }
  int Multiplier() const { return multiplier_; }
  double Step() const { return step_; }
  // The last decrement found too big (0 when none was): where a later search
  // of the same text can start, one step short of the fit.
  double Last() const { return last_; }
  int Trials() const { return trials_; }
  THtmlFitOutcome Outcome() const { return outcome_; }
  // The page width of the measurement, and of the drawn page, in percent of
  // the box's width (G).
  int MeasureWidthPercent() const { return measurePercent_; }
  int DrawnWidthPercent() const { return drawnPercent_; }
  const THtmlFitSize& Box() const { return box_; }

 private:
  bool Stop(THtmlFitOutcome outcome) {
    outcome_ = outcome;
    return false;
  }
  bool ShrinkInternal(bool tooBig);
  bool ShrinkBrowser(bool tooBig);
  bool Grow(const THtmlFitSize& size, bool tooBig);

  int engine_;
  THtmlFitKind kind_;
  double decrement_;
  int multiplier_;
  double step_;
  int minWidthPercent_;
  THtmlFitSize box_;
  bool widthOnly_ = false;
  THtmlFitSize previous_{2147483647.0, 2147483647.0};
  double last_ = 0;
  bool failedYet_ = false;
  bool lastTrial_ = false;
  int trials_ = 0;
  int measurePercent_ = 100;
  int drawnPercent_ = 100;
  THtmlFitOutcome outcome_ = THtmlFitOutcome::Going;
};
