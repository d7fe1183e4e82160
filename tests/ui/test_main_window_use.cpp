// The main window as a person uses it day to day: wrong lines seen and
// reached at once, each tab with its own log, output commands that offer
// the build they need, the unsaved mark, the editor's context menu, the
// Window menu, the card preview's dock, the hints and the names shown.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_EditorAssistUi.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_EditorSchemes.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmFindAction.h"
#include "ui/u_frmInput.h"
#include "ui/u_frmLabel.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmRenderings.h"
#include "ui/u_frmReport.h"
#include "ui/u_frmSaveImg.h"
#include "ui/u_frmScriptList.h"

namespace {

// Two lines validation reports and goes past (lines 3 and 6).
const char* const kTwoWrongLines =
    "; two wrong lines\n"
    "CARDS=3\n"
    "CANVASSIZE=6,x\n"
    "CARDSIZE=2,3\n"
    "DPI=100\n"
    "CANVASSIZE=7,y\n"
    "RECTANGLE=1-3,0.2,0.2,1.6,2.6,#3060C0\n";

class MainWindowUse : public MainWindowTestBase {
 protected:
  QString WriteScript(const QString& name, const QString& text) {
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    return path;
  }
  QAction* Action(const char* name) const { return w->Action(QString::fromLatin1(name)); }
  // The lines the editor shows marked with this background.
  QList<int> MarkedLines(const QColor& background) const {
    QList<int> lines;
    for (const QTextEdit::ExtraSelection& s : w->CurrentEditor()->extraSelections())
      if (s.format.hasProperty(QTextFormat::BackgroundBrush) && s.format.background().color() == background)
        lines.append(s.cursor.blockNumber());
    return lines;
  }
  QColor OptionColour(const char* key) const {
    return QColor::fromRgb(ColorToQRgb(TColor(quint32(w->IntOption(QString::fromLatin1(key))))));
  }

  std::unique_ptr<TfrmMain> w;
};

// After Validate the wrong lines are marked with the caret where it was; the
// status line and the status bar count and name them; "Next error" and
// "Previous error" (F8, Shift+F8, in the Edit menu) go round them.
TEST_F(MainWindowUse, WrongLinesAreMarkedCountedAndReachedAtOnce) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("wrong.voz"), QString::fromLatin1(kTwoWrongLines)));
  TScriptEditor* editor = w->CurrentEditor();
  editor->GoToLine(0);
  Action("actValidate")->trigger();
  ASSERT_TRUE(w->CurrentDeck()->Validated);
  EXPECT_EQ(MarkedLines(OptionColour("color_err_back")), (QList<int>{2, 5}));
  EXPECT_EQ(w->ErrorLineNumbers(*w->CurrentDeck()), (QList<int>{2, 5}));
  // What is wrong with the first of them follows.
  EXPECT_EQ(w->StatusText(), QStringLiteral("2 errors: line 3, line 6 \u2014 Invalid expression <x>"));
  EXPECT_EQ(w->MainActions().StatusField(0), w->StatusText());

  editor->GoToLine(0);
  QList<int> visited;
  for (int i = 0; i < 3; ++i) {
    Action("actErrorNext")->trigger();
    visited.append(editor->CaretLine());
  }
  Action("actErrorPrev")->trigger();
  visited.append(editor->CaretLine());
  EXPECT_EQ(visited, (QList<int>{2, 5, 2, 5}));
  EXPECT_EQ(Action("actErrorNext")->shortcut(), QKeySequence(QStringLiteral("F8")));
  EXPECT_EQ(Action("actErrorPrev")->shortcut(), QKeySequence(QStringLiteral("Shift+F8")));
  QStringList menus;
  for (const TActionEntry& entry : w->MainActions().MenuEntries())
    if (entry.Action == Action("actErrorNext") || entry.Action == Action("actErrorPrev")) menus.append(entry.MenuPath);
  EXPECT_EQ(menus, (QStringList{QStringLiteral("Edit"), QStringLiteral("Edit")}));

  // A valid deck without wrong lines says so.
  editor->SetText(QString::fromLatin1(kTwoWrongLines)
                      .replace(QStringLiteral(",x"), QStringLiteral(",5"))
                      .replace(QStringLiteral(",y"), QStringLiteral(",5")));
  Action("actValidate")->trigger();
  EXPECT_EQ(w->StatusText(), QStringLiteral("Deck valid"));
  EXPECT_TRUE(MarkedLines(OptionColour("color_err_back")).isEmpty());
}

