#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <functional>

#include "deck/u_TDeck.h"
#include "platform/GdiCanvas.h"
#include "foundation/TRect.h"

// Drawing helpers of the shape directives that other drawing directives
// (grids, tracks, symbols, contours) draw with too. All coordinates are
// pixels of the drawing bitmap.

// The outline of the union of rectangles as segments: each has Top ==
// Bottom (horizontal, Left to Right) or Left == Right (vertical, Top to
// Bottom). Adding a rectangle cuts the segments that lie inside or on it and
// adds its four edges, each unless an equal segment is held already.
// CONTOUR draws the outline of the card's elements.
void AddRectToContour(QList<TRect>& contour, const TRect& r);
// CONTOUR: the outline of the element boxes (each grown by `grow`) drawn as
// bands of the colours (7 characters each), clipped to the area.
void DrawContours(TLineContext& ctx, GdiCanvas& canvas, const QList<TRect>& elements, int left, int top, int width,
                  int height, int thickness, int step, int jitter, int grow, const QString& colors,
                  const QString& style, bool inverse);

// The smallest box holding the points: left, top, right, bottom as the
// extreme coordinates themselves (not one past them).
TRect PointsBounds(const QVector<QPoint>& points);

// Draws a closed shape with `draw`: filled and then outlined, or with
// strokeUnder the outline first and the fill over it (the fill then hides
// the inner half of a wide outline).
void DrawPaintOrder(GdiCanvas& canvas, bool strokeUnder, const std::function<void(GdiCanvas&)>& draw);

// The four-point polygon of RHOMBUS in the box left .. right - 1, top .. bottom - 1.
void DrawRhombus(GdiCanvas& canvas, int left, int top, int right, int bottom);

// ---- Polygons and stars ----
// A regular polygon centred in the box, its diameter the smaller side; the
// angle in degrees (0: a vertex straight above the centre). Sides from
// startSide to endSide only give an open outline. factorStart .. radiusEnd
// shape the curved outline when `curved`; a schema text patterns the edges.
void DrawPolygonBox(GdiCanvas& canvas, int left, int top, int width, int height, int sides, double angle,
                    double factorStart, double factorEnd, double radiusStart, double radiusEnd, int startSide,
                    int endSide, bool curved, const QString& schema, const TPolygonTable& styles);
// A star of `points` points; innerFactor in percent of the outer radius; the
// inner vertices turned by innerAngle (degrees) instead of angle.
void DrawStarBox(GdiCanvas& canvas, int left, int top, int width, int height, int points, int innerFactor,
                 double angle, double innerAngle, const QString& schema, const TPolygonTable& styles);
// The vertices and drawing of both; angles in radians.
void DrawPolyStar(GdiCanvas& canvas, int n, int diameter, int cx, int cy, bool star, bool curved, int innerFactor,
                  double angleA, double angleB, double factorStart, double factorEnd, double radiusStart,
                  double radiusEnd, int startSide, int endSide, const QString& schema, const TPolygonTable& styles);
// The vertices DrawPolyStar draws (a closed outline repeats the first at the end).
QVector<QPoint> PolyStarVertices(int n, int diameter, int cx, int cy, bool star, int innerFactor, double angleA,
                                 double angleB, int startSide, int endSide, bool* closed = nullptr);
// One piece of a patterned edge: "1" a line, a letter its line style, any
// other character nothing.
void DrawSchemaSegment(GdiCanvas& canvas, QPoint from, QPoint to, QChar style, const TPolygonTable& styles);
// A standard normal number from the shared random generator.
double GaussRandom();
QPoint SegmentMidpoint(QPoint p, QPoint q);
QPoint ExtendSegment(QPoint p, QPoint q, double f);
// The slice of the ellipse in the box from compass angle a1 clockwise to a2
// (degrees, 0 north, 90 east); with `chord` the arc closed by its chord (a
// segment) instead of by the two radii. Equal angles draw the whole ellipse;
// a slice thinner than a pixel at the rim draws its radius alone.
void DrawPie(GdiCanvas& canvas, int left, int top, int width, int height, double startAngle, double endAngle,
             bool chord = false);

// ---- Lines ----
// A polyline with the canvas pen, cut into dots ("O"), dashes ("D") and gaps
// ("S") of the pattern; the pattern runs on across corners. unit: the
// pattern's length unit in pixels. An empty pattern draws one plain polyline.
void DrawPatternPolyline(GdiCanvas& canvas, const QVector<QPoint>& points, int unit, const QString& pattern);
void DrawStyledLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int unit, const QString& pattern);
// The line in `parts` equal pieces, drawing the odd and/or even ones.
void DrawSegmentedLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2, int unit, const QString& pattern,
                       int parts, bool oddParts, bool evenParts);
// One cubic Bezier through start, first control, second control and end.
void DrawBezierLine(GdiCanvas& canvas, int x0, int y0, int x1, int y1, int x2, int y2, int x3, int y3);
// An arrow head at `tip` coming from `tail`: two barbs `size` pixels long at
// `angle` degrees, and the closing line when `closed`. Nothing when the two
// points coincide. The barbs' ends drawn are added to `reach` when given (a
// gradient paints a head only where its box reaches).
void DrawArrowHead(GdiCanvas& canvas, QPoint tail, QPoint tip, int size, int angle, bool closed, int unit,
                   const QString& pattern, QVector<QPoint>* reach = nullptr);
