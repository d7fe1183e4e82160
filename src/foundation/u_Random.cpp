#include "u_Random.h"

#include <QRandomGenerator>
#include <atomic>

namespace {

// A bijection of 32-bit numbers that spreads neighbouring inputs over the
// whole range (the finaliser of MurmurHash3).
quint32 Mix32(quint32 h) {
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

}  // namespace

quint32 TRandomGen::Randomize() {
  // Seeds drawn within one millisecond, as the cards of a small deck are,
  // must still differ: each fresh seed of the process mixes a start value
  // drawn once from the system with the count of seeds drawn before it, and
  // the mixing is one to one, so no two fresh seeds of a process are alike.
  static const quint32 start = QRandomGenerator::system()->generate();
  static std::atomic<quint32> drawn{0};
  seed_ = Mix32(start + drawn.fetch_add(1, std::memory_order_relaxed));
  return seed_;
}

int TRandomGen::Random(int n) {
  Next();
  if (n <= 0) return 0;
  return static_cast<int>((quint64(seed_) * quint64(quint32(n))) >> 32);
}

double TRandomGen::RandomFloat() {
  Next();
  return double(seed_) / 4294967296.0;
}

TRandomGen& ProgramRandom() {
  static TRandomGen generator;
  return generator;
}
