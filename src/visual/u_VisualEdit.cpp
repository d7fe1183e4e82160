/*
 * Hit-tests, drags, snaps, aligns, groups and binds the visual editor's objects by writing
 * straight into the objects and frames that the scene or the lists point to. A drag runs through
 * DragStep, which adjusts the wanted rectangle, carries group and frame mates along and only then
 * writes the object; FinishMove and MarkDragSnapSize settle the grid flags. The frame record and
 * the objects bound to it are kept in step by UpdateFrame in one direction and PlaceObjectInFrame
 * in the other. No undo step is opened here, so a caller that wants an edit undoable has to open
 * one around it.
 */
#include "visual/u_VisualEdit.h"

#include <QSet>
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "foundation/u_Const.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_SmallData.h"

namespace {

// Splits an object's Comment into a kept part and the editable part: ReadProperties cuts at the
// last one and ApplyProperties puts it back.
constexpr QChar kCommentJoin = QChar(1);

float Rounded(float v) {
  return float(Round64(v));
}

// Every command of the object's group but the object.
QList<TVisualObject*> GroupMates(const TVisualScene& scene, const TVisualObject& object) {
  QList<TVisualObject*> mates;
  // An empty name means no group; without this return all ungrouped commands would count as mates
  // of each other.
  if (object.Group.isEmpty()) return mates;
  for (TVisualObject* o : scene.Commands)
    if (o != &object && o->Group == object.Group) mates.append(o);
  return mates;
}

// Every command and marker bound to the object's frame but the object.
QList<TVisualObject*> FrameMates(const TVisualScene& scene, const TVisualObject& object) {
  QList<TVisualObject*> mates;
  // A negative index means no frame, so unbound objects are not taken for mates of each other.
  if (object.FrameIndex < 0) return mates;
  for (const auto* list : {&scene.Commands, &scene.Markers})
    for (TVisualObject* o : *list)
      if (o != &object && o->FrameIndex == object.FrameIndex) mates.append(o);
  return mates;
}

bool IsMarker(const TVisualScene& scene, const TVisualObject* o) {
  // The cast only satisfies the list's element type; the object is compared by address and not
  // written.
  return scene.Markers.contains(const_cast<TVisualObject*>(o));
}

// Group mates move by the offset, each edge rounded to a whole pixel.
void MoveGroupMates(const TVisualScene& scene, const TVisualObject& object, float dx, float dy) {
  // Since each edge is rounded by itself, a mate with fractional edges can change size: Left 10.4
  // and Right 20.6 moved by 0 become 10 and 21.
  for (TVisualObject* m : GroupMates(scene, object)) {
    m->Left = Rounded(m->Left + dx);
    m->Right = Rounded(m->Right + dx);
    m->Top = Rounded(m->Top + dy);
    m->Bottom = Rounded(m->Bottom + dy);
  }
}

// The frame record takes the object's rectangle in whole percentages and the
// frame's other objects take the rectangle itself.
void UpdateFrame(TVisualScene& scene, const TVisualObject& object, const TEdges& r,
                 const std::function<void(TVisualObject&)>& flag) {
  if (object.FrameIndex < 0) return;
  // Without a frame list, or with an index past its end, only the record is skipped; the mates
  // below still take the rectangle.
  if (scene.Frames && object.FrameIndex < scene.Frames->size()) {
    TFrameCoo& f = (*scene.Frames)[object.FrameIndex].Coo;
    const TVisualGrid& g = scene.Grid;
    // Positions are measured from the card's corner, sizes are not shifted. With CardLeft 50 and
    // Wc 800, an object at Left 250 and 200 wide gives X 25 and Width 25.
    f.X = PixelToPercentX(g, r.Left - g.CardLeft);
    f.Y = PixelToPercentY(g, r.Top - g.CardTop);
    f.Width = PixelToPercentX(g, r.Width());
    f.Height = PixelToPercentY(g, r.Height());
  }
  // Mates get the exact pixels and not the rounded record: at Wc 800 a width of 203 is recorded as
  // 25 percent, while the mates become 203 wide.
  for (TVisualObject* m : FrameMates(scene, object)) {
    SetEdges(*m, r);
    // NudgeObject passes an empty function, and calling that would throw.
    if (flag) flag(*m);
  }
}

const TVisualTools& Tool(int type) {
  return VisualToolRow(type);
}

}  // namespace

