// Checks of the page layout directives: the sheet the built cards are laid
// out on (PAGE), its margins (MARGINS), the gaps between cards (GAP) and the
// border drawn around every card with its cut guides (BORDER). Each stores
// its parameters in the deck as its line is checked, so the last line wins;
// most parameters a line leaves out go back to their defaults.

#include <algorithm>
#include <functional>

#include "deck/u_DeckExtras.h"
#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_TEngine_Check_PageSheet.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kOnOff = "ON/OFF";

// The guideline words of BORDER and GAP; a word's position is its code.
const QStringList& GuideWords() {
  static const QStringList words = QStringLiteral(
                                       "NONE/SOLID/DOTTED/DASHED/MARK/MARKDOT/MARKDASH/CROSS/CROSSDOT/CROSSDASH/LINE/"
                                       "LINEDOT/LINEDASH")
                                       .split(QLatin1Char('/'));
  return words;
}

// The guideline code of parameter n, or -1 (reported with `message`).
int GuideCode(TDirectiveChecker& c, int n, const char* message) {
  const QString word = UpperCase(c.Param(n));
  const int code = int(GuideWords().indexOf(word));
  if (code < 0) c.ChoiceError(QString::fromUtf8(message), word, GuideWords().join(QLatin1Char('/')));
  return code;
}

// An ON/OFF switch: true for ON; anything but ON or OFF is reported.
bool Switch(TDirectiveChecker& c, int n, const char* message) {
  const QString word = UpperCase(c.Param(n));
  if (word == QLatin1String("ON")) return true;
  if (word != QLatin1String("OFF")) c.ChoiceError(QString::fromUtf8(message), word, QString::fromUtf8(kOnOff));
  return false;
}

// A page setting in centimetres, from a braced calculation.
template <typename Setter>
void StoreLength(TDirectiveChecker& c, int n, Setter set) {
  double cm = 0;
  if (ReadLength(c, n, cm, IsBracedCalcChars)) set(cm);
}

// A BORDER offset or thickness in centimetres, from a percentage expression.
template <typename Setter>
void StoreOffset(TDirectiveChecker& c, int n, Setter set) {
  double cm = 0;
  if (ReadLength(c, n, cm, IsPercentValue)) set(cm);
}

// A size kept as written (converted when drawn).
template <typename Setter>
void StoreSizeText(TDirectiveChecker& c, int n, Setter set) {
  const QString text = c.Param(n);
  if (IsPercentValue(text)) {
    set(text);
  } else {
    c.ParamError(QString::fromUtf8(kMsgExpression), text);
  }
}

// A guide colour kept as written; an empty one keeps the colour the line
// starts from, as one left out does.
template <typename Setter>
void StoreColorText(TDirectiveChecker& c, int n, Setter set) {
  const QString text = c.Param(n);
  if (text.trimmed().isEmpty()) return;
  if (IsColorChars(text)) {
    set(text);
  } else {
    c.ParamError(QString::fromUtf8(kMsgColor), text);
  }
}

void ShowHintOnce(TDirectiveChecker& c, int hint) {
  IValidationUi& ui = c.Run.Ui();
  if (ui.HintPending(hint)) ui.ShowHintPanel(hint);
}

void SetPageFlags(TDeck& deck, const QString& flags) {
  const QString upper = UpperCase(flags);
  auto has = [&upper](char letter) { return upper.contains(QLatin1Char(letter)); };
  deck.SetPageCenterH(has('H'));
  deck.SetPageCenterV(has('V'));
  deck.SetPageCenterIgnoreEdges(has('D'));
  deck.SetPageNoGuidesEven(has('E'));
  deck.SetPageNoGuidesOdd(has('O'));
  deck.SetPageMirrorMargins(has('M'));
  deck.SetPageGuideHalf(0);
  deck.SetPageEdgesOverGuides(false);
  // C: the cards are laid at their trim size, the bleed cut off.
  DeckExtras(deck).PageTrim = has('C') ? kPageTrimCm : 0;
  // One half of the page may go without guides; the first of L, R, T, B wins.
  const struct {
    char letter;
    int half;
  } halves[] = {{'L', 3}, {'R', 4}, {'T', 1}, {'B', 2}};
  for (const auto& h : halves) {
    if (has(h.letter)) {
      deck.SetPageGuideHalf(h.half);
      return;
    }
  }
  deck.SetPageEdgesOverGuides(has('U'));
}

