// Shape directives in whole builds: what carries from card to card and what
// a seed reproduces.
#include "../cardloop/BuildFixture.h"

namespace {

// The build fixture with the program's own handlers in place of its stand-ins.
class ShapeBuild : public plyvane::test::BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    engine.SetDispatchTable(nullptr);
  }
  // A 40 x 30 pixel card (0.4 x 0.3 cm at 254 dpi: 0.01 cm is one pixel).
  void BuildCards(const QStringList& lines) {
    ASSERT_TRUE(Build(QStringList{"CARDS=2", "CARDSIZE=0.4,0.3", "DPI=254"} + lines));
  }
};

TEST_F(ShapeBuild, CorrectionIsPerCardWhileEdgeCarriesOver) {
  BuildCards({"RECTANGLE=1-2,0.02,0.02,0.1,0.1,#FF0000", "CORRECTION=1,OFF", "EDGE=1,NULL",
              "RECTANGLE=1-2,0.2,0.02,0.1,0.1,#0000FF,#00FF00"});
  ASSERT_FALSE(Card(1).isNull());
  ASSERT_FALSE(Card(2).isNull());
  // Card 1: the red square with CORRECTION on covers x = 12.
  EXPECT_EQ(Pixel(1, 12, 5), 0xFF0000u);
  // Card 2 starts with EDGE NULL from card 1: the red square has no outline
  // and the fill alone stops before x = 12; the green one has no blue edge.
  EXPECT_EQ(Pixel(2, 11, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(2, 12, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(2, 20, 5), 0x00FF00u);
  // Without an outline the green fill shows CORRECTION: off on card 1 (the
  // fill stops at x = 28), back on at card 2 (it reaches x = 29).
  EXPECT_EQ(Pixel(1, 29, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(2, 29, 5), 0x00FF00u);
}

TEST_F(ShapeBuild, SameSeedGivesTheSameCards) {
  const QStringList lines = {"RECTANGLE=,0,0,0.4,0.3,#000000#FFFFFF&3",
                             "ELLIPSE=,0.05,0.05,0.3,0.2,#FF0000#00FF00#0000FF%50ç",
                             "POLYGON=,0,0,0.4,0.3,6,0,#000000,EMPTY,0.01,,,,,,,,a"};
  BuildCards(QStringList{"SEED=42"} + lines);
  const QImage first = Card(2);
  ASSERT_FALSE(first.isNull());
  BuildCards(QStringList{"SEED=42"} + lines);
  EXPECT_EQ(Card(2), first);
  BuildCards(QStringList{"SEED=43"} + lines);
  EXPECT_NE(Card(2), first);
}

// A range held in a label reaches the line written out in quotes ("1,2"):
// the line's range, the colour it picks from a "|" sequence and the turn of
// its box about a named point are read the same on every card: the cards of
// the range are drawn, each in its own colour, the others are not.
TEST_F(ShapeBuild, ARangeHeldInALabelAndATurnPointReadTheSameOnEveryCard) {
  ASSERT_TRUE(Build({"CARDS=4", "CARDSIZE=0.4,0.3", "DPI=254", "[x]=RANGEREP(1-2,2)",
                     "RECTANGLE=[x],0.02,0.02,0.1,0.1,#FF0000|#00FF00",
                     "RECTANGLE=[x],0.2,0.1,0.1,0.05,#0000FF,#0000FF,0,90@TL"}));
  const QRgb colours[] = {0xFF0000u, 0x00FF00u, 0xFFFFFFu, 0xFFFFFFu};
  for (int card = 1; card <= 4; ++card) {
    const bool drawn = card <= 2;
    EXPECT_EQ(Pixel(card, 5, 5), colours[card - 1]) << card;
    // The blue box turned a quarter clockwise about its top left corner.
    EXPECT_EQ(Pixel(card, 17, 17), drawn ? 0x0000FFu : 0xFFFFFFu) << card;
    EXPECT_EQ(Pixel(card, 25, 12), 0xFFFFFFu) << card;
  }
}

}  // namespace
