#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTest>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "linkdata/u_TWorkbook.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_TagPanel.h"
#include "ui/u_frmDirect.h"
#include "ui/u_frmEditLink.h"

using plyvane::test::ReadBytes;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

class BuildCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    folder = ScratchDir() + QLatin1Char('/') +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(folder);
    w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return TUiAnswer::No;
    });
    w->show();
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString file = folder + QLatin1Char('/') + name;
    WriteBytes(file, bytes);
    return file;
  }
  QCheckBox* Box(const QString& text) const {
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == text) return box;
    return nullptr;
  }
  // The colour at the middle of a stored card.
  QColor CentreOf(int card) const {
    TDMData* store = w->CurrentDeck()->Store();
    if (!store->LocateCard(card)) return QColor();
    const QImage image = store->CardImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  // The caret to the 1-based line.
  void CaretTo(int line) {
    w->CurrentEditor()->GoToLine(line - 1);
    w->CurrentEditor()->setFocus();
  }

  QString folder;
  std::unique_ptr<TfrmMain> w;
  QStringList asked;
};

const QByteArray kTwoLayers =
    "CARDS=3\r\nCARDSIZE=2,2\r\nDPI=40\r\n"
    "RECTANGLE=1-3,0,0,2,2,#FF0000\r\n"
    "RECTANGLE=1-3,0.5,0.5,1,1,#0000FF\r\n";

// "Build card" builds the current card alone and leaves the range at it; with
// "Partial" only the lines up to the caret are drawn.
// INFO's L and G read the window's build counters, this build counted: the
// builds since the program started and those of all its runs (kept in the
// settings); B is the first section loop outside a cycle.
TEST_F(BuildCardTest, InfoReadsTheWindowsBuildCountersWithTheBuildRunning) {
  w->SetOption(QStringLiteral("run_global"), QStringLiteral("7"));
  w->OpenDeck(Write(QStringLiteral("counts.voz"),
                    "CARDS=1\r\nCARDSIZE=2,2\r\nDPI=20\r\n"
                    "SAVE=1,l_INFO(L)_g_INFO(G)_b_INFO(B).png\r\n"));
  w->ValidateAndBuild();
  w->ValidateAndBuild();
  const QStringList written = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  EXPECT_EQ(written, QStringList({"l_1_g_8_b_1.png", "l_2_g_9_b_1.png"}));
  EXPECT_EQ(w->IntOption(QStringLiteral("run_global")), 9);
}

// The colour registers keep what a build left for the next one: a register
// read before the COLORS line that sets it is black on the script's first
// build and the last build's colour after F5, and a card built alone reads
// what was left before it, not what the cards before it set in a full build.
TEST_F(BuildCardTest, ColourRegistersCarryFromOneBuildToTheNext) {
  w->OpenDeck(Write(QStringLiteral("registers.voz"),
                    "CARDS=2\r\nCARDSIZE=2,2\r\nDPI=40\r\n"
                    "RECTANGLE=1-2,0,0,2,2,#ZZZZZZ\r\n"
                    "COLORS=1,#00FF00\r\nCOLORS=2,#0000FF\r\n"));
  w->ValidateAndBuild();
  EXPECT_EQ(CentreOf(1), QColor(Qt::black));
  EXPECT_EQ(CentreOf(2), QColor(Qt::green));
  w->ValidateAndBuild();
  EXPECT_EQ(CentreOf(1), QColor(Qt::blue));
  EXPECT_EQ(CentreOf(2), QColor(Qt::green));
  w->Action(QStringLiteral("actMoveNext"))->trigger();
  ASSERT_EQ(w->CurrentCard(), 2);
  w->Action(QStringLiteral("actBuildCard"))->trigger();
  EXPECT_EQ(CentreOf(2), QColor(Qt::blue));
}

// #LLLLLL as a card's first colour reads the last colour read before it: the
// card before it in a full build, what the last build left in Build card.
TEST_F(BuildCardTest, TheLastColourCarriesIntoACardBuiltAlone) {
  w->OpenDeck(Write(QStringLiteral("last.voz"),
                    "CARDS=2\r\nCARDSIZE=2,2\r\nDPI=40\r\n"
                    "RECTANGLE=1,0,0,2,2,#FF0000\r\n"
                    "RECTANGLE=2,0,0,2,2,#LLLLLL\r\n"
                    "RECTANGLE=2,0,0,0.2,0.2,#0000FF\r\n"));
  w->ValidateAndBuild();
  EXPECT_EQ(CentreOf(2), QColor(Qt::red));
  w->Action(QStringLiteral("actMoveNext"))->trigger();
  ASSERT_EQ(w->CurrentCard(), 2);
  w->Action(QStringLiteral("actBuildCard"))->trigger();
  EXPECT_EQ(CentreOf(2), QColor(Qt::blue));
}

