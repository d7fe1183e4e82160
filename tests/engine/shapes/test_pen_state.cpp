// The state directives EDGE, BRUSH, CORRECTION, ORIGIN, LIMIT, GRADIENTS,
// COLORS and DEPTH, and the card area services behind COPY and CONTOUR.
#include "ShapeTestSupport.h"

#include <QDir>

#include "TestSupport.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "foundation/u_ValueClasses.h"
#include "platform/DrawBitmap.h"

using namespace shapetest;

namespace {

// Runs state directives against the engine with card 1 current, then reads back the style, build
// run, deck values or log they changed. Several tests go one step further and draw a rectangle,
// because the effect of an origin, limit or picture brush shows in a later element. State persists
// between calls within a test, so the order of directives is part of what is checked. The last
// tests call the contour, frame and copy services directly.
class PenState : public ShapeCard {};

TEST_F(PenState, EdgeWordsSetStylePatternAndNull) {
  struct Case {
    const char* params;
    int style;
    const char* pattern;
    bool null;
    int cap, join;
  };
  // The rows share one engine and run in order, so each expectation includes what earlier rows
  // left behind. The NULL row keeps cap 2 and join 1 from the CUSTOM row, and the WAVY row keeps
  // style 0, cap 1 and join 2 from the SOLID row. Reordering rows changes the expected values.
  const Case cases[] = {
      {"1,dash", 1, "", false, 0, 0},
      {"1,CUSTOM,sod,FLAT,BEVEL", 5, "SOD", false, 2, 1},
      {"1,NULL", 5, "", true, 2, 1},     // cap and join carry over
      {"1,SOLID,,SQUARE,MITER", 0, "", false, 1, 2},
      {"1,WAVY,,ROUNDISH", 0, "", false, 1, 2},  // unknown words change nothing
      {"1,INSIDE,,ROUND,ROUND", 6, "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ASSERT_TRUE(engine.ExecEDGE(*deck, c.params, 1, false, 0));
    EXPECT_EQ(engine.Style().Draw.EdgeStyle, c.style);
    EXPECT_EQ(engine.Style().Draw.EdgePattern, QString(c.pattern));
    EXPECT_EQ(engine.Style().Draw.EdgeNull, c.null);
    EXPECT_EQ(engine.Style().Draw.EdgeCap, c.cap);
    EXPECT_EQ(engine.Style().Draw.EdgeJoin, c.join);
  }
  // The range names card 2 while card 1 is being built, so the call returns false and the style
  // stays at 6 from the last row.
  EXPECT_FALSE(engine.ExecEDGE(*deck, "2,DOT", 1, false, 0));
  EXPECT_EQ(engine.Style().Draw.EdgeStyle, 6);
}

TEST(EdgePattern, MarksAndSpacesAlternateFromAMark) {
  struct Case {
    const char* pattern;
    int width;
    QVector<quint32> dashes;
  };
  // A dot counts 1, a dash and a space 2 x width each. For "ODDS" at width 3 that gives 1 + 6 + 6
  // = 13 painted, then a space of 6. For "OSS" at width 2 the two spaces of 4 merge into 8.
  const Case cases[] = {
      {"ODDS", 3, {13, 6}},    // dot 1 and two dashes of 2 x width merge; the space follows
      {"SOD", 1, {3, 2}},      // drawn as ODS: the leading space moves to the end
      {"", 2, {1, 4}},         // empty: dot and space
      {"OSOS", 1, {1, 2, 1, 2}},
      {"OSS", 2, {1, 8}},      // spaces merge too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(ParseEdgePattern(c.pattern, c.width), c.dashes);
  }
}

TEST_F(PenState, CustomBrushLoadsAndLogsMissingFiles) {
  const QString folder = plyvane::test::ScratchDir();
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "/tile.png"));
  // This file exists but holds no image data, which separates the "corrupted" message from the
  // "missing" one below.
  QFile bad(folder + "/bad.png");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a picture");
  bad.close();
  deck->SetWorkFolder(folder);

  ASSERT_TRUE(engine.ExecBRUSH(*deck, "1,CUSTOM,\"tile.png\",8,,PR", 1, false, 0));
  ASSERT_FALSE(engine.BuildRun().BrushImage.isNull());
  // Only the width 8 is given. With P the height follows the picture's 4 x 2 shape: 8 * 2 / 4 = 4.
  EXPECT_EQ(engine.BuildRun().BrushImage.size(), QSize(8, 4));  // proportional height
  EXPECT_TRUE(engine.Style().Draw.BrushRelative);
  EXPECT_TRUE(engine.Style().Draw.BrushProportional);
  // A filled shape takes the picture as its brush.
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,2,2,10,10,#000000,#0000FF", 1, false, 0));
  // Red comes from the picture; the rectangle's own fill colour is blue.
  EXPECT_EQ(At(6, 6), kRed);

