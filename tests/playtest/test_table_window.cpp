// The virtual table window with the mouse: a card drawn with a double click
// and dragged onto another pile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <utility>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Random.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_GuiUiHost.h"

namespace {

class TableWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TDMDataSettings settings;
    settings.rebuild = false;
    deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
    TDMData& store = *deck->Store();
    for (int n = 1; n <= 8; ++n) {
      store.AppendCard(n);
      store.EditCard();
      QImage card(60, 90, QImage::Format_RGB32);
      card.fill(QColor(20 * n, 100, 200 - 20 * n));
      store.SetCardImage(card);
      store.PostCard();
    }
    store.First();
    deck->SetCardsCount(8);
    model.SetDeck(deck.get());
    model.AddDeckInfo({.Range = "1-5", .Name = "draw", .Color = RGBColor(200, 0, 0), .Shuffle = false},
                      {.Height = "150", .PosX = "200", .PosY = "300"});
    model.AddDeckInfo({.Range = "6-8", .Name = "pile", .Color = RGBColor(0, 0, 200), .Shuffle = false, .FaceUp = true},
                      {.Height = "150", .PosX = "600", .PosY = "300"});
    ProgramRandom().SetSeed(3);
    window = std::make_unique<TfrmTable>(model);
    window->resize(1000, 800);
    window->show();
    QApplication::processEvents();
    window->PrepareTable();
  }

  QWidget* Viewport() const { return window->View()->viewport(); }
  QPoint ViewPoint(QPointF scene) const { return window->View()->mapFromScene(scene); }
  void MoveWithButton(QPointF scene) {
    const QPoint p = ViewPoint(scene);
    QMouseEvent move(QEvent::MouseMove, p, Viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &move);
  }
  QList<TTableObject*> Decks() const {
    QList<TTableObject*> out;
    for (const auto& o : model.Objects())
      if (o->Kind == TTableKind::Deck) out.append(o.get());
    return out;
  }

  std::unique_ptr<TDeck> deck;
  TTableModel model;
  std::unique_ptr<TfrmTable> window;
};

TEST_F(TableWindow, ADraggedCardJoinsAnotherPile) {
  ASSERT_EQ(Decks().size(), 2);
  TTableObject* source = Decks()[0];
  TTableObject* pile = Decks()[1];
  EXPECT_EQ(source->Centre(), QPointF(200, 300));
  EXPECT_NE(window->ItemOf(source), nullptr);

  // A double click on the first deck draws its top card to its right.
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(source->Centre()));
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(source->Centre()));
  ASSERT_EQ(model.Objects().size(), 3u);
  TTableObject* card = model.Objects()[2].get();
  ASSERT_EQ(card->Kind, TTableKind::Card);
  EXPECT_EQ(card->CardNumber, 1);
  EXPECT_EQ(source->CardCount(), 4);
  EXPECT_EQ(window->StatusText(), "draw - This deck has 4 cards");
  EXPECT_EQ(window->ItemOf(card)->pos(), card->Location.topLeft());

  // Dragged by the mouse, the card follows it.
  const QPointF grab = card->Centre();
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(grab));
  MoveWithButton(grab + QPointF(100, 50));
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(grab + QPointF(100, 50)));
  EXPECT_EQ(card->Centre(), grab + QPointF(100, 50));
  EXPECT_EQ(window->ItemOf(card)->pos(), card->Location.topLeft());

  // Dropped on the pile with Ctrl: the pile and the card become one discard deck.
  const QPointF target = pile->Centre();
  QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(card->Centre()));
  MoveWithButton(target);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::ControlModifier, ViewPoint(target));
  ASSERT_EQ(Decks().size(), 2);
  TTableObject* discard = Decks()[1];
  EXPECT_TRUE(discard->Discard);
  EXPECT_EQ(discard->CardCount(), 4);
  EXPECT_EQ(window->StatusText(), "Created discard deck with 4 cards");
  EXPECT_EQ(window->View()->scene()->items().size(), 2 + 1 + 1 + 9);  // objects, background, frame, handles
}

