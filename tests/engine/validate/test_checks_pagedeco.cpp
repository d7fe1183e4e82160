/*
 * Checks the directives that decorate whole pages: headers, footers, the page font, a background
 * picture, and shapes and texts placed on the page. PAGEFONT sets a current font that the header,
 * footer and text lines after it copy, so the order of the lines decides the result. Labels are
 * kept in lists of their own, while shapes and texts are lists of flags with a record attached. A
 * validation has to start with these empty again.
 */
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

namespace {

// The string of an entry holds the flags and its object the record, so the cast relies on this
// list holding shapes alone. An index past the end gives null, which lets the caller's ASSERT_TRUE
// fail instead of reading beyond the list.
const TObjShape* Shape(const TDeck& d, int i) {
  return i < d.ShapeEntries.Count() ? static_cast<const TObjShape*>(d.ShapeEntries.Objects(i)) : nullptr;
}

const TObjText* Text(const TDeck& d, int i) {
  return i < d.TextEntries.Count() ? static_cast<const TObjText*>(d.TextEntries.Objects(i)) : nullptr;
}

}  // namespace

TEST_F(ChecksTest, HeaderAndFooterTakeThePageFontInForceOnTheirLine) {
  RunCases({
      {{"HEADER=,Page {P} of {N}", "PAGEFONT=Arial,12,bi,#FF0000", "FOOTER=2-3,Foot,left", "HEADER=1,Right,Right"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.HeaderLabels.size(), 2);
         const TPageLabelEntry& first = d.HeaderLabels[0];
         // The page fields are stored as written and not filled in by the validator.
         EXPECT_EQ(first.Text, "Page {P} of {N}");
         EXPECT_EQ(first.Range, "");
         EXPECT_EQ(first.Alignment, "CENTER");
         EXPECT_EQ(first.FontName, "Arial");
         // This header stands before PAGEFONT, so it has the starting font: Arial, 10 points,
         // plain and black. The later font line must not change it.
         EXPECT_EQ(first.FontSize, 10);
         EXPECT_EQ(first.FontStyle, 0);
         EXPECT_EQ(first.FontColor, clBlack);
         EXPECT_EQ(d.HeaderLabels[1].Alignment, "RIGHT");
         ASSERT_EQ(d.FooterLabels.size(), 1);
         const TPageLabelEntry& foot = d.FooterLabels[0];
         EXPECT_EQ(foot.Range, "2-3");
         EXPECT_EQ(foot.Alignment, "LEFT");
         EXPECT_EQ(foot.FontSize, 12);
         EXPECT_EQ(foot.FontStyle, 3);  // bold and italic
         EXPECT_EQ(foot.FontColor, RGBColor(255, 0, 0));
       }},
      // Both errors are reported and nothing is added.
      {{"FOOTER=1-x,Foot,MIDDLE"},
       {"1: Wrong range <1-x>", "1: Invalid alignment <MIDDLE>, only LEFT/CENTER/RIGHT are accepted"},
       [](const TDeck& d) { EXPECT_TRUE(d.FooterLabels.isEmpty()); }},
      {{"HEADER=1"}, {WrongDirective("HEADER", "HEADER=1")}},
  });
}

