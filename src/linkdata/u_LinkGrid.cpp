/*
 * Holds a delimited text file as an editable table and writes it back with as little change as
 * possible. Loading decodes the bytes, joins the lines of one quoted row, splits each row into
 * escaped cells and keeps the loaded cells and the raw text beside them. Saving compares the
 * present cells with the loaded ones to choose between the raw row, a row patched cell by cell and
 * a row built anew. Separator, GivenNames and MemoField steer LoadText, so they must be set before
 * it. Adding or deleting a column puts the raw texts out of use until the next load.
 */
#include "linkdata/u_LinkGrid.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include "foundation/u_Encoding.h"
#include "foundation/u_FileRead.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Limits.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_LinkRows.h"
#include "linkdata/u_LinkSource.h"

namespace {

// Applied to the cells at load and again in CellText, so a text that SetCell stored as it was
// given is still escaped when its row is written.
QString Escaped(const QString& cell) {
  return EscapeSeparators(cell, QString(), true, false);
}

// The file's first line break; LF for a file of no line break, as for a new file.
QString FirstLineBreak(const QString& text) {
  TTextFormat format;
  format.lineEnding = LineEndingOf(text);
  return format.lineBreak();
}

// The one splitter for the header, the rows and the single cells that RawCellsOf checks; the check
// there means something only because the same parser made the row's cells.
QStringList SplitRow(const QString& row, QChar separator) {
  TStringListD cells(separator);
  cells.SetDelimitedText(row);
  return cells.ToQStringList();
}

// The row's cells as written, separators left out: a cell that starts with
// a quote (after blanks) runs to its closing quote. Empty when the cells read
// from these texts one by one would not be the row's cells (a stray quote in
// the middle of a cell, for instance): the row is then written whole.
QStringList RawCellsOf(const QString& row, QChar separator, const QStringList& cells) {
  QStringList raw;
  // With "|" as the separator a quote is plain text, which matches CellText: it puts no quotes
  // around cells of such a file.
  const bool quotes = separator != QLatin1Char('|');
  qsizetype start = 0;
  bool atStart = true;
  bool inQuote = false;
  for (qsizetype i = 0; i < row.size(); ++i) {
    const QChar c = row[i];
    if (inQuote) {
      if (c == QLatin1Char('"')) {
        // A doubled quote is a quote within the cell and does not close it: the row "a ""b"", c",d
        // gives the two texts "a ""b"", c" and d.
        if (i + 1 < row.size() && row[i + 1] == QLatin1Char('"'))
          ++i;
        else
          inQuote = false;
      }
    } else if (c == separator) {
      raw.append(row.mid(start, i - start));
      start = i + 1;
      atStart = true;
    } else if (atStart && c.unicode() > 32) {
      // Blanks and control characters (code 32 and below) do not begin a cell, so only its first
      // visible character can open a quote.
      atStart = false;
      inQuote = quotes && c == QLatin1Char('"');
    }
  }
  // The last cell has no separator after it. A row that ends in a separator gets an empty text
  // here, so "a,b," gives three.
  raw.append(row.mid(start));
  if (raw.size() != cells.size()) return {};
  // Each text is split on its own and must give back just its cell. An empty cell may also come
  // back as no cell at all, which counts as a match.
  for (int i = 0; i < raw.size(); ++i)
    if (SplitRow(raw[i], separator) != QStringList{cells[i]} &&
        !(cells[i].isEmpty() && SplitRow(raw[i], separator).isEmpty()))
      return {};
  return raw;
}

bool LessIgnoringCase(const QString& a, const QString& b) {
  return CompareText(a, b) < 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bytes and text

QString DecodeDelimitedText(const QByteArray& bytes, TDelimitedTextFormat& format) {
  using E = TDelimitedTextFormat::Encoding;
  QString text;
  // The two bytes of the mark are cut off before decoding and only remembered in the format;
  // EncodeDelimitedText puts them back.
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
    const bool little = bytes.startsWith("\xFF\xFE");
    format.encoding = little ? E::Utf16Le : E::Utf16Be;
    QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    text = decode(bytes.mid(2));
  } else {
    TTextFormat plain;
    text = DecodeText(bytes, &plain);
    format.encoding = plain.encoding == TTextEncoding::Windows1252 ? E::Windows1252
                      : plain.encoding == TTextEncoding::Utf8Bom   ? E::Utf8Bom
                                                                   : E::Utf8;
  }
  format.lineBreak = FirstLineBreak(text);
  // An empty text counts as ending in a break, so rows added to an empty file are saved with a
  // final line break.
  format.finalBreak = text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
  return text;
}

QByteArray EncodeDelimitedText(const QString& text, const TDelimitedTextFormat& format) {
  using E = TDelimitedTextFormat::Encoding;
  switch (format.encoding) {
    case E::Utf16Le:
    case E::Utf16Be: {
      const bool little = format.encoding == E::Utf16Le;
      QStringEncoder encode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
      return QByteArray(little ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encode(text));
    }
    case E::Windows1252: {
      QString kept;
      kept.reserve(text.size());
      // Characters with a Windows-1252 byte are kept; the others become their decimal code between
      // backslashes. A surrogate pair is joined into one code and both halves are consumed:
      // U+1F600 becomes \128512\, not two codes. A lone surrogate is written under its own code.
      for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (CharToWin1252(c) >= 0) {
          kept += c;
          continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
          code = QChar::surrogateToUcs4(c, text[++i]);
        kept += QLatin1Char('\\') + QString::number(uint(code)) + QLatin1Char('\\');
      }
      return EncodeWindows1252(kept);
    }
    case E::Utf8Bom:
      return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case E::Utf8:
      break;
  }
  return text.toUtf8();
}

// ---------------------------------------------------------------------------
// Loading and saving

bool TLinkGrid::LoadFile(const QString& fileName, QString* error) {
  // The grid is touched only once the bytes are read: when reading fails, the fields and records
  // loaded before stay as they were.
  QByteArray bytes;
  QString problem;
  if (!ReadOutsideFile(fileName, MaxTextFileBytes, bytes, &problem)) {
    if (error) *error = QStringLiteral("Cannot open <") + fileName + QStringLiteral(">: ") + problem;
    return false;
  }
  TDelimitedTextFormat format;
  const QString text = DecodeDelimitedText(bytes, format);
  LoadText(text, format);
  return true;
}

void TLinkGrid::LoadText(const QString& text, const TDelimitedTextFormat& format) {
  format_ = format;
  TStringList lineList;
  lineList.SetText(text);
  // A quoted cell may hold line breaks; its row is kept whole, with the
  // file's own line breaks, so that it is written back as it was.
  const QStringList rows = JoinQuotedLines(lineList.ToQStringList(), Separator, format.lineBreak);

  // What the last load left is cleared, the sort and the changed-columns flag included. Otherwise
  // SaveText could write the old header or distrust the new raw rows.
  Fields.clear();
  Records.clear();
  rawHeader_.clear();
  columnsChanged_ = false;
  sortField_ = -1;
  sortDescending_ = false;

  QStringList names = GivenNames;
  int first = 0;
  if (names.isEmpty() && !rows.isEmpty()) {
    // Stays null when GivenNames supplies the names; then the first row is data and first stays 0.
    rawHeader_ = rows.first();
    names = SplitRow(rows.first(), Separator);
    first = 1;
  }
  // Each field is 255 characters long unless a cell is longer.
  QList<int> sizes(names.size(), 0);
  QList<QStringList> split;
  split.reserve(rows.size() - first);
  for (int r = first; r < rows.size(); ++r) {
    split.append(SplitRow(rows[r], Separator));
    const QStringList& cells = split.last();
    // Cells beyond the last field do not count for the sizes. They get no place in Cells either
    // and live on only in Raw and RawCells.
    for (int c = 0; c < cells.size() && c < sizes.size(); ++c)
      sizes[c] = std::max(sizes[c], std::max(int(cells[c].size()), kTextFieldSize));
  }
  for (int c = 0; c < names.size(); ++c) {
    TLinkGridField field;
    field.Name = names[c];
    // A size of 0 means that no row reached this column. A longest cell of 300 characters gives
    // Size 300 and a memo field, one of 20 gives 255 and a text field.
    field.Size = sizes[c] == 0 ? kTextFieldSize : sizes[c];
    field.Memo = field.Size > kTextFieldSize || CompareText(field.Name, MemoField) == 0;
    Fields.append(field);
  }
  loadedNames_ = names;
  for (int r = 0; r < split.size(); ++r) {
    TLinkGridRecord record;
    for (int c = 0; c < names.size(); ++c) {
      // A short row is filled up with empty cells, so each loaded record has exactly one cell per
      // field.
      const QString cell = c < split[r].size() ? split[r][c] : QString();
      // A row's leading ";" is the mark that disables it, not text.
      if (c == 0 && cell.startsWith(QLatin1Char(';')))
        record.Cells.append(QLatin1Char(';') + Escaped(cell.mid(1)));
      else
        record.Cells.append(Escaped(cell));
    }
    // Taken after escaping, so that comparing Cells with Original shows edits only and not the
    // escaping itself.
    record.Original = record.Cells;
    record.Raw = rows[r + first];
    // Checked against the cells as split, before escaping, because the raw texts are not escaped
    // either.
    record.RawCells = RawCellsOf(record.Raw, Separator, split[r]);
    record.Seq = r;
    record.FromFile = true;
    Records.append(record);
  }
}

QString TLinkGrid::CellText(const QString& cell, bool first) const {
  // The ";" that disables a row stays a ";": it is a mark, not cell text.
  const bool disabled = first && cell.startsWith(QLatin1Char(';'));
  const QString s = (disabled ? QStringLiteral(";") : QString()) + Escaped(disabled ? cell.mid(1) : cell);
  // The test looks at the escaped text, so only what is still in it calls for quotes. A quote
  // inside is then doubled: a"b is written as "a""b".
  const bool quote = s.contains(Separator) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\r')) ||
                     s.contains(QLatin1Char('\n'));
  if (!quote || Separator == QLatin1Char('|')) return s;
  QString doubled = s;
  return QLatin1Char('"') + doubled.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString TLinkGrid::RowText(const QStringList& cells) const {
  QStringList items;
  for (int i = 0; i < cells.size(); ++i) items.append(CellText(cells[i], i == 0));
  // One empty cell still makes a row, not an empty line.
  if (items.size() == 1 && items[0].isEmpty()) return QStringLiteral("\"\"");
  return items.join(Separator);
}

QString TLinkGrid::ChangedRowText(const TLinkGridRecord& record) const {
  // After a column was added or deleted, position i in RawCells no longer belongs to field i, so
  // the row is built from Cells alone. The same goes for new records and for rows whose raw cells
  // could not be told apart.
  if (LayoutChanged() || !record.FromFile || record.RawCells.isEmpty()) return RowText(record.Cells);
  // The cells that were not edited keep the text the file had for them,
  // and cells beyond the fields stay too.
  QStringList items = record.RawCells;
  for (int i = 0; i < record.Cells.size(); ++i) {
    // With three fields, editing the third cell of x,"y",z,extra to w gives x,"y",w,extra. A cell
    // the file's row did not have is appended even when it is unedited: setting the third cell of
    // the row x to w gives x,,w, so that w lands in its own column.
    if (i < record.Original.size() && i < items.size() && record.Cells[i] == record.Original[i]) continue;
    const QString text = CellText(record.Cells[i], i == 0);
    if (i < items.size())
      items[i] = text;
    else
      items.append(text);
  }
  return items.join(Separator);
}

bool TLinkGrid::LayoutChanged() const {
  // Set by AddColumn and DeleteColumn only. A rename moves no cells, so the rows keep their raw
  // text and just the header line is written anew.
  return columnsChanged_;
}

QString TLinkGrid::SaveText() const {
  QStringList lines;
  // Names given from outside are not part of the file, so no header line is written for them.
  if (GivenNames.isEmpty()) {
    const QStringList names = FieldNames();
    lines.append(!columnsChanged_ && names == loadedNames_ && !rawHeader_.isNull() ? rawHeader_ : RowText(names));
  }
  // Records go out in their present order: a sort that ClearSort has not undone is saved too.
  for (const TLinkGridRecord& record : Records) {
    const bool unchanged = !LayoutChanged() && record.FromFile && record.Cells == record.Original;
    lines.append(unchanged ? record.Raw : ChangedRowText(record));
  }
  QString text = lines.join(format_.lineBreak);
  if (format_.finalBreak && !lines.isEmpty()) text += format_.lineBreak;
  return text;
}

bool TLinkGrid::SaveFile(const QString& fileName, QString* error) const {
  return WriteFileAtomic(fileName, EncodeDelimitedText(SaveText(), format_), error);
}

int TLinkGrid::FieldIndex(const QString& name) const {
  // The first match wins when a header repeats a name.
  for (int i = 0; i < Fields.size(); ++i)
    if (CompareText(Fields[i].Name, name) == 0) return i;
  return -1;
}

QStringList TLinkGrid::FieldNames() const {
  QStringList names;
  for (const TLinkGridField& f : Fields) names.append(f.Name);
  return names;
}

// ---------------------------------------------------------------------------
// Records

int TLinkGrid::InsertRecord(int at) {
  at = std::clamp(at, 0, int(Records.size()));
  TLinkGridRecord record;
  for (int c = 0; c < Fields.size(); ++c) record.Cells.append(QString());
  // In the file's order the new record stands before the one it displaces.
  int seq = 0;
  // Appended, the record gets a number past the highest. Inserted, it takes the number of the
  // record it displaces, and that one and all later ones move up: at position 1 of 0, 1, 2 the new
  // record gets 1 and the others end as 0, 2, 3.
  for (const TLinkGridRecord& r : Records) seq = std::max(seq, r.Seq + 1);
  if (at < Records.size()) {
    seq = Records[at].Seq;
    for (TLinkGridRecord& r : Records)
      if (r.Seq >= seq) ++r.Seq;
  }
  record.Seq = seq;
  Records.insert(at, record);
  return at;
}

void TLinkGrid::DeleteRecord(int index) {
  if (index >= 0 && index < Records.size()) Records.removeAt(index);
}

QString TLinkGrid::Cell(int record, int field) const {
  if (record < 0 || record >= Records.size() || field < 0 || field >= Records[record].Cells.size()) return QString();
  return Records[record].Cells[field];
}

void TLinkGrid::SetCell(int record, int field, const QString& text) {
  if (record < 0 || record >= Records.size() || field < 0 || field >= Fields.size()) return;
  // A text longer than a text field allows would be cut: the field grows.
  FitField(field, int(text.size()));
  QStringList& cells = Records[record].Cells;
  while (cells.size() < Fields.size()) cells.append(QString());
  cells[field] = text;
}

void TLinkGrid::FitField(int field, int length) {
  if (field < 0 || field >= Fields.size()) return;
  TLinkGridField& f = Fields[field];
  // A field only grows; a shorter text later does not shrink it.
  if (length <= f.Size) return;
  f.Size = length;
  if (!f.Memo) {
    f.Memo = true;
    // Remembered by name, so that the next LoadText makes this field a memo field again even if
    // its cells have become short.
    MemoField = f.Name;
  }
}

// ---------------------------------------------------------------------------
// Column commands

QString TLinkGrid::AddColumn(const QString& name, int size) {
  QString unique = name;
  // The number is put after the name first asked for, not after the last attempt: with Name and
  // Name1 taken the result is Name2, not Name12.
  for (int n = 1; FieldIndex(unique) >= 0; ++n) unique = name + QString::number(n);
  TLinkGridField field;
  field.Name = unique;
  field.Size = std::max(size, kTextFieldSize);
  field.Memo = size > kTextFieldSize;
  Fields.append(field);
  for (TLinkGridRecord& r : Records) r.Cells.append(QString());
  if (!GivenNames.isEmpty()) GivenNames.append(unique);
  // Original and RawCells still have the old columns. The flag keeps SaveText from comparing or
  // patching with them.
  columnsChanged_ = true;
  return unique;
}

bool TLinkGrid::DeleteColumn(int field) {
  if (field < 0 || field >= Fields.size()) return false;
  Fields.removeAt(field);
  for (TLinkGridRecord& r : Records)
    if (field < r.Cells.size()) r.Cells.removeAt(field);
  if (field < GivenNames.size()) GivenNames.removeAt(field);
  // The sort mark follows its column: sorted by field 3, deleting field 1 leaves it at 2. Deleting
  // the sorted column itself drops the mark, but the records stay in the order they have.
  if (sortField_ == field) sortField_ = -1;
  if (sortField_ > field) --sortField_;
  columnsChanged_ = true;
  return true;
}

bool TLinkGrid::RenameColumn(int field, const QString& name) {
  if (field < 0 || field >= Fields.size() || name.isEmpty()) return false;
  // Tested before the field takes its new name, since the old one is what MemoField holds.
  if (CompareText(Fields[field].Name, MemoField) == 0) MemoField = name;
  Fields[field].Name = name;
  if (field < GivenNames.size()) GivenNames[field] = name;
  return true;
}

// ---------------------------------------------------------------------------
// Enabled and disabled rows

bool TLinkGrid::IsRecordEnabled(int record) const {
  return !IsCommentedRow(Cell(record, 0));
}

QString WithRowEnabled(const QString& text, bool enabled) {
  if (enabled == !IsCommentedRow(text)) return text;
  if (!enabled) return QLatin1Char(';') + text;
  // The ";" goes, wherever the row's test found it, rather than blindly the
  // first character (which may be an opening quote).
  const qsizetype at = text.indexOf(QLatin1Char(';'));
  const qsizetype code = text.indexOf(QStringLiteral("\\59\\"));
  QString plain = text;
  // Whichever form stands first is the mark: ";abc" and "\59\abc" both become "abc". The code form
  // is four characters long.
  if (at >= 0 && (code < 0 || at < code))
    plain.remove(at, 1);
  else if (code >= 0)
    plain.remove(code, 4);
  return plain;
}

void TLinkGrid::SetRecordEnabled(int record, bool enabled) {
  if (record < 0 || record >= Records.size() || Fields.isEmpty()) return;
  const QString text = Cell(record, 0);
  const QString changed = WithRowEnabled(text, enabled);
  // Goes through SetCell, so the added ";" can make the field grow: a text of 255 characters
  // becomes 256 and turns a text field of size 255 into a memo field.
  if (changed != text) SetCell(record, 0, changed);
}

// ---------------------------------------------------------------------------
// Order

void TLinkGrid::Sort(int field, bool descending) {
  if (field < 0 || field >= Fields.size()) return;
  std::stable_sort(Records.begin(), Records.end(), [&](const TLinkGridRecord& a, const TLinkGridRecord& b) {
    const QString& x = a.Cells.value(field);
    const QString& y = b.Cells.value(field);
    // Descending swaps the operands instead of negating the result. Equal texts then still compare
    // as not less, which stable_sort requires, and keep their order in both directions.
    return descending ? LessIgnoringCase(y, x) : LessIgnoringCase(x, y);
  });
  sortField_ = field;
  sortDescending_ = descending;
}

void TLinkGrid::ClearSort() {
  // Seq is left alone by Sort, so ordering by it restores the file's order, with inserted records
  // in their places.
  std::stable_sort(Records.begin(), Records.end(),
                   [](const TLinkGridRecord& a, const TLinkGridRecord& b) { return a.Seq < b.Seq; });
  sortField_ = -1;
  sortDescending_ = false;
}

QStringList TLinkGrid::DistinctValues(int field) const {
  QStringList values;
  if (field < 0 || field >= Fields.size()) return values;
  for (const TLinkGridRecord& r : Records) values.append(r.Cells.value(field));
  // Texts that differ only in case are ordered by an exact comparison. This brings equal texts
  // together, which std::unique needs: a, A, a becomes A, a, a and then A, a.
  std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
    const int c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
  });
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

int FuzzLinkGrid(const uint8_t* data, size_t size) {
  TDelimitedTextFormat format;
  const QString text = DecodeDelimitedText(
      QByteArray(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, 1 << 20))), format);
  TLinkGrid grid;
  grid.LoadText(text, format);
  // The text holds the default separator, so writing it back passes through the escaping of a
  // changed cell. The input is cut at 1048576 bytes.
  if (!grid.Records.isEmpty()) grid.SetCell(0, 0, QStringLiteral("a,b"));
  (void)EncodeDelimitedText(grid.SaveText(), grid.Format());
  return 0;
}
