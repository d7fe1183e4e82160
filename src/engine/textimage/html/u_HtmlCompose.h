#pragma once

#include <QString>

#include "foundation/u_TColor.h"
#include "foundation/TRect.h"

class QImage;
class TDeck;
class TLineContext;
class TDrawBitmap;
class TLog;
struct TDrawState;
class THtmlFontTable;
class THtmlKeyTable;

// The composition of the HTML document that HTMLTEXT and HTMLFILE hand to an
// engine: the script's short HTML text, written in the deck's own vocabulary
// (HTMLKEY keys, HTMLFONT tags, HTMLIMAGE keys), becomes a complete page. All
// of it is text processing; every step is linear in the text (the number of
// font rows and keys is bounded by the script).
//
// Fragments are written in the CSS forms of engine 2 and translated to the
// engine actually used by ApplyEngineDialect, once per document.

// "<tag>" text "</tag>"; the text itself when the tag is empty.
QString WrapInTag(const QString& text, const QString& tag);

// The outline of an outlined font as a text-shadow list: eight shadows, or
// sixteen for the refined outline.
QString BuildOutlineShadowCss(const QString& color, bool sixteen, double x, double y);

// Each "<br>" (any case) between an opening "<" + list and its closing tag
// becomes "</li><li>".
QString ListItemsFromBreaks(const QString& text, const QString& list);

// Every HTMLKEY key of `keys` (a build's) applied to the text in definition
// order, each key found counting a use and noting the card; the deck's
// labels fill a match mark's from and to items. An invalid expression key is
// logged to `log` (when given) and skipped.
QString ApplyHtmlKeys(TLineContext& ctx, THtmlKeyTable& keys, const QString& text, int card, TLog* log = nullptr,
                      int lineIndex = -1);

// Paragraph font f2 and main font f1 around the text: with `sequence` the
// n-th paragraph (split at `separator`, any case) takes the n-th "|" item of
// f2 in turn; otherwise every paragraph takes f2. The keys are applied first.
QString ApplyParagraphFonts(TLineContext& ctx, THtmlKeyTable& keys, const QString& text, int card, const QString& f1,
                            const QString& f2, const QString& separator, bool sequence, TLog* log = nullptr,
                            int lineIndex = -1);

// One composition pass with a font decrement (0: none).
struct THtmlPass {
  int Engine = 1;
  QString MainFont;            // F1
  double Shrink = 0;           // the fit loop's decrement in pixels
  int LayoutWidth = 0;         // page width in pixels, for border percentages
  bool Wrappers = true;        // absolute wrapper elements allowed (false: the measurement document)
  bool InTagsToo = false;      // flag O: picture keys inside tags too
  bool ScalePictures = false;  // flag M: pictures shrink with the fonts
  bool SpansToDivs = false;    // flag D (engine 0)
  // Results.
  bool FontFloor = false;     // a font would have shrunk to zero or below
  double Ratio = 0;           // new size / old size of the last font shrunk
  bool FontTagsUsed = false;  // some HTMLFONT tag was replaced
};
// Fonts, cells, pictures (of `keys`), table and page styles, and the
// engine's dialect, with the font colour and the kept fitted size of the
// build's font state.
QString ComposeHtmlPass(TDeck& deck, TDrawState& style, const THtmlFontTable& fonts, const THtmlKeyTable& keys,
                        const TDrawBitmap& target, const QString& text, THtmlPass& pass);

// The engine's forms of the CSS written in the forms of engine 2.
QString ApplyEngineDialect(const QString& document, int engine, bool spansToDivs);
// The body style attribute of an engine ("style=" Q ... Q " "), or empty.
QString EngineBodyStyle(int engine);

// The page body: a background picture (file non-empty: its sizes in CSS
// pixels), else for engines 1 to 3 the background colour; engine 0, and the
// B flag without a picture, get no body element.
QString WrapHtmlBody(const QString& document, int engine, const QString& backColor, bool backgroundFlag,
                     const QString& backgroundFile, double backgroundWidth, double backgroundHeight);