void CheckPage(TDirectiveChecker& c) {
  c.PageLine = c.Line;
  // One or two parameters name a sheet layout that places each card; a
  // number there is a paper's width missing its other parameters.
  const QString first = c.Param(1).trimmed();
  if ((c.Count() == 1 || c.Count() == 2) && (NamesSheetLayout(first) || (!first.isEmpty() && first[0].isLetter()))) {
    CheckPageSheet(c);
    return;
  }
  if (!c.CountIs({3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) return;
  TDeck& deck = c.Deck;
  DeckExtras(deck).Sheet.reset();
  StoreLength(c, 1, [&](double v) { deck.SetPageWidth(v); });
  StoreLength(c, 2, [&](double v) { deck.SetPageHeight(v); });

  const QString orientation = UpperCase(c.Param(3));
  if (orientation == QLatin1String("LANDSCAPE")) {
    deck.SetPagePortrait(0);
  } else if (orientation == QLatin1String("PORTRAIT")) {
    deck.SetPagePortrait(1);
  } else {
    c.ChoiceError(QStringLiteral("Invalid orientation <"), orientation, QStringLiteral("LANDSCAPE/PORTRAIT"));
  }

  SetPageFlags(deck, QString());
  if (c.Count() >= 4) {
    const QString flags = c.Param(4);
    if (AreDirectiveFlagsAllowed(c.Keyword, 1, flags)) {
      SetPageFlags(deck, flags);
    } else {
      c.ChoiceError(QStringLiteral("Invalid PAGE  flags <"), flags, FlagLetterList(c.Keyword));
    }
  }

  if (c.Count() >= 5) {
    const QString paper = c.Param(5);
    if (!IsColorSeqChars(paper)) {
      c.ParamError(QString::fromUtf8(kMsgColor), paper);
    } else {
      deck.SetPaperColor(paper.isEmpty() ? QStringLiteral("#FFFFFF") : paper);
    }
  }

  // Cards printed without border: stored, but they name no new card.
  if (c.Count() >= 6) {
    const QString range = c.Param(6);
    if (!IsValidRange(range)) {
      c.ParamError(QStringLiteral("Wrong range <"), range);
    } else {
      deck.SetNoBorderRange(SubstituteInDeck(c, StripQuotes(range)));
    }
  }

  deck.SetPageEdgeEnabled(false);
  deck.SetPageEdgeColor(QStringLiteral("#FFFFFF"));
  if (c.Count() >= 7) {
    const QString edge = c.Param(7);
    if (!IsColorSeqChars(edge)) {
      c.ParamError(QString::fromUtf8(kMsgColor), edge);
    } else if (!edge.isEmpty()) {
      deck.SetPageEdgeEnabled(true);
      deck.SetPageEdgeColor(edge);
    }
  }
  const std::function<void(double)> edges[] = {
      [&](double v) { deck.SetPageEdgeLeft(v); }, [&](double v) { deck.SetPageEdgeRight(v); },
      [&](double v) { deck.SetPageEdgeTop(v); }, [&](double v) { deck.SetPageEdgeBottom(v); }};
  // An edge width left empty is 0, as one not given.
  for (int i = 0; i < 4; ++i) {
    if (c.Count() >= 8 + i && !c.Param(8 + i).trimmed().isEmpty()) {
      StoreLength(c, 8 + i, edges[i]);
    } else {
      edges[i](0);
    }
  }

  // The width flag C cuts off each side; empty keeps the usual 3 mm. Only
  // flag C cuts, so a width without it would be lost on the pages.
  double& trim = DeckExtras(deck).PageTrim;
  if (c.Count() >= 12 && !c.Param(12).trimmed().isEmpty()) {
    const QString text = c.Param(12);
    double cm = 0;
    if (!ReadLength(c, 12, cm)) {
      trim = 0;
    } else if (trim == 0) {
      c.ParamError(QStringLiteral("Invalid PAGE trim width without flag C <"), text);
    } else if (!(cm > 0)) {
      c.ParamError(QStringLiteral("Invalid PAGE trim width, it must be more than 0 <"), text);
      trim = 0;
    } else {
      trim = cm;
    }
  }

  // Cut bleed: a card must keep something once its bleed is cut off.
  const TDeckGeometry& g = deck.Geometry;
  if (trim > 0 && 2 * trim >= std::min(g.CardWidth, g.CardHeight)) {
    c.Error(QStringLiteral("Invalid PAGE flag C, the card is too small to cut ") + FloatToStrG(trim * 10, 6) +
            QStringLiteral(" mm off each side"));
    trim = 0;
  }

  IValidationUi& ui = c.Run.Ui();
  int origin = 0;
  if (!ui.HasBookmark(1) && TryStrToInt(c.Origin.trimmed(), origin)) ui.SetBookmark(1, origin, 6);
  if (!(deck.Page.PageCenterH && deck.Page.PageCenterV)) ShowHintOnce(c, 20);
}

// A margin the line does not set (its value refused) stays as it was: not
// given, unless an earlier MARGINS line gave it.
void CheckMargins(TDirectiveChecker& c) {
  if (!c.CountIs({4, 5, 6, 7, 8})) return;
  TDeck& deck = c.Deck;
  const std::function<void(double)> setters[] = {
      [&](double v) { deck.SetMarginLeft(v); },  [&](double v) { deck.SetMarginRight(v); },
      [&](double v) { deck.SetMarginTop(v); },   [&](double v) { deck.SetMarginBottom(v); },
      [&](double v) { deck.SetMarginOddH(v); },  [&](double v) { deck.SetMarginOddV(v); },
      [&](double v) { deck.SetMarginEvenH(v); }, [&](double v) { deck.SetMarginEvenV(v); }};
  for (int n = 1; n <= c.Count(); ++n) StoreLength(c, n, setters[n - 1]);
}

// The middle guideline takes the BORDER guides checked so far as its defaults.
void CheckGap(TDirectiveChecker& c) {
  if (!c.CountIs({2, 3, 4, 5, 6, 7})) return;
  TDeck& deck = c.Deck;
  StoreLength(c, 1, [&](double v) { deck.SetGapH(v); });
  StoreLength(c, 2, [&](double v) { deck.SetGapV(v); });
  deck.SetGapLine(c.Count() >= 3 && Switch(c, 3, "Invalid gap mid-line flag <"));
  deck.SetGapFill(c.Count() >= 4 && Switch(c, 4, "Invalid gap fill flag <"));
  deck.SetGapGuideStyle(deck.Page.BorderGuideStyle);
  if (c.Count() >= 5) {
    const int code = GuideCode(c, 5, "Invalid middle guideline <");
    if (code >= 0) deck.SetGapGuideStyle(code);
  }
  deck.SetGapGuideColor(deck.Page.BorderGuideColor);
  if (c.Count() >= 6) StoreColorText(c, 6, [&](const QString& v) { deck.SetGapGuideColor(v); });
  deck.SetGapMarkSize(deck.Page.BorderMarkSize);
  if (c.Count() >= 7) StoreSizeText(c, 7, [&](const QString& v) { deck.SetGapMarkSize(v); });
}

void CheckBorder(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) return;
  TDeck& deck = c.Deck;
  if (c.BorderSeen) ShowHintOnce(c, 10);
  c.BorderSeen = true;
  c.BorderLine = c.Line;

  const QString type = UpperCase(c.Param(1));
  const int code = int(QStringList({"RECTANGLE", "ROUNDED", "MARK", "NONE"}).indexOf(type));
  if (code >= 0) {
    deck.SetBorderType(code);
  } else {
    c.ChoiceError(QStringLiteral("Invalid border <"), type, QStringLiteral("RECTANGLE/ROUNDED/MARK/NONE"));
  }

  deck.SetBorderColor(clBlack);
  if (c.Count() >= 2) {
    const QString color = c.Param(2);
    if (IsColorChars(color)) {
      deck.SetBorderColor(deck.OwnLine().ParseColor(color));
    } else {
      c.ParamError(QString::fromUtf8(kMsgColor), color);
    }
  }
  deck.SetBorderThickness(QString());
  if (c.Count() >= 3) StoreSizeText(c, 3, [&](const QString& v) { deck.SetBorderThickness(v); });
  deck.SetBorderGuideStyle(0);
  if (c.Count() >= 4) {
    const int guide = GuideCode(c, 4, "Invalid guidelines <");
    if (guide >= 0) deck.SetBorderGuideStyle(guide);
  }
  deck.SetBorderGuideColor(ColorToHtml(deck.Page.BorderColor));
  if (c.Count() >= 5) StoreColorText(c, 5, [&](const QString& v) { deck.SetBorderGuideColor(v); });
  deck.SetBorderMarkSize(QString());
  if (c.Count() >= 6) StoreSizeText(c, 6, [&](const QString& v) { deck.SetBorderMarkSize(v); });

  // Without its own vertical value a pair takes the horizontal one.
  deck.SetBorderGuideOffsetX(0);
  if (c.Count() >= 7) StoreOffset(c, 7, [&](double v) { deck.SetBorderGuideOffsetX(v); });
  if (c.Count() >= 8) {
    StoreOffset(c, 8, [&](double v) { deck.SetBorderGuideOffsetY(v); });
  } else {
    deck.SetBorderGuideOffsetY(deck.Page.BorderGuideOffsetX);
  }

  deck.SetBorderGuideCount(0);
  if (c.Count() >= 9) {
    const QString text = c.Param(9);
    int count = 0;
    if (IsExpressionValue(text) && TryStrToInt(text, count)) {
      deck.SetBorderGuideCount(count);
    } else {
      c.ParamError(QString::fromUtf8(kMsgIntegerExpression), text);
    }
  }

  deck.SetBorderGapOffsetX(0);
  if (c.Count() >= 10) StoreOffset(c, 10, [&](double v) { deck.SetBorderGapOffsetX(v); });
  if (c.Count() >= 11) {
    StoreOffset(c, 11, [&](double v) { deck.SetBorderGapOffsetY(v); });
  } else {
    deck.SetBorderGapOffsetY(deck.Page.BorderGapOffsetX);
  }
  deck.SetBorderGuideThickness(0);
  if (c.Count() >= 12) StoreOffset(c, 12, [&](double v) { deck.SetBorderGuideThickness(v); });
}

}  // namespace

void RegisterPageChecks(TDirectiveChecks& checks) {
  checks.Register("PAGE", &CheckPage);
  checks.Register("MARGINS", &CheckMargins);
  checks.Register("GAP", &CheckGap);
  checks.Register("BORDER", &CheckBorder);
}
