#include "mainwindow/u_MainActions.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string_view>

#include "deck/u_DMData.h"
#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "mainwindow/u_CommandTable.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ToolPanel.h"

TMainActions::TMainActions(TfrmMain* main) : QObject(main), main_(main) {
  setObjectName(QStringLiteral("mainActions"));
  // Commands of their own: the card preview, the tool panel and "Find action".
  if (QAction* preview = main->Action(QStringLiteral("actCardPreview")))
    connect(preview, &QAction::triggered, this, [this] {
      if (TDeck* d = main_->CurrentDeck()) d->ShowCardPreview(true);
    });
  QAction* panel = main->Action(QStringLiteral("actShowToolPanel"));
  panel->setCheckable(true);
  connect(panel, &QAction::toggled, this, [this](bool on) {
    main_->SetOption(QStringLiteral("tool_panel"), on ? QStringLiteral("1") : QStringLiteral("0"));
    SetToolPanelShown(on);
  });
  // Box hints: a setting of the window, kept between runs.
  if (QAction* hints = main->Action(QStringLiteral("actBoxHints"))) {
    hints->setCheckable(true);
    connect(hints, &QAction::toggled, this, [this](bool on) {
      main_->SetOption(QStringLiteral("box_hints"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    hints->setChecked(main->BoolOption(QStringLiteral("box_hints")));
  }
  if (QAction* find = main->Action(QStringLiteral("actFindAction")))
    connect(find, &QAction::triggered, this, [this] { ShowFindAction(); });

  BuildMenus();
  BuildToolBar();
  BuildStatusFields();
  KeepToolTips();
  panel->setChecked(main->BoolOption(QStringLiteral("tool_panel")));
  SetToolPanelShown(panel->isChecked());
}

void TMainActions::KeepToolTips() {
  static const QRegularExpression named(QStringLiteral("\\{(act\\w+)\\}"));
  for (const TActionEntry& entry : MenuEntries()) {
    QAction* a = entry.Action;
    // A tooltip of its own ("Build deck" says what to press while it is greyed) stays.
    const QString own = a->toolTip() != ActionPlainText(a->text()) ? a->toolTip() : QString();
    // The items of the editor's menus say where they stand.
    if (a->statusTip().isEmpty()) a->setStatusTip(entry.MenuPath + QStringLiteral(" > ") + ActionPlainText(a->text()));
    const auto keysOf = [](const QAction* action) {
      QStringList keys;
      for (const QKeySequence& k : action->shortcuts()) keys.append(k.toString(QKeySequence::NativeText));
      return keys.join(QStringLiteral(", "));
    };
    QList<QAction*> named_actions;
    for (const QRegularExpressionMatch& m : named.globalMatch(own))
      if (QAction* other = main_->Action(m.captured(1))) named_actions.append(other);
    auto update = [this, a, own, keysOf] {
      QString tip = own.isEmpty() ? ActionPlainText(a->text()) : own;
      if (tip.contains(u'{')) {
        // The keys of the commands it names, as the scheme in force has them.
        for (const QRegularExpressionMatch& m : named.globalMatch(own)) {
          const QAction* other = main_->Action(m.captured(1));
          const QString keys = other ? keysOf(other) : QString();
          tip.replace(m.captured(0), keys.isEmpty() ? QStringLiteral("no key") : keys);
        }
      } else {
        const QString keys = keysOf(a);
        if (!keys.isEmpty() && !tip.contains(keys)) tip += QStringLiteral(" (") + keys + u')';
      }
      if (a->toolTip() != tip) a->setToolTip(tip);
    };
    update();
    // Shortcuts given later (the key scheme, keys.txt, the window becoming
    // active) keep the tooltip true.
    connect(a, &QAction::changed, this, update);
    for (QAction* other : named_actions)
      if (other != a) connect(other, &QAction::changed, this, update);
  }
}

void TMainActions::BuildMenus() {
  const TKeyScheme scheme = main_->KeyScheme();
  const auto action = [this](const QString& name) { return main_->Action(name); };
  for (const QString& path : TopMenuPaths()) {
    if (path == QLatin1String("Insert")) {
      // The insert menu is the one the tool panel's "Insert" button pops up.
      QAction* insert = main_->Action(QStringLiteral("actInsert"));
      QMenu* menu = main_->InsertMenu();
      insert->setText(MenuTitle(path, scheme));
      insert->setMenu(menu);
      menu->setTitle(insert->text());
      main_->menuBar()->addAction(insert);
      menus_.insert(path, menu);
      continue;
    }
    QMenu* menu = main_->menuBar()->addMenu(MenuTitle(path, scheme));
    menu->setObjectName(path);
    if (path == QLatin1String("Edit")) {
      // The editor's own commands lead the menu, enabled by the editor's state.
      menu->addActions(main_->EditorCommands());
      connect(menu, &QMenu::aboutToShow, this,
              [this] { UpdateEditorCommands(main_->EditorCommands(), main_->CurrentEditor()); });
    }
    FillMenuFromTable(menu, path, action, scheme, &menus_);
  }
  windowMenu_ = menus_.value(QStringLiteral("Window"));
  connect(windowMenu_, &QMenu::aboutToShow, this, [this] { FillWindowMenu(); });
  FillWindowMenu();
}

void TMainActions::ApplyKeyScheme(TKeyScheme scheme) {
  for (auto it = menus_.cbegin(); it != menus_.cend(); ++it) it.value()->setTitle(MenuTitle(it.key(), scheme));
  if (QAction* insert = main_->Action(QStringLiteral("actInsert")))
    insert->setText(MenuTitle(QStringLiteral("Insert"), scheme));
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
  for (const TCommandDef& row : CommandTable())
    if (row.Menu == std::string_view("Window") && row.Id != std::string_view("actCardPreview"))
      if (QAction* a = main_->Action(QString::fromLatin1(row.Id))) windowMenu_->addAction(a);
}

void TMainActions::BuildToolBar() {
  // The toolbar stands at the right of the menu bar, in its row, with icons
  // as high as the menus' text: a row of its own would take the editor's
  // lines on a small screen.
  QMenuBar* menus = main_->menuBar();
  toolBar_ = new QToolBar(QStringLiteral("Main toolbar"), menus);
  toolBar_->setObjectName(QStringLiteral("tbMain"));
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar_->setMovable(false);
  const int icon = menus->fontMetrics().height();
  toolBar_->setIconSize(QSize(icon, icon));
  menus->setCornerWidget(toolBar_, Qt::TopRightCorner);
  for (const char* name : ToolBarCommands()) {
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
  main_->setWindowModified(deck.Modified());

  // A deck with wrong lines says how many and where, as the status line does.
  const QString errors = deck.Validated ? main_->ErrorStatus(deck) : QString();
  // A record of another script (a closed tab's deck) is not this deck's.
  TBuildRecord record = builds_.value(&deck);
  if (record.File != deck.FileName) record = TBuildRecord();
  // A build cancelled or stopped short built only some of the cards: it is
  // not called built, and the count says how many there are.
  const bool stopped = deck.Built && record.Stopped;
  fields_[0]->setText(!errors.isEmpty() ? errors
                      : stopped         ? QStringLiteral("Build stopped")
                      : deck.Built      ? QStringLiteral("Built")
                      : deck.Validated  ? QStringLiteral("Valid")
                                        : QStringLiteral("Not valid"));
  const int cards = deck.Script.CardsCount;
  const TDMData* store = deck.Store();
  const int stored = store ? store->CardCount() : 0;
  fields_[1]->setText(stopped && stored < cards ? QStringLiteral("%1 of %2 cards built").arg(stored).arg(cards)
                      : deck.Validated || deck.Built
                          ? (cards == 1 ? QStringLiteral("1 card") : QStringLiteral("%1 cards").arg(cards))
                          : QString());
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
  record.Stopped = !deck.Status().BuildCompleted();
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
