// A PDF document joined and given form fields (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "platform/PdfAssembly.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzPdfAssembly(data, size);
}
