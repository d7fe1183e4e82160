/*
 * Drives LoadImageForCard, which places a picture file on a canvas of a given size, writes the
 * result under a prefixed name and hands that name back. The sources are small pictures whose
 * colours encode coordinates, so an output pixel tells which source pixel it came from. The cases
 * cover centring, a picture cut and pushed apart, output formats and resolution, and refusals.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "TestSupport.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageRecompose.h"

namespace {

using plyvane::test::ScratchPath;

// A picture whose pixel (x, y) has red x and green y.
QImage Numbered(int w, int h) {
  // Opaque throughout, so alpha 0 in a result means canvas the picture did not cover. Red and
  // green hold 8 bits, so coordinates stay distinct only up to 255.
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x, y, 200));
  return img;
}

TRecomposeSpec Spec(const QString& file, int w, int h) {
  TRecomposeSpec s;
  s.file = file;
  s.canvasWidth = w;
  s.canvasHeight = h;
  // Nearest copies source colours without mixing them, which the exact pixel comparisons need.
  s.filter = TStretchFilter::Nearest;
  s.tempPrefix = ScratchPath(QStringLiteral("id7_"));
  return s;
}

QImage LoadRecomposed(const QString& file) {
  Bitmap32 b;
  TPngInfo info;
  return PngFileToBitmap(b, file, info) ? b.Image() : LoadRecomposed(file);
}

}  // namespace

TEST(Recompose, PlacedPictureIsCentredUnscaled) {
  const QString file = ScratchPath(QStringLiteral("pic.png"));
  ASSERT_TRUE(SavePng(Numbered(4, 2), file, TPngWriteOptions()));
  TRecomposeSpec s = Spec(file, 10, 6);
  s.minusLocX = -50;
  s.minusLocY = -50;
  s.imgWidth = 4;
  s.imgHeight = 2;
  QString out;
  ASSERT_TRUE(LoadImageForCard(s, out));
  EXPECT_EQ(out, ScratchPath(QStringLiteral("id7_pic.png")));
  const QImage img = LoadRecomposed(out);
  ASSERT_EQ(img.size(), QSize(10, 6));
  // Centring puts the picture at (10 - 4) / 2 = 3 and (6 - 2) / 2 = 2, so it covers columns 3 to 6
  // and rows 2 to 3; column 7 is the first clear one.
  EXPECT_EQ(img.pixel(3, 2), Numbered(4, 2).pixel(0, 0));
  EXPECT_EQ(img.pixel(6, 3), Numbered(4, 2).pixel(3, 1));
  EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(img.pixel(7, 3)), 0);
  EXPECT_EQ(ReadPngDpi(out), 300);  // the source had none

  // The crop switch without a picture size changes nothing.
  s.imgWidth = s.imgHeight = 0;
  s.crop = true;
  s.cropLeft = 50;
  QString cropped;
  ASSERT_TRUE(LoadImageForCard(s, cropped));
  // img was read into memory before the second run, so it holds the first result even if both runs
  // write to the same name.
  EXPECT_EQ(LoadRecomposed(cropped), img);
}

TEST(Recompose, SplitPicturePushesItsPartsOutAndFillsTheGap) {
  const QString file = ScratchPath(QStringLiteral("banner.png"));
  const QImage pic = Numbered(100, 1);
  ASSERT_TRUE(SavePng(pic, file, TPngWriteOptions()));
  TRecomposeSpec s = Spec(file, 200, 1);
  s.minusLocX = 30;  // loc x -30: cut at 30 %
  s.minusLocY = -50;
  QString out;
  ASSERT_TRUE(LoadImageForCard(s, out));
  const QImage img = LoadRecomposed(out);
  auto column = [&](int x) { return qRed(img.pixel(x, 0)); };
  // The cut falls at column 30 of 100. Columns 0 to 29 stay at the left edge and the other 70 move
  // to the right edge, starting at 200 - 70 = 130.
  EXPECT_EQ(column(0), 0);
  EXPECT_EQ(column(29), 29);
  EXPECT_EQ(column(130), 30);
  EXPECT_EQ(column(199), 99);
  // The gap repeats the 10 columns on either side of the cut.
  EXPECT_EQ(column(35), 25);
  EXPECT_EQ(column(75), 25);
  EXPECT_EQ(column(80), 30);
  EXPECT_EQ(column(85), 35);
  EXPECT_EQ(column(125), 35);
  for (int x = 0; x < 200; ++x) EXPECT_EQ(qAlpha(img.pixel(x, 0)), 255) << x;
}

TEST(Recompose, FormatsAndRefusals) {
  // A BMP source gives a BMP with the source's resolution; a JPEG one a PNG.
  const QString bmp = ScratchPath(QStringLiteral("frame.bmp"));
  ASSERT_TRUE(SaveBmp24(Numbered(8, 8), bmp, 150));
  QString out;
  TRecomposeSpec s = Spec(bmp, 12, 12);
  s.minusLocX = s.minusLocY = -50;
  ASSERT_TRUE(LoadImageForCard(s, out));
  EXPECT_EQ(QFileInfo(out).fileName(), QStringLiteral("id7_frame.bmp"));
  EXPECT_EQ(ReadBmpDpi(out), 150);

  const QString jpg = ScratchPath(QStringLiteral("photo.jpg"));
  ASSERT_TRUE(SaveJpeg(Numbered(8, 8), jpg, TJpegWriteOptions()));
  s.file = jpg;
  ASSERT_TRUE(LoadImageForCard(s, out));
  EXPECT_EQ(QFileInfo(out).fileName(), QStringLiteral("id7_photo.png"));

  struct Case {
    const char* what;
    TRecomposeSpec spec;
  };
  TRecomposeSpec zeroStrip = Spec(bmp, 40, 8);
  zeroStrip.minusLocX = 50;
  zeroStrip.copyX = 1;  // 1 % of 8 pixels rounds to a strip of 0
  TRecomposeSpec emptyCanvas = Spec(bmp, 0, 8);
  TRecomposeSpec emptyCrop = Spec(bmp, 8, 8);
  emptyCrop.crop = true;
  // Without a picture size the crop switch has no effect, so the case needs one to reach the crop
  // box.
  emptyCrop.imgWidth = emptyCrop.imgHeight = 4;
  emptyCrop.cropLeft = 60;
  emptyCrop.cropRight = 40;
  TRecomposeSpec unsupported = Spec(ScratchPath(QStringLiteral("vector.svg")), 8, 8);
  TRecomposeSpec missing = Spec(ScratchPath(QStringLiteral("missing.png")), 8, 8);
  const Case cases[] = {{"strip of 0 pixels", zeroStrip},
                        {"empty canvas", emptyCanvas},
                        {"inverted crop box", emptyCrop},
                        {"unsupported kind", unsupported},
                        {"missing file", missing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts filled so that the check below proves a refusal clears the name, and a caller cannot
    // go on with an earlier one.
    QString name = QStringLiteral("stale");
    const TBitmapResult r = LoadImageForCard(c.spec, name);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_TRUE(name.isEmpty());
  }
}
