#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_ToolPanel.h"
#include "ui/u_frmSaveImg.h"
#include "visual/u_VisualEntry.h"
#include "visual/u_VisualRender.h"
#include "visual/u_frmVisual.h"

namespace {

class MainMenusTest : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(SettingsFileName()); }

  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      return TUiAnswer::No;
    });
    w->Host().SetModalHook([this](QDialog& d) { modals.append(d.windowTitle()); });
    w->show();
    return w;
  }

  static void SetScript(TfrmMain& w, const QString& text, int caretLine) {
    TScriptEditor* e = w.CurrentEditor();
    e->setPlainText(text);
    QTextCursor c(e->document()->findBlockByNumber(caretLine));
    e->setTextCursor(c);
  }

  QStringList asked;
  QStringList modals;
};

}  // namespace

TEST(ToolPanelGeometry, SlotsAndRowsFollowThePanelSize) {
  struct Case {
    int slot, left, width;
  };
  // A panel 97 pixels wide: W = 96.
  for (const Case c : {Case{0, 0, 96}, Case{1, 0, 48}, Case{2, 48, 48}, Case{3, 0, 67}, Case{4, 67, 29}, Case{5, 0, 31},
                       Case{6, 31, 32}, Case{7, 64, 31}}) {
    int left = -1, width = -1;
    ToolSlotGeometry(c.slot, 97, left, width);
    EXPECT_EQ(left, c.left) << c.slot;
    EXPECT_EQ(width, c.width) << c.slot;
  }
  // 660 pixels high: rows of 30 from 4, 22 pixels each; the last takes the rest.
  int top = 0, height = 0;
  ToolRowGeometry(1, 660, top, height);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(height, 22);
  ToolRowGeometry(2, 660, top, height);
  EXPECT_EQ(top, 34);
  ToolRowGeometry(22, 660, top, height);
  EXPECT_EQ(top, 634);
  EXPECT_EQ(height, 26);
}

TEST(EditorMenus, NameMenusSortWithoutCaseAndBreakColumns) {
  QList<int> starts;
  const QStringList order = NameMenuOrder(false, &starts);
  ASSERT_FALSE(starts.isEmpty());
  // The first column: ten command items and 16 names; then 25 a column.
  EXPECT_EQ(starts[0], 16);
  for (int i = 1; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], 25);
  for (int i = 1; i < order.size(); ++i)
    EXPECT_LE(order[i - 1].compare(order[i], Qt::CaseInsensitive), 0) << order[i].toStdString();
  QList<int> functionStarts;
  EXPECT_EQ(NameMenuOrder(true, &functionStarts).size(), FUNCTION_COUNT);
  EXPECT_EQ(functionStarts.value(0), 16);
}

