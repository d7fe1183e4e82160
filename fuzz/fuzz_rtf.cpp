// An RTF document read into a rich-text document and painted (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "platform/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzRtfDocument(data, size);
}
