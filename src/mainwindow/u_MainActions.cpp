#include "mainwindow/u_MainActions.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string_view>

#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ToolPanel.h"

// The compiled-in icons sit in a static library: the linker keeps them only
// when something names them.
static void InitIconResources() {
  Q_INIT_RESOURCE(plyvane_icons);
}

namespace {

// A command's place in the menus and its presentation. `Menu` is a path
// ("Edit/Insert marker"); an action "-" is a separator of that menu.
struct TCommandRow {
  const char* Menu;
  const char* Action;
  const char* Text;
  const char* Icon;  // freedesktop name, or our own icon's name ("plyvane-...")
  const char* Tip;   // the status tip; the tooltip is the text and the shortcut
};

// The menus in the order they stand on the bar. Alt and a letter runs a
// command in this window (Alt+O opens a deck, Alt+T inserts a to-do line):
// a menu takes no letter of those, or neither would answer.
const char* const kMenus[] = {"&File", "&Edit", "Inse&rt", "&Deck", "Output", "Tools", "Window", "&Help"};

const TCommandRow kCommands[] = {
    {"&File", "actNew", "&New Deck", "document-new", "Empties the current tab for a new deck"},
    {"&File", "actNewWizard", "New Deck with &Wizard...", "", "Makes a new deck with the new-deck wizard"},
    {"&File", "actNewLibrary", "New Deck from &Library...", "", "Starts a new deck from a script of the library"},
    {"&File", "actOpen", "&Open Deck...", "document-open", "Opens a deck script in the current tab"},
    {"&File", "actOpenAll", "Open All Decks in a &Folder...", "", "Opens every script of a folder, each in a tab"},
    {"&File", "actReopen", "Open &Recent", "document-open-recent", "Opens a deck opened before"},
    {"&File", "-", "", "", ""},
    {"&File", "actSave", "&Save", "document-save", "Saves the current deck"},
    {"&File", "actSaveAs", "Save &As...", "document-save-as", "Saves the current deck under a new name"},
    {"&File", "actRename", "Re&name Deck...", "", "Saves the deck under a new name and deletes the old file"},
    {"&File", "-", "", "", ""},
    {"&File", "actTabAdd", "New &Tab", "tab-new", "Adds a tab with a new deck"},
    {"&File", "actTabVersion", "New &Version of the Deck", "", "Saves a copy of the script under the next number"},
    {"&File", "actTabDel", "&Close Tab", "window-close", "Closes the current tab"},
    {"&File", "-", "", "", ""},
    {"&File", "actPrintScript", "Print Scri&pt...", "", "Prints the script text"},
    {"&File", "-", "", "", ""},
    {"&File", "actExit", "E&xit", "application-exit", "Closes the program"},

    {"&Edit", "actSearch", "&Find...", "edit-find", "Finds text in the script"},
    {"&Edit", "actSearch_Next", "Find &Next", "go-down", "Finds the next occurrence"},
    {"&Edit", "actSearch_Prev", "Find Pre&vious", "go-up", "Finds the previous occurrence"},
    {"&Edit", "actReplace", "R&eplace...", "edit-find-replace", "Replaces text in the script"},
    {"&Edit", "actGotoLine", "&Go to Line...", "go-jump", "Moves the caret to a line"},
    {"&Edit", "actErrorNext", "Next &Error", "go-next", "Moves the caret to the next line validation found wrong"},
    {"&Edit", "actErrorPrev", "Previous E&rror", "go-previous",
     "Moves the caret to the previous line validation found wrong"},
    {"&Edit", "-", "", "", ""},
    {"&Edit", "actCommentAdd", "Co&mment Out Lines", "", "Turns the selected lines into comments"},
    {"&Edit", "actCommentRem", "&Uncomment Lines", "", "Makes the selected comment lines script again"},
    {"&Edit", "actCommentToggle", "To&ggle Comment", "", "Comments or uncomments each selected line"},
    {"&Edit", "actCommentDirAdd", "Comment Out the Directive's Lines", "",
     "Comments every line of the caret line's directive"},
    {"&Edit", "actCommentDirRem", "Uncomment the Directive's Lines", "",
     "Uncomments every line of the caret line's directive"},
    {"&Edit", "-", "", "", ""},
    {"&Edit", "actAutoIndAdd", "&Indent Blocks", "format-indent-more", "Indents the script by its blocks"},
    {"&Edit", "actAutoIndRem", "Remove In&dentation", "format-indent-less", "Removes all indentation"},
    {"&Edit", "actCaseChange", "Change &Case", "", "Toggles the case of the selection"},
    {"&Edit", "actDuplicateLine", "Duplicate Line or Block", "", "Duplicates the line or the selected block"},
    {"&Edit", "actDeleteLine", "Delete Line or Block", "", "Deletes the line or the selected lines"},
    {"&Edit", "actFontNext", "Next Font Name", "", "Puts the next installed font in the font parameter"},
    {"&Edit", "actFontPrevious", "Previous Font Name", "", "Puts the previous installed font in the font parameter"},
    {"&Edit", "-", "", "", ""},
    {"&Edit", "actAutocomplete", "Complete &Word", "", "Completes the word at the caret"},
    {"&Edit", "actAutoPara", "Complete Parameter", "", "Completes the parameter at the caret"},
    {"&Edit", "actAutoParaFull", "Complete All Parameters", "", "Completes every parameter of the line"},
    {"&Edit/Insert &Marker", "actInsertNumCard", "Card Number", "", "Inserts the card-number marker"},
    {"&Edit/Insert &Marker", "actInsertNumFrame", "Frame Number", "", "Inserts the frame-number marker"},
    {"&Edit/Insert &Marker", "actInsertNameFrame", "Frame Name", "", "Inserts the frame-name marker"},
    {"&Edit/Insert &Marker", "actInsertLineSplit", "Line Split", "", "Inserts the line-split marker"},
    {"&Edit", "-", "", "", ""},
    {"&Edit", "actModify", "Edit Line with the &Wizard", "", "Opens the directive wizard on the caret line"},
    {"&Edit", "actVisualKey", "Edit Line in the Visual Editor", "", "Opens the caret line in the visual editor"},

    {"&Deck", "actValidate", "&Validate", "plyvane-validate", "Checks the script and prepares the deck"},
    {"&Deck", "actBuild", "&Build Deck", "plyvane-build", "Builds the cards of the validated deck"},
    {"&Deck", "actValBuild", "Validate and B&uild", "", "Validates the script and builds the deck"},
    {"&Deck", "actStop", "&Cancel Build", "process-stop", "Stops the build before its next card"},
    {"&Deck", "actBuildCard", "Build Current C&ard", "", "Validates and builds the current card alone"},
    {"&Deck", "-", "", "", ""},
    {"&Deck", "actRangeAll", "Range: &All Cards", "", "Sets the range of cards to the whole deck"},
    {"&Deck", "actGotoCard", "&Go to Card...", "", "Shows a card by its number"},
    {"&Deck", "actMoveFirst", "&First Card", "go-first", "Shows the first card"},
    {"&Deck", "actMovePrior", "&Previous Card", "go-previous", "Shows the previous card"},
    {"&Deck", "actMoveNext", "&Next Card", "go-next", "Shows the next card"},
    {"&Deck", "actMoveLast", "&Last Card", "go-last", "Shows the last card"},
    {"&Deck", "-", "", "", ""},
    {"&Deck", "actVisual", "V&isual Editor...", "plyvane-visual", "Opens the visual editor on the block at the caret"},
    {"&Deck", "actLink", "Lin&ked Data...", "", "Edits the deck's linked data files"},
    {"&Deck", "actDirectEdit", "Edit Card &Row...", "", "Edits the linked row of the current card"},
    {"&Deck", "actCompare", "C&ompare Decks", "", "Shows the built cards of every open deck side by side"},

    {"Output", "actPrint", "&Print Deck...", "document-print", "Prints the built cards"},
    {"Output", "actCreatePDF", "Create P&DF...", "plyvane-pdf", "Writes the built cards to a PDF file"},
    {"Output", "actSaveImg", "Save Card &Images...", "plyvane-images", "Saves the built cards as image files"},
    {"Output", "actSaveImgMT", "Save Card Images in Para&llel...", "",
     "Saves the card images with several copies of the program at once"},
    {"Output", "actCreateGIF", "Create Animated &GIF...", "", "Writes the built cards as an animated GIF"},
    {"Output", "actCreateTIFF", "Create Multi-page &TIFF...", "", "Writes the built cards as a multi-page TIFF"},
    {"Output", "actConvertPDF", "&Convert PDF to Images...", "", "Saves the pages of a PDF file as images"},
    {"Output", "-", "", "", ""},
    {"Output", "actExport", "&Export...", "document-export", "Exports the deck"},
    {"Output", "actCopyAll", "Copy &Script", "edit-copy", "Copies the whole script to the clipboard"},
    {"Output", "actCopyTo", "Copy Script &To...", "", "Copies the script in a chosen form"},
    {"Output", "actCopyToEmail", "Copy Script for E&mail", "", "Copies the script as text for an email"},

    {"Tools", "actTable", "Virtual &Table", "plyvane-table", "Plays the built cards on a virtual table"},
    {"Tools", "actSimulator", "&Simulator...", "", "Simulates draws from the built deck"},
    {"Tools", "actModTTS", "Tabletop Simulator...", "", "Makes a deck for Tabletop Simulator"},
    {"Tools", "actModTGC", "The Game Crafter...", "", "Sends the deck to The Game Crafter"},
    {"Tools", "actModSGG", "Screentop...", "", "Makes a deck for Screentop"},
    {"Tools", "actBatchCreate", "Create &Batch File...", "", "Writes a batch file that builds the open decks"},
    {"Tools", "actReference", "Open &Reference", "", "Opens the file or address the caret line names"},
    {"Tools", "-", "", "", ""},
    {"Tools", "actSetup", "&Configuration...", "preferences-system", "Changes the program's options"},

    {"Window", "actCardPreview", "Card &Preview", "plyvane-preview", "Shows the card preview window"},
    {"Window", "actShowToolPanel", "Tool &Panel", "", "Shows or hides the tool panel left of the editor"},
    {"Window", "actTileWindows", "T&ile Windows", "", "Fills the screen with the main window"},
    {"Window", "actTabNext", "&Next Tab", "", "Selects the next tab"},
    {"Window", "actTabPrev", "P&revious Tab", "", "Selects the previous tab"},

    {"&Help", "actHelp", "&Help on the Keyword", "help-contents", "Opens the help page of the caret line's keyword"},
    {"&Help", "actFindAction", "&Find Action...", "edit-find", "Finds a command by its name and runs it"},
    {"&Help", "-", "", "", ""},
    {"&Help", "actInfo", "&About Plyvane", "help-about", "Shows the program's version and figures"},
};

// The toolbar: the frequent commands.
const char* const kToolBar[] = {"actNew",         "actOpen",      "actSave",    "-",        "actValidate",
                                "actBuild",       "actCreatePDF", "actSaveImg", "actPrint", "-",
                                "actCardPreview", "actVisual",    "actTable"};

// The desktop theme's icon, else ours; never a blank.
QIcon CommandIcon(const QString& name) {
  const QString own = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
  if (name.startsWith(QLatin1String("plyvane-"))) return QIcon(own);
  return QFile::exists(own) ? QIcon::fromTheme(name, QIcon(own)) : QIcon::fromTheme(name);
}

}  // namespace

