// PNG through libpng: reading with the simplified interface (it reports
// errors by its result, never by jumping), and a row at a time with the full
// interface set up as the simplified one sets itself up. Writing: our own
// chunk writer with libdeflate for the image data, which compresses a card
// faster than zlib at the same level and to a smaller file; interlaced
// images go through libpng's full interface, which knows the Adam7 passes.
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/u_Math.h"
#include "platform/Bitmap32.h"
#include "platform/EncodedPictures.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"
#include "platform/LargeBuffers.h"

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

void AppendBe32(QByteArray& out, quint32 v) {
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void AppendChunk(QByteArray& out, const char type[4], const char* payload, qsizetype length) {
  AppendBe32(out, quint32(length));
  out.append(type, 4).append(payload, length);
  quint32 crc = libdeflate_crc32(0, type, 4);
  // libdeflate takes a null buffer as a request for the initial value.
  if (length > 0) crc = libdeflate_crc32(crc, payload, size_t(length));
  AppendBe32(out, crc);
}

QByteArray MakeChunk(const char type[4], const QByteArray& payload) {
  QByteArray c;
  AppendChunk(c, type, payload.constData(), payload.size());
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

// One row of the image (ARGB32, or RGB32 whose pixels are all opaque) as PNG
// samples: palette indices, RGB or RGBA.
void PngRowSamples(const QImage& argb, const QByteArray& indices, int y, int channels, uchar* out) {
  const int w = argb.width();
  if (channels == 1) {
    memcpy(out, indices.constData() + qsizetype(y) * w, size_t(w));
    return;
  }
  const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
  // A pixel's red, green and blue (and alpha) bytes in that order are the
  // little-endian word R | G << 8 | B << 16 | A << 24: each pixel is turned
  // as a whole word, which the compiler does many at a time.
  const auto rgba = [](QRgb p) { return (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16 | (p & 0xFF000000u); };
  if (channels == 4) {
    const quint32 alpha = argb.format() == QImage::Format_RGB32 ? 0xFF000000u : 0;
    for (int x = 0; x < w; ++x) {
      const quint32 word = qToLittleEndian(rgba(in[x]) | alpha);
      memcpy(out + qsizetype(x) * 4, &word, 4);
    }
    return;
  }
  // Three bytes a pixel: each word written whole, its fourth byte
  // overwritten by the next pixel; the last pixel byte by byte.
  for (int x = 0; x + 1 < w; ++x) {
    const quint32 word = qToLittleEndian(rgba(in[x]));
    memcpy(out + qsizetype(x) * 3, &word, 4);
  }
  if (w > 0) {
    uchar* last = out + qsizetype(w - 1) * 3;
    last[0] = uchar(qRed(in[w - 1]));
    last[1] = uchar(qGreen(in[w - 1]));
    last[2] = uchar(qBlue(in[w - 1]));
  }
}

// Everything with a destructor lives in the caller, so the jump back from an
// error skips no destructor.
bool EncodeWithLibpng(const QImage& argb, const TPngWriteOptions& o, const QList<QRgb>& palette,
                      const QByteArray& indices, PngWriteState& state, std::vector<png_bytep>& rows,
                      QByteArray& rowData) {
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
    PngRowSamples(argb, indices, y, channels, out);
  }
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The five row filters of the PNG format on the bytes of one row, `bpp`
// bytes to a pixel; `prev` is the unfiltered row above (zeros for the first).
void FilterRow(int type, const uchar* cur, const uchar* prev, qsizetype n, int bpp, uchar* out) {
  // The first pixel has no left neighbour (nor an upper-left one): zeros.
  const qsizetype first = std::min<qsizetype>(bpp, n);
  switch (type) {
    case 0:
      memcpy(out, cur, size_t(n));
      return;
    case 1:
      for (qsizetype i = 0; i < first; ++i) out[i] = cur[i];
      for (qsizetype i = bpp; i < n; ++i) out[i] = uchar(cur[i] - cur[i - bpp]);
      return;
    case 2:
      for (qsizetype i = 0; i < n; ++i) out[i] = uchar(cur[i] - prev[i]);
      return;
    case 3:
      for (qsizetype i = 0; i < first; ++i) out[i] = uchar(cur[i] - prev[i] / 2);
      for (qsizetype i = bpp; i < n; ++i) out[i] = uchar(cur[i] - (cur[i - bpp] + prev[i]) / 2);
      return;
    default:
      for (qsizetype i = 0; i < first; ++i) out[i] = uchar(cur[i] - prev[i]);
      for (qsizetype i = bpp; i < n; ++i) {
        const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        out[i] = uchar(cur[i] - (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
      }
      return;
  }
}

// How well a filtered row will compress, as libpng judges it when it may
// choose: the sum of the bytes read as signed numbers, the smallest best.
qint64 FilteredRowCost(const uchar* row, qsizetype n) {
  qint64 sum = 0;
  for (qsizetype i = 0; i < n; ++i) sum += std::abs(int(static_cast<signed char>(row[i])));
  return sum;
}

// The compressor of one level, kept by each thread that encodes.
libdeflate_compressor* DeflateCompressor(int level) {
  struct TCompressor {
    int level = -1;
    libdeflate_compressor* compressor = nullptr;
    ~TCompressor() { libdeflate_free_compressor(compressor); }
  };
  thread_local TCompressor kept;
  if (kept.level != level) {
    libdeflate_free_compressor(kept.compressor);
    kept.compressor = libdeflate_alloc_compressor(level);
    kept.level = kept.compressor ? level : -1;
  }
  return kept.compressor;
}

// The filtered rows of a picture past this size are compressed as they are
// made (zlib), so that no second copy of a large card is held; smaller
// pictures are compressed whole (libdeflate), faster and smaller. Either way
// the rows, their filters and the chunks around the image data are the same.
constexpr size_t kWholeFilteredBytes = size_t(64) << 20;
// Image data goes in chunks of 1 MiB, so that no reader needs one huge chunk.
constexpr size_t kIdatBytes = size_t(1) << 20;

// A non-interlaced PNG in the chunk order libpng writes (IHDR, PLTE, tRNS,
// pHYs, IDAT, IEND), with the same filters and compression level.
bool EncodeWithLibdeflate(const QImage& argb, const TPngWriteOptions& o, const QList<QRgb>& palette,
                          const QByteArray& indices, QByteArray& out, QString* error) {
  const int w = argb.width(), h = argb.height();
  const bool paletted = !palette.isEmpty();
  const int channels = paletted ? 1 : (o.alpha ? 4 : 3);
  const qsizetype rowBytes = qsizetype(w) * channels;
  int mask = o.filters >= 0 ? (o.filters & PNG_ALL_FILTERS) : (paletted ? PNG_FILTER_NONE : PNG_ALL_FILTERS);
  if (mask == 0) mask = PNG_FILTER_NONE;
  QList<int> types;
  for (int type = 0; type < 5; ++type)
    if (mask & (PNG_FILTER_NONE << type)) types.append(type);
  constexpr int kZlibDefaultLevel = 6;
  const int level = o.compressionLevel < 0 ? kZlibDefaultLevel : std::min(o.compressionLevel, 9);

  const size_t n = size_t(rowBytes);
  std::vector<uchar> cur(n), prev(n, 0), trial(n), best(n);
  // Row y filtered into `line`: its filter type, then its bytes. Rows are
  // made in order, each from the one above.
  const auto filterNextRow = [&](int y, uchar* line) {
    PngRowSamples(argb, indices, y, channels, cur.data());
    int bestType = types.first();
    if (types.size() > 1) {
      // Each filter is tried once; the best row found so far is kept.
      qint64 bestCost = -1;
      for (int type : types) {
        FilterRow(type, cur.data(), prev.data(), rowBytes, channels, trial.data());
        const qint64 cost = FilteredRowCost(trial.data(), rowBytes);
        if (bestCost < 0 || cost < bestCost) {
          bestCost = cost;
          bestType = type;
          std::swap(trial, best);
        }
      }
      if (n > 0) memcpy(line + 1, best.data(), n);
    } else {
      FilterRow(bestType, cur.data(), prev.data(), rowBytes, channels, line + 1);
    }
    line[0] = uchar(bestType);
    std::swap(cur, prev);
  };

  out.clear();
  out.reserve(1024);
  out.append(reinterpret_cast<const char*>(kPngSignature), 8);
  QByteArray ihdr;
  AppendBe32(ihdr, quint32(w));
  AppendBe32(ihdr, quint32(h));
  ihdr.append(char(8)).append(char(paletted ? PNG_COLOR_TYPE_PALETTE : o.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB));
  ihdr.append(char(0)).append(char(0)).append(char(0));
  AppendChunk(out, "IHDR", ihdr.constData(), ihdr.size());
  if (paletted) {
    const QRgb key = ColorToQRgb(o.background) & 0x00FFFFFFu;
    QByteArray plte, trns;
    qsizetype transCount = 0;
    for (qsizetype i = 0; i < palette.size() && i < 256; ++i) {
      plte.append(char(qRed(palette[i]))).append(char(qGreen(palette[i]))).append(char(qBlue(palette[i])));
      const bool clear = o.transparent && (palette[i] & 0x00FFFFFFu) == key;
      trns.append(char(clear ? 0 : 255));
      if (clear) transCount = i + 1;
    }
    AppendChunk(out, "PLTE", plte.constData(), plte.size());
    if (transCount > 0) AppendChunk(out, "tRNS", trns.constData(), transCount);
  }
  if (o.dpi > 0) {
    const QByteArray phys = PhysPayload(quint32(DpiToPixelsPerMetre(o.dpi)));
    AppendChunk(out, "pHYs", phys.constData(), phys.size());
  }

  const size_t filteredBytes = size_t((rowBytes + 1) * h);
  if (filteredBytes > kWholeFilteredBytes) {
    // One row at a time through zlib; each MiB of compressed data becomes
    // an IDAT chunk as soon as it is full.
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK) {
      if (error) *error = QStringLiteral("Out of memory for the PNG encoder");
      return false;
    }
    std::vector<uchar> line(n + 1);
    const std::unique_ptr<uchar[]> chunk(new uchar[kIdatBytes]);
    z.next_out = chunk.get();
    z.avail_out = uInt(kIdatBytes);
    bool ok = true;
    for (int y = 0; y <= h && ok; ++y) {
      const bool last = y == h;
      if (!last) filterNextRow(y, line.data());
      z.next_in = last ? nullptr : line.data();
      z.avail_in = last ? 0 : uInt(n + 1);
      for (;;) {
        const int result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) {
          ok = false;
          break;
        }
        const bool full = z.avail_out == 0;
        if (full || (last && result == Z_STREAM_END)) {
          const qsizetype made = qsizetype(kIdatBytes - z.avail_out);
          if (made > 0) AppendChunk(out, "IDAT", reinterpret_cast<const char*>(chunk.get()), made);
          z.next_out = chunk.get();
          z.avail_out = uInt(kIdatBytes);
        }
        if (last ? result == Z_STREAM_END : (z.avail_in == 0 && !full)) break;
      }
    }
    deflateEnd(&z);
    if (!ok) {
      if (error) *error = QStringLiteral("PNG encoder failed");
      return false;
    }
    AppendChunk(out, "IEND", nullptr, 0);
    return true;
  }

  // Written whole, row by row, just after it is made: in large-buffer memory.
  const TLargeBuffer filtered = NewLargeBuffer(filteredBytes);
  if (!filtered) {
    if (error) *error = QStringLiteral("Out of memory for the PNG encoder");
    return false;
  }
  for (int y = 0; y < h; ++y) filterNextRow(y, filtered.get() + qsizetype(y) * (rowBytes + 1));

  libdeflate_compressor* compressor = DeflateCompressor(level);
  if (!compressor) {
    if (error) *error = QStringLiteral("Out of memory for the PNG encoder");
    return false;
  }
  // Left uninitialised: only the bytes the compression writes are touched.
  const size_t zbound = libdeflate_zlib_compress_bound(compressor, filteredBytes);
  const std::unique_ptr<uchar[]> zdata(new uchar[zbound]);
  const size_t zsize = libdeflate_zlib_compress(compressor, filtered.get(), filteredBytes, zdata.get(), zbound);
  if (zsize == 0) {
    if (error) *error = QStringLiteral("PNG encoder failed");
    return false;
  }
  out.reserve(out.size() + qsizetype(zsize) + 1024);
  for (size_t pos = 0; pos < zsize; pos += kIdatBytes)
    AppendChunk(out, "IDAT", reinterpret_cast<const char*>(zdata.get()) + pos,
                qsizetype(std::min(kIdatBytes, zsize - pos)));
  AppendChunk(out, "IEND", nullptr, 0);
  return true;
}

// The image as ARGB32 and, for a palette file, its palette and indices.
struct TPngInput {
  QImage argb;
  QList<QRgb> palette;
  QByteArray indices;
};

bool PreparePngInput(const QImage& image, const TPngWriteOptions& options, TPngInput& in, QString* error) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
    if (error) *error = QStringLiteral("Nothing to write");
    return false;
  }
  // A card's RGB32 pixels are read as they are, without a copy.
  const bool direct =
      image.format() == QImage::Format_ARGB32 || (image.format() == QImage::Format_RGB32 && !options.paletted);
  in.argb = direct ? image : ToArgb32(image);
  if (options.paletted) in.palette = QuantizeImage(in.argb, 256, true, in.indices);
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
  if (!png_image_begin_read_from_memory(&image, data.constData(), size_t(data.size()))) return false;
  // 16-bit files without gamma information are sRGB like 8-bit ones, not
  // linear. Reading the header clears the flags, so this comes after it.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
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

namespace {

// The file a row reader reads and the message of libpng's last error.
struct TPngRowsIo {
  QFile file;
  char message[200] = {0};
};

void PngRowsError(png_structp png, png_const_charp msg) {
  auto* io = static_cast<TPngRowsIo*>(png_get_error_ptr(png));
  qstrncpy(io->message, msg ? msg : "PNG error", sizeof(io->message));
  png_longjmp(png, 1);
}

// The file's bytes as libpng asks for them; a file cut short is an error,
// as it is for the simplified reader reading from memory.
void PngRowsRead(png_structp png, png_bytep out, png_size_t length) {
  auto* io = static_cast<TPngRowsIo*>(png_get_io_ptr(png));
  if (io->file.read(reinterpret_cast<char*>(out), qint64(length)) != qint64(length))
    png_error(png, "read beyond end of data");
}

// The ancillary chunks the simplified reader keeps (bKGD, cHRM, gAMA, iCCP,
// sBIT, sRGB); every other unknown chunk is skipped.
const png_byte kPngChunksToProcess[] = {98,  75, 71, 68, 0,  99,  72, 82, 77, 0,  103, 65, 77, 65, 0,
                                        105, 67, 67, 80, 0,  115, 66, 73, 84, 0,  115, 82, 71, 66, 0};

// The header read and the transforms set up, on libpng's full interface,
// as the simplified reader sets them up for PNG_FORMAT_BGRA, call for call,
// so that the rows are the same pixels. libpng's errors jump out of here.
void PngRowsBegin(png_structp png, png_infop info, TPngInfo& facts) {
  png_set_benign_errors(png, 1);
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  const bool sixteenBits = png_get_bit_depth(png, info) == 16;
  int transparent = 0;
  png_get_tRNS(png, info, nullptr, &transparent, nullptr);
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparent > 0;
  facts.colorType = colorType;
  facts.paletteImage = colorType == PNG_COLOR_TYPE_PALETTE;
  facts.alphaUsed = alpha;
  // Adam7 passes each hold part of every row: no row is whole before the last.
  if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_error(png, "interlaced");
  if (!DecodeSizeAllowed(png_get_image_width(png, info), png_get_image_height(png, info)))
    png_error(png, "too large");

  // Palette, low bit depths and tRNS expanded; grey made colour.
  png_set_expand(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  if (sixteenBits) png_set_scale_16(png);
  if (!alpha) png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
  // A file without gamma information is sRGB, whatever its depth (the whole
  // decode sets PNG_IMAGE_FLAG_16BIT_sRGB), and so are the rows given.
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_bgr(png);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kPngChunksToProcess,
                              int(sizeof kPngChunksToProcess / 5));
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != png_size_t(png_get_image_width(png, info)) * 4)
    png_error(png, "unexpected row size");
}

}  // namespace

struct TPngRowReader::TState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  TPngRowsIo io;
  QString name;
  int width = 0;
  int height = 0;
  int row = 0;
  bool opaque = false;
  bool failed = false;
  TPngInfo facts;
  QString error;
};

