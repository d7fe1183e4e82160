// New decks from the wizard and the library, and the automatic layout, as
// the main window runs them.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "visual/u_frmWizLib.h"
#include "visual/u_frmWizNew.h"

using plyvane::test::ScratchDir;

namespace {

// Each test gets a fresh main window whose questions and modal dialogs are answered by hooks, so a
// test triggers an action and then compares what was asked, which dialogs came up and what the
// editor holds.
class NewDeckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings and lib.txt lie outside the per-test folder, so they are removed before the
    // window is built; otherwise one test's library or settings could reach the next.
    QFile::remove(SettingsFileName());
    QFile::remove(AppDataFolder() + QStringLiteral("lib.txt"));
    folder = ScratchDir() + u'/' + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return TUiAnswer::No;
    });
    // The name is recorded before onDialog runs, so a dialog is listed even when the test has set
    // no handler for it.
    w->Host().SetModalHook([this](QDialog& dialog) {
      dialogs.append(dialog.objectName());
      if (onDialog) onDialog(dialog);
    });
    w->show();
  }
  // The window must go first: its hooks use asked, dialogs and onDialog, which are declared after
  // w and would otherwise be destroyed before it.
  void TearDown() override { w.reset(); }

  void Write(const QString& path, const QString& text) {
    // A failed write returns from this helper only; the test is marked failed, but its body runs
    // on.
    ASSERT_TRUE(WriteTextFileAtomic(path, text, TTextFormat{TTextEncoding::Utf8, TLineEnding::Lf}));
  }

  QString folder;
  std::unique_ptr<TfrmMain> w;
  QStringList asked;
  QStringList dialogs;
  // Set before the action is triggered, and kept for later dialogs until a test replaces it.
  std::function<void(QDialog&)> onDialog;
};

}  // namespace

TEST_F(NewDeckTest, TheLibraryReplacesTheScriptOfTheTab) {
  Write(AppDataFolder() + QStringLiteral("lib.txt"),
        "###LIBRARY=Tokens\nCARDS=2\nCARDSIZE=3,3\n###LIBRARY=Other\nX=1\n");
  w->CurrentEditor()->SetText(QStringLiteral("OLD=1"));
  w->CurrentEditor()->document()->setModified(true);  // an unsaved change
  onDialog = [](QDialog& dialog) {
    auto* lib = dynamic_cast<TfrmWizLib*>(&dialog);
    ASSERT_NE(lib, nullptr);
    // Rows count from 0, so row 1 is Tokens, although it comes first in the file.
    lib->List()->setCurrentRow(1);  // sorted: Other, Tokens
    lib->btnConfirmClick();
  };
  w->Action(QStringLiteral("actNewLibrary"))->trigger();
  // The question comes from the modified flag set above; the hook's No lets the library script
  // replace OLD=1.
  EXPECT_EQ(asked, QStringList({"Do you want to save changes to the new deck?"}));
  EXPECT_EQ(dialogs, QStringList({"frmWizLib"}));
  // The entry is the text between its ###LIBRARY line and the next one, without the heading or the
  // last line break.
  EXPECT_EQ(w->CurrentEditor()->Text(), QStringLiteral("CARDS=2\nCARDSIZE=3,3"));
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  EXPECT_FALSE(w->CurrentDeck()->Validated);
  EXPECT_TRUE(w->CurrentDeck()->FileName.isEmpty());
  // Cancelled: the script stays.
  onDialog = [](QDialog& dialog) { dynamic_cast<TfrmWizLib&>(dialog).btnCancelClick(); };
  w->Action(QStringLiteral("actNewLibrary"))->trigger();
  EXPECT_EQ(w->CurrentEditor()->Text(), QStringLiteral("CARDS=2\nCARDSIZE=3,3"));
}

TEST_F(NewDeckTest, TheWizardsScriptIsValidAtOnce) {
  // The test sets only the card number, so the BORDER line expected below must come from the
  // wizard's defaults, not from choices kept in this section.
  EraseSettingsSection(QStringLiteral("wizard"));
  onDialog = [](QDialog& dialog) {
    auto* wizard = dynamic_cast<TfrmWizNew*>(&dialog);
    ASSERT_NE(wizard, nullptr);
    auto* number = wizard->findChild<QLineEdit*>(QStringLiteral("edCardNumber"));
    number->setText(QStringLiteral("3"));
    // A real click also tests the button's connection, which a direct call of its handler would
    // pass by.
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("btnConfirm")), Qt::LeftButton);
  };
  EXPECT_NE(w->Action(QStringLiteral("actNewWizard")), nullptr);
  EXPECT_EQ(w->Action(QStringLiteral("actNewWizard"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
  w->Action(QStringLiteral("actNewWizard"))->trigger();
  EXPECT_EQ(dialogs, QStringList({"frmWizNew"}));
  EXPECT_TRUE(w->CurrentEditor()->Text().startsWith(QLatin1String("CARDS=3\nBORDER=RECTANGLE\n")));
  w->Validate();
  EXPECT_TRUE(w->CurrentDeck()->Validated);
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 3);
}

TEST_F(NewDeckTest, AutoLayoutAppendsTheBlockAndValidatesAgain) {
  // The two columns, Title and Cost, give two frames that share the height: 100% / 2 = 50% each,
  // the second starting at 50%.
  Write(folder + QStringLiteral("/data.csv"), "Title,Cost\nOrc,2\nElf,3\n");
  const QString script = folder + QStringLiteral("/deck.voz");
  Write(script, "LINK=data.csv\nCARDSIZE=6,9\nDPI=50\n");
  w->OpenDeck(script);
  w->Action(QStringLiteral("actAutoLayoutMonoInv"))->trigger();
  const QString text = w->CurrentEditor()->Text();
  EXPECT_TRUE(text.startsWith(QLatin1String("LINK=data.csv\nCARDSIZE=6,9\nDPI=50\nVISUAL=")));
  EXPECT_TRUE(text.contains(QLatin1String("\n<FRAME_TITLE>=0%,0%,100%,50%\n<FRAME_COST>=0%,50%,100%,50%\n")));
  EXPECT_TRUE(text.contains(QLatin1String("\nFONT=Arial,24,F,#FFFFFF,#000000\n")));
  EXPECT_TRUE(text.endsWith(QLatin1String("\nENDVISUAL")));
  // Nothing in this test calls Validate(), so the flag shows that the layout command validated the
  // extended script itself.
  EXPECT_TRUE(w->CurrentDeck()->Validated);
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  // Every one of the six is there with its key.
  const struct {
    const char* name;
    const char* key;
  } actions[] = {{"actAutoLayoutMono", "Ctrl+F1"},
                 {"actAutoLayoutColor", "Ctrl+F2"},
                 {"actAutoLayoutMonoInv", "Ctrl+F3"},
                 {"actAutoLayoutMonoRandom", "Ctrl+Shift+F1"},
                 {"actAutoLayoutColorRandom", "Ctrl+Shift+F2"},
                 {"actAutoLayoutMonoInvRandom", "Ctrl+Shift+F3"}};
  for (const auto& a : actions) {
    QAction* action = w->Action(QString::fromLatin1(a.name));
    // Stops at a missing action because the next line dereferences it; a wrong key only fails its
    // own entry and the loop goes on.
    ASSERT_NE(action, nullptr) << a.name;
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(a.key))) << a.name;
  }
}
