#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include "TestSupport.h"
#include "ui/u_GuiUiHost.h"

namespace {

// What a box or dialog looked like when it was about to open.
struct TOpened {
  QWidget* Parent = nullptr;
  bool StaysOnTop = false;
};

TGuiUiHost::TModalHook Record(TOpened& opened) {
  return [&opened](QDialog& dialog) {
    opened.Parent = dialog.parentWidget();
    opened.StaysOnTop = dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  };
}

void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A main window and a window of its own such as a floating log or sections
// dock; the message comes while one of them is active. A box belongs to the
// window it came from, which keeps it above that window, and nothing stays
// on top of the other applications.
TEST(DialogStacking, BoxesOpenOverTheActiveWindowAndNeverStayOnTop) {
  struct Case {
    const char* name;
    bool toolShown;
    bool toolActive;
    bool parentIsTool;
  };
  const Case cases[] = {
      // "Zip file saved as <...>" from the log window's own button.
      {"tool window active", true, true, true},
      // A build message while the log window stands beside the main window.
      {"main window active beside a tool window", true, false, false},
      {"no tool window", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    QWidget tool(&main, Qt::Window);
    tool.setWindowTitle(QStringLiteral("tool"));
    TGuiUiHost host;
    host.SetMainWindow(&main);
    Activate(main);
    if (c.toolShown) {
      tool.show();
      if (c.toolActive) Activate(tool);
    }

    TOpened box;
    host.SetModalHook(Record(box));
    host.ShowMessage(QStringLiteral("Zip file saved as <deck.zip>"));
    EXPECT_EQ(box.Parent, c.parentIsTool ? &tool : &main);
    EXPECT_FALSE(box.StaysOnTop);

    TOpened question;
    host.SetModalHook(Record(question));
    host.Ask(QStringLiteral("Overwrite?"), TUiButtons::YesNo);
    EXPECT_EQ(question.Parent, box.Parent);
    EXPECT_FALSE(question.StaysOnTop);

    // Any other dialog run through the host: parented where its window put it.
    QDialog dialog(&main);
    TOpened other;
    host.SetModalHook(Record(other));
    host.RunModal(dialog);
    EXPECT_FALSE(other.StaysOnTop);
    EXPECT_EQ(other.Parent, &main);
  }
}

}  // namespace
