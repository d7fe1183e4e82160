// JPEG through libjpeg(-turbo), and the JFIF density fields.
//
// libjpeg reports errors by calling back; our callback jumps back to the
// decoding function. Everything with a destructor is owned by the caller of
// that function, so the jump never skips one.
#include <QColorSpace>
#include <QFile>
#include <QMap>
#include <algorithm>
#include <csetjmp>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <lcms2.h>

#include "foundation/u_Math.h"
#include "platform/Bitmap32.h"
#include "platform/EncodedPictures.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"
#include "platform/JpegEncoder.h"

using namespace imagecodecs;

namespace {

struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr c) {
  auto* e = reinterpret_cast<JpegError*>(c->err);
  (*c->err->format_message)(c, e->message);
  std::longjmp(e->jump, 1);
}
void JpegSilent(j_common_ptr) {}

// Warnings pass, but for the end of the data coming before the picture's
// end: libjpeg then makes up the missing rows in grey, and a cut file (an
// interrupted download) would be drawn with a grey band.
void JpegWarning(j_common_ptr c, int level) {
  if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF) JpegErrorExit(c);
}

void InitError(JpegError& e) {
  jpeg_std_error(&e.pub);
  e.pub.error_exit = JpegErrorExit;
  e.pub.emit_message = JpegWarning;
  e.pub.output_message = JpegSilent;
  e.message[0] = 0;
}

// The stored colour space forced by a script code, when the number of
// components allows it; JCS_UNKNOWN keeps what the decoder detected.
J_COLOR_SPACE ForcedSpace(TJpegColorSpace cs, int components) {
  switch (cs) {
    case TJpegColorSpace::Gray: return components == 1 ? JCS_GRAYSCALE : JCS_UNKNOWN;
    case TJpegColorSpace::Rgb: return components == 3 ? JCS_RGB : JCS_UNKNOWN;
    case TJpegColorSpace::YCbCr: return components == 3 ? JCS_YCbCr : JCS_UNKNOWN;
    case TJpegColorSpace::Cmyk: return components == 4 ? JCS_CMYK : JCS_UNKNOWN;
    case TJpegColorSpace::YCbCrK:
    case TJpegColorSpace::Ycck: return components == 4 ? JCS_YCCK : JCS_UNKNOWN;
    case TJpegColorSpace::Auto: break;
  }
  return JCS_UNKNOWN;
}

// Colour spaces whose stored data has four components.
bool IsFourComponentSpace(TJpegColorSpace cs) {
  return cs == TJpegColorSpace::Cmyk || cs == TJpegColorSpace::YCbCrK || cs == TJpegColorSpace::Ycck;
}

inline uchar InkToChannel(int inkless, int keyless) { return uchar((inkless * keyless + 127) / 255); }

// RGB rows as inverted CMYK through an ICC profile (lcms2); false when the
// profile is not a usable CMYK profile.
bool ProfileCmykRows(const QImage& argb, const QByteArray& icc, QByteArray& cmyk) {
  cmsHPROFILE target = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  if (!target) return false;
  bool ok = false;
  if (cmsGetColorSpace(target) == cmsSigCmykData) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_BGRA_8, target, TYPE_CMYK_8_REV, INTENT_PERCEPTUAL, 0);
    if (t) {
      const int w = argb.width();
      cmyk.resize(qsizetype(w) * 4 * argb.height());
      for (int y = 0; y < argb.height(); ++y) {
        cmsDoTransform(t, argb.constScanLine(y), cmyk.data() + qsizetype(y) * w * 4, cmsUInt32Number(w));
      }
      cmsDeleteTransform(t);
      ok = true;
    }
    cmsCloseProfile(srgb);
  }
  cmsCloseProfile(target);
  return ok;
}

// Whether an ICC profile describes RGB colours (lcms2 reads its header).
bool IsRgbProfile(const QByteArray& icc) {
  cmsHPROFILE profile = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  if (!profile) return false;
  const bool rgb = cmsGetColorSpace(profile) == cmsSigRgbData;
  cmsCloseProfile(profile);
  return rgb;
}

int DensityValue(double dpi) { return std::clamp(Round(dpi), 1, 65535); }

