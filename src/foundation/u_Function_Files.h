#pragma once

#include <QString>
#include <QStringList>

#include "u_TStringListD.h"

// File kinds by extension, web addresses, helpers over delimited lists and "|"
// sequences, and the counting and run tests of the hand simulator. Everything
// here is free of state; the simulator helpers touch only the lists they are
// given, so worker threads may run them at once on lists of their own.

// The extension in lower case (a-z), "." included; empty when there is none.
QString LowerFileExt(const QString& fileName);
bool IsTextDataFile(const QString& fileName);      // .txt .csv
bool IsSpreadsheetFile(const QString& fileName);   // .xls .xlsx .xlsm .ods
bool IsExcelFile(const QString& fileName);         // .xls .xlsx .xlsm
// "icons.svg#sword" names the element "sword" of an SVG file: true with the
// file and the id apart; false (the name unchanged in `file`) when the text
// before the last "#" does not end with ".svg".
bool SplitSvgElementRef(const QString& name, QString& file, QString& elementId);
// An element id as VECTOR takes it: not empty, no blank, quote or "#".
bool IsValidSvgElementId(const QString& elementId);
bool IsXlsxFile(const QString& fileName);          // .xlsx .xlsm
bool IsOdsFile(const QString& fileName);           // .ods
bool IsConnFile(const QString& fileName);          // .conn
// .bmp .png .gif .jpg .jpeg, and .tif .tiff with the flag; never a name with
// wildcards.
bool IsImageFileName(const QString& fileName, bool withTiff);

// "http://" or "https://" at the start, in any case.
bool IsWebAddress(const QString& text);
// The export address of an online spreadsheet by its key (unencoded).
QString OnlineSheetExportUrl(const QString& key);

// The items of a "!" list (the virtual table's card lists).
TStringListD SplitBangList(const QString& text);
// The union of the cards of two ranges, every run written "first-last"
// (a single card too): "3,1" and "2,7" give "1-3,7-7".
QString MergeRanges(const QString& a, const QString& b);
// Item `index` (0-based) of the text split at the delimiter; -1 gives all
// items joined by "|"; outside the list the default. Empty for an empty text.
QString TokenAt(const QString& text, const QString& def, int index, QChar delimiter);
// For each index of the "|" sequence (1-based, wrapping round) the item of the
// text; an index that is not a number gives an empty pick. Joined by "|".
QString TokensAt(const QString& text, const QString& indexes, QChar delimiter);
// Every item of the sequence replaced by its own item at `index` (or the
// default), joined by "|" and quoted when needed.
QString TokenAtEach(const QString& sequence, const QString& def, int index, QChar delimiter);
// As TokenAtEach, item n taking index n of the index sequence (cycled), read
// 1-based and wrapped like TokensAt.
QString TokensAtEach(const QString& sequence, const QString& indexes, QChar delimiter);
// The values of one column (0-based) of delimited data lines as a "|"
// sequence; line 0 is the header; only lines below `limit` (-1: all). Blanks
// separate items too.
QString ColumnSequence(const QStringList& lines, int column, int limit, QChar delimiter);
// Tab-separated rows broken over several lines put back together by the field
// count of the header; lines short of `minFields` (when not 0) are padded.
void ReflowTabRows(QStringList& lines, int minFields);
// Drops final lines that are empty or made only of `filler`; returns the count left.
int DeleteTrailingFillerLines(QStringList& lines, QChar filler);
// Keeps the characters of the text where the combined "0"/"1" masks whose
// condition is "0" or number + 1 hold "1" (the combined mask repeating).
QString ApplyCharMasks(const QString& text, int number, const QStringList& masks, const QStringList& conditions);
// True when the items at every common index differ (or a list is empty).
bool AllPositionsDiffer(const QStringList& a, const QStringList& b);

// Hand simulator: lists of card values, each with a TObjInt count.
// Sorts by count, highest first; texts and counts move, the objects stay.
void SortByCountDesc(TStringList& list);
bool AllIntegers(const QStringList& list);
// The smallest and largest whole numbers of the list, starting from
// 2147483647 and 0.
void IntRange(const QStringList& list, int& smallest, int& largest);
// Whole numbers rewritten zero-padded to the width.
void PadIntegers(QStringList& list, int width);
// Both lists sorted by count; true when every required count is matched at
// its position by a held count at least as large.
bool CoversCounts(TStringList& required, TStringList& held);
// Adds the parts after the last separators to the list, last first, and
// returns what is left: "a>b>c" adds "c" and "b", returns "a".
QString SplitFromEnd(const QString& text, const QString& separator, QStringList& parts);
// True when the sorted values are whole numbers whose neighbour gaps start
// with the gap pattern.
bool IsStraight(const QStringList& pattern, const QStringList& values);
// IsStraight, then again after each "from>to" substitution in turn (one at a
// time, from the original values); the values keep the last one tried.
bool IsStraightWithSubstitutions(const QStringList& pattern, QStringList& values, const QStringList& substitutions);

// Trimmed; with `keepPath` the characters * ? " < > removed, otherwise each
// of \ / : * ? " < > | replaced by "_" (a name for a single file).
QString CleanFileName(const QString& name, bool keepPath);
