// The newer forms of the shapes: an angle that turns RECTANGLE, ELLIPSE and
// ROUNDRECT about the centre of their box; PIE closed by its chord; BEZIER
// filled; the outline under the fill; CUSTOM edges of dash lengths;
// gradients of colour stops.
#include "ShapeTestSupport.h"

#include "platform/DrawBitmap.h"

using namespace shapetest;

namespace {

class ShapeForms : public ShapeCard {
 protected:
  bool Run(const QString& directive, const QString& params) {
    if (directive == "RECTANGLE") return engine.ExecRECTANGLE(Target(), *deck, params, 1, false, 0);
    if (directive == "ELLIPSE") return engine.ExecELLIPSE(Target(), *deck, params, 1, false, 0);
    if (directive == "ROUNDRECT") return engine.ExecROUNDRECT(Target(), *deck, params, 1, false, 0);
    if (directive == "PIE") return engine.ExecPIE(Target(), *deck, params, 1, false, 0);
    if (directive == "BEZIER") return engine.ExecBEZIER(Target(), *deck, params, 1, false, 0);
    if (directive == "EDGE") return engine.ExecEDGE(*deck, params, 1, false, 0);
    ADD_FAILURE() << directive.toStdString();
    return false;
  }
  QImage Draw(const QString& directive, const QString& params) {
    Clear();
    EXPECT_TRUE(Run(directive, params));
    return Image().copy();
  }
};

// A bar 21 pixels wide and 5 high (x 10 .. 30, y 5 .. 9, centre (20, 7))
// turned a quarter clockwise stands 21 high and 5 wide about the same centre.
TEST_F(ShapeForms, AngleTurnsTheShapeClockwiseAboutItsCentre) {
  struct Case {
    const char* directive;
    const char* params;
  };
  const Case cases[] = {
      {"RECTANGLE", "1,10,5,20,4,#FF0000,#FF0000,1,90"},
      {"RECTANGLE", "1,10,5,20,4,#FF0000,#FF0000,1,-270"},
      {"RECTANGLE", "1,10,5,20,4,#FF0000,#FF0000,1,{45*2}"},
      {"ELLIPSE", "1,10,5,20,4,#FF0000,#FF0000,1,90"},
      {"ROUNDRECT", "1,10,5,20,4,#FF0000,#FF0000,1,,,,90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directive) + " " + c.params);
    Draw(c.directive, c.params);
    EXPECT_EQ(At(20, 7), kRed);
    EXPECT_EQ(At(20, 0), kRed);   // above the old box: the bar now stands
    EXPECT_EQ(At(20, 15), kRed);  // and below it
    EXPECT_EQ(At(12, 7), clWhite);  // the old left end is empty
    EXPECT_EQ(At(28, 7), clWhite);
    EXPECT_EQ(RowExtent(7), std::make_pair(18, 22));
  }
}

TEST_F(ShapeForms, AnglesTurnClockwiseByTheirSign) {
  // A thin bar from the centre to the right (x 20 .. 30 at y 15) turned by
  // +30 degrees dips to the right, by -30 rises to the right.
  Draw("RECTANGLE", "1,10,14,20,2,#FF0000,#FF0000,1,30");
  EXPECT_EQ(At(28, 19), kRed);
  EXPECT_EQ(At(28, 11), clWhite);
  Draw("RECTANGLE", "1,10,14,20,2,#FF0000,#FF0000,1,-30");
  EXPECT_EQ(At(28, 11), kRed);
  EXPECT_EQ(At(28, 19), clWhite);
}

TEST_F(ShapeForms, NoAngleOrZeroDrawsExactlyAsBefore) {
  const char* const directives[] = {"RECTANGLE", "ELLIPSE"};
  for (const char* d : directives) {
    SCOPED_TRACE(d);
    const QImage plain = Draw(d, "1,3,4,20,12,#FF0000,#0000FF#00FF00@45,2");
    EXPECT_EQ(Draw(d, "1,3,4,20,12,#FF0000,#0000FF#00FF00@45,2,0"), plain);
    EXPECT_EQ(Draw(d, "1,3,4,20,12,#FF0000,#0000FF#00FF00@45,2,"), plain);
    EXPECT_EQ(Draw(d, "1,3,4,20,12,#FF0000,#0000FF#00FF00@45,2,360"), plain);
  }
  const QImage plain = Draw("ROUNDRECT", "1,3,4,20,12,#FF0000,#0000FF,2,4,4,F");
  EXPECT_EQ(Draw("ROUNDRECT", "1,3,4,20,12,#FF0000,#0000FF,2,4,4,F,0"), plain);
}

TEST_F(ShapeForms, OutlineAndGradientTurnWithTheShape) {
  // Angle 0 puts the gradient's first colour at the right edge; turned a
  // quarter clockwise the right edge is the bottom.
  Draw("RECTANGLE", "1,5,10,30,10,#000000,#FF0000#0000FF@0,1,90");
  const TColor top = At(20, 3), bottom = At(20, 26);
  EXPECT_GT(GetBValue(top), GetRValue(top));
  EXPECT_GT(GetRValue(bottom), GetBValue(bottom));
  // The black outline runs along the turned sides: across the top end and
  // down the left and right sides.
  EXPECT_EQ(At(20, 0), clBlack);
  EXPECT_EQ(At(15, 15), clBlack);
  EXPECT_EQ(At(25, 15), clBlack);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(15, 0, 25, 30));
}

TEST_F(ShapeForms, HollowTurnedShapeKeepsWhatLiesUnderIt) {
  Clear();
  ASSERT_TRUE(Run("RECTANGLE", "1,0,0,40,30,#00FF00"));
  ASSERT_TRUE(Run("RECTANGLE", "1,10,5,20,20,#FF0000,EMPTY,1,45"));
  EXPECT_EQ(At(20, 15), kGreen);  // the inside is not painted
  EXPECT_EQ(At(1, 1), kGreen);    // nor is anything outside the shape
  int red = 0;
  for (int x = 0; x < kWidth; ++x) red += At(x, 15) == kRed ? 1 : 0;
  EXPECT_GE(red, 2);  // the diamond's two sides cross the middle row
}

TEST_F(ShapeForms, PieFlagCClosesTheArcByItsChord) {
  // The quarter from north to east of the circle about (15, 15), radius 10.
  Draw("PIE", "1,5,5,20,20,0,90,#FF0000,#FF0000,1");
  EXPECT_EQ(At(17, 13), kRed);  // near the centre: inside the slice
  EXPECT_EQ(At(22, 9), kRed);   // near the arc
  Draw("PIE", "1,5,5,20,20,0,90,#FF0000,#FF0000,1,C");
  EXPECT_EQ(At(17, 13), clWhite);  // the segment ends at the chord
  EXPECT_EQ(At(22, 9), kRed);
  EXPECT_EQ(At(14, 14), clWhite);
}

TEST_F(ShapeForms, BezierFillColourFillsTheClosedCurve) {
  // An arch from (5, 25) to (35, 25) whose top lies near y 6.
  Draw("BEZIER", "1,5,25,5,0,35,0,35,25,#FF0000,1");
  EXPECT_EQ(At(20, 15), clWhite);  // today's curve: an outline only
  EXPECT_EQ(At(20, 6), kRed);
  Draw("BEZIER", "1,5,25,5,0,35,0,35,25,#FF0000,1,,,,,#0000FF");
  EXPECT_EQ(At(20, 15), kBlue);
  EXPECT_EQ(At(20, 6), kRed);     // the outline over the fill
  EXPECT_EQ(At(20, 27), clWhite);  // nothing below the closing line
  Draw("BEZIER", "1,5,25,5,0,35,0,35,25,#FF0000,1,,,,,");
  EXPECT_EQ(At(20, 15), clWhite);  // an empty fill: hollow
}

// A 6 pixel outline lies half outside, half inside the box; drawn under the
// fill its inner half is covered.
TEST_F(ShapeForms, FlagUDrawsTheOutlineUnderTheFill) {
  struct Case {
    const char* directive;
    const char* over;
    const char* under;
    int x, y;  // a pixel of the outline's inner half
  };
  const Case cases[] = {
      {"RECTANGLE", "1,5,5,20,10,#FF0000,#0000FF,6", "1,5,5,20,10,#FF0000,#0000FF,6,0,U", 6, 10},
      {"ELLIPSE", "1,5,5,20,10,#FF0000,#0000FF,6", "1,5,5,20,10,#FF0000,#0000FF,6,,u", 6, 10},
      {"ROUNDRECT", "1,5,5,20,10,#FF0000,#0000FF,6,5,5,F", "1,5,5,20,10,#FF0000,#0000FF,6,5,5,FU", 6, 10},
      {"PIE", "1,5,0,20,20,180,0,#FF0000,#0000FF,6", "1,5,0,20,20,180,0,#FF0000,#0000FF,6,U", 6, 10},
      {"BEZIER", "1,5,25,5,0,35,0,35,25,#FF0000,6,,,,,#0000FF", "1,5,25,5,0,35,0,35,25,#FF0000,6,,,,,#0000FF,U", 20,
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directive);
    Draw(c.directive, c.over);
    EXPECT_EQ(At(c.x, c.y), kRed);
    EXPECT_EQ(At(3, 10) == kRed, c.directive != std::string("BEZIER"));  // the outer half
    Draw(c.directive, c.under);
    EXPECT_EQ(At(c.x, c.y), kBlue);
  }
}

TEST_F(ShapeForms, CustomEdgeOfLengthsDrawsDashesOfThoseLengths) {
  // One script unit is one pixel here; "%" is of the card's 40 pixels.
  const char* const patterns[] = {"8 4", "20% 10%", "8  4 "};
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    ASSERT_TRUE(Run("EDGE", QStringLiteral("1,CUSTOM,%1,FLAT").arg(QString::fromLatin1(pattern))));
    Draw("RECTANGLE", "1,2,2,36,20,#FF0000,EMPTY,1");
    std::vector<std::pair<int, int>> runs;  // painted runs along the top side
    for (int x = 0; x < kWidth; ++x) {
      if (!Painted(x, 2)) continue;
      if (runs.empty() || runs.back().second != x - 1) runs.push_back({x, x});
      else runs.back().second = x;
    }
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[1].second - runs[1].first + 1, 8);  // a dash
    EXPECT_EQ(runs[2].first - runs[1].second - 1, 4);  // a gap
  }
  // The letters keep their meaning: a dash and a space of twice the width.
  ASSERT_TRUE(Run("EDGE", "1,CUSTOM,DS,FLAT"));
  Draw("RECTANGLE", "1,2,2,36,20,#FF0000,EMPTY,1");
  EXPECT_GE(RunsInRow(2), 8);
}

