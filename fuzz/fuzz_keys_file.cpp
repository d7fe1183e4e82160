// A keys file (keys.txt) (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "ui/u_EditorAssist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzKeysFile(data, size);
}
