// Directives that change the script's state while cards are built.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "BuildFixture.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Random.h"

namespace plyvane::test {
namespace {

TEST_F(BuildTest, CountersAreSetOnTheCardsOfTheirRange) {
  {
    CommaLocaleScope comma;
    ASSERT_TRUE(Build(SmallDeck(2, {"COUNTER=1-10,A,5,1,7", "COUNTER=1,AA,0.5", "LINE=1-2,0,0,1,1,#000000"})));
  }
  const TarCounter& a = deck->Values().Counters.IntCounters[0];
  EXPECT_EQ(a.Value, 5);
  EXPECT_EQ(a.Step, 1);
  EXPECT_EQ(a.Limit, 7);
  EXPECT_EQ(a.StartValue, 5);
  EXPECT_TRUE(a.Defined);
  EXPECT_DOUBLE_EQ(deck->Values().Counters.FloatCounters[0].Value, 0.5);
  const QString trace = deck->CounterLogText();
  EXPECT_TRUE(trace.contains("1) AA ==> 0.5")) << trace.toStdString();
  EXPECT_TRUE(trace.contains("2) A ==> 5")) << trace.toStdString();
  // K is no counter: nothing is set, and the line still counts as done.
  EXPECT_TRUE(engine.ExecCOUNTER(*deck, "1,K,5", 1, false, 0));
  EXPECT_EQ(deck->CounterLogText(), trace);
  EXPECT_FALSE(engine.ExecCOUNTER(*deck, "2,B,5", 1, false, 0));
}

TEST_F(BuildTest, DiceMakesACounterRoll) {
  ASSERT_TRUE(Build(SmallDeck(2, {"DICE=1,C,1-6,2,+,3,4,1", "DICE=2,D,1-4"})));
  const TarCounter& c = deck->Values().Counters.IntCounters[2];
  EXPECT_TRUE(c.IsDice);
  EXPECT_EQ(c.DiceRange, "1-6");
  EXPECT_EQ(c.DiceNumber, "2");
  EXPECT_EQ(c.DiceFlags, "+");
  EXPECT_EQ(c.DiceDefault1, 3);
  EXPECT_EQ(c.DiceDefault2, 4);
  EXPECT_EQ(c.DiceReroll, 1);
  const TarCounter& d = deck->Values().Counters.IntCounters[3];
  EXPECT_EQ(d.DiceRange, "1-4");
  EXPECT_EQ(d.DiceNumber, "1");
}

TEST_F(BuildTest, SetChangesALabelOnTheCardsOfItsRange) {
  ASSERT_TRUE(Build(SmallDeck(3, {"[NAME]=old", "SET=2-3,name,abc", "SET=5,other,x"})));
  EXPECT_EQ(deck->OwnLine().GetLabelValue("[NAME]"), "abc");
  EXPECT_FALSE(deck->OwnLine().HasLabel("[OTHER]"));
  EXPECT_FALSE(engine.ExecSET(*deck, "1,name,new", 2, false, 0));
  EXPECT_EQ(deck->OwnLine().GetLabelValue("[NAME]"), "abc");
}

// The build lets the windows' events in before every card; what a window
// reads of the deck then (its labels, counters and colour registers, its
// measurements) is the deck's own, as validation left it, never the state
// the build's lines changed so far. The deck takes the build's when it ends.
TEST_F(BuildTest, AWindowReadsTheDecksOwnStateWhileTheBuildLetsEventsIn) {
  class TReadingEvents : public TUiHostBuildEvents {
   public:
    using TUiHostBuildEvents::TUiHostBuildEvents;
    void LetEventsIn() override {
      if (Read) Read();
    }
    std::function<void()> Read;
  } reading{host};
  QStringList seen;
  reading.Read = [&] {
    const TLineContext& own = deck->OwnLine();
    seen << QString::number(deck->Values().Counters.IntCounters[0].Value) + QLatin1Char(' ') +
                own.GetLabelValue(QStringLiteral("[NAME]")) + QLatin1Char(' ') +
                QString::number(own.PosTextToPixelX(QStringLiteral("1"), false));
  };
  engine.SetBuildEvents(&reading);
  ASSERT_TRUE(Build(SmallDeck(3, {"[NAME]=old", "COUNTER=1-3,A,7", "SET=1-3,name,new", "ORIGIN=1-3,1,1"})));
  ASSERT_FALSE(seen.isEmpty());
  // One centimetre at 50 dpi, no ORIGIN added.
  for (const QString& s : seen) EXPECT_EQ(s, QStringLiteral("0 old 20"));
  EXPECT_EQ(deck->Values().Counters.IntCounters[0].Value, 7);
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[NAME]")), QStringLiteral("new"));
}

// A counter or colour register a card sets is read by the next cards of the
// build, not by the first card of the next build of the same validation.
TEST_F(BuildTest, EachBuildStartsFromTheCountersAndColoursValidationLeft) {
  QStringList texts;  // what TEXT lines are given, card by card
  table.Register(QStringLiteral("TEXT"), [&texts](TEngine& e, const TExecCall& c) {
    TDirectiveParams p(e.Line(), c.Params, c.Card, c.LineIndex);
    if (!p.Begin(c.IgnoreRange)) return false;
    texts << QString::number(c.Card) + QLatin1Char(':') + p.PickSubstitutedIfBraced(2) + QLatin1Char(' ') +
                 e.Line().ResolveColorLetters(QStringLiteral("#ZZZZZZ"));
    return true;
  });
  table.Register(QStringLiteral("COLORS"), [](TEngine& e, const TExecCall& c) {
    return e.ExecCOLORS(*c.Target, *c.Deck, c.Params, c.Card, c.IgnoreRange, c.LineIndex);
  });
  ASSERT_TRUE(Build(SmallDeck(2, {"TEXT=1-2,{A},0,0,1,1", "COUNTER=1-2,A,7", "COLORS=1-2,#FF0000"})));
  const QStringList first = texts;
  EXPECT_EQ(first, (QStringList{"1:0 #000000", "2:7 #FF0000"}));
  engine.BuildDeck(*deck);
  EXPECT_EQ(texts.mid(first.size()), first);
}

// RANGESUB with start 0 in a card's line: the cards of the line's range take
// the blocks after those the label lines took, one each in turn; neither the
// check of the script (PAGEBREAK's call) nor the canvas (card 0, in no
// range) nor a card outside the range takes one, and the next build starts
// again from the same block. A range that calls a function is known only
// once expanded, so such a line's functions run on every card.
TEST_F(BuildTest, RangeSubBlocksGoToTheCardsFromWhereTheLabelLinesLeftThem) {
  const QStringList script{"[A]=RANGESUB(1-20,0,2)", "LINE=2-3,[A] RANGESUB(1-20,0,2)", "PAGEBREAK=RANGESUB(1-20,0,2)",
                           "LINE=RANGESUB(1-3,3),RANGESUB(1-9,0,1)"};
  ASSERT_TRUE(Build(SmallDeck(3, script)));
  auto params = [this] {
    QStringList out;
    for (const TCall& c : calls) out << QString::number(c.card) + QLatin1Char(':') + c.params;
    return out;
  };
  const QStringList first = params();
  // PAGEBREAK's own call in the build takes the block after each LINE's.
  EXPECT_EQ(first, (QStringList{"0:3,1", "1:3,1", "2:2-3,1-2 5-6", "2:3,2", "3:2-3,1-2 9-10", "3:3,3"}));
  calls.clear();
  engine.BuildDeck(*deck);
  EXPECT_EQ(params(), first);
}

TEST_F(BuildTest, TagsGiveCardsNamedNumbers) {
  ASSERT_TRUE(Build(SmallDeck(5, {"TAG=5,value,2.5", "TAG=4,value,x", "TAG=1-2,size,10|20"})));
  EXPECT_EQ(deck->GetCardTag(5, "VALUE"), 2.5);
  EXPECT_EQ(deck->GetCardTag(4, "VALUE"), 0.0);
  EXPECT_EQ(deck->GetCardTag(1, "SIZE"), 10.0);
  EXPECT_EQ(deck->GetCardTag(2, "SIZE"), 20.0);
  EXPECT_EQ(deck->GetCardTag(3, "SIZE"), 0.0);
}

// A build of fewer cards (the window's first and last card) leaves no tags
// of the cards it does not draw, as it leaves none of their pictures.
TEST_F(BuildTest, ABuildKeepsTheTagsOfTheCardsItDrawsOnly) {
  ASSERT_TRUE(Build(SmallDeck(3, {"TAG=1-3,power,5"})));
  EXPECT_EQ(deck->GetCardTag(3, "POWER"), 5.0);
  deck->SetLastCard(2);
  engine.BuildDeck(*deck);
  EXPECT_EQ(deck->GetCardTag(2, "POWER"), 5.0);
  EXPECT_EQ(deck->GetCardTag(3, "POWER"), 0.0);
}

TEST_F(BuildTest, RangeShiftsLaterRangesOfTheSameCardOnly) {
  // The first line of every card runs without the offset the previous card left.
  ASSERT_TRUE(Build(SmallDeck(5, {"RECTANGLE=5,0,0,1,1,#0000FF", "RANGE=2", "RECTANGLE=1-2,0,0,1,1,#FF0000"})));
  QList<int> cards;
  for (const auto& r : rectangles) cards.append(r.card);
  EXPECT_EQ(cards, QList<int>({3, 4, 5}));
}

// The copies are planned before the first card: with the ranges as
// validation left them, not with the offset the last card of the build
// before left.
TEST_F(BuildTest, ABuildPlansItsCopiesWithoutTheRangeOffsetOfTheBuildBefore) {
  ASSERT_TRUE(Build(SmallDeck(4, {"COPYCARD=3,1", "RANGE=1"})));
  const QVector<int> planned = engine.BuildRun().Plan.Source;
  EXPECT_EQ(planned, (QVector<int>{0, 0, 1, 0}));
  engine.BuildDeck(*deck);
  EXPECT_EQ(engine.BuildRun().Plan.Source, planned);
}

TEST_F(BuildTest, BaseRangeChoosesHowSequencesPairWithCards) {
  // Over the range 3-4, card 3 is the first card of the range but the third
  // of the deck.
  ASSERT_TRUE(Build(SmallDeck(4, {"BASERANGE=,OFF", "TAG=3-4,off,1|2|3", "BASERANGE=,ON", "TAG=3-4,on,1|2|3"})));
  EXPECT_EQ(deck->GetCardTag(3, "OFF"), 1.0);
  EXPECT_EQ(deck->GetCardTag(3, "ON"), 3.0);
  EXPECT_EQ(deck->GetCardTag(4, "ON"), 1.0);
}

TEST_F(BuildTest, SeedRangeReseedsTheGenerator) {
  ASSERT_TRUE(Build(SmallDeck(1, {"SEEDRANGE=1,12345"})));
  EXPECT_EQ(ProgramRandom().Seed(), 12345u);
}

TEST_F(BuildTest, FolderChangesTheDecksWorkingFolderNotTheProcesss) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir(scratch.path()).mkdir("art"));
  ASSERT_TRUE(Build(SmallDeck(1, {"FOLDER=art"})));
  EXPECT_EQ(QDir(deck->WorkFolder).canonicalPath(), QDir(scratch.path() + "/art").canonicalPath());
  EXPECT_EQ(QDir::currentPath(), before);
  // A folder that does not exist leaves it alone.
  deck->SetWorkFolder(scratch.path());
  engine.ExecFOLDER(*deck, "missing", 1, -1);
  EXPECT_EQ(deck->WorkFolder, scratch.path());
}

