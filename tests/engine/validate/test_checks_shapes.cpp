/*
 * Checks how drawing directives validate their parameter count, sizes, colours, patterns, angles
 * and flags. The rows follow the order in which a line is judged: the count comes first and ends
 * the check when wrong, then come warnings about a size of zero, then the errors of the single
 * parameters from left to right. A warning leaves the line in the script, while an error turns it
 * into a comment. The later tests pair newer parameters with older, shorter forms of the same
 * directive, which must stay valid.
 */
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

namespace {

// The leading "1: " ties both texts to the first script line, so they fit only rows where the
// shape stands there.
const char* const kShapeWidthZero = "1: Warning - element's width equal to zero";
const char* const kShapeHeightZero = "1: Warning - element's height equal to zero";

}  // namespace

// The accepted counts can have gaps. POLYGON is refused with 11 parameters and with 14, while rows
// further down get past the count with 10, 12 and 13. BEZIERS accepts a range alone but not a
// range with three more values.
TEST_F(ChecksTest, ShapeWithWrongCountGivesOnlyTheWrongDirectiveMessage) {
  RunCases({
      {{"RECTANGLE=1-4,0,0,0,1"},
       {WrongDirective("RECTANGLE", "RECTANGLE=1-4,0,0,0,1")},
       [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 0); }},  // no range counted, no zero warning
      {{"ELLIPSE=1,0,0,1,1,#000000,,1,9,,,"}, {WrongDirective("ELLIPSE", "ELLIPSE=1,0,0,1,1,#000000,,1,9,,,")}},
      {{"POLYGON=1,0,0,1,1,6,0,#000000,,1,2"}, {WrongDirective("POLYGON", "POLYGON=1,0,0,1,1,6,0,#000000,,1,2")}},
      {{"POLYGON=1,0,0,1,1,6,0,#000000,,1,2,3,4,5"},
       {WrongDirective("POLYGON", "POLYGON=1,0,0,1,1,6,0,#000000,,1,2,3,4,5")}},
      {{"BEZIERS=1,0,0,1"}, {WrongDirective("BEZIERS", "BEZIERS=1,0,0,1")}},
      {{"BEZIERS=1-7"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 7); }},
  });
}

// Zero is recognised from the text and not from a computed value: 0, 0.0 and 00 warn, while 0%,
// {0} and the quoted " 000 " do not. The warning also comes before the error for x, although x
// stands further left in the line.
TEST_F(ChecksTest, ZeroSizeIsAWarningBeforeTheParameterErrors) {
  RunCases({
      {{"RECTANGLE=1-3,0,0,0,1,#FF0000"},
       {kShapeWidthZero},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.DeckSize, 3);
         EXPECT_EQ(d.Lines[0], "RECTANGLE=1-3,0,0,0,1,#FF0000");  // the line stays
       }},
      {{"CIRCLE=1,0,0,0.0,00,#FF0000"}, {kShapeWidthZero, kShapeHeightZero}},
      {{"RECTANGLE=1,0,0,0%,{0},#FF0000"}, {}},
      {{"RECTANGLE=1,0,0,0,\" 000 \",#FF0000"}, {}},
      {{"RECTANGLE=1,x,0,0,1,#FF0000"}, {kShapeWidthZero, "1: Invalid expression <x>"}},
      {{"RECTANGLE=1,0,0,,1,#FF0000"}, {"1: Invalid expression <>"}},  // empty: an error, no warning
      {{"STAR=1,0,0,1,0,5,0,1,#000000"}, {kShapeHeightZero}},
      {{"TRIANGLE=1,0,0,0,0,1,1,#000000"}, {}},  // no box to warn about
  });
}

