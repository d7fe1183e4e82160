/*
 * Feeds rows of script lines for EDGE, BRUSH and the colour directives through validation. A row
 * given to RunCases holds the lines of one deck, the messages expected for them and, where needed,
 * a check of the resulting deck. The number before a message's colon is the script line it belongs
 * to. A wrong parameter count is expected to give one message about the whole line, in place of
 * messages about single parameters.
 */
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

namespace {

// The expected messages quote this text whole, so a style added to the check must be added here in
// the same position.
const char* const kEdgeStyles = "SOLID/INSIDE/DOT/DASH/DASHDOT/DASHDOTDOT/NULL/CUSTOM";

}  // namespace

// The style is quoted in upper case and a sequence is not split for it, so dash|dot is refused
// although both items are styles. CUSTOM wants its pattern parameter present, but that may be
// empty: "custom" fails and "custom," passes.
TEST_F(ChecksTest, EdgeStylesPatternsTipsAndJoins) {
  RunCases({
      {{"EDGE=1,dash"}, {}},
      {{"EDGE=1,dash|dot"}, {QStringLiteral("1: Invalid style <DASH|DOT>, only %1 are accepted").arg(kEdgeStyles)}},
      {{"EDGE=1,custom"}, {"1: You must specify a custom edge pattern"}},
      {{"EDGE=1,custom,"}, {}},
      {{"EDGE=1,CUSTOM,o d|s,round,miter"}, {}},
      {{"EDGE=1,CUSTOM,ox"}, {"1: Invalid pattern <ox>, only O/D/S are accepted"}},
      // An invalid style does not stop the check of the tip and join.
      {{"EDGE=1,wavy,,pointy,"},
       {QStringLiteral("1: Invalid style <WAVY>, only %1 are accepted").arg(kEdgeStyles),
        "1: Invalid tip <POINTY>, only ROUND/SQUARE/FLAT are accepted"}},
      {{"EDGE=1,solid,,,knot"}, {"1: Invalid join <KNOT>, only ROUND/BEVEL/MITER are accepted"}},
      {{"EDGE=1,solid,,,,"}, {WrongDirective("EDGE", "EDGE=1,solid,,,,")}},
  });
}

// With SOLID the odd flags ZZZ go unreported, while CUSTOM reports ZQ. One missing image gives two
// messages, and the refused line is turned into a comment by a leading apostrophe.
TEST_F(ChecksTest, BrushChecksItsImageAndFlagsOnlyWhenCustom) {
  RunCases({
      {{"BRUSH=1,solid,,,,ZZZ"}, {}},
      {{"BRUSH=1,CUSTOM,tex.png,1,1,ZQ"},
       {"1: Missing image file <tex.png>", "1: Invalid image <tex.png>",
        "1: Invalid BRUSH flags <ZQ>, only A/R/T/P are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.Lines[0].left(1), "'"); }},
      {{"BRUSH=1,custom"}, {"1: You must specify a custom brush image, width and height"}},
      {{"BRUSH=1,stripes,,x"},
       {"1: Invalid style <STRIPES>, only SOLID/DIAGLEFT/DIAGRIGHT/CROSS/SQUARE/HORIZONTAL/VERTICAL/CUSTOM are "
        "accepted"}},
      {{"BRUSH=1,SOLID,x"}, {WrongDirective("BRUSH", "BRUSH=1,SOLID,x")}},
  });
}

// COLORCHANGE takes a pair such as #00FF00@#0000FF only as its seventh parameter, the new colour;
// as the sixth it is refused.
TEST_F(ChecksTest, ColourDirectives) {
  RunCases({
      {{"GRADIENTS=1,1,45,np,0,0,#FF0000,1,0,0,map"}, {}},
      {{"GRADIENTS=1,1,45,np,0"}, {WrongDirective("GRADIENTS", "GRADIENTS=1,1,45,np,0")}},
      {{"GRADIENTS=1,x,1|2,K"},
       {"1: Invalid expression <x>", "1: Invalid expression <1|2>",
        "1: Invalid GRADIENTS flags <K>, only N/F/M/A/P/D are accepted"}},
      {{"COLOR=1,,"}, {}},
      {{"COLOR=1,#FF0000,50"}, {"1: Invalid Brightness/Contrast/Saturation <50>"}},
      {{"COLOR=1,#FF0000,&50"}, {}},
      {{"COLORCHANGE=1,0,0,0,1,#FF0000,#00FF00"}, {"1: Warning - element's width equal to zero"}},
      {{"COLORCHANGE=1,0,0,1,1,#FF0000@#00FF00,#00FF00"}, {"1: Invalid color <#FF0000@#00FF00>"}},
      {{"COLORCHANGE=1,0,0,1,1,#FF0000,#00FF00@#0000FF,5,s,mask.png,schema,,"}, {"1: Invalid integer expression <>"}},
      {{"COLORCHANGE=1,0,0,1,1,#FF0000,#00FF00,1|2,K"},
       {"1: Invalid integer expression <1|2>",
        "1: Invalid COLORCHANGE flags <K>, only S/V/H/R/L/B/I/N/C/A/P/O/D are accepted"}},
      {{"COLORS=1,+10,,#FF0000,>,kk"}, {"1: Invalid color <kk>"}},
      {{"COLORS=1,a,b,c,d,e,f"}, {WrongDirective("COLORS", "COLORS=1,a,b,c,d,e,f")}},
      {{"CHROMAKEY=topleft,5"}, {}},
      {{"CHROMAKEY=center,"}, {"1: Invalid expression <>"}},
      {{"CHROMAKEY=#FF0000,zz?"}, {}},  // the level of a colour is not checked
      {{"CHROMAKEY=blue"}, {}},  // a colour name
      {{"CHROMAKEY=bluish"}, {"1: Invalid parameter <BLUISH>"}},
      {{"CHROMAKEY=a,b,c"}, {WrongDirective("CHROMAKEY", "CHROMAKEY=a,b,c")}},
  });
}
