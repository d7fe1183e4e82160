/*
 * Turns copy lines into a table of card slots and resolves what each slot finally shows. The
 * planners read their ranges through CopyRangeCards and write with TCopyPlan::Set, which refuses
 * slots outside the deck, so Reset must have sized the plan first. Card numbers count from 1,
 * while slots and `position` count from 0. PlanDuplex and PlanFold move the caller's position and
 * sheet counters on, so their lines have to be planned in the order written. FinalSource and
 * CircleLines read the table afterwards.
 */
#include "engine/cardloop/u_CopyPlan.h"

#include <algorithm>
#include <climits>

#include "foundation/u_Float.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_String.h"

void TCopyPlan::Reset(int cardCount) {
  const int n = std::max(cardCount, 0);
  Source = QVector<int>(n, 0);
  Turned = QVector<bool>(n, false);
  Key = QVector<QString>(n);
  Line = QVector<int>(n, 0);
}

// A later write to the same slot replaces the earlier one, source, turn and line together. Key is
// left as it is.
bool TCopyPlan::Set(int slot, int source, bool turned, int line) {
  if (slot < 0 || slot >= Count()) return false;
  Source[slot] = source;
  Turned[slot] = turned;
  Line[slot] = line;
  return true;
}

// With card 1 taking 2 and card 2 taking 3, FinalSource(1) is 3; a card without a copy gives its
// own number. With 3 taking 1 and cards 1 and 2 taking each other, FinalSource(3) is 1 and
// FinalSource(1) is 0. A source outside the deck ends the chain and is returned as it stands.
int TCopyPlan::FinalSource(int card) const {
  // Followed naively, a chain that runs into a circle ("1-2,2-1") never
  // ends. A card of the circle keeps its own image; a card whose chain
  // only leads into the circle gets the image of the first card met there.
  QVector<int> chain;
  int source = card;
  while (source >= 1 && source <= Count() && Source[source - 1] != 0) {
    const int seen = int(chain.indexOf(source));
    if (seen >= 0) return chain[seen] == card ? 0 : chain[seen];
    chain.append(source);
    source = Source[source - 1];
  }
  return source;
}

