// Pictures are decoded into 32 bits a pixel whatever their depth: a header
// that declares more than the decode budget is refused before anything is
// allocated, by every decoder and by the IMAGE directive's loader.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/textimage/image/u_ImageLoad.h"
#include "platform/ImageCodecs.h"

namespace {

QString Generated(const char* name) {
  return QStringLiteral(PLYVANE_FUZZ_GENERATED_DIR "/image/") + QLatin1String(name);
}

TEST(DecodeBudget, CountsPixelsOfThe32BitPicture) {
  struct Case {
    qint64 w, h;
    bool allowed;
  } cases[] = {
      {1, 1, true},   {10000, 10000, true}, {20000, 20000, false}, {100000001, 1, false},
      {0, 10, false}, {10, -1, false},      {65535, 65535, false}, {qint64(1) << 40, qint64(1) << 40, false},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeSizeAllowed(c.w, c.h), c.allowed) << c.w << " x " << c.h;
}

TEST(DecodeBudget, HugeDeclaredPicturesAreRefusedByEveryDecoder) {
  // Each is a few bytes to a few tens of kilobytes on disk; the 1-bit PNG
  // holds 20000 x 20000 pixels in 48 KB.
  const char* files[] = {"png_1bit_20000.png", "png_16bit_12000.png", "gif_huge_frame.gif", "jpeg_huge.jpg",
                         "tiff_huge.tif",      "bmp_huge.bmp",        "webp_huge.webp"};
  for (const char* name : files) {
    SCOPED_TRACE(name);
    const QString file = Generated(name);
    ASSERT_TRUE(QFileInfo::exists(file));
    QString error;
    EXPECT_TRUE(LoadPicture(file, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // The validity check reads BMP, JPEG, PNG, GIF and TIFF; others pass unread.
    if (!file.endsWith(QLatin1String(".webp"))) {
      EXPECT_FALSE(IsImageFileValid(file));
    }
  }
  QString error;
  LoadPicture(Generated("png_1bit_20000.png"), &error);
  EXPECT_EQ(error, "Image '" + Generated("png_1bit_20000.png") + "' is too large (20000 x 20000 pixels)");
  // The decoders refuse on their own too, not only behind the loader's check.
  Bitmap32 bitmap;
  TPngInfo info;
  EXPECT_FALSE(PngFileToBitmap(bitmap, Generated("png_1bit_20000.png"), info));
  EXPECT_TRUE(LoadGifFrames(Generated("gif_huge_frame.gif"), nullptr, &error).isEmpty());
  EXPECT_TRUE(error.startsWith("Picture too large")) << error.toStdString();
  EXPECT_TRUE(LoadJpegFile(Generated("jpeg_huge.jpg")).isNull());
  QImage tiff;
  EXPECT_FALSE(ReadTiffToBitmap(Generated("tiff_huge.tif"), tiff).ok);
}

// A GIF frame within the budget whose data could not hold its pixels even at
// LZW's best ratio is cut short: it is refused before its whole declared
// area (here 65283 x 768 pixels in a 94-byte file) is painted and copied.
TEST(DecodeBudget, GifFramesLargerThanTheirDataAreRefused) {
  static const char kGif[] =
      "\x47\x49\x46\x38\x03\x03\x00\x61\x39\x00\xf0\x00\x00\xff\x00\x00\x00\x00\x00\x21\xf9\x04\xff\x04"
      "\x00\x00\x00\x21\xff\x0b\x4e\x45\x54\x53\x43\x41\x50\x45\x32\x2e\x30\x03\x01\x00\x00\x00\x2c\x00"
      "\x00\x00\x00\x03\xff\x00\x03\x00\x00\x02\x03\x84\x7f\x05\x00\x21\xf9\x04\x00\x0a\x00\x00\x00\x2c"
      "\x00\x00\x00\x00\x03\x00\x03\x00\x80\x00\x00\xff\x00\x00\x00\x02\x03\x84\x7f\x05\x00\x3b";
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/short.gif");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(kGif, sizeof kGif - 1);
  out.close();
  QString error;
  EXPECT_TRUE(LoadGifFrames(file, nullptr, &error).isEmpty());
  EXPECT_TRUE(error.startsWith("Picture data too short (65283 x 768 pixels in ")) << error.toStdString();
  // A frame without pixels (0 x 4096) does not grow the 20739 x 0 screen to
  // 4096 rows of nothing: the picture is empty.
  static const char kEmptyFrame[] =
      "\x47\x49\x46\x38\x39\x61\x03\x51\x00\x00\xf0\x10\x00\xff\x00\x00\x00\x00\x00\x21\xf9\x04"
      "\x21\x0a\x00\x00\x00\x21\xff\x0b\x4e\x45\x54\x53\x43\x41\x50\x45\x34\x2e\x30\x03\x01\x00"
      "\x00\x00\x2c\x00\x00\x49\x00\x00\x00\x00\x10\x0c\x01\x42\x4d\x01\x03\x00\x00\x00\xfd\xff"
      "\xfc\xff\xff\x00\x00\x2c\x00\x00\x00\x00\x03\x00\x03\x00\x80\x00\x00\xff\x00\x00\x00\x02"
      "\x03\x84\x7f\x05\x00\x3b";
  const QString empty = plyvane::test::ScratchDir() + QStringLiteral("/empty_frame.gif");
  ASSERT_TRUE(plyvane::test::WriteBytes(empty, QByteArray(kEmptyFrame, sizeof kEmptyFrame - 1)));
  EXPECT_TRUE(LoadGifFrames(empty, nullptr, &error).isEmpty());
  EXPECT_EQ(error, "No picture in '" + empty + "'");
  // A small animation with whole frames still loads.
  EXPECT_FALSE(LoadGifFrames(QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../fuzz/corpus/image/anim.gif"), nullptr, &error).isEmpty());
}

// A GIF frame placed far off its logical screen does not grow the canvas to
// reach it: this 78-byte file declares a screen of 3 x 3 pixels and a frame of
// 2 x 515 at x = 65526, which needed a canvas of 34 megapixels, filled and
// copied for every frame.
TEST(DecodeBudget, AGifFrameFarOffItsScreenIsCutAtTheScreensEdge) {
  const QString file = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../fuzz/corpus/image/frame_far_off_screen.gif");
  QString error;
  const QList<TGifFrame> frames = LoadGifFrames(file, nullptr, &error);
  ASSERT_FALSE(frames.isEmpty()) << error.toStdString();
  for (const TGifFrame& frame : frames) EXPECT_EQ(frame.image.size(), QSize(3, 515));
}

TEST(DecodeBudget, TheImageLoaderLogsTheRefusal) {
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  QStringList log;
  TLoadedImage out;
  TDecodedImages decoded;
  const QString file = Generated("png_1bit_20000.png");
  LoadImageFile(
      *deck, decoded, TJpegColorSpace::Auto, file, true, false, 0, QStringLiteral("IMAGE"),
      [&](const QString& line) { log << line; }, out);
  EXPECT_FALSE(out.Loaded);
  EXPECT_TRUE(out.Image24.isNull());
  EXPECT_EQ(log, QStringList{"Image too large <" + file + ">"});
}

}  // namespace
