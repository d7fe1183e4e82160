// What the pages of the play-testing directives say, checked against the
// program: TABLE's options and flags, TOKEN's records and copies on the
// virtual table, TAG's values, and the simulator's TAGF filters and TAGS
// rules over hands dealt from the tagged cards; where DECK and DRAW lay their
// decks; and SEED's drawn seed, which the window's seed page shows. Each
// script is validated and built in this process, so the table, the simulator
// and the seed page read its deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/IUiHost.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Four cards of 2 x 3 cm at 100 dots per inch, as the pages' examples.
const QString kPlayCards =
    QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=100\nRECTANGLE=1-4,0,0,100%,100%,#000000,#D5F5E3\n");

// A script validated, and built when it validates, in this process with a
// deck of its own; the virtual table holds its records afterwards.
class PlaytestClaims : public ::testing::Test, protected TClaimTable {
 protected:
  // Whether the script validated (and was then built).
  bool Run(const QString& script) { return Build(script, QStringLiteral("claims_playtest")); }
  // The pictures of the built cards, in order.
  QList<QImage> BuiltCards() const {
    QList<QImage> cards;
    for (int card = 1; card <= deck->LastCard && deck->Store()->LocateCard(card); ++card)
      cards << deck->Store()->CardImage();
    return cards;
  }
  // The tag's value of each card, as the simulator reads them.
  QList<double> TagValues(const QString& tag) const {
    const TSimInput in = SimInputFromDeck(*deck);
    QList<double> values;
    for (int card = 0; card < in.CardCount; ++card) values << in.Value(card, in.TagIndex(tag));
    return values;
  }
  // The simulator's report of `samples` samples of one hand of `handSize` cards.
  TSimReport Simulate(int handSize, int samples = 40) const {
    const TSimInput in = SimInputFromDeck(*deck);
    TSimSettings settings;
    settings.Samples = samples;
    settings.HandSize = handSize;
    settings.Seed = 11;
    return CardSimulationReport(in, RunCardSimulation(in, settings), samples);
  }
};

}  // namespace

// TABLE: the first number is what a double click draws; each flag letter
// ticks its option and each absent letter clears it; of R, B, L and U the
// last in that order wins; without flags the options stay; the table opens
// after the build; a letter that is no flag is named.
TEST_F(PlaytestClaims, TableSetsTheDrawCountAndTheOptionsOfItsFlags) {
  TTableOptions& options = ProgramTable().Options;
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TABLE"), 1))) << Log();
  EXPECT_TRUE(deck->Script.HasTable);
  EXPECT_EQ(options.DrawCount, 2);
  EXPECT_EQ(options.Position, TTablePosition::Right);
  EXPECT_TRUE(options.ShowTags);
  EXPECT_FALSE(options.BringFront) << "F is absent, so bring to front is cleared";
  EXPECT_FALSE(options.Rotate || options.PositionRnd || options.RotateRnd || options.AlignGrid || options.ShowCanvas ||
               options.CanvasProp || options.AutoSelect || options.MoveStacks || options.HideHandles);

  ASSERT_TRUE(Run(kPlayCards + QStringLiteral("TABLE=1,OPNACISTFMHUR\n"))) << Log();
  EXPECT_EQ(options.Position, TTablePosition::Up);
  EXPECT_TRUE(options.Rotate && options.PositionRnd && options.RotateRnd && options.AlignGrid && options.ShowCanvas &&
              options.CanvasProp && options.AutoSelect && options.ShowTags && options.BringFront &&
              options.MoveStacks && options.HideHandles);
  ASSERT_TRUE(Run(kPlayCards + QStringLiteral("TABLE=1,LBH\n"))) << Log();
  EXPECT_EQ(options.Position, TTablePosition::Left);
  EXPECT_FALSE(options.ShowTags);

  ASSERT_TRUE(Run(kPlayCards + QStringLiteral("TABLE=5\n"))) << Log();
  EXPECT_EQ(options.DrawCount, 5);
  EXPECT_EQ(options.Position, TTablePosition::Left) << "without flags the options stay as they are";
  EXPECT_TRUE(options.HideHandles);
  EXPECT_FALSE(options.ShowTags);

  Run(kPlayCards + QStringLiteral("TABLE=2,RX\n"));
  EXPECT_TRUE(Logged(QStringLiteral("Invalid TABLE flags <RX>"))) << Log();
  EXPECT_EQ(options.Position, TTablePosition::Left);
}

