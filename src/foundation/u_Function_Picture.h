#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QSize>
#include <QString>

#include "TRect.h"
#include "u_TColor.h"

// Plane geometry on whole pixels (y grows downwards), rectangle texts, plain
// pictures and rewrites of script lines shared by the drawing directives, the
// frame generators, the link pass, the visual editor and the virtual table.

// A rectangle text read as numbers: x, y, width, height.
struct TFloatRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const TFloatRect&) const = default;
};

inline QPoint MakePoint(int x, int y) { return QPoint(x, y); }

// Angles (degrees) at which a rotated box lies on its side: 45..134, 225..314.
bool IsNearVerticalAngle(double angle);
// With the flag atan(y / x) in degrees (-90..90); without it atan(-y / x) + 360.
// For x = 0 the angle of a vertical direction is given.
double AngleDegrees(double x, double y, bool flag);
// The segment moved perpendicular to itself by `distance` pixels; the side
// flag chooses the side, as seen along the segment.
QLine OffsetLine(int x1, int y1, int x2, int y2, double distance, bool side);
// The two side points of an arrow head `length` pixels back from the tip,
// turned by +-angle (degrees) from the segment. A tail on the tip gives the tip
// twice.
void ArrowHeadPoints(QPoint tail, QPoint tip, double length, double angle, QPoint& first, QPoint& second);
// True unless one rectangle lies wholly left of, right of, above or below the
// other; a shared edge touches.
bool RectsTouch(const TRect& a, const TRect& b);
// "x,y,width,height" ("." decimals; commas and blanks separate); all 0 unless
// there are exactly four items; an item that does not read gives 0.
TFloatRect ParseFloatRect(const QString& text);

// A new opaque bitmap (Format_RGB32, the engine's 24-bit format) of the size
// filled with the colour.
QImage SolidBitmap(TColor color, int width, int height);

// The directive line aimed at one card: its range parameter becomes the card
// number; the result is written "NAME=parameters" with the name upper-cased.
QString SetLineRange(const QString& line, int card);
// The row of the visual tool that produces the directive and is placed by a
// rectangle (geometry 1 or 3); 0 when there is none.
int VisualToolIndex(const QString& directive);

// The parameters of a RECTANGLE line standing in for another directive: its
// 1st, 3rd, 4th, 5th and 6th parameters followed by "#000000".
QString ToPlaceholderRectangle(const QString& params);

// The marker a frame generator writes for a width and height still to be set.
inline const QString UnsetFrameSizeMarker = QStringLiteral(" 000 ");
// The rectangle text with its width and height replaced by the marker.
QString MarkFrameSizeUnset(const QString& rectText);
// True when the marker occurs exactly twice.
bool HasUnsetFrameSize(const QString& text);