TEST(VisualEntry, WizardLinesAreCutAndRefused) {
  const TWizardLine w = SplitWizardLine(QStringLiteral("  TEXT=1,\"a,b\",2 ''note here"), QStringLiteral("''"), 15);
  EXPECT_EQ(w.Leading, 2);
  EXPECT_EQ(w.Trailing, 1);
  EXPECT_EQ(w.Comment, "note here");
  EXPECT_EQ(w.Parameters, "1,\"a,b\",2");
  EXPECT_EQ(w.CurrentParameter, 3) << "the comma inside quotes does not count";

  struct Case {
    const char* line;
    int directive;
    const char* refusal;
  };
  const Case cases[] = {
      {"' a comment", 0, "Unrecognized keyword"},
      {"TEXT=1,<F1>,\"x\"", 1, "This feature is not supported if frames are present"},
      {"TEXT=1,\"x\",CONCAT(a,b),0,1,1", 1, "This feature is not supported if inline functions are present"},
      {"TEXT=1,\"x\",0,0,1,1", 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WizardLineRefusal(QString::fromUtf8(c.line), c.directive), QString::fromUtf8(c.refusal)) << c.line;
}

TEST(VisualEntry, BlocksWithFunctionsOrOuterFramesAreRefused) {
  const QStringList script = {
      "FRAME=<F1>,1,1,2,2",  // 0
      "VISUAL=",             // 1
      "RECTANGLE=1,<F1>,#FF0000",
      "TEXT=LABELRANGE([a]),\"x\",0,0,1,1",
      "ENDVISUAL",  // 4
      "RECTANGLE=1,0,0,1,1,#000000",
      "VISUAL=",  // 6
      "TEXT=1,CONCAT(x,y),0,0,1,1",
      "ENDVISUAL",  // 8
  };
  EXPECT_TRUE(VisualBlockUsesOuterFrames(script, 1, 4));
  EXPECT_FALSE(VisualBlockUsesOuterFrames(script, 6, 8));
  EXPECT_FALSE(VisualBlockHasFunctions(script, 1, 4)) << "LABELRANGE does not count";
  EXPECT_TRUE(VisualBlockHasFunctions(script, 6, 8));
  EXPECT_FALSE(VisualBlockHasFunctions(script, -1, -1));
  EXPECT_FALSE(VisualBlockUsesOuterFrames(script, -1, -1));
}

TEST_F(MainMenusTest, EveryToolButtonStandsInItsSlotAndRunsItsAction) {
  auto w = MakeWindow();
  TToolPanel* panel = w->ToolPanel();
  ASSERT_NE(panel, nullptr);
  panel->resize(97, 660);
  panel->LayoutRows();
  for (const TToolButtonRow& row : ToolButtonRows()) {
    const QString name = QString::fromLatin1(row.Button);
    QToolButton* b = panel->Button(name);
    ASSERT_NE(b, nullptr) << row.Button;
    QAction* a = w->Action(QString::fromLatin1(row.Action));
    ASSERT_NE(a, nullptr) << row.Action;
    EXPECT_EQ(b->defaultAction(), a) << row.Button;
    // The panel shows the short caption; the menus show the action's full name.
    EXPECT_EQ(a->iconText(), QString::fromUtf8(row.Caption).remove(QLatin1Char('&'))) << row.Button;
    EXPECT_EQ(b->text(), QString::fromUtf8(row.Caption).remove(QLatin1Char('&'))) << row.Button;
    int left, width, top, height;
    ToolSlotGeometry(row.Slot, 97, left, width);
    ToolRowGeometry(row.Row, 660, top, height);
    EXPECT_EQ(b->geometry(), QRect(left, top, width, height)) << row.Button;
  }

  // Clicking runs the action: the buttons whose work is visible at once.
  SetScript(*w, QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1,#000000"), 1);
  struct Click {
    const char* button;
    std::function<bool()> done;
  };
  const Click clicks[] = {
      {"btnSearch", [&] { return w->SearchField()->isVisible(); }},
      {"btnReplace", [&] { return w->ReplaceField()->isVisible(); }},
      {"btnComAdd",
       [&] { return w->CurrentEditor()->Text().contains(DMBase().CommentPrefix() + QStringLiteral("RECTANGLE")); }},
      {"btnComRem",
       [&] { return !w->CurrentEditor()->Text().contains(DMBase().CommentPrefix() + QStringLiteral("RECTANGLE")); }},
      {"btnComToggle",
       [&] { return w->CurrentEditor()->Text().contains(DMBase().CommentPrefix() + QStringLiteral("RECTANGLE")); }},
      // A deck without cards: the output commands offer to build it first.
      {"btnCreatePDF", [&] { return asked.value(0) == QLatin1String("The deck has no cards yet: build it now?"); }},
      {"btnGIFa", [&] { return asked.value(0) == QLatin1String("The deck has no cards yet: build it now?"); }},
      {"btnTIFF", [&] { return asked.value(0) == QLatin1String("The deck has no cards yet: build it now?"); }},
      {"btnSaveImg", [&] { return asked.value(0) == QLatin1String("The deck has no cards yet: build it now?"); }},
      {"btnInfo", [&] { return !modals.isEmpty(); }},
      {"btnSetup", [&] { return !modals.isEmpty(); }},
      {"btnPrintScript", [&] { return !modals.isEmpty(); }},
  };
  for (const Click& c : clicks) {
    asked.clear();
    modals.clear();
    QToolButton* b = panel->Button(QString::fromLatin1(c.button));
    QSignalSpy spy(b->defaultAction(), &QAction::triggered);
    b->click();
    EXPECT_EQ(spy.count(), 1) << c.button;
    EXPECT_TRUE(c.done()) << c.button;
  }
  // "Insert >" pops the insert menu up at the button's right edge.
  QMenu* insert = w->InsertMenu();
  QTimer::singleShot(0, insert, [insert] { insert->close(); });
  bool shown = false;
  QObject::connect(insert, &QMenu::aboutToShow, [&] { shown = true; });
  panel->Button(QStringLiteral("btnInsert"))->click();
  EXPECT_TRUE(shown);
  QStringList captions;
  for (QAction* a : insert->actions()) captions.append(a->text());
  for (const char* item :
       {"Label", "Frame", "Color", "Gradient", "Expression", "Image", "Font", "Symbol", "Link", "Include", "Folder",
        "Auto layout", "Convert TEXT in HTMLTEXT", "To-do line", "List of object frames", "Image as encoding",
        "PDF module as script", "\"Lorem ipsum\" text", "Validation check"})
    EXPECT_TRUE(captions.contains(QString::fromUtf8(item))) << item;
}

TEST_F(MainMenusTest, EditorCommandsFollowTheEditorsState) {
  auto w = MakeWindow();
  const QList<QAction*>& commands = w->EditorCommands();
  ASSERT_EQ(commands.size(), int(EditorCommandRows().size()));
  QStringList captions;
  for (QAction* a : commands) captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions,
            (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "De&lete", "-", "Select &All", "-"}));
  for (QAction* a : commands) EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << "all start disabled";

  TScriptEditor* e = w->CurrentEditor();
  e->setPlainText(QStringLiteral("CARDS=3"));
  e->selectAll();
  e->setReadOnly(true);
  QApplication::clipboard()->setText(QStringLiteral("x"));
  UpdateEditorCommands(commands, e);
  EXPECT_TRUE(commands[4]->isEnabled()) << "Copy";
  EXPECT_FALSE(commands[3]->isEnabled()) << "Cut";
  EXPECT_FALSE(commands[6]->isEnabled()) << "Delete";
  EXPECT_FALSE(commands[5]->isEnabled()) << "Paste";
  EXPECT_TRUE(commands[8]->isEnabled()) << "Select all";
  e->setReadOnly(false);
  UpdateEditorCommands(commands, e);
  EXPECT_TRUE(commands[3]->isEnabled());
  EXPECT_TRUE(commands[5]->isEnabled());
  commands[6]->trigger();
  EXPECT_TRUE(e->Text().isEmpty());
  UpdateEditorCommands(commands, e);
  EXPECT_TRUE(commands[0]->isEnabled()) << "Undo";
  EXPECT_FALSE(commands[8]->isEnabled());

  // The directive menu starts with the commands and "Go to line...", then
  // the sorted names; a function item inserts its name and "(".
  ASSERT_NE(w->DirectiveMenu(), nullptr);
  EXPECT_EQ(w->DirectiveMenu()->actions().size(), commands.size() + 1 + KEYWORD_COUNT);
  for (QMenu* menu : {w->DirectiveMenu(), w->FunctionMenu()})
    EXPECT_EQ(menu->actions().value(int(commands.size())), w->Action(QStringLiteral("actGotoLine")));
  QAction* concat = nullptr;
  for (QAction* a : w->FunctionMenu()->actions())
    if (a->text() == QLatin1String("CONCAT")) concat = a;
  ASSERT_NE(concat, nullptr);
  concat->trigger();
  EXPECT_EQ(e->Text(), "CONCAT(");
}

