#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_Function_Grid.h"

namespace {

// Items of the size in an area at (0, 0), spacing 100 %, left and top aligned.
TItemGrid Grid(int count, int areaWidth, int areaHeight, int itemWidth, int itemHeight) {
  TItemGrid g;
  g.count = count;
  g.areaWidth = areaWidth;
  g.areaHeight = areaHeight;
  g.itemWidth = itemWidth;
  g.itemHeight = itemHeight;
  return g;
}

}  // namespace

TEST(Grid, NearSquareGrid) {
  struct Case {
    int n, columns, rows;
  } cases[] = {{12, 4, 3}, {16, 4, 4}, {7, 7, 1}, {0, 1, 1}, {1, 1, 1}, {-5, 1, 1}, {2, 2, 1},
               {1000000007, 1000000007, 1}, {30, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(NearSquareGrid(c.n), (TGridSize{c.columns, c.rows}));
  }
}

TEST(Grid, WrapTextSquare) {
  struct Case {
    const char* text;
    bool wide, html;
    const char* expected;
  } cases[] = {
      {"ABCDEF", true, false, "ABC\r\nDEF"},
      {"ABCDE", true, false, "AB\r\nCDE"},
      {"ABCDE", false, true, "AB<br>C<br>DE"},
      {"ABC", true, false, "ABC"},
      {"ABC", false, false, "A\r\nB\r\nC"},
      {"", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapTextSquare(QString::fromLatin1(c.text), c.wide, c.html), QString::fromLatin1(c.expected));
  }
}

TEST(Grid, FlowGrid) {
  EXPECT_EQ(FlowGrid(4, 100, 10), (TGridSize{4, 1}));
  EXPECT_EQ(FlowGrid(4, 25, 10), (TGridSize{2, 2}));
  EXPECT_EQ(FlowGrid(3, 5, 10), (TGridSize{1, 3}));  // wider than the area: a row each
  EXPECT_EQ(FlowGrid(5, 100, 0), (TGridSize{5, 1}));
  EXPECT_EQ(FlowGrid(0, 100, 10), (TGridSize{0, 0}));
}

TEST(Grid, SlotsToRowEndUsesTheOnePercentTolerance) {
  // Items of width 33: an area of 98 still holds 3 (round(98.98) = 99).
  struct Case {
    int itemsPlusOne, areaWidth, expected;
  } cases[] = {{1, 100, 0}, {2, 100, 2}, {4, 100, 0}, {5, 100, 2}, {2, 98, 2}, {3, 98, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.itemsPlusOne << " in " << c.areaWidth);
    EXPECT_EQ(SlotsToRowEnd(c.itemsPlusOne, c.areaWidth, 50, true, 100, 100, 10, 33), c.expected);
    EXPECT_EQ(SlotsToRowEndF(c.itemsPlusOne, c.areaWidth, 50, true, 100.0, 100.0, 10, 33), c.expected);
  }
  // Vertical: the area height and vertical step count.
  EXPECT_EQ(SlotsToRowEnd(2, 10, 100, false, 100, 100, 25, 10), 3);
  // A step of 0 pixels places nothing, with a message, instead of dividing by it.
  QString error;
  EXPECT_EQ(SlotsToRowEnd(2, 100, 100, true, 100, 100, 10, 0, &error), 0);
  EXPECT_EQ(error, ZeroGridStepMessage());
  error.clear();
  EXPECT_EQ(SlotsToRowEndF(2, 100, 100, true, 100, 0.5, 10, 10, &error), 0);  // trunc(0.05) = 0
  EXPECT_EQ(error, ZeroGridStepMessage());
}

TEST(Grid, FitItemsInRectPlacesItemsRowByRow) {
  TItemGrid g = Grid(6, 100, 100, 20, 10);
  g.areaLeft = 10;
  g.areaTop = 20;
  // Five items of 20 fit a row of 100, whatever the near-square grid of 6 is.
  struct Case {
    int position;
    TRect rect;
  } cases[] = {{1, {10, 20, 30, 30}}, {3, {50, 20, 70, 30}}, {4, {70, 20, 90, 30}}, {6, {10, 30, 30, 40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    TRect r;
    ASSERT_TRUE(FitItemsInRect(g, c.position, r));
    EXPECT_EQ(r, c.rect);
  }
}

TEST(Grid, FitItemsInRectAlignmentReversalAndFitting) {
  TItemGrid g = Grid(3, 100, 60, 20, 20);
  g.inLine = true;
  g.hAlign = QStringLiteral("CENTER");
  g.vAlign = QStringLiteral("BOTTOM");
  TRect r;
  ASSERT_TRUE(FitItemsInRect(g, 1, r));
  EXPECT_EQ(r, (TRect{20, 40, 40, 60}));  // (100 - 3 x 20) div 2 = 20; 60 - 20 = 40

  g.hAlign = QStringLiteral("RIGHT");
  g.vAlign = QStringLiteral("TOP");
  ASSERT_TRUE(FitItemsInRect(g, 3, r));
  EXPECT_EQ(r, (TRect{80, 0, 100, 20}));

  // Spacing 150 % centres each item in a step of 30.
  g.hAlign.clear();
  g.hSpacing = 150;
  ASSERT_TRUE(FitItemsInRect(g, 2, r));
  EXPECT_EQ(r, (TRect{35, 0, 55, 20}));

  // Vertical flow, reversed: column order runs from the right.
  TItemGrid v = Grid(4, 100, 40, 10, 20);
  v.vertical = true;
  v.reversed = true;
  ASSERT_TRUE(FitItemsInRect(v, 1, r));  // grid 2 x 2, 2 per column: first column drawn second
  EXPECT_EQ(r, (TRect{10, 0, 20, 20}));
  ASSERT_TRUE(FitItemsInRect(v, 3, r));
  EXPECT_EQ(r, (TRect{0, 0, 10, 20}));

  // Fit width: the cell width follows the area, the item keeps its size centred in it.
  TItemGrid f = Grid(2, 100, 20, 10, 20);
  f.fitWidth = true;
  ASSERT_TRUE(FitItemsInRect(f, 2, r));
  EXPECT_EQ(r, (TRect{70, 0, 80, 20}));
  ASSERT_TRUE(FitItemsInRectF(f, 2, r));
  EXPECT_EQ(r, (TRect{70, 0, 80, 20}));
}

TEST(Grid, FitItemsInRectRefusesWhatCannotBePlaced) {
  TItemGrid g = Grid(4, 100, 100, 0, 10);
  TRect r;
  EXPECT_FALSE(FitItemsInRect(g, 1, r));  // no width
  g.itemWidth = 10;
  g.hSpacing = 5;  // trunc(0.5) = 0: a zero step
  QString error;
  EXPECT_FALSE(FitItemsInRect(g, 1, r, &error));
  EXPECT_EQ(error, ZeroGridStepMessage());
  g.hSpacing = 100;
  g.areaWidth = 0;  // no item fits in a row
  EXPECT_FALSE(FitItemsInRect(g, 1, r));
  // The floating-point form takes fractional steps instead of a zero one.
  g.areaWidth = 100;
  g.hSpacing = 5;
  EXPECT_TRUE(FitItemsInRectF(g, 2, r));
}

TEST(Grid, ShownPositionsDecideTheItemsOfARow) {
  TItemGrid g = Grid(4, 40, 20, 10, 10);
  g.inLine = true;
  g.hAlign = QStringLiteral("CENTER");
  const QList<int> shown{1, 3, 3, 0};
  g.shown = &shown;
  TRect r;
  ASSERT_TRUE(FitItemsInRect(g, 1, r));
  EXPECT_EQ(r.Left, 10);  // two distinct shown items: (40 - 2 x 10) div 2
}
