/*
 * Reads worksheets into joined cell texts with style tags, and builds workbooks from lines of
 * text. ReadSheet loads a workbook or a delimited text into the same TWorkbook form, finds the
 * sheet and sends each cell through CellText, while collecting fonts and colours in parallel
 * lists. The writers fill a TWorkbook in memory and end in SaveWorkbook, so a file is written only
 * once its content is complete. No state survives a call.
 */
#include "linkdata/u_DMExcelOEX.h"

#include <QFileInfo>
#include <cmath>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"

// The order must match enum Index, because tags are looked up by position.
THtmlTags::THtmlTags()
    : Tags{QStringLiteral("<b>"),   QStringLiteral("</b>"),   QStringLiteral("<i>"),   QStringLiteral("</i>"),
           QStringLiteral("<u>"),   QStringLiteral("</u>"),   QStringLiteral("<s>"),   QStringLiteral("</s>"),
           QStringLiteral("<sup>"), QStringLiteral("</sup>"), QStringLiteral("<sub>"), QStringLiteral("</sub>")} {}

// Starts from the defaults and overwrites by position: a list of two changes just the bold pair.
// Entries beyond Count are ignored, while an empty entry does replace its default.
THtmlTags THtmlTags::FromList(const QStringList& tags) {
  THtmlTags t;
  for (int i = 0; i < Count && i < tags.size(); ++i) t.Tags[size_t(i)] = tags[i];
  return t;
}

QStringList THtmlTags::ToList() const {
  QStringList list;
  for (const QString& t : Tags) list.append(t);
  return list;
}

void TSheetRows::Clear() {
  Rows.clear();
  FontColors.clear();
  BackColors.clear();
  FontNames.clear();
  FontSizes.clear();
}

// Searching from the end lets the loop stop at its first hit and still return the last of several
// equal names.
int TDMExcelOEX::FindSheet(const TWorkbook& book, const QString& name) {
  if (name.isEmpty()) return book.Sheets.isEmpty() ? -1 : 0;
  const QString wanted = UpperCase(name);
  for (int i = int(book.Sheets.size()) - 1; i >= 0; --i)
    if (UpperCase(book.Sheets[i].Name) == wanted) return i;
  return -1;
}

