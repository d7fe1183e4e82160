/*
 * Finds where equal items land when they fill an area line by line, and cuts text into a
 * near-square block. Both rectangle functions go through Fit, which settles the item size, turns
 * size and spacing into steps, derives the items per line and then shifts the result for
 * alignment. The slot counters repeat the whole-pixel step and the items-per-line formula, so the
 * two must change together.
 */
#include "u_Function_Grid.h"

#include <QSet>
#include <algorithm>
#include <cmath>

#include "u_Math.h"
#include "u_StrCase.h"

namespace {

int IntStep(double spacing, int size) {
  // The tiny addend keeps a product that should be whole from landing just below it and losing a
  // pixel in the truncation. Spacing 150 of 25 pixels is 37.5 and gives 37.
  return spacing == 100 ? size : Trunc(spacing * size / 100.0 + 0.000000001);
}

void SetError(QString* error) {
  if (error) *error = ZeroGridStepMessage();
}

// Items in row (column) `line` of c places: every later item, or the distinct
// shown positions that fall in it.
int ItemsInLine(const TItemGrid& g, int line, int c, int before, int position) {
  // With 10 items, 4 places and position 9, nothing lies before it and two items remain, so the
  // line holds 2.
  if (!g.shown) return std::min(c, before + g.count - position + 1);
  QSet<int> seen;
  for (int v : *g.shown) {
    if (v != 0 && (v - 1) / c == line) seen.insert(v);
  }
  return int(seen.size());
}

bool Fit(const TItemGrid& g, int a, TRect& rect, QString* error, bool floating) {
  const int n = g.count;
  const double halfW = g.itemWidth / 2.0;
  const double halfH = g.itemHeight / 2.0;

  // These counts matter only for fitWidth and fitHeight, where they divide the area; the real
  // items per line come from the steps below. At least 1 keeps that division valid for an empty
  // grid.
  int cols, rows;
  if (g.inLine) {
    cols = g.vertical ? 1 : std::max(n, 1);
    rows = g.vertical ? std::max(n, 1) : 1;
  } else {
    const TGridSize sq = NearSquareGrid(n);
    cols = g.vertical ? sq.rows : sq.columns;
    rows = g.vertical ? sq.columns : sq.rows;
    if (!floating && (double(g.areaWidth) < double(g.itemWidth) * cols ||
                      double(g.areaHeight) < double(g.itemHeight) * rows)) {
      const TGridSize flow = FlowGrid(n, g.areaWidth, g.itemWidth);
      cols = std::max(flow.columns, 1);
      rows = std::max(flow.rows, 1);
    }
  }

  int itemW = g.itemWidth;
  int itemH = g.itemHeight;
  if (g.fitWidth) itemW = Round(double(g.areaWidth) / cols);
  if (g.fitHeight) itemH = Round(double(g.areaHeight) / rows);
  if (itemW == 0 || itemH == 0) return false;

  double hStep, vStep, hOff, vOff;
  if (floating) {
    hStep = g.hSpacing == 100 ? itemW : g.hSpacing * itemW / 100.0 + 0.000000001;
    vStep = g.vSpacing == 100 ? itemH : g.vSpacing * itemH / 100.0 + 0.000000001;
    hOff = (hStep - itemW) / 2;
    vOff = (vStep - itemH) / 2;
  } else {
    hStep = IntStep(g.hSpacing, itemW);
    vStep = IntStep(g.vSpacing, itemH);
    hOff = Div(int(hStep) - itemW, 2);
    vOff = Div(int(vStep) - itemH, 2);
  }
  // A step of 0 would make every row hold endless items.
  if ((g.vertical ? vStep : hStep) <= 0) {
    SetError(error);
    return false;
  }

  // One percent of slack lets a line take an item that overshoots slightly: 300 pixels hold 3
  // steps of 101. The floating form rounds to the nearest count, so it also takes 3 steps of 110
  // where whole pixels give 2.
  auto perLine = [floating](int length, double step) {
    return floating ? Round(length * 1.01 / step) : Round(length * 1.01) / int(step);
  };
  auto half = [floating](double v) { return floating ? v / 2 : double(Trunc(v) / 2); };
  const bool hCenter = SameText(g.hAlign, QStringLiteral("CENTER"));
  const bool hRight = SameText(g.hAlign, QStringLiteral("RIGHT"));
  const bool vCenter = SameText(g.vAlign, QStringLiteral("CENTER"));
  const bool vBottom = SameText(g.vAlign, QStringLiteral("BOTTOM"));

  // Items fill lines along the flow (rows for horizontal flow, columns for
  // vertical flow); the lines stack across it.
  const int c = g.vertical ? perLine(g.areaHeight, vStep) : perLine(g.areaWidth, hStep);
  // Guards the divisions by c below; no message is set here.
  if (c <= 0) return false;
  const int line = (a - 1) / c;
  const int along = (a - 1) % c;
  const int usedLines = (n - 1) / c + 1;
  const int inLine = ItemsInLine(g, line, c, along, a);
  const int across = g.reversed ? usedLines - line - 1 : line;
  const int xIndex = g.vertical ? across : along;
  const int yIndex = g.vertical ? along : across;
  // Along the flow a line is aligned by its own items: a last row of 2 in 400 pixels with steps of
  // 100 moves 100 when centred. Across the flow the used lines move as one block.
  const int xCount = g.vertical ? usedLines : inLine;
  const int yCount = g.vertical ? inLine : usedLines;
  double hMove = 0, vMove = 0;
  if (hCenter) hMove = half(g.areaWidth - xCount * hStep);
  else if (hRight) hMove = g.areaWidth - xCount * hStep;
  if (vCenter) vMove = half(g.areaHeight - yCount * vStep);
  else if (vBottom) vMove = g.areaHeight - yCount * vStep;
  double left = g.areaLeft + hMove + xIndex * hStep;
  double top = g.areaTop + vMove + yIndex * vStep;
  left += hOff;
  top += vOff;
  double right = left + itemW;
  double bottom = top + itemH;
  // A fitted cell keeps the item's own size, centred in it.
  if (g.fitWidth) {
    const double middle = (left + right) / 2;
    left = middle - halfW;
    right = middle + halfW;
  }
  if (g.fitHeight) {
    const double middle = (top + bottom) / 2;
    top = middle - halfH;
    bottom = middle + halfH;
  }
  // Written only on success; a failed call leaves rect as it was.
  rect = {Round(left), Round(top), Round(right), Round(bottom)};
  return true;
}

int Slots(int itemsPlusOne, int areaWidth, int areaHeight, bool horizontal, int hStep, int vStep, QString* error) {
  const int step = horizontal ? hStep : vStep;
  if (step <= 0) {
    SetError(error);
    return 0;
  }
  // 400 pixels and steps of 100 give 4 places; itemsPlusOne 7 means 6 items placed, 2 of them in
  // the current row, so 2 places are free.
  const int c = Round((horizontal ? areaWidth : areaHeight) * 1.01) / step;
  if (c <= 0) return 0;
  const int k = (itemsPlusOne - 1) % c;
  return k == 0 ? 0 : c - k;
}

}  // namespace

