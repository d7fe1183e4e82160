/*
 * Counts arrangements of r out of n items and hands them out one by one or at random. Prepare
 * clamps and stores the sizes and must succeed first; NextSelection then turns selected_ into its
 * successor on each call. RandomSelection instead draws a rank within the count and rebuilds the
 * arrangement that holds it. Both work in the same arrays, so stepping can go on from a random
 * pick. For permutations, used_ marks the items already placed.
 */
#include "u_Function_Combinatorics.h"

#include <cmath>
#include <limits>

#include "u_Random.h"

namespace {

constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();

qint64 Factorial(int r) {
  // 21! no longer fits a signed 64-bit number, so CountArrangements tests r > 20 before it relies
  // on this result.
  if (r < 2 || r > 20) return 1;
  qint64 f = 1;
  for (int i = 2; i <= r; ++i) f *= i;
  return f;
}

// A binomial where one position is fixed: 0 when it is not defined.
qint64 Binomial0(qint64 n, qint64 k) { return (n <= 0 || n < k) ? 0 : Binomial(n, k); }

// n to the power r in integers, or -1 past 64 bits.
qint64 ExactPower(qint64 n, int r) {
  qint64 p = 1;
  for (int i = 0; i < r; ++i) {
    if (__builtin_mul_overflow(p, n, &p)) return -1;
  }
  return p;
}

// A uniform draw in 0 .. count-1. Counts that fit 31 bits take one draw of the
// program's generator, so seeded decks repeat; larger counts combine draws of
// 30 bits and reject the uneven tail.
qint64 DrawBelow(qint64 count) {
  TRandomGen& rnd = ProgramRandom();
  if (count <= std::numeric_limits<int>::max()) return rnd.Random(int(count));
  // Keeping only draws below the largest multiple of count makes the remainders equally likely.
  // With a span of 16 and a count of 5 the limit is 15, and only a draw of 15 is repeated.
  const quint64 span = quint64(1) << 63;
  const quint64 limit = span - span % quint64(count);
  for (;;) {
    quint64 v = 0;
    for (int i = 0; i < 3; ++i) v = (v << 30) | quint64(rnd.Random(1 << 30));
    v &= span - 1;
    if (v < limit) return qint64(v % quint64(count));
  }
}

}  // namespace

qint64 Binomial(qint64 n, qint64 k) {
  if (k >= n) return 1;
  if (n < 2 * k) k = n - k;
  long double p = 1;
  for (qint64 i = 0; i < k; ++i) {
    // Dividing at each step keeps p small. 7 over 3 runs 7, then 21 by the whole factor 6 / 2,
    // then 21 / 3 * 5 = 35, because 5 is not divisible by 3.
    if ((n - i) % (i + 1) == 0) {
      p = p * static_cast<long double>((n - i) / (i + 1));
    } else {
      p = (p / static_cast<long double>(i + 1)) * static_cast<long double>(n - i);
    }
  }
  if (p <= static_cast<long double>(kInt64Max)) return static_cast<qint64>(p + 0.5L);
  return kInt64Max;
}

qint64 CountArrangements(int r, int n, int kind) {
  switch (kind) {
    case ckCombinations: return Binomial(n, r);
    case ckPermutations: {
      qint64 count = 0;
      // Counts past 64 bits saturate rather than wrap; beyond 20! (the end
      // of the factorial table) every permutation count is past them.
      if (r > 20 || __builtin_mul_overflow(Binomial(n, r), Factorial(r), &count)) return kInt64Max;
      return count;
    }
    case ckPermutationsRepetition: {
      if (n <= 0) return 1;
      // The power is exp(r * ln n), and the added half makes the cast round: 3 to the power 4
      // gives about 81.5, then 81. RandomSelection needs the exact number and takes it from
      // ExactPower.
      const long double e = static_cast<long double>(r) * std::log(static_cast<long double>(n));
      if (e < 0 || e > 62.999999999L) return 1;
      const long double v = std::exp(e) + 0.5L;
      return v >= static_cast<long double>(kInt64Max) ? kInt64Max : static_cast<qint64>(v);
    }
    case ckCombinationsRepetition: return Binomial(qint64(n) + r - 1, r);
    default: return 0;
  }
}

