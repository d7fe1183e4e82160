// Checks of the play-testing directives: COUNTER and DICE, the tags (TAG,
// TAGF, TAGS) and the virtual table's DECK, DRAW, TABLE and TOKEN. A valid
// table line is handed to the table as a record, unless the table is showing:
// a game in progress is not changed under the player's hands.
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_DirectiveChecker.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"
#include "playtest/model/u_TTableModel.h"

namespace {

// Opens with ">" because it closes the "<" that CheckCounterName puts before the name.
const QString kValidCounters = QStringLiteral(">, valid counters are ABCDEFGHIJ");

// The label list is built anew at each call from the deck's names and values, so the result
// follows the labels as they stand at that moment.
QString Substituted(TDirectiveChecker& c, const QString& text) {
  TDeckLabels labels(c.Deck.Values().LabelNames, c.Deck.Values().LabelValues);
  return SubstituteLabels(text, c.Deck.Values().Counters, &labels, false);
}

// The anchor parameter of DECK and TOKEN: a corner or centre keyword gives
// its code; anything else is code 0, and a colour text the anchor colour.
quint8 AnchorCode(TDirectiveChecker& c, const QString& text, TColor& colour) {
  // The order fixes the codes, as the result is the index plus one: TOPLEFT gives 1, CENTER gives
  // 5 and NULL gives 6. The comparison minds case, so callers pass the text in upper case.
  static const QStringList kAnchors = {"TOPLEFT", "TOPRIGHT", "BOTTOMLEFT", "BOTTOMRIGHT", "CENTER", "NULL"};
  const int i = int(kAnchors.indexOf(text));
  if (i >= 0) return quint8(i + 1);
  // A text that is no colour leaves the caller's colour as it was, which is white in both callers.
  if (IsColorSeqChars(text)) colour = c.Deck.OwnLine().ParseColor(text);
  return kChromaColor;
}

// A size of a table object (a deck's height, a token's width or height), in
// pixels or with "%" in percent of the table view: each object gets a picture
// that size, so a size past the bound is refused on its line. The value is
// read as the table reads it, on a copy of the counters (validation changes
// nothing).
bool TableSizeFits(TDirectiveChecker& c, const QString& prefix, const QString& text) {
  const QString t = text.trimmed();
  const bool percent = t.endsWith(QLatin1Char('%'));
  TarCounters counters = c.Deck.Values().Counters;
  // The percent sign is taken off before the evaluation and picks the bound: "50%" is evaluated as
  // 50 and held against MaxTableObjectPercent, while "50" is held against MaxTableObjectSide.
  const double value = EvalBracedExpression(percent ? t.left(t.size() - 1) : t, counters);
  // Written as a negated "greater than", so a result that is not a number passes here instead of
  // being called too large.
  if (!(value > (percent ? MaxTableObjectPercent : MaxTableObjectSide))) return true;
  c.Run.ValidationFail(prefix + text + QStringLiteral("> is too large, at most ") +
                           QString::number(MaxTableObjectSide) + QStringLiteral(" pixels or ") +
                           QString::number(MaxTableObjectPercent) + QStringLiteral("% of the table"),
                       c.Line);
  return false;
}

// COUNTER passes true for twoLetters and DICE passes false, so the two directives do not accept
// the same names.
bool CheckCounterName(TDirectiveChecker& c, const QString& name, bool twoLetters) {
  if (IsCounterName(name, twoLetters)) return true;
  c.Error(QStringLiteral("Invalid counter <") + name + kValidCounters);
  return false;
}

// A failed check does not end this method: range, counter name and each expression are judged in
// turn, so one pass reports all the mistakes of the line.
void CheckCounter(TDirectiveChecker& c) {
  if (!c.CountIs({3, 4, 5})) return;
  c.CountRange(c.Param(1));
  CheckCounterName(c, c.Param(2), true);
  for (int n = 3; n <= c.Count(); ++n)
    if (!IsExpressionSeqValue(c.Param(n))) c.ParamError(QStringLiteral("Invalid expression <"), c.Param(n));
}

void CheckDice(TDirectiveChecker& c) {
  if (!c.CountBetween(3, 8)) return;
  c.CountRange(c.Param(1));
  CheckCounterName(c, c.Param(2), false);
  if (c.Count() >= 4 && !IsBracedCalcChars(c.Param(4)))
    c.ParamError(QStringLiteral("Invalid expression <"), c.Param(4));
  if (c.Count() >= 5 && !AreDirectiveFlagsAllowed(c.Keyword, 1, c.Param(5)))
    c.ChoiceError(QStringLiteral("Invalid DICE flags <"), c.Param(5), FlagLetterList(c.Keyword));
  // Parameters 6 to 8 may be left empty, whereas parameter 4 is put to the check even when it is
  // empty.
  for (int n = 6; n <= c.Count(); ++n)
    if (!c.Param(n).isEmpty() && !IsBracedCalcChars(c.Param(n)))
      c.ParamError(QStringLiteral("Invalid expression <"), c.Param(n));
}

void CheckTag(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3})) return;
  c.CountRange(c.Param(1));
}

