// HTMLBORDER and HTMLMARGINS: the border box, margins, vertical alignment,
// line spacing, cell size and transform of an HTMLFONT tag, written as CSS
// into the tag's row of the deck's font table.
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/textimage/html/u_HtmlCompose.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

namespace {

// Card pixels per CSS pixel of the HTML engines.
constexpr double kCssPixel = 300.0 / 96.0;

// Reads the line of a style directive, which has no range (its sequences
// count over the deck), and gives its tag: parameter 1, or empty (after the
// warning) when HTMLFONT never defined it.
QString StyleTag(TEngine& engine, TDirectiveParams& line) {
  line.ReadWholeDeck();
  QString tag = line.Item(1);
  // A tag is expanded only when it holds both an opening and a closing brace. The lookup below
  // uses the expanded text, so one directive can reach different rows of the font table.
  if (tag.contains(QLatin1Char('{')) && tag.contains(QLatin1Char('}'))) tag = line.Substitute(tag);
  if (engine.BuildRun().Result.HtmlFonts->IndexOf(tag) < 0) {
    // Only the warning depends on a log. The empty result is returned with or without one, and
    // both directives stop on it before they store anything.
    if (engine.Log())
      engine.Log()->AddLineMessage(QStringLiteral("Warning - HTMLFONT tag not found <") + tag + QLatin1Char('>'),
                                   line.Deck().LineReference(line.LineIndex()));
    return QString();
  }
  return tag;
}

// The comparison is exact, so the caller upper-cases and trims the word first. An unknown word
// gives a null string, which the caller leaves out of the list.
QString BorderStyleWord(const QString& item) {
  static const char* const kWords[][2] = {{"RECTANGLE", "solid"}, {"DOTTED", "dotted"}, {"DASHED", "dashed"},
                                          {"DOUBLE", "double"},   {"GROOVE", "groove"}, {"RIDGE", "ridge"},
                                          {"INSET", "inset"},     {"OUTSET", "outset"}, {"NONE", "none"}};
  for (const auto& w : kWords)
    if (item == QLatin1String(w[0])) return QLatin1String(w[1]);
  return QString();
}

// Spaces around the number are accepted. The value is to be used only when the result is true, as
// the background step of ExecHTMLBORDER does.
bool IsWholeNumber(const QString& text, int& value) {
  return TryStrToInt(text.trimmed(), value);
}

}  // namespace

// No colour gives no text at all rather than a declaration without a value. The closing semicolon
// and space let further declarations be appended directly.
QString HtmlBackgroundCss(const QString& colour) {
  return colour.isEmpty() ? QString() : QStringLiteral("background-color: ") + colour + QStringLiteral("; ");
}

