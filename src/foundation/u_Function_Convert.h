#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>

#include "u_TColor.h"

// Number and text conversions between script text, which always writes "."
// as the decimal point, and what the user sees, which follows the locale.
// Text positions are 1-based, 0 meaning not found.

// The locale's decimal separator, read at every call (numbers shown to the
// user only; script text never uses it).
QString DecimalSepStr();

// Position of the last occurrence of `sub` in `text`; 0 when there is none or
// `sub` is empty.
int LastPos(const QString& sub, const QString& text);

// Texts built by padding or repeating stop at this many characters: a width or
// count read from a script must not be able to ask for gigabytes.
inline constexpr int MaxBuiltTextLength = 1000000;
// The text put before `text` (or after it) fills it up to `width`; a text that
// is already as long is returned unchanged, never cut.
QString PadLeft(const QString& text, int width, QChar fill);
QString PadRight(const QString& text, int width, QChar fill);

// The name without its extension (from the last "." of its last component on).
QString RemoveFileExt(const QString& fileName);
// One of "1234567890ABCDEF", drawn with the program-wide generator.
QChar RandomHexChar();

// Lays the number into a mask of "0" and "#" places ("000" turns 7 into
// "007"). A "#" place without a digit becomes the placeholder MaskBlankChar,
// which label substitution turns into a blank when a parameter is finished.
// Digits beyond the mask's places are dropped, not rounded.
inline constexpr QChar MaskBlankChar = QChar(7);
QString FormatWithMask(const QString& mask, double number);

// General format (15 significant digits) with "." in every locale; the HTML
// directives write CSS values with these.
QString FloatToDotStr(double x);
QString FloatToDotText(double x);
// The number of characters after the decimal point of the general format.
int DecimalPlaces(double x);

// value / total as a percentage: rounded to a whole number, or in general
// format with "."; "%" appended with `withSign`. A total of 0 gives 0.
QString PercentText(int total, bool withSign, bool rounded, double value);
QString PercentOfProductText(int total, bool withSign, bool rounded, double value1, double value2);
// Rounded to a whole number, with the locale's thousands separators.
QString FormatThousands(double x);
QString FormatThousandsInt(int n);

// The whole part of |number| zero-padded to `width`, then "." and its
// decimals, "-" in front of a negative number: PadNumber(3, 7.25) = "007.25",
// PadNumber(3, -7) = "-007".
QString PadNumber(int width, double number);
// The smallest integer not below x (clamped to 32 bits).
int RoundUpInt(double x);
// The nearest integer to value * limit / total, but never above `limit`;
// 0 when total is 0.
int RescaleClamped(int value, int total, int limit);
// How many items of `size` fit in `length` with `gap` after each item, or with
// `betweenOnly` only between items; `tolerance` forgives a rounding error of
// 1e-9. 0 when size or size + gap is not positive.
int ItemsThatFit(bool betweenOnly, bool tolerance, double size, double gap, double length);

inline int SelectInt(bool flag, int ifTrue, int ifFalse) {
  return flag ? ifTrue : ifFalse;
}
inline double SelectFloat(bool flag, double ifTrue, double ifFalse) {
  return flag ? ifTrue : ifFalse;
}
inline QString SelectStr(bool flag, const QString& ifTrue, const QString& ifFalse) {
  return flag ? ifTrue : ifFalse;
}

// Keys that make text-sorted lists sort by number: the decimal text padded on
// the left with "0" to 8 characters. Numbers of up to 8 digits sort
// numerically; a negative number gives a key that is not a number
// ("000000-5").
QString CardKey(int n);
QString PadKey8(const QString& text);
// A key that sorts files by descending number, followed by the file's name.
QString DescendingFileKey(const QString& path, int number);
// CardKey of a, then of c, then of b.
QString TripleKey(int a, int b, int c);
// A 16-character key of the rectangle's centre ("x,y,width,height") before
// the rectangle text: sorting orders frames row by row (`rowsFirst`) or
// column by column. StripSortKey takes the key off again.
QString FrameSortKey(const QString& rect, bool rowsFirst);
QString StripSortKey(const QString& keyed);

// 18 digits: year, month, day, hour, minute, second, then milliseconds as 4.
QString TimeStamp();
QString DateTimeStamp(const QDateTime& when);
// Today's 1 year, 2 month, 3 day; the current time's 1 hour, 2 minute,
// 3 second; an empty text for any other part.
QString DatePart(int part);
QString TimePart(int part);
// "hh:mm:ss" now.
QString TimeText();

// Small conversions shared by the engine, the deck and the windows.

// The first character and every one after a blank or "|" upper-cased, the
// others lower-cased: every letter that has a single capital or small form
// ("école": "École"); one that has none ("ß") stays as it is.
QString CapitalizeWords(const QString& text);
// Every letter upper-cased, or lower-cased, as CapitalizeWords does.
QString LettersUpper(const QString& text);
QString LettersLower(const QString& text);
// "0" for magnitudes below 1e-9, else the general format with ".".
QString FloatToDotStrZero(double x);
// The number `text` (with ".") times `factor` in general format; a text that
// is not a number comes back unchanged.
QString ScaleNumberText(const QString& text, double factor);
// Digits of the integer part of |x| (1 for 0).
int IntegerDigitCount(double x);
// Decimals of the fraction of |x| written with 15 decimals, trailing zeros
// dropped.
int DecimalDigitCount(double x);
int CeilInt(double x);
double ClampPercent(double x);
// Into 0 .. 360, 360 itself staying 360 (720 gives 360).
double NormalizeAngle(double x);
// 15 - d as an upper-case hexadecimal digit; "0" for "F" and anything else.
QChar InvertHexDigit(QChar c);
// Each of red, green and blue replaced by 255 minus itself.
TColor ComplementColor(TColor color);
// Every character of `chars` in the text written as "\code\", the code being
// the Windows-1252 byte where the code page has the character.
QString EscapeCharCodes(const QString& text, const QString& chars);
QString EscapeDoubleQuotes(const QString& text);
QString UnescapeDoubleQuotes(const QString& text);
// The twelve inline style tags (<b>, </b>, <i>, ... </sub>) removed, any case;
// only when the text holds both "<" and ">".
QString StripInlineTags(const QString& text);
// Inside every <ul>...</ul> (or <ol>) block, "<br>" becomes "</li><li>".
QString BreaksToListItems(const QString& html, const QString& tag);
// "(left)(top)(right)(bottom)".
QString RectParenText(int left, int top, int right, int bottom);

// "A" .. "Z", "AA", "AB" ... for 1, 2, ...
QString SpreadsheetColumnName(int n);
// Digits of a non-negative whole number.
int DigitCount(qint64 n);
