// FILL, BLEED, CONTOUR and BUTTON on a small card.
#include "DrawingCard.h"
#include "engine/shapes/u_ProceduralDrawing.h"

using namespace drawingtest;

namespace {

class Fills : public DrawingCard {
 protected:
  // A black outline around (10,10)..(29,29), white inside, and a second one
  // at (50,10)..(69,29) that no fill should reach.
  void TwoBoxes() {
    ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,10,10,19,19,#000000,EMPTY", 1, false, 0));
    ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,50,10,19,19,#000000,EMPTY", 1, false, 0));
  }
};

TEST_F(Fills, FillModesFillTheConnectedAreaAndNothingBeyond) {
  struct Case {
    const char* params;
    TColor inside, outside, border;
  };
  const Case cases[] = {
      // Border mode: up to the boundary colour; the outside is reached too
      // only when the seed lies there.
      {"1,20,20,#FF0000,#000000", kRed, clWhite, clBlack},
      {"1,20,20,#FF0000,#000000,B", kRed, clWhite, clBlack},
      // Area mode: the connected pixels of the second colour.
      {"1,20,20,#FF0000,#FFFFFF,A", kRed, clWhite, clBlack},
      {"1,20,20,#FF0000,#FFFFFF,ba", kRed, clWhite, clBlack},  // A wins, any case
      {"1,5,5,#0000FF,#FFFFFF,A", clWhite, kBlue, clBlack},
      {"1,10,10,#FF0000,#000000", clWhite, clWhite, clBlack},    // seed on the boundary: nothing
      {"1,500,500,#FF0000,#000000", clWhite, clWhite, clBlack},  // seed off the card: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Clear();
    TwoBoxes();
    ASSERT_TRUE(engine.ExecFILL(Target(), *deck, c.params, 1, false, 0));
    EXPECT_EQ(At(20, 20), c.inside);
    EXPECT_EQ(At(11, 28), c.inside);
    EXPECT_EQ(At(60, 20), clWhite);  // the other box's inside is a region of its own
    EXPECT_EQ(At(40, 50), c.outside);
    EXPECT_EQ(At(10, 20), c.border);
  }
  EXPECT_FALSE(engine.ExecFILL(Target(), *deck, "2,20,20,#FF0000,#000000", 1, false, 0));
}

TEST_F(Fills, GradientFillRepaintsOnlyTheFilledPixels) {
  TwoBoxes();
  ASSERT_TRUE(engine.ExecFILL(Target(), *deck, "1,20,20,#FF0000#0000FF,#000000", 1, false, 0));
  // The gradient spreads over the filled box: its middle and its corner
  // differ, and neither the outline nor the outside changed.
  const TColor middle = At(20, 20), corner = At(11, 11);
  EXPECT_NE(middle, corner);
  EXPECT_NE(middle, clWhite);
  EXPECT_NE(corner, clWhite);
  EXPECT_EQ(At(10, 20), clBlack);
  EXPECT_EQ(At(40, 50), clWhite);
}

TEST_F(Fills, BleedRepeatsTheInnerBoxEdgesOutward) {
  // Inner box (20,20)..(39,39): red left column, blue right column, green
  // top and bottom rows, black corners.
  QImage& im = Image();
  for (int y = 20; y < 40; ++y)
    for (int x = 20; x < 40; ++x) im.setPixel(x, y, qRgb(128, 128, 128));
  for (int y = 20; y < 40; ++y) {
    im.setPixel(20, y, qRgb(255, 0, 0));
    im.setPixel(39, y, qRgb(0, 0, 255));
  }
  for (int x = 21; x < 39; ++x) {
    im.setPixel(x, 20, qRgb(0, 255, 0));
    im.setPixel(x, 39, qRgb(0, 255, 0));
  }
  ASSERT_TRUE(engine.ExecBLEED(Target(), *deck, "1,20,20,20,20,10,10,40,40", 1, false, 0));
  EXPECT_EQ(At(10, 30), kRed);  // left of the box
  EXPECT_EQ(At(19, 30), kRed);
  EXPECT_EQ(At(49, 30), kBlue);    // right, up to the outer box's last pixel
  EXPECT_EQ(At(50, 30), clWhite);  // outer box ends
  EXPECT_EQ(At(30, 10), kGreen);   // above and below
  EXPECT_EQ(At(30, 49), kGreen);
  EXPECT_EQ(At(10, 10), kRed);  // corners repeat the corner pixel
  EXPECT_EQ(At(49, 49), kBlue);
  EXPECT_EQ(At(5, 30), clWhite);  // outside the outer box
  EXPECT_EQ(At(30, 30), RGBColor(128, 128, 128));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 10, 50, 50));

  // Without an outer box the edges run to the bitmap's borders.
  ASSERT_TRUE(engine.ExecBLEED(Target(), *deck, "1,20,20,20,20", 1, false, 0));
  EXPECT_EQ(At(0, 30), kRed);
  EXPECT_EQ(At(kWidth - 1, 30), kBlue);
  EXPECT_EQ(At(30, kHeight - 1), kGreen);
  // An outer box far off the card costs no more than the card.
  ASSERT_TRUE(
      engine.ExecBLEED(Target(), *deck, "1,20,20,20,20,-100000000,-100000000,300000000,300000000", 1, false, 0));
}

