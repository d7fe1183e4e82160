// The 1,000-card poker deck built by the real program from the command line:
// with THREADS 8 to one PNG per card and to one PDF of A4 sheets of 3 x 3,
// and in one process to one PDF. Prints cards per second and the peak memory
// of the whole process tree (the program and its copies together), sampled
// every few milliseconds; then the time of validation alone, in this process.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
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

TRun RunProgram(const QStringList& args) {
  TRun run;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const double cpuBefore = ChildrenCpuSeconds();
  QElapsedTimer timer;
  timer.start();
  p.start(QStringLiteral(PLYVANE_BINARY), args);
  if (!p.waitForStarted(10000)) return run;
  while (!p.waitForFinished(10)) run.peakMiB = std::max(run.peakMiB, TreeRssMiB(p.processId()));
  run.seconds = timer.elapsed() / 1000.0;
  run.exitCode = p.exitCode();
  run.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
  return run;
}

void Report(const char* what, const TRun& run) {
  if (run.exitCode != 0) {
    std::printf("%s: FAILED (exit code %d)\n", what, run.exitCode);
    return;
  }
  // On a busy machine the wall time says little: the processor time of all
  // processes shows what the work costs.
  std::printf(
      "%s: %d cards in %.2f s: %.1f cards/s; processor time %.2f s; peak memory of all processes %.0f MiB"
      " (load average %.1f)\n",
      what, kCards, run.seconds, kCards / run.seconds, run.cpuSeconds, run.peakMiB, LoadAverage());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir parallel, single;
  WritePokerDeck(parallel.path(), "THREADS=8\n");
  WritePokerDeck(single.path());
  const QString threaded = parallel.path() + QStringLiteral("/poker.voz");
  const QString plain = single.path() + QStringLiteral("/poker.voz");
  std::fflush(stdout);

  Report("THREADS 8, one PNG per card",
         RunProgram({threaded, QStringLiteral("/CREATEPNG"), QStringLiteral("/OUTPUT=") + parallel.path() + "/png/"}));
  Report("THREADS 8, one PDF of A4 sheets of 3 x 3", RunProgram({threaded, QStringLiteral("/CREATEPDF")}));
  Report("one process, one PDF of A4 sheets of 3 x 3", RunProgram({plain, QStringLiteral("/CREATEPDF")}));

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
