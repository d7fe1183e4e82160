#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QVector>
#include <optional>
#include <vector>

#include "foundation/u_TColor.h"

class QPainter;
namespace gdi_detail {
struct Box;
}

// The drawing layer every shape directive draws through: a canvas over a
// QImage that lands on the same pixels the scripts were designed against.
// Every coordinate is a whole pixel of the target bitmap (x to the right, y
// down); an integer point names the centre of that pixel.
//
// The pixel rules, which all follow from that one convention:
// - Boxes (Rectangle, Ellipse, RoundRect, Pie, Chord, Arc) run from left, top
//   up to but not including right, bottom: Rectangle(10, 10, 20, 20) covers
//   pixels 10 .. 19.
// - Lines leave out their last pixel (LineTo, Polyline, Arc), so that joined
//   lines never paint a pixel twice.
// - Fills cover the pixels whose centre lies inside the outline, a centre on
//   a left or top edge counting as inside and one on a right or bottom edge
//   as outside; the pen then paints the outline itself. Without a pen a shape
//   therefore loses its right and bottom edge.
// - Antialiasing is never used: every pixel takes a pen, brush or background
//   colour exactly, which the gradient painters rely on (they repaint pixels
//   of one exact marker colour).
// Coordinates are held to +-2^28 pixels; a line or shape far outside the
// bitmap costs no more than one that crosses it.

enum class TPenStyle : quint8 {
  Solid = 0,
  Dash = 1,
  Dot = 2,
  DashDot = 3,
  DashDotDot = 4,
  Clear = 5,        // no outline
  InsideFrame = 6,  // solid, and boxed shapes shrink so the pen stays inside the box
  UserStyle = 7,    // the pen's dash array, in pixels
  Alternate = 8,    // every other pixel
};

enum class TPenCap : quint8 { Round = 0, Square = 1, Flat = 2 };
enum class TPenJoin : quint8 { Round = 0, Bevel = 1, Miter = 2 };

// A pen. A cosmetic pen (CreatePen) wider than one pixel draws solid with
// round ends and joins whatever its style; a geometric pen (ExtCreatePen)
// uses its caps, joins and dashes at any width. Width 0 draws 1 pixel.
struct TGdiPen {
  TColor color = clBlack;
  int width = 1;  // pixels
  TPenStyle style = TPenStyle::Solid;
  bool geometric = false;
  TPenCap cap = TPenCap::Round;
  TPenJoin join = TPenJoin::Round;
  // UserStyle: mark, space, mark, ... lengths in pixels. An odd count repeats
  // with marks and spaces swapped; an empty or all-zero array draws solid.
  QVector<quint32> dashes;

  static TGdiPen Cosmetic(TColor color, int width = 1, TPenStyle style = TPenStyle::Solid);
  static TGdiPen Geometric(TColor color, int width, TPenStyle style, TPenCap cap, TPenJoin join,
                           const QVector<quint32>& dashes = {});
  bool operator==(const TGdiPen&) const = default;
};

// Brush styles, numbered as the scripts' BRUSH state stores them.
enum class TBrushStyle : quint8 {
  Solid = 0,
  Clear = 1,
  Horizontal = 2,
  Vertical = 3,
  FDiagonal = 4,  // "\" lines
  BDiagonal = 5,  // "/" lines
  Cross = 6,
  DiagCross = 7,
};

// A brush: a colour with a style, or a picture tiled from the brush origin
// (then style and colour are not used). Hatches are 8 x 8 pixel patterns
// anchored at the brush origin; their background is the canvas background
// colour in Opaque background mode and left untouched in Transparent mode.
struct TGdiBrush {
  TColor color = clWhite;
  TBrushStyle style = TBrushStyle::Solid;
  QImage bitmap;
  // Opacity of a solid brush: below 255 the fill blends over what lies below.
  int alpha = 255;
};

enum class TPolyFillMode : quint8 { Alternate = 1, Winding = 2 };  // odd-even / non-zero
enum class TBkMode : quint8 { Transparent = 1, Opaque = 2 };
enum class TFloodFillType : quint8 { Border = 0, Surface = 1 };
enum class TRegionMode : quint8 { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// One point of a recorded path as GetPath returns it.
struct TPathPoint {
  enum : quint8 { CloseFigure = 0x01, LineTo = 0x02, BezierTo = 0x04, MoveTo = 0x06 };
  QPoint point;
  quint8 type = MoveTo;  // MoveTo, LineTo or BezierTo, with CloseFigure added on a figure's last point
  bool operator==(const TPathPoint&) const = default;
};

class GdiCanvas {
 public:
  explicit GdiCanvas(QImage* target = nullptr);

