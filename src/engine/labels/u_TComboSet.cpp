/*
 * Steps through, or draws at random, selections of k item numbers out of 1 to n. Prepare limits
 * and stores k, n and the kind and rewinds; each NextSelection then turns selection_ in place into
 * its successor, so the last selection is itself the position in the enumeration. RandomSelection
 * overwrites that same list without updating k_, n_ or kind_, so an enumeration has to be prepared
 * again after it.
 */
#include "engine/labels/u_TComboSet.h"

#include <algorithm>
#include <cmath>

#include "foundation/u_Random.h"

namespace {

// A label cannot use arrangements longer than this; a count read from a
// script must not ask for a selection of a billion places.
constexpr int kMaxPlaces = 10000;

bool KnownKind(int kind) {
  return kind == TComboSet::kCombinations || kind == TComboSet::kPermutations || kind == TComboSet::kArrangements ||
         kind == TComboSet::kMultisets;
}

// Works on logarithms of factorials because the factorials themselves would overflow a double long
// before the quotient does; rounding removes the error of exp. For n = 5, k = 2 it takes exp(ln
// 120 - ln 2 - ln 6) = 10.
double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  return std::round(std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0)));
}

}  // namespace

void TComboSet::Normalise(int& k, int& n, int kind) const {
  if (n < 1) n = 1;
  if (n > 100 && kind != 0 && kind != 2 && kind != 4 && kind != 5) n = 100;
  if (k < 1) k = 1;
  // Must follow the limits on n: for kind 1, k = 150 and n = 200 become 100 and 100. Kinds 6 to 11
  // may keep k above n.
  if ((kind < 6 || kind > 11) && k > n) k = n;
  k = std::min(k, kMaxPlaces);
}

double TComboSet::Prepare(int k, int n, int kind) {
  Normalise(k, n, kind);
  k_ = k;
  n_ = n;
  kind_ = kind;
  selection_.clear();
  started_ = false;
  // An unknown kind counts as exhausted from the start, so NextSelection never reaches First.
  done_ = !KnownKind(kind);
  switch (kind) {
    case kCombinations:
      return Binomial(n, k);
    case kPermutations:
      return std::round(std::exp(std::lgamma(n + 1.0) - std::lgamma(n - k + 1.0)));
    case kArrangements:
      return std::pow(double(n), double(k));
    case kMultisets:
      return Binomial(n + k - 1, k);
    default:
      return 0;
  }
}

bool TComboSet::First() {
  selection_.resize(k_);
  for (int i = 0; i < k_; ++i) {
    selection_[i] = (kind_ == kCombinations || kind_ == kPermutations) ? i + 1 : 1;
  }
  return true;
}

bool TComboSet::NextSelection() {
  if (done_) return false;
  if (!started_) {
    started_ = true;
    return First();
  }
  QList<int>& s = selection_;
  switch (kind_) {
    case kCombinations:
      for (int i = k_ - 1; i >= 0; --i) {
        // Place i must leave room for larger numbers after it: with n = 5, k = 3, the selection 1
        // 4 5 steps to 2 3 4.
        if (s[i] < n_ - k_ + i + 1) {
          ++s[i];
          for (int j = i + 1; j < k_; ++j) s[j] = s[j - 1] + 1;
          return true;
        }
      }
      break;
    case kPermutations: {
      // The rightmost place that can take a larger unused item does; the
      // places after it take the smallest unused items in order.
      QList<bool> used(n_ + 1, false);
      for (int v : s) used[v] = true;
      for (int i = k_ - 1; i >= 0; --i) {
        // Frees the item for this place and those after it: with n = 3, 1 3 becomes 2 1.
        used[s[i]] = false;
        int v = s[i] + 1;
        while (v <= n_ && used[v]) ++v;
        if (v <= n_) {
          s[i] = v;
          used[v] = true;
          int next = 1;
          for (int j = i + 1; j < k_; ++j) {
            while (used[next]) ++next;
            s[j] = next;
            used[next] = true;
          }
          return true;
        }
      }
      break;
    }
    case kArrangements:
      for (int i = k_ - 1; i >= 0; --i) {
        if (s[i] < n_) {
          ++s[i];
          return true;
        }
        // Carries like an odometer: with n = 3, 1 3 becomes 2 1.
        s[i] = 1;
      }
      break;
    case kMultisets:
      for (int i = k_ - 1; i >= 0; --i) {
        if (s[i] < n_) {
          ++s[i];
          // Repeating the raised number keeps the order non-decreasing: with n = 3, 1 3 becomes 2
          // 2.
          for (int j = i + 1; j < k_; ++j) s[j] = s[i];
          return true;
        }
      }
      break;
  }
  done_ = true;
  return false;
}

bool TComboSet::RandomSelection(int k, int n, int kind, TRandomGen& random) {
  if (!KnownKind(kind)) return false;
  Normalise(k, n, kind);
  selection_.resize(k);
  if (kind == kCombinations || kind == kPermutations) {
    // The first k places of a partial shuffle of 1..n.
    QList<int> pool(n);
    for (int i = 0; i < n; ++i) pool[i] = i + 1;
    for (int i = 0; i < k; ++i) {
      const int j = i + random.Random(n - i);
      std::swap(pool[i], pool[j]);
      selection_[i] = pool[i];
    }
  } else {
    for (int i = 0; i < k; ++i) selection_[i] = random.Random(n) + 1;
  }
  // Order carries no meaning for these kinds, so a draw of 4 1 3 is stored as 1 3 4, the form the
  // enumeration gives.
  if (kind == kCombinations || kind == kMultisets) std::sort(selection_.begin(), selection_.end());
  return true;
}