// The filter goes to the deck, not to the table model, so it is added even while the table is
// showing. The same holds for the rules of TAGS.
void CheckTagF(TDirectiveChecker& c) {
  if (!c.CountIs({3})) return;
  c.Deck.AddTagFilter(c.Param(1), c.Param(2), c.Param(3));
}

void CheckTagS(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3})) return;
  // With two parameters the second also serves as the third: "a, b" is stored as a, b, b.
  c.Deck.AddTagRule(c.Param(1), c.Param(2), c.Count() == 3 ? c.Param(3) : c.Param(2));
}

void CheckTable(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  TTableModel& table = ProgramTable();
  // Leaves before anything is set, so a line checked while the table is showing changes neither
  // the deck's table mark nor the options, and its flags are not judged.
  if (table.Shown) return;
  c.Deck.SetHasTable(true);
  int draw = 0;
  // The count is held within 1 to 1000: 0 becomes 1 and 5000 becomes 1000. A text that is no whole
  // number leaves the option unchanged and is not reported.
  if (TryStrToInt(c.Param(1).trimmed(), draw)) table.Options.DrawCount = std::clamp(draw, 1, 1000);
  if (c.Count() < 2) return;
  if (CharsAllowed(c.Param(2), QStringLiteral("RLUBOPNACISTFMH"), false)) {
    table.ApplyTableFlags(c.Param(2));
  } else {
    c.ChoiceError(QStringLiteral("Invalid TABLE flags <"), c.Param(2), QStringLiteral("R/L/U/B/O/P/N/A/C/I/S/T/F/M/H"));
  }
}

void CheckDraw(TDirectiveChecker& c) {
  // Five parameters are refused because the position comes as a pair, parameters 5 and 6.
  if (!c.CountIs({3, 4, 6, 7})) return;
  bool ok = true;
  QString number = c.Param(3);
  // Replaced before the conversion, so that a label or counter in braces can supply the number. An
  // error then shows the replaced text.
  if (IsBraced(number)) number = Substituted(c, number);
  int count = 0;
  if (!TryStrToInt(number.trimmed(), count)) {
    c.ParamError(QStringLiteral("Invalid number <"), number);
    ok = false;
  }
  bool faceUp = false, keep = false;
  if (c.Count() >= 4) {
    // D and X are accepted but set nothing here; without U and K both settings stay false, as they
    // do when the flags are refused.
    if (CharsAllowed(c.Param(4), QStringLiteral("DUXK"), false)) {
      const QString flags = UpperCase(c.Param(4));
      faceUp = flags.contains(QLatin1Char('U'));
      keep = flags.contains(QLatin1Char('K'));
    } else {
      c.ChoiceError(QStringLiteral("Invalid DRAW flags <"), c.Param(4), QStringLiteral("D/U/X/K"));
    }
  }
  for (int n = 5; n <= std::min(6, c.Count()); ++n)
    if (!IsPercentValue(c.Param(n))) c.ParamError(QStringLiteral("Invalid expression <"), c.Param(n));
  const QString startFrames = c.Count() >= 7 ? Substituted(c, c.Param(7)) : QString();
  TTableModel& table = ProgramTable();
  if (!ok || table.Shown) return;
  // A DRAW line draws no more cards than a deck can hold.
  count = std::clamp(count, 0, MaxRangeCards);
  table.AddDrawInfo(c.Param(1), c.Param(2), c.Param(5), c.Param(6), count, faceUp, keep, startFrames);
}

