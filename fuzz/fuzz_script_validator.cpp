// The input as a script, validated as the Validate command does: every
// pass, the label pass and the directive checker, in a folder of its own.
#include <QString>
#include <memory>

#include "FuzzSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  static TLog log;
  static TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(FuzzFolder() + QStringLiteral("/deck.voz"));
  engine.ValidateDeck(*deck, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  log.Clear();
  return 0;
}
