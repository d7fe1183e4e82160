// Dice benchmark: builds a deck of small cards whose every card rolls a die
// twice, once with six faces and once with 100,000, and prints the time a
// card takes with each, after a build of one card has listed the faces. A
// die's faces are listed once, so the large die costs a card about what the
// small one does; the listing itself is printed apart.
//
// Target: a card rolling the 100,000-face die takes at most twice the time
// of one rolling the six-face die.
//
// Usage: bench_dice_rolls [card count]

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"

namespace {

// Seconds a build of `cards` cards takes whose cards each log two rolls of a
// die of the faces given; negative when the deck does not validate.
double BuildSeconds(int cards, const QString& faces) {
  QTemporaryDir folder;
  TLogLinesList shown;
  TLog log;
  log.SetLines(&shown);
  TEngine engine(&log);
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder.path() + QStringLiteral("/bench.voz"));
  const QString script =
      QStringList({QStringLiteral("CARDS=%1").arg(cards), QStringLiteral("CARDSIZE=1,1"), QStringLiteral("DPI=20"),
                   QStringLiteral("DICE=,A,") + faces, QStringLiteral("LOG=,,{A} {A}")})
          .join(QLatin1Char('\n'));
  engine.ValidateDeck(*deck, script);
  if (!deck->Validated) {
    std::fprintf(stderr, "validation failed:\n%s\n", qPrintable(shown.Lines().join(QLatin1Char('\n'))));
    return -1;
  }
  QElapsedTimer clock;
  clock.start();
  engine.BuildDeck(*deck);
  return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int cards = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
  const double listing = BuildSeconds(1, QStringLiteral("1-100000"));
  const double small = BuildSeconds(cards, QStringLiteral("1-6"));
  const double large = BuildSeconds(cards, QStringLiteral("1-100000"));
  if (listing < 0 || small < 0 || large < 0) return 1;
  std::printf("dice_rolls: %d cards, two rolls a card\n", cards);
  std::printf("  first card of the 1-100000 die (its faces listed): %.1f ms\n", listing * 1000);
  std::printf("  1-6:      %.3f ms a card\n", small * 1000 / cards);
  std::printf("  1-100000: %.3f ms a card\n", large * 1000 / cards);
  std::printf("  ratio: %.2f (target <= 2)\n", large / small);
  return 0;
}
