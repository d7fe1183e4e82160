// The main window's side of the virtual table: its "Table" action, and the
// table opened on the current deck.
#include <QAction>

#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_SharedDialogs.h"

namespace {

void OpenTable(TfrmMain& main) {
  TTableModel& model = ProgramTable();
  if (!model.Deck()) model.SetDeck(main.CurrentDeck());
  model.SetCounterRunner(main.Engine().CounterRunner());
  TfrmTable& table = VirtualTableWindow(&main);
  table.AskSaveName = [&main] { return main.Dialogs().SavePictureDialog(); };
  table.show();
  table.raise();
  table.PrepareTable();
}

}  // namespace

void AddVirtualTableAction(TfrmMain& main) {
  // Made with the main window, so that its settings are read before any
  // validation sets its controls (TABLE).
  VirtualTableWindow(&main);
  if (QAction* a = main.Action(QStringLiteral("actTable")))
    QObject::connect(a, &QAction::triggered, &main, [&main] { OpenTable(main); });
}

void VirtualTableAfterBuild(TfrmMain& main, TDeck& deck) {
  if (deck.Script.HasTable) {
    OpenTable(main);
  } else if (TfrmTable* window = ExistingVirtualTableWindow(); window && window->isVisible()) {
    window->RefreshCardImages();
  }
}
