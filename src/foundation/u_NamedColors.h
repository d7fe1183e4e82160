#pragma once

#include <QString>

// The named colours of the colour picker and of the new-deck wizard's colour
// labels: display names (a base name, often with a qualifier in parentheses,
// "Blue (Alice)") and their "#RRGGBB" values with upper-case digits. Names
// and values are unique; rows are in alphabetical order of their names,
// compared without regard to case. The rows are edited in
// src/resources/vocabulary/named_colors.tsv; the build generates them from
// there with tools/gen_vocabulary.py.

inline constexpr int NAMED_COLOR_COUNT = 1106;

struct TDefaultColor {
  const char* Name;   // UTF-8
  const char* Value;  // "#RRGGBB"
};

// Row 0..NAMED_COLOR_COUNT-1; a blank row outside.
const TDefaultColor& NamedColorRow(int index);
QString NamedColorRowName(int index);
QString NamedColorRowValue(int index);

// The value of the first row whose name equals the text exactly (case
// included); empty when no row does.
QString NamedColorValue(const QString& name);
// The name of the first row whose value equals the text exactly: "#0048ba"
// with lower-case digits finds nothing. Empty when no row matches.
QString NamedColorName(const QString& value);