TMainActions::TMainActions(TfrmMain* main) : QObject(main), main_(main) {
  setObjectName(QStringLiteral("mainActions"));
  InitIconResources();
  // Commands of their own: the card preview, the tool panel and "Find action".
  auto* preview = new QAction(main);
  preview->setObjectName(QStringLiteral("actCardPreview"));
  connect(preview, &QAction::triggered, this, [this] {
    if (TDeck* d = main_->CurrentDeck()) d->ShowCardPreview(true);
  });
  main->RegisterAction(preview);
  auto* panel = new QAction(main);
  panel->setObjectName(QStringLiteral("actShowToolPanel"));
  panel->setCheckable(true);
  connect(panel, &QAction::toggled, this, [this](bool on) {
    main_->SetOption(QStringLiteral("tool_panel"), on ? QStringLiteral("1") : QStringLiteral("0"));
    SetToolPanelShown(on);
  });
  main->RegisterAction(panel);
  auto* find = new QAction(main);
  find->setObjectName(QStringLiteral("actFindAction"));
  find->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Shift+P")), QKeySequence(QStringLiteral("Ctrl+Alt+I"))});
  find->setShortcutContext(Qt::WindowShortcut);
  connect(find, &QAction::triggered, this, [this] { ShowFindAction(); });
  main->RegisterAction(find);

  ApplyCommandRows();
  BuildMenus();
  BuildToolBar();
  BuildStatusFields();
  KeepToolTips();
  panel->setChecked(main->BoolOption(QStringLiteral("tool_panel")));
  SetToolPanelShown(panel->isChecked());
}

