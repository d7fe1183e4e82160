// Polygons, stars, pies, lines and curves.
#include "ShapeTestSupport.h"

#include "engine/cardloop/u_TBuildRun.h"
#include "engine/shapes/mybeziers.h"
#include "engine/shapes/u_ShapeDrawing.h"
#include "platform/DrawBitmap.h"

using namespace shapetest;

namespace {

class Figures : public ShapeCard {};

TEST_F(Figures, FourSidedPolygonAtZeroAndFortyFiveDegrees) {
  // Angle 0 puts a vertex straight above the centre: a diamond.
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,0,#FF0000", 1, false, 0));
  EXPECT_EQ(At(10, 0), kRed);
  EXPECT_EQ(At(0, 10), kRed);
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_FALSE(Painted(2, 2));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(0, 0, 20, 20));
  // 45 degrees: a square with its sides along the axes.
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,45,#FF0000", 1, false, 0));
  EXPECT_EQ(At(4, 4), kRed);
  EXPECT_EQ(At(16, 16), kRed);
  EXPECT_FALSE(Painted(10, 1));
  EXPECT_FALSE(Painted(1, 10));
}

TEST_F(Figures, PartialPolygonIsAnOpenLineWhateverTheOrderOfItsSides) {
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,0,#FF0000,#FF0000,1,2,3", 1, false, 0));
  const QImage first = Image().copy();
  EXPECT_FALSE(Painted(10, 10));  // no fill
  EXPECT_GT(PaintedCount(), 0);
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,0,#FF0000,#FF0000,1,3,2", 1, false, 0));
  EXPECT_EQ(Image(), first);
  // With 11 items the start side alone is not read: the whole filled polygon.
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,0,#FF0000,#FF0000,1,2", 1, false, 0));
  EXPECT_EQ(At(10, 10), kRed);
}

TEST_F(Figures, PolygonZoomKeepsTheCentre) {
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,45,#FF0000,#FF0000,1,,,50", 1, false, 0));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(5, 5, 15, 15));
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_FALSE(Painted(4, 4));
}

TEST_F(Figures, StarOfFivePointsHasTenVertices) {
  const QVector<QPoint> v = PolyStarVertices(5, 40, 20, 20, true, 50, 270 * M_PI / 180, 270 * M_PI / 180, 1, 5);
  ASSERT_EQ(v.size(), 11);  // closed: the first again at the end
  EXPECT_EQ(v.back(), v.front());
  EXPECT_EQ(v[9], QPoint(20, 0));  // vertex 10: the point straight above the centre
  for (int i = 0; i < 10; ++i) {
    const double r = std::hypot(v[i].x() - 20.0, v[i].y() - 20.0);
    EXPECT_NEAR(r, i % 2 == 0 ? 10 : 20, 1) << i;  // odd vertices (index even) on the inner ring
  }
  ASSERT_TRUE(engine.ExecSTAR(Target(), *deck, "1,0,0,20,20,5,0,50,#FF0000", 1, false, 0));
  EXPECT_EQ(At(10, 0), kRed);
  EXPECT_EQ(At(10, 10), kRed);
}

TEST_F(Figures, StarOfFewerThanTwoPointsDrawsNothingAndSaysSo) {
  const QString warning = QStringLiteral("Warning - STAR with fewer than 2 points, nothing drawn");
  int said = 0;
  for (const char* points : {"1", "0", "-5", "{3-2}"}) {
    SCOPED_TRACE(points);
    Clear();
    ASSERT_TRUE(
        engine.ExecSTAR(Target(), *deck, QStringLiteral("1,0,0,20,20,%1,0,50,#FF0000").arg(points), 1, false, 0));
    EXPECT_EQ(PaintedCount(), 0);
    EXPECT_EQ(LogLines().filter(warning).size(), ++said) << LogLines().join(u'\n').toStdString();
  }
  // Two points are a star: a four-pointed outline, filled.
  Clear();
  ASSERT_TRUE(engine.ExecSTAR(Target(), *deck, "1,0,0,20,20,2,0,50,#FF0000", 1, false, 0));
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_EQ(LogLines().filter(warning).size(), said);
}

