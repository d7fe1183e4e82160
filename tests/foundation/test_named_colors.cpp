/*
 * Checks the table of named colours from both ends: by row index, and through the lookups from
 * name to value and from value to name. One test walks the whole table and collects what it has
 * seen in two sets, one pins chosen rows, and one feeds near misses that must come back empty. The
 * two lookups can only invert each other while names and values are both unique, so the walk tests
 * both.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "TestSupport.h"
#include "foundation/u_NamedColors.h"
#include "foundation/u_StrCase.h"

TEST(NamedColors, TableIsOrderedUniqueAndWellFormed) {
  const QRegularExpression valueForm(QStringLiteral("^#[0-9A-F]{6}$"));
  QSet<QString> names, values;
  for (int i = 0; i < NAMED_COLOR_COUNT; ++i) {
    const QString name = NamedColorRowName(i);
    const QString value = NamedColorRowValue(i);
    SCOPED_TRACE(name.toStdString());
    EXPECT_FALSE(name.isEmpty());
    EXPECT_TRUE(valueForm.match(value).hasMatch()) << value.toStdString();
    EXPECT_FALSE(names.contains(name));
    EXPECT_FALSE(values.contains(value)) << value.toStdString();
    names.insert(name);
    values.insert(value);
    if (i > 0) {
      // Strictly below zero, so neighbours that compare as equal fail just like neighbours in the
      // wrong order.
      EXPECT_LT(CompareText(NamedColorRowName(i - 1), name), 0);
    }
    // Both lookups lead back to the row.
    EXPECT_EQ(NamedColorValue(name), value);
    EXPECT_EQ(NamedColorName(value), name);
  }
  // The indexes just before the first row and just past the last give a row of empty strings. A
  // null pointer would fail, because EXPECT_STREQ tells null from empty.
  EXPECT_STREQ(NamedColorRow(-1).Name, "");
  EXPECT_STREQ(NamedColorRow(NAMED_COLOR_COUNT).Value, "");
}

TEST(NamedColors, KnownRowsAndValues) {
  struct Row {
    int index;  // -1: anywhere
    const char* name;
    const char* value;
  } rows[] = {
      {0, "Absolute Zero", "#0048BA"},   {1, "Aero", "#7CB9E8"},
      {39, "Black", "#000000"},          {53, "Blue", "#0000FF"},
      {374, "Gray", "#808080"},          {809, "Red", "#FF0000"},
      {1047, "White", "#FFFFFF"},        {1067, "Yellow", "#FFFF00"},
      {1105, "Zomp", "#39A78E"},         {-1, "Tenn\u00E9", "#CD5700"},
      {-1, "Caf\u00E9 Noir", "#4B3621"}, {-1, "Big Dip O\u2019ruby", "#9C2542"},
  };
  for (const Row& r : rows) {
    // Some names hold an accented letter or a curly apostrophe, so they are read as UTF-8; the
    // values are plain ASCII.
    const QString name = QString::fromUtf8(r.name);
    if (r.index >= 0) {
      EXPECT_EQ(NamedColorRowName(r.index), name);
    }
    EXPECT_EQ(NamedColorValue(name), QLatin1String(r.value));
    EXPECT_EQ(NamedColorName(QLatin1String(r.value)), name);
  }
}

TEST(NamedColors, LookupsAreExact) {
  struct Miss {
    const char* name;
    const char* value;
  } misses[] = {
      {"zomp", "#000001"},   // case counts in names
      {"Zomp ", "#0048ba"},  // and in values: lower-case digits find nothing
      {"", ""},
      {"Blue (alice)", "0048BA"},
  };
  // A name that merely starts with a known name, up to an embedded NUL.
  EXPECT_TRUE(NamedColorValue(QString::fromLatin1("Zomp\0x", 6)).isEmpty());
  for (const Miss& m : misses) {
    EXPECT_TRUE(NamedColorValue(QString::fromLatin1(m.name)).isEmpty()) << m.name;
    EXPECT_TRUE(NamedColorName(QString::fromLatin1(m.value)).isEmpty()) << m.value;
  }
}