TPngRowReader::TPngRowReader() : state_(std::make_unique<TState>()) {}

TPngRowReader::~TPngRowReader() {
  if (state_->png) png_destroy_read_struct(&state_->png, state_->info ? &state_->info : nullptr, nullptr);
}

int TPngRowReader::Width() const { return state_->width; }
int TPngRowReader::Height() const { return state_->height; }
QString TPngRowReader::Error() const { return state_->error; }
TPngInfo TPngRowReader::Info() const { return state_->facts; }

bool TPngRowReader::Fail() {
  TState& s = *state_;
  s.failed = true;
  if (s.error.isEmpty())
    s.error = QStringLiteral("PNG file '%1' cannot be read: %2")
                  .arg(s.name, QString::fromLatin1(s.io.message[0] ? s.io.message : "not a PNG file"));
  return false;
}

bool TPngRowReader::Open(const QString& file, bool opaque) {
  TState& s = *state_;
  if (s.png || !s.name.isEmpty()) return Fail();
  s.name = file;
  s.opaque = opaque;
  s.io.file.setFileName(file);
  if (!s.io.file.open(QIODevice::ReadOnly)) {
    s.error = QStringLiteral("Unable to open file '%1'").arg(file);
    s.failed = true;
    return false;
  }
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s.io, PngRowsError, PngWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  if (!s.info) return Fail();
  if (setjmp(png_jmpbuf(s.png))) return Fail();
  png_set_read_fn(s.png, &s.io, PngRowsRead);
  PngRowsBegin(s.png, s.info, s.facts);
  s.width = int(png_get_image_width(s.png, s.info));
  s.height = int(png_get_image_height(s.png, s.info));
  return true;
}

