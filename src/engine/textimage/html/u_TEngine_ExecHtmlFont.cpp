// HTMLFONT: a named font tag of the HTML texts, as one row of the deck's
// font tag table.
#include <cmath>

#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Turns one directive line into the text of a style attribute and stores it as a row of the run's
// HtmlFonts table, under the tag named by item 1. The attribute grows in a single string: size,
// family, colour, weight and alignment first, then, for a line of eight items or more, shadows,
// indent, highlight, spacing, rotation and extra CSS. The order matters, since a later CSS
// declaration overrides an earlier one of the same property. Nothing is drawn here: ExecHTMLFILE
// hands the table to ComposeHtmlFile, so a tag has to be defined before the text that uses it.
const QChar kFontQuote = u'"';
// Card pixels to the CSS pixels of the HTML engines, which draw as at 300
// dots per inch on a 96 dots-per-inch screen.
constexpr double kFontCssPixel = 300.0 / 96.0 * 1.002;

// The name lands inside an attribute that is itself delimited by double quotes, so a plain double
// quote would end it. Arial becomes 'Arial'; a name with an apostrophe, such as O'Neil, gets the
// entity &quot; on both sides, which the HTML parser turns back into a quote.
QString CssFontNameQuote(const QString& name) {
  if (name.contains(QLatin1Char('\''))) return QStringLiteral("&quot;") + name + QStringLiteral("&quot;");
  return QLatin1Char('\'') + name + QLatin1Char('\'');
}

bool IsTableTagName(const QString& tag) {
  return SameText(tag, QStringLiteral("tr")) || SameText(tag, QStringLiteral("th")) ||
         SameText(tag, QStringLiteral("td"));
}

// A "|" list of values, or one value.
QList<double> ValueList(const QString& text, const std::function<double(const QString&)>& parse) {
  // Splitting an empty text still yields one empty item, so the list has at least one value; the
  // shadow loop takes indexes modulo its size and relies on that.
  QList<double> out;
  for (const QString& item : text.split(u'|')) out.append(parse(item));
  return out;
}

}  // namespace