TComboSet::TComboSet() = default;

void TComboSet::Clear() {
  for (int i = 0; i < kSlots; ++i) used_[i] = selected_[i] = 0;
}

bool TComboSet::Prepare(int r, int n, int kind) {
  if (n <= 0) n = 1;
  // used_ is indexed by item number, so n must stay within the array. The cap comes before r is
  // cut to n: permutations of 120 out of 150 become 100 out of 100, which the arrays hold.
  if ((kind == ckPermutations || kind == ckPermutationsRepetition || kind == ckCombinationsRepetition) && n > 100)
    n = 100;
  if (r <= 0) r = 1;
  if ((kind == ckCombinations || kind == ckPermutations) && r > n) r = n;
  n_ = quint16(std::min(n, int(std::numeric_limits<quint16>::max())));
  r_ = quint16(std::min(r, int(std::numeric_limits<quint16>::max())));
  kind_ = quint8(kind);
  Clear();
  started_ = false;
  finished_ = false;
  // The positions live in fixed arrays: an arrangement longer than they are
  // is refused instead of written past them.
  valid_ = r <= kMaxItems && r == r_ && n == n_;
  return valid_;
}

int TComboSet::NthFree(int k) const {
  // k drops only on free items: with item 2 used, the second free one is 3. 0 means that fewer
  // than k are free.
  for (int item = 1; item <= n_ && item < kSlots; ++item) {
    if (used_[item] == 0 && --k == 0) return item;
  }
  return 0;
}

void TComboSet::First() {
  for (int i = 1; i <= r_; ++i) {
    if (kind_ == ckCombinations || kind_ == ckPermutations) {
      selected_[i] = i;
      if (kind_ == ckPermutations) used_[i] = 1;
    } else {
      selected_[i] = 1;
    }
  }
}

bool TComboSet::NextSelection() {
  if (!valid_ || finished_) return false;
  if (kind_ != ckCombinations && kind_ != ckPermutations && kind_ != ckPermutationsRepetition &&
      kind_ != ckCombinationsRepetition)
    return false;
  if (!started_) {
    started_ = true;
    First();
    return true;
  }
  int* s = selected_;
  const int n = n_;
  const int r = r_;
  switch (kind_) {
    case ckCombinations: {
      if (s[r] < n) {
        ++s[r];
        return true;
      }
      if (s[1] > n - r) break;
      // Position j can reach n - r + j at most. For 3 of 5, 1 4 5 has its last two positions at
      // their limits, so the first becomes 2 and the others follow: 2 3 4.
      int j = r;
      while (j >= 1 && s[j] >= n - r + j) --j;
      ++s[j];
      for (int k = j + 1; k <= r; ++k) s[k] = s[k - 1] + 1;
      return true;
    }
    case ckPermutations: {
      for (int j = r; j >= 1; --j) {
        int next = 0;
        for (int item = s[j] + 1; item <= n; ++item) {
          if (used_[item] == 0) {
            next = item;
            break;
          }
        }
        // Freed even when no larger item was found, so that the refill below can use the items
        // given up on the way left: 1 3 2 of three items becomes 2 1 3.
        used_[s[j]] = 0;
        if (next == 0) continue;
        s[j] = next;
        used_[next] = 1;
        for (int k = j + 1; k <= r; ++k) {
          s[k] = NthFree(1);
          used_[s[k]] = 1;
        }
        return true;
      }
      break;
    }
    case ckPermutationsRepetition: {
      if (s[r] < n) {
        ++s[r];
        return true;
      }
      int j = r;
      while (j >= 1 && s[j] == n) --j;
      if (j < 1) break;
      ++s[j];
      for (int k = j + 1; k <= r; ++k) s[k] = 1;
      return true;
    }
    case ckCombinationsRepetition: {
      if (s[r] < n) {
        ++s[r];
        return true;
      }
      if (s[1] >= n) break;
      int j = r;
      while (j >= 1 && s[j] == n) --j;
      ++s[j];
      // The tail restarts at the raised value to stay non-decreasing: with n = 3, 1 3 3 becomes 2
      // 2 2, where kind 6 gives 2 1 1.
      for (int k = j + 1; k <= r; ++k) s[k] = s[j];
      return true;
    }
  }
  finished_ = true;
  return false;
}

