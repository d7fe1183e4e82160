// The format sniffing, the general picture loader and the file helpers the
// codecs share.
#include "platform/ImageCodecs.h"

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <cstdio>

#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "platform/Bitmap32.h"
#include "platform/FinishedFile.h"
#include "platform/ImageCodecs_p.h"
#include "platform/SystemResources.h"

namespace imagecodecs {

bool ReadFileBytes(const QString& file, QByteArray& bytes, qint64 maxBytes) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  bytes = maxBytes < 0 ? f.readAll() : f.read(maxBytes);
  return true;
}

bool WritePictureFile(const QString& file, const QByteArray& bytes, QString* refusal) {
  const QString why = OutputRefusal(file);
  if (!why.isEmpty()) {
    if (refusal) *refusal = why;
    return false;
  }
  // Parts that a killed run left in the folder go before this one is made.
  RemoveOrphanedParts(QFileInfo(file).absolutePath());
  return ::WriteFileAtomic(file, bytes);
}

QString PartFileName(const QString& file) {
  // Hidden and marked with this process, as TempFileBeside names its files:
  // the part of a killed run goes with the next build into the folder.
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString tag;
  for (int i = 0; i < 6; ++i) tag += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
  const QFileInfo info(file);
  return info.path() + QStringLiteral("/.") + info.fileName() + OwnerTag() + tag + QStringLiteral(".part");
}

bool CommitFile(const QString& partFile, const QString& file) {
  // The data must be on the disk before the name moves: fsync reports the
  // write-back errors (a full disk) that the writer's own calls may not.
  QFile part(partFile);
  if (!part.open(QIODevice::ReadWrite) || ::fsync(part.handle()) != 0) {
    part.close();
    QFile::remove(partFile);
    return false;
  }
  part.close();
  GiveOutputMode(partFile, file);
  // rename() replaces the old file in one step.
  if (std::rename(QFile::encodeName(partFile).constData(), QFile::encodeName(file).constData()) == 0) return true;
  QFile::remove(partFile);
  return false;
}

QString LowerExt(const QString& file) {
  const QString name = QFileInfo(file).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : LowerCase(name.mid(dot));
}

}  // namespace imagecodecs

using namespace imagecodecs;

bool DecodeSizeAllowed(qint64 width, qint64 height) {
  if (width <= 0 || height <= 0 || width > kMaxDecodePixels || height > kMaxDecodePixels) return false;
  const qint64 pixels = width * height;
  return pixels <= kMaxDecodePixels && pixels * 4 <= PhysicalMemoryBytes() / 4;
}

