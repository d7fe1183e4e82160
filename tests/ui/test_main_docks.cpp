// The preview, canvas, log, sections, render list and tag panel live in
// docks of the main window: shown with their windows, closed with them, and
// back in the place the user gave them at the next start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include "../foundation/FileBytes.h"
#include "MainWindowTestBase.h"
#include "deck/u_TDeck.h"
#include "ui/u_TagPanel.h"
#include "ui/u_frmCanvas.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmReport.h"
#include "ui/u_frmSections.h"

namespace {

class MainDocksTest : public MainWindowTestBase {};

// A deck's window, its dock and how the deck shows it and knows it shown.
struct TDeckDockCase {
  const char* dock;
  QWidget* (*window)(const TfrmMain&, const TDeck*);
  void (TDeck::*show)(bool);
  bool TDeck::*shown;
};

const TDeckDockCase kDeckDocks[] = {
    {"dockPreview", [](const TfrmMain& w, const TDeck* d) -> QWidget* { return w.PreviewWindow(d); },
     &TDeck::ShowCardPreview, &TDeck::PreviewShown},
    {"dockCanvas", [](const TfrmMain& w, const TDeck* d) -> QWidget* { return w.CanvasWindow(d); },
     &TDeck::ShowCanvasView, &TDeck::CanvasShown},
    {"dockLog", [](const TfrmMain& w, const TDeck* d) -> QWidget* { return w.LogWindow(d); }, &TDeck::ShowLog,
     &TDeck::LogShown},
};

TEST_F(MainDocksTest, EveryPanelIsANamedDockAndNoWindowStaysOnTop) {
  auto w = MakeWindow();
  struct Case {
    const char* name;
    const char* title;
    Qt::DockWidgetArea area;
    QWidget* content;
  };
  const Case cases[] = {
      {"dockPreview", "Card preview", Qt::RightDockWidgetArea, w->PreviewWindow(w->CurrentDeck())},
      {"dockCanvas", "Canvas view", Qt::RightDockWidgetArea, w->CanvasWindow(w->CurrentDeck())},
      {"dockLog", "Log", Qt::BottomDockWidgetArea, w->LogWindow(w->CurrentDeck())},
      {"dockSections", "Sections", Qt::LeftDockWidgetArea, w->SectionsWindow()},
      {"dockRender", "Render list", Qt::LeftDockWidgetArea, w->RenderWindow()},
      {"dockTags", "Tags and to-do", Qt::RightDockWidgetArea, w->TagPanel()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDockWidget* dock = w->Dock(c.name);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QString::fromLatin1(c.title));
    EXPECT_EQ(w->dockWidgetArea(dock), c.area);
    EXPECT_TRUE(dock->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_TRUE(dock->features().testFlag(QDockWidget::DockWidgetClosable));
    ASSERT_NE(c.content, nullptr);
    EXPECT_TRUE(dock->isAncestorOf(c.content));
    EXPECT_FALSE(c.content->isWindow());
  }
  // The windows keep their own captions inside the docks.
  EXPECT_EQ(w->LogWindow(w->CurrentDeck())->windowTitle(), QStringLiteral("Log"));
  EXPECT_EQ(w->SectionsWindow()->windowTitle(), QStringLiteral("Sections"));

  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << top->metaObject()->className();
  for (QWidget* child : w->findChildren<QWidget*>())
    EXPECT_FALSE(child->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << child->metaObject()->className();
}

// The deck shows its window: the dock shows with it; closing the dock tells
// the deck; the dock's view action (the Window menu) brings the window back.
TEST_F(MainDocksTest, DeckWindowsShowAndCloseWithTheirDocks) {
  auto w = MakeWindow();
  for (const TDeckDockCase& c : kDeckDocks) {
    SCOPED_TRACE(c.dock);
    TDeck* deck = w->CurrentDeck();
    QDockWidget* dock = w->Dock(c.dock);
    ASSERT_NE(dock, nullptr);
    QWidget* window = c.window(*w, deck);
    (deck->*c.show)(false);
    EXPECT_FALSE(dock->isVisible());

    (deck->*c.show)(true);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(window->isVisible());

    EXPECT_TRUE(dock->close());
    EXPECT_FALSE(deck->*c.shown);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(dock->isVisible());

    dock->toggleViewAction()->trigger();
    EXPECT_TRUE(deck->*c.shown);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dock->isVisible());
  }
}

// The canvas dock's title is the canvas view's caption, so that a right
// click that switches real-time shows; the Window menu keeps its name.
TEST_F(MainDocksTest, TheCanvasDockShowsTheCanvasCaption) {
  auto w = MakeWindow();
  TDeck* deck = w->CurrentDeck();
  QDockWidget* dock = w->Dock("dockCanvas");
  TfrmCanvas* canvas = w->CanvasWindow(deck);
  deck->ShowCanvasView(true);
  canvas->ShowCanvas();
  const QString caption = canvas->windowTitle();
  EXPECT_TRUE(caption.startsWith(QStringLiteral("Canvas "))) << caption.toStdString();
  EXPECT_EQ(dock->windowTitle(), caption);
  QTest::mouseClick(canvas->Image(), Qt::RightButton);
  EXPECT_EQ(dock->windowTitle(), caption + QStringLiteral(" (real-time)"));
  EXPECT_TRUE(canvas->RealTime());
  EXPECT_EQ(dock->toggleViewAction()->text(), QStringLiteral("Canvas view"));
  QTest::mouseClick(canvas->Image(), Qt::RightButton);
  EXPECT_EQ(dock->windowTitle(), caption);
}

// The canvas view opens a third of the window wide, its buttons side by
// side however narrow the column of the card preview was; a double click on
// the picture switches zoom to fit once (the copy of a click, which leaves
// zoom to fit, waits to see that no second click follows), and a click
// copies the picture.
TEST_F(MainDocksTest, TheCanvasViewOpensWideAndADoubleClickSwitchesZoomToFit) {
  auto w = MakeWindow();
  w->showNormal();
  w->resize(1280, 800);
  QApplication::processEvents();
  const QString script = folder + QStringLiteral("/canvas.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(
      script, "CARDS=1\nCARDSIZE=2,3\nDPI=50\nCANVASSIZE=20,14\nRECTANGLE=0,0,0,20,14,#FF0000\n"));
  w->OpenDeck(script);
  w->ValidateAndBuild();
  TDeck* deck = w->CurrentDeck();
  ASSERT_TRUE(deck->Built);
  TfrmCanvas* canvas = w->CanvasWindow(deck);
  deck->ShowCanvasView(true);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_GE(canvas->width(), w->width() / 3 - 20);
  QList<QRect> controls;
  for (QWidget* c :
       {static_cast<QWidget*>(canvas->findChild<QPushButton*>()), static_cast<QWidget*>(canvas->StretchButton()),
        static_cast<QWidget*>(canvas->findChild<QSlider*>())}) {
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->width(), c->minimumSizeHint().width());
    controls.append(QRect(c->mapTo(canvas, QPoint(0, 0)), c->size()));
  }
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j) EXPECT_FALSE(controls[i].intersects(controls[j])) << i << " " << j;

  canvas->SetStretch(false);
  QWidget* image = canvas->Image();
  const QPoint at(5, 5);
  // As the window system delivers it: press, release, a second press that
  // is the double click, release.
  const auto doubleClick = [&] {
    QTest::mouseDClick(image->window()->windowHandle(), Qt::LeftButton, {}, image->mapTo(image->window(), at));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
  };
  doubleClick();
  EXPECT_TRUE(canvas->Stretch());
  doubleClick();
  EXPECT_FALSE(canvas->Stretch());
  canvas->SetStretch(true);
  QApplication::clipboard()->clear();
  QTest::mouseClick(image, Qt::LeftButton, {}, at);
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  EXPECT_FALSE(canvas->Stretch());
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

