#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include "ui/u_frmFindAction.h"

class QLabel;
class QMenu;
class QToolBar;
class TDeck;
class TfrmMain;
enum class TKeyScheme;

// The main window's menu bar, toolbar, "Find action", title and status bar
// fields. Every command is the main window's own QAction, made from the
// command table (the one the tool panel's buttons run), placed here in the
// menus and the toolbar by the table's menu paths.
class TMainActions : public QObject {
 public:
  explicit TMainActions(TfrmMain* main);

  QToolBar* ToolBar() const { return toolBar_; }
  // The deck now shown (or whose state changed): the title and the status fields.
  void DeckShown(const TDeck& deck);
  // A build of the deck has just ended; its outputs went to `outputFolder`
  // (empty when it wrote no file).
  void BuildFinished(const TDeck& deck, const QString& outputFolder);
  // The window's commands may not run while it is busy.
  void SetBusy(bool busy);
  // Every command the menu bar leads to, with its menu path.
  QList<TActionEntry> MenuEntries() const;
  // Opens "Find action" (window-modal) and returns it.
  TfrmFindAction* ShowFindAction();
  // The status fields: 0 the deck's state, 1 its cards, 2 the last build, 3 the last output.
  QString StatusField(int n) const;
  void SetToolPanelShown(bool shown);
  // The menus' titles (their Alt letters) in the key scheme.
  void ApplyKeyScheme(TKeyScheme scheme);

 private:
  void BuildMenus();
  // Every command of the menus gets a tooltip naming it and its shortcut.
  void KeepToolTips();
  void BuildToolBar();
  void BuildStatusFields();
  void FillWindowMenu();

  struct TBuildRecord {
    QString File;  // the script built
    QDateTime When;
    QString Folder;
    bool Stopped = false;  // cancelled, or stopped short of the range's end
  };
  TfrmMain* main_;
  QToolBar* toolBar_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QHash<QString, QMenu*> menus_;
  QLabel* fields_[4] = {};
  QHash<const TDeck*, TBuildRecord> builds_;
};
