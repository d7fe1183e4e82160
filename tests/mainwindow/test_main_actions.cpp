// The main window's menu bar, toolbar, "Find action", title and status bar:
// every command of the tool panel and the editor menus is reachable from
// the menus with its name, tooltip and shortcut; the title names the deck.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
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
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <memory>
#include <optional>
#include <string_view>

#include "../foundation/FileBytes.h"
#include "../ui/MainWindowTestBase.h"
#include "TestSupport.h"
#include "app/u_HelpText.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_CommandTable.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_WindowBuildEvents.h"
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
  // Shortcuts the commands answer to in the Classic scheme, as the menus show them.
  w->SetOption(QStringLiteral("key_scheme"), QStringLiteral("1"));
  w->ApplyKeyScheme();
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
      {"actPickLabel", "F8"},
      {"actErrorNext", "F7"},
      {"actErrorPrev", "Shift+F7"},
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

// Box hints are a setting of the window: a checkable command of the Deck
// menu, off at first, kept in the settings, and what the build asks the
// window before it draws the cards (the command line's /HINTS aside).
TEST_F(MainActionsTest, BoxHintsAreACheckableDeckCommandKeptInTheSettings) {
  MakeWindow();
  QAction* hints = Action("actBoxHints");
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->isCheckable());
  EXPECT_FALSE(hints->isChecked());
  EXPECT_EQ(MenuHolding(w->menuBar(), hints)->title(), QStringLiteral("&Deck"));
  EXPECT_FALSE(w->BuildEvents().BoxHints());
  hints->trigger();
  EXPECT_TRUE(w->BuildEvents().BoxHints());
  EXPECT_EQ(w->Option(QStringLiteral("box_hints")), QStringLiteral("1"));
  hints->trigger();
  EXPECT_FALSE(w->BuildEvents().BoxHints());
  EXPECT_EQ(w->Option(QStringLiteral("box_hints")), QStringLiteral("0"));
}

// Every command is a row of the command table: the window makes no action
// of its own, and a name that the code asks for and the table lacks (a
// misspelt one in a menu, the toolbar, the panel or a handler) is reported.
TEST_F(MainActionsTest, EveryCommandNameIsInTheCommandTable) {
  MakeWindow();
  EXPECT_TRUE(w->UnknownCommandNames().isEmpty()) << w->UnknownCommandNames().join(u' ').toStdString();
  QStringList ids;
  for (const TCommandDef& row : CommandTable()) {
    const QString id = QString::fromLatin1(row.Id);
    if (id == QLatin1String("-")) continue;
    EXPECT_FALSE(ids.contains(id)) << row.Id << " twice in the table";
    ids.append(id);
    EXPECT_NE(Action(row.Id), nullptr) << row.Id;
    // Its menu is one the menu table names.
    if (*row.Menu) {
      EXPECT_NE(MenuTitle(QString::fromLatin1(row.Menu), TKeyScheme::Desktop), QString::fromLatin1(row.Menu))
          << row.Id << " in an unknown menu " << row.Menu;
    }
  }
  for (const QAction* a : w->actions())
    if (!a->objectName().isEmpty()) {
      EXPECT_NE(FindCommand(a->objectName()), nullptr) << a->objectName().toStdString();
    }
  QStringList listed;
  for (const TToolButtonRow& row : ToolButtonRows()) listed.append(QString::fromLatin1(row.Action));
  for (const char* name : ToolBarCommands())
    if (name != std::string_view("-")) listed.append(QString::fromLatin1(name));
  for (const QString& name : listed) EXPECT_NE(FindCommand(name), nullptr) << name.toStdString();
  // A misspelt name finds nothing and says so.
  EXPECT_EQ(Action("actBiuld"), nullptr);
  EXPECT_TRUE(w->UnknownCommandNames().contains(QStringLiteral("actBiuld")));
}

// How many connections the action's triggered and toggled signals have:
// QObject keeps the count to its own kind, which a pointer to the member
// taken here may ask of any object.
struct TActionListeners : QObject {
  static int Count(const QAction* action) {
    const auto receivers = &TActionListeners::receivers;
    return (action->*receivers)(SIGNAL(triggered(bool))) + (action->*receivers)(SIGNAL(toggled(bool)));
  }
};

