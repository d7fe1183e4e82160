// The single-card build of the card panel and the automatic rebuilds that
// run it: after edits with "Auto build", and on caret moves with "Partial";
// then the cards near the shown one, built ahead while the window is idle.
#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "foundation/u_BuildGuard.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_RunFiles.h"
#include "mainwindow/u_WindowBuildEvents.h"
#include "mainwindow/u_frmMain.h"
#include "platform/u_HeadlessUiHost.h"
#include "ui/u_ScriptEditor.h"

namespace {

// The host while a card is built ahead of the shown one: no window event
// comes in during the card (the window handles them between two cards),
// nobody is asked, the log and the status line stay as they are. A message
// or a question is noted: the card is then built again when it is shown, so
// that the user sees what the build has to say.
class TAheadBuildHost : public IUiHost {
 public:
  void ShowMessage(const QString&, TUiMessageKind) override { spoke_ = true; }
  TUiAnswer Ask(const QString&, TUiButtons buttons, TUiMessageKind) override {
    spoke_ = true;
    return THeadlessUiHost::SafeAnswer(buttons);
  }
  void ProcessMessages() override {}
  void SetBusy(bool, bool) override {}
  bool IsQuiet() const override { return true; }
  bool IsSilent() const override { return true; }
  bool IsInteractive() const override { return false; }
  bool Spoke() const { return spoke_; }

 private:
  bool spoke_ = false;
};

}  // namespace

void TfrmMain::CreateCardTools() {
  ConnectCommand("actBuildCard", [this] { BuildCard(); });
  autoBuildTimer_ = new QTimer(this);
  autoBuildTimer_->setSingleShot(true);
  autoBuildTimer_->setInterval(kAutoBuildDelayMs);
  connect(autoBuildTimer_, &QTimer::timeout, this, [this] { BuildEditedCard(); });
  aheadTimer_ = new QTimer(this);
  aheadTimer_->setSingleShot(true);
  aheadTimer_->setInterval(0);
  connect(aheadTimer_, &QTimer::timeout, this, [this] { BuildNextCardAhead(); });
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
  if (!CanStartBuild()) {
    // A build of the whole deck or a preview runs (its events let the
    // timer in): the card is built after it.
    ScheduleEditedCard(*d);
    return;
  }
  // A step since the edit built the shown card already.
  if (!CardIsCurrent(CurrentCard()))
    BuildShownCard(*d);
  else if (aheadCards_.empty())
    StartBuildingAhead(*d);
  if (TScriptEditor* editor = EditorOfDeck(d)) editor->setFocus();
}

void TfrmMain::BuildShownCard(TDeck& d) {
  BuildCard();
  // A script error leaves the cards of the last build: the panel shows
  // them faded, not as the picture of the script as it is now.
  const TDeck* stale = d.Built ? nullptr : &d;
  if (stale != staleDeck_) {
    staleDeck_ = stale;
    ShowCardPicture();
  }
  if (d.Built) StartBuildingAhead(d);
}

bool TfrmMain::ShownCardOutdated() const {
  const TDeck* d = CurrentDeck();
  return d && IsAutoBuild() && !busy_ && !singleCardBuild_ && staleDeck_ != d && d->Store() && !d->Store()->IsEmpty() &&
         !CardIsCurrent(CurrentCard());
}

void TfrmMain::NoteSourceEdited() {
  ++sourceEdits_;
  aheadCards_.clear();
}

void TfrmMain::NoteCardsBuilt(const TDeck& deck, int first, int last) {
  const int count = std::max(deck.Script.CardsCount, 0);
  if (freshDeck_ != &deck || freshEdits_ != sourceEdits_ || freshCards_.size() != size_t(count)) {
    freshDeck_ = &deck;
    freshEdits_ = sourceEdits_;
    freshCards_.assign(size_t(count), false);
  }
  for (int n = std::max(first, 1); n <= std::min(last, count); ++n) freshCards_[size_t(n - 1)] = true;
}

void TfrmMain::ForgetCardsBuilt(const TDeck& deck) {
  if (freshDeck_ != &deck) return;
  freshDeck_ = nullptr;
  freshCards_.clear();
  aheadCards_.clear();
}

