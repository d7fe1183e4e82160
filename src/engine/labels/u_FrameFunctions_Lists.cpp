// Frame lists and set operations on existing frames: gathering and
// reordering (FRAMELIST), counting (FRAMECOUNT), difference (FRAMESUB),
// bounding and average frames (FRAMEMELD), links between two groups
// (FRAMENET) and moved, resized, mirrored or turned copies (FRAMETRANS).

#include <cmath>

#include "deck/u_TDeck.h"
#include "deck/u_TListFrame.h"
#include "engine/labels/u_FrameFunctions.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"

namespace {

// Rounds to eight decimals, which drops the noise left by sums and sines: 1.4999999999999998
// becomes 1.5.
double Round8(double x) {
  return double(Round64(x * 1e8)) / 1e8;
}

// Rounds each number before it is written, because frames are compared as text here and two
// results for one place should read the same.
QString RectText8(double x, double y, double w, double h) {
  return RectTextG({Round8(x), Round8(y), Round8(w), Round8(h)});
}

// "g01..g10" as its names; an item that is no such range stays as written,
// and a range whose end is below its start gives nothing.
QStringList ExpandFrameRange(const QString& item) {
  const qsizetype dots = item.indexOf(QStringLiteral(".."));
  if (dots < 0) return {item};
  const QString left = item.left(dots), right = item.mid(dots + 2);
  // Gives the length of the text when it holds no digit, so the number part cut off below is empty
  // and the item is left as written.
  const auto firstDigit = [](const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i)
      if (s[i].isDigit()) return i;
    return s.size();
  };
  const qsizetype dl = firstDigit(left), dr = firstDigit(right);
  const QString numL = left.mid(dl), numR = right.mid(dr);
  int a = 0, b = 0;
  // Both sides need the same text before their first digit, marks included: "-g1..-g3" expands,
  // "-g1..g3" does not. The number must run to the end, so "g1a" is refused as well.
  if (left.left(dl) != right.left(dr) || numL.isEmpty() || numR.isEmpty() || !TryStrToInt(numL, a) ||
      !TryStrToInt(numR, b))
    return {item};
  QStringList out;
  // The difference is taken in 64 bits so that two distant ends cannot overflow. Exactly
  // kMaxFramesPerCall names still pass; one more gives an empty list.
  if (b < a || qint64(b) - a >= kMaxFramesPerCall) return out;
  // A leading zero on either side pads the numbers to the longer side: "g01..g10" gives g01, g02
  // up to g10, while "g1..g10" has width 0 and gives g1, g2 up to g10.
  const int width = numL.startsWith(u'0') || numR.startsWith(u'0') ? int(qMax(numL.size(), numR.size())) : 0;
  for (int i = a; i <= b; ++i) out.append(left.left(dl) + QStringLiteral("%1").arg(i, width, 10, QChar(u'0')));
  return out;
}

}  // namespace

