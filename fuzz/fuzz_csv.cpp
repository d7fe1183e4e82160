// The input as a CSV file: read as a workbook in each encoding, then linked
// into a script as the LINK directive does (the rows become labels).
#include <QString>

#include "FuzzSupport.h"
#include "linkdata/u_TWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QString file = FuzzWriteFile(QStringLiteral("data.csv"), data, size);
  for (TCsvEncoding encoding : {TCsvEncoding::Ansi, TCsvEncoding::Utf16}) {
    TWorkbook book;
    ImportDelimitedText(file, encoding, QLatin1Char(','), book);
  }
  FuzzLinkScript(QStringLiteral("data.csv"));
  return 0;
}