TEdges EdgesOf(const TVisualObject& o) {
  return {o.Left, o.Top, o.Right, o.Bottom};
}

void SetEdges(TVisualObject& o, const TEdges& e) {
  o.Left = e.Left;
  o.Top = e.Top;
  o.Right = e.Right;
  o.Bottom = e.Bottom;
}

int PixelToPercentX(const TVisualGrid& g, double px) {
  // A card without width gives 0 instead of a division by zero. The pixels are a distance from the
  // card's edge, not a canvas position.
  return g.Wc > 0 ? Round(px * 100 / g.Wc) : 0;
}
int PixelToPercentY(const TVisualGrid& g, double px) {
  return g.Hc > 0 ? Round(px * 100 / g.Hc) : 0;
}
int PercentToPixelX(const TVisualGrid& g, double p) {
  // Going to percent and back loses detail: at Wc 800, 203 pixels become 25 percent, which comes
  // back as 200.
  return Round(g.Wc * p / 100);
}
int PercentToPixelY(const TVisualGrid& g, double p) {
  return Round(g.Hc * p / 100);
}

TVisualObject* HitTest(const TVisualScene& scene, double x, double y,
                       const std::function<bool(const TVisualObject&)>& isShown) {
  auto hits = [&](const TVisualObject* o) {
    // A locked or hidden object lets the point through to whatever lies beneath it. Without
    // isShown every object counts as shown.
    if (o->Locked || (isShown && !isShown(*o))) return false;
    // The right and bottom edges lie outside, so of two objects that touch only one is hit, and
    // one without width or height cannot be hit.
    return x >= o->Left && x < o->Right && y >= o->Top && y < o->Bottom;
  };
  // Markers go before commands, and each list is searched from its end, so among overlapping
  // objects of one list the later one wins.
  for (auto it = scene.Markers.crbegin(); it != scene.Markers.crend(); ++it)
    if (hits(*it)) return *it;
  for (auto it = scene.Commands.crbegin(); it != scene.Commands.crend(); ++it)
    if (hits(*it)) return *it;
  return nullptr;
}

// Adjusts the wanted rectangle n in place but leaves the object's own edges alone, because the
// offset for the group mates is still measured from them. The steps build on each other: grid
// size, then square, then mates, flag and frame, which all need the final n.
void SnapObjectSize(TVisualScene& scene, TVisualObject& object, const TEdges& start, TEdges& n, bool move, bool shift,
                    const TSnapChecks& checks) {
  const double gx = scene.Grid.Gx(), gy = scene.Grid.Gy();
  // The size snaps when the user sizes the object; a move keeps its size,
  // whatever the grid, so that dragging never reshapes an object.
  if ((checks.SizeGrid || checks.AlwaysSize) && !move) {
    n.Right = n.Left + float(SnapValue(true, gx, n.Right - n.Left));
    n.Bottom = n.Top + float(SnapValue(true, gy, n.Bottom - n.Top));
  }
  // Shift makes a square by growing the shorter side, with the top left corner fixed: 40 by 30
  // becomes 40 by 40. It comes after the grid, so the side taken is the snapped one.
  if (shift) {
    if (n.Width() >= n.Height())
      n.Bottom = n.Top + n.Width();
    else
      n.Right = n.Left + n.Height();
  }
  const bool marker = IsMarker(scene, &object);
  // The offset is that of this step, not of the whole drag: an object at Left 100 with n.Left 105
  // moves its mates by 5, and a next step to 108 by 3 more.
  if (move && !marker) MoveGroupMates(scene, object, n.Left - object.Left, n.Top - object.Top);
  // Compared with the rectangle at the start of the drag, not the previous step. The flag is set
  // here but not cleared when the size returns to what it was.
  if (n.Width() != start.Width() || n.Height() != start.Height()) object.Resized = true;
  // The frame follows the rectangle the object takes at the end of this step,
  // so its mates never lag behind it.
  UpdateFrame(scene, object, n, [](TVisualObject&) {});
}

void DragStep(TVisualScene& scene, TVisualObject& object, const TEdges& start, TEdges n, bool move, bool shift,
              const TSnapChecks& checks) {
  // The order matters: with the object's edges written first, the mates' offset would come out as
  // 0 and they would stay behind.
  SnapObjectSize(scene, object, start, n, move, shift, checks);
  SetEdges(object, n);
}