// A relative FOLDER counts from the folder in effect at its line, in the
// build as in validation, although the build starts in the folder of the
// last FOLDER line: a LOG file lands where validation looked.
TEST_F(BuildTest, FolderLinesGoWhereValidationWent) {
  struct TCase {
    QStringList folders;  // made below the script's folder
    QStringList lines;    // "@" stands for the script's folder
    QString written;      // where the LOG file lands, below the script's folder
  };
  const QList<TCase> cases = {
      {{"a"}, {"FOLDER=a"}, "a/x.txt"},
      {{"a/b", "b"}, {"FOLDER=a", "FOLDER=b"}, "a/b/x.txt"},
      {{"a/b"}, {"FOLDER=a", "FOLDER=b"}, "a/b/x.txt"},
      {{"a/b/a", "a/b/b"}, {"FOLDER=a", "FOLDER=b"}, "a/b/x.txt"},
      {{"a/b", "b"}, {"FOLDER=@/a", "FOLDER=b"}, "a/b/x.txt"},
      {{"a/b", "b"}, {"FOLDER=a", "FOLDER=@/b"}, "b/x.txt"},
  };
  for (const TCase& c : cases) {
    QTemporaryDir root{scratch.path() + QStringLiteral("/case-XXXXXX")};
    const QString lines = c.lines.join(QLatin1Char('|'));
    SCOPED_TRACE(lines.toStdString());
    for (const QString& folder : c.folders) ASSERT_TRUE(QDir(root.path()).mkpath(folder));
    deck->SetFileName(root.path() + QStringLiteral("/deck.voz"));
    QStringList script = SmallDeck(1, {});
    for (const QString& line : c.lines) script.append(QString(line).replace(QLatin1Char('@'), root.path()));
    script.append(QStringLiteral("LOG=1,x.txt,hi"));
    ASSERT_TRUE(Build(script));
    EXPECT_TRUE(QFileInfo::exists(root.path() + QLatin1Char('/') + c.written));
    EXPECT_EQ(QDir(deck->WorkFolder).canonicalPath(),
              QFileInfo(root.path() + QLatin1Char('/') + c.written).canonicalPath());
  }
}