// A second tab: each dock shows the window of the current deck only, and
// hides when the current deck's window is not shown.
TEST_F(MainDocksTest, DocksFollowTheCurrentTab) {
  auto w = MakeWindow();
  TDeck* first = w->CurrentDeck();
  w->AddTab();
  TDeck* second = w->CurrentDeck();
  ASSERT_NE(first, second);
  for (const TDeckDockCase& c : kDeckDocks) {
    SCOPED_TRACE(c.dock);
    QDockWidget* dock = w->Dock(c.dock);
    (second->*c.show)(true);
    (first->*c.show)(false);
    w->SetCurrentDeck(0);
    w->Tabs()->setCurrentIndex(0);
    w->TabChanged();
    EXPECT_FALSE(dock->isVisible());
    w->Tabs()->setCurrentIndex(1);
    w->TabChanged();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(c.window(*w, second)->isVisible());
    EXPECT_FALSE(c.window(*w, first)->isVisible());
  }
}

// Sections and render list show when validation fills them; the tag panel
// by its setting, and closing it is kept as "hidden".
TEST_F(MainDocksTest, ProgramWindowsShowTheirDocks) {
  auto w = MakeWindow();
  for (const char* name : {"dockSections", "dockRender"}) EXPECT_FALSE(w->Dock(name)->isVisible()) << name;
  w->ShowSections(true);
  EXPECT_TRUE(w->Dock("dockSections")->isVisible());
  w->AddRendering(QStringLiteral("Heroes (1, 2)"));
  EXPECT_TRUE(w->Dock("dockRender")->isVisible());
  w->ClearRenderings();
  EXPECT_FALSE(w->Dock("dockRender")->isVisible());

  QDockWidget* tags = w->Dock("dockTags");
  EXPECT_TRUE(tags->isVisible());  // right of the editors by default
  tags->toggleViewAction()->trigger();
  EXPECT_FALSE(w->TagPanel()->isVisible());
  EXPECT_EQ(w->Option(QStringLiteral("tag_panel")), QStringLiteral("2"));
  w->SetTagPanel(0);
  EXPECT_TRUE(tags->isVisible());
  EXPECT_EQ(w->dockWidgetArea(tags), Qt::LeftDockWidgetArea);
}

// The places the user gave the docks come back at the next start; a layout
// saved by another version of the docks is left alone.
TEST_F(MainDocksTest, DockPlacesAreKeptBetweenRuns) {
  {
    auto w = MakeWindow();
    w->CurrentDeck()->ShowLog(true);
    w->addDockWidget(Qt::TopDockWidgetArea, w->Dock("dockLog"));
    w->addDockWidget(Qt::BottomDockWidgetArea, w->Dock("dockSections"));
  }
  QString otherVersion;
  {
    auto w = MakeWindow();
    EXPECT_EQ(w->dockWidgetArea(w->Dock("dockLog")), Qt::TopDockWidgetArea);
    EXPECT_EQ(w->dockWidgetArea(w->Dock("dockSections")), Qt::BottomDockWidgetArea);
    // Shown as the deck's log was at exit; the sections wait for a validation.
    EXPECT_TRUE(w->Dock("dockLog")->isVisible());
    EXPECT_FALSE(w->Dock("dockSections")->isVisible());
    otherVersion = QString::fromLatin1(w->saveState(99).toBase64());
  }
  WriteSettingString(QStringLiteral("form_main"), QStringLiteral("dock_state"), otherVersion);
  auto w = MakeWindow();
  EXPECT_EQ(w->dockWidgetArea(w->Dock("dockLog")), Qt::BottomDockWidgetArea);
}

}  // namespace
