// The card loop on small scripts: which cards are drawn, in which order, with
// which parameters and counters.
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include "BuildFixture.h"
#include "engine/cardloop/u_TBuildRun.h"

namespace plyvane::test {
namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kWhite = 0xFFFFFF;

QList<int> Cards(const QList<BuildTest::TCall>& calls) {
  QList<int> cards;
  for (const auto& c : calls) cards.append(c.card);
  return cards;
}

TEST_F(BuildTest, BuildRangeIsBroughtIntoTheDeck) {
  const struct {
    int first, last;
    QList<int> drawn;
  } cases[] = {
      {-5, 99, {1, 2, 3}},
      {0, 0, {1}},
      {2, 2, {2}},
      {3, 7, {3}},
  };
  for (const auto& c : cases) {
    engine.ValidateDeck(*deck, SmallDeck(3, {"RECTANGLE=,0,0,1,1,#FF0000"}).join('\n'));
    ASSERT_TRUE(deck->Validated);
    deck->SetFirstCard(c.first);
    deck->SetLastCard(c.last);
    rectangles.clear();
    engine.BuildDeck(*deck);
    EXPECT_EQ(Cards(rectangles), c.drawn) << c.first << ".." << c.last;
    // Every card has its row; only the drawn ones have a picture.
    for (int n = 1; n <= 3; ++n) {
      EXPECT_TRUE(HasRow(n));
      EXPECT_EQ(!Card(n).isNull(), c.drawn.contains(n)) << "card " << n;
    }
    EXPECT_GE(deck->FirstCard, 1);
    EXPECT_LE(deck->LastCard, 3);
  }
}

TEST_F(BuildTest, CardsOutsideTheBuildRangeDoNotWaitForEvents) {
  // Events are let in for every card drawn; the positions passed over let
  // them in only now and then, not once or twice each.
  struct TCountingHost : THeadlessUiHost {
    void ProcessMessages() override {
      ++calls;
      THeadlessUiHost::ProcessMessages();
    }
    int calls = 0;
  } counting;
  events.SetHost(counting);
  constexpr int kCards = 4000;
  engine.ValidateDeck(*deck, SmallDeck(kCards, {"RECTANGLE=,0,0,1,1,#FF0000"}).join('\n'));
  ASSERT_TRUE(deck->Validated);
  deck->SetFirstCard(2);
  deck->SetLastCard(3);
  rectangles.clear();
  engine.BuildDeck(*deck);
  EXPECT_EQ(Cards(rectangles), (QList<int>{2, 3}));
  EXPECT_TRUE(HasRow(kCards));
  events.SetHost(host);
  EXPECT_GE(counting.calls, 2);
  EXPECT_LT(counting.calls, kCards / 10);
}

TEST_F(BuildTest, TheLastCardsElementBoxesAreHandedToTheDeckForItsObjectFrames) {
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=1-2,0,0,1,1,#FF0000", "RECTANGLE=2,1,1,1,1,#00FF00"})));
  // Card 2 drew last: its two boxes, in the order drawn.
  const QList<TRect> boxes = deck->LastCardElements;
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].Left, 0);
  EXPECT_EQ(boxes[0].Top, 0);
  EXPECT_EQ(boxes[1].Left, boxes[0].Right);
  EXPECT_EQ(boxes[1].Top, boxes[0].Bottom);
  EXPECT_EQ(deck->ObjectFramesText().count(QStringLiteral("<obj")), 2);
}

TEST_F(BuildTest, KeyColoursLastFromCardToCardButNotIntoTheNextBuild) {
  RegisterColorHandlers(table);
  ASSERT_TRUE(Build(SmallDeck(2, {"CHROMAKEY=#00FF00|#0000FF,10|5"})));
  EXPECT_EQ(engine.BuildRun().ChromaColors, (QList<TColor>{RGBColor(0, 255, 0), RGBColor(0, 0, 255)}));
  EXPECT_EQ(engine.BuildRun().ChromaLevels, (QList<int>{10, 5}));
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=,0,0,1,1,#FF0000"})));
  EXPECT_EQ(engine.BuildRun().ChromaColors, QList<TColor>{clWhite});
  EXPECT_EQ(engine.BuildRun().ChromaLevels, QList<int>{0});
}

