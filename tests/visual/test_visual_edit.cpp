/*
 * Checks the rules for editing visual objects by calling free functions on plain data, with no
 * window involved. A scene holds pointers to objects, frames and markers, so what a call changes
 * through the scene is read back from the fixture's own lists. A drag is played as a DragStep from
 * start edges to wanted edges, and FinishMove then settles the position and the snap flag and
 * takes group and frame mates along. The VisualBindings tests cover what ties an object to data:
 * text labels, labels that decide the cards, named frames, and the properties shown for editing.
 */
#include <gtest/gtest.h>

#include "foundation/u_Const.h"
#include "foundation/u_Function_Picture.h"
#include "visual/u_VisualEdit.h"

namespace {

// Builds a rectangle from pixel edges, not from left, top, width and height. The mask has one
// character per card, so the object is shown on three cards.
TVisualObject Obj(float l, float t, float r, float b, const QString& group = QString()) {
  TVisualObject o;
  o.Type = uint8_t(VisualToolIndex(QStringLiteral("RECTANGLE")));
  o.Left = l, o.Top = t, o.Right = r, o.Bottom = b;
  o.Group = group;
  o.RangeMask = QStringLiteral("111");
  return o;
}

// A 600 x 900 card area with 10 x 10 steps (gx 60, gy 90).
TVisualGrid Grid600() {
  TVisualGrid g;
  g.Wc = 600, g.Hc = 900;
  return g;
}

// Owns the objects and frames that the scene merely points to. Appending to the store after
// construction could reallocate it and leave the command pointers dangling, so a test passes all
// its objects to the constructor. A copy of the fixture would still point into the original.
struct SceneFixture {
  QList<TVisualObject> store;
  QList<TVisualFrame> frames;
  TVisualScene scene;
  explicit SceneFixture(QList<TVisualObject> objects) : store(std::move(objects)) {
    store.reserve(store.size());
    // Walking a non-const QList detaches it first, so the addresses belong to this fixture even
    // when the caller still holds a list sharing the same data, as the group alignment test does.
    for (TVisualObject& o : store) scene.Commands.append(&o);
    scene.Frames = &frames;
    scene.Grid = Grid600();
  }
};

}  // namespace

TEST(VisualEdit, PositionSnapsToTheGridWithHalvesToEven) {
  struct Case {
    float left;
    float expected;
  };
  // The step is 60: 90 is 1.5 steps and goes up to 2 (120), 150 is 2.5 and goes down to 2 (120),
  // 210 is 3.5 and goes up to 4 (240). Rounding halves upward would turn 150 into 180. 89 and 29
  // lie just below a half and go down.
  for (const Case c : {Case{89, 60}, Case{90, 120}, Case{150, 120}, Case{210, 240}, Case{29, 0}}) {
    SceneFixture f({Obj(c.left, 95, c.left + 37, 95 + 41)});
    TSnapChecks checks;
    checks.SnapGrid = true;
    FinishMove(f.scene, f.store[0], checks);
    EXPECT_EQ(f.store[0].Left, c.expected) << c.left;
    // 95 / 90 is 1.06 steps, so the top takes one step of the vertical grid, which differs from
    // the horizontal one.
    EXPECT_EQ(f.store[0].Top, 90);
    EXPECT_EQ(f.store[0].Width(), 37) << "the size is kept";
    EXPECT_EQ(f.store[0].Height(), 41);
    EXPECT_TRUE(f.store[0].SnapPosition) << "the object takes \"Snap grid\" as its flag";
  }
}

