// One big card from the command line: a 12.7 x 19.05 cm card at 1000 dpi
// (5000 x 7500 pixels) with an HTML page over the whole card, built without
// output and built to a PNG file, timed from outside, with the program's
// peak memory and what it comes to for each card pixel.
//
// Targets: within 60 s and 400 MB for the build; at most 8 bytes a card
// pixel (the card's bitmap and one working copy; the HTML page is painted in
// bands).
//
// Usage: bench_big_card
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

constexpr double kCardPixels = 5000.0 * 7500.0;

struct TRun {
  double Seconds = 0;
  double PeakMB = 0;
  int Status = -1;
};

TRun RunOnce(const QByteArray& program, const std::vector<QByteArray>& arguments) {
  std::vector<QByteArray> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (QByteArray& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  QElapsedTimer timer;
  timer.start();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  TRun run;
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.Seconds = timer.nsecsElapsed() / 1e9;
  run.PeakMB = usage.ru_maxrss / 1024.0;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

double Load() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}

bool Write(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

int main() {
  QTemporaryDir dir;
  const QString folder = dir.path();
  QByteArray page = "<h1>Rules</h1>";
  for (int i = 0; i < 40; ++i)
    page +=
        "<p>Draw a card at the start of your turn. Play one land, then attack with the creatures that have been "
        "under your control since the turn began.</p>";
  const QByteArray script = (folder + QStringLiteral("/big.voz")).toLocal8Bit();
  if (!Write(folder + QStringLiteral("/page.html"), page) ||
      !Write(QString::fromLocal8Bit(script),
             "CARDS=1\nCARDSIZE=12.7,19.05\nDPI=1000\nRECTANGLE=1,0,0,12.7,19.05,#F5E6C8\n"
             "HTMLFILE=1,page.html,0.5,0.5,11.7,18.05,#FFFFFF,0,T\n")) {
    std::fprintf(stderr, "cannot write the deck\n");
    return 1;
  }
  std::printf("big_card: a 5000 x 7500 pixel card with an HTML page (load %.1f; targets 60 s, 400 MB, 8 B/pixel)\n",
              Load());
  int failures = 0;
  const struct {
    const char* name;
    const char* output;
  } cases[] = {{"built", "/EXEC"}, {"built to PNG", "/CREATEPNG"}};
  for (const auto& c : cases) {
    const TRun run = RunOnce(QByteArray(PLYVANE_BINARY), {script, QByteArray(c.output)});
    std::printf("  %-14s %6.1f s   peak %6.0f MB   %5.1f bytes a card pixel%s\n", c.name, run.Seconds, run.PeakMB,
                run.PeakMB * 1048576.0 / kCardPixels, run.Status == 0 ? "" : "   FAILED");
    if (run.Status != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