// Expands the ranges first, then treats each resulting item alone: its step and marks are cut off,
// the frames found, sorted and thinned out. The result is built here rather than taken from the
// work object.
QString FrameListFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameList);
  QStringList params;
  // Parameters and the names of a range are both walked backwards and put in front, which leaves
  // them in their written order.
  for (int i = w.Count(); i >= 1; --i) {
    const QString p = w.Param(i).trimmed();
    const QStringList items = !p.isEmpty() && p.contains(QStringLiteral("..")) ? ExpandFrameRange(p) : QStringList{p};
    for (qsizetype j = items.size() - 1; j >= 0; --j) params.prepend(items[j]);
  }
  QStringList result;
  for (QString p : params) {
    if (p.isEmpty()) continue;
    // "&3" after the name takes every third frame. A step below 1 or no number counts as 1; a step
    // of 0 would keep the loops below from ending.
    int step = 1;
    if (const qsizetype amp = p.indexOf(u'&'); amp >= 0) {
      if (!TryStrToInt(p.mid(amp + 1), step) || step < 1) step = 1;
      p = p.left(amp);
    }
    bool reverse = false, numbered = false, snake = false, rowsBack = false, vertical = false;
    // Marks may stand in any order and number before the name; each round removes one, and the
    // first other character ends the loop.
    for (;;) {
      if (p.startsWith(u'-'))
        reverse = true;
      else if (p.startsWith(u'+'))
        numbered = true;
      else if (p.startsWith(u'$'))
        snake = true;
      else if (p.startsWith(QChar(0xA3)))
        rowsBack = true;
      else if (p.startsWith(u'%'))
        vertical = true;
      else
        break;
      p.remove(0, 1);
    }
    QStringList set = w.FindSet(p);
    // By columns one sort is chosen and the snake mark wins. By rows both sorts can run, the
    // right-to-left one last. With no mark the frames stay in the order they were found.
    if (vertical) {
      if (snake)
        TListFrame::SortFramesSnakeColumns(set);
      else if (rowsBack)
        TListFrame::SortFramesColumnsUpward(set);
      else
        TListFrame::SortFramesColumns(set);
    } else {
      if (snake) TListFrame::SortFramesSnakeRows(set);
      if (rowsBack) TListFrame::SortFramesRowsRightToLeft(set);
    }
    const int count = int(set.size());
    int i = 0;
    // The number for a "+" item starts again at 1 for each item, since the counter lives inside
    // the loop over them.
    const auto take = [&](int pos) {
      w.Define(numbered ? QString::number(++i) : QString(), set[pos]);
      result.append(set[pos]);
    };
    // With ten frames and step 3, forward takes positions 2, 5 and 8 and reverse takes 7, 4 and 1,
    // so reverse counts its third frame from the end. A step larger than the set takes nothing.
    if (!reverse)
      for (int pos = step - 1; pos < count; pos += step) take(pos);
    else
      for (int pos = count - step; pos >= 0; pos -= step) take(pos);
  }
  w.ApplySlashRule();
  return result.join(u'|');
}

// Adds up the counts of all parameters without defining a frame. A frame found by two parameters
// is counted for both.
QString FrameCountFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameCount);
  qint64 total = 0;
  for (int i = 1; i <= w.Count(); ++i)
    total += deck.Frames.CountFrames(StripAngleBrackets(w.Trimmed(i)), deck.OwnLine().Values().Counters,
                                     &deck.OwnLine().Labels());
  return QString::number(total);
}

// Frames are matched by their text and not by name, so a frame of the first set is dropped when
// another name in the second set has the same coordinates.
QString FrameSubFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameSub);
  const QStringList first = w.FindSet(w.Param(1)), second = w.FindSet(w.Param(2));
  for (const QString& f : first)
    if (!second.contains(f)) w.Define(QString(), f);
  w.ApplySlashRule();
  return w.Joined();
}

// Grows one bounding frame over all sets and collects the centres of the single frames on the way,
// from which the "_AVG" frame is then made.
QString FrameMeldFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameMeld);
  QList<QPointF> centres;
  QString area;
  bool first = true;
  const auto rectOf = [&](const QString& text, TFloatRect& r) {
    TStringListD items;
    items.SetCommaText(text);
    if (items.Count() != 4) return false;
    r = {w.PosX(items[0]), w.PosY(items[1]), w.PosX(items[2]), w.PosY(items[3])};
    return true;
  };
  for (int i = 1; i <= w.Count(); ++i) {
    for (const QString& frame : w.FindSet(w.Param(i))) {
      // The first frame only starts the area; its centre is added when a second frame arrives.
      if (area.isEmpty()) {
        area = frame;
        continue;
      }
      TFloatRect a, f;
      if (!rectOf(area, a) || !rectOf(frame, f)) continue;
      // Only at the first merge is the area still the first frame itself. Later it is a union,
      // whose centre must not enter the average.
      if (first) centres.append({a.x + a.width / 2, a.y + a.height / 2});
      centres.append({f.x + f.width / 2, f.y + f.height / 2});
      first = false;
      // Frames 1,1,2,2 and 4,2,2,3 reach to 6 on the right and 5 at the bottom, which gives the
      // area 1,1,5,4.
      const double left = f.x >= a.x ? a.x : f.x, top = f.y >= a.y ? a.y : f.y;
      const double right = qMax(a.x + a.width, f.x + f.width), bottom = qMax(a.y + a.height, f.y + f.height);
      area = RectTextG({left, top, right - left, bottom - top});
    }
  }
  // When no frame was found, neither the area nor the average is defined.
  if (!area.isEmpty()) {
    w.Define(QString(), area);
    if (centres.isEmpty()) {
      // A single frame is its own meld and its own average.
      w.Define(QStringLiteral("_AVG"), area);
    } else {
      // The average frame is a square around the mean centre, its half side twice the mean
      // distance of the centres from it. Two centres that each lie 2 away give r = 4 and a side of
      // 8.
      double mx = 0, my = 0, spread = 0;
      for (const QPointF& c : centres) {
        mx += c.x();
        my += c.y();
      }
      mx /= centres.size();
      my /= centres.size();
      for (const QPointF& c : centres) spread += PointDistanceF(c, {mx, my}, true);
      const double r = 2 * spread / centres.size();
      w.Define(QStringLiteral("_AVG"), RectText8(mx - r, my - r, 2 * r, 2 * r));
    }
  }
  w.ApplySlashRule();
  return w.Joined();
}

