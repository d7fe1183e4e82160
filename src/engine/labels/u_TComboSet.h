#pragma once

#include <QList>

class TRandomGen;

// Enumerates the arrangements of k of n items that label definitions build
// their combination and permutation values from. After each step the
// selection holds k item numbers from 1 to n.
//
// Kinds: 0 combinations without repetition (increasing numbers), 1
// permutations without repetition, 6 arrangements with repetition (every
// item at every place), 10 combinations with repetition (non-decreasing
// numbers). Enumerations run in lexicographic order.
class TComboSet {
 public:
  static constexpr int kCombinations = 0;
  static constexpr int kPermutations = 1;
  static constexpr int kArrangements = 6;
  static constexpr int kMultisets = 10;

  // Starts an enumeration; returns the number of arrangements (as a double,
  // since it easily passes any integer type). k below 1 counts as 1, n below
  // 1 as 1; for the kinds without repetition k is at most n, and n above 100
  // is cut to 100 for the kinds other than 0, 2, 4 and 5.
  double Prepare(int k, int n, int kind);
  // The next arrangement (the first one after Prepare); false when none is
  // left or the kind is not one of the four above.
  bool NextSelection();
  // A random arrangement of the kind from the generator; false for a kind
  // that is not one of the four above.
  bool RandomSelection(int k, int n, int kind, TRandomGen& random);

  const QList<int>& Selection() const { return selection_; }
  int K() const { return k_; }
  int N() const { return n_; }

 private:
  void Normalise(int& k, int& n, int kind) const;
  bool First();

  QList<int> selection_;
  int k_ = 1;
  int n_ = 1;
  int kind_ = 0;
  bool started_ = false;
  bool done_ = false;
};