TEST_F(MainMenusTest, WizardEntriesRefuseWhatTheyCannotEdit) {
  auto w = MakeWindow();
  struct Case {
    const char* line;
    const char* message;  // empty: no message, no wizard
    bool wizard;
  };
  const Case cases[] = {
      {"' a comment", "Unrecognized keyword", false},
      {"", "", false},
      {"TEXT=1,<F1>,\"x\"", "This feature is not supported if frames are present", false},
      {"RECTANGLE=1,0,0,1,1,#FF0000", "", true},
  };
  for (const Case& c : cases) {
    asked.clear();
    modals.clear();
    SetScript(*w, QStringLiteral("CARDS=1\n") + QString::fromUtf8(c.line), 1);
    w->Action(QStringLiteral("actModify"))->trigger();
    EXPECT_EQ(asked.join(QLatin1Char('|')), QString::fromUtf8(c.message)) << c.line;
    EXPECT_EQ(!modals.isEmpty(), c.wizard) << c.line;
  }
  // A directive without parameters needs no wizard and is its bare name, the
  // closing line its block reader looks for; a number outside the table gives nothing.
  for (const char* closer : {"ENDLAYER", "ENDSEQUENCE"}) {
    const int row = IndexOfKeywordName(QString::fromLatin1(closer));
    ASSERT_GT(row, 0);
    modals.clear();
    EXPECT_EQ(w->ComposeDirectiveWithWizard(row, *w->CurrentDeck()), QString::fromLatin1(closer));
  }
  EXPECT_TRUE(modals.isEmpty());
  EXPECT_EQ(w->ComposeDirectiveWithWizard(0, *w->CurrentDeck()), "");
  EXPECT_EQ(w->ComposeDirectiveWithWizard(KEYWORD_COUNT + 1, *w->CurrentDeck()), "");
  // A cancelled wizard gives nothing.
  EXPECT_EQ(w->ComposeDirectiveWithWizard(IndexOfKeywordName(QStringLiteral("RECTANGLE")), *w->CurrentDeck()), "");
  EXPECT_EQ(modals.size(), 1);
}