// Every row of the command table runs something: a row whose action no
// handler listens to would do nothing without a word when chosen. The menus
// and the buttons that show an action listen to it too, one connection
// each, and are not counted.
TEST_F(MainActionsTest, EveryCommandRowIsConnectedToAHandler) {
  MakeWindow();
  for (const TCommandDef& row : CommandTable()) {
    if (row.Id == std::string_view("-")) continue;
    const QAction* a = Action(row.Id);
    ASSERT_NE(a, nullptr) << row.Id;
    int shownBy = 0;
    for (const QObject* o : a->associatedObjects())
      if (qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o) || qobject_cast<const QToolButton*>(o))
        ++shownBy;
    // A command that opens a menu (the recent decks) runs its menu's entries.
    EXPECT_TRUE(TActionListeners::Count(a) > shownBy || a->menu()) << row.Id;
  }
}

// The command-line help and the manual page say where F12's command stands
// in the menus, as the command table places it (in either key scheme).
TEST(MainActionsText, HelpAndManualPageNameF12ByItsMenu) {
  for (TKeyScheme scheme : {TKeyScheme::Desktop, TKeyScheme::Classic}) {
    const TCommandDef* f12 = nullptr;
    for (const TCommandDef& row : CommandTable())
      if (CommandKeys(row, scheme).contains(QKeySequence(Qt::Key_F12))) f12 = &row;
    ASSERT_NE(f12, nullptr);
    const QString place = QStringLiteral("F12 (") + MenuTitle(QString::fromLatin1(f12->Menu), scheme).remove(u'&') +
                          QStringLiteral(" > ") + QString::fromUtf8(f12->Text).remove(u'&') + u')';
    EXPECT_TRUE(QString::fromStdString(CommandLineHelpText()).simplified().contains(place)) << place.toStdString();
    QFile man(plyvane::test::DataPath(QStringLiteral("../../docs/plyvane.1.in")));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(man.readAll()).replace(QStringLiteral("\\(->"), QStringLiteral(">"));
    EXPECT_TRUE(page.simplified().contains(place)) << place.toStdString();
  }
}

// Both key schemes give every key to one command at most, with the editor's
// own keys and the menus' Alt letters counted; the Desktop scheme has the
// desktop's standard keys and leaves Alt and a letter to the menus.
TEST_F(MainActionsTest, KeySchemesGiveEachKeyOneCommand) {
  for (const TKeyScheme scheme : {TKeyScheme::Desktop, TKeyScheme::Classic}) {
    const char* name = scheme == TKeyScheme::Desktop ? "Desktop" : "Classic";
    QHash<QKeySequence, QString> owner;
    const auto take = [&](const QKeySequence& key, const QString& who) {
      if (key.isEmpty()) return;
      EXPECT_FALSE(owner.contains(key)) << name << ": " << key.toString().toStdString() << " of " << who.toStdString()
                                        << " and " << owner.value(key).toStdString();
      owner.insert(key, who);
    };
    for (const TCommandDef& row : CommandTable())
      for (const QKeySequence& key : CommandKeys(row, scheme)) take(key, QString::fromLatin1(row.Id));
    for (const TEditorCommandRow& row : EditorCommandRows())
      if (*row.Shortcut) take(QKeySequence(QString::fromLatin1(row.Shortcut)), QString::fromUtf8(row.Caption));
    for (const QString& path : TopMenuPaths()) take(QKeySequence::mnemonic(MenuTitle(path, scheme)), path);
  }
  // Every menu opens with Alt and its letter in the Desktop scheme, and no
  // command there has Alt and a letter.
  for (const QString& path : TopMenuPaths())
    EXPECT_FALSE(QKeySequence::mnemonic(MenuTitle(path, TKeyScheme::Desktop)).isEmpty()) << path.toStdString();
  for (const TCommandDef& row : CommandTable())
    for (const QKeySequence& key : CommandKeys(row, TKeyScheme::Desktop))
      EXPECT_FALSE(key[0].keyboardModifiers() == Qt::AltModifier) << row.Id;
  // The desktop's standard keys, where the platform has them.
  const std::pair<QKeySequence::StandardKey, const char*> standard[] = {
      {QKeySequence::Open, "actOpen"},
      {QKeySequence::Save, "actSave"},
      {QKeySequence::SaveAs, "actSaveAs"},
      {QKeySequence::Print, "actPrint"},
      {QKeySequence::Quit, "actExit"},
      {QKeySequence::Close, "actTabDel"},
      {QKeySequence::Find, "actSearch"},
      {QKeySequence::FindNext, "actSearch_Next"},
      {QKeySequence::FindPrevious, "actSearch_Prev"},
      {QKeySequence::Preferences, "actSetup"},
      {QKeySequence::New, "actTabAdd"},
      {QKeySequence::HelpContents, "actHelp"},
  };
  for (const auto& [key, id] : standard) {
    const QList<QKeySequence> platform = QKeySequence::keyBindings(key);
    const QList<QKeySequence> ours = CommandKeys(*FindCommand(QString::fromLatin1(id)), TKeyScheme::Desktop);
    ASSERT_FALSE(ours.isEmpty()) << id;
    if (!platform.isEmpty()) {
      EXPECT_TRUE(platform.contains(ours.first())) << id;
    }
  }
  for (const auto& [key, caption] : {std::pair{QKeySequence::Undo, "&Undo"}, std::pair{QKeySequence::Redo, "&Redo"}})
    for (const TEditorCommandRow& row : EditorCommandRows())
      if (row.Caption == std::string_view(caption)) {
        EXPECT_TRUE(QKeySequence::keyBindings(key).contains(QKeySequence(QString::fromLatin1(row.Shortcut))))
            << caption;
      }
}