TEST_F(BuildTest, TheBrushPictureAndItsFlagsEndWithTheCard) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.fill(Qt::red);
  ASSERT_TRUE(tile.save(scratch.path() + QStringLiteral("/tile.png")));
  ASSERT_TRUE(Build(SmallDeck(2, {"BRUSH=1-2,CUSTOM,tile.png,8,,PR"})));
  EXPECT_TRUE(engine.BuildRun().BrushImage.isNull());
  EXPECT_FALSE(engine.Style().Draw.BrushRelative);
  EXPECT_FALSE(engine.Style().Draw.BrushProportional);
}

TEST_F(BuildTest, CardsAreDrawnWithThePageColourAndStoredAtTheDeckResolution) {
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=2,0,0,1,1,#FF0000"})));
  const QImage one = Card(1);
  ASSERT_FALSE(one.isNull());
  EXPECT_EQ(one.size(), QSize(39, 59));
  EXPECT_EQ(Pixel(1, 5, 5), kWhite);
  EXPECT_EQ(Pixel(2, 5, 5), kRed);
  EXPECT_EQ(Pixel(2, 30, 50), kWhite);
  EXPECT_TRUE(deck->Validated);
  EXPECT_TRUE(deck->Built);
}

TEST_F(BuildTest, ForLoopsRunTheirBodyOncePerValue) {
  const struct {
    const char* forLine;
    QList<int> values;
  } cases[] = {
      {"FOR=A,1,3", {1, 2, 3}}, {"FOR=A,3,1,-1", {3, 2, 1}}, {"FOR=A,1,3,2", {1, 3}},
      {"FOR=A,1,3,-1", {}},     {"FOR=A,3,1", {}},           {"FOR=A,1,3,0", {}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(SmallDeck(1, {c.forLine, "LINE=1,0,0,1,1,#000000", "NEXT", "TAG=1,after,1"})));
    QList<int> values;
    for (const auto& call : calls)
      if (call.card == 1) values.append(call.counterA);
    EXPECT_EQ(values, c.values) << c.forLine;
    // The line after NEXT runs once in every case.
    EXPECT_EQ(deck->GetCardTag(1, "AFTER"), 1.0) << c.forLine;
  }
}

TEST_F(BuildTest, AForLoopAbandonedAtTheQuestionLeavesTheStack) {
  // The inner loop runs away and the headless answer to the question is No.
  // Its entry must go: otherwise the outer NEXT (after a small loop that
  // resets the jump count) would step A and jump back into the inner body.
  ASSERT_TRUE(Build(
      SmallDeck(1, {"FOR=B,1,2", "FOR=A,1,20000", "LINE=1,0,0,1,1,#000000", "NEXT", "FOR=C,1,1", "NEXT", "NEXT"})));
  int bodies = 0;
  for (const auto& c : calls) bodies += c.card == 1;
  EXPECT_EQ(bodies, 2 * 10001);
  EXPECT_EQ(deck->Values().Counters.IntCounters[1].Value, 3);
  EXPECT_TRUE(engine.BuildRun().Card.ForStack.IsEmpty());
  EXPECT_TRUE(
      host.Shown().contains("It seems to me that there is an infinite FOR..NEXT loop, do you want to continue?"));
}

TEST_F(BuildTest, CanvasWorkDrawsTheCanvasAfterTheCardsOfItsRange) {
  ASSERT_TRUE(Build(SmallDeck(3, {"CANVASWORK=2", "LINE=1,0,0,1,1,#000000"})));
  QList<QPair<int, int>> order;
  for (const auto& c : calls) order.append({c.card, c.counterCard});
  const QList<QPair<int, int>> expected = {{1, 1}, {2, 2}, {0, 2}, {3, 3}};
  EXPECT_EQ(order, expected);
}

