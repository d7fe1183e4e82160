#include <gtest/gtest.h>

#include "TestSupport.h"
#include "deck/u_TListFrame.h"
#include "foundation/u_Function_Picture.h"

namespace {

// A 3 x 3 grid of 1 x 1 frames C<col><row> in group G, listed row by row.
class FrameGeometry : public testing::Test {
 protected:
  void SetUp() override {
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c)
        frames.AddOrUpdateFrame(QStringLiteral("C%1%2").arg(c).arg(r), QString::number(c - 1), QString::number(r - 1),
                                "1", "1", true, "G");
  }
  // The grid cells of coordinate texts, as "cr" pairs.
  static QString Cells(const QStringList& coords) {
    QStringList out;
    for (const QString& t : coords) {
      const TFloatRect r = ParseFloatRect(t);
      out << QStringLiteral("%1%2").arg(int(r.x) + 1).arg(int(r.y) + 1);
    }
    return out.join(' ');
  }
  TListFrame frames;
  TarCounters counters;
};

TEST_F(FrameGeometry, OrdersOfFrameLists) {
  const QStringList rows = frames.CoordList();
  const struct {
    void (*sort)(QStringList&);
    const char* cells;
  } cases[] = {
      {TListFrame::SortFramesSnakeRows, "11 21 31 32 22 12 13 23 33"},
      {TListFrame::SortFramesRowsRightToLeft, "31 21 11 32 22 12 33 23 13"},
      {TListFrame::SortFramesColumns, "11 12 13 21 22 23 31 32 33"},
      {TListFrame::SortFramesSnakeColumns, "11 12 13 23 22 21 31 32 33"},
      {TListFrame::SortFramesColumnsUpward, "13 12 11 23 22 21 33 32 31"},
  };
  for (const auto& c : cases) {
    QStringList list = rows;
    c.sort(list);
    EXPECT_EQ(Cells(list), c.cells);
  }
}

TEST_F(FrameGeometry, MeasurementsAndNeighbours) {
  EXPECT_EQ(frames.FrameCentre(4), QPointF(1.5, 1.5));
  EXPECT_DOUBLE_EQ(frames.CentreDistanceManhattan(0, 8), 4);
  EXPECT_EQ(frames.Neighbour(4, 1, "G"), 1);
  EXPECT_EQ(frames.Neighbour(4, 2, "G"), 5);
  EXPECT_EQ(frames.Neighbour(4, 3, "G"), 7);
  EXPECT_EQ(frames.Neighbour(4, 4, "G"), 3);
  EXPECT_EQ(frames.Neighbour(0, 1, "G"), -1);
  EXPECT_EQ(frames.Neighbour(4, 5, "G"), -1);
  EXPECT_EQ(frames.Neighbour(4, 2, "other"), -1);
  EXPECT_TRUE(frames.OppositeSidesX(4, 3, 5));
  EXPECT_FALSE(frames.OppositeSidesX(4, 1, 7));
  // A frame whose texts are not numbers is centred on (0, 0) with size 0.
  frames.AddOrUpdateFrame("X", "{a}", "1", "w", "2", true, "G");
  EXPECT_EQ(frames.FrameCentre(9), QPointF(0, 0));
  EXPECT_EQ(frames.WidthValue(9), 0);
  EXPECT_EQ(frames.HeightValue(9), 2);
}

TEST_F(FrameGeometry, PickersByShape) {
  EXPECT_EQ(Cells(frames.FrameLineFrames("C11", "C31")), "11 21 31");
  EXPECT_EQ(Cells(frames.FrameLineFrames("C11", "C33")), "11 22 33");
  EXPECT_EQ(Cells(frames.FrameLineFrames("C11", "nothing")), "");
  EXPECT_EQ(Cells(frames.FrameRectFrames("C21", "C32")), "21 31 22 32");
  EXPECT_EQ(Cells(frames.FrameRectFrames("C32", "C21")), "");
  EXPECT_EQ(Cells(frames.FrameDiskFrames("C22", "C21", false, false, false, false)), "21 12 22 32 23");
  // With F and L the ends are left out; D removes the frames between.
  EXPECT_EQ(Cells(frames.FramePathFrames("C11", "C31", true, true, false, false, false, false, {}, counters, nullptr)),
            "11 21 31");
  EXPECT_EQ(Cells(frames.FramePathFrames("C11", "C31", false, false, true, false, false, false, {}, counters, nullptr)),
            "21");
  EXPECT_EQ(frames.IndexOfName("C21"), -1);
  // Round the gap: down, across and up again.
  EXPECT_EQ(Cells(frames.FramePathFrames("C11", "C31", true, true, false, false, false, false, {}, counters, nullptr)),
            "11 12 22 32 31");
  // Stuck: the start has no neighbour left; nothing is removed.
  frames.DeleteFramesByName("C12");
  EXPECT_TRUE(
      frames.FramePathFrames("C11", "C31", true, true, true, true, true, false, {}, counters, nullptr).isEmpty());
  EXPECT_EQ(frames.Count(), 7);
}

// A walk into a dead end steps back and tries the next nearest neighbour: on a
// 4 x 4 grid without 21, 23 and 32, cell 22 is a pocket open to the left and
// 11 a corner open below, and the path from 12 to 42 goes round by row 4.
// Only the frames of the path found are removed, not those stepped back from.
TEST_F(FrameGeometry, PathStepsBackOutOfDeadEnds) {
  TListFrame grid;
  for (int r = 1; r <= 4; ++r)
    for (int c = 1; c <= 4; ++c)
      grid.AddOrUpdateFrame(QStringLiteral("H%1%2").arg(c).arg(r), QString::number(c - 1), QString::number(r - 1), "1",
                            "1", true, "H");
  for (const char* gone : {"H21", "H23", "H32"}) grid.DeleteFramesByName(gone);
  EXPECT_EQ(Cells(grid.FramePathFrames("H12", "H42", true, true, true, false, false, false, {}, counters, nullptr)),
            "12 13 14 24 34 33 43 42");
  EXPECT_GE(grid.IndexOfName("H22"), 0);
  EXPECT_GE(grid.IndexOfName("H11"), 0);
  EXPECT_EQ(grid.IndexOfName("H24"), -1);
  EXPECT_EQ(grid.Count(), 16 - 3 - 6);
}

}  // namespace
