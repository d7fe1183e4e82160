// A gradient text read by the gradient picker (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "ui/u_frmGradient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzGradientText(data, size);
}
