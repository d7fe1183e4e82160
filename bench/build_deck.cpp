// Build benchmark: validates and builds a deck of 1,000 cards of 6.3 x 8.8 cm
// at 300 dpi (744 x 1039 pixels), five shapes per card (RECTANGLE, ELLIPSE,
// ROUNDRECT, LINE, STAR), into the memory card store, through the standard
// dispatch table. Prints cards per second and the peak memory of the process.
//
// Target: at least 150 cards per second in one process.
//
// Without the shape handlers in the tree the shapes are no-ops and the
// figure measures the card loop, the per-card reset and the store alone.
//
// Usage: bench_build_deck [card count]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"

namespace {

// The peak resident memory of this process, in kB (VmHWM).
long PeakRssKb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return -1;
}

QString Script(int cards) {
  return QStringList({
                         QStringLiteral("CARDS=%1").arg(cards),
                         QStringLiteral("CARDSIZE=6.3,8.8"),
                         QStringLiteral("DPI=300"),
                         QStringLiteral("RECTANGLE=,0.3,0.3,5.7,1.2,#C04020"),
                         QStringLiteral("ELLIPSE=,1,2,4.3,3,#20A040"),
                         QStringLiteral("ROUNDRECT=,0.5,5.4,5.3,1.6,#2040C0"),
                         QStringLiteral("LINE=,0.5,7.4,5.8,8.4,#000000,0.1"),
                         QStringLiteral("STAR=,2.2,2.6,2,2,5,0,0.5,#F0D000"),
                     })
      .join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int cards = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;

  QTemporaryDir folder;
  TLogLinesList shown;
  TLog log;
  log.SetLines(&shown);
  TEngine engine(&log);
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder.path() + QStringLiteral("/bench.voz"));

  engine.ValidateDeck(*deck, Script(cards));
  if (!deck->Validated) {
    std::fprintf(stderr, "validation failed:\n%s\n", qPrintable(shown.Lines().join(QLatin1Char('\n'))));
    return 1;
  }
  const bool shapes = TDispatchTable::Standard().Handler(QStringLiteral("RECTANGLE")) != nullptr;

  QElapsedTimer clock;
  clock.start();
  engine.BuildDeck(*deck);
  const double seconds = clock.nsecsElapsed() / 1e9;

  const TDMData* store = deck->Store();
  std::printf("build_deck: %d cards of %d x %d px, shape handlers %s\n", cards, deck->CardPixelWidth(),
              deck->CardPixelHeight(), shapes ? "registered" : "not registered (loop and store only)");
  std::printf("  stored rows: %d\n", store ? store->CardCount() : 0);
  std::printf("  time: %.2f s, %.1f cards/s (target >= 150)\n", seconds, cards / seconds);
  std::printf("  peak memory (VmHWM): %.1f MB\n", PeakRssKb() / 1024.0);
  return 0;
}
