// Sizes a script can ask for but no memory holds are refused with a reason
// before anything is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "TestSupport.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageRecompose.h"

namespace {

// The refusal as Qt's reader alone gives it: the size it reads from the
// file's header, refused past the decode budget.
QString RefusalByQtsReader(const QString& file) {
  const QSize size = QImageReader(file).size();
  if (!size.isValid() || DecodeSizeAllowed(size.width(), size.height())) return QString();
  return QStringLiteral("Image '%1' is too large (%2 x %3 pixels)").arg(file).arg(size.width()).arg(size.height());
}

QByteArray Be32Bytes(quint32 v) {
  const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  return QByteArray(b, 4);
}

QByteArray PngChunkBytes(const QByteArray& type, const QByteArray& payload, bool goodCrc = true) {
  const QByteArray body = type + payload;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
  return Be32Bytes(quint32(payload.size())) + body + Be32Bytes(quint32(goodCrc ? crc : crc + 1));
}

// A PNG file's signature and header, with the rest of a 1 x 1 picture.
QByteArray PngHead(quint32 width, quint32 height, bool goodCrc = true) {
  const QByteArray ihdr = Be32Bytes(width) + Be32Bytes(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunkBytes("IHDR", ihdr, goodCrc);
}

// The size check reads a PNG header itself, without Qt's reader (and the
// metadata of all its plugins); over a table of headers it refuses exactly
// what Qt's reader refuses, with the same message.
TEST(ImageLimits, ThePngSizeCheckAgreesWithQtsReader) {
  QImage small(1, 1, QImage::Format_RGB32);
  small.fill(Qt::red);
  const QString whole = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("whole.png"));
  ASSERT_TRUE(SavePng(small, whole, TPngWriteOptions()));
  QFile wholeFile(whole);
  ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
  const QByteArray tail = wholeFile.readAll().mid(33);  // the chunks after IHDR
  const struct {
    const char* name;
    QByteArray bytes;
    bool refused;
  } cases[] = {
      {"small", PngHead(1, 1) + tail, false},
      {"card", PngHead(750, 1050) + tail, false},
      {"wide", PngHead(200000, 1000) + tail, true},
      {"past libpng's width", PngHead(2000000, 100) + tail, false},
      {"huge", PngHead(60000, 60000) + tail, true},
      {"zero width", PngHead(0, 10) + tail, false},
      {"past 31 bits", PngHead(0x80000000u, 1) + tail, false},
      {"bad header checksum", PngHead(100000, 100000, false) + tail, false},
      {"header only", PngHead(30000, 30000), false},  // Qt reads on to the picture data
      {"cut in the header", PngHead(30000, 30000).left(20), false},
      {"another first chunk", QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunkBytes("tEXt", "a\0b") + tail, false},
      {"not a PNG", QByteArray("BM") + QByteArray(60, '\0'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("head_%1.png").arg(c.name));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    const QString refusal = ImageSizeRefusal(file);
    EXPECT_EQ(refusal, RefusalByQtsReader(file));
    EXPECT_EQ(!refusal.isEmpty(), c.refused);
  }
}

TEST(ImageLimits, RecomposingRefusesCanvasesAndPicturesBeyondMemory) {
  const QString file = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("small.png"));
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.fill(0xFF0000FFu);
  ASSERT_TRUE(SavePng(picture, file, TPngWriteOptions()));
  struct Case {
    int canvasWidth, canvasHeight, imgWidth, imgHeight;
    const char* error;
  };
  const Case cases[] = {
      {10000000, 10000000, 0, 0, "The image rectangle is too large"},
      {100000, 100000, 0, 0, "The image rectangle is too large"},
      {40, 40, 10000000, 10000000, "The image size is too large"},
      {40, 40, 2000000000, 1, "The image size is too large"},
  };
  for (const Case& c : cases) {
    TRecomposeSpec spec;
    spec.file = file;
    spec.canvasWidth = c.canvasWidth;
    spec.canvasHeight = c.canvasHeight;
    spec.imgWidth = c.imgWidth;
    spec.imgHeight = c.imgHeight;
    spec.minusLocX = spec.minusLocY = -50;
    spec.tempPrefix = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("limit_"));
    QString written;
    const TBitmapResult r = LoadImageForCard(spec, written);
    EXPECT_FALSE(r.ok) << c.canvasWidth << " x " << c.canvasHeight;
    EXPECT_EQ(r.error, QString::fromLatin1(c.error));
    EXPECT_TRUE(written.isEmpty());
  }
}

}  // namespace
