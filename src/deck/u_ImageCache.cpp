#include "deck/u_ImageCache.h"

#include <QFileInfo>

#include "foundation/u_Function_Files.h"

bool TCacheImg::IsStale() const {
  if (fileName_.isEmpty()) return false;
  const QFileInfo info(fileName_);
  return !info.exists() || info.lastModified() != fileDate_ || info.size() != fileSize_;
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
