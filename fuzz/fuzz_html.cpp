// An HTML document laid out by the HTML engine (the reader's own fuzz entry point).
#include "FuzzSupport.h"
#include "engine/textimage/html/u_HtmlRender.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzHtmlDocument(data, size);
}
