// What the main window shows and keeps per deck tab: the undo history of a
// loaded script, the status line, the card panel and the versions list of
// the current deck, the commands that open the deck's other windows, and
// scripts opened both from the last session and from the command line.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmDeckCompare.h"
#include "ui/u_frmScriptList.h"

using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

const char kDeck[] = "CARDS=3\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1-3,0.2,0.2,1.6,2.6,#3060C0\n";

class DeckTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    folder = ScratchDir() + QLatin1Char('/') +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
  }
  void TearDown() override { w.reset(); }

  void MakeWindow() {
    w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return answer;
    });
    w->show();
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString file = folder + QLatin1Char('/') + name;
    WriteBytes(file, bytes);
    return file;
  }
  bool Enabled(const char* action) const { return w->Action(QString::fromLatin1(action))->isEnabled(); }
  static void SetCaret(TScriptEditor* e, int line, int column) {
    QTextCursor c(e->document()->findBlockByNumber(line));
    c.setPosition(c.position() + column);
    e->setTextCursor(c);
  }

  QString folder;
  std::unique_ptr<TfrmMain> w;
  QStringList asked;
  TUiAnswer answer = TUiAnswer::No;
};

const QString kDeckValid = QStringLiteral("Deck valid");

bool SaysNeedsValidating(const QString& status) {
  return status.startsWith(QStringLiteral("The deck needs validating")) &&
         status.contains(QStringLiteral("Validate+Build"));
}

}  // namespace

// Undo never reaches back across a load: the editor holds the loaded
// script and what was typed since, and Save writes nothing of the script
// that was in the tab before. Edits of the whole text stay undoable.
TEST_F(DeckTabsTest, UndoStopsAtTheLoadedScript) {
  const QString first = Write(QStringLiteral("first.voz"), "; first script\nCARDS=1\n");
  const QString second = Write(QStringLiteral("second.voz"), "; second script\nCARDS=2\n");
  MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  w->OpenDeck(first);
  QTest::keyClicks(e, QStringLiteral("ab"));
  w->OpenDeck(second);
  EXPECT_FALSE(e->document()->isUndoAvailable());
  QTest::keyClicks(e, QStringLiteral("cd"));
  for (int i = 0; i < 8; ++i) QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(e->Text(), QStringLiteral("; second script\nCARDS=2\n"));
  for (int i = 0; i < 8; ++i) QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(e->Text(), QStringLiteral("cd; second script\nCARDS=2\n"));
  w->Action(QStringLiteral("actSave"))->trigger();
  EXPECT_EQ(ReadBytes(second), QByteArray("cd; second script\nCARDS=2\n"));
  EXPECT_EQ(ReadBytes(first), QByteArray("; first script\nCARDS=1\n"));

  // A new deck in the tab: nothing to undo either.
  w->Action(QStringLiteral("actNew"))->trigger();
  EXPECT_FALSE(e->document()->isUndoAvailable());

  // Replace all is one step back.
  e->SetText(QStringLiteral("A=1\nA=2"));
  w->Action(QStringLiteral("actReplace"))->trigger();
  w->SearchField()->setText(QStringLiteral("A"));
  w->ReplaceField()->setText(QStringLiteral("B"));
  w->Action(QStringLiteral("actReplace_All"))->trigger();
  EXPECT_EQ(e->Text(), QStringLiteral("B=1\nB=2"));
  e->undo();
  EXPECT_EQ(e->Text(), QStringLiteral("A=1\nA=2"));
}

