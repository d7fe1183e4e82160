/*
 * Checks how the directives for page size, margins, gaps and borders are stored for the layout,
 * with lengths turned into centimetres whatever unit the script uses. Lines take effect in script
 * order, and the directives differ in what a later line does: PAGE and BORDER start afresh,
 * MARGINS keeps the offsets it leaves out, and GAP takes its guides from a BORDER line before it.
 * The page settings are read from the deck's Page, the trim width from its extras.
 */
#include "ChecksFixture.h"
#include "deck/u_DeckExtras.h"

using plyvane::test::ChecksTest;

namespace {

// The words stand in the order the messages list them, and the stored style is the position in
// this list counted from 0. NONE is 0 and CROSS is 7, the number the GAP test expects.
const char* const kGuideWords =
    "NONE/SOLID/DOTTED/DASHED/MARK/MARKDOT/MARKDASH/CROSS/CROSSDOT/CROSSDASH/LINE/LINEDOT/LINEDASH";

}  // namespace

TEST_F(ChecksTest, PageIsStoredForTheLayout) {
  RunCases({
      {{"PAGE=29.7,21,LANDSCAPE,hv"},
       {},
       [this](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Page.PageWidth, 29.7);
         EXPECT_DOUBLE_EQ(d.Page.PageHeight, 21);
         EXPECT_EQ(d.Page.PagePortrait, 0);
         EXPECT_TRUE(d.Page.PageCenterH);
         EXPECT_TRUE(d.Page.PageCenterV);
         EXPECT_TRUE(ui.hints.isEmpty());
         EXPECT_EQ(ui.bookmarks.value(1), QPoint(1, 6));
       }},
      // A later PAGE line clears every flag of an earlier one.
      {{"PAGE=21,29.7,portrait,HVDEOM", "PAGE=21,29.7,LANDSCAPE"},
       {},
       [this](const TDeck& d) {
         EXPECT_EQ(d.Page.PagePortrait, 0);
         // The six letters HVDEOM of the first line would leave these set if the second line,
         // which has no flags field, merely added to them.
         EXPECT_FALSE(d.Page.PageCenterH || d.Page.PageCenterV || d.Page.PageCenterIgnoreEdges ||
                      d.Page.PageNoGuidesEven || d.Page.PageNoGuidesOdd || d.Page.PageMirrorMargins);
         // Two PAGE lines give one hint, number 20; the single line in the case above gives none.
         EXPECT_EQ(ui.hints, QList<int>{20});
         EXPECT_EQ(ui.bookmarks.value(1), QPoint(1, 6));  // the first PAGE line
       }},
      {{"PAGE=21,29.7,PORTRAIT,LU"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.PageGuideHalf, 3);
         // U has no effect beside L, though U alone switches this on in the next case. The guide
         // setting is a number: LU gives 3 and TB gives 1.
         EXPECT_FALSE(d.Page.PageEdgesOverGuides);
       }},
      {{"PAGE=21,29.7,PORTRAIT,U"}, {}, [](const TDeck& d) { EXPECT_TRUE(d.Page.PageEdgesOverGuides); }},
      {{"PAGE=21,29.7,PORTRAIT,TB"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Page.PageGuideHalf, 1); }},
      {{"PAGE=21,29.7,PORTRAIT,HV,,\"3-5\",,1"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.PaperColor, "#FFFFFF");
         EXPECT_EQ(d.Page.NoBorderRange, "3-5");
         EXPECT_EQ(d.Script.DeckSize, 0);  // the no-border range names no card
         // The edge is drawn only when its colour is given. The colour is empty here, so the edge
         // is off, yet the left width of 1 is stored and the widths left out become 0.
         EXPECT_FALSE(d.Page.PageEdgeEnabled);
         EXPECT_DOUBLE_EQ(d.Page.PageEdgeLeft, 1);
         EXPECT_DOUBLE_EQ(d.Page.PageEdgeRight, 0);
         EXPECT_DOUBLE_EQ(d.Page.PageEdgeBottom, 0);
       }},
      {{"UNIT=MM", "PAGE=210,297,PORTRAIT,HV,#EEEEEE|#DDDDDD,1,#FF0000,5,5,10,10"},
       {},
       [](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Page.PageWidth, 21);
         EXPECT_EQ(d.Page.PaperColor, "#EEEEEE|#DDDDDD");
         EXPECT_TRUE(d.Page.PageEdgeEnabled);
         EXPECT_EQ(d.Page.PageEdgeColor, "#FF0000");
         // With UNIT=MM the 10 on the line is stored as 1 cm, just as the page width of 210 is
         // stored as 21.
         EXPECT_DOUBLE_EQ(d.Page.PageEdgeTop, 1);
       }},
      {{"PAGE=x,29.7,SIDEWAYS,HX"},
       {"1: Invalid expression <x>", "1: Invalid orientation <SIDEWAYS>, only LANDSCAPE/PORTRAIT are accepted",
        "1: Invalid PAGE  flags <HX>, only H/V/D/E/O/M/L/R/T/B/U/C are accepted"},
       [](const TDeck& d) {
         // The bad width is reported and 21 stays in force. The rest of the line is still checked,
         // which gives the other two messages.
         EXPECT_DOUBLE_EQ(d.Page.PageWidth, 21);
         // H is a valid flag, but the X beside it drops the whole set.
         EXPECT_FALSE(d.Page.PageCenterH);
       }},
      {{"PAGE=21,29.7"}, {WrongDirective("PAGE", "PAGE=21,29.7")}},
  });
}

