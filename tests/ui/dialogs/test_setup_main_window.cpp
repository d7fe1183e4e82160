#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmMain.h"
#include "ui/u_frmPlaceholders.h"
#include "ui/u_frmSmallDialogs.h"
#include "ui/u_frmSetup.h"

namespace {

class SetupFromMainWindow : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(SettingsFileName()); }

  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook(
        [](const QString&, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> { return TUiAnswer::No; });
    w->show();
    return w;
  }

  // Runs "Config" with `edit` making the changes, then OK or Cancel.
  static void RunConfig(TfrmMain& w, const std::function<void(TfrmSetup&)>& edit, bool confirm) {
    w.Host().SetModalHook([&](QDialog& dialog) {
      auto* setup = qobject_cast<TfrmSetup*>(&dialog);
      ASSERT_NE(setup, nullptr);
      edit(*setup);
      setup->Button(confirm ? QStringLiteral("OK") : QStringLiteral("Cancel"))->click();
    });
    w.Action(QStringLiteral("actSetup"))->trigger();
    w.Host().SetModalHook({});
  }
};

void Edit(TfrmSetup& s) {
  s.SetValue("vbbuttons", "1");
  s.SetValue("def_rem", "0");
  s.SetValue("stop_errors", "1");
  s.SetValue("frame_inception", "5");
  s.SetValue("editor_tab", "0");
  s.SetValue("color_keyword", QString::number(0x00FF00));
  s.SetValue("usetemp", "1");
}

}  // namespace

TEST_F(SetupFromMainWindow, OkMovesTheOptionsAndAppliesThem) {
  auto w = MakeWindow();
  RunConfig(*w, Edit, true);
  // Written at once: the keys of the first table.
  EXPECT_EQ(ReadSetting("main", "vbbuttons", 0), 1);
  EXPECT_EQ(ReadSetting("main", "def_rem", 1), 0);
  EXPECT_TRUE(ReadSettingBool("main", "usetemp", false));
  // Kept by the data module and by the window until exit.
  QString stored;
  EXPECT_FALSE(IniReadValue(SettingsFileName(), "main", "stop_errors", stored));
  EXPECT_TRUE(DMBase().StopErrors);
  EXPECT_EQ(DMBase().FrameInception, 5);
  EXPECT_EQ(DMBase().CommentStyle, 0);
  EXPECT_EQ(w->Option("editor_tab"), QStringLiteral("0"));
  EXPECT_EQ(w->IntOption("color_keyword"), 0x00FF00);
  // Applied at once: one Validate+Build button.
  EXPECT_TRUE(w->IsOneButtonLayout());
  w->Host().SetAnswerHook(
      [](const QString&, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> { return TUiAnswer::No; });
  w->close();
  w.reset();
  EXPECT_EQ(ReadSetting("main", "color_keyword", 0), 0x00FF00);
  EXPECT_FALSE(ReadSettingBool("main", "editor_tab", true));
}

TEST_F(SetupFromMainWindow, CancelChangesNothing) {
  auto w = MakeWindow();
  const bool stop = DMBase().StopErrors;
  const QString keyword = w->Option("color_keyword");
  const bool settingsBefore = QFile::exists(SettingsFileName());
  RunConfig(*w, Edit, false);
  EXPECT_EQ(QFile::exists(SettingsFileName()), settingsBefore);
  QString stored;
  EXPECT_FALSE(IniReadValue(SettingsFileName(), "main", "vbbuttons", stored));
  EXPECT_EQ(DMBase().StopErrors, stop);
  EXPECT_EQ(DMBase().CommentStyle, 1);
  EXPECT_EQ(w->Option("color_keyword"), keyword);
  EXPECT_FALSE(w->IsOneButtonLayout());
}

TEST_F(SetupFromMainWindow, CommentConversionRewritesTheScriptAtOnce) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText("' a comment\n  ' indented\nTEXT=1,'x'\n");
  w->Host().SetModalHook([](QDialog& dialog) {
    auto* setup = qobject_cast<TfrmSetup*>(&dialog);
    setup->Button("Convert ' to ;")->click();
    setup->Button("Cancel")->click();
  });
  w->Action(QStringLiteral("actSetup"))->trigger();
  EXPECT_EQ(w->CurrentEditor()->Text(), QStringLiteral("; a comment\n  ; indented\nTEXT=1,'x'\n"));
  bool changed = true;
  EXPECT_EQ(ConvertCommentMarks("TEXT=1\n", QLatin1Char(';'), QLatin1Char('\''), &changed), QStringLiteral("TEXT=1\n"));
  EXPECT_FALSE(changed);
}

TEST_F(SetupFromMainWindow, ValidationShowsTheMissingImages) {
  const QString folder = plyvane::test::ScratchDir() + "/placeholders";
  QDir().mkpath(folder);
  auto w = MakeWindow();
  w->CurrentDeck()->SetWorkFolder(folder);
  w->CurrentEditor()->SetText("CARDS=2\nIMAGE=1-2,\"art/missing.png\",0,0,100%,100%\n");
  w->Validate();
  TfrmPlaceholders* window = w->PlaceholdersWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(window->Entries().size(), 1);
  EXPECT_TRUE(window->Entries()[0].endsWith("art/missing.png"));
  window->List()->setCurrentRow(0);
  window->CreateEmptyImage();
  EXPECT_EQ(w->CurrentDeck()->PlaceholderCount(), 0);
  EXPECT_EQ(QImage(folder + "/art/missing.png").pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(SetupFromMainWindow, F1ShowsTheHelpOfTheCaretLine) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText("CARDS=2\nELLIPSE=1,0,0,1,1,#FF0000\n");
  w->CurrentEditor()->GoToLine(1);
  w->Action(QStringLiteral("actHelp"))->trigger();
  ASSERT_NE(w->HelpWindow(), nullptr);
  EXPECT_TRUE(w->HelpWindow()->isVisible());
  EXPECT_EQ(w->HelpWindow()->windowTitle(), QStringLiteral("Help: ELLIPSE"));
}
