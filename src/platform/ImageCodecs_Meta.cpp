// Our own small readers and writers of the fields that placement and printing
// need: the 24-bit BMP with its resolution, EXIF orientation and resolution,
// and the resolution of a file of any supported kind.
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <vector>

#include "foundation/u_Math.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using namespace imagecodecs;

namespace {

// Resolution and orientation reading share one path: ExifBlockOf finds the TIFF-structured block
// inside a JPEG, PNG or WebP (a TIFF file is such a block as a whole), and TiffBlock looks up tags
// in its first directory. Writing resolution into a JPEG goes the other way: JpegSegments locates
// the old block, ExifWithResolution extends it, and WriteExifResolution splices it back into the
// file's bytes. BMP needs none of this, since its fields lie at fixed offsets that are read and
// patched directly. ReadImageDpi ties the readers together, and 0 stands for an unknown resolution
// throughout.
constexpr quint16 kTagOrientation = 0x0112;
constexpr quint16 kTagXResolution = 0x011A;
constexpr quint16 kTagYResolution = 0x011B;
constexpr quint16 kTagResolutionUnit = 0x0128;

// Bounds-checked access to a TIFF-structured block (EXIF or a TIFF file).
class TiffBlock {
public:
  // Keeps a reference to the array, not a copy, so the array must be a named object that outlives
  // this one. The byte order has to be settled before U16(2) reads the 42, because U16 depends on
  // it.
  explicit TiffBlock(const QByteArray& data) : data_(data) {
    if (data_.size() >= 8 && data_.startsWith("II")) le_ = true;
    valid_ = data_.size() >= 8 && (data_.startsWith("II") || data_.startsWith("MM")) && U16(2) == 42;
  }
  bool Valid() const { return valid_; }
  bool LittleEndian() const { return le_; }
  // An offset outside the block yields 0 instead of a read, so callers may follow offsets taken
  // from the file without testing them first.
  quint16 U16(qint64 off) const {
    if (off < 0 || off + 2 > data_.size()) return 0;
    const uchar* p = Bytes() + off;
    return le_ ? Le16(p) : Be16(p);
  }
  quint32 U32(qint64 off) const {
    if (off < 0 || off + 4 > data_.size()) return 0;
    const uchar* p = Bytes() + off;
    return le_ ? Le32(p) : Be32(p);
  }
  qint64 Ifd0() const { return valid_ ? qint64(U32(4)) : -1; }
  qint64 Size() const { return data_.size(); }
  // Offset of the 12-byte entry of `tag` in the directory at `ifd`, or -1.
  qint64 FindEntry(qint64 ifd, quint16 tag) const {
    // A directory cannot begin inside the 8-byte header. This also turns away the -1 that Ifd0
    // gives for an invalid block.
    if (ifd < 8 || ifd + 2 > data_.size()) return -1;
    const int n = U16(ifd);
    for (int i = 0; i < n; ++i) {
      const qint64 e = ifd + 2 + qint64(i) * 12;
      // The entry count comes from the file and may promise more than the block holds, so each
      // entry is checked before it is read.
      if (e + 12 > data_.size()) return -1;
      if (U16(e) == tag) return e;
    }
    return -1;
  }
  // A SHORT value of an entry (the first of its values).
  bool Short(qint64 ifd, quint16 tag, int& value) const {
    const qint64 e = FindEntry(ifd, tag);
    // Type 3 is SHORT. Its value sits in the first two bytes of the entry's value field, in either
    // byte order.
    if (e < 0 || U16(e + 2) != 3 || U32(e + 4) < 1) return false;
    value = U16(e + 8);
    return true;
  }
  // A RATIONAL value as numerator and denominator.
  bool Rational(qint64 ifd, quint16 tag, quint32& num, quint32& den) const {
    const qint64 e = FindEntry(ifd, tag);
    if (e < 0 || U16(e + 2) != 5 || U32(e + 4) < 1) return false;
    // Type 5 takes eight bytes, too many for the four-byte value field, so the field holds an
    // offset from the start of the block.
    const qint64 off = U32(e + 8);
    if (off + 8 > data_.size()) return false;
    num = U32(off);
    den = U32(off + 4);
    return true;
  }
  const uchar* Bytes() const { return reinterpret_cast<const uchar*>(data_.constData()); }

private:
  const QByteArray& data_;
  bool le_ = false;
  bool valid_ = false;
};

struct JpegSegment {
  qsizetype marker;  // offset of the 0xFF of the marker
  int code;          // the marker's second byte
  qsizetype length;  // of the payload with its two length bytes
};

// The segments before the image data of a JPEG.
QList<JpegSegment> JpegSegments(const QByteArray& data) {
  QList<JpegSegment> segs;
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  if (data.size() < 4 || d[0] != 0xFF || d[1] != 0xD8) return segs;
  qsizetype pos = 2;
  while (pos + 4 <= data.size()) {
    if (d[pos] != 0xFF) break;
    const int code = d[pos + 1];
    if (code == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (code == 0xD9 || code == 0xDA) break;  // end of image, start of scan
    const qsizetype len = Be16(d + pos + 2);
    if (len < 2 || pos + 2 + len > data.size()) break;
    segs.append({pos, code, len});
    pos += 2 + len;
  }
  return segs;
}

bool IsExifSegment(const QByteArray& data, const JpegSegment& s) {
  // The length of 8 covers the two length bytes and the six signature bytes. The signature ends in
  // two zeros, hence the explicit size.
  return s.code == 0xE1 && s.length >= 8 && data.mid(s.marker + 4, 6) == QByteArray("Exif\0\0", 6);
}

// Overwrites bytes in place and does not grow the array; callers size it beforehand.
void Put16(QByteArray& b, qsizetype off, quint16 v, bool le) {
  if (le) {
    b[off] = char(v & 0xFF), b[off + 1] = char(v >> 8);
  } else {
    b[off] = char(v >> 8), b[off + 1] = char(v & 0xFF);
  }
}
void Put32(QByteArray& b, qsizetype off, quint32 v, bool le) {
  for (int i = 0; i < 4; ++i) b[off + i] = char(le ? (v >> (8 * i)) : (v >> (8 * (3 - i))));
}

// The EXIF block with new resolution tags. The old first directory stays
// where it is (other directories may point into its neighbourhood); a new one
// with the resolution entries is appended and the header points to it.
QByteArray ExifWithResolution(const QByteArray& oldBlock, int dpiX, int dpiY) {
  QByteArray block = oldBlock;
  bool le = true;
  struct Entry {
    quint16 tag;
    QByteArray raw;  // 12 bytes; value or offset field patched for the new entries
  };
  std::vector<Entry> entries;
  quint32 next = 0;
  {
    // This view refers to `block`, so it lives in a scope of its own that ends before the block is
    // extended.
    const TiffBlock t(block);
    if (t.Valid()) {
      // The new entries must use the old block's byte order, because the old entries are copied as
      // raw bytes.
      le = t.LittleEndian();
      const qint64 ifd = t.Ifd0();
      const int n = ifd >= 8 && ifd + 2 <= t.Size() ? t.U16(ifd) : 0;
      for (int i = 0; i < n; ++i) {
        const qint64 e = ifd + 2 + qint64(i) * 12;
        if (e + 12 > t.Size()) break;
        const quint16 tag = t.U16(e);
        // The old resolution entries are dropped, so that each of these tags occurs once in the
        // new directory.
        if (tag == kTagXResolution || tag == kTagYResolution || tag == kTagResolutionUnit) continue;
        entries.push_back({tag, block.mid(e, 12)});
      }
      // The link to the following directory stands right after the entries and is carried over, so
      // that a chain of directories stays intact.
      if (ifd + 2 + qint64(n) * 12 + 4 <= t.Size()) next = t.U32(ifd + 2 + qint64(n) * 12);
    } else {
      // An empty little-endian header; its directory offset is zero until the last step fills it
      // in.
      block = QByteArray("II*\0\0\0\0\0", 8);
    }
  }
  if (block.size() % 2) block.append('\0');  // directories start on a word boundary
  const qsizetype ifdAt = block.size();
  const int count = int(entries.size()) + 3;
  // The values follow the directory: count word, entries, link, then two rationals of eight bytes.
  // With no old block, ifdAt is 8 and count 3, so dataAt is 8 + 2 + 36 + 4 = 50 and the finished
  // block has 66 bytes.
  const qsizetype dataAt = ifdAt + 2 + qsizetype(count) * 12 + 4;
  auto makeEntry = [&](quint16 tag, quint16 type, quint32 n, quint32 value, bool inlineShort) {
    QByteArray e(12, '\0');
    Put16(e, 0, tag, le);
    Put16(e, 2, type, le);
    Put32(e, 4, n, le);
    if (inlineShort) {
      // A SHORT fills the front half of the value field. Written as 32 bits in big-endian order it
      // would land in the back half and read as 0.
      Put16(e, 8, quint16(value), le);
    } else {
      Put32(e, 8, value, le);
    }
    return e;
  };
  entries.push_back({kTagXResolution, makeEntry(kTagXResolution, 5, 1, quint32(dataAt), false)});
  entries.push_back({kTagYResolution, makeEntry(kTagYResolution, 5, 1, quint32(dataAt + 8), false)});
  // Unit 2 is the inch, which makes the values dots per inch.
  entries.push_back({kTagResolutionUnit, makeEntry(kTagResolutionUnit, 3, 1, 2, true)});
  // TIFF wants the entries of a directory in ascending tag order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });

  QByteArray ifd(2 + qsizetype(count) * 12 + 4 + 16, '\0');
  Put16(ifd, 0, quint16(count), le);
  for (int i = 0; i < count; ++i) ifd.replace(2 + i * 12, 12, entries[size_t(i)].raw);
  Put32(ifd, 2 + qsizetype(count) * 12, next, le);
  const qsizetype values = 2 + qsizetype(count) * 12 + 4;
  // Each resolution is stored over a denominator of 1, which ReadExifXResolution divides without
  // remainder; negative values become 0.
  Put32(ifd, values, quint32(std::max(dpiX, 0)), le);
  Put32(ifd, values + 4, 1, le);
  Put32(ifd, values + 8, quint32(std::max(dpiY, 0)), le);
  Put32(ifd, values + 12, 1, le);
  block.append(ifd);
  // Only the header's pointer changes among the old bytes, so offsets inside the copied entries
  // still hold.
  Put32(block, 4, quint32(ifdAt), le);
  return block;
}

}  // namespace

namespace imagecodecs {

// Returns the block starting at its byte-order mark, without the signature some containers put
// before it. An empty array means none was found, and TiffBlock then reports it as invalid.
QByteArray ExifBlockOf(const QString& file) {
  QByteArray data;
  const QString format = DetectImageFileFormat(file);
  if (format.isEmpty() || !ReadFileBytes(file, data)) return QByteArray();
  const uchar* d = reinterpret_cast<const uchar*>(data.constData());
  if (format == QLatin1String(".tif")) return data;
  if (format == QLatin1String(".jpg")) {
    for (const JpegSegment& s : JpegSegments(data)) {
      // Marker, length and signature take 2 + 2 + 6 = 10 bytes; the length already counts 8 of
      // them.
      if (IsExifSegment(data, s)) return data.mid(s.marker + 10, s.length - 8);
    }
    return QByteArray();
  }
  if (format == QLatin1String(".png")) {
    qsizetype pos = 8;
    // A PNG chunk has 12 bytes around its payload: length, type and checksum. The payload length
    // is compared with what remains, so a huge value ends the search.
    while (pos + 12 <= data.size()) {
      const quint32 len = Be32(d + pos);
      if (qint64(len) > data.size() - pos - 12) break;
      const QByteArray type = data.mid(pos + 4, 4);
      if (type == "eXIf") return data.mid(pos + 8, qsizetype(len));
      if (type == "IDAT" || type == "IEND") break;
      pos += 12 + qsizetype(len);
    }
    return QByteArray();
  }
  if (format == QLatin1String(".webp") && data.size() >= 12 && data.mid(8, 4) == "WEBP") {
    qsizetype pos = 12;
    while (pos + 8 <= data.size()) {
      const quint32 len = Le32(d + pos + 4);
      if (qint64(len) > data.size() - pos - 8) break;
      if (data.mid(pos, 4) == "EXIF") {
        QByteArray exif = data.mid(pos + 8, qsizetype(len));
        if (exif.startsWith(QByteArray("Exif\0\0", 6))) exif.remove(0, 6);
        return exif;
      }
      // RIFF chunks are padded to an even size: a payload of 5 bytes advances by 8 + 5 + 1 = 14.
      pos += 8 + qsizetype(len) + (len & 1);
    }
  }
  return QByteArray();
}

}  // namespace imagecodecs

bool SaveBmp24(const QImage& image, const QString& file, double dpi) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  const qint64 w = rgb.width(), h = rgb.height();
  // Rows are padded to a multiple of four bytes: 5 pixels are 15 bytes and take 16.
  const qint64 rowSize = (w * 3 + 3) & ~qint64(3);
  const qint64 imageSize = rowSize * h;
  // The header stores the sizes in 32 bits, so a larger picture is refused before memory is taken
  // for it.
  if (54 + imageSize > 0xFFFFFFFFLL) return false;
  // Filled with zeros, which leaves row padding and the header fields not set below at 0.
  QByteArray out(qsizetype(54 + imageSize), '\0');
  auto put16 = [&](qsizetype off, quint16 v) { Put16(out, off, v, true); };
  auto put32 = [&](qsizetype off, quint32 v) { Put32(out, off, v, true); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, quint32(54 + imageSize));  // file size
  put32(10, 54);                      // offset of the pixels
  put32(14, 40);                      // BITMAPINFOHEADER
  put32(18, quint32(w));
  put32(22, quint32(h));              // positive: rows bottom-up
  put16(26, 1);                       // planes
  put16(28, 24);                      // bits per pixel
  put32(30, 0);                       // BI_RGB
  put32(34, quint32(imageSize));
  const quint32 ppm = quint32(DpiToPixelsPerMetre(dpi));
  put32(38, ppm);
  put32(42, ppm);
  for (qint64 y = 0; y < h; ++y) {
    // The first row in the file is the bottom row of the picture.
    const QRgb* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(int(h - 1 - y)));
    uchar* o = reinterpret_cast<uchar*>(out.data()) + 54 + y * rowSize;
    for (qint64 x = 0; x < w; ++x) {
      *o++ = uchar(qBlue(in[x]));
      *o++ = uchar(qGreen(in[x]));
      *o++ = uchar(qRed(in[x]));
    }
  }
  return WritePictureFile(file, out);
}

