// Checks of the HTML and rich-text directives. Validation registers no
// HTML style, key or picture (those take effect when the build runs their
// lines); it only marks the deck as using a text renderer, keeps the HTML
// language and lists the fonts that are not installed.

#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kMsgMargin = "Invalid margin <";

void MarkTextRenderer(TDirectiveChecker& c) {
  c.Deck.SetUsesTextRenderer(true);
}

// HTMLFILE, RTFFILE and RTFTEXT: the file or text is not looked at.
TRules DocumentRules() {
  return {ZeroSize(3), CardRange(), Pos(3, 6), Colour(7), Calc(8), Flags(9), Alpha(10)};
}

TRules HtmlTextRules() {
  return {ZeroSize(3), CardRange(), Pos(3, 6), Colour(7), Expr(8), Flags(9), Alpha(10)};
}

TRules HtmlFontRules() {
  return {Rule(2, 2, TCheck::Font),
          Rule(3, 3, TCheck::Calc, "Invalid size <").UnlessBraced(),
          Rule(4, 4, TCheck::Flags, "Invalid style (B/I/U/S/O/N/R/C/T/A/M/D/L/G/E/J/H/Y/Z/K/W/V/F/X/P/1/2) <")
              .UnlessBraced(),
          Colour(5),
          Choice(6, TCheck::HAlignJustify, "Invalid alignment <", "LEFT/CENTER/RIGHT/JUSTIFY").IfFilled(),
          Pos(7, 9).IfFilled(),
          Rule(10, 11, TCheck::ColorSequence, kMsgColor).IfFilled(),
          Pos(12, 13).IfFilled(),
          Colour(14).IfFilled(),
          Pos(15).IfFilled(),
          Alpha(16).IfFilled()};
}

// The border type is checked upper-cased, and the message quotes it so.
TRules HtmlBorderRules() {
  return {Choice(2, TCheck::HtmlBorder, "Invalid HTML border <",
                 "RECTANGLE/DOTTED/DASHED/DOUBLE/GROOVE/RIDGE/INSET/OUTSET/NONE"),
          Rule(3, 3, TCheck::ColorSequence, kMsgColor),
          Rule(4, 4, TCheck::Position, "Invalid thickness <"),
          Rule(5, 8, TCheck::Position, kMsgMargin),
          Rule(9, 9, TCheck::Position, "Invalid corner rounding <"),
          Colour(10),
          Calc(11).IfFilled(),
          Rule(12, 12, TCheck::Position, "Invalid min. height <").IfFilled(),
          Rule(13, 13, TCheck::Position, "Invalid max. height <").IfFilled()};
}

TRules HtmlMarginsRules() {
  return {Rule(2, 5, TCheck::Position, kMsgMargin),
          Choice(6, TCheck::VAlign, "Invalid alignment <", "TOP/CENTER/BOTTOM").IfFilled(),
          Rule(7, 7, TCheck::Position, "Invalid line spacing <"),
          Rule(8, 8, TCheck::Position, "Invalid cell width <"),
          Rule(9, 9, TCheck::Position, "Invalid cell height <"),
          Expr(10, 12)};
}

TRules HtmlImageRules() {
  return {CardRange(),
          Rule(2, 2, TCheck::NotBlank, "Image name can't be empty").With(kNoValue),
          Rule(3, 3, TCheck::ImageFile),
          Pos(4, 5),
          Flags(6),
          Alpha(7).IfFilled(),
          Rule(8, 11, TCheck::Position, kMsgMargin).IfFilled(),
          Calc(12).IfFilled(),
          Expr(14, 15).IfFilled()};
}

// The last HTMLLANG line of the script wins.
void StoreHtmlLanguage(TDirectiveChecker& c) {
  c.Deck.SetHtmlLanguage(StripQuotes(c.Param(1)));
}

const std::vector<TCheckSchema>& HtmlSchemas() {
  static const std::vector<TCheckSchema> schemas = {
      {"HTMLFILE", TCounts::Between(6, 10), DocumentRules(), &MarkTextRenderer},
      {"RTFFILE", TCounts::Between(6, 10), DocumentRules(), &MarkTextRenderer},
      {"RTFTEXT", TCounts::Between(6, 10), DocumentRules(), &MarkTextRenderer},
      {"HTMLTEXT", TCounts::Between(6, 15), HtmlTextRules(), &MarkTextRenderer},
      // The shadow offsets come as a pair: 7 parameters are refused.
      {"HTMLFONT", TCounts{5, 6} | TCounts::Between(8, 17), HtmlFontRules()},
      {"HTMLBORDER", TCounts::Between(4, 13), HtmlBorderRules()},
      {"HTMLMARGINS", TCounts::Between(2, 12), HtmlMarginsRules()},
      {"HTMLFONTSTEP", {2, 3, 4}, {CardRange(), Expr(2, 4)}},
      {"HTMLIMAGE", TCounts::Between(5, 16), HtmlImageRules()},
      // The letters stand in the message's prefix, without a list after it.
      {"HTMLKEY",
       TCounts::Between(2, 8),
       {CardRange(), Rule(5, 5, TCheck::Flags, "Invalid HTMLKEY flags (C/R/F/Z/D) <").UnlessBraced()}},
      {"HTMLLANG", {1}, {}, &StoreHtmlLanguage},
  };
  return schemas;
}

}  // namespace

void RegisterHtmlChecks(TDirectiveChecks& checks) {
  RegisterSchemas(checks, HtmlSchemas());
}
