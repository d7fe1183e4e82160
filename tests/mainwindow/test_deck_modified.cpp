// A deck is modified while its script document or one of its data editors
// differs from what was loaded or saved, and only then: every road that
// comes back to the loaded state (undo, Esc or Cancel in a wizard, an edit
// taken back) leaves no "*" on the tab and no question on closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmEditLink.h"
#include "visual/u_VisualEntry.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmWizKey.h"

using plyvane::test::FreshScratchFolder;
using plyvane::test::WriteBytes;

namespace {

const QString kScript = QStringLiteral("CARDS=2\nCARDSIZE=6,9\nDPI=50\nRECTANGLE=1-2,0,0,1,1,#FF0000\n");

class DeckModifiedTest : public ::testing::Test {
 public:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    folder = FreshScratchFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return TUiAnswer::No;
    });
    w->Host().SetModalHook([this](QDialog& d) {
      if (onModal) onModal(d);
    });
    w->show();
  }
  void TearDown() override { w.reset(); }

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString file = folder + QLatin1Char('/') + name;
    WriteBytes(file, bytes);
    return file;
  }
  void Open(const QString& text) {
    w->OpenDeck(Write(QStringLiteral("deck.voz"), text.toUtf8()));
    ASSERT_EQ(w->CurrentEditor()->Text(), text);
  }
  void SetCaret(int line) { w->CurrentEditor()->setTextCursor(QTextCursor(Document()->findBlockByNumber(line))); }
  QTextDocument* Document() const { return w->CurrentEditor()->document(); }
  bool Starred() const { return w->Tabs()->tabText(w->Tabs()->currentIndex()).endsWith(QLatin1Char('*')); }
  // Modified, as the deck, the tab, the window and a close see it.
  void ExpectClean(const char* road) {
    EXPECT_FALSE(w->CurrentDeck()->Modified()) << road;
    EXPECT_FALSE(Starred()) << road;
    EXPECT_FALSE(w->isWindowModified()) << road;
    asked.clear();
    EXPECT_TRUE(w->AskSaveChanges(true, true)) << road;
    EXPECT_TRUE(asked.isEmpty()) << road << ": " << asked.join(QLatin1Char('|')).toStdString();
  }
  void ExpectModified(const char* road) {
    EXPECT_TRUE(w->CurrentDeck()->Modified()) << road;
    EXPECT_TRUE(Starred()) << road;
  }
  // Opens the directive wizard on the line; `inWizard` plays the user.
  void RunWizard(int line, std::function<void(TfrmWizKey&)> inWizard) {
    SetCaret(line);
    onModal = [inWizard](QDialog& d) {
      auto* wizard = qobject_cast<TfrmWizKey*>(&d);
      ASSERT_NE(wizard, nullptr);
      inWizard(*wizard);
    };
    w->Action(QStringLiteral("actModify"))->trigger();
    onModal = nullptr;
  }
  // Opens the visual editor at the caret; `inEditor` plays the user. False
  // when no editor opened.
  bool RunVisualEditor(std::function<void(TfrmVisual&)> inEditor) {
    bool opened = false;
    onModal = [&](QDialog& d) {
      auto* editor = qobject_cast<TfrmVisual*>(&d);
      ASSERT_NE(editor, nullptr);
      opened = true;
      inEditor(*editor);
    };
    w->Action(QStringLiteral("actVisual"))->trigger();
    onModal = nullptr;
    return opened;
  }

  QString folder;
  std::unique_ptr<TfrmMain> w;
  QStringList asked;
  std::function<void(QDialog&)> onModal;
};

// Each edit marks the deck; undone back to the loaded text, the deck is clean.
TEST_F(DeckModifiedTest, EditsUndoneBackToTheLoadedTextLeaveTheDeckClean) {
  const struct {
    const char* road;
    std::function<void(DeckModifiedTest&)> edit;
  } roads[] = {
      {"typing",
       [](DeckModifiedTest& t) {
         t.SetCaret(0);
         QTest::keyClicks(t.w->CurrentEditor(), QStringLiteral("; x"));
       }},
      {"replace all",
       [](DeckModifiedTest& t) {
         t.w->Action(QStringLiteral("actReplace"))->trigger();
         t.w->SearchField()->setText(QStringLiteral("#FF0000"));
         t.w->ReplaceField()->setText(QStringLiteral("#00FF00"));
         t.w->Action(QStringLiteral("actReplace_All"))->trigger();
       }},
      {"the wizard confirmed with a new value",
       [](DeckModifiedTest& t) {
         t.RunWizard(3, [](TfrmWizKey& wizard) {
           ASSERT_GE(wizard.ValueEdits().size(), 2);
           wizard.ValueEdits()[1]->setText(QStringLiteral("0.5"));
           wizard.actConfirmExecute();
         });
       }},
  };
  for (const auto& r : roads) {
    Open(kScript);
    ExpectClean(r.road);
    r.edit(*this);
    ASSERT_NE(w->CurrentEditor()->Text(), kScript) << r.road;
    ExpectModified(r.road);
    while (Document()->isUndoAvailable()) w->CurrentEditor()->undo();
    EXPECT_EQ(w->CurrentEditor()->Text(), kScript) << r.road;
    ExpectClean(r.road);
  }
}

