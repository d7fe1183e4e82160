/*
 * Turns an edge pattern into a list of dash lengths. A pattern with a digit in it is read as sizes
 * separated by white space; without one, its letters are merged into runs of marks and spaces.
 * EdgeDashes makes that choice and is the entry to both readings.
 */
#include "deck/u_TDeck.h"

#include <QRegularExpression>

#include "deck/u_EdgeDashes.h"
#include <algorithm>

#include "foundation/u_Limits.h"

QVector<quint32> ParseEdgePattern(const QString& pattern, int width) {
  QString p = pattern.isEmpty() ? QStringLiteral("OS") : pattern;
  // The pattern always starts with a mark; an all-space pattern has none.
  for (int turns = 0; turns < p.size() && p.startsWith(QLatin1Char('S')); ++turns) p = p.mid(1) + QLatin1Char('S');
  const quint32 dash = quint32(2 * qMax(width, 0));
  // S is the only space letter; one that is neither O nor S is a mark of dash length. With width
  // 3, "SOO" turns to "OOS" and gives 2, 6.
  auto length = [&](QChar c) { return c == QLatin1Char('O') ? 1u : dash; };
  QVector<quint32> dashes;
  dashes.append(length(p[0]));
  for (int i = 1; i < p.size(); ++i) {
    const bool space = p[i] == QLatin1Char('S');
    const bool previousSpace = p[i - 1] == QLatin1Char('S');
    if (space == previousSpace)
      dashes.last() += length(p[i]);
    else
      dashes.append(length(p[i]));
  }
  return dashes;
}

bool IsEdgeLengthPattern(const QString& pattern) {
  return std::any_of(pattern.begin(), pattern.end(), [](QChar c) { return c.isDigit(); });
}

QStringList EdgeLengthItems(const QString& pattern) {
  static const QRegularExpression separators(QStringLiteral("\\s+"));
  return pattern.split(separators, Qt::SkipEmptyParts);
}

QVector<quint32> EdgeDashes(const TLineContext& line, const QString& pattern, int width, bool onCanvas) {
  if (!IsEdgeLengthPattern(pattern)) return ParseEdgePattern(pattern, width);
  QVector<quint32> dashes;
  for (const QString& item : EdgeLengthItems(pattern)) {
    if (dashes.size() == MaxEdgeDashes) break;
    // The lower bound 0 keeps a negative size from wrapping to a huge unsigned length.
    dashes.append(quint32(std::clamp(line.SizeTextToPixelX(item, onCanvas), 0, MaxPixelReach)));
  }
  return dashes;
}
