#include "deck/u_ImageCache.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>
#include <memory>

#include "foundation/u_Function_Files.h"
#include "foundation/u_Paths.h"
#include "platform/EncodedPictures.h"

bool TCacheImg::IsStale() const {
  if (fileName_.isEmpty()) return false;
  const QString state = FileStateText(fileName_);
  return state.isEmpty() || state != fileState_;
}

qint64 TCacheImg::ByteSize() const {
  qint64 bytes = 0;
  if (!bitmap24_.isNull()) bytes += qint64(bitmap24_.width()) * bitmap24_.height() * 3;
  if (!bitmap32_.IsEmpty()) bytes += qint64(bitmap32_.Width()) * bitmap32_.Height() * 3;
  return bytes;
}

void TCacheImg::Release() {
  bitmap24_ = QImage();
  bitmap32_ = Bitmap32();
}

QImage LoadBitmapFile(const QString& file, bool alternativeJpeg, TJpegColorSpace colorSpace) {
  const QString ext = LowerFileExt(file);
  QImage image;
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
    image = LoadJpegFile(file, alternativeJpeg, colorSpace);
  else if (ext == QLatin1String(".webp"))
    image = LoadWebpFile(file);
  else
    image = LoadPicture(file);
  if (image.isNull()) return image;
  // Opaque first: converting a transparent picture straight to RGB32 would
  // darken its colours by their alpha.
  return Bitmap32::OpaqueImage24(std::move(image));
}

Bitmap32 LoadBitmap32File(const QString& file, bool& alphaUsed, bool& paletteImage) {
  Bitmap32 bitmap;
  TPngInfo info;
  if (!PngFileToBitmap(bitmap, file, info)) return Bitmap32();
  alphaUsed = info.alphaUsed;
  paletteImage = info.paletteImage;
  return bitmap;
}

namespace {

qint64 PixelBytes(const QImage& image) {
  return image.isNull() ? 0 : qint64(image.bytesPerLine()) * image.height();
}

// The key of what was made from a file in the state it is in now; empty
// when there is no such file.
QString FileStateKey(const QString& kind, const QString& path) {
  const QString state = FileStateText(path);
  return state.isEmpty() ? QString() : kind + u'|' + state + u'|' + path;
}

// Facts kept at most: a build that looks into more files starts again.
constexpr qsizetype kMostFacts = 4096;

// ---- Decoded pictures shared with the other processes of a build ----

// The name of the picture `kind` makes of the file's bytes, the same in
// every process whatever the file's path (a copy of the program reads its
// own copy of the file); empty when the file cannot be read.
QString SharedName(const QString& kind, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  XXH3_state_t state;
  XXH3_128bits_reset(&state);
  const QByteArray head = QByteArrayLiteral("decoded 1|") + kind.toUtf8() + '|';
  XXH3_128bits_update(&state, head.constData(), std::size_t(head.size()));
  std::array<char, 1 << 16> chunk{};
  for (qint64 got; (got = file.read(chunk.data(), qint64(chunk.size()))) > 0;)
    XXH3_128bits_update(&state, chunk.data(), std::size_t(got));
  if (!file.atEnd()) return QString();
  const XXH128_hash_t h = XXH3_128bits_digest(&state);
  return QString::number(h.high64, 16).rightJustified(16, u'0') + QString::number(h.low64, 16).rightJustified(16, u'0') +
         QStringLiteral(".pixels");
}

// A shared picture: this header, then the pixels of the 24-bit picture and
// of the 32-bit one, row after row. The checksum covers those pixels.
struct TSharedHeader {
  char magic[8];
  quint64 checksum;
  qint32 flags;  // 1: alpha used, 2: palette image
  // Width, height, format, dots per metre across and down.
  std::array<qint32, 5> image[2];
  qint32 spare;
};
constexpr char kSharedMagic[8] = {'P', 'L', 'Y', 'D', 'E', 'C', '0', '2'};

// The two pictures, and the format each must have to be shared.
std::array<const QImage*, 2> SharedImages(const TDecodedImage& d) { return {&d.Image24, &d.Image32.Image()}; }
constexpr QImage::Format kSharedFormats[2] = {QImage::Format_RGB32, QImage::Format_ARGB32};

// The bytes a decoded picture is shared in; 0 when it is not shared (a
// format or what a picture carries beside its pixels the file leaves out).
std::size_t SharedBytes(const TDecodedImage& decoded) {
  std::size_t bytes = sizeof(TSharedHeader);
  const auto images = SharedImages(decoded);
  for (int i = 0; i < 2; ++i) {
    const QImage& image = *images[size_t(i)];
    if (image.isNull()) continue;
    if (image.format() != kSharedFormats[i] || !image.textKeys().isEmpty() || image.colorSpace().isValid() ||
        image.bytesPerLine() != image.width() * 4)
      return 0;
    bytes += std::size_t(image.sizeInBytes());
  }
  return decoded.Image24.isNull() ? 0 : bytes;
}

// The checksum of the pixels of the pictures, in the order they are shared.
quint64 SharedChecksum(const std::array<const QImage*, 2>& images) {
  XXH3_state_t state;
  XXH3_64bits_reset(&state);
  for (const QImage* image : images)
    if (!image->isNull()) XXH3_64bits_update(&state, image->constBits(), std::size_t(image->sizeInBytes()));
  return XXH3_64bits_digest(&state);
}

bool WriteShared(QIODevice& out, const TDecodedImage& decoded) {
  TSharedHeader header;
  std::memset(&header, 0, sizeof header);
  std::memcpy(header.magic, kSharedMagic, sizeof header.magic);
  header.flags = (decoded.AlphaUsed ? 1 : 0) | (decoded.PaletteImage ? 2 : 0);
  const auto images = SharedImages(decoded);
  header.checksum = SharedChecksum(images);
  for (int i = 0; i < 2; ++i) {
    const QImage& image = *images[size_t(i)];
    if (!image.isNull())
      header.image[i] = {image.width(), image.height(), qint32(image.format()), image.dotsPerMeterX(),
                         image.dotsPerMeterY()};
  }
  if (out.write(reinterpret_cast<const char*>(&header), sizeof header) != qint64(sizeof header)) return false;
  for (const QImage* image : images)
    if (!image->isNull() && out.write(reinterpret_cast<const char*>(image->constBits()), image->sizeInBytes()) !=
                                image->sizeInBytes())
      return false;
  return true;
}

// The picture of a whole shared file; false when it is not one. Another
// process of this user may change or cut the file at any time: its pixels
// are read into this process's memory, and taken only when the header, the
// length of the file and the checksum of the pixels read agree.
bool ReadShared(QFile& file, TDecodedImage& decoded) {
  TSharedHeader header;
  if (file.read(reinterpret_cast<char*>(&header), sizeof header) != qint64(sizeof header) ||
      std::memcmp(header.magic, kSharedMagic, sizeof header.magic) != 0)
    return false;
  qint64 bytes = sizeof header;
  for (int i = 0; i < 2; ++i) {
    const auto& [width, height, format, dpmX, dpmY] = header.image[i];
    if (width == 0 && height == 0 && i == 1) continue;
    if (format != kSharedFormats[i] || width <= 0 || height <= 0 || !DecodeSizeAllowed(width, height)) return false;
    bytes += qint64(width) * height * 4;
  }
  if (bytes != file.size()) return false;
  TDecodedImage read;
  read.AlphaUsed = header.flags & 1;
  read.PaletteImage = header.flags & 2;
  QImage images[2];
  for (int i = 0; i < 2; ++i) {
    const auto& [width, height, format, dpmX, dpmY] = header.image[i];
    if (width == 0) continue;
    QImage image(width, height, kSharedFormats[i]);
    if (image.isNull() || image.bytesPerLine() != qsizetype(width) * 4 ||
        file.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) != image.sizeInBytes())
      return false;
    image.setDotsPerMeterX(dpmX);
    image.setDotsPerMeterY(dpmY);
    images[i] = std::move(image);
  }
  // Nothing more than the header said, and the pixels it was written with.
  char more = 0;
  if (file.read(&more, 1) != 0 || SharedChecksum({&images[0], &images[1]}) != header.checksum) return false;
  read.Image24 = images[0];
  if (!images[1].isNull()) read.Image32 = Bitmap32(images[1]);
  decoded = std::move(read);
  return true;
}

}  // namespace

