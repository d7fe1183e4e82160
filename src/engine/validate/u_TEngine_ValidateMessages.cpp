// The per-run state of a validation and the four routines that report
// script errors: what reaches the log, which editor line validation jumps
// to, whether the deck stays valid and whether the offending line is
// disabled.

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_TLog.h"

TValidation::TValidation(TEngine& engine, TDeck& deck) : Engine(engine), Deck(deck) {}

bool TValidation::Valid() const {
  return Engine.Valid();
}

void TValidation::SetValid(bool valid) {
  Engine.SetValid(valid);
}

TLog* TValidation::Log() const {
  return Engine.Log();
}

IValidationUi& TValidation::Ui() const {
  return Engine.ValidationUi();
}

bool TValidation::StopOnErrors() const {
  return DMBase().StopErrors;
}

void TValidation::Add(const QString& message) const {
  if (TLog* log = Log()) log->Add(message);
}

void TValidation::AddWithPrefix(const QString& message, const QString& prefix) const {
  if (TLog* log = Log()) log->AddWithPrefix(message, prefix);
}

void TValidation::AddAtLine(const QString& message, int line) const {
  if (TLog* log = Log()) log->AddLineMessage(message, Deck.LineOrigin(line));
}

void TValidation::SetStatus(const QString& text) const {
  if (TLog* log = Log()) log->SetStatus(text);
}

int TValidation::EditorLineOf(int line) const {
  if (line < 0 || line >= Deck.Lines.Count()) return -1;
  int origin = 0;
  return TryStrToInt(Deck.LineReference(line).trimmed(), origin) ? origin - 1 : -1;
}

// Logs the message with the line's origin and makes that line the one the
// editor jumps to (none when the origin is not an editor line number).
void TValidation::LogAndMark(const QString& message, int line, bool warning) {
  if (TLog* log = Log()) log->AddDiagnostic(message, Deck.LineOrigin(line), warning);
  if (line >= 0 && line < Deck.Lines.Count()) FirstErrorLine = EditorLineOf(line);
}

// The editor marks, and the window counts, the lines whose text (leading
// blanks removed) is listed: labels have rewritten the working line by now,
// the script line it came from they have not.
void TValidation::ListScriptLine(int line) {
  const int scriptLine = EditorLineOf(line);
  if (scriptLine >= 0 && scriptLine < ScriptLines.size()) Deck.ErrorLines.Add(TrimLeft(ScriptLines[scriptLine]));
}

void TValidation::ValidationFail(const QString& message, int line) {
  if (!Valid()) return;
  LogAndMark(message, line, false);
  SetValid(false);
}

void TValidation::LabelLineError(const QString& message, int line) {
  const int first = FirstErrorLine;
  LogAndMark(message, line, false);
  SetValid(false);
  if (first >= 0) FirstErrorLine = first;
  ListScriptLine(line);
}

void TValidation::ReportLineError(const QString& message, int line, bool commentOut) {
  if (StopOnErrors()) {
    ValidationFail(message, line);
    return;
  }
  if (!Valid()) return;
  // A line left in place is a warning; a line left out of the build an error.
  LogAndMark(message, line, !commentOut);
  Deck.SetHasErrors(true);
  if (line < 0 || line >= Deck.Lines.Count()) return;
  Deck.ErrorLines.Add(Deck.Lines[line]);
  ListScriptLine(line);
  // An apostrophe whatever the comment style: the build no longer sees the keyword.
  if (commentOut) Deck.Lines.Put(line, QLatin1Char('\'') + Deck.Lines[line]);
}