TEST_F(BuildCardTest, BuildCardBuildsTheCurrentCardUpToTheCaretWhenPartial) {
  w->OpenDeck(Write(QStringLiteral("layers.voz"), kTwoLayers));
  w->ValidateAndBuild();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  w->Action(QStringLiteral("actMoveNext"))->trigger();
  ASSERT_EQ(w->CurrentCard(), 2);
  EXPECT_EQ(CentreOf(2), QColor(Qt::blue));

  QAction* buildCard = w->Action(QStringLiteral("actBuildCard"));
  ASSERT_NE(buildCard, nullptr);
  EXPECT_EQ(buildCard->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
  Box(QStringLiteral("Partial"))->setChecked(true);
  w->CurrentDeck()->Store()->LocateCard(2);
  CaretTo(4);  // the red rectangle's line
  buildCard->trigger();
  EXPECT_EQ(w->GetRangeStart(), 2);
  EXPECT_EQ(w->GetRangeEnd(), 2);
  EXPECT_EQ(w->CurrentCard(), 2);
  EXPECT_EQ(CentreOf(2), QColor(Qt::red));
  EXPECT_FALSE(w->BuildingSingleCard());

  // A caret key with "Partial" and "Auto build" builds the card again.
  Box(QStringLiteral("Auto build"))->setChecked(true);
  w->CurrentDeck()->Store()->LocateCard(2);
  QTest::keyClick(w->CurrentEditor(), Qt::Key_Down);
  EXPECT_EQ(w->CurrentEditor()->textCursor().blockNumber(), 4);
  EXPECT_EQ(CentreOf(2), QColor(Qt::blue));
  QTest::keyClick(w->CurrentEditor(), Qt::Key_Up);
  EXPECT_EQ(CentreOf(2), QColor(Qt::red));

  // Without "Partial" the caret keys build nothing.
  Box(QStringLiteral("Partial"))->setChecked(false);
  const quint32 before = [&] {
    w->CurrentDeck()->Store()->LocateCard(2);
    return w->CurrentDeck()->Store()->CardImageHash();
  }();
  QTest::keyClick(w->CurrentEditor(), Qt::Key_Down);
  w->CurrentDeck()->Store()->LocateCard(2);
  EXPECT_EQ(w->CurrentDeck()->Store()->CardImageHash(), before);
}

// With "Auto build" an edit of the script builds the current card again.
TEST_F(BuildCardTest, AutoBuildRebuildsTheCardAfterAnEdit) {
  w->OpenDeck(Write(QStringLiteral("edit.voz"), kTwoLayers));
  w->ValidateAndBuild();
  TDeck* deck = w->CurrentDeck();
  CaretTo(5);
  w->CurrentEditor()->moveCursor(QTextCursor::EndOfBlock);
  QTest::keyClicks(w->CurrentEditor(), QStringLiteral(" "));
  EXPECT_FALSE(deck->Built);  // "Auto build" is off
  Box(QStringLiteral("Auto build"))->setChecked(true);
  QTest::keyClicks(w->CurrentEditor(), QStringLiteral(" "));
  EXPECT_TRUE(QTest::qWaitFor([deck] { return deck->Built; }, 5000));
  EXPECT_TRUE(w->CurrentEditor()->hasFocus());
  EXPECT_FALSE(w->BuildingSingleCard());
}

// The card row editor follows the link pass and the card panel.
TEST_F(BuildCardTest, CardRowEditorShowsTheCurrentCardsRow) {
  TWorkbook book;
  TSheet sheet{QStringLiteral("Sheet1"), {}};
  for (const char* name : {"Name", "Ann", "Bob", "Cid"}) {
    TCell cell;
    cell.Kind = TCellKind::Text;
    cell.Text = QString::fromLatin1(name);
    sheet.Rows.append({cell});
  }
  book.Sheets.append(sheet);
  const QString file = folder + QStringLiteral("/people.xlsx");
  ASSERT_TRUE(SaveXlsx(book, file));
  const QString plain = Write(QStringLiteral("plain.voz"), kTwoLayers);
  const QString linked = Write(QStringLiteral("linked.voz"),
                               "CARDSIZE=2,2\r\nDPI=40\r\nLINK=people.xlsx\r\n"
                               "RECTANGLE=1-{(Name)},0,0,2,2,#00FF00\r\n");

  w->OpenDeck(linked);
  EXPECT_FALSE(w->ShowDirectEditor(true));  // validated but not built
  EXPECT_EQ(asked.takeLast(), QStringLiteral("Please build the deck before continuing"));
  ASSERT_EQ(w->DirectEditor()->FileName(), file);  // told by the link pass
  w->Build();
  ASSERT_TRUE(w->ShowDirectEditor(true));
  TfrmDirect* direct = w->DirectEditor();
  EXPECT_TRUE(direct->isVisible());
  EXPECT_EQ(direct->windowTitle(), QStringLiteral("Edit <people.xlsx>"));
  ASSERT_EQ(direct->Boxes().size(), 1);
  EXPECT_EQ(direct->Boxes()[0]->text(), QStringLiteral("Ann"));
  w->Action(QStringLiteral("actMoveNext"))->trigger();
  EXPECT_EQ(direct->Boxes()[0]->text(), QStringLiteral("Bob"));
  w->ShowDirectEditor(false);
  EXPECT_FALSE(direct->isVisible());
  EXPECT_TRUE(direct->Boxes().isEmpty());

  // A new deck forgets the workbook.
  w->NewDeck();
  EXPECT_TRUE(direct->FileName().isEmpty());
  w->OpenDeck(plain);
  w->ValidateAndBuild();
  EXPECT_FALSE(w->ShowDirectEditor(true));
  // The "Edit" button says why: no workbook and no CSV link to open.
  EXPECT_FALSE(w->LinkActions().DirectEdit(true));
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.takeLast(), QStringLiteral("No link file in current script"));
}

