/*
 * Checks how a deck turns range texts into card numbers: shifting by an offset, finding the
 * highest card, pairing fronts with backs, choosing the pairing mode, limiting what is rendered
 * and joining label items. The tests set state on the deck or its Ranges() and then ask OwnLine(),
 * which works from that state, so the offset or base range must be set before the call. Expected
 * lists are compared as text, so order and repeats count.
 */
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"

using decktest::FakeHost;
using decktest::NewDeck;

TEST(DeckRanges, RangeOffset) {
  struct Case {
    int offset;
    const char* range;
    // In "3#2" the first number is the start and the second the count, giving 3,4; the offset of
    // -1 makes that 2,3.
    const char* result;
  } cases[] = {
      {10, "1-3", "11,12,13"}, {0, "1-3", "1-3"},  // without an offset the text stays unexpanded
      {0, "{1+1}-3", "2-3"},                       // but labels and expressions are substituted
      {5, "x,2", "7"},                             // items that are no numbers are dropped
      {-1, "3#2", "2,3"},      {5, "", ""},
  };
  for (const Case& c : cases) {
    auto deck = NewDeck();
    deck->Ranges().RangeOffset = c.offset;
    EXPECT_EQ(deck->OwnLine().ApplyRangeOffset(QString::fromLatin1(c.range)), c.result) << c.range;
  }
}

TEST(DeckRanges, HighestCard) {
  struct Case {
    const char* range;
    // "3#4" covers 3,4,5,6, so 6 is the highest; order does not matter ("5-2" gives 5), and text
    // without a card gives 0.
    int highest;
  } cases[] = {
      {"5-2", 5}, {"3#4", 6}, {"7,x", 7}, {"", 0}, {"1-4$AB>BA", 4}, {"2 9", 9}, {"{2*5}", 10},
  };
  auto deck = NewDeck();
  for (const Case& c : cases)
    EXPECT_EQ(deck->OwnLine().HighestCard(QString::fromLatin1(c.range)), c.highest) << c.range;
}

TEST(DeckRanges, FrontAndBackPairs) {
  struct Case {
    const char* fronts;
    const char* backs;
    // How often each front is repeated, per group split by "|": with "1-2|3" and "1|3", cards 1
    // and 2 appear once and card 3 three times. The shorter side is cycled to match the longer,
    // and an empty count acts as 1.
    const char* counts;
    const char* frontList;
    const char* backList;
  } cases[] = {
      {"1-4", "5", "2", "1,1,2,2,3,3,4,4", "5,5,5,5,5,5,5,5"},
      {"1", "2-3", "1", "1,1", "2,3"},
      {"1|2", "3|4", "", "1,2", "3,4"},
      {"1-2|3", "9", "1|3", "1,2,3,3,3", "9,9,9,9,9"},
      // Lists without cards pair nothing instead of dividing by zero.
      {"", "", "", "", ""},
      {"1-3", "", "1", "", ""},
      {"", "1-3", "1", "", ""},
  };
  for (const Case& c : cases) {
    auto deck = NewDeck();
    QString front, back;
    deck->OwnLine().PairRanges(QString::fromLatin1(c.fronts), QString::fromLatin1(c.backs),
                               QString::fromLatin1(c.counts), front, back);
    EXPECT_EQ(front, c.frontList) << c.fronts << " / " << c.backs;
    EXPECT_EQ(back, c.backList) << c.fronts << " / " << c.backs;
  }
  auto deck = NewDeck();
  // The offset shifts both sides before pairing, so the single back 3 becomes 13 and is repeated
  // for fronts 11 and 12.
  deck->Ranges().RangeOffset = 10;
  QString front, back;
  deck->OwnLine().PairRanges(QStringLiteral("1-2"), QStringLiteral("3"), QStringLiteral("1"), front, back);
  EXPECT_EQ(front, "11,12");
  EXPECT_EQ(back, "13,13");
}

TEST(DeckRanges, SequencePairingAndRenderRange) {
  auto deck = NewDeck();
  deck->LoadLines(QStringLiteral("TEXT=1-3,[A]\nTEXT=1-3,LABELRANGE(x)"));
  // At 0 the answer depends on the line, and an index past the last line gives false; 1 and 2
  // override what the line itself would give.
  deck->Ranges().BaseRange = 0;
  EXPECT_FALSE(deck->OwnLine().SequenceByDeck(0));
  EXPECT_TRUE(deck->OwnLine().SequenceByDeck(1));
  EXPECT_FALSE(deck->OwnLine().SequenceByDeck(5));
  deck->Ranges().BaseRange = 1;
  EXPECT_TRUE(deck->OwnLine().SequenceByDeck(0));
  deck->Ranges().BaseRange = 2;
  EXPECT_FALSE(deck->OwnLine().SequenceByDeck(1));

  EXPECT_TRUE(deck->InRenderRange(7));
  deck->SetDeckSize(5);
  deck->SetRenderRange(QStringLiteral("2-3"));
  EXPECT_FALSE(deck->InRenderRange(1));
  EXPECT_TRUE(deck->InRenderRange(3));

  FakeHost host;
  // Followed only now, so the earlier render range is not among the recorded calls. Each setter
  // reports at once: the first call still shows the old last card, 1.
  host.Follow(*deck);
  deck->SetFirstCard(2);
  deck->SetLastCard(4);
  EXPECT_EQ(host.calls, (QStringList{"range 2-1", "range 2-4"}));
}

TEST(DeckRanges, LabelSequences) {
  auto deck = NewDeck();
  deck->OwnLine().AppendLabelItem(QStringLiteral("[L]"), QStringLiteral("a"));
  EXPECT_TRUE(deck->OwnLine().HasLabel(QStringLiteral("[l]")));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[L]")), "a");
  // A second item under the same label is added after "|" instead of replacing the first.
  deck->OwnLine().AppendLabelItem(QStringLiteral("[L]"), QStringLiteral("b"));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[L]")), "a|b");
  EXPECT_FALSE(deck->OwnLine().HasLabel(QStringLiteral("[M]")));
  EXPECT_EQ(deck->OwnLine().GetLabelValue(QStringLiteral("[M]")), QString());
}

