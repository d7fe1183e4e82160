#include "platform/EncodedPictures.h"

#include <signal.h>
#include <unistd.h>

#include <QColorSpace>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/u_Hash128.h"
#include "platform/SystemResources.h"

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
  // The folder shared with the other processes of a build, whether it is
  // in memory, and the bytes of encoded and of decoded pictures written there.
  QString shared;
  // The secret of the processes of that build: the files are named and
  // their bytes checked with it, so that no other process can make one of
  // them that this process takes.
  std::optional<XXH64_hash_t> secret;
  bool sharedInMemory = false;
  std::size_t sharedBytes = 0;
  std::size_t sharedDecodedBytes = 0;
};

// The largest picture kept or shared: a larger one would push out most others.
constexpr std::size_t kLargestKeptPicture = kEncodedPictureBytes / 4;
// How long a picture another process is encoding is waited for, and how
// often its file is looked for meanwhile.
constexpr auto kSharedWait = std::chrono::seconds(20);
constexpr auto kSharedPoll = std::chrono::milliseconds(1);
// Every this many looks for the file, whether its claimant still runs.
constexpr int kPollsBetweenLooks = 50;
// A decoded picture is written to the shared folder only where this much
// stays free beside it (the copies hand their cards over there too).
constexpr std::size_t kSharedFolderReserve = std::size_t(512) << 20;

TEncodedPictures& Kept() {
  static TEncodedPictures kept;
  return kept;
}

class TKeyHasher {
 public:
  void Add(const void* data, std::size_t size) { hash_.Add(data, size); }
  template <typename T>
  void AddValue(T value) {
    Add(&value, sizeof value);
  }
  void AddBytes(const QByteArray& bytes) {
    AddValue(qint64(bytes.size()));
    Add(bytes.constData(), std::size_t(bytes.size()));
  }
  TPictureKey Key() {
    const XXH128_hash_t h = hash_.Digest();
    return {h.low64, h.high64};
  }

