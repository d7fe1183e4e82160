// The poker deck built by the real program from the command line, side by
// side in one run: 1,000 cards in one process and with THREADS 2, 4 and 8,
// each to one PNG per card and to one PDF of A4 sheets of 3 x 3, then 10,000
// cards in one process to both. Prints for each the processes that built
// the cards (THREADS holds them to the processors), the wall seconds, the
// processor time per card of the program and its copies together, the peak
// memory of the whole process tree (sampled every few milliseconds) and the
// machine's load; then the time of validation alone, in this process.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <map>

#include "PokerDeck.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_TLog.h"

namespace {

// Resident memory of every process below `root` (itself included), MiB.
double TreeRssMiB(qint64 root) {
  std::map<qint64, qint64> parent;
  std::map<qint64, double> rss;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : pids) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok) continue;
    QFile status(QStringLiteral("/proc/") + name + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("PPid:")) parent[pid] = line.mid(5).trimmed().toLongLong();
      if (line.startsWith("VmRSS:")) rss[pid] = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
  }
  double total = 0;
  for (const auto& [pid, kib] : rss) {
    for (qint64 p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
      if (p == root) {
        total += kib;
        break;
      }
    }
  }
  return total;
}

struct TRun {
  double seconds = -1;
  double cpuSeconds = 0;  // user and system time of the program and its copies
  double peakMiB = 0;
  int exitCode = -1;
  int copies = 1;  // the processes that built the cards
};

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}

TRun RunProgram(const QStringList& args, int threads) {
  TRun run;
  run.copies = threads;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The copies count on every processor, as on a quiet machine: the load
  // of this benchmark's own earlier runs would hold them back (the load
  // column says how quiet the machine was).
  env.insert(QStringLiteral("PLYVANE_FREE_CORES"), QString::number(QThread::idealThreadCount()));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  const double cpuBefore = ChildrenCpuSeconds();
  QElapsedTimer timer;
  timer.start();
  p.start(QStringLiteral(PLYVANE_BINARY), args);
  if (!p.waitForStarted(10000)) return run;
  QByteArray log;
  while (!p.waitForFinished(10)) {
    run.peakMiB = std::max(run.peakMiB, TreeRssMiB(p.processId()));
    log += p.readAll();
  }
  run.seconds = timer.elapsed() / 1000.0;
  run.exitCode = p.exitCode();
  log += p.readAll();
  // The last THREADS line, if any, says how many processes built the cards.
  for (const QByteArray& line : log.split('\n')) {
    if (!line.startsWith("THREADS")) continue;
    const int at = std::max(line.indexOf(" copies of the program"), line.indexOf(" copy of the program"));
    run.copies = at < 0 ? 1 : line.left(at).split(' ').last().toInt() + (line.contains("this process and ") ? 1 : 0);
  }
  run.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
  return run;
}

void Report(const QString& what, int cards, const TRun& run) {
  if (run.exitCode != 0) {
    std::printf("%-34s FAILED (exit code %d)\n", qPrintable(what), run.exitCode);
    return;
  }
  // On a busy machine the wall time says little: the processor time of all
  // processes shows what the work costs.
  std::printf("%-34s %6d %6d %9.2f %12.2f %14.0f %6.1f\n", qPrintable(what), run.copies, cards, run.seconds,
              run.cpuSeconds * 1000.0 / cards, run.peakMiB, LoadAverage());
  std::fflush(stdout);
}

// Builds the poker deck of `cards` cards with `threads` copies (1: one
// process) to one PNG per card or to one PDF of A4 sheets of 3 x 3.
TRun BuildPoker(int cards, int threads, bool png) {
  QTemporaryDir dir;
  WritePokerDeck(dir.path(), threads > 1 ? "THREADS=" + QByteArray::number(threads) + "\n" : QByteArray(), cards);
  const QString script = dir.path() + QStringLiteral("/poker.voz");
  return RunProgram(png ? QStringList{script, QStringLiteral("/CREATEPNG"),
                                      QStringLiteral("/OUTPUT=") + dir.path() + QStringLiteral("/png/")}
                        : QStringList{script, QStringLiteral("/CREATEPDF")},
                    threads);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir single;
  WritePokerDeck(single.path());
  const QString plain = single.path() + QStringLiteral("/poker.voz");

  // Side by side in one run: one process and THREADS 2, 4 and 8 for both
  // outputs of the 1,000-card deck, then one process at 10,000 cards.
  std::printf("%-34s %6s %6s %9s %12s %14s %6s\n", "build", "procs", "cards", "wall s", "CPU ms/card",
              "peak MiB (all)", "load");
  for (const bool png : {true, false}) {
    for (const int threads : {1, 2, 4, 8}) {
      const QString what = (threads > 1 ? QStringLiteral("THREADS %1").arg(threads) : QStringLiteral("one process")) +
                           (png ? QStringLiteral(", one PNG per card") : QStringLiteral(", PDF of 3 x 3 sheets"));
      Report(what, kCards, BuildPoker(kCards, threads, png));
    }
  }
  constexpr int kLargeDeck = 10 * kCards;
  Report(QStringLiteral("one process, one PNG per card"), kLargeDeck, BuildPoker(kLargeDeck, 1, true));
  Report(QStringLiteral("one process, PDF of 3 x 3 sheets"), kLargeDeck, BuildPoker(kLargeDeck, 1, false));

  // Validation alone, in this process: the script read, the CSV linked and
  // every line checked.
  TDMBase dmBase(TDMBaseMode::Detached);
  TLog log;
  TEngine engine(&log);
  QString text;
  ReadTextFile(plain, text);
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    deck->SetFileName(plain);
    deck->SetWorkFolder(single.path());
    QElapsedTimer timer;
    timer.start();
    engine.ValidateDeck(*deck, text);
    best = std::min(best, timer.elapsed() / 1000.0);
    if (!deck->Validated) {
      std::printf("validation: FAILED\n%s\n", log.GetText().toLocal8Bit().constData());
      return 1;
    }
  }
  std::printf("validation alone: %.3f s (best of 5)\n", best);
  return 0;
}