// A line short of parameters: its message gives the directive's syntax
// first and what is missing last, where the log pane cut it. The status
// line and its tip say what is missing first; the log pane wraps the
// message so that it is read whole.
TEST_F(MainWindowUse, WhatAShortLineMissesIsSaidFirst) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("short.voz"), QStringLiteral("CARDSIZE=2,3\nRECTANGLE=1,0,0\n")));
  Action("actValidate")->trigger();
  const QString status = w->StatusText();
  EXPECT_TRUE(status.startsWith(QStringLiteral("1 error: line 2 \u2014 RECTANGLE: missing width, height")))
      << status.toStdString();
  const QString whole = w->FirstErrorMessage(*w->CurrentDeck());
  EXPECT_TRUE(whole.endsWith(status.mid(status.indexOf(QStringLiteral("RECTANGLE: missing")))));
  auto* label = w->findChild<TStatusLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->toolTip().startsWith(status)) << label->toolTip().toStdString();
  EXPECT_TRUE(label->toolTip().contains(whole));
  EXPECT_EQ(w->LogMemo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

// A misspelt label of linked data stops validation on its line: the line is
// marked, the status line names it in place of the step that stopped, the
// caret is there and F8 comes back to it.
TEST_F(MainWindowUse, ALabelErrorIsMarkedAndReachedAsADirectiveErrorIs) {
  w = MakeWindow();
  WriteScript(QStringLiteral("names.csv"), QStringLiteral("Name\nAda\nBob\n"));
  w->OpenDeck(WriteScript(QStringLiteral("label.voz"), QStringLiteral("CARDSIZE=2,3\n"
                                                                      "LINK=names.csv\n"
                                                                      "  TEXT=1,[Na],0,0,2,1\n"
                                                                      "RECTANGLE=1,0,0,1,1,#FF0000\n")));
  TScriptEditor* editor = w->CurrentEditor();
  editor->GoToLine(0);
  Action("actValidate")->trigger();
  EXPECT_FALSE(w->CurrentDeck()->Validated);
  EXPECT_EQ(MarkedLines(OptionColour("color_err_back")), QList<int>{2});
  EXPECT_EQ(w->StatusText(), QStringLiteral("1 error: line 3 \u2014 Label unknown: <[NA]>"));
  EXPECT_EQ(editor->CaretLine(), 2);
  editor->GoToLine(0);
  Action("actErrorNext")->trigger();
  EXPECT_EQ(editor->CaretLine(), 2);
}

// A double click on an answer of the input dialog opens the label picker on
// the deck's labels (the dialog shows before validation has gathered them);
// the label chosen there becomes the answer.
TEST_F(MainWindowUse, ADoubleClickOnAnInputAnswerPicksALabel) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("input.voz"), QStringLiteral("CARDSIZE=2,3\n"
                                                                      "INPUTTEXT=NAME,Your name,Bob\n"
                                                                      "[Title]=Hello\n"
                                                                      "TEXT=1,[NAME],0,0,2,1\n")));
  QStringList opened, listed;
  QString answer;
  w->Host().SetModalHook([&](QDialog& dialog) {
    if (auto* input = qobject_cast<TfrmInput*>(&dialog)) {
      opened.append(input->windowTitle());
      QLineEdit* edit = input->Row(0).Edit;
      QTest::mouseDClick(edit, Qt::LeftButton);
      answer = edit->text();
      input->reject();
    } else if (auto* picker = qobject_cast<TfrmLabel*>(&dialog)) {
      opened.append(picker->windowTitle());
      for (int i = 0; i < picker->List()->count(); ++i) listed.append(picker->List()->item(i)->text());
      const int title = int(listed.indexOf(QRegularExpression(QStringLiteral("^\\[TITLE\\].*"))));
      if (title < 0) return;
      picker->List()->setCurrentRow(title);
      picker->Insert();
    }
  });
  Action("actValidate")->trigger();
  EXPECT_EQ(opened, (QStringList{QStringLiteral("Input data"), QStringLiteral("Insert label")}));
  EXPECT_EQ(answer, QStringLiteral("[TITLE]")) << listed.join(QLatin1Char('|')).toStdString();
  // Cancelled, the dialog leaves the status line saying so.
  EXPECT_EQ(w->StatusText(), QStringLiteral("Input dialog canceled"));
}