// Loading a script, adding a tab and switching tabs: the status line, the
// range, the deck size, the versions list, the syntax line, the colour
// preview and the commands on built cards are those of the current deck.
TEST_F(DeckTabsTest, WhatTheWindowShowsIsTheCurrentDecks) {
  const QString built = Write(QStringLiteral("built.voz"), kDeck);
  const QString other = Write(QStringLiteral("other.voz"), "; another deck\nCARDS=2\n");
  MakeWindow();
  TEditorAssist& assist = w->Assist();
  w->OpenDeck(built);
  w->Validate();
  w->Build();
  TDeck* deck = w->CurrentDeck();
  ASSERT_TRUE(deck->Built);
  deck->AddDataVersion(QStringLiteral("[A]=1|2|3"));
  w->RefreshDataVersions();
  w->CheckDataVersion(0);
  SetCaret(w->CurrentEditor(), 3, 33);  // on the colour
  ASSERT_FALSE(assist.ValuePreview()->isHidden());

  struct Shown {
    QString status, start, end, size;
    int versions, ticked;
    bool hint, swatch, table, gotoCard;
  };
  const auto shown = [&] {
    const QListWidget* list = w->VersionList();
    int ticked = -1;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked) ticked = i;
    return Shown{w->StatusText(),
                 QString::number(w->GetRangeStart()),
                 QString::number(w->GetRangeEnd()),
                 w->StatusPanel(2),
                 int(list->count()),
                 ticked,
                 assist.CurrentHint().Row != 0,
                 !assist.ValuePreview()->isHidden(),
                 Enabled("actTable"),
                 Enabled("actGotoCard")};
  };
  const auto expectNothingOfTheBuiltDeck = [&](const char* step) {
    const Shown s = shown();
    EXPECT_TRUE(SaysNeedsValidating(s.status)) << step << ": " << s.status.toStdString();
    EXPECT_EQ(s.start, QStringLiteral("1")) << step;
    EXPECT_EQ(s.end, QStringLiteral("1")) << step;
    EXPECT_TRUE(s.size.isEmpty()) << step;
    EXPECT_EQ(s.versions, 0) << step;
    EXPECT_FALSE(s.hint) << step;
    EXPECT_FALSE(s.swatch) << step;
    EXPECT_FALSE(s.table) << step;
    EXPECT_FALSE(s.gotoCard) << step;
  };
  const auto expectTheBuiltDeck = [&](const char* step) {
    const Shown s = shown();
    EXPECT_EQ(s.status, kDeckValid) << step;
    EXPECT_EQ(s.start, QStringLiteral("1")) << step;
    EXPECT_EQ(s.end, QStringLiteral("3")) << step;
    EXPECT_TRUE(s.size.startsWith(QStringLiteral("Deck size"))) << step;
    EXPECT_EQ(s.versions, 1) << step;
    EXPECT_EQ(s.ticked, 0) << step;
    EXPECT_TRUE(s.hint) << step;
    EXPECT_TRUE(s.swatch) << step;
    EXPECT_TRUE(s.table && s.gotoCard) << step;
  };
  expectTheBuiltDeck("built");

  w->AddTab();
  expectNothingOfTheBuiltDeck("new tab");
  // The new deck's own version, not ticked: the first deck's tick is its own.
  w->CurrentDeck()->AddDataVersion(QStringLiteral("[A]=9"));
  w->RefreshDataVersions();
  EXPECT_EQ(shown().ticked, -1);
  w->Tabs()->setCurrentIndex(0);
  expectTheBuiltDeck("back to the first tab");
  w->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(shown().ticked, -1);

  w->Tabs()->setCurrentIndex(0);
  w->OpenDeck(other);
  expectNothingOfTheBuiltDeck("another script in the tab");
}

// Once the deck changes after its validation, the status says it needs
// validating and how; Validate+Build has a key, which the Build button's
// hint names.
TEST_F(DeckTabsTest, AnEditedDeckSaysItNeedsValidating) {
  MakeWindow();
  w->OpenDeck(Write(QStringLiteral("deck.voz"), kDeck));
  EXPECT_TRUE(SaysNeedsValidating(w->StatusText())) << w->StatusText().toStdString();
  w->Validate();
  EXPECT_EQ(w->StatusText(), kDeckValid);
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("; note\n"));
  EXPECT_FALSE(Enabled("actBuild"));
  EXPECT_TRUE(SaysNeedsValidating(w->StatusText())) << w->StatusText().toStdString();

  QAction* valBuild = w->Action(QStringLiteral("actValBuild"));
  ASSERT_FALSE(valBuild->shortcut().isEmpty());
  EXPECT_TRUE(w->Action(QStringLiteral("actBuild"))
                  ->toolTip()
                  .contains(valBuild->shortcut().toString(QKeySequence::NativeText)))
      << w->Action(QStringLiteral("actBuild"))->toolTip().toStdString();
  valBuild->trigger();
  EXPECT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(w->StatusText(), kDeckValid);

  // A failed validation keeps what it said.
  w->CurrentEditor()->SetText(QStringLiteral("CARDS=1\nLINK=missing.csv\n"));
  w->Validate();
  ASSERT_FALSE(w->CurrentDeck()->Validated);
  EXPECT_FALSE(SaysNeedsValidating(w->StatusText()));
}