// Accepts uncompressed 24-bit files only and returns a null image for anything else. Longer
// headers pass, since the fields used lie within the first 40 bytes.
QImage DecodeBmp24(const QByteArray& bytes) {
  const uchar* d = reinterpret_cast<const uchar*>(bytes.constData());
  const qint64 size = bytes.size();
  if (size < 54 || d[0] != 'B' || d[1] != 'M') return QImage();
  const qint64 offset = Le32(d + 10);
  const qint64 header = Le32(d + 14);
  const qint32 w = qint32(Le32(d + 18));
  const qint32 rawH = qint32(Le32(d + 22));
  const int bits = d[28] | (d[29] << 8);
  const quint32 compression = Le32(d + 30);
  if (header < 40 || bits != 24 || compression != 0 || w <= 0 || rawH == 0 || rawH == INT32_MIN) return QImage();
  // A negative height marks rows stored from the top down.
  const bool bottomUp = rawH > 0;
  const qint64 h = bottomUp ? rawH : -qint64(rawH);
  // Card-sized pictures only: no side past 65536, no more than 1 GiB of rows.
  if (w > 65536 || h > 65536) return QImage();
  const qint64 rowSize = (qint64(w) * 3 + 3) & ~qint64(3);
  // The offset is checked against the size before the subtraction, and all rows must be present: a
  // file cut short gives no partial picture.
  if (rowSize * h > (qint64(1) << 30) || offset < 54 || offset > size || size - offset < rowSize * h) return QImage();
  QImage image(w, int(h), QImage::Format_RGB32);
  if (image.isNull()) return image;
  for (qint64 y = 0; y < h; ++y) {
    const uchar* in = d + offset + (bottomUp ? h - 1 - y : y) * rowSize;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (qint32 x = 0; x < w; ++x, in += 3) out[x] = qRgb(in[2], in[1], in[0]);
  }
  return image;
}