void MarkDragSnapSize(TVisualScene& scene, TVisualObject& object, bool move, bool sizeGrid) {
  object.SnapSize = sizeGrid;
  // Group mates take the flag after a move only, since sizing one object leaves the others' sizes
  // alone. Frame mates share the rectangle and take it in both cases, except markers.
  if (move && !IsMarker(scene, &object))
    for (TVisualObject* m : GroupMates(scene, object)) m->SnapSize = sizeGrid;
  for (TVisualObject* m : FrameMates(scene, object))
    if (!IsMarker(scene, m)) m->SnapSize = sizeGrid;
}

namespace {

// The object, its group mates (not for a marker) and its frame mates.
void SetPositionSnap(TVisualScene& scene, TVisualObject& object, bool on) {
  object.SnapPosition = on;
  if (!IsMarker(scene, &object))
    for (TVisualObject* m : GroupMates(scene, object)) m->SnapPosition = on;
  for (TVisualObject* m : FrameMates(scene, object)) m->SnapPosition = on;
}

}  // namespace

// Snaps whatever snapGrid says; that argument is only stored as the SnapPosition flag of the
// object and its mates.
void SnapObjectPosition(TVisualScene& scene, TVisualObject& object, bool snapGrid) {
  const TVisualGrid& g = scene.Grid;
  const TEdges r = EdgesOf(object);
  const float w = r.Width(), h = r.Height();
  TEdges s;
  s.Left = float(g.CardLeft + SnapValue(false, g.Gx(), r.Left - g.CardLeft));
  s.Top = float(g.CardTop + SnapValue(false, g.Gy(), r.Top - g.CardTop));
  // The far edges come from the old size, so snapping the position never resizes.
  s.Right = s.Left + w;
  s.Bottom = s.Top + h;
  const float dx = s.Left - r.Left, dy = s.Top - r.Top;
  SetEdges(object, s);
  // Mates shift by the object's own offset instead of snapping one by one, which keeps the
  // distances within the group up to rounding.
  if (!IsMarker(scene, &object)) MoveGroupMates(scene, object, dx, dy);
  UpdateFrame(scene, object, s, [](TVisualObject&) {});
  SetPositionSnap(scene, object, snapGrid);
}

void FinishMove(TVisualScene& scene, TVisualObject& object, const TSnapChecks& checks) {
  // AlwaysSnap alone still snaps, but the flag then stored is SnapGrid's false.
  if (checks.SnapGrid || checks.AlwaysSnap)
    SnapObjectPosition(scene, object, checks.SnapGrid);
  else
    SetPositionSnap(scene, object, false);
}

void NudgeObject(TVisualScene& scene, TVisualObject& object, int direction) {
  float dx = 0, dy = 0;
  // 1 is up, 2 right, 3 down and 4 left, with y growing downwards. Any other value returns before
  // anything has changed.
  switch (direction) {
    case 1:
      dy = -1;
      break;
    case 2:
      dx = 1;
      break;
    case 3:
      dy = 1;
      break;
    case 4:
      dx = -1;
      break;
    default:
      return;
  }
  TEdges r = EdgesOf(object);
  r.Left += dx, r.Right += dx, r.Top += dy, r.Bottom += dy;
  SetEdges(object, r);
  if (!IsMarker(scene, &object)) MoveGroupMates(scene, object, dx, dy);
  UpdateFrame(scene, object, r, {});
}

bool AlignObject(const TVisualGrid& g, TVisualObject& o, const QString& caption) {
  if (caption.size() != 2) return false;
  const float w = o.Width(), h = o.Height();
  // The first letter places the object vertically, the second horizontally, and x keeps that axis.
  // "TR" puts a 100 by 50 object at top 0 and left 700 when Wc is 800.
  const QChar v = caption[0], hz = caption[1];
  float top = o.Top, left = o.Left;
  if (v == u'T')
    top = 0;
  else if (v == u'C')
    top = float((g.Hc - h) / 2);
  else if (v == u'B')
    top = float(g.Hc - h);
  else if (v != u'x')
    return false;
  if (hz == u'L')
    left = 0;
  else if (hz == u'C')
    left = float((g.Wc - w) / 2);
  else if (hz == u'R')
    left = float(g.Wc - w);
  else if (hz != u'x')
    return false;
  // Written only after both letters proved valid, so a refused caption leaves the object as it
  // was.
  SetEdges(o, {left, top, left + w, top + h});
  return true;
}

