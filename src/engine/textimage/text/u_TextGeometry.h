#pragma once

#include <QImage>
#include <QPoint>

#include "foundation/u_TColor.h"
#include "foundation/TRect.h"

// Small rectangle and pixel routines of the text directives. Rectangles are
// pixels of the drawing bitmap, right and bottom exclusive (TRect).

// The smallest rectangle holding every pixel of exactly that colour; an
// empty rectangle when there is none.
TRect ColorPixelBounds(const QImage& bitmap, TColor color);
// True when `a` is no wider and no higher than `b`.
bool RectFitsInRect(const TRect& a, const TRect& b);
// The rectangle scaled about its centre by two percentages, rounded.
TRect ScaleRectPercent(const TRect& r, double percentX, double percentY);
// The centre, rounded.
QPoint RectCenter(const TRect& r);
// p turned about c by `angle` radians: c + (dx cos a + dy sin a, -dx sin a +
// dy cos a), rounded, d = p - c. With y growing downwards a positive angle
// turns counterclockwise on the card.
QPoint RotatePointAbout(QPoint p, QPoint c, double angle);
// Deck units to the thousandths the script variables hold, and back.
int ToMilli(double x);
double FromMilli(int n);
