#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QStringList>

#include "foundation/u_TColor.h"
#include "foundation/TRect.h"

struct TGradientRequest;

// The fill workers behind TDeck::FillGradient. Each paints inside the
// rectangle (left, top inclusive; right, bottom exclusive; clipped to the
// bitmap), row by row from the top and left to right within a row, and with
// onlyMarker repaints only the pixels whose colour is exactly the marker
// colour (read before the pixel is painted). The bitmap must be of the
// engine's 32-bit RGB format; any other is left unchanged. Random values
// come from the program's generator in a fixed order, so a seeded script
// paints the same pixels every time.

// Linear gradients: one axis (axisPoints = its two ends) or several
// (axisPoints = the centre, then one end per axis; bandPoints one per axis
// for sector mode P). colorTexts: the "#" colour list of each axis.
void FillAxisGradient(QImage& bitmap, const TRect& rect, const QList<QPoint>& axisPoints,
                      const QList<QPoint>& bandPoints, const QStringList& colorTexts, const QList<double>& angles,
                      int sectorMode, const QString& gradientMap, bool onlyMarker, TColor marker);
// Radial (0), ellipse (1), square (2), rhombus (3), conic (4) and star (5)
// gradients around the rectangle's centre, or around `point` with usePoint.
// An empty rectangle paints nothing.
void FillSpecialGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, const QString& gradientMap,
                         double compression, double rotation, double factor, double twist, double scatter,
                         bool onlyMarker, TColor marker, int kind, int starPoints, bool usePoint, QPoint point);
// Multi-octave value noise mapped through the colours (octaves below 1 count
// as 1), then `passes` smoothing passes.
void FillNoiseGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, bool onlyMarker, TColor marker,
                       int octaves, int passes, double bias);
// Random colours of the list (percentage 0) or between neighbouring colours,
// with horizontal stripes, then `passes` smoothing passes.
void FillRandomColors(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, bool noContinuation,
                      bool onlyMarker, TColor marker, int percentage, int passes, int stripes);
// Colour stops at positions (per cent, never falling) along the line from
// `from` to `to` (pixels): each pixel takes the blend of the two stops
// around its place on the line, the end stops beyond the line's ends.
void FillStopGradient(QImage& bitmap, const TRect& rect, const QList<TColor>& colors, const QList<double>& positions,
                      QPointF from, QPointF to, bool onlyMarker, TColor marker);

// The painter TDeck::FillGradient hands its requests to.
void PaintGradientRequest(QImage& bitmap, const TGradientRequest& request);

// Geometry helpers (angles in degrees unless named otherwise; y grows down,
// so angles grow clockwise on screen: 0 right, 90 down).
QPointF RotatePointF(QPointF p, double radians);
double AngleOfPoints(int x1, int y1, int x2, int y2);
double AngleOfPointsF(double x1, double y1, double x2, double y2);
double AngleDifference(double a, double b);
double FloatMod(double x, double y);