bool EncodeJpeg(const QImage& argb, const TJpegWriteOptions& o, const QByteArray& cmykRows, JpegError& err,
                std::vector<uchar>& line, unsigned char*& buffer, unsigned long& size) {
  jpeg_compress_struct cinfo;
  cinfo.err = &err.pub;
  InitError(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &size);
  const bool cmykInput = IsFourComponentSpace(o.colorSpace);
  cinfo.image_width = JDIMENSION(argb.width());
  cinfo.image_height = JDIMENSION(argb.height());
  cinfo.input_components = 4;
  cinfo.in_color_space = cmykInput ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_set_defaults(&cinfo);
  switch (o.colorSpace) {
    case TJpegColorSpace::Gray: jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE); break;
    case TJpegColorSpace::Rgb: jpeg_set_colorspace(&cinfo, JCS_RGB); break;
    case TJpegColorSpace::Cmyk: jpeg_set_colorspace(&cinfo, JCS_CMYK); break;
    case TJpegColorSpace::YCbCrK:
    case TJpegColorSpace::Ycck: jpeg_set_colorspace(&cinfo, JCS_YCCK); break;
    case TJpegColorSpace::Auto:
    case TJpegColorSpace::YCbCr: jpeg_set_colorspace(&cinfo, JCS_YCbCr); break;
  }
  jpeg_set_quality(&cinfo, std::clamp(o.quality, 1, 100), TRUE);
  // Readers take the density from the JFIF header, which libjpeg leaves out
  // for CMYK unless asked. RGB data is the exception: a JFIF header would make
  // readers take it for YCbCr.
  cinfo.write_JFIF_header = o.colorSpace == TJpegColorSpace::Rgb ? FALSE : TRUE;
  cinfo.JFIF_major_version = 1;
  cinfo.JFIF_minor_version = 1;
  if (o.dpiX > 0 || o.dpiY > 0) {
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(DensityValue(o.dpiX > 0 ? o.dpiX : o.dpiY));
    cinfo.Y_density = UINT16(DensityValue(o.dpiY > 0 ? o.dpiY : o.dpiX));
  } else {
    cinfo.density_unit = 0;
    cinfo.X_density = 1;
    cinfo.Y_density = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // A CMYK profile is embedded when the colours went through it; an RGB one
  // is attached to RGB data as it is. A profile of the other kind would not
  // describe the data, and is left out.
  const bool rgbData = !cmykInput && o.colorSpace != TJpegColorSpace::Gray;
  if (!cmykRows.isEmpty() || (rgbData && !o.iccProfile.isEmpty() && IsRgbProfile(o.iccProfile))) {
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(o.iccProfile.constData()),
                           unsigned(o.iccProfile.size()));
  }
  line.resize(size_t(argb.width()) * 4);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    JSAMPROW row;
    if (!cmykInput) {
      row = const_cast<uchar*>(argb.constScanLine(y));
    } else if (!cmykRows.isEmpty()) {
      row = reinterpret_cast<uchar*>(const_cast<char*>(cmykRows.constData())) + qsizetype(y) * argb.width() * 4;
    } else {
      const QRgb* px = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      for (int x = 0; x < argb.width(); ++x) {
        quint8 ink[4];
        RgbToCmyk(px[x], ink);
        // Stored inverted, as the Adobe marker that libjpeg writes announces.
        for (int i = 0; i < 4; ++i) line[size_t(x) * 4 + size_t(i)] = uchar(255 - ink[i]);
      }
      row = line.data();
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// A libjpeg destination that grows a byte array (the caller keeps it).
struct ByteArrayDestination {
  jpeg_destination_mgr pub;
  QByteArray* bytes;
};

void ByteArrayInit(j_compress_ptr c) {
  auto* d = reinterpret_cast<ByteArrayDestination*>(c->dest);
  d->bytes->resize(std::max<qsizetype>(d->bytes->size(), 64 * 1024));
  d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->bytes->data());
  d->pub.free_in_buffer = size_t(d->bytes->size());
}

boolean ByteArrayGrow(j_compress_ptr c) {
  auto* d = reinterpret_cast<ByteArrayDestination*>(c->dest);
  // Called with the buffer full, whatever free_in_buffer says.
  const qsizetype used = d->bytes->size();
  d->bytes->resize(used * 2);
  d->pub.next_output_byte = reinterpret_cast<JOCTET*>(d->bytes->data()) + used;
  d->pub.free_in_buffer = size_t(d->bytes->size() - used);
  return TRUE;
}

void ByteArrayTerm(j_compress_ptr c) {
  auto* d = reinterpret_cast<ByteArrayDestination*>(c->dest);
  d->bytes->resize(d->bytes->size() - qsizetype(d->pub.free_in_buffer));
}

// The comment markers Qt's writer makes of the picture's texts, in key order.
QList<QByteArray> TextComments(const QImage& image) {
  constexpr qsizetype kMostMarkerBytes = 65533;
  QMap<QString, QString> texts;
  for (const QString& key : image.textKeys())
    if (!key.isEmpty()) texts.insert(key, image.text(key));
  QList<QByteArray> comments;
  for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
    QByteArray comment = it.key().toUtf8() + ": " + it.value().toUtf8();
    if (comment.size() > kMostMarkerBytes) comment.truncate(kMostMarkerBytes);
    comments << comment;
  }
  return comments;
}

