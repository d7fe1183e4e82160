#include "u_Random.h"

#include <QDateTime>

quint32 TRandomGen::Randomize() {
  seed_ = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() * 1000003u);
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
