#pragma once

#include <QString>
#include <memory>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "output/u_TBuildOutputs.h"
#include "platform/u_HeadlessUiHost.h"

class TCardFilePipeline;
class TPdfPagePipeline;
class TLog;

// One script taken through validation and the build without a window, as
// the command line and the benchmarks do it: the deck, its engine and the
// build outputs stay together for the outputs written afterwards.
struct TScriptRunOptions {
  QString OutputFolder;  // the "/OUTPUT=" folder (SAVE names without a folder go there)
  QString Range;         // "/RANGE=": the cards built and written
  int Dpi = 0;           // 0: as the script says
  double Oversample = 1.0;
  QString NameLabel;     // "/NAME=": a label the script must define
  QString InstanceId;    // names the card store
  bool BoxHints = false;  // "/HINTS": text and picture boxes outlined on the cards
  // Per-card files written while the cards are drawn (not owned; a single
  // build only, never a section cycle).
  TCardFilePipeline* CardFiles = nullptr;
  // The PDF's pages painted while the cards are drawn (the same terms).
  TPdfPagePipeline* PdfPages = nullptr;
};

struct TScriptRun {
  std::unique_ptr<TDeck> Deck;
  std::unique_ptr<TBuildOutputs> Outputs;
  std::unique_ptr<TEngine> Engine;
  // Nobody watches: questions get their safe answers, and they and the
  // messages go to the run's log.
  std::unique_ptr<THeadlessUiHost> Host;
  std::unique_ptr<TUiHostBuildEvents> Events;
};

// BadSwitch: a command-line value does not suit the validated script (an
// unknown "/NAME=" label, a "/DPI=" past the largest bitmap); nothing was built.
enum class TScriptRunResult { Built, Unreadable, NotValid, NotBuilt, BadSwitch };

// Reads, validates and builds the script; messages go to the log.
TScriptRunResult ValidateAndBuild(const QString& script, const TScriptRunOptions& options, TLog& log, TScriptRun& run);

// Its steps, for a run that builds the script more than once (the section
// cycle): reading the script into `text` and making the deck, its engine and
// outputs (false, logged, when the script cannot be read); and building the
// deck once validated, with the command line's values in place of the script's.
bool OpenScriptRun(const QString& script, const TScriptRunOptions& options, TLog& log, TScriptRun& run, QString& text);
TScriptRunResult BuildValidatedRun(const QString& script, const TScriptRunOptions& options, TLog& log,
                                   TScriptRun& run);

// Card-sized buffers (a few MB each) come and go for every card of a batch
// run; kept in the process's heap instead of being handed back to the
// system each time, they cost no page faults the next time round (three
// times faster image saving on a virtual machine). Called once, first thing.
void KeepFreedMemoryForBatchRuns();
