// Hostile-input benchmark: scripts made to make the validator or the label
// substitution work for the square of their size, each timed at a tenth of
// its size and at its full size. Linear work shows as a ratio near 10.
//
//   a 1 MB expression line (CARDSIZE={1+1+...}; refused past the expression
//     limit with an error)
//   100,000 nested braces in a TEXT parameter (substitution and a one-card
//     build)
//   a chain of 10,000 label aliases ([A0]=[A1], [A1]=[A2], ...)
//   30,000 independent labels
//   a CSV file of 100,000 columns
//   20,000 cards of a line whose range is written out, and of one whose
//     range is held in a label ([x]=RANGEREP(1-n,2)): a card reads a range
//     written out, an item a card; the same with a "|" sequence picked per
//     card, and with a TEXT and a COPY line, which read their ranges on
//     roads of their own
//   20,000 cards of a line with ";" groups whose range is held in a label
//     as every card written out ([x]="1,2,...,n"): the groups are picked
//     for each card; the same with groups picked in turn from a "|" sequence
//   FRAMEMELD of 40,000 frames (against 10,000), and their definitions alone
//   40,000 frame lines of one name, each in its own place (the second label
//     step meets each again)
//   FRAMETRANS of 40,000 frames with a root (each new frame is named after
//     the frame found at the old one's place)
//   FRAMEIMAGE over 40,000 frames
//   one RECTANGLE line over all 20,000 frames of one name (the line runs
//     once a frame)
//
// Target: each full size in seconds, every ratio near linear; the range held
// in a label about as fast as the one written out.
//
// Usage: bench_hostile_inputs [part of a case name]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_TLog.h"

