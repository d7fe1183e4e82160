#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include "foundation/TRect.h"
#include "foundation/u_TColor.h"

// Helpers of the procedural drawing directives (fills, bevels, grids,
// backgrounds, Voronoi cells, mandalas, tracks). All coordinates are pixels
// of the drawing bitmap.

// The colour with every channel moved toward 255 (percent > 0) or toward 0
// (percent < 0) by that percentage of the way; 0 leaves it unchanged.
TColor ShadeColor(int percent, TColor color);
// The smallest box (right and bottom inclusive) holding every pixel of the
// colour; false when there is none.
bool FindColorBounds(const QImage& bitmap, TColor color, TRect& bounds);
// The raised (or sunken) bevel of BUTTON on the pixels of the box: left and
// top bands lighter, right and bottom darker (the opposite when sunken),
// each `depth` pixels wide, fading toward the inside when graded.
void DrawBevel(QImage& bitmap, int left, int top, int width, int height, int depth, bool sunken, bool graded);

// The labels of HEXGRID hexagons: the label letters (L, N, P, C, 2, E) in
// the order written, the separator of C and 2 labels, and the zero-padding
// masks: the digits of the largest column, row and running number drawn.
struct THexLabeler {
  QString letters;
  QString separator;
  QString cMask, pMask;

  // From the merged flags of the line and the area's left, top, width,
  // height and the side, in pixels of the drawing bitmap (side at least 1).
  static THexLabeler FromFlags(const QString& flags, int x, int y, int width, int height, double side);
  // The label of hexagon k (running index) in column n and row m; pieces of
  // several letters are joined by "|".
  QString Text(int k, int n, int m) const;
};

// Bounds on counts a script gives, so that a wild number costs a warning
// instead of an endless build.
inline constexpr int kMaxGridLines = 65536;          // GRID columns or rows
inline constexpr int kMaxHexCells = 262144;          // HEXGRID hexagons
inline constexpr int kMaxProcPixels = 64 << 20;      // pixels a painter visits (BACKGROUND, VORONOI)
inline constexpr qint64 kMaxPaintWork = 2000000000;  // pixels times frames a painter may weigh
inline constexpr int kMaxVoronoiSeeds = 4096;        // VORONOI seed frames
inline constexpr int kMaxBackgroundItems = 4096;     // BACKGROUND rectangles
inline constexpr int kMaxMandalaSegments = 4096;     // MANDALA curves per glyph
inline constexpr int kMaxMandalaAngles = 360;        // MANDALA symmetry angles
inline constexpr int kMaxMandalaWidth = 256;         // MANDALA stroke half-width in pixels
inline constexpr int kMaxTrackLanes = 256;           // TRACK lanes
inline constexpr int kMaxTrackSpaces = 65536;        // TRACK spaces and link spaces
inline constexpr int kMaxSymbolCodes = 256;          // SYMBOL codes in one keys text

// ---- geometry of the background and Voronoi painters ----
// The point of segment AB dividing it in the ratio of the distances of A and
// B from the line P1P2 (where that line crosses AB when they lie on opposite
// sides), rounded; false when both distances are 0.
bool LineCrossPoint(QPoint p1, QPoint p2, QPoint a, QPoint b, QPoint& out);
// The crossing of segments P1P2 and AB, rounded; false when they do not meet
// or are parallel.
bool SegmentIntersection(QPoint p1, QPoint p2, QPoint a, QPoint b, QPoint& out);
// The point at distance r from C towards P, rounded; false when C = P.
bool PointTowards(QPoint c, QPoint p, double r, QPoint& out);
// C moved toward A by t, per channel in RGB, or by hue, saturation and value.
TColor BlendColor(double t, TColor a, TColor c, bool rgb);
