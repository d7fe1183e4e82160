// TRACK, TRACKRECT and SYMBOL on a small card.
#include "DrawingCard.h"
#include "engine/cardloop/u_TBuildRun.h"

using namespace drawingtest;

namespace {

class Tracks : public DrawingCard {
 protected:
  bool Track(const QString& params) { return engine.ExecTRACK(Target(), *deck, params, 1, false, true, 0); }
};

TEST_F(Tracks, CrossLinesFollowTheStartAndEndFlags) {
  struct Case {
    const char* flags;
    int lines;
  };
  const Case cases[] = {{"SE", 5}, {"", 3}, {"S", 4}, {"e", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    engine.BuildRun().Position.Tracks.Clear();
    // One lane of width 10 along y = 15: its lines at y = 10 and y = 20.
    ASSERT_TRUE(Track(QString("1,5,15,35,15,10,#FF0000,1,4,") + c.flags));
    EXPECT_EQ(RunsInRow(15), c.lines);
    EXPECT_EQ(At(20, 10), kRed);
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(20, 25), clWhite);
  }
}

TEST_F(Tracks, EvenLaneCountsDrawTheAxis) {
  ASSERT_TRUE(Track("1,5,45,35,45,20,#FF0000,2,1"));
  EXPECT_EQ(At(20, 35), kRed);
  EXPECT_EQ(At(20, 45), kRed);  // the axis
  EXPECT_EQ(At(20, 55), kRed);
  EXPECT_EQ(At(20, 40), clWhite);
  EXPECT_EQ(At(20, 50), clWhite);
}

TEST_F(Tracks, HalfAheadAlternatesTheLanesOfEachCrossLine) {
  // Two lanes between y = 20 (right) and y = 10 (left), 4 spaces doubled to 8.
  ASSERT_TRUE(Track("1,5,15,45,15,10,#FF0000,2,4,H"));
  EXPECT_EQ(RunsInRow(18), 3);  // right lane: the even cross lines 2, 4, 6
  EXPECT_EQ(RunsInRow(12), 4);  // left lane: the odd ones 1, 3, 5, 7
}

TEST_F(Tracks, SectionsLinkToTheJointsOfTheSectionBefore) {
  struct Case {
    const char* flags;
    TColor right, left;
  };
  const Case cases[] = {{"L", kBlue, kBlue}, {"LR", clWhite, kBlue}, {"LF", kBlue, clWhite}, {"", clWhite, clWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    engine.BuildRun().Position.Tracks.Clear();
    ASSERT_TRUE(Track("1,5,15,35,15,10,#FF0000,1,1"));
    ASSERT_TRUE(Track(QString("1,50,15,80,15,10,#0000FF,1,1,") + c.flags));
    EXPECT_EQ(At(42, 20), c.right);  // straight link of the right line
    EXPECT_EQ(At(42, 10), c.left);
  }
  // Both lines linked: the lane between them gets the link's cross lines at
  // both of its ends.
  Clear();
  engine.BuildRun().Position.Tracks.Clear();
  ASSERT_TRUE(Track("1,5,15,35,15,10,#FF0000,1,1"));
  ASSERT_TRUE(Track("1,50,15,80,15,10,#0000FF,1,1,L"));
  EXPECT_EQ(At(35, 15), kBlue);
  EXPECT_EQ(At(50, 15), kBlue);
  // Only the joints of the last section remain.
  EXPECT_EQ(engine.BuildRun().Position.Tracks.Count(), 2);
}

TEST_F(Tracks, LinksJoinOnlyTheLinesBothSectionsHave) {
  // Three lanes of 10: lines at y = 20, 30 (right) and 10, 0 (left); then one
  // lane whose lines at y = 20 and 10 link to R1 and L1 only.
  ASSERT_TRUE(Track("1,5,15,35,15,30,#FF0000,3,1"));
  EXPECT_EQ(engine.BuildRun().Position.Tracks.Count(), 4);
  ASSERT_TRUE(Track("1,50,15,80,15,10,#0000FF,1,1,L"));
  EXPECT_EQ(At(42, 20), kBlue);
  EXPECT_EQ(At(42, 10), kBlue);
  EXPECT_EQ(At(42, 30), clWhite);
  EXPECT_EQ(At(42, 25), clWhite);
  EXPECT_EQ(engine.BuildRun().Position.Tracks.Count(), 2);  // R2 and L2 are gone

  // A curved link with factors 0 runs straight from start to joint.
  Clear();
  engine.BuildRun().Position.Tracks.Clear();
  ASSERT_TRUE(Track("1,5,15,35,15,10,#FF0000,1,1"));
  ASSERT_TRUE(Track("1,50,15,80,15,10,#0000FF,1,1,C,1,0,0"));
  EXPECT_EQ(At(42, 20), kBlue);
  EXPECT_EQ(At(42, 10), kBlue);
}

TEST_F(Tracks, ZeroLengthSectionsAndTrackRectangles) {
  ASSERT_TRUE(Track("1,5,5,5,5,10,#FF0000,3,3,SE"));
  EXPECT_EQ(PaintedInRow(5), 0);
  EXPECT_EQ(log.Messages().filter("TRACK of zero length").size(), 1);
  // TRACKRECT runs from the corner by the signed width and height.
  ASSERT_TRUE(engine.ExecTRACKRECT(Target(), *deck, "1,5,15,30,0,10,#FF0000,1,4,SE", 1, false, true, 0));
  EXPECT_EQ(RunsInRow(15), 5);
  EXPECT_FALSE(engine.ExecTRACKRECT(Target(), *deck, "2,5,15,30,0,10", 1, false, true, 0));
}

class Symbols : public DrawingCard {
 protected:
  bool Symbol(const QString& params) { return engine.ExecSYMBOL(Target(), *deck, params, 1, false, 0); }
};

TEST_F(Symbols, InfantryIsAFrameWithBothDiagonals) {
  ASSERT_TRUE(Symbol("1,inf,10,20,100,60,#FF0000"));
  EXPECT_EQ(At(10, 50), kRed);  // frame
  EXPECT_EQ(At(60, 20), kRed);
  EXPECT_EQ(At(35, 35), kRed);  // (10,20)-(110,80)
  EXPECT_EQ(At(85, 65), kRed);
  EXPECT_EQ(At(35, 65), kRed);  // (10,80)-(110,20)
  EXPECT_EQ(At(85, 35), kRed);
  EXPECT_EQ(At(60, 50), kRed);
  EXPECT_EQ(At(30, 50), clWhite);  // the background is EMPTY
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(10, 20, 110, 80));
}

TEST_F(Symbols, CodesWithoutFrameUnknownCodesAndBackgrounds) {
  struct Case {
    const char* keys;
    const char* background;
    TColor frame, inside, mountain;
  };
  const Case cases[] = {
      {"MTN", "", clWhite, clWhite, kRed},  // a modifier alone: no frame
      {"ZZZ", "", kRed, clWhite, clWhite},  // unknown: the frame only
      {"INFMTN", "", kRed, clWhite, kRed},
      {"X", "#0000FF", kRed, kBlue, kBlue},  // a short last chunk is a code too; filled frame
      {"MOT", "", clWhite, kRed, kRed},      // a vertical line through the middle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Clear();
    QString params = QString("1,") + c.keys + ",10,20,100,60,#FF0000";
    if (*c.background) params += QString(",") + c.background;
    ASSERT_TRUE(Symbol(params));
    EXPECT_EQ(At(10, 50), c.frame);
    EXPECT_EQ(At(60, 40), c.inside);
    EXPECT_EQ(At(60, 76), c.mountain);  // inside the mountain triangle (50,80)-(60,68)-(70,80)
  }
}

TEST_F(Symbols, OriginMovesTheSymbolOnceAndLeavesItsSize) {
  ASSERT_TRUE(engine.ExecORIGIN(*deck, "1,5,5", 1, false, 0));
  ASSERT_TRUE(Symbol("1,INF,10,20,100,60,#FF0000"));
  EXPECT_EQ(At(15, 55), kRed);  // frame moved by the origin once
  EXPECT_EQ(At(10, 55), clWhite);
  EXPECT_EQ(At(115, 55), kRed);  // and still 100 wide
  EXPECT_EQ(At(116, 55), clWhite);
  EXPECT_EQ(At(65, 55), kRed);  // the diagonals cross at the moved centre
  EXPECT_FALSE(Symbol("2,INF,10,20,100,60,#FF0000"));
}

}  // namespace