// An answer holding a blank comes into its label in double quotes, and a
// quoted text followed by more text is two parameters: "[title] [count]"
// moves the TEXT line's parameters along, as on the command line. The window
// says so whether Validate asks for the answers or "Build card" takes the
// stored ones: the line the labels rewrote is marked, counted and logged.
TEST_F(MainWindowUse, ALineWrongThroughAnAnswerWithABlankIsReportedAsTheCommandLineDoes) {
  w = MakeWindow();
  w->OpenDeck(
      WriteScript(QStringLiteral("answers.voz"), QStringLiteral("CARDSIZE=2,2\n"
                                                                "DPI=20\n"
                                                                "CARDS=3\n"
                                                                "INPUTTEXT=title,Title,\"Hi there\"\n"
                                                                "INPUTNUMBER=count,Count,3,1,9\n"
                                                                "TEXT=1-3,[title] [count],0,0,100%,30%,CENTER\n")));
  int asked = 0;
  w->Host().SetModalHook([&](QDialog& dialog) {
    if (auto* input = qobject_cast<TfrmInput*>(&dialog)) {
      ++asked;
      input->ConfirmButton()->click();
    }
  });
  for (const char* action : {"actValidate", "actBuildCard"}) {
    SCOPED_TRACE(action);
    Action(action)->trigger();
    EXPECT_TRUE(w->LogMemo()->Lines().contains(
        QStringLiteral("6: Invalid alignment <30%>, only LEFT/CENTER/RIGHT are accepted")))
        << w->LogMemo()->Lines().join(u'\n').toStdString();
    EXPECT_EQ(w->StatusText(),
              QStringLiteral("1 error: line 6 \u2014 Invalid alignment <30%>, only LEFT/CENTER/RIGHT are accepted"));
    EXPECT_EQ(MarkedLines(OptionColour("color_err_back")), QList<int>{5});
  }
  // Only Validate asked; "Build card" took the answer stored on confirming.
  EXPECT_EQ(asked, 1);
}

// The find bar searches the tab it was opened in: another tab hides it.
TEST_F(MainWindowUse, TheFindBarDoesNotFollowOtherTabs) {
  w = MakeWindow();
  w->ShowSearch();
  EXPECT_TRUE(w->SearchBarShown());
  w->AddTab();
  EXPECT_FALSE(w->SearchBarShown());
  w->ShowSearch();
  w->Tabs()->setCurrentIndex(0);
  EXPECT_FALSE(w->SearchBarShown());
}

// "Print to File" of the print dialog proposes the deck's folder, not the
// home folder.
TEST_F(MainWindowUse, PrintToFileProposesTheDecksFolder) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("print.voz"), QStringLiteral("CARDS=1\n")));
  QString proposed;
  w->Host().SetModalHook([&](QDialog& dialog) {
    // As shown: showing the dialog fills its fields from the printer again.
    dialog.show();
    QApplication::processEvents();
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = field->text();
    dialog.hide();
  });
  Action("actPrintScript")->trigger();
  EXPECT_EQ(proposed, folder + QStringLiteral("/print_script.pdf"));
}

