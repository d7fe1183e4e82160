// A 24-bit BMP as the copies of a parallel build write it (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "platform/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzBmp24(data, size);
}
