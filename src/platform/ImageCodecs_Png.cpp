// PNG through libpng: reading with the simplified interface (it reports
// errors by its result, never by jumping), writing with the full one for the
// level, filters, interlace, tRNS and pHYs.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "foundation/u_Math.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

namespace {

const uchar kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct PngChunk {
  qsizetype offset;  // of the length field
  quint32 length;
  QByteArray type;
};

// The chunks of a PNG, in file order, as far as they are intact.
QList<PngChunk> PngChunks(const QByteArray& data) {
  QList<PngChunk> chunks;
  if (data.size() < 8 || memcmp(data.constData(), kPngSignature, 8) != 0) return chunks;
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  qsizetype pos = 8;
  while (pos + 12 <= data.size()) {
    const quint32 len = Be32(d + pos);
    if (qint64(len) > data.size() - pos - 12) break;
    chunks.append({pos, len, data.mid(pos + 4, 4)});
    if (chunks.last().type == "IEND") break;
    pos += 12 + qsizetype(len);
  }
  return chunks;
}

QByteArray MakeChunk(const char type[4], const QByteArray& payload) {
  QByteArray c;
  const quint32 n = quint32(payload.size());
  c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  c.append(type, 4).append(payload);
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()));
  c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
  return c;
}

QByteArray PhysPayload(quint32 ppm) {
  QByteArray p;
  for (int i = 0; i < 2; ++i) p.append(char(ppm >> 24)).append(char(ppm >> 16)).append(char(ppm >> 8)).append(char(ppm));
  p.append(char(1));  // unit: metre
  return p;
}

struct PngWriteState {
  QByteArray* out;
  char message[200];
};

void PngWriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* s = static_cast<PngWriteState*>(png_get_io_ptr(png));
  s->out->append(reinterpret_cast<const char*>(data), qsizetype(length));
}
void PngFlush(png_structp) {}
void PngError(png_structp png, png_const_charp msg) {
  auto* s = static_cast<PngWriteState*>(png_get_error_ptr(png));
  qstrncpy(s->message, msg ? msg : "PNG error", sizeof(s->message));
  png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Everything with a destructor lives in the caller, so the jump back from an
// error skips no destructor.
bool EncodePng(const QImage& argb, const TPngWriteOptions& o, const QList<QRgb>& palette, const QByteArray& indices,
               PngWriteState& state, std::vector<png_bytep>& rows, QByteArray& rowData) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, PngWriteData, PngFlush);
  const int w = argb.width(), h = argb.height();
  const bool paletted = !palette.isEmpty();
  const int colorType = paletted ? PNG_COLOR_TYPE_PALETTE : (o.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, colorType,
               o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (o.compressionLevel >= 0) png_set_compression_level(png, std::min(o.compressionLevel, 9));
  if (o.filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, o.filters & PNG_ALL_FILTERS);
  if (o.dpi > 0) {
    const png_uint_32 ppm = png_uint_32(DpiToPixelsPerMetre(o.dpi));
    png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  }
  png_color pal[256];
  png_byte trans[256];
  int transCount = 0;
  if (paletted) {
    const QRgb key = ColorToQRgb(o.background) & 0x00FFFFFFu;
    for (qsizetype i = 0; i < palette.size() && i < 256; ++i) {
      pal[i].red = png_byte(qRed(palette[i]));
      pal[i].green = png_byte(qGreen(palette[i]));
      pal[i].blue = png_byte(qBlue(palette[i]));
      trans[i] = 255;
      if (o.transparent && (palette[i] & 0x00FFFFFFu) == key) {
        trans[i] = 0;
        transCount = int(i) + 1;
      }
    }
    png_set_PLTE(png, info, pal, int(std::min<qsizetype>(palette.size(), 256)));
    if (transCount > 0) png_set_tRNS(png, info, trans, transCount, nullptr);
  }
  png_write_info(png, info);

  const int channels = paletted ? 1 : (o.alpha ? 4 : 3);
  rowData.resize(qsizetype(w) * channels * h);
  rows.resize(size_t(h));
  for (int y = 0; y < h; ++y) {
    uchar* out = reinterpret_cast<uchar*>(rowData.data()) + qsizetype(y) * w * channels;
    rows[size_t(y)] = out;
    if (paletted) {
      memcpy(out, indices.constData() + qsizetype(y) * w, size_t(w));
      continue;
    }
    const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      *out++ = uchar(qRed(in[x]));
      *out++ = uchar(qGreen(in[x]));
      *out++ = uchar(qBlue(in[x]));
      if (o.alpha) *out++ = uchar(qAlpha(in[x]));
    }
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PngStreamToBitmap(Bitmap32& bitmap, const QByteArray& data, TPngInfo& info) {
  info = TPngInfo();
  bitmap = Bitmap32();
  const QList<PngChunk> chunks = PngChunks(data);
  if (chunks.isEmpty() || chunks.first().type != "IHDR" || chunks.first().length < 13) return false;
  const uchar* ihdr = reinterpret_cast<const uchar*>(data.constData()) + chunks.first().offset + 8;
  info.colorType = ihdr[9];
  info.paletteImage = info.colorType == 3;

  png_image image;
  memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  // 16-bit files without gamma information are sRGB like 8-bit ones, not linear.
  image.flags = PNG_IMAGE_FLAG_16BIT_sRGB;
  if (!png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size()))) return false;
  if (!DecodeSizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  info.alphaUsed = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // 8-bit BGRA, not premultiplied: the byte order of ARGB32 on this platform.
  image.format = PNG_FORMAT_BGRA;
  QImage out(int(image.width), int(image.height), QImage::Format_ARGB32);
  if (out.isNull()) {
    png_image_free(&image);
    return false;
  }
  if (!png_image_finish_read(&image, nullptr, out.bits(), png_int_32(out.bytesPerLine()), nullptr)) {
    png_image_free(&image);
    return false;
  }
  bitmap = Bitmap32(out);
  return true;
}

