#pragma once

#include <QPainterPath>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include "foundation/u_TColor.h"
#include "platform/GdiFont.h"

class GdiCanvas;
class QImage;
class QPainter;

// Plain text laid out and drawn the way GDI's DrawText does it: lines broken
// at blanks inside a box, aligned left, centred or right, a single line placed
// at the top, middle or bottom, each line one cell height (ascent + descent)
// below the last.
//
// Rectangles are pixels of the drawing bitmap given as QRect(left, top,
// width, height): the right edge is left + width and is not part of the box,
// as with GDI. Only left(), top(), width() and height() are meaningful.

// Format bits, with GDI's values so that stored format words keep their
// meaning (2309 = centre + vertical centre + no clip + no prefix).
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,      // single line only
  DT_BOTTOM = 0x8,       // single line only
  DT_WORDBREAK = 0x10,   // break lines at blanks to fit the box width
  DT_SINGLELINE = 0x20,  // one line; line breaks are ignored
  DT_NOCLIP = 0x100,     // ink may leave the box
  DT_CALCRECT = 0x400,   // measure only: the box becomes the text's extent
  DT_NOPREFIX = 0x800,   // "&" is an ordinary character
};

// The text output state a device context carries.
struct TGdiTextStyle {
  TColor color = clBlack;
  // Opaque background mode: each line's cell is filled with bkColor before
  // the text is drawn on it. Transparent (false) leaves the background.
  bool opaque = false;
  TColor bkColor = clWhite;
  // Our renderer's smoothing switch (the deck's font-smoothing setting); it
  // never touches the desktop's settings.
  bool antialias = false;
  // The canvas brush, which fills outlined text (text stroked with a pen of
  // its own width); clNone is a clear brush that leaves the inside alone.
  TColor brushColor = clNone;
};

// One laid-out line: the text to draw and its cell (left, top, advance width,
// line height) in pixels.
struct TGdiTextLine {
  QString text;
  QRect cell;
  // Positions in `text` of characters to underline (each one that followed a
  // "&" when prefixes are processed).
  QVector<int> underlined;
};

struct TGdiTextLayout {
  QVector<TGdiTextLine> lines;
  int lineHeight = 0;
  int maxWidth = 0;  // widest line's advance
  int bottom = 0;    // bottom of the last line
  int height = 0;    // what DrawText returns: bottom - the box's top
};

// Lays the text out in the box as DrawText would draw it (DT_CALCRECT is
// ignored here). Word breaks fall at blanks; a word wider than the box stays
// whole on a line of its own; blanks at a break belong to no line.
TGdiTextLayout LayoutGdiText(const GdiFontMetrics& font, const QString& text, const QRect& box, unsigned format);

// DrawText: draws the text in the box and returns its height; with
// DT_CALCRECT draws nothing and sets the box to the text's extent (left and
// top kept, right at left + the widest line, bottom under the last line).
// Without DT_NOCLIP nothing is drawn outside the box.
int DrawText(QPainter& painter, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format);
int DrawText(QImage& image, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format);
// Text on a canvas: a painter on the canvas's bitmap that keeps to its clip
// region (false when the canvas has no bitmap), and the canvas's background
// mode, background colour and solid brush colour as a text style.
bool BeginTextPainter(const GdiCanvas& canvas, QPainter& painter);
TGdiTextStyle CanvasTextStyle(const GdiCanvas& canvas, TColor color, bool antialias);
int DrawText(GdiCanvas& canvas, const GdiFont& font, const TGdiTextStyle& style, const QString& text, QRect& box,
             unsigned format);
// DrawText with DT_CALCRECT, without a canvas.
int CalcTextRect(const GdiFont& font, const QString& text, QRect& box, unsigned format);

// The outlines DrawText would fill, for a path to stroke, fill or clip with
// (a text recorded between BeginPath and EndPath). In pixels, Qt's
// pixel-square coordinates.
QPainterPath GdiTextPath(const GdiFont& font, const QString& text, const QRect& box, unsigned format);

// Width of a text on one line plus the overhang of its first and last
// characters (a negative A width of the first, a negative C width of the
// last), which the advance widths leave out. `width` is the measured width.
int TrueTextWidth(const GdiFontMetrics& font, const QString& text, int width);
int TrueTextWidth(const GdiFontMetrics& font, const QString& text);

// The rectangle a text occupies when drawn in `box` with `format`, with the
// alignment codes (hAlign 0 left, 1 centre, 2 right; vAlign 0 top, 1 centre,
// 2 bottom). Lines are measured whole; a line wider than the box under
// DT_WORDBREAK counts as many box-wide lines as it needs, and DrawText's own
// calculation then widens the height where it needs more. With
// includeBoxEdges the calculated box's left, top and right widen the result.
// TextBoundsA measures lines with their overhang and one pixel more
// (TrueTextWidth + 1), TextBoundsW by their advances alone.
QRect TextBoundsA(const GdiFont& font, const QString& text, const QRect& box, bool includeBoxEdges, unsigned format,
                  int vAlign, int hAlign);
QRect TextBoundsW(const GdiFont& font, const QString& text, const QRect& box, bool includeBoxEdges, unsigned format,
                  int vAlign, int hAlign);

// The text cut to fit `box` (its width and height only), ending with "…"
// where it was cut. A single line (DT_SINGLELINE) keeps the most characters
// that fit with the ellipsis (widths are advances, as line breaking counts
// them); a wrapped text (DT_WORDBREAK) keeps the lines
// that fit the box height (at least one) and ends the last one kept, or any
// kept line too wide for the box, with the ellipsis. A text that fits is
// returned unchanged. "&" prefixes are left as they are (DT_NOPREFIX texts).
QString ElideGdiText(const GdiFont& font, const QString& text, const QRect& box, unsigned format);

// The text's lines as DrawText and the measurements split them: at CR LF, a
// lone CR or a lone LF; a break at the very end starts no further line, and
// an empty text is one empty line.
QStringList SplitGdiLines(const QString& text);
