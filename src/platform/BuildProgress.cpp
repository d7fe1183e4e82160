/*
 * Passes progress reports to a single display held in one file-wide pointer, which must be cleared
 * with nullptr before the display is destroyed, since reports dereference it.
 */
#include "platform/BuildProgress.h"

namespace {

IBuildProgress* taskbarDisplay = nullptr;

}  // namespace

TProgressState ProgressStateFromCode(int code) {
  // The range test precedes the cast, so 0, 5 or -1 becomes None.
  return code >= 1 && code <= 4 ? TProgressState(code) : TProgressState::None;
}

void SetTaskbarProgress(IBuildProgress* display) {
  taskbarDisplay = display;
}

bool TaskbarProgressInit() {
  return taskbarDisplay != nullptr;
}

bool TaskbarProgressAvailable() {
  return taskbarDisplay != nullptr;
}

bool TaskbarProgressState(int state) {
  if (!taskbarDisplay) return false;
  taskbarDisplay->SetProgressState(ProgressStateFromCode(state));
  return true;
}

bool TaskbarProgressValue(qint64 completed, qint64 total) {
  if (!taskbarDisplay) return false;
  taskbarDisplay->SetProgressValue(completed, total);
  return true;
}
