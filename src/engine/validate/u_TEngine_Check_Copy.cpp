// Checks of the directives that copy cards (FOLD, DUPLEX, COPYCARD) and of
// PRINT, which chooses the printed cards. DUPLEX and FOLD append cards to the
// deck: DUPLEX lines are noted one by one and FOLD lines collected, and both
// are counted after the last line.

#include <climits>

#include "deck/u_DMData.h"
#include "deck/u_OutputRequests.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"

namespace {

// Several FOLD lines are joined with "|".
QString Joined(const QString& collected, const QString& item) {
  return collected.isEmpty() ? item : collected + QLatin1Char('|') + item;
}

void CheckFold(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3, 4})) return;
  TDeck& deck = c.Deck;
  deck.SetFoldFront(Joined(deck.Page.FoldFront, StripQuotes(c.Param(1))));
  deck.SetFoldBack(Joined(deck.Page.FoldBack, StripQuotes(c.Param(2))));
  deck.SetFoldCopies(Joined(deck.Page.FoldCopies, c.Count() == 2 ? QStringLiteral("1") : StripQuotes(c.Param(3))));
  if (c.Count() == 4) deck.SetFoldFlags(c.Param(4));
  c.LastFoldLine = c.Line;
}

// The cards a range names, as the build will copy them.
int CardsNamed(TDeck& deck, const QString& range) {
  return CountRangeItems(ApplyRangePermutation(deck.OwnLine().ApplyRangeOffset(range)));
}

void CheckDuplex(TDirectiveChecker& c) {
  // Quoted ranges joined by "|" form one quoted parameter.
  c.Parameters.replace(QStringLiteral("\"|\""), QStringLiteral("|"));
  c.SplitParameters();
  if (!c.CountIs({2, 3})) return;
  TDeck& deck = c.Deck;
  if (c.Param(1).contains(QLatin1Char('|')) || c.Param(2).contains(QLatin1Char('|'))) {
    QString fronts, backs;
    deck.OwnLine().PairRanges(c.Param(1), c.Param(2), QStringLiteral("1"), fronts, backs);
    c.SetParam(1, fronts);
    c.SetParam(2, backs);
  }
  // Counting a range reports it when it is malformed; an empty one is
  // reported on its own.
  bool valid = true;
  for (int n = 1; n <= 2; ++n) {
    const QString range = c.Param(n);
    if (range.trimmed().isEmpty()) {
      c.Error(QStringLiteral("Invalid empty range"));
      valid = false;
    } else {
      c.CountRange(range);
      valid = valid && IsValidRange(range);
    }
  }
  if (!valid) return;
  qint64 extra = std::max(CardsNamed(deck, c.Param(2)), CardsNamed(deck, c.Param(1)));
  if (c.Count() == 3) {
    int copies = 0;
    if (!TryStrToInt(SubstituteInDeck(c, c.Param(3)), copies)) {
      c.ParamError(QString::fromUtf8(kMsgExpression), c.Param(3));
      return;
    }
    // Fewer than no copies append no card.
    extra *= std::max(copies, 0);
  }
  // The places the cards take depend on the page, which a later line may
  // set: the lines are laid out after the last one.
  if (extra > 0) c.DuplexLines.append({std::min<qint64>(extra, INT_MAX), c.Param(2) != QLatin1String("0")});
}

void CheckPrint(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  const QString text = StripQuotes(c.Parameters);
  const QString word = UpperCase(text.trimmed());
  if (word == QLatin1String("DUPLEX")) {
    deck.SetHasDuplex(true);
  } else if (word == QLatin1String("FOLD")) {
    deck.SetHasFold(true);
  } else if (word == QLatin1String("COMPARE")) {
    deck.SetPrintCompare(true);
    c.NoteOutputLine(TOutputRequests::OutputKey("PRINT", QStringLiteral("COMPARE")));
  } else if (!IsValidRange(text)) {
    c.ParamError(QStringLiteral("Wrong range <"), text);
  } else if (deck.Store()) {
    deck.Store()->SetFilterRange(SubstituteInDeck(c, text));
  }
}

const std::vector<TCheckSchema>& CopySchemas() {
  static const std::vector<TCheckSchema> schemas = {
      {"COPYCARD", {2, 3}, {Rule(1, 2, TCheck::RangeOrEmpty), Flags(3)}},
  };
  return schemas;
}

}  // namespace

void RegisterCopyChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, CopySchemas());
  checks.Register("FOLD", &CheckFold);
  checks.Register("DUPLEX", &CheckDuplex);
  checks.Register("PRINT", &CheckPrint);
}
