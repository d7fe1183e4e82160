// The print-service templates file of the new-deck wizard (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "visual/u_WizNewData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzWizardTemplates(data, size);
}