// Compares each frame of the first set with each of the second and keeps the pairs whose centre
// distance and direction are accepted, either as a line or as the target frame.
QString FrameNetFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameNet);
  const QString minText = w.Count() >= 3 ? w.Param(3) : QStringLiteral("0");
  const QString maxText = w.Count() >= 4 ? w.Param(4) : QStringLiteral("999999");
  const QString flags = w.Count() >= 5 ? UpperCase(w.Param(5)) : QString();
  if (!w.FlagsOk(flags)) return w.Joined();
  // Lines are the default; only "F" without "L" gives the target frames instead.
  const bool lines = !(flags.contains(u'F') && !flags.contains(u'L'));
  // Index 0 is unused so that the flag digits serve as indexes. No digit at all means all four
  // directions.
  bool quadrant[5] = {false, flags.contains(u'1'), flags.contains(u'2'), flags.contains(u'3'), flags.contains(u'4')};
  if (!quadrant[1] && !quadrant[2] && !quadrant[3] && !quadrant[4])
    quadrant[1] = quadrant[2] = quadrant[3] = quadrant[4] = true;
  const QStringList one = w.FindSet(w.Param(1)), two = w.FindSet(w.Param(2));
  // Multiplied as doubles, so that two large sets cannot overflow before the limit on the pairs is
  // checked.
  if (!w.CountOk(double(one.size()) * two.size())) return w.Joined();
  const double minD = w.PosX(minText), maxD = w.PosX(maxText);
  const auto centre = [&](const QString& text, QPointF& c) {
    TStringListD items;
    items.SetCommaText(text);
    if (items.Count() != 4) return false;
    c = {w.PosX(items[0]) + w.PosX(items[2]) / 2, w.PosY(items[1]) + w.PosY(items[3]) / 2};
    return true;
  };
  for (const QString& a : one) {
    for (const QString& b : two) {
      // Skips a frame paired with itself, as happens when both parameters name the same group. The
      // pairs A to B and B to A are both kept then.
      if (a == b) continue;
      QPointF ca, cb;
      if (!centre(a, ca) || !centre(b, cb)) continue;
      const double d = PointDistanceF(ca, cb, true);
      if (minD > d || maxD < d) continue;
      // Directions run from 1 with x up and y down, over 2 with both up and 3 with x down and y
      // up, to 4 with both down. From (2,2) to (5,4) is 2. On the axes, equal y counts as 1 or 3
      // and equal x as 1 or 2.
      const int q = cb.x() >= ca.x() ? (cb.y() <= ca.y() ? 1 : 2) : (cb.y() >= ca.y() ? 3 : 4);
      if (!quadrant[q]) continue;
      // A line keeps its direction in the signs of its size: from (5,4) to (2,2) it is 5,4,-3,-2.
      w.Define(QString(), lines ? RectTextG({ca.x(), ca.y(), cb.x() - ca.x(), cb.y() - ca.y()}) : b);
    }
  }
  w.ApplySlashRule();
  return w.Joined();
}

