#pragma once

#include <QString>
#include <QStringList>

// Sheets "read through a database connection" (LINKADO, ".conn" files). There
// is no Excel database provider on this system, so the workbook is read by the
// workbook loader and shaped the way a database query returns a sheet: the
// table is the sheet name with "$", tables come in alphabetical order (the
// first one is taken when no sheet is named), row 0 holds the field names
// (cleaned: separators, brackets and braces dropped, blanks as "_", unnamed
// columns "F1", "F2", ...), and each further row is a record whose values are
// plain texts without formatting. A tab inside a cell becomes the tab text
// (LINKTAB; dropped when it is empty), as a workbook's does, so that it never
// splits the cell.
class TDMExcelADO {
 public:
  // A ".conn" file's first line is a connection string; its "Data Source"
  // must name a workbook for it to be read. False with a message when the
  // source cannot be read.
  static bool ReadSheet(const QString& fileName, const QString& sheetName, QChar rowSeparator, const QString& lineBreak,
                        const QString& encodeChars, bool decodeLt, bool decodeGt, QStringList& rows,
                        QString* error = nullptr, const QString& tabText = QString());
  // The "Data Source" of a connection string (quotes removed), or empty.
  static QString DataSourceOf(const QString& connectionString);
};
