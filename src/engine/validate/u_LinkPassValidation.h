#pragma once

#include "engine/validate/u_Validation.h"
#include "linkdata/u_LinkPass.h"

// The link pass as the validation driver runs it: its errors, log lines,
// missing-file queue, label functions and file lookup go through the
// validation of the deck being validated.
class TValidationLinkPass : public ILinkPass {
 public:
  explicit TValidationLinkPass(ILinkHost* host = nullptr) : pass_(host) {}
  TLinkPass& Pass() { return pass_; }

  bool Run(TValidation& run, int step, bool reset, int& cardCount) override;
  bool CreateSpreadsheetTemplate(const QString& file, const QString& sheet, const QString& header) override {
    return TLinkPass::CreateSpreadsheetTemplate(file, sheet, header);
  }

 private:
  TLinkPass pass_;
};

// The link pass the engine runs unless another is installed (the main window
// gives it its host).
TValidationLinkPass& ProgramLinkPass();
