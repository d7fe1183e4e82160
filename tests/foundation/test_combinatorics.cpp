#include <gtest/gtest.h>

#include "TestSupport.h"

#include <QSet>
#include <QString>
#include <vector>

#include "foundation/u_Function_Combinatorics.h"
#include "foundation/u_Random.h"

namespace {

using Arrangement = std::vector<int>;

Arrangement Current(const TComboSet& set) {
  Arrangement a;
  for (int i = 1; i <= set.R(); ++i) a.push_back(set.Selected(i));
  return a;
}

std::vector<Arrangement> Enumerate(int r, int n, int kind) {
  TComboSet set;
  std::vector<Arrangement> all;
  if (!set.Prepare(r, n, kind)) return all;
  while (set.NextSelection()) all.push_back(Current(set));
  return all;
}

}  // namespace

TEST(Combinatorics, EnumeratesEachKindInLexicographicOrder) {
  struct Case {
    int r, n, kind;
    std::vector<Arrangement> expected;
  } cases[] = {
      {2, 4, ckCombinations, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
      {2, 3, ckPermutations, {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}}},
      {2, 2, ckPermutationsRepetition, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {2, 3, ckCombinationsRepetition, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 3}}},
      {5, 3, ckCombinations, {{1, 2, 3}}},  // r reduced to n
      {0, 0, ckCombinations, {{1}}},        // both become 1
      {3, 3, ckPermutations, {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r=" << c.r << " n=" << c.n << " kind=" << c.kind);
    EXPECT_EQ(Enumerate(c.r, c.n, c.kind), c.expected);
  }
}

TEST(Combinatorics, EnumerationCountMatchesCountArrangements) {
  for (int kind : {ckCombinations, ckPermutations, ckPermutationsRepetition, ckCombinationsRepetition}) {
    for (int n = 1; n <= 5; ++n) {
      for (int r = 1; r <= 4; ++r) {
        TComboSet set;
        set.Prepare(r, n, kind);
        EXPECT_EQ(qint64(Enumerate(r, n, kind).size()), CountArrangements(set.R(), set.N(), kind))
            << "r=" << r << " n=" << n << " kind=" << kind;
      }
    }
  }
}

TEST(Combinatorics, PrepareAdjustsAndRefusesSizesPastTheArrays) {
  TComboSet set;
  EXPECT_TRUE(set.Prepare(5, 3, ckPermutationsRepetition));
  EXPECT_EQ(set.R(), 5);
  EXPECT_EQ(CountArrangements(5, 3, ckPermutationsRepetition), 243);
  EXPECT_TRUE(set.Prepare(3, 200, ckPermutations));
  EXPECT_EQ(set.N(), 100);
  EXPECT_TRUE(set.Prepare(3, 200, ckCombinations));
  EXPECT_EQ(set.N(), 200);
  // Arrangements longer than the fixed arrays are refused, not written past them.
  EXPECT_FALSE(set.Prepare(101, 200, ckCombinations));
  EXPECT_FALSE(set.NextSelection());
  EXPECT_FALSE(set.Prepare(150, 2, ckPermutationsRepetition));
  EXPECT_FALSE(set.RandomSelection(150, 2, ckPermutationsRepetition));
  EXPECT_TRUE(set.Prepare(100, 100, ckCombinations));
  EXPECT_TRUE(set.NextSelection());
  EXPECT_EQ(set.Selected(100), 100);
  // A random pick over more items than Prepare kept is refused too.
  set.Prepare(3, 200, ckPermutations);
  EXPECT_FALSE(set.RandomSelection(3, 200, ckPermutations));
}

TEST(Combinatorics, BinomialAndCounts) {
  EXPECT_EQ(Binomial(10, 3), 120);
  EXPECT_EQ(Binomial(52, 5), 2598960);
  EXPECT_EQ(Binomial(3, 5), 1);  // k >= n
  EXPECT_EQ(Binomial(100, 50), 9223372036854775807LL);
  EXPECT_EQ(Binomial(62, 31), 465428353255261088LL);
  EXPECT_EQ(CountArrangements(2, 4, ckPermutations), 12);
  EXPECT_EQ(CountArrangements(2, 3, ckCombinationsRepetition), 6);
  EXPECT_EQ(CountArrangements(50, 100, ckPermutationsRepetition), 1);  // past the power range
  EXPECT_EQ(CountArrangements(30, 60, ckPermutations), 9223372036854775807LL);
}

TEST(Combinatorics, RandomSelectionMapsRanksLikeTheEnumeration) {
  // Seeding makes the drawn rank known: rank = Random(count) + 1.
  struct Case {
    int r, n, kind;
  } cases[] = {{2, 4, ckCombinations},           {2, 4, ckPermutations},
               {3, 3, ckPermutationsRepetition}, {2, 3, ckCombinationsRepetition},
               {1, 3, ckCombinationsRepetition}, {3, 6, ckCombinations},
               {3, 5, ckPermutations}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "r=" << c.r << " n=" << c.n << " kind=" << c.kind);
    const std::vector<Arrangement> all = Enumerate(c.r, c.n, c.kind);
    TComboSet set;
    set.Prepare(c.r, c.n, c.kind);
    for (quint32 seed = 1; seed < 40; ++seed) {
      TRandomGen probe(seed);
      const int rank = probe.Random(int(all.size())) + 1;
      ProgramRandom().SetSeed(seed);
      ASSERT_TRUE(set.RandomSelection(c.r, c.n, c.kind));
      EXPECT_EQ(Current(set), all[rank - 1]) << "rank " << rank;
    }
  }
}

TEST(Combinatorics, RandomSelectionEdgeCases) {
  TComboSet set;
  set.Prepare(4, 3, ckCombinations);
  EXPECT_FALSE(set.RandomSelection(4, 3, ckCombinations));
  set.Prepare(4, 3, ckPermutationsRepetition);
  EXPECT_TRUE(set.RandomSelection(4, 3, ckPermutationsRepetition));
  // Counts past 31 bits still give a valid, uniform-range arrangement.
  ASSERT_TRUE(set.Prepare(20, 40, ckCombinations));
  ProgramRandom().SetSeed(99);
  ASSERT_TRUE(set.RandomSelection(20, 40, ckCombinations));
  QSet<int> seen;
  for (int i = 1; i <= 20; ++i) {
    EXPECT_GE(set.Selected(i), 1);
    EXPECT_LE(set.Selected(i), 40);
    if (i > 1) {
      EXPECT_GT(set.Selected(i), set.Selected(i - 1));
    }
    seen.insert(set.Selected(i));
  }
  EXPECT_EQ(seen.size(), 20);
  EXPECT_EQ(&ComboSet(), &ComboSet());
}
