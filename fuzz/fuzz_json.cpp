// The input as a JSON file of records: loaded as a workbook, then linked into
// a script as the LINK directive does (the rows become labels).
#include <QString>
#include <memory>

#include "FuzzSupport.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
#include "linkdata/u_TWorkbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QString file = FuzzWriteFile(QStringLiteral("data.json"), data, size);
  TWorkbook book;
  LoadJson(file, book);
  static TLog log;
  static TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(FuzzFolder() + QStringLiteral("/deck.voz"));
  engine.ValidateDeck(*deck, QStringLiteral("LINK=data.json\nTEXT=1,[Name]"));
  log.Clear();
  return 0;
}
