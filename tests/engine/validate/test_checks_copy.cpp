#include "ChecksFixture.h"
#include "deck/u_DMData.h"

using plyvane::test::ChecksTest;

TEST_F(ChecksTest, DuplexAddsFrontsAndBacks) {
  // No CARDS line and no page rows to round to: the card count is the deck
  // size plus the DUPLEX cards.
  RunCases({
      {{"DUPLEX=1-10,21"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.DeckSize, 21);
         EXPECT_EQ(d.Script.BorderLimit, 21);
       }},
      // Pages that hold no card are laid out as pages of one: each front
      // is followed by the place of its back, blank without one.
      {{"DUPLEX=1-10,0", "PAGE=0.1,0.1,PORTRAIT,HV"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 29); }},
      {{"DUPLEX=1-10,21,2", "PAGE=0.1,0.1,PORTRAIT,HV"},
       {},
       [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 61); }},
      {{"DUPLEX=1-10,21,x"}, {"1: Invalid expression <x>"}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 21); }},
      {{"DUPLEX=,2"}, {"1: Invalid empty range"}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 2); }},
      {{"DUPLEX=a-,2"}, {"1: Wrong range <a->"}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 2); }},
      {{"DUPLEX=1,2,3,4"}, {WrongDirective("DUPLEX", "DUPLEX=1,2,3,4")}},
      // Quoted ranges joined by "|" are one parameter; the pairs give the cards.
      {{"DUPLEX=\"1-2\"|\"3-4\",5|6", "PAGE=0.1,0.1,PORTRAIT,HV"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Script.DeckSize, 6);
         EXPECT_EQ(d.Script.CardsCount, 6 + 4 + 4);
       }},
      {{"CARDS=5", "DUPLEX=1-5,6", "PAGE=0.1,0.1,PORTRAIT,HV"},
       {},
       [](const TDeck& d) {
         EXPECT_FALSE(d.Script.CardsGiven);
         EXPECT_EQ(d.Script.CardsCount, 6 + 5 + 5);
       }},
  });
}

TEST_F(ChecksTest, DuplexOnAThreeByThreePageFillsWholePagesAndRows) {
  // A4 portrait holds 3 x 3 cards of 6 x 9 cm: 10 fronts become 18, 10
  // backs become 12.
  RunCases({{{"DUPLEX=1-10,21"},
             {},
             [](const TDeck& d) {
               EXPECT_EQ(d.Script.DeckSize, 21);
               EXPECT_EQ(d.Script.CardsCount, 21 + 18 + 12);
             }},
            // A front without a back takes its place on the page of fronts
            // (place 1) and leaves its place of the backs blank: the cards
            // end with the last back, behind the front of place 4 (the end
            // of the second row of backs, place 15), or behind the front of
            // place 2 (the middle of the first row, place 11).
            {{"DUPLEX=21,0", "DUPLEX=1-3,21"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 21 + 15); }},
            {{"DUPLEX=21,0", "DUPLEX=1-2,21"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.CardsCount, 21 + 11); }}});
}

TEST_F(ChecksTest, FoldLinesAreCollectedAndCountedAfterTheLastLine) {
  RunCases({
      {{"FOLD=1-10,21", "FOLD=11-20,22"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.FoldCopies, "1|1");
         EXPECT_TRUE(d.Page.FoldFront.startsWith("1,2,3"));
         EXPECT_EQ(d.Script.DeckSize, 22);
         EXPECT_EQ(d.Script.CardsCount, 22 + 20 + 20);
       }},
      {{"FOLD=1-4,0,2,hv"},
       {},
       [](const TDeck& d) {
         EXPECT_EQ(d.Page.FoldFlags, "HV");
         EXPECT_FALSE(d.Page.FoldHorizontal);  // V wins over H
       }},
      {{"FOLD=1-4,5,1", "PAGE=29.7,21,LANDSCAPE,HV"}, {}, [](const TDeck& d) { EXPECT_TRUE(d.Page.FoldHorizontal); }},
      {{"FOLD=1-4"}, {WrongDirective("FOLD", "FOLD=1-4")}},
  });
}

TEST_F(ChecksTest, CopyCardAndPrint) {
  // PRINT filters the deck's card store.
  deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings()));
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  RunCases({
      {{"COPYCARD=,3"}, {"1: Invalid empty range"}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"COPYCARD=7,1-2,q"},
       {"1: Invalid COPYCARD flags <q>, only F are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 7); }},
      {{"COPYCARD=7,1-2,f"}, {}},
      {{"PRINT= duplex "}, {}, [](const TDeck& d) { EXPECT_TRUE(d.Page.HasDuplex); }},
      {{"PRINT=Fold"}, {}, [](const TDeck& d) { EXPECT_TRUE(d.Page.HasFold); }},
      {{"PRINT=COMPARE"}, {}, [](const TDeck& d) { EXPECT_TRUE(d.Page.PrintCompare); }},
      {{"PRINT=1-3,8"},
       {},
       [](const TDeck& d) {
         ASSERT_NE(d.Store(), nullptr);
         EXPECT_EQ(d.Store()->FilterRange(), "1-3,8");
         EXPECT_EQ(d.Script.DeckSize, 0);  // printed cards are not deck cards
       }},
      {{"PRINT=abc"}, {"1: Wrong range <abc>"}},
  });
}
