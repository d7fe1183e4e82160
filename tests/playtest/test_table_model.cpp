// The virtual table as data: a deck of built cards set up on its frames,
// drawn, shuffled, moved, turned and discarded, with the rules of frames.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "playtest/model/u_TTableModel.h"

namespace {

// A deck of `cards` built cards (60 x 90 pixels, card n a grey of n), a
// canvas of 10 x 8 cm and a table area of 1000 x 800 pixels: one
// centimetre of the canvas is 100 pixels of the table.
class TableModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    TDMDataSettings settings;
    settings.rebuild = false;
    deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
    deck->SetFileName(scratch.path() + QStringLiteral("/game.voz"));
    deck->SetWorkFolder(scratch.path() + QLatin1Char('/'));
    deck->SetCanvasWidth(10);
    deck->SetCanvasHeight(8);
    deck->SetUnitCode(0);
    AddCards(40);
    table.SetDeck(deck.get());
    table.SetViewSize(1000 + TTableModel::kScrollBarSize, 800 + TTableModel::kScrollBarSize);
    ProgramRandom().SetSeed(7);
  }

  void AddCards(int count) {
    TDMData& store = *deck->Store();
    for (int n = 1; n <= count; ++n) {
      store.AppendCard(n);
      store.EditCard();
      QImage card(60, 90, QImage::Format_RGB32);
      card.fill(QColor(n, n, n));
      store.SetCardImage(card);
      store.PostCard();
    }
    store.First();
    deck->SetCardsCount(count);
  }

  // A frame of the canvas, in centimetres.
  void Frame(const char* name, double x, double y, double w, double h) {
    deck->Frames.AddOrUpdateFrame(QString::fromLatin1(name), QString::number(x), QString::number(y), QString::number(w),
                                  QString::number(h), true, QString());
  }

  QList<TTableObject*> Kind(TTableKind kind) const {
    QList<TTableObject*> out;
    for (const auto& o : table.Objects())
      if (o->Kind == kind) out.append(o.get());
    return out;
  }
  TTableObject* Card(int number) const {
    for (TTableObject* o : Kind(TTableKind::Card))
      if (o->CardNumber == number) return o;
    return nullptr;
  }
  static QList<int> Numbers(const QStringList& keys) {
    QList<int> out;
    for (const QString& k : keys) out.append(k.toInt());
    return out;
  }
  // A card lying with its centre at the point.
  TTableObject* CardAt(int number, QPointF centre, const QString& frames, const QString& rules = QString()) {
    TTableObject* c = table.CreateCardObject(1, 0, 0, 60, 90, number, -1, 0, QString(), clBlack, clWhite, true, false,
                                             false, QString(), QString(), rules, QString(), kChromaNone);
    c->Frames = frames;
    table.MoveCentreTo(*c, centre);
    return c;
  }

  QTemporaryDir scratch;
  std::unique_ptr<TDeck> deck;
  TTableModel table;
};

TEST_F(TableModel, RecordsConvertPositionsAndFeedTheExports) {
  table.AddDeckInfo({.Range = "1-52", .Name = "main", .BackCard = 53}, {.Height = "50%", .PosY = "{10*3}"});
  table.AddDeckInfo({.Range = "60-70", .Name = "second", .BackRange = "71-72"}, {.Height = "120"});
  const TDeckInfo& d = table.DeckInfos[0];
  EXPECT_EQ(d.Height, 50);
  EXPECT_TRUE(d.HeightPct);
  EXPECT_EQ(d.PosX, kTableNotGiven);
  EXPECT_FALSE(d.PosXPct);
  EXPECT_EQ(d.PosY, 30);
  EXPECT_EQ(table.GetDeckNames(), "main|second");
  EXPECT_EQ(table.GetDeckBacks(), "53|71-72");
  EXPECT_EQ(table.GetFrontOffsets(), "0|-59");
  table.AddDrawInfo("main", QString(), "", "", 3, false, true, QString());
  ASSERT_EQ(table.DrawInfos.size(), 3);
  EXPECT_EQ(table.DrawInfos[0].Number, 1);
}

TEST_F(TableModel, WithoutRecordsOneRedDeckOfEveryCardLiesInTheMiddle) {
  table.ResetTable();
  ASSERT_EQ(table.Objects().size(), 1u);
  const TTableObject& d = *table.Objects()[0];
  EXPECT_EQ(d.CardCount(), 40);
  EXPECT_EQ(d.Location.height(), 817 / 3);
  EXPECT_EQ(d.Location.width(), 181);  // the card's proportions, rounded
  EXPECT_EQ(d.Left(), (1017 - 181) / 2);
  EXPECT_EQ(d.Picture.pixel(5, 5), qRgb(255, 0, 0));  // face down, red
}

