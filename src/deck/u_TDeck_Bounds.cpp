// The tiles of the canvas that CANVAS cards receive, and DISPLAY's parameter
// conversions. Positions are pixels of the drawing bitmap.
#include "deck/u_TDeck.h"

#include <cmath>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

// Places canvas tiles and card parameters in pixels, and reads a few texts into numbers or grid
// cells. The TLineContext methods add up positions in centimetres or in the deck's unit and
// convert to pixels last. CanvasTileOffsets gives half of the overhang of the whole cards needed
// to cover the canvas: a canvas 20 wide with cards 6 wide takes 4 cards, so (24 - 20) / 2 = 2. A
// card without width or height gives (0, 0), which keeps the divisions away from zero.
QPoint TLineContext::CanvasTileOffsets() const {
  const TDeckGeometry& g = deck_.Geometry;
  if (g.CardWidth <= 0 || g.CardHeight <= 0) return QPoint(0, 0);
  const double nx = std::ceil(g.CanvasWidth / g.CardWidth);
  const double ny = std::ceil(g.CanvasHeight / g.CardHeight);
  return QPoint(UnitsToPixelX(true, FromCentimeters(deck_.DeckUnit(), (nx * g.CardWidth - g.CanvasWidth) / 2)),
                UnitsToPixelY(true, FromCentimeters(deck_.DeckUnit(), (ny * g.CardHeight - g.CanvasHeight) / 2)));
}

TRect TLineContext::CanvasTileRect(int card) const {
  const TDeckGeometry& g = deck_.Geometry;
  auto px = [&](double cm) { return UnitsToPixelX(true, FromCentimeters(deck_.DeckUnit(), cm)); };
  auto py = [&](double cm) { return UnitsToPixelY(true, FromCentimeters(deck_.DeckUnit(), cm)); };
  const int w = px(g.CanvasWidth);
  const int h = py(g.CanvasHeight);
  // A position of 1 or less skips the loop and gives the top left tile.
  const int k = CardPositionInRange(deck_.Script.CanvasRange, card);
  double x = 0, y = 0;
  // Tiles of card size fill the canvas row by row and start again at the top.
  for (int step = 1; step < k; ++step) {
    // A column counts while its left edge is inside the canvas, so the last tile of a row may
    // stick out. With a canvas of 20 by 10 and cards of 6 by 9, columns start at 0, 6, 12 and 18,
    // position 5 opens the row at 9, and position 9 is back at 0, 0.
    if (px(x + g.CardWidth) < w) {
      x += g.CardWidth;
    } else {
      x = 0;
      y += g.CardHeight;
      if (py(y) >= h) y = 0;
    }
  }
  // The far edges are converted from the sum, not from a pixel width, so neighbouring tiles share
  // exactly the same edge.
  return TRect(px(x), py(y), px(x + g.CardWidth), py(y + g.CardHeight));
}

TRect TLineContext::ParamRectToPixels(const QString& range, const QString& x, const QString& y, const QString& width,
                                      const QString& height, int card, bool byCardNumber) const {
  const bool onCanvas = card == 0;
  const double px = ParsePosX(PickSequenceItem(range, x, card, byCardNumber));
  const double py = ParsePosY(PickSequenceItem(range, y, card, byCardNumber));
  const double pw = ParsePosX(PickSequenceItem(range, width, card, byCardNumber));
  const double ph = ParsePosY(PickSequenceItem(range, height, card, byCardNumber));
  // Position and size are added before the conversion, for the same reason as in CanvasTileRect.
  return TRect(UnitsToPixelX(onCanvas, px), UnitsToPixelY(onCanvas, py), UnitsToPixelX(onCanvas, px + pw),
               UnitsToPixelY(onCanvas, py + ph));
}

QSizeF TLineContext::ParamSizeToCentimetres(const QString& range, const QString& x, const QString& y,
                                            const QString& width, const QString& height, int card,
                                            bool byCardNumber) const {
  const double pw = ParsePosX(PickSequenceItem(range, width, card, byCardNumber));
  const double ph = ParsePosY(PickSequenceItem(range, height, card, byCardNumber));
  return QSizeF(ToCentimeters(deck_.DeckUnit(), pw), ToCentimeters(deck_.DeckUnit(), ph));
}

double TDeck::CmToDpiPixels(double cm) const {
  return cm / 2.54 * Geometry.Dpi;
}

QPoint TLineContext::ParseGridSize(const QString& text) const {
  const QString t = LowerCase(text);
  // A part that is no number after its labels are applied counts as 0.
  auto number = [this](const QString& part) { return StrToIntDef(ApplyLabels(part, Values().Counters), 0); };
  const int x = t.indexOf(QLatin1Char('x'));
  // "3x4" gives (3, 4), while "5" alone gives (5, 0).
  if (x < 0) return QPoint(number(t), 0);
  return QPoint(number(t.left(x)), number(t.mid(x + 1)));
}

QList<bool> TDeck::OccupancyMatrix(const QStringList& all, const QStringList& occupied, int columns,
                                   int rows) const {
  if (columns <= 0 || rows <= 0) return {};
  QList<bool> cells(qsizetype(columns) * rows, false);
  // With an empty list these start values leave a negative cell size, and the matrix comes back
  // all false.
  double minX = 2147483647, minY = 2147483647, maxX = 0, maxY = 0;
  for (const QString& text : all) {
    const TFloatRect r = ParseFloatRect(text);
    minX = std::min(minX, r.x);
    minY = std::min(minY, r.y);
    maxX = std::max(maxX, r.x + r.width);
    maxY = std::max(maxY, r.y + r.height);
  }
  const double cellWidth = (maxX - minX) / columns;
  const double cellHeight = (maxY - minY) / rows;
  if (cellWidth <= 0 || cellHeight <= 0) return cells;
  for (const QString& text : occupied) {
    const TFloatRect r = ParseFloatRect(text);
    // The centre decides the cell: with columns 2 wide from 0, a rectangle at 2 of width 2 has its
    // centre at 3, which is 1.5 cells, so column 1.
    const double cx = ((2 * r.x + r.width) / 2 - minX) / cellWidth;
    const double cy = ((2 * r.y + r.height) / 2 - minY) / cellHeight;
    // A centre outside the grid has no cell to mark.
    if (cx < 0 || cy < 0) continue;
    // Truncation comes after the sign test, since -0.5 would otherwise become cell 0.
    const int column = Trunc(cx);
    const int row = Trunc(cy);
    if (column >= columns || row >= rows) continue;
    cells[column + qsizetype(columns) * row] = true;
  }
  return cells;
}