 private:
  THash128 hash_;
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

// Keeps the bytes of a picture encoded here, or taken from another process.
void Keep(const TPictureKey& key, const QByteArray& bytes, bool encoded) {
  const std::size_t size = std::size_t(bytes.size());
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  ++(encoded ? kept.counts.Encoded : kept.counts.Taken);
  if (size > kLargestKeptPicture || kept.byKey.count(key)) return;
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

// ---- Sharing with the other processes of a build ----

using TSecret = std::optional<XXH64_hash_t>;

QString SharedFolder(TSecret* secret = nullptr) {
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  if (secret) *secret = kept.secret;
  return kept.shared;
}

QString KeyText(const XXH128_hash_t& h) {
  return QString::number(h.high64, 16).rightJustified(16, u'0') + QString::number(h.low64, 16).rightJustified(16, u'0');
}

// The file of a picture's bytes in the shared folder: its key hashed with
// the build's secret, a name no other build uses and no other process can
// tell in advance.
QString SharedFile(const QString& folder, const TPictureKey& key, const TSecret& secret) {
  const XXH64_hash_t parts[2] = {key.low, key.high};
  return folder + u'/' +
         KeyText(secret ? XXH3_128bits_withSeed(parts, sizeof parts, *secret) : XXH128_hash_t{key.low, key.high});
}

// A shared file of encoded bytes: this mark, then the hash of the bytes
// with the secret, then the bytes.
constexpr char kEncodedMark[8] = {'P', 'L', 'Y', 'E', 'N', 'C', '0', '1'};
constexpr qint64 kEncodedHeaderBytes = sizeof kEncodedMark + 16;

QByteArray EncodedHeader(const QByteArray& bytes, XXH64_hash_t secret) {
  const XXH128_hash_t h = XXH3_128bits_withSeed(bytes.constData(), std::size_t(bytes.size()), secret);
  QByteArray header(kEncodedMark, sizeof kEncodedMark);
  header.append(reinterpret_cast<const char*>(&h.low64), sizeof h.low64);
  header.append(reinterpret_cast<const char*>(&h.high64), sizeof h.high64);
  return header;
}
QString ClaimFile(const QString& file) {
  return file + QStringLiteral(".claim");
}

// The bytes of a whole shared file, read into this process's memory and
// taken only when they are what the header says with the build's secret:
// another process of this user may put any file under the name, or change
// it at any time.
bool ReadShared(const QString& file, const TSecret& secret, QByteArray& out) {
  QFile shared(file);
  const qint64 header = secret ? kEncodedHeaderBytes : 0;
  if (!shared.open(QIODevice::ReadOnly) || shared.size() > qint64(kLargestKeptPicture) + header ||
      shared.size() < header)
    return false;
  const QByteArray whole = shared.readAll();
  if (whole.size() != shared.size()) return false;
  QByteArray bytes = whole.mid(header);
  if (secret && whole.left(header) != EncodedHeader(bytes, *secret)) return false;
  out = std::move(bytes);
  return true;
}

// Writes a claimed file whole under its name (`write` writes its `bytes`,
// of an encoded or a `decoded` picture) while what this process may write
// there has room; the claim is let go when it is not written, so that no
// process waits for it.
void WriteShared(const QString& folder, const QString& file, std::size_t bytes, bool decoded,
                 const std::function<bool(QIODevice&)>& write) {
  bool room = false;
  {
    TEncodedPictures& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    std::size_t& written = decoded ? kept.sharedDecodedBytes : kept.sharedBytes;
    const std::size_t bound = decoded ? kSharedDecodedBytes : kSharedPictureBytes;
    room = kept.shared == folder && (decoded ? bytes > 0 : bytes <= kLargestKeptPicture) && written + bytes <= bound;
    if (room) written += bytes;
  }
  if (room && decoded) room = FreeDiskBytes(folder) >= qint64(bytes + kSharedFolderReserve);
  QSaveFile saved(file);
  if (!room || !saved.open(QIODevice::WriteOnly) || !write(saved) || !saved.commit()) QFile::remove(ClaimFile(file));
}

void WriteShared(const QString& folder, const QString& file, const QByteArray& bytes, const TSecret& secret) {
  WriteShared(folder, file, std::size_t(bytes.size()), false, [&bytes, &secret](QIODevice& out) {
    const QByteArray header = secret ? EncodedHeader(bytes, *secret) : QByteArray();
    return out.write(header) == header.size() && out.write(bytes) == bytes.size();
  });
}

// Claims the picture of `file` for this process: its id in the claim file,
// created only where none is.
bool Claim(const QString& file) {
  QFile claim(ClaimFile(file));
  if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  claim.write(QByteArray::number(qint64(::getpid())));
  return true;
}

// Whether the process that claimed the picture of `file` has ended (it
// cannot write it any more); false while it runs or when it is not known.
bool ClaimantEnded(const QString& file) {
  QFile claim(ClaimFile(file));
  if (!claim.open(QIODevice::ReadOnly)) return false;
  bool ok = false;
  const qint64 pid = claim.read(32).toLongLong(&ok);
  return ok && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Takes what another process wrote (`read` reads the file whole, false
// when it is not there or not whole), or waits for what another one is
// making; false when this process is to make it, and `claimed` tells
// whether it is to write it for the others.
bool TakeShared(const QString& file, const std::function<bool(const QString&)>& read, bool& claimed) {
  claimed = false;
  // A file is there only once written whole: one that cannot be taken
  // (no memory to map it) is made here, and no other comes.
  if (read(file)) return true;
  if (QFile::exists(file)) return false;
  if ((claimed = Claim(file))) return false;
  const auto deadline = std::chrono::steady_clock::now() + kSharedWait;
  for (int polls = 1; std::chrono::steady_clock::now() < deadline; ++polls) {
    if (read(file)) return true;
    if (QFile::exists(file)) return false;
    // A claim let go, or held by a process that ended: the file is not
    // coming, and this process makes it for the others.
    const bool ended = polls % kPollsBetweenLooks == 0 && ClaimantEnded(file);
    if (ended) QFile::remove(ClaimFile(file));
    if (ended || !QFile::exists(ClaimFile(file))) {
      if (read(file)) return true;
      claimed = Claim(file);
      return false;
    }
    std::this_thread::sleep_for(kSharedPoll);
  }
  return false;
}

// The shared folder when decoded pictures are shared through it.
QString DecodedShareFolder() {
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  return kept.sharedInMemory ? kept.shared : QString();
}

// The file of a decoded picture named `name` there, named with the build's
// secret as the encoded ones are.
QString DecodedSharedFile(const QString& folder, const QString& name, const TSecret& secret) {
  if (!secret) return folder + u'/' + name;
  return folder + u'/' +
         KeyText(XXH3_128bits_withSeed(name.constData(), std::size_t(name.size()) * sizeof(QChar), *secret));
}

// A decoded picture's file holds what its reader and writer make of it; its
// hash with the secret is kept beside it, in a file of its own written
// before the picture's file is in place.
QString HashFile(const QString& file) {
  return file + QStringLiteral(".hash");
}

// Writes through to another device, hashing what goes through.
class THashingWriter : public QIODevice {
 public:
  THashingWriter(QIODevice& out, XXH64_hash_t secret) : out_(out), hash_(secret) { open(QIODevice::WriteOnly); }
  XXH128_hash_t Digest() const { return hash_.Digest(); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    const qint64 written = out_.write(data, size);
    if (written > 0) hash_.Add(data, std::size_t(written));
    return written;
  }

 private:
  QIODevice& out_;
  THash128 hash_;
};

QByteArray HashBytes(const XXH128_hash_t& h) {
  QByteArray bytes;
  bytes.append(reinterpret_cast<const char*>(&h.low64), sizeof h.low64);
  bytes.append(reinterpret_cast<const char*>(&h.high64), sizeof h.high64);
  return bytes;
}

// `write` with the hash of what it wrote put in place beside the file.
std::function<bool(QIODevice&)> HashedWrite(const QString& file, const TSecret& secret,
                                            const std::function<bool(QIODevice&)>& write) {
  if (!secret) return write;
  return [file, secret = *secret, &write](QIODevice& out) {
    THashingWriter through(out, secret);
    if (!write(through)) return false;
    QSaveFile hash(HashFile(file));
    return hash.open(QIODevice::WriteOnly) && hash.write(HashBytes(through.Digest())) == 16 && hash.commit();
  };
}

// Whether the file's bytes, read through its open handle (which a file put
// in its place later does not change), have the hash kept beside it.
bool HashMatches(QFile& file, const TSecret& secret) {
  if (!secret) return true;
  QFile hash(HashFile(file.fileName()));
  if (!hash.open(QIODevice::ReadOnly)) return false;
  const QByteArray kept = hash.read(17);
  THash128 read(*secret);
  return read.AddRest(file) && file.seek(0) && kept == HashBytes(read.Digest());
}

}  // namespace

bool EncodeOnce(const char* codec, const QImage& image, const QByteArray& settings, QByteArray& out,
                const std::function<bool(QByteArray&)>& encode) {
  if (image.isNull() || image.depth() % 8 != 0) return encode(out);
  const TPictureKey key = PictureKey(codec, image, settings);
  if (Take(key, out)) return true;
  TSecret secret;
  const QString folder = SharedFolder(&secret);
  const QString file = folder.isEmpty() ? QString() : SharedFile(folder, key, secret);
  bool claimed = false;
  if (!file.isEmpty() && TakeShared(
                             file, [&out, secret](const QString& f) { return ReadShared(f, secret, out); }, claimed)) {
    Keep(key, out, false);
    return true;
  }
  if (!encode(out)) {
    if (claimed) QFile::remove(ClaimFile(file));
    return false;
  }
  Keep(key, out, true);
  if (claimed) WriteShared(folder, file, out, secret);
  return true;
}

void ShareEncodedPictures(const QString& folder, const QByteArray& secret) {
  std::vector<std::pair<TPictureKey, QByteArray>> pictures;
  const TSecret key =
      secret.isEmpty() ? TSecret() : TSecret(XXH3_64bits(secret.constData(), std::size_t(secret.size())));
  {
    TEncodedPictures& kept = Kept();
    const std::lock_guard<std::mutex> hold(kept.lock);
    kept.shared = folder;
    kept.secret = key;
    kept.sharedInMemory = FolderInMemory(folder);
    kept.sharedBytes = 0;
    kept.sharedDecodedBytes = 0;
    if (!folder.isEmpty())
      for (const TEncodedPicture& picture : kept.byUse) pictures.emplace_back(picture.key, picture.bytes);
  }
  for (const auto& [picture, bytes] : pictures) {
    const QString file = SharedFile(folder, picture, key);
    if (Claim(file)) WriteShared(folder, file, bytes, key);
  }
}

void ReleaseEncodedPictures() {
  std::list<TEncodedPicture> freed;
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  kept.byKey.clear();
  freed.swap(kept.byUse);
  kept.bytes = 0;
  kept.shared.clear();
  kept.secret.reset();
  kept.sharedInMemory = false;
}

bool SharingDecodedPictures() {
  return !DecodedShareFolder().isEmpty();
}

bool DecodeOnceShared(const QString& name, const std::function<bool(QFile&)>& read,
                      const std::function<std::size_t()>& decode, const std::function<bool(QIODevice&)>& write) {
  const QString folder = DecodedShareFolder();
  if (folder.isEmpty()) {
    decode();
    return false;
  }
  TSecret secret;
  SharedFolder(&secret);
  const QString file = DecodedSharedFile(folder, name, secret);
  const auto readWhole = [&read, &secret](const QString& f) {
    QFile shared(f);
    return shared.open(QIODevice::ReadOnly) && HashMatches(shared, secret) && read(shared);
  };
  bool claimed = false;
  if (TakeShared(file, readWhole, claimed)) return true;
  const std::size_t bytes = decode();
  if (claimed) WriteShared(folder, file, bytes, true, HashedWrite(file, secret, write));
  return false;
}

void ShareDecoded(const QString& name, std::size_t bytes, const std::function<bool(QIODevice&)>& write) {
  const QString folder = DecodedShareFolder();
  if (folder.isEmpty()) return;
  TSecret secret;
  SharedFolder(&secret);
  const QString file = DecodedSharedFile(folder, name, secret);
  if (Claim(file)) WriteShared(folder, file, bytes, true, HashedWrite(file, secret, write));
}

TEncodedPictureCounts EncodedPictureCounts() {
  TEncodedPictures& kept = Kept();
  const std::lock_guard<std::mutex> hold(kept.lock);
  return kept.counts;
}
