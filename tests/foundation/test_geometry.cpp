/*
 * Checks distances, orientation, triangle hits, rectangle texts, text clean-up and the splitting
 * of a card count into ranges. The tests share no state; those with many inputs loop over a local
 * table and print the failing input.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Geometry.h"

TEST(Geometry, DistancesAndOrientation) {
  EXPECT_DOUBLE_EQ(PointDistance(QPoint(0, 0), QPoint(3, 4), true), 5.0);
  // With true the result is the straight line, with false the sum of both sides: 3 + 4 = 7,
  // whatever their signs.
  EXPECT_DOUBLE_EQ(PointDistance(QPoint(0, 0), QPoint(3, -4), false), 7.0);
  // The full int span does not fit an int, so the difference needs a wider type.
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  EXPECT_DOUBLE_EQ(PointDistance(QPoint(small, 0), QPoint(big, 0), false), 4294967295.0);  // no overflow
  EXPECT_DOUBLE_EQ(PointDistanceF(QPointF(0.5, 0), QPointF(0, 0.5), false), 1.0);
  EXPECT_EQ(OrientationSign(0, 0, 1, 0, 0, 1), 1);
  // Swapping the last two points reverses the turn and so the sign.
  EXPECT_EQ(OrientationSign(0, 0, 0, 1, 1, 0), -1);
  EXPECT_EQ(OrientationSign(0, 0, 1, 1, 2, 2), 0);
}

TEST(Geometry, PointInTriangle) {
  struct Case {
    double px, py;
    bool inside;
  } cases[] = {
      {1, 1, true},  {5, 0, false},  // on an edge
      {0, 0, false},                 // a vertex
      {5, 5, false}, {-1, 1, false},
  };
  for (const Case& c : cases) {
    // Both windings answer the same.
    EXPECT_EQ(PointInTriangle(c.px, c.py, 0, 0, 10, 0, 0, 10), c.inside) << c.px << "," << c.py;
    EXPECT_EQ(PointInTriangle(c.px, c.py, 0, 0, 0, 10, 10, 0), c.inside) << c.px << "," << c.py;
  }
}

TEST(Geometry, RectangleText) {
  struct Case {
    QString text;
    int l, t, r, b;
  } cases[] = {
      {"10, 20, 30, 40", 10, 20, 30, 40},
      {"10 20 30 40", 10, 20, 30, 40},
      {"1,2,3", 0, 0, 0, 0},
      {"5,6x,7,8", 5, 6, 7, 8},
      {"x,-3y,99999999999,8,9", 0, -3, 2147483647, 8},
      {"\"1\",2,3,4", 1, 2, 3, 4},
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that all four values are written, even when the text gives only zeros.
    int l = -1, t = -1, r = -1, b = -1;
    // Too few numbers zero the whole rectangle, extra ones are ignored, and too large ones stop at
    // the int maximum.
    TextToRect(c.text, l, t, r, b);
    EXPECT_EQ(QList<int>({l, t, r, b}), QList<int>({c.l, c.t, c.r, c.b})) << c.text.toStdString();
  }
  EXPECT_EQ(RectToText(1, -2, 3, 4), QStringLiteral("1,-2,3,4"));
}

TEST(Geometry, TextOperations) {
  EXPECT_EQ(RepeatString(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
  EXPECT_EQ(RepeatString(QStringLiteral("ab"), 0), QString());
  EXPECT_EQ(RepeatString(QStringLiteral("ab"), -2), QString());
  // The full text would have 4000000000 characters, so the length is capped.
  EXPECT_EQ(RepeatString(QStringLiteral("ab"), 2000000000).size(), MaxBuiltTextLength);
  EXPECT_EQ(StripLineBreaks(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("abcd"));
  // Only the pair \r\n gets a tag, and the break itself stays.
  EXPECT_EQ(LineBreaksToBr(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a<br>\r\nb\nc\rd"));
  EXPECT_EQ(KeepChars(QStringLiteral("a1b2"), QStringLiteral("0123456789")), QStringLiteral("12"));
  EXPECT_EQ(RemoveChars(QStringLiteral("a1b2"), QStringLiteral("0123456789")), QStringLiteral("ab"));
}

TEST(Geometry, SplitsCardsIntoParts) {
  struct Case {
    int cards, parts;
    QString ranges;
  } cases[] = {
      {10, 3, "1-3,4-6,7-10"}, {2, 3, "1-1,2-2"},  // never more parts than cards: no "1-0" parts
      {1, 1, "1-1"},           {5, 0, "1-5"},     {0, 3, ""}, {-4, 2, ""},
  };
  // 10 cards in 3 parts give 10 div 3 = 3 each, and the last part takes the remainder: 7-10. Zero
  // parts count as one.
  for (const Case& c : cases) {
    EXPECT_EQ(SplitRangeParts(c.cards, c.parts).ToQStringList().join(QLatin1Char(',')), c.ranges)
        << c.cards << " cards in " << c.parts;
  }
}
