#pragma once

#include <QtGlobal>

#include "u_TStringListD.h"

// Kinds of arrangement that TComboSet enumerates.
enum TComboKind : quint8 {
  ckCombinations = 0,              // increasing r-tuples of 1..n
  ckPermutations = 1,              // r-tuples of distinct items
  ckPermutationsRepetition = 6,    // every r-tuple over 1..n
  ckCombinationsRepetition = 10,   // non-decreasing r-tuples over 1..n
};

// n over k in extended precision, saturating at the largest signed 64-bit
// number; 1 when k >= n.
qint64 Binomial(qint64 n, qint64 k);
// How many arrangements of the kind there are (0 for an unknown kind).
qint64 CountArrangements(int r, int n, int kind);

// Steps through every arrangement of r of n items in lexicographic order, or
// picks one uniformly at random. Arrangements are 1-based item numbers in
// Selected(1) .. Selected(R()).
class TComboSet : public TObject {
public:
  // Positions an arrangement can hold; larger sizes are refused.
  static constexpr int kMaxItems = 100;

  TComboSet();

  // Stores n, r and the kind (n = 0 becomes 1, r = 0 becomes 1; kinds 1, 6 and
  // 10 reduce n to 100; kinds 0 and 1 reduce r to n) and prepares the first
  // arrangement. False when r still exceeds kMaxItems: the set then yields
  // nothing, and the caller reports the call as a wrong function call.
  bool Prepare(int r, int n, int kind);
  // The next arrangement; false after the last one.
  bool NextSelection();
  // A uniformly chosen arrangement, for the r, n and kind given to Prepare;
  // false when they allow none (or were refused by Prepare, or name more items
  // than Prepare kept).
  bool RandomSelection(int r, int n, int kind);

  int N() const { return n_; }
  int R() const { return r_; }
  int Kind() const { return kind_; }
  int Selected(int position) const { return (position >= 0 && position < kSlots) ? selected_[position] : 0; }

private:
  static constexpr int kSlots = kMaxItems + 2;
  void Clear();
  void First();
  int NthFree(int k) const;  // k-th (1-based) smallest item number not used

  quint16 n_ = 1;
  quint16 r_ = 1;
  quint8 kind_ = 0;
  bool valid_ = false;
  bool started_ = false;
  bool finished_ = false;
  int used_[kSlots] = {};
  int selected_[kSlots] = {};
};

// The one program-wide set that label definitions and sequence functions share.
TComboSet& ComboSet();
