// The input as a vector document (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "engine/textimage/image/u_VectorReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzSvgReader(data, size);
}
