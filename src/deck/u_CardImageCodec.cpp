#include "u_CardImageCodec.h"

#include <zstd.h>

#include <QtEndian>
#include <cstring>
#include <memory>

namespace {

// Header, all fields little-endian:
//   0  "PVC1"          magic and version
//   4  int32 width, 8 int32 height, 12 int32 QImage::Format
//   16 int32 dots per metre x, 20 int32 dots per metre y
//   24 uint32 colour count, 28 uint32 reserved (0)
//   32 uint64 size of the packed rows
//   40 colour table (uint32 QRgb each), then one zstd frame of the rows.
constexpr char kMagic[4] = {'P', 'V', 'C', '1'};
constexpr int kHeaderSize = 40;
constexpr int kLevel = 1;
// Far above any card (a 744 x 1039 card at 24 bits is 2.3 MB), low enough that
// a damaged header cannot make the reader reserve gigabytes.
constexpr quint64 kMaxRawSize = quint64(1) << 30;
constexpr int kMaxSide = 1 << 16;

struct CCtxFree {
  void operator()(ZSTD_CCtx* c) const { ZSTD_freeCCtx(c); }
};
struct DCtxFree {
  void operator()(ZSTD_DCtx* d) const { ZSTD_freeDCtx(d); }
};

// Contexts are kept between calls: allocating them
// anew for every card costs more than the compression itself.
ZSTD_CCtx* CompressContext() {
  thread_local std::unique_ptr<ZSTD_CCtx, CCtxFree> ctx([] {
    ZSTD_CCtx* c = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(c, ZSTD_c_compressionLevel, kLevel);
    // A checksum of the rows lets the reader refuse a damaged picture instead
    // of showing wrong pixels; it costs a small fraction of the compression.
    ZSTD_CCtx_setParameter(c, ZSTD_c_checksumFlag, 1);
    return c;
  }());
  return ctx.get();
}
ZSTD_DCtx* DecompressContext() {
  thread_local std::unique_ptr<ZSTD_DCtx, DCtxFree> ctx(ZSTD_createDCtx());
  return ctx.get();
}
// Bytes per packed row: the row's pixels without the scan-line padding.
qint64 PackedRowBytes(int width, QImage::Format format) {
  const int bits = QImage::toPixelFormat(format).bitsPerPixel();
  return (qint64(width) * bits + 7) / 8;
}

bool IsKnownFormat(qint32 format) {
  return format > QImage::Format_Invalid && format < QImage::NImageFormats;
}

struct Header {
  qint32 width = 0, height = 0, format = 0, dpmX = 0, dpmY = 0;
  quint32 colorCount = 0;
  quint64 rawSize = 0;
};

// Reads and checks the header; the frame starts at kHeaderSize + 4 * colorCount.
bool ReadHeader(const QByteArray& bytes, Header& h) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.constData(), kMagic, 4) != 0) return false;
  const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
  h.width = qFromLittleEndian<qint32>(p + 4);
  h.height = qFromLittleEndian<qint32>(p + 8);
  h.format = qFromLittleEndian<qint32>(p + 12);
  h.dpmX = qFromLittleEndian<qint32>(p + 16);
  h.dpmY = qFromLittleEndian<qint32>(p + 20);
  h.colorCount = qFromLittleEndian<quint32>(p + 24);
  h.rawSize = qFromLittleEndian<quint64>(p + 32);
  if (h.width <= 0 || h.height <= 0 || h.width > kMaxSide || h.height > kMaxSide) return false;
  if (!IsKnownFormat(h.format) || h.colorCount > 256) return false;
  if (h.rawSize > kMaxRawSize ||
      h.rawSize != quint64(PackedRowBytes(h.width, QImage::Format(h.format))) * quint64(h.height))
    return false;
  if (bytes.size() < kHeaderSize + qint64(h.colorCount) * 4) return false;
  const qint64 frameStart = kHeaderSize + qint64(h.colorCount) * 4;
  const unsigned long long declared =
      ZSTD_getFrameContentSize(bytes.constData() + frameStart, size_t(bytes.size() - frameStart));
  return declared == h.rawSize;
}

}  // namespace

