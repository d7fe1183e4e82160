// The fit search of HTMLTEXT: the decrement (and page width) of each trial.
#include "engine/textimage/html/u_HtmlFit.h"

#include <cmath>

#include "platform/Compositor.h"

bool FitNeedsShrink(const THtmlFitSize& measured, const THtmlFitSize& box, const THtmlFitSize& previous,
                    bool widthOnly) {
  if (widthOnly) return measured.Width != previous.Width && measured.Width > box.Width;
  if (measured.Width == previous.Width) return measured.Height > box.Height;
  return measured.Width > box.Width || measured.Height > box.Height;
}

void InitHiddenAlphaSpec(TAlphaSpec& alpha) {
  const int start = alpha.StartLevel;
  InitAlphaSpec(alpha);
  alpha.Level = 0;
  alpha.StartLevel = start;
}

THtmlFitSearch::THtmlFitSearch(int engine, THtmlFitKind kind, double decrement, int multiplier, double step,
                               int minWidthPercent)
    : engine_(engine),
      kind_(kind),
      decrement_(std::isfinite(decrement) ? decrement : 0),
      // A step or multiplier that does not move the decrement forward would
      // repeat the same trial for ever.
      multiplier_(multiplier >= 1 ? multiplier : 1),
      step_(std::isfinite(step) && step > 0 ? step : 1),
      minWidthPercent_(minWidthPercent) {}

bool THtmlFitSearch::AfterTrial(const THtmlFitSize& size, bool fontFloor) {
  ++trials_;
  if (kind_ == THtmlFitKind::None || engine_ == 0) return Stop(THtmlFitOutcome::Fitted);
  if (fontFloor) {
    // A font that would vanish keeps its size, so this trial's text is no
    // smaller than the last one: the smallest text whose fonts all stayed
    // above zero is drawn instead.
    if (failedYet_) decrement_ = last_;
    return Stop(THtmlFitOutcome::FontFloor);
  }
  if (lastTrial_) return Stop(THtmlFitOutcome::Fitted);
  bool going = false;
  if (engine_ == 1) {
    if (kind_ != THtmlFitKind::Shrink) return Stop(THtmlFitOutcome::NotHere);
    going = ShrinkInternal(FitNeedsShrink(size, box_, previous_, widthOnly_));
    previous_ = size;
  } else if (kind_ == THtmlFitKind::Shrink) {
    going = ShrinkBrowser(FitNeedsShrink(size, box_, previous_, widthOnly_));
    previous_ = size;
  } else {
    if (trials_ == 1) box_.Width = size.Width;
    going = Grow(size, FitNeedsShrink(size, box_, previous_, widthOnly_));
  }
  if (going && trials_ >= kMaxTrials) return Stop(THtmlFitOutcome::TooManyTrials);
  return going;
}

// The internal engine is cheap: one step at a time. The last decrement
// found too big is kept so that a later search can start next to the fit.
bool THtmlFitSearch::ShrinkInternal(bool tooBig) {
  if (!tooBig) return Stop(THtmlFitOutcome::Fitted);
  last_ = decrement_;
  failedYet_ = true;
  decrement_ += step_;
  return true;
}

// The browsers are slow: big jumps while too big, then back from the last
// decrement that was too big in halved jumps. A text that fits at the
// starting decrement stays at it: nothing was too big, so there is nothing
// to search between (and a second search from the cache ends the same way).
bool THtmlFitSearch::ShrinkBrowser(bool tooBig) {
  if (tooBig) {
    last_ = decrement_;
    failedYet_ = true;
    decrement_ += multiplier_ * step_;
    return true;
  }
  if (!failedYet_) return Stop(THtmlFitOutcome::Fitted);
  if (multiplier_ != 1) {
    multiplier_ = std::max(multiplier_ / 2, 1);
    decrement_ = last_ + multiplier_ * step_;
    return true;
  }
  return Stop(THtmlFitOutcome::Fitted);
}

bool THtmlFitSearch::Grow(const THtmlFitSize& size, bool tooBig) {
  const bool narrow = kind_ == THtmlFitKind::Narrow;
  if (tooBig) {
    // Back to the last size that fitted.
    if (narrow) {
      measurePercent_ += 5;
      drawnPercent_ = measurePercent_;
    } else {
      decrement_ += step_;
    }
    if (trials_ == 1) return Stop(THtmlFitOutcome::Fitted);
    lastTrial_ = true;
    return true;
  }
  if (narrow) {
    measurePercent_ -= 5;
    if (measurePercent_ < minWidthPercent_ || measurePercent_ < 5) {
      measurePercent_ += 5;
      drawnPercent_ = measurePercent_;
      lastTrial_ = true;
    }
  } else {
    decrement_ -= step_;
  }
  if (size == previous_) return Stop(THtmlFitOutcome::NoGrowth);
  previous_ = size;
  return true;
}