bool ExtendObject(const TVisualGrid& g, TVisualObject& o, const QString& caption) {
  if (caption.size() != 2) return false;
  // Unlike AlignObject this stretches: edges move out to the card's while the opposite ones stay.
  // These three captions come first because they set both edges of an axis.
  if (caption == QLatin1String("CC")) {
    SetEdges(o, {0, 0, float(g.Wc), float(g.Hc)});
  } else if (caption == QLatin1String("Cx")) {
    o.Top = 0, o.Bottom = float(g.Hc);
  } else if (caption == QLatin1String("xC")) {
    o.Left = 0, o.Right = float(g.Wc);
  } else {
    const QChar v = caption[0], hz = caption[1];
    // An x is refused here, being valid only in the pairs above. A C passes but moves nothing:
    // "TC" changes Top alone.
    if (!QStringLiteral("TCB").contains(v) || !QStringLiteral("LCR").contains(hz)) return false;
    if (v == u'T') o.Top = 0;
    if (v == u'B') o.Bottom = float(g.Hc);
    if (hz == u'L') o.Left = 0;
    if (hz == u'R') o.Right = float(g.Wc);
  }
  return true;
}

void SnapGroupToGrid(TVisualScene& scene, const TVisualObject* selected, bool position) {
  const TVisualGrid& g = scene.Grid;
  for (TVisualObject* o : scene.Commands) {
    // With selected null the filter is off and every command is snapped.
    if (selected && o->Group != selected->Group) continue;
    // The size is read before Left and Top change, because moving one edge alone would alter it.
    // Each command snaps on its own, so distances between them can change.
    const float w = o->Width(), h = o->Height();
    if (position) {
      o->Left = float(g.CardLeft + SnapValue(false, g.Gx(), o->Left - g.CardLeft));
      o->Top = float(g.CardTop + SnapValue(false, g.Gy(), o->Top - g.CardTop));
      o->SetWidth(w);
      o->SetHeight(h);
    } else {
      o->SetWidth(float(SnapValue(true, g.Gx(), w)));
      o->SetHeight(float(SnapValue(true, g.Gy(), h)));
    }
  }
}

void ToggleGroup(TVisualObject& object, const QString& name) {
  // Choosing the group the object is already in takes it out.
  object.Group = object.Group == name ? QString() : name;
}

void SetGroupForAll(const QList<TVisualObject*>& commands, const QString& name) {
  bool changed = false;
  for (TVisualObject* o : commands) {
    if (o->Group != name) {
      o->Group = name;
      changed = true;
    }
  }
  // Only when all commands were in the group already are they taken out. With one in "One" and one
  // in none, the first call puts both in "One" and a second clears both.
  if (!changed)
    for (TVisualObject* o : commands) o->Group.clear();
}

QStringList GroupNames(const QList<TVisualObject>& objects) {
  QStringList names;
  for (const TVisualObject& o : objects)
    if (!o.Group.isEmpty() && !names.contains(o.Group)) names.append(o.Group);
  // NextGroup searches this list by halves and relies on the order.
  names.sort();
  return names;
}

QStringList GroupNames(const QList<TVisualObject*>& commands) {
  QList<TVisualObject> objects;
  for (const TVisualObject* o : commands) objects.append(*o);
  return GroupNames(objects);
}

void NextGroup(TVisualObject& object, const QStringList& names) {
  if (names.isEmpty()) return;
  if (object.Group.isEmpty()) {
    object.Group = names.first();
    return;
  }
  // The first name after the current one, so a group missing from the list still finds its place.
  // With "One" and "Two" the cycle runs none, "One", "Two", none.
  const auto next = std::upper_bound(names.cbegin(), names.cend(), object.Group);
  object.Group = next == names.cend() ? QString() : *next;
}

QStringList GroupAlignCaptions() {
  // Each text must match a row in GroupAlignOfCaption exactly; the "-" entries have no row there
  // and give false.
  return {QStringLiteral("Align top"),         QStringLiteral("Align right"), QStringLiteral("Align bottom"),
          QStringLiteral("Align left"),        QStringLiteral("-"),           QStringLiteral("Align center hor."),
          QStringLiteral("Align center ver."), QStringLiteral("-"),           QStringLiteral("Distribute hor."),
          QStringLiteral("Distribute ver.")};
}

