#pragma once

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QByteArray>
#include <QIODevice>
#include <cstddef>

// A 128-bit hash (XXH3) fed piece by piece, plain or keyed with a seed: what
// encoded pictures are kept under, what a THREADS copy's state and hand-over
// are checked by.
class THash128 {
 public:
  THash128() { XXH3_128bits_reset(&state_); }
  explicit THash128(XXH64_hash_t seed) { XXH3_128bits_reset_withSeed(&state_, seed); }
  void Add(const void* data, std::size_t size) { XXH3_128bits_update(&state_, data, size); }
  // The device's bytes from where it stands to its end, a mebibyte at a
  // time; false when a read fails.
  bool AddRest(QIODevice& in) {
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
      const qint64 got = in.read(chunk.data(), chunk.size());
      if (got < 0) return false;
      if (got == 0) return true;
      Add(chunk.constData(), std::size_t(got));
    }
  }
  XXH128_hash_t Digest() const { return XXH3_128bits_digest(&state_); }

 private:
  // Zeroed first: a reset with a seed reads the seed the state held.
  XXH3_state_t state_{};
};
