#pragma once

#include <QList>
#include <QVector>
#include <QtGlobal>

// A random depth-first maze on a grid of columns x rows cells: a tree of
// passages grown from a start cell over the cells a mask leaves usable, so
// exactly one path joins any two carved cells. Every draw comes from the
// program's shared generator in a fixed order, so one seed gives one maze.
// The maze knows only column and row numbers (0-based inside, the start and
// end that callers read are 1-based).

enum class TDir : quint8 { Top = 0, Right = 1, Bottom = 2, Left = 3 };

struct TMazePos {
  int x = -1;
  int y = -1;
  bool operator==(const TMazePos&) const = default;
};

class TMaze {
 public:
  // Wall states of a cell side.
  static constexpr quint8 kClosed = 0;
  static constexpr quint8 kOpen = 1;
  static constexpr quint8 kFixed = 2;  // the grid's outer border, or any side of an excluded cell

  // startX / startY are 1-based, 0 draws the coordinate at random. Mask entry
  // k stands for column k mod cols and row k div cols; false excludes the
  // cell, a missing entry leaves it usable. A start outside the grid is drawn
  // at random; a start on an excluded cell (or a drawn one that keeps landing
  // on excluded cells) falls back to the first usable cell in reading order.
  TMaze(int cols, int rows, int startX, int startY, bool withSolution, bool withOrder, bool edgeEnd,
        const QList<bool>& mask = {});

  // Carves the maze, then builds the solution and the creation order when
  // asked. Usable cells that the start cannot reach stay uncarved.
  void Generate();
  // One character per wall segment: "1" closed, "0" open, "2" fixed; per row
  // the top walls, then the left walls and the last cell's right wall; after
  // the last row its bottom walls.
  QString WallText() const;

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  int StartX() const { return startX_; }
  int StartY() const { return startY_; }
  int StartSide() const { return startSide_; }  // 0 none, 1 top, 2 right, 3 bottom, 4 left
  int EndX() const { return endX_; }
  int EndY() const { return endY_; }
  int EndSide() const { return endSide_; }

  // The path from the end back to the start, both included (0-based cells).
  int SolutionCount() const { return int(solution_.size()); }
  int SolutionX(int i) const { return i >= 0 && i < solution_.size() ? solution_[i].x : 0; }
  int SolutionY(int i) const { return i >= 0 && i < solution_.size() ? solution_[i].y : 0; }
  // The cells by creation number; (-1, -1) for every number no cell bears.
  int OrderCount() const { return int(order_.size()); }
  int OrderX(int i) const { return i >= 0 && i < order_.size() ? order_[i].x : 0; }
  int OrderY(int i) const { return i >= 0 && i < order_.size() ? order_[i].y : 0; }

  quint8 Wall(int x, int y, TDir dir) const;
  int Number(int x, int y) const;

 private:
  struct TCell {
    int number = 0;
    quint8 walls[4] = {kClosed, kClosed, kClosed, kClosed};
  };
  TCell& At(int x, int y) { return cells_[y * cols_ + x]; }
  const TCell& At(int x, int y) const { return cells_[y * cols_ + x]; }
  bool Usable(int x, int y) const;
  void SetWall(int x, int y, quint8 value, TDir dir);
  TMazePos Neighbour(TMazePos p, TDir dir) const;
  void BuildSolution();
  void BuildOrder();
  int SideOf(int x, int y) const;

  QVector<TCell> cells_;
  QList<bool> mask_;
  QList<TMazePos> solution_;
  QList<TMazePos> order_;
  int cols_ = 0;
  int rows_ = 0;
  int startX_ = 0;
  int startY_ = 0;
  int startSide_ = 0;
  int endX_ = 0;
  int endY_ = 0;
  int endSide_ = 0;
  int excluded_ = 0;
  bool edgeEnd_ = false;
  bool withSolution_ = false;
  bool withOrder_ = false;
};