bool GroupAlignOfCaption(const QString& caption, TGroupAlign& command) {
  static const std::pair<const char*, TGroupAlign> rows[] = {
      {"Align top", TGroupAlign::Top},
      {"Align right", TGroupAlign::Right},
      {"Align bottom", TGroupAlign::Bottom},
      {"Align left", TGroupAlign::Left},
      {"Align center hor.", TGroupAlign::CenterHor},
      {"Align center ver.", TGroupAlign::CenterVer},
      {"Distribute hor.", TGroupAlign::DistributeHor},
      {"Distribute ver.", TGroupAlign::DistributeVer},
  };
  // When no row matches, command keeps the value the caller gave it.
  for (const auto& [text, c] : rows) {
    if (caption == QLatin1String(text)) {
      command = c;
      return true;
    }
  }
  return false;
}

void AlignGroup(TVisualScene& scene, const TVisualObject& selected, TGroupAlign command) {
  if (selected.Group.isEmpty()) return;
  QList<TVisualObject*> members;
  for (TVisualObject* o : scene.Commands)
    if (o->Group == selected.Group) members.append(o);
  AlignObjects(members, command);
}

namespace {

// The object keeps its size and puts its centre on c, across (hor) or down.
void CentreOn(TVisualObject& o, double c, bool hor) {
  if (hor) {
    const float w = o.Width();
    // A width of 40 centred on 100 gives Left 80 and Right 120.
    o.Left = float(c - w / 2.0);
    o.SetWidth(w);
  } else {
    const float h = o.Height();
    o.Top = float(c - h / 2.0);
    o.SetHeight(h);
  }
}

}  // namespace

void AlignObjects(const QList<TVisualObject*>& members, TGroupAlign command) {
  switch (command) {
    case TGroupAlign::Top:
    case TGroupAlign::Left: {
      const bool top = command == TGroupAlign::Top;
      // Starts above any edge on a canvas, so the first member sets it. With no members neither
      // loop runs.
      float m = float(INT_MAX);
      for (const TVisualObject* o : members) m = std::min(m, top ? o->Top : o->Left);
      for (TVisualObject* o : members) {
        const float edge = top ? o->Top : o->Left;
        if (edge == m) continue;
        if (top) {
          const float h = o->Height();
          o->Top = m;
          o->SetHeight(h);
        } else {
          const float w = o->Width();
          o->Left = m;
          o->SetWidth(w);
        }
      }
      break;
    }
    case TGroupAlign::Bottom:
    case TGroupAlign::Right: {
      const bool bottom = command == TGroupAlign::Bottom;
      // The mirror case: the far edge is set and the near one derived from it. With right edges at
      // 100 and 140, a first member 60 wide ends at Left 80 and Right 140.
      float m = float(-INT_MAX);
      for (const TVisualObject* o : members) m = std::max(m, bottom ? o->Bottom : o->Right);
      for (TVisualObject* o : members) {
        const float edge = bottom ? o->Bottom : o->Right;
        if (edge == m) continue;
        if (bottom) {
          const float h = o->Height();
          o->Bottom = m;
          o->Top = m - h;
        } else {
          const float w = o->Width();
          o->Right = m;
          o->Left = m - w;
        }
      }
      break;
    }
    case TGroupAlign::CenterHor:
    case TGroupAlign::CenterVer: {
      if (members.isEmpty()) break;
      const bool hor = command == TGroupAlign::CenterHor;
      // The target is the mean of the centres, each member counting the same whatever its size:
      // centres 50 and 110 give 80.
      double sum = 0;
      for (const TVisualObject* o : members) sum += hor ? (o->Left + o->Right) / 2.0 : (o->Top + o->Bottom) / 2.0;
      const double c = sum / members.size();
      for (TVisualObject* o : members) CentreOn(*o, c, hor);
      break;
    }
    case TGroupAlign::DistributeHor:
    case TGroupAlign::DistributeVer: {
      const bool hor = command == TGroupAlign::DistributeHor;
      // Sorted by the rounded centre as a number (negative centres too); a
      // member with the same rounded centre as an earlier one is left out.
      std::map<qint64, TVisualObject*> sorted;
      for (TVisualObject* o : members) {
        const double centre = hor ? (o->Left + o->Right) / 2.0 : (o->Top + o->Bottom) / 2.0;
        sorted.emplace(Round64(centre), o);
      }
      // The outermost two stay where they are, so with two or fewer distinct centres nothing is
      // left to place.
      if (sorted.size() <= 2) break;
      QList<TVisualObject*> list;
      for (const auto& entry : sorted) list.append(entry.second);
      // The span from the first member's near edge to the last one's far edge is cut into equal
      // steps, and the inner members are centred on the cuts. With four members from 0 to 300 the
      // step is 100 and the inner centres are 100 and 200.
      const double start = hor ? list.first()->Left : list.first()->Top;
      const double span = (hor ? list.last()->Right : list.last()->Bottom) - start;
      const double step = span / (list.size() - 1);
      for (int p = 1; p < list.size() - 1; ++p) {
        TVisualObject* o = list[p];
        const double c = start + p * step;
        CentreOn(*o, c, hor);
      }
      break;
    }
  }
}

