// Directive parameters loaded into the wizard form (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "visual/u_WizKeyText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzWizardParameters(data, size);
}
