// Edge frames and mazes: the sides of a group's frames as thin frames
// (FRAMEPER), and a maze laid out over the edge list of a grid (FRAMEMAZE).

#include <QHash>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Maze.h"
#include "foundation/u_StrCase.h"

namespace {

// The edge on one side (1 top, 2 right, 3 bottom, 4 left) of a frame: t
// thick, centred on the side, reaching t / 2 past the corners and shortened
// by the margin at both ends.
QString FramePerSide(TFrameWork& w, const QString& frame, const QString& thickness, int side, double m) {
  TStringListD items;
  items.SetCommaText(frame);
  // Text that does not have four parts gives an empty edge, which the caller skips.
  if (items.Count() != 4) return QString();
  const double x = w.PosX(items[0]), y = w.PosY(items[1]), fw = w.PosX(items[2]), fh = w.PosY(items[3]);
  const double t = side == 1 || side == 3 ? w.PosY(thickness) : w.PosX(thickness);
  // Neighbouring cells must produce the same text for the side they share, since the caller finds
  // duplicates by comparing it. Frame 10,10,20,30 with thickness 2 and no margin has the right
  // edge 29,9,2,32, and that is also the left edge of the frame 30,10,20,30.
  switch (side) {
    case 1:
      return RectTextG({x - t / 2 + m, y - t / 2, fw + t - 2 * m, t});
    case 2:
      return RectTextG({x + fw - t / 2, y - t / 2 + m, t, fh + t - 2 * m});
    case 3:
      return RectTextG({x - t / 2 + m, y + fh - t / 2, fw + t - 2 * m, t});
    default:
      return RectTextG({x - t / 2, y - t / 2 + m, t, fh + t - 2 * m});
  }
}

}  // namespace

// Collects the wanted sides of the frames in the set, sorts them by key and only then defines
// them, so the order of the result does not depend on the order in which edges were found.
QString FramePerFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFramePer);
  QString sides = QStringLiteral("1234");
  bool vertical = false, withNames = false, singleEdges = false;
  if (w.Count() >= 3) {
    QString flags = UpperCase(w.Param(3));
    vertical = flags.contains(u'V');
    withNames = flags.contains(u'N');
    singleEdges = flags.contains(u'E');
    // V, N and E are taken out first because what is left serves as the list of side digits; if
    // nothing is left, all four sides are made.
    flags.remove(u'V').remove(u'N').remove(u'E');
    if (!w.FlagsOk(flags)) return w.Joined();
    if (!flags.isEmpty()) sides = flags;
  }
  const double margin = w.Count() >= 4 ? w.NumberOf(w.Param(4), 0) : 0;
  const QStringList set = w.FindSet(w.Param(1));
  // Four edges per frame is the most the loop can produce, so the bound is checked before any work
  // is done.
  if (!w.CountOk(4.0 * set.size())) return w.Joined();
  struct TEdge {
    QString key;
    QString name;
  };
  // Named edges are all kept (a shared edge once per cell); otherwise each
  // edge text once, and with E a shared one goes (met a third time it comes
  // back).
  QList<TEdge> named;
  QHash<QString, TEdge> single;
  // The order matches sides 1 to 4: top, right, bottom, left.
  static const char kSideLetters[] = "NESW";
  for (const QString& frame : set) {
    const QString name = withNames ? deck.Frames.FrameNameByCoords(frame) : QString();
    for (int side = 1; side <= 4; ++side) {
      if (!sides.contains(QChar(u'0' + side))) continue;
      const QString edge = FramePerSide(w, frame, w.Param(2), side, margin);
      const TEdge entry{FrameSortKey(edge, !vertical), name + QChar(kSideLetters[side - 1])};
      if (edge.isEmpty()) continue;
      if (withNames)
        named.append(entry);
      else if (!single.contains(edge))
        single.insert(edge, entry);
      else if (singleEdges)
        single.remove(edge);
    }
  }
  QList<TEdge> edges = withNames ? named : single.values();
  // The hash returns its values in no fixed order, so sorting is what makes the result repeatable.
  // The stable sort also keeps named edges with equal keys in the order they were found.
  std::stable_sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.key < b.key; });
  for (const TEdge& e : edges) {
    // With N an edge is named after its cell plus the side letter, such as A1N for the top of A1,
    // and the base name becomes the group.
    if (withNames)
      w.DefineNamed(e.name, StripSortKey(e.key), w.Base());
    else
      w.Define(QString(), StripSortKey(e.key));
  }
  w.ApplySlashRule();
  return w.Joined();
}

// ---------------------------------------------------------------------------
// FRAMEMAZE

