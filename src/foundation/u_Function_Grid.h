#pragma once

#include <QList>
#include <QString>

#include "foundation/TRect.h"

// Laying equal items out in a rectangle: ICONS, PATTERN, square text blocks,
// display sheets and the new-deck wizard share these. Lengths are whole pixels
// of the drawing bitmap; spacing is a percentage of the item size (100: items
// touch, 150: half an item between them).

struct TGridSize {
  int columns = 1;
  int rows = 1;
  bool operator==(const TGridSize&) const = default;
};

// Columns p and rows q with p * q = count, p >= q and p - q smallest;
// (1, 1) for a count of 1 or less.
TGridSize NearSquareGrid(int count);
// The text cut into a near-square block of lines (wide: more characters per
// line than lines), joined by "<br>" for HTML, else CR LF. A prime length of 4
// or more takes the grid of one more character with one line a character short.
QString WrapTextSquare(const QString& text, bool wide, bool html);
// Rows and the largest number of items in a row when the items flow into rows
// of the area width. An item wider than the area takes a row of its own.
TGridSize FlowGrid(int count, int areaWidth, int itemWidth);

// Message for an item size and spacing that give a step of 0 pixels: no item
// can be placed, and counting them would never end.
QString ZeroGridStepMessage();

// Free places left in the current row (column when not horizontal) after
// itemsPlusOne - 1 items; 0 at the start of a row. A step of 0 places nothing
// (0, with the message in error).
int SlotsToRowEnd(int itemsPlusOne, int areaWidth, int areaHeight, bool horizontal, int vSpacing, int hSpacing,
                  int itemHeight, int itemWidth, QString* error = nullptr);
int SlotsToRowEndF(int itemsPlusOne, int areaWidth, int areaHeight, bool horizontal, double vSpacing,
                   double hSpacing, int itemHeight, int itemWidth, QString* error = nullptr);

// What FitItemsInRect lays out.
struct TItemGrid {
  int count = 1;
  int areaLeft = 0;
  int areaTop = 0;
  int areaWidth = 0;
  int areaHeight = 0;
  int itemWidth = 0;
  int itemHeight = 0;
  double hSpacing = 100;  // percent of the item width
  double vSpacing = 100;  // percent of the item height
  QString hAlign;         // "LEFT", "CENTER", "RIGHT"
  QString vAlign;         // "TOP", "CENTER", "BOTTOM"
  bool inLine = false;    // all items in one row (one column for vertical flow)
  bool vertical = false;  // items fill columns first
  bool fitWidth = false;  // the column width follows from the area
  bool fitHeight = false; // the row height follows from the area
  bool reversed = false;  // rows from the bottom (columns from the right)
  // Positions actually shown (0 = none), or null when all are.
  const QList<int>* shown = nullptr;
};

// The rectangle (pixels) of item `position` (1-based) of the grid; false when
// no item fits (with the message in error for a zero step). The whole-number
// form steps in whole pixels and falls back to FlowGrid when the near-square
// grid does not fit; the F form steps in floating point and rounds at the end.
bool FitItemsInRect(const TItemGrid& grid, int position, TRect& rect, QString* error = nullptr);
bool FitItemsInRectF(const TItemGrid& grid, int position, TRect& rect, QString* error = nullptr);