TEST_F(MainMenusTest, TheVisualEditorOpensOnTheBlockAndWritesItBack) {
  auto w = MakeWindow();
  const QString base = QStringLiteral("CARDS=2\nCARDSIZE=6,9\nDPI=100\n");
  // Frames used in the block must be defined inside it.
  SetScript(*w, base + QStringLiteral("<F1>=0%,0%,50%,50%\nVISUAL=\nRECTANGLE=1-2,<F1>,#FF0000\nENDVISUAL"), 5);
  w->Action(QStringLiteral("actVisual"))->trigger();
  EXPECT_EQ(asked.value(0), "Frames used in visual editor must be defined between visual structure keywords");
  EXPECT_TRUE(modals.isEmpty());

  // A script without a block: the editor opens empty; what it confirms is added.
  asked.clear();
  SetScript(*w, base + QStringLiteral("RECTANGLE=1-2,0,0,1,1,#000000"), 3);
  w->Host().SetModalHook([this](QDialog& d) {
    modals.append(d.windowTitle());
    auto* editor = qobject_cast<TfrmVisual*>(&d);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ObjectCount(), 0);
    EXPECT_EQ(editor->CardCount(), 2);
    editor->AddToolObject(VisualToolOfKeyword(QStringLiteral("ELLIPSE")));
    editor->SetConfirmed(true);
  });
  w->Action(QStringLiteral("actVisual"))->trigger();
  EXPECT_EQ(modals, QStringList{"Visual editor"}) << asked.join('|').toStdString();
  const QStringList lines = w->CurrentEditor()->Text().split(QLatin1Char('\n'));
  const int start = int(lines.indexOf(QRegularExpression(QStringLiteral("^VISUAL=.*"))));
  ASSERT_GE(start, 4) << lines.join('|').toStdString();
  // A new block gets the options the editor's boxes showed.
  EXPECT_TRUE(lines.value(start).contains(QRegularExpression(QStringLiteral("^VISUAL=[HVGPSXY]*, [0-9.]+, [0-9.]+$"))))
      << lines.join('|').toStdString();
  // A new object on every card: an empty range, which covers cards added later too.
  EXPECT_TRUE(lines.value(start + 1).startsWith(QLatin1String("ELLIPSE=,"))) << lines.join('|').toStdString();
  EXPECT_EQ(lines.last(), "ENDVISUAL");
  EXPECT_TRUE(w->CurrentDeck()->Modified());

  // Cancelled: the script stays as it was.
  const QString text = w->CurrentEditor()->Text();
  w->Host().SetModalHook([](QDialog& d) { qobject_cast<TfrmVisual*>(&d)->SetConfirmed(false); });
  w->Action(QStringLiteral("actVisual"))->trigger();
  EXPECT_EQ(w->CurrentEditor()->Text(), text);
}

