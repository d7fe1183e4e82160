#pragma once

#include <QHash>
#include <QStringList>

#include "foundation/IUiHost.h"

class TLog;

// The host of a run without windows (command line, copies started for
// parallel rendering, tests). Nobody can answer, so every question gets its
// safe answer (No, Cancel, or an answer stored beforehand), every message and
// question is written to the log, and nothing ever waits for a person.
class THeadlessUiHost : public IUiHost {
 public:
  THeadlessUiHost() = default;

  // The log that receives messages and questions; without one they go to
  // standard error.
  void SetLog(TLog* log) { log_ = log; }
  // Answer the question of exactly this text with the given answer from now on.
  void SetStoredAnswer(const QString& question, TUiAnswer answer) { stored_.insert(question, answer); }
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void SetSilent(bool silent) { silent_ = silent; }

  void ShowMessage(const QString& text, TUiMessageKind kind = TUiMessageKind::Information) override;
  TUiAnswer Ask(const QString& text, TUiButtons buttons, TUiMessageKind kind = TUiMessageKind::Confirmation) override;
  void ProcessMessages() override;
  void SetBusy(bool busy, bool cancellable) override;
  bool IsQuiet() const override { return quiet_; }
  bool IsSilent() const override { return silent_; }
  bool IsInteractive() const override { return false; }

  bool IsBusy() const { return busy_; }
  // Every message and question text shown so far, in order.
  const QStringList& Shown() const { return shown_; }

  // The answer that does no harm: No for yes/no, Cancel where cancel is offered.
  static TUiAnswer SafeAnswer(TUiButtons buttons);

 private:
  void Report(const QString& text);

  TLog* log_ = nullptr;
  QHash<QString, TUiAnswer> stored_;
  QStringList shown_;
  bool quiet_ = false;
  bool silent_ = false;
  bool busy_ = false;
};
