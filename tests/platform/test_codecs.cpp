#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QtEndian>
#include <cmath>

#include "ExifSegment.h"
#include "PngSamples.h"
#include "TestSupport.h"
#include "platform/ImageCodecs.h"
#include "platform/JpegEncoder.h"

namespace {

using plyvane::test::ExifOrientationSegment;

using plyvane::test::ScratchPath;

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void PutBytes(const QString& file, const QByteArray& data) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

quint32 Le32At(const QByteArray& b, int off) {
  return quint32(uchar(b[off])) | quint32(uchar(b[off + 1])) << 8 | quint32(uchar(b[off + 2])) << 16 |
         quint32(uchar(b[off + 3])) << 24;
}

// Opaque picture with many different colours.
QImage Gradient(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), 96));
  return img;
}

// The largest difference of any channel between two pictures of one size.
int MaxDiff(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 9999;
  int m = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      m = std::max({m, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return m;
}

QImage Opaque(const QImage& img) { return img.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32); }

QByteArray PngChunk(const char* type, const QByteArray& payload) {
  QByteArray c;
  const quint32 n = quint32(payload.size());
  c.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  c.append(type, 4).append(payload);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()));
  c.append(char(crc >> 24)).append(char(crc >> 16)).append(char(crc >> 8)).append(char(crc));
  return c;
}

// A 3 x 1 palette PNG: entry 0 red and fully transparent, entry 1 the same red
// opaque, entry 2 blue half transparent.
QByteArray PalettePngWithSharedColour() {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray ihdr;
  ihdr.append(QByteArray("\0\0\0\3\0\0\0\1", 8)).append(char(8)).append(char(3)).append(3, '\0');
  png.append(PngChunk("IHDR", ihdr));
  png.append(PngChunk("PLTE", QByteArray("\xFF\0\0\xFF\0\0\0\0\xFF", 9)));
  png.append(PngChunk("tRNS", QByteArray("\0\xFF\x80", 3)));
  const QByteArray raw("\0\0\1\2", 4);  // filter byte, three indices
  uLongf len = compressBound(uLong(raw.size()));
  QByteArray z(int(len), '\0');
  compress(reinterpret_cast<Bytef*>(z.data()), &len, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
  z.resize(int(len));
  png.append(PngChunk("IDAT", z));
  png.append(PngChunk("IEND", QByteArray()));
  return png;
}

// A JPEG without its JFIF header, with `extra` inserted after the start marker.
QByteArray JpegWithoutJfif(const QString& jfifFile, const QByteArray& extra) {
  QByteArray data = Bytes(jfifFile);
  EXPECT_EQ(uchar(data[2]), 0xFF);
  EXPECT_EQ(uchar(data[3]), 0xE0);
  const int app0 = 2 + (uchar(data[4]) << 8 | uchar(data[5]));
  data.remove(2, app0);
  data.insert(2, extra);
  return data;
}

// A CMYK output profile that maps every colour to 50 % cyan.
QByteArray CyanOnlyProfile() {
  cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(p, 2.1);
  cmsSetDeviceClass(p, cmsSigOutputClass);
  cmsSetColorSpace(p, cmsSigCmykData);
  cmsSetPCS(p, cmsSigLabData);
  cmsUInt16Number toCmyk[8 * 4] = {};
  for (int i = 0; i < 8; ++i) toCmyk[i * 4] = 0x8080;
  cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
  cmsPipelineInsertStage(b2a, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 3, 4, toCmyk));
  cmsWriteTag(p, cmsSigBToA0Tag, b2a);
  cmsUInt16Number toLab[16 * 3];
  std::fill(std::begin(toLab), std::end(toLab), cmsUInt16Number(0x8000));
  cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
  cmsPipelineInsertStage(a2b, cmsAT_END, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, toLab));
  cmsWriteTag(p, cmsSigAToB0Tag, a2b);
  cmsUInt32Number n = 0;
  cmsSaveProfileToMem(p, nullptr, &n);
  QByteArray icc(qsizetype(n), '\0');
  cmsSaveProfileToMem(p, icc.data(), &n);
  cmsPipelineFree(b2a);
  cmsPipelineFree(a2b);
  cmsCloseProfile(p);
  return icc;
}

}  // namespace

