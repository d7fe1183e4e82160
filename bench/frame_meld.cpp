// FRAMEMELD over a FRAMEBOX grid of 10,000, 20,000, 40,000 and 80,000
// frames, validated as a script is: the processor seconds of the grid
// alone, of the grid with its meld, and the meld's own share (their
// difference), with that share's growth against the 10,000 frames. The
// frames are named as a pattern (b*) and as a frame reference (<b*>), which
// resolves to every frame of the grid before the meld takes them.
//
// Target: linear, the meld's share growing as the frames do (x2, x4, x8).
//
// Usage: bench_frame_meld [largest count of frames]

#include <time.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"

namespace {

double ProcessSeconds() {
  timespec t{};
  return ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) == 0 ? double(t.tv_sec) + double(t.tv_nsec) / 1e9 : 0.0;
}

// The processor seconds a validation of the script takes; negative when it
// is found not valid.
double ValidationSeconds(const QString& folder, const QString& text) {
  TLogLinesList shown;
  TLog log;
  log.SetLines(&shown);
  TEngine engine(&log);
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/meld.voz"));
  const double start = ProcessSeconds();
  engine.ValidateDeck(*deck, text);
  const double spent = ProcessSeconds() - start;
  return deck->Validated ? spent : -1;
}

// The least of three validations' processor seconds, so that the meld's
// share (a difference of two such figures) is not lost in the noise of a
// busy machine; negative when the script is not valid.
double LeastValidationSeconds(const QString& folder, const QString& text) {
  double least = ValidationSeconds(folder, text);
  for (int sitting = 1; sitting < 3 && least >= 0; ++sitting) {
    const double spent = ValidationSeconds(folder, text);
    least = spent < 0 ? spent : std::min(least, spent);
  }
  return least;
}

// A grid of `frames` frames of 0.1 by 0.1, a hundred to a row, named B1, B2, ...
QString Grid(int frames) {
  return QStringLiteral("CARDS=1\nCARDSIZE=6,9\nDPI=20\n[b]=FRAMEBOX(0,0,10,%1,0.1,0.1,N)\n").arg(frames / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TDMBase dmBase(TDMBaseMode::Detached);
  QTemporaryDir dir;
  const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 80000;
  std::printf("frame_meld: processor seconds (least of three) of a FRAMEBOX grid, of the grid with its FRAMEMELD, and of the meld\n");
  int failures = 0;
  for (const QString& call : {QStringLiteral("FRAMEMELD(b*)"), QStringLiteral("FRAMEMELD(<b*>)")}) {
    std::printf("  %s\n", qPrintable(call));
    double first = 0;
    for (int frames = 10000; frames <= largest; frames *= 2) {
      const double grid = LeastValidationSeconds(dir.path(), Grid(frames));
      const double melded = LeastValidationSeconds(dir.path(), Grid(frames) + QStringLiteral("[m]=") + call + u'\n');
      if (grid < 0 || melded < 0) ++failures;
      const double meld = melded - grid;
      if (first == 0) first = meld;
      std::printf("  %6d frames: grid %7.3f s   grid and meld %7.3f s   meld %7.3f s   x%.1f (linear x%d)%s\n", frames,
                  grid, melded, meld, first > 0 ? meld / first : 0.0, frames / 10000,
                  grid < 0 || melded < 0 ? "   NOT VALID" : "");
    }
  }
  return failures == 0 ? 0 : 1;
}
