#pragma once

#include <QList>
#include <QString>

#include "linkdata/u_TWorkbook.h"

// Editing the cells of a linked workbook in place: what the workbook editor
// and the card row editor change, and how the workbook goes back to its file.

// True for the workbook files the program can write back (".xlsx"). ODS, XLS
// and XLSM files are read only: there is no writer for the first two, and
// writing an XLSM as XLSX would drop its macros.
bool CanWriteWorkbook(const QString& fileName);
// Why a workbook cannot be written, for the editor's window; empty when it can.
QString WorkbookReadOnlyReason(const QString& fileName);
// Writes the workbook to its file (through a temporary file beside it); false
// with a message for a format the program cannot write or a failed write.
bool SaveWorkbookFile(const TWorkbook& book, const QString& fileName, QString* error = nullptr);

// The text a cell shows in an editor.
QString CellEditText(const TWorkbook& book, const TCell& cell);
// Puts an edited text into a cell. A number, percentage, currency, date, time
// or boolean cell keeps its kind when the text reads as one (a percentage
// with or without "%"); an empty cell takes a plain number as a number when
// the text is exactly how the number is written; anything else becomes text.
// The cell's style stays; its formatted runs go when its text changes.
void SetCellEditText(const TWorkbook& book, TCell& cell, const QString& text);

// The cell at row and column, the row and cells made when missing (bounded by
// the sheet limits; nullptr beyond them).
TCell* SheetCell(TSheet& sheet, int row, int column);

// The sheet row of a card (1-based data rows below the header row 0). Without
// copy counts card n is row n; with them the counts are consumed in order
// from the first data row. -1 for a card below 1 or a row outside 1 .. rows - 1.
int SheetRowOfCard(const QList<int>& copyCounts, bool useCounts, int card, int sheetRows);

// A copy of row `from`, its cells with their kinds, values and styles,
// inserted right after it.
void CopyRowAfter(TSheet& sheet, int from);