bool TComboSet::RandomSelection(int r, int n, int kind) {
  const bool repeats = kind == ckPermutationsRepetition || kind == ckCombinationsRepetition;
  if (r < 1 || n < 1 || (n < r && !repeats)) return false;
  // The count must describe the items the arrays hold.
  if (!valid_ || n != n_ || r != r_ || kind != kind_) return false;

  qint64 count = CountArrangements(r, n, kind);
  if (kind == ckPermutationsRepetition) count = ExactPower(n, r);
  // A saturated count is not the real number of ranks, and ExactPower reports overflow as -1; both
  // are refused.
  if (count < 1 || count == kInt64Max) return false;
  const qint64 rank = DrawBelow(count) + 1;

  Clear();
  int* s = selected_;
  switch (kind) {
    case ckCombinations: {
      // t counts the arrangements skipped, l those with v at this position. Rank 5 for 2 of 4: v =
      // 1 skips 3, v = 2 covers ranks 4 and 5, and the last item is 5 + 2 - 3 = 4, giving 2 4.
      qint64 t = 0;
      for (int i = 1; i <= r - 1; ++i) {
        int v = s[i - 1];
        while (v < n) {
          ++v;
          const qint64 l = Binomial0(n - v, r - i);
          if (t + l >= rank) break;
          t += l;
        }
        s[i] = v;
      }
      s[r] = int(rank + s[r - 1] - t);
      break;
    }
    case ckPermutations: {
      qint64 idx = rank - 1;
      // w is how many arrangements share one choice at the current position. For 2 of 3, w is 2;
      // rank 4 has idx 3, so q = 1 picks item 2, and the remaining idx 1 picks the second free
      // item, 3.
      qint64 w = count / n;
      for (int i = 1; i <= r - 1; ++i) {
        const qint64 q = w > 0 ? idx / w : 0;
        s[i] = NthFree(int(q + 1));
        used_[s[i]] = 1;
        idx -= q * w;
        w /= (n - i);
      }
      s[r] = NthFree(int(idx + 1));
      break;
    }
    case ckPermutationsRepetition: {
      qint64 idx = rank - 1;
      // The zero-based rank is read as a number in base n, last position first: rank 6 with r = 2
      // and n = 3 is 5, giving 2 3.
      for (int i = r; i >= 1; --i) {
        s[i] = int(idx % n) + 1;
        idx /= n;
      }
      break;
    }
    case ckCombinationsRepetition: {
      qint64 a = rank;
      // m is the number of items from v upwards and moves together with v, so it carries over to
      // the next position. Rank 5 for r = 2, n = 3: v = 1 takes off 3, v = 2 covers the remaining
      // 2, giving 2 3.
      int m = n;
      for (int i = 1; i <= r - 1; ++i) {
        int v = i == 1 ? 1 : s[i - 1];
        for (;;) {
          const qint64 f = Binomial(qint64(m) + (r - i) - 1, r - i);
          if (f >= a || m <= 1) break;
          ++v;
          --m;
          a -= f;
        }
        s[i] = v;
      }
      s[r] = int(a + (r >= 2 ? s[r - 1] : 1) - 1);
      break;
    }
    default: return false;
  }
  // NextSelection goes on from this arrangement, even when the set had already run out.
  started_ = true;
  finished_ = false;
  return true;
}

TComboSet& ComboSet() {
  // There is one state for all callers: a Prepare replaces an enumeration that another caller is
  // still stepping through.
  static TComboSet instance;
  return instance;
}