// A new configuration has the Desktop keys; the configuration's choice
// gives the window the Classic ones, menus and tooltips showing them.
TEST_F(MainActionsTest, TheWindowShowsTheKeysOfItsScheme) {
  MakeWindow();
  const auto menuTitles = [this] {
    QStringList titles;
    for (const QAction* top : w->menuBar()->actions()) titles.append(top->text());
    return titles;
  };
  const struct {
    const char* Id;
    const char* Desktop;
    const char* Classic;
  } cases[] = {{"actOpen", "Ctrl+O", "Alt+O"},     {"actExit", "Ctrl+Q", "Alt+X"},
               {"actTabDel", "Ctrl+W", "Ctrl+F4"}, {"actCommentToggle", "Ctrl+/", "Ctrl+Q"},
               {"actPrint", "Ctrl+P", "Alt+P"},    {"actSearch_Prev", "Shift+F3", "Ctrl+P"},
               {"actSaveAs", "Ctrl+Shift+S", ""}};
  for (const TKeyScheme scheme : {TKeyScheme::Desktop, TKeyScheme::Classic}) {
    if (scheme == TKeyScheme::Classic) {
      w->SetOption(QStringLiteral("key_scheme"), QStringLiteral("1"));
      w->ApplyKeyScheme();
    }
    for (const auto& c : cases) {
      const QKeySequence key(QString::fromLatin1(scheme == TKeyScheme::Desktop ? c.Desktop : c.Classic));
      EXPECT_EQ(Action(c.Id)->shortcut(), key) << c.Id;
      if (!key.isEmpty()) {
        EXPECT_TRUE(Action(c.Id)->toolTip().contains(key.toString(QKeySequence::NativeText)))
            << c.Id << " " << Action(c.Id)->toolTip().toStdString();
      }
    }
    // The texts that tell what to press name the scheme's keys.
    const bool desktop = scheme == TKeyScheme::Desktop;
    EXPECT_EQ(w->NeedsValidationText(),
              desktop ? QStringLiteral("The deck needs validating: Validate (F7), or Validate+Build (F5)")
                      : QStringLiteral("The deck needs validating: Validate (Alt+V), or Validate+Build (Alt+U)"));
    QTest::keyClicks(w->CurrentEditor(), QStringLiteral("x"));
    EXPECT_EQ(w->StatusText(), w->NeedsValidationText());
  }
  EXPECT_EQ(menuTitles(), QStringList({"&File", "&Edit", "Inse&rt", "&Deck", "Output", "Tools", "Window", "&Help"}));
  w->SetOption(QStringLiteral("key_scheme"), QStringLiteral("0"));
  w->ApplyKeyScheme();
  EXPECT_EQ(menuTitles(), QStringList({"&File", "&Edit", "&Insert", "&Deck", "&Output", "&Tools", "&Window", "&Help"}));
  // keys.txt still goes over the scheme.
  EXPECT_EQ(Action("actOpen")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

// A command's key never reaches the script as text, whether its command
// can run or not (Alt+B while "Build deck" is greyed used to type "b"),
// in either scheme; Alt and a letter opens a menu or does nothing.
TEST_F(MainActionsTest, CommandKeysNeverTypeIntoTheScript) {
  MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  const QString script = QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1");
  const auto closePopups = [] {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  };
  const auto press = [&](const QKeySequence& key, const QString& what) {
    e->SetText(script);
    e->moveCursor(QTextCursor::End);
    e->setFocus();
    // Every command greyed, as on a deck that was never validated.
    for (const TCommandDef& row : CommandTable())
      if (QAction* a = w->Action(QString::fromLatin1(row.Id))) a->setEnabled(false);
    QTest::keyClick(e, key[0].key(), key[0].keyboardModifiers());
    closePopups();
    EXPECT_EQ(e->Text(), script) << what.toStdString() << " " << key.toString().toStdString();
  };
  for (const TKeyScheme scheme : {TKeyScheme::Classic, TKeyScheme::Desktop}) {
    w->SetOption(QStringLiteral("key_scheme"),
                 scheme == TKeyScheme::Classic ? QStringLiteral("1") : QStringLiteral("0"));
    w->ApplyKeyScheme();
    for (const TCommandDef& row : CommandTable())
      for (const QKeySequence& key : CommandKeys(row, scheme)) {
        const Qt::KeyboardModifiers mods = key[0].keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Ctrl+Alt and a letter is the editor's snippet key.
        if (mods && mods != (Qt::ControlModifier | Qt::AltModifier)) press(key, QString::fromLatin1(row.Id));
      }
    for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
      press(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(k))), "Alt");
  }
}