QVector<int> TCopyPlan::CircleLines(int card) const {
  QVector<int> lines;
  int source = card;
  // Once round the circle at most.
  for (int steps = 0; steps < Count(); ++steps) {
    if (source < 1 || source > Count() || Source[source - 1] == 0) break;
    if (Line[source - 1] > 0) lines.append(Line[source - 1]);
    source = Source[source - 1];
    if (source == card) break;
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

int ParseIntParam(const QString& text, int lineNumber, QString& message) {
  int value = 0;
  if (TryStrToInt(text, value)) return value;
  // Only the first bad value of a line is kept. The 0 returned is harmless as a destination, since
  // slot -1 is refused, and as a source or a back it means none.
  if (message.isEmpty())
    message = QString::number(lineNumber) + QStringLiteral(": integer value is not valid <") + text +
              QLatin1Char('>');
  return 0;
}

QVector<int> CopyRangeCards(const QString& range, int lineNumber, QString& message) {
  const TStringList items = ExpandRange(ApplyRangePermutation(range), false);
  QVector<int> cards;
  cards.reserve(items.Count());
  for (int i = 0; i < items.Count(); ++i) cards.append(ParseIntParam(Trim(items[i]), lineNumber, message));
  return cards;
}

QString PlanCopyCard(int lineNumber, const QString& destinations, const QString& sources, bool turned,
                     TCopyPlan& plan) {
  QString message;
  const QVector<int> to = CopyRangeCards(destinations, lineNumber, message);
  const QVector<int> from = CopyRangeCards(sources, lineNumber, message);
  // Without this the modulo below would divide by zero.
  if (from.isEmpty()) return message;
  // Destinations 1 to 5 with sources 8 and 9 receive 8, 9, 8, 9, 8.
  for (int i = 0; i < to.size(); ++i) plan.Set(to[i] - 1, from[i % from.size()], turned, lineNumber);
  return message;
}

namespace {

// The two lists of a DUPLEX or FOLD line, the longer one driving.
struct TPairs {
  QVector<int> fronts;
  QVector<int> backs;
  // One empty list gives no pairs at all, which keeps Front and Back from taking a modulo by zero.
  int Count() const { return fronts.isEmpty() || backs.isEmpty() ? 0 : int(std::max(fronts.size(), backs.size())); }
  int Front(int i) const { return fronts[i % fronts.size()]; }
  int Back(int i) const { return backs[i % backs.size()]; }
};

// Slots become card numbers here: slots 9 to 20 give "10-21".
QString AddedRange(int first, int lastSlot) {
  return QString::number(first + 1) + QLatin1Char('-') + QString::number(lastSlot + 1);
}

}  // namespace

// On sheets of 3 x 3, front 12 is place 3 of the second sheet: sheet is 18, so Front is 21, and
// its back lies at 18 + 9 + 3 + 2 = 32, the last column of the same row.
TDuplexPlaces DuplexPlaces(qint64 n, int columns, int rows) {
  const qint64 c = std::max(columns, 1);
  const qint64 perSheet = c * std::max(rows, 1);
  const qint64 sheet = 2 * perSheet * (n / perSheet);
  const qint64 k = n % perSheet;
  return {sheet + k, sheet + perSheet + (k - k % c) + (c - 1 - k % c)};
}

qint64 DuplexAddedCards(const QVector<TDuplexLineCards>& lines, int columns, int rows) {
  const qint64 c = std::max(columns, 1);
  const qint64 perSheet = c * std::max(rows, 1);
  qint64 placed = 0;
  // A maximum over the lines, because a later line can end before an earlier line's backs. On 3 x
  // 3, one front with a back needs 12 cards, and a further front without one leaves it at 12.
  qint64 end = 0;
  for (const TDuplexLineCards& line : lines) {
    if (line.Fronts <= 0) continue;
    const qint64 last = placed + line.Fronts - 1;
    end = std::max(end, DuplexPlaces(last, columns, rows).Front + 1);
    if (line.Backs) {
      // The last back of the line is behind the front of the last row the
      // line reaches that stands furthest left: its own first front there,
      // or the row's first place.
      const qint64 rowStart = last - last % perSheet % c;
      end = std::max(end, DuplexPlaces(std::max(placed, rowStart), columns, rows).Back + 1);
    }
    placed = last + 1;
  }
  return end;
}

QString PlanDuplex(int lineNumber, const QString& fronts, const QString& backs, TDuplexSheet& sheet,
                   QString& added, TCopyPlan& plan, int& position, int copies, int columns, int rows) {
  QString message;
  TPairs pairs{CopyRangeCards(fronts, lineNumber, message), CopyRangeCards(backs, lineNumber, message)};
  const int perSheet = std::max(columns, 1) * std::max(rows, 1);
  // Once a sheet is full, position already stands behind its page of backs. Going back one page
  // puts those backs into this line's range: on 3 x 3 from slot 0, the ninth front moves position
  // to 18 and the next line's range starts at slot 9.
  const int start = sheet.Turned ? position - perSheet : position;
  int lastSlot = start - 1;
  auto write = [&](qint64 slot, int card) {
    // The limit is tested before narrowing to int, and only accepted writes extend the range.
    if (slot <= INT_MAX && plan.Set(int(slot), card, false, lineNumber)) lastSlot = std::max(lastSlot, int(slot));
  };
  for (int i = 0; i < pairs.Count(); ++i) {
    const int f = pairs.Front(i);
    const int b = pairs.Back(i);
    for (int n = 0; n < copies; ++n) {
      write(position, f);
      // Every front takes its place on the sheet, with a back or without.
      const TDuplexPlaces places = DuplexPlaces(sheet.Placed, columns, rows);
      // Only the distance from front to back is taken from the layout, because the first DUPLEX
      // card may stand at any slot: on 3 x 3 with position 20 and an empty sheet, the back goes to
      // slot 31.
      if (b != 0) write(qint64(position) + places.Back - places.Front, b);
      // Set anew for each front, so it is true only right after the last place of a page was
      // filled.
      sheet.Turned = ++sheet.Placed >= perSheet;
      if (sheet.Turned) {
        position += perSheet;
        sheet.Placed = 0;
      }
      ++position;
    }
  }
  added = AddedRange(start, lastSlot);
  return message;
}

QString PlanFold(bool horizontal, int lineNumber, const QString& fronts, const QString& backs, int& row, int& column,
                 QString& added, TCopyPlan& plan, int copies, int& position, int columns, int rows) {
  // Both checks come before anything is changed, so a refused line leaves the counters, `position`
  // and `added` as they were.
  if (horizontal && rows % 2 != 0)
    return QString::number(lineNumber) + QStringLiteral(": FOLD can only be used with an even number of rows of cards");
  if (!horizontal && columns % 2 != 0)
    return QString::number(lineNumber) +
           QStringLiteral(": FOLD can only be used with an even number of columns of cards");
  QString message;
  TPairs pairs{CopyRangeCards(fronts, lineNumber, message), CopyRangeCards(backs, lineNumber, message)};
  const int start = position;
  int lastSlot = start - 1;
  const int c = std::max(columns, 1);
  const int halfRows = std::max(rows / 2, 1);
  const int halfColumns = std::max(columns / 2, 1);
  auto write = [&](int slot, int card, bool turned) {
    if (plan.Set(slot, card, turned, lineNumber)) lastSlot = std::max(lastSlot, slot);
  };
  for (int i = 0; i < pairs.Count(); ++i) {
    const int f = pairs.Front(i);
    const int b = pairs.Back(i);
    for (int n = 0; n < copies; ++n) {
      // Kept because position moves on before the jumps below are worked out from this slot.
      const int slot = position;
      write(slot, f, false);
      if (horizontal) {
        // With 4 rows of 3, row 1 is 9 slots from its mirrored row 4 and row 2 is 3 slots from row
        // 3; the column stays the same.
        if (b != 0) write(slot + c * (rows - 2 * row + 1), b, true);
        ++position;
        if (column < c) {
          ++column;
        } else {
          column = 1;
          if (row < halfRows) {
            ++row;
          } else {
            // Skips the half that holds the backs: with 4 rows of 3, the last front at slot 5
            // leads to slot 12, the next sheet.
            position = c * rows / 2 + slot + 1;
            row = 1;
          }
        }
      } else {
        // With 4 columns, column 1 pairs with the slot 3 further on and column 2 with the next
        // one.
        if (b != 0) write(slot + c - 2 * column + 1, b, false);
        ++position;
        if (column < halfColumns) {
          ++column;
        } else {
          // Jumps over the backs to the next row: with 4 columns, slot 1 leads to slot 4. The row
          // counter plays no part in a vertical fold.
          position = columns / 2 + slot + 1;
          column = 1;
        }
      }
    }
  }
  added = AddedRange(start, lastSlot);
  return message;
}
