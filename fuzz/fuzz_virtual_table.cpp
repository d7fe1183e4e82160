// The input as a script that lays out a virtual table: validated, so that
// its DECK, TOKEN, DRAW and TABLE lines become the table's records, then the
// table set up from them over six built cards and played a little (a draw,
// a drop on the nearest frame and the token maps written).
#include <QImage>
#include <QString>
#include <memory>

#include "FuzzSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "playtest/model/u_TTableModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  static TLog log;
  static TEngine engine(&log);
  TDMDataSettings settings;
  settings.rebuild = false;
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QStringLiteral("FUZZ"), settings));
  deck->SetFileName(FuzzFolder() + QStringLiteral("/deck.voz"));
  engine.ValidateDeck(*deck, QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
  TDMData& store = *deck->Store();
  QImage card(10, 15, QImage::Format_RGB32);
  card.fill(Qt::gray);
  for (int n = 1; n <= 6; ++n) {
    store.AppendCard(n);
    store.EditCard();
    store.SetCardImage(card);
    store.PostCard();
  }
  store.First();
  ProgramRandom().SetSeed(1);
  TTableModel& table = ProgramTable();
  table.SetDeck(deck.get());
  table.SetCounterRunner(engine.CounterRunner());
  table.PrepareTable();
  for (const auto& o : table.Objects()) {
    if (o->Kind != TTableKind::Deck) continue;
    table.Press(o.get(), true, false, {});
    table.DoubleClick();
    break;
  }
  if (!table.Objects().empty()) {
    TTableObject* last = table.Objects().back().get();
    table.Press(last, true, false, {});
    table.Release(last->Centre(), {});
  }
  table.SaveTokenMaps(false);
  table.ClearObjects();
  log.Clear();
  return 0;
}