// "Save image" writes where the user chose and says so; a place it cannot
// write is said aloud, never passed over in silence.
TEST_F(TableWindow, SaveImageSaysWhereThePictureWentOrThatItDidNot) {
  TGuiUiHost host;
  QStringList errors;
  host.SetAnswerHook([&errors](const QString& text, TUiButtons, TUiMessageKind kind) -> std::optional<TUiAnswer> {
    if (kind == TUiMessageKind::Error) errors.append(text);
    return TUiAnswer::Ok;
  });
  SetUiHost(&host);
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/table_picture");
  QDir().mkpath(folder);
  QFile blocker(folder + QStringLiteral("/a-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const QString& file : {folder + QStringLiteral("/table.png"), folder + QStringLiteral("/a-file/table.png")}) {
    SCOPED_TRACE(file.toStdString());
    errors.clear();
    window->AskSaveName = [file] { return file; };
    window->findChild<QPushButton*>("btnSaveImage")->click();
    const bool written = !QImage(file).isNull();
    EXPECT_EQ(written, !file.contains(QStringLiteral("a-file/")));
    EXPECT_EQ(window->StatusText(),
              (written ? QStringLiteral("Picture saved <") : QStringLiteral("Picture not saved <")) + file + u'>');
    EXPECT_EQ(errors.size(), written ? 0 : 1);
  }
  SetUiHost(nullptr);
}

TEST_F(TableWindow, ButtonsAndTheWheelActOnTheSelection) {
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(QPointF(5, 5)));  // empty table
  window->findChild<QPushButton*>("btnDelete")->click();
  EXPECT_EQ(window->StatusText(), "You must select an object");
  QWheelEvent wheel(QPointF(5, 5), Viewport()->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Viewport(), &wheel);
  EXPECT_DOUBLE_EQ(model.ViewScale, 1.1);
  EXPECT_DOUBLE_EQ(window->View()->transform().m11(), 1.1);
  window->findChild<QPushButton*>("btnViewAll")->click();
  EXPECT_DOUBLE_EQ(window->View()->transform().m11(), 1.0);

  window->findChild<QPushButton*>("btnResetDeck")->click();
  EXPECT_EQ(window->StatusText(), "You must select a deck");
  // A right click turns the deck a quarter.
  TTableObject* pile = Decks()[1];
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, ViewPoint(pile->Centre()));
  EXPECT_EQ(pile->Rotation, 1);
  EXPECT_EQ(pile->Location.size(), QSizeF(150, 100));
}

// The table follows its window: a larger window gives a larger table and
// canvas at once, and "Reset table" lays the decks out over the new area
// (a deck at 50% lies at the middle of the larger view).
TEST_F(TableWindow, TheTableFollowsItsWindowsSize) {
  model.AddDeckInfo({.Range = "1-2", .Name = "middle", .Color = RGBColor(0, 200, 0), .Shuffle = false},
                    {.Height = "100", .PosX = "50%", .PosY = "50%"});
  const QSize before = window->View()->size();
  window->resize(1400, 1000);
  QApplication::processEvents();
  const QSize after = window->View()->size();
  ASSERT_GT(after.width(), before.width());
  EXPECT_EQ(model.ViewWidth(), after.width());
  EXPECT_EQ(model.ViewHeight(), after.height());
  EXPECT_EQ(window->View()->sceneRect().width(), after.width() - TTableModel::kScrollBarSize);
  window->Action("actResetTable")->trigger();
  TTableObject* middle = nullptr;
  for (TTableObject* d : Decks())
    if (d->Name == "middle") middle = d;
  ASSERT_NE(middle, nullptr);
  EXPECT_NEAR(middle->Centre().x(), after.width() / 2.0, 1.0);
  EXPECT_NEAR(middle->Centre().y(), after.height() / 2.0, 1.0);
}

