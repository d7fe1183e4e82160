/*
 * Tests the small language that names sets of cards: commas or blanks separate items, "a-b" is a
 * span, "a#n" is n cards from a, and "$" adds a permutation pattern. Expansion into a list is the
 * basis, and the other tests cover what is asked of such a range: validity, membership, count,
 * position, compact form and parts. Listing is capped at MaxRangeCards, while membership and
 * counting still give answers beyond the cap.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_Function_Range.h"

namespace {

// Joins the expanded items into one text, so that number, order and empty items are all compared
// at once.
QString Expanded(const QString& range, bool ascending = false) {
  return ExpandRange(range, ascending).ToQStringList().join(QLatin1Char('|'));
}

}  // namespace

TEST(Range, ExpandsItems) {
  struct Case {
    QString range;
    bool ascending;
    QString cards;  // joined by "|" so that items with commas would show
  } cases[] = {
      {"", false, ""},
      {"1-3,5,7#2", false, "1|2|3|5|7|8"},
      {"5-3", false, "5|4|3"},
      {"5-3", true, "3|4|5"},
      {"5#0", false, "5|4"},
      {"5#0", true, "4|5"},
      {"5#1", false, "5"},
      {"1 - 3", false, "1|-|3"},  // blanks separate items
      {"-1", false, "-1"},
      {"1-", false, "1-"},
      {"a,{x},{1}-3", false, "a|{x}|{1}-3"},
      {"1-2-", false, "1-2-"},
      {"2-4#2", false, "2-4#2"},  // "#" is read first, and "2-4" is no number
      {"3--1", false, "3|2|1|0|-1"},
      {"1,,2", false, "1||2"},
      {",a", false, "|a"},  // a leading comma gives an empty item
  };
  // "7#2" runs from 7 to 7+2-1 = 8. By the same sum "5#0" runs from 5 to 4, which is a falling
  // span and gives two cards, not none. The ascending flag turns falling spans round. Items that
  // are neither span nor count are kept as they stand.
  for (const Case& c : cases) EXPECT_EQ(Expanded(c.range, c.ascending), c.cards) << c.range.toStdString();
}

TEST(Range, HugeSpansAreCappedNotExpanded) {
  // Expanding these fully would take gigabytes; listing stops at the cap and
  // membership is decided arithmetically.
  EXPECT_EQ(ExpandRange(QStringLiteral("1-999999999"), false).Count(), MaxRangeCards);
  // The last card would be 2147483647 + 2147483647 - 1, beyond a 32-bit int, so the end must be
  // worked out in a wider type.
  EXPECT_EQ(ExpandRange(QStringLiteral("2147483647#2147483647,1"), true).Count(), MaxRangeCards);
  EXPECT_EQ(ExpandRange(QStringLiteral("-2147483648--2147483648"), false).Count(), 1);  // no "#" or pair: kept
  EXPECT_TRUE(IsCardInRange(QStringLiteral("1-999999999"), 999999998, 1000000000));
  EXPECT_TRUE(RangeHasNumber(QStringLiteral("1-999999999"), 500000000));
  // 999999999 cards from the span and one for the 5, counted past the cap.
  EXPECT_EQ(CountRangeItems(QStringLiteral("1-999999999,5")), 1000000000);
  // The second item alone already counts 2147483647, so the total is held at the largest int and
  // does not turn negative.
  EXPECT_EQ(CountRangeItems(QStringLiteral("-2147483647#-2147483647,1-2147483647")), 2147483647);
  EXPECT_TRUE(IsCardInRange(QStringLiteral("2147483647#2147483647"), 2147483647, 2147483647));
  // A wrapped end would make this span run down through the small numbers and wrongly take in 5.
  EXPECT_FALSE(IsCardInRange(QStringLiteral("2147483647#2147483647"), 5, 10));
  EXPECT_EQ(CompactRange(QStringLiteral("1-999999999")), QStringLiteral("1-100000"));
  // The pattern doubles each card, yet the result still stops at the cap; commas plus one is the
  // number of cards.
  EXPECT_EQ(PermuteRange(QStringLiteral("1-999999999"), QStringLiteral("A>AA")).count(QLatin1Char(',')) + 1,
            MaxRangeCards);
}

TEST(Range, ValidRanges) {
  struct Case {
    QString range;
    bool valid;
  } cases[] = {
      {"", true},
      {"-1", true},
      {"1-3,5,7#2", true},
      {"1 - 3", true},
      {"-3", false},
      {"3-", false},
      {"1-2-", true},  // only the first "-" is tested for being last
      {"a", false},
      {"1;2", false},
      {"{x}", true},
      {"1-9$AB>BA", true},
      {"1-100000", true},
      {"1-100001", false},                // past the cap
      {"1-50000,50001-100000,7", false},  // counted over all items
      {"1-999999999", false},
      {"1#100000", true},
      {"4#-1", true},
      {"2#", false},  // a "#" item needs its first card and its count
      {"#2", false},
      {"1,#2", false},
      {"2 #3", false},
      {"2#3#4", false},
      {"1#2-3", false},
      {"1-999999999$AB>BA", false},
      {"{n}-999999999", true},  // labels are substituted before it is listed
  };
  // The cap is inclusive and applies to the sum of the items: 50000 + 50000 is accepted, and the
  // extra 7 makes 100001 and fails. "1#100000" has exactly the allowed number of cards.
  for (const Case& c : cases) EXPECT_EQ(IsValidRange(c.range), c.valid) << c.range.toStdString();
}

TEST(Range, CardMembership) {
  struct Case {
    QString range;
    int card;
    int highest;
    bool inside;
  } cases[] = {
      {"", 0, 10, false},         {"", 10, 10, true},    {"", 11, 10, false},    {"  ", 3, 10, true},
      {"-1", 1, 10, false},       {"-1", 0, 10, false},  {"2#3", 4, 10, true},   {"2#3", 5, 10, false},
      {"7-5", 6, 10, true},       {"7-5", 8, 10, false}, {"1 - 3", 2, 10, true}, {"1, 3", 3, 10, true},
      {"5#0", 4, 10, true},       {"a,3", 3, 10, true},  {"{x}", 1, 10, false},  {"2-1$AB>BA", 1, 10, true},
      {"1-4$AB>A", 2, 10, false},  // the pattern drops every second card
  };
  // An empty or blank range means every card from 1 to the highest, so 0 and 11 are outside when
  // the highest is 10. "-1" holds no card at all.
  for (const Case& c : cases) {
    EXPECT_EQ(IsCardInRange(c.range, c.card, c.highest), c.inside) << c.range.toStdString() << " card " << c.card;
  }
  EXPECT_TRUE(RangeHasNumber(QStringLiteral("3-1,9"), 2));
  EXPECT_TRUE(RangeHasNumber(QStringLiteral("3-1,9"), 9));
  EXPECT_FALSE(RangeHasNumber(QStringLiteral("3-1,9"), 4));
  // Three from the span, one for the item that is no number, and two from "5#2".
  EXPECT_EQ(CountRangeItems(QStringLiteral("1-3,a,5#2")), 6);
}

TEST(Range, Permutations) {
  struct Case {
    QString range;
    QString pattern;
    QString result;
  } cases[] = {
      {"1-6", "AB>BA", "2,1,4,3,6,5"},
      {"1-6", "ABC>CCA", "3,3,1,6,6,4"},
      {"1-5", "AB>BA", "2,1,4,3,5"},  // index 4 stays empty and is skipped
      {"1-4", "ab > ba", "2,1,4,3"},  // letters upper-cased, sides trimmed
      {"1-4", "AB>A", "1,3"},         // B is dropped
      {"1-3", "A>XA", "1,2,3"},       // X stays empty
      {"1-6", "AB", "1-6"},           // no ">": unchanged
      {"1-6", ">AB", ""},
      {"1-6", "AB>", ""},
      {"", "AB>BA", ""},
  };
  // The left side names the places in a block and the right side says which to output. With
  // "ABC>CCA", 1,2,3 becomes 3,3,1 and 4,5,6 becomes 6,6,4. In "1-5" the last block holds only 5,
  // so its missing B is left out.
  for (const Case& c : cases) {
    EXPECT_EQ(PermuteRange(c.range, c.pattern), c.result) << c.range.toStdString() << "$" << c.pattern.toStdString();
  }
  EXPECT_EQ(ApplyRangePermutation(QStringLiteral("1-4$AB>BA")), QStringLiteral("2,1,4,3"));
  EXPECT_EQ(ApplyRangePermutation(QStringLiteral("1-4")), QStringLiteral("1-4"));
}

TEST(Range, CompactSubAndOffset) {
  struct Case {
    QString range;
    QString compact;
  } cases[] = {
      {"9,1-3,2,5,7,8", "1-3,5,7-9"},
      {"3,1,2,2", "1-3"},
      {"5", "5"},
      {"0,1,2", "0-2"},
      {"-1", ""},
      {"", ""},
      {"a,{x}", ""},
      {"10,9,100", "9-10,100"},
      {"3--1", "0-3"},  // negative numbers are skipped
  };
  // Cards are sorted and repeats removed before runs are joined, so "9,1-3,2,5,7,8" becomes
  // 1,2,3,5,7,8,9 and then "1-3,5,7-9". Two neighbours already form a run, and items that are no
  // numbers vanish.
  for (const Case& c : cases) EXPECT_EQ(CompactRange(c.range), c.compact) << c.range.toStdString();

  EXPECT_EQ(RangeOffset(QStringLiteral("1-3"), 10), QStringLiteral("11-13"));
  EXPECT_EQ(RangeOffset(QStringLiteral("1-3,a"), -1), QStringLiteral("0-2"));
  EXPECT_EQ(RangeOffset(QStringLiteral("2147483647"), 1), QString());  // no wrap-around
  // Positions start at 1, so the third card of 10-20 is 12. A count of 0 means up to the end, and
  // a count that runs too far is cut there.
  EXPECT_EQ(RangeSubByPosition(QStringLiteral("10-20"), 3, 2), QStringLiteral("12-13"));
  EXPECT_EQ(RangeSubByPosition(QStringLiteral("10-20"), 3, 0), QStringLiteral("12-20"));
  EXPECT_EQ(RangeSubByPosition(QStringLiteral("10-20"), 10, 5), QStringLiteral("19-20"));
  // Positions -1, 0 and 1 are asked for and only the last exists, so a start before the list uses
  // up part of the count.
  EXPECT_EQ(RangeSubByPosition(QStringLiteral("10-20"), -1, 3), QStringLiteral("10"));
  // Start plus count exceeds an int; the result must be empty and not a wrapped position.
  EXPECT_EQ(RangeSubByPosition(QStringLiteral("10-20"), 2147483647, 2147483647), QString());
  EXPECT_EQ(RangeText(3, 7), QStringLiteral("3-7"));
  // Unlike CompactRange, joining keeps the falling order and writes out each card.
  EXPECT_EQ(JoinWithCommas(ExpandRange(QStringLiteral("3-1"), false)), QStringLiteral("3,2,1"));
}

TEST(Range, CardPositions) {
  struct Case {
    QString range;
    int card;
    int position;
  } cases[] = {
      {"1-3,2", 3, 4},  // repeated cards take a position each
      {"1-3,2", 2, 2},     {"7-5", 5, 1},   {"7-5", 7, 3},
      {"7-5", 8, 0},       {"9,10", 10, 2},  // sorted by number, not by text
      {"1-4$AB>BA", 1, 1}, {"", 1, 0},
  };
  // Positions count from 1 in the sorted list, and 0 means the card is absent. "1-3,2" sorts to
  // 1,2,2,3, so 2 is found at its first place, 2, and 3 at place 4. Sorting also undoes a
  // permutation: 2,1,4,3 still has card 1 first.
  for (const Case& c : cases) {
    EXPECT_EQ(CardPositionInRange(c.range, c.card), c.position) << c.range.toStdString() << " card " << c.card;
  }
}