// One DECK line can describe several decks. Each of the first eight parameters may be a sequence,
// and the longest of them sets how many decks are checked and added. Seven parameters are refused,
// as the position needs both 7 and 8.
void CheckDeck(TDirectiveChecker& c) {
  if (!c.CountIs({4, 5, 6, 8, 9, 10, 11, 12})) return;
  const int count = c.Count();
  int n = 0;
  // Sequences in parameters 9 to 12 do not raise the number of decks; their items are still picked
  // for each deck. One range with three names gives n = 3.
  for (int p = 1; p <= std::min(count, 8); ++p) n = std::max(n, CountSequenceItems(c.Param(p)));
  n = std::min(n, MaxRangeCards);
  if (n < 1) return;
  // PickSequenceItem is given the decks as a card range: for three decks it is "1-3", and v is the
  // card whose item is picked.
  const QString all = QStringLiteral("1-") + QString::number(n);
  TTableModel& table = ProgramTable();
  for (int v = 1; v <= n; ++v) {
    // A parameter past the end of the line reads as empty, so the record below can ask for
    // positions that were not given.
    auto item = [&](int p) { return p <= count ? PickSequenceItem(all, c.Param(p), v, false) : QString(); };
    // Judged anew for each deck: a faulty item holds back its own deck, while the others of the
    // line are still added.
    bool ok = true;
    const QString range = item(1);
    if (!IsValidRange(range)) {
      c.ParamError(QStringLiteral("Wrong range <"), range);
      ok = false;
    }
    const QString colour = item(3);
    if (!IsColorChars(colour)) {
      c.ParamError(QStringLiteral("Invalid color <"), colour);
      ok = false;
    }
    const QString height = item(4);
    // The size is evaluated only after the text has passed as a percent value, so a malformed
    // height gets one error and not two.
    if (!IsPercentValue(height)) {
      c.ParamError(QStringLiteral("Invalid expression <"), height);
      ok = false;
    } else if (!TableSizeFits(c, QStringLiteral("DECK: the height <"), height)) {
      ok = false;
    }
    // These hold when no flags are given. N works in reverse, switching shuffling off, while U and
    // E switch their settings on.
    bool shuffled = true, faceUp = false, eliminate = false;
    if (count >= 5) {
      const QString flags = UpperCase(item(5));
      if (AreDirectiveFlagsAllowed(c.Keyword, 1, flags)) {
        shuffled = !flags.contains(QLatin1Char('N'));
        faceUp = flags.contains(QLatin1Char('U'));
        eliminate = flags.contains(QLatin1Char('E'));
      } else {
        c.ChoiceError(QStringLiteral("Invalid DECK flags <"), flags, FlagLetterList(c.Keyword));
        ok = false;
      }
    }
    int backCard = -1;
    QString backRange;
    if (count >= 6) {
      const QString back = Substituted(c, item(6));
      // A whole number is tried first, so "5" is taken as card 5 and not as a range of one card.
      // The other branches put backCard back to -1, which stands for no single card, whatever the
      // failed conversion left in it.
      if (TryStrToInt(back.trimmed(), backCard)) {
      } else if (IsValidRange(back)) {
        backCard = -1;
        backRange = back;
      } else {
        backCard = -1;
        c.ParamError(QStringLiteral("Invalid card for deck back <"), back);
        ok = false;
      }
    }
    // An empty position is "not given": the deck then lies in its row or on
    // its starting frame, which later parameters of the line may name.
    for (int p = 7; p <= std::min(8, count); ++p) {
      if (!item(p).isEmpty() && !IsPercentValue(item(p))) {
        c.ParamError(QStringLiteral("Invalid expression <"), item(p));
        ok = false;
      }
    }
    const QString startFrames = count >= 9 ? Substituted(c, item(9)) : QString();
    const QString frames = count >= 10 ? Substituted(c, item(10)) : QString();
    const QString rules = count >= 11 ? UpperCase(StripQuotes(item(11))) : QString();
    quint8 anchor = kChromaNone;
    TColor anchorColour = clWhite;
    // An empty anchor keeps kChromaNone, which is why it must not reach AnchorCode: that would
    // return kChromaColor for it.
    if (count >= 12 && !item(12).isEmpty()) anchor = AnchorCode(c, UpperCase(item(12)), anchorColour);
    // Tested last, so that the errors of a line are reported even while the table is showing.
    // Height and position are handed over as text, not as the values evaluated for the size check.
    if (ok && !table.Shown)
      table.AddDeckInfo({.Range = Substituted(c, range),
                         .Name = item(2),
                         .BackRange = backRange.isEmpty() ? QString() : Substituted(c, backRange),
                         .StartFrames = startFrames,
                         .Frames = frames,
                         .Rules = rules,
                         .BackCard = backCard,
                         .Color = c.Deck.OwnLine().ParseColor(colour),
                         .ChromaColor = anchorColour,
                         .Shuffle = shuffled,
                         .FaceUp = faceUp,
                         .Eliminate = eliminate,
                         .ChromaMode = anchor},
                        {.Height = height, .PosX = item(7), .PosY = item(8)});
  }
}