TEST_F(TableWindow, SelectACardListsTheDeckAndLaysTheChosenCardBesideIt) {
  window->findChild<QPushButton*>("btnSelectCard")->click();
  EXPECT_EQ(window->StatusText(), "You must select a deck");
  TTableObject* source = Decks()[0];
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewPoint(source->Centre()));
  QString caption;
  QStringList items;
  QTimer::singleShot(0, [&] {
    auto* list = qobject_cast<TfrmCardList*>(QApplication::activeModalWidget());
    ASSERT_NE(list, nullptr);
    caption = list->windowTitle();
    for (int i = 0; i < list->List()->count(); ++i) items.append(list->List()->item(i)->text());
    list->Choose(2);
  });
  window->findChild<QPushButton*>("btnSelectCard")->click();
  EXPECT_EQ(caption, "Select a card (5)");
  EXPECT_EQ(items, (QStringList{"Card 1", "Card 2", "Card 3", "Card 4", "Card 5"}));
  ASSERT_EQ(model.Objects().size(), 3u);
  const TTableObject* card = model.Objects()[2].get();
  EXPECT_EQ(card->CardNumber, 3);
  EXPECT_TRUE(card->CardFaceUp);
  EXPECT_EQ(card->Location.left(), source->Right() + 20);  // beside the deck, centred on it
  EXPECT_EQ(card->Centre().y(), source->Centre().y());
  EXPECT_EQ(source->CardCount(), 4);
  EXPECT_FALSE(source->Cards.contains("00000003"));
}

// One deck "draw" of the four cards at (200, 200) whose cards go onto the
// SLOT frames under `rules`.
void AddSlotDeck(TTableModel& model, const QString& rules) {
  model.AddDeckInfo({.Range = "1-4",
                     .Name = "draw",
                     .Frames = "SLOT",
                     .Rules = rules,
                     .Color = RGBColor(200, 0, 0),
                     .Shuffle = false},
                    {.Height = "150", .PosX = "200", .PosY = "200"});
  ProgramRandom().SetSeed(3);
}

// The table shown at 1000 x 800 and laid out.
void ShowPrepared(TfrmTable& window) {
  window.resize(1000, 800);
  window.show();
  QApplication::processEvents();
  window.PrepareTable();
}

// Four built cards and three frames SLOT on a 10 x 8 cm canvas.
std::unique_ptr<TDeck> DeckWithSlots() {
  TDMDataSettings settings;
  settings.rebuild = false;
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  deck->SetCanvasWidth(10);
  deck->SetCanvasHeight(8);
  deck->SetUnitCode(0);
  TDMData& store = *deck->Store();
  for (int n = 1; n <= 4; ++n) {
    store.AppendCard(n);
    store.EditCard();
    QImage card(60, 90, QImage::Format_RGB32);
    card.fill(QColor(40 * n, 100, 200 - 40 * n));
    store.SetCardImage(card);
    store.PostCard();
  }
  store.First();
  deck->SetCardsCount(4);
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{5, 1}, std::pair{1, 5}})
    deck->Frames.AddOrUpdateFrame(QStringLiteral("SLOT"), QString::number(x), QString::number(y), "2", "2", true,
                                  QString());
  return deck;
}

// On a table with frames, a card drawn from a deck lying on a frame is
// shown: on top of whatever lies there, the deck staying where it was.
TEST(TableWindowFrames, ACardDrawnFromADeckOnAFrameIsShown) {
  auto deck = DeckWithSlots();
  TTableModel model;
  model.SetDeck(deck.get());
  AddSlotDeck(model, QString());
  TfrmTable window(model);
  ShowPrepared(window);
  ASSERT_EQ(model.Objects().size(), 1u);
  TTableObject* source = model.Objects()[0].get();
  // The deck lies between the frames (as after the table changed size):
  // clicking it is no drop and moves it nowhere.
  source->Location.translate(130, 160);
  window.SyncScene();
  QWidget* viewport = window.View()->viewport();
  const QPoint at = window.View()->mapFromScene(source->Centre());
  const QRectF before = source->Location;
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(source->Location, before);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_EQ(model.Objects().size(), 2u);
  TTableObject* card = model.Objects()[1].get();
  ASSERT_EQ(card->Kind, TTableKind::Card);
  EXPECT_EQ(source->CardCount(), 3);
  EXPECT_EQ(source->Location, before);
  // Where the card lies nothing covers it: the topmost object at its centre
  // is the card, and its picture is drawn above the deck's.
  EXPECT_EQ(window.ObjectAt(card->Centre()), card);
  if (card->Location.intersects(source->Location)) {
    EXPECT_GT(model.Layers().indexOf(card), model.Layers().indexOf(source));
    EXPECT_GT(window.ItemOf(card)->zValue(), window.ItemOf(source)->zValue());
  }
  model.SetDeck(nullptr);
}