void TMainActions::ApplyCommandRows() {
  for (const TCommandRow& row : kCommands) {
    QAction* a = main_->Action(QString::fromLatin1(row.Action));
    if (!a) continue;
    // The short caption stays on the buttons that show the action (the tool
    // panel, the search bar, the card navigation).
    if (!a->text().isEmpty()) a->setIconText(ActionPlainText(a->text()));
    a->setText(QString::fromUtf8(row.Text));
    a->setStatusTip(QString::fromUtf8(row.Tip));
    if (*row.Icon) a->setIcon(CommandIcon(QString::fromLatin1(row.Icon)));
  }
}

void TMainActions::KeepToolTips() {
  for (const TActionEntry& entry : MenuEntries()) {
    QAction* a = entry.Action;
    // A tooltip of its own ("Build deck" says what to press while it is greyed) stays.
    const QString own = a->toolTip() != ActionPlainText(a->text()) ? a->toolTip() : QString();
    // The items of the editor's menus say where they stand.
    if (a->statusTip().isEmpty()) a->setStatusTip(entry.MenuPath + QStringLiteral(" > ") + ActionPlainText(a->text()));
    auto update = [a, own] {
      QString tip = own.isEmpty() ? ActionPlainText(a->text()) : own;
      const QString keys = a->shortcut().toString(QKeySequence::NativeText);
      if (!keys.isEmpty() && !tip.contains(keys)) tip += QStringLiteral(" (") + keys + u')';
      if (a->toolTip() != tip) a->setToolTip(tip);
    };
    update();
    // Shortcuts given later (keys.txt, the window becoming active) keep the tooltip true.
    connect(a, &QAction::changed, this, update);
  }
}

