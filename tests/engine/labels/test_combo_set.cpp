/*
 * Checks how TComboSet picks k numbers from 1 to n, either stepping through all selections or
 * drawing one at random. Stepping needs Prepare first, then NextSelection until it returns false,
 * with Selection read after each step. Random draws skip Prepare and take their numbers from a
 * generator passed in.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "TestSupport.h"
#include "engine/labels/u_TComboSet.h"
#include "foundation/u_Random.h"

namespace {

// Digits are joined without a separator, so expected lists stay unambiguous only while n is below
// 10.
QStringList Enumerate(int k, int n, int kind) {
  TComboSet set;
  set.Prepare(k, n, kind);
  QStringList out;
  while (set.NextSelection()) {
    QString s;
    for (int v : set.Selection()) s += QString::number(v);
    out << s;
  }
  return out;
}

// `count` is what Prepare must return, as a double: 3 places over 2 values with repetition give
// 2^3 = 8.
struct EnumCase {
  int k, n, kind;
  QStringList expected;
  double count;
};

TEST(ComboSet, EnumeratesEachKindInLexicographicOrder) {
  const EnumCase cases[] = {
      {2, 3, TComboSet::kCombinations, {"12", "13", "23"}, 3},
      {2, 3, TComboSet::kMultisets, {"11", "12", "13", "22", "23", "33"}, 6},
      {2, 3, TComboSet::kPermutations, {"12", "13", "21", "23", "31", "32"}, 6},
      {2, 2, TComboSet::kArrangements, {"11", "12", "21", "22"}, 4},
      {3, 3, TComboSet::kPermutations, {"123", "132", "213", "231", "312", "321"}, 6},
      // k above n: cut to n without repetition, kept with it.
      {5, 2, TComboSet::kCombinations, {"12"}, 1},
      {3, 2, TComboSet::kArrangements, {"111", "112", "121", "122", "211", "212", "221", "222"}, 8},
      // k and n of 0 count as 1.
      {0, 0, TComboSet::kCombinations, {"1"}, 1},
  };
  for (const EnumCase& c : cases) {
    TComboSet set;
    EXPECT_DOUBLE_EQ(set.Prepare(c.k, c.n, c.kind), c.count) << c.k << " of " << c.n << " kind " << c.kind;
    EXPECT_EQ(Enumerate(c.k, c.n, c.kind), c.expected) << c.k << " of " << c.n << " kind " << c.kind;
  }
  EXPECT_TRUE(Enumerate(2, 3, 3).isEmpty());  // a kind no label uses
}

TEST(ComboSet, RandomSelectionsFollowTheKindAndTheSeed) {
  TRandomGen random(7);
  TComboSet set;
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(set.RandomSelection(3, 5, TComboSet::kPermutations, random));
    const QList<int>& s = set.Selection();
    ASSERT_EQ(s.size(), 3);
    // A QSet drops duplicates, so a size of 3 proves that no value repeats.
    EXPECT_EQ(QSet<int>(s.begin(), s.end()).size(), 3);
    for (int v : s) EXPECT_TRUE(v >= 1 && v <= 5);

    ASSERT_TRUE(set.RandomSelection(3, 5, TComboSet::kCombinations, random));
    EXPECT_TRUE(std::is_sorted(set.Selection().begin(), set.Selection().end()));
  }
  EXPECT_FALSE(set.RandomSelection(2, 3, 12, random));

  // Two generators with one seed, since a shared one would have moved on before the second draw.
  TRandomGen a(99), b(99);
  TComboSet x, y;
  x.RandomSelection(4, 9, TComboSet::kArrangements, a);
  y.RandomSelection(4, 9, TComboSet::kArrangements, b);
  EXPECT_EQ(x.Selection(), y.Selection());
}

TEST(ComboSet, HugeCountsDoNotAllocateWithoutBound) {
  TComboSet set;
  // Repetition keeps k above n, so k itself must be capped here.
  set.Prepare(2000000000, 3, TComboSet::kArrangements);
  ASSERT_TRUE(set.NextSelection());
  EXPECT_LE(set.Selection().size(), 10000);
}

}  // namespace
