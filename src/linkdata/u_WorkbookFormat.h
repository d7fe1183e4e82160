#pragma once

#include <QString>

#include "foundation/u_TColor.h"
#include "linkdata/u_TWorkbook.h"

// Number-format and date helpers shared by the workbook loaders.

// The kind of a number cell from its format text (an XLSX or XLS format code
// such as "0.00%", "yyyy-mm-dd", "#,##0.00 [$€-407]").
TCellKind KindOfFormatCode(const QString& code);
// The kind of a number cell from a built-in XLSX number format id; -1 ids and
// custom ids (164 and up) give Number.
TCellKind KindOfBuiltinFormat(int id);
// Decimal places a format code shows (the zeros and hashes after the first
// "." of its first section); -1 for "General" and codes without a number part.
int DecimalsOfFormatCode(const QString& code);

// A number cell's value as a person reads it in the sheet, written with "."
// whatever the locale: the decimals of the format (-1: the general form),
// percentages times 100 with "%", dates "yyyy-mm-dd", times "hh:mm:ss",
// booleans "True" / "False". `date1904` selects the 1904 date system.
QString FormatCellValue(double value, TCellKind kind, int decimals, bool date1904 = false);

// Day numbers of the 1900 date system (day 1 is 1 January 1900; 60 is the
// 29 February 1900 that the system counts although it never was).
double DateTimeToSerial(int year, int month, int day, int hour, int minute, double second);
// "yyyy-mm-dd", "yyyy-mm-ddThh:mm:ss" or "yyyy-mm-dd hh:mm:ss(.fff)" as a
// day number; false when the text is none of these.
bool IsoDateTimeToSerial(const QString& text, double& serial);
// "PThhHmmMss.sssS" (an ODS time) or "hh:mm:ss" as a fraction of a day.
bool DurationToDayFraction(const QString& text, double& fraction);

// "RRGGBB", "AARRGGBB" or "#RRGGBB" as a colour; false for anything else.
bool HexToColor(const QString& text, TColor& color);