TEST_F(BuildTest, FlagsAddLettersToLaterLinesOfTheirCards) {
  ASSERT_TRUE(Build(SmallDeck(2, {"FLAGS=,COPYCARD,F", "RECTANGLE=1,0,0,1,1,#FF0000", "COPYCARD=2,1"})));
  // Copy plans read the table at the start of the build, where it is empty,
  // also in a second build of the same validation after the last card left
  // an entry.
  EXPECT_EQ(Pixel(2, 5, 5), 0xFF0000u);
  engine.BuildDeck(*deck);
  EXPECT_EQ(Pixel(2, 5, 5), 0xFF0000u);
  // A later line of the same directive replaces the entry; "-" takes a letter away.
  EXPECT_TRUE(engine.ExecFLAGS(*deck, "1,DICE,X", 1, true, 0));
  EXPECT_TRUE(engine.ExecFLAGS(*deck, "1,dice,z-a", 1, true, 0));
  EXPECT_TRUE(engine.ExecDICE(*deck, "1,E,1-6,1,ab", 1, true, 0));
  EXPECT_EQ(engine.Line().Values().Counters.IntCounters[4].DiceFlags, "BZ");
  EXPECT_FALSE(engine.ExecFLAGS(*deck, "2,DICE,Q", 1, false, 0));
}

TEST_F(BuildTest, LogWritesAppendsAndDeletes) {
  const QString file = scratch.path() + "/out/notes.txt";
  ASSERT_TRUE(Build(SmallDeck(2, {"LOG=,out/notes.txt,card {\xC2\xA7}", "LOG=2,,in the build log {\xC2\xA7}"})));
  QString text;
  ASSERT_TRUE(ReadTextFile(file, text));
  EXPECT_EQ(text, "card 1\ncard 2\n");  // a new file ends its lines as Linux text files do
  EXPECT_TRUE(Logged("in the build log 2"));
  ASSERT_TRUE(Build(SmallDeck(1, {"LOG=1,out/notes.txt"})));
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
}  // namespace plyvane::test
