#pragma once

#include <QList>
#include <QString>

#include "foundation/u_TColor.h"

// A workbook as the linked-data readers see it, whatever file it came from:
// sheets of rows of cells, each cell with its kind, its value or text, its
// style (font and background) and, for rich text, the runs of differently
// formatted characters. The XLSX, ODS and XLS loaders and the delimited-text
// import fill it; the XLSX writer writes it.

enum class TCellKind {
  Empty,
  Text,
  Number,
  Percent,
  Currency,
  Scientific,
  Fraction,
  Date,
  Time,
  DateTime,
  Boolean,
  Error,
};

// Numbers, dates, times and booleans: cells whose stored value is a number.
bool IsNumericKind(TCellKind kind);

struct TCellFont {
  QString Name = QStringLiteral("Calibri");
  double Size = 11;  // points
  TColor Color = clBlack;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  bool Superscript = false;
  bool Subscript = false;

  // Fonts look alike when name, size and colour agree (styles do not count).
  bool SameLook(const TCellFont& other) const;
  bool operator==(const TCellFont&) const = default;
};

// A stretch of a rich-text cell in a font of its own, from 1-based character
// position Start to the next run's start.
struct TTextRun {
  int Start = 1;
  TCellFont Font;
};

// Puts the runs a loader collected in the form the readers expect: runs
// that start past the text or at the same place as a later run go, and
// leading runs in the cell's own font count as the cell's unformatted start.
void TidyRuns(QList<TTextRun>& runs, const TCellFont& cellFont, int textLength);

struct TCellStyle {
  TCellFont Font;
  TColor Background = clWhite;
  // Decimal places the writer shows for a number (-1: general).
  int Decimals = -1;
};

struct TCell {
  TCellKind Kind = TCellKind::Empty;
  double Value = 0;  // numeric kinds; booleans 1 or 0
  QString Text;      // text cells: the text; other kinds: the text as shown
  int Style = 0;     // index into TWorkbook::Styles
  QList<TTextRun> Runs;
};

using TRowCells = QList<TCell>;

struct TSheet {
  QString Name;
  QList<TRowCells> Rows;  // row 0 is the sheet's first row
};

class TWorkbook {
 public:
  TWorkbook();

  QList<TSheet> Sheets;
  // Style 0 is the workbook's default style.
  QList<TCellStyle> Styles;

  const TCellStyle& StyleOf(const TCell& cell) const;
  // Adds a style and returns its index (an equal style is reused).
  int AddStyle(const TCellStyle& style);
  // Empties the workbook: no sheet, the default style only.
  void Clear();
};

// The largest sheet a workbook may describe; cells beyond are ignored so that
// a damaged or crafted file cannot make the readers allocate without end.
constexpr int kMaxSheetRows = 1048576;
constexpr int kMaxSheetColumns = 16384;
// Repeated rows and far-away cell references describe many cells in few
// bytes; a sheet stops growing at this many cells.
constexpr qint64 kMaxSheetCells = 10000000;

// Workbook files by extension: ".xlsx", ".xlsm", ".ods", ".xls", and the
// record files ".yaml", ".yml", ".json". False with a message when the file
// cannot be read or the extension is none of these.
bool LoadWorkbook(const QString& fileName, TWorkbook& book, QString* error = nullptr);
bool LoadXlsx(const QString& fileName, TWorkbook& book, QString* error = nullptr);
bool LoadOds(const QString& fileName, TWorkbook& book, QString* error = nullptr);
bool LoadXls(const QString& fileName, TWorkbook& book, QString* error = nullptr);
// Record files as a one-sheet workbook: a list of records (maps of field
// names to values) or a map of field names to lists of values, one per row.
// Row 0 holds the field names. Values are single: a list or map where a
// value belongs is refused. YAML keeps every value as written except the
// plain true and false (booleans) and null (empty); JSON numbers are numbers.
// A refusal says where ("line 4: ..." or, for JSON's shape, the list item or
// field).
bool LoadYaml(const QString& fileName, TWorkbook& book, QString* error = nullptr);
bool LoadJson(const QString& fileName, TWorkbook& book, QString* error = nullptr);
// Whether the extension (".yaml", lower case) is one of a record file.
bool IsRecordFileExt(const QString& ext);

// Text encodings of delimited text files, numbered as LINKCSV numbers them.
enum class TCsvEncoding { Ansi = 0, Utf7 = 1, Utf8 = 2, Utf16 = 3, Utf16BE = 4 };

// Bytes of a text file in one of those encodings as text. A byte-order mark of
// the encoding is dropped. Ansi reads UTF-8 when the bytes are clean UTF-8,
// else Windows-1252, as every text file of the program is read.
QString DecodeCsvBytes(const QByteArray& bytes, TCsvEncoding encoding);

// Delimited text as a one-sheet workbook of text cells: rows end at CR LF,
// CR or LF; a cell that starts with a double quote runs to the closing quote
// (line breaks and separators inside it stay, doubled quotes stand for one).
bool ImportDelimitedText(const QString& fileName, TCsvEncoding encoding, QChar separator, TWorkbook& book,
                         QString* error = nullptr);

// Writes the workbook as XLSX (the only workbook format the program writes).
bool SaveXlsx(const TWorkbook& book, const QString& fileName, QString* error = nullptr);