// Each step is given the edges at the start of the drag as well as the wanted ones, so the result
// doesn't build up from earlier steps. Size snapping leaves the left and top edges in place and
// moves the right and bottom ones.
TEST(VisualEdit, DragStepsSnapSizeAndSquareWithShift) {
  struct Case {
    const char* what;
    TEdges start, to;
    bool move, shift, sizeGrid;
    TEdges expected;
  };
  // 20 / 60 rounds to zero steps, but a size never falls below one step, hence 60. In the next row
  // 95 / 60 = 1.58 gives 2 steps and 200 / 90 = 2.22 gives 2, so 120 x 180. With shift the tall
  // rectangle is 40 x 125, so both sides become 125 from (5, 5), ending at 130.
  const Case cases[] = {
      {"20 px wide keeps one step", {0, 0, 100, 90}, {0, 0, 20, 90}, false, false, true, {0, 0, 60, 90}},
      {"95 px wide snaps to two steps", {0, 0, 100, 90}, {0, 0, 95, 200}, false, false, true, {0, 0, 120, 180}},
      {"a move keeps the size off the grid", {10, 10, 80, 50}, {30, 20, 100, 60}, true, false, true, {30, 20, 100, 60}},
      {"shift squares with the larger side", {0, 0, 100, 40}, {0, 0, 120, 50}, false, true, false, {0, 0, 120, 120}},
      {"shift squares a tall rectangle", {0, 0, 40, 100}, {5, 5, 45, 130}, false, true, false, {5, 5, 130, 130}},
      {"no boxes: the rectangle as dragged", {0, 0, 100, 40}, {3, 4, 123, 47}, false, false, false, {3, 4, 123, 47}},
  };
  for (const Case& c : cases) {
    SceneFixture f({Obj(c.start.Left, c.start.Top, c.start.Right, c.start.Bottom)});
    TSnapChecks checks;
    checks.SizeGrid = c.sizeGrid;
    DragStep(f.scene, f.store[0], c.start, c.to, c.move, c.shift, checks);
    EXPECT_EQ(EdgesOf(f.store[0]), c.expected) << c.what;
    // A drag step applies the size grid without touching the object's own size flag;
    // MarkDragSnapSize sets that separately.
    EXPECT_FALSE(f.store[0].SnapSize) << c.what;
    // Resized must tell a real change of size from a pure move: the last row shifts the rectangle
    // by (3, 4) but also grows it from 100 to 120, so it counts as resized.
    EXPECT_EQ(f.store[0].Resized, !(c.expected.Width() == c.start.Width() && c.expected.Height() == c.start.Height()))
        << c.what;
  }
}

TEST(VisualEdit, AlwaysSnapSnapsWithoutSettingTheObjectsFlag) {
  SceneFixture f({Obj(89, 10, 139, 60)});
  TSnapChecks checks;
  // This box rounds like "Snap grid" (89 to 60, 10 to 0) but must not leave a mark on the object,
  // since the flag is what ends up as "(snap)" in its comment.
  checks.AlwaysSnap = true;
  FinishMove(f.scene, f.store[0], checks);
  EXPECT_EQ(f.store[0].Left, 60);
  EXPECT_EQ(f.store[0].Top, 0);
  EXPECT_FALSE(f.store[0].SnapPosition);
  // Without either box the position stays and the object loses "(snap)".
  f.store[0].Left = 89, f.store[0].SnapPosition = true;
  checks.AlwaysSnap = false;
  FinishMove(f.scene, f.store[0], checks);
  EXPECT_EQ(f.store[0].Left, 89);
  EXPECT_FALSE(f.store[0].SnapPosition);
}

// The steps build on each other's positions, so their order matters: drag, snap, nudge, then leave
// the group and drag again.
TEST(VisualEdit, GroupMovesAsOneAndUngroupsBack) {
  SceneFixture f({Obj(0, 0, 50, 50), Obj(100, 100, 150, 130), Obj(200, 0, 260, 40)});
  TVisualObject& a = f.store[0];
  ToggleGroup(a, QStringLiteral("One"));
  ToggleGroup(f.store[1], QStringLiteral("One"));
  // One drag step of 10.4 pixels: the mate moves by whole pixels, the outsider stays.
  TSnapChecks checks;
  // The mate gets the rounded offset (10, 5), not 10.4, so it stays on whole pixels: 100 becomes
  // 110 and 100 becomes 105.
  DragStep(f.scene, a, EdgesOf(a), {10.4f, 5, 60.4f, 55}, true, false, checks);
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{110, 105, 160, 135}));
  EXPECT_EQ(EdgesOf(f.store[2]), (TEdges{200, 0, 260, 40}));
  // The moved group takes "Size grid" as its "(size)" flag, the outsider not.
  MarkDragSnapSize(f.scene, a, true, true);
  EXPECT_TRUE(a.SnapSize && f.store[1].SnapSize);
  EXPECT_FALSE(f.store[2].SnapSize);
  // Snapping the dragged object takes its mates by the same offset, and
  // gives them its "(snap)" flag.
  checks.SnapGrid = true;
  // The dragged object goes back to (0, 0), an offset of about -10 and -5, which returns the mate
  // to (100, 100). The mate is not rounded to the grid by itself; that would have put it at 120.
  FinishMove(f.scene, a, checks);
  checks.SnapGrid = false;
  EXPECT_EQ(a.Left, 0);
  EXPECT_EQ(a.Top, 0);
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{100, 100, 150, 130}));
  EXPECT_TRUE(a.SnapPosition && f.store[1].SnapPosition);
  EXPECT_FALSE(f.store[2].SnapPosition);
  // Nudges carry the group too.
  NudgeObject(f.scene, a, 2);
  // The two nudge directions together move the group one pixel right and one pixel down.
  NudgeObject(f.scene, a, 3);
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{101, 101, 151, 131}));
  // "G1" a second time takes the object out; then it moves alone.
  ToggleGroup(a, QStringLiteral("One"));
  EXPECT_TRUE(a.Group.isEmpty());
  DragStep(f.scene, a, EdgesOf(a), {41, 1, 91, 51}, true, false, checks);
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{101, 101, 151, 131}));
}