TEST_F(ChecksTest, PageFontKeepsWhatALineGotWrong) {
  RunCases({
      {{"PAGEFONT=Arial,12,B"}, {WrongDirective("PAGEFONT", "PAGEFONT=Arial,12,B")}},
      // A decimal size is 10 points without a message; no style; empty colour black.
      {{"PAGEFONT=Arial,14,U,#00FF00", "PAGEFONT=Arial,10.5,,", "PAGETEXT=0,0,1,1,,T"},
       {},
       [](const TDeck& d) {
         const TObjText* t = Text(d, 0);
         ASSERT_TRUE(t);
         // The size falls back to 10 and not to the 14 of the line before; the empty style and
         // colour also replace U and green.
         EXPECT_EQ(t->FontSize, 10);
         EXPECT_EQ(t->FontStyle, 0);
         EXPECT_EQ(t->FontColor, clBlack);
       }},
      // An unknown font keeps the name before it and still applies the rest.
      {{"PAGEFONT=Qzxwvu Sans,14,s,#0000FF", "HEADER=,T"},
       {"1: Unknown font <Qzxwvu Sans>"},
       [](const TDeck& d) {
         EXPECT_EQ(d.MissingFonts.IndexOf("Qzxwvu Sans"), 0);
         ASSERT_EQ(d.HeaderLabels.size(), 1);
         EXPECT_EQ(d.HeaderLabels[0].FontName, "Arial");
         EXPECT_EQ(d.HeaderLabels[0].FontSize, 14);
         // Styles are added up as bits: s is 8, and bi in the header test above is 3.
         EXPECT_EQ(d.HeaderLabels[0].FontStyle, 8);
         EXPECT_EQ(d.HeaderLabels[0].FontColor, RGBColor(0, 0, 255));
       }},
      {{"PAGEFONT=Arial,,X,#12!", "HEADER=,T"},
       {"1: Invalid size <>", "1: Invalid style (B/I/U/S) <X>", "1: Invalid color <#12!>"},
       [](const TDeck& d) {
         // The faulty PAGEFONT line does not stop the header after it, which gets size 10 and no
         // style.
         ASSERT_EQ(d.HeaderLabels.size(), 1);
         EXPECT_EQ(d.HeaderLabels[0].FontSize, 10);
         EXPECT_EQ(d.HeaderLabels[0].FontStyle, 0);
       }},
  });
}

TEST_F(ChecksTest, PageImageIsAWarningAndKeepsItsFlags) {
  RunCases({
      {{"PAGEIMAGE=gone.png,po", "PAGEIMAGE=other.png"},
       {"1: Missing image file <gone.png>", "1: Invalid image <gone.png>", "2: Missing image file <other.png>",
        "2: Invalid image <other.png>"},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.PageImageFile, "other.png");
         // The second line has no flags field, so the p and o of the first stay in force while the
         // file name is replaced.
         EXPECT_TRUE(d.Page.PageImageProportional);
         EXPECT_TRUE(d.Page.PageImageSkipOdd);
         EXPECT_FALSE(d.Page.PageImageSkipEven);
       }},
      // A script that saves images may make the picture itself.
      {{"SAVE=1,card.png", "PAGEIMAGE=gone.png,X"},
       {"2: Invalid PAGEIMAGE flags (P/E/O) <X>"},
       [](const TDeck& d) {
         // The SAVE line is the reason no missing file is reported here, though gone.png gave two
         // messages in the case above.
         EXPECT_EQ(d.Page.PageImageFile, "gone.png");
         EXPECT_FALSE(d.Page.PageImageProportional || d.Page.PageImageSkipOdd);
       }},
  });
}

