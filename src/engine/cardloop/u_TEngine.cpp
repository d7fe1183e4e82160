/*
 * Sends messages to an optional log and picks, at each call, the collaborator set from outside or
 * a built-in fallback. Drawing state and line context come from the current run. BuildDeck
 * replaces that run, so a Style reference must not be kept across builds.
 */
#include "engine/cardloop/u_TEngine.h"

#include "engine/cardloop/u_BuildEvents.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildOutputs.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"

// Members initialise in declaration order, so headlessHost_ must stay declared before
// headlessEvents_, which dereferences it.
TEngine::TEngine(TLog* log)
    : log_(log),
      headlessHost_(std::make_unique<THeadlessUiHost>()),
      headlessEvents_(std::make_unique<TUiHostBuildEvents>(*headlessHost_)),
      buildRun_(std::make_unique<TBuildRun>()) {}

// Defined here because the header only forward-declares types the unique_ptr members delete.
TEngine::~TEngine() = default;

void TEngine::LogLine(const QString& message) const {
  if (!log_) return;
  if (logOnce_) {
    // The null character keeps "a" + "bc" distinct from "ab" + "c".
    const QString key = engineText_ + QChar(0) + message;
    if (loggedOnce_.contains(key)) return;
    loggedOnce_.insert(key);
  }
  log_->AddLineMessage(message, engineText_);
}

void TEngine::SetLogOnce(bool on) {
  logOnce_ = on;
  // Turning it off forgets them too.
  loggedOnce_.clear();
}

void TEngine::LogPlain(const QString& message) const {
  if (log_) log_->Add(message);
}

IBuildOutputs& TEngine::BuildOutputs() const {
  static TNullBuildOutputs none;
  return buildOutputs_ ? *buildOutputs_ : none;
}

IBuildEvents& TEngine::BuildEvents() const {
  return buildEvents_ ? *buildEvents_ : *headlessEvents_;
}

const TDispatchTable& TEngine::DispatchTable() const {
  return dispatchTable_ ? *dispatchTable_ : TDispatchTable::Standard();
}

TDrawState& TEngine::Style() const {
  return buildRun_->Style;
}

TLineContext& TEngine::Line() const {
  return buildRun_->Line();
}

TBuildRun& TEngine::StartObjectDrawing(TDeck& deck) {
  // Reused, not replaced: whatever is not reset below carries over.
  TBuildRun& run = *buildRun_;
  const TDeckSettings& settings = deck.BuildSettings();
  run.Style = TDrawState(settings);
  run.Result.HtmlFonts = deck.HtmlFonts;
  run.Result.HtmlKeys = deck.HtmlKeys;
  run.ResetCard(settings);
  run.Position.Tracks.Clear();
  run.Placement = TCardPlacement();
  run.StartObjectLines(deck);
  return run;
}
