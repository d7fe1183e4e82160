/*
 * Runs the main window with its real actions and checks what its dialogs and side windows do to
 * it: configuration, missing images, help, symbol, line and card selection, and the deck
 * comparison. An action that opens a dialog hands it to a modal hook set beforehand; the hook
 * plays the user and ends the dialog. After that the test reads the settings file, DMBase() or the
 * window to see where the change arrived. Questions are answered with No through a second hook, so
 * they do not wait for input.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmDeckCompare.h"
#include "ui/u_frmHelp.h"
#include "ui/u_frmPlaceholders.h"
#include "ui/u_frmSetup.h"
#include "ui/u_frmSmallDialogs.h"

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

  // A writable copy of the three-card test deck in a scratch folder of its own.
  static QString TinyDeck(const QString& folderName) {
    const QString folder = plyvane::test::ScratchDir() + u'/' + folderName;
    QDir().mkpath(folder);
    const QString script = folder + "/tiny.voz";
    // QFile::copy() does not overwrite, so a copy left by an earlier run has to go first.
    QFile::remove(script);
    EXPECT_TRUE(QFile::copy(plyvane::test::DataPath("ui/tiny.voz"), script));
    // A copy takes over the permissions of its source, which may be read-only.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner);
    return script;
  }

  // Runs "Config" with `edit` making the changes, then OK or Cancel.
  static void RunConfig(TfrmMain& w, const std::function<void(TfrmSetup&)>& edit, bool confirm) {
    // The hook has to be set before the action is triggered, because the dialog is handled within
    // trigger(). It refers to edit and confirm, so it is removed again before they go out of
    // scope.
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

// One set of edits serves both the OK and the Cancel test; it covers options of the file, the data
// module and the main window.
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
  // The fallback of 1 differs from the expected 0, so a key that was not written fails here.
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
  // The exit settings are written while the window goes away, so it is closed and destroyed before
  // the file is read.
  w->close();
  w.reset();
  EXPECT_EQ(ReadSetting("main", "color_keyword", 0), 0x00FF00);
  EXPECT_FALSE(ReadSettingBool("main", "editor_tab", true));
}

TEST_F(SetupFromMainWindow, CancelChangesNothing) {
  auto w = MakeWindow();
  const bool stop = DMBase().StopErrors;
  const QString keyword = w->Option("color_keyword");
  // Opening the window may already have created the file, so its state is compared instead of
  // demanding that it is absent.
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

TEST_F(SetupFromMainWindow, SaveKeysWritesTheKeysFile) {
  auto w = MakeWindow();
  const QString keys = AppDataFolder() + QStringLiteral("keys.txt");
  // Removes an older file, so that the one found below comes from this click. The keys are saved
  // at once, even though the dialog ends with Cancel.
  QFile::remove(keys);
  RunConfig(*w, [](TfrmSetup& s) { s.Button(QStringLiteral("Save keys"))->click(); }, false);
  QFile file(keys);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("actSetup,")) << keys.toStdString();
  file.remove();
}

TEST_F(SetupFromMainWindow, CommentConversionRewritesTheScriptAtOnce) {
  auto w = MakeWindow();
  // An apostrophe is a comment mark at the start of a line, also after spaces; the pair around x
  // is part of a value and has to stay.
  w->CurrentEditor()->SetText("' a comment\n  ' indented\nTEXT=1,'x'\n");
  w->Host().SetModalHook([](QDialog& dialog) {
    auto* setup = qobject_cast<TfrmSetup*>(&dialog);
    setup->Button("Convert ' to ;")->click();
    // Cancel does not take the conversion back.
    setup->Button("Cancel")->click();
  });
  w->Action(QStringLiteral("actSetup"))->trigger();
  EXPECT_EQ(w->CurrentEditor()->Text(), QStringLiteral("; a comment\n  ; indented\nTEXT=1,'x'\n"));
  // Starts as true, so the check below shows that the function clears the flag when it finds no
  // mark.
  bool changed = true;
  EXPECT_EQ(ConvertCommentMarks("TEXT=1\n", QLatin1Char(';'), QLatin1Char('\''), &changed), QStringLiteral("TEXT=1\n"));
  EXPECT_FALSE(changed);
}

TEST_F(SetupFromMainWindow, ValidationShowsTheMissingImages) {
  const QString folder = plyvane::test::ScratchDir() + "/placeholders";
  QDir().mkpath(folder);
  auto w = MakeWindow();
  w->CurrentDeck()->SetWorkFolder(folder);
  // Both cards use the same image, yet it is listed once.
  w->CurrentEditor()->SetText("CARDS=2\nIMAGE=1-2,\"art/missing.png\",0,0,100%,100%\n");
  w->Validate();
  TfrmPlaceholders* window = w->PlaceholdersWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(window->Entries().size(), 1);
  EXPECT_TRUE(window->Entries()[0].endsWith("art/missing.png"));
  window->List()->setCurrentRow(0);
  // Creating the image in the listed place also settles the placeholder without a new validation,
  // and the file can be read as a white picture.
  window->CreateEmptyImage();
  EXPECT_EQ(w->CurrentDeck()->PlaceholderCount(), 0);
  EXPECT_EQ(QImage(folder + "/art/missing.png").pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(SetupFromMainWindow, F1ShowsTheHelpOfTheCaretLine) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText("CARDS=2\nELLIPSE=1,0,0,1,1,#FF0000\n");
  // Lines count from 0 here, so 1 is the ELLIPSE line.
  w->CurrentEditor()->GoToLine(1);
  w->Action(QStringLiteral("actHelp"))->trigger();
  ASSERT_NE(w->HelpWindow(), nullptr);
  EXPECT_TRUE(w->HelpWindow()->isVisible());
  EXPECT_EQ(w->HelpWindow()->windowTitle(), QStringLiteral("Help: ELLIPSE"));
}

TEST_F(SetupFromMainWindow, SymbolAndGoToLine) {
  auto w = MakeWindow();
  w->CurrentEditor()->SetText("a\nb\nc\nd\n");
  w->Host().SetModalHook([](QDialog& dialog) {
    auto* symbol = qobject_cast<TfrmSymbol*>(&dialog);
    ASSERT_NE(symbol, nullptr);
    symbol->SetSampleCode(0xA7);
    symbol->SetSymbolStyle(1);
    symbol->Button("Insert")->click();
  });
  w->Action(QStringLiteral("actSymbol"))->trigger();
  // 0xA7 is 167 in decimal, which is the number between the backslashes.
  EXPECT_TRUE(w->CurrentEditor()->Text().startsWith("\\167\\"));
  EXPECT_EQ(w->Option("symbol_type"), QStringLiteral("1"));

  w->Host().SetModalHook([](QDialog& dialog) {
    auto* go = qobject_cast<TfrmGoto*>(&dialog);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Line(), 1);
    go->SetLine(3);
    QTest::keyClick(go->Number(), Qt::Key_Return);
  });
  w->Action(QStringLiteral("actGotoLine"))->trigger();
  EXPECT_EQ(w->CurrentEditor()->CaretLine(), 2);
}

TEST_F(SetupFromMainWindow, CompareButtonShowsEveryDeck) {
  auto w = MakeWindow();
  w->AddTab();
  QAction* comp = w->Action(QStringLiteral("actCompare"));
  comp->setChecked(true);
  ASSERT_NE(w->CompareWindow(), nullptr);
  EXPECT_TRUE(w->CompareWindow()->isVisible());
  EXPECT_EQ(w->CompareWindow()->ColumnCount(), 2);
  EXPECT_FALSE(w->CompareWindow()->View(0).Navigator->isEnabled());  // nothing built yet
  // Closing empties the columns and unticks the action, but the window object stays, so it can
  // still be asked.
  w->CompareWindow()->Button("Close")->click();
  EXPECT_FALSE(comp->isChecked());
  EXPECT_EQ(w->CompareWindow()->ColumnCount(), 0);
  EXPECT_FALSE(w->CompareWindow()->isVisible());
}

// A deck built while the comparison is open shows its card there, the one
// the card panel shows, in a column of the card's shape.
TEST_F(SetupFromMainWindow, CompareShowsADeckBuiltWhileItIsOpen) {
  const QString script = TinyDeck("comparebuilt");
  auto w = MakeWindow();
  w->OpenDeck(script);
  w->Action(QStringLiteral("actCompare"))->setChecked(true);
  ASSERT_EQ(w->CompareWindow()->ColumnCount(), 1);
  EXPECT_EQ(w->CompareWindow()->View(0).Image->text(), QStringLiteral("Not built"));
  // The open comparison has to follow the build by itself; it is not toggled again here.
  w->Validate();
  w->Build();
  ASSERT_EQ(w->CompareWindow()->ColumnCount(), 1);
  const TDeckCompareView& v = w->CompareWindow()->View(0);
  const QImage shown = v.Image->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), qRgb(0x30, 0x60, 0xC0));
  EXPECT_EQ(v.Number->text(), QStringLiteral("1"));
  EXPECT_TRUE(v.Navigator->isEnabled());
  EXPECT_NEAR(double(v.Image->height()) / v.Image->width(), 1.5, 0.01);  // a card of 2 x 3
}

TEST_F(SetupFromMainWindow, GoToCardMovesTheStoreAndCancelMovesItBack) {
  const QString script = TinyDeck("gotocard");
  auto w = MakeWindow();
  w->OpenDeck(script);
  w->Validate();
  w->Build();
  ASSERT_EQ(w->CurrentCard(), 1);

  w->Host().SetModalHook([](QDialog& dialog) {
    auto* go = qobject_cast<TfrmGotoCard*>(&dialog);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->Bar()->maximum(), 3);
    go->Bar()->setValue(3);  // the store follows at once
    // Takes the last push button in the order of creation, so a button added after Cancel would be
    // hit instead.
    go->findChildren<QPushButton*>().last()->click();  // "Cancel"
  });
  w->Action(QStringLiteral("actGotoCard"))->trigger();
  // The store had moved to 3; Cancel returns it to the card that was current before the dialog.
  EXPECT_EQ(w->CurrentCard(), 1);

  w->Host().SetModalHook([](QDialog& dialog) {
    auto* go = static_cast<TfrmGotoCard*>(&dialog);
    // Typing a number and calling GoTo() takes the other way through the dialog, and this time the
    // new card stays.
    go->Edit()->setText("2");
    go->GoTo();
  });
  w->Action(QStringLiteral("actGotoCard"))->trigger();
  EXPECT_EQ(w->CurrentCard(), 2);
  EXPECT_EQ(w->CardNumber()->text(), QStringLiteral("2"));
}