namespace {

// Superscript wins when both script flags are set. StyleOffTags must test the same flags in the
// same way, or a tag would be left open.
QString StyleOnTags(const TCellFont& f, const THtmlTags& t) {
  QString s;
  if (f.Bold) s += t[THtmlTags::BoldOn];
  if (f.Italic) s += t[THtmlTags::ItalicOn];
  if (f.StrikeOut) s += t[THtmlTags::StrikeOn];
  if (f.Underline) s += t[THtmlTags::UnderlineOn];
  if (f.Superscript)
    s += t[THtmlTags::SuperOn];
  else if (f.Subscript)
    s += t[THtmlTags::SubOn];
  return s;
}

QString StyleOffTags(const TCellFont& f, const THtmlTags& t) {
  QString s;
  if (f.Bold) s += t[THtmlTags::BoldOff];
  if (f.Italic) s += t[THtmlTags::ItalicOff];
  if (f.StrikeOut) s += t[THtmlTags::StrikeOff];
  if (f.Underline) s += t[THtmlTags::UnderlineOff];
  if (f.Superscript)
    s += t[THtmlTags::SuperOff];
  else if (f.Subscript)
    s += t[THtmlTags::SubOff];
  return s;
}

QString FontSizeText(double size) {
  return QString::number(Round(size));
}

// Runs and the cell's own font turned into tags, last run first so that the
// positions of the earlier runs stay valid.
QString FormatRuns(const QString& plain, const QList<TTextRun>& runs, const TCellFont& cellFont,
                   const TReadSheetOptions& o) {
  QString text = plain;
  // Here e is the length of the front part not yet covered by a run, and run starts count from 1.
  // For "abcdef" with runs at 1 and 4, the run at 4 takes "def" and sets e to 3, then the run at 1
  // takes "abc" and sets e to 0.
  int e = int(text.size());
  for (int k = int(runs.size()) - 1; k >= 0; --k) {
    const TTextRun& run = runs[k];
    const int p = run.Start;
    // Skips a run that starts outside the uncovered front part: beyond the text, or not before the
    // run handled just ahead of it. Of two runs with the same start, the later in the list
    // therefore counts.
    if (p < 1 || p > e) continue;
    QString piece = text.mid(p - 1, e - p + 1);
    // A run gets either a font tag or style tags, not both. The font tag lists just the name, size
    // and colour that differ from the cell's font, and the closing tag repeats the same list.
    if (o.FontTags && !run.Font.SameLook(cellFont)) {
      QStringList attributes;
      if (run.Font.Name != cellFont.Name) attributes.append(run.Font.Name);
      if (run.Font.Size != cellFont.Size) attributes.append(FontSizeText(run.Font.Size));
      if (run.Font.Color != cellFont.Color) attributes.append(ColorToHtml(run.Font.Color));
      const QString a = attributes.join(QLatin1Char(' '));
      piece = QLatin1Char('<') + a + QLatin1Char('>') + piece + QLatin1String("</") + a + QLatin1Char('>');
    } else {
      piece = StyleOnTags(run.Font, o.Tags) + piece + StyleOffTags(run.Font, o.Tags);
    }
    text = text.left(p - 1) + piece + text.mid(e);
    e = p - 1;
  }
  // If no run was applied, e is still the full length and a bold cell becomes bold as a whole. A
  // run starting at 1 leaves e at 0, which avoids an empty bold pair.
  const THtmlTags& t = o.Tags;
  // Bold of the cell covers the text before the first run; the other styles the whole text.
  if (cellFont.Bold && e > 0) text = t[THtmlTags::BoldOn] + text.left(e) + t[THtmlTags::BoldOff] + text.mid(e);
  // Each wrap encloses the one before, so italic ends up innermost and superscript or subscript
  // outermost.
  if (cellFont.Italic) text = t[THtmlTags::ItalicOn] + text + t[THtmlTags::ItalicOff];
  if (cellFont.StrikeOut) text = t[THtmlTags::StrikeOn] + text + t[THtmlTags::StrikeOff];
  if (cellFont.Underline) text = t[THtmlTags::UnderlineOn] + text + t[THtmlTags::UnderlineOff];
  if (cellFont.Superscript)
    text = t[THtmlTags::SuperOn] + text + t[THtmlTags::SuperOff];
  else if (cellFont.Subscript)
    text = t[THtmlTags::SubOn] + text + t[THtmlTags::SubOff];
  return text;
}

}  // namespace

// The steps build on each other: value to text, style tags, entities, tabs, replacements,
// escaping. Moving one changes what the later ones get to see.
QString TDMExcelOEX::CellText(const TWorkbook& book, const TCell& cell, const TReadSheetOptions& o, bool formatted,
                              bool ods) {
  QString text;
  const bool numeric = IsNumericKind(cell.Kind);
  if (o.Rich) {
    // Booleans arrive as a numeric kind and are told apart by their text. A text cell holding the
    // word "True" takes the other branch and keeps it.
    if (numeric) {
      if (cell.Text == QLatin1String("True"))
        text = o.TrueText;
      else if (cell.Text == QLatin1String("False"))
        text = o.FalseText;
      else
        text = FloatToStrG(cell.Value);  // the stored value, so a date gives its day number
    } else {
      text = cell.Text;
    }
    // Tags go in before the entity conversion because run positions count characters of the
    // unconverted text. An empty cell gets no tags, whatever its style.
    if (formatted && !text.isEmpty()) text = FormatRuns(text, cell.Runs, book.StyleOf(cell).Font, o);
    text = WideToEntityText(text);
  } else {
    text = cell.Text;
  }
  // Number cells of ODS files show their two decimal places of zeros.
  if (ods && numeric && text.endsWith(QLatin1String(".00"))) text.chop(3);
  if (text.contains(QLatin1Char('\t'))) text.replace(QLatin1Char('\t'), o.TabText);
  // Each pair works on the result of the one before: with a to b and then b to c, "a" ends as "c".
  // An empty key is skipped because QString::replace would insert the text around every character.
  for (const auto& pair : o.Replacements)
    if (!pair.first.isEmpty()) text.replace(pair.first, pair.second);
  // Escaping comes last so that it also covers the tab text and the replacement texts.
  return EscapeCellText(text, o.LineBreak, o.EncodeChars, o.DecodeLt, o.DecodeGt);
}

