// Checks of the page decoration directives: header and footer texts, page
// breaks, the font of page texts, the watermark image and the shapes and
// texts drawn at fixed places of every printed page. Nothing here draws a
// card: each accepted line adds its entry to the deck at once, and the page
// output draws what was collected.

#include "deck/u_TDeck.h"
#include "engine/validate/u_CheckFamilies.h"
#include "engine/validate/u_CheckSchema.h"
#include "engine/validate/u_DirectiveChecker.h"
#include "engine/validate/u_ValidateImageFiles.h"
#include "engine/validate/u_Validation.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Validators.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_StrCase.h"

namespace {

constexpr const char* kAlignments = "LEFT/CENTER/RIGHT";

// HEADER and FOOTER: the entry is added only when the range and the
// alignment passed.
void CheckPageLabel(TDirectiveChecker& c, bool header) {
  if (!c.CountIs({2, 3})) return;
  bool ok = true;
  if (!IsValidRange(c.Param(1))) {
    c.ParamError(QStringLiteral("Wrong range <"), c.Param(1));
    ok = false;
  }
  if (c.Count() == 3 && !IsHAlignKeyword(c.Param(3))) {
    c.ChoiceError(QStringLiteral("Invalid alignment <"), c.Param(3), QString::fromUtf8(kAlignments));
    ok = false;
  }
  if (!ok) return;
  TPageLabelEntry label;
  label.Range = c.Param(1);
  label.Text = c.Param(2);
  label.Alignment = c.Count() == 3 ? UpperCase(c.Param(3).trimmed()) : QStringLiteral("CENTER");
  label.FontName = c.PageFont.Name;
  label.FontSize = c.PageFont.Size;
  label.FontStyle = c.PageFont.Style;
  label.FontColor = c.PageFont.Color;
  if (header)
    c.Deck.AddHeaderLabel(label);
  else
    c.Deck.AddFooterLabel(label);
}

void CheckHeader(TDirectiveChecker& c) {
  CheckPageLabel(c, true);
}

void CheckFooter(TDirectiveChecker& c) {
  CheckPageLabel(c, false);
}

// Its function calls were expanded before the check; the values are kept
// with their labels replaced.
void CheckPageBreak(TDirectiveChecker& c) {
  if (!c.CountIs({1})) return;
  c.Deck.SetPageBreakValues(SubstituteInDeck(c, c.Param(1)));
}

// Each of the four parameters that passes changes the page font; one that
// fails leaves its part as it was.
void CheckPageFont(TDirectiveChecker& c) {
  if (!c.CountIs({4})) return;
  TPageFont& font = c.PageFont;
  const QString name = c.Param(1);
  if (IsFontInstalled(name)) {
    font.Name = name;
  } else {
    c.ParamError(QStringLiteral("Unknown font <"), name);
    c.Deck.AddMissingFont(name);
  }
  // Blanks after the size are passed over, as those before it are.
  const QString size = TrimRight(c.Param(2));
  if (IsNumberChars(size)) {
    // A decimal size is no whole number of points: the default stands in.
    font.Size = StrToIntDef(size, 10);
  } else {
    c.ParamError(QStringLiteral("Invalid size <"), c.Param(2));
  }
  if (AreDirectiveFlagsAllowed(c.Keyword, 1, c.Param(3))) {
    const QString style = UpperCase(c.Param(3));
    font.Style = (style.contains(u'B') ? 1 : 0) | (style.contains(u'I') ? 2 : 0) | (style.contains(u'U') ? 4 : 0) |
                 (style.contains(u'S') ? 8 : 0);
  } else {
    c.ParamError(QStringLiteral("Invalid style (B/I/U/S) <"), c.Param(3));
  }
  if (IsColorChars(c.Param(4))) {
    font.Color = c.Param(4).isEmpty() ? clBlack : c.Deck.OwnLine().ParseColor(c.Param(4));
  } else {
    c.ParamError(QStringLiteral("Invalid color <"), c.Param(4));
  }
}

void CheckPageImage(TDirectiveChecker& c) {
  if (!c.CountIs({1, 2})) return;
  TDeck& deck = c.Deck;
  deck.SetPageImageFile(c.Param(1));
  // A script that saves images may make the watermark itself before the
  // pages are printed.
  if (!deck.Script.HasSave && !ValidationCheckImageFiles(c.Run, c.Param(1), c.Line))
    c.Warning(QStringLiteral("Invalid image <") + c.Param(1) + u'>');
  if (c.Count() < 2) return;
  if (!CharsAllowed(c.Param(2), QStringLiteral("PEO"), false)) {
    c.ParamError(QStringLiteral("Invalid PAGEIMAGE flags (P/E/O) <"), c.Param(2));
    return;
  }
  const QString flags = UpperCase(c.Param(2));
  deck.SetPageImageProportional(flags.contains(u'P'));
  deck.SetPageImageSkipEven(flags.contains(u'E'));
  deck.SetPageImageSkipOdd(flags.contains(u'O'));
}

// Parameters 1 to 4 of PAGESHAPE and PAGETEXT: expressions that may hold
// percentages of a page side. False (reported) when one is not.
bool PageBoxValid(TDirectiveChecker& c) {
  bool ok = true;
  for (int n = 1; n <= 4; ++n) {
    if (!IsPercentSeqValue(c.Param(n))) {
      c.ParamError(QStringLiteral("Invalid expression <"), c.Param(n));
      ok = false;
    }
  }
  return ok;
}

// The box of parameters 1 to 4 in centimetres on the page. Percentages are
// of the page as PAGE gave it, x and width across it; on a landscape page
// the sides are exchanged.
struct TPageBox {
  double x = 0, y = 0, width = 0, height = 0;
};

TPageBox PageBox(TDirectiveChecker& c) {
  TDeck& deck = c.Deck;
  const bool portrait = deck.Page.PagePortrait != 0;
  const double across = portrait ? deck.Page.PageWidth : deck.Page.PageHeight;
  const double down = portrait ? deck.Page.PageHeight : deck.Page.PageWidth;
  const TLengthUnit unit = deck.DeckUnit();
  // Lengths in the deck's unit, kept in centimetres as the page output
  // reads them.
  auto length = [&](int n, double reference) {
    return ToCentimeters(unit, deck.OwnLine().EvalCoordinate(c.Param(n), reference, 100, 100));
  };
  return {length(1, across), length(2, down), length(3, across), length(4, down)};
}

void CheckPageShape(TDirectiveChecker& c) {
  if (!c.CountIs({6, 7})) return;
  bool ok = PageBoxValid(c);
  if (!CharsAllowed(c.Param(5), QStringLiteral("EOTRBLHVDGAISM12345FQ"), false)) {
    c.ChoiceError(QStringLiteral("Invalid PAGESHAPE flags <"), c.Param(5),
                  QStringLiteral("E/O/T/R/B/L/H/V/D/G/A/I/S/M/1/2/3/4/5/F/Q"));
    ok = false;
  }
  if (!IsColorChars(c.Param(6))) {
    c.ParamError(QStringLiteral("Invalid color <"), c.Param(6));
    ok = false;
  }
  if (!ok) return;
  const QString range = c.Count() == 7 ? c.Param(7).trimmed() : QString();
  const TPageBox box = PageBox(c);
  c.Deck.AddShape(UpperCase(c.Param(5).trimmed()), c.Deck.OwnLine().ParseColor(c.Param(6)), box.height, box.width,
                  box.y, box.x, range);
}

void CheckPageText(TDirectiveChecker& c) {
  if (!c.CountIs({6, 7})) return;
  bool ok = PageBoxValid(c);
  if (!CharsAllowed(c.Param(5), QStringLiteral("EO"), false)) {
    c.ChoiceError(QStringLiteral("Invalid PAGETEXT flags <"), c.Param(5), QStringLiteral("E/O"));
    ok = false;
  }
  if (!ok) return;
  const int angle = c.Count() == 7 ? StrToIntDef(c.Param(7).trimmed(), 0) : 0;
  const TPageBox box = PageBox(c);
  const TPageFont& font = c.PageFont;
  c.Deck.AddText(UpperCase(c.Param(5).trimmed()), font.Color, font.Style, font.Size, angle, box.y, box.x, box.height,
                 box.width, c.Param(6).trimmed(), font.Name);
}

}  // namespace

void RegisterPageDecorationChecks(TDirectiveChecks& checks) {
  checks.Register("HEADER", &CheckHeader);
  checks.Register("FOOTER", &CheckFooter);
  checks.Register("PAGEBREAK", &CheckPageBreak);
  checks.Register("PAGEFONT", &CheckPageFont);
  checks.Register("PAGEIMAGE", &CheckPageImage);
  checks.Register("PAGESHAPE", &CheckPageShape);
  checks.Register("PAGETEXT", &CheckPageText);
}
