// Closed shapes drawn through the shape frame: edges, fills, thickness,
// correction, ranges and bounds.
#include "ShapeTestSupport.h"

#include "engine/shapes/u_ShapeDrawing.h"
#include "platform/DrawBitmap.h"

using namespace shapetest;

namespace {

class ClosedShapes : public ShapeCard {
 protected:
  bool Rect(const QString& params, int card = 1) {
    return engine.ExecRECTANGLE(Target(), *deck, params, card, false, 0);
  }
};

TEST_F(ClosedShapes, RectangleCoversItsBoxAndCorrectionMovesRightAndBottomEdge) {
  struct Case {
    const char* what;
    bool correction;
    int lastX, lastY;
  };
  const Case cases[] = {{"correction on covers R and B", true, 12, 9}, {"correction off stops before", false, 11, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    engine.Style().SetCorrection(c.correction);
    ASSERT_TRUE(Rect("1,2,3,10,6,#FF0000"));
    EXPECT_EQ(RowExtent(5), std::make_pair(2, c.lastX));
    EXPECT_EQ(ColumnExtent(5), std::make_pair(3, c.lastY));
    EXPECT_EQ(At(6, 6), kRed);  // no fill item: filled in the border colour
    // The recorded bounds are the box itself either way.
    EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 3, 12, 9));
  }
}

TEST_F(ClosedShapes, CorrectionIsBackOnAtEveryCard) {
  engine.ExecCORRECTION(*deck, "1,OFF", 1, false, 0);
  EXPECT_FALSE(engine.Style().Draw.Correction);
  deck->ResetCard(deck->Values());
  engine.BuildRun().ResetCard(deck->BuildSettings());
  EXPECT_TRUE(engine.Style().Draw.Correction);
  ASSERT_TRUE(Rect("1,2,3,10,6,#FF0000"));
  EXPECT_EQ(RowExtent(5).second, 12);
}

TEST_F(ClosedShapes, FillItemDecidesHollowOrFilled) {
  struct Case {
    const char* params;
    TColor inside;
  };
  const Case cases[] = {
      {"1,2,2,10,10,#FF0000", kRed},                 // absent: the border colour
      {"1,2,2,10,10,#FF0000,", clWhite},             // present but empty: hollow
      {"1,2,2,10,10,#FF0000,empty", clWhite},        // any letter case
      {"1,2,2,10,10,#FF0000,Empty", clWhite},
      {"1,2,2,10,10,#FF0000,EMPTY", clWhite},
      {"1,2,2,10,10,#FF0000,#0000FF", kBlue},
      {"1,2,2,10,10,,#0000FF", kBlue},               // empty border colour: black outline
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Clear();
    ASSERT_TRUE(Rect(c.params));
    EXPECT_EQ(At(7, 7), c.inside);
    EXPECT_NE(At(2, 7), clWhite);
  }
  Clear();
  ASSERT_TRUE(Rect("1,2,2,10,10,,#0000FF"));
  EXPECT_EQ(At(2, 7), clBlack);
}

TEST_F(ClosedShapes, ThicknessBelowOnePixelDrawsOnePixel) {
  for (const char* thickness : {"0", "-2", "0.2"}) {
    SCOPED_TRACE(thickness);
    Clear();
    ASSERT_TRUE(Rect(QStringLiteral("1,2,2,10,10,#FF0000,#0000FF,") + thickness));
    EXPECT_EQ(At(2, 7), kRed);
    EXPECT_EQ(At(3, 7), kBlue);
  }
  // A real thickness widens the outline inwards and outwards.
  Clear();
  ASSERT_TRUE(Rect("1,5,5,10,10,#FF0000,#0000FF,3"));
  EXPECT_EQ(At(6, 10), kRed);
  EXPECT_EQ(At(8, 10), kBlue);
  EXPECT_EQ(Target().Canvas().Pen().width, 1);  // the pen width comes back
}