// Drawn cards of one card, size and turn share one picture, face-down cards
// of one colour another; a card rebuilt in the store shows its new picture,
// never the one kept for sharing.
TEST_F(TableModel, CardsOfOnePictureShareItAndARebuiltCardIsNotStale) {
  auto draw = [&](bool faceUp) {
    TTableObject* c = table.CreateCardObject(1, 0, 0, 60, 90, 5, -1, 0, QString(), RGBColor(255, 0, 0), clWhite, faceUp,
                                             false, false, QString(), QString(), QString(), QString(), kChromaNone);
    EXPECT_NE(c, nullptr);
    return c;
  };
  const TTableObject* up[2] = {draw(true), draw(true)};
  const TTableObject* down[2] = {draw(false), draw(false)};
  EXPECT_EQ(up[0]->Picture.constBits(), up[1]->Picture.constBits());
  EXPECT_EQ(up[1]->Picture.pixel(30, 45), qRgb(5, 5, 5));
  EXPECT_EQ(down[0]->Picture.constBits(), down[1]->Picture.constBits());
  EXPECT_EQ(down[1]->Picture.pixel(30, 45), qRgb(255, 0, 0));

  TDMData& store = *deck->Store();
  ASSERT_TRUE(store.LocateCard(5));
  store.EditCard();
  QImage rebuilt(60, 90, QImage::Format_RGB32);
  rebuilt.fill(QColor(200, 200, 200));
  store.SetCardImage(rebuilt);
  store.PostCard();
  const TTableObject* after = draw(true);
  EXPECT_EQ(after->Picture.pixel(30, 45), qRgb(200, 200, 200));
  EXPECT_EQ(up[0]->Picture.pixel(30, 45), qRgb(5, 5, 5));  // until the table refreshes
}

// A deck's size in percent of a view far larger than a screen stays within
// the table's bound on a side, in the card's proportions.
TEST_F(TableModel, ADeckSizedByAHugeViewKeepsWithinTheBound) {
  table.SetViewSize(20000, 20000);
  table.AddDeckInfo({.Range = "1-3", .Name = "main"}, {.Height = "400%"});
  table.ResetTable();
  ASSERT_EQ(table.Objects().size(), 1u);
  const TTableObject& d = *table.Objects()[0];
  EXPECT_EQ(d.BitmapHeight(), MaxTableObjectSide);
  EXPECT_NEAR(d.BitmapWidth(), MaxTableObjectSide * 2 / 3, 1);
}

TEST_F(TableModel, FortyCardsSetUpOnTheirFramesAndDrawnIntoANewDeck) {
  Frame("PILEA", 1, 1, 2, 3);  // centre (200, 250) on the table
  Frame("PILEB", 6, 1, 2, 3);  // centre (700, 250)
  Frame("DISCARD", 4, 5, 2, 2);
  table.AddDeckInfo({.Range = "1-20", .Name = "draw", .StartFrames = "<PILEA>", .Color = RGBColor(0, 0, 255)},
                    {.Height = "150"});
  table.AddDeckInfo(
      {.Range = "21-40", .Name = "market", .Color = RGBColor(0, 255, 0), .Shuffle = false, .FaceUp = true},
      {.Height = "150", .PosX = "700", .PosY = "250"});
  table.AddDrawInfo("market", "hand", "", "", 3, false, false, "<DISCARD>");
  table.AddDrawInfo("nowhere", QString(), "", "", 1, false, false, QString());
  table.PrepareTable();

  const QList<TTableObject*> decks = Kind(TTableKind::Deck);
  ASSERT_EQ(decks.size(), 3);
  EXPECT_EQ(decks[0]->Centre(), QPointF(200, 250));
  EXPECT_EQ(decks[1]->Centre(), QPointF(700, 250));
  EXPECT_EQ(decks[0]->Location.size(), QSizeF(100, 150));
  EXPECT_EQ(decks[0]->CardCount(), 20);
  EXPECT_EQ(decks[0]->Picture.pixel(50, 75), qRgb(0, 0, 255));  // the back's colour
  // The market lies face up in order, its top card shown; three cards left it for the hand.
  EXPECT_EQ(Numbers(decks[1]->Cards).first(), 24);
  EXPECT_EQ(decks[1]->CardCount(), 17);
  EXPECT_EQ(decks[1]->Picture.pixel(50, 75), qRgb(24, 24, 24));
  // The new deck: the drawn cards in draw order, not shuffled, face down, on its frame.
  EXPECT_EQ(decks[2]->Name, "hand");
  EXPECT_EQ(Numbers(decks[2]->Cards), (QList<int>{21, 22, 23}));
  EXPECT_FALSE(decks[2]->FaceUp);
  EXPECT_EQ(decks[2]->Centre(), QPointF(500, 600));
  EXPECT_EQ(table.Status, "Draw action not taken because deck nowhere not found");
}