QMenu* TMainActions::MenuOfPath(const QString& path) {
  if (QMenu* m = menus_.value(path)) return m;
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  QMenu* menu = nullptr;
  if (slash < 0) {
    menu = main_->menuBar()->addMenu(path);
  } else {
    menu = MenuOfPath(path.left(slash))->addMenu(path.mid(slash + 1));
  }
  menus_.insert(path, menu);
  return menu;
}

void TMainActions::BuildMenus() {
  for (const char* title : kMenus) {
    const QString path = QString::fromLatin1(title);
    if (path == QLatin1String("Inse&rt")) {
      // The insert menu is the one the tool panel's "Insert" button pops up.
      QAction* insert = main_->Action(QStringLiteral("actInsert"));
      QMenu* menu = main_->InsertMenu();
      insert->setIconText(ActionPlainText(insert->text()));
      insert->setText(path);
      insert->setToolTip(QStringLiteral("Insert"));
      insert->setStatusTip(QStringLiteral("Inserts a label, colour, image, font or other piece of script"));
      insert->setMenu(menu);
      menu->setTitle(path);
      main_->menuBar()->addAction(insert);
      menus_.insert(path, menu);
      continue;
    }
    QMenu* menu = MenuOfPath(path);
    if (path == QLatin1String("&Edit")) {
      // The editor's own commands lead the menu, enabled by the editor's state.
      menu->addActions(main_->EditorCommands());
      connect(menu, &QMenu::aboutToShow, this,
              [this] { UpdateEditorCommands(main_->EditorCommands(), main_->CurrentEditor()); });
    }
  }
  for (const TCommandRow& row : kCommands) {
    QMenu* menu = MenuOfPath(QString::fromLatin1(row.Menu));
    if (row.Action == std::string_view("-")) {
      menu->addSeparator();
    } else if (QAction* a = main_->Action(QString::fromLatin1(row.Action))) {
      menu->addAction(a);
    }
  }
  windowMenu_ = menus_.value(QStringLiteral("Window"));
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
  FillWindowMenu();
}