// One editor per file and deck; saving the script saves the editors' changes
// and makes the backups the files as saved.
TEST_F(BuildCardTest, LinkEditorsPerDeckAreSavedWithTheScript) {
  const QByteArray csv("Name\nOrc\nElf\n");
  const QString file = Write(QStringLiteral("cards.csv"), csv);
  w->OpenDeck(Write(QStringLiteral("deck.voz"), "CARDSIZE=2,2\r\nLINK=cards.csv\r\nCARDS=2\r\n"));
  TDeck* deck = w->CurrentDeck();
  TLinkEditors& editors = w->LinkEditors();
  EXPECT_EQ(editors.OpenText(*deck, QStringLiteral("missing.csv"), QString()), nullptr);
  EXPECT_EQ(asked.takeLast(), QStringLiteral("Link file <missing.csv> not found"));

  TfrmEditLink* editor = editors.OpenText(*deck, QStringLiteral("cards.csv"), QString());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editors.OpenText(*deck, file, QString()), editor);
  EXPECT_EQ(editors.TextFiles(*deck), QStringList{file});
  ASSERT_EQ(deck->BackupCopies.Count(), 1);
  EXPECT_EQ(ReadBytes(deck->BackupCopies[0]), csv);

  editor->EditCell(1, 0, QStringLiteral("Imp"));
  EXPECT_TRUE(deck->Modified());
  EXPECT_EQ(ReadBytes(file), csv);  // not written yet
  ASSERT_TRUE(w->SaveDeck());
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(ReadBytes(file), QByteArray("Name\nOrc\nImp\n"));
  ASSERT_EQ(deck->BackupCopies.Count(), 1);
  EXPECT_EQ(ReadBytes(deck->BackupCopies[0]), QByteArray("Name\nOrc\nImp\n"));

  // Validation reads what the editor shows: its changes are saved first.
  editor->EditCell(0, 0, QStringLiteral("Gob"));
  w->Validate();
  EXPECT_FALSE(editor->Modified());
  EXPECT_EQ(ReadBytes(file), QByteArray("Name\nGob\nImp\n"));
  // "No" to saving the script puts the file back as it was at the last save.
  ASSERT_TRUE(deck->Modified());
  EXPECT_TRUE(w->AskSaveChanges(true, true));
  EXPECT_EQ(asked.takeLast(),
            QStringLiteral("Do you want to save changes to <") + deck->FileName + QStringLiteral(">?"));
  EXPECT_EQ(ReadBytes(file), QByteArray("Name\nOrc\nImp\n"));
  EXPECT_EQ(deck->BackupCopies.Count(), 0);
  // A new script in the tab drops the deck's editors.
  w->NewDeck();
  EXPECT_TRUE(editors.TextEditors(*deck).isEmpty());
}