void TEngine::ExecHTMLFONT(TDeck& deck, const QString& params, int card, int lineIndex) {
  // HTMLFONT has no range: its sequences count over the whole deck.
  TDirectiveParams line(Line(), params, card, lineIndex);
  line.ReadWholeDeck();
  // Braces are replaced before the items are read, because the tag, size and flags below are taken
  // with Item() as they stand.
  for (int i = 1; i <= 5; ++i)
    if (line.Has(i) && HasBraces(line.Item(i))) line.SetItem(i, line.Substitute(line.Item(i)));
  const bool onCanvas = card == 0;
  const QString tag = line.Item(1);
  const QString flags = ApplyDirectiveFlags(BuildRun(), QStringLiteral("HTMLFONT"), UpperCase(line.Item(4)));
  auto flag = [&](char c) { return flags.contains(QLatin1Char(c)); };
  const bool shadowOld = DMBase().HtmlShadowOld;
  // Shadow and outline lengths go through here: 10 card pixels become 10 / 3.13125 = 3.19 CSS
  // pixels, or stay 10 with the older setting.
  auto cssPx = [&](double pixels) { return shadowOld ? pixels : pixels / kFontCssPixel; };

  QString s = QStringLiteral("style=") + kFontQuote;

  // 1. Size.
  const double px = Line().ParseFontSize(line.Item(3)) * deck.Script.HtmlFontFactor / 2.26;
  // The size stored in the row: unrounded with D, otherwise the whole number that is also written
  // into the CSS.
  double size = px;
  QString sizeText;
  if (flag('D')) {
    sizeText = FloatToDotText(px);
  } else {
    // 10.7 gives 10 with L and 11 without. The style keeps the smallest whole size met so far;
    // sizes given with D leave that minimum alone.
    const int n = flag('L') ? int(std::floor(px)) : Round(px);
    if (n < Style().Font.MinHtmlFontSize) Style().SetMinHtmlFontSize(n);
    size = n;
    sizeText = QString::number(n);
  }
  // With K the number is written between marks, 12 as «««12»»», which is no CSS length until the
  // marks are taken out; the size passed to the table stays a plain number.
  if (flag('K')) sizeText = QString(3, QChar(171)) + sizeText + QString(3, QChar(187));
  // The font shorthand resets weight, style and variant, so it has to come before the declarations
  // of those below.
  s += QStringLiteral("font:") + sizeText + QStringLiteral("px ");

  // 2. Family; "icon-font" stands for the icon font the program loaded, when it did.
  QString family = line.Item(2);
  const QString iconFont = BuildEvents().IconFontName();
  // Without a loaded icon font the word stays and is mapped like an ordinary family name.
  if (SameText(family.trimmed(), QStringLiteral("icon-font")) && !iconFont.isEmpty()) family = iconFont;
  // A list with fallbacks: its first installed family.
  const QString face = IsFontFamilyList(family)
                           ? ListedFamily(family, [&](const QString& item) { return deck.MapFontName(item); })
                           : deck.MapFontName(family);
  s += CssFontNameQuote(face) + QStringLiteral("; ");

  // 3. Colour.
  QString color = line.Pick(5);
  if (color.isEmpty()) color = QStringLiteral("#000000");
  // An @ marks a gradient: it is painted as the background, clipped to the letters, and the
  // transparent colour lets it show through them.
  if (color.contains(QLatin1Char('@')))
    s += CssGradientText(color, false, 100) + QStringLiteral("background-clip: text; color: transparent; ");
  else
    s += QStringLiteral("color: ") + color + QStringLiteral("; ");

  // 4, 5. Weight, style, decoration.
  s += flag('B') ? QStringLiteral("font-weight:bold; ") : QStringLiteral("font-weight:normal; ");
  s += flag('I') ? QStringLiteral("font-style:italic; ") : QStringLiteral("font-style:normal; ");
  if (flag('U') && flag('S'))
    s += QStringLiteral("text-decoration:underline; text-decoration:line-through; ");
  else if (flag('U'))
    s += QStringLiteral("text-decoration:underline; ");
  else if (flag('S'))
    s += QStringLiteral("text-decoration:line-through; ");
  else
    s += QStringLiteral("text-decoration:none; ");

  // 6.
  if (flag('A')) s += QStringLiteral("font-variant: small-caps; ");
  if (flag('X')) s += QStringLiteral("overflow: auto; ");

  // 7. Alignment makes a paragraph.
  QString element = QStringLiteral("span");
  if (line.Has(6) && !line.Item(6).isEmpty()) {
    // A non-empty item makes the element a div even when its word is none of the four; the loop
    // then just adds no text-align.
    element = QStringLiteral("div");
    const QString a = UpperCase(line.Item(6).trimmed());
    const char* words[] = {"LEFT", "CENTER", "RIGHT", "JUSTIFY"};
    const char* css[] = {"left", "center", "right", "justify"};
    for (int i = 0; i < 4; ++i)
      if (a == QLatin1String(words[i]))
        s += QStringLiteral("text-align:") + QLatin1String(css[i]) + QStringLiteral("; height:100vh; ");
    // The flags for the last line count only together with an alignment, and G goes before E, E
    // before J.
    if (flag('G'))
      s += QStringLiteral("text-align-last: right; ");
    else if (flag('E'))
      s += QStringLiteral("text-align-last: center; ");
    else if (flag('J'))
      s += QStringLiteral("text-align-last: justify; ");
  }

  // 8, 9.
  if (flag('C')) s += QStringLiteral("word-break: break-all; ");
  if (flag('H')) s += CssHyphensProperty(2) + QStringLiteral(": auto; ");
  if (flag('Y')) s += CssHyphensProperty(2) + QStringLiteral(": manual; ");
  if (flag('Z')) s += QStringLiteral("white-space: nowrap; ");
  // One transform at most is written: W goes before V, V before F.
  if (flag('W'))
    s += QStringLiteral("text-transform: uppercase; ");
  else if (flag('V'))
    s += QStringLiteral("text-transform: lowercase; ");
  else if (flag('F'))
    s += QStringLiteral("text-transform: capitalize; ");

  // Both are also handed to the table apart from the style text, and stay empty when the line has
  // fewer than eight items.
  QString css, highlight;
  if (line.Count() >= 8) {
    // 11. Shadows and outline.
    auto px_ = [&](const QString& t) { return Line().ParsePosX(t); };
    auto py_ = [&](const QString& t) { return Line().ParsePosY(t); };
    QList<double> xs, ys, blurs;
    QStringList colors;
    // With M, items 7 to 10 are lists separated by "|", one entry per shadow; without it each is a
    // single value. A missing blur becomes one zero rather than an empty list, which would make
    // the modulo below divide by zero.
    if (flag('M')) {
      xs = ValueList(line.Item(7), px_);
      ys = ValueList(line.Item(8), py_);
      blurs = line.Has(9) && !line.Item(9).isEmpty() ? ValueList(line.Item(9), px_) : QList<double>{0};
      if (line.Has(10) && !line.Item(10).isEmpty()) colors = line.Item(10).split(u'|');
    } else {
      xs = {px_(line.Pick(7))};
      ys = {py_(line.Pick(8))};
      blurs = {line.Has(9) ? px_(line.Pick(9)) : 0.0};
      if (line.Has(10) && !line.Pick(10).isEmpty()) colors = {line.Pick(10)};
    }
    QString outline;
    if (line.Has(11)) {
      const QString oc = line.Pick(11);
      const double w = line.Has(12) ? px_(line.Pick(12)) : 0;
      if (!oc.isEmpty()) {
        // A width of 0 or none gives an outline of 1 CSS pixel. Otherwise, at the usual scale, 8
        // card pixels are 2.55 CSS pixels: 2 with L, 2.55 with D, 3 with neither.
        double x = 1, y = 1;
        if (w != 0) {
          x = cssPx(Line().UnitsToPixelXF(onCanvas, w));
          y = cssPx(Line().UnitsToPixelYF(onCanvas, w));
          if (flag('L')) {
            x = std::floor(x);
            y = std::floor(y);
          } else if (!flag('D')) {
            x = Round(x);
            y = Round(y);
          }
        }
        outline = BuildOutlineShadowCss(oc, flag('R'), x, y);
      }
    }
    // CSS paints the first shadow of a list on top, so the outline written first covers the
    // shadows, and O puts it beneath them.
    const bool outlineOver = !flag('O');
    if (xs.value(0) != 0 || ys.value(0) != 0 || blurs.value(0) != 0) {
      s += QStringLiteral("text-shadow: ");
      if (!outline.isEmpty() && outlineOver) s += outline + QStringLiteral(", ");
      // Bounded by the longest list of the line.
      const int count = int(std::max({xs.size(), ys.size(), blurs.size(), colors.size()}));
      // Shorter lists start over: with three offsets and two colours the third shadow takes colour
      // 2 % 2 = 0, the first one. Without colours none is written and CSS uses the text's own
      // colour.
      for (int i = 0; i < count; ++i) {
        if (i > 0) s += QStringLiteral(", ");
        const double x = xs[i % xs.size()], y = ys[i % ys.size()], b = blurs[i % blurs.size()];
        s += FloatToDotStr(cssPx(Line().UnitsToPixelXF(onCanvas, x))) + QStringLiteral("px ") +
             FloatToDotStr(cssPx(Line().UnitsToPixelYF(onCanvas, y))) + QStringLiteral("px ");
        if (b != 0) s += FloatToDotStr(cssPx(Line().UnitsToPixelXF(onCanvas, b))) + QStringLiteral("px ");
        if (!colors.isEmpty()) s += colors[i % colors.size()];
      }
      if (!outline.isEmpty() && !outlineOver) s += QStringLiteral(", ") + outline;
      s += QStringLiteral("; ");
    } else if (!outline.isEmpty()) {
      s += QStringLiteral("text-shadow: ") + outline + QStringLiteral("; ");
    }

    // 12. Indent.
    if (line.Has(13)) {
      const double v = Line().ParsePosX(line.Pick(13)) / std::max(deck.Geometry.Oversample, 1e-9);
      if (v != 0) {
        // The percentage comes from the absolute value and the sign picks the form: a positive
        // value indents the first line, a negative one pads the block and pulls its first line
        // back by the same amount, a hanging indent.
        const QString p = PercentText(deck.CardPixelWidth(), true, false,
                                      Line().UnitsToPixelXF(onCanvas, std::fabs(v)) * deck.Script.HtmlMarginsFactor);
        if (v > 0)
          s += QStringLiteral("text-indent: ") + p + QStringLiteral("; ");
        else
          s += QStringLiteral("padding-left: ") + p + QStringLiteral("; text-indent: -") + p + QStringLiteral("; ");
      }
    }
    // 13. Highlight.
    if (line.Has(14)) {
      highlight = line.Pick(14);
      if (!highlight.isEmpty()) {
        if (highlight.contains(QLatin1Char('@')))
          s += CssGradientText(highlight, false, 100);
        else
          s += QStringLiteral("background-color: ") + highlight + QStringLiteral("; ");
      }
    }
    // 14. Letter spacing.
    if (line.Has(15)) {
      const double v = Line().ParsePosX(line.Pick(15)) / std::max(deck.Geometry.Oversample, 1e-9);
      // Unlike the shadows this is converted whatever the older shadow setting says, and it is
      // written even when it is 0.
      s += QStringLiteral("letter-spacing: ") + FloatToDotStr(Line().UnitsToPixelXF(onCanvas, v) / kFontCssPixel) +
           QStringLiteral("px; ");
    }
    // 15. Angle.
    if (line.Has(16)) {
      QString a = line.Pick(16);
      if (HasBraces(a)) a = line.Substitute(a);
      // Only whole degrees are written: 0.4 rounds to 0 and adds no rotation.
      const int angle = Round(EvalBracedExpression(a, Line().Values().Counters));
      if (angle != 0)
        s += CssTransformProperty(2) + QStringLiteral(": rotate(") + QString::number(angle) + QStringLiteral("deg); ");
    }
    // 16. Extra CSS.
    if (line.Has(17)) {
      css = line.Item(17);
      if (IsBraced(css)) css = line.Substitute(css);
      // The quotes go before the sequence is picked, so that they do not end up in its first and
      // last items.
      if (IsQuoted(css)) css = StripQuotes(css);
      css = PickSequenceItem(line.Range(), css, card, Line().SequenceByDeck(lineIndex));
      s += css;
    }
  }
  s += kFontQuote;

  // HTMLIMAGE and HTMLKEY look their font up in this table and drop a name they do not find, so
  // the row must exist before those lines run.
  BuildRun().Result.HtmlFonts->Add(tag, s, size, flag('2'), flag('1'), flag('P'), flag('D'), flag('T'), flag('N'),
                                   IsTableTagName(tag), css, highlight, element);
}

// Declared here rather than in a header: if the parameters of a definition change, only the linker
// notices.
void RegisterHtmlTextHandlers(TDispatchTable& table);
void RegisterHtmlKeyHandlers(TDispatchTable& table);
void RegisterRichTextHandlers(TDispatchTable& table);

void RegisterHtmlHandlers(TDispatchTable& table) {
  PV_REGISTER_D(table, HTMLFONT);
  RegisterHtmlTextHandlers(table);
  RegisterHtmlKeyHandlers(table);
  RegisterRichTextHandlers(table);
}