// A new tab starts with an empty log; going back shows the first tab's
// lines again, and closing a tab leaves the others' logs as they were.
TEST_F(MainWindowUse, EachTabKeepsItsOwnLog) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("first.voz"), QString::fromLatin1(kTwoWrongLines)));
  Action("actValidate")->trigger();
  const QStringList firstLog = w->LogMemo()->Lines();
  ASSERT_FALSE(firstLog.isEmpty());
  const QString firstStatus = w->StatusText();

  w->AddTab();
  EXPECT_TRUE(w->LogMemo()->Lines().isEmpty());
  EXPECT_NE(w->StatusText(), firstStatus);
  w->OpenDeck(WriteScript(QStringLiteral("second.voz"), QStringLiteral("CARDS=1\n")));
  Action("actValidate")->trigger();
  const QStringList secondLog = w->LogMemo()->Lines();

  w->Tabs()->setCurrentIndex(0);
  EXPECT_EQ(w->LogMemo()->Lines(), firstLog);
  EXPECT_EQ(w->StatusText(), firstStatus);
  w->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(w->LogMemo()->Lines(), secondLog);
  ASSERT_TRUE(w->CloseCurrentTab());
  EXPECT_EQ(w->LogMemo()->Lines(), firstLog);
}

// Create PDF, Save images and Print (Ctrl+P, which did nothing while it was
// greyed) on a deck never built offer to build it; No leaves it alone, Yes
// builds it and goes on to the output's dialog.
TEST_F(MainWindowUse, OutputOfAnUnbuiltDeckOffersTheBuild) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("tiny.voz"),
                          QStringLiteral("CARDS=3\nCARDSIZE=2,3\nDPI=100\nRECTANGLE=1-3,0,0,1,1,#3060C0\n")));
  QStringList dialogs;
  w->Host().SetModalHook([&dialogs](QDialog& d) { dialogs.append(QString::fromLatin1(d.metaObject()->className())); });
  const QString offer = QStringLiteral("The deck has no cards yet: build it now?");
  for (const char* command : {"actCreatePDF", "actSaveImg", "actPrint"}) {
    ASSERT_TRUE(Action(command)->isEnabled()) << command;
    SCOPED_TRACE(command);
    asked.clear();
    dialogs.clear();
    answer = TUiAnswer::No;
    Action(command)->trigger();
    EXPECT_EQ(asked, QStringList{offer});
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_FALSE(w->CurrentDeck()->Built);
  }
  asked.clear();
  answer = TUiAnswer::Yes;
  Action("actCreatePDF")->trigger();
  EXPECT_EQ(asked, QStringList{offer});
  EXPECT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("TfrmSavePDF")});

  // The images are proposed under the script's name without its extension.
  QString proposed;
  w->Host().SetModalHook([&proposed](QDialog& d) {
    if (auto* save = dynamic_cast<TfrmSaveImg*>(&d)) proposed = save->findChild<QLineEdit*>()->text();
  });
  Action("actSaveImg")->trigger();
  EXPECT_EQ(proposed, folder + QStringLiteral("/tiny"));
}

// The unsaved mark follows the text: undone back to what was saved, the
// deck is clean again and closing asks nothing.
TEST_F(MainWindowUse, UndoingBackToTheSavedTextClearsTheUnsavedMark) {
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("clean.voz"), QStringLiteral("CARDS=1\n")));
  TScriptEditor* editor = w->CurrentEditor();
  editor->moveCursor(QTextCursor::End);
  QTest::keyClicks(editor, QStringLiteral("CARDSIZE=2,3"));
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  EXPECT_TRUE(w->isWindowModified());
  EXPECT_TRUE(w->Tabs()->tabText(0).endsWith(QLatin1Char('*')));
  while (editor->document()->isUndoAvailable()) editor->undo();
  EXPECT_EQ(editor->Text(), QStringLiteral("CARDS=1\n"));
  EXPECT_FALSE(w->CurrentDeck()->Modified());
  EXPECT_FALSE(w->isWindowModified());
  EXPECT_FALSE(w->Tabs()->tabText(0).endsWith(QLatin1Char('*')));
  // Typing again marks it again; saving clears it.
  QTest::keyClicks(editor, QStringLiteral("x"));
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  Action("actSave")->trigger();
  EXPECT_FALSE(w->CurrentDeck()->Modified());
  editor->undo();
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  editor->redo();
  EXPECT_FALSE(w->CurrentDeck()->Modified());
  asked.clear();
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('|')).toStdString();
}