TEST_F(TableModel, ASeedReplaysTheShuffle) {
  auto order = [&](quint32 seed) {
    ProgramRandom().SetSeed(seed);
    table.ResetTable();
    return Numbers(table.Objects()[0]->Cards);
  };
  const QList<int> first = order(1234);
  EXPECT_EQ(order(1234), first);
  // Each card is a uniformly random one of those left, in the order they were left.
  TRandomGen replay(1234);
  QList<int> left, expected;
  for (int n = 1; n <= 40; ++n) left.append(n);
  while (!left.isEmpty()) expected.append(left.takeAt(replay.Random(int(left.size()))));
  EXPECT_EQ(first, expected);
  EXPECT_NE(order(99), first);
  QList<int> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  QList<int> all;
  for (int n = 1; n <= 40; ++n) all.append(n);
  EXPECT_EQ(sorted, all);
  EXPECT_NE(first, all);
}

TEST_F(TableModel, DoubleClicksDrawBesideTheDeckAndFlipCards) {
  table.Options.DrawCount = 3;
  table.Options.Rotate = true;
  TTableObject* d =
      table.CreateDeckObject(1, 400, 300, 100, 150, RGBColor(255, 0, 0), clWhite, "d", "1-5", false, false, false,
                             false, -1, QString(), QString(), QString(), QString(), kChromaNone);
  table.Press(d, true, false, {});
  table.Release(d->Centre(), {});
  table.DoubleClick();
  ASSERT_EQ(Kind(TTableKind::Card).size(), 3);
  // Right, below, then left of the deck; the position then shows Up.
  EXPECT_EQ(Card(1)->Location.topLeft(), QPointF(520, 300));
  EXPECT_EQ(Card(2)->Location.topLeft(), QPointF(400, 470));
  EXPECT_EQ(Card(3)->Location.topLeft(), QPointF(280, 300));
  EXPECT_EQ(table.Options.Position, TTablePosition::Up);
  EXPECT_TRUE(Card(1)->CardFaceUp);
  EXPECT_EQ(Card(1)->Picture.pixel(10, 10), qRgb(1, 1, 1));
  EXPECT_EQ(d->CardCount(), 2);
  EXPECT_EQ(table.Status, "d - This deck has 2 cards");

  // A card turns over to its back and up again.
  table.Press(Card(2), true, false, {});
  table.DoubleClick();
  EXPECT_FALSE(Card(2)->CardFaceUp);
  EXPECT_EQ(Card(2)->Picture.pixel(10, 10), qRgb(255, 0, 0));
  table.DoubleClick();
  EXPECT_EQ(Card(2)->Picture.pixel(10, 10), qRgb(2, 2, 2));

  // Shift at the press: the next draws lie face down.
  table.Press(d, true, false, {.Shift = true});
  table.Options.DrawCount = 1;
  table.DoubleClick();
  EXPECT_FALSE(Card(4)->CardFaceUp);
}

