#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QPushButton>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "ui/u_frmReport.h"

using plyvane::test::ScratchDir;

namespace {

// A deck with a memory store of `cards` stored pictures and a card bitmap of
// the given size; the stored pictures are that size divided by the
// oversampling, as a build stores them.
std::unique_ptr<TDeck> DeckWithCards(int cards, QSize bitmap, int oversample = 1) {
  TDMDataSettings settings;
  settings.rebuild = false;  // open at once
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), settings));
  auto drawn = std::make_shared<TDrawBitmaps>();
  QImage& card = (*drawn)[kTargetCard].Image();
  card = QImage(bitmap, QImage::Format_RGB32);
  card.fill(Qt::red);
  deck->Drawn = drawn;
  for (int n = 1; n <= cards; ++n) {
    TDMData& store = *deck->Store();
    store.AppendCard(n);
    store.EditCard();
    store.SetCardImage(card.scaled(bitmap / oversample));
    store.PostCard();
  }
  if (cards > 0) deck->Store()->First();
  return deck;
}

void ReleaseKey(QWidget& w, int key) {
  QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &event);
}

TEST(CardPreview, ShownSizeAndCaptionFollowZoomAndOversample) {
  // Told the oversampling (a whole build tells it) or not (a build of the
  // current card does not), the card shows at its own size.
  for (const bool told : {true, false}) {
    SCOPED_TRACE(told ? "told" : "not told");
    auto deck = DeckWithCards(1, QSize(1500, 2100), 2);
    TfrmReport report(*deck, {}, {});
    // The card shows whole by default (the choice is kept for the next
    // window); "Actual Size" shows it pixel for pixel.
    if (told) {
      EXPECT_TRUE(report.Stretch());
    }
    report.ZoomAction(QStringLiteral("actZoomActual"))->trigger();
    if (told) report.SetOversample(2);
    report.ShowCurrentCard();
    EXPECT_EQ(report.ShownSize(), QSize(750, 1050));
    EXPECT_EQ(report.Caption(), "Card 750 x 1050");
    report.SetZoom(3);
    EXPECT_EQ(report.ShownSize(), QSize(2250, 3150));
    EXPECT_EQ(report.Caption(), "Card 750 x 1050");  // the caption names the card, not the zoom
  }
}

TEST(CardPreview, ZoomKeysStopAtTheTrackBarEnds) {
  auto deck = DeckWithCards(1, QSize(10, 10));
  TfrmReport report(*deck, {}, {});
  struct Case {
    int start;
    int key;
    int expected;
  } cases[] = {{8, Qt::Key_Up, 8}, {1, Qt::Key_Down, 1}, {4, Qt::Key_Up, 5}, {4, Qt::Key_Down, 3}};
  for (const Case& c : cases) {
    report.SetZoom(c.start);
    ReleaseKey(report, c.key);
    EXPECT_EQ(report.Zoom(), c.expected) << c.start;
  }
}

TEST(CardPreview, ButtonsAndKeysMoveThroughTheStore) {
  auto empty = DeckWithCards(0, QSize(10, 10));
  TfrmReport none(*empty, {}, {});
  none.UpdateNavButtons();
  for (QPushButton* b : {none.FirstButton(), none.PriorButton(), none.NextButton(), none.LastButton()})
    EXPECT_FALSE(b->isEnabled());

  auto deck = DeckWithCards(15, QSize(10, 10));
  int refreshed = 0;
  TfrmReport report(*deck, [&] { ++refreshed; }, {});
  report.UpdateNavButtons();
  EXPECT_FALSE(report.PriorButton()->isEnabled());
  EXPECT_TRUE(report.NextButton()->isEnabled());
  report.LastButton()->click();
  EXPECT_EQ(deck->Store()->CurrentCardNumber(), 15);
  EXPECT_FALSE(report.NextButton()->isEnabled());
  EXPECT_EQ(refreshed, 1);
  struct Step {
    int key;
    int card;
  } steps[] = {{Qt::Key_PageUp, 5}, {Qt::Key_Right, 6}, {Qt::Key_Home, 1}, {Qt::Key_Left, 1}, {Qt::Key_End, 15}};
  for (const Step& s : steps) {
    ReleaseKey(report, s.key);
    EXPECT_EQ(deck->Store()->CurrentCardNumber(), s.card) << s.key;
  }
}

TEST(CardPreview, SaveAsProposesTheFirstFreeNameAndWritesTheResolution) {
  const QString folder = ScratchDir() + QStringLiteral("/desktop");
  QDir().mkpath(folder);
  for (const char* name : {"Clipboard1.png", "Clipboard2.png"}) {
    QFile f(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(TfrmReport::ProposedSaveName(folder), folder + QStringLiteral("/Clipboard3.png"));

  auto deck = DeckWithCards(1, QSize(20, 30));
  deck->Geometry.Dpi = 254;
  TfrmReport report(*deck, {}, {});
  report.ShowCurrentCard();
  const QString file = folder + QStringLiteral("/card.png");
  ASSERT_TRUE(report.SavePicture(file));
  const QImage saved(file);
  EXPECT_EQ(saved.size(), QSize(20, 30));
  EXPECT_EQ(saved.dotsPerMeterX(), 10000);  // 254 dpi is 10000 pixels per metre
}

}  // namespace
