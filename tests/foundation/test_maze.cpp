#include <gtest/gtest.h>

#include "foundation/u_Maze.h"
#include "foundation/u_Random.h"

namespace {

class Maze : public testing::Test {
 protected:
  void SetUp() override { ProgramRandom().SetSeed(7); }
  // The carved passages, each counted once.
  static int OpenPassages(const TMaze& m) {
    int open = 0;
    for (QChar c : m.WallText()) open += c == u'0';
    return open;
  }
};

TEST_F(Maze, TheSmallestGridsAndTheirWallTexts) {
  TMaze one(1, 1, 0, 0, true, true, false);
  one.Generate();
  EXPECT_EQ(one.WallText(), "2222");
  EXPECT_EQ(one.StartX(), 1);
  EXPECT_EQ(one.StartY(), 1);
  EXPECT_EQ(one.EndX(), 0);  // nothing carved, no end
  EXPECT_EQ(one.SolutionCount(), 0);
  ASSERT_EQ(one.OrderCount(), 1);
  EXPECT_EQ(one.OrderX(0), 0);

  TMaze two(2, 1, 1, 1, false, false, true);
  two.Generate();
  EXPECT_EQ(two.WallText(), "2220222");
  EXPECT_EQ(two.EndX(), 2);
  EXPECT_EQ(two.EndY(), 1);
  // Every cell of a one-row maze is on the top edge, tested first.
  EXPECT_EQ(two.StartSide(), 1);
  EXPECT_EQ(two.EndSide(), 1);
}

TEST_F(Maze, ATreeOverEveryUsableCellWithItsSolutionAndOrder) {
  TMaze m(8, 6, 0, 0, true, true, false);
  m.Generate();
  const QString walls = m.WallText();
  EXPECT_EQ(walls.size(), 6 * (2 * 8 + 1) + 8);
  EXPECT_EQ(OpenPassages(m), 8 * 6 - 1);  // a spanning tree
  ASSERT_EQ(m.OrderCount(), 48);
  EXPECT_EQ(m.OrderX(0) + 1, m.StartX());
  EXPECT_EQ(m.OrderY(0) + 1, m.StartY());
  // The solution runs from the end back to the start, one step at a time.
  ASSERT_GE(m.SolutionCount(), 2);
  EXPECT_EQ(m.SolutionX(0) + 1, m.EndX());
  EXPECT_EQ(m.SolutionX(m.SolutionCount() - 1) + 1, m.StartX());
  EXPECT_EQ(m.SolutionY(m.SolutionCount() - 1) + 1, m.StartY());
  for (int i = 1; i < m.SolutionCount(); ++i)
    EXPECT_EQ(std::abs(m.SolutionX(i) - m.SolutionX(i - 1)) + std::abs(m.SolutionY(i) - m.SolutionY(i - 1)), 1);
  // Out-of-range readers give 0.
  EXPECT_EQ(m.SolutionX(-1), 0);
  EXPECT_EQ(m.OrderY(48), 0);
}

TEST_F(Maze, OneSeedGivesOneMaze) {
  ProgramRandom().SetSeed(1234);
  TMaze a(10, 7, 0, 0, true, true, true);
  a.Generate();
  ProgramRandom().SetSeed(1234);
  TMaze b(10, 7, 0, 0, true, true, true);
  b.Generate();
  EXPECT_EQ(a.WallText(), b.WallText());
  EXPECT_EQ(a.StartX(), b.StartX());
  EXPECT_EQ(a.EndX(), b.EndX());
  EXPECT_EQ(a.EndY(), b.EndY());
}

TEST_F(Maze, ACorridorEndsAtItsFartherEnd) {
  TMaze m(5, 1, 2, 1, true, false, false);
  m.Generate();
  EXPECT_EQ(OpenPassages(m), 4);
  // From column 2 the farther end is column 5, three steps away.
  EXPECT_EQ(m.EndX(), 5);
  EXPECT_EQ(m.SolutionCount(), 4);
}

TEST_F(Maze, EdgeEndsLieOnTheBorder) {
  TMaze m(6, 6, 3, 3, true, false, true);
  m.Generate();
  EXPECT_EQ(m.StartSide(), 0);  // an inner start has no side
  EXPECT_TRUE(m.EndX() == 1 || m.EndX() == 6 || m.EndY() == 1 || m.EndY() == 6);
  EXPECT_NE(m.EndSide(), 0);
}

TEST_F(Maze, MasksExcludeCellsAndUnreachablePartsStayUncarved) {
  // A 4 x 3 grid with two excluded cells; the others all reachable.
  QList<bool> mask(12, true);
  mask[5] = mask[6] = false;
  TMaze m(4, 3, 1, 1, false, true, false, mask);
  m.Generate();
  ASSERT_EQ(m.OrderCount(), 12);
  EXPECT_EQ(m.OrderX(10), -1);
  EXPECT_EQ(m.OrderX(11), -1);
  EXPECT_EQ(m.OrderX(9) >= 0, true);
  EXPECT_EQ(m.Wall(1, 1, TDir::Top), TMaze::kFixed);

  // A wall of excluded cells splits the grid: the start's part is carved,
  // and generation ends when the back-tracking has nothing left.
  QList<bool> split(9, true);
  split[1] = split[4] = split[7] = false;
  TMaze s(3, 3, 1, 1, false, true, false, split);
  s.Generate();
  EXPECT_EQ(OpenPassages(s), 2);
  EXPECT_EQ(s.Number(2, 0), 0);
  EXPECT_EQ(s.OrderX(3), -1);
}

TEST_F(Maze, UnusableStartsFallBackToAUsableCell) {
  QList<bool> mask(6, false);
  mask[4] = true;  // only column 2 of row 2 is usable
  // Given on an excluded cell, outside the grid, or drawn in a column whose
  // cells are all excluded: the start still lands on the usable cell.
  const int starts[][2] = {{1, 1}, {9, 9}, {1, 0}, {0, 0}};
  for (const auto& st : starts) {
    TMaze m(3, 2, st[0], st[1], false, false, false, mask);
    EXPECT_EQ(m.StartX(), 2) << st[0] << "," << st[1];
    EXPECT_EQ(m.StartY(), 2) << st[0] << "," << st[1];
    m.Generate();
  }
  // No usable cell at all: no start, nothing carved.
  TMaze none(2, 2, 0, 0, true, true, false, QList<bool>(4, false));
  none.Generate();
  EXPECT_EQ(none.StartX(), 0);
  EXPECT_EQ(none.OrderCount(), 4);
  EXPECT_EQ(none.OrderX(0), -1);
  // A grid of no cells.
  TMaze empty(0, 5, 0, 0, true, true, false);
  empty.Generate();
  EXPECT_EQ(empty.WallText(), "");
}

}  // namespace