TEST_F(TableModel, ClickRulesSendDrawnCardsToFramesAndCountFlips) {
  Frame("CELL", 1, 1, 1, 1);  // centres (150, 150), (250, 150), (350, 150)
  Frame("CELL", 2, 1, 1, 1);
  Frame("CELL", 3, 1, 1, 1);
  TLog log;
  TEngine engine(&log);
  table.SetCounterRunner(engine.CounterRunner());
  table.Options.DrawCount = 3;
  TTableObject* d = table.CreateDeckObject(1, 600, 300, 60, 90, clBlack, clWhite, "d", "1-4", false, false, false,
                                           false, -1, QString(), QString(), "CELL", "DRAW->FRAMECELL!DBCLCRD->CNA>A+1",
                                           kChromaNone);
  TTableObject* counter = table.CreateTokenObject(20, 20, 40, 40, 0, 0, "{A}", clBlack, clWhite, clWhite, QString(),
                                                  QString(), QString(), QString(), kChromaNone, false, false, false,
                                                  false);
  table.Press(d, true, false, {});
  table.DoubleClick();
  // Each drawn card goes to the first of the least occupied frames.
  EXPECT_EQ(Card(1)->Centre(), QPointF(150, 150));
  EXPECT_EQ(Card(2)->Centre(), QPointF(250, 150));
  EXPECT_EQ(Card(3)->Centre(), QPointF(350, 150));
  const int before = counter->Value;
  table.Press(Card(2), true, false, {});
  table.DoubleClick();  // a flip adds one to counter A, and the token shows it
  EXPECT_EQ(counter->Value, before + 1);
  table.DoubleClick();
  EXPECT_EQ(counter->Value, before + 2);
}

TEST_F(TableModel, AnEliminatingDeckGoesWithItsLastCard) {
  table.Options.DrawCount = 3;
  TTableObject* d = table.CreateDeckObject(1, 400, 300, 100, 150, clBlack, clWhite, "d", "1-2", true, false, true,
                                           false, -1, QString(), QString(), QString(), QString(), kChromaNone);
  table.Press(d, true, false, {});
  table.DoubleClick();
  EXPECT_EQ(Kind(TTableKind::Card).size(), 2);
  EXPECT_TRUE(Kind(TTableKind::Deck).isEmpty());
  EXPECT_EQ(table.Status, "Deck deleted");
  EXPECT_TRUE(Card(1)->Eliminate);
  table.DeleteObject(false);
  EXPECT_EQ(table.Status, "You must select an object");
}

TEST_F(TableModel, DraggingMovesAndRightClickTurns) {
  TTableObject* c = CardAt(5, QPointF(100, 100), QString());
  table.Press(c, true, false, {});
  table.DragSelectionTo(300, 200, false);
  table.Release(QPointF(330, 245), {});
  EXPECT_EQ(c->Location, QRectF(300, 200, 60, 90));

  table.Press(c, false, true, {});
  table.Release(c->Centre(), {});
  EXPECT_EQ(c->Rotation, 1);
  EXPECT_EQ(c->Location, QRectF(285, 215, 90, 60));  // width and height exchanged round the centre
  EXPECT_EQ(c->Picture.size(), QSize(90, 60));
  for (int i = 0; i < 3; ++i) {
    table.Press(c, false, true, {});
    table.Release(c->Centre(), {});
  }
  EXPECT_EQ(c->Rotation, 0);
}

TEST_F(TableModel, MoveStacksCarriesTheCardsLyingOnACard) {
  table.Options.MoveStacks = true;
  TTableObject* base = CardAt(1, QPointF(100, 100), QString());
  TTableObject* on = CardAt(2, QPointF(120, 110), QString());
  TTableObject* apart = CardAt(3, QPointF(500, 500), QString());
  table.Press(base, true, false, {});
  table.DragSelectionTo(base->Location.left() + 50, base->Location.top(), false);
  table.Release(base->Centre(), {});
  EXPECT_EQ(on->Centre(), QPointF(170, 110));
  EXPECT_EQ(apart->Centre(), QPointF(500, 500));
}

TEST_F(TableModel, ACtrlDropMakesAShuffledDiscardDeckOfEverythingUnderIt) {
  CardAt(1, QPointF(300, 300), QString());
  CardAt(2, QPointF(310, 305), QString());
  TTableObject* d = table.CreateDeckObject(1, 270, 255, 60, 90, clBlack, clWhite, "d", "10-14", false, false, false,
                                           false, -1, QString(), QString(), QString(), QString(), kChromaNone);
  table.Press(d, true, false, {});
  table.Release(QPointF(300, 300), {.Ctrl = true});
  const QList<TTableObject*> decks = Kind(TTableKind::Deck);
  ASSERT_EQ(decks.size(), 1);
  EXPECT_TRUE(decks[0]->Discard);
  EXPECT_EQ(decks[0]->CardCount(), 7);
  EXPECT_TRUE(Kind(TTableKind::Card).isEmpty());
  EXPECT_EQ(table.Status, "Created discard deck with 7 cards");
  table.DiscardCards(QPointF(900, 700), 0);
  EXPECT_EQ(table.Status, "No cards found");
}