TEST_F(ClosedShapes, RangeSequencesAndIgnoreRange) {
  EXPECT_FALSE(Rect("2,2,2,10,10,#FF0000", 1));
  EXPECT_EQ(PaintedCount(), 0);
  EXPECT_FALSE(engine.Style().Layer.LayerUsed);
  EXPECT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "2,2,2,10,10,#FF0000", 1, true, 0));
  EXPECT_TRUE(engine.Style().Layer.LayerUsed);
  // An empty range is every card but the canvas.
  EXPECT_TRUE(Rect(",2,2,10,10,#FF0000", 2));
  EXPECT_FALSE(Rect(",2,2,10,10,#FF0000", 0));
  // Each card takes its own item of a "|" sequence.
  Clear();
  ASSERT_TRUE(Rect("1-2,2,2,10,10,#FF0000|#0000FF", 2));
  EXPECT_EQ(At(5, 5), kBlue);
}

TEST_F(ClosedShapes, EllipseAndCircle) {
  ASSERT_TRUE(engine.ExecELLIPSE(Target(), *deck, "1,2,2,20,10,#FF0000", 1, false, 0));
  EXPECT_EQ(RowExtent(7), std::make_pair(2, 22));
  EXPECT_FALSE(Painted(2, 2));  // the corner of the box stays out

  // A 4 x 2 box holds a circle of diameter 2, centred horizontally; the
  // bounds are the whole box.
  Clear();
  ASSERT_TRUE(engine.ExecCIRCLE(Target(), *deck, "1,10,10,4,2,#FF0000", 1, false, 0));
  const auto row = RowExtent(11);
  EXPECT_NEAR(row.first, 11, 1);
  EXPECT_NEAR(row.second, 13, 1);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 10, 14, 12));
  // Taller than wide: centred vertically.
  Clear();
  ASSERT_TRUE(engine.ExecCIRCLE(Target(), *deck, "1,10,0,4,20,#FF0000", 1, false, 0));
  const auto column = ColumnExtent(12);
  EXPECT_NEAR(column.first, 8, 1);
  EXPECT_NEAR(column.second, 12, 1);
}

TEST_F(ClosedShapes, RoundRectCornerSizesInBothModes) {
  // Each case against the canvas's own rounded rectangle with the corner
  // ellipse the factors or radii give for a 20 x 10 box.
  struct Case {
    const char* params;
    int ellipseWidth, ellipseHeight;
  };
  const Case cases[] = {
      {"1,2,2,20,10,#FF0000", 4, 4},                     // factors 5: circles a fifth of the width
      {"1,2,2,20,10,#FF0000,#FF0000,1,2,4", 10, 2},      // factors: 20 / 2 across, 10 / 4 = 2.5 rounds to 2
      {"1,2,2,20,10,#FF0000,#FF0000,1,0,0", 4, 2},       // factors of 0 count as 5
      {"1,2,2,20,10,#FF0000,#FF0000,1,5,3,R", 10, 6},    // radii: twice each
      {"1,2,2,20,10,#FF0000,#FF0000,1,5,3,r", 10, 6},    // flags in any case
      {"1,2,2,20,10,#FF0000,#FF0000,1,5,3,FR", 10, 6},   // R wins over F
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Clear();
    ASSERT_TRUE(engine.ExecROUNDRECT(Target(), *deck, c.params, 1, false, 0));
    QImage expected(Image().size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    GdiCanvas reference(&expected);
    reference.SetPen(TGdiPen::Cosmetic(kRed));
    reference.SetBrushColor(kRed);
    reference.RoundRect(2, 2, 23, 13, c.ellipseWidth, c.ellipseHeight);
    EXPECT_EQ(Image(), expected);
  }
}

TEST_F(ClosedShapes, RhombusAndTriangle) {
  ASSERT_TRUE(engine.ExecRHOMBUS(Target(), *deck, "1,0,0,20,10,#FF0000", 1, false, 0));
  // mx = Round((0 + 21 - 1) / 2) = 10, my = 5: the corners of the polygon.
  EXPECT_EQ(At(10, 0), kRed);
  EXPECT_EQ(At(0, 5), kRed);
  EXPECT_EQ(At(20, 5), kRed);
  EXPECT_FALSE(Painted(1, 1));

  Clear();
  engine.Style().SetCorrection(false);  // triangles ignore it
  ASSERT_TRUE(engine.ExecTRIANGLE(Target(), *deck, "1,2,20,12,2,22,20,#FF0000", 1, false, 0));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 2, 22, 20));
  EXPECT_EQ(At(12, 15), kRed);
  EXPECT_EQ(At(12, 2), kRed);
  EXPECT_FALSE(Painted(3, 3));
}

