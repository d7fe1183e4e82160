#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

#include "engine/cardloop/u_CarriedState.h"
#include "engine/cardloop/u_TBuildRun.h"

class QProcessEnvironment;

// THREADS: what a copy of the program that builds a range of cards tells the
// process that started it beside its log. It writes on its standard output,
// which only that process reads, lines that open with a mark of that build
// (so that nothing else written there reads as one): the fingerprint of the
// state its first card starts from and of the state its last card ends with,
// the LOG lines it leaves to that process to write in card order, a hash of
// the pixels of each card it hands over and of the bytes of each file it
// writes for that process. That process takes a card, a LOG line or a file
// of a copy only once all of them agree.

// What the process that starts the copies gives each of them: the mark of
// its reports, which is also the secret the processes name and check the
// pictures they share with, and the program's random seed when the cards
// start.
struct TThreadsGiven {
  QByteArray Mark;  // 32 hexadecimal digits
  quint32 Seed = 0;
};

// A new mark (from the system's random source) with this process's seed.
TThreadsGiven NewThreadsGiven();
void SetThreadsGiven(QProcessEnvironment& env, const TThreadsGiven& given);
// What this process was given, when it is a copy building a part of a deck
// for a process that checks its reports.
std::optional<TThreadsGiven> ThreadsGivenToThisCopy();

// The hash of a card's pixels as the hand-over bitmap holds them (red,
// green and blue of each pixel), keyed with the mark: 32 hexadecimal digits.
QByteArray CardPixelsHash(const QImage& picture, const QByteArray& mark);
// The hash of a file's bytes keyed with the mark; empty when it cannot be read.
QByteArray FileBytesHash(const QString& file, const QByteArray& mark);

// ---- In a copy: the reports, on standard output ----
void ReportRangeStart(const TThreadsGiven& given, int card, const TStateFingerprint& fingerprint);
void ReportRangeEnd(const TThreadsGiven& given, int card, const TStateFingerprint& fingerprint);
void ReportLogWrite(const TThreadsGiven& given, const TLogWrite& write);
void ReportCardPixels(const TThreadsGiven& given, int card, const QImage& picture);
void ReportFileWritten(const TThreadsGiven& given, const QString& file);

// ---- In the process that started it: what one copy reported ----
struct TCopyReports {
  std::optional<TStateFingerprint> Start, End;
  int StartCard = 0, EndCard = 0;
  QList<TLogWrite> Logs;
  QHash<int, QByteArray> Pixels;     // card -> CardPixelsHash
  QHash<QString, QByteArray> Files;  // file -> FileBytesHash
  // A report that did not read, more than a copy may report, or a LOG line
  // that only this process could write: the copy's cards cannot count.
  bool Unusable = false;
  QString Why;
  qint64 Bytes = 0;
};
// Takes one line of the copy's standard output; lines without the mark are
// not reports.
void TakeCopyReport(const QByteArray& line, const QByteArray& mark, TCopyReports& reports);
