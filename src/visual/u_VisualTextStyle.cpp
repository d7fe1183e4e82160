/*
 * Works out which FONT object sets the look of a text object and reads or edits single fields of
 * that style. Block order decides everything: a FONT object holds for the texts below it until the
 * next FONT object, and GoverningFont finds it by searching upwards. The other font queries build
 * on that search to tell whether a FONT line is shared. TextStyleValue joins the two sources of a
 * style, the fields of the FONT line and the alignment fields of the text's own line. Nothing here
 * changes a block; results are indexes, flags or new strings.
 */
#include "visual/u_VisualTextStyle.h"

#include <algorithm>

#include "deck/u_VisualBlock.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"
#include "visual/u_VisualRender.h"

namespace {

// The keyword is looked up on the first call and the number kept, as the loops below ask for it
// once per object.
int FontType() {
  static const int type = VisualToolOfKeyword(QStringLiteral("FONT"));
  return type;
}

// TEXTFONT counts here as well as TEXT, although HasTextStyle accepts TEXT alone: a TEXTFONT
// object keeps a FONT line in use without having an editable style itself.
bool TakesFont(int type) {
  static const int text = VisualToolOfKeyword(QStringLiteral("TEXT"));
  static const int textFont = VisualToolOfKeyword(QStringLiteral("TEXTFONT"));
  return type == text || type == textFont;
}

// The first field of a text line after its range, data and coordinates.
constexpr int kTextRestField = 6;

}  // namespace

bool HasTextStyle(int type) {
  static const int text = VisualToolOfKeyword(QStringLiteral("TEXT"));
  return type == text;
}

// The search starts one above `index`, so a FONT object never governs itself. With FONT, TEXT,
// FONT, TEXT the text at 3 gives 2 and the text at 1 gives 0. An `index` past the end is cut to
// the block size and yields the last FONT of the block; zero or less yields -1.
int GoverningFont(const TVisualBlock& block, int index) {
  for (int i = std::min(index, int(block.Objects.size())) - 1; i >= 0; --i)
    if (block.Objects[i].Type == FontType()) return i;
  return -1;
}

// The first text or FONT object below settles the answer, because all texts up to the next FONT
// share one governing font. With FONT, TEXT, TEXT, font 0 and index 1 give true; with another FONT
// in between they give false.
bool FontGovernsBelow(const TVisualBlock& block, int font, int index) {
  for (int i = index + 1; i < block.Objects.size(); ++i) {
    if (block.Objects[i].Type == FontType()) return false;
    if (TakesFont(block.Objects[i].Type)) return font == GoverningFont(block, i);
  }
  return false;
}

// Expects `font` to be the result of GoverningFont for `index`; a FONT object standing between the
// two is not noticed here. A -1 for "no font" is answered with false.
bool FontGovernsOnly(const TVisualBlock& block, int font, int index) {
  if (font < 0 || font >= index) return false;
  // Texts between the FONT object and `index` share the font, so one of them is enough to say no.
  for (int i = font + 1; i < index; ++i)
    if (TakesFont(block.Objects[i].Type)) return false;
  return !FontGovernsBelow(block, font, index);
}

// Checks the cheap conditions first: a valid index, an object that takes a font, then sole use
// within the block. A text with no FONT above it also ends in -1, since FontGovernsOnly refuses a
// negative font.
int FontServingOnly(const TVisualBlock& block, int index, bool textsAfterBlock) {
  if (index < 0 || index >= block.Objects.size() || !TakesFont(block.Objects[index].Type)) return -1;
  const int font = GoverningFont(block, index);
  if (!FontGovernsOnly(block, font, index)) return -1;
  if (textsAfterBlock) {
    // The font stays the font of the texts after the block unless a later
    // FONT object of the block takes its place.
    bool replaced = false;
    for (int i = index + 1; i < block.Objects.size() && !replaced; ++i) replaced = block.Objects[i].Type == FontType();
    if (!replaced) return -1;
  }
  return font;
}

// The first line that is either FONT or a text tool decides. If neither occurs, or the list is
// empty, the answer is false.
bool LinesDrawTextBeforeFont(const QStringList& lines) {
  for (const QString& line : lines) {
    // A line without "=" yields its whole trimmed text as the keyword. The comparison is with the
    // full word, so TEXTFONT is not mistaken for FONT and goes on to count as a text.
    const QString keyword = UpperCase(line.section(QLatin1Char('='), 0, 0).trimmed());
    if (keyword == QLatin1String("FONT")) return false;
    const int type = VisualToolOfKeyword(keyword);
    if (type >= 0 && TakesFont(type)) return true;
  }
  return false;
}

// The order is family, size, style letters, colour, as FontFieldIndex numbers them. The empty
// third field means no flag is set, and its comma must stay or the colour would move to index 2.
QString DefaultFontFields() {
  return QStringLiteral("Arial,32,,#000000");
}