// ---- Bindings, frames and properties ----

QString ToolCaption(int type) {
  return VocabText(Tool(type).Caption);
}

QString ToolDataCaption(int type) {
  // Types below 2 are answered without looking at their tool row, here and in the two functions
  // that follow.
  if (type < 2) return QString();
  return VocabText(Tool(type).DataCaption);
}

bool ToolHasRange(int type) {
  return type >= 2 && Tool(type).HasRange;
}

bool ToolHasCoords(int type) {
  return type >= 2 && Tool(type).Geometry != 0;
}

// Returns how many cards the caller must add for the data to fit; the cards are not added here.
int BindDataLabel(TVisualObject& o, const QString& name, const QString& value, int cardCount) {
  o.Data = value;
  o.DataLabel = name;
  // Only a comment that still equals the tool's caption is replaced, so a text of its own survives
  // the binding.
  if (o.Comment == ToolCaption(o.Type)) o.Comment = StripSquareBrackets(name);
  const int items = CountSequenceItems(value);
  // The item count is capped at MaxRangeCards before comparing. Below the cap, 12 items on 5 cards
  // give 7, and 3 items give 0.
  return std::max(0, std::min(items, MaxRangeCards) - cardCount);
}

void ClearDataLabel(TVisualObject& o) {
  o.Data.clear();
  o.DataLabel.clear();
}

void BindRangeLabel(TVisualObject& o, const QString& name, const QString& value) {
  o.RangeLabelValue = value;
  o.RangeLabel = name;
}

void ClearRangeLabel(TVisualObject& o) {
  o.RangeLabelValue.clear();
  o.RangeLabel.clear();
  // BindRangeLabel does not set this value, so left in place it would go on to decide the
  // visibility for the next label bound.
  o.LabelRangeValue.clear();
}

bool IsShownOnCard(const TVisualObject& o, int card, int cardCount,
                   const std::function<bool(const QString&)>& condition) {
  // A range label overrules the object's own card range, which counts only when no label is bound.
  if (!o.RangeLabelValue.isEmpty()) {
    // Without a value to compare with, the object shows on the cards whose item is "1".
    const QString v = o.LabelRangeValue.isEmpty() ? QStringLiteral("1") : o.LabelRangeValue;
    const QString item = PickSequenceItem(RangeText(1, cardCount), o.RangeLabelValue, card, false);
    // The item goes in front of the operator: item 5 with ">3" asks the condition for "5>3".
    // Without a condition function the object is not shown.
    if (HasComparisonOperator(v)) return condition && condition(item + v);
    // Compared as text, so "01" does not equal "1".
    return item == v;
  }
  return o.IsCardVisible(card);
}

QString CheckCommand(TVisualObject& o, int card, bool on) {
  // An empty result means there is no message, not that the card was set: a tool without a range
  // changes nothing here.
  if (!ToolHasRange(o.Type)) return QString();
  if (!o.VerbatimRange.isEmpty())
    return QStringLiteral("There is a label that defines if a directive is visible or not.");
  if (!o.RangeLabelValue.isEmpty())
    return QStringLiteral("There is a LABELRANGE function that defines if a directive is visible or not.");
  o.SetCardVisible(card, on);
  return QString();
}

int FrameIndexOf(const QList<TVisualFrame>& frames, const QString& name) {
  // Only the key is put in upper case, so stored names have to be upper case already, as
  // RenameFrame writes them.
  const QString key = name.toUpper();
  // Searched from the end, so of several live frames with one name the last is found.
  for (int i = frames.size() - 1; i >= 0; --i)
    if (!frames[i].Deleted && frames[i].Name == key) return i;
  return -1;
}

