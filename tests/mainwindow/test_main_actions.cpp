// The main window's menu bar, toolbar, "Find action", title and status bar:
// every command of the tool panel and the editor menus is reachable from
// the menus with its name, tooltip and shortcut; the title names the deck.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "../ui/MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_ToolPanel.h"
#include "ui/u_frmFindAction.h"

using plyvane::test::WriteBytes;

namespace {

class MainActionsTest : public MainWindowTestBase {
 protected:
  void TearDown() override { w.reset(); }

  void MakeWindow() {
    w = MainWindowTestBase::MakeWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  QAction* Action(const char* name) const { return w->Action(QString::fromLatin1(name)); }
  // The title as the desktop shows it, the unsaved marker filled in.
  QString ShownTitle() const { return w->windowHandle()->title(); }

  std::unique_ptr<TfrmMain> w;
};

// The menu bar's entry for the action: the menu holding it, or null.
QMenu* MenuHolding(QMenuBar* bar, const QAction* action) {
  std::function<QMenu*(QMenu*)> find = [&](QMenu* menu) -> QMenu* {
    for (QAction* a : menu->actions()) {
      if (a == action) return menu;
      if (a->menu())
        if (QMenu* m = find(a->menu())) return m;
    }
    return nullptr;
  };
  for (QAction* top : bar->actions()) {
    if (top == action) return top->menu();
    if (top->menu())
      if (QMenu* m = find(top->menu())) return m;
  }
  return nullptr;
}

void CollectMenuActions(const QMenu* menu, QList<QAction*>& into) {
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    into.append(a);
    if (a->menu()) CollectMenuActions(a->menu(), into);
  }
}

}  // namespace

// Every command of the tool panel and of the editor's menus stands in the
// menu bar under a name that says what it does, with a tooltip, and shows
// the shortcut it answers to.
TEST_F(MainActionsTest, EveryPanelAndEditorCommandIsInTheMenuBar) {
  MakeWindow();
  QList<QAction*> commands;
  for (const TToolButtonRow& row : ToolButtonRows()) commands.append(Action(row.Action));
  for (QAction* a : w->EditorCommands())
    if (!a->isSeparator()) commands.append(a);
  CollectMenuActions(w->InsertMenu(), commands);
  QMenuBar* bar = w->menuBar();
  // Abbreviations the panel used: a menu never shows them.
  const QStringList cryptic = {"wiz", "all", "as", "MT", "CP", "GIFa", "rpl", "Com", "Add", "Rem", "(F2)", "Config"};
  for (QAction* a : commands) {
    ASSERT_NE(a, nullptr);
    const QString name = a->objectName() + QLatin1Char(' ') + a->text();
    EXPECT_NE(MenuHolding(bar, a), nullptr) << name.toStdString();
    const QString text = QString(a->text()).remove(QLatin1Char('&'));
    EXPECT_FALSE(text.isEmpty()) << name.toStdString();
    EXPECT_FALSE(cryptic.contains(text)) << name.toStdString();
    EXPECT_FALSE(a->toolTip().isEmpty()) << name.toStdString();
  }
  // Shortcuts the commands answer to, as the menus show them.
  const std::pair<const char*, const char*> keys[] = {
      {"actNew", "Alt+N"},
      {"actOpen", "Alt+O"},
      {"actSave", "Ctrl+S"},
      {"actValidate", "Alt+V"},
      {"actBuild", "Alt+B"},
      {"actValBuild", "Alt+U"},
      {"actPrint", "Alt+P"},
      {"actSaveImg", "Alt+S"},
      {"actCreatePDF", "Alt+C"},
      {"actSearch", "Ctrl+F"},
      {"actReplace", "Ctrl+H"},
      {"actCommentAdd", "Ctrl+R"},
      {"actCommentRem", "Ctrl+U"},
      {"actCommentToggle", "Ctrl+Q"},
      {"actHelp", "F1"},
      {"actModify", "F2"},
      {"actInfo", "Alt+I"},
      {"actExit", "Alt+X"},
      {"actNewWizard", "Alt+W"},
      {"actPickLabel", "Ctrl+Shift+F8"},
      {"actErrorNext", "F8"},
      {"actErrorPrev", "Shift+F8"},
      {"actPickFrame", "Ctrl+F8"},
      {"actPickColor", "F9"},
      {"actGameIcons", "Ctrl+F5"},
      {"actTodoLine", "Alt+T"},
      {"actAutoLayoutMono", "Ctrl+F1"},
      {"actAutoLayoutColorRandom", "Ctrl+Shift+F2"},
  };
  for (const auto& [name, key] : keys) {
    QAction* a = Action(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(key))) << name;
    EXPECT_TRUE(a->toolTip().contains(a->shortcut().toString(QKeySequence::NativeText))) << name;
  }
  for (QAction* a : w->EditorCommands()) {
    if (a->isSeparator() || a->shortcut().isEmpty()) continue;
    EXPECT_NE(MenuHolding(bar, a), nullptr) << a->text().toStdString();
  }
  // The recent files are in File, the Window menu lists the window's docks.
  QAction* recent = Action("actReopen");
  ASSERT_NE(recent->menu(), nullptr);
  EXPECT_EQ(MenuHolding(bar, recent)->title(), QStringLiteral("&File"));
  // The panel keeps its short captions, and is hidden unless the settings show it.
  EXPECT_EQ(w->ToolPanel()->Button(QStringLiteral("btnSaveAs"))->text(), QStringLiteral("as"));
  EXPECT_TRUE(w->ToolPanel()->isHidden());
  Action("actShowToolPanel")->trigger();
  EXPECT_FALSE(w->ToolPanel()->isHidden());
  EXPECT_EQ(w->Option(QStringLiteral("tool_panel")), QStringLiteral("1"));
}

