/*
 * Reads a linked file into rows of cell text, using the reader that its extension and the options
 * call for. ReadLinkSource clears the result, picks the reader and reports which separator the
 * returned rows use; callers must split rows with that one and not with the configured one. Plain
 * text is read here, and lines that belong to one quoted cell are joined into one row.
 * ReadLinkHeader goes the same way, but keeps only the cells of the first row as field names.
 */
#include "linkdata/u_LinkSource.h"

#include <QFileInfo>

#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_DMExcelADO.h"

namespace {

QString LowerExt(const QString& fileName) {
  return LowerCase(ExtractFileExt(fileName));
}

bool IsWorkbookExt(const QString& ext) {
  return ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx") || ext == QLatin1String(".xlsm");
}

// Where a row of delimited text stands at the end of a line: inside a quoted
// cell or not. Cells are read as the parameter lists read them: a quote opens
// a cell only as its first character after blanks.
struct TQuoteScan {
  // True while only blanks have been seen since the cell began. A quote later in a cell is an
  // ordinary character.
  bool atItemStart = true;
  bool inQuote = false;

  // The state carries over between calls, so a cell left open by one line is continued by the
  // next. Use a new scan for each row.
  void Line(const QString& line, QChar separator) {
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QChar c = line[i];
      if (inQuote) {
        if (c == QLatin1Char('"')) {
          // A doubled quote inside a quoted cell is a literal quote, so both characters are passed
          // over and the cell stays open.
          if (i + 1 < n && line[i + 1] == QLatin1Char('"'))
            ++i;
          else
            inQuote = false;
        }
      } else if (atItemStart) {
        if (c == separator) continue;
        if (c.unicode() <= 32) continue;
        atItemStart = false;
        if (c == QLatin1Char('"')) inQuote = true;
      } else if (c == separator) {
        atItemStart = true;
      }
    }
  }
};

// A quoted cell may hold line breaks; its row is joined only when the quote
// closes within this many lines, so that a stray quote costs little.
constexpr int kMaxJoinedLines = 1000;

// The lines of `text` as a line list splits it (LF, CR LF or CR alone).
qint64 CountTextLines(const QString& text) {
  // Counting starts at 1 for the text before the first break, so "a", CR LF, "b" gives 2: the CR
  // is skipped because an LF follows, and the LF counts. A break at the very end adds one more.
  qint64 lines = 1;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\n') || (c == QLatin1Char('\r') && (i + 1 >= n || text[i + 1] != QLatin1Char('\n')))) ++lines;
  }
  return lines;
}

}  // namespace

// The Ado option only matters for the Excel formats; .ods and record files go to the workbook
// reader regardless. Unknown extensions are treated as text, and the encoding option picks which
// text reader.
TLinkReader ChooseLinkReader(const QString& fileName, const TLinkSourceOptions& o) {
  const QString ext = LowerExt(fileName);
  if (ext == QLatin1String(".ods") || IsRecordFileExt(ext)) return TLinkReader::Workbook;
  if (IsWorkbookExt(ext)) return o.Ado ? TLinkReader::Database : TLinkReader::Workbook;
  if (ext == QLatin1String(".conn")) return TLinkReader::Database;
  return o.Csv == TCsvEncoding::Ansi ? TLinkReader::PlainText : TLinkReader::EncodedText;
}

QStringList JoinQuotedLines(const QStringList& lines, QChar separator, const QString& lineBreak) {
  QStringList rows;
  const int n = int(lines.size());
  for (int i = 0; i < n; ++i) {
    TQuoteScan scan;
    // With "|" as the separator quotes are not scanned, so every line is its own row.
    if (separator != QLatin1Char('|')) scan.Line(lines[i], separator);
    if (!scan.inQuote) {
      rows.append(lines[i]);
      continue;
    }
    QString joined = lines[i];
    int j = i + 1;
    for (; j < n && j - i <= kMaxJoinedLines && scan.inQuote; ++j) {
      joined += lineBreak + lines[j];
      scan.Line(lines[j], separator);
    }
    if (scan.inQuote) {
      rows.append(lines[i]);  // the quote never closes: a line is a row
      continue;
    }
    rows.append(joined);
    i = j - 1;
  }
  return rows;
}

