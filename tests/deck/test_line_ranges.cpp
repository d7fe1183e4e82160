// The card range of a directive line is read once per line and text for the
// whole build: a card's test of it does not grow with the range's length.
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_Function_Range.h"

using decktest::NewDeck;

TEST(DeckLineRanges, CardRangesAnswerAsTheRangeTextDoes) {
  const char* ranges[] = {"",  "1-3", "5-2",       "3#4",         "7,x", "-1",         "2 9",     "1-4$AB>BA",
                          "0", "4,4", "3-3,1,2-2", "8-9,1-2,3-4", "12",  "2147483647", "{1+1}-3", "1#0"};
  for (const char* r : ranges) {
    const QString range = QString::fromLatin1(r);
    const TCardRange cards(range);
    for (int card = -2; card <= 14; ++card)
      EXPECT_EQ(cards.Contains(card, 10), IsCardInRange(range, card, 10)) << r << " card " << card;
    EXPECT_EQ(cards.Contains(2147483647, 10), IsCardInRange(range, 2147483647, 10)) << r;
  }
}

TEST(DeckLineRanges, ALineRangeIsReadOncePerLineAndText) {
  auto deck = NewDeck();
  // A range as a label holds it after RANGEREP(1-500,2): 1,1,2,2,...
  QStringList items;
  for (int i = 1; i <= 500; ++i) items << QString::number(i) << QString::number(i);
  const QString held = items.join(u',');
  for (int card = 1; card <= 1000; ++card) {
    const TLineContext::TLineRange read = deck->OwnLine().ReadLineRange(4, held);
    ASSERT_TRUE(read.Cards);
    EXPECT_EQ(read.Text, held);
    EXPECT_EQ(read.Cards->Contains(card, 1000), card <= 500) << card;
  }
  EXPECT_EQ(deck->LineRangeReadings(), 1);

  // Another text of the line, or another range offset, is read anew.
  deck->OwnLine().ReadLineRange(4, QStringLiteral("1-3"));
  EXPECT_EQ(deck->LineRangeReadings(), 2);
  deck->Ranges().RangeOffset = 10;
  EXPECT_EQ(deck->OwnLine().ReadLineRange(4, QStringLiteral("1-3")).Text, QStringLiteral("11,12,13"));
  EXPECT_EQ(deck->LineRangeReadings(), 3);
  deck->Ranges().RangeOffset = 0;

  // A braced expression may read otherwise on every card: never kept.
  for (int card = 1; card <= 3; ++card) {
    const TLineContext::TLineRange read = deck->OwnLine().ReadLineRange(5, QStringLiteral("{1+1}-3"));
    EXPECT_EQ(read.Text, QStringLiteral("2-3"));
    EXPECT_TRUE(read.Cards->Contains(2, 10));
  }
  EXPECT_EQ(deck->LineRangeReadings(), 6);
}
