#pragma once

#include <QtGlobal>

// How far a long piece of work has come, shown wherever someone can see it:
// the main window's two card meters, the program's entry in the desktop's
// task bar, or one line on the terminal a command-line build runs in. The
// core reports; the window program and the command line install displays.

// The states of a progress display. Codes 1 to 4 are the ones the build
// passes; any other code clears the display.
enum class TProgressState : quint8 { None = 0, Indeterminate = 1, Normal = 2, Error = 3, Paused = 4 };

TProgressState ProgressStateFromCode(int code);

class IBuildProgress {
 public:
  virtual ~IBuildProgress() = default;
  // None hides or clears the display; the other states show it.
  virtual void SetProgressState(TProgressState state) = 0;
  // `completed` of `total`; a total of 0 or less means the total is not known.
  virtual void SetProgressValue(qint64 completed, qint64 total) = 0;
};

// The program-wide display of the task bar entry (or of the terminal): absent
// until the window or the command line installs one. Every call below is a
// quiet no-op without it.

// Installs the display (not owned); nullptr removes it.
void SetTaskbarProgress(IBuildProgress* display);
// True when a display is installed.
bool TaskbarProgressInit();
bool TaskbarProgressAvailable();
// The state of the display from its code (1 indeterminate, 2 normal, 3 error,
// 4 paused, anything else none); false without a display.
bool TaskbarProgressState(int state);
// False without a display.
bool TaskbarProgressValue(qint64 completed, qint64 total);