QString TDecodedImages::Fact(const QString& what, const QString& path, const std::function<QString()>& find) {
  const QString key = FileStateKey(what, path);
  if (key.isEmpty()) return find();
  const auto known = facts_.constFind(key);
  if (known != facts_.constEnd()) return *known;
  const QString fact = find();
  if (facts_.size() >= kMostFacts) facts_.clear();
  facts_.insert(key, fact);
  return fact;
}

TDecodedImage TDecodedImages::Get(const QString& kind, const QString& path,
                                  const std::function<TDecodedImage()>& decode,
                                  const std::function<bool(const TDecodedImage&)>& failed) {
  const QString key = FileStateKey(kind, path);
  if (key.isEmpty()) return decode();
  const auto known = index_.constFind(key);
  if (known != index_.constEnd()) {
    entries_.splice(entries_.begin(), entries_, *known);
    return entries_.front().image;
  }
  TDecodedImage image;
  const QString shared = SharingDecodedPictures() ? SharedName(kind, path) : QString();
  if (shared.isEmpty())
    image = decode();
  else
    DecodeOnceShared(
        shared, [&image](QFile& file) { return ReadShared(file, image); },
        [&] {
          image = decode();
          return failed(image) ? 0 : SharedBytes(image);
        },
        [&image](QIODevice& out) { return WriteShared(out, image); });
  if (failed(image)) return image;
  const qint64 bytes = PixelBytes(image.Image24) + PixelBytes(image.Image32.Image());
  if (bytes > budget_) return image;
  while (!entries_.empty() && bytes_ + bytes > budget_) {
    bytes_ -= entries_.back().bytes;
    index_.remove(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front({key, kind, path, image, bytes});
  index_.insert(key, entries_.begin());
  bytes_ += bytes;
  return image;
}

void TDecodedImages::Share() const {
  if (!SharingDecodedPictures()) return;
  for (const TEntry& entry : entries_) {
    const std::size_t bytes = SharedBytes(entry.image);
    if (bytes == 0 || FileStateKey(entry.kind, entry.path) != entry.key) continue;
    if (const QString name = SharedName(entry.kind, entry.path); !name.isEmpty())
      ShareDecoded(name, bytes, [&entry](QIODevice& out) { return WriteShared(out, entry.image); });
  }
}

void TDecodedImages::Clear() {
  facts_.clear();
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}
