// Frame group geometry: measurements of frames by index and the pickers
// that choose frames of one group by line, disk, rectangle, triangle, path
// or tiled pattern, plus the orders of frame lists.

#include <QSet>
#include <cmath>
#include <limits>

#include "deck/u_TListFrame.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"

namespace {

// A missing neighbour's score: above any real distance on a card.
constexpr double kNoScore = 999999;
// A line takes at most this many nearest-frame lookups over its group, so
// tiny frames far apart in a large group cannot keep it busy for ever; past
// it the line takes fewer, longer steps.
constexpr double kMaxLineWork = 5e7;
// No pattern is tiled more often than this.
constexpr int kMaxPatternTiles = 100000;

bool ReadNumber(const QString& text, double& value) {
  return TryStrToFloat(text.trimmed(), value);
}

QPointF RectCentre(const TFloatRect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

bool PointPassedTarget(QPointF p, QPointF t, double stepX, double stepY) {
  const bool xDone = stepX >= 0 ? p.x() >= t.x() : p.x() <= t.x();
  const bool yDone = stepY >= 0 ? p.y() >= t.y() : p.y() <= t.y();
  return xDone && yDone;
}

// A list of coordinate texts that keeps each text once.
class TUniqueList {
 public:
  void Add(const QString& coords) {
    if (seen_.contains(coords)) return;
    seen_.insert(coords);
    list_.append(coords);
  }
  bool Contains(const QString& coords) const { return seen_.contains(coords); }
  const QStringList& List() const { return list_; }
  void RemoveLast() {
    seen_.remove(list_.last());
    list_.removeLast();
  }

 private:
  QStringList list_;
  QSet<QString> seen_;
};

QPointF XY(const QString& entry) {
  const TFloatRect r = ParseFloatRect(entry);
  return {r.x, r.y};
}

// Empties the list by taking, again and again, the entry the rule prefers:
// a candidate is replaced by every later entry for which the rule holds.
template <typename Rule>
void SortByCandidate(QStringList& list, Rule better) {
  QStringList out;
  while (!list.isEmpty()) {
    int best = 0;
    for (int i = 1; i < list.size(); ++i)
      if (better(XY(list[i]), XY(list[best]))) best = i;
    out.append(list.takeAt(best));
  }
  list = out;
}

// Two candidates in one scan, taken in turn: the flag flips when both
// rules chose the same entry (a row or column is used up).
template <typename RuleA, typename RuleB>
void SortSnake(QStringList& list, RuleA betterA, RuleB betterB) {
  QStringList out;
  bool forward = true;
  while (!list.isEmpty()) {
    int a = 0, b = 0;
    for (int i = 1; i < list.size(); ++i) {
      if (betterA(XY(list[i]), XY(list[a]))) a = i;
      if (betterB(XY(list[i]), XY(list[b]))) b = i;
    }
    out.append(list.takeAt(forward ? a : b));
    if (a == b) forward = !forward;
  }
  list = out;
}

}  // namespace

QPointF TListFrame::FrameCentre(int i) const {
  const TFrame& f = frames_[i];
  double x, y, w, h;
  if (!ReadNumber(f.X(), x) || !ReadNumber(f.Y(), y) || !ReadNumber(f.Width(), w) || !ReadNumber(f.Height(), h))
    return {0, 0};
  return {x + w / 2, y + h / 2};
}

double TListFrame::WidthValue(int i) const {
  double v;
  return ReadNumber(frames_[i].Width(), v) ? v : 0;
}

double TListFrame::HeightValue(int i) const {
  double v;
  return ReadNumber(frames_[i].Height(), v) ? v : 0;
}

double TListFrame::LargerSide(int i) const {
  return qMax(WidthValue(i), HeightValue(i));
}

double TListFrame::CentreDistance(int i, int j) const {
  return PointDistanceF(FrameCentre(i), FrameCentre(j), true);
}

double TListFrame::CentreDistanceManhattan(int i, int j) const {
  const QPointF a = FrameCentre(i), b = FrameCentre(j);
  return std::fabs(a.x() - b.x()) + std::fabs(a.y() - b.y());
}

double TListFrame::DistanceToPoint(int i, QPointF p) const {
  return PointDistanceF(FrameCentre(i), p, true);
}

int TListFrame::HexDistance(int i, int j, bool pointyTop, bool straightOnly, double size) const {
  const THexCube a = HexCubeRound(FrameCentre(i), size, pointyTop);
  const THexCube b = HexCubeRound(FrameCentre(j), size, pointyTop);
  const int dq = std::abs(a.q - b.q), ds = std::abs(a.s - b.s), dr = std::abs(a.r - b.r);
  if (straightOnly && dq != 0 && ds != 0 && dr != 0) return std::numeric_limits<int>::max();
  return qMax(dq, qMax(ds, dr));
}

bool TListFrame::OppositeSidesX(int c, int a, int b) const {
  const double da = FrameCentre(c).x() - FrameCentre(a).x(), db = FrameCentre(c).x() - FrameCentre(b).x();
  return (da < 0 && db > 0) || (da > 0 && db < 0);
}

bool TListFrame::OppositeSidesY(int c, int a, int b) const {
  const double da = FrameCentre(c).y() - FrameCentre(a).y(), db = FrameCentre(c).y() - FrameCentre(b).y();
  return (da < 0 && db > 0) || (da > 0 && db < 0);
}

int TListFrame::Neighbour(int i, int direction, const QString& group) const {
  if (direction < 1 || direction > 4) return -1;
  const QPointF c = FrameCentre(i);
  const double reach = 1.3 * (direction == 1 || direction == 3 ? HeightValue(i) : WidthValue(i));
  for (int k = 0; k < Count(); ++k) {
    if (frames_[k].Group() != group) continue;
    const QPointF p = FrameCentre(k);
    if (PointDistanceF(c, p, true) >= reach) continue;
    const bool side = direction == 1   ? p.y() < c.y()
                      : direction == 2 ? p.x() > c.x()
                      : direction == 3 ? p.y() > c.y()
                                       : p.x() < c.x();
    if (side) return k;
  }
  return -1;
}

QStringList TListFrame::FrameLineFrames(const QString& start, const QString& end) const {
  const int s = IndexOfName(start), e = IndexOfName(end);
  if (s < 0 || e < 0) return {};
  const QString group = frames_[s].Group();
  TUniqueList result;
  result.Add(frames_[s].CoordText());
  const double side = qMin(HeightValue(s), WidthValue(s));
  const double steps = side > 0 ? std::trunc(CentreDistance(s, e) * 1.6 / side) : 0;
  // Frames closer than a step (or the same frame) give their two ends.
  if (steps >= 1) {
    int groupSize = 0;
    for (const TFrame& f : frames_) groupSize += f.Group() == group;
    const int n = int(qMin(steps, kMaxLineWork / qMax(1, groupSize)));
    QPointF p = FrameCentre(s);
    const QPointF t = FrameCentre(e);
    const double sx = (t.x() - p.x()) / n, sy = (t.y() - p.y()) / n;
    for (int step = 0; step <= n + 1 && !PointPassedTarget(p, t, sx, sy); ++step) {
      int best = -1;
      double bestDistance = kNoScore;
      for (int k = 0; k < Count(); ++k) {
        if (frames_[k].Group() != group) continue;
        const double d = DistanceToPoint(k, p);
        if (d < bestDistance) {
          bestDistance = d;
          best = k;
        }
      }
      if (best >= 0) result.Add(frames_[best].CoordText());
      p += QPointF(sx, sy);
    }
  }
  result.Add(frames_[e].CoordText());
  return result.List();
}

QStringList TListFrame::FrameDiskFrames(const QString& centre, const QString& radius, bool pointyTop, bool raysOnly,
                                        bool ringOnly, bool hexagons) const {
  const int c = IndexOfName(centre), r = IndexOfName(radius);
  if (c < 0 || r < 0) return {};
  const QString group = frames_[c].Group();
  const double size = LargerSide(c) / 2;
  const bool hexMode = hexagons || ringOnly || raysOnly;
  const double limit = hexMode ? HexDistance(c, r, pointyTop, false, size) : CentreDistance(c, r) * 1.1;
  TUniqueList result;
  for (int k = 0; k < Count(); ++k) {
    if (frames_[k].Group() != group) continue;
    const double m = hexMode ? double(HexDistance(c, k, pointyTop, raysOnly, size)) : CentreDistance(c, k);
    if (m > limit || (ringOnly && m < limit)) continue;
    result.Add(frames_[k].CoordText());
  }
  return result.List();
}

QStringList TListFrame::FrameRectFrames(const QString& start, const QString& end) const {
  const int s = IndexOfName(start), e = IndexOfName(end);
  if (s < 0 || e < 0) return {};
  const QString group = frames_[s].Group();
  const QPointF margin(0.1 * WidthValue(s), 0.1 * HeightValue(s));
  const QPointF lo = FrameCentre(s) - margin, hi = FrameCentre(e) + margin;
  TUniqueList result;
  for (int k = 0; k < Count(); ++k) {
    if (frames_[k].Group() != group) continue;
    const QPointF p = FrameCentre(k);
    if (p.x() >= lo.x() && p.x() <= hi.x() && p.y() >= lo.y() && p.y() <= hi.y()) result.Add(frames_[k].CoordText());
  }
  return result.List();
}

QStringList TListFrame::FrameTriangleFrames(const QString& a, const QString& b, const QString& c) const {
  const int ia = IndexOfName(a), ib = IndexOfName(b), ic = IndexOfName(c);
  if (ia < 0 || ib < 0 || ic < 0) return {};
  const QString group = frames_[ia].Group();
  const QPointF pa = FrameCentre(ia), pb = FrameCentre(ib), pc = FrameCentre(ic);
  TUniqueList result;
  for (int k = 0; k < Count(); ++k) {
    if (frames_[k].Group() != group) continue;
    const QPointF p = FrameCentre(k);
    if (PointInTriangle(p.x(), p.y(), pa.x(), pa.y(), pb.x(), pb.y(), pc.x(), pc.y()))
      result.Add(frames_[k].CoordText());
  }
  return result.List();
}

QStringList TListFrame::FramePathFrames(const QString& start, const QString& end, bool keepStart, bool keepEnd,
                                        bool removePath, bool removeStart, bool removeEnd, bool straight,
                                        const QString& exclusions, TarCounters& counters, const ILabelStore* labels) {
  const int s = IndexOfName(start), e = IndexOfName(end);
  if (s < 0 || e < 0) return {};
  const QString group = frames_[s].Group();
  const QString startName = frames_[s].Name(), endName = frames_[e].Name();
  TUniqueList result;
  QStringList marked;
  if (keepStart) result.Add(frames_[s].CoordText());
  // The walk takes the neighbour nearest the end at every step. Where that
  // leads into a dead end it steps back and tries the next nearest, so a path
  // is found whenever one exists; a walk that meets no dead end takes exactly
  // the frames the plain walk takes.
  QSet<int> visited{s};
  QSet<QString> abandoned;  // coordinates of frames the walk stepped back from
  QList<int> path;          // the frames after start, in the order walked
  int c = s;
  // Every step visits a new frame or steps back from one, so the walk ends
  // within twice the list's size.
  for (;;) {
    int chosen = -1;
    double best = kNoScore;
    for (int d = 1; d <= 4; ++d) {
      const int n = Neighbour(c, d, group);
      if (n < 0) continue;
      const double score = straight ? CentreDistance(e, n)
                                    : CentreDistanceManhattan(e, n) + (OppositeSidesX(c, e, n) ? WidthValue(c) : 0) +
                                          (OppositeSidesY(c, e, n) ? HeightValue(c) : 0);
      if (score >= best || frames_[n].Name() == startName || visited.contains(n) ||
          result.Contains(frames_[n].CoordText()) || abandoned.contains(frames_[n].CoordText()))
        continue;
      best = score;
      chosen = n;
    }
    if (chosen < 0) {
      // No way on from here: step back; with nowhere left to step back to,
      // no path exists and nothing is removed.
      if (path.isEmpty()) return {};
      abandoned.insert(frames_[c].CoordText());
      result.RemoveLast();
      if (removePath) marked.removeLast();
      path.removeLast();
      c = path.isEmpty() ? s : path.last();
      continue;
    }
    visited.insert(chosen);
    if (chosen == e || (frames_[chosen].Name() == endName && frames_[chosen].CoordText() == frames_[e].CoordText())) {
      if (keepEnd) result.Add(frames_[e].CoordText());
      break;
    }
    result.Add(frames_[chosen].CoordText());
    path.append(chosen);
    c = chosen;
    if (removePath) marked.append(frames_[chosen].Name());
  }
  const QStringList kept = exclusions.isEmpty() ? QStringList() : FindFrames(exclusions, counters, labels);
  const auto removeNamed = [&](const QString& name) {
    for (int k = Count() - 1; k >= 0; --k)
      if (frames_[k].Name() == name && !kept.contains(frames_[k].CoordText())) frames_.removeAt(k);
    index_.stale = true;
  };
  if (removeStart) removeNamed(startName);
  for (const QString& name : marked) removeNamed(name);
  if (removeEnd) removeNamed(endName);
  return result.List();
}

TPatternTiles TListFrame::FramePatternFrames(const QString& grid, const QString& pattern, const QString& mask,
                                             TarCounters& counters, const ILabelStore* labels) {
  TPatternTiles out;
  const QStringList g = FindFrames(grid, counters, labels);
  const QStringList p = FindFrames(pattern, counters, labels);
  const QStringList m = FindFrames(mask, counters, labels);
  if (g.isEmpty() || p.isEmpty()) return out;
  QList<QPointF> gc, pc;
  for (const QString& t : g) gc.append(RectCentre(ParseFloatRect(t)));
  for (const QString& t : p) pc.append(RectCentre(ParseFloatRect(t)));
  double stepX = 0, stepY = 0, spanX = 0, spanY = 0;
  for (const QPointF& c : gc) {
    const double dx = std::fabs(c.x() - gc[0].x()), dy = std::fabs(c.y() - gc[0].y());
    if (stepX == 0 && dx != 0) stepX = dx;
    if (stepY == 0 && dy != 0) stepY = dy;
    spanX = qMax(spanX, dx);
    spanY = qMax(spanY, dy);
  }
  double tileW = 0, tileH = 0;
  for (const QPointF& c : pc) {
    tileW = qMax(tileW, std::fabs(c.x() - pc[0].x()));
    tileH = qMax(tileH, std::fabs(c.y() - pc[0].y()));
  }
  tileW += stepX;
  tileH += stepY;
  // A pattern without extent covers the grid once along that axis.
  if (!(tileW > 0)) tileW = spanX + 1;
  if (!(tileH > 0)) tileH = spanY + 1;
  QList<bool> patternKept;
  for (const QPointF& c : pc) {
    bool in = false;
    for (const QString& t : m) in = in || FrameContainsPoint(c, t);
    patternKept.append(in);
  }
  double ox = 0, oy = 0;
  int i = 1, j = 1, k = 1;
  for (int rounds = 0; rounds < kMaxPatternTiles; ++rounds) {
    for (int gi = 0; gi < g.size(); ++gi) {
      const QPointF shifted = gc[gi] - QPointF(ox, oy);
      for (int pi = 0; pi < p.size(); ++pi) {
        if (!patternKept[pi] || !FrameContainsPoint(shifted, p[pi])) continue;
        out.frames.append({g[gi], i, j, k});
        out.tiles = qMax(out.tiles, k);
      }
    }
    ox += tileW;
    out.columns = qMax(out.columns, i);
    ++i;
    ++k;
    if (ox > spanX) {
      ox = 0;
      i = 1;
      out.rows = qMax(out.rows, j);
      oy += tileH;
      ++j;
      if (oy > spanY) break;
    }
  }
  return out;
}

void TListFrame::SortFramesRowsRightToLeft(QStringList& list) {
  SortByCandidate(list, [](QPointF e, QPointF c) { return e.y() <= c.y() && e.x() > c.x(); });
}

void TListFrame::SortFramesColumns(QStringList& list) {
  SortByCandidate(list, [](QPointF e, QPointF c) { return e.x() < c.x() || (e.x() == c.x() && e.y() < c.y()); });
}

void TListFrame::SortFramesColumnsUpward(QStringList& list) {
  SortByCandidate(list, [](QPointF e, QPointF c) { return e.x() <= c.x() && e.y() > c.y(); });
}

void TListFrame::SortFramesSnakeRows(QStringList& list) {
  SortSnake(
      list, [](QPointF e, QPointF a) { return e.y() <= a.y() && e.x() < a.x(); },
      [](QPointF e, QPointF b) { return e.y() <= b.y() && e.x() > b.x(); });
}

void TListFrame::SortFramesSnakeColumns(QStringList& list) {
  SortSnake(
      list, [](QPointF e, QPointF a) { return e.x() < a.x() || (e.x() == a.x() && e.y() < a.y()); },
      [](QPointF e, QPointF b) { return e.x() < b.x() || (e.x() == b.x() && e.y() > b.y()); });
}
