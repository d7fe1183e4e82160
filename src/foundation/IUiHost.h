#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Everything the core asks of the user or of the window system goes through
// this interface: message boxes, questions, the busy state and "let pending
// window messages run". The window program installs its own host; the command
// line runs with the headless host, which never blocks and answers every
// question with its safe answer.

enum class TUiButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TUiAnswer { Ok, Cancel, Yes, No };
enum class TUiMessageKind { Information, Warning, Error, Confirmation };

// One question of the input dialog, made from an INPUTTEXT, INPUTCHOICE,
// INPUTLIST or INPUTNUMBER line. Fields that do not apply to the line's kind
// stay empty.
struct TInputRow {
  QString Name;        // the label that receives the answer
  QString Prompt;
  QString Value;       // the stored answer, else the line's default
  QString LineIndex;   // index of the line among the deck's working lines, as text
  QString RadioItems;  // INPUTCHOICE: items separated by "|"
  QString ListItems;   // INPUTLIST: items separated by "|"
  QString Minimum;     // INPUTNUMBER
  QString Maximum;     // INPUTNUMBER
  QString Buttons;     // INPUTTEXT: button letters (F file, G picture, C colour, R gradient)
};

struct TInputRequest {
  QList<TInputRow> Rows;
  QString AnswersFile;     // the ".ini" file the answers were read from
  QString ScriptFileName;  // names the temporary answers file of the live preview
};

struct TInputAnswers {
  bool Confirmed = false;
  bool BuildAfter = false;  // "Confirm + Build"
  // One per row. Texts are the answers as entered, which is what the answers
  // file keeps; Values are the same answers ready for a "[name]=value" line,
  // double-quoted when they hold a blank.
  QStringList Texts;
  QStringList Values;
};

// An answer as the value of its "[name]=value" line: in double quotes when
// it holds a blank (unless it is quoted already).
QString InputLabelValue(const QString& text);
// Confirmed answers from the entered texts.
TInputAnswers ConfirmedInputAnswers(const QStringList& texts, bool buildAfter);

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
  // The input dialog of validation. Where nobody can answer, the stored
  // answers (or defaults) that the rows carry are confirmed as they are.
  virtual TInputAnswers AskInputs(const TInputRequest& request);

  bool AskYesNo(const QString& text) { return Ask(text, TUiButtons::YesNo) == TUiAnswer::Yes; }
};

// Whether the buttons offer the answer.
bool IsAnswerOffered(TUiButtons buttons, TUiAnswer answer);

// The host of this process: the one installed last, or the headless host.
IUiHost& UiHost();
// Installs a host (not owned); nullptr puts the headless host back.
void SetUiHost(IUiHost* host);