// The colour profile in APP2 markers of at most 65519 bytes of profile each.
QList<QByteArray> IccMarkers(const QImage& image) {
  constexpr qsizetype kMostProfileBytes = 65533 - (12 + 2);
  const QByteArray icc = image.colorSpace().isValid() ? image.colorSpace().iccProfile() : QByteArray();
  const qsizetype count = (icc.size() + kMostProfileBytes - 1) / kMostProfileBytes;
  QList<QByteArray> markers;
  if (count > 255) return markers;
  for (qsizetype i = 0; i < count; ++i)
    markers << QByteArray("ICC_PROFILE", 12) + char(i + 1) + char(count) +
                   icc.mid(i * kMostProfileBytes, kMostProfileBytes);
  return markers;
}

// The density as Qt's writer puts it: per inch or per centimetre, whichever
// holds the picture's dots per metre more closely.
void SetQtDensity(jpeg_compress_struct& cinfo, const QImage& image) {
  const double perInchX = image.dotsPerMeterX() * 2.54 / 100., perInchY = image.dotsPerMeterY() * 2.54 / 100.;
  const double perCmX = image.dotsPerMeterX() / 100., perCmY = image.dotsPerMeterY() / 100.;
  const double offInch = std::abs(perInchX - qRound(perInchX)) + std::abs(perInchY - qRound(perInchY));
  const double offCm = (std::abs(perCmX - qRound(perCmX)) + std::abs(perCmY - qRound(perCmY))) * 2.54;
  if (offInch < offCm) {
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(qRound(perInchX));
    cinfo.Y_density = UINT16(qRound(perInchY));
  } else {
    cinfo.density_unit = 2;
    cinfo.X_density = UINT16((image.dotsPerMeterX() + 50) / 100);
    cinfo.Y_density = UINT16((image.dotsPerMeterY() + 50) / 100);
  }
}