// Cut bleed: flag C lays the cards at their trim size, 3 mm cut off each
// side of every card on the pages.
TEST_F(ChecksTest, PageFlagCCutsTheBleedOff) {
  const auto trim = [](double cm) { return [cm](const TDeck& d) { EXPECT_NEAR(DeckExtras(d).PageTrim, cm, 1e-9); }; };
  // The cut takes twice 0.3 cm from a side, so a card 0.5 cm wide would have nothing left and is
  // refused. PAGE takes at most twelve parameters, the last being the trim width; the final case
  // has thirteen.
  RunCases({
      // The new form.
      {{"CARDSIZE=6.9,9.5", "PAGE=21,29.7,PORTRAIT,C"}, {}, trim(0.3)},
      {{"CARDSIZE=6.9,9.5", "PAGE=8.5in,11in,PORTRAIT,hvc,#EEEEEE"}, {}, trim(0.3)},
      {{"CARDSIZE=6.9,9.5", "PAGE=21,29.7,PORTRAIT,CLU"}, {}, trim(0.3)},
      // Today's forms cut nothing; a later PAGE line clears an earlier cut,
      // and so does the next validation.
      {{"CARDSIZE=6.9,9.5", "PAGE=21,29.7,PORTRAIT,HVDEOMU,#EEEEEE,1,#FF0000,1,1,1,1"}, {}, trim(0)},
      {{"CARDSIZE=6.9,9.5", "PAGE=21,29.7,PORTRAIT,C", "PAGE=21,29.7,PORTRAIT"}, {}, trim(0)},
      {{"CARDSIZE=6.9,9.5"}, {}, trim(0)},
      // Nonsense is refused on its line.
      {{"CARDSIZE=0.5,9.5", "PAGE=21,29.7,PORTRAIT,C"},
       {"2: Invalid PAGE flag C, the card is too small to cut 3 mm off each side"},
       trim(0)},
      {{"PAGE=21,29.7,PORTRAIT,CX"},
       {"1: Invalid PAGE  flags <CX>, only H/V/D/E/O/M/L/R/T/B/U/C are accepted"},
       trim(0)},
      {{"PAGE=21,29.7,PORTRAIT,C,,,,,,,,0.3,1"},
       {WrongDirective("PAGE", "PAGE=21,29.7,PORTRAIT,C,,,,,,,,0.3,1")},
       trim(0)},
  });
}

