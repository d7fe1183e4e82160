// The single-card build of the card panel and the automatic rebuilds that
// run it: after edits with "Auto build", and on caret moves with "Partial".
#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <utility>

#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_ScriptEditor.h"

void TfrmMain::CreateCardTools() {
  ConnectCommand("actBuildCard", [this] { BuildCard(); });
  autoBuildTimer_ = new QTimer(this);
  autoBuildTimer_->setSingleShot(true);
  autoBuildTimer_->setInterval(kAutoBuildDelayMs);
  connect(autoBuildTimer_, &QTimer::timeout, this, [this] { BuildEditedCard(); });
}

void TfrmMain::ScheduleEditedCard(const TDeck& deck) {
  autoBuildDeck_ = &deck;
  autoBuildTimer_->start();
}

bool TfrmMain::AutoBuildPending() const {
  return autoBuildTimer_->isActive();
}

bool TfrmMain::CardPictureStale() const {
  return staleDeck_ && staleDeck_ == CurrentDeck();
}

void TfrmMain::BuildEditedCard() {
  TDeck* d = CurrentDeck();
  // Another tab came forward since the edit: its deck was not edited.
  if (!d || d != std::exchange(autoBuildDeck_, nullptr) || !IsAutoBuild() || singleCardBuild_) return;
  if (busy_) {
    // A build of the whole deck runs (its events let the timer in): the
    // card is built after it.
    ScheduleEditedCard(*d);
    return;
  }
  BuildCard();
  // A script error leaves the cards of the last build: the panel shows
  // them faded, not as the picture of the script as it is now.
  const TDeck* stale = d->Built ? nullptr : d;
  if (stale != staleDeck_) {
    staleDeck_ = stale;
    ShowCardPicture();
  }
  if (TScriptEditor* editor = EditorOfDeck(d)) editor->setFocus();
}

bool TfrmMain::IsAutoBuild() const {
  return chkAutoBuild_->isChecked();
}

bool TfrmMain::IsPartial() const {
  return chkPartial_->isChecked();
}

void TfrmMain::BuildCard() {
  if (busy_ || singleCardBuild_ || !CurrentDeck()) return;
  singleCardBuild_ = true;
  const int card = CurrentCard();
  // No progress meters and no jump to the script for one card.
  const bool progress = engine_.ShowProgress();
  engine_.SetShowProgress(false);
  const bool noShowScript = DMBase().NoShowScript;
  DMBase().SetNoShowScript(true);
  Validate();
  if (Action(QStringLiteral("actBuild"))->isEnabled()) {
    SetRangeStart(QString::number(card));
    SetRangeEnd(QString::number(card));
    Build();
  }
  DMBase().SetNoShowScript(noShowScript);
  engine_.SetShowProgress(progress);
  UpdateNavigation(false);
  singleCardBuild_ = false;
}

void TfrmMain::AutoBuildCard() {
  if (!IsAutoBuild() || singleCardBuild_) return;
  const bool logOn = log_.Enabled();
  log_.SetEnabled(false);
  Validate();
  if (Action(QStringLiteral("actBuild"))->isEnabled()) BuildCard();
  log_.SetEnabled(logOn);
}

void TfrmMain::CaretMoved() {
  if (IsPartial() && IsAutoBuild() && !singleCardBuild_) BuildCard();
}
