#include "platform/EncodedPictures.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QColorSpace>
#include <QStringList>
#include <list>
#include <mutex>
#include <unordered_map>

namespace {

struct TPictureKey {
  XXH64_hash_t low = 0, high = 0;
  bool operator==(const TPictureKey& o) const { return low == o.low && high == o.high; }
};

struct TPictureKeyHash {
  std::size_t operator()(const TPictureKey& k) const { return std::size_t(k.low); }
};

struct TEncodedPicture {
  TPictureKey key;
  QByteArray bytes;
};

// The kept pictures, the most recently used first.
struct TEncodedPictures {
  std::mutex lock;
  std::list<TEncodedPicture> byUse;
  std::unordered_map<TPictureKey, std::list<TEncodedPicture>::iterator, TPictureKeyHash> byKey;
  std::size_t bytes = 0;
  TEncodedPictureCounts counts;
};

TEncodedPictures& Kept() {
  static TEncodedPictures kept;
  return kept;
}

class TKeyHasher {
 public:
  TKeyHasher() { XXH3_128bits_reset(&state_); }
  void Add(const void* data, std::size_t size) { XXH3_128bits_update(&state_, data, size); }
  template <typename T>
  void AddValue(T value) {
    Add(&value, sizeof value);
  }
  void AddBytes(const QByteArray& bytes) {
    AddValue(qint64(bytes.size()));
    Add(bytes.constData(), std::size_t(bytes.size()));
  }
  TPictureKey Key() {
    const XXH128_hash_t h = XXH3_128bits_digest(&state_);
    return {h.low64, h.high64};
  }

 private:
  XXH3_state_t state_;
};

TPictureKey PictureKey(const char* codec, const QImage& image, const QByteArray& settings) {
  TKeyHasher hasher;
  hasher.AddBytes(QByteArray(codec));
  hasher.AddBytes(settings);
  hasher.AddValue(qint32(image.width()));
  hasher.AddValue(qint32(image.height()));
  hasher.AddValue(qint32(image.format()));
  hasher.AddValue(qint32(image.dotsPerMeterX()));
  hasher.AddValue(qint32(image.dotsPerMeterY()));
  for (const QRgb entry : image.colorTable()) hasher.AddValue(quint32(entry));
  hasher.AddBytes(image.colorSpace().iccProfile());
  for (const QString& key : image.textKeys()) {
    hasher.AddBytes(key.toUtf8());
    hasher.AddBytes(image.text(key).toUtf8());
  }
  // The bytes of each row's pixels, not the padding at its end.
  const std::size_t rowBytes = std::size_t(image.width()) * std::size_t(image.depth() / 8);
  if (std::size_t(image.bytesPerLine()) == rowBytes) {
    hasher.Add(image.constBits(), rowBytes * std::size_t(image.height()));
  } else {
    for (int y = 0; y < image.height(); ++y) hasher.Add(image.constScanLine(y), rowBytes);
  }
  return hasher.Key();
}

void Keep(const TPictureKey& key, const QByteArray& bytes) {
  const std::size_t size = std::size_t(bytes.size());
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  ++kept.counts.Encoded;
  // A picture larger than a quarter of the room would push out most others.
  if (size > kEncodedPictureBytes / 4 || kept.byKey.count(key)) return;
  kept.byUse.push_front({key, bytes});
  kept.byKey.emplace(key, kept.byUse.begin());
  kept.bytes += size;
  while (kept.bytes > kEncodedPictureBytes && !kept.byUse.empty()) {
    kept.bytes -= std::size_t(kept.byUse.back().bytes.size());
    kept.byKey.erase(kept.byUse.back().key);
    kept.byUse.pop_back();
  }
}

bool Take(const TPictureKey& key, QByteArray& out) {
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  const auto found = kept.byKey.find(key);
  if (found == kept.byKey.end()) return false;
  kept.byUse.splice(kept.byUse.begin(), kept.byUse, found->second);
  out = found->second->bytes;
  ++kept.counts.Taken;
  return true;
}

}  // namespace

bool EncodeOnce(const char* codec, const QImage& image, const QByteArray& settings, QByteArray& out,
                const std::function<bool(QByteArray&)>& encode) {
  if (image.isNull() || image.depth() % 8 != 0) return encode(out);
  const TPictureKey key = PictureKey(codec, image, settings);
  if (Take(key, out)) return true;
  if (!encode(out)) return false;
  Keep(key, out);
  return true;
}

void ReleaseEncodedPictures() {
  std::list<TEncodedPicture> freed;
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  kept.byKey.clear();
  freed.swap(kept.byUse);
  kept.bytes = 0;
}

TEncodedPictureCounts EncodedPictureCounts() {
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  return kept.counts;
}