TEST_F(Figures, PieSlicesRunClockwiseFromTheStartAngle) {
  struct Case {
    const char* angles;
    bool upperRight, upperLeft, lowerLeft, lowerRight;
  };
  const Case cases[] = {
      {"0,90", true, false, false, false},
      {"90,0", false, true, true, true},
      {"45,45", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angles);
    Clear();
    ASSERT_TRUE(engine.ExecPIE(Target(), *deck, QStringLiteral("1,0,0,20,20,") + c.angles + ",#FF0000", 1, false, 0));
    EXPECT_EQ(Painted(15, 5), c.upperRight);
    EXPECT_EQ(Painted(5, 5), c.upperLeft);
    EXPECT_EQ(Painted(5, 15), c.lowerLeft);
    EXPECT_EQ(Painted(15, 15), c.lowerRight);
  }
}

TEST_F(Figures, LinePatternsGiveTheirDashLengths) {
  struct Case {
    const char* params;
    QString row;  // painted pixels of row 5 from x = 0, '#' painted
  };
  const Case cases[] = {
      {"1,0,5,30,5,#FF0000", "##############################."},
      // Unit 1: dashes of 2 and gaps of 2.
      {"1,0,5,30,5,#FF0000,1,DS", "##..##..##..##..##..##..##..##"},
      // Only dots: every dot is followed by a gap ("O" becomes "OS").
      {"1,0,5,30,5,#FF0000,1,O", "#..#..#..#..#..#..#..#..#..#.."},
      // A distance of 4: dashes and gaps of 6 pixels.
      {"1,0,5,30,5,#FF0000,1,DS,,,,,4", "######......######......######"},
      // A pattern without pattern letters draws a plain line.
      {"1,0,5,30,5,#FF0000,1,XY", "##############################."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Clear();
    ASSERT_TRUE(engine.ExecLINE(Target(), *deck, c.params, 1, false, 0));
    QString row;
    for (int x = 0; x < c.row.size(); ++x) row += Painted(x, 5) ? QLatin1Char('#') : QLatin1Char('.');
    EXPECT_EQ(row, c.row);
  }
}

TEST_F(Figures, ClosedArrowHeadJoinsItsBarbs) {
  ASSERT_TRUE(engine.ExecLINE(Target(), *deck, "1,2,15,30,15,#FF0000,1,,10,,45", 1, false, 0));
  const int open = PaintedCount();
  EXPECT_TRUE(Painted(25, 10));  // on the upper barb from the tip (30, 15) to (23, 8)
  EXPECT_TRUE(Painted(25, 20));  // and the lower one
  EXPECT_FALSE(Painted(23, 12));                                   // between the barbs: open
  Clear();
  ASSERT_TRUE(engine.ExecLINE(Target(), *deck, "1,2,15,30,15,#FF0000,1,,10,,-45", 1, false, 0));
  EXPECT_GT(PaintedCount(), open);
  EXPECT_TRUE(Painted(23, 12) || Painted(22, 12) || Painted(24, 12));
}

TEST_F(Figures, LineRectDrawsTheFlaggedLines) {
  ASSERT_TRUE(engine.ExecLINERECT(Target(), *deck, "1,2,2,20,10,#FF0000", 1, false, 0));
  EXPECT_TRUE(Painted(2, 2));
  EXPECT_TRUE(Painted(12, 7));  // the diagonal alone
  EXPECT_FALSE(Painted(12, 2));
  Clear();
  ASSERT_TRUE(engine.ExecLINERECT(Target(), *deck, "1,2,2,20,10,#FF0000,1,,,,TB", 1, false, 0));
  EXPECT_TRUE(Painted(12, 2));
  EXPECT_TRUE(Painted(12, 12));
  EXPECT_FALSE(Painted(12, 7));
  EXPECT_FALSE(Painted(2, 7));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 2, 22, 12));
}

TEST_F(Figures, PolyCollectsPointsUntilALineWithAColour) {
  for (const char* p : {"1,2,2", "1,20,2", "1,20,20"}) ASSERT_TRUE(engine.ExecPOLY(Target(), *deck, p, 1, false, 0));
  EXPECT_EQ(PaintedCount(), 0);
  EXPECT_EQ(engine.BuildRun().Card.PolyPoints.size(), 3);
  ASSERT_TRUE(engine.ExecPOLY(Target(), *deck, "1,2,20,#FF0000", 1, false, 0));
  EXPECT_EQ(At(10, 10), kRed);
  EXPECT_TRUE(engine.BuildRun().Card.PolyPoints.isEmpty());
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 2, 20, 20));
  // A card outside the range adds nothing.
  EXPECT_FALSE(engine.ExecPOLY(Target(), *deck, "2,5,5", 1, false, 0));
  EXPECT_TRUE(engine.BuildRun().Card.PolyPoints.isEmpty());
}