// Esc or Cancel in the directive wizard is no change of the deck, also
// after a value was typed and written into the line as the user typed.
TEST_F(DeckModifiedTest, TheDirectiveWizardLeftByEscOrCancelLeavesTheDeckClean) {
  const struct {
    const char* road;
    bool typeFirst;
    std::function<void(TfrmWizKey&)> leave;
  } roads[] = {
      {"Esc", false,
       [](TfrmWizKey& wizard) {
         wizard.show();
         QTest::keyClick(&wizard, Qt::Key_Escape);
       }},
      {"Cancel", false, [](TfrmWizKey& wizard) { wizard.actCancelExecute(); }},
      {"Esc after typing", true,
       [](TfrmWizKey& wizard) {
         wizard.show();
         QTest::keyClick(&wizard, Qt::Key_Escape);
       }},
      {"Cancel after typing", true, [](TfrmWizKey& wizard) { wizard.actCancelExecute(); }},
  };
  for (const auto& r : roads) {
    Open(kScript);
    bool lineChanged = false;
    RunWizard(3, [&](TfrmWizKey& wizard) {
      if (r.typeFirst) {
        ASSERT_GE(wizard.ValueEdits().size(), 2);
        wizard.ValueEdits()[1]->setText(QStringLiteral("0.5"));
        lineChanged = Document()->findBlockByNumber(3).text() != QStringLiteral("RECTANGLE=1-2,0,0,1,1,#FF0000");
      }
      r.leave(wizard);
      EXPECT_FALSE(wizard.isVisible()) << r.road;
    });
    if (r.typeFirst) {
      EXPECT_TRUE(lineChanged) << r.road << ": the line follows the typing";
    }
    EXPECT_EQ(w->CurrentEditor()->Text(), kScript) << r.road;
    ExpectClean(r.road);
  }
}

// The visual editor asks "Are you sure?" on Cancel only while its block
// differs from the one it read: an edit undone is no change.
TEST_F(DeckModifiedTest, TheVisualEditorCancelledAfterAnUndoneEditAsksNothing) {
  const QString script = QStringLiteral("CARDS=2\nCARDSIZE=6,9\nDPI=50\nVISUAL=\nRECTANGLE=1-2,0,0,1,1,#FF0000\nENDVISUAL\n");
  const struct {
    const char* road;
    bool undo;
    bool asks;
  } roads[] = {
      {"edit, undo, Cancel", true, false},
      {"edit, Cancel", false, true},
  };
  for (const auto& r : roads) {
    Open(script);
    SetCaret(4);
    const bool opened = RunVisualEditor([&](TfrmVisual& editor) {
      EXPECT_FALSE(editor.Modified());
      editor.AddToolObject(VisualToolOfKeyword(QStringLiteral("ELLIPSE")));
      EXPECT_TRUE(editor.Modified());
      if (r.undo) editor.Document().UndoStack()->undo();
      asked.clear();
      editor.actCancelExecute();
      EXPECT_EQ(asked.contains(QStringLiteral("Are you sure?")), r.asks) << r.road;
    });
    EXPECT_TRUE(opened) << r.road << ": " << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->CurrentEditor()->Text(), script) << r.road;
    ExpectClean(r.road);
  }
}

// Confirm in a visual editor where nothing changed changes nothing: the
// deck stays unmodified and valid, and no question comes on closing.
TEST_F(DeckModifiedTest, TheVisualEditorConfirmedWithoutAChangeLeavesTheDeckCleanAndValid) {
  const QString script =
      QStringLiteral("CARDS=2\nCARDSIZE=6,9\nDPI=50\nVISUAL=\n  RECTANGLE=1-2,0,0,1,1,#FF0000\nENDVISUAL\n");
  Open(script);
  w->Action(QStringLiteral("actValidate"))->trigger();
  ASSERT_TRUE(w->CurrentDeck()->Validated);
  SetCaret(4);
  ASSERT_TRUE(RunVisualEditor([](TfrmVisual& editor) { editor.actConfirmExecute(); }))
      << asked.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(w->CurrentEditor()->Text(), script);
  EXPECT_TRUE(w->CurrentDeck()->Validated);
  EXPECT_FALSE(Document()->isUndoAvailable());
  ExpectClean("Confirm without a change");
}

// A data editor's change marks the deck until the old value is typed back.
TEST_F(DeckModifiedTest, ADataEditorsChangeTakenBackLeavesTheDeckClean) {
  Write(QStringLiteral("cards.csv"), "Name\nOrc\nElf\n");
  Open(QStringLiteral("CARDSIZE=2,2\nLINK=cards.csv\nCARDS=2\n"));
  TfrmEditLink* editor = w->LinkEditors().OpenText(*w->CurrentDeck(), QStringLiteral("cards.csv"), QString());
  ASSERT_NE(editor, nullptr);
  ExpectClean("opened");
  ASSERT_TRUE(editor->EditCell(1, 0, QStringLiteral("Imp")));
  EXPECT_TRUE(editor->Modified());
  ExpectModified("edited");
  ASSERT_TRUE(editor->EditCell(1, 0, QStringLiteral("Elf")));
  EXPECT_FALSE(editor->Modified());
  ExpectClean("taken back");
}

}  // namespace