QImage LoadBmp24(const QString& file) {
  QFile f(file);
  // The size is checked before the whole file is read into memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > (qint64(1) << 31)) return QImage();
  return DecodeBmp24(f.readAll());
}

// Runs the decoder of LoadBmp24 on bytes in memory; 1 means they gave a picture.
int FuzzBmp24(const uint8_t* data, size_t size) {
  const QImage image = DecodeBmp24(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  return image.isNull() ? 0 : 1;
}

bool WriteBmpDpi(const QString& file, double dpi) {
  QFile f(file);
  if (!f.open(QIODevice::ReadWrite)) return false;
  // 46 bytes reach just past both resolution fields, at 38 and 42. These are patched in place, and
  // the pixels are not rewritten.
  const QByteArray head = f.read(46);
  if (head.size() < 46 || !head.startsWith("BM")) return false;
  QByteArray field(4, '\0');
  Put32(field, 0, quint32(DpiToPixelsPerMetre(dpi)), true);
  return f.seek(38) && f.write(field) == 4 && f.seek(42) && f.write(field) == 4;
}

// Takes the horizontal field only: 11811 pixels per metre give 300.
int ReadBmpDpi(const QString& file) {
  QByteArray head;
  if (!ReadFileBytes(file, head, 46) || head.size() < 42 || !head.startsWith("BM")) return 0;
  return Round(double(Le32(reinterpret_cast<const uchar*>(head.constData()) + 38)) / 39.370079);
}

int ReadExifXResolution(const QString& file) {
  const QByteArray exif = ExifBlockOf(file);
  const TiffBlock t(exif);
  if (!t.Valid()) return 0;
  quint32 num = 0, den = 0;
  // Only whole resolutions count: 3000000/10000 gives 300, while 722/10 leaves a remainder and
  // gives 0.
  if (!t.Rational(t.Ifd0(), kTagXResolution, num, den) || den == 0 || num % den != 0) return 0;
  const quint32 v = num / den;
  return v > 0x7FFFFFFFu ? 0 : int(v);
}

// The outputs stay untouched when the result is false. Value 1 and values outside 2 to 8 return
// true with no turn and no mirroring.
bool ReadExifOrientation(const QString& file, int& angle, bool& mirrorH, bool& mirrorV) {
  const QByteArray exif = ExifBlockOf(file);
  const TiffBlock t(exif);
  int o = 0;
  if (!t.Valid() || !t.Short(t.Ifd0(), kTagOrientation, o)) return false;
  angle = 0;
  mirrorH = false;
  mirrorV = false;
  switch (o) {
    case 2: mirrorH = true; break;
    case 3: angle = 180; break;
    case 4: mirrorV = true; break;
    case 5: angle = 90, mirrorH = true; break;
    case 6: angle = 90; break;
    case 7: angle = 270, mirrorH = true; break;
    case 8: angle = 270; break;
    default: break;
  }
  return true;
}

bool WriteExifResolution(const QString& file, int dpiX, int dpiY) {
  QByteArray data;
  if (!ReadFileBytes(file, data)) return false;
  const QList<JpegSegment> segs = JpegSegments(data);
  // An empty segment list does not tell a JPEG without segments from another kind of file, so the
  // signature is tested here.
  if (data.size() < 4 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8) return false;
  // Without an old block, the new one is inserted right after the two-byte start marker; oldLen 0
  // makes the replacement a pure insertion.
  qsizetype at = 2, oldLen = 0;
  QByteArray oldBlock;
  for (const JpegSegment& s : segs) {
    if (IsExifSegment(data, s)) {
      at = s.marker;
      oldLen = 2 + s.length;
      oldBlock = data.mid(s.marker + 10, s.length - 8);
      break;
    }
  }
  // A new block goes after a JFIF header, which must stay first.
  if (oldLen == 0 && !segs.isEmpty() && segs.first().code == 0xE0) at = segs.first().marker + 2 + segs.first().length;
  const QByteArray block = ExifWithResolution(oldBlock, dpiX, dpiY);
  const qsizetype segLen = 2 + 6 + block.size();
  // The segment length is a 16-bit field, so the block may have at most 65527 bytes. Beyond that
  // the file is left as it was.
  if (segLen > 0xFFFF) return false;
  QByteArray seg;
  seg.append(char(0xFF)).append(char(0xE1)).append(char(segLen >> 8)).append(char(segLen & 0xFF));
  seg.append("Exif\0\0", 6).append(block);
  data.replace(at, oldLen, seg);
  return WritePictureFile(file, data);
}

int ReadImageDpi(const QString& file) {
  if (!QFileInfo::exists(file)) return 0;
  const QString ext = LowerExt(file);
  int dpi = 0;
  if (ext == QLatin1String(".bmp")) {
    dpi = ReadBmpDpi(file);
  } else if (ext == QLatin1String(".png")) {
    dpi = ReadPngDpi(file);
  } else if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
    dpi = ReadJfifDensity(file);
  }
  // Used when the format's own field gives nothing, and the only source for other extensions.
  if (dpi == 0) dpi = ReadExifXResolution(file);
  return dpi;
}
