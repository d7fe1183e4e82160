// The input as a picture file: the loader picks the decoder by the data
// (PNG, JPEG, GIF, TIFF, WebP, BMP and Qt's other formats), then the
// readers of resolution and EXIF fields run over it. A PNG or a JPEG is
// also read a row at a time, each row checked against the whole decode
// (which succeeds exactly when every row reads); a JPEG also by the second
// decoder.
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Bitmap32.h"
#include "platform/ImageCodecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartQt();
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // The extension follows the data, as the IMAGE directive renames a
  // mislabelled file; unknown data goes to Qt's readers as ".bmp".
  QString ext = DetectImageFormat(bytes.left(130));
  if (ext.isEmpty()) ext = QStringLiteral(".bmp");
  const QString file = FuzzWriteFile(QStringLiteral("picture") + ext, data, size);
  QString error;
  LoadPicture(file, &error);
  IsImageFileValid(file);
  ReadImageDpi(file);
  ReadExifXResolution(file);
  int angle = 0;
  bool mirrorH = false, mirrorV = false;
  ReadExifOrientation(file, angle, mirrorH, mirrorV);
  if (ext == QLatin1String(".gif")) LoadGifFrames(file);
  if (ext == QLatin1String(".tif")) TiffPageCount(file);
  if (ext == QLatin1String(".jpg")) {
    const QImage whole = LoadJpegFile(file);
    LoadJpegAlt(file);
    TJpegRowReader reader;
    bool every = reader.Open(file);
    std::vector<QRgb> row(size_t(std::max(reader.Width(), 0)));
    for (int y = 0; every && y < reader.Height(); ++y) {
      every = reader.ReadRow(row.data());
      if (every && !whole.isNull() &&
          !std::equal(row.begin(), row.end(), reinterpret_cast<const QRgb*>(whole.constScanLine(y))))
        std::abort();
    }
    if (every != !whole.isNull()) std::abort();
  }
  if (ext == QLatin1String(".png")) {
    Bitmap32 bitmap;
    TPngInfo info;
    const bool whole = PngStreamToBitmap(bitmap, bytes, info);
    // Read a row at a time, the rows are those of the whole decode.
    TPngRowReader reader;
    if (reader.Open(file)) {
      std::vector<QRgb> row(size_t(reader.Width()));
      for (int y = 0; y < reader.Height() && reader.ReadRow(row.data()); ++y)
        if (whole && !std::equal(row.begin(), row.end(), bitmap.ScanLine(y))) std::abort();
    }
  }
  return 0;
}