// Everything with a destructor belongs to the caller: the error jump skips none.
bool EncodeRgb32(const QImage& image, int quality, const QList<QByteArray>& comments, const QList<QByteArray>& icc,
                 QByteArray& out, JpegError& err) {
  jpeg_compress_struct cinfo;
  cinfo.err = &err.pub;
  InitError(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  ByteArrayDestination dest{};
  dest.bytes = &out;
  dest.pub.init_destination = ByteArrayInit;
  dest.pub.empty_output_buffer = ByteArrayGrow;
  dest.pub.term_destination = ByteArrayTerm;
  cinfo.dest = &dest.pub;
  cinfo.image_width = JDIMENSION(image.width());
  cinfo.image_height = JDIMENSION(image.height());
  // The pixels as stored (B, G, R and a byte left out, little-endian): the
  // same colour conversion as from rows of R, G, B without making them.
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  SetQtDensity(cinfo, image);
  // A quality below 0 asks for the writer's default, as Qt's does.
  jpeg_set_quality(&cinfo, quality < 0 ? 75 : std::min(quality, 100), TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  for (const QByteArray& comment : comments)
    jpeg_write_marker(&cinfo, JPEG_COM, reinterpret_cast<const JOCTET*>(comment.constData()), unsigned(comment.size()));
  for (const QByteArray& block : icc)
    jpeg_write_marker(&cinfo, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(block.constData()),
                      unsigned(block.size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uchar*>(image.constScanLine(int(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

// Offset of the "JFIF\0" identifier within the first 50 bytes, or -1.
qsizetype FindJfif(const QByteArray& head) {
  const qsizetype at = head.left(50).indexOf(QByteArray("JFIF\0", 5));
  return at;
}

}  // namespace

namespace imagecodecs {

bool JpegDataComplete(const QByteArray& data) {
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  const qsizetype n = data.size();
  if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
  qsizetype i = 2;
  while (true) {
    // Bytes between segments are skipped, as libjpeg skips them; a marker
    // may be preceded by fill bytes.
    while (i < n && p[i] != 0xFF) ++i;
    while (i + 1 < n && p[i + 1] == 0xFF) ++i;
    if (i + 1 >= n) return false;
    const uchar marker = p[i + 1];
    i += 2;
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (i + 2 > n) return false;
    i += Be16(p + i);
    if (i > n) return false;
    if (marker != 0xDA) continue;
    // The coded data of a scan: 0xFF is followed by a stuffed 0 or a restart
    // marker inside it, and by anything else at its end.
    while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0x00 && !(p[i + 1] >= 0xD0 && p[i + 1] <= 0xD7)))
      i += p[i] == 0xFF ? 2 : 1;
  }
}

}  // namespace imagecodecs

struct TJpegRowReader::TState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  QByteArray data;
  std::vector<uchar> line;
  bool created = false;
  bool cmyk = false;
  bool inverted = false;
  bool failed = false;
  QString error;
};

TJpegRowReader::TJpegRowReader() : state_(std::make_unique<TState>()) {}

TJpegRowReader::~TJpegRowReader() {
  if (state_->created) jpeg_destroy_decompress(&state_->cinfo);
}

int TJpegRowReader::Width() const { return int(state_->cinfo.output_width); }
int TJpegRowReader::Height() const { return int(state_->cinfo.output_height); }
QString TJpegRowReader::Error() const { return state_->error; }

bool TJpegRowReader::Fail(const char* fallback) {
  TState& s = *state_;
  s.failed = true;
  if (s.error.isEmpty()) s.error = QString::fromLatin1(s.err.message[0] ? s.err.message : fallback);
  return false;
}

// libjpeg's errors jump back to the setjmp of the call that ran into them;
// nothing with a destructor lives in these two functions' frames.
bool TJpegRowReader::Open(const QString& file, TJpegColorSpace cs) {
  TState& s = *state_;
  if (s.created || !ReadFileBytes(file, s.data)) {
    s.error = QStringLiteral("Unable to open file '%1'").arg(file);
    s.failed = true;
    return false;
  }
  jpeg_decompress_struct& cinfo = s.cinfo;
  cinfo.err = &s.err.pub;
  InitError(s.err);
  if (setjmp(s.err.jump)) return Fail("Not a JPEG file");
  jpeg_create_decompress(&cinfo);
  s.created = true;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(s.data.constData()), static_cast<unsigned long>(s.data.size()));
  jpeg_read_header(&cinfo, TRUE);
  const J_COLOR_SPACE forced = ForcedSpace(cs, cinfo.num_components);
  if (forced != JCS_UNKNOWN) cinfo.jpeg_color_space = forced;
  s.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // Adobe applications store CMYK inverted and say so with their marker.
  s.inverted = s.cmyk && cinfo.saw_Adobe_marker;
  cinfo.out_color_space = s.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  if (!DecodeSizeAllowed(cinfo.image_width, cinfo.image_height)) return Fail("Not a JPEG file");
  jpeg_start_decompress(&cinfo);
  s.line.resize(size_t(cinfo.output_width) * 4);
  return true;
}

bool TJpegRowReader::ReadRow(QRgb* row) {
  TState& s = *state_;
  jpeg_decompress_struct& cinfo = s.cinfo;
  if (s.failed || !s.created || cinfo.output_scanline >= cinfo.output_height) return Fail("Not a JPEG file");
  if (setjmp(s.err.jump)) return Fail("Not a JPEG file");
  JSAMPROW target = s.cmyk ? s.line.data() : reinterpret_cast<JSAMPROW>(row);
  jpeg_read_scanlines(&cinfo, &target, 1);
  if (s.cmyk) {
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      const uchar* p = &s.line[size_t(x) * 4];
      const int c = s.inverted ? p[0] : 255 - p[0], m = s.inverted ? p[1] : 255 - p[1];
      const int yy = s.inverted ? p[2] : 255 - p[2], k = s.inverted ? p[3] : 255 - p[3];
      row[x] = qRgb(InkToChannel(c, k), InkToChannel(m, k), InkToChannel(yy, k));
    }
  }
  // The whole picture read: libjpeg checks what follows its last row.
  if (cinfo.output_scanline == cinfo.output_height) jpeg_finish_decompress(&cinfo);
  return true;
}

void RgbToCmyk(QRgb rgb, quint8 cmyk[4]) {
  const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
  const int k = std::min({255 - r, 255 - g, 255 - b});
  cmyk[3] = quint8(k);
  if (k == 255) {
    cmyk[0] = cmyk[1] = cmyk[2] = 0;
    return;
  }
  // Inks relative to the paper left after black, so that reading back as
  // (255 - ink) x (255 - k) / 255 gives the colour again.
  const int span = 255 - k;
  cmyk[0] = quint8(((255 - r - k) * 255 + span / 2) / span);
  cmyk[1] = quint8(((255 - g - k) * 255 + span / 2) / span);
  cmyk[2] = quint8(((255 - b - k) * 255 + span / 2) / span);
}

QImage LoadJpegFile(const QString& file, bool alternative, TJpegColorSpace colorSpace, QString* error) {
  if (alternative) return LoadJpegAlt(file);
  TJpegRowReader reader;
  QImage out;
  bool ok = reader.Open(file, colorSpace);
  if (ok) {
    out = QImage(reader.Width(), reader.Height(), QImage::Format_ARGB32);
    ok = !out.isNull();
  }
  for (int y = 0; ok && y < out.height(); ++y) ok = reader.ReadRow(reinterpret_cast<QRgb*>(out.scanLine(y)));
  if (!ok) {
    if (error) *error = reader.Error().isEmpty() ? QStringLiteral("Not a JPEG file") : reader.Error();
    return QImage();
  }
  return out;
}

bool SaveJpeg(const QImage& image, const QString& file, const TJpegWriteOptions& options, QString* error) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0 || image.width() > 65500 ||
      image.height() > 65500) {
    if (error) *error = QStringLiteral("A JPEG cannot hold a picture of this size");
    return false;
  }
  const QImage argb = ToArgb32(image);
  QByteArray cmykRows;
  if (IsFourComponentSpace(options.colorSpace) && !options.iccProfile.isEmpty()) ProfileCmykRows(argb, options.iccProfile, cmykRows);
  JpegError err;
  std::vector<uchar> line;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const bool ok = EncodeJpeg(argb, options, cmykRows, err, line, buffer, size);
  QByteArray bytes;
  if (ok && buffer) bytes = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(size));
  free(buffer);
  if (!ok) {
    if (error) *error = QString::fromLatin1(err.message[0] ? err.message : "JPEG encoder failed");
    return false;
  }
  if (QString refusal; !WritePictureFile(file, bytes, &refusal)) {
    if (error) *error = refusal.isEmpty() ? QStringLiteral("Unable to create file '%1'").arg(file) : refusal;
    return false;
  }
  // Without a JFIF header the resolution goes into EXIF.
  if (options.colorSpace == TJpegColorSpace::Rgb && (options.dpiX > 0 || options.dpiY > 0)) {
    const int x = DensityValue(options.dpiX > 0 ? options.dpiX : options.dpiY);
    const int y = DensityValue(options.dpiY > 0 ? options.dpiY : options.dpiX);
    WriteExifResolution(file, x, y);
  }
  return true;
}