bool TDMExcelOEX::ReadSheet(const QString& fileName, const QString& sheetName, const TReadSheetOptions& o,
                            TSheetRows& out, QString* error) {
  out.Clear();
  TWorkbook book;
  const bool loaded = o.TextMode ? ImportDelimitedText(fileName, o.Encoding, o.Separator, book, error)
                                 : LoadWorkbook(fileName, book, error);
  if (!loaded) return false;
  const int index = FindSheet(book, sheetName);
  if (index < 0) return true;  // no such sheet: nothing to read, nothing to report
  // Text mode is excluded because its cells come from the delimited import, whatever the file's
  // extension.
  const bool ods = !o.TextMode && LowerCase(ExtractFileExt(fileName)) == QLatin1String(".ods");
  const TSheet& sheet = book.Sheets[index];
  const QString sep(o.RowSeparator);
  for (int r = 0; r < sheet.Rows.size(); ++r) {
    const TRowCells& row = sheet.Rows[r];
    QString text;
    QString fontColors;
    QString backColors;
    QString fontNames;
    QString fontSizes;
    for (int c = 0; c < row.size(); ++c) {
      const TCell& cell = row[c];
      const TCellStyle& style = book.StyleOf(cell);
      // All five texts get their separators together, so the nth part of each describes the same
      // cell. Rows are not padded: each has as many parts as the sheet row has cells.
      if (c > 0) {
        text += sep;
        fontColors += sep;
        backColors += sep;
        fontNames += sep;
        fontSizes += sep;
      }
      // Row 0 is passed as unformatted, which keeps style tags out of the column names.
      text += CellText(book, cell, o, r > 0, ods);
      fontColors += ColorToHtml(style.Font.Color);
      backColors += ColorToHtml(style.Background);
      fontNames += style.Font.Name;
      fontSizes += FontSizeText(style.Font.Size);
    }
    // Appended even for a row without cells, so an index into any of the five lists is the sheet's
    // row index.
    out.Rows.append(text);
    out.FontColors.append(fontColors);
    out.BackColors.append(backColors);
    out.FontNames.append(fontNames);
    out.FontSizes.append(fontSizes);
  }
  return true;
}

bool TDMExcelOEX::SaveWorkbook(const TWorkbook& book, const QString& fileName, QString* error) {
  const QString ext = LowerCase(ExtractFileExt(fileName));
  if (ext == QLatin1String(".xlsx") || ext == QLatin1String(".xlsm")) return SaveXlsx(book, fileName, error);
  if (error) *error = QStringLiteral("Workbooks can be written as .xlsx only: ") + fileName;
  return false;
}

