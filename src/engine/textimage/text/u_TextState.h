#pragma once

#include <QString>
#include <QStringList>

class TDeck;
class TLineContext;
class TEngine;
struct TBuildRun;
struct TDrawState;
struct GdiFont;

// Pieces the font and text directives share: the range test of a handler,
// the style letters and colours of FONT, FONTRANGE and TEXTFONT, and the
// text-limit variables.

// The line's range with its RANGE offset, read once for the line
// (TLineContext::ReadLineRange); false when the card is outside it (and the range
// is tested).
bool TextRangeTest(TLineContext& ctx, const QString& rangeText, int card, bool ignoreRange, QString& range,
                   int lineIndex);

// The item at `index` of the parameter list, or an empty text.
QString ParamAt(const QStringList& items, int index);

// Labels substituted when the whole text is one braced block.
QString SubstituteIfBraced(TLineContext& ctx, const QString& text);

// The style letters, upper case and merged with the FLAGS letters of the
// directive. B, I, U and S set the font's styles (which are cleared first);
// the other letters set the build's font state. With `textFont` the ellipse
// arc letters and X, Y, L are left to the caller (TEXTFONT reads the arc for
// its own call and ignores the others).
void ApplyFontStyleLetters(TDrawState& style, GdiFont& font, const QString& letters, bool textFont);
// The style text of a font line: the letters before its ":" merged with the
// FLAGS letters of `directive` and applied as ApplyFontStyleLetters does,
// and the weight after the ":" set on the font (none: 0, which leaves the
// weight to B). Returns the merged letters.
QString ApplyFontStyle(TBuildRun& run, GdiFont& font, const QString& directive,
                       const QString& style, bool textFont);
// The ellipse arc the letters choose: H half, Q quarter, E three quarters,
// tested in that order so the last present wins; 0 the whole ellipse.
int ArcFromLetters(const QString& letters);

// The text colour or the background colour of FONT, FONTRANGE and TEXTFONT:
// the card's item of a "|" sequence (counted over `pickRange`), `fallback`
// when empty, labels substituted in a braced result.
QString PickFontColor(TLineContext& ctx, const QString& text, const QString& pickRange, int card, bool byDeck,
                      const QString& fallback);

// The face through the FONTCHANGE table; a face that nothing installed
// stands for is logged once ("Unknown font <" name ">") and text falls back
// to the stand-in of "Arial".
void SetFontFace(TEngine& engine, TDeck& deck, GdiFont& font, const QString& name, int lineIndex);

// TL, TT, TR, TB from the bounds of the last text, in thousandths of the deck unit.
void SetTextLimitVariables(TLineContext& ctx, const TRect& textBounds);