QByteArray EncodeCardImage(const QImage& image) {
  if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide) return {};
  const QImage::Format format = image.format();
  const qint64 rowBytes = PackedRowBytes(image.width(), format);
  const size_t rawSize = size_t(rowBytes) * size_t(image.height());
  // What the reader would refuse is not stored either.
  if (rawSize > kMaxRawSize) return {};

  // Rows are compressed straight from the image when it has no padding, into
  // the stored bytes themselves: the frame's bound is reserved but only what
  // the compression writes is ever touched, so a card never costs a second
  // copy of its pixels here.
  const char* raw = reinterpret_cast<const char*>(image.constBits());
  std::unique_ptr<char[]> packed;
  if (image.bytesPerLine() != rowBytes) {
    packed.reset(new char[rawSize]);
    for (int y = 0; y < image.height(); ++y)
      std::memcpy(packed.get() + size_t(y) * rowBytes, image.constScanLine(y), size_t(rowBytes));
    raw = packed.get();
  }
  const QList<QRgb> colors = image.colorTable();
  const qsizetype frameStart = kHeaderSize + colors.size() * 4;
  const size_t bound = ZSTD_compressBound(rawSize);
  QByteArray out(frameStart + qsizetype(bound), Qt::Uninitialized);
  const size_t frameSize = ZSTD_compress2(CompressContext(), out.data() + frameStart, bound, raw, rawSize);
  if (ZSTD_isError(frameSize)) return {};
  packed.reset();
  out.resize(frameStart + qsizetype(frameSize));
  out.squeeze();

  uchar* p = reinterpret_cast<uchar*>(out.data());
  std::memcpy(p, kMagic, 4);
  qToLittleEndian<qint32>(image.width(), p + 4);
  qToLittleEndian<qint32>(image.height(), p + 8);
  qToLittleEndian<qint32>(qint32(format), p + 12);
  qToLittleEndian<qint32>(image.dotsPerMeterX(), p + 16);
  qToLittleEndian<qint32>(image.dotsPerMeterY(), p + 20);
  qToLittleEndian<quint32>(quint32(colors.size()), p + 24);
  qToLittleEndian<quint32>(0, p + 28);
  qToLittleEndian<quint64>(rawSize, p + 32);
  for (qsizetype i = 0; i < colors.size(); ++i) qToLittleEndian<quint32>(colors[i], p + kHeaderSize + 4 * i);
  return out;
}

bool IsCardImageData(const QByteArray& bytes) {
  Header h;
  return ReadHeader(bytes, h);
}

QImage DecodeCardImage(const QByteArray& bytes) {
  Header h;
  if (!ReadHeader(bytes, h)) return {};
  QImage image(h.width, h.height, QImage::Format(h.format));
  if (image.isNull()) return {};
  const qint64 rowBytes = PackedRowBytes(h.width, QImage::Format(h.format));
  const qint64 frameStart = kHeaderSize + qint64(h.colorCount) * 4;
  const char* frame = bytes.constData() + frameStart;
  const size_t frameSize = size_t(bytes.size() - frameStart);

  if (image.bytesPerLine() == rowBytes) {
    const size_t n = ZSTD_decompressDCtx(DecompressContext(), image.bits(), size_t(h.rawSize), frame, frameSize);
    if (ZSTD_isError(n) || n != h.rawSize) return {};
  } else {
    const std::unique_ptr<char[]> packed(new char[size_t(h.rawSize)]);
    const size_t n = ZSTD_decompressDCtx(DecompressContext(), packed.get(), size_t(h.rawSize), frame, frameSize);
    if (ZSTD_isError(n) || n != h.rawSize) return {};
    for (int y = 0; y < h.height; ++y)
      std::memcpy(image.scanLine(y), packed.get() + size_t(y) * rowBytes, size_t(rowBytes));
  }

  if (h.colorCount > 0) {
    const uchar* p = reinterpret_cast<const uchar*>(bytes.constData()) + kHeaderSize;
    QList<QRgb> colors(h.colorCount);
    for (quint32 i = 0; i < h.colorCount; ++i) colors[i] = qFromLittleEndian<quint32>(p + 4 * i);
    image.setColorTable(colors);
  }
  if (h.dpmX > 0) image.setDotsPerMeterX(h.dpmX);
  if (h.dpmY > 0) image.setDotsPerMeterY(h.dpmY);
  return image;
}
