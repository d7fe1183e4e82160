/*
 * Shapes a worksheet into the result of a database query: one joined text per record, with the
 * field names first. ReadSheet follows a ".conn" file to its workbook through DataSourceOf, loads
 * it, picks the sheet from a sorted table list and builds the rows. Header and record cells both
 * get their text from FieldText, but only record cells are then escaped. Nothing is kept between
 * calls.
 */
#include "linkdata/u_DMExcelADO.h"

#include <QFile>
#include <algorithm>

#include "foundation/u_Encoding.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_WorkbookFormat.h"

QString TDMExcelADO::DataSourceOf(const QString& connectionString) {
  const QStringList parts = connectionString.split(QLatin1Char(';'));
  for (const QString& part : parts) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (!SameText(part.left(eq).trimmed(), QStringLiteral("Data Source"))) continue;
    // Only the first "=" divides key and value, so a path may contain more of them. The size check
    // stops a lone quote from counting as its own closing quote.
    QString value = part.mid(eq + 1).trimmed();
    if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) &&
        value.back() == value.front())
      value = value.mid(1, value.size() - 2);
    return value;
  }
  return QString();
}

namespace {

// A value as a database field gives it: numbers in the general form,
// booleans as "True"/"False", dates and times as ISO texts.
QString FieldText(const TCell& cell) {
  if (IsNumericKind(cell.Kind)) return FormatCellValue(cell.Value, cell.Kind, -1);
  return cell.Text;
}

}  // namespace

bool TDMExcelADO::ReadSheet(const QString& fileName, const QString& sheetName, QChar rowSeparator,
                            const QString& lineBreak, const QString& encodeChars, bool decodeLt, bool decodeGt,
                            QStringList& rows, QString* error, const QString& tabText) {
  // Cleared before anything can fail, so a false return leaves no rows from an earlier call.
  rows.clear();
  QString source = fileName;
  if (LowerCase(ExtractFileExt(fileName)) == QLatin1String(".conn")) {
    QString text;
    if (!ReadTextFile(fileName, text, nullptr, error)) return false;
    const QString connection = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    source = NormalizeSeparators(DataSourceOf(connection));
    // A relative source counts from the folder of the ".conn" file. An empty one stays empty and
    // ends in the error below.
    if (!source.isEmpty()) source = ResolveFileName(ExtractFilePath(fileName), source);
    if (source.isEmpty() || !QFile::exists(source)) {
      if (error) *error = QStringLiteral("Unsupported database connection <") + connection + QLatin1Char('>');
      return false;
    }
  }
  TWorkbook book;
  if (!LoadWorkbook(source, book, error)) return false;
  // The query's table names: each sheet as "NAME$", listed alphabetically.
  QList<QPair<QString, int>> tables;
  // The index travels with the name because sorting loses the workbook order: sheets "Zoo" and
  // "apes" become "APES$" (1) and "ZOO$" (0), so sheet 1 is the default.
  for (int i = 0; i < book.Sheets.size(); ++i) tables.append({UpperCase(book.Sheets[i].Name) + QLatin1Char('$'), i});
  std::stable_sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int sheetIndex = -1;
  if (sheetName.isEmpty()) {
    if (!tables.isEmpty()) sheetIndex = tables.first().second;
  } else {
    QString wanted = UpperCase(sheetName);
    if (!wanted.endsWith(QLatin1Char('$'))) wanted += QLatin1Char('$');
    for (const auto& t : tables)
      if (t.first == wanted) sheetIndex = t.second;
  }
  // An unknown sheet is no error: the result is true with no rows, as for an empty sheet.
  if (sheetIndex < 0) return true;
  const TSheet& sheet = book.Sheets[sheetIndex];
  if (sheet.Rows.isEmpty()) return true;
  // The widest row sets the field count. With two header cells and a record of three, the third
  // field is named "F3".
  int width = 0;
  for (const TRowCells& row : sheet.Rows) width = std::max(width, int(row.size()));
  const QString sep(rowSeparator);
  QStringList names;
  for (int c = 0; c < width; ++c) {
    const TRowCells& header = sheet.Rows.first();
    QString name = c < header.size() ? SanitizeFieldName(FieldText(header[c])) : QString();
    if (name.isEmpty()) name = QLatin1Char('F') + QString::number(c + 1);
    names.append(name);
  }
  rows.append(names.join(sep));
  for (int r = 1; r < sheet.Rows.size(); ++r) {
    const TRowCells& row = sheet.Rows[r];
    QString text;
    for (int c = 0; c < width; ++c) {
      // The separator comes before the length check, so a short row is padded with empty fields
      // and stays aligned with the header.
      if (c > 0) text += sep;
      if (c >= row.size()) continue;
      QString cell = FieldText(row[c]);
      if (cell.contains(QLatin1Char('\t'))) cell.replace(QLatin1Char('\t'), tabText);
      text += EscapeCellText(cell, lineBreak, encodeChars, decodeLt, decodeGt);
    }
    rows.append(text);
  }
  return true;
}
