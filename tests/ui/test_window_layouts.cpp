// Windows keep their controls apart and their captions whole at the display
// scales people use. The scale factor is read when the application starts,
// so the case of each scale runs this test binary again with QT_SCALE_FACTOR.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "LayoutCheck.h"
#include "MainWindowTestBase.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "playtest/u_frmSimulator.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmSaveImg.h"
#include "ui/u_frmScriptList.h"
#include "ui/u_frmSections.h"
#include "ui/u_frmSetup.h"
#include "visual/u_frmWizKey.h"

namespace {

const char* const kScaleVariable = "PLYVANE_LAYOUT_SCALE";

TEST(WindowLayouts, ControlsApartAndCaptionsWholeAtEveryScale) {
  if (qEnvironmentVariableIsSet(kScaleVariable)) GTEST_SKIP() << "the run of one scale";
  for (const char* scale : {"1.0", "1.5", "2.0"}) {
    QProcess run;
    QProcessEnvironment env = plyvane::test::ChildTestEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    env.insert(QString::fromLatin1(kScaleVariable), QString::fromLatin1(scale));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WindowLayoutAtScale.*")});
    ASSERT_TRUE(run.waitForFinished(250000)) << scale;
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << "at scale " << scale << ":\n" << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 7 tests"))) << output.toStdString();
  }
}

// The windows at one scale, on the display the screenshots use (1280 by 900
// pixels), at the size they open with and at their smallest.
class WindowLayoutAtScale : public MainWindowTestBase {
 protected:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet(kScaleVariable)) GTEST_SKIP() << "run by ControlsApartAndCaptionsWholeAtEveryScale";
    MainWindowTestBase::SetUp();
    const double scale = qEnvironmentVariable(kScaleVariable).toDouble();
    display = QSize(qRound(1280 / scale), qRound(900 / scale));
  }

  static void Settle(QWidget& w) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    (void)QTest::qWaitForWindowExposed(&w);
  }

  // The faults of the window as it opened, then at its smallest.
  static void ExpectWhole(QWidget& w, const std::function<void()>& afterResize = {}) {
    w.show();
    Settle(w);
    if (afterResize) afterResize();
    Settle(w);
    EXPECT_EQ(LayoutFaults(&w).join(QLatin1Char('\n')), QString()) << "at " << w.width() << " x " << w.height();
    w.resize(1, 1);
    Settle(w);
    if (afterResize) afterResize();
    Settle(w);
    EXPECT_EQ(LayoutFaults(&w).join(QLatin1Char('\n')), QString()) << "at " << w.width() << " x " << w.height();
  }

  // The main window with the example deck (linked data, pictures) copied
  // into the test's folder, validated and built.
  std::unique_ptr<TfrmMain> BuiltExample() {
    const QString example = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../examples/creatures");
    for (const QString& name : QDir(example).entryList(QDir::Files)) {
      QFile::remove(folder + u'/' + name);
      QFile::copy(example + u'/' + name, folder + u'/' + name);
    }
    auto w = MakeWindow();
    w->OpenDeck(folder + QStringLiteral("/creatures.voz"));
    w->Action(QStringLiteral("actValidate"))->trigger();
    w->Action(QStringLiteral("actBuild"))->trigger();
    return w;
  }

  QSize display;
};

// The main window with the example deck built: the card picture above the
// number, the navigation buttons and the check boxes, the card preview and
// the log docks shown; the tool panel in the usual button font and in 12
// points.
TEST_F(WindowLayoutAtScale, MainWindow) {
  for (const int buttonSize : {8, 12}) {
    SCOPED_TRACE(buttonSize);
    WriteSetting(QStringLiteral("main"), QStringLiteral("button_size"), buttonSize);
    auto w = BuiltExample();
    ASSERT_TRUE(w->CurrentDeck()->Built);
    w->CurrentDeck()->ShowCardPreview(true);
    w->CurrentDeck()->ShowLog(true);
    w->resize(display);
    // The picture is fitted to the card whenever the window changes size.
    ExpectWhole(*w, [&] {
      if (TDeck* d = w->CurrentDeck()) d->FitPreviewPanel();
    });
  }
}

// On a laptop's 1366 by 768 screen at scale 1 and a 1600 by 1000 screen at
// scale 1.5, every window can be made small enough to fit, with room for a
// title bar and a panel: the main window with its deck built and every dock
// open, the configuration, the help and the output dialogs (long pages scroll).
TEST_F(WindowLayoutAtScale, FitsTheSmallScreens) {
  const double scale = qEnvironmentVariable(kScaleVariable).toDouble();
  QSize screen;
  if (qFuzzyCompare(scale, 1.0)) screen = QSize(1366, 768);
  if (qFuzzyCompare(scale, 1.5)) screen = QSize(qRound(1600 / 1.5), qRound(1000 / 1.5));
  if (screen.isEmpty()) return;  // the other scales are not asked of these screens
  const QSize room = screen - QSize(0, 48);
  const auto smallest = [](QWidget& w) {
    w.show();
    Settle(w);
    w.resize(1, 1);
    Settle(w);
    return w.frameGeometry().size().expandedTo(w.size());
  };
  const auto expectFits = [&](QWidget& w, const char* name) {
    const QSize s = smallest(w);
    EXPECT_LE(s.width(), room.width()) << name << " is at least " << s.width() << " x " << s.height();
    EXPECT_LE(s.height(), room.height()) << name << " is at least " << s.width() << " x " << s.height();
  };
  auto w = BuiltExample();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  w->CurrentDeck()->ShowCardPreview(true);
  w->CurrentDeck()->ShowLog(true);
  w->CurrentDeck()->ShowCanvasView(true);
  w->ShowSections(true);
  for (const char* dock : {"dockTags", "dockRender"})
    if (QDockWidget* d = w->Dock(dock)) d->show();
  expectFits(*w, "the main window");
  TfrmSetup setup;
  expectFits(setup, "the configuration");
  TfrmHelp help;
  help.ShowHelp(QStringLiteral("RECTANGLE"));
  expectFits(help, "the help window");
  TfrmSavePDF pdf;
  expectFits(pdf, "Create PDF");
  TfrmSaveImg images;
  expectFits(images, "Save images");
  TfrmConvertPDF convert;
  expectFits(convert, "Convert PDF");
  TfrmScriptList list;
  expectFits(list, "the script list");
}