bool TPngRowReader::ReadRow(QRgb* row) {
  TState& s = *state_;
  if (s.failed || !s.png || s.row >= s.height) return Fail();
  if (setjmp(png_jmpbuf(s.png))) return Fail();
  png_read_row(s.png, reinterpret_cast<png_bytep>(row), nullptr);
  ++s.row;
  if (s.opaque)
    for (int x = 0; x < s.width; ++x) row[x] |= 0xFF000000u;
  return true;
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

bool imagecodecs::EncodePngWithLibpng(const QImage& image, const TPngWriteOptions& options, QByteArray& out,
                                      QString* error) {
  TPngInput in;
  if (!PreparePngInput(image, options, in, error)) return false;
  out.clear();
  PngWriteState state{&out, {0}};
  std::vector<png_bytep> rows;
  QByteArray rowData;
  if (!EncodeWithLibpng(in.argb, options, in.palette, in.indices, state, rows, rowData)) {
    if (error) *error = QString::fromLatin1(state.message[0] ? state.message : "PNG encoder failed");
    return false;
  }
  return true;
}

bool EncodePng(const QImage& image, const TPngWriteOptions& options, QByteArray& out, QString* error) {
  QByteArray settings;
  for (const int value : {int(options.alpha), int(options.paletted), int(options.transparent),
                          int(options.background.value), int(options.interlaced), options.compressionLevel,
                          options.filters})
    settings.append(reinterpret_cast<const char*>(&value), sizeof value);
  settings.append(reinterpret_cast<const char*>(&options.dpi), sizeof options.dpi);
  return EncodeOnce("png", image, settings, out, [&](QByteArray& bytes) {
    if (options.interlaced) return EncodePngWithLibpng(image, options, bytes, error);
    TPngInput in;
    if (!PreparePngInput(image, options, in, error)) return false;
    return EncodeWithLibdeflate(in.argb, options, in.palette, in.indices, bytes, error);
  });
}

bool SavePng(const QImage& image, const QString& file, const TPngWriteOptions& options, QString* error) {
  QByteArray out;
  if (!EncodePng(image, options, out, error)) return false;
  if (QString refusal; !WritePictureFile(file, out, &refusal)) {
    if (error) *error = refusal.isEmpty() ? QStringLiteral("Unable to create file '%1'").arg(file) : refusal;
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
  return WritePictureFile(file, out);
}
