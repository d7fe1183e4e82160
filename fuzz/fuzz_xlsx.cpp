// The input as a workbook file of this kind (a zip package of XML parts).
#include <QString>

#include "FuzzSupport.h"
#include "linkdata/u_TWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QString file = FuzzWriteFile(QStringLiteral("data.xlsx"), data, size);
  TWorkbook book;
  LoadXlsx(file, book);
  return 0;
}
