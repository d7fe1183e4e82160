// First, plain build: every card of the deck drawn by running the working
// lines through the dispatch table and stored at 24 bits. The full driver
// (ranges, copies, oversampling, depth, timings) replaces it.
#include "deck/u_TDeck.h"
#include "engine/build/u_BuildOutputs.h"
#include "engine/build/u_DispatchTable.h"
#include "engine/build/u_TEngine.h"

void TEngine::BuildDeck(TDeck& deck) {
  LogPlain(QStringLiteral("Building deck..."));
  BuildOutputs().SetupLayout(deck);
  deck.ResetDrawState();
  TDMData* store = deck.Store();
  if (store) store->EmptyStore();
  const TDispatchTable& table = DispatchTable();
  const int count = deck.Run.CardsCount;
  for (int card = 1; card <= count; ++card) {
    deck.ResetCard();
    deck.SetTarget(kTargetCard);
    TDrawBitmap& target = deck.TargetBitmap();
    target.Image.fill(Qt::white);
    for (int i = 0; i < deck.Lines.Count(); ++i) {
      const QString line = deck.Lines[i];
      const int eq = line.indexOf(QLatin1Char('='));
      const QString keyword = TrimOutsideMarkers(eq < 0 ? line : line.left(eq));
      const TExecHandler* handler = table.Handler(keyword);
      if (!handler) continue;
      TExecCall call;
      call.Target = &deck.TargetBitmap();
      call.Deck = &deck;
      call.Params = eq < 0 ? QString() : TrimOutsideMarkers(line.mid(eq + 1));
      call.Card = card;
      call.LineIndex = i;
      deck.Counters.CardNumber = card;
      (*handler)(*this, call);
    }
    if (store) {
      store->AppendCard(card);
      store->EditCard();
      store->SetCardImage(deck.Bitmaps[kTargetCard].Image);
      store->PostCard();
    }
  }
  deck.SetValidBuilt(true, true);
  LogPlain(QStringLiteral("Deck built (00:00:00:000)"));
}
