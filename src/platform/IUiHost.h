#pragma once

#include <QString>

// Everything the core asks of the user or of the window system goes through
// this interface: message boxes, questions, the busy state and "let pending
// window messages run". The window program installs its own host; the command
// line runs with the headless host, which never blocks and answers every
// question with its safe answer.

enum class TUiButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TUiAnswer { Ok, Cancel, Yes, No };
enum class TUiMessageKind { Information, Warning, Error, Confirmation };

class IUiHost {
 public:
  virtual ~IUiHost() = default;

  // A modal message with one OK button.
  virtual void ShowMessage(const QString& text, TUiMessageKind kind = TUiMessageKind::Information) = 0;
  // A modal question; the answer is one of the buttons offered.
  virtual TUiAnswer Ask(const QString& text, TUiButtons buttons,
                        TUiMessageKind kind = TUiMessageKind::Confirmation) = 0;
  // Lets pending window messages run once (repaint, "Cancel" of a build).
  virtual void ProcessMessages() = 0;
  // The main window's busy state: tools disabled, "Cancel" shown when cancellable.
  virtual void SetBusy(bool busy, bool cancellable) = 0;
  // While quiet the log records nothing; while silent the status line does not change.
  virtual bool IsQuiet() const = 0;
  virtual bool IsSilent() const = 0;
  // True when a person can answer (windows are shown).
  virtual bool IsInteractive() const = 0;

  bool AskYesNo(const QString& text) { return Ask(text, TUiButtons::YesNo) == TUiAnswer::Yes; }
};

// The host of this process: the one installed last, or the headless host.
IUiHost& UiHost();
// Installs a host (not owned); nullptr puts the headless host back.
void SetUiHost(IUiHost* host);