QString NewFrameName(const QList<TVisualFrame>& frames) {
  QSet<QString> names;
  for (const TVisualFrame& f : frames)
    if (!f.Deleted) names.insert(f.Name);
  // Takes the lowest free number: with FRAME1 and FRAME3 in use it gives FRAME2. Names of deleted
  // frames are free again.
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("FRAME") + QString::number(n);
    if (!names.contains(name)) return name;
  }
}

QStringList FrameGroups(const QList<TVisualFrame>& frames) {
  QStringList groups;
  for (const TVisualFrame& f : frames) {
    const int slash = f.Name.indexOf(QLatin1Char('/'));
    if (f.Deleted || slash < 0) continue;
    const QString g = f.Name.left(slash);
    if (!groups.contains(g)) groups.append(g);
  }
  groups.sort();
  return groups;
}

QString FrameBaseName(const QString& name) {
  // Without a slash indexOf gives -1, so the cut starts at 0 and the whole name is returned. Only
  // the first slash counts: "A/B/C" gives "B/C".
  return name.mid(name.indexOf(QLatin1Char('/')) + 1);
}

void PlaceObjectInFrame(const TVisualGrid& g, int wp, int hp, TVisualObject& o, const TFrameCoo& f) {
  float l = float(Round(wp * f.X / 100)), t = float(Round(hp * f.Y / 100));
  // The far edge is rounded from X plus Width, not from a rounded width, so adjoining frames meet:
  // at wp 800 a frame at 25 percent, 25 wide, ends at 400, where one at 50 begins.
  float r = float(Round((f.X + f.Width) * wp / 100)), b = float(Round((f.Y + f.Height) * hp / 100));
  DrawnRectToCanvas(g.CardLeft, g.CardTop, g.Wc, g.Hc, wp, hp, l, t, r, b);
  o.Left = Rounded(l);
  o.Top = Rounded(t);
  o.SetWidth(Rounded(r - l));
  o.SetHeight(Rounded(b - t));
}

bool BindFrame(const TVisualGrid& g, int wp, int hp, QList<TVisualFrame>& frames, TVisualObject& o,
               const QString& name) {
  const int index = FrameIndexOf(frames, name);
  // An unknown or deleted frame leaves the object untouched. Otherwise the object takes the
  // frame's place and the record stays as it is, the reverse of UpdateFrame.
  if (index < 0) return false;
  o.FrameIndex = index;
  PlaceObjectInFrame(g, wp, hp, o, frames[index].Coo);
  return true;
}

QList<TVisualObject*> ChangeFramesToGroup(TVisualScene& scene, int wp, int hp, const QString& group) {
  QList<TVisualObject*> moved;
  if (!scene.Frames) return moved;
  const QList<TVisualFrame>& frames = *scene.Frames;
  // The slash belongs to the prefix, so group "B" does not pick up frames of "BB".
  const QString prefix = group.toUpper() + QLatin1Char('/');
  for (int fi = 0; fi < frames.size(); ++fi) {
    if (frames[fi].Deleted || !frames[fi].Name.startsWith(prefix)) continue;
    const QString base = FrameBaseName(frames[fi].Name);
    for (TVisualObject* o : scene.Commands) {
      if (o->FrameIndex < 0 || o->FrameIndex >= frames.size()) continue;
      // Objects change to the frame with the same base name: one on "A/LEFT" goes to "B/LEFT" for
      // group B, and without such a counterpart it stays. One already there matches too, is placed
      // again and is reported as moved.
      if (FrameBaseName(frames[o->FrameIndex].Name) != base) continue;
      o->FrameIndex = fi;
      PlaceObjectInFrame(scene.Grid, wp, hp, *o, frames[fi].Coo);
      if (!moved.contains(o)) moved.append(o);
    }
  }
  return moved;
}

bool RenameFrame(QList<TVisualFrame>& frames, const QString& oldName, const QString& newName) {
  const QString from = oldName.toUpper(), to = newName.trimmed().toUpper();
  // Names are compared in upper case, so a change of case alone counts as no change.
  if (to.isEmpty() || to == from) return false;
  bool any = false;
  for (TVisualFrame& f : frames) {
    // Deleted frames are renamed too, and all frames that share the name.
    if (f.Name == from) {
      f.Name = to;
      any = true;
    }
  }
  return any;
}