TEST(CodecsSniff, FormatByFirstBytes) {
  struct Case {
    QByteArray head;
    const char* ext;
  } cases[] = {
      {QByteArray("II*\0xx", 6), ".tif"},      {QByteArray("MM\0*", 4), ".tif"},  {"RIFF....WEBP", ".webp"},
      {"BM6", ".bmp"},                         {"\x89PNG\r\n\x1a\n", ".png"},     {"\xFF\xD8\xFF", ".jpg"},
      {"GIF89a", ".gif"},                      {"GI", ""},                       {"", ""},
      {QByteArray("II*", 3), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectImageFormat(c.head), QString::fromLatin1(c.ext)) << c.head.toHex().constData();
}

TEST(CodecsBmp, FastReaderTakesPlain24BitFilesAndRefusesTheRest) {
  const QString file = ScratchPath(QStringLiteral("fast.bmp"));
  const QImage img = Gradient(5, 3);  // rows of 15 bytes are padded to 16
  ASSERT_TRUE(SaveBmp24(img, file, 300));
  const QByteArray good = Bytes(file);
  EXPECT_EQ(LoadBmp24(file), Opaque(img).convertToFormat(QImage::Format_RGB32));
  // Rows stored top-down (a negative height) come out the same way up.
  QByteArray topDown = good;
  const qint32 minus = -3;
  memcpy(topDown.data() + 22, &minus, 4);
  for (int y = 0; y < 3; ++y) memcpy(topDown.data() + 54 + y * 16, good.constData() + 54 + (2 - y) * 16, 16);
  EXPECT_EQ(DecodeBmp24(topDown), Opaque(img).convertToFormat(QImage::Format_RGB32));
  auto changed = [&](int at, QByteArray value) {
    QByteArray b = good;
    b.replace(at, value.size(), value);
    return b;
  };
  const QByteArray bad[] = {
      good.left(good.size() - 1),                      // cut short
      good.left(40),                                   // no header
      changed(0, "XM"),                                // not a bitmap
      changed(28, QByteArray("\x08\x00", 2)),          // 8 bits per pixel
      changed(30, QByteArray("\x01\x00\x00\x00", 4)),  // compressed
      changed(18, QByteArray("\x00\x00\x00\x80", 4)),  // negative width
      changed(22, QByteArray("\x00\x00\x01\x00", 4)),  // 65536 rows declared, none there
      changed(10, QByteArray("\xFF\xFF\x00\x00", 4)),  // pixels past the end
  };
  for (const QByteArray& b : bad) {
    EXPECT_TRUE(DecodeBmp24(b).isNull()) << b.left(40).toHex().constData();
    EXPECT_EQ(FuzzBmp24(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size())), 0);
  }
}

TEST(CodecsBmp, RoundTripAndHeaderFields) {
  const QString file = ScratchPath(QStringLiteral("card.bmp"));
  const QImage img = Gradient(3, 2);  // rows of 9 bytes are padded to 12
  ASSERT_TRUE(SaveBmp24(img, file, 300));
  const QByteArray b = Bytes(file);
  ASSERT_EQ(b.size(), 54 + 12 * 2);
  EXPECT_TRUE(b.startsWith("BM"));
  EXPECT_EQ(Le32At(b, 2), quint32(b.size()));
  EXPECT_EQ(Le32At(b, 10), 54u);
  EXPECT_EQ(Le32At(b, 14), 40u);
  EXPECT_EQ(Le32At(b, 18), 3u);
  EXPECT_EQ(Le32At(b, 22), 2u);                  // positive: bottom-up rows
  EXPECT_EQ(uchar(b[28]), 24);                   // bits per pixel
  EXPECT_EQ(Le32At(b, 30), 0u);                  // uncompressed
  EXPECT_EQ(Le32At(b, 34), 24u);
  EXPECT_EQ(Le32At(b, 38), 11811u);              // round(300 x 39.370079)
  EXPECT_EQ(Le32At(b, 42), 11811u);
  EXPECT_EQ(LoadPicture(file), Opaque(img));
  EXPECT_EQ(ReadBmpDpi(file), 300);
  EXPECT_EQ(ReadImageDpi(file), 300);

  ASSERT_TRUE(WriteBmpDpi(file, 72));
  EXPECT_EQ(Le32At(Bytes(file), 38), 2835u);
  EXPECT_EQ(Le32At(Bytes(file), 42), 2835u);
  EXPECT_EQ(ReadImageDpi(file), 72);
  EXPECT_EQ(LoadPicture(file), Opaque(img));
  EXPECT_FALSE(WriteBmpDpi(ScratchPath(QStringLiteral("none.bmp")), 72));
}

