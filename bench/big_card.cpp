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

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "ChildRun.h"

namespace {

constexpr double kCardPixels = 5000.0 * 7500.0;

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
  const QString script = folder + QStringLiteral("/big.voz");
  if (!Write(folder + QStringLiteral("/page.html"), page) ||
      !Write(script,
             "CARDS=1\nCARDSIZE=12.7,19.05\nDPI=1000\nRECTANGLE=1,0,0,12.7,19.05,#F5E6C8\n"
             "HTMLFILE=1,page.html,0.5,0.5,11.7,18.05,#FFFFFF,0,T\n")) {
    std::fprintf(stderr, "cannot write the deck\n");
    return 1;
  }
  std::printf("big_card: a 5000 x 7500 pixel card with an HTML page (load %.1f; targets 60 s, 400 MB, 8 B/pixel)\n",
              MachineLoad());
  int failures = 0;
  const struct {
    const char* name;
    const char* output;
  } cases[] = {{"built", "/EXEC"}, {"built to PNG", "/CREATEPNG"}};
  for (const auto& c : cases) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TChildRun run = RunChild(QByteArray(PLYVANE_BINARY), {script, QLatin1String(c.output)});
    std::printf("  %-14s %6.1f s   peak %6.0f MB   %5.1f bytes a card pixel%s\n", c.name, run.WallMs / 1000, run.PeakMB,
                run.PeakMB * 1048576.0 / kCardPixels, run.Status == 0 ? "" : "   FAILED");
    if (run.Status != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