bool TfrmMain::CardIsCurrent(int card) const {
  return freshDeck_ && freshDeck_ == CurrentDeck() && freshEdits_ == sourceEdits_ && card >= 1 &&
         card <= int(freshCards_.size()) && freshCards_[size_t(card - 1)];
}

void TfrmMain::StartBuildingAhead(const TDeck& deck) {
  aheadCards_.clear();
  const TDMData* store = deck.Store();
  const int count = deck.Script.CardsCount;
  // A store on the disk is for decks too big for the memory: nothing more
  // is written there than the user asked for; a partial build draws only
  // part of each card; batch commands run outside programs.
  if (!store || store->StorageKind() != TDMData::kMemoryStore || IsPartial() || deck.BatchCommands.Count() > 0 ||
      count < 2)
    return;
  const qint64 cardBytes = std::max<qint64>(EstimatedDeckBytes(deck) / count, 1);
  const qint64 limit = std::min<qint64>(std::clamp(IntOption(QStringLiteral("autobuild_ahead")), 0, count - 1),
                                        kAutoBuildAheadBytes / cardBytes);
  const int shown = CurrentCard();
  for (int step = 1; qint64(aheadCards_.size()) < limit && (shown + step <= count || shown - step >= 1); ++step) {
    for (const int card : {shown + step, shown - step})
      if (card >= 1 && card <= count && qint64(aheadCards_.size()) < limit && !CardIsCurrent(card))
        aheadCards_.push_back(card);
  }
  if (!aheadCards_.empty()) aheadTimer_->start();
}

void TfrmMain::BuildNextCardAhead() {
  TDeck* d = CurrentDeck();
  TDMData* store = d ? d->Store() : nullptr;
  // Whatever came in since the work began ends it: an edit, another tab, a
  // build, a script error, "Auto build" switched off.
  if (!store || d != freshDeck_ || freshEdits_ != sourceEdits_ || !d->Built || !IsAutoBuild() || !CanStartBuild() ||
      singleCardBuild_ || AutoBuildPending() || staleDeck_ == d || IsPartial()) {
    aheadCards_.clear();
    return;
  }
  if (aheadCards_.empty()) return;
  const int card = aheadCards_.front();
  aheadCards_.erase(aheadCards_.begin());
  if (!CardIsCurrent(card)) {
    const int shown = CurrentCard();
    const int first = d->FirstCard;
    const int last = d->LastCard;
    const int asked = OutputRequests();
    const int saved = SavedFileCount();
    const bool progress = engine_.ShowProgress();
    const bool logOn = log_.Enabled();
    TAheadBuildHost host;
    SetUiHost(&host);
    buildEvents_->SetHost(host);
    HoldOutputs(true);
    log_.SetEnabled(false);
    engine_.SetShowProgress(false);
    singleCardBuild_ = true;
    d->SetFirstCard(card);
    d->SetLastCard(card);
    {
      const TBuildGuard guard;
      engine_.BuildDeck(*d);
    }
    d->SetFirstCard(first);
    d->SetLastCard(last);
    singleCardBuild_ = false;
    engine_.SetShowProgress(progress);
    log_.SetEnabled(logOn);
    HoldOutputs(false);
    SetUiHost(&uiHost_);
    buildEvents_->SetHost(uiHost_);
    if (!store->LocateCard(shown)) store->First();
    // A card that meant to write a file or had something to say is built
    // again when it is shown, and the work ends: the cards after it would
    // most likely do the same.
    if (d->Built && d->Status().BuildCompleted() && OutputRequests() == asked && SavedFileCount() == saved &&
        !host.Spoke())
      NoteCardsBuilt(*d, card, card);
    else
      aheadCards_.clear();
    if (OnCardBuiltAhead) OnCardBuiltAhead(card);
  }
  if (!aheadCards_.empty()) aheadTimer_->start();
}

bool TfrmMain::IsAutoBuild() const {
  return chkAutoBuild_->isChecked();
}

bool TfrmMain::IsPartial() const {
  return chkPartial_->isChecked();
}

void TfrmMain::BuildCard() {
  if (!CanStartBuild() || singleCardBuild_ || !CurrentDeck()) return;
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
  // The linked data changed: every card may be another.
  NoteSourceEdited();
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