// The width flag C cuts off may be given after the edges, in any unit;
// left empty it is the usual 3 mm.
TEST_F(ChecksTest, PageTrimWidthIsGivenAfterTheEdges) {
  const auto trim = [](double cm) { return [cm](const TDeck& d) { EXPECT_NEAR(DeckExtras(d).PageTrim, cm, 1e-9); }; };
  // A bare number follows UNIT, so 2 under MM is 0.2 cm, and a suffix overrides it: 0.125in is
  // 0.125 * 2.54 = 0.3175 cm. A width of 4 cm would take 8 cm from a card 7.3 cm wide and is
  // refused, with the message giving it as 40 mm. Each refused line leaves the trim at 0.
  RunCases({
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,0.5"}, {}, trim(0.5)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,HVC,#EEEEEE,,#FF0000,1,1,1,1,5mm"}, {}, trim(0.5)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,0.125in"}, {}, trim(0.3175)},
      {{"UNIT=MM", "CARDSIZE=73,99", "PAGE=210,297,PORTRAIT,C,,,,0,0,0,0,2"}, {}, trim(0.2)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,{0.2+0.2}"}, {}, trim(0.4)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,"}, {}, trim(0.3)},
      // A width without flag C, or one that leaves nothing, is refused.
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,HV,,,,0,0,0,0,5mm"},
       {"2: Invalid PAGE trim width without flag C <5mm>"},
       trim(0)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,0"},
       {"2: Invalid PAGE trim width, it must be more than 0 <0>"},
       trim(0)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,-1mm"},
       {"2: Invalid PAGE trim width, it must be more than 0 <-1mm>"},
       trim(0)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,x"}, {"2: Invalid expression <x>"}, trim(0)},
      {{"CARDSIZE=7.3,9.9", "PAGE=21,29.7,PORTRAIT,C,,,,0,0,0,0,4"},
       {"2: Invalid PAGE flag C, the card is too small to cut 40 mm off each side"},
       trim(0)},
  });
}

TEST_F(ChecksTest, MarginsKeepTheOffsetsTheLineLeavesOut) {
  RunCases({
      {{"MARGINS=1,1,1,1,0.5,0.5,0.5,0.5", "MARGINS=1,2,3,4,0.25"},
       {},
       [](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Page.MarginLeft.value_or(0), 1);
         EXPECT_DOUBLE_EQ(d.Page.MarginBottom.value_or(0), 4);
         EXPECT_DOUBLE_EQ(d.Page.MarginOddH, 0.25);
         // The second line gives just the first offset, 0.25, so the other offsets keep the 0.5 of
         // the first line.
         EXPECT_DOUBLE_EQ(d.Page.MarginOddV, 0.5);
         EXPECT_DOUBLE_EQ(d.Page.MarginEvenV, 0.5);
       }},
      {{"MARGINS=1,1,y,1"},
       {"1: Invalid expression <y>"},
       [](const TDeck& d) { EXPECT_FALSE(d.Page.MarginTop.has_value()); }},
      // -1 cm is a margin like any other.
      {{"MARGINS=-1,-10mm,1,1"},
       {},
       [](const TDeck& d) {
         // An unset margin is an empty optional and not a special number, so -1 can be stored as a
         // real value. Comparing with -1.0 also fails when the margin is unset.
         EXPECT_EQ(d.Page.MarginLeft, -1.0);
         EXPECT_EQ(d.Page.MarginRight, -1.0);
       }},
      {{"MARGINS=1,1,1"}, {WrongDirective("MARGINS", "MARGINS=1,1,1")}},
  });
}

TEST_F(ChecksTest, GapInheritsTheBorderGuidesCheckedBeforeIt) {
  RunCases({
      {{"BORDER=RECTANGLE,#FF0000,0.1", "GAP=1,1"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.GapGuideStyle, 0);
         // BORDER names no guide colour, so its guides take the border colour, and GAP takes it
         // over from there.
         EXPECT_EQ(d.Page.GapGuideColor, "#FF0000");
         EXPECT_FALSE(d.Page.GapLine);
       }},
      {{"BORDER=MARK,#000000,1,CROSS,#00FF00,0.3", "GAP=0.5,0.5,on,OFF"},
       {},
       [](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Page.GapH, 0.5);
         EXPECT_TRUE(d.Page.GapLine);
         EXPECT_FALSE(d.Page.GapFill);
         EXPECT_EQ(d.Page.GapGuideStyle, 7);
         EXPECT_EQ(d.Page.GapGuideColor, "#00FF00");
         // The mark size is handed on as the text of the BORDER line, not as a number.
         EXPECT_EQ(d.Page.GapMarkSize, "0.3");
       }},
      {{"GAP=1,1", "BORDER=MARK,#000000,1,CROSS,#00FF00"},
       {},
       [](const TDeck& d) {
         // GAP comes first here and finds no BORDER guides to take over, so it keeps style 0 and
         // black. The later BORDER does not reach back to change it.
         EXPECT_EQ(d.Page.GapGuideStyle, 0);
         EXPECT_EQ(d.Page.GapGuideColor, "#000000");
       }},
      {{"GAP=1,1,yes,no,zigzag,#QQ,x"},
       {"1: Invalid gap mid-line flag <YES>, only ON/OFF are accepted",
        "1: Invalid gap fill flag <NO>, only ON/OFF are accepted",
        QStringLiteral("1: Invalid middle guideline <ZIGZAG>, only %1 are accepted").arg(kGuideWords),
        "1: Invalid color <#QQ>", "1: Invalid expression <x>"}},
  });
}

