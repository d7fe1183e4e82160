#pragma once

#include <QtGlobal>

// The pseudo-random generator behind every random choice of a deck. A seeded
// script must give the same cards every time, so the formula and the order of
// draws are fixed: seed = seed * 134775813 + 1 (mod 2^32), and a draw below n
// is the upper 32 bits of seed * n.
class TRandomGen {
public:
  explicit TRandomGen(quint32 seed = 0) : seed_(seed) {}

  quint32 Seed() const { return seed_; }
  void SetSeed(quint32 seed) { seed_ = seed; }
  // A fresh seed, different from every other fresh seed of the process;
  // returns it so it can be shown to the user.
  quint32 Randomize();

  // 0 .. n-1; 0 when n is not positive (the generator still advances).
  int Random(int n);
  // 0 <= x < 1.
  double RandomFloat();

private:
  void Next() { seed_ = seed_ * 134775813u + 1u; }
  quint32 seed_;
};

// The program-wide generator that validation and the build seed.
TRandomGen& ProgramRandom();