// Builds one CSS string step by step and stores it with a single SetBorder call at the end. The
// widths and gaps are also gathered as numbers on the way, because the last step turns them into
// the horizontal room the box needs.
void TEngine::ExecHTMLBORDER(TDeck& deck, const QString& params, int card, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  const QString tag = StyleTag(*this, line);
  if (tag.isEmpty()) return;
  const bool onCanvas = card == 0;
  // Gives the CSS text as its result and the card pixels through the second argument, since widths
  // are summed in card pixels but written in CSS pixels. With 300 / 96 = 3.125 card pixels to one
  // CSS pixel, 25 card pixels become "8px".
  auto cssX = [&](const QString& text, double& pixels) {
    pixels = Line().UnitsToPixelXF(onCanvas, Line().ParsePosX(text));
    return FloatToDotStr(pixels / kCssPixel) + QStringLiteral("px");
  };

  QString css = QStringLiteral(" ");
  // 1. Style, one word per side.
  QStringList words;
  // Upper-casing the whole item makes the style words case-insensitive. An item such as
  // "rectangle|dotted" becomes "solid dotted", which CSS reads as top and bottom solid, left and
  // right dotted.
  for (const QString& item : UpperCase(line.Item(2)).split(u'|')) {
    const QString word = BorderStyleWord(item.trimmed());
    if (!word.isEmpty()) words << word;
  }
  css += QStringLiteral("border-style: ") + words.join(u' ') + QStringLiteral("; ");
  // 2. Colours.
  css += QStringLiteral("border-color: ") +
         (line.Given(3) ? UpperCase(line.Item(3)).split(u'|').join(u' ') : QStringLiteral("#000000")) +
         QStringLiteral("; ");
  // 3. Widths; the widest counts for the room the border takes. A negative
  // width is no border: the HTML engines would pull the box in by it.
  double thickness = 0;
  if (line.Given(4)) {
    QStringList texts;
    for (const QString& item : line.Item(4).split(u'|')) {
      double p = 0;
      const QString text = cssX(item, p);
      texts << (p < 0 ? QStringLiteral("0px") : text);
      // Because thickness starts at 0, a negative width can't lower it. Widths of 25 and -10 card
      // pixels give "8px 0px" and a thickness of 25.
      thickness = std::max(thickness, p);
    }
    css += QStringLiteral("border-width: ") + texts.join(u' ') + QStringLiteral("; ");
  } else {
    thickness = Line().UnitsToPixelXF(onCanvas, 0);
    css += QStringLiteral("border-width: ") + FloatToDotStr(thickness / kCssPixel) + QStringLiteral("px; ");
  }
  // 4. Gaps.
  double gapLeft = 0, gapRight = 0;
  // The order must match items 5 to 8: the loop index picks the property name, the item, the axis
  // of the conversion (0 and 3 are vertical) and the gap to remember.
  static const char* const kGaps[] = {"padding-top: ", "padding-left: ", "padding-right: ", "padding-bottom: "};
  for (int i = 0; i < 4; ++i) {
    const int item = 5 + i;
    if (!line.Given(item)) continue;
    const QString v = line.Pick(item);
    const bool vertical = i == 0 || i == 3;
    const double px = vertical ? Line().UnitsToPixelYF(onCanvas, Line().ParsePosY(v))
                               : Line().UnitsToPixelXF(onCanvas, Line().ParsePosX(v));
    // Only the left and right gaps are kept, as the stored room is a width. Top and bottom padding
    // go into the CSS alone.
    if (i == 1) gapLeft = px;
    if (i == 2) gapRight = px;
    css += QLatin1String(kGaps[i]) + FloatToDotStr(px / kCssPixel) + QStringLiteral("px; ");
  }
  // 5. Corners.
  if (line.Given(9)) {
    QStringList texts;
    for (const QString& item : line.Item(9).split(u'|')) {
      // The pixel value is needed only to call the helper. Corner radii don't count towards the
      // room.
      double p = 0;
      texts << cssX(item, p);
    }
    css += QStringLiteral("border-radius: ") + texts.join(u' ') + QStringLiteral("; ");
  }
  // 6. Background, translucent with a whole-number alpha.
  if (line.Given(10)) {
    const QString c = line.Pick(10);
    int a = 0;
    // The count is tested first, so item 11 is read only when the line has it. An alpha that isn't
    // a whole number falls through to the opaque branch. A colour with an at sign goes to
    // CssGradientText, whose text is appended as it comes, without a property name added here.
    if (line.Count() >= 11 && IsWholeNumber(line.Pick(11), a)) {
      css += c.contains(QLatin1Char('@')) ? CssGradientText(c, true, a)
                                          : QStringLiteral("background: ") + RgbaText(c, a) + QStringLiteral("; ");
    } else {
      css += c.contains(QLatin1Char('@')) ? CssGradientText(c, false, 100)
                                          : QStringLiteral("background: ") + c + QStringLiteral("; ");
    }
  }
  // 7. Heights.
  if (line.Given(12))
    css += QStringLiteral("min-height: ") +
           FloatToDotStr(Line().UnitsToPixelYF(onCanvas, Line().ParsePosY(line.Pick(12))) / kCssPixel) +
           QStringLiteral("px; ");
  if (line.Given(13))
    css += QStringLiteral("max-height: ") +
           FloatToDotStr(Line().UnitsToPixelYF(onCanvas, Line().ParsePosY(line.Pick(13))) / kCssPixel) +
           QStringLiteral("px; ");
  // 8. The room border and gaps take across, in card pixels.
  const double width = (2 * thickness + gapLeft + gapRight) * deck.Script.HtmlMarginsFactor;
  // The thickness counts twice, once for each side, even if the sides differ. A thickness of 25
  // with gaps of 10 and 15 gives 75 card pixels before the factor is applied.
  BuildRun().Result.HtmlFonts->SetBorder(tag, css, FloatToDotStr(width));
}

