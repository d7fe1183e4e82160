#pragma once

#include <atomic>

// One build at a time in this process. The card loop and validation let
// window events run, so a command given meanwhile (a key, a menu, a timer)
// could start a second build inside the first. The window's builds and
// validations, the visual editor (which draws through the engine on the
// deck) and the directive wizard's preview each hold a TBuildGuard while
// they run; whatever would build, validate or edit the deck asks
// BuildRunning() first and does not start while it is true.
class TBuildGuard {
 public:
  TBuildGuard() { ++running_; }
  ~TBuildGuard() { --running_; }
  TBuildGuard(const TBuildGuard&) = delete;
  TBuildGuard& operator=(const TBuildGuard&) = delete;

  static bool BuildRunning() { return running_.load() > 0; }

  // The holder of a guard waits for the user in a window of its own: a
  // validation for the input dialog's answers, the visual editor for the
  // edits of its block. While it waits, and nothing else runs inside it,
  // WaitingForUser() is true: the previews its windows draw on decks of
  // their own (TDirectivePreview) may run, and nothing else may start.
  class TUserWait {
   public:
    TUserWait() : before_(waitingAt_.exchange(running_.load())) {}
    ~TUserWait() { waitingAt_ = before_; }
    TUserWait(const TUserWait&) = delete;
    TUserWait& operator=(const TUserWait&) = delete;

   private:
    int before_;
  };
  static bool WaitingForUser() {
    const int at = waitingAt_.load();
    return at > 0 && at == running_.load();
  }

 private:
  static inline std::atomic<int> running_{0};
  static inline std::atomic<int> waitingAt_{0};  // the guards held where the user is waited for
};
