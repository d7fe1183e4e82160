#pragma once

#include <QString>
#include <QtGlobal>

#include "platform/BuildProgress.h"

class QProgressBar;

// A progress bar of a window as a build meter.
class TProgressBarMeter : public IBuildProgress {
 public:
  // `hideWhenIdle`: the bar is shown only between a state and None.
  TProgressBarMeter(QProgressBar* bar, bool hideWhenIdle) : bar_(bar), hideWhenIdle_(hideWhenIdle) {}
  void SetProgressState(TProgressState state) override;
  void SetProgressValue(qint64 completed, qint64 total) override;

 private:
  QProgressBar* bar_;
  bool hideWhenIdle_;
};

// The program's entry in the desktop's task bar or dock, through the
// launcher-entry signal on the session bus that the docks of the common
// desktops read (progress, progress shown, urgent on error). It exists only
// where a session bus answers; everywhere else there is no task bar display.
class TLauncherEntryProgress : public IBuildProgress {
 public:
  // Null when there is no session bus (or the program was built without D-Bus).
  static TLauncherEntryProgress* Create(const QString& desktopFileName);
  void SetProgressState(TProgressState state) override;
  void SetProgressValue(qint64 completed, qint64 total) override;

  // The properties of the last signal sent, for tests.
  double Progress() const { return progress_; }
  bool Visible() const { return visible_; }
  bool Urgent() const { return urgent_; }

 private:
  explicit TLauncherEntryProgress(const QString& uri) : uri_(uri) {}
  void Send();

  QString uri_;
  double progress_ = 0;
  bool visible_ = false;
  bool urgent_ = false;
  double sentProgress_ = -1;
};