TEST(CodecsPng, RoundTripWithAlphaAndResolution) {
  const QString file = ScratchPath(QStringLiteral("card.png"));
  QImage img = Gradient(5, 4);
  img.setPixel(1, 1, qRgba(10, 20, 30, 0));
  img.setPixel(2, 1, qRgba(10, 20, 30, 77));
  TPngWriteOptions o;
  o.dpi = 300;
  o.compressionLevel = 9;
  ASSERT_TRUE(SavePng(img, file, o));
  Bitmap32 b;
  TPngInfo info;
  ASSERT_TRUE(PngFileToBitmap(b, file, info));
  EXPECT_EQ(b.Image(), img);
  EXPECT_EQ(info.colorType, 6);
  EXPECT_TRUE(info.alphaUsed);
  EXPECT_FALSE(info.paletteImage);
  EXPECT_EQ(ReadPngDpi(file), 300);
  EXPECT_EQ(ReadImageDpi(file), 300);
  ASSERT_TRUE(WritePngDpi(file, 150));
  EXPECT_EQ(ReadPngDpi(file), 150);
  EXPECT_EQ(LoadPicture(file), img);

  // Without alpha, interlaced, one filter: still the same colours.
  o.alpha = false;
  o.interlaced = true;
  o.filters = 0x10;  // sub only
  ASSERT_TRUE(SavePng(Gradient(9, 7), file, o));
  ASSERT_TRUE(PngFileToBitmap(b, file, info));
  EXPECT_EQ(b.Image(), Gradient(9, 7));
  EXPECT_EQ(info.colorType, 2);
  EXPECT_FALSE(info.alphaUsed);

  // A palette image with its background colour transparent.
  QImage few(4, 1, QImage::Format_ARGB32);
  few.fill(qRgb(255, 255, 255));
  few.setPixel(0, 0, qRgb(0, 0, 255));
  TPngWriteOptions pal;
  pal.paletted = true;
  pal.transparent = true;
  pal.background = clWhite;
  ASSERT_TRUE(SavePng(few, file, pal));
  ASSERT_TRUE(PngFileToBitmap(b, file, info));
  EXPECT_TRUE(info.paletteImage);
  EXPECT_TRUE(info.alphaUsed);
  EXPECT_EQ(b.Pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(b.Pixel(3, 0)), 0);

  ASSERT_TRUE(SaveBitmapAsPng(Bitmap32(img), true, clWhite, false, 9, file));
  EXPECT_EQ(LoadPicture(file), img);
}

// Qt's own PNG reader is a second reading of the same files: without gamma
// information a file gives the same colours at every colour type and depth,
// 16 bits included (sRGB, not linear light). Fully clear pixels may keep any
// colour. (Qt gives the pixels of a 16-bit RGB file with tRNS a partial
// alpha, which a colour key cannot give: those files are left out.)
TEST(CodecsPng, EveryColourTypeAndDepthReadsAsQtReadsIt) {
  const auto visible = [](QImage image) {
    image.setColorSpace(QColorSpace());
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 0) image.setPixel(x, y, 0);
    return image;
  };
  for (TPngSample sample : AllPngSamples(13, 7))
    for (const bool srgb : {false, true}) {
      if (sample.colorType == 2 && sample.bitDepth == 16 && sample.transparency) continue;
      sample.srgb = srgb;
      const QByteArray png = MakePngSample(sample);
      Bitmap32 bitmap;
      TPngInfo info;
      ASSERT_TRUE(PngStreamToBitmap(bitmap, png, info));
      const QImage qt = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
      EXPECT_EQ(visible(bitmap.Image()), visible(qt))
          << "colour type " << sample.colorType << ", " << sample.bitDepth << " bits"
          << (sample.transparency ? ", tRNS" : "") << (srgb ? ", sRGB chunk" : "");
    }
}

// The chunk types of a PNG in file order and its image data inflated: the
// filtered rows.
void PngChunksAndRows(const QByteArray& png, QList<QByteArray>& types, QByteArray& rows, qsizetype& largestIdat) {
  QByteArray z;
  largestIdat = 0;
  for (qsizetype pos = 8; pos + 12 <= png.size();) {
    const qsizetype length = qFromBigEndian<quint32>(png.constData() + pos);
    const QByteArray type = png.mid(pos + 4, 4);
    types.append(type);
    if (type == "IDAT") {
      z += png.mid(pos + 8, length);
      largestIdat = std::max(largestIdat, length);
    }
    pos += 12 + length;
  }
  z_stream s{};
  ASSERT_EQ(inflateInit(&s), Z_OK);
  rows.resize(256 << 20);
  s.next_in = reinterpret_cast<Bytef*>(z.data());
  s.avail_in = uInt(z.size());
  s.next_out = reinterpret_cast<Bytef*>(rows.data());
  s.avail_out = uInt(rows.size());
  EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
  rows.resize(qsizetype(s.total_out));
  inflateEnd(&s);
}