TEST_F(Figures, BeziersChainFromNodeToNode) {
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1", 1, false, 0));
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1,2,15,10,2,#FF0000", 1, false, 0));
  EXPECT_EQ(PaintedCount(), 0);  // the first node only starts the chain
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1,30,15,22,28,#FF0000", 1, false, 0));
  EXPECT_TRUE(Painted(2, 15));
  EXPECT_TRUE(Painted(29, 15) || Painted(29, 16) || Painted(29, 14));
  const int afterFirst = PaintedCount();
  // The next node continues from the last one, its handle mirrored through it.
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1,38,2,36,5,#FF0000", 1, false, 0));
  EXPECT_GT(PaintedCount(), afterFirst);
  // A range-only line starts a new chain: the next node draws nothing.
  const QImage before = Image().copy();
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1", 1, false, 0));
  ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1,5,25,6,26,#FF0000", 1, false, 0));
  EXPECT_EQ(Image(), before);
}

TEST_F(Figures, BezierStoresItsPointsForText) {
  ASSERT_TRUE(engine.ExecBEZIER(Target(), *deck, "1,2,20,10,2,20,2,30,20,#FF0000", 1, false, 0));
  EXPECT_TRUE(Painted(2, 20));
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(2, 2, 30, 20));
  EXPECT_EQ(engine.Style().Draw.LastBezier, (TQuad{20, 2, 2, 20, 10, 2, 30, 20}));
}

TEST(BezierFlattening, EndsWithTheComputedAndTheExactEndPoint) {
  TMyBezierPointArray points;
  BezierToPolyline(points, {0, 0}, {0, 100}, {100, 100}, {100, 0}, 2, 1);
  ASSERT_GT(points.size(), 10);
  EXPECT_EQ(points.front(), QPointF(0, 0));
  EXPECT_EQ(points.back(), QPointF(100, 0));
  EXPECT_NEAR(points[points.size() - 2].x(), 100, 1e-9);
  for (int i = 1; i + 1 < points.size(); ++i) {
    const QPointF d = points[i] - points[i - 1];
    EXPECT_LT(d.x() * d.x() + d.y() * d.y(), 4.0) << i;
  }
  // A threshold that is no positive number gives the two ends only.
  BezierToPolyline(points, {0, 0}, {0, 100}, {100, 100}, {100, 0}, 0, 0);
  EXPECT_EQ(points.size(), 2);

  TMyBezierPointArray two;
  ResamplePolyline(two, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 2);
  EXPECT_EQ(two, (TMyBezierPointArray{{0, 0}, {3, 3}}));
  TMyBezierPointArray three;
  ResamplePolyline(three, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 3);
  EXPECT_EQ(three, (TMyBezierPointArray{{0, 0}, {2, 2}, {3, 3}}));
}

}  // namespace

namespace {

class FigureEdges : public ShapeCard {};

TEST_F(FigureEdges, SchemaAndCurvedPolygonsAreOutlinesOnly) {
  // Schema "1": every edge a plain line, no fill.
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck,
                                 "1,0,0,20,20,4,45,#FF0000,#FF0000,1,,,,,,,,1", 1, false, 0));
  EXPECT_EQ(At(10, 3), kRed);
  EXPECT_FALSE(Painted(10, 10));
  // "1-0": every other edge.
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck,
                                 "1,0,0,20,20,4,45,#FF0000,#FF0000,1,,,,,,,,1-0", 1, false, 0));
  const int everyOther = PaintedCount();
  EXPECT_GT(everyOther, 0);
  EXPECT_LT(everyOther, 40);
  // Curved edges with factors 0: a Bezier outline through the edge midpoints.
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,4,45,#FF0000,#FF0000,1,,,,0,0", 1, false, 0));
  EXPECT_GT(PaintedCount(), 0);
  EXPECT_FALSE(Painted(10, 10));
}