void TMainActions::FillWindowMenu() {
  // The docks come and go with the settings: the list is made afresh, in a
  // fixed order (the window's own docks, then any other by its title).
  windowMenu_->clear();
  static const char* const kDockOrder[] = {"dockPreview", "dockCanvas",   "dockLog",
                                           "dockTags",    "dockSections", "dockRender"};
  QList<QDockWidget*> docks;
  for (const char* name : kDockOrder)
    if (QDockWidget* dock = main_->Dock(name)) docks.append(dock);
  QList<QDockWidget*> others;
  for (QDockWidget* dock : main_->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!docks.contains(dock)) others.append(dock);
  std::stable_sort(others.begin(), others.end(), [](const QDockWidget* a, const QDockWidget* b) {
    return a->windowTitle().compare(b->windowTitle(), Qt::CaseInsensitive) < 0;
  });
  for (QDockWidget* dock : docks + others) windowMenu_->addAction(dock->toggleViewAction());
  if (!windowMenu_->isEmpty()) windowMenu_->addSeparator();
  QAction* toolBar = toolBar_ ? toolBar_->toggleViewAction() : nullptr;
  if (toolBar) {
    toolBar->setText(QStringLiteral("&Toolbar"));
    windowMenu_->addAction(toolBar);
  }
  // The card preview's dock stands above under its own name: the command
  // that shows it is the toolbar's.
  for (const TCommandRow& row : kCommands)
    if (row.Menu == std::string_view("Window") && row.Action != std::string_view("actCardPreview"))
      if (QAction* a = main_->Action(QString::fromLatin1(row.Action))) windowMenu_->addAction(a);
}

