#pragma once

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

#include "platform/BuildProgress.h"

// The progress of a command-line build as one line on the terminal, redrawn
// in place: cards done of the total, cards per second and the time left.
// Standard error that is not a terminal (a pipe, a file, a parent process
// reading it) gets nothing from it, so logs and scripts stay clean.
class TTerminalProgress : public IBuildProgress {
 public:
  // `enabled`: whether the stream is a terminal; by default asked of the stream.
  explicit TTerminalProgress(std::FILE* out = stderr);
  TTerminalProgress(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

  bool IsEnabled() const { return enabled_; }
  void SetProgressState(TProgressState state) override;
  void SetProgressValue(qint64 completed, qint64 total) override;
  // Wipes the line so that a log line can be written on a clean row; the
  // next value draws it again.
  void ClearLine();

  // "Card 57/200  23.4 cards/s  0:06 left"; rate and time left once some
  // time has passed and a card is done.
  static QString Line(qint64 completed, qint64 total, qint64 elapsedMs);

 private:
  void Draw(const QString& text);

  std::FILE* out_;
  bool enabled_;
  QElapsedTimer clock_;
  qint64 lastDrawMs_ = -1;
  int shownWidth_ = 0;     // characters of the line on screen; 0: none shown
  bool finished_ = false;  // the line shows the last card
};