TEST(VisualEdit, GroupMembershipCommands) {
  SceneFixture f({Obj(0, 0, 1, 1, "One"), Obj(0, 0, 1, 1, "One"), Obj(0, 0, 1, 1)});
  // One object is still outside the group, so the command makes all of them join. Once every
  // object is a member, the same command empties the group.
  SetGroupForAll(f.scene.Commands, QStringLiteral("One"));
  for (const TVisualObject& o : f.store) EXPECT_EQ(o.Group, "One");
  SetGroupForAll(f.scene.Commands, QStringLiteral("One"));
  for (const TVisualObject& o : f.store) EXPECT_TRUE(o.Group.isEmpty()) << "all were in One: all leave";

  f.store[0].Group = QStringLiteral("Two");
  f.store[1].Group = QStringLiteral("One");
  // The names come back sorted and without the empty one: the store holds "Two" before "One".
  const QStringList names = GroupNames(f.scene.Commands);
  EXPECT_EQ(names, (QStringList{"One", "Two"}));
  TVisualObject& o = f.store[2];
  // The cycle passes through "no group" after the last name, then starts again at the first.
  const char* const expected[] = {"One", "Two", "", "One"};
  for (const char* e : expected) {
    NextGroup(o, names);
    EXPECT_EQ(o.Group, QString::fromLatin1(e));
  }
}

// The first letter of a caption is the vertical rule and the second the horizontal one; x leaves
// that axis alone. In aligning, C centres: (600 - 100) / 2 = 250. In extending, C stretches its
// axis across the card when the other letter is C or x, but next to an edge letter it does
// nothing: "TC" moves the top to 0 and keeps 30 to 130.
TEST(VisualEdit, AlignAndExtendToTheCard) {
  const TVisualGrid g = Grid600();
  struct Case {
    const char* caption;
    bool extend;
    TEdges expected;
  };
  // A 100 x 50 object at (30, 200).
  const Case cases[] = {
      {"TC", false, {250, 0, 350, 50}},    {"TL", false, {0, 0, 100, 50}},     {"BR", false, {500, 850, 600, 900}},
      {"CC", false, {250, 425, 350, 475}}, {"Cx", false, {30, 425, 130, 475}}, {"xC", false, {250, 200, 350, 250}},
      {"TC", true, {30, 0, 130, 250}},     {"BR", true, {30, 200, 600, 900}},  {"CL", true, {0, 200, 130, 250}},
      {"CC", true, {0, 0, 600, 900}},      {"Cx", true, {30, 0, 130, 900}},    {"xC", true, {0, 200, 600, 250}},
  };
  for (const Case& c : cases) {
    TVisualObject o = Obj(30, 200, 130, 250);
    const QString caption = QString::fromLatin1(c.caption);
    EXPECT_TRUE(c.extend ? ExtendObject(g, o, caption) : AlignObject(g, o, caption));
    EXPECT_EQ(EdgesOf(o), c.expected) << c.caption << (c.extend ? " extend" : " align");
  }
  TVisualObject o = Obj(30, 200, 130, 250);
  // A caption that is no alignment is reported with false and leaves the object as it was.
  EXPECT_FALSE(AlignObject(g, o, QStringLiteral("Sn")));
  EXPECT_EQ(EdgesOf(o), (TEdges{30, 200, 130, 250}));
}

