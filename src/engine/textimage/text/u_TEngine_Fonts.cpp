// FONT, FONTRANGE, FONTALIAS, TEXTLIMIT and TYPOGRAPHY: the font that later
// text lines write with, the renderer's smoothing switch, the text-limit
// variables and the typographic punctuation of later text lines.
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/text/u_TextGeometry.h"
#include "engine/textimage/text/u_TextState.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_FontWeight.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "platform/DrawBitmap.h"
#include "platform/GdiFontSmoothing.h"

// ---- Shared pieces --------------------------------------------------------------

bool TextRangeTest(TLineContext& ctx, const QString& rangeText, int card, bool ignoreRange, QString& range,
                   int lineIndex) {
  TDeck& deck = ctx.Deck();
  // Read once for the line, as every directive's range is: a range held in
  // a label costs a card the same however many cards it names.
  const TLineContext::TLineRange read = ctx.ReadLineRange(lineIndex, rangeText);
  range = read.Text;
  return ignoreRange || read.Cards->Contains(card, deck.Script.DeckSize);
}

QString ParamAt(const QStringList& items, int index) {
  return index >= 0 && index < items.size() ? items.at(index) : QString();
}

QString SubstituteIfBraced(TLineContext& ctx, const QString& text) {
  return IsBraced(text) ? ctx.ApplyLabels(text, ctx.Values().Counters) : text;
}

int ArcFromLetters(const QString& letters) {
  int arc = 0;
  if (letters.contains(QLatin1Char('H'))) arc = 2;
  if (letters.contains(QLatin1Char('Q'))) arc = 3;
  if (letters.contains(QLatin1Char('E'))) arc = 1;
  return arc;
}

void ApplyFontStyleLetters(TDrawState& style, GdiFont& font, const QString& letters, bool textFont) {
  auto has = [&](char c) { return letters.contains(QLatin1Char(c)); };
  font.Bold = has('B');
  font.Italic = has('I');
  font.Underline = has('U');
  font.StrikeOut = has('S');
  style.SetFontTransparentBack(has('T'));
  style.SetFontTransparentText(has('O'));
  style.SetFontNoClip(has('N'));
  style.SetFontCircular(has('C'));
  style.SetFontCircularReversed(has('R'));
  style.SetFontFollowBezier(has('Z'));
  style.SetFontFit(has('F'));
  style.SetFontVertical(has('V'));
  style.SetFontNoClipRect(has('P'));
  style.SetFontDiagonalDown(has('D'));
  style.SetFontDiagonalUp(has('G'));
  style.SetFontGradientFromText(has('A'));
  style.SetFontEllipsis(has('M'));
  if (textFont) return;
  style.SetFontShrinkToFit(has('X'));
  style.SetFontStretchToFit(has('Y'));
  style.SetFontAlphaEdges(has('L'));
  style.SetFontCircleJustify(true);
  style.SetFontCharSpace(0);
  style.SetFontCircleArc(ArcFromLetters(letters));
}

QString ApplyFontStyle(TBuildRun& run, GdiFont& font, const QString& directive,
                       const QString& style, bool textFont) {
  const TFontStyleText s = SplitFontStyle(style);
  const QString letters = ApplyDirectiveFlags(run, directive, s.Letters);
  ApplyFontStyleLetters(run.Style, font, letters, textFont);
  font.Weight = s.Weight;
  return letters;
}

QString PickFontColor(TLineContext& ctx, const QString& text, const QString& pickRange, int card, bool byDeck,
                      const QString& fallback) {
  QString color = text.isEmpty() ? fallback : PickSequenceItem(pickRange, text, card, byDeck);
  if (color.contains(QLatin1Char('{')) && color.contains(QLatin1Char('}')))
    color = ctx.ApplyLabels(color, ctx.Values().Counters);
  return color;
}