// Each command has a key and a place in the window: "Go to line..." in the
// editor's right-click menus, "Go to card" beside the card number, the
// script list and the deck comparison on the card panel.
TEST_F(DeckTabsTest, CommandsHaveAKeyAndAPlaceInTheWindow) {
  MakeWindow();
  struct Case {
    const char* action;
    const char* shortcut;
    const char* button;  // on the card panel; none: in the editor menus
  };
  const Case cases[] = {
      {"actGotoLine", "Ctrl+G", nullptr},
      {"actGotoCard", "F6", "btnGotoCard"},
      {"actScriptList", "Ctrl+Shift+L", "btnScriptList"},
      {"actCompare", "", "btnDeckComp"},
  };
  for (const Case& c : cases) {
    QAction* a = w->Action(QString::fromLatin1(c.action));
    ASSERT_NE(a, nullptr) << c.action;
    EXPECT_EQ(a->parent(), w.get()) << c.action;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.action;
    if (*c.shortcut) {
      int same = 0;
      for (QAction* other : w->findChildren<QAction*>())
        if (other->shortcut() == a->shortcut()) ++same;
      EXPECT_EQ(same, 1) << c.action << " shares its key";
    }
    if (c.button) {
      auto* b = w->findChild<QToolButton*>(QString::fromLatin1(c.button));
      ASSERT_NE(b, nullptr) << c.button;
      EXPECT_EQ(b->defaultAction(), a) << c.button;
      EXPECT_TRUE(b->isVisible()) << c.button;
    } else {
      EXPECT_TRUE(w->DirectiveMenu()->actions().contains(a)) << c.action;
      EXPECT_TRUE(w->FunctionMenu()->actions().contains(a)) << c.action;
    }
  }

  // The script list asks about the tab's changes first: its scripts load there.
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("CARDS=1\n"));
  answer = TUiAnswer::Cancel;
  w->Action(QStringLiteral("actScriptList"))->trigger();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_FALSE(w->ScriptListWindow()->isVisible());
  answer = TUiAnswer::No;
  w->Action(QStringLiteral("actScriptList"))->trigger();
  EXPECT_TRUE(w->ScriptListWindow()->isVisible());

  // "Comp" shows one column per deck while it is down.
  w->AddTab();
  auto* comp = w->findChild<QToolButton*>(QStringLiteral("btnDeckComp"));
  comp->click();
  ASSERT_NE(w->CompareWindow(), nullptr);
  EXPECT_TRUE(w->CompareWindow()->isVisible());
  EXPECT_EQ(w->CompareWindow()->ColumnCount(), 2);
  comp->click();
  EXPECT_FALSE(w->CompareWindow()->isVisible());
}

// A script of the last session that is named again on the command line
// keeps its one tab, which becomes the current one.
TEST_F(DeckTabsTest, AScriptOpenFromTheLastSessionIsNotOpenedTwice) {
  const QString a = Write(QStringLiteral("a.voz"), "CARDS=1\n");
  const QString b = Write(QStringLiteral("b.voz"), "CARDS=2\n");
  ::WriteSettings(QStringLiteral("LW"), {{"1", a}, {"2", ""}});
  MakeWindow();
  ASSERT_EQ(w->DeckCount(), 2);
  w->Tabs()->setCurrentIndex(1);
  w->OpenCommandLineScripts({b, a, folder + QStringLiteral("/./a.voz")});
  ASSERT_EQ(w->DeckCount(), 2);
  EXPECT_EQ(w->DeckAt(0)->FileName, a);
  EXPECT_EQ(w->DeckAt(1)->FileName, b);  // the empty tab took it
  EXPECT_EQ(w->CurrentDeck(), w->DeckAt(0));
  w->OpenCommandLineScripts({b});
  EXPECT_EQ(w->DeckCount(), 2);
  EXPECT_EQ(w->CurrentDeck(), w->DeckAt(1));
}