// Alt and a menu's letter opens the menu unless a command of the window has
// the same keys; then Qt finds them ambiguous and neither answers.
TEST_F(MainActionsTest, MenuLettersLeaveTheCommandsKeysAlone) {
  MakeWindow();
  QList<QKeySequence> taken;
  for (const QAction* a : w->findChildren<QAction*>())
    if (a->shortcutContext() != Qt::WidgetShortcut) taken += a->shortcuts();
  ASSERT_TRUE(taken.contains(QKeySequence(QStringLiteral("Alt+O"))));
  for (const QAction* top : w->menuBar()->actions()) {
    const QKeySequence letter = QKeySequence::mnemonic(top->text());
    if (!letter.isEmpty()) EXPECT_FALSE(taken.contains(letter)) << top->text().toStdString();
  }
}

// The Window menu is filled when it opens, from the docks the window has then.
TEST_F(MainActionsTest, WindowMenuListsTheDocks) {
  MakeWindow();
  auto* dock = new QDockWidget(QStringLiteral("Test dock"), w.get());
  w->addDockWidget(Qt::RightDockWidgetArea, dock);
  QMenu* window = nullptr;
  for (QAction* top : w->menuBar()->actions())
    if (top->text() == QStringLiteral("Window")) window = top->menu();
  ASSERT_NE(window, nullptr);
  Q_EMIT window->aboutToShow();
  EXPECT_TRUE(window->actions().contains(dock->toggleViewAction()));
  EXPECT_TRUE(window->actions().contains(Action("actShowToolPanel")));
}

// The toolbar holds the frequent commands, each with an icon even where the
// desktop has no icon theme.
TEST_F(MainActionsTest, ToolbarCommandsHaveIcons) {
  MakeWindow();
  QToolBar* bar = w->MainActions().ToolBar();
  ASSERT_NE(bar, nullptr);
  QStringList names;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) continue;
    names.append(a->objectName());
    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    EXPECT_FALSE(a->icon().pixmap(22, 22).isNull()) << a->objectName().toStdString();
  }
  for (const char* name : {"actNew", "actOpen", "actSave", "actValidate", "actBuild", "actCreatePDF", "actSaveImg",
                           "actPrint", "actCardPreview", "actVisual", "actTable"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
}

// While a build runs the menus and the toolbar wait, as the tool panel does.
TEST_F(MainActionsTest, CommandsWaitWhileBusy) {
  MakeWindow();
  w->SetBusy(true, true);
  EXPECT_FALSE(w->menuBar()->isEnabled());
  EXPECT_FALSE(w->MainActions().ToolBar()->isEnabled());
  w->SetBusy(false, false);
  EXPECT_TRUE(w->menuBar()->isEnabled());
  EXPECT_TRUE(w->MainActions().ToolBar()->isEnabled());
}

// "Find action" lists the commands with their menus, narrows the list while
// the user types, and Enter runs the chosen one.
TEST_F(MainActionsTest, FindActionFindsAndRunsACommand) {
  MakeWindow();
  for (const QKeySequence& key :
       {QKeySequence(QStringLiteral("Ctrl+Shift+P")), QKeySequence(QStringLiteral("Ctrl+Alt+I"))})
    EXPECT_TRUE(Action("actFindAction")->shortcuts().contains(key)) << key.toString().toStdString();
  TfrmFindAction* find = w->MainActions().ShowFindAction();
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->parentWidget(), w.get());
  const int all = find->ShownCount();
  QTest::keyClicks(find->Filter(), QStringLiteral("replace"));
  EXPECT_LT(find->ShownCount(), all);
  ASSERT_GE(find->ShownCount(), 1);
  for (int i = 0; i < find->ShownCount(); ++i)
    EXPECT_TRUE(find->ShownText(i).contains(QStringLiteral("eplace"), Qt::CaseInsensitive) ||
                find->List()->model()->index(i, 1).data().toString().contains(QStringLiteral("Replace")))
        << find->ShownText(i).toStdString();
  find->Filter()->clear();
  QTest::keyClicks(find->Filter(), QStringLiteral("create pdf"));
  ASSERT_EQ(find->ShownCount(), 1);
  EXPECT_EQ(find->ShownText(0), QStringLiteral("Create PDF"));
  QSignalSpy spy(Action("actCreatePDF"), &QAction::triggered);
  QTest::keyClick(find->Filter(), Qt::Key_Return);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(asked.contains(QStringLiteral("The deck has no cards yet: build it now?")));
}

