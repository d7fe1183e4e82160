// Defaults of the pages of RECTANGLE, POLYGON, RHOMBUS, ROUNDRECT, STAR, TRIANGLE, TEXTFONT,
// TRACK, VORONOI and ZOOM that their tables give as a description ("the
// outline colour", "1 pixel", "the first angle", "no lines", "the horizontal
// scale", "the font in force"), which the generic defaults test cannot write
// as a value: each line with the parameter left out is drawn as the line
// with the rule's value written, all in one run of the program.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// At 254 dots per inch one pixel is 0.01 cm.
const QString kDefaultRzCard = QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\n");

// Each entry names a page, states one rule and gives two scripts: the first leaves the parameter
// out or empty, the second writes the value the rule names. An entry that ends in false is a
// contrast: its second script writes some other value, such as STAR's inner angle 0 beside a first
// angle of 20, and the two cards must differ. Without such a pair, an equality would also hold if
// the program ignored the parameter.
QList<TDescribedDefault> DefaultRzClaims() {
  // The written values depend on the card in kDefaultRzCard. One pixel is 2.54 / 254 = 0.01 cm,
  // hence the thickness 0.01; VORONOI's 0.001 cm is a tenth of a pixel, its 0.1 cm ten pixels. On
  // the 4 x 2 cm box, ROUNDRECT's factor 4 gives corners 4 / 4 = 1 cm wide, and 2 / 2 = 1 cm high
  // needs the factor 2. A comma at the end matters: it passes an empty parameter, which can have
  // another default than one left out, as RHOMBUS's fill and TEXTFONT's circle offset (0 against
  // 25) do.
  return {
      {"RECTANGLE", "an empty fill leaves the inside clear", "RECTANGLE=1,0.2,0.2,3.6,1.6,#C0392B,",
       "RECTANGLE=1,0.2,0.2,3.6,1.6,#C0392B,EMPTY"},
      {"POLYGON", "an empty fill leaves the inside clear", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY"},
      {"RHOMBUS", "the fill left out is the outline colour", "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B",
       "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B,#C0392B"},
      {"RHOMBUS", "an empty fill leaves the inside clear", "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B,",
       "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B,EMPTY"},
      {"RHOMBUS", "the thickness left out is 1 pixel", "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B,EMPTY",
       "RHOMBUS=1,0.2,0.2,3.6,1.6,#C0392B,EMPTY,0.01"},
      {"TRIANGLE", "the fill left out is the outline colour", "TRIANGLE=1,0.2,1.8,2,0.2,3.8,1.8,#1F618D",
       "TRIANGLE=1,0.2,1.8,2,0.2,3.8,1.8,#1F618D,#1F618D"},
      {"TRIANGLE", "the thickness left out is 1 pixel", "TRIANGLE=1,0.2,1.8,2,0.2,3.8,1.8,#1F618D,EMPTY",
       "TRIANGLE=1,0.2,1.8,2,0.2,3.8,1.8,#1F618D,EMPTY,0.01"},
      {"STAR", "the fill left out is the outline colour", "STAR=1,1,0.1,1.8,1.8,5,0,45,#7D6608",
       "STAR=1,1,0.1,1.8,1.8,5,0,45,#7D6608,#7D6608"},
      {"STAR", "the inner points' angle left out is the first angle",
       "STAR=1,1,0.1,1.8,1.8,5,20,45,#7D6608,#F4D03F,0.03", "STAR=1,1,0.1,1.8,1.8,5,20,45,#7D6608,#F4D03F,0.03,20"},
      {"STAR", "another inner angle twists the star", "STAR=1,1,0.1,1.8,1.8,5,20,45,#7D6608,#F4D03F,0.03",
       "STAR=1,1,0.1,1.8,1.8,5,20,45,#7D6608,#F4D03F,0.03,0", false},
      {"ROUNDRECT", "the fill left out is the outline colour", "ROUNDRECT=1,0.2,0.2,3.6,1.6,#6C3483",
       "ROUNDRECT=1,0.2,0.2,3.6,1.6,#6C3483,#6C3483"},
      // A 4 x 2 cm box: the factor 5 across gives corners 0.8 cm wide, as high
      // as the factor 2.5 down gives them.
      {"ROUNDRECT", "the corners left out are round, a fifth of the width across",
       "ROUNDRECT=1,0,0,4,2,#6C3483,#D2B4DE,0.05", "ROUNDRECT=1,0,0,4,2,#6C3483,#D2B4DE,0.05,5,2.5"},
      {"ROUNDRECT", "the round height left out keeps the corners round", "ROUNDRECT=1,0,0,4,2,#6C3483,#D2B4DE,0.05,4",
       "ROUNDRECT=1,0,0,4,2,#6C3483,#D2B4DE,0.05,4,2"},
      {"TRACK", "the thickness left out is 1 pixel", "TRACK=1,0.2,1,3.8,1,1,#000000,2,4",
       "TRACK=1,0.2,1,3.8,1,1,#000000,2,4,,0.01"},
      {"TRACKRECT", "the thickness left out is 1 pixel", "TRACKRECT=1,0.2,0.5,3.6,1,1,#000000,2,4",
       "TRACKRECT=1,0.2,0.5,3.6,1,1,#000000,2,4,,0.01"},
      {"VORONOI", "the thickness left out draws no lines between the regions",
       "<C1>=1,1,0.2,0.2,#E74C3C\n<C2>=3,1,0.2,0.2,#F1C40F\nVORONOI=1,0,0,100%,100%,C*,E",
       "<C1>=1,1,0.2,0.2,#E74C3C\n<C2>=3,1,0.2,0.2,#F1C40F\nVORONOI=1,0,0,100%,100%,C*,E,0.001"},
      {"VORONOI", "a thickness draws lines between the regions",
       "<C1>=1,1,0.2,0.2,#E74C3C\n<C2>=3,1,0.2,0.2,#F1C40F\nVORONOI=1,0,0,100%,100%,C*,E",
       "<C1>=1,1,0.2,0.2,#E74C3C\n<C2>=3,1,0.2,0.2,#F1C40F\nVORONOI=1,0,0,100%,100%,C*,E,0.1", false},
      {"TEXTFONT", "the background left out is that of the font in force",
       "FONT=Arial,20,,#1F618D,#F4D03F\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,,#C0392B",
       "FONT=Arial,20,,#1F618D,#F4D03F\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,,#C0392B,#F4D03F"},
      {"TEXTFONT", "an empty background is white",
       "FONT=Arial,20,,#1F618D,#F4D03F\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,,#C0392B,",
       "FONT=Arial,20,,#1F618D,#F4D03F\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,,#C0392B,#FFFFFF"},
      {"TEXTFONT", "the colour left out is that of the font in force",
       "FONT=Arial,20,,#1F618D\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20",
       "FONT=Arial,20,,#1F618D\nTEXTFONT=1,Ab,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,,#1F618D"},
      {"TEXTFONT", "an empty circle offset is 0",
       "TEXTFONT=1,Round text,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,C,#000000,#FFFFFF,,",
       "TEXTFONT=1,Round text,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,C,#000000,#FFFFFF,,0"},
      {"TEXTFONT", "the circle offset left out is 25",
       "TEXTFONT=1,Round text,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,C,#000000,#FFFFFF",
       "TEXTFONT=1,Round text,0,0,100%,100%,CENTER,CENTER,0,100,Arial,20,C,#000000,#FFFFFF,,25"},
      {"ZOOM", "the height left out is the horizontal scale", "ZOOM=50\nRECTANGLE=1,0,0,50%,50%,#000000,#1F618D",
       "ZOOM=50,50\nRECTANGLE=1,0,0,50%,50%,#000000,#1F618D"},
      {"ZOOM", "a height of its own scales the card's height alone", "ZOOM=50\nRECTANGLE=1,0,0,50%,50%,#000000,#1F618D",
       "ZOOM=50,200\nRECTANGLE=1,0,0,50%,50%,#000000,#1F618D", false},
  };
}

}  // namespace

// A rule added to these pages needs one more entry in DefaultRzClaims and no new test. A change of
// the card size or the resolution means working out the written values again, since thicknesses
// and corner factors are tied to them.
TEST(DefaultsRzClaims, DescribedDefaultsDrawAsTheRuleWritten) {
  // The card lines go in once here rather than in each entry, so both scripts of a pair are drawn
  // at the same size and resolution and without a border. That leaves the parameter under test as
  // the one difference between them.
  ExpectDescribedDefaults(DefaultRzClaims(), kDefaultRzCard,
                          FreshScratchFolder(QStringLiteral("defaults_rz_claims")));
}