  // A built-in style must also drop the loaded picture, or later shapes would still be filled with
  // it.
  ASSERT_TRUE(engine.ExecBRUSH(*deck, "1,CROSS", 1, false, 0));
  EXPECT_TRUE(engine.BuildRun().BrushImage.isNull());
  EXPECT_EQ(engine.Style().Draw.BrushStyle, 7);

  ASSERT_TRUE(engine.ExecBRUSH(*deck, "1,CUSTOM,gone.png,8,,AR", 1, false, 0));
  EXPECT_FALSE(engine.Style().Draw.BrushRelative);  // A is tested first
  ASSERT_TRUE(engine.ExecBRUSH(*deck, "1,CUSTOM,bad.png,8", 1, false, 0));
  EXPECT_TRUE(engine.BuildRun().BrushImage.isNull());
  ASSERT_EQ(log.Messages().size(), 2);
  EXPECT_EQ(log.Messages()[0], "0: Missing image file <gone.png>");
  EXPECT_EQ(log.Messages()[1], "0: Image corrupted <bad.png>");
}

TEST_F(PenState, OriginShiftsAndScalesPositions) {
  ASSERT_TRUE(engine.ExecORIGIN(*deck, "1,5,3", 1, false, 0));
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,0,0,4,4,#FF0000", 1, false, 0));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(5, 3, 9, 7));
  EXPECT_EQ(engine.BuildRun().Placement.OriginScaleX, 100);
  ASSERT_TRUE(engine.ExecORIGIN(*deck, "1,0,0,50", 1, false, 0));
  // The single percentage 50 sets the vertical scale as well as the horizontal one.
  EXPECT_EQ(engine.BuildRun().Placement.OriginScaleY, 50);
  // A percentage of the card is scaled by it.
  EXPECT_EQ(engine.Line().SizeTextToPixelX("50%", false), 10);
}

TEST_F(PenState, LimitTakesTheLastElementAndCanFollowEveryElement) {
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,2,3,10,6,#FF0000", 1, false, 0));
  ASSERT_TRUE(engine.ExecLIMIT(*deck, "1,ON", 1, false, 0));
  // Limits are held in thousandths of a pixel: left 2 becomes 2000, and bottom 3 + 6 = 9 becomes
  // 9000.
  EXPECT_EQ(deck->Values().Counters.LimitLeft, 2000);
  EXPECT_EQ(deck->Values().Counters.LimitBottom, 9000);
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,20,20,5,5,#FF0000", 1, false, 0));
  // No second LIMIT is issued; ON makes the limits follow the new rectangle, whose right edge is
  // 20 + 5 = 25.
  EXPECT_EQ(deck->Values().Counters.LimitRight, 25000);
}

TEST_F(PenState, GradientsColourTextAddsBandsAtTheirPositions) {
  ASSERT_TRUE(engine.ExecGRADIENTS(*deck, "1,2,30,FP,10,5,#FF0000@10@20#00FF00@30", 1, false, 0));
  EXPECT_EQ(engine.Style().Gradient.GradientCompression, 2);
  EXPECT_EQ(engine.Style().Gradient.GradientRotation, 30);
  EXPECT_EQ(engine.Style().Gradient.GradientSectorMode, 4);  // the last letter present wins
  EXPECT_EQ(engine.Style().Gradient.GradientPoint, QPoint(10, 5));
  // The point is also kept as a fraction of the card width: 10 / 40 = 0.25.
  EXPECT_DOUBLE_EQ(engine.Style().Gradient.GradientPointFracX, 0.25);
  // A reference to the live list, so the checks after the second directive see its result. One
  // colour followed by two positions, as in #FF0000@10@20, yields two bands.
  const QList<TGradientBand>& bands = engine.Style().GradientBands;
  ASSERT_EQ(bands.size(), 3);
  const QStringList colors{"#FF0000", "#FF0000", "#00FF00"};
  const double angles[] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bands[i].Color, colors[i]);
    EXPECT_EQ(bands[i].Angle, angles[i]);
  }
  // A plain colour is added at 0; "D" empties the list.
  ASSERT_TRUE(engine.ExecGRADIENTS(*deck, "1,1,0,D,0,0,#0000FF", 1, false, 0));
  ASSERT_EQ(bands.size(), 1);
  EXPECT_EQ(bands[0].Color, "#0000FF");
}

TEST_F(PenState, ColorsFillsOnlyTheGivenRegisters) {
  engine.Line().SetColorRegister(QLatin1Char('Z'), "#123456");
  // The first colour field belongs to register Z and the second to Y. Z is preset so that an empty
  // field can be seen to leave it alone.
  ASSERT_TRUE(engine.ExecCOLORS(Target(), *deck, "1,,#00FF00", 1, false, 0));
  EXPECT_EQ(deck->Values().Colors.ColorRegisterZ, "#123456");
  EXPECT_EQ(deck->Values().Colors.ColorRegisterY, "#00FF00");
}