namespace {

// A frame moved, resized, mirrored or turned; empty (after the message)
// when the frame text is no frame.
QString FrameTransform(TFrameWork& w, const QString& frame, QString dx, QString dy, QString hc, QString vc,
                       const QString& flags, const QString& angleText) {
  TStringListD items;
  items.SetCommaText(frame);
  if (items.Count() != 4) {
    w.Engine().LogLine(
        QStringLiteral("Invalid frame definition, syntax: <name> = position x, position y, width, height"));
    w.Engine().SetValid(false);
    return QString();
  }
  TDeck& deck = w.Deck();
  const QString x = items[0].trimmed(), y = items[1].trimmed(), fw = items[2].trimmed(), fh = items[3].trimmed();
  // Percentages become plain numbers first, because the offsets are joined to the coordinates as
  // text below.
  const auto percent = [&](QString& t, bool horizontal) {
    t = t.trimmed();
    if (t.endsWith(u'%')) t = FloatToStrG(horizontal ? w.PosX(t) : w.PosY(t));
  };
  percent(dx, true);
  percent(dy, false);
  percent(hc, true);
  percent(vc, false);
  const auto signedForm = [](const QString& t) { return t.startsWith(u'-') ? t : u'+' + t; };
  const auto value = [&](const QString& t) { return EvalBracedExpression(t, deck.OwnLine().Values().Counters); };
  // Builds an expression from both texts: "3" and "-1" give "3-1", "3" and "1" give "3+1". An
  // offset of "0" is left out.
  const auto plus = [&](const QString& base, const QString& offset) {
    return offset == QStringLiteral("0") ? value(base) : value(base + signedForm(offset));
  };
  // The move comes first, so mirroring and turning work on the moved position. The next two values
  // are a change of size for "S" and "C", and an axis or centre for the other flags.
  double X = plus(x, dx), Y = plus(y, dy), width = 0, height = 0;
  const double u = value(hc), v = value(vc);
  if (flags == QStringLiteral("S") || flags == QStringLiteral("C")) {
    width = plus(fw, hc);
    height = plus(fh, vc);
    // Moves back by half the growth so that the centre stays: x 2 and width 4 grown by 2 become x
    // 1 and width 6, centred on 4 as before.
    if (flags == QStringLiteral("C")) {
      if (hc != QStringLiteral("0")) X -= value(signedForm(hc)) / 2;
      if (vc != QStringLiteral("0")) Y -= value(signedForm(vc)) / 2;
    }
  } else if (flags == QStringLiteral("H") || flags == QStringLiteral("V") || flags == QStringLiteral("M") ||
             flags == QStringLiteral("R")) {
    width = value(fw);
    height = value(fh);
    // The far edge becomes the near one: mirrored at 10, a frame at 2 with width 3 lands on 15.
    if (flags == QStringLiteral("H") || flags == QStringLiteral("M")) X = 2 * u - X - width;
    if (flags == QStringLiteral("V") || flags == QStringLiteral("M")) Y = 2 * v - Y - height;
    // Only the centre of the frame is turned around the given point; width and height stay as they
    // were.
    if (flags == QStringLiteral("R")) {
      const double a = value(angleText.trimmed()) * M_PI / 180;
      const double mx = X + width / 2 - u, my = Y + height / 2 - v;
      X = u + mx * std::cos(a) - my * std::sin(a) - width / 2;
      Y = v + mx * std::sin(a) + my * std::cos(a) - height / 2;
    }
  }
  return RectText8(X, Y, width, height);
}

}  // namespace

QString FrameTransFunction(TEngine& engine, TDeck& deck, const TFrameCall& call) {
  TFrameWork w(engine, deck, call, kRowFrameTrans);
  const int count = w.Count();
  // Both values are read only from five parameters up, so a fourth one alone leaves them at "0".
  const QString hc = count > 4 ? w.Param(4) : QStringLiteral("0");
  const QString vc = count > 4 ? w.Param(5) : QStringLiteral("0");
  QString flags = count >= 6 ? UpperCase(w.Param(6)) : QString();
  if (flags.isEmpty()) flags = QStringLiteral("S");
  w.FlagsOk(flags);  // reported, and the frames are made all the same
  const QString angle = count >= 7 ? w.Param(7) : QStringLiteral("0");
  const QString root = count >= 8 ? UpperCase(w.Param(8)) : QString();
  for (const QString& frame : w.FindSet(w.Param(1))) {
    const QString moved = FrameTransform(w, frame, w.Param(2), w.Param(3), hc, vc, flags, angle);
    if (root.isEmpty()) {
      w.Define(QString(), moved);
    } else {
      // With a root, the copy takes the name of its source with the first occurrence of the root
      // replaced by the new base: root A and base B turn A3 into B3.
      QString name = deck.Frames.FrameNameOfCoords(frame);
      const qsizetype at = name.indexOf(root);
      if (at >= 0) name.replace(at, root.size(), w.Base());
      w.DefineNamed(name, moved, w.Base());
    }
  }
  w.ApplySlashRule();
  return w.Joined();
}