bool CanLock(const TVisualObject& o) {
  return ToolHasCoords(o.Type) && o.VerbatimCoords.isEmpty();
}

TObjectProperties ReadProperties(const TVisualObject& o) {
  TObjectProperties p;
  // Cutting at the last mark leaves earlier ones inside KeptComment, so a comment of three parts
  // keeps the first two together.
  const int cut = o.Comment.lastIndexOf(kCommentJoin);
  if (cut >= 0) {
    p.KeptComment = o.Comment.left(cut);
    p.Comment = o.Comment.mid(cut + 1);
  } else {
    p.Comment = o.Comment;
  }
  p.Inline = o.InlineComment;
  p.Group = o.Group;
  p.Locked = o.Locked;
  p.LockEnabled = o.VerbatimCoords.isEmpty();
  p.SnapPosition = o.SnapPosition;
  p.SnapSize = o.SnapSize;
  return p;
}

void ApplyProperties(TVisualObject& o, const TObjectProperties& p) {
  // KeptComment has to come back as ReadProperties gave it, or that part of the comment is lost.
  // The mark is added only when there is something to keep.
  o.Comment = p.KeptComment.isEmpty() ? p.Comment : p.KeptComment + kCommentJoin + p.Comment;
  // An object with verbatim coordinates stays locked whatever the dialog says.
  o.Locked = p.LockEnabled ? p.Locked : o.Locked;
  // A name of blanks alone becomes empty, which means no group.
  o.Group = p.Group.trimmed();
  o.SnapPosition = p.SnapPosition;
  o.SnapSize = p.SnapSize;
  o.InlineComment = p.Inline;
}

// ---- Selections ----

QString FreeGroupName(const QList<TVisualObject*>& commands, const QList<TVisualObject*>& selection) {
  // Names used only within the selection count as free, so a selection that makes up the whole of
  // "One" can be given "One" again.
  QSet<QString> used;
  for (const TVisualObject* o : commands)
    if (!selection.contains(const_cast<TVisualObject*>(o)) && !o->Group.isEmpty()) used.insert(o->Group);
  for (const char* name : {"One", "Two", "Three"}) {
    const QString n = QString::fromLatin1(name);
    if (!used.contains(n)) return n;
  }
  // All three names are taken by other commands; the caller has to handle the empty result.
  return QString();
}

TGuideSnap SmartGuides(const TVisualGrid& grid, const QList<TEdges>& others, const TEdges& r, int xs, int ys,
                       double reach) {
  // Others must not hold the moving rectangle itself, whose own edges would match at a gap of 0
  // and win.
  QList<double> linesX = {grid.CardLeft, grid.CardLeft + grid.Wc / 2, grid.CardLeft + grid.Wc};
  QList<double> linesY = {grid.CardTop, grid.CardTop + grid.Hc / 2, grid.CardTop + grid.Hc};
  for (const TEdges& o : others) {
    linesX << o.Left << (o.Left + o.Right) / 2.0 << o.Right;
    linesY << o.Top << (o.Top + o.Bottom) / 2.0 << o.Bottom;
  }
  // The nearest line to any of the chosen edges (1 first, 2 centre, 4 last).
  auto nearest = [reach](const QList<double>& lines, double first, double last, int which, bool& found, double& d,
                         double& at) {
    const double points[3] = {first, (first + last) / 2.0, last};
    // Starts beyond the reach so that a line exactly at the reach still passes the strict
    // comparison. At equal gaps the line found first stays.
    double best = reach + 1;
    for (int k = 0; k < 3; ++k) {
      if (!(which & (1 << k))) continue;
      for (const double line : lines) {
        // The gap is signed so that adding it to the rectangle lands on the line: Left 197 near a
        // line at 200 gives 3.
        const double gap = line - points[k];
        if (std::abs(gap) <= reach && std::abs(gap) < best) {
          best = std::abs(gap);
          d = gap;
          at = line;
          found = true;
        }
      }
    }
  };
  // The axes are searched apart, so a guide may be found on one alone. Nothing is moved here; the
  // caller applies Dx and Dy.
  TGuideSnap g;
  nearest(linesX, r.Left, r.Right, xs, g.FoundX, g.Dx, g.LineX);
  nearest(linesY, r.Top, r.Bottom, ys, g.FoundY, g.Dy, g.LineY);
  return g;
}