TEST_F(Fills, ContourOfThreeColoursGivesBandsOfFiveThreeAndOnePixels) {
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,20,30,60,30,#000000,EMPTY", 1, false, 0));
  ASSERT_TRUE(engine.ExecCONTOUR(Target(), *deck, "1,0,0,120,90,#FF0000#00FF00#0000FF,6", 1, false, 0));
  // Across the top edge at y = 30: blue outermost, green, red in the middle.
  EXPECT_EQ(At(50, 27), clWhite);
  EXPECT_EQ(At(50, 28), kBlue);
  EXPECT_EQ(At(50, 29), kGreen);
  EXPECT_EQ(At(50, 30), kRed);
  EXPECT_EQ(At(50, 31), kGreen);
  EXPECT_EQ(At(50, 32), kBlue);
  EXPECT_EQ(At(50, 33), clWhite);

  // An offset moves the outline out of the element's rectangle.
  Clear();
  ASSERT_TRUE(engine.ExecCONTOUR(Target(), *deck, "1,0,0,120,90,#FF0000,1,,,,10", 1, false, 0));
  EXPECT_EQ(At(50, 20), kRed);
  EXPECT_EQ(At(50, 30), clWhite);
}

TEST_F(Fills, ButtonBevelsShadeTheirBands) {
  struct Case {
    const char* flags;
    int left, nearDepth, right, top, corner, inner;
  };
  // Grey 128: lighten by p -> 128 + MulDiv(127, p, 100); darken -> 128 - MulDiv(128, p, 100).
  const Case cases[] = {
      {"O", 192, 192, 64, 166, 211, 128},   // raised: left and top light, right dark
      {"I", 64, 64, 192, 90, 45, 128},      // sunken: the opposite
      {"IG", 64, 122, 192, 90, 45, 128},    // graded: fading toward the depth
      {"X", 128, 128, 128, 128, 128, 128},  // neither letter: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Image().fill(qRgb(128, 128, 128));
    ASSERT_TRUE(engine.ExecBUTTON(Target(), *deck, QString("1,0,0,40,30,10,") + c.flags, 1, false, 0));
    EXPECT_EQ(GetRValue(At(0, 15)), c.left);
    EXPECT_EQ(GetRValue(At(9, 15)), c.nearDepth);
    EXPECT_EQ(GetRValue(At(39, 15)), c.right);
    EXPECT_EQ(GetRValue(At(20, 0)), c.top);
    EXPECT_EQ(GetRValue(At(0, 0)), c.corner);  // on the diagonal both bands apply
    EXPECT_EQ(GetRValue(At(20, 15)), c.inner);
    EXPECT_EQ(GetRValue(At(60, 15)), 128);  // outside the box
    EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(0, 0, 40, 30));
  }
  // Depth 0 draws nothing but records the box; a huge box stays cheap.
  Image().fill(qRgb(128, 128, 128));
  ASSERT_TRUE(engine.ExecBUTTON(Target(), *deck, "1,5,5,10,10,0,O", 1, false, 0));
  EXPECT_EQ(GetRValue(At(5, 10)), 128);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(5, 5, 15, 15));
  ASSERT_TRUE(engine.ExecBUTTON(Target(), *deck, "1,-500000000,-500000000,1000000000,1000000000,5,O", 1, false, 0));
}

TEST(ShadeColor, MovesChannelsTowardWhiteOrBlack) {
  EXPECT_EQ(ShadeColor(0, RGBColor(10, 20, 30)), RGBColor(10, 20, 30));
  EXPECT_EQ(ShadeColor(50, RGBColor(0, 100, 255)), RGBColor(128, 178, 255));
  EXPECT_EQ(ShadeColor(-50, RGBColor(0, 101, 255)), RGBColor(0, 50, 127));
  EXPECT_EQ(ShadeColor(100, clBlack), clWhite);
}

}  // namespace