// The script list opens over the middle of the window, and changes the user
// chose not to save are not asked about again when the program ends.
TEST_F(MainWindowUse, ScriptListOpensCentredAndAsksOnce) {
  w = MakeWindow();
  w->setGeometry(100, 80, 1000, 700);
  TfrmScriptList* list = w->ScriptListWindow();
  Action("actScriptList")->trigger();
  ASSERT_TRUE(list->isVisible());
  EXPECT_LE((list->geometry().center() - w->geometry().center()).manhattanLength(), 4);
  list->AddScripts({folder + QStringLiteral("/a.voz")});
  asked.clear();
  answer = TUiAnswer::No;
  list->close();
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(list->isHidden());
  // Shown again and closed again (as the program's end closes every window).
  list->show();
  EXPECT_TRUE(list->close());
  w->close();
  EXPECT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
  // A new change is asked about again.
  list->show();
  list->AddScripts({folder + QStringLiteral("/b.voz")});
  answer = TUiAnswer::Cancel;
  EXPECT_FALSE(list->close());
  EXPECT_EQ(asked.size(), 2);
}

// Switching to the dark theme recolours the editor's block lines at once,
// not at the next caret move or build.
TEST_F(MainWindowUse, EditorLineColoursFollowTheThemeAtOnce) {
  WriteSetting(QStringLiteral("main"), QStringLiteral("theme"), 1);
  w = MakeWindow();
  w->OpenDeck(WriteScript(QStringLiteral("blocks.voz"), QStringLiteral("CARDS=2\nIF=1=1\nCARDSIZE=2,3\nENDIF\n")));
  const auto structureLines = [this] {
    QList<int> lines;
    const QColor structure = OptionColour("color_structure");
    for (const QTextEdit::ExtraSelection& s : w->CurrentEditor()->extraSelections())
      if (s.format.foreground().color() == structure && !s.format.hasProperty(QTextFormat::BackgroundBrush))
        lines.append(s.cursor.blockNumber());
    return lines;
  };
  EXPECT_EQ(structureLines(), (QList<int>{1, 3}));
  w->SetOption(QStringLiteral("theme"), QStringLiteral("2"));
  w->ApplyEditorColors();
  EXPECT_EQ(OptionColour("color_structure"),
            QColor::fromRgb(ColorToQRgb(SchemeColor(DarkEditorScheme(), "color_structure"))));
  EXPECT_EQ(structureLines(), (QList<int>{1, 3}));
  w->SetOption(QStringLiteral("theme"), QStringLiteral("1"));
  w->ApplyEditorColors();
}

// One hint strip at a time, naming the commands as the menus do.
TEST_F(MainWindowUse, OneHintStripNamingTheMenusCommands) {
  w = MakeWindow();
  w->Assist().ResetHints();
  w->Assist().ShowHintPanel(12);
  w->Assist().ShowHintPanel(13);
  const QStringList shown = w->Assist().DisplayedHints();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(ActionPlainText(Action("actCreatePDF")->text()))) << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("\"PDF\" button")));
  w->Assist().ShowHintPanel(12);
  ASSERT_EQ(w->Assist().DisplayedHints().size(), 1);
  EXPECT_TRUE(w->Assist().DisplayedHints()[0].contains(ActionPlainText(Action("actSaveImg")->text())));
}