TEST_F(BuildTest, WithoutCanvasWorkTheCanvasComesFirst) {
  ASSERT_TRUE(Build(SmallDeck(2, {"LINE=1,0,0,1,1,#000000"})));
  EXPECT_EQ(Cards(calls), QList<int>({0, 1, 2}));
}

TEST_F(BuildTest, SemicolonGroupsArePickedPerCard) {
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=1-2,0;1|0.5;1,0,1,1,#FF0000"})));
  ASSERT_EQ(rectangles.size(), 2);
  EXPECT_EQ(rectangles[0].params, "1-2,0,1,0,1,1,#FF0000");
  EXPECT_EQ(rectangles[1].params, "1-2,0.5,1,0,1,1,#FF0000");
  // A range written in quotes stays one item: each card of it picks its group.
  ASSERT_TRUE(Build(SmallDeck(3, {"RECTANGLE=\"1,2\",0;1|0.5;1,0,1,1,#FF0000"})));
  ASSERT_EQ(rectangles.size(), 2);
  EXPECT_EQ(rectangles[0].params, "\"1,2\",0,1,0,1,1,#FF0000");
  EXPECT_EQ(rectangles[1].params, "\"1,2\",0.5,1,0,1,1,#FF0000");
}

TEST_F(BuildTest, AFrameReferenceToSeveralFramesRunsTheLineOncePerFrame) {
  ASSERT_TRUE(Build(SmallDeck(1, {"<F1>=0,0,1,1", "<F2>=1,0,1,1", "<F3>=0,1,1,1", "RECTANGLE=1,<F*>,#FF0000"})));
  ASSERT_EQ(rectangles.size(), 3);
  QList<int> frames;
  for (const auto& r : rectangles) frames.append(r.frame);
  EXPECT_EQ(frames, QList<int>({1, 2, 3}));
  // Each variant drew its own frame's box.
  EXPECT_EQ(Pixel(1, 5, 5), kRed);
  EXPECT_EQ(Pixel(1, 25, 5), kRed);
  EXPECT_EQ(Pixel(1, 5, 25), kRed);
  EXPECT_EQ(Pixel(1, 25, 25), kWhite);
}

// Frames that share a name: one line runs once per frame, each run with that
// frame's coordinates (and name, for the frame-name mark) in place of the
// first frame's; a line that names two such groups runs for the frames of
// both, in the order they were defined. The log's listing of the script
// shows each run.
TEST_F(BuildTest, ALineOverTheFramesOfOneNameRunsOncePerFrame) {
  table.Register(QStringLiteral("TEXT"), [this](TEngine& e, const TExecCall& c) {
    calls.append({c.Card, e.Line().Values().Counters.CardNumber, e.Line().Values().Counters.FrameNumber, 0, c.Params});
    return true;
  });
  const bool noShowScript = DMBase().NoShowScript;
  const auto restore = qScopeGuard([&] { DMBase().SetNoShowScript(noShowScript); });
  DMBase().SetNoShowScript(false);
  const QString mark = U("\xC2\xB5");
  ASSERT_TRUE(Build(SmallDeck(1, {"<F>=0,0,1,1", "<F>=1,0,1,1", "<F>=0,1,1,1", "<G>=1,1,1,1", "<G>=0,2,1,1",
                                  "LINE=1,<F>,#000000,1,,<G>", "TEXT=1," + mark + ",<F>", "RECTANGLE=1,<F>,#FF0000"})));
  const QStringList lineRuns = {
      "1,0  ,  0  ,  1  ,  1,#000000,1,,1   ,   1   ,   1   ,   1", "1,1,0,1,1,#000000,1,,1   ,   1   ,   1   ,   1",
      "1,0,1,1,1,#000000,1,,1   ,   1   ,   1   ,   1", "1,0  ,  0  ,  1  ,  1,#000000,1,,0,2,1,1"};
  const QStringList textBoxes = {"0    ,    0    ,    1    ,    1", "1,0,1,1", "0,1,1,1"};
  QStringList runs;
  for (const auto& c : calls)
    if (c.card == 1) runs.append(QString::number(c.frame) + ": " + c.params);
  EXPECT_EQ(runs, QStringList({"1: " + lineRuns[0], "2: " + lineRuns[1], "3: " + lineRuns[2], "4: " + lineRuns[3],
                               "1: 1,F," + textBoxes[0], "2: 1,F," + textBoxes[1], "3: 1,F," + textBoxes[2]}));
  QStringList listed = shown.Lines().filter(QRegularExpression("^[0-9]+: (LINE|TEXT)="));
  listed.removeDuplicates();
  EXPECT_EQ(listed,
            QStringList({"9: LINE=" + lineRuns[0], "9: LINE=" + lineRuns[1], "9: LINE=" + lineRuns[2],
                         "9: LINE=" + lineRuns[3], "10: TEXT=1," + mark + "," + textBoxes[0],
                         "10: TEXT=1," + mark + "," + textBoxes[1], "10: TEXT=1," + mark + "," + textBoxes[2]}));
  ASSERT_EQ(rectangles.size(), 3);
  EXPECT_EQ(Pixel(1, 5, 5), kRed);
  EXPECT_EQ(Pixel(1, 25, 5), kRed);
  EXPECT_EQ(Pixel(1, 5, 25), kRed);
  EXPECT_EQ(Pixel(1, 25, 25), kWhite);
}

