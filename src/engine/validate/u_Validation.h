#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TDeck;
class TEngine;
class TLog;
class TValidation;

// The stages of a validation, in the order the passes run; the number names
// the intermediate copy saved before each pass ("save_intermediate").
enum TValidationStage : int {
  kStagePrescan = 0,
  kStageVisual = 1,
  kStageSections = 2,
  kStageIncludes1 = 3,
  kStageFrameBlocks = 4,
  kStageLink1 = 5,
  kStageMacros = 6,
  kStageLink2 = 7,
  kStageInputs = 8,
  kStageLabels1 = 9,
  kStageIncludes2 = 10,
  kStageFinal = 11,  // link pass, second step, and the repeated label steps
};

// The windows that validation fills, as the main window provides them.
// Every operation has a default that does nothing, which is what a run
// without windows (command line, tests) gets. Questions and the input dialog
// go through the engine's build events (IBuildEvents).
class IValidationUi {
 public:
  virtual ~IValidationUi() = default;

  // The Sections window.
  virtual void ShowSections(bool shown) {}
  virtual void ClearSections() {}
  // -1 when the window has no section of that name.
  virtual int IndexOfSection(const QString& name) const { return -1; }
  virtual int AddSection(const QString& name, bool nFlag, int repeat, bool oFlag) { return -1; }
  virtual void SetSectionChecked(int index, bool on) {}

  // The Render window: emptied and hidden by every validation; a named
  // RENDER line adds its caption, shows the window and selects the entry.
  virtual void ClearRenderings() {}
  virtual void AddRendering(const QString& caption) {}

  // The main window's contextual hints, each shown once.
  virtual bool HintPending(int n) const { return false; }
  virtual void ShowHintPanel(int n) {}

  // The Placeholders window: hidden at the start, shown with the missing
  // image files when a valid deck has some.
  virtual void HidePlaceholders() {}
  virtual void ShowPlaceholders(TDeck& deck, const QStringList& files) {}

  // The deck's script editor: bookmarks 0..9 (set on a 1-based editor line
  // and column) and the jump to an error line (0-based editor line; the
  // caret moves only when moveCaret).
  virtual void ClearBookmarks() {}
  virtual bool HasBookmark(int n) const { return false; }
  virtual void SetBookmark(int n, int line, int column) {}
  virtual void JumpToLine(int line, bool moveCaret) {}

  // The main window's "Label error" search action: the deck's host enables
  // it when validation starts, a valid deck disables it.
  virtual void SetLabelErrorSearch(bool enabled) {}
};

// The linked-data pass (LINK lines and their options): rewrites LINK lines
// into label lines and reports the card count the linked data gives.
// Validation runs the linked-data pass of src/linkdata unless another is
// installed.
class ILinkPass {
 public:
  virtual ~ILinkPass() = default;
  // step 1 or 2; with reset the link options start from their defaults.
  // cardCount receives the rows found (0: none). False ends validation.
  virtual bool Run(TValidation& run, int step, bool reset, int& cardCount) = 0;
  // Writes a workbook with a sheet of that name holding the header row and
  // ten copies of it; false when it cannot.
  virtual bool CreateSpreadsheetTemplate(const QString& file, const QString& sheet, const QString& header) {
    return false;
  }
};

// The state one ValidateDeck call shares among its passes, the directive
// checker and the four routines that report script errors. Nothing of it
// outlives the call; what validation computes lives in the deck.
//
// The valid flag is the engine's script-valid flag, so that label functions
// (which clear it on every error they report) and the passes agree on it.
class TValidation {
 public:
  TValidation(TEngine& engine, TDeck& deck);

  TEngine& Engine;
  TDeck& Deck;
  int FirstErrorLine = -1;  // 0-based editor line of the error that made the deck invalid
  int LinkCounts[3] = {0, 0, 0};
  // Missing linked files the first link step found, to offer to create.
  QStringList CsvFilesToCreate;
  QStringList SheetFilesToCreate;
  QStringList SheetNamesToCreate;  // parallel to SheetFilesToCreate
  QString Scratch;  // the prescan leaves the COMMENT character here
  QStringList ScriptLines;  // the script as validation received it, by editor line
  int Stage = kStagePrescan;
  // A frame function of the first label step reported an error: frame
  // functions run only in that step, so its failure stands.
  bool FrameFunctionFailed = false;

  bool Valid() const;
  void SetValid(bool valid);
  TLog* Log() const;
  IValidationUi& Ui() const;
  bool StopOnErrors() const;

  // An error that makes the deck invalid whatever "stop_errors" says; once
  // the deck is invalid nothing more is logged.
  void ValidationFail(const QString& message, int line);
  // An error of one line: with "stop_errors" it fails the deck; otherwise,
  // while the deck is valid, it is logged, the line is listed among the
  // error lines and, with commentOut, disabled in the working copy.
  void ReportLineError(const QString& message, int line, bool commentOut);
  void ValidationWarning(const QString& message, int line) { ReportLineError(message, line, false); }
  // A label error on a working line: logged with the line's origin, and the
  // script line it came from marked as wrong, as directive errors are (the
  // first one is where the editor goes). The deck is invalid after it.
  void LabelLineError(const QString& message, int line);
  void ValidationError(const QString& message, int line) { ReportLineError(message, line, true); }

  // Messages without a line reference.
  void Add(const QString& message) const;
  void AddWithPrefix(const QString& message, const QString& prefix) const;
  // A message about the working line `line` (TLog::AddLineMessage): the log
  // shows its number, standard error its file and line.
  void AddAtLine(const QString& message, int line) const;
  void SetStatus(const QString& text) const;

 private:
  // The 0-based editor line a working line came from; -1 when it came from
  // elsewhere (an INCLUDE file).
  int EditorLineOf(int line) const;
  void LogAndMark(const QString& message, int line, bool warning);
  // Lists the script line a working line came from among the error lines.
  void ListScriptLine(int line);
};

// The card range's highest card plus offset, or the running value when that
// is larger; a malformed range is reported as "Wrong range <" on the line and
// leaves the running value as it was.
int RangeMaxCard(TValidation& run, const QString& range, int line, int running, int offset);
// "Card number <" card "> is too large" on the line: it fails the deck.
void ReportCardTooLarge(TValidation& run, qint64 card, int line);
// The same over the items of a "|" sequence of ranges.
int SequenceRangeMaxCard(TValidation& run, const QString& ranges, int line, int running, int offset);
// Fetches a missing DOWNLOAD target; every failure is reported on the line.
void DownloadIfMissing(TValidation& run, const QString& address, const QString& target, int line);

// The intermediate copy of the working lines saved before a stage: the
// stage number padded with "0" to three characters, "_" and the script's
// file name, in the script's folder. Empty when the deck has no script file.
QString StageCopyFileName(const TDeck& deck, int stage);
