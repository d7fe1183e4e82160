#include "u_Function_CardCopies.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <climits>

#include "u_Float.h"
#include "u_Function_Convert.h"
#include "u_Function_Range.h"
#include "u_Function_String.h"
#include "u_TStringListD.h"

namespace {

// Reads whole numbers for one line and keeps the first complaint.
class TLineInts {
public:
  explicit TLineInts(int lineNumber) : line_(lineNumber) {}
  int Read(const QString& text) {
    int v = 0;
    if (TryStrToInt(text, v)) return v;
    if (message_.isEmpty())
      message_ = QString::number(line_) + QStringLiteral(": integer value is not valid <") + text + QLatin1Char('>');
    return 0;
  }
  void Complain(const QString& message) {
    if (message_.isEmpty()) message_ = QString::number(line_) + QStringLiteral(": ") + message;
  }
  const QString& Message() const { return message_; }

private:
  int line_;
  QString message_;
};

// The range's entries in the order written, each padded to 8 characters:
// "a#n" and "a-b" become their card numbers (either direction), other items
// stay as text and are read only when chosen.
QStringList ExpandPadded(const QString& range, TLineInts& ints) {
  const QString text = range.contains(QLatin1Char('$')) ? ApplyRangePermutation(range) : range;
  TStringList items;
  items.SetCommaText(text);
  QStringList out;
  auto span = [&out](int a, int b) {
    const int step = b >= a ? 1 : -1;
    for (qint64 k = a;; k += step) {
      // A span cannot make more copies than a range may name cards.
      if (out.size() >= MaxRangeCards) return;
      out.append(CardKey(int(k)));
      if (k == b) return;
    }
  };
  for (int i = 0; i < items.Count(); ++i) {
    const QString item = items[i];
    const qsizetype hash = item.indexOf(QLatin1Char('#'));
    const qsizetype dash = item.indexOf(QLatin1Char('-'));
    if (hash >= 0) {
      const int a = ints.Read(item.left(hash));
      const int n = ints.Read(item.mid(hash + 1));
      span(a, int(std::clamp<qint64>(qint64(a) + n - 1, INT_MIN, INT_MAX)));
    } else if (dash > 0) {
      span(ints.Read(item.left(dash)), ints.Read(item.mid(dash + 1)));
    } else {
      if (out.size() < MaxRangeCards) out.append(PadKey8(Trim(item)));
    }
  }
  return out;
}

bool IsCard(const QList<int>& cards, qint64 pos) { return pos >= 0 && pos < cards.size(); }

QString EmptyRangeMessage(const QString& directive) {
  return directive + QStringLiteral(" range names no card");
}

}  // namespace

QString PairCopyCards(int lineNumber, const QString& targetRange, const QString& sourceRange, bool turned,
                      QList<int>& copySources, QList<bool>& turnedFlags) {
  TLineInts ints(lineNumber);
  const QStringList targets = ExpandPadded(targetRange, ints);
  const QStringList sources = ExpandPadded(sourceRange, ints);
  if (sources.isEmpty()) {
    if (!targets.isEmpty()) ints.Complain(EmptyRangeMessage(QStringLiteral("COPYCARD")));
    return ints.Message();
  }
  // The first occurrence of a card in the target range decides its source.
  QHash<QString, int> firstAt;
  for (int p = 0; p < targets.size(); ++p) {
    if (!firstAt.contains(targets[p])) firstAt.insert(targets[p], p);
  }
  for (int k = 1; k <= copySources.size(); ++k) {
    const auto it = firstAt.constFind(CardKey(k));
    if (it == firstAt.constEnd()) continue;
    copySources[k - 1] = ints.Read(sources[it.value() % sources.size()]);
    if (k - 1 < turnedFlags.size()) turnedFlags[k - 1] = turned;
  }
  return ints.Message();
}

namespace {

// Pairs entry i of the longer list with entry i modulo the size of the
// shorter one; false (with the message) when one list is empty and the
// other is not.
bool PairEntries(const QStringList& fronts, const QStringList& backs, TLineInts& ints, const QString& directive,
                 QList<std::pair<int, int>>& pairs) {
  if (fronts.isEmpty() || backs.isEmpty()) {
    if (!fronts.isEmpty() || !backs.isEmpty()) ints.Complain(EmptyRangeMessage(directive));
    return false;
  }
  const qsizetype count = std::max(fronts.size(), backs.size());
  for (qsizetype i = 0; i < count; ++i) {
    const int e = ints.Read(fronts[i % fronts.size()]);
    const int f = ints.Read(backs[i % backs.size()]);
    pairs.append({e, f});
  }
  return true;
}

bool PageHasCards(int columns, int rows, TLineInts& ints, const QString& directive) {
  if (columns >= 1 && rows >= 1) return true;
  ints.Complain(directive + QStringLiteral(" needs at least one row and one column of cards on the page"));
  return false;
}

}  // namespace

