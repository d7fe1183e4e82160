#pragma once

#include <QString>

#include "foundation/IUiHost.h"
#include "foundation/u_TColor.h"

class TDeck;
class IBuildProgress;

// Everything a validation or a build tells whoever watches it, or asks of
// them, goes through this interface: its questions and messages, the input
// dialog, letting the window's pending events in, the busy state, the
// progress meters, the files it saved, the deck's canvas view and the
// window's build switches. The owner of an engine hands it one
// (TEngine::SetBuildEvents): the main window its own, which asks the user
// and drives its meters and views; the command line and the tests one
// without windows (TUiHostBuildEvents over a headless host), which answers
// every question with its safe answer and never waits for a person.
class IBuildEvents {
 public:
  virtual ~IBuildEvents() = default;

  // ---- Questions and messages ----
  // A modal message with one OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& question) = 0;
  // The input dialog of validation (INPUTTEXT and its kin); where nobody can
  // answer, the stored answers the rows carry are confirmed as they are.
  virtual TInputAnswers AskInputs(const TInputRequest& request) = 0;
  // True when a person can answer.
  virtual bool IsInteractive() const = 0;

  // ---- Letting events in ----
  // The window's pending events run once (a repaint, the Cancel action).
  virtual void LetEventsIn() = 0;

  // ---- Busy state and progress ----
  // While quiet (the dice simulator's builds) no busy state and no meters.
  virtual bool IsQuiet() const { return false; }
  // The window's busy state: its tools disabled and "Cancel" shown.
  virtual void SetBusy(bool busy) {}
  // The meter that follows the card loop and the one that follows the copy
  // and sheet steps after it; null: none is shown.
  virtual IBuildProgress* CardMeter() { return nullptr; }
  virtual IBuildProgress* StepMeter() { return nullptr; }

  // ---- Saved files ----
  // A file the build reports as saved ("...<file> saved.").
  virtual void FileSaved(const QString& file) {}

  // ---- The deck's canvas view ----
  // In real-time mode the view stays open while the deck builds and shows
  // the canvas once it is drawn; otherwise the build hides it while it runs.
  virtual bool CanvasShown(const TDeck& deck) const { return false; }
  virtual bool CanvasRealTime(const TDeck& deck) const { return false; }
  virtual void SetCanvasShown(const TDeck& deck, bool shown) {}
  virtual void ShowCanvas(const TDeck& deck) {}

  // ---- The window's build switches ----
  // Whether a window shows the built cards afterwards, reading their
  // pictures from the store (its card panel and lists).
  virtual bool ShowsBuiltCards() const { return false; }
  // True while the window builds a single card or runs the visual editor.
  virtual bool BuildingSingleCard() const { return false; }
  // "Partial": the lines run only up to the one of the editor's caret line.
  virtual bool PartialBuild() const { return false; }
  // "Highlight all": each element drawn is tinted and its line coloured.
  virtual bool HighlightAll() const { return false; }
  // "Highlight current": the element of the line with this text (blanks
  // removed, upper case; empty: none) is tinted with the colour.
  virtual QString HighlightLineText() const { return QString(); }
  virtual TColor HighlightLineColor() const { return RGBColor(255, 255, 0); }
  // "Box hints": text and picture boxes outlined on the cards.
  virtual bool BoxHints() const { return false; }
  // The font the user chose for icon glyphs, or empty.
  virtual QString IconFontName() const { return QString(); }
  // The window's build counters: builds since the program started, builds
  // of all its runs (none counted without a window), and the current section
  // loop (the first, as in the window, outside a cycle of the sections).
  virtual int BuildsSinceStart() const { return 0; }
  virtual int BuildsOfAllRuns() const { return 0; }
  virtual int SectionLoopNumber() const { return 1; }
};

// The events of a validation or build told to a user-interface host handed
// over here (not owned): its questions, messages, input dialog, busy state
// and event loop. Nothing else is watched. Over a THeadlessUiHost it is the
// headless side of the command line and the tests.
class TUiHostBuildEvents : public IBuildEvents {
 public:
  explicit TUiHostBuildEvents(IUiHost& host) : host_(&host) {}
  // Questions and messages go to this host from now on.
  void SetHost(IUiHost& host) { host_ = &host; }

  void ShowMessage(const QString& text) override { host_->ShowMessage(text); }
  bool AskYesNo(const QString& question) override { return host_->AskYesNo(question); }
  TInputAnswers AskInputs(const TInputRequest& request) override { return host_->AskInputs(request); }
  bool IsInteractive() const override { return host_->IsInteractive(); }
  void LetEventsIn() override { host_->ProcessMessages(); }
  bool IsQuiet() const override { return host_->IsQuiet(); }
  void SetBusy(bool busy) override { host_->SetBusy(busy, busy); }

 private:
  IUiHost* host_;
};
