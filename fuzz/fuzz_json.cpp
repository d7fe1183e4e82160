// The input as a JSON file of records: loaded as a workbook, then linked into
// a script as the LINK directive does (the rows become labels).
#include <QString>

#include "FuzzSupport.h"
#include "linkdata/u_TWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  TWorkbook book;
  LoadJson(FuzzWriteFile(QStringLiteral("data.json"), data, size), book);
  FuzzLinkScript(QStringLiteral("data.json"));
  return 0;
}