TEST_F(BuildTest, ALineOutsideItsRangePutsTheCountersBack) {
  // The handler changes counter A while it reads its line, then finds that
  // the line does not apply to the card (every card but 1).
  table.Register(QStringLiteral("ELLIPSE"), [](TEngine& e, const TExecCall& c) {
    e.Line().Values().Counters.IntCounters[0].Value += 100;
    return c.Card == 1;
  });
  ASSERT_TRUE(Build(SmallDeck(2, {"ELLIPSE=1,0,0,1,1,#FF0000", "LINE=1-2,0,0,1,1,#000000"})));
  QList<QPair<int, int>> seen;
  for (const auto& c : calls) seen.append({c.card, c.counterA});
  const QList<QPair<int, int>> expected = {{0, 0}, {1, 100}, {2, 100}};
  EXPECT_EQ(seen, expected);
}

// The canvas costs as much as a card: a deck gets its pixels only when a line
// draws on or reads it. Read later, they are the page colour the canvas was
// given, as if they had been made at once.
TEST_F(BuildTest, TheCanvasIsMadeOnlyForADeckThatUsesIt) {
  engine.SetDispatchTable(&TDispatchTable::Standard());
  const QStringList cardLines = {"PAGE=21,29.7,PORTRAIT,,#00FF00", "FONT=Arial,12,,#000000",
                                 "RECTANGLE=1-2,0,0,1,1,#FF0000",  "ELLIPSE=,0,0,1,1,#0000FF",
                                 "LINE=1,0,0,1,1,#000000",         "TRIANGLE=2,0,0,0,0,1,1,#000000",
                                 "TEXT=1-2,Hello,0,0,2,1",         "HTMLTEXT=1,<b>Hi</b>,0,1,2,1,#FFFF00,0,A"};
  const struct {
    QStringList lines;
    bool made;
    QRgb at55;  // the canvas pixel at (5, 5)
  } cases[] = {
      {cardLines, false, 0x00FF00},
      {cardLines + QStringList{"RECTANGLE=0,0,0,1,1,#FF0000"}, true, kRed},
      {cardLines + QStringList{"CANVAS=1-2"}, true, 0x00FF00},
      {cardLines + QStringList{"CANVASWORK=1"}, false, 0x00FF00},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(SmallDeck(2, c.lines)));
    ASSERT_NE(deck->Drawn, nullptr);
    const TDrawBitmap& canvas = (*deck->Drawn)[kTargetCanvas];
    EXPECT_EQ(canvas.IsMade(), c.made) << c.lines.last().toStdString();
    EXPECT_EQ(QSize(canvas.Width(), canvas.Height()), QSize(39, 59)) << c.lines.last().toStdString();
    EXPECT_EQ(canvas.Image().pixel(5, 5) & 0xFFFFFF, c.at55) << c.lines.last().toStdString();
    EXPECT_EQ(Pixel(1, 20, 45), 0x00FF00u) << c.lines.last().toStdString();
  }
}