  // The bitmap drawn on (not owned). Format_RGB32 is the engine's format;
  // ARGB32 targets work too (every drawn pixel becomes opaque).
  void SetTarget(QImage* target) { target_ = target; }
  QImage* Target() const { return target_; }
  int Width() const;
  int Height() const;

  // ---- State: pen, brush, background, placement -------------------------
  const TGdiPen& Pen() const { return s_.pen; }
  void SetPen(const TGdiPen& pen) { s_.pen = pen; }
  void SetPenColor(TColor color) { s_.pen.color = color; }
  void SetPenWidth(int width) { s_.pen.width = width; }
  void SetPenStyle(TPenStyle style) { s_.pen.style = style; }

  const TGdiBrush& Brush() const { return s_.brush; }
  void SetBrush(const TGdiBrush& brush) { s_.brush = brush; }
  // An opaque colour, or one that blends (alpha 0..255).
  void SetBrushColor(TColor color, int alpha = 255) {
    s_.brush.color = color;
    s_.brush.alpha = alpha;
  }
  // Also drops the brush picture, as choosing a style does.
  void SetBrushStyle(TBrushStyle style);
  void SetBrushBitmap(const QImage& picture) { s_.brush.bitmap = picture; }

  // Pixel of the bitmap where hatches and brush pictures start their tile.
  QPoint BrushOrigin() const { return s_.brushOrigin; }
  void SetBrushOrigin(int x, int y) { s_.brushOrigin = QPoint(x, y); }

  TPolyFillMode PolyFillMode() const { return s_.fillMode; }
  void SetPolyFillMode(TPolyFillMode mode) { s_.fillMode = mode; }
  // Background of hatch gaps and of plain styled pens' gaps: Transparent
  // (left as they were) by default, or Opaque in the background colour.
  TBkMode BkMode() const { return s_.bkMode; }
  void SetBkMode(TBkMode mode) { s_.bkMode = mode; }
  TColor BkColor() const { return s_.bkColor; }
  void SetBkColor(TColor color) { s_.bkColor = color; }

  // Saves pen, brush, origins, modes, pen position and clip; returns the
  // depth reached (1 for the first save). RestoreDC(n) with n > 0 goes back
  // to the state of that depth, with n < 0 that many saves back.
  int SaveDC();
  bool RestoreDC(int saved = -1);

  // ---- Lines --------------------------------------------------------------
  QPoint PenPos() const { return s_.penPos; }
  void MoveTo(int x, int y);
  // From the pen position to (x, y), leaving out (x, y) itself with a one
  // pixel pen; the pen position moves there.
  void LineTo(int x, int y);
  void Polyline(const QVector<QPoint>& points);
  // Cubic Bezier segments: the start point and three points per segment
  // (control, control, end); points that do not complete a segment are not used.
  void PolyBezier(const QVector<QPoint>& points);
  // The arc of the ellipse in the box from the radial direction of
  // (x1, y1) counterclockwise to that of (x2, y2), as seen from the centre.
  void Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

  // ---- Closed shapes: filled with the brush, outlined with the pen --------
  void Polygon(const QVector<QPoint>& points);
  void Rectangle(int left, int top, int right, int bottom);
  void Ellipse(int left, int top, int right, int bottom);
  // ellipseWidth, ellipseHeight: the size of the ellipse that rounds the corners.
  void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  // The slice from the radial direction of (x1, y1) counterclockwise to that
  // of (x2, y2); equal directions give the whole ellipse.
  void Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
  void Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

  // The one colour Rectangle(left, top, right, bottom) would leave on every
  // pixel of a bitmap of width x height: its box covers the bitmap, its
  // brush is opaque and plain, and its pen is either none (the box then
  // reaches a pixel further right and down, which the fill leaves out) or a
  // plain solid pen of the brush's colour. Nothing when any of that fails,
  // a path is being recorded or a clip is set. Reads the state alone.
  std::optional<QRgb> RectangleFill(int left, int top, int right, int bottom, int width, int height) const;

  // Pixels left .. right - 1 by top .. bottom - 1 with the brush; no pen.
  void FillRect(int left, int top, int right, int bottom);
  // A one pixel frame just inside the box, painted with the brush.
  void FrameRect(int left, int top, int right, int bottom);
  // Border: fills every pixel reachable from (x, y) whose colour is not
  // `color`; Surface: every pixel reachable whose colour is `color`. Fills
  // with the brush; false when the seed is outside the bitmap or not fillable.
  bool FloodFill(int x, int y, TColor color, TFloodFillType type);