TEST(CodecsPng, ALargePictureIsCompressedRowByRowIntoTheSameRows) {
  // Past 64 MiB of filtered rows the rows are compressed as they are made:
  // the rows and filters are those of a smaller picture of the same pixels,
  // and the image data comes in chunks of 1 MiB at most. The smallest picture
  // that takes this road is 64 MiB of rows: a few seconds under the sanitizers.
  const int w = 4200, h = 4000;
  QImage big(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(big.scanLine(y));
    for (int x = 0; x < w; ++x) line[x] = qRgba(x * 7 + y, (x ^ y) & 0xFF, (x / 3 + y / 5) & 0xFF, 255 - (y & 0x3F));
  }
  const int part = 600;
  TPngWriteOptions o;
  o.dpi = 300;
  o.filters = 0x10 | 0x80;  // sub and Paeth: a choice per row, at less cost than all five
  o.compressionLevel = 1;
  QByteArray whole, streamed;
  ASSERT_TRUE(EncodePng(big.copy(0, 0, w, part), o, whole));
  ASSERT_TRUE(EncodePng(big, o, streamed));
  QList<QByteArray> wholeTypes, streamedTypes;
  QByteArray wholeRows, streamedRows;
  qsizetype largest = 0, ignored = 0;
  PngChunksAndRows(whole, wholeTypes, wholeRows, ignored);
  PngChunksAndRows(streamed, streamedTypes, streamedRows, largest);
  ASSERT_EQ(streamedRows.size(), (qsizetype(w) * 4 + 1) * h);
  EXPECT_TRUE(streamedRows.startsWith(wholeRows));
  EXPECT_LE(largest, 1 << 20);
  EXPECT_EQ(streamedTypes.mid(0, 3), QList<QByteArray>({"IHDR", "pHYs", "IDAT"}));
  EXPECT_EQ(streamedTypes.last(), "IEND");
  Bitmap32 b;
  TPngInfo info;
  ASSERT_TRUE(PngStreamToBitmap(b, streamed, info));
  EXPECT_EQ(b.Image(), big);
}

TEST(CodecsPng, PaletteTransparentEntryKeysOnlyItsOwnPixels) {
  const QString file = ScratchPath(QStringLiteral("palette.png"));
  PutBytes(file, PalettePngWithSharedColour());
  Bitmap32 b;
  TPngInfo info;
  ASSERT_TRUE(PngFileToBitmap(b, file, info));
  EXPECT_TRUE(info.paletteImage);
  EXPECT_TRUE(info.alphaUsed);
  EXPECT_EQ(info.colorType, 3);
  EXPECT_EQ(qAlpha(b.Pixel(0, 0)), 0);
  EXPECT_EQ(b.Pixel(1, 0), qRgba(255, 0, 0, 255));  // same red, opaque entry
  EXPECT_EQ(b.Pixel(2, 0), qRgba(0, 0, 255, 128));
}

TEST(CodecsJpeg, RoundTripsInEachColourSpace) {
  const QImage img = Gradient(32, 24);
  struct Case {
    TJpegColorSpace space;
    int tolerance;
    bool grey;
  } cases[] = {
      {TJpegColorSpace::Auto, 10, false}, {TJpegColorSpace::Rgb, 10, false}, {TJpegColorSpace::Cmyk, 12, false},
      {TJpegColorSpace::Ycck, 12, false}, {TJpegColorSpace::Gray, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.space));
    const QString file = ScratchPath(QStringLiteral("card%1.jpg").arg(int(c.space)));
    TJpegWriteOptions o;
    o.quality = 95;
    o.colorSpace = c.space;
    o.dpiX = o.dpiY = 300;
    QString error;
    ASSERT_TRUE(SaveJpeg(img, file, o, &error)) << error.toStdString();
    const QImage back = LoadJpegFile(file);
    ASSERT_EQ(back.size(), img.size());
    // The density is in a JFIF header, for CMYK as well; RGB data cannot
    // have one (readers would take it for YCbCr) and says it in EXIF.
    EXPECT_EQ(ReadJfifDensity(file), c.space == TJpegColorSpace::Rgb ? 0 : 300);
    EXPECT_EQ(ReadImageDpi(file), 300);
    if (c.grey) {
      EXPECT_EQ(qRed(back.pixel(20, 5)), qBlue(back.pixel(20, 5)));
      continue;
    }
    EXPECT_LE(MaxDiff(back, img), c.tolerance);
    // The second decoder reads the same colours: CMYK is stored the Adobe way.
    EXPECT_LE(MaxDiff(LoadJpegAlt(file), back), 4);
  }
}

