/*
 * Adapts the link pass to a validation run. Each Run wraps the given TValidation in a short-lived
 * reporter and hands it to the pass along with the run's deck, so whatever the pass reports,
 * queues or looks up lands in that run. The pass object itself outlives the call and is shared
 * through ProgramLinkPass.
 */
#include "engine/validate/u_LinkPassValidation.h"

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/validate/u_ValidateLines.h"
#include "engine/validate/u_ValidateSeams.h"

namespace {

class TValidationReport : public ILinkValidation {
 public:
  explicit TValidationReport(TValidation& run) : run_(run) {}
  void Fail(const QString& message, int line) override { run_.ValidationFail(message, line); }
  void Error(const QString& message, int line) override { run_.ValidationError(message, line); }
  void WrongDirective(const QString& directive, const QString& text, int line) override {
    run_.ValidationFail(WrongDirectiveText(directive, text), line);
  }
  void Add(const QString& message) override { run_.Add(message); }
  void AddAtLine(const QString& message, int line) override { run_.AddAtLine(message, line); }
  void AddAtOrigin(const QString& message, const QString& origin) override {
    // Without a log the message is dropped.
    if (TLog* log = run_.Log()) log->AddLineMessage(message, origin);
  }
  void SetStatus(const QString& text) override { run_.SetStatus(text); }
  void QueueMissingCsv(const QString& file) override {
    if (!run_.CsvFilesToCreate.contains(file)) run_.CsvFilesToCreate.append(file);
  }
  void QueueMissingSheet(const QString& file, const QString& sheet) override {
    // The file and sheet lists are parallel, so both grow together or not at all. A file is queued
    // once, with its first sheet: "a.xlsx" with "One", then with "Two", leaves only "One".
    if (run_.SheetFilesToCreate.contains(file)) return;
    run_.SheetFilesToCreate.append(file);
    run_.SheetNamesToCreate.append(sheet);
  }
  QString ExpandFunctions(const QString& text) override {
    return run_.Engine.ExpandFunctions(run_.Deck.OwnLine(), text);
  }
  QString FindFile(const QString& name) override { return FindScriptFile(run_, name); }
  void AddUsedFile(const QString& file, const QString& directive, int line) override {
    ValidationAddUsedFile(run_.Deck, file, directive, line);
  }
  bool AskYesNo(const QString& question) override { return run_.Engine.BuildEvents().AskYesNo(question); }

 private:
  // Borrowed, so the run must outlive the report.
  TValidation& run_;
};

}  // namespace

bool TValidationLinkPass::Run(TValidation& run, int step, bool reset, int& cardCount) {
  TValidationReport report(run);
  return pass_.Run(run.Deck, report, step, reset, cardCount);
}

TValidationLinkPass& ProgramLinkPass() {
  // Built on the first call, with a null host.
  static TValidationLinkPass pass;
  return pass;
}