TEST(VisualEdit, SnapGroupToGridPicksItsObjects) {
  SceneFixture f({Obj(89, 95, 139, 145), Obj(91, 44, 141, 94, "One"), Obj(149, 140, 169, 150)});
  // Without a selected object every object is taken, grouped or not, and true asks for positions.
  // 91 / 60 = 1.52 goes to 120 while 44 / 90 = 0.49 goes to 0; sizes stay.
  SnapGroupToGrid(f.scene, nullptr, true);
  EXPECT_EQ(EdgesOf(f.store[0]), (TEdges{60, 90, 110, 140}));
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{120, 0, 170, 50}));
  EXPECT_EQ(EdgesOf(f.store[2]), (TEdges{120, 180, 140, 190}));
  // With an object without a group selected: every object without a group.
  SnapGroupToGrid(f.scene, &f.store[0], false);
  // This time sizes are snapped: 50 x 50 becomes 60 x 90, and 20 x 10 grows to the minimum of one
  // step each way. The object in "One" is left alone.
  EXPECT_EQ(EdgesOf(f.store[0]), (TEdges{60, 90, 120, 180}));
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{120, 0, 170, 50}));
  EXPECT_EQ(EdgesOf(f.store[2]), (TEdges{120, 180, 180, 270}));
}

// The group's extremes set the target, not the object passed in: Bottom moves the first object
// down to 45 although it is the one passed. The centre commands meet halfway between the two
// centres, 5 and 30 giving 17.5, rather than in the middle of the outer edges, 20. Distribution
// does work from the outer edges: -100 to 120 puts the middle centre at 10, so a height of 4 spans
// 8 to 12.
TEST(VisualEdit, GroupAlignmentAndDistribution) {
  struct Case {
    TGroupAlign command;
    QList<TEdges> before, after;
  };
  const Case cases[] = {
      {TGroupAlign::Top, {{0, 10, 5, 20}, {10, 30, 15, 45}}, {{0, 10, 5, 20}, {10, 10, 15, 25}}},
      {TGroupAlign::Bottom, {{0, 10, 5, 20}, {10, 30, 15, 45}}, {{0, 35, 5, 45}, {10, 30, 15, 45}}},
      {TGroupAlign::Left, {{3, 0, 8, 5}, {10, 0, 20, 5}}, {{3, 0, 8, 5}, {3, 0, 13, 5}}},
      {TGroupAlign::Right, {{3, 0, 8, 5}, {10, 0, 20, 5}}, {{15, 0, 20, 5}, {10, 0, 20, 5}}},
      {TGroupAlign::CenterHor, {{0, 0, 10, 5}, {20, 0, 40, 5}}, {{12.5f, 0, 22.5f, 5}, {7.5f, 0, 27.5f, 5}}},
      {TGroupAlign::CenterVer, {{0, 0, 5, 10}, {0, 30, 5, 50}}, {{0, 17.5f, 5, 27.5f}, {0, 12.5f, 5, 32.5f}}},
      // First left 0, last right 300: the middle centre goes to 150.
      {TGroupAlign::DistributeHor,
       {{0, 0, 40, 5}, {40, 0, 80, 5}, {260, 0, 300, 5}},
       {{0, 0, 40, 5}, {130, 0, 170, 5}, {260, 0, 300, 5}}},
      // Two members: nothing moves.
      {TGroupAlign::DistributeHor, {{0, 0, 40, 5}, {70, 0, 80, 5}}, {{0, 0, 40, 5}, {70, 0, 80, 5}}},
      // Two members with the same rounded centre count once.
      {TGroupAlign::DistributeHor,
       {{0, 0, 40, 5}, {40, 0, 80, 5}, {30, 0, 90, 5}, {260, 0, 300, 5}},
       {{0, 0, 40, 5}, {130, 0, 170, 5}, {30, 0, 90, 5}, {260, 0, 300, 5}}},
      // Left of the card: centres compare as numbers.
      {TGroupAlign::DistributeVer,
       {{0, -100, 5, -60}, {0, 0, 5, 4}, {0, 100, 5, 120}},
       {{0, -100, 5, -60}, {0, 8, 5, 12}, {0, 100, 5, 120}}},
  };
  for (const Case& c : cases) {
    QList<TVisualObject> objects;
    for (const TEdges& e : c.before) objects.append(Obj(e.Left, e.Top, e.Right, e.Bottom, "One"));
    objects.append(Obj(1000, 1000, 1001, 1001));  // outside the group
    SceneFixture f(objects);
    AlignGroup(f.scene, f.store[0], c.command);
    for (int i = 0; i < c.after.size(); ++i) EXPECT_EQ(EdgesOf(f.store[i]), c.after[i]) << int(c.command) << " " << i;
    EXPECT_EQ(EdgesOf(f.store.last()), (TEdges{1000, 1000, 1001, 1001}));
  }
  TGroupAlign command;
  // The caption list also holds "-" entries, which stand for no command and must be turned down.
  for (const QString& caption : GroupAlignCaptions())
    EXPECT_EQ(GroupAlignOfCaption(caption, command), caption != QLatin1String("-")) << caption.toStdString();
}