// In the Desktop scheme Alt and each menu's letter opens that menu from the
// editor, and the script stays as it was.
TEST_F(MainActionsTest, AltAndEachMenusLetterOpensIt) {
  MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("CARDS=1"));
  for (QAction* top : w->menuBar()->actions()) {
    const QKeySequence letter = QKeySequence::mnemonic(top->text());
    ASSERT_FALSE(letter.isEmpty()) << top->text().toStdString();
    e->setFocus();
    QTest::keyClick(e, letter[0].key(), Qt::AltModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), top->menu()) << top->text().toStdString();
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_EQ(e->Text(), QStringLiteral("CARDS=1")) << top->text().toStdString();
  }
}

// The Window menu is filled when it opens, from the docks the window has then.
TEST_F(MainActionsTest, WindowMenuListsTheDocks) {
  MakeWindow();
  auto* dock = new QDockWidget(QStringLiteral("Test dock"), w.get());
  w->addDockWidget(Qt::RightDockWidgetArea, dock);
  QMenu* window = nullptr;
  for (QAction* top : w->menuBar()->actions())
    if (QString(top->text()).remove(u'&') == QStringLiteral("Window")) window = top->menu();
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
  // Every word typed is found, in any order: "save im" finds "Save Card Images".
  for (const QString& typed : {QStringLiteral("save im"), QStringLiteral("images CARD")}) {
    find->Filter()->clear();
    QTest::keyClicks(find->Filter(), typed);
    QStringList shown;
    for (int i = 0; i < find->ShownCount(); ++i) shown.append(find->ShownText(i));
    EXPECT_TRUE(shown.contains(QStringLiteral("Save Card Images"))) << typed.toStdString();
  }
  find->Filter()->clear();
  QTest::keyClicks(find->Filter(), QStringLiteral("create pdf"));
  ASSERT_EQ(find->ShownCount(), 1);
  EXPECT_EQ(find->ShownText(0), QStringLiteral("Create PDF"));
  QSignalSpy spy(Action("actCreatePDF"), &QAction::triggered);
  QTest::keyClick(find->Filter(), Qt::Key_Return);
  // The command runs once the key is handled and the dialog gone.
  EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() == 1; }, 5000));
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
  // A build stopped by Cancel is not called built: the count says how many
  // cards there are.
  w->CurrentEditor()->SetText(QStringLiteral("CARDS=300\nCARDSIZE=1,1\nDPI=20\nRECTANGLE=1-300,0,0,1,1,#3060C0\n"));
  w->Validate();
  QTimer cancel;
  cancel.setInterval(0);
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (!w->IsBusy()) return;
    w->StopBuild();
    cancel.stop();
  });
  cancel.start();
  w->Build();
  ASSERT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Build stopped"));
  EXPECT_TRUE(actions.StatusField(1).endsWith(QStringLiteral(" of 300 cards built")))
      << actions.StatusField(1).toStdString();
  w->Build();
  EXPECT_EQ(actions.StatusField(0), QStringLiteral("Built"));
  EXPECT_EQ(actions.StatusField(1), QStringLiteral("300 cards"));
}