// TOKEN: the example's two tokens with their texts, sizes, colours and
// places; the defaults of what a line leaves out; the flags; the copies
// stacked on the table; a size beyond the limit refuses the script.
TEST_F(PlaytestClaims, TokenRecordsWhatItsLineSaysAndStacksItsCopies) {
  TTableModel& table = ProgramTable();
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TOKEN"), 1))) << Log();
  ASSERT_EQ(table.TokenInfos.size(), 2);
  const TTokenInfo& counter = table.TokenInfos[0];
  EXPECT_EQ(counter.Formula, QStringLiteral("0"));
  EXPECT_EQ(counter.Width, 40);
  EXPECT_EQ(counter.Height, 40);
  EXPECT_FALSE(counter.WidthPct);
  EXPECT_EQ(counter.FontColor, deck->OwnLine().ParseColor(QStringLiteral("#FFFFFF")));
  EXPECT_EQ(counter.BackColor, deck->OwnLine().ParseColor(QStringLiteral("#C0392B")));
  EXPECT_EQ(counter.PosX, 70);
  EXPECT_TRUE(counter.PosXPct);
  EXPECT_EQ(counter.PosY, 20);
  EXPECT_TRUE(counter.PosYPct);
  EXPECT_TRUE(table.TokenInfos[1].Formula.contains(QStringLiteral("{A}")));

  ASSERT_TRUE(Run(kPlayCards + QStringLiteral("TOKEN=Gold,30,20%,,\nTOKEN=Wood,30,30,,,3,50,60,,,,,,FBLS\n"))) << Log();
  ASSERT_EQ(table.TokenInfos.size(), 2);
  const TTokenInfo& plain = table.TokenInfos[0];
  EXPECT_EQ(plain.Number, 1);
  EXPECT_EQ(plain.Height, 20);
  EXPECT_TRUE(plain.HeightPct);
  EXPECT_EQ(plain.FontColor, deck->OwnLine().ParseColor(QStringLiteral("#000000"))) << "an empty font colour is black";
  EXPECT_EQ(plain.BackColor, deck->OwnLine().ParseColor(QStringLiteral("#FFFFFF"))) << "an empty back colour is white";
  EXPECT_EQ(plain.PosX, kTableNotGiven);
  EXPECT_EQ(plain.PosY, kTableNotGiven);
  EXPECT_EQ(plain.ChromaMode, kChromaNone);
  EXPECT_TRUE(plain.Sequence.isEmpty() && plain.Frames.isEmpty() && plain.Map.isEmpty());
  EXPECT_FALSE(plain.Front || plain.Behind || plain.NoWheel || plain.Steps60);
  const TTokenInfo& wood = table.TokenInfos[1];
  EXPECT_EQ(wood.Number, 3);
  EXPECT_TRUE(wood.Front && wood.Behind && wood.NoWheel && wood.Steps60);

  table.SetViewSize(800, 600);
  table.PrepareTable();
  QList<const TTableObject*> woods;
  for (const auto& o : table.Objects())
    if (o->Kind == TTableKind::Token && o->Text == QStringLiteral("Wood")) woods << o.get();
  ASSERT_EQ(woods.size(), 3) << "three stacked copies";
  for (const TTableObject* o : woods) EXPECT_EQ(o->Location, woods[0]->Location);
  EXPECT_EQ(woods[0]->Centre(), QPointF(50, 60));

  Run(kPlayCards + QStringLiteral("TOKEN=Gold,30,30,,,1,,,,,,,,X\n"));
  EXPECT_TRUE(Logged(QStringLiteral("Invalid TOKEN flags <X>"))) << Log();
  EXPECT_FALSE(Run(kPlayCards + QStringLiteral("TOKEN=Gold,5000,30,,\n")));
  EXPECT_TRUE(Logged(QStringLiteral("TOKEN: the width <5000> is too large"))) << Log();
}

// TAG: a "|" list gives each card its own value; an empty range tags every
// card; the value may be an expression and is 0 when left out; a card
// without a value for a tag counts 0; the name is read in any case.
TEST_F(PlaytestClaims, TagGivesEachCardOfItsRangeItsValue) {
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TAG"), 1))) << Log();
  EXPECT_EQ(TagValues(QStringLiteral("COST")), QList<double>({1, 2, 2, 3}));

  ASSERT_TRUE(Run(kPlayCards + QStringLiteral("TAG=,kind,{2*3}\nTAG=2,Power,7.5\nTAG=3,WILD\n"))) << Log();
  EXPECT_EQ(TagValues(QStringLiteral("KIND")), QList<double>({6, 6, 6, 6}));
  EXPECT_EQ(TagValues(QStringLiteral("POWER")), QList<double>({0, 7.5, 0, 0}));
  const TSimInput in = SimInputFromDeck(*deck);
  EXPECT_TRUE(in.TagNames.contains(QStringLiteral("WILD")));
  EXPECT_EQ(TagValues(QStringLiteral("WILD")), QList<double>({0, 0, 0, 0}));
}