// The direct encoder against Qt's own JPEG writer over a table of pictures:
// sizes around the 8 and 16 pixel blocks, the three 32-bit formats, noise and
// smooth areas, densities per inch and per centimetre, texts and a profile.
TEST(CodecsJpeg, DirectEncoderWritesTheBytesOfQtsWriter) {
  struct Case {
    QSize size;
    QImage::Format format;
    int dotsPerMeter;
    bool texts;
    bool profile;
    int quality;
  } cases[] = {
      {{1, 1}, QImage::Format_RGB32, 11811, false, false, 94},
      {{7, 5}, QImage::Format_RGB32, 3780, false, false, 94},
      {{16, 16}, QImage::Format_ARGB32, 11811, false, false, 94},
      {{33, 17}, QImage::Format_ARGB32_Premultiplied, 5000, false, false, 94},
      {{17, 33}, QImage::Format_RGB32, 11811, true, false, 94},
      {{64, 48}, QImage::Format_RGB32, 11811, false, true, 94},
      {{200, 131}, QImage::Format_RGB32, 11811, true, true, 75},
      {{131, 200}, QImage::Format_ARGB32, 7874, false, false, 100},
  };
  QRandomGenerator random(69);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + " format " +
                 std::to_string(int(c.format)) + " quality " + std::to_string(c.quality));
    QImage image(c.size, QImage::Format_ARGB32);
    // Noise on the left, a smooth ramp with a little alpha on the right.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y,
                       x < image.width() / 2
                           ? random.generate() | 0xFF000000u
                           : qRgba(x * 255 / image.width(), y * 255 / image.height(), (x + y) & 255, 128 + (x & 127)));
    image = image.convertToFormat(c.format);
    image.setDotsPerMeterX(c.dotsPerMeter);
    image.setDotsPerMeterY(c.dotsPerMeter + (c.texts ? 40 : 0));
    if (c.texts) {
      image.setText(QStringLiteral("Title"), QStringLiteral("Ace of spades \u00e9"));
      image.setText(QStringLiteral("Author"), QStringLiteral("plyvane"));
    }
    if (c.profile) image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    QByteArray expected;
    {
      QBuffer buffer(&expected);
      ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
      QImageWriter writer(&buffer, "jpeg");
      writer.setQuality(c.quality);
      ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    }
    const QByteArray encoded = EncodeRgb32Jpeg(image, c.quality);
    ASSERT_FALSE(encoded.isEmpty());
    EXPECT_EQ(encoded.size(), expected.size());
    EXPECT_TRUE(encoded == expected);
  }
  // What it does not take: other formats and empty pictures.
  EXPECT_TRUE(EncodeRgb32Jpeg(QImage(8, 8, QImage::Format_Grayscale8), 94).isEmpty());
  EXPECT_TRUE(EncodeRgb32Jpeg(QImage(), 94).isEmpty());
}

TEST(CodecsJpeg, CmykThroughAnIccProfile) {
  const QByteArray icc = CyanOnlyProfile();
  ASSERT_FALSE(icc.isEmpty());
  TJpegWriteOptions o;
  o.quality = 100;
  o.colorSpace = TJpegColorSpace::Cmyk;
  o.iccProfile = icc;
  const QString file = ScratchPath(QStringLiteral("profiled.jpg"));
  ASSERT_TRUE(SaveJpeg(Gradient(16, 16), file, o));
  EXPECT_TRUE(Bytes(file).contains("ICC_PROFILE"));
  const QImage back = LoadJpegFile(file);
  EXPECT_NEAR(qRed(back.pixel(3, 3)), 127, 2);
  EXPECT_NEAR(qGreen(back.pixel(3, 3)), 255, 2);
  EXPECT_NEAR(qBlue(back.pixel(12, 9)), 255, 2);

  // A CMYK profile means nothing to RGB data: not used, not embedded.
  o.colorSpace = TJpegColorSpace::Auto;
  ASSERT_TRUE(SaveJpeg(Gradient(16, 16), file, o));
  EXPECT_FALSE(Bytes(file).contains("ICC_PROFILE"));
  // Nor is a profile that is not a CMYK one.
  o.colorSpace = TJpegColorSpace::Cmyk;
  o.iccProfile = QByteArray("not a profile");
  ASSERT_TRUE(SaveJpeg(Gradient(16, 16), file, o));
  EXPECT_FALSE(Bytes(file).contains("ICC_PROFILE"));
}

TEST(CodecsJpeg, ForcedColourSpaceMustFitTheComponents) {
  const QString file = ScratchPath(QStringLiteral("rgb.jpg"));
  const QImage img = Gradient(32, 24);
  TJpegWriteOptions o;
  o.quality = 95;
  ASSERT_TRUE(SaveJpeg(img, file, o));
  // A four-component space cannot be forced on three components: the file's own is kept.
  EXPECT_LE(MaxDiff(LoadJpegFile(file, false, TJpegColorSpace::Cmyk), img), 10);
  // Reading YCbCr data as RGB changes the colours.
  EXPECT_GT(MaxDiff(LoadJpegFile(file, false, TJpegColorSpace::Rgb), img), 40);
}

