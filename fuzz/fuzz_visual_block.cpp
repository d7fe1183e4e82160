// A VISUAL block read and written back (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "deck/u_VisualBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzVisualBlock(data, size);
}