// Ctrl+Alt+I in the editor stays the snippet key of the letter i; elsewhere
// it opens "Find action".
TEST_F(MainActionsTest, SnippetKeysWinOverFindActionInTheEditor) {
  MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->setFocus();
  QSignalSpy spy(Action("actFindAction"), &QAction::triggered);
  QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_TRUE(e->Text().contains(QStringLiteral("ICON=")));
  w->Action(QStringLiteral("actSearch"))->trigger();
  QTest::keyClick(w->SearchField(), Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(spy.count(), 1);
}

// The title names the deck and shows whether it has unsaved changes; the tab likewise.
TEST_F(MainActionsTest, TitleNamesTheDeckWithTheUnsavedMarker) {
  MakeWindow();
  EXPECT_EQ(ShownTitle(), QStringLiteral("New deck \u2014 Plyvane"));
  const QString examples = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../examples/creatures/");
  for (const char* file : {"creatures.voz", "creatures.csv", "emblem.png"})
    ASSERT_TRUE(QFile::copy(examples + QLatin1String(file), folder + QLatin1Char('/') + QLatin1String(file))) << file;
  w->OpenDeck(folder + QStringLiteral("/creatures.voz"));
  EXPECT_EQ(ShownTitle(), QStringLiteral("creatures.voz \u2014 Plyvane"));
  EXPECT_FALSE(w->isWindowModified());
  QTest::keyClicks(w->CurrentEditor(), QStringLiteral("x"));
  EXPECT_TRUE(w->isWindowModified());
  EXPECT_EQ(ShownTitle(), QStringLiteral("creatures.voz* \u2014 Plyvane"));
  EXPECT_EQ(w->Tabs()->tabText(w->Tabs()->currentIndex()), QStringLiteral("creatures.voz*"));
  Action("actSave")->trigger();
  EXPECT_FALSE(w->isWindowModified());
  EXPECT_EQ(ShownTitle(), QStringLiteral("creatures.voz \u2014 Plyvane"));
  EXPECT_EQ(w->Tabs()->tabText(w->Tabs()->currentIndex()), QStringLiteral("creatures.voz"));
}

// The status bar tells the deck's state, its cards, when it was built and
// where its files went.
TEST_F(MainActionsTest, StatusBarFollowsValidateAndBuild) {
  const QString script = folder + QStringLiteral("/three.voz");
  WriteBytes(script,
             "CARDS=3\nCARDSIZE=2,3\nDPI=50\nRECTANGLE=1-3,0.2,0.2,1.6,2.6,#3060C0\n"
             "SAVEGIFA=out/" +
                 QByteArray(80, 'a') + "/cards.gif\n");
  MakeWindow();
  w->OpenDeck(script);
  TMainActions& actions = w->MainActions();
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Not valid"));
  EXPECT_TRUE(actions.StatusField(1).isEmpty());
  w->Validate();
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Valid"));
  EXPECT_EQ(actions.StatusField(1), QStringLiteral("3 cards"));
  EXPECT_TRUE(actions.StatusField(2).isEmpty());
  w->Build();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Built"));
  EXPECT_EQ(actions.StatusField(1), QStringLiteral("3 cards"));
  EXPECT_TRUE(actions.StatusField(2).startsWith(QStringLiteral("Last build: ")))
      << actions.StatusField(2).toStdString();
  // The folder is whole in the tooltip; a long one gives way in the middle of the text.
  const auto* output = w->statusBar()->findChild<QLabel*>(QStringLiteral("sbLastOutput"));
  ASSERT_NE(output, nullptr);
  const QString out = QDir(folder).absoluteFilePath(QStringLiteral("out/") + QString(80, u'a'));
  EXPECT_EQ(output->toolTip(), out);
  EXPECT_TRUE(actions.StatusField(3).startsWith(QStringLiteral("Output: /"))) << actions.StatusField(3).toStdString();
  EXPECT_TRUE(actions.StatusField(3).endsWith(QStringLiteral("aaaa"))) << actions.StatusField(3).toStdString();
  EXPECT_TRUE(actions.StatusField(3).contains(QChar(0x2026))) << actions.StatusField(3).toStdString();
  EXPECT_LE(output->sizeHint().width(), output->fontMetrics().averageCharWidth() * 60);
  // An edit ends the deck's validity.
  QTest::keyClicks(w->CurrentEditor(), QStringLiteral(" "));
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Not valid"));
  EXPECT_TRUE(actions.StatusField(2).isEmpty());
}
