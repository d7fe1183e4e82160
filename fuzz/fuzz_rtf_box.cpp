// A rich-text box of any size and place drawn by the rich-text engine onto a small card.
#include "FuzzSupport.h"
#include "engine/textimage/html/u_HtmlRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzRtfBox(data, size);
}
