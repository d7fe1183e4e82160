#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "linkdata/u_DMExcelOEX.h"

class TStringList;

// How a linked file is read, by its extension and the deck's LINK options:
// workbooks through the workbook reader (or the database-style reader with
// LINKADO), ".conn" files through the database-style reader, other files as
// encoded delimited text (LINKCSV other than ANSI) or plain text lines.

enum class TLinkReader { Workbook, Database, EncodedText, PlainText };

struct TLinkSourceOptions {
  bool Ado = false;                       // LINKADO
  TCsvEncoding Csv = TCsvEncoding::Ansi;  // LINKCSV
  QChar Separator = QLatin1Char(',');     // LINKSEP
  QString EncodeCsv;                      // LINKENCCSV
  TReadSheetOptions Sheet;                // what the workbook reader takes (row separator: tab)
};

TLinkReader ChooseLinkReader(const QString& fileName, const TLinkSourceOptions& options);

// Lines of delimited text as rows: a line whose quoted cell stays open at its
// end is joined with the following lines (by `lineBreak`) until the quote
// closes, within a bounded number of lines; a quote that never closes leaves
// the line a row of its own.
QStringList JoinQuotedLines(const QStringList& lines, QChar separator, const QString& lineBreak);

// The plain text reader: the file's lines (ended by CR LF, CR or LF; UTF-8
// or Windows-1252 as every text file), each character of `encodeChars`
// written as its code between backslashes. A quoted cell that runs over a
// line break is joined into one row, its line break written as `lineBreak`.
bool ReadLinkTextFile(const QString& fileName, const QString& encodeChars, QChar separator, const QString& lineBreak,
                      QStringList& rows, QString* error = nullptr);

// Reads a linked file as the link pass does. `separator` receives the
// character that joins the cells of the returned rows (tab, or LINKSEP for
// plain text). False with a message when the file cannot be read.
bool ReadLinkSource(const QString& fileName, const QString& sheetName, const TLinkSourceOptions& options,
                    TSheetRows& rows, QChar& separator, QString* error = nullptr);

// The names of a linked file's first row, added to `names` unless already
// there (without regard to case); a missing or unreadable file adds nothing,
// and an unreadable one (not a regular file, too large, broken) says why in
// `error`.
void ReadLinkHeader(const QString& fileName, const QString& sheetName, const TLinkSourceOptions& options,
                    TStringList& names, QString* error = nullptr);