bool ReadLinkTextFile(const QString& fileName, const QString& encodeChars, QChar separator, const QString& lineBreak,
                      QStringList& rows, QString* error) {
  rows.clear();
  QString text;
  if (!ReadTextFile(fileName, text, nullptr, error)) return false;
  // The lines are counted before the list is built, so a file over the limit is refused without
  // being split. The rows are then empty.
  if (const qint64 lines = CountTextLines(text); lines > MaxLinkedTextLines) {
    if (error)
      *error = QStringLiteral("the file holds ") + QString::number(lines) + QStringLiteral(" lines, at most ") +
               QString::number(MaxLinkedTextLines);
    return false;
  }
  if (!encodeChars.isEmpty()) text = EscapeSeparators(text, encodeChars, false, true);
  TStringList lines;
  lines.SetText(text);
  rows = JoinQuotedLines(lines.ToQStringList(), separator, lineBreak);
  return true;
}

bool ReadLinkSource(const QString& fileName, const QString& sheetName, const TLinkSourceOptions& o, TSheetRows& rows,
                    QChar& separator, QString* error) {
  rows.Clear();
  separator = QLatin1Char('\t');
  TReadSheetOptions sheet = o.Sheet;
  sheet.RowSeparator = QLatin1Char('\t');
  switch (ChooseLinkReader(fileName, o)) {
    case TLinkReader::Workbook:
      sheet.TextMode = false;
      return TDMExcelOEX::ReadSheet(fileName, sheetName, sheet, rows, error);
    case TLinkReader::Database:
      return TDMExcelADO::ReadSheet(fileName, sheetName, QLatin1Char('\t'), sheet.LineBreak, sheet.EncodeChars,
                                    sheet.DecodeLt, sheet.DecodeGt, rows.Rows, error, sheet.TabText);
    case TLinkReader::EncodedText:
      sheet.TextMode = true;
      sheet.Encoding = o.Csv;
      // The configured separator only splits the file; the rows come back with tabs, as set in
      // RowSeparator.
      sheet.Separator = o.Separator;
      return TDMExcelOEX::ReadSheet(fileName, sheetName, sheet, rows, error);
    case TLinkReader::PlainText:
    default:
      // Only this reader returns rows with the file's own separator. It fills in the rows alone,
      // without colours or fonts.
      separator = o.Separator;
      return ReadLinkTextFile(fileName, o.EncodeCsv, o.Separator, sheet.LineBreak, rows.Rows, error);
  }
}

void ReadLinkHeader(const QString& fileName, const QString& sheetName, const TLinkSourceOptions& options,
                    TStringList& names, QString* error) {
  // A missing file is passed over without an error, and the names stay as they were.
  if (!QFileInfo::exists(fileName)) return;
  TLinkSourceOptions o = options;
  o.Sheet.DecodeLt = true;
  o.Sheet.DecodeGt = true;
  TSheetRows rows;
  QChar separator;
  bool ok = false;
  // A connection file's header is its first line as text.
  if (LowerExt(fileName) == QLatin1String(".conn")) {
    separator = o.Separator;
    ok = ReadLinkTextFile(fileName, o.EncodeCsv, o.Separator, o.Sheet.LineBreak, rows.Rows, error);
  } else {
    ok = ReadLinkSource(fileName, sheetName, o, rows, separator, error);
  }
  if (!ok || rows.Rows.isEmpty()) return;
  TStringListD cells(separator);
  cells.SetDelimitedText(rows.Rows.first());
  // Names are added to those already in the list, and one already present is not added again.
  for (int i = 0; i < cells.Count(); ++i)
    if (names.IndexOf(cells[i]) < 0) names.Add(cells[i]);
}
