#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "engine/cardloop/u_ExecHandlers.h"
#include "foundation/u_TStringListD.h"

class TDeck;
class TLineContext;
class TDrawBitmap;
class TLog;
class TValidation;
class IValidationUi;
class ILinkPass;
class IBuildOutputs;
class IBuildEvents;
class IUiHost;
class TDispatchTable;
struct TFunctionCall;
struct TBuildRun;
struct TDrawState;
struct TLogWrite;

// What a label function receives once the common handling has run: the
// argument text as written between the parentheses and the arguments split
// at commas and substituted.
struct TFunctionArgs {
  QString Text;
  TStringListD Items;
};

// What a frame function receives: the label's name as the definition has it
// (square brackets included), its base name (without them), the parameters
// split at commas and the whole value text at the moment of the call.
struct TFrameCall {
  QString LabelName;
  QString BaseName;
  TStringListD Params;
  QString Value;
};

// The script engine: the one object that validates, expands and builds
// decks. It holds no deck; every operation receives the deck it works on.
// Its own state is the log it writes to, the origin of the script line being
// handled (the prefix of every message), the script-valid flag that every
// error clears and the state of the running (or last) build. The methods are
// grouped by family in files of their own (u_TEngine_<Family>.cpp in the
// engine folders).
class TEngine {
 public:
  explicit TEngine(TLog* log = nullptr);
  ~TEngine();
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  // ---- Engine state ----
  TLog* Log() const { return log_; }
  void SetLog(TLog* log) { log_ = log; }
  bool Valid() const { return valid_; }
  void SetValid(bool valid) { valid_ = valid; }
  // The origin of the script line being handled.
  const QString& EngineText() const { return engineText_; }
  void SetEngineText(const QString& text) { engineText_ = text; }
  // A message prefixed by the current line's origin; a message alone.
  void LogLine(const QString& message) const;
  // While on, a message a line has already given is not given again:
  // validation works its labels out more than once, and each wrong call or
  // warning is reported once. Turning it on forgets the messages given.
  void SetLogOnce(bool on);
  void LogPlain(const QString& message) const;
  // A seed drawn from the clock by "SEED=0" is shown to the user here (the
  // main window's seed page); nothing happens without a receiver.
  std::function<void(quint32 seed)> OnSeedDrawn;

  // ---- Labels (engine/labels) ----
  // The label pass over the deck's working lines; step 0 is the first run,
  // 1 the second (which logs its errors and splits lines at the pilcrow).
  // Returns the valid flag. With a validation, the lines of the errors the
  // second step reports are marked as that validation marks wrong lines.
  bool LabelPass(TDeck& deck, int step, TValidation* run = nullptr);
  // Joins the values that run over several lines ("{" ... "}"); false when
  // one is not closed.
  bool JoinMultiLineValues(TDeck& deck, int step);

  // ---- Label functions (engine/labels/u_TEngine_Functions.cpp) ----
  // The text with every call of a label function replaced by its result,
  // innermost calls first; the functions read and change the state of the
  // line context they are handed (the deck's own in validation and the
  // windows, the run's in a build).
  QString ExpandFunctions(TLineContext& ctx, const QString& text);
  // Runs the call found in the text and puts its result in place of it.
  QString DispatchFunction(TLineContext& ctx, const QString& text, const TFunctionCall& call);

  // A label function's own work; the common handling (split, substitution,
  // argument count, quoting) is done by the dispatcher.
  using TLabelFunction = std::function<QString(TEngine& engine, TLineContext& ctx, const TFunctionArgs& args)>;
  // Replaces the handler of the label function of that row (1..60, the
  // order of LabelFunctionNames) for this engine.
  void SetLabelFunction(int row, TLabelFunction handler);

  // ---- Frames (engine/labels/u_TEngine_Frames.cpp) ----
  // Stores the frame of a frame line or of a frame function: the name is the
  // text between the reference's first "<" and first ">", the parameter text
  // holds x, y, width, height and an optional tag.
  void DefineFrame(TDeck& deck, const QString& reference, const QString& group, bool add, const QString& params);
  // The value of a label with every frame function call replaced by its
  // result, the frames it makes defined.
  QString FrameFunctions(TDeck& deck, const QString& labelName, const QString& value);

  using TFrameFunction = std::function<QString(TEngine& engine, TDeck& deck, const TFrameCall& call)>;
  // Replaces the handler of the frame function of that row (1..21, the
  // order in which FrameFunctions runs them) for this engine.
  void SetFrameFunction(int row, TFrameFunction handler);

  // ---- Validation (engine/validate/u_TEngine_Validate*.cpp) ----
  // The Validate command on the deck's script text (the main window passes
  // its editor's text); the outcome is the deck's validated flag and the log.
  void ValidateDeck(TDeck& deck, const QString& script);
  // The same with the text of the deck's editor (none: an empty script).
  void ValidateDeck(TDeck& deck);
  // The windows validation fills and asks, and the linked-data pass; not
  // owned, null: none (headless) and no linked data.
  void SetValidationUi(IValidationUi* ui);
  IValidationUi& ValidationUi() const;
  void SetLinkPass(ILinkPass* pass);
  ILinkPass& LinkPass() const;
  // The passes in the order ValidateDeck runs them; false ends validation.
  bool PrescanScript(TValidation& run);
  bool ValidateVisualBlocks(TValidation& run);
  bool ValidateSections(TValidation& run);
  bool ExpandIncludes(TValidation& run, int step);
  bool ValidateFrameBlocks(TValidation& run);
  bool ValidateMacros(TValidation& run);
  bool ValidateInputs(TValidation& run);
  bool ValidateLabels(TValidation& run, int step);
  void CheckDirectives(TValidation& run);

