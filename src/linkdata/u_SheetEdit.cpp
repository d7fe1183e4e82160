/*
 * Turns typed text into cell changes and back, and decides which files a workbook may be saved to.
 * SetCellEditText compares the typed text with what CellEditText shows, tries the cell's own kind
 * through ParseKindValue, then a plain number for an empty cell, and falls back to text. SheetCell
 * and CopyRowAfter grow the sheet's own lists, so a pointer from SheetCell must not be kept across
 * a later insertion.
 */
#include "linkdata/u_SheetEdit.h"

#include <algorithm>

#include "foundation/u_Float.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_WorkbookFormat.h"

namespace {

// The value a numeric cell of this kind reads from a text; false when it does not.
bool ParseKindValue(TCellKind kind, const QString& text, double& value) {
  const QString t = text.trimmed();
  switch (kind) {
    case TCellKind::Percent: {
      if (t.endsWith(QLatin1Char('%'))) {
        // "12.5%" stores 0.125; without the sign the number is taken as the stored fraction
        // itself.
        if (!TryStrToFloat(t.chopped(1).trimmed(), value)) return false;
        value /= 100;
        return true;
      }
      return TryStrToFloat(t, value);
    }
    case TCellKind::Date:
    case TCellKind::DateTime:
      // ISO text is tried first; a bare number is then taken as the serial, which is also how
      // FormatCellValue writes a serial it cannot show as a date.
      if (IsoDateTimeToSerial(t, value)) return true;
      return TryStrToFloat(t, value);
    case TCellKind::Time:
      if (DurationToDayFraction(t, value)) return true;
      return TryStrToFloat(t, value);
    case TCellKind::Boolean:
      if (SameText(t, QStringLiteral("true")) || t == QLatin1String("1")) {
        value = 1;
        return true;
      }
      if (SameText(t, QStringLiteral("false")) || t == QLatin1String("0")) {
        value = 0;
        return true;
      }
      return false;
    default:
      return TryStrToFloat(t, value);
  }
}

}  // namespace

bool CanWriteWorkbook(const QString& fileName) {
  return LowerCase(ExtractFileExt(fileName)) == QLatin1String(".xlsx");
}

QString WorkbookReadOnlyReason(const QString& fileName) {
  const QString ext = LowerCase(ExtractFileExt(fileName));
  if (ext == QLatin1String(".xlsx")) return QString();
  if (ext == QLatin1String(".xlsm"))
    return QStringLiteral("Read only: writing this workbook would lose its macros. Edit it in a spreadsheet program.");
  return QStringLiteral("Read only: the program cannot write ") + ext.mid(1).toUpper() + QStringLiteral(" files. Edit it in ") +
         (IsRecordFileExt(ext) ? QStringLiteral("a text editor.") : QStringLiteral("a spreadsheet program."));
}

bool SaveWorkbookFile(const TWorkbook& book, const QString& fileName, QString* error) {
  if (!CanWriteWorkbook(fileName)) {
    if (error) *error = WorkbookReadOnlyReason(fileName);
    return false;
  }
  return SaveXlsx(book, fileName, error);
}

QString CellEditText(const TWorkbook& book, const TCell& cell) {
  if (cell.Kind == TCellKind::Empty) return QString();
  // A stored text wins over formatting the value, so the editor opens with what the loader or the
  // last edit put there.
  if (!cell.Text.isEmpty() || !IsNumericKind(cell.Kind)) return cell.Text;
  return FormatCellValue(cell.Value, cell.Kind, book.StyleOf(cell).Decimals);
}

void SetCellEditText(const TWorkbook& book, TCell& cell, const QString& text) {
  // An unchanged text must leave the cell alone: a value of 1.23456 shown as "1.23" would
  // otherwise be cut to 1.23, and the formatted runs would be lost.
  if (text == CellEditText(book, cell)) return;
  cell.Runs.clear();
  if (text.isEmpty()) {
    cell.Kind = TCellKind::Empty;
    cell.Text.clear();
    cell.Value = 0;
    return;
  }
  double value = 0;
  if (IsNumericKind(cell.Kind) && ParseKindValue(cell.Kind, text, value)) {
    cell.Value = value;
    cell.Text = FormatCellValue(value, cell.Kind, book.StyleOf(cell).Decimals);
    return;
  }
  // The text must survive the round trip through a number: "007" reads as 7, which is written "7",
  // so it stays text and keeps its zeros.
  if (cell.Kind == TCellKind::Empty && TryStrToFloat(text, value) && FloatToStrG(value) == text) {
    cell.Kind = TCellKind::Number;
    cell.Value = value;
    cell.Text = text;
    return;
  }
  cell.Kind = TCellKind::Text;
  cell.Value = 0;
  cell.Text = text;
}

TCell* SheetCell(TSheet& sheet, int row, int column) {
  if (row < 0 || column < 0 || row >= kMaxSheetRows || column >= kMaxSheetColumns) return nullptr;
  while (sheet.Rows.size() <= row) sheet.Rows.append(TRowCells());
  // Taken only after the rows have grown, because appending to Rows may move them and leave a
  // reference dangling.
  TRowCells& cells = sheet.Rows[row];
  while (cells.size() <= column) cells.append(TCell());
  return &cells[column];
}

int SheetRowOfCard(const QList<int>& copyCounts, bool useCounts, int card, int sheetRows) {
  int row = card;
  if (card < 1) return -1;
  if (useCounts) {
    // Each data row stands for as many cards as its count says.
    int rest = card;
    int i = 0;
    if (copyCounts.isEmpty()) return -1;
    // With counts 2, 0, 3, card 2 leaves rest at 0 and is row 1; card 3 leaves 1, passes the zero
    // count and ends in row 3. A card past the total stays on the last counted row.
    rest -= copyCounts[0];
    while (rest > 0 && i + 1 < copyCounts.size()) {
      ++i;
      rest -= copyCounts[i];
    }
    row = i + 1;
  }
  return row >= 1 && row <= sheetRows - 1 ? row : -1;
}

void CopyRowAfter(TSheet& sheet, int from) {
  if (from < 0 || from >= sheet.Rows.size() || sheet.Rows.size() >= kMaxSheetRows) return;
  const TRowCells copy = sheet.Rows[from];
  sheet.Rows.insert(from + 1, copy);
}
