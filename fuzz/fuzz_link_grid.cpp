// The input as a linked text file opened in the data editor's table: read in
// its encoding, one cell changed, written back.
#include "FuzzSupport.h"
#include "linkdata/u_LinkGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  return FuzzLinkGrid(data, size);
}