TGridSize NearSquareGrid(int count) {
  if (count <= 1) return {1, 1};
  // The largest divisor not above the square root gives the pair with the
  // smallest difference.
  int d = int(std::sqrt(double(count)));
  while (d > 1 && count % d != 0) --d;
  return {count / d, d};
}

QString WrapTextSquare(const QString& text, bool wide, bool html) {
  const int n = int(text.size());
  TGridSize grid = NearSquareGrid(n);
  bool shortLine = false;
  // One row from 4 characters up means a prime length; one more is even, so it splits into at
  // least two rows.
  if (n >= 4 && grid.rows == 1) {
    grid = NearSquareGrid(n + 1);
    shortLine = true;
  }
  const int perLine = wide ? grid.columns : grid.rows;
  const int lines = wide ? grid.rows : grid.columns;
  // 7 characters take the grid of 8: wide gives lines of 3 and 4, otherwise 2, 1, 2 and 2.
  const int shortIndex = Trunc(lines / 2.0 + 0.5);
  QStringList parts;
  qsizetype pos = 0;
  for (int line = 1; line <= lines; ++line) {
    const int take = (shortLine && line == shortIndex) ? perLine - 1 : perLine;
    parts.append(text.mid(pos, take));
    pos += take;
  }
  return parts.join(html ? QStringLiteral("<br>") : QStringLiteral("\r\n"));
}

TGridSize FlowGrid(int count, int areaWidth, int itemWidth) {
  if (count <= 0) return {0, 0};
  // An item joins the row while (items in the row + 1) x width fits the area;
  // the first item of a row is placed even when it alone is wider.
  const int perRow = itemWidth <= 0 ? count : std::max(1, areaWidth / itemWidth);
  const int widest = std::min(count, perRow);
  return {widest, (count - 1) / perRow + 1};
}

QString ZeroGridStepMessage() {
  return QStringLiteral("Item size and spacing give a step of 0: no item can be placed");
}

int SlotsToRowEnd(int itemsPlusOne, int areaWidth, int areaHeight, bool horizontal, int vSpacing, int hSpacing,
                  int itemHeight, int itemWidth, QString* error) {
  // Slots takes the horizontal step first, while the parameters here name the vertical values
  // first.
  return Slots(itemsPlusOne, areaWidth, areaHeight, horizontal, IntStep(hSpacing, itemWidth),
               IntStep(vSpacing, itemHeight), error);
}

int SlotsToRowEndF(int itemsPlusOne, int areaWidth, int areaHeight, bool horizontal, double vSpacing,
                   double hSpacing, int itemHeight, int itemWidth, QString* error) {
  // The spacing may be fractional here, but the steps are still whole pixels.
  return Slots(itemsPlusOne, areaWidth, areaHeight, horizontal, IntStep(hSpacing, itemWidth),
               IntStep(vSpacing, itemHeight), error);
}

bool FitItemsInRect(const TItemGrid& grid, int position, TRect& rect, QString* error) {
  return Fit(grid, position, rect, error, false);
}

bool FitItemsInRectF(const TItemGrid& grid, int position, TRect& rect, QString* error) {
  return Fit(grid, position, rect, error, true);
}