// The tag panel lists the script's TODO comments and the cards' tags; an item
// leads to its line or its card.
TEST_F(BuildCardTest, TagPanelListsTodosAndTags) {
  w->OpenDeck(Write(QStringLiteral("tags.voz"),
                    ";TODO first thing\r\nCARDS=3\r\nCARDSIZE=2,2\r\nDPI=40\r\n;todo second\r\n"
                    "TAG=2,power,7.5\r\nTAG=3,power,12\r\nRECTANGLE=1-3,0,0,2,2,#FF0000\r\n"));
  TTagPanel* panel = w->TagPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isVisible());  // right of the editors by default
  w->Validate();
  ASSERT_EQ(panel->TodoList()->count(), 2);
  EXPECT_EQ(panel->TodoList()->item(1)->text(), QStringLiteral(" second"));
  Q_EMIT panel->TodoList()->itemClicked(panel->TodoList()->item(1));
  EXPECT_EQ(w->CurrentEditor()->textCursor().blockNumber(), 4);
  EXPECT_EQ(w->CurrentEditor()->textCursor().selectedText(), QStringLiteral("todo second"));
  Q_EMIT panel->TodoList()->itemClicked(panel->TodoList()->item(0));
  EXPECT_EQ(w->CurrentEditor()->textCursor().blockNumber(), 0);

  w->Build();
  ASSERT_EQ(panel->TagList()->count(), 2);
  EXPECT_EQ(panel->TagList()->item(0)->text(), QStringLiteral("POWER (07.5) 2"));
  Q_EMIT panel->TagList()->itemClicked(panel->TagList()->item(1));
  EXPECT_EQ(w->CurrentCard(), 3);
  EXPECT_EQ(CardOfTagLine(QStringLiteral("POWER (7.5) 12")), 12);
  EXPECT_EQ(CardOfTagLine(QStringLiteral("POWER")), -1);
  EXPECT_EQ(CardOfTagLine(QStringLiteral("POWER x")), -1);
  Q_EMIT panel->TagList()->itemDoubleClicked(panel->TagList()->item(0));
  EXPECT_TRUE(panel->Sorted());
  EXPECT_EQ(panel->TagList()->count(), 2);

  // Hidden, the panel is not filled; on the left it comes first in its row.
  w->SetTagPanel(2);
  EXPECT_FALSE(panel->isVisible());
  w->ClearTagList();
  w->Build();
  EXPECT_EQ(panel->TagList()->count(), 0);
  w->SetTagPanel(0);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->TagList()->count(), 2);
  QApplication::processEvents();
  EXPECT_LT(panel->mapTo(w.get(), QPoint(0, 0)).x(), w->CurrentEditor()->mapTo(w.get(), QPoint(0, 0)).x());
  // A new deck empties the tag list.
  w->NewDeck();
  EXPECT_EQ(panel->TagList()->count(), 0);
}

// The preview panes share a splitter with the log; a pane takes its share of
// the width when it appears, and dragging stores the new share.
TEST_F(BuildCardTest, PreviewPanesHaveSplittersAndKeepTheirShares) {
  w->resize(1200, 800);
  w->SetOption(QStringLiteral("wid_mem_preview"), QStringLiteral("20"));
  TDeck* d = w->CurrentDeck();
  d->Values().LabelNames.Add(QStringLiteral("[NAME]"));
  d->Values().LabelValues.Add(QStringLiteral("Ann|Bob"));
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("RECTANGLE=1,0,0,1,1\nTEXT=1,[name],0"));
  QSplitter* split = w->Assist().PreviewPanes();
  ASSERT_EQ(split->count(), 4);
  EXPECT_EQ(split->widget(0), static_cast<QWidget*>(w->LogMemo()));
  QTextCursor c(e->document()->findBlockByNumber(1));
  c.setPosition(c.position() + 10);
  e->setTextCursor(c);
  QPlainTextEdit* pane = w->Assist().ValuePreview();
  ASSERT_TRUE(pane->isVisible());
  const int total = split->width();
  ASSERT_GT(total, 0);
  EXPECT_NEAR(split->sizes().value(3), total * 20 / 100, 2);
  QList<int> sizes = split->sizes();
  const int wider = total * 30 / 100;
  sizes[0] -= wider - sizes[3];
  sizes[3] = wider;
  split->setSizes(sizes);
  w->Assist().PaneWidthsChanged();
  EXPECT_EQ(w->Option(QStringLiteral("wid_mem_preview")), QStringLiteral("30"));
  // Hidden and shown again, the pane takes the stored share.
  e->setTextCursor(QTextCursor(e->document()->findBlockByNumber(0)));
  EXPECT_FALSE(pane->isVisible());
  e->setTextCursor(c);
  EXPECT_NEAR(split->sizes().value(3), wider, 2);
}

}  // namespace
