// Colour names, "#RGB", "rgb(...)" and lengths with a unit in directive lines.
#include "ChecksFixture.h"

using plyvane::test::ChecksTest;

TEST_F(ChecksTest, ColourFormsAndUnitLengthsAreAcceptedWhereTheyFit) {
  RunCases({
      // Accepted: the new forms, mixed with today's.
      {{"RECTANGLE=1,0,0,5,5,red,CornflowerBlue"}, {}},
      {{"RECTANGLE=1,0.5cm,5mm,1in,72pt,#0F0,rgba(255 0 0 / 50%),10px"}, {}},
      {{"ELLIPSE=1,0,0,50%,2cm,Blue (Alice),transparent"}, {}},
      {{"ROUNDRECT=1,0,0,5,5,navy|teal,EMPTY|rgb(1 2 3)"}, {}},
      {{"LINE=1,0,0,1in,1in,#FF0000#0000FF@90,2px"}, {}},
      {{"TEXT=1,Hi,0,0,2cm,1cm"}, {}},
      {{"UNIT=MM", "CARDSIZE=2.5in,3.5in"},
       {},
       [](const TDeck& d) {
         EXPECT_NEAR(d.Geometry.CardWidth, 6.35, 1e-9);
         EXPECT_NEAR(d.Geometry.CardHeight, 8.89, 1e-9);
       }},
      {{"DPI=100", "CANVASSIZE=200px,1in+2cm"},
       {},
       [](const TDeck& d) {
         EXPECT_NEAR(d.Geometry.CanvasWidth, 5.08, 1e-9);
         EXPECT_NEAR(d.Geometry.CanvasHeight, 4.54, 1e-9);
       }},
      // Today's forms unchanged.
      {{"RECTANGLE=1,0,0,5,5,#FF0000,#00FF00|EMPTY,1"}, {}},
      {{"RECTANGLE=1,PT,0,5,5,#LLLLLL"}, {}},
      // Nonsense is refused with the line.
      {{"RECTANGLE=1,0,0,5,5,reddish"}, {"1: Invalid color <reddish>"}},
      {{"RECTANGLE=1,0,0,5,5,#000000,rgba(300 0 0 / 1)"}, {"1: Invalid color | keyword <rgba(300 0 0 / 1)>"}},
      // Alpha only where the drawing blends: the fill, not the border.
      {{"RECTANGLE=1,0,0,5,5,rgba(0 0 0 / 0.5)"}, {"1: Invalid color <rgba(0 0 0 / 0.5)>"}},
      {{"RECTANGLE=1,0,0,5,5,transparent"}, {"1: Invalid color <transparent>"}},
      // "#RRGGBBAA" on a shape's outline: the shape stays, its outline drawn
      // solid; where nothing blends it is refused.
      {{"RECTANGLE=1,0,0,5,5,#ff000080,#ff000080"},
       {"1: Warning: an outline is drawn solid, the opacity of <#ff000080> is left out"}},
      {{"STAR=1,0,0,5,5,5,0,0.5,#00FF00|#FF000040,EMPTY"},
       {"1: Warning: an outline is drawn solid, the opacity of <#00FF00|#FF000040> is left out"}},
      {{"POLY=1,0,0,#FF000080"}, {"1: Warning: an outline is drawn solid, the opacity of <#FF000080> is left out"}},
      {{"RECTANGLE=1,0,0,5,5,#FF0000FF,#FF000080"}, {}},
      // A gradient draws its stops solid: an eight-digit stop that is not
      // opaque is warned of, on an outline, a fill or a text's colour.
      {{"RECTANGLE=1,0,0,5,5,#000000,#FF000080#0000FF80@90"},
       {"1: Warning: a gradient is drawn solid, the opacity of <#FF000080#0000FF80@90> is left out"}},
      {{"ELLIPSE=1,0,0,5,5,#00FF00#ff0000c0,EMPTY"},
       {"1: Warning: a gradient is drawn solid, the opacity of <#00FF00#ff0000c0> is left out"}},
      {{"RECTANGLE=1,0,0,5,5,#000000,#FF0000|#FF000080@360"},
       {"1: Warning: a gradient is drawn solid, the opacity of <#FF0000|#FF000080@360> is left out"}},
      {{"TEXT=1,Hi,0,0,2cm,1cm", "FONT=Arial,12,,#FF000080#0000FF"},
       {"2: Warning: a gradient is drawn solid, the opacity of <#FF000080#0000FF> is left out"}},
      {{"RECTANGLE=1,0,0,5,5,#000000,#FF0000FF#0000FF@90"}, {}},
      {{"LINE=1,0,0,1,1,#FF000080"}, {"1: Invalid color <#FF000080>"}},
      {{"RECTANGLE=1,2qx,0,5,5,#000000"}, {"1: Invalid expression <2qx>"}},
      {{"RECTANGLE=1,0,0,1.2.3mm,5,#000000"}, {"1: Invalid expression <1.2.3mm>"}},
      {{"CARDSIZE=2.5inch,3"}, {"1: Invalid expression <2.5inch>"}},
  });
}