void TMainActions::BuildToolBar() {
  toolBar_ = main_->addToolBar(QStringLiteral("Main toolbar"));
  toolBar_->setObjectName(QStringLiteral("tbMain"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (const char* name : kToolBar) {
    if (name == std::string_view("-")) {
      toolBar_->addSeparator();
    } else if (QAction* a = main_->Action(QString::fromLatin1(name))) {
      toolBar_->addAction(a);
    }
  }
  FillWindowMenu();
}

void TMainActions::BuildStatusFields() {
  const char* const names[4] = {"sbDeckState", "sbCardCount", "sbLastBuild", "sbLastOutput"};
  for (int i = 0; i < 4; ++i) {
    fields_[i] = new QLabel;
    fields_[i]->setObjectName(QString::fromLatin1(names[i]));
    // The fields give way on a narrow window; the tooltips keep them whole.
    fields_[i]->setMinimumWidth(1);
    main_->statusBar()->addPermanentWidget(fields_[i]);
  }
  fields_[3]->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString TMainActions::StatusField(int n) const {
  return n >= 0 && n < 4 ? fields_[n]->text() : QString();
}

void TMainActions::DeckShown(const TDeck& deck) {
  if (&deck != main_->CurrentDeck()) return;
  // "[*]" is where the window shows its unsaved marker.
  const QString name = deck.FileName.isEmpty() ? QStringLiteral("New deck") : QFileInfo(deck.FileName).fileName();
  main_->setWindowTitle(name + QStringLiteral("[*] \u2014 Plyvane"));
  main_->setWindowModified(deck.Modified);

  // A deck with wrong lines says how many and where, as the status line does.
  const QString errors = deck.Validated ? main_->ErrorStatus(deck) : QString();
  fields_[0]->setText(!errors.isEmpty() ? errors
                      : deck.Built      ? QStringLiteral("Built")
                      : deck.Validated  ? QStringLiteral("Valid")
                                        : QStringLiteral("Not valid"));
  const int cards = deck.Run.CardsCount;
  fields_[1]->setText(deck.Validated || deck.Built
                          ? (cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards))
                          : QString());
  // A record of another script (a closed tab's deck) is not this deck's.
  TBuildRecord record = builds_.value(&deck);
  if (record.File != deck.FileName) record = TBuildRecord();
  fields_[2]->setText(deck.Built && record.When.isValid()
                          ? QStringLiteral("Last build: ") +
                                QLocale().toString(record.When.time(), QLocale::ShortFormat)
                          : QString());
  fields_[2]->setToolTip(record.When.isValid() ? QLocale().toString(record.When, QLocale::LongFormat) : QString());
  // A long folder would widen the whole window: its middle gives way, the tooltip has it whole.
  const QFontMetrics metrics = fields_[3]->fontMetrics();
  const QString folder = metrics.elidedText(record.Folder, Qt::ElideMiddle, metrics.averageCharWidth() * 48);
  fields_[3]->setText(record.Folder.isEmpty() ? QString() : QStringLiteral("Output: ") + folder);
  fields_[3]->setToolTip(record.Folder);
  for (QLabel* field : fields_) field->setVisible(!field->text().isEmpty());
}

void TMainActions::BuildFinished(const TDeck& deck, const QString& outputFolder) {
  TBuildRecord& record = builds_[&deck];
  record.When = QDateTime::currentDateTime();
  if (record.File != deck.FileName) record.Folder.clear();
  record.File = deck.FileName;
  if (!outputFolder.isEmpty()) record.Folder = outputFolder;
  DeckShown(deck);
}

void TMainActions::SetBusy(bool busy) {
  // As the tool panel: the commands wait for the work to end ("Cancel" stays
  // on the card panel).
  main_->menuBar()->setEnabled(!busy);
  toolBar_->setEnabled(!busy);
}

void TMainActions::SetToolPanelShown(bool shown) {
  if (TToolPanel* panel = main_->ToolPanel()) panel->setVisible(shown);
}

QList<TActionEntry> TMainActions::MenuEntries() const {
  QList<TActionEntry> entries;
  std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                         const QString& path) {
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const QString here =
          path.isEmpty() ? ActionPlainText(a->text()) : path + QStringLiteral(" > ") + ActionPlainText(a->text());
      if (a->menu()) {
        walk(a->menu()->actions(), here);
      } else {
        entries.append({a, path});
      }
    }
  };
  walk(main_->menuBar()->actions(), QString());
  return entries;
}

TfrmFindAction* TMainActions::ShowFindAction() {
  FillWindowMenu();
  UpdateEditorCommands(main_->EditorCommands(), main_->CurrentEditor());
  auto* dialog = new TfrmFindAction(main_, MenuEntries());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
  dialog->Filter()->setFocus();
  return dialog;
}