// Falls back to the defaults when GoverningFont gives -1, so callers can parse the result without
// a case of their own for a missing font.
QString FontFieldsOf(const TVisualBlock& block, int index) {
  const int font = GoverningFont(block, index);
  return font >= 0 ? block.Objects[font].Rest : DefaultFontFields();
}

// The four flags share field 2, so changing one means rewriting that field with WithStyleFlag and
// not replacing it.
int FontFieldIndex(TTextStyleField field) {
  switch (field) {
    case TTextStyleField::Family:
      return 0;
    case TTextStyleField::Size:
      return 1;
    case TTextStyleField::Colour:
      return 3;
    case TTextStyleField::Bold:
    case TTextStyleField::Italic:
    case TTextStyleField::Underline:
    case TTextStyleField::Transparent:
      return 2;
    case TTextStyleField::HAlign:
    case TTextStyleField::VAlign:
      return -1;
  }
  return -1;
}

// Counts over the whole line, giving 6 for HAlign and 7 for VAlign. An object's Rest starts at
// field 6, so a reader of Rest has to subtract kTextRestField first.
int AlignmentFieldIndex(TTextStyleField field) {
  if (field == TTextStyleField::HAlign) return kTextRestField;
  if (field == TTextStyleField::VAlign) return kTextRestField + 1;
  return -1;
}

bool IsStyleFlag(TTextStyleField field) {
  return !StyleFlagLetter(field).isNull();
}

// A null QChar marks a field that is no flag, and IsStyleFlag rests on that, so a new flag needs
// its letter here to be recognised.
QChar StyleFlagLetter(TTextStyleField field) {
  switch (field) {
    case TTextStyleField::Bold:
      return QLatin1Char('B');
    case TTextStyleField::Italic:
      return QLatin1Char('I');
    case TTextStyleField::Underline:
      return QLatin1Char('U');
    case TTextStyleField::Transparent:
      return QLatin1Char('T');
    default:
      return QChar();
  }
}

// "BI:light" with U switched on becomes "BIU:light", and with B switched off "I:light". Setting a
// flag that is already set, or clearing an absent one, returns the text unchanged.
QString WithStyleFlag(const QString& style, QChar letter, bool on) {
  // The letters stand before an optional ":weight", which stays as it is.
  const qsizetype colon = style.indexOf(QLatin1Char(':'));
  QString letters = colon < 0 ? style : style.left(colon);
  const QString weight = colon < 0 ? QString() : style.mid(colon);
  // Only the part before the colon is searched; otherwise the b in "I:bold" would pass for the
  // bold flag. Lower-case letters count too, and clearing removes each occurrence.
  const bool has = letters.contains(letter, Qt::CaseInsensitive);
  if (on && !has) letters += letter;
  if (!on && has) letters.remove(letter, Qt::CaseInsensitive);
  return letters + weight;
}

// An index outside the block gives a null string. Fields missing from a short line read as empty,
// because QStringList::value returns an empty string for an index it does not have.
QString TextStyleValue(const TVisualBlock& block, int index, TTextStyleField field) {
  if (index < 0 || index >= block.Objects.size()) return QString();
  const int align = AlignmentFieldIndex(field);
  if (align >= 0) {
    const QStringList rest = ReadDirectiveParameters(block.Objects[index].Rest);
    // HAlign becomes 6 - 6 = 0 and VAlign 7 - 6 = 1 within Rest.
    return rest.value(align - kTextRestField).trimmed();
  }
  const QStringList font = ReadDirectiveParameters(FontFieldsOf(block, index));
  // The alignments have returned above, so FontFieldIndex gives 0 to 3 here and not -1.
  const QString value = font.value(FontFieldIndex(field)).trimmed();
  if (IsStyleFlag(field)) {
    // The weight is cut off before the letter test, as in WithStyleFlag: "BI:light" gives "1" for
    // Italic and "0" for Transparent, despite the t in "light".
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    const QString letters = colon < 0 ? value : value.left(colon);
    return letters.contains(StyleFlagLetter(field), Qt::CaseInsensitive) ? QStringLiteral("1") : QStringLiteral("0");
  }
  return value;
}

// Any field other than HAlign gets the vertical list, so callers should ask for the two alignment
// fields alone.
QStringList AlignmentChoices(TTextStyleField field) {
  if (field == TTextStyleField::HAlign)
    return {QStringLiteral("LEFT"), QStringLiteral("CENTER"), QStringLiteral("RIGHT")};
  return {QStringLiteral("TOP"),   QStringLiteral("CENTER"),   QStringLiteral("BOTTOM"),   QStringLiteral("WORDWRAP"),
          QStringLiteral("WWTOP"), QStringLiteral("WWCENTER"), QStringLiteral("WWBOTTOM"), QStringLiteral("CHARWRAP")};
}
