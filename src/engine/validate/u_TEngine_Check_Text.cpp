// Checks of the text and font directives. Besides checking, the font
// directives keep three things in the deck: the font mapping of FONTCHANGE,
// the fonts reported as not installed, and the last font of a FONT line
// (MODULEPDF takes it as its default font).

#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"

namespace {

constexpr const char* kMsgTextStyle = "Invalid style (B/I/U/S/T/N/C/R/H/Q/E/Z/F/V/P/O/D/G/A/X/Y/L/M) <";
constexpr const char* kMsgSize = "Invalid size <";
constexpr const char* kMsgTextAlignment = "Invalid alignment <";

// Range, box, alignments and angle: the first nine parameters of TEXT and TEXTFONT.
TRules TextBoxRules() {
  return {
      ZeroSize(3),
      CardRange(),
      Pos(3, 6),
      Choice(7, TCheck::HAlign, kMsgTextAlignment, "LEFT/CENTER/RIGHT"),
      Choice(8, TCheck::VAlignWrap, kMsgTextAlignment, "TOP/CENTER/BOTTOM/WORDWRAP/CHARWRAP/WWTOP/WWCENTER/WWBOTTOM"),
      Expr(9).IfFilled()};
}

TRules TextRules() {
  TRules rules = TextBoxRules();
  rules.insert(rules.end(),
               {Alpha(10).IfFilled(), Pos(11, 12).IfFilled(), Calc(13).IfFilled(), Expr(14, 15).IfFilled()});
  return rules;
}

// TEXTFONT checks its alpha also when empty, and its factors as braced
// calculations where TEXT takes expressions.
TRules TextFontRules() {
  TRules rules = TextBoxRules();
  rules.insert(rules.end(), {Alpha(10), Rule(11, 11, TCheck::Font), Rule(12, 12, TCheck::Calc, kMsgSize).UnlessBraced()});
  const TRules style = FontStyleRules(13, kMsgTextStyle);
  rules.insert(rules.end(), style.begin(), style.end());
  rules.insert(rules.end(), {Colour(14, 15), Pos(16, 17).IfFilled(), Calc(18, 21).IfFilled()});
  return rules;
}

// FONT's outline offsets, steps and character spacing.
TRules FontTailRules() {
  return {Rule(6, 7, TCheck::Percent, kMsgExpression), Calc(8, 10)};
}

// A size per card: "|" between sizes, none of them empty or braced.
bool IsFontSizeSequence(const QString& size) {
  if (!size.contains(QLatin1Char('|'))) return false;
  const QStringList items = size.split(QLatin1Char('|'));
  return std::all_of(items.begin(), items.end(),
                     [](const QString& item) { return !Trim(item).isEmpty() && IsCalcChars(item); });
}

// A size written as a plain 0 ("0", "0.0", "0%"), alone or as one "|" item:
// a font of no size has no letters to draw.
bool HasZeroFontSize(const QString& size) {
  const QStringList items = size.split(QLatin1Char('|'));
  return std::any_of(items.begin(), items.end(), [](const QString& item) {
    QString t = Trim(item);
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    double value = 0;
    return IsNumberChars(t) && TryStrToFloat(t, value) && value == 0;
  });
}

// Reports a size of parameter n that is a plain 0; true when it is one.
bool RefusesZeroFontSize(TDirectiveChecker& c, int n) {
  if (c.Count() < n || !HasZeroFontSize(c.Param(n))) return false;
  c.ParamError(QStringLiteral("Invalid font size, it cannot be 0 <"), c.Param(n));
  return true;
}

void CheckTextFontSize(TDirectiveChecker& c) {
  RefusesZeroFontSize(c, 12);
}

void CheckFontRangeSize(TDirectiveChecker& c) {
  RefusesZeroFontSize(c, 3);
}

// Only the FONT check stores the last font: the name as written when it is
// installed (or braced), the size as a whole number (10 when it is none),
// the colours when they pass.
void CheckFont(TDirectiveChecker& c) {
  if (!c.CountIs({4, 5, 7, 9, 10})) return;
  TDeck& deck = c.Deck;
  const QString name = c.Param(1);
  const QStringList listItems = IsFontFamilyList(name) ? FontFamilyListItems(name) : QStringList();
  if (!IsBraced(name) && listItems.contains(QString())) {
    c.ParamError(QStringLiteral("Invalid font list <"), name);
  } else if (!listItems.isEmpty() && !InstalledFamilyOfList(deck, name).isEmpty()) {
    deck.SetLastFontName(InstalledFamilyOfList(deck, name));
  } else if (IsBraced(name) || IsFontInstalled(deck.MapFontName(name))) {
    deck.SetLastFontName(name);
  } else {
    // The line's other values still apply: the text is drawn in the
    // family fontconfig matches with the name.
    const QString used = ClosestInstalledFamily(deck.MapFontName(listItems.isEmpty() ? name : listItems.first()));
    c.Warning(QStringLiteral("Unknown font <") + name + QStringLiteral(">, using <") + used + u'>');
    deck.AddMissingFont(name);
  }

  const QString size = c.Param(2);
  if (!IsBraced(size) && !IsCalcChars(size) && !IsFontSizeSequence(size)) {
    c.ParamError(QString::fromUtf8(kMsgSize), size);
  } else if (!RefusesZeroFontSize(c, 2)) {
    // A "|" sequence gives each card its own size; the first one stands for the line.
    deck.SetLastFontSize(StrToIntDef(size.section(QLatin1Char('|'), 0, 0), 10));
  }

  RunRules(c, FontStyleRules(3, kMsgTextStyle));
  for (int n = 4; n <= 5 && n <= c.Count(); ++n) {
    const QString color = c.Param(n);
    if (!IsGradientSeqChars(color)) {
      c.ParamError(QString::fromUtf8(kMsgColor), color);
      continue;
    }
    WarnTranslucentGradient(c, color);
    if (n == 4) {
      deck.SetLastFontColor(deck.OwnLine().ParseColor(color));
    } else {
      deck.SetLastFontBackColor(deck.OwnLine().ParseColor(color));
    }
  }
  RunRules(c, FontTailRules());
}

// The replacement font is checked as written: a mapping never leads to
// another mapping, and a missing replacement records nothing.
void CheckFontChange(TDirectiveChecker& c) {
  if (!c.CountIs({2})) return;
  const QString target = c.Param(2);
  if (!IsFontInstalled(target)) {
    ReportUnknownFont(c, target);
    return;
  }
  c.Deck.SetFontChange(c.Param(1), target);
}

const std::vector<TCheckSchema>& TextSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      {"TEXT", TCounts::Between(6, 15), TextRules()},
      {"TEXTFONT", TCounts::Between(6, 21), TextFontRules(), &CheckTextFontSize},
      {"TEXTLIMIT",
       {1, 2, 3},
       {CardRange(), Words(2, "Invalid flag for text <", "ON/OFF"), Words(3, "Invalid flag for HTML <", "ON/OFF")}},
      // Curly quotes, dashes and ellipses for the TEXT and TEXTFONT lines
      // (second switch: HTMLTEXT) that follow on the card.
      {"TYPOGRAPHY",
       {2, 3},
       {CardRange(), Words(2, "Invalid typography flag for text <", "ON/OFF"),
        Words(3, "Invalid typography flag for HTML <", "ON/OFF")}},
      // The fonts of a FONTRANGE are mapped and checked as one text, and
      // neither font nor size may be braced.
      {"FONTRANGE",
       {5, 6, 8, 10, 11},
       {CardRange(), Rule(2, 2, TCheck::FontSequence), Rule(3, 3, TCheck::CalcSequence, kMsgSize),
        Rule(4, 4, TCheck::FontStyles, kMsgTextStyle),
        Choice(4, TCheck::FontWeights, "Invalid font weight <", kFontWeightNames), Colour(5, 6),
        Rule(7, 8, TCheck::Percent, kMsgExpression), Calc(9, 11)},
       &CheckFontRangeSize},
      {"FONTALIAS", {2}, {CardRange(), Choice(2, TCheck::OnOff, "Invalid font aliasing value <", "ON/OFF")}},
  };
  return schemas;
}

}  // namespace

void RegisterTextChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, TextSchemas());
  checks.Register("FONT", &CheckFont);
  checks.Register("FONTCHANGE", &CheckFontChange);
}
