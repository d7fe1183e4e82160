// The glyph list of the icon-font picker (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "ui/u_frmGameIcons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzIconList(data, size);
}
