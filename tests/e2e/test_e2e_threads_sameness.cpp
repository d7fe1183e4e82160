// THREADS is a speed switch: whatever the script, a deck built by copies of
// the program gives the cards, PDF pages, card files and LOG files one
// process gives, byte for byte, whether the copies' work counts or the deck
// is built again in this process. Checked on decks of every state the
// cards carry from one to the next, and on decks made at random.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <functional>
#include <set>

#include "ThreadsBuilds.h"

namespace plyvane::test {
namespace {

// The names of the files that differ between two builds, or that only one wrote.
QStringList DifferentFiles(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
  QStringList differ;
  for (auto it = a.cbegin(); it != a.cend(); ++it)
    if (!b.contains(it.key()) || b.value(it.key()) != it.value()) differ << it.key();
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (!a.contains(it.key())) differ << it.key();
  return differ;
}

// How a THREADS build went, from what it said.
enum class TRoad { Copies, Here, BuiltAgain };

struct TSameness {
  QString differ;  // empty when the two builds wrote the same
  TRoad road = TRoad::Copies;
};

// The deck (its THREADS line given by "{threads}") built in one process and
// with three copies forced, each in a folder of its own below `name`, to
// PNG files and a PDF; what differs, and the road the copies' build took.
TSameness BuildBothWays(const QString& name, const QString& deck, const QStringList& subfolders = {}) {
  TSameness result;
  QMap<QString, QByteArray> written[2];
  int exits[2] = {-1, -1};
  QString said;
  for (int way = 0; way < 2; ++way) {
    const QString folder = FreshScratchFolder(name + (way == 0 ? QStringLiteral("/one") : QStringLiteral("/copies")));
    for (const QString& sub : subfolders) QDir(folder).mkpath(sub);
    const QString script = folder + QStringLiteral("/deck.voz");
    QString text = deck;
    text.replace(QStringLiteral("{threads}"), way == 0 ? QStringLiteral("THREADS=1") : QStringLiteral("THREADS=3"));
    EXPECT_TRUE(WriteBytes(script, text.toUtf8()));
    QProcess p;
    p.setProcessEnvironment(CopiesForcedEnvironment());
    const ProgramRun run = RunPlyvaneIn(p, {script, QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEPDF")});
    exits[way] = run.exitCode;
    written[way] = WrittenBelow(folder);
    if (way == 1) said = run.stdErr;
  }
  QStringList differ = DifferentFiles(written[0], written[1]);
  if (exits[0] != exits[1]) differ.prepend(QStringLiteral("exit %1 against %2").arg(exits[1]).arg(exits[0]));
  if (written[0].isEmpty()) differ.prepend(QStringLiteral("nothing written"));
  result.differ = differ.join(QStringLiteral(", "));
  if (!result.differ.isEmpty()) result.differ += QStringLiteral("\n") + said;
  result.road = said.contains(QStringLiteral("built again in this process")) ? TRoad::BuiltAgain
                : said.contains(QStringLiteral("built in this process"))     ? TRoad::Here
                                                                             : TRoad::Copies;
  return result;
}

// Twelve cards of 3 x 4 cm, one to a small page, so that the copies paint
// their own pages of the PDF; `body` comes after the settings. With
// `handedOver`, a SAVEPDF line of the script needs the stored pictures:
// the copies hand their cards over as bitmaps.
QString SmallDeck(const QString& body, bool handedOver, int cards = 12) {
  QString deck = QStringLiteral("CARDS=%1\nCARDSIZE=3,4\nDPI=40\n{threads}\nPAGE=7,9,PORTRAIT\n").arg(cards);
  if (handedOver) deck += QStringLiteral("SAVEPDF=sheets\n");
  return deck + body;
}

// Each state a line leaves for the cards after it, set on one card only
// (after those this process weighs, before the copies' ranges), and shown
// on every card. The copies hand their cards over as bitmaps, so that they
// start whatever the state, and their ranges are checked.
TEST(E2eThreadsSameness, EveryStateTheCardsCarryGivesTheCardsOfOneProcess) {
  const struct {
    const char* directive;
    const char* body;
    const char* subfolder = nullptr;
  } rows[] = {
      {"COUNTER", "COUNTER=2,C,1,1\nFONT=Arial,14,B,#000000\nTEXT=,{C},0,0,100%,100%\n"},
      {"DICE", "SEED=77\nDICE=2,D,1-6,2\nFONT=Arial,14,B,#000000\nTEXT=,{D},0,0,100%,100%\n"},
      {"SET", "[t]=before\nSET=5,t,after\nFONT=Arial,10,,#000000\nTEXT=,«t»,0,0,100%,100%\n"},
      {"TAG", "TAG=1-12,cost,{§*2}\nFONT=Arial,10,,#000000\nTEXT=,§,0,0,100%,100%\n"},
      {"RANGE", "RANGE=1\nRECTANGLE=1-5,0,0,50%,50%,#C03030\nFONT=Arial,10,,#000000\nTEXT=,§,0,50%,100%,50%\n"},
      {"BASERANGE", "[s]=a|b|c|d\nBASERANGE=6,OFF\nFONT=Arial,10,,#000000\nTEXT=5-12,[s],0,0,100%,100%\n"},
      {"SEEDRANGE", "SEED=5\nSEEDRANGE=5,77\nDICE=1-12,D,1-20\nFONT=Arial,14,B,#000000\nTEXT=,{D},0,0,100%,100%\n"},
      {"STORE", "STORE=5,OFF\nSTORE=9,ON\nFONT=Arial,10,,#000000\nTEXT=,§,0,0,100%,100%\n"},
      {"FOLDER", "FOLDER=sub\nLOG=,cards.txt,card {§}\nFONT=Arial,10,,#000000\nTEXT=,§,0,0,100%,100%\n", "sub"},
      {"FLAGS", "FLAGS=6,TEXT,B\nFONT=Arial,10,,#000000\nTEXT=,§ card,0,0,100%,100%\n"},
      {"LOG", "LOG=,cards.txt,card {§}\nLOG=7,cards.txt\nFONT=Arial,10,,#000000\nTEXT=,§,0,0,100%,100%\n"},
      {"COLORS", "COLORS=5,#00FF00\nRECTANGLE=,0.2,0.2,2,2,#ZZZZZZ\n"},
      {"ORIGIN", "ORIGIN=5,1,1\nRECTANGLE=,0,0,1,1,#3030C0\n"},
      {"LAYER",
       "IF={§}=5\nLAYER=100,0,0,0,badge\nELLIPSE=,0.5,0.5,1,1,#C03030\nENDLAYER\nENDIF\n"
       "LAYERDRAW=6-12,badge,100,0.5,1.5\n"},
      {"AUTORANGE",
       "[first]=AUTORANGE(5)\n[rest]=AUTORANGE(7)\nRECTANGLE=[rest],0,0,100%,100%,#30C030\n"
       "BASERANGE=6,OFF\n[s]=x|y\nFONT=Arial,10,,#000000\nTEXT=[rest],[s],0,0,100%,50%\n"},
      {"SEED", "SEED=1234\nDICE=1,D,1-6,3\nFONT=Arial,14,B,#000000\nTEXT=,{D},0,0,100%,100%\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.directive);
    const TSameness same = BuildBothWays(QStringLiteral("row_") + QLatin1String(row.directive),
                                         SmallDeck(QString::fromUtf8(row.body), true),
                                         row.subfolder ? QStringList{QLatin1String(row.subfolder)} : QStringList());
    EXPECT_TRUE(same.differ.isEmpty()) << same.differ.toStdString();
  }
}

// A LOG file is a deliverable: its lines in card order, all of them, as one
// process writes them, with the copies writing their own card files.
TEST(E2eThreadsSameness, ALogFileHoldsEveryCardsLineInCardOrder) {
  const TSameness same = BuildBothWays(
      QStringLiteral("log_order"),
      SmallDeck(QStringLiteral("LOG=,cards.txt,card {§}\nFONT=Arial,10,,#000000\nTEXT=,§,0,0,100%,100%\n"), false, 40));
  EXPECT_TRUE(same.differ.isEmpty()) << same.differ.toStdString();
  EXPECT_EQ(same.road, TRoad::Copies);
  QStringList lines;
  for (int card = 1; card <= 40; ++card) lines << QStringLiteral("card %1").arg(card);
  const QString written =
      QString::fromUtf8(ReadBytes(ScratchDir() + QStringLiteral("/log_order/copies/cards.txt"))).remove(u'\r');
  EXPECT_EQ(written, lines.join(u'\n') + u'\n');
}

// ---- Decks made at random ----

// A generator of its own formula: the standard library's distributions
// differ from one library to the next.
class TDeckDice {
 public:
  explicit TDeckDice(quint32 seed) : state_(seed * 2654435761u + 1) {}
  int Below(int n) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return int((state_ >> 33) % quint64(n));
  }
  bool Coin() { return Below(2) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(int(N))];
  }

 private:
  quint64 state_;
};

// A range of the deck's cards: all, one card, or a run of them.
QString RandomRange(TDeckDice& dice, int cards) {
  switch (dice.Below(4)) {
    case 0:
      return QString();
    case 1:
      return QString::number(1 + dice.Below(cards));
    default: {
      const int first = 1 + dice.Below(cards), last = first + dice.Below(cards - first + 1);
      return QStringLiteral("%1-%2").arg(first).arg(last);
    }
  }
}

// A deck of `cards` cards whose lines change the state the cards carry
// (counters, dice, labels, colour registers, the range offset and pairing,
// seeds, the store switch, the working folder, flags, LOG files, named
// layers, ORIGIN) and show it on every card, in an order of their own.
QString RandomDeck(quint32 seed, int cards, bool handedOver) {
  TDeckDice dice(seed);
  QString deck = SmallDeck(QString(), handedOver, cards);
  deck += QStringLiteral("[lab]=alpha|beta|gamma\n[t]=start\n");
  // Dice need a seed: without one, one process draws other dice at every run too.
  deck += QStringLiteral("SEED=%1\n").arg(1 + dice.Below(100000));
  if (dice.Coin()) deck += QStringLiteral("[blk]=AUTORANGE(%1)\n[more]=AUTORANGE(3)\n").arg(1 + dice.Below(cards / 2));
  const char* const letters[] = {"A", "B", "C"};
  const char* const colors[] = {"#C03030", "#30C030", "#3030C0", "#E0A020"};
  const char* const words[] = {"red", "blue", "{§}", "{A}", "[lab]", "«t»"};
  // Some decks set every card's state afresh on every card (their lines
  // cover the whole deck, their dice are seeded card by card): the copies'
  // cards count there.
  const bool everyCard = seed % 3 == 0;
  if (everyCard) deck += QStringLiteral("SEEDRANGE=,77\n");
  const int lines = 8 + dice.Below(8);
  bool layer = false;
  for (int i = 0; i < lines; ++i) {
    const QString r = everyCard ? QString() : RandomRange(dice, cards);
    switch (dice.Below(17)) {
      case 0:
        deck +=
            QStringLiteral("COUNTER=%1,%2,%3,%4\n").arg(r, dice.Pick(letters)).arg(dice.Below(5)).arg(dice.Below(3));
        break;
      case 1:
        deck += QStringLiteral("DICE=%1,D,1-6,%2\n").arg(r).arg(1 + dice.Below(3));
        break;
      case 2:
        deck += QStringLiteral("SET=%1,t,%2\n").arg(r, dice.Pick(words));
        break;
      case 3:
        deck += QStringLiteral("COLORS=%1,%2\n").arg(r, dice.Pick(colors));
        break;
      case 4:
        deck += QStringLiteral("ORIGIN=%1,0.%2,0.%3\n").arg(r).arg(dice.Below(9)).arg(dice.Below(9));
        break;
      case 5:
        deck += QStringLiteral("BASERANGE=%1,%2\n").arg(r, dice.Coin() ? "ON" : "OFF");
        break;
      case 6:
        deck += QStringLiteral("SEEDRANGE=%1,%2\n").arg(r).arg(1 + dice.Below(1000));
        break;
      case 7:
        deck += QStringLiteral("RANGE=%1\n").arg(dice.Below(3));
        break;
      case 8:
        deck += QStringLiteral("TAG=%1,cost,{§}\n").arg(r);
        break;
      case 9:
        deck += QStringLiteral("STORE=%1,%2\n").arg(r, dice.Below(3) == 0 ? "OFF" : "ON");
        break;
      case 10:
        deck += QStringLiteral("FOLDER=%1\n").arg(dice.Coin() ? "sub" : ".");
        break;
      case 11:
        deck += QStringLiteral("FLAGS=%1,TEXT,B\n").arg(r);
        break;
      case 12:
        deck += dice.Below(4) == 0 ? QStringLiteral("LOG=%1,log.txt\n").arg(r)
                                   : QStringLiteral("LOG=%1,log.txt,card {§} %2\n").arg(r, dice.Pick(words));
        break;
      case 13: {
        const QString drawn =
            QStringLiteral("LAYER=100,0,0,0,badge\nELLIPSE=,0.2,0.2,1,1,%1\nENDLAYER\n").arg(dice.Pick(colors));
        deck += everyCard ? drawn : QStringLiteral("IF={§}=%1\n%2ENDIF\n").arg(1 + dice.Below(cards)).arg(drawn);
        layer = true;
        break;
      }
      case 14:
        if (layer) deck += QStringLiteral("LAYERDRAW=%1,badge,100,1,1.5\n").arg(r);
        break;
      case 15:
        deck += QStringLiteral("RECTANGLE=%1,0,3,3,1,#ZZZZZZ\n").arg(r);
        break;
      default:
        deck += QStringLiteral("FONT=Arial,9,,#000000\nTEXT=%1,{A} {B} {C} {D} «t»,0,0,100%,40%\n").arg(r);
        break;
    }
  }
  // What every card carries, shown at its end.
  deck += QStringLiteral("FONT=Arial,9,,#000000\nTEXT=,§ {A} {B} «t» [lab],0,1.6,100%,1\nRECTANGLE=,2,0,1,1,#ZZZZZZ\n");
  if (deck.contains(QStringLiteral("[blk]"))) deck += QStringLiteral("RECTANGLE=[blk],2.5,0,0.5,0.5,#101010\n");
  return deck;
}

// Decks made at random from fixed seeds, each built in one process and with
// copies forced, the copies writing their own files (even seeds) or handing
// their cards over (odd seeds): the same files every time. Every road the
// copies can take is taken by some of them.
TEST(E2eThreadsSameness, DecksMadeAtRandomGiveTheFilesOfOneProcess) {
  const quint32 seeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::set<TRoad> roads;
  for (const quint32 seed : seeds) {
    const QString deck = RandomDeck(seed, 16, seed % 2 == 1);
    const TSameness same = BuildBothWays(QStringLiteral("random_%1").arg(seed), deck, {QStringLiteral("sub")});
    EXPECT_TRUE(same.differ.isEmpty()) << "seed " << seed << ", deck:\n"
                                       << deck.toStdString() << "\ndiffers: " << same.differ.toStdString();
    roads.insert(same.road);
  }
  EXPECT_TRUE(roads.count(TRoad::Copies) > 0);
  EXPECT_TRUE(roads.count(TRoad::BuiltAgain) > 0);
}

}  // namespace
}  // namespace plyvane::test