// A deck lies on a frame, with or without rules: every card drawn from it
// can be seen, on a free frame or beside the deck, never on the deck (a
// card laid exactly on its deck showed only as a smaller count). Each draw
// marks the cards it drew; the next press on the table takes the mark away.
TEST(TableWindowFrames, EveryCardDrawnFromADeckOnAFrameCanBeSeen) {
  for (const char* rules : {"", "MAX1->BLOCK", "MAX1->PUSHF", "DRAW->FRAMESLOT", "DRAW->FRAMRSLOT"}) {
    for (const TTablePosition position : {TTablePosition::Right, TTablePosition::Bottom}) {
      SCOPED_TRACE(std::string(rules) + (position == TTablePosition::Right ? ", right" : ", bottom"));
      auto deck = DeckWithSlots();
      TTableModel model;
      model.SetDeck(deck.get());
      model.Options.Position = position;
      AddSlotDeck(model, QString::fromLatin1(rules));
      TfrmTable window(model);
      ShowPrepared(window);
      ASSERT_EQ(model.Objects().size(), 1u);
      TTableObject* source = model.Objects()[0].get();
      QWidget* viewport = window.View()->viewport();
      const auto marks = [&window] {
        int n = 0;
        for (QGraphicsItem* item : window.View()->scene()->items())
          if (auto* r = dynamic_cast<QGraphicsRectItem*>(item); r && r->isVisible() && r->pen().width() == 3) ++n;
        return n;
      };
      for (int draw = 1; draw <= 4; ++draw) {
        // Each draw starts from a press on a part of the deck the cards drawn leave uncovered.
        const QRectF r = source->Location.adjusted(2, 2, -2, -2);
        QPointF free = r.center();
        for (const QPointF p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()})
          if (window.ObjectAt(p) == source) free = p;
        ASSERT_EQ(window.ObjectAt(free), source) << "draw " << draw;
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, window.View()->mapFromScene(free));
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, window.View()->mapFromScene(free));
        ASSERT_EQ(model.Objects().size(), size_t(draw) + 1) << "draw " << draw;
        TTableObject* card = model.Objects().back().get();
        ASSERT_EQ(card->Kind, TTableKind::Card);
        EXPECT_FALSE(card->Location.intersects(source->Location)) << "draw " << draw;
        EXPECT_EQ(window.ObjectAt(card->Centre()), card) << "draw " << draw;
        EXPECT_EQ(model.LastDrawn, QList<quint64>{card->Uid});
        EXPECT_EQ(marks(), 1);
      }
      EXPECT_EQ(source->CardCount(), 0);
      QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, window.View()->mapFromScene(QPointF(995, 795)));
      EXPECT_TRUE(model.LastDrawn.isEmpty());
      EXPECT_EQ(marks(), 0);
      model.SetDeck(nullptr);
    }
  }
}

// A script with TABLE opens the table after its build, laid out from its
// DECK and TOKEN lines with the controls TABLE sets.
TEST(TableFromMainWindow, ABuildOfAScriptWithTableOpensIt) {
  QFile::remove(SettingsFileName());
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/table_main");
  QDir().mkpath(folder);
  const QString script = folder + QStringLiteral("/table.voz");
  QFile::remove(script);
  ASSERT_TRUE(QFile::copy(plyvane::test::DataPath(QStringLiteral("playtest/table.voz")), script));
  const TTableOptions saved = ProgramTable().Options;
  {
    TfrmMain main;
    main.show();
    ASSERT_NE(main.Action(QStringLiteral("actTable")), nullptr);
    main.OpenDeck(script);
    main.Validate();
    main.Build();
    TfrmTable& table = VirtualTableWindow(&main);
    EXPECT_TRUE(table.isVisible());
    EXPECT_EQ(table.findChild<QSpinBox*>("speNumDraw")->value(), 2);
    const TTableModel& model = table.Model();
    ASSERT_EQ(model.Objects().size(), 2u);
    EXPECT_EQ(model.Objects()[0]->CardCount(), 4);
    EXPECT_EQ(model.Objects()[0]->Cards.first(), "00000001");  // N: not shuffled
    EXPECT_EQ(model.Objects()[1]->Value, 5);
    EXPECT_EQ(model.Options.Position, TTablePosition::Up);
    table.close();
    EXPECT_TRUE(model.Objects().empty());  // closing frees the objects, the records stay
    EXPECT_EQ(ProgramTable().DeckInfos.size(), 1);
  }
  ProgramTable().Options = saved;
}

}  // namespace
