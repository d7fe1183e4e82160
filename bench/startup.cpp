// The program's start, timed from outside as a user meets it: the processor
// time (user + system) and the wall time of `plyvane --version`, of
// `plyvane --help`, and of a one-card poker deck built to a PNG file and to
// a PDF file from the command line; and, for comparison, `--version` of the
// program proper (lib/plyvane/plyvane), which loads all its libraries. Each is run a few times after a warm-up
// and its median printed, with the machine's load.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "ChildRun.h"
#include "PokerDeck.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void Report(const char* what, const QStringList& arguments, const QString& folder = QString(),
            const QByteArray& program = QByteArray(PLYVANE_BINARY)) {
  constexpr int kRuns = 9;
  RunChild(program, arguments, folder);  // warm-up: the libraries in the page cache
  std::vector<double> cpu, wall;
  int status = 0;
  for (int i = 0; i < kRuns; ++i) {
    const TChildRun t = RunChild(program, arguments, folder);
    cpu.push_back(t.CpuMs);
    wall.push_back(t.WallMs);
    status = std::max(status, t.Status);
  }
  std::printf("%-28s CPU %7.1f ms, wall %7.1f ms (median of %d)%s\n", what, Median(cpu), Median(wall), kRuns,
              status == 0 ? "" : "  FAILED");
}


}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  WritePokerDeck(dir.path(), QByteArray(), 1);
  // The runs write nothing outside the temporary folder.
  qputenv("HOME", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toLocal8Bit());
  std::printf("machine load (1 min): %.2f\n", MachineLoad());
  Report("--version", {QStringLiteral("--version")});
  Report("--help", {QStringLiteral("--help")});
  const QByteArray proper =
      QFileInfo(QStringLiteral(PLYVANE_BINARY)).absolutePath().toLocal8Bit() + "/lib/plyvane/plyvane";
  Report("--version, program proper", {QStringLiteral("--version")}, QString(), proper);
  Report("one-card deck to PNG", {QStringLiteral("poker.voz"), QStringLiteral("/CREATEPNG")}, dir.path());
  Report("one-card deck to PDF", {QStringLiteral("poker.voz"), QStringLiteral("/CREATEPDF")}, dir.path());
  std::printf("machine load (1 min): %.2f\n", MachineLoad());
  return 0;
}
