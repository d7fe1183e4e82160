#include "deck/u_ImageCache.h"

#include <QFile>
#include <QFileInfo>

#include "foundation/u_Function_Files.h"
#include "foundation/u_Paths.h"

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
  return Bitmap32::FromOpaque(image).ToImage24();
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
  TDecodedImage image = decode();
  if (failed(image)) return image;
  const qint64 bytes = PixelBytes(image.Image24) + PixelBytes(image.Image32.Image());
  if (bytes > budget_) return image;
  while (!entries_.empty() && bytes_ + bytes > budget_) {
    bytes_ -= entries_.back().bytes;
    index_.remove(entries_.back().key);
    entries_.pop_back();
  }
  entries_.push_front({key, image, bytes});
  index_.insert(key, entries_.begin());
  bytes_ += bytes;
  return image;
}

void TDecodedImages::Clear() {
  facts_.clear();
  index_.clear();
  entries_.clear();
  bytes_ = 0;
}
