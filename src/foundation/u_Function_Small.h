#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "TRect.h"
#include "u_Function_Picture.h"

// Small helpers of the engine: rectangle texts ("x,y,width,height", "."
// decimals) as frame functions write them, elapsed times, FOR-loop records,
// secondary-font tags and a greatest common divisor.

// The largest x + width and the largest y + height over the rectangle texts,
// starting from 0; a pair whose numbers do not both read is skipped.
QSizeF MaxRectExtent(const QStringList& rectTexts);
// The rectangle text scaled from the source size to the target size, as a
// whole-pixel rectangle; all 0 unless the text holds exactly four numbers (or
// when the source size is 0).
TRect ScaleRectText(QSizeF target, QSizeF source, const QString& rectText);
// The rectangle resized to the percentages about its own centre.
TFloatRect ScaleRectAboutCenter(const TFloatRect& rect, double widthPercent, double heightPercent);
// The share (0..1) of the rectangle's pixels inside the bitmap whose colour
// lies within `tolerance` (CIE76 distance in L*a*b*) of the colour; 0 when no
// pixel of the rectangle is inside the bitmap. Alpha is not looked at.
double ColourCoverage(const QImage& bitmap, const TRect& rect, TColor color, int tolerance);
// A time span (fraction of a day) as hours:minutes:seconds:milliseconds
// ("01:02:03:004"; hours may take more than two digits).
QString FormatElapsedTime(double span);
// The record of a running FOR loop: name, end, step and line joined by "|".
QString ForLoopEntry(const QString& name, int endValue, int step, int lineIndex);
// Every part of the text between separators wrapped in the secondary-font tags
// of the font names, taken in turn from the "|" sequence: part i uses name i,
// the names repeating in a cycle. An empty text gives an empty result.
QString SecondaryFontTags(const QString& text, const QString& fontNames, const QString& separator);
// Euclid's greatest common divisor (of the absolute values; gcd(a, 0) = a).
int GreatestCommonDivisor(int a, int b);
// Whether another program holds the file locked. Linux has no mandatory share
// modes, so an existing file is always free to open: false.
bool IsFileInUse(const QString& fileName);