TEST_F(BuildTest, ACounterReadWithoutBeingSetIsReported) {
  ASSERT_TRUE(Build(SmallDeck(1, {"TAG=1,t,{B}"})));
  // Said of the line that read it first.
  EXPECT_TRUE(Logged("4: Warning: counter B used without initialization: B")) << Messages().join('\n').toStdString();
  EXPECT_FALSE(Logged("Warning: counter A used"));
}

TEST_F(BuildTest, TheLogTellsTheBuildAndWhereItsTimeWent) {
  table.Register(QStringLiteral("ELLIPSE"), [](TEngine&, const TExecCall&) {
    QThread::msleep(3);
    return true;
  });
  ASSERT_TRUE(Build(SmallDeck(2, {"ELLIPSE=,0,0,1,1,#FF0000"})));
  const QStringList m = Messages();
  EXPECT_TRUE(m.contains("Building deck..."));
  const QRegularExpression built(QStringLiteral("^Deck built \\(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d\\)$"));
  EXPECT_FALSE(m.filter(built).isEmpty()) << m.join('\n').toStdString();
  const QRegularExpression timing(QStringLiteral("^ELLIPSE \\d\\d:\\d\\d:\\d\\d:\\d\\d\\d \\(\\d+%\\)$"));
  EXPECT_FALSE(m.filter(timing).isEmpty()) << m.join('\n').toStdString();
  EXPECT_FALSE(Logged("Deck interrupted"));
}

// One engine builds the decks of two tabs in turn: each deck keeps the
// canvas and card its own build drew, which its windows show.
TEST_F(BuildTest, EachDeckKeepsThePicturesItsOwnBuildDrew) {
  ASSERT_TRUE(Build(SmallDeck(1, {"RECTANGLE=0,0,0,1,1,#FF0000", "RECTANGLE=1,0,0,1,1,#00FF00"})));
  std::unique_ptr<TDeck> other = TDeck::CreateNew(std::make_unique<TDMData>(2, QString(), TDMDataSettings{}));
  other->SetFileName(scratch.path() + QStringLiteral("/other.voz"));
  other->SetWorkFolder(scratch.path());
  engine.ValidateDeck(*other, SmallDeck(1, {"RECTANGLE=0-1,0,0,1,1,#0000FF"}).join(QLatin1Char('\n')));
  ASSERT_TRUE(other->Validated);
  engine.BuildDeck(*other);
  const auto pixel = [](const TDeck& d, int index) {
    return DrawnPicture(d.Drawn.get(), index).pixel(5, 5) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(*deck, kTargetCanvas), 0xFF0000u);
  EXPECT_EQ(pixel(*deck, kTargetCard), 0x00FF00u);
  EXPECT_EQ(pixel(*other, kTargetCanvas), 0x0000FFu);
  EXPECT_EQ(pixel(*other, kTargetCard), 0x0000FFu);
}

// A watcher whose canvas view is in real-time mode: it notes the canvas
// colour the deck shows it each time it is refreshed.
class TRealTimeCanvasView : public TUiHostBuildEvents {
 public:
  using TUiHostBuildEvents::TUiHostBuildEvents;
  bool CanvasShown(const TDeck&) const override { return true; }
  bool CanvasRealTime(const TDeck&) const override { return true; }
  void ShowCanvas(const TDeck& deck) override {
    shown.append(DrawnPicture(deck.Drawn.get(), kTargetCanvas).pixel(5, 5) & 0xFFFFFF);
  }
  QList<QRgb> shown;
};