TEST_F(PenState, DepthAcceptsOnlyBitplaneCounts) {
  ASSERT_TRUE(engine.ExecDEPTH(*deck, "1,16", 1, false, 0));
  EXPECT_EQ(engine.BuildRun().Card.CardDepth, 2);
  // A number that is not an allowed depth is logged and keeps the old value, yet the call still
  // returns true. Text that is no number, below, returns false.
  ASSERT_TRUE(engine.ExecDEPTH(*deck, "1,12", 1, false, 0));
  EXPECT_EQ(engine.BuildRun().Card.CardDepth, 2);
  ASSERT_EQ(log.Messages().size(), 1);
  EXPECT_EQ(log.Messages()[0], "0: Invalid bitplane depth <12>, only 4, 8, 16, or 24 is allowed");
  EXPECT_FALSE(engine.ExecDEPTH(*deck, "1,deep", 1, false, 0));
  engine.BuildRun().ResetCard(deck->BuildSettings());
  EXPECT_EQ(engine.BuildRun().Card.CardDepth, 3);
}

TEST_F(PenState, ContourOutlinesTheUnionOfRectangles) {
  QList<TRect> contour;
  // Each side is stored as a degenerate TRect running from one end point to the other. Adding a
  // rectangle cuts away the parts of older segments inside it: the first one's right side stops at
  // y 5 and its bottom at x 5. The new rectangle's own sides go in whole, so the order of calls
  // affects the result.
  AddRectToContour(contour, TRect(0, 0, 10, 10));
  AddRectToContour(contour, TRect(5, 5, 15, 15));
  const QList<TRect> expected{
      TRect(0, 0, 10, 0),   TRect(10, 0, 10, 5), TRect(0, 10, 5, 10), TRect(0, 0, 0, 10),
      TRect(5, 5, 15, 5),   TRect(15, 5, 15, 15), TRect(5, 15, 15, 15), TRect(5, 5, 5, 15),
  };
  EXPECT_EQ(contour, expected);
  contour.clear();
  AddRectToContour(contour, TRect(0, 0, 10, 10));
  AddRectToContour(contour, TRect(0, 0, 10, 10));
  EXPECT_EQ(contour.size(), 4);
  // A segment across a later rectangle is split in two.
  contour = {TRect(0, 5, 30, 5)};
  AddRectToContour(contour, TRect(10, 0, 20, 10));
  EXPECT_TRUE(contour.contains(TRect(0, 5, 10, 5)));
  EXPECT_TRUE(contour.contains(TRect(20, 5, 30, 5)));
}

TEST_F(PenState, ContourBandsAndObjectFrames) {
  GdiCanvas& canvas = Target().Canvas();
  DrawContours(deck->OwnLine(), canvas, {TRect(10, 10, 20, 20)}, 0, 0, 40, 30, 9, 0, 0, 0, "#FF0000#00FF00#0000FF", "",
               false);
  EXPECT_EQ(canvas.Pen().width, 2);       // the first colour last, narrowest
  EXPECT_EQ(At(15, 10), kRed);            // on top
  EXPECT_EQ(At(15, 7), kBlue);            // the widest band outside

  deck->SetCardWidthPx(600);
  deck->SetCardHeightPx(900);
  deck->LastCardElements = {TRect(30, 60, 90, 120)};
  // The values are left, top, width and height, not right and bottom: 30/600 = 5%, 60/900 = 6.7%,
  // 60/600 = 10%, 60/900 = 6.7%.
  EXPECT_EQ(deck->ObjectFramesText(), "<obj1>=5%,6.7%,10%,6.7%");
}

TEST_F(PenState, CopiesArePastedOnTheirTargetCards) {
  QImage source(10, 10, QImage::Format_RGB32);
  source.fill(Qt::blue);
  deck->CaptureCopy(source, "2", TRect(5, 5, 9, 9), TRect(0, 0, 4, 4));
  deck->CaptureCopy(source, "1-2", TRect(20, 20, 24, 24), TRect(0, 0, 4, 4));
  // Index 1 is the second captured entry, the one for cards 1-2. Overwriting it is why card 1
  // stays empty and (21, 21) stays unpainted on card 2.
  deck->CopyEntries.Put(1, "\"1\n2\"|4|4|x|24|24|20");  // a malformed number: skipped
  deck->PasteCopies(Image(), 1);
  EXPECT_EQ(PaintedCount(), 0);
  deck->PasteCopies(Image(), 2);
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(8, 8), kBlue);
  // Right and bottom are exclusive: the copy to (5, 5, 9, 9) covers pixels 5 to 8.
  EXPECT_FALSE(Painted(9, 9));
  EXPECT_FALSE(Painted(21, 21));
  deck->ClearCopyEntries();
  EXPECT_EQ(deck->CopyEntries.Count(), 0);
}

}  // namespace
