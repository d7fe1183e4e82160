#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include "platform/GdiFont.h"
#include "platform/GdiText.h"

class QPainter;

// Text set character by character along a path of cubic Bezier segments: an
// ellipse inscribed in a box, one curve, or any poly-Bezier. Each character
// sits centred on its point of the path, turned to the path's direction
// there, at its own advance width from the last. Everything is in pixels of
// the drawing bitmap; angles are radians with y counted upward unless named
// otherwise.
//
// The drawing functions return the spacing between characters they used: 0
// for an empty text or a point list that is not 3k + 1 points (nothing is
// drawn), `charSpace` when not justified, else the justified spacing, which is
// negative when the text is longer than the path. A null painter lays out and
// measures without drawing. Text along a path is drawn with a transparent
// background whatever the style says.

// Alignment along the path: 0 left (and any other value), 1 centred, 2 right.
// Arc of the ellipse: 0 whole, 1 three quarters, 2 half, 3 quarter.

// One character placed on the path.
struct TCurveGlyph {
  char32_t code = 0;
  QPoint center;     // the character's centre on the path
  QPoint origin;     // top-left corner of its cell, turned with it
  double angle = 0;  // direction of the path there plus the extra angle, radians
  int degrees = 0;   // the turn the glyph is drawn with, whole degrees, never 0
  int width = 0;     // advance width
};

struct TCurveTextLayout {
  QVector<TCurveGlyph> glyphs;
  double spacing = 0;
  double pathLength = 0;
};

// Lays the text out along the poly-Bezier `points` (start point, then three
// points per segment). `closed` spreads a justified text so the gap after the
// last character equals the others; `circleAngle` (degrees) turns every
// character further. Right alignment reverses the path and the text, so the
// last character ends at the path's end and the letters stay upright along
// the path's own direction.
TCurveTextLayout LayoutTextOnBezier(const GdiFontMetrics& font, const QVector<QPoint>& points, const QString& text,
                                    double circleAngle, bool closed, bool justify, double charSpace, int align);

// The same along a polyline of whole-pixel points (a flattened path).
TCurveTextLayout LayoutTextOnPolyline(const GdiFontMetrics& font, const QVector<QPoint>& polyline, const QString& text,
                                      double circleAngle, bool closed, bool justify, double charSpace, int align);

// Draws the characters of a layout, outlined when outlineWidth is not 0.
void DrawCurveText(QPainter& painter, const GdiFontMetrics& font, const TGdiTextStyle& style,
                   const TCurveTextLayout& layout, double outlineWidth);

double DrawTextOnBezier(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style,
                        const QVector<QPoint>& points, const QString& text, double circleAngle, bool closed,
                        bool justify, double charSpace, double outlineWidth, int align);

// The four cubic arcs of the ellipse inscribed in `box` after insetting it by
// `offset` percent (0..99) of its width and height, from the top centre
// clockwise or counterclockwise, cut to `arc`.
QVector<QPoint> EllipseTextPath(const QRect& box, bool clockwise, int arc, int offset);

double DrawTextOnEllipse(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text,
                         const QRect& box, bool clockwise, bool justify, int arc, int offset, double outlineWidth,
                         double circleAngle, double charSpace, int align);

// Along one curve: start point, two control points, end point.
double DrawTextOnCurve(QPainter* painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text,
                       QPoint p0, QPoint p1, QPoint p2, QPoint p3, bool justify, double outlineWidth,
                       double circleAngle, double charSpace, int align);

// Draws one character turned by `angle`, its cell's top-left corner moved
// from `point` by `along` pixels along the angle and `up` pixels across it
// (negative: backwards and upwards). With an outline width the character is
// stroked with a pen of that width in the text colour and filled with the
// style's brush.
void DrawRotatedChar(QPainter& painter, const GdiFontMetrics& font, const TGdiTextStyle& style, QPoint point,
                     char32_t code, double angle, double outlineWidth, int along, int up);

// Point helpers of the layout.
// (x + round(d cos a), y - round(d sin a)).
QPoint MovePoint(QPoint p, double distance, double angle);
// Each coordinate that differs moves to p + round((q - p) t); t outside 0..1
// extrapolates.
QPoint LerpPoint(QPoint p, QPoint q, double t);
// Direction from p to q in 0 .. 2 pi, y counted upward; a vertical segment is
// pi / 2 upward (or for p = q) and 3 pi / 2 downward.
double SegmentAngle(QPoint p, QPoint q);
// The poly-Bezier flattened into whole-pixel points, repeated points dropped.
QVector<QPoint> FlattenBezier(const QVector<QPoint>& points);