bool PngFileToBitmap(Bitmap32& bitmap, const QString& file, TPngInfo& info) {
  QByteArray data;
  if (!ReadFileBytes(file, data)) {
    info = TPngInfo();
    bitmap = Bitmap32();
    return false;
  }
  return PngStreamToBitmap(bitmap, data, info);
}

int ReadPngDpi(const QString& file) {
  QByteArray data;
  if (!ReadFileBytes(file, data)) return 0;
  for (const PngChunk& c : PngChunks(data)) {
    if (c.type == "IDAT") break;
    if (c.type == "pHYs" && c.length >= 9) {
      const uchar* p = reinterpret_cast<const uchar*>(data.constData()) + c.offset + 8;
      if (p[8] != 1) return 0;  // an aspect ratio only
      return Round(double(Be32(p)) / 39.370079);
    }
  }
  return 0;
}

int DpiToPixelsPerMetre(double dpi) {
  if (!(dpi > 0)) return 0;
  return Round(dpi * 39.370079);
}

bool SavePng(const QImage& image, const QString& file, const TPngWriteOptions& options, QString* error) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    if (error) *error = QStringLiteral("Nothing to write");
    return false;
  }
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> palette;
  QByteArray indices;
  if (options.paletted) palette = QuantizeImage(argb, 256, true, indices);
  QByteArray out;
  PngWriteState state{&out, {0}};
  std::vector<png_bytep> rows;
  QByteArray rowData;
  if (!EncodePng(argb, options, palette, indices, state, rows, rowData)) {
    if (error) *error = QString::fromLatin1(state.message[0] ? state.message : "PNG encoder failed");
    return false;
  }
  if (!WriteFileAtomic(file, out)) {
    if (error) *error = QStringLiteral("Unable to create file '%1'").arg(file);
    return false;
  }
  return true;
}

bool SaveBitmapAsPng(const Bitmap32& bitmap, bool transparent, TColor background, bool interlaced,
                     int compressionLevel, const QString& file) {
  TPngWriteOptions o;
  o.alpha = transparent;
  o.background = background;
  o.interlaced = interlaced;
  o.compressionLevel = compressionLevel;
  return SavePng(bitmap.Image(), file, o);
}

bool WritePngDpi(const QString& file, double dpi) {
  QByteArray data;
  if (!ReadFileBytes(file, data)) return false;
  const QList<PngChunk> chunks = PngChunks(data);
  if (chunks.isEmpty() || chunks.first().type != "IHDR") return false;
  const QByteArray phys = MakeChunk("pHYs", PhysPayload(quint32(DpiToPixelsPerMetre(dpi))));
  QByteArray out = data.left(8);
  bool written = false;
  for (const PngChunk& c : chunks) {
    if (c.type == "pHYs") continue;
    if (!written && c.type == "IDAT") {
      out.append(phys);
      written = true;
    }
    out.append(data.mid(c.offset, 12 + qsizetype(c.length)));
  }
  if (!written) return false;
  return WriteFileAtomic(file, out);
}
