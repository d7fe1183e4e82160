// A CARDS line fixes the cards built; a range that names a card past it
// makes the deck larger but builds nothing more, which validation says on
// the line whose range names the highest card.
#include "ValidateFixture.h"

using plyvane::test::ValidateTest;

TEST_F(ValidateTest, CardsNamedPastTheCardsCountAreWarnedOnTheNamingLine) {
  struct Case {
    const char* script;
    const char* warning;  // null: none
  } cases[] = {
      {"CARDS=3\nRECTANGLE=1-6,0,0,1,1,#000000", "2: Warning - cards 4-6 are named but not built: CARDS gives 3 cards"},
      {"CARDS=3\nRECTANGLE=1-2,0,0,1,1,#000000\nCIRCLE=4,0,0,1,1,#000000",
       "3: Warning - card 4 is named but not built: CARDS gives 3 cards"},
      // The line that names the highest card, wherever the CARDS line stands.
      {"RECTANGLE=1-5,0,0,1,1,#000000\nCIRCLE=1-7,0,0,1,1,#000000\nLINE=2,0,0,1,1,#000000\nCARDS=1",
       "2: Warning - cards 2-7 are named but not built: CARDS gives 1 card"},
      {"CARDS=3\nRECTANGLE=1-3,0,0,1,1,#000000", nullptr},
      {"RECTANGLE=1-6,0,0,1,1,#000000", nullptr},
      // A CARDS line that is no number is undone: the ranges give the cards.
      {"CARDS=3\nCARDS=x\nRECTANGLE=1-6,0,0,1,1,#000000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const QStringList log = Validate(QString::fromUtf8(c.script));
    const QStringList warnings = log.filter(QStringLiteral("named but not built"));
    if (c.warning)
      EXPECT_EQ(warnings, QStringList{QString::fromUtf8(c.warning)}) << log.join(u'\n').toStdString();
    else
      EXPECT_TRUE(warnings.isEmpty()) << log.join(u'\n').toStdString();
    // A warning only: the deck stays valid and nothing is marked in error.
    EXPECT_TRUE(DeckValid());
  }
}