TEST_F(FigureEdges, RoughEdgesFollowTheSeed) {
  const QString params = "1,0,0,30,30,5,0,#FF0000,#FF0000,1,,,,,,,,a";
  ProgramRandom().SetSeed(7);
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, params, 1, false, 0));
  const QImage first = Image().copy();
  Clear();
  ProgramRandom().SetSeed(7);
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, params, 1, false, 0));
  EXPECT_EQ(Image(), first);
  // A wave is drawn without random values and lies off the straight edge.
  Clear();
  ASSERT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,30,30,4,45,#FF0000,#FF0000,1,,,,,,,,M", 1, false, 0));
  EXPECT_GT(PaintedCount(), 0);
}

TEST_F(FigureEdges, WildCountsAndLengthsFinish) {
  // Values no card can show must neither stall nor fail the build.
  EXPECT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,1000000000,0,#FF0000", 1, false, 0));
  EXPECT_TRUE(engine.ExecSTAR(Target(), *deck, "1,0,0,20,20,1000000000,0,50,#FF0000", 1, false, 0));
  EXPECT_TRUE(engine.ExecPOLYGON(Target(), *deck, "1,0,0,20,20,6,0,#FF0000,,1,-1000000000,1000000000", 1,
                                 false, 0));
  Clear();
  EXPECT_TRUE(engine.ExecLINE(Target(), *deck, "1,0,5,100000000,5,#FF0000,1,OS", 1, false, 0));
  EXPECT_EQ(At(0, 5), kRed);
  EXPECT_FALSE(Painted(1, 5));
  EXPECT_EQ(At(3, 5), kRed);
}

TEST_F(FigureEdges, SegmentedLineDrawsTheChosenPieces) {
  GdiCanvas& canvas = Target().Canvas();
  canvas.SetPen(TGdiPen::Cosmetic(kRed));
  DrawSegmentedLine(canvas, 0, 5, 40, 5, 1, QString(), 4, false, true);  // pieces 0 and 2
  EXPECT_TRUE(Painted(5, 5));
  EXPECT_FALSE(Painted(15, 5));
  EXPECT_TRUE(Painted(25, 5));
  EXPECT_FALSE(Painted(35, 5));
}

TEST_F(FigureEdges, GradientOnALineReachesHalfTheThicknessBeyondItsEnds) {
  ASSERT_TRUE(engine.ExecLINE(Target(), *deck, "1,10,10,30,10,#FF0000#0000FF@0,6", 1, false, 0));
  // The pen's round ends reach 3 pixels past the points; the gradient box
  // covers them, so no marker pixel is left.
  for (int x = 5; x <= 35; ++x) {
    const TColor c = At(x, 10);
    if (c == clWhite) continue;
    EXPECT_GE(GetRValue(c) + GetBValue(c), 250) << x;
    EXPECT_LE(GetGValue(c), 5) << x;
  }
  EXPECT_GT(GetRValue(At(29, 10)), GetRValue(At(11, 10)));
}

TEST_F(FigureEdges, GradientPaintsArrowHeadsPastTheLinesBox) {
  // Barbs that reach past the box of the points take the gradient too: with
  // a gradient of one colour every pixel drawn is red.
  const char* const lines[] = {
      "LINERECT=1,10,10,20,10,#FF0000#FF0000@0,1,,8,8,T",
      "BEZIER=1,10,15,15,15,25,15,30,15,#FF0000#FF0000@0,1,8,8",
      "BEZIERS=1,10,15,15,15,#FF0000#FF0000@0,1,8,8",
  };
  for (const char* line : lines) {
    Clear();
    const QString text = QString::fromLatin1(line);
    const QString params = text.mid(text.indexOf('=') + 1);
    if (text.startsWith("LINERECT"))
      ASSERT_TRUE(engine.ExecLINERECT(Target(), *deck, params, 1, false, 0));
    else if (text.startsWith("BEZIERS"))
      // The first point of a chain draws its arrows, though no curve reaches it.
      ASSERT_TRUE(engine.ExecBEZIERS(Target(), *deck, "1", 1, false, 0) &&
                  engine.ExecBEZIERS(Target(), *deck, params, 1, false, 0));
    else
      ASSERT_TRUE(engine.ExecBEZIER(Target(), *deck, params, 1, false, 0));
    int stray = 0, barbs = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        stray += Painted(x, y) && At(x, y) != kRed ? 1 : 0;
        barbs += Painted(x, y) && (y < 9 || y > 16) ? 1 : 0;
      }
    EXPECT_GT(barbs, 0) << line;
    EXPECT_EQ(stray, 0) << line;
  }
}

}  // namespace