TEST(VisualEdit, FrameMatesAndRecordFollowTheObject) {
  SceneFixture f({Obj(60, 90, 180, 270), Obj(60, 90, 180, 270), Obj(0, 0, 10, 10)});
  f.frames.append(TVisualFrame{QStringLiteral("F1"), {30, 10, 10, 20}});
  // The marker is linked to its frame by index, as the bound objects are, but it lives in the
  // scene's separate marker list.
  TVisualObject marker = Obj(60, 90, 180, 270);
  marker.IsFrame = true;
  marker.FrameIndex = 0;
  f.scene.Markers.append(&marker);
  f.store[0].FrameIndex = 0;
  f.store[1].FrameIndex = 0;
  TSnapChecks checks;
  DragStep(f.scene, f.store[0], EdgesOf(f.store[0]), {120, 180, 300, 450}, true, false, checks);
  const TFrameCoo& coo = f.frames[0].Coo;
  // The record is recomputed from the dragged edges: 120 / 600 and 180 / 900 are both 20, and 180
  // / 600 and 270 / 900 are both 30.
  EXPECT_EQ(coo, (TFrameCoo{30, 20, 20, 30}));  // height, x, y, width in percent
  EXPECT_EQ(EdgesOf(f.store[1]), (TEdges{120, 180, 300, 450}));
  EXPECT_EQ(EdgesOf(marker), (TEdges{120, 180, 300, 450}));
  EXPECT_EQ(EdgesOf(f.store[2]), (TEdges{0, 0, 10, 10}));
  // Snapping after the drag carries the frame mates.
  f.store[0].Left = 130;
  checks.SnapGrid = true;
  FinishMove(f.scene, f.store[0], checks);
  // The mates already stood at 120. Shifting them by the object's offset of -10 would give 110;
  // they are expected on the object's own snapped edge instead.
  EXPECT_EQ(f.store[1].Left, 120);
  EXPECT_EQ(marker.Left, 120);
}

TEST(VisualEdit, HitTestTakesTheTopmostUnlockedShownObject) {
  SceneFixture f({Obj(0, 0, 100, 100), Obj(50, 50, 150, 150), Obj(60, 60, 70, 70)});
  f.store[2].Locked = true;
  // The point lies in all three objects. Later objects lie on top, so the third would win, but it
  // is locked and the click falls through to the second.
  EXPECT_EQ(HitTest(f.scene, 65, 65), &f.store[1]);
  EXPECT_EQ(HitTest(f.scene, 10, 10), &f.store[0]);
  EXPECT_EQ(HitTest(f.scene, 200, 200), nullptr);
  // The optional predicate decides which objects count as shown; rejecting the second lets the
  // first be hit.
  EXPECT_EQ(HitTest(f.scene, 65, 65, [&](const TVisualObject& o) { return &o != &f.store[1]; }), &f.store[0]);
}

