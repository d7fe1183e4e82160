#include "engine/validate/u_ValidateImageFiles.h"

#include "deck/u_TDeck.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_TLog.h"

// The deck finds the files (placeholders for missing pictures included);
// validation only lends it its log.
namespace {

template <typename Check>
bool CheckWithRunLog(TValidation& run, Check check) {
  TLog none;
  return check(run.Log() ? *run.Log() : none);
}

}  // namespace

bool ValidationCheckImageFiles(TValidation& run, const QString& text, int line) {
  return CheckWithRunLog(run, [&](TLog& log) { return run.Deck.CheckImageFiles(text, line, log); });
}

bool ValidationCheckVectorFiles(TValidation& run, const QString& text, int line) {
  return CheckWithRunLog(run, [&](TLog& log) { return run.Deck.CheckFilesExist(text, line, log); });
}