TEST_F(TableModel, DropsSnapToTheNearestAllowedFrameAndObeyItsRules) {
  Frame("CELL", 1, 1, 1, 1);  // centres (150, 150), (250, 150), (350, 150)
  Frame("CELL", 2, 1, 1, 1);
  Frame("CELL", 3, 1, 1, 1);
  // Equal distances: the frame listed first wins.
  TTableObject* a = CardAt(1, QPointF(200, 150), "<CELL>");
  EXPECT_EQ(table.PlaceOnFrame(*a, QPointF(200, 150)), QPointF(150, 150));

  // BLOCK: an occupied frame refuses, and the dropped card goes back.
  TTableObject* b = CardAt(2, QPointF(600, 600), "<CELL>", "MAX1->BLOCK");
  table.MoveCentreTo(*a, QPointF(150, 150));
  table.Press(b, true, false, {});
  const QPointF start = b->Location.topLeft();
  table.DragSelectionTo(130, 115, false);
  table.Release(QPointF(160, 160), {});
  EXPECT_EQ(b->Location.topLeft(), start);
  table.Press(b, true, false, {});
  table.DragSelectionTo(230, 115, false);  // the free cell next to it
  table.Release(QPointF(260, 160), {});
  EXPECT_EQ(b->Centre(), QPointF(250, 150));
}

TEST_F(TableModel, AFrameOnACardActsAsASmallBoardWithoutRules) {
  Frame("SPOT", 3, 3, 1, 1);  // on a 6 x 9 cm card of 60 x 90 pixels: 35 pixels in from its corner
  TTableObject* board = CardAt(7, QPointF(430, 445), QString());
  ASSERT_EQ(board->Location.topLeft(), QPointF(400, 400));
  EXPECT_EQ(table.FrameCenter("3,3,1,1", 7), QPointF(435, 435));
  EXPECT_TRUE(TTableModel::IsNoPoint(table.FrameCenter("3,3,1,1", 8)));  // no card 8 on the table
  TTableObject* piece = CardAt(1, QPointF(437, 433), "SPOT\"7", "MAX1->BLOCK");
  CardAt(2, QPointF(435, 435), "SPOT\"7");  // an occupant, which no rule looks at here
  EXPECT_EQ(table.PlaceOnFrame(*piece, piece->Centre()), QPointF(435, 435));
}

// The table measures a frame on a card by the card alone: the ORIGIN the
// cards of the last build drew with is not the table's.
TEST_F(TableModel, AFrameOnACardIsMeasuredWithoutTheOriginOfTheCardsBuilt) {
  TLog log;
  TEngine engine(&log);
  engine.ValidateDeck(*deck, QStringLiteral("CARDS=2\nORIGIN=1-2,1,1,50,50,3,4\n"));
  ASSERT_FALSE(deck->Script.HasErrors) << log.GetText().toStdString();
  CardAt(2, QPointF(430, 445), QString());
  const QPointF before = table.FrameCenter("50%,50%,10%,10%", 2);
  EXPECT_EQ(before, QPointF(433, 449.5));
  engine.BuildDeck(*deck);
  EXPECT_EQ(table.FrameCenter("50%,50%,10%,10%", 2), before);
}

// A pixel deck's frames lie where the same frames in centimetres lie: at 254
// DPI a centimetre is 100 pixels.
TEST_F(TableModel, FramesOfAPixelDeckCountPixelsAtTheDecksDpi) {
  deck->SetDpi(254);
  const QPointF onCanvas = table.FrameCenter("1,1,1,1", 0);
  const QPointF further = table.FrameCenter("3,3,1,1", 0);
  EXPECT_EQ(onCanvas, QPointF(150, 150));
  ASSERT_TRUE(deck->SetUnitByName(QStringLiteral("PX")));
  EXPECT_EQ(table.FrameCenter("100,100,100,100", 0), onCanvas);
  EXPECT_EQ(table.FrameCenter("300,300,100,100", 0), further);
  EXPECT_EQ(table.FrameCenter("10%,12.5%,100,100", 0), onCanvas);
  deck->SetDpi(127);  // pixels twice as large
  EXPECT_EQ(table.FrameCenter("50,50,50,50", 0), onCanvas);
}

