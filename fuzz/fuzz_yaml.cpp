// The input as a YAML file of records: loaded as a workbook, then linked into
// a script as the LINK directive does (the rows become labels).
#include <QString>

#include "FuzzSupport.h"
#include "linkdata/u_TWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  TWorkbook book;
  LoadYaml(FuzzWriteFile(QStringLiteral("data.yaml"), data, size), book);
  FuzzLinkScript(QStringLiteral("data.yaml"));
  return 0;
}