namespace {

struct TCase {
  const char* name;
  int full;  // the full size
  // Runs the case at size n; false when it did not end as expected.
  std::function<bool(int n)> run;
  int smaller = 0;  // the size it is compared at; 0: a tenth of the full size
};

double Seconds(const std::function<bool(int)>& run, int n, bool& ok) {
  QElapsedTimer timer;
  timer.start();
  ok = run(n);
  return timer.nsecsElapsed() / 1e9;
}

// Validates (and with `build`, builds) a script in a fresh deck of the folder;
// true when the validation ended as `valid` says (1 valid, 0 not, -1 either).
bool Validate(const QString& folder, const QString& text, int valid, bool build = false) {
  TLogLinesList shown;
  TLog log;
  log.SetLines(&shown);
  TEngine engine(&log);
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/hostile.voz"));
  engine.ValidateDeck(*deck, text);
  if (valid >= 0 && deck->Validated != (valid == 1)) {
    std::fprintf(stderr, "validation %s:\n%s\n", deck->Validated ? "passed" : "failed",
                 qPrintable(shown.Lines().join(QLatin1Char('\n')).left(2000)));
    return false;
  }
  if (build && deck->Validated) engine.BuildDeck(*deck);
  return true;
}

// n frame lines <f1> .. <fn> on a grid of 200 columns; with `oneName`,
// all of them <f>.
QString FrameLines(int n, bool oneName = false) {
  QString s;
  for (int i = 0; i < n; ++i)
    s += QStringLiteral("<f%1>=%2,%3,0.1,0.1\n")
             .arg(oneName ? QString() : QString::number(i + 1))
             .arg((i % 200) * 0.1)
             .arg((i / 200) * 0.1);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TDMBase dmBase(TDMBaseMode::Detached);
  QTemporaryDir dir;
  const QString folder = dir.path();

  QImage map(200, 200, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) map.setPixel(x, y, qRgb(0, 0, 0));
  map.save(folder + QStringLiteral("/map.png"));
  const QString card = QStringLiteral("CARDSIZE=6,9\nDPI=20\n");
  // n cards of a line (its range [x]) whose range is held in a label.
  const auto heldRange = [&](int n, const char* line) {
    return Validate(folder,
                    QStringLiteral("CARDS=%1\n").arg(n) + card +
                        QStringLiteral("[x]=RANGEREP(1-%1,2)\n%2\n").arg(n).arg(QLatin1String(line)),
                    1, true);
  };

  // n cards of a rectangle whose box is given in ";" groups, over a range
  // held in a label that writes out every card.
  const auto groupsOverHeldRange = [&](int n, const char* box) {
    QStringList cards;
    for (int i = 1; i <= n; ++i) cards << QString::number(i);
    return Validate(folder,
                    QStringLiteral("CARDS=%1\n").arg(n) + card + QStringLiteral("[x]=\"%1\"\n").arg(cards.join(u',')) +
                        QStringLiteral("RECTANGLE=[x],%1,#000000\n").arg(box),
                    1, true);
  };

  const TCase cases[] = {
      {"expression line (bytes)", 1000000,
       [&](int n) {
         QString sum(n / 2, QLatin1Char('+'));
         for (qsizetype i = 0; i < sum.size(); i += 2) sum[i] = QLatin1Char('1');
         return Validate(folder, QStringLiteral("CARDSIZE={") + sum + QStringLiteral("},9\n"), 0);
       }},
      {"nested braces, substitution", 100000,
       [&](int n) {
         TarCounters counters;
         const QString text = QString(n, QLatin1Char('{')) + QLatin1Char('1') + QString(n, QLatin1Char('}'));
         return SubstituteLabels(text, counters, nullptr, true) == QLatin1String("1");
       }},
      {"nested braces, TEXT card", 100000,
       [&](int n) {
         const QString text = QString(n, QLatin1Char('{')) + QLatin1Char('1') + QString(n, QLatin1Char('}'));
         return Validate(
             folder, QStringLiteral("CARDS=1\nCARDSIZE=6,9\nDPI=50\nTEXT=1,\"") + text + QStringLiteral("\",0,0,6,9\n"),
             1, true);
       }},
      {"label alias chain (links)", 10000,
       [&](int n) {
         QString s = QStringLiteral("CARDS=1\nCARDSIZE=6,9\n");
         for (int i = 0; i < n; ++i) s += QStringLiteral("[A%1]=[A%2]\n").arg(i).arg(i + 1);
         s += QStringLiteral("[A%1]=5\nRECTANGLE=,0,0,[A0],1,#000000\n").arg(n);
         return Validate(folder, s, -1);
       }},
      {"label alias chain, defined last first", 10000,
       [&](int n) {
         QString s = QStringLiteral("CARDS=1\nCARDSIZE=6,9\n[A%1]=5\n").arg(n);
         for (int i = n - 1; i >= 0; --i) s += QStringLiteral("[A%1]=[A%2]\n").arg(i).arg(i + 1);
         s += QStringLiteral("RECTANGLE=,0,0,[A0],1,#000000\n");
         return Validate(folder, s, 1);
       }},
      {"independent labels", 30000,
       [&](int n) {
         QString s = QStringLiteral("CARDS=1\nCARDSIZE=6,9\n");
         for (int i = 0; i < n; ++i) s += QStringLiteral("[L%1]=%1\n").arg(i);
         s += QStringLiteral("RECTANGLE=,0,0,[L%1],1,#000000\n").arg(n - 1);
         return Validate(folder, s, 1);
       }},
      {"CSV columns", 100000,
       [&](int n) {
         QFile csv(folder + QStringLiteral("/columns.csv"));
         csv.open(QIODevice::WriteOnly);
         QByteArray header, row;
         for (int i = 0; i < n; ++i) {
           header += (i ? "," : "") + QByteArray("c") + QByteArray::number(i);
           row += (i ? ",x" : "x");
         }
         csv.write(header + '\n' + row + '\n');
         csv.close();
         return Validate(folder, QStringLiteral("CARDSIZE=6,9\nLINK=columns.csv\nRECTANGLE=,0,0,1,1,#000000\n"), 1);
       }},
      {"range written out (cards)", 20000,
       [&](int n) {
         return Validate(
             folder,
             QStringLiteral("CARDS=%1\n").arg(n) + card + QStringLiteral("RECTANGLE=1-%1,0,0,1,1,#000000\n").arg(n), 1,
             true);
       }},
      {"range held in a label (cards)", 20000, [&](int n) { return heldRange(n, "RECTANGLE=[x],0,0,1,1,#000000"); }},
      {"range held in a label, a sequence (cards)", 20000,
       [&](int n) { return heldRange(n, "RECTANGLE=[x],0,0,1,1,#000000|#FF0000"); }},
      {"range held in a label, TEXT (cards)", 20000, [&](int n) { return heldRange(n, "TEXT=[x],hello,0,0,3,1"); }},
      {"range held in a label, COPY (cards)", 20000, [&](int n) { return heldRange(n, "COPY=[x],0,0,1,1,2,2,1,1"); }},
      {"';' groups, range in a label (cards)", 20000, [&](int n) { return groupsOverHeldRange(n, "0;0.5,0,1,1"); }},
      {"';' in turn, range in a label (cards)", 20000,
       [&](int n) { return groupsOverHeldRange(n, "0;0.5|0.5;0,0.5,0.5"); }},
      // A value holds at most 1,000 frame references: the frames are named
      // by one mask.
      {"FRAMEMELD (frames)", 40000,
       [&](int n) {
         return Validate(folder,
                         QStringLiteral("CARDS=1\n") + card + FrameLines(n) + QStringLiteral("[m]=FRAMEMELD(f*)\n"), 1);
       },
       10000},
      {"frames alone, to compare (frames)", 40000,
       [&](int n) { return Validate(folder, QStringLiteral("CARDS=1\n") + card + FrameLines(n), 1); }, 10000},
      {"frame lines of one name (frames)", 40000,
       [&](int n) { return Validate(folder, QStringLiteral("CARDS=1\n") + card + FrameLines(n, true), 1); }, 4000},
      {"FRAMETRANS with a root (frames)", 40000,
       [&](int n) {
         return Validate(
             folder,
             QStringLiteral("CARDS=1\n") + card + FrameLines(n) + QStringLiteral("[g]=FRAMETRANS(f*,1,1,0,0,S,0,F)\n"),
             1);
       }},
      {"FRAMEIMAGE (frames)", 40000,
       [&](int n) {
         return Validate(folder,
                         QStringLiteral("CARDS=1\n") + card + FrameLines(n) +
                             QStringLiteral("[k]=FRAMEIMAGE(f*,map.png,#000000)\n"),
                         1);
       }},
      {"one line over the frames of a name (frames)", 20000,
       [&](int n) {
         return Validate(
             folder,
             QStringLiteral("CARDS=1\n") + card + FrameLines(n, true) + QStringLiteral("RECTANGLE=1,<f>,#000000\n"), 1,
             true);
       },
       2000},
  };

  std::printf("hostile_inputs: seconds at a smaller size and at the full size (linear: the ratio of the sizes)\n");
  int failures = 0;
  const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  for (const TCase& c : cases) {
    if (!QString::fromLatin1(c.name).contains(only)) continue;
    bool okSmall = false, okFull = false;
    const int smaller = c.smaller > 0 ? c.smaller : c.full / 10;
    const double small = Seconds(c.run, smaller, okSmall);
    const double full = Seconds(c.run, c.full, okFull);
    std::printf("  %-40s %8d: %7.3f s   %8d: %7.3f s   ratio %5.1f (linear %.0f)%s\n", c.name, smaller, small, c.full,
                full, small > 0 ? full / small : 0.0, double(c.full) / smaller,
                okSmall && okFull ? "" : "   UNEXPECTED RESULT");
    if (!okSmall || !okFull) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
