// The program's start, timed from outside as a user meets it: the processor
// time (user + system) and the wall time of `plyvane --version`, of
// `plyvane --help`, and of a one-card poker deck built to a PNG file and to
// a PDF file from the command line; and, for comparison, `--version` of the
// program proper (lib/plyvane/plyvane), which loads all its libraries. Each is run a few times after a warm-up
// and its median printed, with the machine's load.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "PokerDeck.h"

namespace {

struct TTimes {
  double Cpu = 0;   // ms
  double Wall = 0;  // ms
  int Status = -1;
};

// Runs the program once with its output thrown away.
TTimes RunOnce(const QByteArray& program, const QStringList& arguments, const QString& folder) {
  std::vector<QByteArray> args{program};
  for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.isEmpty() && chdir(folder.toLocal8Bit().constData()) != 0) _exit(127);
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TTimes t;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return t;
  t.Wall = timer.nsecsElapsed() / 1e6;
  t.Cpu =
      (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  t.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Report(const char* what, const QStringList& arguments, const QString& folder = QString(),
            const QByteArray& program = QByteArray(PLYVANE_BINARY)) {
  constexpr int kRuns = 9;
  RunOnce(program, arguments, folder);  // warm-up: the libraries in the page cache
  std::vector<double> cpu, wall;
  int status = 0;
  for (int i = 0; i < kRuns; ++i) {
    const TTimes t = RunOnce(program, arguments, folder);
    cpu.push_back(t.Cpu);
    wall.push_back(t.Wall);
    status = std::max(status, t.Status);
  }
  std::printf("%-28s CPU %7.1f ms, wall %7.1f ms (median of %d)%s\n", what, Median(cpu), Median(wall), kRuns,
              status == 0 ? "" : "  FAILED");
}

double Load() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  WritePokerDeck(dir.path(), QByteArray(), 1);
  // The runs write nothing outside the temporary folder.
  qputenv("HOME", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
  std::printf("machine load (1 min): %.2f\n", Load());
  Report("--version", {QStringLiteral("--version")});
  Report("--help", {QStringLiteral("--help")});
  const QByteArray proper =
      QFileInfo(QStringLiteral(PLYVANE_BINARY)).absolutePath().toLocal8Bit() + "/lib/plyvane/plyvane";
  Report("--version, program proper", {QStringLiteral("--version")}, QString(), proper);
  Report("one-card deck to PNG", {QStringLiteral("poker.voz"), QStringLiteral("/CREATEPNG")}, dir.path());
  Report("one-card deck to PDF", {QStringLiteral("poker.voz"), QStringLiteral("/CREATEPDF")}, dir.path());
  std::printf("machine load (1 min): %.2f\n", Load());
  return 0;
}