// The visual editor changes only the lines the user touched: indented
// comments, an indented block and the lines around it stay byte for byte,
// whether the user confirms without a change or after moving one object.
TEST_F(MainMenusTest, TheVisualEditorWritesBackEveryUntouchedLineByteForByte) {
  auto w = MakeWindow();
  const QString c = DMBase().CommentPrefix();
  const QStringList script = {"CARDS=2",
                              "CARDSIZE=6,9",
                              "DPI=100",
                              "  " + c + " an indented comment",
                              "IF=1=1",
                              "\tRECTANGLE=1-2,0,0,1,1,#000000",
                              "ENDIF",
                              "  VISUAL=",
                              "  " + c + " inside the block, indented",
                              "\t" + c + " and with a tab",
                              "  RECTANGLE=1-2,10%,10%,20%,20%,#FF0000",
                              "\tELLIPSE=1-2,50%,50%,20%,20%,#00FF00",
                              "  ENDVISUAL",
                              "\t" + c + " after the block"};
  for (const bool move : {false, true}) {
    SCOPED_TRACE(move ? "one object moved" : "confirmed unchanged");
    SetScript(*w, script.join(QLatin1Char('\n')), 10);
    w->Host().SetModalHook([&](QDialog& d) {
      auto* editor = qobject_cast<TfrmVisual*>(&d);
      ASSERT_NE(editor, nullptr);
      ASSERT_EQ(editor->ObjectCount(), 2);
      if (move) {
        editor->SelectObject(1);
        editor->Action(QStringLiteral("actObjectRight"))->trigger();
      }
      editor->SetConfirmed(true);
    });
    w->Action(QStringLiteral("actVisual"))->trigger();
    QStringList expected = script;
    if (move) expected[11] = "\tELLIPSE=1-2,50.17%,50%,20%,20%,#00FF00";
    EXPECT_EQ(w->CurrentEditor()->Text(), expected.join(QLatin1Char('\n')));
  }
}