// TAGF: every simulated hand's card at the position has the value: with
// the first card costing 1, a hand of one card always costs 1.
TEST_F(PlaytestClaims, TagfFixesTheValueAtAPositionOfEveryHand) {
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TAGF"), 1))) << Log();
  const TSimReport fixed = Simulate(1);
  ASSERT_EQ(fixed.TagAverages.size(), 1u);
  EXPECT_DOUBLE_EQ(fixed.TagAverages[0], 1.0);
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TAG"), 1))) << Log();
  EXPECT_NE(Simulate(1).TagAverages[0], 1.0) << "without the filter the first card is any card";
}

// TAGS: each kind of schema the page describes, on hands holding the whole
// deck, so that a rule holds in every sample or in none; the rule's name is
// the schema when the line gives none.
TEST_F(PlaytestClaims, TagsSchemasHoldOnTheHandsThePageSays) {
  ASSERT_TRUE(Run(ClaimPageExample(QStringLiteral("TAGS"), 1) + QStringLiteral("TAGS=SUIT,$aaa\n"))) << Log();
  TSimReport report = Simulate(4);
  EXPECT_EQ(report.RulePercent, std::vector<double>({100, 0}));
  EXPECT_TRUE(report.Lines.filter(QStringLiteral("Pair of a suit = 100")).size() == 1)
      << report.Lines.join(u'\n').toStdString();
  EXPECT_TRUE(report.Lines.filter(QStringLiteral("$aaa = 0")).size() == 1) << report.Lines.join(u'\n').toStdString();

  const struct {
    const char* ranks;
    const char* schema;
    double percent;
  } hands[] = {
      {"2|2|3|3|3", "$aabbb", 100},          // a full house
      {"2|2|3|3|4", "$aabbb", 0},            // two pairs
      {"2|2|2|2|3", "$aab", 100},            // four of a kind holds a pair
      {"3|4|5|6|7", "£1111", 100},           // a run of five
      {"10|11|12|13|1", "£1111", 0},         // the ace counts 1 ...
      {"10|11|12|13|1", "£1111!1>14", 100},  // ... or 14
      {"2|5|3|7|9", "=23", 100},             // exactly the values 2 and 3
      {"2|2|3|3|3", "=23", 0},               // more than them
      {"2|2|3|3|3", "+23", 100},             // at least them
      {"2|5|4|7|9", "+23", 0},
  };
  for (const auto& hand : hands) {
    SCOPED_TRACE(std::string(hand.schema) + " on " + hand.ranks);
    ASSERT_TRUE(Run(QStringLiteral("CARDSIZE=2,3\nCARDS=5\nDPI=20\nTAG=1-5,RANK,%1\nTAGS=RANK,%2\n")
                        .arg(QString::fromUtf8(hand.ranks), QString::fromUtf8(hand.schema))))
        << Log();
    EXPECT_EQ(Simulate(5).RulePercent, std::vector<double>({hand.percent}));
  }
}

// SEED=0: the seed drawn is shown (the window's seed page
// lists what the engine reports), and written into the script it gives the
// same cards again.
TEST_F(PlaytestClaims, SeedZeroShowsASeedThatGivesTheSameCardsAgain) {
  QList<quint32> shownSeeds;
  engine.OnSeedDrawn = [&](quint32 seed) { shownSeeds << seed; };
  QString example = ClaimPageExample(QStringLiteral("SEED"), 1);
  ASSERT_TRUE(example.contains(QStringLiteral("SEED=1234")));
  ASSERT_TRUE(Run(QString(example).replace(QStringLiteral("SEED=1234"), QStringLiteral("SEED=0")))) << Log();
  ASSERT_FALSE(shownSeeds.isEmpty());
  const QList<QImage> drawn = BuiltCards();
  ASSERT_EQ(drawn.size(), 3);
  const QString seed = QString::number(shownSeeds.last());
  ASSERT_TRUE(Run(example.replace(QStringLiteral("SEED=1234"), QStringLiteral("SEED=") + seed))) << Log();
  EXPECT_EQ(BuiltCards(), drawn) << "SEED=" << seed.toStdString();
}

