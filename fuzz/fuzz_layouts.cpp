// The built-in layouts file (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "deck/u_Layouts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzLayouts(data, size);
}