  // The colour of a pixel; clNone outside the bitmap.
  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // ---- Pictures (plain copies: no raster operation, no blending) ---------
  void Draw(int x, int y, const QImage& picture);
  // The picture stretched into left .. right - 1 by top .. bottom - 1, nearest pixel.
  void StretchDraw(int left, int top, int right, int bottom, const QImage& picture);
  // Copies a part of `source` into the box, stretched by nearest pixel. A box
  // given right to left or bottom to top (in source or destination) mirrors.
  void CopyRect(int left, int top, int right, int bottom, const QImage& source, int srcLeft, int srcTop, int srcRight,
                int srcBottom);

  // ---- Paths ------------------------------------------------------------------
  // Between BeginPath and EndPath, lines and shapes are recorded instead of drawn.
  void BeginPath();
  void EndPath();
  void AbortPath();
  void CloseFigure();
  bool PathOpen() const { return pathOpen_; }
  // Adds outlines given in Qt's pixel-square coordinates (glyph outlines of
  // QPainterPath::addText): every subpath becomes a closed figure.
  void AddQtPath(const QPainterPath& path);
  void FlattenPath();
  // The recorded points rounded to whole pixels, with their types.
  QVector<TPathPoint> GetPath() const;
  // These end the path: it is drawn (or made a clip) and discarded.
  void StrokePath();
  void FillPath();
  void StrokeAndFillPath();
  bool SelectClipPath(TRegionMode mode);
  QRegion PathToRegion();

  // ---- Clipping and regions ----------------------------------------------
  bool HasClip() const { return s_.clip.has_value(); }
  // The clip region; the whole bitmap when there is none.
  QRegion ClipRegion() const;
  void SelectClipRgn(const QRegion& region) { ExtSelectClipRgn(region, TRegionMode::Copy); }
  void RemoveClip() { s_.clip.reset(); }
  void ExtSelectClipRgn(const QRegion& region, TRegionMode mode);
  void IntersectClipRect(int left, int top, int right, int bottom);
  // Regions hold the pixels that the shape's fill and one pixel pen would
  // cover, within the bitmap (a rectangle region: left .. right - 1).
  QRegion CreateRectRgn(int left, int top, int right, int bottom) const;
  QRegion CreatePolygonRgn(const QVector<QPoint>& points, TPolyFillMode mode) const;
  QRegion CreateEllipticRgn(int left, int top, int right, int bottom) const;
  QRegion CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) const;
  void FillRgn(const QRegion& region);

 private:
  // One stroke: a run of points, closed or open, in bitmap pixels.
  struct Figure {
    QVector<QPointF> points;
    bool closed = false;
  };
  struct PathElem {
    QPointF point;
    quint8 type = TPathPoint::MoveTo;
  };
  struct DcState {
    TGdiPen pen;
    TGdiBrush brush;
    QPoint brushOrigin;
    QPoint penPos;
    TPolyFillMode fillMode = TPolyFillMode::Alternate;
    TBkMode bkMode = TBkMode::Transparent;
    TColor bkColor = clWhite;
    std::optional<QRegion> clip;
  };

  bool OpenPainter(QPainter& painter) const;
  // FillRect over a whole bitmap with an opaque colour: pixels filled ahead,
  // or new pixels instead of a copy of shared ones; false when it is neither.
  bool FillWholeBitmap(const QRect& area);
  QRect Bounds() const;
  QBrush BrushForFill() const;
  int PenPixels() const;
  // The box of a boxed shape: corners in order, shrunk for an InsideFrame pen.
  gdi_detail::Box ShapeBox(int left, int top, int right, int bottom) const;

  // Drawing core (GdiCanvas.cpp).
  void FillArea(const QPainterPath& area);
  void StrokeFigures(const QVector<Figure>& figures);
  void StrokeThin(const Figure& figure);
  void StrokeWide(const Figure& figure);
  void DrawShape(const QVector<QPointF>& outline, bool fill, Qt::FillRule rule);
  QRegion RegionOf(const QPainterPath& area, bool withOutline) const;

  // Curves (GdiCanvas_Shapes.cpp).
  QVector<QPointF> ArcPoints(const QRect& box, QPoint start, QPoint end) const;
  void ArcShape(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2, int kind);

  // Path recording (GdiCanvas_Path.cpp).
  void RecordFigure(const QVector<QPointF>& points, bool closed);
  void RecordBeziers(const QVector<QPoint>& points);
  QVector<Figure> PathFigures() const;
  QPainterPath PathArea() const;
  void DiscardPath();

  QImage* target_ = nullptr;
  DcState s_;
  std::vector<DcState> saved_;
  bool pathOpen_ = false;
  QVector<PathElem> path_;
};
