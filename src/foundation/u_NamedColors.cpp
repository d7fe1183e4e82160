/*
 * Looks colours up in a generated table by row number, name or value, with a bounds check for rows
 * and a linear scan for texts.
 */
#include "foundation/u_NamedColors.h"

#include <QByteArray>
#include <iterator>

#include "resources/named_colors.inc"

// Stops the build when the generated rows and the constant disagree, since NamedColorRow checks
// its index against the constant alone.
static_assert(std::size(NamedColors) == NAMED_COLOR_COUNT);

namespace {
// Lives as long as the program, because NamedColorRow hands out a reference to it.
const TDefaultColor kBlankColor{"", ""};
}

const TDefaultColor& NamedColorRow(int index) {
  return index >= 0 && index < NAMED_COLOR_COUNT ? NamedColors[index] : kBlankColor;
}

QString NamedColorRowName(int index) {
  return QString::fromUtf8(NamedColorRow(index).Name);
}

QString NamedColorRowValue(int index) {
  return QString::fromLatin1(NamedColorRow(index).Value);
}

QString NamedColorValue(const QString& name) {
  if (name.isEmpty()) return QString();
  const QByteArray utf8 = name.toUtf8();
  for (const TDefaultColor& c : NamedColors)
    if (utf8 == c.Name)  // whole texts: an embedded NUL does not end the compare
      return QString::fromLatin1(c.Value);
  return QString();
}

QString NamedColorName(const QString& value) {
  if (value.isEmpty()) return QString();
  for (const TDefaultColor& c : NamedColors)
    if (value == QLatin1StringView(c.Value)) return QString::fromUtf8(c.Name);
  return QString();
}