TEST(VisualBindings, DataLabelRenamesTheDefaultCommentAndAddsCards) {
  TVisualObject text;
  text.Type = uint8_t(VisualToolIndex(QStringLiteral("TEXT")));
  text.Comment = ToolCaption(text.Type);
  text.Group = QStringLiteral("One");
  text.Locked = true;
  EXPECT_EQ(text.Comment, "Text");
  // Twelve items against nine cards: the result is the number of cards to add, 3. The comment
  // still equals the tool's caption, so it is replaced by the label name without brackets.
  EXPECT_EQ(BindDataLabel(text, QStringLiteral("[title]"), QStringLiteral("a|b|c|d|e|f|g|h|i|j|k|l"), 9), 3);
  EXPECT_EQ(text.Comment, "title");
  EXPECT_EQ(text.DataLabel, "[title]");
  EXPECT_EQ(text.Group, "One");
  EXPECT_TRUE(text.Locked);
  // One item fits on nine cards, so nothing is added. "title" is no longer the tool's caption and
  // is therefore kept.
  EXPECT_EQ(BindDataLabel(text, QStringLiteral("[name]"), QStringLiteral("x"), 9), 0);
  EXPECT_EQ(text.Comment, "title") << "a comment of the user's stays";
  ClearDataLabel(text);
  EXPECT_TRUE(text.Data.isEmpty());
  EXPECT_TRUE(text.DataLabel.isEmpty());
}

TEST(VisualBindings, RangeLabelDecidesTheCardsAndCheckMarksRefuse) {
  TVisualObject o = Obj(0, 0, 1, 1);
  o.RangeMask = QStringLiteral("11111");
  BindRangeLabel(o, QStringLiteral("[side]"), QStringLiteral("1|2|3|2|0"));
  // Stands in for the evaluation of an expression. It receives the card's item followed by the
  // condition, such as "3>1", and compares the leading digit with 1.
  auto greater = [](const QString& text) { return text.endsWith(QLatin1String(">1")) && text.left(1).toInt() > 1; };
  struct Case {
    const char* value;
    const char* shown;
  };
  for (const Case c : {Case{"", "10000"}, Case{"2", "01010"}, Case{">1", "01110"}}) {
    o.LabelRangeValue = QString::fromLatin1(c.value);
    QString shown;
    for (int card = 1; card <= 5; ++card) shown += IsShownOnCard(o, card, 5, greater) ? u'1' : u'0';
    EXPECT_EQ(shown, QString::fromLatin1(c.shown)) << c.value;
  }
  // A refusal is returned as the message to show. After the range label is cleared the same call
  // succeeds and unchecks card 3 in the mask.
  EXPECT_EQ(CheckCommand(o, 3, false), "There is a LABELRANGE function that defines if a directive is visible or not.");
  ClearRangeLabel(o);
  EXPECT_TRUE(o.LabelRangeValue.isEmpty());
  EXPECT_EQ(CheckCommand(o, 3, false), "");
  EXPECT_EQ(o.RangeMask, "11011");
  o.VerbatimRange = QStringLiteral("[evens]");
  EXPECT_EQ(CheckCommand(o, 2, false), "There is a label that defines if a directive is visible or not.");
  // A range written as a label refuses as well: card 2 was to be unchecked, yet its mark stays.
  EXPECT_EQ(o.RangeMask, "11011");
}