// The editor's context menu: the edit commands first, then the line's own
// commands, then the directives by family; on a comment line no box comes up.
TEST_F(MainWindowUse, EditorContextMenuIsAnEditorsMenu) {
  w = MakeWindow();
  TScriptEditor* editor = w->CurrentEditor();
  editor->SetText(QStringLiteral("; a comment\nRECTANGLE=1,0,0,1,1,#FF0000\n[name]=\n"));
  const auto texts = [](const QMenu* menu) {
    QStringList t;
    for (const QAction* a : menu->actions())
      if (!a->isSeparator()) t.append(ActionPlainText(a->text()));
    return t;
  };
  const auto menuOnLine = [&](int line, int column) {
    QTextCursor c(editor->document()->findBlockByNumber(line));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    editor->setTextCursor(c);
    return std::unique_ptr<QMenu>(w->EditorContextMenu(editor));
  };
  const QStringList editCommands = {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"};
  {
    const auto menu = menuOnLine(0, 3);
    const QStringList t = texts(menu.get());
    EXPECT_EQ(t.mid(0, editCommands.size()), editCommands);
    // Separators are lines, not headings with a "-".
    for (const QAction* a : menu->actions())
      if (a->isSeparator()) {
        EXPECT_EQ(a->text(), QString());
      }
    EXPECT_TRUE(t.contains(QStringLiteral("Editor Help")));
    EXPECT_FALSE(t.contains(QStringLiteral("Edit Line with the Wizard")));
    EXPECT_EQ(t.last(), QStringLiteral("Insert Directive"));
    // Every family its submenu, none taller than a screen holds.
    const QMenu* insert = menu->findChild<QMenu*>(QStringLiteral("ctxInsertDirective"));
    ASSERT_NE(insert, nullptr);
    int directives = 0;
    bool rectangle = false;
    for (const QAction* family : insert->actions()) {
      ASSERT_NE(family->menu(), nullptr) << family->text().toStdString();
      EXPECT_LE(family->menu()->actions().size(), 40) << family->text().toStdString();
      directives += int(family->menu()->actions().size());
      if (family->text() == QLatin1String("Shapes")) rectangle = texts(family->menu()).contains("RECTANGLE");
    }
    EXPECT_TRUE(rectangle);
    EXPECT_GT(directives, 150);
    EXPECT_LE(insert->actions().size(), 20);
  }
  {
    const auto menu = menuOnLine(1, 22);
    const QStringList t = texts(menu.get());
    EXPECT_EQ(t.mid(0, editCommands.size()), editCommands);
    EXPECT_TRUE(t.contains(QStringLiteral("Help on RECTANGLE")));
    EXPECT_TRUE(t.contains(ActionPlainText(Action("actModify")->text()))) << t.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Change Colour #FF0000"))) << t.join(QLatin1Char('|')).toStdString();
  }
  {
    const auto menu = menuOnLine(2, 7);
    EXPECT_TRUE(texts(menu.get()).contains(QStringLiteral("Insert Function")));
    EXPECT_FALSE(texts(menu.get()).contains(QStringLiteral("Change Colour #FF0000")));
  }
  // A right click on the comment line: a menu, never a box.
  QTextCursor c(editor->document()->firstBlock());
  editor->setTextCursor(c);
  w->EditorRightClick(editor, editor->cursorRect().center(), Qt::NoModifier);
  EXPECT_TRUE(w->Host().Shown().isEmpty()) << w->Host().Shown().join(QLatin1Char('|')).toStdString();
  QMenu* shown = nullptr;
  for (QMenu* m : w->findChildren<QMenu*>(QStringLiteral("popEditor")))
    if (m->isVisible()) shown = m;
  ASSERT_NE(shown, nullptr);
  shown->close();
}

// The Window menu lists each dock once, by what it shows, in the same order
// at every opening.
TEST_F(MainWindowUse, WindowMenuListsEachDockOnceInAFixedOrder) {
  w = MakeWindow();
  QMenu* window = nullptr;
  for (QAction* top : w->menuBar()->actions())
    if (ActionPlainText(top->text()) == QLatin1String("Window")) window = top->menu();
  ASSERT_NE(window, nullptr);
  const auto entries = [window] {
    Q_EMIT window->aboutToShow();
    QStringList t;
    for (const QAction* a : window->actions())
      if (!a->isSeparator()) t.append(ActionPlainText(a->text()));
    return t;
  };
  const QStringList first = entries();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(entries(), first);
  QStringList folded;
  for (const QString& t : first) folded.append(t.toLower());
  folded.removeDuplicates();
  EXPECT_EQ(folded.size(), first.size()) << first.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(first.mid(0, 6),
            (QStringList{"Card preview", "Canvas view", "Log", "Tags and to-do", "Sections", "Render list"}));
}

// The card preview takes the right column's height, tabbed with the tags;
// the card is shown whole at the largest size the view holds; zoom is a
// command of the preview.
TEST_F(MainWindowUse, CardPreviewShowsTheCardWhole) {
  w = MakeWindow();
  w->resize(1280, 860);
  w->OpenDeck(WriteScript(QStringLiteral("tall.voz"),
                          QStringLiteral("CARDS=2\nCARDSIZE=6.3,8.8\nDPI=150\nRECTANGLE=1-2,0,0,100%,100%,#3060C0\n")));
  Action("actValidate")->trigger();
  Action("actBuild")->trigger();
  w->CurrentDeck()->ShowCardPreview(true);
  w->CurrentDeck()->ShowLog(true);
  QApplication::processEvents();
  QDockWidget* preview = w->Dock("dockPreview");
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(w->tabifiedDockWidgets(preview).contains(w->Dock("dockTags")));
  EXPECT_EQ(w->dockWidgetArea(preview), Qt::RightDockWidgetArea);
  EXPECT_GT(preview->height(), w->height() / 2);
  TfrmReport* report = w->PreviewWindow(w->CurrentDeck());
  ASSERT_NE(report, nullptr);
  const QSize card = DrawnPicture(w->CurrentDeck()->Drawn.get(), kTargetCard).size();
  const QSize shown = report->ShownSize();
  ASSERT_FALSE(shown.isEmpty());
  const QSize view = report->findChild<QScrollArea*>()->viewport()->size();
  EXPECT_LE(shown.width(), view.width());
  EXPECT_LE(shown.height(), view.height());
  // The largest that fits: one side fills the view.
  EXPECT_TRUE(shown.width() >= view.width() - 1 || shown.height() >= view.height() - 1);
  EXPECT_NEAR(double(shown.width()) / shown.height(), double(card.width()) / card.height(), 0.02);
  QAction* fit = report->ZoomAction(QStringLiteral("actZoomFit"));
  ASSERT_NE(fit, nullptr);
  EXPECT_TRUE(fit->isChecked());
  report->ZoomAction(QStringLiteral("actZoomIn"))->trigger();
  EXPECT_FALSE(report->Stretch());
  EXPECT_EQ(report->Zoom(), 2);
  report->ZoomAction(QStringLiteral("actZoomActual"))->trigger();
  EXPECT_EQ(report->ShownSize(), card);
  fit->trigger();
  EXPECT_TRUE(report->Stretch());

  // The card beside the editor stays whole when its panel gets smaller.
  QLabel* beside = w->CardImage();
  auto* panel = w->findChild<QScrollArea*>(QStringLiteral("pnRightScroll"));
  ASSERT_NE(panel, nullptr);
  auto* split = qobject_cast<QSplitter*>(panel->parentWidget());
  ASSERT_NE(split, nullptr);
  QList<int> sizes = split->sizes();
  const int right = int(split->indexOf(panel));
  sizes[0] += sizes[right] - panel->minimumWidth();
  sizes[right] = panel->minimumWidth();
  split->setSizes(sizes);
  QApplication::processEvents();
  ASSERT_FALSE(beside->pixmap().isNull());
  const QSize picture = beside->pixmap().size() / beside->pixmap().devicePixelRatio();
  EXPECT_LE(picture.width(), beside->width());
  EXPECT_LE(picture.height(), beside->height());
}

// The first screen in a narrow window: the card panel shows every button
// whole (its rows wrap, it never scrolls sideways) and the editor keeps the
// larger share of the width.
TEST_F(MainWindowUse, TheFirstScreenFitsANarrowWindow) {
  w = MakeWindow();
  QApplication::processEvents();
  auto* panel = w->findChild<QScrollArea*>(QStringLiteral("pnRightScroll"));
  ASSERT_NE(panel, nullptr);
  const QWidget* viewport = panel->viewport();
  EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
  for (const QAbstractButton* b : panel->widget()->findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(panel->widget())) continue;
    const QRect at(b->mapTo(viewport, QPoint(0, 0)), b->size());
    EXPECT_GE(at.left(), 0) << b->text().toStdString();
    EXPECT_LE(at.right(), viewport->width() - 1) << b->text().toStdString() << " in " << viewport->width();
    EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
  }
  EXPECT_GE(w->CurrentEditor()->width() * 10, w->width() * 4)
      << "editor " << w->CurrentEditor()->width() << " of " << w->width();
}