void SetFontFace(TEngine& engine, TDeck& deck, GdiFont& font, const QString& name, int lineIndex) {
  QString face = deck.MapFontName(Trim(name));
  if (IsFontFamilyList(name)) {
    // A list with fallbacks: its first installed family; when none is, the
    // first family stands for the list.
    face = ListedFamily(name, [&](const QString& item) { return deck.MapFontName(item); });
  }
  // An empty face would leave the choice to the font mapper; the font the
  // line had is the closer guess.
  if (face.isEmpty()) return;
  font.Name = face;
  if (IsFamilyInstalled(face)) return;
  // The family fontconfig matches with the name, which the warning names.
  const QString used = ClosestInstalledFamily(face);
  if (!used.isEmpty()) font.Name = used;
  // Validation names a list of families whole.
  for (int i = 0; i < deck.MissingFonts.Count(); ++i) {
    if (SameText(deck.MissingFonts[i], face) || SameText(deck.MissingFonts[i], Trim(name))) return;
  }
  deck.AddMissingFont(face);
  engine.SetEngineText(deck.LineOrigin(lineIndex));
  engine.LogLine(QStringLiteral("Unknown font <") + face + QStringLiteral(">, using <") + used + u'>');
}

void SetTextLimitVariables(TLineContext& ctx, const TRect& textBounds) {
  TDeck& deck = ctx.Deck();
  ctx.Values().Counters.TextLeft = ToMilli(deck.PixelsToUnitsX(textBounds.Left));
  ctx.Values().Counters.TextRight = ToMilli(deck.PixelsToUnitsX(textBounds.Right));
  ctx.Values().Counters.TextTop = ToMilli(deck.PixelsToUnitsY(textBounds.Top));
  ctx.Values().Counters.TextBottom = ToMilli(deck.PixelsToUnitsY(textBounds.Bottom));
}

// ---- FONT and FONTRANGE ----------------------------------------------------------

namespace {

// One FONT line, or a FONTRANGE line whose parameters start one later.
struct TFontLine {
  QStringList items;
  int first = 0;        // index of the font name
  bool ranged = false;  // FONTRANGE: picks per card, its own range for colours
  QString range;
  const char* directive = "FONT";
};

void ApplyFontLine(TEngine& engine, TDrawBitmap& target, TDeck& deck, TFontLine& f, int card, int lineIndex) {
  const bool byDeck = engine.Line().SequenceByDeck(lineIndex);
  const int o = f.first;
  const int count = int(f.items.size());
  const QString writtenSize = ParamAt(f.items, o + 1);
  for (int i = o; i <= o + 2 && i < count; ++i) f.items[i] = SubstituteIfBraced(engine.Line(), f.items[i]);
  auto pick = [&](const QString& s) { return f.ranged ? PickSequenceItem(f.range, s, card, byDeck) : s; };
  const QString colorRange = f.ranged ? f.range : RangeText(1, deck.Script.CardsCount);

  GdiFont& font = target.Font;
  SetFontFace(engine, deck, font, pick(ParamAt(f.items, o)), lineIndex);
  // FONT picks a card's size from a "|" sequence written on the line, as it
  // picks its colour; a label's value is taken whole.
  QString size = pick(ParamAt(f.items, o + 1));
  if (!f.ranged && !IsBraced(writtenSize) && writtenSize.contains(QLatin1Char('|')))
    size = PickSequenceItem(colorRange, writtenSize, card, byDeck);
  font.SetSize(Round(engine.Line().ParseFontSize(size)));

  ApplyFontStyle(engine.BuildRun(), font, QLatin1String(f.directive), pick(UpperCase(ParamAt(f.items, o + 2))),
                 false);

  engine.Style().SetFontColor(
      PickFontColor(engine.Line(), ParamAt(f.items, o + 3), colorRange, card, byDeck, QStringLiteral("#000000")));
  if (engine.Style().Font.FontTransparentText) engine.Style().SetFontTransparentBack(false);
  if (count > o + 4) {
    engine.Style().SetFontBackColor(
        PickFontColor(engine.Line(), ParamAt(f.items, o + 4), colorRange, card, byDeck, QStringLiteral("#FFFFFF")));
  } else if (lineIndex == 0) {
    engine.Style().SetFontBackColor(QStringLiteral("#FFFFFF"));
  }

  const bool onCanvas = card == 0;
  if (count < o + 7) {
    engine.Style().SetFontOutlineX(0);
    engine.Style().SetFontOutlineY(0);
  } else {
    engine.Style().SetFontOutlineX(engine.Line().PosTextToPixelX(ParamAt(f.items, o + 5), onCanvas));
    engine.Style().SetFontOutlineY(engine.Line().PosTextToPixelY(ParamAt(f.items, o + 6), onCanvas));
  }
  if (count < o + 9) {
    engine.Style().SetFontStepX(3);
    engine.Style().SetFontStepY(3);
  } else {
    // Both extremes of the outline are always drawn: at least two steps, and
    // at most MaxFontSteps.
    const auto steps = [&](int at) {
      const double n = EvalBracedExpression(ParamAt(f.items, o + at), engine.Line().Values().Counters);
      return n >= MaxFontSteps ? MaxFontSteps : std::max(2, Round(n));
    };
    engine.Style().SetFontStepX(steps(7));
    engine.Style().SetFontStepY(steps(8));
  }
  if (count > o + 9) {
    engine.Style().SetFontCircleJustify(false);
    engine.Style().SetFontCharSpace(engine.Line().PosTextToPixelX(ParamAt(f.items, o + 9), onCanvas));
  }
}

}  // namespace

