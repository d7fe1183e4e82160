// GRID and HEXGRID on a small card.
#include "DrawingCard.h"
#include "engine/shapes/u_ProceduralDrawing.h"

using namespace drawingtest;

namespace {

class Grids : public DrawingCard {};

TEST_F(Grids, GridDrawsOutlineAndInnerLinesByCount) {
  struct Case {
    const char* counts;
    int runs;  // painted runs along a row inside the grid
  };
  const Case cases[] = {
      {"2,2", 3}, {"1,1", 2}, {"0,0", 2}, {"-3,-3", 2}, {"{2+1},1", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts);
    Clear();
    ASSERT_TRUE(engine.ExecGRID(Target(), *deck, QString("1,10,10,41,21,#FF0000,1,") + c.counts, 1, false, 0));
    EXPECT_EQ(RunsInRow(15), c.runs);
    EXPECT_EQ(At(10, 15), kRed);
    EXPECT_EQ(At(50, 15), kRed);  // right outline at R - 1
    EXPECT_EQ(At(51, 15), clWhite);
    EXPECT_EQ(At(30, 30), kRed);  // bottom outline at B - 1
  }
  // Two by two: the inner lines at the middle, stopping a pixel before the outline.
  Clear();
  ASSERT_TRUE(engine.ExecGRID(Target(), *deck, "1,10,10,41,21,#FF0000,1,2,2", 1, false, 0));
  EXPECT_EQ(At(30, 15), kRed);
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_EQ(At(20, 15), clWhite);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 10, 50, 30));
  // A wild count is held to a bound and still ends.
  ASSERT_TRUE(engine.ExecGRID(Target(), *deck, "1,10,10,41,21,#FF0000,1,1000000000,1", 1, false, 0));
}

TEST_F(Grids, GridGradientColoursOnlyTheLines) {
  ASSERT_TRUE(engine.ExecGRID(Target(), *deck, "1,10,10,41,21,#FF0000#0000FF,1,2,2", 1, false, 0));
  EXPECT_NE(At(10, 15), clWhite);
  EXPECT_NE(At(10, 11), At(10, 29));  // the gradient runs across the box
  EXPECT_EQ(At(20, 15), clWhite);
}

TEST_F(Grids, HexgridLaysColumnsHalfAHexagonApart) {
  // Side 10: hexagons 20 wide, columns 15 apart, the second column 8.66 lower.
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,10,,#000000,#0000FF", 1, false, 0));
  EXPECT_EQ(At(10, 0), clBlack);   // flat top of the first hexagon on y
  EXPECT_EQ(At(10, 9), kBlue);     // its centre
  EXPECT_EQ(At(10, 17), clBlack);  // its flat bottom, where the next row's top is drawn
  EXPECT_EQ(At(25, 17), kBlue);    // second column's centre
  EXPECT_EQ(At(25, 8), clBlack);   // its flat top
  EXPECT_EQ(At(10, 26), kBlue);    // second row
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(0, 0, 100, 80));
}

TEST_F(Grids, HexgridFlagsAndSmallAreas) {
  // X and D: only the centre dots.
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,10,XD,#FF0000", 1, false, 0));
  EXPECT_EQ(At(10, 0), clWhite);
  EXPECT_EQ(At(10, 9), kRed);
  EXPECT_EQ(At(25, 17), kRed);

  // An area smaller than one hexagon still gets one.
  Clear();
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,5,5,10", 1, false, 0));
  EXPECT_EQ(At(10, 0), clBlack);
  EXPECT_EQ(At(25, 8), clWhite);

  // Labels add ink in the lower half of the hexagons.
  Clear();
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,20,X", 1, false, 0));
  EXPECT_EQ(PaintedInRow(30) + PaintedInRow(28), 0);
  int ink = 0;
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,20,XN", 1, false, 0));
  for (int y = 20; y < 40; ++y) ink += PaintedInRow(y, 10, 30);
  EXPECT_GT(ink, 0);
}

TEST_F(Grids, HexgridRefusesSidesBelowOnePixelAndBoundsWildAreas) {
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,0", 1, false, 0));
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100,80,-5", 1, false, 0));
  EXPECT_EQ(PaintedInRow(0) + PaintedInRow(40), 0);
  EXPECT_TRUE(log.Messages().filter("HEXGRID side below one pixel").size() == 2)
      << log.Messages().join("\n").toStdString();
  // Side 1 over an area of 10^16 square pixels: held to the hexagon bound.
  ASSERT_TRUE(engine.ExecHEXGRID(Target(), *deck, "1,0,0,100000000,100000000,1", 1, false, 0));
  EXPECT_EQ(log.Messages().filter("HEXGRID stopped after").size(), 1);
  EXPECT_EQ(At(1, 0), clBlack);
}

TEST(HexLabels, LettersGiveTheirPiecesInOrder) {
  struct Case {
    const char* flags;
    int k, n, m;
    const char* text;
  };
  // Area 100 x 80 with side 10: 6 columns of 4 rows, so C pads to one digit
  // and P to two.
  const Case cases[] = {
      {"C.", 1, 1, 1, "1.1"},  {"C.", 2, 2, 1, "2.1"}, {"C", 1, 1, 1, "11"},   {"C", 2, 2, 1, "21"},
      {"NC", 7, 1, 2, "7|12"}, {"L", 27, 1, 1, "AA"},  {"P", 3, 1, 1, "03"},   {"E", 9, 2, 3, "B3"},
      {"2", 1, 1, 1, "12"},    {"2", 2, 2, 1, "23"},   {"2-", 2, 2, 1, "2-3"}, {"C._", 1, 3, 4, "3_4"},
      {"NN", 5, 1, 1, "5|5"},  {"XD", 1, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(THexLabeler::FromFlags(c.flags, 0, 0, 100, 80, 10).Text(c.k, c.n, c.m), QString(c.text));
  }
}

TEST(HexLabels, PaddingHasTheDigitsOfTheLargestNumberDrawn) {
  struct Case {
    const char* flags;
    int x, y, width, height;
    int k, n, m;
    const char* text;
  };
  // Columns step 1.5 sides and rows 1.73 sides, so more fit than the area's
  // size in whole hexagons: 160 across holds 10 columns of side 10, and 160
  // by 180 holds 10 rows of them, 100 hexagons.
  const Case cases[] = {
      {"C", 0, 0, 160, 20, 10, 10, 1, "1001"},   {"C", 0, 0, 160, 20, 1, 1, 1, "0101"},
      {"C", 0, 0, 20, 180, 10, 1, 10, "0110"},   {"P", 0, 0, 160, 180, 100, 10, 10, "100"},
      {"P", 0, 0, 160, 180, 7, 7, 1, "007"},     {"2", 0, 0, 160, 20, 10, 10, 1, "1003"},
      {"P", 5, 7, 160, 180, 100, 10, 10, "100"}, {"P", 0, 0, 90, 90, 20, 4, 5, "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(THexLabeler::FromFlags(c.flags, c.x, c.y, c.width, c.height, 10).Text(c.k, c.n, c.m), QString(c.text));
  }
}

}  // namespace
