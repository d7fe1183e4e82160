// The main window's part of the linked data and the outside tools: the link
// pass's timer, and files dropped on the window. The actions
// themselves live in TMainLinkActions (u_MainLinkActions.cpp).
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "export/u_ScreentopJson.h"
#include "export/u_TgcSession.h"
#include "foundation/u_Function_Color.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/model/u_TTableModel.h"
#include "ui/u_LinkEditors.h"
#include "visual/u_WizNewText.h"
#include "visual/u_frmWizNew.h"

void TfrmMain::SetLinkTimer(bool on) {
  if (linkActions_) linkActions_->SetLinkTimer(on);
}

// The actions reach the data editors, the automatic layout, the new-deck
// wizard and the virtual table's deck records through these.
void TfrmMain::ConnectLinkActions() {
  TMainLinkActions& a = *linkActions_;
  a.OpenTextEditor = [this](TDeck& deck, const QString& file, const QString& hint) {
    LinkEditors().OpenText(deck, file, hint);
  };
  a.OpenWorkbookEditor = [this](TDeck& deck, const QString& file, const QString& sheet) {
    LinkEditors().OpenWorkbook(deck, file, sheet);
  };
  a.ShowDirectEditor = [this](TDeck&, int) { return ShowDirectEditor(true); };
  a.HideDirectEditor = [this] { ShowDirectEditor(false); };
  a.AutoLayoutMono = [this] { AutoLayout(false, false, false); };
  a.WizardScript = [this] {
    TfrmWizNew wizard(this);
    wizard.SetDeck(CurrentDeck());
    return ComposeStarterScript(wizard.Choices());
  };
  a.TableDecks = [] {
    QList<TDeckTGC> decks;
    for (const TDeckInfo& info : ProgramTable().DeckInfos)
      decks.append({info.Name, info.Range, info.BackRange, info.BackCard, ColorToHtml(info.Color)});
    return decks;
  };
  a.ScreentopDeckTexts = [] {
    const TTableModel& table = ProgramTable();
    return TScreentopDeckTexts{table.GetDeckNames(), table.GetDeckRanges(), table.GetDeckBacks(),
                               table.GetFrontOffsets(), table.GetBackOffsets()};
  };
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && !busy_) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.append(url.toLocalFile());
  if (files.isEmpty() || busy_) return;
  event->acceptProposedAction();
  linkActions_->DropFiles(files);
}
