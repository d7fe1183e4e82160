// The XLS loader, on libfreexl. The library reads values only: every cell
// gets the workbook's default look (the legacy format's Arial 10, black on
// white), so attribute labels of such files are uniform.

#include <freexl.h>

#include <QFile>

#include "foundation/u_Float.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_WorkbookBudget.h"
#include "linkdata/u_WorkbookFormat.h"

namespace {

// Owns one freexl handle: Open fills it and the destructor closes it, so the early returns of
// LoadXls need no close of their own.
class TFreeXl {
 public:
  ~TFreeXl() {
    // A handle that was set is closed even when the open reported an error.
    if (handle_) freexl_close(handle_);
  }
  int Open(const QString& fileName) { return freexl_open(QFile::encodeName(fileName).constData(), &handle_); }
  const void* Handle() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

}  // namespace

// Fills the book sheet by sheet, asking the library for one cell at a time. A file that does not
// open or a refused budget gives false; a single sheet that does not read still leaves true.
bool LoadXls(const QString& fileName, TWorkbook& book, QString* error) {
  book.Clear();
  TCellStyle look;
  look.Font.Name = QStringLiteral("Arial");
  look.Font.Size = 10;
  book.Styles[0] = look;
  TFreeXl xl;
  if (xl.Open(fileName) != FREEXL_OK) {
    if (error) *error = QStringLiteral("Cannot read workbook ") + fileName;
    return false;
  }
  unsigned int sheetCount = 0;
  // A failed count is taken as no sheets, so the loop does not run and the book stays without any.
  if (freexl_get_info(xl.Handle(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK) sheetCount = 0;
  TWorkbookBudget budget;
  for (unsigned int s = 0; s < sheetCount && !budget.Refused(); ++s) {
    TSheet sheet;
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xl.Handle(), static_cast<unsigned short>(s), &name) == FREEXL_OK && name)
      sheet.Name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xl.Handle(), static_cast<unsigned short>(s)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xl.Handle(), &rows, &columns) != FREEXL_OK) {
      // A sheet that cannot be selected or measured is kept with its name and no rows, so the
      // sheets after it keep their positions.
      book.Sheets.append(sheet);
      continue;
    }
    const int cols = std::min<int>(columns, kMaxSheetColumns);
    rows = std::min<unsigned int>(rows, kMaxSheetRows);
    // Bounds rows times columns by the cell limit before any cell is read. The test on cols keeps
    // a sheet without columns from dividing by zero.
    if (cols > 0) rows = std::min<unsigned int>(rows, unsigned(kMaxSheetCells / cols));
    for (unsigned int r = 0; r < rows; ++r) {
      TRowCells row;
      // Column of the last cell with content; -1 stands for none, which makes the resize below
      // give an empty row.
      int lastFilled = -1;
      for (int c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        TCell cell;
        if (freexl_get_cell_value(xl.Handle(), r, static_cast<unsigned short>(c), &v) == FREEXL_OK) {
          switch (v.type) {
            case FREEXL_CELL_INT:
              cell.Kind = TCellKind::Number;
              cell.Value = v.value.int_value;
              break;
            case FREEXL_CELL_DOUBLE:
              cell.Kind = TCellKind::Number;
              cell.Value = v.value.double_value;
              break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
              cell.Text = QString::fromUtf8(v.value.text_value);
              cell.Kind = cell.Text.isEmpty() ? TCellKind::Empty : TCellKind::Text;
              break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
              double serial = 0;
              // The library hands dates over as text. When the text does not parse, the cell keeps
              // the kind and value it was constructed with.
              if (IsoDateTimeToSerial(QString::fromUtf8(v.value.text_value), serial)) {
                cell.Kind = v.type == FREEXL_CELL_DATE ? TCellKind::Date : TCellKind::DateTime;
                cell.Value = serial;
              }
              break;
            }
            case FREEXL_CELL_TIME: {
              double fraction = 0;
              if (DurationToDayFraction(QString::fromUtf8(v.value.text_value), fraction)) {
                cell.Kind = TCellKind::Time;
                cell.Value = fraction;
              }
              break;
            }
            default:
              break;
          }
        }
        // Text is derived from the value here, once for all numeric kinds, because the switch sets
        // only kind and value for them.
        if (IsNumericKind(cell.Kind)) cell.Text = FormatCellValue(cell.Value, cell.Kind, -1);
        if (cell.Kind != TCellKind::Empty) lastFilled = c;
        row.append(cell);
      }
      // Cuts the empty tail. An empty row is still appended, so that row r of the file stays at
      // index r.
      row.resize(lastFilled + 1);
      qint64 chars = 0;
      for (const TCell& cell : row) chars += cell.Text.size();
      // Leaves only the row loop; the sheet loop then ends through its own test of Refused.
      if (!budget.Add(row.size(), chars)) break;
      sheet.Rows.append(row);
    }
    // Rows after the last one with content are not data.
    while (!sheet.Rows.isEmpty() && sheet.Rows.last().isEmpty()) sheet.Rows.removeLast();
    book.Sheets.append(sheet);
  }
  // A refusal discards everything read so far, so the caller never gets part of a workbook.
  if (budget.Refused()) {
    if (error) *error = budget.Refusal();
    book.Clear();
    return false;
  }
  return true;
}