TEST(CodecsJpeg, DensityGoesToExifWithoutJfif) {
  const QString jfif = ScratchPath(QStringLiteral("jfif.jpg"));
  TJpegWriteOptions fine;
  fine.quality = 95;
  ASSERT_TRUE(SaveJpeg(Gradient(32, 24), jfif, fine));
  EXPECT_EQ(ReadJfifDensity(jfif), 0);  // written without a resolution
  ASSERT_TRUE(WriteJpegDpi(jfif, 200, 200));
  EXPECT_EQ(ReadJfifDensity(jfif), 200);

  const QString exif = ScratchPath(QStringLiteral("exif.jpg"));
  PutBytes(exif, JpegWithoutJfif(jfif, ExifOrientationSegment(6)));
  EXPECT_EQ(ReadImageDpi(exif), 0);
  ASSERT_TRUE(WriteJpegDpi(exif, 240, 240));
  EXPECT_EQ(ReadJfifDensity(exif), 0);
  EXPECT_EQ(ReadExifXResolution(exif), 240);
  EXPECT_EQ(ReadImageDpi(exif), 240);
  // Written again, the block is updated and keeps its other entries.
  ASSERT_TRUE(WriteExifResolution(exif, 600, 600));
  EXPECT_EQ(ReadExifXResolution(exif), 600);
  int angle = -1;
  bool h = true, v = true;
  ASSERT_TRUE(ReadExifOrientation(exif, angle, h, v));
  EXPECT_EQ(angle, 90);
  EXPECT_LE(MaxDiff(LoadJpegFile(exif), Gradient(32, 24)), 10);

  // A JPEG with no EXIF at all gets a new block.
  const QString bare = ScratchPath(QStringLiteral("bare.jpg"));
  PutBytes(bare, JpegWithoutJfif(jfif, QByteArray()));
  ASSERT_TRUE(WriteExifResolution(bare, 72, 72));
  EXPECT_EQ(ReadExifXResolution(bare), 72);
  EXPECT_FALSE(ReadExifOrientation(bare, angle, h, v));
  EXPECT_EQ(angle, 90);  // unchanged
  EXPECT_FALSE(LoadJpegFile(bare).isNull());
}

TEST(CodecsExif, OrientationValues) {
  const QString jfif = ScratchPath(QStringLiteral("o.jpg"));
  ASSERT_TRUE(SaveJpeg(Gradient(4, 4), jfif, TJpegWriteOptions()));
  struct Case {
    int orientation, angle;
    bool h, v;
  } cases[] = {{1, 0, false, false}, {2, 0, true, false},  {3, 180, false, false}, {4, 0, false, true},
               {5, 90, true, false},  {6, 90, false, false}, {7, 270, true, false},  {8, 270, false, false},
               {9, 0, false, false}};
  for (const Case& c : cases) {
    const QString file = ScratchPath(QStringLiteral("o%1.jpg").arg(c.orientation));
    PutBytes(file, JpegWithoutJfif(jfif, ExifOrientationSegment(c.orientation)));
    int angle = -1;
    bool h = false, v = false;
    ASSERT_TRUE(ReadExifOrientation(file, angle, h, v)) << c.orientation;
    EXPECT_EQ(angle, c.angle) << c.orientation;
    EXPECT_EQ(h, c.h) << c.orientation;
    EXPECT_EQ(v, c.v) << c.orientation;
  }
}

TEST(CodecsTiff, SingleAndMultiPageRgbAndCmyk) {
  const QImage pages[3] = {Gradient(7, 5), Opaque(Gradient(7, 5).mirrored(true, false)), Gradient(7, 5).transformed(QTransform().rotate(180))};
  for (bool rgb : {true, false}) {
    SCOPED_TRACE(rgb ? "RGB" : "CMYK");
    // Lossless: RGB comes back exactly, CMYK within rounding.
    const int tolerance = rgb ? 0 : 1;
    const QString single = ScratchPath(rgb ? QStringLiteral("one_rgb.tif") : QStringLiteral("one_cmyk.tif"));
    ASSERT_TRUE(SaveBitmapAsTiff(pages[0], single, rgb, 300));
    QImage back;
    ASSERT_TRUE(ReadTiffToBitmap(single, back));
    EXPECT_LE(MaxDiff(back, pages[0]), tolerance);
    EXPECT_EQ(qAlpha(back.pixel(3, 3)), 255);
    EXPECT_EQ(ReadImageDpi(single), 300);
    EXPECT_EQ(TiffPageCount(single), 1);

    const QString multi = ScratchPath(rgb ? QStringLiteral("deck_rgb.tif") : QStringLiteral("deck_cmyk.tif"));
    ASSERT_TRUE(SaveImagesAsMultiPageTiff(3, [&](int i) { return pages[i]; }, multi, rgb, 150));
    ASSERT_EQ(TiffPageCount(multi), 3);
    TIFF* tif = TIFFOpen(QFile::encodeName(multi).constData(), "r");
    ASSERT_NE(tif, nullptr);
    for (int p = 0; p < 3; ++p) {
      ASSERT_TRUE(ReadTiffToBitmap(multi, back, p));
      EXPECT_LE(MaxDiff(back, pages[p]), tolerance) << p;
      ASSERT_TRUE(TIFFSetDirectory(tif, tdir_t(p)));
      uint16_t number = 0, count = 0, photometric = 0, compression = 0, samples = 0;
      uint32_t subfile = 0;
      float xres = 0;
      TIFFGetField(tif, TIFFTAG_PAGENUMBER, &number, &count);
      TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &subfile);
      TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
      TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
      TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
      TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
      EXPECT_EQ(number, p + 1);
      EXPECT_EQ(count, 3);
      EXPECT_EQ(subfile, uint32_t(FILETYPE_PAGE));
      EXPECT_EQ(photometric, rgb ? PHOTOMETRIC_RGB : PHOTOMETRIC_SEPARATED);
      EXPECT_EQ(compression, COMPRESSION_LZW);
      EXPECT_EQ(samples, rgb ? 3 : 4);
      EXPECT_FLOAT_EQ(xres, 150.0f);
    }
    TIFFClose(tif);
    EXPECT_FALSE(ReadTiffToBitmap(multi, back, 3));
  }
}

