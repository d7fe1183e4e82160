// TIFF through libtiff: reading any page as RGBA, writing LZW RGB or CMYK
// pages with the resolution and page numbers.
#include <tiffio.h>

#include <QFile>
#include <algorithm>
#include <vector>

#include "foundation/u_RunFiles.h"
#include "platform/Bitmap32.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

namespace {

// libtiff prints its complaints to the terminal by default; a damaged file is
// reported by our results instead.
void QuietTiff() {
  static const bool done = [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    return true;
  }();
  (void)done;
}

TIFF* OpenTiff(const QString& file, const char* mode) {
  QuietTiff();
  return TIFFOpen(QFile::encodeName(file).constData(), mode);
}

// Rows per strip: about 256 KB of RGB samples per strip, at least one row.
uint32_t RowsPerStrip(int width, int height) {
  qint64 rows = 262144 / (qint64(width) * 3);
  if (rows > height) rows = height;
  if (rows <= 0) rows = 1;
  return uint32_t(rows);
}

// Tags and strips of one page; false when a strip cannot be written.
bool WritePage(TIFF* tif, const QImage& argb, bool rgb, double resolution, int pageNumber, int pageCount) {
  const int w = argb.width(), h = argb.height();
  const int samples = rgb ? 3 : 4;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
  if (rgb) {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  } else {
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tif, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, 4);
  }
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  const uint32_t rowsPerStrip = RowsPerStrip(w, h);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(resolution));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(resolution));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (pageCount > 0) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(pageNumber), uint16_t(pageCount));
  }
  std::vector<uchar> strip(size_t(w) * samples * rowsPerStrip);
  tstrip_t index = 0;
  for (int top = 0; top < h; top += int(rowsPerStrip), ++index) {
    const int rows = std::min<int>(int(rowsPerStrip), h - top);
    uchar* out = strip.data();
    for (int y = top; y < top + rows; ++y) {
      const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        if (rgb) {
          *out++ = uchar(qRed(in[x]));
          *out++ = uchar(qGreen(in[x]));
          *out++ = uchar(qBlue(in[x]));
        } else {
          RgbToCmyk(in[x], out);
          out += 4;
        }
      }
    }
    if (TIFFWriteEncodedStrip(tif, index, strip.data(), tmsize_t(out - strip.data())) < 0) return false;
  }
  return true;
}

}  // namespace

TBitmapResult ReadTiffToBitmap(const QString& file, QImage& image, int page) {
  image = QImage();
  TIFF* tif = OpenTiff(file, "r");
  if (!tif) return TBitmapResult::Fail(QStringLiteral("Unable to open file '%1'").arg(file));
  if (page > 0 && !TIFFSetDirectory(tif, tdir_t(page))) {
    TIFFClose(tif);
    return TBitmapResult::Fail(QStringLiteral("No page %1 in '%2'").arg(page + 1).arg(file));
  }
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  QImage out;
  if (DecodeSizeAllowed(w, h)) out = QImage(int(w), int(h), QImage::Format_ARGB32);
  if (out.isNull()) {
    TIFFClose(tif);
    return TBitmapResult::Fail(QStringLiteral("Unable to create TBitmap buffer"));
  }
  // libtiff's raster is one uint32 per pixel with red in the low byte.
  static_assert(sizeof(QRgb) == sizeof(uint32_t));
  uint32_t* raster = reinterpret_cast<uint32_t*>(out.bits());
  const bool ok = out.bytesPerLine() == qsizetype(w) * 4 &&
                  TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0) == 1;
  TIFFClose(tif);
  if (!ok) return TBitmapResult::Fail(QStringLiteral("Unable to read '%1'").arg(file));
  for (int y = 0; y < int(h); ++y) {
    QRgb* p = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t v = p[x];
      p[x] = qRgba(int(TIFFGetR(v)), int(TIFFGetG(v)), int(TIFFGetB(v)), int(TIFFGetA(v)));
    }
  }
  image = out;
  return TBitmapResult::Ok();
}

int TiffPageCount(const QString& file) {
  TIFF* tif = OpenTiff(file, "r");
  if (!tif) return 0;
  const int n = int(TIFFNumberOfDirectories(tif));
  TIFFClose(tif);
  return n;
}

namespace {

TBitmapResult WriteTiff(int count, const std::function<QImage(int)>& page, const QString& file, bool rgb,
                        double resolution, bool pageTags) {
  if (count <= 0) return TBitmapResult::Fail(QStringLiteral("Nothing to write"));
  const QString refusal = OutputRefusal(file);
  if (!refusal.isEmpty()) return TBitmapResult::Fail(refusal);
  const QString part = PartFileName(file);
  TIFF* tif = OpenTiff(part, "w");
  if (!tif) {
    // The writer makes the file before it writes the header; on a full disk
    // the header fails and the empty part file stays unless removed here.
    QFile::remove(part);
    return TBitmapResult::Fail(QStringLiteral("Unable to create file '%1'").arg(file));
  }
  for (int i = 0; i < count; ++i) {
    const QImage img = page(i);
    const bool ok = !img.isNull() && img.width() > 0 && img.height() > 0 &&
                    WritePage(tif, ToArgb32(img), rgb, resolution, i + 1,
                              pageTags ? count : 0) &&
                    TIFFWriteDirectory(tif);
    if (!ok) {
      TIFFClose(tif);
      QFile::remove(part);
      return TBitmapResult::Fail(QStringLiteral("Failed to write '%1'").arg(file));
    }
  }
  // Buffered strips and the last directory reach the file here: a full disk
  // shows only in this flush.
  const bool flushed = TIFFFlush(tif) == 1;
  TIFFClose(tif);
  if (!flushed) {
    QFile::remove(part);
    return TBitmapResult::Fail(QStringLiteral("Failed to write '%1'").arg(file));
  }
  if (!CommitFile(part, file)) return TBitmapResult::Fail(QStringLiteral("Unable to create file '%1'").arg(file));
  return TBitmapResult::Ok();
}

}  // namespace

TBitmapResult SaveBitmapAsTiff(const QImage& image, const QString& file, bool rgb, double resolution) {
  return WriteTiff(1, [&](int) { return image; }, file, rgb, resolution, false);
}

TBitmapResult SaveImagesAsMultiPageTiff(int count, const std::function<QImage(int)>& page, const QString& file,
                                        bool rgb, double resolution) {
  return WriteTiff(count, page, file, rgb, resolution, true);
}
