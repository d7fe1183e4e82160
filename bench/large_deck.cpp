// Scale benchmark: small cards (2.5 x 3.5 cm at 100 dpi) linked to a CSV file
// of 1,000 and of 10,000 rows, each card a background, a rectangle in the
// row's colour and two texts from the row, from the script to one PNG per
// card in this process. Prints the time per card of each size and their
// ratio.
//
// Targets: the time per card at 10,000 cards within 1.5 times that at 1,000
// (the work of a card does not grow with the deck), and 10,000 cards in under
// 30 s on one core.
//
// Usage: bench_large_deck [small count] [large count]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_ScriptRun.h"

namespace {

QString WriteDeck(const QString& folder, int cards) {
  QFile csv(folder + QStringLiteral("/cards.csv"));
  csv.open(QIODevice::WriteOnly);
  QTextStream out(&csv);
  out << "Name,Color,Power\n";
  static const char* const kColors[] = {"#C02020", "#20A040", "#2040C0", "#D0A000", "#802080"};
  for (int i = 0; i < cards; ++i) out << "Card " << i + 1 << ',' << kColors[i % 5] << ',' << (i * 7) % 100 << '\n';
  csv.close();

  const QString name = folder + QStringLiteral("/cards.voz");
  QFile script(name);
  script.open(QIODevice::WriteOnly);
  script.write(
      "LINK=cards.csv\n"
      "CARDSIZE=2.5,3.5\n"
      "DPI=100\n"
      "RECTANGLE=,0,0,100%,100%,#F4F0E6\n"
      "RECTANGLE=,0.2,0.2,2.1,1,[Color]\n"
      "FONT=Arial,8,B,#000000\n"
      "TEXT=,[Name],0.2,1.4,2.1,0.8,CENTER,CENTER\n"
      "FONT=Arial,7,,#404040\n"
      "TEXT=,power [Power],0.2,2.4,2.1,0.6,CENTER,CENTER\n");
  return name;
}

struct TRunFigures {
  int cards = 0;
  double seconds = -1;  // script to PNG files
  double build = -1;    // validation and build only
};

TRunFigures Run(int cards) {
  TRunFigures f;
  f.cards = cards;
  QTemporaryDir dir;
  const QString script = WriteDeck(dir.path(), cards);
  TLog log;
  TScriptRun run;
  QElapsedTimer timer;
  timer.start();
  if (ValidateAndBuild(script, TScriptRunOptions(), log, run) != TScriptRunResult::Built) {
    std::fprintf(stderr, "the deck of %d cards did not build:\n%s\n", cards, log.GetText().toLocal8Bit().constData());
    return f;
  }
  f.build = timer.nsecsElapsed() / 1e9;
  TSaveImagesRequest request;
  request.Path = script;
  request.Format = TImageFormat::Png;
  request.OutputFolder = dir.path() + QStringLiteral("/png");
  const TSaveImagesResult saved = SaveImages(run.Deck->OwnLine(), request, nullptr);
  f.seconds = timer.nsecsElapsed() / 1e9;
  if (saved.Files.size() != cards)
    std::fprintf(stderr, "%lld files for %d cards\n", qlonglong(saved.Files.size()), cards);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForBatchRuns();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TDMBase dmBase(TDMBaseMode::Detached);
  const int small = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
  const int large = argc > 2 ? std::max(1, atoi(argv[2])) : 10000;

  const TRunFigures a = Run(small);
  const TRunFigures b = Run(large);
  if (a.seconds < 0 || b.seconds < 0) return 1;
  const double perA = a.seconds / a.cards * 1000, perB = b.seconds / b.cards * 1000;
  std::printf("large_deck: CSV-linked cards of 2.5 x 3.5 cm at 100 dpi to PNG\n");
  std::printf("  %6d cards: %.2f s (build %.2f s), %.3f ms a card\n", a.cards, a.seconds, a.build, perA);
  std::printf("  %6d cards: %.2f s (build %.2f s), %.3f ms a card\n", b.cards, b.seconds, b.build, perB);
  std::printf("  per-card ratio: %.2f (target <= 1.5); %d cards in %.1f s (target < 30 s)\n", perB / perA, b.cards,
              b.seconds);
  return 0;
}