void TEngine::ExecFONT(TDrawBitmap& target, TDeck& deck, const QString& params, int card, int lineIndex) {
  TFontLine f;
  f.items = SplitDelimited(params);
  ApplyFontLine(*this, target, deck, f, card, lineIndex);
}

bool TEngine::ExecFONTRANGE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                            int lineIndex) {
  TFontLine f;
  f.items = SplitDelimited(params);
  if (!TextRangeTest(Line(), ParamAt(f.items, 0), card, ignoreRange, f.range, lineIndex)) return false;
  f.first = 1;
  f.ranged = true;
  f.directive = "FONTRANGE";
  ApplyFontLine(*this, target, deck, f, card, lineIndex);
  return true;
}

// ---- FONTALIAS and TEXTLIMIT ------------------------------------------------------

bool TEngine::ExecFONTALIAS(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const QStringList items = SplitDelimited(params);
  QString range;
  if (!TextRangeTest(Line(), ParamAt(items, 0), card, ignoreRange, range, lineIndex)) return false;
  const QString value = UpperCase(Trim(ParamAt(items, 1)));
  if (value == QLatin1String("ON")) SetFontSmoothing(true);
  if (value == QLatin1String("OFF")) SetFontSmoothing(false);
  return true;
}

bool TEngine::ExecTEXTLIMIT(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const QStringList items = SplitDelimited(params);
  QString range;
  if (!TextRangeTest(Line(), ParamAt(items, 0), card, ignoreRange, range, lineIndex)) return false;
  // The rectangle of the text drawn before this line, on this card or earlier.
  SetTextLimitVariables(Line(), BuildRun().TextBounds);
  auto setSwitch = [&](int index, bool& field) {
    if (index >= items.size()) return;
    const QString value = UpperCase(Trim(items.at(index)));
    if (value == QLatin1String("ON")) field = true;
    if (value == QLatin1String("OFF")) field = false;
  };
  setSwitch(1, Style().Draw.TextLimit);
  setSwitch(2, Style().Draw.HtmlLimit);
  return true;
}

// TYPOGRAPHY: curly quotes, dashes and ellipses for the text lines that
// follow on the card; both switches are off at the start of every card.
bool TEngine::ExecTYPOGRAPHY(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const QStringList items = SplitDelimited(params);
  QString range;
  if (!TextRangeTest(Line(), ParamAt(items, 0), card, ignoreRange, range, lineIndex)) return false;
  for (int index : {1, 2}) {
    if (index >= items.size()) continue;
    const QString value = UpperCase(Trim(items.at(index)));
    if (value != QLatin1String("ON") && value != QLatin1String("OFF")) continue;
    if (index == 1) Style().SetTypographyText(value == QLatin1String("ON"));
    if (index == 2) Style().SetTypographyHtml(value == QLatin1String("ON"));
  }
  return true;
}