  // ---- Build (engine/cardloop) ----
  // Turns a validated deck into card images in its card store.
  void BuildDeck(TDeck& deck);
  // The state of the running build, or of the last one until the next
  // starts (an empty one before the first): BuildDeck makes it, the engine
  // owns it, the deck holds none of it.
  TBuildRun& BuildRun() const { return *buildRun_; }
  // The state the lines of the running build (or of the visual editor's
  // drawing) read and change: the run's (TBuildRun::Line).
  TLineContext& Line() const;
  // The run the visual editor draws one object with, made ready from the
  // engine's run: the drawing state at its defaults under the deck's build
  // settings, the deck's HTMLFONT table and HTML keys (an object drawn edits
  // them), a card started afresh with no TRACK joints, drawn on the card
  // with no ORIGIN; its lines read and change the deck's own values and
  // traces.
  TBuildRun& StartObjectDrawing(TDeck& deck);
  // The show-progress flag of the build.
  bool ShowProgress() const { return showProgress_; }
  void SetShowProgress(bool show) { showProgress_ = show; }
  // A draft (the directive wizard's preview) starts no browser: the browser
  // engines' pages are drawn by the internal HTML engine, which takes a
  // fraction of the time.
  bool Draft() const { return draft_; }
  void SetDraft(bool on) { draft_ = on; }
  // The resolution and oversampling a script run was given from outside the
  // script ("/DPI=", 0: none; "/OVERSAMPLE=", 1: none): the script run that
  // owns the engine sets them before it builds, and the copies that build
  // parts of a deck are given the same.
  int OutsideDpi() const { return outsideDpi_; }
  double OutsideOversample() const { return outsideOversample_; }
  void SetOutsideResolution(int dpi, double oversample) {
    outsideDpi_ = dpi;
    outsideOversample_ = oversample;
  }
  // Whoever watches this engine's validations and builds: their questions,
  // messages, progress, saved files, the canvas view and letting events in
  // go there (not owned). Null: nobody watches, and a headless host of the
  // engine's own answers every question with its safe answer.
  void SetBuildEvents(IBuildEvents* events) { buildEvents_ = events; }
  IBuildEvents& BuildEvents() const;
  // Where the build's page layout and outputs go; not owned. Null: nothing
  // is written (TNullBuildOutputs).
  void SetBuildOutputs(IBuildOutputs* outputs) { buildOutputs_ = outputs; }
  IBuildOutputs& BuildOutputs() const;
  // The keyword-to-handler table the card loop dispatches through; not
  // owned. Null: the standard table with every family's handlers.
  void SetDispatchTable(const TDispatchTable* table) { dispatchTable_ = table; }
  const TDispatchTable& DispatchTable() const;

  // The box of an element a directive drew (pixels of the drawing bitmap):
  // the build run's bounds of the last element, the deck's limit counters
  // with a global LIMIT, and one more of the build run's element boxes.
  void RecordElementBounds(TDeck& deck, int left, int top, int right, int bottom);
  // The drawing state of the current build run (TBuildRun::Style).
  TDrawState& Style() const;

  // ---- Directive handlers ----
  // One operation per directive with a handler, Exec followed by the
  // keyword; each family defines its own (see u_ExecHandlers.h for the
  // argument shapes) and registers it in the dispatch table.
  PV_EXEC_DECLARE_ALL
  // What a LOG line writes into its file (ExecLOG does it at once, or leaves
  // it to the build's LogJournal): the file deleted, or the text appended
  // (the build log's messages for the text "Plyvane.log").
  void WriteLog(TDeck& deck, const TLogWrite& write);
  // COUNTER as the virtual table's counter rules run it: for card 1, the
  // range not tested.
  std::function<void(TDeck&, const QString&)> CounterRunner();

 private:
  TLog* log_ = nullptr;
  bool valid_ = true;
  bool showProgress_ = true;
  bool draft_ = false;
  int outsideDpi_ = 0;
  double outsideOversample_ = 1.0;
  IBuildEvents* buildEvents_ = nullptr;
  std::unique_ptr<IUiHost> headlessHost_;
  std::unique_ptr<IBuildEvents> headlessEvents_;
  IBuildOutputs* buildOutputs_ = nullptr;
  const TDispatchTable* dispatchTable_ = nullptr;
  QString engineText_;
  bool logOnce_ = false;
  mutable QSet<QString> loggedOnce_;
  // Handlers set on this engine in place of the tables' own.
  QHash<int, TLabelFunction> labelFunctions_;
  QHash<int, TFrameFunction> frameFunctions_;
  IValidationUi* validationUi_ = nullptr;
  ILinkPass* linkPass_ = nullptr;
  std::unique_ptr<TBuildRun> buildRun_;
};