TEST(CodecsTiff, StripsCmykValuesAndErrors) {
  quint8 ink[4];
  struct Case {
    QRgb rgb;
    int c, m, y, k;
  } cases[] = {{qRgb(255, 255, 255), 0, 0, 0, 0}, {qRgb(0, 0, 0), 0, 0, 0, 255}, {qRgb(255, 0, 0), 0, 255, 255, 0},
               {qRgb(128, 128, 128), 0, 0, 0, 127}, {qRgb(100, 200, 50), 128, 0, 191, 55}};
  for (const Case& c : cases) {
    RgbToCmyk(c.rgb, ink);
    EXPECT_EQ((std::vector<int>{ink[0], ink[1], ink[2], ink[3]}), (std::vector<int>{c.c, c.m, c.y, c.k}));
  }

  // A very wide picture gets one row per strip.
  const QString wide = ScratchPath(QStringLiteral("wide.tif"));
  ASSERT_TRUE(SaveBitmapAsTiff(Gradient(100000, 2), wide, true, 300));
  TIFF* tif = TIFFOpen(QFile::encodeName(wide).constData(), "r");
  ASSERT_NE(tif, nullptr);
  uint32_t rows = 0;
  TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows);
  EXPECT_EQ(rows, 1u);
  TIFFClose(tif);

  const QString bad = ScratchPath(QStringLiteral("no/such/folder/x.tif"));
  const TBitmapResult r = SaveBitmapAsTiff(Gradient(2, 2), bad, true, 300);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, QStringLiteral("Unable to create file '%1'").arg(bad));
  QImage img;
  const TBitmapResult missing = ReadTiffToBitmap(ScratchPath(QStringLiteral("missing.tif")), img);
  EXPECT_EQ(missing.error, QStringLiteral("Unable to open file '%1'").arg(ScratchPath(QStringLiteral("missing.tif"))));
}

TEST(CodecsGif, ExactPaletteQuantisedAndAnimated) {
  // Few colours survive exactly.
  QImage few(6, 4, QImage::Format_ARGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) few.setPixel(x, y, qRgb(40 * x, 60 * y, 7));
  const QString file = ScratchPath(QStringLiteral("few.gif"));
  ASSERT_TRUE(SaveGif(few, file));
  EXPECT_EQ(LoadGifFile(file), few);
  EXPECT_EQ(LoadPicture(file), few);

  // Many colours are reduced to 256, staying close.
  const QImage many = Gradient(64, 64);
  QByteArray indices;
  const QList<QRgb> palette = QuantizeImage(many, 256, false, indices);
  EXPECT_LE(palette.size(), 256);
  ASSERT_TRUE(SaveGif(many, file));
  const QImage back = LoadGifFile(file);
  EXPECT_LE(MaxDiff(back, many), 24);

  // Transparency: the chosen colour becomes transparent.
  TGifWriteOptions t;
  t.transparent = true;
  t.transparentColor = RGBColor(0, 0, 7);  // the pixel at (0, 0)
  ASSERT_TRUE(SaveGif(few, file, t));
  const QImage keyed = LoadGifFile(file);
  EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
  EXPECT_EQ(keyed.pixel(1, 0), few.pixel(1, 0));

  // An animation: frames, delays and endless looping.
  const QString anim = ScratchPath(QStringLiteral("deck.gif"));
  const QImage frames[3] = {few, few.mirrored(true, false), few.mirrored(false, true)};
  TGifWriteOptions a;
  a.delayCs = 50;
  ASSERT_TRUE(SaveAnimatedGif(3, [&](int i) { return frames[i]; }, anim, a));
  int loops = -1;
  const QList<TGifFrame> got = LoadGifFrames(anim, &loops);
  ASSERT_EQ(got.size(), 3);
  EXPECT_EQ(loops, 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].image, Opaque(frames[i])) << i;
    EXPECT_EQ(got[i].delayCs, 50);
  }
  // One palette for all frames, packed.
  a.onePalette = true;
  a.packPalette = true;
  ASSERT_TRUE(SaveAnimatedGif(3, [&](int i) { return frames[i]; }, anim, a));
  EXPECT_EQ(LoadGifFrames(anim).value(2).image, Opaque(frames[2]));
}