namespace {

// A number item as a number cell showing its decimals; anything else as text.
TCell ItemCell(TWorkbook& book, const QString& item) {
  TCell cell;
  double value = 0;
  // The finite check sends a parsed infinity or NaN to the text branch. Blank items go there too:
  // an empty one becomes an Empty cell, one of spaces a Text cell.
  if (!item.trimmed().isEmpty() && TryStrToFloat(item, value) && std::isfinite(value)) {
    cell.Kind = TCellKind::Number;
    cell.Value = value;
    // Copies the workbook's first style and changes only the decimals, so book.Styles must not be
    // empty.
    TCellStyle style = book.Styles.first();
    const QString general = FloatToStrG(value);
    const qsizetype dot = general.indexOf(QLatin1Char('.'));
    // Counts the digits after the point: "12.75" has 5 characters and its point at 2, giving 5 - 2
    // - 1 = 2. Whole numbers and exponent forms get 0.
    style.Decimals = (dot < 0 || general.contains(QLatin1Char('E'))) ? 0 : int(general.size() - dot - 1);
    cell.Style = book.AddStyle(style);
    cell.Text = general;
  } else {
    cell.Kind = item.isEmpty() ? TCellKind::Empty : TCellKind::Text;
    cell.Text = item;
  }
  return cell;
}

TRowCells ItemsRow(TWorkbook& book, const TStringList& items) {
  TRowCells row;
  for (int i = 0; i < items.Count(); ++i) row.append(ItemCell(book, items[i]));
  return row;
}

}  // namespace

bool TDMExcelOEX::WriteRows(const QStringList& rows, const QString& fileName, bool loadExisting,
                            const QString& sheetName, QString* error) {
  TWorkbook book;
  // A missing file just means a new workbook. An existing one that fails to load ends the call
  // here, before saving could overwrite it.
  if (loadExisting && QFileInfo::exists(fileName) && !LoadWorkbook(fileName, book, error)) return false;
  // Without a sheet name the rows go to the first sheet, and "Sheet1" is made only if the workbook
  // has none.
  int index = FindSheet(book, sheetName);
  if (index < 0) {
    book.Sheets.append(TSheet{sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName, {}});
    index = int(book.Sheets.size()) - 1;
  }
  for (const QString& row : rows) {
    TStringListD items;
    items.SetCommaText(row);
    book.Sheets[index].Rows.append(ItemsRow(book, items));
  }
  return SaveWorkbook(book, fileName, error);
}

bool TDMExcelOEX::WriteKeyValueColumns(const QStringList& lines, const QString& fileName, const QString& sheetName,
                                       QString* error) {
  // Turns lines into columns: texts[0] collects the names and texts[i] the ith item of each line.
  // "[A]=1|2" and "[B]=3" with m = 2 give "A|B", "1|3" and "2|".
  TWorkbook book;
  book.Sheets.append(TSheet{sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName, {}});
  const int m = MaxSequenceLength(lines);
  QList<QString> texts(m + 1);
  bool first = true;
  for (const QString& line : lines) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    QString name = line.left(eq);
    name.remove(QLatin1Char('['));
    name.remove(QLatin1Char(']'));
    const TStringListD items = SplitSequence(line.mid(eq + 1));
    for (int i = 0; i <= m; ++i) {
      // The flag marks the first line used, not the first in the list. A skipped line without "="
      // thus adds no leading "|" that would shift the columns.
      if (!first) texts[i] += QLatin1Char('|');
      // Lists shorter than m are filled with empty items, which keeps later columns in place.
      texts[i] += i == 0 ? name : (i - 1 < items.Count() ? items[i - 1] : QString());
    }
    first = false;
  }
  // The joined rows are split again and pass through ItemCell, so numeric items become number
  // cells, and so does a numeric name.
  for (const QString& text : texts) book.Sheets.first().Rows.append(ItemsRow(book, SplitSequence(text)));
  return SaveWorkbook(book, fileName, error);
}

bool TDMExcelOEX::CreateTemplate(const QString& fileName, const QString& sheetName, const QString& fieldNames,
                                 QString* error) {
  TWorkbook book;
  book.Sheets.append(TSheet{sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName, {}});
  TStringListD names;
  names.SetCommaText(fieldNames);
  TRowCells row;
  for (int i = 0; i < names.Count(); ++i) {
    // Cells are built here rather than by ItemCell, so a field name such as "2024" stays text.
    TCell cell;
    cell.Kind = names[i].isEmpty() ? TCellKind::Empty : TCellKind::Text;
    cell.Text = names[i];
    row.append(cell);
  }
  for (int r = 0; r < 11; ++r) book.Sheets.first().Rows.append(row);
  return SaveWorkbook(book, fileName, error);
}
