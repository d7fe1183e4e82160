// The main window's Validate and Build actions, the busy state, the build
// range and the card panel with its navigation.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_BuildGuard.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_TLog.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmTable.h"
#include "ui/u_LinkEditors.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmDirect.h"
#include "ui/u_frmLog.h"
#include "ui/u_frmReport.h"
#include "ui/u_frmSections.h"

void TfrmMain::Validate() {
  if (TScriptEditor* editor = CurrentEditor()) ValidateScript(editor->Text());
}

void TfrmMain::ValidateScript(const QString& text) {
  TDeck* d = CurrentDeck();
  if (!d || !CurrentEditor() || !CanStartBuild()) return;
  // The data editors' changes are what the link pass must read.
  linkEditors_->SaveModified(*d);
  {
    const TBuildGuard guard;
    engine_.ValidateDeck(*d, text);
  }
  // The wrong lines are marked at once, not at the next caret move.
  if (assist_) assist_->RefreshMarks(EditorOfDeck(d));
  UpdateDeckActions(*d);
  // A validation stopped by a wrong line (a label's) ends on where it is,
  // not on the step it stopped in.
  if (!d->Validated && engine_.Log()) {
    const QString errors = ErrorStatus(*d);
    if (!errors.isEmpty()) engine_.Log()->SetStatus(errors);
  }
  // The status line's tip gives the first wrong line's whole message.
  const QString first = FirstErrorMessage(*d);
  if (!first.isEmpty() && labLog_) labLog_->SetHint(ErrorStatus(*d) + QStringLiteral("\n\n") + first);
  RefreshTodoList();
  ListPlaceholders(*d);
  if (d->Status().BuildAfterValidate()) {
    d->Status().SetBuildAfterValidate(false);
    Build();
  }
  // A last SECTION line with the A flag builds the cycle at once; the
  // validations of the cycle itself start none.
  if (sections_ && sections_->isVisible() && d->Script.SectionAuto && !sections_->CycleRunning())
    sections_->CycleBuild();
}

void TfrmMain::Build() {
  TDeck* d = CurrentDeck();
  if (!d || !CanStartBuild() || !d->Validated || !SaveBeforeBuild()) return;
  BuildValidatedDeck();
}

bool TfrmMain::SaveBeforeBuild() {
  // Saving first: with "autosavetabs" every tab, stopping the saves (and the
  // build) at the first that is not saved.
  if (!DMBase().AutoSave) return true;
  if (decks_.size() > 1 && DMBase().AutoSaveTabs) {
    const int active = pcEdit_->currentIndex();
    bool allSaved = true;
    for (int page = 0; page < pcEdit_->count(); ++page) {
      pcEdit_->setCurrentIndex(page);
      TabChanged();
      if (allSaved && !SaveDeck()) allSaved = false;
    }
    pcEdit_->setCurrentIndex(active);
    TabChanged();
    if (!allSaved) return false;
  } else if (!SaveDeck()) {
    return false;
  }
  return true;
}

int TfrmMain::BuildsOfAllRuns() const {
  return IntOption(QStringLiteral("run_global"));
}

void TfrmMain::BuildValidatedDeck() {
  TDeck* d = CurrentDeck();
  if (!d || !CanStartBuild() || !d->Validated) return;
  TDMData* store = d->Store();
  const int card = CurrentCard();
  const int count = std::max(1, d->Script.CardsCount);
  d->FirstCard = std::clamp(GetRangeStart(), 1, count);
  d->LastCard = std::clamp(GetRangeEnd(), 1, count);

  // A store that is re-created per build stays closed until its first build.
  if (store && !store->IsOpen()) store->OpenStore();
  const int savedBefore = SavedFileCount();
  // The build counts itself before it starts: INFO's L and G read the
  // counters while it runs.
  ++buildsThisRun_;
  SetOption(QStringLiteral("run_global"), QString::number(BuildsOfAllRuns() + 1));
  SetBusy(true, true);
  {
    const TBuildGuard guard;
    engine_.BuildDeck(*d);
  }
  SetBusy(false, false);
  // The status bar tells when the deck was built and where its files went.
  const QString output =
      SavedFileCount() > savedBefore ? QFileInfo(SavedFile(SavedFileCount() - 1)).absolutePath() : d->OutputFolder;
  mainActions_->BuildFinished(*d, output);

  // The card shown stays, unless this build's range left it out (the last
  // RENDER line's range, say): then the range's first card, which it drew.
  const bool built = card >= d->FirstCard && card <= d->LastCard;
  if (store && !store->LocateCard(built ? card : d->FirstCard)) store->First();
  if (TfrmReport* report = PreviewWindow(d)) report->SetOversample(d->Geometry.Oversample);
  // The files the build read (the pictures) join those validation listed;
  // the keys are those the build defined, handed to the deck.
  d->ShowTraces(d->UsedFilesText(), *d->HtmlKeys);
  if (staleDeck_ == d) staleDeck_ = nullptr;
  if (d->Built && d->Status().BuildCompleted()) NoteCardsBuilt(*d, d->FirstCard, d->LastCard);
  RefreshDeckCompare();
  UpdateNavigation(true);
  UpdateDeckActions(*d);
  if (assist_) assist_->RefreshMarks(EditorOfDeck(d));
  RefreshTagList();
  VirtualTableAfterBuild(*this, *d);
  if (BoolOption(QStringLiteral("beep_build"))) QApplication::beep();
}