TEST_F(TableModel, PushesMoveTheChainAndEndWhenEveryFrameIsTaken) {
  Frame("CELL", 1, 1, 1, 1);
  Frame("CELL", 2, 1, 1, 1);
  Frame("CELL", 3, 1, 1, 1);
  Frame("CELL", 4, 1, 1, 1);
  TTableObject* first = CardAt(1, QPointF(150, 150), "<CELL>");
  TTableObject* second = CardAt(2, QPointF(250, 150), "<CELL>");
  TTableObject* third = CardAt(3, QPointF(350, 150), "<CELL>");
  TTableObject* pusher = CardAt(4, QPointF(152, 152), "<CELL>", "MAX1->PUSHF");
  EXPECT_EQ(table.PlaceOnFrame(*pusher, QPointF(152, 152)), QPointF(150, 150));
  EXPECT_EQ(first->Centre(), QPointF(250, 150));
  EXPECT_EQ(second->Centre(), QPointF(350, 150));
  EXPECT_EQ(third->Centre(), QPointF(450, 150));

  // Pushing back from the first candidate wraps to the last.
  TTableObject* back = CardAt(5, QPointF(450, 152), "<CELL>", "MAX1->PUSHB");
  table.MoveCentreTo(*pusher, QPointF(150, 150));
  EXPECT_EQ(table.PlaceOnFrame(*back, QPointF(152, 150)), QPointF(150, 150));
  EXPECT_EQ(pusher->Centre(), QPointF(450, 150));

  // Every frame taken, two cards to a frame: the push ends all the same.
  for (int n = 6; n <= 9; ++n) CardAt(n, QPointF(150 + 100 * (n - 6), 150), "<CELL>");
  TTableObject* last = CardAt(10, QPointF(151, 151), "<CELL>", "MAX1->PUSHF");
  EXPECT_EQ(table.PlaceOnFrame(*last, QPointF(151, 151)), QPointF(150, 150));
}

TEST_F(TableModel, DeletingAndRedirectingRulesAndTagComparisons) {
  Frame("CELL", 1, 1, 1, 1);
  Frame("CELL", 2, 1, 1, 1);
  Frame("SPARE", 6, 6, 1, 1);  // centre (650, 650)
  TTableObject* token =
      table.CreateTokenObject(0, 0, 20, 20, 0, 0, "1", clBlack, clWhite, clWhite, QString(), QString(), "<OTHER>",
                              QString(), kChromaNone, false, false, false, false);
  table.MoveCentreTo(*token, QPointF(150, 150));
  TTableObject* deleter = CardAt(1, QPointF(150, 150), "<CELL>", "MAX1->DELET");
  EXPECT_EQ(table.PlaceOnFrame(*deleter, QPointF(150, 150)), QPointF(150, 150));
  EXPECT_TRUE(Kind(TTableKind::Token).isEmpty());  // whatever its frames

  TTableObject* mover = CardAt(2, QPointF(150, 152), "<CELL>", "MAX1->FRAME<SPARE>");
  EXPECT_EQ(table.PlaceOnFrame(*mover, QPointF(150, 152)), QPointF(150, 150));
  EXPECT_EQ(deleter->Centre(), QPointF(650, 650));

  // Tags: card 3's edge against the object on the next candidate frame.
  deck->SetCardTag(3, "N", 2);
  deck->SetCardTag(4, "S", 2);
  deck->SetCardTag(5, "S", 9);
  CardAt(4, QPointF(250, 150), "<CELL>");
  TTableObject* tile = CardAt(3, QPointF(150, 150), "<CELL>", "TAGFRA->EQU N/E/S/W>S/W/N/E+1");
  EXPECT_EQ(table.PlaceOnFrame(*tile, QPointF(150, 150)), QPointF(150, 150));
  tile->Rules = "TAGFRA->EQU N>S+2000000001";  // a huge offset lands on the next frame at once
  EXPECT_EQ(table.PlaceOnFrame(*tile, QPointF(150, 150)), QPointF(150, 150));
  Card(4)->CardNumber = 5;
  EXPECT_TRUE(TTableModel::IsNoPoint(table.PlaceOnFrame(*tile, QPointF(150, 150))));
  tile->Rules = "TAGFRA->EQU N>";  // an empty list names no tag: allowed
  EXPECT_EQ(table.PlaceOnFrame(*tile, QPointF(150, 150)), QPointF(150, 150));
}

