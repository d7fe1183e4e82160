// The input as a Tabletop Simulator save file: copies of the object whose
// image name occurs first are added (the first byte chooses the object kind
// and how many copies).
#include "FuzzSupport.h"
#include "export/u_TtsSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzTtsSave(data, size);
}
