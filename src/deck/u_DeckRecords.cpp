#include "deck/u_DeckRecords.h"

#include <algorithm>
#include <cmath>

#include "foundation/u_Function_Grid.h"
#include "foundation/u_Function_Range.h"

void TDisplayData::ComputeGridByCards(bool factorize, double cellWidth, double cellHeight) {
  ComputeGrid(LastCard - FirstCard + 1, factorize, cellWidth, cellHeight);
}

void TDisplayData::ComputeGridByRange(bool factorize, double cellWidth, double cellHeight) {
  ComputeGrid(CountRangeItems(RangeText), factorize, cellWidth, cellHeight);
}

void TDisplayData::ComputeGrid(int count, bool factorize, double cellWidth, double cellHeight) {
  // A sheet always has one cell: an empty or reversed card span still saves a
  // (blank) sheet rather than dividing by zero when cards are placed.
  const int n = std::max(count, 1);
  if (Columns > 0) {
    GridColumns = Columns;
    GridRows = Rows > 0 ? Rows : (n + Columns - 1) / Columns;
  } else if (factorize) {
    const TGridSize grid = NearSquareGrid(n);
    GridColumns = grid.columns;
    GridRows = grid.rows;
  } else {
    GridColumns = int(std::ceil(std::sqrt(double(n))));
    GridRows = (n + GridColumns - 1) / GridColumns;
  }
  SheetWidth = GridColumns * cellWidth;
  SheetHeight = GridRows * cellHeight;
}