TEST_F(TableModel, TokensRollTurnAndIgnoreTheWheelWhenAsked) {
  TTableObject* t = table.CreateTokenObject(20, 20, 40, 40, 0, 0, "3", clBlack, clWhite, clWhite, QString(), QString(),
                                            QString(), QString(), kChromaNone, false, false, false, false);
  EXPECT_EQ(t->Value, 3);
  table.Press(t, true, false, {});
  table.Wheel(-1, {});
  EXPECT_EQ(t->Value, 4);
  table.Wheel(2, {});
  EXPECT_EQ(t->Value, 2);
  t->NoWheel = true;
  table.Wheel(-1, {});
  EXPECT_EQ(t->Value, 2);
  // A missing picture of its sequence shows the file's name as text.
  t->Sequence = "a.png|b.png|c.png|d.png";
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(scratch.path() + "/c.png"));
  table.RenderToken(*t, std::nullopt, false);
  EXPECT_EQ(t->Picture.pixel(20, 20), qRgb(0, 0, 255));
  QFile::remove(scratch.path() + "/c.png");
  table.RenderToken(*t, std::nullopt, false);
  EXPECT_EQ(t->Picture.pixel(1, 1), qRgb(255, 255, 255));
}

TEST_F(TableModel, TokenMapsStayInTheScriptsFolderAndAreNumberedWhenAdded) {
  Frame("SLOT", 1, 1, 1, 1);
  Frame("SLOT", 2, 1, 1, 1);
  table.TokenInfos.append(TTokenInfo{});
  TTokenInfo& t = table.TokenInfos.last();
  t.Formula = "1";
  t.Width = t.Height = 20;
  t.Sequence = "a|b|c|d|e|f|g|h|i|j|k|l";
  t.Map = "0102";
  t.Frames = "<SLOT>";
  table.ResetTable();
  ASSERT_EQ(Kind(TTableKind::Token).size(), 2);
  EXPECT_EQ(Kind(TTableKind::Token)[1]->Value, 2);
  EXPECT_EQ(Kind(TTableKind::Token)[1]->Centre(), QPointF(250, 150));
  EXPECT_EQ(table.SaveTokenMaps(false), "Map saved: _SLOT_.txt\n_SLOT__rotation.txt");
  QFile map(scratch.path() + "/_SLOT_.txt");
  ASSERT_TRUE(map.open(QIODevice::ReadOnly));
  EXPECT_EQ(map.readAll(), "0102\n");  // what the TOKEN line reads back, a line ended with LF
  EXPECT_TRUE(table.SaveTokenMaps(true).startsWith("Map added: _SLOT_1.txt"));
  EXPECT_TRUE(table.SaveTokenMaps(true).startsWith("Map added: _SLOT_2.txt"));

  // An expression that names folders is written as one name inside the script's folder.
  TTableObject* stray = Kind(TTableKind::Token)[0];
  stray->Frames = "../up/*x";
  table.PlaceOnFrame(*stray, stray->Centre());
  table.SaveTokenMaps(false);
  EXPECT_TRUE(QFile::exists(scratch.path() + "/.._up_x.txt"));
  EXPECT_FALSE(QFile::exists(scratch.path() + "/../up/x.txt"));
}

TEST_F(TableModel, TagTotalsAddUpPerQuarter) {
  deck->TagNames.Add("POWER");
  deck->SetCardTag(1, "POWER", 2);
  deck->SetCardTag(2, "POWER", 3);
  table.Options.ShowTags = true;
  CardAt(1, QPointF(100, 100), QString());
  CardAt(2, QPointF(200, 200), QString());
  const auto totals = table.TagTotals();
  EXPECT_EQ(totals[0], QStringList{"POWER: 5"});
  EXPECT_EQ(totals[1], QStringList{"POWER: 0"});
  EXPECT_EQ(totals[2], QStringList{"POWER: 0"});
  EXPECT_EQ(totals[3], QStringList{"POWER: 0"});
}

// A tag set by TAG lines without a number is 0 on every card: the totals
// say "no values" instead of a column of zeros.
TEST_F(TableModel, TagTotalsOfATagWithoutValuesSaySo) {
  deck->SetCardTag(1, "HERO", 0);
  deck->SetCardTag(2, "HERO", 0);
  deck->SetCardTag(1, "POWER", 2);
  table.Options.ShowTags = true;
  CardAt(1, QPointF(100, 100), QString());
  CardAt(2, QPointF(200, 200), QString());
  const auto totals = table.TagTotals();
  EXPECT_EQ(totals[0], (QStringList{"HERO: no values", "POWER: 2"}));
  EXPECT_EQ(totals[1], (QStringList{"HERO: no values", "POWER: 0"}));
}

}  // namespace

