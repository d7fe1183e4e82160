#pragma once

#include <QString>

class TStringList;

// Small stateless routines that the data editors, the visual editor and the
// virtual table share: file copies, line copies, number lists and snapping.

// Copies the file over the target (replacing it through a temporary file, so
// a failed copy leaves the old target); true on success.
bool CopyFileReplace(const QString& source, const QString& target);
// Inserts `count` copies of line `index` in front of it; nothing for a count
// of 0 or less or an index outside the list.
void InsertCopies(TStringList& list, int index, int count);
// Digits, ".", ",", blanks and "|" only, holding both "," and "|".
bool IsNumberListWithBar(const QString& text);
// The value truncated toward zero to a multiple of the step; 0 for a step of 0.
double RoundToMultiple(double value, double step);
// The value rounded (halves to even) to a multiple of the step; with
// keepNonZero a result of 0 becomes the step. A step of 0 leaves the value.
double SnapValue(bool keepNonZero, double step, double value);
// The byte value as a rounded percentage of 255.
int PercentOf255(int value);