TEST(VisualBindings, FramesBindRenameAndSwitchGroups) {
  SceneFixture f({Obj(0, 0, 10, 10), Obj(0, 0, 10, 10), Obj(0, 0, 10, 10)});
  f.frames = {TVisualFrame{QStringLiteral("A/TITLE"), {10, 0, 0, 100}},
              TVisualFrame{QStringLiteral("B/TITLE"), {20, 10, 50, 50}},
              TVisualFrame{QStringLiteral("A/BODY"), {50, 0, 50, 100}}};
  // The group is the part of a frame name before the slash, and each group is listed once.
  EXPECT_EQ(FrameGroups(f.frames), (QStringList{"A", "B"}));
  EXPECT_EQ(NewFrameName(f.frames), "FRAME1");
  EXPECT_EQ(FrameIndexOf(f.frames, QStringLiteral("b/title")), 1);
  EXPECT_EQ(FrameIndexOf(f.frames, QStringLiteral("C")), -1);
  // A 600 x 900 card of 600 x 900 pixels: percentages of the card area.
  ASSERT_TRUE(BindFrame(f.scene.Grid, 600, 900, f.frames, f.store[0], QStringLiteral("A/TITLE")));
  // The coordinates are height, x, y, width: 10% of 900 gives the bottom at 90, and 100% of 600
  // the right edge at 600.
  EXPECT_EQ(EdgesOf(f.store[0]), (TEdges{0, 0, 600, 90}));
  ASSERT_TRUE(BindFrame(f.scene.Grid, 600, 900, f.frames, f.store[1], QStringLiteral("A/BODY")));
  EXPECT_FALSE(BindFrame(f.scene.Grid, 600, 900, f.frames, f.store[2], QStringLiteral("NONE")));
  EXPECT_EQ(f.store[2].FrameIndex, -1);
  // Each bound object looks for the frame of the same name in the new group: A/TITLE finds
  // B/TITLE. The result lists the objects that moved, here without the one on A/BODY.
  const QList<TVisualObject*> moved = ChangeFramesToGroup(f.scene, 600, 900, QStringLiteral("B"));
  EXPECT_EQ(moved, QList<TVisualObject*>{&f.store[0]});
  EXPECT_EQ(f.store[0].FrameIndex, 1);
  EXPECT_EQ(EdgesOf(f.store[0]), (TEdges{60, 450, 360, 630}));
  EXPECT_EQ(f.store[1].FrameIndex, 2) << "no B/BODY: stays";
  EXPECT_TRUE(RenameFrame(f.frames, QStringLiteral("A/BODY"), QStringLiteral("main")));
  EXPECT_EQ(f.frames[2].Name, "MAIN");
  // Names are stored in upper case, so "main" is the name the frame already has and the rename is
  // refused, as is a blank name.
  EXPECT_FALSE(RenameFrame(f.frames, QStringLiteral("MAIN"), QStringLiteral("main")));
  EXPECT_FALSE(RenameFrame(f.frames, QStringLiteral("MAIN"), QStringLiteral(" ")));
  // The lowest free number is taken, filling the gap between 1 and 3.
  EXPECT_EQ(NewFrameName({TVisualFrame{QStringLiteral("FRAME1")}, TVisualFrame{QStringLiteral("FRAME3")}}), "FRAME2");
}

TEST(VisualBindings, PropertiesKeepEarlierCommentLinesAndVerbatimLocks) {
  TVisualObject o = Obj(0, 0, 1, 1);
  // Comment lines are joined with the character of code 1. The properties expose the last line
  // alone, and applying them must put the earlier ones back in front of it.
  o.Comment = QStringLiteral("first") + QChar(1) + QStringLiteral("second");
  o.InlineComment = QStringLiteral("note");
  TObjectProperties p = ReadProperties(o);
  EXPECT_EQ(p.Comment, "second");
  EXPECT_EQ(p.Inline, "note");
  EXPECT_TRUE(p.LockEnabled);
  p.Comment = QStringLiteral("edited");
  p.Group = QStringLiteral("Two");
  p.Locked = true;
  p.SnapSize = true;
  ApplyProperties(o, p);
  EXPECT_EQ(o.Comment, QStringLiteral("first") + QChar(1) + QStringLiteral("edited"));
  EXPECT_EQ(o.Group, "Two");
  EXPECT_TRUE(o.Locked);
  EXPECT_TRUE(o.SnapSize);
  EXPECT_EQ(CommandText(o, false), "[Two]edited(locked)(size)");

  TVisualObject v = Obj(0, 0, 1, 1);
  v.VerbatimCoords = QStringLiteral("{x},1,2,3");
  v.Locked = true;
  // Coordinates kept as written text fix the lock state: the properties report the lock as
  // disabled, and applying them ignores the changed value, so the object stays locked.
  EXPECT_FALSE(CanLock(v));
  TObjectProperties q = ReadProperties(v);
  EXPECT_FALSE(q.LockEnabled);
  q.Locked = false;
  ApplyProperties(v, q);
  EXPECT_TRUE(v.Locked);
  EXPECT_TRUE(CanLock(o));
}
