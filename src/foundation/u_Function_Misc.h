#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include "u_TColor.h"
#include "u_TStringListD.h"

// Small helpers of the engine, the deck, the link pass and the windows:
// finding things in a script line, reading and reshaping delimited lists and
// "|" sequences, and three geometric tests. Positions are 1-based character
// positions, 0 meaning none.

// ---- script lines ----

// The number (1-based) of the parameter in which position pos of a directive
// line lies; 0 in the keyword. Commas inside quotes and brackets do not count.
int ParameterNumberAt(const QString& line, int pos);
// First and last position of parameter n (0: the keyword).
void ParameterSpan(const QString& line, int n, int& start, int& end);
// The position of the `open` that matches the `close` at pos (1 when none).
int FindOpeningBracket(const QString& text, int pos, QChar open, QChar close);
// The position of the `close` that matches the `open` at pos (the length when none).
int FindClosingBracket(const QString& text, int pos, QChar close, QChar open);
// The comparison operator of a condition nearest its end, outside quotes and
// braces: its position (0 when none), code and text. Codes: 1 "=" or "==",
// 2 "<>", 3 ">", 4 "<", 5 ">=", 6 "<=", 7 "@", 8 "#".
int FindLastConditionOperator(const QString& text, int& code, QString& op);
// True when the text starts with the call of a frame-generating function.
bool IsFrameFunction(const QString& text);
// Replaces an item such as "A1..A5" by A1, A2, ..., A5 (zero-padded when a
// number is written with a leading 0; removed when the second number is
// smaller). Spans of more than MaxRangeCards items are left as they are.
void ExpandNumberedItem(TStringList& list, int index);
// The 46 frame position codes in row order joined by ",".
QString FramePositionCodes();
// The flag help of a directive row when its flag code equals the code.
QString FlagHelpText(int row, int code);
// Where parameter group n of a directive row starts among its values.
int ParamValueIndex(int row, int n);
// The default values of a directive row, group by group.
QStringList DirectiveDefaults(int row);
// The path trimmed, without the characters * ? " < >, and with "/" separators.
QString SanitizePath(const QString& text);

// ---- lists and sequences ----

// Item i (0-based) of the comma text; empty when there is none.
QString CommaItem(const QString& text, int i);
// Item i (1-based) of the delimited text, trimmed; empty outside 1..count.
QString DelimitedItem(const QString& text, QChar delimiter, int i);
// The 0-based index of the first of the items first..last (1-based) whose
// trimmed text is "<...>" (two characters at least); -1 when none.
int FindAngleBracketItem(const QString& text, int first, int last);
// The text cut into pieces of n characters joined by "|" (n below 1 counts as
// one piece, the whole text).
QString SplitIntoSequence(const QString& text, int n);
// The text broken into lines of at most `width` characters (at the separator
// when `atSeparator`), joined by "|"; escapes of the separators are decoded
// first and written again at the end. A width below 1 counts as 1.
QString WrapTextToSequence(const QString& text, const QString& separator, const QString& extra, int width,
                           bool atSeparator);
// The most "|" items among the values of the "name=value" lines.
int MaxSequenceLength(const QStringList& lines);
// Item (n - 1) modulo the count read as a whole number; 1 when it is not one.
int ListIntCycled(const QStringList& list, int n);
// Every "name=value" line keeps only the "|" items at the positions of the range.
void KeepSequenceItems(QStringList& lines, const QString& range);
// The item positions (1-based, as a compact range) at which the values of the
// new lines differ from the old lines of the same name.
QString DiffSequenceCards(const QStringList& oldLines, const QStringList& newLines);
// True when no item of the "|" list shares more than `limit` chunks of
// `width` characters with the text.
bool ChunkOverlapWithin(const QString& list, const QString& text, int width, int limit);
// Position of the n-th occurrence of part (occurrences may overlap; n = 0
// counts as 1; a negative n counts from the end). 0 when there are fewer.
int NthPosition(const QString& part, const QString& text, int n);
// The largest position p <= pos at which the whole part occurs; 0 when none.
int LastPositionBefore(const QString& part, const QString& text, int pos);
// `count` values spread evenly from 0 to 100, joined by the separator.
QString PercentSteps(int count, const QString& separator);
// Colour i (cycled) of a text of "#RRGGBB" codes, black for an empty text.
TColor PickColorFromList(const QString& text, int i);

// ---- geometry ----

// True when the point lies in a radius x radius corner square of the
// rectangle and outside the quarter circle around the square's inner corner.
bool IsOutsideRoundedCorner(int x, int y, int left, int top, int right, int bottom, int radius);
// True when the point lies in the "x,y,width,height" rectangle, edges included.
bool FrameContainsPoint(QPointF point, const QString& rectText);
// Cube coordinates (q, s, r) of the hexagon of the size containing the point.
struct THexCube {
  int q = 0;
  int s = 0;
  int r = 0;
  bool operator==(const THexCube&) const = default;
};
THexCube HexCubeRound(QPointF point, double size, bool pointyTop);
