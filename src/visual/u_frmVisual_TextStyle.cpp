// A text object's style changed from the properties panel: the FONT line
// that governs it, or a FONT line of its own written just above it.
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_StrCase.h"
#include "visual/u_VisualDocument.h"
#include "visual/u_VisualRender.h"
#include "visual/u_VisualTextStyle.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_frmVisual.h"

namespace {

// The FONT fields with one style field set to `value`.
QString FontFieldsWith(const QString& fields, TTextStyleField field, const QString& value) {
  QStringList written;
  ReadDirectiveParameters(fields, &written);
  const int k = FontFieldIndex(field);
  // Fields the line leaves out before this one take FONT's defaults.
  const int row = TfrmVisual::KeywordIndex(QStringLiteral("FONT"));
  while (written.size() <= k) written.append(QuoteParameter(ParameterDefault(row, int(written.size()))));
  if (IsStyleFlag(field))
    written[k] = WithStyleFlag(written[k], StyleFlagLetter(field), value == QLatin1String("1"));
  else if (field == TTextStyleField::Family && written[k].startsWith(QLatin1Char('"')))
    written[k] = AddQuotes(value);
  else
    written[k] = QuoteParameter(value);
  return written.join(QLatin1Char(','));
}

}  // namespace

int TfrmVisual::InsertFontObject(int at, const QString& fields) {
  const int type = VisualToolOfKeyword(QStringLiteral("FONT"));
  const int added = AddObject(type, RangeText(1, CardCount()), QString(), fields, QString(), QString(), QString(),
                              QString(), 0, fields, 1, -1, -1);
  if (added < 0) return -1;
  doc_->MoveObject(added, at);
  RenumberObjects();
  RefreshObjects();
  return at;
}

bool TfrmVisual::SetTextStyle(int index, TTextStyleField field, const QString& value) {
  if (index < 0 || index >= ObjectCount() || Rendering() || !HasTextStyle(Block().Objects[index].Type)) return false;
  if (TextStyleValue(Block(), index, field) == value) return false;
  const int align = AlignmentFieldIndex(field);
  if (align >= 0) return SetObjectParameter(index, align, value);
  const int font = GoverningFont(Block(), index);
  if (FontGovernsOnly(Block(), font, index)) {
    const QString fields = FontFieldsWith(Block().Objects[font].Rest, field, value);
    return SetObjectParameter(font, FontFieldIndex(field),
                              ReadDirectiveParameters(fields).value(FontFieldIndex(field)));
  }
  const TVisualChange change(*this, QStringLiteral("Text style"));
  const quint32 text = ObjectId(index);
  const QString shared = FontFieldsOf(Block(), index);
  const bool below = font >= 0 && FontGovernsBelow(Block(), font, index);
  InsertFontObject(index, FontFieldsWith(shared, field, value));
  // The texts below keep the font they had: the shared line again after this text.
  if (below) InsertFontObject(IndexOfId(text) + 1, shared);
  SelectObject(IndexOfId(text));
  return true;
}

int TfrmVisual::ClearNewTextBox(int index) {
  if (index < 0 || index >= ObjectCount() || !HasTextStyle(Block().Objects[index].Type)) return index;
  // A new text is seen where it is put: black ink in a clear box, whatever
  // colour the FONT line above it gives the texts of the block (white text
  // on a white card would be invisible).
  const QString black = QStringLiteral("#000000");
  if (TextStyleValue(Block(), index, TTextStyleField::Transparent) == QLatin1String("1") &&
      UpperCase(TextStyleValue(Block(), index, TTextStyleField::Colour)) == black)
    return index;
  const quint32 text = ObjectId(index);
  const int font = GoverningFont(Block(), index);
  const QString shared = FontFieldsOf(Block(), index);
  const bool below = font >= 0 && FontGovernsBelow(Block(), font, index);
  InsertFontObject(index, FontFieldsWith(FontFieldsWith(shared, TTextStyleField::Transparent, QStringLiteral("1")),
                                         TTextStyleField::Colour, black));
  if (below) InsertFontObject(IndexOfId(text) + 1, shared);
  const int at = IndexOfId(text);
  SelectObject(at);
  return at;
}
