/*
 * Grows a maze with an explicit stack: it opens a wall into a random unnumbered neighbour and
 * steps back when the current cell has none. The constructor fixes the border and the sides of
 * excluded cells and settles the start, which Generate then needs. Generate numbers cells as it
 * reaches them, and the solution and the creation order are derived from those numbers. It does
 * not reset numbers or walls, so one object serves for one run.
 */
#include "foundation/u_Maze.h"

#include "foundation/u_Random.h"

namespace {

// Drawing a start again and again cannot end when every cell the drawn
// coordinate allows is excluded; after this many rounds the first usable
// cell is taken.
constexpr int kMaxStartRounds = 10000;

TDir Opposite(TDir d) {
  // The sides are numbered clockwise, so the facing one is two steps on: Left (3) gives 5 % 4 = 1,
  // Right.
  return TDir((int(d) + 2) % 4);
}

const TDir kDirs[4] = {TDir::Top, TDir::Right, TDir::Bottom, TDir::Left};

}  // namespace

TMaze::TMaze(int cols, int rows, int startX, int startY, bool withSolution, bool withOrder, bool edgeEnd,
             const QList<bool>& mask)
    : mask_(mask),
      cols_(qMax(0, cols)),
      rows_(qMax(0, rows)),
      edgeEnd_(edgeEnd),
      withSolution_(withSolution),
      withOrder_(withOrder) {
  // If either side is empty both become 0, so the loops below do nothing and no index is computed
  // from a half-empty grid.
  if (cols_ == 0 || rows_ == 0) cols_ = rows_ = 0;
  const int total = cols_ * rows_;
  cells_.resize(total);
  for (int x = 0; x < cols_; ++x) {
    SetWall(x, 0, kFixed, TDir::Top);
    SetWall(x, rows_ - 1, kFixed, TDir::Bottom);
  }
  for (int y = 0; y < rows_; ++y) {
    SetWall(0, y, kFixed, TDir::Left);
    SetWall(cols_ - 1, y, kFixed, TDir::Right);
  }
  for (int k = 0; k < qMin(int(mask_.size()), total); ++k) {
    if (mask_[k]) continue;
    ++excluded_;
    for (TDir d : kDirs) SetWall(k % cols_, k / cols_, kFixed, d);
  }
  // With no usable cell the start stays 0, which Generate takes as nothing to carve.
  if (excluded_ >= total) return;

  // A start outside the grid is left to chance.
  if (startX < 1 || startX > cols_) startX = 0;
  if (startY < 1 || startY > rows_) startY = 0;
  // Two given coordinates name one cell, so a single try settles it; more rounds help only when
  // something is drawn.
  const int rounds = startX != 0 && startY != 0 ? 1 : kMaxStartRounds;
  bool found = false;
  for (int round = 0; round < rounds && !found; ++round) {
    startX_ = startX != 0 ? startX : ProgramRandom().Random(cols_) + 1;
    startY_ = startY != 0 ? startY : ProgramRandom().Random(rows_) + 1;
    found = Usable(startX_ - 1, startY_ - 1);
  }
  if (!found) {
    for (int k = 0; k < total; ++k) {
      if (Usable(k % cols_, k / cols_)) {
        startX_ = k % cols_ + 1;
        startY_ = k / cols_ + 1;
        break;
      }
    }
  }
  // startX and startY still hold the request, with 0 for a drawn coordinate, so only a coordinate
  // the caller gave can set the side. A start taken from the fallback scan gets none.
  if (edgeEnd_ && found) {
    if (startY == 1)
      startSide_ = 1;
    else if (startX == cols_)
      startSide_ = 2;
    else if (startY == rows_)
      startSide_ = 3;
    else if (startX == 1)
      startSide_ = 4;
  }
}

bool TMaze::Usable(int x, int y) const {
  const int k = y * cols_ + x;
  return k >= mask_.size() || mask_[k];
}

quint8 TMaze::Wall(int x, int y, TDir dir) const {
  if (x < 0 || x >= cols_ || y < 0 || y >= rows_) return kFixed;
  return At(x, y).walls[int(dir)];
}

int TMaze::Number(int x, int y) const {
  if (x < 0 || x >= cols_ || y < 0 || y >= rows_) return 0;
  return At(x, y).number;
}

void TMaze::SetWall(int x, int y, quint8 value, TDir dir) {
  if (x < 0 || x >= cols_ || y < 0 || y >= rows_) return;
  At(x, y).walls[int(dir)] = value;
  const TMazePos n = Neighbour({x, y}, dir);
  // A wall is stored in both cells that share it, and the two copies must agree. On the border the
  // neighbour wraps to the far edge, whose outer side is fixed as well.
  At(n.x, n.y).walls[int(Opposite(dir))] = value;
}

TMazePos TMaze::Neighbour(TMazePos p, TDir dir) const {
  switch (dir) {
    case TDir::Top:
      p.y = p.y == 0 ? rows_ - 1 : p.y - 1;
      break;
    case TDir::Right:
      p.x = p.x == cols_ - 1 ? 0 : p.x + 1;
      break;
    case TDir::Bottom:
      p.y = p.y == rows_ - 1 ? 0 : p.y + 1;
      break;
    case TDir::Left:
      p.x = p.x == 0 ? cols_ - 1 : p.x - 1;
      break;
  }
  return p;
}

