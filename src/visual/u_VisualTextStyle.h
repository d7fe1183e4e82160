#pragma once

#include <QString>
#include <QStringList>

struct TVisualBlock;

// The style of a text object as the editor shows and edits it: the fields of
// the FONT line that governs the text (the last FONT object above it in the
// block) and the alignment fields of the text's own line. Pure functions of
// the block; the window applies a change (u_frmVisual_TextStyle.cpp).
enum class TTextStyleField { Family, Size, Colour, Bold, Italic, Underline, Transparent, HAlign, VAlign };
inline constexpr int kTextStyleFieldCount = 9;

// True for the tools whose look a FONT line sets (TEXT).
bool HasTextStyle(int type);
// The last FONT object above the object; -1 when the block has none there.
int GoverningFont(const TVisualBlock& block, int index);
// True when the text at `index` is the only text object the FONT object
// `font` governs, so that changing the FONT line changes nothing else.
bool FontGovernsOnly(const TVisualBlock& block, int font, int index);
// True when a text object below `index` takes its font from `font`.
bool FontGovernsBelow(const TVisualBlock& block, int font, int index);
// The FONT object that goes when the text at `index` is deleted: the one
// that governs it and no other text of the block, unless the script draws
// texts after the block (`textsAfterBlock`) that it would still give their
// font; -1 when none goes.
int FontServingOnly(const TVisualBlock& block, int index, bool textsAfterBlock);
// True when a line of `lines` draws a text before a FONT line changes the font.
bool LinesDrawTextBeforeFont(const QStringList& lines);
// The FONT fields a text without a FONT line above it is given.
QString DefaultFontFields();
// The fields of a FONT line (its parameters as written) for a text object.
QString FontFieldsOf(const TVisualBlock& block, int index);
// The FONT line's field that holds the style field (0 family, 1 size, 2
// style letters, 3 colour); -1 for the alignments.
int FontFieldIndex(TTextStyleField field);
// The field of the text's own line (0-based, range first) that holds an alignment.
int AlignmentFieldIndex(TTextStyleField field);
// The value the panel shows: the family without quotes, the size, the
// colour, "1" or "0" for the four flags, the alignment as written.
QString TextStyleValue(const TVisualBlock& block, int index, TTextStyleField field);
// A FONT line's style letters ("BI:light") with one flag letter set or cleared.
QString WithStyleFlag(const QString& style, QChar letter, bool on);
QChar StyleFlagLetter(TTextStyleField field);
bool IsStyleFlag(TTextStyleField field);
// The choices of the alignment fields, as TEXT spells them.
QStringList AlignmentChoices(TTextStyleField field);