namespace {

// The road from a script to the table: validation hands the records over,
// setting the table up lays them out.
TEST_F(TableModel, AValidatedScriptSetsTheTableUp) {
  TLog log;
  TEngine engine(&log);
  const QString script = QStringLiteral(
      "CARDS=40\n"
      "CANVASSIZE=10,8\n"
      "<PILE>=1,1,2,3\n"
      "<SPOT>=6,1,2,3\n"
      "DECK=1-20|21-40,draw|spare,#0000FF|#00FF00,150,N,,,,PILE|SPOT\n"
      "TOKEN=7,40,40,,\n"
      "DRAW=draw,,2,U,500,600\n"
      "TABLE=4,B\n");
  engine.ValidateDeck(*deck, script);
  TTableModel& program = ProgramTable();
  ASSERT_EQ(program.Deck(), deck.get());
  ASSERT_EQ(program.DeckInfos.size(), 2) << log.GetText().toStdString();
  EXPECT_EQ(program.Options.DrawCount, 4);
  EXPECT_EQ(program.Options.Position, TTablePosition::Bottom);
  program.SetViewSize(1017, 817);
  program.PrepareTable();
  const auto& objects = program.Objects();
  ASSERT_EQ(objects.size(), 5u);  // two decks, a token and two drawn cards
  EXPECT_EQ(objects[0]->Centre(), QPointF(200, 250));
  EXPECT_EQ(objects[1]->Centre(), QPointF(700, 250));
  EXPECT_EQ(Numbers(objects[0]->Cards).mid(0, 3), (QList<int>{3, 4, 5}));  // N: in order, two drawn
  EXPECT_EQ(objects[2]->Kind, TTableKind::Token);
  EXPECT_EQ(objects[2]->Value, 7);
  EXPECT_EQ(objects[3]->CardNumber, 1);
  EXPECT_TRUE(objects[3]->CardFaceUp);
  EXPECT_EQ(objects[3]->Centre(), QPointF(500, 600));
  program.ClearObjects();
}

}  // namespace

namespace {

// DRAW's flag letters as its help page gives them: U lays the drawn cards
// face up, a new deck made of them as well as single cards; D or no flag
// face down; K draws one card per record; X is accepted. Each case runs the
// script's road: validation, then the table set up.
TEST_F(TableModel, DrawFlagsLayTheDrawnCardsAsTheHelpPageSays) {
  struct TCase {
    const char* draw;  // the DRAW line's parameters after the deck's name
    bool newDeck;      // the drawn cards make a new deck "hand"
    bool faceUp;
    int records;
  };
  const TCase cases[] = {
      {",hand,3", true, false, 1},          {",hand,3,D,500,600", true, false, 1}, {",hand,3,U,500,600", true, true, 1},
      {",hand,3,u,500,600", true, true, 1}, {",hand,3,UX,500,600", true, true, 1}, {",,3", false, false, 1},
      {",,3,U,500,600", false, true, 1},    {",,3,DK,500,600", false, false, 3},   {",,3,KU,500,600", false, true, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.draw);
    TLog log;
    TEngine engine(&log);
    TTableModel& program = ProgramTable();
    program.ClearObjects();
    engine.ValidateDeck(*deck, QStringLiteral("CARDS=40\nCANVASSIZE=10,8\nDECK=1-10,lib,#0000FF,150,N\nDRAW=lib") +
                                   QString::fromLatin1(c.draw) + QLatin1Char('\n'));
    ASSERT_EQ(program.DrawInfos.size(), c.records) << log.GetText().toStdString();
    program.SetViewSize(1017, 817);
    program.PrepareTable();
    QList<const TTableObject*> drawn;
    for (const auto& o : program.Objects())
      if ((c.newDeck && o->Kind == TTableKind::Deck && o->Name == "hand") || o->Kind == TTableKind::Card)
        drawn.append(o.get());
    ASSERT_EQ(drawn.size(), c.newDeck ? 1 : 3);
    for (const TTableObject* o : drawn) {
      EXPECT_EQ(c.newDeck ? o->FaceUp : o->CardFaceUp, c.faceUp);
      // Face up shows the card (a grey of its number), face down the back.
      const QRgb shown = o->Picture.pixel(o->Picture.width() / 2, o->Picture.height() / 2);
      EXPECT_EQ(shown != qRgb(0, 0, 255), c.faceUp) << Qt::hex << shown;
    }
    program.ClearObjects();
  }
}

}  // namespace
