#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>

#include "u_TStringListD.h"

// Small stateless helpers of the frame generators, the page layout and the
// parallel build: distances, orientation, point in triangle, rectangle text,
// character-level text operations and the split of a deck into ranges.

// Euclidean distance, or with `euclidean` false the Manhattan distance
// |dx| + |dy| (in the units of the points).
double PointDistance(QPoint a, QPoint b, bool euclidean);
double PointDistanceF(QPointF a, QPointF b, bool euclidean);
// The sign (1, -1 or 0) of the cross product (B - A) x (C - A).
int OrientationSign(double ax, double ay, double bx, double by, double cx, double cy);
// Strictly inside: a point on an edge or a vertex is outside. Either winding.
bool PointInTriangle(double px, double py, double x1, double y1, double x2, double y2, double x3, double y3);

// "left,top,right,bottom" (commas or blanks). Fewer than four items give all
// zeros; an item that is not wholly a number gives its leading digits.
void TextToRect(const QString& text, int& left, int& top, int& right, int& bottom);
QString RectToText(int left, int top, int right, int bottom);

// The text `count` times (empty for 0 or less), at most MaxBuiltTextLength
// characters.
QString RepeatString(const QString& text, int count);
QString StripLineBreaks(const QString& text);
// Every CR LF becomes "<br>" CR LF; a lone CR or LF stays.
QString LineBreaksToBr(const QString& text);
// The characters of `text` that are (or are not) in `chars`, in order.
QString KeepChars(const QString& text, const QString& chars);
QString RemoveChars(const QString& text, const QString& chars);

// Cards 1..cardCount split into `parts` ranges of equal size ("1-3", "4-6",
// "7-10"), the last one taking the remainder. There are never more parts than
// cards, so no part is empty; no cards give no parts.
TStringList SplitRangeParts(int cardCount, int parts);