// Unlike DECK, a line gives one token record, and its sequence in parameter 9 is passed on whole.
// Seven parameters are refused, since a position needs both 7 and 8.
void CheckToken(TDirectiveChecker& c) {
  if (!c.CountIs({5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16})) return;
  const int count = c.Count();
  bool ok = true;
  auto param = [&](int p) { return p <= count ? c.Param(p) : QString(); };
  for (int p : {2, 3}) {
    if (!IsPercentValue(param(p))) {
      c.ParamError(QStringLiteral("Invalid expression <"), param(p));
      ok = false;
    } else if (!TableSizeFits(c, p == 2 ? QStringLiteral("TOKEN: the width <") : QStringLiteral("TOKEN: the height <"),
                              param(p))) {
      ok = false;
    }
  }
  QString colours[2] = {param(4), param(5)};
  const char* defaults[2] = {"#000000", "#FFFFFF"};
  for (int k = 0; k < 2; ++k) {
    if (!IsColorChars(colours[k])) {
      c.ParamError(QStringLiteral("Invalid color <"), colours[k]);
      ok = false;
    }
    // Filled in after the check, so an empty font colour becomes black and an empty background
    // white before ParseColor reads them.
    if (colours[k].isEmpty()) colours[k] = QLatin1String(defaults[k]);
  }
  // A line with five parameters gets the number 1.
  int number = 1;
  if (count >= 6 && !TryStrToInt(param(6).trimmed(), number)) ok = false;  // reported by nothing
  for (int p = 7; p <= std::min(8, count); ++p) {
    if (!param(p).isEmpty() && !IsPercentValue(param(p))) {
      c.ParamError(QStringLiteral("Invalid expression <"), param(p));
      ok = false;
    }
  }
  const QString startFrames = count >= 10 ? Substituted(c, param(10)) : QString();
  const QString frames = count >= 11 ? Substituted(c, param(11)) : QString();
  const QString rules = count >= 12 ? UpperCase(StripQuotes(param(12))) : QString();
  quint8 anchor = kChromaNone;
  TColor anchorColour = clWhite;
  if (count >= 13) {
    // The upper-case text is written back into the line itself, so both reads of parameter 13
    // below see it, as the keyword comparison in AnchorCode requires.
    c.SetParam(13, UpperCase(param(13)));
    if (!param(13).isEmpty()) anchor = AnchorCode(c, param(13), anchorColour);
  }
  bool front = false, behind = false, noWheel = false, steps60 = false;
  if (count >= 14) {
    // L sets noWheel and S sets steps60. Refused flags are reported and hold the token back.
    if (AreDirectiveFlagsAllowed(c.Keyword, 1, param(14))) {
      const QString flags = UpperCase(param(14));
      front = flags.contains(QLatin1Char('F'));
      behind = flags.contains(QLatin1Char('B'));
      noWheel = flags.contains(QLatin1Char('L'));
      steps60 = flags.contains(QLatin1Char('S'));
    } else {
      c.ChoiceError(QStringLiteral("Invalid TOKEN flags <"), param(14), FlagLetterList(c.Keyword));
      ok = false;
    }
  }
  const QString map = count >= 15 ? StripQuotes(param(15)) : QString();
  const QString rotation = count >= 16 ? StripQuotes(param(16)) : QString();
  TTableModel& table = ProgramTable();
  if (!ok || table.Shown) return;
  // The formula and the sequence go in as written, without label replacement, whereas both frame
  // texts were replaced above. The colours are parsed only here, once the checks have passed.
  table.AddTokenInfo({.Formula = param(1),
                      .Sequence = param(9),
                      .StartFrames = startFrames,
                      .Frames = frames,
                      .Rules = rules,
                      .Map = map,
                      .Rotation = rotation,
                      .Number = number,
                      .Front = front,
                      .Behind = behind,
                      .NoWheel = noWheel,
                      .Steps60 = steps60,
                      .FontColor = c.Deck.OwnLine().ParseColor(colours[0]),
                      .BackColor = c.Deck.OwnLine().ParseColor(colours[1]),
                      .ChromaColor = anchorColour,
                      .ChromaMode = anchor},
                     {.Width = param(2), .Height = param(3), .PosX = param(7), .PosY = param(8)});
}

}  // namespace

void RegisterPlaytestChecks(TDirectiveChecks& checks) {
  checks.Register("COUNTER", &CheckCounter);
  checks.Register("DICE", &CheckDice);
  checks.Register("TAG", &CheckTag);
  checks.Register("TAGF", &CheckTagF);
  checks.Register("TAGS", &CheckTagS);
  checks.Register("TABLE", &CheckTable);
  checks.Register("DRAW", &CheckDraw);
  checks.Register("DECK", &CheckDeck);
  checks.Register("TOKEN", &CheckToken);
}