namespace {

// Edge indexes of the sides of cell (c, r) in the edge list of a grid of
// `cols` columns, c and r from 1; side 1 top, 2 right, 3 bottom, 4 left.
int EdgeIndex(int side, int c, int r, int cols) {
  // A row of cells takes up 2 * cols + 1 entries: the tops, then the upright edges, one more than
  // there are columns. With 3 columns, cell (2, 1) has top 1, left 4, right 5 and bottom 8, and 8
  // is also the top of cell (2, 2).
  const int b = (r - 1) * (2 * cols + 1);
  switch (side) {
    case 1:
      return b + c - 1;
    case 2:
      return b + cols + c;
    case 3:
      return b + 2 * cols + c;
    default:
      return b + cols + c - 1;
  }
}

// Marks the cells that hold the centre of a shape frame, row by row from index 0. The grid is
// taken as the bounding box of the edges, divided evenly: over 0 to 60 with 3 columns, a centre at
// 25 falls in column index 1.
QList<bool> MazeShapeMask(const QStringList& edges, const QStringList& shape, int rows, int cols) {
  QList<bool> mask(qsizetype(rows) * cols, false);
  double left = 0, top = 0, right = 0, bottom = 0;
  for (qsizetype i = 0; i < edges.size(); ++i) {
    const TFloatRect r = ParseFloatRect(edges[i]);
    // The first edge sets the bounds; starting from 0 would stretch the box to the origin.
    left = i == 0 ? r.x : qMin(left, r.x);
    top = i == 0 ? r.y : qMin(top, r.y);
    right = i == 0 ? r.x + r.width : qMax(right, r.x + r.width);
    bottom = i == 0 ? r.y + r.height : qMax(bottom, r.y + r.height);
  }
  const double cw = (right - left) / cols, ch = (bottom - top) / rows;
  // Stops a division by zero below when there are no edges or they span no area; the mask then
  // stays all false.
  if (!(cw > 0) || !(ch > 0)) return mask;
  for (const QString& s : shape) {
    const TFloatRect r = ParseFloatRect(s);
    const double cx = r.x + r.width / 2, cy = r.y + r.height / 2;
    // Has to come before the conversion, which cuts towards zero and would put a centre just
    // outside the grid into the first column or row.
    if (cx < left || cy < top) continue;
    const qint64 c = qint64((cx - left) / cw), row = qint64((cy - top) / ch);
    if (c < cols && row < rows) mask[row * cols + c] = true;
  }
  return mask;
}

}  // namespace

// The maze works on cell numbers only; EdgeIndex ties it to the frames, so the edge set must be in
// the order that function expects. Start, end, solution and map cells are defined first, then the
// walls under the plain base name.
QString FrameMazeFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameMaze);
  // A missing parameter or one that is no whole number gives 0, which is refused below for the
  // columns and rows.
  const auto intParam = [&](int i) {
    int v = 0;
    return i <= w.Count() && TryStrToInt(w.Trimmed(i), v) ? v : 0;
  };
  const int cols = intParam(2), rows = intParam(3), startX = intParam(4), startY = intParam(5);
  QString flags = w.Count() >= 6 ? UpperCase(w.Param(6)) : QString();
  if (!w.FlagsOk(flags)) flags.clear();  // reported; the maze is made without extras
  if (cols <= 0 || rows <= 0) return w.WrongFunction();
  if (!w.CountOk(double(cols) * rows)) return w.Joined();
  const QStringList edges = w.FindSet(w.Param(1));
  const QStringList shape = w.Count() >= 7 ? w.FindSet(w.Param(7)) : QStringList();
  // A shape parameter that finds no frames acts as if it had been left out: the mask stays empty.
  const QList<bool> mask = shape.isEmpty() ? QList<bool>() : MazeShapeMask(edges, shape, rows, cols);

  TMaze maze(cols, rows, startX, startY, flags.contains(u'S'), flags.contains(u'M'), flags.contains(u'E'), mask);
  maze.Generate();
  const QString walls = maze.WallText();

  // An edge set shorter than the grid yields empty text here, and the cells or openings concerned
  // are left out.
  const auto edgeAt = [&](int index) { return index >= 0 && index < edges.size() ? edges[index] : QString(); };
  const auto defineCell = [&](const QString& word, int c, int r) {
    const QString top = edgeAt(EdgeIndex(1, c, r, cols)), right = edgeAt(EdgeIndex(2, c, r, cols));
    const QString bottom = edgeAt(EdgeIndex(3, c, r, cols)), left = edgeAt(EdgeIndex(4, c, r, cols));
    if (top.isEmpty() || right.isEmpty() || bottom.isEmpty() || left.isEmpty()) return;
    const TFloatRect t = ParseFloatRect(top), rr = ParseFloatRect(right), b = ParseFloatRect(bottom),
                     l = ParseFloatRect(left);
    // The cell is the space between its edges, not including their thickness: a left edge at 9
    // with width 2 and a right edge at 29 give x = 11 and a width of 18.
    const double x = l.x + l.width, y = t.y + t.height;
    w.Define(word, RectTextZero({x, y, rr.x - x, b.y - y}), true, w.Base() + word);
  };
  const auto defineStep = [&](const QString& word, int side, int c, int r) {
    const QString e = edgeAt(EdgeIndex(side, c, r, cols));
    if (!e.isEmpty()) w.Define(word, RectTextZero(ParseFloatRect(e)), true, w.Base() + word);
  };
  if (maze.StartX() > 0 && maze.StartY() > 0) {
    defineCell(QStringLiteral("START"), maze.StartX(), maze.StartY());
    if (maze.StartSide() != 0) defineStep(QStringLiteral("STARTEDGE"), maze.StartSide(), maze.StartX(), maze.StartY());
  }
  if (maze.EndX() > 0 && maze.EndY() > 0) {
    defineCell(QStringLiteral("END"), maze.EndX(), maze.EndY());
    if (maze.EndSide() != 0) defineStep(QStringLiteral("ENDEDGE"), maze.EndSide(), maze.EndX(), maze.EndY());
  }
  // Runs through the solution from its last entry to its first. The maze counts these cells from 0
  // while defineCell counts from 1, hence the + 1.
  for (int i = maze.SolutionCount() - 1; i >= 0; --i)
    defineCell(QStringLiteral("SOLUTION"), maze.SolutionX(i) + 1, maze.SolutionY(i) + 1);
  for (int i = 0; i < maze.OrderCount(); ++i)
    if (maze.OrderX(i) >= 0) defineCell(QStringLiteral("MAP"), maze.OrderX(i) + 1, maze.OrderY(i) + 1);
  // The wall text has one character per edge, in the order of the edge list; a 0 means the edge is
  // open and gets no frame.
  for (int i = 0; i < walls.size() && i < edges.size(); ++i)
    if (walls[i] != u'0') w.Define(QString(), edges[i]);
  w.ApplySlashRule();
  return w.Joined();
}
