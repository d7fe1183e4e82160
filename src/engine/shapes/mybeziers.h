#pragma once

#include <QPointF>
#include <QVector>

// A cubic Bezier flattened into real points, and the resampling of such a
// polyline, used to place frames along a curve. Units are whatever the
// points are given in (pixels for the drawing directives).
using TMyBezierPointArray = QVector<QPointF>;

// The curve p0 (start), p1, p2 (controls), p3 (end) subdivided until every
// piece is shorter than the tolerance (squared distances compared with
// tolerance^2; a tolerance of 0 uses defaultThreshold, itself a squared
// distance). The result starts with p0 and ends with the computed end point
// followed by p3 itself. A threshold that is not positive, or coordinates
// that are no numbers, give the two end points only.
void BezierToPolyline(TMyBezierPointArray& result, QPointF p0, QPointF p1, QPointF p2, QPointF p3, int tolerance,
                      double defaultThreshold);

// n points taken from the source: its first and last, and evenly spread
// points between them. n below 1 or an empty source give an empty result.
void ResamplePolyline(TMyBezierPointArray& result, const TMyBezierPointArray& source, int n);