// Left over from earlier rounds: the log's files page after a build names the
// picture the build read and no "Line 0"; the render list keeps the name's
// case; words inside a PAGETEXT text are the text's, not keywords.
TEST_F(MainWindowUse, FilesPageRenderListAndTextColours) {
  const QString example = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../examples/creatures");
  for (const char* name : {"creatures.voz", "creatures.csv", "emblem.png"})
    ASSERT_TRUE(QFile::copy(example + u'/' + QLatin1String(name), folder + u'/' + QLatin1String(name)));
  w = MakeWindow();
  w->OpenDeck(folder + QStringLiteral("/creatures.voz"));
  w->CurrentDeck()->ShowLog(true);
  Action("actValidate")->trigger();
  Action("actBuild")->trigger();
  const QString files = w->LogWindow(w->CurrentDeck())->PageText(TfrmLog::pgFiles);
  EXPECT_TRUE(files.contains(QStringLiteral("emblem.png"))) << files.toStdString();
  EXPECT_TRUE(files.contains(QStringLiteral("creatures.csv"))) << files.toStdString();
  EXPECT_FALSE(files.contains(QStringLiteral("Line 0"))) << files.toStdString();
  EXPECT_TRUE(files.contains(QStringLiteral("(LINK - Line 4)"))) << files.toStdString();

  TScriptEditor* editor = w->CurrentEditor();
  editor->SetText(QStringLiteral("CARDS=3\nRENDER=1,2,First\n"));
  Action("actValidate")->trigger();
  ASSERT_GE(w->RenderWindow()->List()->count(), 1);
  EXPECT_EQ(w->RenderWindow()->List()->item(0)->text(), QStringLiteral("First (1, 2)"));

  editor->SetText(QStringLiteral("PAGETEXT=0,28.6,21,0.8,,Creatures - example deck\nPAGE=21,29.7,PORTRAIT,HV\n"));
  const auto keywordAt = [editor](int line, const QString& word) {
    const QTextBlock block = editor->document()->findBlockByNumber(line);
    const int at = int(block.text().indexOf(word));
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
      if (r.start <= at && at < r.start + r.length) return r.format.fontWeight() == QFont::Bold;
    return false;
  };
  EXPECT_TRUE(keywordAt(0, QStringLiteral("PAGETEXT")));
  EXPECT_FALSE(keywordAt(0, QStringLiteral("deck")));
  EXPECT_TRUE(keywordAt(1, QStringLiteral("PORTRAIT")));
}

}  // namespace
