// The simulator's dice page shows its progress and can be cancelled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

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

}  // namespace
