/*
 * Adds each batch of cells and characters to two running totals and refuses the book for good once
 * either passes its bound.
 */
#include "linkdata/u_WorkbookBudget.h"

#include <algorithm>

#include "foundation/u_Limits.h"

bool TWorkbookBudget::Add(qint64 cells, qint64 chars) {
  if (Refused()) return false;
  // The totals stop one past their bound, so that no sum can overflow.
  const auto grow = [](qint64& total, qint64 more, qint64 most) {
    // With a bound of 100 and a total of 90, adding 500 gives 90 + min(500, 11) = 101, just past
    // the bound. Negative amounts count as zero.
    total += std::min(std::max<qint64>(more, 0), most + 1 - total);
  };
  grow(cells_, cells, MaxWorkbookCells);
  grow(chars_, chars, MaxWorkbookTextChars);
  if (cells_ > MaxWorkbookCells)
    refusal_ = QStringLiteral("the sheets expand to more than %1 cells").arg(MaxWorkbookCells);
  else if (chars_ > MaxWorkbookTextChars)
    refusal_ = QStringLiteral("the cells expand to more than %1 characters of text").arg(MaxWorkbookTextChars);
  return !Refused();
}
