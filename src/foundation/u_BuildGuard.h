#pragma once

#include <atomic>

// One build at a time in this process. The card loop and validation let
// window events run, so a command given meanwhile (a key, a menu, a timer)
// could start a second build inside the first. The window's builds and
// validations and the directive wizard's preview each hold a TBuildGuard
// while they run; whatever would build, validate or edit the deck asks
// BuildRunning() first and does not start while it is true.
class TBuildGuard {
 public:
  TBuildGuard() { ++running_; }
  ~TBuildGuard() { --running_; }
  TBuildGuard(const TBuildGuard&) = delete;
  TBuildGuard& operator=(const TBuildGuard&) = delete;

  static bool BuildRunning() { return running_.load() > 0; }

 private:
  static inline std::atomic<int> running_{0};
};