// The bar x 0 .. 39 with a 1 pixel outline: its gradient box runs from x -1
// to 41, so a place p per cent along it is the pixel -1 + 0.42 p.
TEST_F(ShapeForms, ColourStopsBlendAlongTheirLine) {
  Draw("RECTANGLE", "1,0,0,39,10,#000000,LINEAR(#FF0000@0 #00FF00@50 #0000FF@100)");
  EXPECT_EQ(At(0, 0), clBlack);  // the outline keeps its colour
  EXPECT_EQ(At(1, 5), RGBColor(231, 24, 0));
  EXPECT_EQ(At(20, 5), kGreen);  // 50 per cent: the middle stop itself
  EXPECT_EQ(At(38, 5), RGBColor(0, 36, 219));
  // Stops without a place spread evenly; a place below the one before is
  // raised to it, which gives a sharp edge.
  struct Case {
    const char* fill;
    int x;
    TColor color;
  };
  const Case cases[] = {
      {"LINEAR(#FF0000 #00FF00 #0000FF)", 20, kGreen},
      {"linear(#FF0000@50 #0000FF@20)", 19, kRed},
      {"linear(#FF0000@50 #0000FF@20)", 22, kBlue},
      {"LINEAR(#FF0000@20 #0000FF@80)", 5, kRed},  // before the first stop
      {"LINEAR(#FF0000@20 #0000FF@80)", 38, kBlue},  // after the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    Draw("RECTANGLE", QStringLiteral("1,0,0,39,10,#000000,") + QString::fromLatin1(c.fill));
    EXPECT_EQ(At(c.x, 5), c.color);
  }
  // The line's ends in per cent of the box: top to bottom.
  Draw("RECTANGLE", "1,0,0,39,29,#000000,LINEAR(0 0 0 100 #FF0000 #0000FF)");
  EXPECT_GT(GetRValue(At(20, 2)), GetBValue(At(20, 2)));
  EXPECT_GT(GetBValue(At(20, 27)), GetRValue(At(20, 27)));
  EXPECT_EQ(At(5, 15), At(35, 15));  // one colour across each row
}

TEST_F(ShapeForms, ColourStopsDrawNoRandomNumbers) {
  ProgramRandom().SetSeed(99);
  Draw("RECTANGLE", "1,0,0,39,10,#000000,LINEAR(#FF0000@0 #0000FF@100)");
  EXPECT_EQ(ProgramRandom().Seed(), 99u);
}

}  // namespace