// Collects all its texts in local variables and stores them in one call at the end. The order of
// the steps matters: the alignment needs the finished margin percentages, and the cell size is
// appended to what the alignment wrote.
void TEngine::ExecHTMLMARGINS(TDeck& deck, const QString& params, int card, int lineIndex) {
  TDirectiveParams line(Line(), params, card, lineIndex);
  const QString tag = StyleTag(*this, line);
  if (tag.isEmpty()) return;
  const bool onCanvas = card == 0;
  // StyleTag has already found the tag, so the row is valid here. The values read from it decide
  // between padding and margin, and between cell alignment and wrappers.
  const int row = BuildRun().Result.HtmlFonts->IndexOf(tag);
  const bool table = BuildRun().Result.HtmlFonts->IsTableCell(row);
  const QString highlight = BuildRun().Result.HtmlFonts->Highlight(row),
                extraCss = BuildRun().Result.HtmlFonts->Css(row);
  const double factor = deck.Script.HtmlMarginsFactor;

  QString margins = QStringLiteral(" ");
  QString wrapper, wrapperAligned, wrapperTop, lineCss, transform;
  // Sides that aren't given stay "0", so the alignment wrappers and the stored pixel texts always
  // get a number.
  QString topPct = QStringLiteral("0"), leftPct = QStringLiteral("0"), rightPct = QStringLiteral("0"),
          bottomPct = QStringLiteral("0");
  QString topPx = QStringLiteral("0"), bottomPx = QStringLiteral("0"), code = QStringLiteral("0");
  int given = 0;

  // 3. Margins, as percentages of the card.
  struct TSide {
    int Item;
    bool Vertical;
    const char* Name;
    QString* Percent;
    QString* Pixels;
  };
  // Each row points at the local texts its side fills. Left and right have no pixel text, and the
  // null pointer is never followed because only the vertical branch writes through it; a new
  // vertical row must supply one.
  const TSide sides[] = {{2, true, "top", &topPct, &topPx},
                         {3, false, "left", &leftPct, nullptr},
                         {4, false, "right", &rightPct, nullptr},
                         {5, true, "bottom", &bottomPct, &bottomPx}};
  for (const TSide& s : sides) {
    if (!line.Given(s.Item)) continue;
    // Counts margins only, and decides at the end whether anything is stored. A line with just an
    // alignment, spacing or transform therefore leaves the row untouched.
    ++given;
    const QString text = line.Pick(s.Item);
    double px = 0;
    if (s.Vertical) {
      // The parsed position is converted twice: once for the pixel text, which is stored without
      // the margins factor, and once for the percentage of the card height, which includes it.
      const double v = Line().ParsePosY(text);
      *s.Pixels = QString::number(Line().UnitsToPixelY(onCanvas, v));
      px = Line().UnitsToPixelYF(onCanvas, v);
      *s.Percent = PercentText(deck.CardPixelHeight(), false, false, px * factor);
    } else {
      px = Line().UnitsToPixelXF(onCanvas, Line().ParsePosX(text));
      *s.Percent = PercentText(deck.CardPixelWidth(), false, false, px * factor);
    }
    // Table cells get padding because CSS margins have no effect on them.
    margins += (table ? QStringLiteral(" padding-") : QStringLiteral(" margin-")) + QLatin1String(s.Name) +
               QStringLiteral(": ") + *s.Percent + QStringLiteral("%; ");
  }

  // 4. Vertical alignment.
  if (line.Given(6)) {
    const QString word = UpperCase(line.Pick(6).trimmed());
    // For a cell, an unknown word leaves the wrapper empty and the code at "0", the same code as
    // TOP.
    if (table) {
      if (word == QLatin1String("TOP")) {
        wrapper = QStringLiteral("vertical-align: top; ");
        code = QStringLiteral("0");
      } else if (word == QLatin1String("CENTER")) {
        wrapper = QStringLiteral("vertical-align: middle; ");
        code = QStringLiteral("1");
      } else if (word == QLatin1String("BOTTOM")) {
        wrapper = QStringLiteral("vertical-align: bottom; ");
        code = QStringLiteral("2");
      }
    } else {
      const THtmlAlignWrappers w =
          HtmlAlignmentWrappers(word, topPct, leftPct, rightPct, bottomPct, HtmlBackgroundCss(highlight), extraCss);
      // An empty code means no alignment was produced, so the empty wrappers and the code "0" stay
      // in place.
      if (!w.Code.isEmpty()) {
        wrapper = wrapperAligned = w.Wrapper;
        wrapperTop = w.Top;
        code = w.Code;
      }
    }
  }

  // 5. Line spacing: a percentage (a factor for tags that keep decimals), or
  // a height in deck units when not above 0.
  if (line.Given(7)) {
    // The sign picks the meaning. 120 gives "120%", or "1.2" for a tag that keeps decimals; -50 is
    // turned into a height of 50 units and converted to CSS pixels.
    const double v = Line().ParsePosX(line.Pick(7));
    if (v > 0)
      lineCss = BuildRun().Result.HtmlFonts->KeepsDecimals(row)
                    ? QStringLiteral("line-height: ") + FloatToDotStr(v / 100) + QStringLiteral("; ")
                    : QStringLiteral("line-height: ") + FloatToDotStr(v) + QStringLiteral("%; ");
    else
      lineCss = QStringLiteral("line-height: ") + FloatToDotStr(Line().UnitsToPixelYF(onCanvas, 0.0 - v) / kCssPixel) +
                QStringLiteral("px; ");
  }

  // 6. Cell size.
  if (table && line.Has(8)) {
    const QString text = line.Pick(8);
    // Appends to the wrapper, so this must stay after the alignment step, which assigns it afresh.
    // A percentage is passed on as written; other text is converted to pixels.
    wrapper += text.endsWith(QLatin1Char('%'))
                   ? QStringLiteral("width: ") + text.chopped(1) + QStringLiteral("%; ")
                   : QStringLiteral("width: ") +
                         QString::number(Line().UnitsToPixelX(onCanvas, Line().ParsePosX(text))) +
                         QStringLiteral("px; ");
  }
  if (table && line.Has(9)) {
    const QString text = line.Pick(9);
    // Works like the width, except that a height without a percent sign is divided by 3.27 before
    // the conversion.
    wrapper += text.endsWith(QLatin1Char('%'))
                   ? QStringLiteral("height: ") + text.chopped(1) + QStringLiteral("%; ")
                   : QStringLiteral("height: ") +
                         QString::number(Line().UnitsToPixelY(onCanvas, Line().ParsePosY(text) / 3.27)) +
                         QStringLiteral("px; ");
  }

  // 7. Stretch and turn.
  QString parts;
  // Braces are substituted before the expression is evaluated. An infinite or undefined result
  // becomes 0, which keeps text such as "nan" out of the CSS.
  auto value = [&](int item) {
    QString v = line.Pick(item);
    if (HasBraces(v)) v = line.Substitute(v);
    const double d = EvalBracedExpression(v, Line().Values().Counters);
    return std::isfinite(d) ? d : 0.0;
  };
  // Stretch values are percentages, so 150 becomes scalex(1.5). CSS applies the rightmost function
  // first, so the box is turned before it is stretched; changing the order of these lines would
  // change the shape.
  if (line.Has(10)) parts += QStringLiteral("scalex(") + FloatToDotStr(value(10) / 100) + QStringLiteral(") ");
  if (line.Has(11)) parts += QStringLiteral("scaley(") + FloatToDotStr(value(11) / 100) + QStringLiteral(") ");
  if (line.Has(12)) parts += QStringLiteral("rotate(") + FloatToDotStr(value(12)) + QStringLiteral("deg) ");
  // The property is written only when at least one part exists; otherwise the transform is stored
  // as empty text.
  if (line.Has(10) || line.Has(11) || line.Has(12))
    transform = CssTransformProperty(2) + QStringLiteral(": ") + parts + QStringLiteral("; ");

  // 8. Nothing is stored without a margin.
  if (given > 0)
    BuildRun().Result.HtmlFonts->SetMargins(tag, margins, wrapper, wrapperAligned, wrapperTop, lineCss, code, transform,
                                            topPx, bottomPx);
}