namespace {

// The width and height in the header of a PNG file (its signature and then
// its IHDR chunk); false for a file that does not begin so.
bool DeclaredPngSize(const QString& file, qint64& width, qint64& height) {
  static const char kHead[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
  constexpr int kHeadBytes = sizeof(kHead) - 1;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(kHeadBytes + 8);
  if (head.size() < kHeadBytes + 8 || !head.startsWith(QByteArray(kHead, kHeadBytes))) return false;
  const auto word = [&head](int at) {
    const auto* p = reinterpret_cast<const uchar*>(head.constData()) + at;
    return qint64(p[0]) << 24 | qint64(p[1]) << 16 | qint64(p[2]) << 8 | qint64(p[3]);
  };
  width = word(kHeadBytes);
  height = word(kHeadBytes + 4);
  return true;
}

}  // namespace

QString ImageSizeRefusal(const QString& file) {
  // A PNG file declaring a size within the budget is passed without Qt's
  // reader, which would first read the metadata of every image plugin
  // installed: Qt's reader takes its size from the same header (or gives
  // none), so nothing would be refused either way.
  qint64 pngWidth = 0, pngHeight = 0;
  if (DeclaredPngSize(file, pngWidth, pngHeight) && DecodeSizeAllowed(pngWidth, pngHeight)) return QString();
  // Qt's readers take the size from the header without decoding the data.
  const QSize size = QImageReader(file).size();
  if (!size.isValid() || DecodeSizeAllowed(size.width(), size.height())) return QString();
  return QStringLiteral("Image '%1' is too large (%2 x %3 pixels)").arg(file).arg(size.width()).arg(size.height());
}

namespace {

// A reader through Qt that refuses a declared size past the budget before
// decoding: Qt's own allocation limit counts the bytes of the file's depth
// (a 1-bit picture counts an eighth of a byte per pixel), ours the ARGB32
// picture every caller converts to.
QImage ReadBounded(QImageReader& reader, QString* error) {
  const QSize size = reader.size();
  if (size.isValid() && !DecodeSizeAllowed(size.width(), size.height())) {
    if (error)
      *error = QStringLiteral("Image '%1' is too large (%2 x %3 pixels)")
                   .arg(reader.fileName())
                   .arg(size.width())
                   .arg(size.height());
    return QImage();
  }
  QImage image = reader.read();
  if (!image.isNull() && !DecodeSizeAllowed(image.width(), image.height())) {
    if (error) *error = QStringLiteral("Image '%1' is too large").arg(reader.fileName());
    return QImage();
  }
  if (image.isNull() && error) *error = reader.errorString();
  return image;
}

}  // namespace

void EnsureImageAllocationLimit() {
  static const bool done = [] {
    // In megabytes: room for pages of large decks at print resolution.
    QImageReader::setAllocationLimit(2048);
    return true;
  }();
  (void)done;
}

QString DetectImageFormat(const QByteArray& head) {
  auto starts = [&](const char* sig, int n) { return head.size() >= n && memcmp(head.constData(), sig, size_t(n)) == 0; };
  if (starts("II*\0", 4)) return QStringLiteral(".tif");
  if (starts("RIFF", 4)) return QStringLiteral(".webp");
  if (starts("BM", 2)) return QStringLiteral(".bmp");
  if (starts("MM\0*", 4)) return QStringLiteral(".tif");
  if (starts("\x89PNG\r\n\x1a\n", 8)) return QStringLiteral(".png");
  if (starts("\xFF\xD8", 2)) return QStringLiteral(".jpg");
  if (starts("GIF", 3)) return QStringLiteral(".gif");
  return QString();
}

QString DetectImageFileFormat(const QString& file) {
  QByteArray head;
  if (!ReadFileBytes(file, head, 130)) return QString();
  return DetectImageFormat(head);
}

QImage LoadJpegAlt(const QString& file) {
  // Qt's reader draws the rows past the end of a cut file in grey.
  QByteArray data;
  if (!ReadFileBytes(file, data) || !JpegDataComplete(data)) return QImage();
  EnsureImageAllocationLimit();
  QBuffer buffer(&data);
  QImageReader reader(&buffer, "jpeg");
  QImage image = ReadBounded(reader, nullptr);
  if (image.isNull()) return image;
  return ToArgb32(image);
}

QImage LoadPicture(const QString& file, QString* error) {
  QString format = DetectImageFileFormat(file);
  if (format.isEmpty()) format = LowerExt(file);
  QImage image;
  // Our decoders check the size too; asking first gives the reason.
  const QString refusal = ImageSizeRefusal(file);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return image;
  }
  if (format == QLatin1String(".png")) {
    Bitmap32 b;
    TPngInfo info;
    if (PngFileToBitmap(b, file, info)) image = b.Image();
  } else if (format == QLatin1String(".jpg") || format == QLatin1String(".jpeg")) {
    image = LoadJpegFile(file, false, TJpegColorSpace::Auto, error);
  } else if (format == QLatin1String(".gif")) {
    image = LoadGifFile(file, error);
  } else if (format == QLatin1String(".tif") || format == QLatin1String(".tiff")) {
    const TBitmapResult r = ReadTiffToBitmap(file, image);
    if (!r && error) *error = r.error;
  } else if (format == QLatin1String(".webp")) {
    image = LoadWebpFile(file, error);
  } else {
    // BMP and the other formats Qt reads.
    EnsureImageAllocationLimit();
    QImageReader reader(file);
    image = ReadBounded(reader, error);
    if (!image.isNull()) image = ToArgb32(image);
  }
  if (image.isNull() && error && error->isEmpty()) *error = QStringLiteral("Cannot read image '%1'").arg(file);
  return image;
}

bool IsImageFileValid(const QString& file) {
  const QString ext = LowerExt(file);
  if (ext == QLatin1String(".bmp")) {
    EnsureImageAllocationLimit();
    QImageReader reader(file, "bmp");
    return !ReadBounded(reader, nullptr).isNull();
  }
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) return !LoadJpegFile(file).isNull();
  if (ext == QLatin1String(".png")) {
    Bitmap32 b;
    TPngInfo info;
    return PngFileToBitmap(b, file, info);
  }
  if (ext == QLatin1String(".gif")) return !LoadGifFile(file).isNull();
  if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff")) {
    QImage image;
    return bool(ReadTiffToBitmap(file, image));
  }
  return true;
}

QSize GetImageFileSize(const QString& fileName) {
  QSize size = QImageReader(fileName).size();
  // Formats whose header does not give the size are decoded by the picture loader.
  if (!size.isValid() && QFileInfo::exists(fileName)) size = LoadPicture(fileName).size();
  return size.isValid() ? size : QSize(0, 0);
}

bool LoadPngToBitmap(QImage& bitmap, const QString& fileName) {
  Bitmap32 png;
  TPngInfo info;
  if (!PngFileToBitmap(png, fileName, info) || png.IsEmpty()) return false;
  bitmap = png.Image();
  return true;
}

QString DetectImageType(const QString& path) { return DetectImageFileFormat(path); }