TEST_F(ClosedShapes, EdgeNullHidesOutlineUntilSolidAgain) {
  engine.ExecEDGE(*deck, "1,NULL", 1, false, 0);
  ASSERT_TRUE(Rect("1,2,2,10,10,#FF0000,#0000FF"));
  EXPECT_EQ(At(4, 4), kBlue);
  EXPECT_NE(At(2, 6), kRed);  // no outline: the fill alone, which leaves its right edge out
  EXPECT_FALSE(Painted(12, 6));
  engine.ExecEDGE(*deck, "1,SOLID", 1, false, 0);
  Clear();
  ASSERT_TRUE(Rect("1,2,2,10,10,#FF0000,#0000FF"));
  EXPECT_EQ(At(2, 6), kRed);
  EXPECT_EQ(At(12, 6), kRed);
}

TEST_F(ClosedShapes, DashedEdgeLeavesGapsInTheOutline) {
  engine.ExecEDGE(*deck, "1,CUSTOM,ODDS", 1, false, 0);
  ASSERT_TRUE(Rect("1,2,2,30,10,#FF0000,EMPTY"));
  int red = 0, white = 0;
  for (int x = 3; x < 30; ++x) (At(x, 2) == kRed ? red : white)++;
  EXPECT_GT(red, 0);
  EXPECT_GT(white, 0);
  // The EDGE pen lives for one shape only.
  EXPECT_EQ(Target().Canvas().Pen().style, TPenStyle::Solid);
}

TEST_F(ClosedShapes, BrushHatchFillsOnlyItsLines) {
  engine.ExecBRUSH(*deck, "1,HORIZONTAL", 1, false, 0);
  ASSERT_TRUE(Rect("1,0,0,20,20,#FF0000,#0000FF"));
  int blue = 0, white = 0;
  for (int y = 1; y < 20; ++y) (At(10, y) == kBlue ? blue : white)++;
  EXPECT_GT(blue, 0);
  EXPECT_GT(white, blue);
}

}  // namespace

namespace {

class ClosedShapeEdges : public ShapeCard {};

TEST_F(ClosedShapeEdges, RhombusInsideEdgeShrinksItsBox) {
  engine.ExecEDGE(*deck, "1,INSIDE", 1, false, 0);
  ASSERT_TRUE(engine.ExecRHOMBUS(Target(), *deck, "1,0,0,20,10,#FF0000,#FF0000,4", 1, false, 0));
  // Left and top move in by half the thickness, right and bottom by all of it.
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 2, 16, 6));
}

TEST_F(ClosedShapeEdges, EdgeNullWithGradientBorderPaintsOnlyTheInterior) {
  engine.ExecEDGE(*deck, "1,NULL", 1, false, 0);
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,2,2,20,10,#FF0000#0000FF@0", 1, false, 0));
  EXPECT_NE(At(10, 6), clWhite);
  EXPECT_FALSE(Painted(22, 6));  // no outline on the right
  EXPECT_EQ(RowExtent(6), std::make_pair(2, 21));
}

}  // namespace
