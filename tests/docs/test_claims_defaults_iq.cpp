// Defaults of the pages of MANDALA, ORIGIN, PIE and POLYGON that their
// tables give as a description ("a tenth of the box width", "the horizontal
// scale", "the card width", "the outline colour", "1 pixel", "the number of
// sides"), which the generic defaults test cannot write as a value: each
// line with the parameter left out (or empty) is drawn as the line with the
// rule's value written, all in one run of the program.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// At 254 dots per inch one pixel is 0.01 cm.
const QString kDefaultIqCard = QStringLiteral("CARDSIZE=4,2\nCARDS=1\nDPI=254\nBORDER=NONE\n");

QList<TDescribedDefault> DefaultIqClaims() {
  return {
      // A 4 cm box is 400 pixels wide: its tenth is 0.4 cm, its fifth 0.8 cm.
      {"MANDALA", "the widths and lengths left out are 1 and 5 pixels and a tenth and a fifth of the box width",
       "SEED=7\nMANDALA=1,0,0,4,2", "SEED=7\nMANDALA=1,0,0,4,2,8,16,32,0.01,0.05,0.4,0.8"},
      {"MANDALA", "empty widths and lengths take the same values", "SEED=7\nMANDALA=1,0,0,4,2,8,16,32,,,,",
       "SEED=7\nMANDALA=1,0,0,4,2,8,16,32,0.01,0.05,0.4,0.8"},
      {"MANDALA", "longer steps draw another ornament", "SEED=7\nMANDALA=1,0,0,4,2",
       "SEED=7\nMANDALA=1,0,0,4,2,8,16,32,0.01,0.05,0.4,1.6", false},
      {"ORIGIN", "the vertical scale left out is the horizontal scale",
       "ORIGIN=1,0,0,50\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D",
       "ORIGIN=1,0,0,50,50\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D"},
      {"ORIGIN", "a vertical scale of its own scales the heights alone",
       "ORIGIN=1,0,0,50\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D",
       "ORIGIN=1,0,0,50,200\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D", false},
      {"ORIGIN", "the vertical scale left out scales plain lengths as the horizontal one",
       "ORIGIN=1,0,0,50\nRECTANGLE=1,0.5,0.5,2,1,#000000,#1F618D",
       "ORIGIN=1,0,0,50,50\nRECTANGLE=1,0.5,0.5,2,1,#000000,#1F618D"},
      {"ORIGIN", "the reference width left out is the card width",
       "ORIGIN=1,0,0,100,100\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D",
       "ORIGIN=1,0,0,100,100,4\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D"},
      {"ORIGIN", "the reference height left out is the card height",
       "ORIGIN=1,0,0,100,100,3\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D",
       "ORIGIN=1,0,0,100,100,3,2\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D"},
      {"ORIGIN", "another reference width draws otherwise",
       "ORIGIN=1,0,0,100,100\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D",
       "ORIGIN=1,0,0,100,100,3\nRECTANGLE=1,10%,10%,50%,50%,#000000,#1F618D", false},
      {"PIE", "the fill left out is the outline colour", "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B",
       "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B,#C0392B"},
      {"PIE", "the thickness left out is 1 pixel", "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B,EMPTY",
       "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B,EMPTY,0.01"},
      {"PIE", "a thicker outline draws otherwise", "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B,EMPTY",
       "PIE=1,0.2,0.2,3.6,1.6,0,120,#C0392B,EMPTY,0.1", false},
      {"POLYGON", "the fill left out is the outline colour", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,#C0392B"},
      {"POLYGON", "the thickness left out is 1 pixel", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.01"},
      {"POLYGON", "an empty thickness is 1 pixel", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.01"},
      {"POLYGON", "an empty start side is the first side", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,,4",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,1,4"},
      {"POLYGON", "an empty end side is the number of sides", "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,2,",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,2,6"},
      {"POLYGON", "an end side of its own stops the outline there",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,2,",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,2,4", false},
      {"POLYGON", "start and end sides left out draw every side",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05",
       "POLYGON=1,0.2,0.2,3.6,1.6,6,0,#C0392B,EMPTY,0.05,1,6"},
  };
}

}  // namespace

TEST(DefaultsIqClaims, DescribedDefaultsDrawAsTheRuleWritten) {
  ExpectDescribedDefaults(DefaultIqClaims(), kDefaultIqCard,
                          FreshScratchFolder(QStringLiteral("defaults_iq_claims")));
}