// A corner lies on two sides and reports the first one tested: the top right cell gives 1, not 2.
int TMaze::SideOf(int x, int y) const {
  if (y == 0) return 1;
  if (x == cols_ - 1) return 2;
  if (y == rows_ - 1) return 3;
  if (x == 0) return 4;
  return 0;
}

void TMaze::Generate() {
  endX_ = endY_ = 0;
  if (startX_ == 0 || startY_ == 0) {
    if (withOrder_) BuildOrder();
    return;
  }
  const int usable = cols_ * rows_ - excluded_;
  QList<TMazePos> stack{{startX_ - 1, startY_ - 1}};
  At(startX_ - 1, startY_ - 1).number = 1;
  int n = 1, best = 0;
  while (n < usable && !stack.isEmpty()) {
    const TMazePos cur = stack.last();
    TDir candidates[4];
    int k = 0;
    for (TDir d : kDirs) {
      // Only closed sides can be carved. Fixed ones keep the path off excluded cells and stop it
      // from wrapping round the grid.
      if (At(cur.x, cur.y).walls[int(d)] != kClosed) continue;
      const TMazePos nb = Neighbour(cur, d);
      if (At(nb.x, nb.y).number == 0) candidates[k++] = d;
    }
    if (k == 0) {
      // Back to the nearest cell on the path that still has a way on; an
      // empty path means the rest of the usable cells cannot be reached.
      stack.removeLast();
      continue;
    }
    // The draw indexes the candidates in the order of kDirs, so changing that order would change
    // the maze a seed gives.
    const TDir d = candidates[ProgramRandom().Random(k)];
    SetWall(cur.x, cur.y, kOpen, d);
    const TMazePos next = Neighbour(cur, d);
    stack.append(next);
    At(next.x, next.y).number = ++n;
    // The stack holds the path from the start, so its size less one is the number of steps to the
    // new cell.
    const int depth = int(stack.size()) - 1;
    // Only a strictly deeper cell moves the end, so the first of equally deep cells keeps it. In a
    // maze of one cell the end stays 0.
    if (depth <= best) continue;
    if (!edgeEnd_) {
      endX_ = next.x + 1;
      endY_ = next.y + 1;
      best = depth;
    } else if (const int side = SideOf(next.x, next.y); side != 0) {
      endX_ = next.x + 1;
      endY_ = next.y + 1;
      endSide_ = side;
      best = depth;
    }
  }
  if (withSolution_) BuildSolution();
  if (withOrder_) BuildOrder();
}

void TMaze::BuildSolution() {
  solution_.clear();
  if (endX_ == 0 || endY_ == 0) return;
  TMazePos cur{endX_ - 1, endY_ - 1};
  solution_.append(cur);
  // Each step goes to the parent in the carving tree, whose number is
  // smaller; the numbers fall strictly, so the walk ends at the start.
  while (At(cur.x, cur.y).number > 1) {
    int bestNumber = At(cur.x, cur.y).number;
    TMazePos best = cur;
    for (TDir d : kDirs) {
      if (At(cur.x, cur.y).walls[int(d)] != kOpen) continue;
      const TMazePos nb = Neighbour(cur, d);
      const int num = At(nb.x, nb.y).number;
      // Of the cells joined by open walls, only the parent was numbered earlier; children bear
      // larger numbers.
      if (num > 0 && num < bestNumber) {
        bestNumber = num;
        best = nb;
      }
    }
    if (best == cur) break;
    cur = best;
    solution_.append(cur);
  }
}

void TMaze::BuildOrder() {
  order_.clear();
  const int total = cols_ * rows_;
  // Entry 0 stays unused because numbers start at 1, so cell number m ends up at order_[m - 1].
  QVector<TMazePos> byNumber(total + 1, TMazePos{-1, -1});
  for (int x = 0; x < cols_; ++x)
    for (int y = 0; y < rows_; ++y)
      if (const int num = At(x, y).number; num >= 1 && num <= total && byNumber[num].x < 0) byNumber[num] = {x, y};
  for (int m = 1; m <= total; ++m) order_.append(byNumber[m]);
}

QString TMaze::WallText() const {
  // Indexed by wall state: closed, open, fixed. Two cells side by side with the wall between them
  // open give "22", "20", "2" and "22", that is "2220222", 1 * (2 * 2 + 1) + 2 = 7 characters.
  static const char kChars[3] = {'1', '0', '2'};
  QString s;
  s.reserve(rows_ * (2 * cols_ + 1) + cols_);
  for (int y = 0; y < rows_; ++y) {
    for (int x = 0; x < cols_; ++x) s += QChar(kChars[At(x, y).walls[int(TDir::Top)]]);
    for (int x = 0; x < cols_; ++x) s += QChar(kChars[At(x, y).walls[int(TDir::Left)]]);
    if (cols_ > 0) s += QChar(kChars[At(cols_ - 1, y).walls[int(TDir::Right)]]);
  }
  for (int x = 0; x < cols_ && rows_ > 0; ++x) s += QChar(kChars[At(x, rows_ - 1).walls[int(TDir::Bottom)]]);
  return s;
}