TEST_F(ChecksTest, PageShapesAndTextsAreBoxesOnThePageInCentimetres) {
  RunCases({
      // Percentages of the page as PAGE gave it; a landscape page swaps the sides.
      {{"PAGE=21,29.7,LANDSCAPE", "PAGESHAPE=50%,50%,10%,10%,2A,#FF0000,2-3"},
       {},
       [](const TDeck& d) {
         const TObjShape* s = Shape(d, 0);
         ASSERT_TRUE(s);
         EXPECT_EQ(d.ShapeEntries[0], "2A");
         // LANDSCAPE turns 21 by 29.7 into a page 29.7 wide and 21 high. Half the width is 14.85
         // and half the height 10.5; 10% gives 2.97 and 2.1.
         EXPECT_NEAR(s->Left, 14.85, 1e-9);
         EXPECT_NEAR(s->Top, 10.5, 1e-9);
         EXPECT_NEAR(s->Width, 2.97, 1e-9);
         EXPECT_NEAR(s->Height, 2.1, 1e-9);
         EXPECT_EQ(s->Color, RGBColor(255, 0, 0));
         EXPECT_EQ(s->Range, "2-3");
       }},
      {{"PAGE=21,29.7,PORTRAIT", "PAGESHAPE=50%,50%,1,1,a,#000000"},
       {},
       [](const TDeck& d) {
         const TObjShape* s = Shape(d, 0);
         ASSERT_TRUE(s);
         EXPECT_EQ(d.ShapeEntries[0], "A");
         EXPECT_NEAR(s->Left, 10.5, 1e-9);
         EXPECT_NEAR(s->Top, 14.85, 1e-9);
       }},
      // Millimetres are kept as centimetres, as the page output reads them.
      {{"UNIT=MM", "PAGETEXT=10,20,30,40,E,Hello ,45"},
       {},
       [](const TDeck& d) {
         const TObjText* t = Text(d, 0);
         ASSERT_TRUE(t);
         EXPECT_NEAR(t->Left, 1, 1e-9);
         EXPECT_NEAR(t->Top, 2, 1e-9);
         EXPECT_NEAR(t->Width, 3, 1e-9);
         EXPECT_NEAR(t->Height, 4, 1e-9);
         // The blank at the end of the text is trimmed off.
         EXPECT_EQ(t->Text, "Hello");
         EXPECT_EQ(t->Angle, 45);
         EXPECT_EQ(t->FontName, "Arial");
         EXPECT_EQ(t->FontSize, 10);
       }},
      // One bad parameter refuses the whole line.
      {{"PAGESHAPE=1,1,1,1,AX,#000000"},
       {"1: Invalid PAGESHAPE flags <AX>, only E/O/T/R/B/L/H/V/D/G/A/I/S/M/1/2/3/4/5/F/Q are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.ShapeEntries.Count(), 0); }},
      {{"PAGESHAPE=x,1,1,1,A,#12!"},
       {"1: Invalid expression <x>", "1: Invalid color <#12!>"},
       [](const TDeck& d) { EXPECT_EQ(d.ShapeEntries.Count(), 0); }},
      {{"PAGETEXT=1,1,1,1,Q,T"},
       {"1: Invalid PAGETEXT flags <Q>, only E/O are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.TextEntries.Count(), 0); }},
      // An angle that is no integer, or empty, is 0 without a message.
      {{"PAGETEXT=1,1,1,1,,A,12.5", "PAGETEXT=1,1,1,1,O,B,"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.TextEntries.Count(), 2);
         // 12.5 is not rounded or cut to 12; an angle that is no integer counts as none.
         EXPECT_EQ(Text(d, 0)->Angle, 0);
         EXPECT_EQ(Text(d, 1)->Angle, 0);
         EXPECT_EQ(d.TextEntries[1], "O");
       }},
      {{"PAGESHAPE=1,1,1,1,A"}, {WrongDirective("PAGESHAPE", "PAGESHAPE=1,1,1,1,A")}},
  });
}

TEST_F(ChecksTest, PageBreakAndDecorationsStartEmptyOnEveryValidation) {
  // The order of the cases matters: the first fills the page breaks, header and picture, and the
  // second sets none of them, so anything left over would show. The first also expects [K] to be
  // replaced by its value a.
  RunCases({
      {{"[K]=a", "PAGEBREAK=[K]|b|c", "HEADER=,H", "PAGEIMAGE=gone.png"},
       {"4: Missing image file <gone.png>", "4: Invalid image <gone.png>"},
       [](const TDeck& d) { EXPECT_EQ(d.Page.PageBreakValues, QStringLiteral("a|b|c")); }},
      {{"CARDS=1"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.PageBreakValues, "");
         EXPECT_TRUE(d.HeaderLabels.isEmpty());
         EXPECT_EQ(d.Page.PageImageFile, "");
       }},
  });
}