// The guide count takes a plain integer, so 2+1 is refused. An unknown border word is reported and
// leaves type 0.
TEST_F(ChecksTest, BorderOverwritesEveryGuideSetting) {
  RunCases({
      {{"BORDER=ROUNDED,#FF0000,2,SOLID,#0000FF,1,0.2,0.3,2,0.1,0.1,0.05", "BORDER=MARK"},
       {},
       [this](const TDeck& d) {
         // The bare MARK must reset what the long line before it set, so each check below expects
         // a default and not an older value.
         EXPECT_EQ(d.Page.BorderType, 2);
         EXPECT_EQ(d.Page.BorderColor, clBlack);
         EXPECT_EQ(d.Page.BorderThickness, "");
         EXPECT_EQ(d.Page.BorderGuideStyle, 0);
         EXPECT_EQ(d.Page.BorderGuideColor, "#000000");
         EXPECT_EQ(d.Page.BorderMarkSize, "");
         EXPECT_DOUBLE_EQ(d.Page.BorderGuideOffsetX, 0);
         EXPECT_DOUBLE_EQ(d.Page.BorderGuideOffsetY, 0);
         EXPECT_EQ(d.Page.BorderGuideCount, 0);
         EXPECT_DOUBLE_EQ(d.Page.BorderGapOffsetY, 0);
         EXPECT_DOUBLE_EQ(d.Page.BorderGuideThickness, 0);
         EXPECT_EQ(ui.hints, QList<int>{10});
       }},
      {{"BORDER=RECTANGLE,#FF0000"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Page.BorderGuideColor, "#FF0000"); }},
      // An empty guide colour is one left out: the border's, and BORDER's for GAP.
      {{"BORDER=RECTANGLE,#FF0000,1,SOLID,", "GAP=1,1,on,off,SOLID, "},
       {},
       [](const TDeck& d) {
         // The trailing comma of BORDER and the blank at the end of GAP both count as no colour,
         // so red passes from the border to its guides and on to the gap.
         EXPECT_EQ(d.Page.BorderGuideColor, "#FF0000");
         EXPECT_EQ(d.Page.GapGuideColor, "#FF0000");
       }},
      {{"BORDER=RECTANGLE,#FF0000,1,NONE,#000000,1,0.5"},
       {},
       [](const TDeck& d) {
         EXPECT_DOUBLE_EQ(d.Page.BorderGuideOffsetX, 0.5);
         // The line gives one guide offset, and the vertical one copies it.
         EXPECT_DOUBLE_EQ(d.Page.BorderGuideOffsetY, 0.5);
       }},
      {{"BORDER=RECTANGLE,#000000,1,NONE,#000000,1,0,0,2+1"}, {"1: Invalid integer expression <2+1>"}},
      {{"BORDER=oval,#QQ,k,dots"},
       {"1: Invalid border <OVAL>, only RECTANGLE/ROUNDED/MARK/NONE are accepted", "1: Invalid color <#QQ>",
        "1: Invalid expression <k>",
        QStringLiteral("1: Invalid guidelines <DOTS>, only %1 are accepted").arg(kGuideWords)},
       [](const TDeck& d) { EXPECT_EQ(d.Page.BorderType, 0); }},
  });
}