TEST(CodecsWebp, DecodedInProcess) {
  const QImage img = Gradient(9, 5);
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessBGRA(img.constBits(), img.width(), img.height(), int(img.bytesPerLine()), &out);
  ASSERT_GT(size, 0u);
  const QByteArray data(reinterpret_cast<const char*>(out), qsizetype(size));
  WebPFree(out);
  const QString file = ScratchPath(QStringLiteral("pic.webp"));
  PutBytes(file, data);
  EXPECT_EQ(LoadWebpFile(file), img);
  EXPECT_EQ(LoadPicture(file), img);
  PutBytes(file, data.left(data.size() / 2));
  QString error;
  EXPECT_TRUE(LoadWebpFile(file, &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

TEST(CodecsDamage, BrokenFilesAreRefusedWithoutCrashing) {
  const QImage img = Gradient(40, 30);
  const QString png = ScratchPath(QStringLiteral("good.png")), jpg = ScratchPath(QStringLiteral("good.jpg"));
  const QString gif = ScratchPath(QStringLiteral("good.gif")), tif = ScratchPath(QStringLiteral("good.tif"));
  const QString bmp = ScratchPath(QStringLiteral("good.bmp"));
  ASSERT_TRUE(SavePng(img, png, TPngWriteOptions()));
  ASSERT_TRUE(SaveJpeg(img, jpg, TJpegWriteOptions()));
  ASSERT_TRUE(SaveGif(img, gif));
  ASSERT_TRUE(SaveBitmapAsTiff(img, tif, true, 300));
  ASSERT_TRUE(SaveBmp24(img, bmp, 300));
  for (const QString& good : {png, jpg, gif, tif, bmp}) {
    const QByteArray data = Bytes(good);
    const QString ext = good.mid(good.lastIndexOf(QLatin1Char('.')));
    for (int keep : {0, 4, 20, int(data.size()) / 3}) {
      SCOPED_TRACE((ext + QStringLiteral(" cut to %1").arg(keep)).toStdString());
      const QString broken = ScratchPath(QStringLiteral("broken%1").arg(ext));
      PutBytes(broken, data.left(keep));
      (void)LoadPicture(broken);  // must not crash; a partial picture may come back
      EXPECT_EQ(ReadImageDpi(broken), ReadImageDpi(broken));
      if (keep < 20) {
        EXPECT_FALSE(IsImageFileValid(broken));
      }
    }
    const QString garbage = ScratchPath(QStringLiteral("garbage%1").arg(ext));
    PutBytes(garbage, QByteArray(500, '\x5A'));
    EXPECT_TRUE(LoadPicture(garbage).isNull());
    EXPECT_FALSE(IsImageFileValid(garbage));
    EXPECT_EQ(ReadImageDpi(garbage), 0);
  }
  // A file named after another format is read by its content.
  const QString misnamed = ScratchPath(QStringLiteral("really_png.jpg"));
  PutBytes(misnamed, Bytes(png));
  EXPECT_EQ(LoadPicture(misnamed), img);
  EXPECT_TRUE(IsImageFileValid(ScratchPath(QStringLiteral("anything.svg"))));
}

TEST(CodecsPlaceholder, WrittenByExtension) {
  struct Case {
    const char* name;
    bool written;
  } cases[] = {{"ph/a.png", true}, {"ph/b.bmp", true}, {"ph/c.jpg", true}, {"ph/d.GIF", true}, {"ph/e.tif", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = ScratchPath(QString::fromLatin1(c.name));
    EXPECT_EQ(CreatePlaceholderImage(file, true, clBlack, RGBColor(255, 255, 0)), c.written);
    EXPECT_EQ(QFile::exists(file), c.written);
    if (!c.written) continue;
    const QImage img = LoadPicture(file);
    ASSERT_EQ(img.size(), QSize(300, 300));
    // The wrapped name runs over the whole picture (how far depends on the
    // scratch folder's name), so the fill is judged by most of the pixels,
    // with room for JPEG's ringing.
    int filled = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        filled += qRed(p) > 215 && qGreen(p) > 215 && qBlue(p) < 40 ? 1 : 0;
      }
    EXPECT_GT(filled, img.width() * img.height() / 2);
    // The name is written in ink near the top-left corner.
    int ink = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 150; ++x) ink += qRed(img.pixel(x, y)) < 60 ? 1 : 0;
    EXPECT_GT(ink, 20);
  }
  const QString plain = ScratchPath(QStringLiteral("ph/plain.png"));
  ASSERT_TRUE(CreatePlaceholderImage(plain, false, clBlack, RGBColor(0, 0, 255)));
  EXPECT_EQ(LoadPicture(plain).pixel(10, 10), qRgb(0, 0, 255));
}
