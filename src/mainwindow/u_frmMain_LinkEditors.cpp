// The main window's side of the data editors of linked files and of the
// card row editor: what they are given of the window, and the card row
// editor following the link pass and the current card.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_SharedDialogs.h"
#include "ui/u_frmDirect.h"

void TfrmMain::CreateLinkEditors() {
  linkEditors_ = std::make_unique<TLinkEditors>(this);
  linkEditors_->MakeServices = [this](TDeck& deck) { return LinkEditorServices(deck); };
  linkEditors_->Message = [this](const QString& text) { uiHost_.ShowMessage(text); };

  direct_ = new TfrmDirect(this);
  TDirectServices& s = direct_->Services;
  s.AutoBuildOn = [this] { return chkAutoBuild_->isChecked(); };
  s.AutoBuildCard = [this] { AutoBuildCard(); };
  s.BuildCard = [this] { BuildCard(); };
  s.ChoosePicture = [this](const QString& start) {
    if (!start.isEmpty()) dialogs_->SetOpenDialogFolder(QFileInfo(start).absolutePath());
    return dialogs_->OpenPictureDialog();
  };
  s.WorkFolder = [this] { return CurrentDeck() ? CurrentDeck()->WorkFolder : QString(); };
  s.BeforeWrite = [this](const QString& file) {
    if (TDeck* d = CurrentDeck()) d->BackupFile(file);
  };
  // Closed by its title bar: "Edit" comes up, as when it is clicked again.
  s.Closed = [this] { Action(QStringLiteral("actDirectEdit"))->setChecked(false); };
}

TLinkEditorServices TfrmMain::LinkEditorServices(TDeck& deck) {
  TLinkEditorServices s;
  TDeck* d = &deck;
  // The editor's buttons act on its own deck, which is the current one while
  // its tab is shown; another tab's deck is left alone.
  const auto current = [this, d] { return CurrentDeck() == d; };
  s.Validate = [this, current] {
    if (current()) Validate();
  };
  s.Build = [this, current] {
    if (current() && Action(QStringLiteral("actBuild"))->isEnabled()) Build();
  };
  s.ValidateAndBuild = [this, current] {
    if (current()) ValidateAndBuild();
  };
  s.BuildEnabled = [this, current] { return current() && Action(QStringLiteral("actBuild"))->isEnabled(); };
  s.SetRangeToCard = [d, current](int card) {
    if (!current()) return;
    if (TDMData* store = d->Store()) store->LocateCard(card);
    d->SetFirstCard(card);
    d->SetLastCard(card);
  };
  // A changed row ends the deck's validity; the unsaved mark follows the
  // editor's own state (TLinkEditors makes each editor a source of it).
  s.MarkDeckModified = [d] { d->SetValidBuilt(false, false); };
  s.BeforeWrite = [d](const QString& file) { d->BackupFile(file); };
  s.RtfEditorPath = [this] { return Option(QStringLiteral("editor_rtf")); };
  s.RunModal = [this](QDialog& dialog) { return uiHost_.RunModal(dialog); };
  return s;
}

void TfrmMain::SetRowEditorFile(const QString& file, const QString& sheet) {
  if (!direct_) return;
  direct_->SetFileName(file);
  direct_->SetSheetName(sheet);
}

void TfrmMain::SetRowEditorMultiField(const QString& field) {
  if (direct_) direct_->SetMultiField(field);
}

void TfrmMain::ClearDirectEditor() {
  if (!direct_) return;
  direct_->SetFileName(QString());
  direct_->SetSheetName(QString());
  direct_->SetMultiField(QString());
}

bool TfrmMain::ShowDirectEditor(bool on) {
  if (!on) {
    direct_->CommitPending();
    direct_->hide();
    direct_->FreeBoxes();
    return false;
  }
  if (!Action(QStringLiteral("actBuild"))->isEnabled()) Validate();
  TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  if (!Action(QStringLiteral("actBuild"))->isEnabled() || !store || store->IsEmpty()) {
    uiHost_.ShowMessage(QStringLiteral("Please build the deck before continuing"));
    return false;
  }
  // No workbook to edit: the caller opens a CSV link's editor or says there is no link file.
  if (!direct_->LoadSheet()) return false;
  direct_->SetCard(0);  // the boxes are new: the current card fills them
  direct_->show();
  direct_->SetCard(store->CurrentCardNumber());
  direct_->ShowCardRow();
  return true;
}