// A canvas view that follows the build in real time shows the canvas this
// build drew as soon as it is drawn, and again when the build ends.
TEST_F(BuildTest, ARealTimeCanvasViewShowsTheCanvasOnceItIsDrawn) {
  TRealTimeCanvasView seen(host);
  engine.SetBuildEvents(&seen);
  ASSERT_TRUE(Build(SmallDeck(2, {"RECTANGLE=0,0,0,1,1,#FF0000", "RECTANGLE=1-2,0,0,1,1,#00FF00"})));
  engine.SetBuildEvents(&events);
  EXPECT_EQ(seen.shown, QList<QRgb>({0xFF0000u, 0xFF0000u}));
}

// The font left on a drawing bitmap by a deck's last build is the one its
// next build starts with, until a FONT line sets another.
TEST_F(BuildTest, ADecksNextBuildStartsWithTheFontsItsLastLeft) {
  ASSERT_TRUE(Build(SmallDeck(1, {"RECTANGLE=1,0,0,1,1,#FF0000"})));
  engine.BuildRun().Bitmap(kTargetCard).Font.SetSize(33);
  engine.BuildRun().Bitmap(kTargetCanvas).Font.Name = QStringLiteral("Courier New");
  ASSERT_TRUE(Build(SmallDeck(1, {"RECTANGLE=1,0,0,1,1,#FF0000"})));
  EXPECT_EQ(engine.BuildRun().Bitmap(kTargetCard).Font.Size(), 33);
  EXPECT_EQ(engine.BuildRun().Bitmap(kTargetCanvas).Font.Name, QStringLiteral("Courier New"));
  EXPECT_EQ(engine.BuildRun().Bitmap(kTargetCardLayer).Font.Name, GdiFont().Name);
}

// Two decks of two tabs: the one validated and cancelled while the other
// builds leaves the build going, and neither sees the other's run flags.
TEST_F(BuildTest, ADeckValidatedAndCancelledWhileAnotherBuildsSharesNoRunFlag) {
  std::unique_ptr<TDeck> other = TDeck::CreateNew(std::make_unique<TDMData>(2, QString(), TDMDataSettings{}));
  other->SetFileName(scratch.path() + QStringLiteral("/other.voz"));
  other->SetWorkFolder(scratch.path());
  TEngine otherEngine(&log);
  bool otherSawBuilding = true, buildingAfterOther = false;
  table.Register(QStringLiteral("ELLIPSE"), [&](TEngine&, const TExecCall& c) {
    if (c.Card != 1) return true;
    other->Status().SetBuildAfterValidate(true);
    otherEngine.ValidateDeck(*other, QStringLiteral("CARDS=2"));
    otherSawBuilding = other->Status().Building();
    other->Status().SetBuilding(false);  // the other tab's Cancel
    buildingAfterOther = c.Deck->Status().Building();
    return true;
  });
  ASSERT_TRUE(Build(SmallDeck(3, {"ELLIPSE=1,0,0,1,1,#FF0000", "RECTANGLE=,0,0,1,1,#FF0000"})));
  EXPECT_FALSE(otherSawBuilding);
  EXPECT_TRUE(buildingAfterOther);
  EXPECT_EQ(Cards(rectangles), QList<int>({1, 2, 3}));
  EXPECT_TRUE(deck->Status().BuildCompleted());
  EXPECT_FALSE(other->Status().BuildCompleted());
  EXPECT_TRUE(other->Validated);
  EXPECT_FALSE(other->Status().BuildAfterValidate());
}

TEST_F(BuildTest, ACancelledBuildDrawsNoMoreCardsAndSaysSo) {
  table.Register(QStringLiteral("ELLIPSE"), [](TEngine&, const TExecCall& c) {
    if (c.Card == 1) c.Deck->Status().SetBuilding(false);  // the Cancel action
    return true;
  });
  ASSERT_TRUE(Build(SmallDeck(3, {"ELLIPSE=1,0,0,1,1,#FF0000", "RECTANGLE=,0,0,1,1,#FF0000"})));
  EXPECT_EQ(Cards(rectangles), QList<int>({1}));
  EXPECT_TRUE(Logged("Deck interrupted ("));
  EXPECT_FALSE(Logged("Deck built ("));
  EXPECT_FALSE(deck->Status().BuildCompleted());
}

}  // namespace
}  // namespace plyvane::test