// On a 1280 by 800 screen a linked deck's card is no thumbnail: the list of
// its data versions is with the tags, not under the card, and the card
// keeps at least a quarter of the card panel's height, however narrow the
// panel and however many rows of buttons that stacks under the card.
TEST_F(WindowLayoutAtScale, ALinkedDecksCardIsNoThumbnailOnASmallScreen) {
  const double scale = qEnvironmentVariable(kScaleVariable).toDouble();
  auto w = BuiltExample();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  w->showNormal();
  // The screen less the title bar and a panel.
  w->resize(QSize(qRound(1280 / scale), qRound(800 / scale) - 48));
  Settle(*w);
  const QListWidget* versions = w->VersionList();
  ASSERT_TRUE(versions->isVisible());
  EXPECT_FALSE(w->CardImage()->parentWidget()->isAncestorOf(versions));
  const QPixmap card = w->CardImage()->pixmap();
  ASSERT_FALSE(card.isNull());
  const auto* panel = w->findChild<QScrollArea*>(QStringLiteral("pnRightScroll"));
  ASSERT_NE(panel, nullptr);
  // Not a thumbnail: a quarter of the panel's height at least, whatever
  // the rows under it take (the panel scrolls for them).
  EXPECT_GE(card.height() * 4, panel->height() - 4) << card.height() << " of " << panel->height();
}

TEST_F(WindowLayoutAtScale, Sections) {
  TfrmSections sections;
  sections.AddSection(QStringLiteral("Heroes"), false, false, 1);
  sections.AddSection(QStringLiteral("Villains"), false, false, 1);
  ExpectWhole(sections);
}

TEST_F(WindowLayoutAtScale, Render) {
  TfrmRenderings render;
  render.AddRendering(QStringLiteral("Heroes (1, 12)"));
  ExpectWhole(render);
}

// The directive wizard's parameter panels: captions, edits, choices, flags
// and the picker buttons ("Pick a color", "Pick rect.", "Switch %"...) of
// directives that use each kind, seen whole and apart.
TEST_F(WindowLayoutAtScale, DirectiveWizard) {
  const struct {
    const char* directive;
    const char* parameters;
  } cases[] = {
      {"RECTANGLE", "1,0.1,0.1,2.3,3.3,#FFE4B5,#8B4513,0.05"},
      {"TEXT", "1,Hello,0,0,100%,20%,LEFT,WWTOP,0,50,1"},
      {"FONT", "Arial,12,BT,#000000"},
      {"IMAGE", "1,pic.png,0,0,50%,50%,0,PN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directive);
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(IndexOfKeywordName(QString::fromLatin1(c.directive)));
    wizard.SetParameterText(QString::fromLatin1(c.parameters));
    wizard.BuildParameterPanels();
    wizard.resize(display.boundedTo(QSize(1180, 580)));
    wizard.show();
    Settle(wizard);
    const auto* area = wizard.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(LayoutFaults(area->widget()).join(QLatin1Char('\n')), QString());
  }
}

// The simulator after a dice run with many values: the window's controls and
// the chart's labels (bar values, axis labels) stay apart.
TEST_F(WindowLayoutAtScale, Simulator) {
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  TfrmSimulator sim;
  sim.SetDeck(deck.get());
  sim.Pages()->setCurrentIndex(1);
  QStringList items;
  for (int i = 1; i <= 24; ++i) items << QString::number(i);
  sim.Expression()->setText(items.join(QLatin1Char('|')));
  sim.Samples()->setValue(7);
  sim.RunDice();
  ExpectWhole(sim);
  sim.resize(display.boundedTo(QSize(900, 600)));
  Settle(sim);
  QList<QGraphicsTextItem*> labels;
  for (QGraphicsItem* item : sim.Chart()->scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        text && text->isVisible() && !text->toPlainText().isEmpty())
      labels.append(text);
  for (qsizetype i = 0; i < labels.size(); ++i)
    for (qsizetype j = i + 1; j < labels.size(); ++j)
      EXPECT_FALSE(labels[i]->sceneBoundingRect().intersects(labels[j]->sceneBoundingRect()))
          << labels[i]->toPlainText().toStdString() << " overlaps " << labels[j]->toPlainText().toStdString();
}

}  // namespace