// An HTML file's text with its CSS lengths at a resolution in dots per
// inch: a page is laid out as at 300 (a CSS pixel is 300/96 card pixels,
// which the deck's own HTML styles are written for), so at another
// resolution each absolute length of the file's style sheets, style and
// size attributes is taken times dpi / 300, in pixels, and the default font
// size and page margin with them: a CSS inch is an inch of the card. At 300
// only the lengths in other units than pixels change, into pixels (the
// built-in engine reads those units otherwise than browsers do).
QString HtmlFileAtResolution(const QString& text, double dpi);

// HTMLFILE's document: the file's text (its lengths at the deck's resolution) with the deck's font tags (at their
// own sizes), table cells, pictures, table and page styles, in the engine's
// dialect, with the build's font state as ComposeHtmlPass takes it.
QString ComposeHtmlFile(TDeck& deck, TDrawState& style, const THtmlFontTable& fonts, const THtmlKeyTable& keys,
                        const TDrawBitmap& target, const QString& text, int engine, int layoutWidth, bool inTagsToo);
// HTMLFILE's page body: the background picture, else for engines 1 and 2
// the background colour; no body element otherwise.
QString WrapHtmlFileBody(const QString& document, int engine, const QString& backColor, bool backgroundFlag,
                         const QString& backgroundFile, double backgroundWidth, double backgroundHeight);

// The B flag's background picture: the box of the target, mirrored as the
// directive mirrors and turned by `turnAngle` (360: not turned), drawn over
// `fill` into a 24-bit BMP of the box's size x 1.004 / `divisor`, written to a
// new temporary file. False and `fileName` empty when the box is empty, would
// exceed kMaxHtmlBackgroundPixels, or the file cannot be written.
struct THtmlBackgroundCorners {
  TColor TopLeft = clWhite, TopRight = clWhite, BottomLeft = clWhite, BottomRight = clWhite;
};
inline constexpr qint64 kMaxHtmlBackgroundPixels = 64LL * 1024 * 1024;
bool MakeHtmlBackgroundImage(const QImage& target, const TRect& box, const TDeck& deck, const TDrawState& style,
                             QString& fileName, THtmlBackgroundCorners& corners, bool mirrorV, bool mirrorH,
                             TColor fill, double divisor, double turnAngle);
// The CSS size of that picture in the page body of `engine`: the box's pixel
// size (exchanged for a near-vertical angle) at the engine's scale, times the
// background factor, at 96 pixels per inch of a 300-dpi card.
void HtmlBackgroundSize(int engine, int boxWidth, int boxHeight, double angle, double factor, double& width,
                        double& height);

// "background-color: " colour "; ", or empty for an empty colour.
QString HtmlBackgroundCss(const QString& colour);

// The glyph text a list in the form of "gameicons.txt" gives the icon key
// "(name)" (its first and last characters dropped), ignoring case; empty
// when the list has no such icon.
QString IconGlyphFromList(const QString& listText, const QString& key);

// The rich-text engine shows a page's background picture at its own pixel
// size, one picture pixel to a CSS pixel, whatever "background-size" says:
// the picture is resampled to the CSS size the body asks for.
bool FitHtmlBackgroundToCss(const QString& fileName, double width, double height);

// The absolutely placed wrapper "div" that aligns a font's paragraph
// vertically in the text box (TOP, CENTER or BOTTOM; percentages of the card
// as decimal texts with "."). Wrapper is the box as placed, Top the same box
// anchored at the top (used while measuring); Code "0", "1" or "2"; all
// empty for another word.
struct THtmlAlignWrappers {
  QString Wrapper;
  QString Top;
  QString Code;
};
THtmlAlignWrappers HtmlAlignmentWrappers(const QString& word, const QString& topPercent, const QString& leftPercent,
                                         const QString& rightPercent, const QString& bottomPercent,
                                         const QString& backgroundCss, const QString& css);