// The output buttons open their option dialogs with the script's name; the
// dialogs are confirmed as a user would (PDF by its "Save" button, the others
// by their default button), and the files hold the built cards.
TEST_F(MainMenusTest, OutputButtonsWriteTheBuiltCards) {
  auto w = MakeWindow();
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/menus_output");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  SetScript(*w, QStringLiteral("CARDS=3\nCARDSIZE=1,1.5\nDPI=100\nRECTANGLE=1-3,0,0,1,1.5,#FF0000"), 0);
  w->CurrentDeck()->SetFileName(folder + QStringLiteral("/out.voz"));
  w->Action(QStringLiteral("actValidate"))->trigger();
  w->Action(QStringLiteral("actBuild"))->trigger();
  ASSERT_FALSE(w->CurrentDeck()->StoreIsEmpty());
  w->Host().SetModalHook([&](QDialog& d) {
    modals.append(d.windowTitle());
    if (auto* pdf = qobject_cast<TfrmSavePDF*>(&d)) return pdf->Save();
    if (auto* images = qobject_cast<TfrmSaveImg*>(&d)) images->findChildren<TRadioGroup*>().first()->SetItemIndex(2);
    if (auto* box = d.findChild<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons())
        if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) return b->click();
  });
  struct Case {
    const char* button;
    const char* file;
    QByteArray magic;
  };
  const Case cases[] = {
      {"btnCreatePDF", "out.pdf", "%PDF"},
      {"btnGIFa", "out.gif", "GIF8"},
      {"btnTIFF", "out.tiff", "II*"},
  };
  w->MoveCard(0);
  ASSERT_EQ(w->CurrentCard(), 1);
  for (const Case& c : cases) {
    w->ToolPanel()->Button(QString::fromLatin1(c.button))->click();
    // The card panel stays on the card it showed; writing the PDF once left it on the last.
    if (QByteArray(c.button) == "btnCreatePDF") {
      EXPECT_EQ(w->CurrentCard(), 1);
      EXPECT_EQ(w->CardNumber()->text(), QStringLiteral("1"));
    }
    QFile f(folder + QLatin1Char('/') + QString::fromLatin1(c.file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.button;
    EXPECT_TRUE(f.read(4).startsWith(c.magic)) << c.button;
  }
  // The log says where the PDF went, as the command line does.
  EXPECT_TRUE(w->Log().GetText().contains(QStringLiteral("PDF written <") + folder + QStringLiteral("/out.pdf>")));
  // Saving images: one file per card in the chosen format, named after the script.
  w->ToolPanel()->Button(QStringLiteral("btnSaveImg"))->click();
  for (int n = 1; n <= 3; ++n) {
    const QImage card(folder + QStringLiteral("/out_%1.png").arg(n));
    ASSERT_FALSE(card.isNull()) << n;
    EXPECT_EQ(card.pixel(card.width() / 2, card.height() / 2) & 0xFFFFFF, 0xFF0000u);
  }
  // Printing asks for the printer first.
  modals.clear();
  w->Host().SetModalHook([this](QDialog& d) { modals.append(d.windowTitle()); });
  w->ToolPanel()->Button(QStringLiteral("btnPrint"))->click();
  EXPECT_EQ(modals.size(), 1);
  EXPECT_FALSE(w->IsBusy());
}

// "Tile windows" fills the work area, or shares it with the virtual table
// when the table is shown: the script on the left half, the table on the right.
TEST_F(MainMenusTest, TileWindowsSharesTheScreenWithTheTable) {
  auto w = MakeWindow();
  w->show();
  const QRect work = w->screen()->availableGeometry();
  w->Action(QStringLiteral("actTileWindows"))->trigger();
  EXPECT_EQ(w->geometry(), work);
  TfrmTable& table = VirtualTableWindow(w.get());
  table.show();
  w->Action(QStringLiteral("actTileWindows"))->trigger();
  const int half = work.width() / 2;
  // The main window keeps its minimum width on a small screen.
  EXPECT_EQ(w->geometry(), QRect(work.left(), work.top(), std::max(half, w->minimumWidth()), work.height()));
  EXPECT_EQ(table.geometry(), QRect(work.left() + half, work.top(), half, work.height()));
  table.hide();
}

TEST_F(MainMenusTest, TheRightButtonOpensTheMenuOrTheWizard) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  SetScript(*w, QStringLiteral("[A]=\nRECTANGLE=1,0,0,1,1,#000000\n\nCARDS=3"), 0);
  QString shown;
  auto click = [&](int line, Qt::KeyboardModifiers modifiers) {
    shown.clear();
    modals.clear();
    const QTextBlock block = e->document()->findBlockByNumber(line);
    const QPoint at = e->cursorRect(QTextCursor(block)).center();
    QTest::mouseClick(e->viewport(), Qt::RightButton, modifiers, at);
    for (QMenu* menu : w->findChildren<QMenu*>(QStringLiteral("popEditor")))
      if (menu->isVisible()) {
        shown = menu->objectName();
        menu->close();
      }
  };
  // The editor's menu, on every line; Ctrl opens the wizard on a directive line.
  click(0, Qt::NoModifier);
  EXPECT_EQ(shown, "popEditor");
  click(1, Qt::NoModifier);
  EXPECT_EQ(shown, "popEditor");
  EXPECT_TRUE(modals.isEmpty());
  EXPECT_EQ(e->textCursor().blockNumber(), 1);
  click(1, Qt::ControlModifier);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(modals.size(), 1) << "the wizard on the line";
  click(2, Qt::NoModifier);
  EXPECT_EQ(shown, "popEditor");
  // The alternative option swaps the two; a line the wizard cannot take still gets the menu.
  w->SetOption(QStringLiteral("right_click_alt"), QStringLiteral("1"));
  click(3, Qt::NoModifier);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(modals.size(), 1);
  click(0, Qt::NoModifier);
  EXPECT_EQ(shown, "popEditor");
  EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
}