void TfrmMain::ValidateAndBuild() {
  if (Action(QStringLiteral("actValidate"))->isEnabled()) Validate();
  uiHost_.ProcessMessages();
  if (Action(QStringLiteral("actBuild"))->isEnabled()) Build();
}

void TfrmMain::ValidateAndBuildText(const QString& text) {
  if (Action(QStringLiteral("actValidate"))->isEnabled()) ValidateScript(text);
  uiHost_.ProcessMessages();
  if (Action(QStringLiteral("actBuild"))->isEnabled()) BuildValidatedDeck();
}

bool TfrmMain::CanStartBuild() const {
  return !busy_ && !TBuildGuard::BuildRunning();
}

void TfrmMain::StopBuild() {
  // The deck being built is the current one: the tabs are locked while it builds.
  if (TDeck* d = CurrentDeck()) d->Status().SetBuilding(false);
}

void TfrmMain::FinishPendingClose() {
  if (!closePending_) return;
  closePending_ = false;
  // After the build's own events have run out.
  QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmMain::SetBusy(bool busy, bool withCancel) {
  uiHost_.SetBusy(busy, withCancel);
}

int TfrmMain::GetRangeStart() const {
  bool ok = false;
  const int n = edStart_->text().trimmed().toInt(&ok);
  return ok ? n : 1;
}

int TfrmMain::GetRangeEnd() const {
  bool ok = false;
  const int n = edEnd_->text().trimmed().toInt(&ok);
  const TDeck* d = CurrentDeck();
  return ok ? n : (d ? d->Script.CardsCount : 1);
}

void TfrmMain::SetRangeStart(const QString& text) {
  edStart_->setText(text);
}

void TfrmMain::SetRangeEnd(const QString& text) {
  edEnd_->setText(text);
}

void TfrmMain::RangeAll() {
  TDeck* d = CurrentDeck();
  if (!d || d->Script.CardsCount <= 0) return;
  d->SetFirstCard(1);
  d->SetLastCard(d->Script.CardsCount);
}

// ---------------------------------------------------------------------------
// Card panel and navigation

int TfrmMain::CurrentCard() const {
  const TDeck* d = CurrentDeck();
  return d && d->Store() ? d->Store()->CardNumberOrOne() : 1;
}

void TfrmMain::ShowCardPicture() {
  const TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  const bool any = store && !store->IsEmpty();
  dbtNum_->setText(any ? QString::number(store->CurrentCardNumber()) : QString());
  const QImage picture = any && chkPreview_->isChecked() ? store->CardImage() : QImage();
  const bool stale = CardPictureStale();
  dbiCard_->setToolTip(stale ? QStringLiteral("Not built: the script has an error. The card is from the last build.")
                             : QString());
  if (picture.isNull()) {
    dbiCard_->setPixmap(QPixmap());
    return;
  }
  const QImage scaled = picture.scaled(dbiCard_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!stale) {
    dbiCard_->setPixmap(QPixmap::fromImage(scaled));
    return;
  }
  // The last build's card, faded into the panel: not to be taken for the
  // picture of the script as it is.
  QPixmap faded(scaled.size());
  faded.fill(dbiCard_->palette().color(QPalette::Window));
  QPainter painter(&faded);
  painter.setOpacity(0.35);
  painter.drawImage(0, 0, scaled);
  // A warning sign in its top right corner says so without the tip, in
  // either theme (a faded light card on a dark panel is grey, not pale).
  const int margin = fontMetrics().height() / 4;
  const int side = std::min(fontMetrics().height() * 3 / 2, std::min(faded.width(), faded.height()) / 3);
  if (side > 0) {
    painter.setOpacity(1);
    painter.drawPixmap(faded.width() - side - margin, margin,
                       style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
  }
  painter.end();
  dbiCard_->setPixmap(faded);
}

void TfrmMain::UpdateNavigation(bool refreshPreviewWindow) {
  TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  const bool empty = !store || store->IsEmpty();
  const bool first = empty || store->IsFirstRecord();
  const bool last = empty || store->IsLastRecord();
  Action(QStringLiteral("actMoveFirst"))->setEnabled(!first && !busy_);
  Action(QStringLiteral("actMovePrior"))->setEnabled(!first && !busy_);
  Action(QStringLiteral("actMoveNext"))->setEnabled(!last && !busy_);
  Action(QStringLiteral("actMoveLast"))->setEnabled(!last && !busy_);
  ShowCardPicture();
  if (direct_ && direct_->isVisible() && store && !empty) direct_->SetCard(store->CurrentCardNumber());
  if (TfrmReport* report = PreviewWindow(d)) {
    report->ShowCurrentCard();
    if (refreshPreviewWindow) report->UpdateNavButtons();
  }
  if (TfrmLog* log = LogWindow(d)) log->RefreshValues();
}

void TfrmMain::MoveCard(int step) {
  TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  if (!store || busy_) return;
  switch (step) {
    case 0:
      store->First();
      break;
    case 1:
      store->Prior();
      break;
    case 2:
      store->Next();
      break;
    default:
      store->Last();
      break;
  }
  // With "Auto build" a card built before the last edit is built again
  // before it is shown, never shown as the older script drew it.
  if (ShownCardOutdated()) {
    BuildShownCard(*d);
    return;
  }
  UpdateNavigation(true);
}