QString PairDuplexCards(int lineNumber, const QString& frontRange, const QString& backRange, TPairingState& state,
                        QList<int>& copySources, int copiesPerPair, int columns, int rows, QString& outputRange) {
  TLineInts ints(lineNumber);
  outputRange.clear();
  if (!PageHasCards(columns, rows, ints, QStringLiteral("DUPLEX"))) return ints.Message();
  QList<std::pair<int, int>> pairs;
  if (!PairEntries(ExpandPadded(frontRange, ints), ExpandPadded(backRange, ints), ints, QStringLiteral("DUPLEX"),
                   pairs))
    return ints.Message();
  const qint64 perPage = qint64(columns) * rows;
  const int first = state.pos + 1;
  qint64 highest = state.pos - 1;
  for (const auto& [front, back] : pairs) {
    for (int copy = 0; copy < copiesPerPair; ++copy) {
      if (IsCard(copySources, state.pos)) {
        copySources[state.pos] = front;
        highest = std::max<qint64>(highest, state.pos);
      }
      // Every front takes its place on the page, with a back or without, so
      // that the backs of other lines stay behind their own fronts.
      state.duplexColumn = state.duplexColumn % columns + 1;
      if (back != 0) {
        // The same row of the next page, in the mirrored column.
        const qint64 backPos = state.pos + perPage + columns - 2 * state.duplexColumn + 1;
        if (IsCard(copySources, backPos)) {
          copySources[backPos] = back;
          highest = std::max(highest, backPos);
        }
      }
      if (++state.duplexFronts == perPage) {
        state.pos += int(perPage);
        state.duplexFronts = 0;
      }
      ++state.pos;
    }
  }
  outputRange = QString::number(first) + QLatin1Char('-') + QString::number(highest + 1);
  return ints.Message();
}

QString PairFoldCards(TFoldDirection direction, int lineNumber, const QString& frontRange, const QString& backRange,
                      TPairingState& state, QList<int>& copySources, QList<bool>& turnedFlags, int columns, int rows,
                      QString& outputRange) {
  TLineInts ints(lineNumber);
  outputRange.clear();
  const bool byRows = direction == TFoldDirection::Rows;
  if (byRows && rows % 2 != 0) {
    ints.Complain(QStringLiteral("FOLD can only be used with an even number of rows of cards"));
    return ints.Message();
  }
  if (!byRows && columns % 2 != 0) {
    ints.Complain(QStringLiteral("FOLD can only be used with an even number of columns of cards"));
    return ints.Message();
  }
  if (!PageHasCards(columns, rows, ints, QStringLiteral("FOLD"))) return ints.Message();
  QList<std::pair<int, int>> pairs;
  if (!PairEntries(ExpandPadded(frontRange, ints), ExpandPadded(backRange, ints), ints, QStringLiteral("FOLD"), pairs))
    return ints.Message();
  const int first = state.pos + 1;
  qint64 highest = state.pos - 1;
  int row = 1, column = 1;
  for (const auto& [front, back] : pairs) {
    if (IsCard(copySources, state.pos)) {
      copySources[state.pos] = front;
      highest = std::max<qint64>(highest, state.pos);
    }
    if (back != 0) {
      // Rows: the mirrored row in the lower half, turned. Columns: the
      // mirrored column in the right half of the same row.
      const qint64 backPos = byRows ? state.pos + qint64(columns) * (rows - 2 * row + 1)
                                    : state.pos + columns - 2 * column + 1;
      if (IsCard(copySources, backPos)) {
        copySources[backPos] = back;
        if (byRows && backPos < turnedFlags.size()) turnedFlags[backPos] = true;
        highest = std::max(highest, backPos);
      }
    }
    ++state.pos;
    ++column;
    if (byRows) {
      if (column > columns) {
        column = 1;
        if (++row > rows / 2) {
          row = 1;
          state.pos += columns * rows / 2;
        }
      }
    } else if (column > columns / 2) {
      column = 1;
      state.pos += columns / 2;
    }
  }
  outputRange = QString::number(first) + QLatin1Char('-') + QString::number(highest + 1);
  return ints.Message();
}