QByteArray EncodeRgb32Jpeg(const QImage& image, int quality) {
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixels are read as B, G, R, X bytes");
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return QByteArray();
  if (image.width() < 1 || image.height() < 1 || image.width() > JPEG_MAX_DIMENSION ||
      image.height() > JPEG_MAX_DIMENSION)
    return QByteArray();
  const QList<QByteArray> comments = TextComments(image);
  const QList<QByteArray> icc = IccMarkers(image);
  QByteArray out;
  const QByteArray settings(reinterpret_cast<const char*>(&quality), sizeof quality);
  const bool encoded = EncodeOnce("rgb32 jpeg", image, settings, out, [&](QByteArray& bytes) {
    JpegError err;
    return EncodeRgb32(image, quality, comments, icc, bytes, err);
  });
  return encoded ? out : QByteArray();
}

bool SaveJpegDpi(const QImage& image, const QString& file, double dpi) {
  if (!SaveJpeg(image, file, TJpegWriteOptions())) return false;
  const int d = Round(dpi);
  return WriteJpegDpi(file, d, d);
}

int ReadJfifDensity(const QString& file) {
  QByteArray head;
  if (!ReadFileBytes(file, head, 50)) return 0;
  const qsizetype at = FindJfif(head);
  if (at < 0 || at + 12 > head.size()) return 0;
  const uchar* p = reinterpret_cast<const uchar*>(head.constData()) + at + 7;
  const int unit = p[0];
  const int x = Be16(p + 1);
  if (unit == 1) return x;
  if (unit == 2) return Round(x * 2.54);  // dots per centimetre
  return 0;
}

bool WriteJpegDpi(const QString& file, int dpiX, int dpiY) {
  QFile f(file);
  if (!f.open(QIODevice::ReadWrite)) return false;
  const QByteArray head = f.read(50);
  const qsizetype at = FindJfif(head);
  if (at < 0 || at + 12 > head.size()) {
    f.close();
    return WriteExifResolution(file, dpiX, dpiY);
  }
  const quint16 x = quint16(std::clamp(dpiX, 0, 65535)), y = quint16(std::clamp(dpiY, 0, 65535));
  const char fields[5] = {1, char(x >> 8), char(x & 0xFF), char(y >> 8), char(y & 0xFF)};
  return f.seek(at + 7) && f.write(fields, 5) == 5;
}