// In the ROUNDRECT row ending in R, four parameters are empty but only three errors follow: the
// seventh is the fill, which may be empty, and the other three are the thickness and the two
// corner sizes. BEZIER passes with everything after its colour left empty. POLYGON words a bad
// last parameter as a zoom error and not as an expression error.
TEST_F(ChecksTest, EveryBadParameterIsReportedInOrder) {
  RunCases({
      {{"RECTANGLE=1,x,y,1,1,#00000K,qq,k"},
       {"1: Invalid expression <x>", "1: Invalid expression <y>", "1: Invalid color <#00000K>",
        "1: Invalid color | keyword <qq>", "1: Invalid expression <k>"},
       [](const TDeck& d) { EXPECT_TRUE(d.Lines[0].startsWith('\'')); }},
      // A thickness written empty is no size: an error of every shape but POLYGON.
      {{"RECTANGLE=1,0,0,1,1,#000000,,"}, {"1: Invalid expression <>"}},
      {{"ELLIPSE=1,0,0,1,1,#000000,,,10"}, {"1: Invalid expression <>"}},
      // So are ROUNDRECT's corner sizes and STAR's second angle written empty.
      {{"ROUNDRECT=1,0,0,1,1,#000000,,,,,R"},
       {"1: Invalid expression <>", "1: Invalid expression <>", "1: Invalid expression <>"}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,5,"}, {"1: Invalid expression <>"}},
      {{"STAR=1,0,0,1,1,5,20,40,#000000,,1,"}, {"1: Invalid expression <>"}},
      {{"STAR=1,0,0,1,1,5,20,40,#000000,,"}, {"1: Invalid expression <>"}},
      {{"POLY=1,0,0,#000000,,"}, {"1: Invalid expression <>"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,empty,1"}, {}},
      {{"ROUNDRECT=1,{a},{b},{c},{d},{e},{f},{g},{h},{i},{j}"}, {}},
      {{"TRIANGLE=1,0,0,1,1,2,2,#000000,,"}, {"1: Invalid expression <>"}},
      {{"PIE=1,0,0,1,1,0,90,#000000,,"}, {"1: Invalid expression <>"}},
      {{"POLYGON=1,0,0,1,1,6,0,#000000,,"}, {}},  // an empty thickness of POLYGON is skipped
      {{"POLYGON=1,0,0,1,1,6,0,#000000,,1,,x"}, {"1: Invalid expression <x>"}},
      {{"POLYGON=1,0,0,1,1,6,0,#000000,,1,2,3,q"}, {"1: Zoom not valid: q"}},
      {{"STAR=1,0,0,1,1,n,0,1,#000000,,1,0,schema"}, {"1: Invalid expression <n>"}},
      {{"POLY=1,0,0,#000000,nope"}, {"1: Invalid color | keyword <nope>"}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,,,,,"}, {}},
  });
}

// Letters may be separated by a space or by the bar of a sequence. The message quotes the
// parameter as typed, so q stays lower case, and it quotes all of it: tZ is shown whole although
// only Z is wrong.
TEST_F(ChecksTest, PatternsAndFlagsAcceptTheirLettersInAnyCase) {
  RunCases({
      {{"LINE=1,0,0,1,1,#000000,1,ods"}, {}},
      {{"LINE=1,0,0,1,1,#000000,1,o|D s"}, {}},
      {{"LINE=1,0,0,1,1,#000000,1,"}, {}},
      {{"LINE=1,0,0,1,1,#000000,1,x"}, {"1: Invalid pattern <x>, only O/D/S are accepted"}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,fr"}, {}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,q"}, {"1: Invalid ROUNDRECT flags <q>, only F/R/U are accepted"}},
      {{"LINERECT=1,0,0,1,1,#000000,1,o,,,tZ"}, {"1: Invalid LINERECT flags <tZ>, only T/R/B/L/H/V/D/G are accepted"}},
      {{"LINERECT=1,0,0,1,1,#000000,1,o,,,TRBL|HVDG"}, {}},
  });
}

// The angle is the ninth parameter of RECTANGLE and ELLIPSE, but the twelfth of ROUNDRECT, where
// it follows the flags. It may be a sequence such as 0|90 or an expression in braces.
TEST_F(ChecksTest, BoxedShapesTakeAnOptionalAngle) {
  RunCases({
      {{"RECTANGLE=1,0,0,1,1,#000000,,1,45"}, {}},
      {{"RECTANGLE=1,0,0,1,1,#000000,,1,-30.5"}, {}},
      {{"ELLIPSE=1,0,0,1,1,#000000,#FF0000,1,{10*3}"}, {}},
      {{"ELLIPSE=1,0,0,1,1,#000000,#FF0000,1,0|90"}, {}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,F,-30"}, {}},
      {{"RECTANGLE=1,0,0,1,1,#000000,,1,"}, {}},  // an empty angle: not turned
      // Today's lines are read as before.
      {{"RECTANGLE=1,0,0,1,1,#000000,,1"}, {}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,F"}, {}},
      // Nonsense is refused with the line.
      {{"RECTANGLE=1,0,0,1,1,#000000,,1,x"}, {"1: Invalid expression <x>"}},
      {{"ELLIPSE=1,0,0,1,1,#000000,,1,x"}, {"1: Invalid expression <x>"}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,F,x"}, {"1: Invalid expression <x>"}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,F,1,2"},
       {WrongDirective("ROUNDRECT", "ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,F,1,2")}},
  });
}

// Each shape has its own letters: C belongs to PIE alone, and F and R to ROUNDRECT, while U is
// common to the shapes here. For RECTANGLE and ELLIPSE the flags follow the angle, so an empty
// angle has to hold its place. The fill of BEZIER is its sixteenth parameter, after four that may
// be empty, with the flags behind it.
TEST_F(ChecksTest, ChordsFilledCurvesAndStrokesUnderFills) {
  RunCases({
      {{"PIE=1,0,0,1,1,0,90,#000000,#FF0000,1,C"}, {}},
      {{"PIE=1,0,0,1,1,0,90,#000000,#FF0000,1,cu"}, {}},
      {{"RECTANGLE=1,0,0,1,1,#000000,#FF0000,0.1,,U"}, {}},
      {{"ELLIPSE=1,0,0,1,1,#000000,#FF0000,0.1,15,U"}, {}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,FU"}, {}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,#FF0000"}, {}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,#FF0000#0000FF@90,U"}, {}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,"}, {}},
      // Today's lines are read as before.
      {{"PIE=1,0,0,1,1,0,90,#000000,#FF0000,1"}, {}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,0.2,0.2,30,30"}, {}},
      // Nonsense is refused with the line.
      {{"PIE=1,0,0,1,1,0,90,#000000,#FF0000,1,X"}, {"1: Invalid PIE flags <X>, only C/U are accepted"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,#FF0000,0.1,,C"}, {"1: Invalid RECTANGLE flags <C>, only U are accepted"}},
      {{"ROUNDRECT=1,0,0,1,1,#000000,,1,1,1,FC"}, {"1: Invalid ROUNDRECT flags <FC>, only F/R/U are accepted"}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,nofill"}, {"1: Invalid color | keyword <nofill>"}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,#FF0000,Q"}, {"1: Invalid BEZIER flags <Q>, only U are accepted"}},
      {{"PIE=1,0,0,1,1,0,90,#000000,#FF0000,1,C,1"},
       {WrongDirective("PIE", "PIE=1,0,0,1,1,0,90,#000000,#FF0000,1,C,1")}},
  });
}

// Each item of a sequence is judged separately, so 5% 2%|DS may mix lengths and letters, and an
// error in DQ names that item alone. An item of lengths reports only the bad one: 0.2 x gives <x>,
// whereas DX is quoted whole. The last row has 17 lengths, one over the limit.
TEST_F(ChecksTest, CustomEdgesTakeLettersOrDashLengths) {
  RunCases({
      {{"EDGE=1,CUSTOM,ODS"}, {}},
      {{"EDGE=1,CUSTOM,0.2 0.1"}, {}},
      {{"EDGE=1,CUSTOM,0.3 0.1 0.05 0.1,FLAT"}, {}},
      {{"EDGE=1,CUSTOM,5% 2%|DS"}, {}},
      {{"EDGE=1,CUSTOM,DX"}, {"1: Invalid pattern <DX>, only O/D/S are accepted"}},
      {{"EDGE=1,CUSTOM,0.2 x"}, {"1: Invalid dash length <x>"}},
      {{"EDGE=1,CUSTOM,0.2 0.1|DQ"}, {"1: Invalid pattern <DQ>, only O/D/S are accepted"}},
      {{"EDGE=1,CUSTOM,1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1"},
       {"1: Too many dash lengths <1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1>, at most 16 are accepted"}},
  });
}

// Spaces separate the parts inside LINEAR, so a position must touch its colour: #FF0000@50 is one
// stop, while "#FF0000 @50" is refused. Numbers before the first colour must be four or none, and
// an expression such as {5*2} counts as one of them. The same bad gradient is worded differently
// by place: "Invalid color" for the outline, "Invalid color | keyword" for the fill. A missing
// parenthesis is reported for the whole line and makes the deck invalid.
TEST_F(ChecksTest, GradientsOfColourStops) {
  RunCases({
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(#FF0000@0 #00FF00@50 #0000FF@100)"}, {}},
      {{"RECTANGLE=1,0,0,1,1,linear(#FF0000 #0000FF)"}, {}},  // the outline's colour too
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(0 0 100 100 #FF0000 #0000FF)"}, {}},
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(#FF0000@{10*2} #0000FF)"}, {}},
      {{"ELLIPSE=1,0,0,1,1,#000000,LINEAR(#FF0000 #0000FF)|#00FF00#0000FF@90"}, {}},
      {{"BEZIER=1,0,0,1,1,2,2,3,3,#000000,1,,,,,LINEAR(#FF0000@10 #0000FF@90)"}, {}},
      // Today's gradients are read as before.
      {{"RECTANGLE=1,0,0,1,1,#000000,#FF0000#0000FF@90"}, {}},
      {{"RECTANGLE=1,0,0,1,1,#000000,#FF0000#0000FF&30$2"}, {}},
      // Nonsense is refused with the line.
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(#FF0000@pos #0000FF)"},
       {"1: Invalid color | keyword <LINEAR(#FF0000@pos #0000FF)>"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR()"}, {"1: Invalid color | keyword <LINEAR()>"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(#FF0000 @50)"}, {"1: Invalid color | keyword <LINEAR(#FF0000 @50)>"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(0 0 100 #FF0000)"},
       {"1: Invalid color | keyword <LINEAR(0 0 100 #FF0000)>"}},
      // Three ends would take the first stop's colour for the fourth.
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(0 0 100 #FF0000 #0000FF)"},
       {"1: Invalid color | keyword <LINEAR(0 0 100 #FF0000 #0000FF)>"}},
      {{"RECTANGLE=1,0,0,1,1,LINEAR(0 0 100 #FF0000 #0000FF)"}, {"1: Invalid color <LINEAR(0 0 100 #FF0000 #0000FF)>"}},
      {{"RECTANGLE=1,0,0,1,1,#000000,LINEAR(0 {5*2} 100 0 #FF0000 #0000FF)"}, {}},
      {{"RECTANGLE=1,0,0,1,1,LINEAR(#FF0000 #0000FF"},
       {"1: ( and ) are not balanced: RECTANGLE=1,0,0,1,1,LINEAR(#FF0000 #0000FF", "Deck not valid"}},
      {{"RECTANGLE=1,0,0,1,1,LINEAR(#FF0000 #0000FF) x"}, {"1: Invalid color <LINEAR(#FF0000 #0000FF) x>"}},
  });
}
