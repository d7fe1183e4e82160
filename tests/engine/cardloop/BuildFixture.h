#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"

namespace plyvane::test {

// A small headless deck built through a dispatch table of test handlers:
//   RECTANGLE=range,x,y,width,height,colour fills its box (false outside its
//   range; the colour may be a "|" sequence);
//   LINE records every call it gets, whatever its range;
//   DEPTH=range,bits sets the card's pixel depth;
// and the standard script-state handlers.
class BuildTest : public ::testing::Test {
 public:
  struct TCall {
    int card;         // the card drawn (0 the canvas)
    int counterCard;  // the card number expressions see
    int frame;        // the line-variant number
    int counterA;
    QString params;
  };

 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    engine.SetBuildEvents(&events);
    engine.BuildRun().StartLines(deck->OwnLine());
    deck->SetFileName(scratch.path() + QStringLiteral("/deck.voz"));
    deck->SetWorkFolder(scratch.path());
    RegisterStateHandlers(table);
    table.Register(QStringLiteral("RECTANGLE"), [this](TEngine& e, const TExecCall& c) { return Rectangle(e, c); });
    table.Register(QStringLiteral("LINE"), [this](TEngine& e, const TExecCall& c) {
      const TScriptValues& values = e.Line().Values();
      calls.append({c.Card, values.Counters.CardNumber, values.Counters.FrameNumber,
                    values.Counters.IntCounters[0].Value, c.Params});
      return true;
    });
    table.Register(QStringLiteral("DEPTH"), [](TEngine& e, const TExecCall& c) {
      const QStringList items = SplitDelimited(c.Params);
      if (!IsCardInRange(items.value(0), c.Card, c.Deck->Script.DeckSize)) return false;
      static const QStringList kBits = {"4", "8", "16", "24"};
      const int code = int(kBits.indexOf(items.value(1).trimmed()));
      if (code >= 0) e.BuildRun().Card.CardDepth = code;
      return true;
    });
    engine.SetDispatchTable(&table);
  }
  void TearDown() override { SetUiHost(nullptr); }

  bool Rectangle(TEngine& e, const TExecCall& c) {
    TDeck& d = *c.Deck;
    const TLineContext& line = e.Line();
    const QStringList p = SplitDelimited(c.Params);
    const QString range = line.ApplyRangeOffset(p.value(0));
    if (!IsCardInRange(range, c.Card, d.Script.DeckSize)) return false;
    rectangles.append({c.Card, line.Values().Counters.CardNumber, line.Values().Counters.FrameNumber,
                       line.Values().Counters.IntCounters[0].Value, c.Params});
    const TRect r = line.ParamRectToPixels(range, p.value(1), p.value(2), p.value(3), p.value(4), c.Card, false);
    GdiCanvas& canvas = c.Target->Canvas();
    canvas.SetBrush(
        TGdiBrush{line.ParseColor(PickSequenceItem(range, p.value(5), c.Card, false)), TBrushStyle::Solid, QImage()});
    canvas.FillRect(r.Left, r.Top, r.Right, r.Bottom);
    e.RecordElementBounds(d, r.Left, r.Top, r.Right, r.Bottom);
    return true;
  }

  // Validates and builds; false (with the log) when validation fails.
  ::testing::AssertionResult Build(const QStringList& script) {
    engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
    // A line with wrong parameters is only reported (and commented out).
    if (!deck->Validated || !shown.Lines().filter("Wrong directive").isEmpty())
      return ::testing::AssertionFailure() << "not valid: " << shown.Lines().join(" | ").toStdString();
    calls.clear();
    rectangles.clear();
    engine.BuildDeck(*deck);
    return ::testing::AssertionSuccess();
  }

  // The stored image of a card (null when it has none or no row).
  QImage Card(int n) const {
    TDMData* store = deck->Store();
    return store && store->LocateCard(n) ? store->CardImage() : QImage();
  }
  bool HasRow(int n) const { return deck->Store() && deck->Store()->LocateCard(n); }
  QRgb Pixel(int card, int x, int y) const {
    const QImage image = Card(card);
    return image.isNull() ? 0 : image.pixel(x, y) & 0xFFFFFF;
  }
  QStringList Messages() const { return log.Messages(); }
  bool Logged(const QString& start) const {
    for (const QString& m : log.Messages())
      if (m.startsWith(start)) return true;
    return false;
  }

  QTemporaryDir scratch{ScratchDir() + QStringLiteral("/build-XXXXXX")};
  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  TUiHostBuildEvents events{host};
  TDispatchTable table;
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
  QList<TCall> calls;
  QList<TCall> rectangles;
};

// A 2 x 3 cm card at 50 dpi: 39 x 59 pixels.
inline QStringList SmallDeck(int cards, const QStringList& lines) {
  QStringList script = {QStringLiteral("CARDS=%1").arg(cards), QStringLiteral("CARDSIZE=2,3"),
                        QStringLiteral("DPI=50")};
  return script + lines;
}

}  // namespace plyvane::test
