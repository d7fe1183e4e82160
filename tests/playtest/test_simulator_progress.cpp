// The simulator shows its progress, can be cancelled, and its chart can be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "playtest/u_frmSimulator.h"

namespace {

class SimulatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    deck = TDeck::CreateNew();
    deck->SetSettingsReader([] { return TDeckSettings(); });
    sim.SetDeck(deck.get());
    sim.Pages()->setCurrentIndex(1);
    sim.Expression()->setText(QStringLiteral("1|1+1"));
    sim.show();
    run = sim.findChild<QPushButton*>(QStringLiteral("btnRun"));
    progress = sim.findChild<QProgressBar*>(QStringLiteral("pbRun"));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(progress, nullptr);
  }
  std::unique_ptr<TDeck> deck;
  TfrmSimulator sim;
  QPushButton* run = nullptr;
  QProgressBar* progress = nullptr;
};

// What the window showed while the run went on.
struct TSeen {
  bool progressShown = false;
  int value = 0;
  QString button;
};

TEST_F(SimulatorRun, ALongDiceRunShowsProgressAndStopsOnCancel) {
  sim.Samples()->setValue(1000000);
  TSeen seen;
  // Looks at the window whenever the run lets messages through; once the bar
  // has moved, presses the button, which now reads "Cancel".
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (run->text() != "Cancel" || progress->value() <= 0) return;
    seen = {progress->isVisible(), progress->value(), run->text()};
    watch.stop();
    run->click();
  });
  watch.start();
  sim.RunDice();

  EXPECT_TRUE(seen.progressShown);
  EXPECT_GT(seen.value, 0);
  EXPECT_LT(seen.value, progress->maximum());
  EXPECT_EQ(seen.button, "Cancel");
  EXPECT_EQ(run->text(), "Run");
  EXPECT_FALSE(progress->isVisible());
  // No shares of a run cut short.
  EXPECT_EQ(sim.Memo()->toPlainText(), "Cancelled\n===");
}

TEST_F(SimulatorRun, AWholeDiceRunReportsAndHidesTheProgress) {
  sim.Samples()->setValue(50);
  run->click();
  EXPECT_FALSE(progress->isVisible());
  EXPECT_EQ(run->text(), "Run");
  const QString memo = sim.Memo()->toPlainText();
  EXPECT_TRUE(memo.startsWith(QStringLiteral("1 = 100.0000%\n2 = 100.0000%\nTime "))) << memo.toStdString();
  EXPECT_FALSE(memo.contains(QStringLiteral("Cancelled")));
}

// At the window's first size a chart of twenty-four results can be read:
// no name is cut to "...", each bar carries its value, and the chart grows
// with the window.
TEST_F(SimulatorRun, TheChartCanBeReadAtItsFirstSize) {
  QStringList items;
  for (int i = 1; i <= 24; ++i) items.append(QString::number(i));
  sim.Expression()->setText(items.join(u'|'));
  sim.Samples()->setValue(2);
  run->click();
  QApplication::processEvents();
  QChart* chart = sim.Chart();
  QStringList shown;
  int values = 0;
  for (QGraphicsItem* item : chart->scene()->items()) {
    const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    shown.append(text->toPlainText());
    if (text->toPlainText() == QStringLiteral("1")) ++values;
  }
  for (const QString& t : shown)
    EXPECT_FALSE(t.contains(QStringLiteral("...")) || t.contains(QChar(0x2026))) << t.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("1")) && shown.contains(QStringLiteral("24")))
      << shown.join(u' ').toStdString();
  // Each of the 24 bars carries its share, 1; the first name is "1" too.
  EXPECT_GE(values, 24) << shown.join(u' ').toStdString();

  QWidget* view = chart->scene()->views().first();
  const QSize before = view->size();
  sim.resize(sim.width() + 300, sim.height() + 200);
  QApplication::processEvents();
  EXPECT_GT(view->width(), before.width());
  EXPECT_GT(view->height(), before.height());
}

// The texts drawn inside the chart's plot, which are the bars' values: each
// with the rectangle its letters take on the screen.
QList<std::pair<QString, QRectF>> PlotTexts(QChart* chart) {
  QList<std::pair<QString, QRectF>> texts;
  const QRectF plot = chart->mapRectToScene(chart->plotArea());
  for (QGraphicsItem* item : chart->scene()->items()) {
    const auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const qreal margin = text->document()->documentMargin();
    const QRectF letters = text->mapRectToScene(text->boundingRect().adjusted(margin, margin, -margin, -margin));
    if (plot.contains(letters.center())) texts.append({text->toPlainText(), letters});
  }
  return texts;
}

// Every bar carries its value, readable: at every size the window takes,
// no value stands on another, each stays inside the plot, and every value
// that shows is one of the bars'. Two tags make two bars a name; one tag
// whose totals crowd the middle (two of six cards, put back) makes the
// highest bars neighbours, whose values once had no room and were left out.
TEST_F(SimulatorRun, EveryBarShowsItsValueAndNoValueCoversAnother) {
  struct TCase {
    const char* Name;
    int Cards;
    std::function<void(TDeck&, int card)> Tag;
    int HandSize;
    bool Reinsert;
  };
  const TCase cases[] = {
      {"two tags", 9,
       [](TDeck& d, int card) {
         d.SetCardTag(card, QStringLiteral("value"), (card - 1) % 3 + 1);
         d.SetCardTag(card, QStringLiteral("suit"), (card - 1) / 3);
       },
       3, false},
      {"two dice", 6, [](TDeck& d, int card) { d.SetCardTag(card, QStringLiteral("pips"), card); }, 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    deck = TDeck::CreateNew();
    deck->SetSettingsReader([] { return TDeckSettings(); });
    deck->SetCardsCount(c.Cards);
    for (int card = 1; card <= c.Cards; ++card) c.Tag(*deck, card);
    sim.SetDeck(deck.get());
    sim.Seed = 5;
    sim.Pages()->setCurrentIndex(0);
    sim.Samples()->setValue(20000);
    sim.HandSize()->setValue(c.HandSize);
    sim.Reinsert()->setChecked(c.Reinsert);
    sim.resize(sim.minimumSizeHint());
    sim.RunCards();
    // The axes of the run before go as the event loop deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QChart* chart = sim.Chart();
    int bars = 0;
    for (QAbstractSeries* s : chart->series())
      if (auto* b = qobject_cast<QBarSeries*>(s))
        for (const QBarSet* set : b->barSets())
          for (int i = 0; i < set->count(); ++i) bars += set->at(i) > 0;
    ASSERT_GT(bars, 6);
    for (const QSize size : {sim.size(), QSize(700, 500), QSize(900, 600), QSize(1400, 700)}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
      sim.resize(size);
      QApplication::processEvents();
      const QRectF plot = chart->mapRectToScene(chart->plotArea());
      const QList<std::pair<QString, QRectF>> texts = PlotTexts(chart);
      EXPECT_EQ(texts.size(), bars);
      for (int i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1).contains(texts[i].second)) << texts[i].first.toStdString();
        EXPECT_LT(texts[i].first.toDouble(), 1.0) << texts[i].first.toStdString();
        for (int j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(texts[i].second.intersects(texts[j].second))
              << texts[i].first.toStdString() << " and " << texts[j].first.toStdString();
      }
    }
  }
}

}  // namespace