// DECK: left out or empty, the decks lie in a row across the middle of the
// table, 20 pixels apart; DRAW: left out, the new deck lies beside the deck
// its cards come from, not at the table's corner.
TEST_F(PlaytestClaims, DecksWithoutAPlaceLieInARowAcrossTheMiddle) {
  ASSERT_TRUE(
      Run(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=30\nDECK=1-2,left,#C0392B,90\n"
                         "DECK=3-4,right,#2E86C1,90,,,,\nDRAW=left,hand,1\n")))
      << Log();
  TTableModel& table = ProgramTable();
  table.SetViewSize(800, 600);
  table.PrepareTable();
  const TTableObject *left = Named(QStringLiteral("left")), *right = Named(QStringLiteral("right")),
                     *hand = Named(QStringLiteral("hand"));
  ASSERT_TRUE(left && right && hand) << Log();
  EXPECT_NEAR(left->Location.center().y(), 300, 1);
  EXPECT_NEAR(right->Location.center().y(), 300, 1);
  EXPECT_NEAR(right->Location.left() - left->Location.right(), 20, 1);
  // The row is centred with a gap of 20 after its last deck.
  EXPECT_NEAR(left->Location.left() + 20, 800 - right->Location.right(), 1);
  EXPECT_GT(hand->Location.center().x(), 1);
  EXPECT_GT(hand->Location.center().y(), 1);
}

// DECK: without the last parameter nothing of the deck's pictures is
// transparent (a white corner stays white), where TOPLEFT keys the corner's
// colour out; the flags left out lay the deck shuffled and face down; pos x
// and pos y place the deck's centre, so a deck at 10% whose cards are 30% of
// the table high sticks out past the top edge.
TEST_F(PlaytestClaims, WhereAndHowDeckLaysItsDeck) {
  ASSERT_TRUE(
      Run(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=30\nBORDER=NONE\n"
                         "RECTANGLE=1-4,20%,20%,60%,60%,#C0392B,#C0392B,0\n"
                         "DECK=1-2,plain,#000000,90,U,,25%,50%\nDECK=3-4,keyed,#000000,90,U,,75%,50%,,,,TOPLEFT\n"
                         "DECK=1-2,drawn,#000000,30%\nDECK=3-4,high,#000000,30%,R,,50%,10%\n")))
      << Log();
  TTableModel& table = ProgramTable();
  table.SetViewSize(800, 600);
  table.PrepareTable();
  const TTableObject *plain = Named(QStringLiteral("plain")), *keyed = Named(QStringLiteral("keyed")),
                     *drawn = Named(QStringLiteral("drawn")), *high = Named(QStringLiteral("high"));
  ASSERT_TRUE(plain && keyed && drawn && high) << Log();
  ASSERT_FALSE(plain->Picture.isNull());
  ASSERT_FALSE(keyed->Picture.isNull());
  EXPECT_EQ(qAlpha(plain->Picture.pixel(1, 1)), 255);
  EXPECT_EQ(qAlpha(keyed->Picture.pixel(1, 1)), 0);
  const QPoint middle(keyed->Picture.width() / 2, keyed->Picture.height() / 2);
  EXPECT_EQ(qAlpha(keyed->Picture.pixel(middle)), 255);
  EXPECT_TRUE(drawn->Shuffle);
  EXPECT_FALSE(drawn->FaceUp);
  EXPECT_NEAR(plain->Location.center().x(), 200, 1);
  EXPECT_NEAR(plain->Location.center().y(), 300, 1);
  EXPECT_NEAR(high->Location.center().y(), 60, 1);
  EXPECT_LT(high->Location.top(), 0);
}

// DRAW: with the new deck's name left empty no deck is made and the drawn
// cards lie on the table one by one; with a name they make one deck, and
// with K each drawn card makes a deck of its own of that name.
TEST_F(PlaytestClaims, DrawMakesADeckOrLaysTheCardsOneByOne) {
  const QString cards = QStringLiteral("CARDSIZE=2,3\nCARDS=6\nDPI=30\nDECK=1-6,pile,#C0392B,90\n");
  struct TCase {
    const char* draw;
    qsizetype decks;  // decks named "hand"
    qsizetype cards;  // single cards of the pile
  };
  for (const TCase& c : {TCase{"DRAW=pile,,2", 0, 2}, TCase{"DRAW=pile,hand,2", 1, 0},
                         TCase{"DRAW=pile,hand,2,K", 2, 0}, TCase{"DRAW=pile,,2,U,50%,50%", 0, 2}}) {
    SCOPED_TRACE(c.draw);
    ASSERT_TRUE(Run(cards + QLatin1String(c.draw) + u'\n')) << Log();
    TTableModel& table = ProgramTable();
    table.SetViewSize(800, 600);
    table.PrepareTable();
    const auto count = [&](TTableKind kind, const char* name) {
      return std::count_if(table.Objects().begin(), table.Objects().end(),
                           [&](const auto& o) { return o->Kind == kind && o->Name == QLatin1String(name); });
    };
    EXPECT_EQ(count(TTableKind::Deck, "hand"), c.decks) << Log();
    EXPECT_EQ(count(TTableKind::Card, "pile"), c.cards) << Log();
  }
}
