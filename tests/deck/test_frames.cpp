/*
 * Tests how the frame list stores frames, selects them by patterns, turns them into shapes by
 * anchors and finds them again by coordinates. Coordinates are texts, so anchors give expressions,
 * which are compared character by character. The fixture passes its counters and labels to the
 * pattern lookups. The list carries stacked bands, line variants and used-up frames from call to
 * call, so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "TestSupport.h"
#include "deck/u_TListFrame.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Random.h"

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Frames as frame lines leave them, with the deck's counters and labels.
class FrameListTest : public testing::Test {
 protected:
  void SetUp() override { counters.ResetCounters(); }

  void Add(const char* name, const char* x, const char* y, const char* w, const char* h, bool keepBoth = true,
           const char* group = "") {
    frames.AddOrUpdateFrame(name, x, y, w, h, keepBoth, group);
  }
  // MatchFrames returns positions in the list as decimal texts. They hold only until an earlier
  // frame is deleted, so they are turned into names at once.
  QStringList Names(const QStringList& indices) const {
    QStringList out;
    for (const QString& i : indices) out << frames.GetFrame(i.toInt()).Name();
    return out;
  }
  // Not a pure query: a pattern with a count, such as 2!CARD*, removes the frames it returns,
  // while Match below leaves them in place.
  QStringList Resolve(const QString& expression, bool withNames = false) {
    return frames.ResolveFrames(expression, withNames, counters, &labels);
  }
  QStringList Match(const QString& pattern) { return Names(frames.MatchFrames(pattern, counters, &labels)); }

  TListFrame frames;
  TarCounters counters;
  TLabelStore labels;
};

TEST_F(FrameListTest, DefinitionsAddReplaceAndKeepTheFirstForLookups) {
  Add("A", "1", "1", "2", "2");
  Add("a", "1", "1", "2", "2");  // same texts, any case: still one frame
  EXPECT_EQ(frames.Count(), 1);
  EXPECT_EQ(frames.GetFrame(0).Name(), "A");

  Add("A", "3", "3", "2", "2");  // other values: a second frame A
  ASSERT_EQ(frames.Count(), 2);
  EXPECT_EQ(frames.GetFrame(frames.IndexOfName("a")).CoordText(), "1,1,2,2");
  EXPECT_EQ(Resolve("A"), QStringList({"1,1,2,2", "3,3,2,2"}));

  Add("A", "1", "1", "2", "2", true, "GRP");  // same texts, other group: added as well
  EXPECT_EQ(frames.Count(), 3);

  Add("A", "5", "6", "7", "8", false);  // replace mode changes the first A only
  EXPECT_EQ(frames.Count(), 3);
  EXPECT_EQ(frames.GetFrame(0).CoordText(), "5,6,7,8");
  EXPECT_EQ(frames.GetFrame(0).Group(), "");

  Add("NEW", "1", "2", "3", "4", false);  // replace mode on an unknown name adds it
  EXPECT_EQ(frames.IndexOfName("new"), 3);
  EXPECT_EQ(frames.IndexOfName("missing"), -1);
  EXPECT_EQ(frames.FrameGroup("missing"), "");
}

TEST_F(FrameListTest, NamesCoordTextsRenameAndDelete) {
  Add("b", "1.5", "2", "40%", "3", true, "grp");
  Add("C", "{A*2}", "0", "1", "1");
  EXPECT_EQ(frames.NameList(), QStringList({"<B>", "<C>"}));
  EXPECT_EQ(frames.CoordList(), QStringList({"1.5,2,40%,3", "{A*2},0,1,1"}));
  EXPECT_EQ(frames.FrameGroup("B"), "grp");

  frames.RenameFrames("b", "c");
  EXPECT_EQ(frames.NameList(), QStringList({"<C>", "<C>"}));
  frames.DeleteFramesByName("c");
  EXPECT_EQ(frames.Count(), 0);
}

TEST_F(FrameListTest, StackedBandsReturnWhereEachBandStartsOrEnds) {
  // A top or left band gets the offset where it starts, the sum of the sizes before it: 0, then
  // (1), then ((1)+(2)). Names ignore case, so f and F share one stack.
  EXPECT_EQ(frames.StackOffset("f", "(1)", TSnapSide::Top), "0");
  EXPECT_EQ(frames.StackOffset("F", "(2)", TSnapSide::Top), "(1)");
  EXPECT_EQ(frames.StackOffset("F", "(3)", TSnapSide::Top), "((1)+(2))");

  // A bottom or right band gets the offset where it ends, its own size included. The first band of
  // a new record is taken as it is, (1); on an existing record it is added to 0, as in (0+(6)).
  EXPECT_EQ(frames.StackOffset("G", "(1)", TSnapSide::Bottom), "(1)");
  EXPECT_EQ(frames.StackOffset("G", "(2)", TSnapSide::Bottom), "((1)+(2))");
  EXPECT_EQ(frames.StackOffset("G", "(5)", TSnapSide::Left), "0");
  EXPECT_EQ(frames.StackOffset("G", "(6)", TSnapSide::Right), "(0+(6))");

  // The size left is the whole minus the bands on both opposite sides. G has no top band, so 0
  // stands in for it: H-(0+3). A frame without a record keeps its full size.
  EXPECT_EQ(frames.RemainingSize("G", "H", TSnapSide::Top), "(H-(0+((1)+(2))))");
  EXPECT_EQ(frames.RemainingSize("G", "W", TSnapSide::Left), "(W-((0+(6))+(0+(5))))");
  EXPECT_EQ(frames.RemainingSize("none", "H", TSnapSide::Top), "H");

  frames.ClearSnaps();
  EXPECT_EQ(frames.StackOffset("F", "(9)", TSnapSide::Top), "0");
}

TEST_F(FrameListTest, TagsRepeatOverTheMatchesAndAreReadBack) {
  for (const char* n : {"T1", "T2", "T3", "T4", "T5"}) Add(n, "0", "0", "1", "1");
  // The tags are dealt out in turn: T1 red, T2 blue, T3 red, T4 blue, T5 red.
  frames.TagFrames("<T*>", "red|blue", counters, &labels);
  EXPECT_EQ(frames.FrameTag("t1"), "red");
  EXPECT_EQ(frames.FrameTag("T2"), "blue");
  EXPECT_EQ(frames.FrameTag("T5"), "red");
  EXPECT_EQ(frames.FrameTagsText("T*", counters, &labels), "red|blue|red|blue|red");
  frames.SetFrameTag("t2", "#FF0000");
  EXPECT_EQ(frames.FrameTag("T2"), "#FF0000");
  EXPECT_EQ(frames.FrameTag("nothing"), "");
}

TEST_F(FrameListTest, PatternsSelectByMaskCountAndBraces) {
  Add("CARD1", "0", "0", "1", "1");
  Add("CARD2", "1", "0", "1", "1");
  Add("DECK1", "2", "0", "1", "1");
  Add("CARD3", "3", "0", "1", "1");
  labels.AddLabel("[KIND]", "DECK");

  EXPECT_EQ(Match("CARD*"), QStringList({"CARD1", "CARD2", "CARD3"}));
  EXPECT_EQ(Match("card?"), QStringList({"CARD1", "CARD2", "CARD3"}));
  // A count before ! takes that many matches from the front of the list. It may be a formula, and
  // a count above the number of matches gives them all without repeating any.
  EXPECT_EQ(Match("2!card*"), QStringList({"CARD1", "CARD2"}));
  EXPECT_EQ(Match("{1+1}!card*"), QStringList({"CARD1", "CARD2"}));
  EXPECT_EQ(Match("9!CARD*"), QStringList({"CARD1", "CARD2", "CARD3"}));
  EXPECT_TRUE(Match("0!CARD*").isEmpty());
  EXPECT_TRUE(Match("0~CARD*").isEmpty());
  EXPECT_EQ(Match("{KIND?1}*"), QStringList({"DECK1"}));
  // Card-dependent blocks match any name; a block substitution leaves alone
  // must not be met again and again.
  EXPECT_EQ(Match(U("CARD{\xC2\xA7}")), QStringList({"CARD1", "CARD2", "CARD3"}));
  EXPECT_EQ(Match("{?}"), QStringList({"CARD1", "CARD2", "DECK1", "CARD3"}));
  EXPECT_TRUE(Match("{nonsense}").isEmpty());
  EXPECT_TRUE(Match("").isEmpty());
}

TEST_F(FrameListTest, RandomPicksRepeatWithTheSeed) {
  for (const char* n : {"A1", "A2", "A3", "A4", "A5"}) Add(n, "0", "0", "1", "1");
  // Seeded again before the second draw, because the first one moves the shared generator on. The
  // same seed must give the same three frames in the same order.
  ProgramRandom().SetSeed(42);
  const QStringList first = Match("3~A*");
  ProgramRandom().SetSeed(42);
  const QStringList second = Match("3~A*");
  EXPECT_EQ(first.size(), 3);
  EXPECT_EQ(first, second);
  for (const QString& n : first) EXPECT_TRUE(n.startsWith("A"));
  EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), 3);
}

TEST_F(FrameListTest, ConsumingPatternsUseFramesUp) {
  // The pointer n + 4 skips the four letters CARD, so CARD3 gets x = 3 and the coordinates tell
  // which frame was taken.
  for (const char* n : {"CARD1", "CARD2", "CARD3", "CARD4"}) Add(n, n + 4, "0", "1", "1");
  // The literals are split after the last escape because a hexadecimal escape takes in all hex
  // digits that follow, and the C and A of CARD are such digits.
  EXPECT_EQ(Resolve("2!CARD*", true), QStringList({U("1,0,1,1\xC2\xA6"
                                                     "CARD1"),
                                                   U("2,0,1,1\xC2\xA6"
                                                     "CARD2")}));
  EXPECT_EQ(Resolve("2!CARD*"), QStringList({"3,0,1,1", "4,0,1,1"}));
  EXPECT_EQ(frames.Count(), 0);
  EXPECT_TRUE(Resolve("2!CARD*").isEmpty());
}

struct AnchorCase {
  const char* expression;
  const char* result;
};

TEST_F(FrameListTest, AnchorsDeriveRectanglesPointsSegmentsAndTriangles) {
  Add("F", "1", "1", "4", "2");
  Add("PCT", "0", "0", "3", "3");
  // F lies at 1,1 and is 4 wide and 2 high, so F,TC,2,1 gives x = 1+(4-2)/2 = 2, and F,BR,2,1
  // gives x = 1+4-2 = 3 and y = 1+2-1 = 2. Points and segments have no size, so nothing follows
  // the minus, as in (1+4-). In the PCT case 50%% takes half of the frame's own width: 3*50/100 =
  // 1.5.
  const AnchorCase cases[] = {
      {"F", "1,1,4,2"},
      {"F, XX", "1,1,4,2"},  // not an anchor code: the whole frame
      {"F,TL,1,1", "1,1,(1),(1)"},
      {"F,TL,1", "1,1,,"},
      {"F,TC,2,1", "(1+(4-(2))/2),1,(2),(1)"},
      {"F,BR,2,1", "(1+4-(2)),(1+2-(1)),(2),(1)"},
      {"F,CC,1,1", "(1+(4-(1))/2),(1+(2-(1))/2),(1),(1)"},
      {"F,HC,2", "(1+(4-(2))/2),1,(2),2"},
      {"F,CW,1", "1,(1+(2-(1))/2),4,(1)"},
      {"F%,TL,1,1", "1%,1%,(1)%,(1)%"},
      {"F,PTL", "1,1"},
      {"F,PTC", "(1+(4-)/2),1"},
      {"F,PTL,PBR", "1,1,(1+4-),(1+2-)"},
      {"F,PTL,X", "1,1,"},
      {"F,ET", "1,1,(1+4-),1"},
      {"F,HTL", "1,1,(1+4-),1,1,(1+2-)"},
      {"F,TBR", "(1+4-),(1+2-),1,(1+(2-)/2),(1+(4-)/2),1"},
      {"PCT,TL,50%%,1", "0,0,((((3)*50)/100)),(1)"},
      {"<1,2,3,4>,CC,1,1", "(1+(3-(1))/2),(2+(4-(1))/2),(1),(1)"},
  };
  for (const AnchorCase& c : cases) {
    EXPECT_EQ(Resolve(c.expression), QStringList({c.result})) << c.expression;
  }
  EXPECT_EQ(Resolve("<1,2,3,4>,CC,1,1", true), QStringList({U("(1+(3-(1))/2),(2+(4-(1))/2),(1),(1)\xC2\xA6TEMP")}));
  // Four items are no inline frame: "<1" is a pattern that matches nothing.
  EXPECT_TRUE(Resolve("<1,2,3,4>").isEmpty());
  // The inline frame, named TEMP in the result, must not stay in the list.
  EXPECT_EQ(frames.Count(), 2);
}

TEST_F(FrameListTest, StackingAnchorsPlaceBandsOneAfterTheOther) {
  Add("F", "X", "Y", "W", "H");
  EXPECT_EQ(Resolve("F,TS,1"), QStringList({"X,(Y+0),W,(1)"}));
  EXPECT_EQ(Resolve("F,TS,2"), QStringList({"X,(Y+(1)),W,(2)"}));
  // A size of 0 takes all that is left. With H = 10 the band starts at Y+3, below bands 1 and 2,
  // and is 7 high.
  EXPECT_EQ(Resolve("F,TS,0"), QStringList({"X,(Y+((1)+(2))),W,(H-(((1)+(2))+0))"}));
  // The frame has a record now, so the first bottom band adds to its "0".
  EXPECT_EQ(Resolve("F,BS,1"), QStringList({"X,(Y+H-(0+(1))),W,(1)"}));
  EXPECT_EQ(Resolve("F,SL,2"), QStringList({"(X+0),Y,(2),H"}));
  // The same fill from the right: with W = 10 the left band takes 2, so this one is 8 wide and
  // starts at X+10-8 = X+2.
  EXPECT_EQ(Resolve("F,SR,0"), QStringList({"(X+W-(0+(W-(0+(0+(2)))))),Y,(W-(0+(0+(2)))),H"}));
}

TEST_F(FrameListTest, SequencePatternsPickTheCardsItem) {
  Add("A", "1", "0", "1", "1");
  Add("B", "2", "0", "1", "1");
  // The card number picks the item and starts over after the last: card 2 takes B, card 3 wraps to
  // A.
  counters.CardNumber = 2;
  EXPECT_EQ(Resolve("A|B"), QStringList({"2,0,1,1"}));
  counters.CardNumber = 3;
  EXPECT_EQ(Resolve("A|B"), QStringList({"1,0,1,1"}));
  counters.CardNumber = 0;  // validation: no card, no frame
  EXPECT_TRUE(Resolve("A|B").isEmpty());
}

TEST_F(FrameListTest, LookupOfSeveralFramesRegistersLineVariants) {
  Add("A", "1", "1", "2", "2");
  Add("B", "3", "1", "2", "2");
  Add("C", "5", "1", "2", "2");
  EXPECT_EQ(frames.FrameLookup("A", counters, &labels), "1,1,2,2");
  EXPECT_TRUE(frames.Variants().isEmpty());

  // Several frames match, so the first one's coordinates come back with blanks round the commas,
  // and the other frames are registered as variants under that text. The next reference gets one
  // blank more, which keeps the two markers apart.
  const QString marker = frames.FrameLookup("*", counters, &labels);
  EXPECT_EQ(marker, "1  ,  1  ,  2  ,  2");
  ASSERT_EQ(frames.Variants().size(), 2);
  EXPECT_EQ(frames.Variants()[0].Marker, marker);
  EXPECT_EQ(frames.Variants()[0].Coords, "3,1,2,2");
  EXPECT_EQ(frames.Variants()[0].Name, "B");
  EXPECT_EQ(frames.Variants()[1].Name, "C");
  EXPECT_EQ(frames.Variants()[1].Condition, "");
  EXPECT_EQ(frames.Variants()[1].Item, U("1,1,2,2\xC2\xA6"
                                         "A"));
  EXPECT_EQ(frames.FrameLookup("*", counters, &labels), "1   ,   1   ,   2   ,   2");
  EXPECT_EQ(frames.SubstituteFrameName(U("TEXT=1,") + marker + U(",\xC2\xB5"), QChar(0xB5)),
            U("TEXT=1,") + marker + ",A");

  // A card-dependent reference: every frame registered under the condition.
  frames.SetFrameExpr("a{§}");
  const QString conditional = frames.FrameLookup("*", counters, &labels);
  EXPECT_EQ(conditional, U("1    ,    1    ,    \" 000 \"    ,    \" 000 \""));
  // Two variants from each of the first two references and three from this one, where A is
  // registered too: 2 + 2 + 3 = 7.
  EXPECT_EQ(frames.Variants().size(), 7);
  EXPECT_EQ(frames.Variants().last().Condition, U("A{§}"));
  EXPECT_EQ(frames.FrameLookup("missing", counters, &labels), "");
}

TEST_F(FrameListTest, EqualFramesOfOneReferenceAreRegisteredOnce) {
  Add("A", "1", "1", "2", "2");
  Add("A", "1", "1", "2", "2", true, "OTHER");  // same name and texts, another group
  Add("A", "3", "3", "2", "2");
  frames.SetFrameExpr("{?}");
  frames.FrameLookup("A", counters, &labels);
  // Equality goes by name and coordinate texts and ignores the group, so three frames leave two
  // variants.
  ASSERT_EQ(frames.Variants().size(), 2);
  EXPECT_EQ(frames.Variants()[0].Coords, "1,1,2,2");
  EXPECT_EQ(frames.Variants()[1].Coords, "3,3,2,2");
  frames.Clear();
  EXPECT_TRUE(frames.Variants().isEmpty());
  EXPECT_EQ(frames.Count(), 0);
  EXPECT_EQ(frames.PadCounter(), 2);
}

TEST_F(FrameListTest, CoordsOfTheNthFrameWrapOrFallFarAway) {
  Add("A", "1", "0", "1", "1");
  Add("B", "2", "0", "1", "1");
  Add("C", "3", "0", "1", "1");
  // Frames count from 1. With wrapping, 5 of 3 becomes (5-1) mod 3 + 1 = 2, frame B; without it,
  // or with no match at all, each value is -10. The anchor sets how many values there are: two for
  // a point, six for a triangle.
  EXPECT_EQ(frames.FrameCoords(2, "*", false, counters, &labels), "2,0,1,1");
  EXPECT_EQ(frames.FrameCoords(5, "*", true, counters, &labels), "2,0,1,1");
  EXPECT_EQ(frames.FrameCoords(5, "*", false, counters, &labels), "-10,-10,-10,-10");
  EXPECT_EQ(frames.FrameCoords(0, "*, ptc", false, counters, &labels), "-10,-10");
  EXPECT_EQ(frames.FrameCoords(9, "*,HTL", false, counters, &labels), "-10,-10,-10,-10,-10,-10");
  EXPECT_EQ(frames.FrameCoords(1, "none", true, counters, &labels), "-10,-10,-10,-10");
  EXPECT_EQ(frames.CountFrames("*", counters, &labels), 3);
  EXPECT_EQ(frames.FindFrames("B", counters, &labels), QStringList({"2,0,1,1"}));
}

TEST_F(FrameListTest, NamesFoundByCoordinates) {
  Add("A", "1", "0", "1", "1");
  Add("B", "1", "0", "1", "1", true, "G");
  Add("C", "2", "0", "1", "1");
  // Blanks are ignored and the text may hold more than the coordinates. A and B lie at the same
  // place: here the last one wins, while FrameNameByCoords returns the first.
  EXPECT_EQ(frames.FrameNameOfCoords("TEXT=1, 0, 1, 1, hello"), "B");
  EXPECT_EQ(frames.FrameNameOfCoords("9,9,9,9"), "");
  EXPECT_EQ(frames.FrameNameByCoords("1,0,1,1"), "A");
  EXPECT_EQ(frames.FrameNameByCoords("2,0,1"), "");
}

}  // namespace
