#include <gtest/gtest.h>

#include <QTransform>
#include <cmath>

#include "platform/BitmapTransforms.h"

#include "platform/Bitmap32.h"

namespace {

// A 3 x 2 picture with six different pixels.
QImage Pattern() {
  QImage img(3, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 7));
  return img;
}

// Qt turns whole quarter turns exactly, clockwise on the screen.
QImage Turned(const QImage& img, int degrees) {
  return img.transformed(QTransform().rotate(degrees)).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(TransformsQuarter, QuarterTurnsAreExactAndMinus90Is270) {
  struct Case {
    double angle;
    int clockwise;
  } cases[] = {{0, 0}, {90, 90}, {180, 180}, {270, 270}, {-90, 270}, {450, 90}, {-270, 90}, {360, 0}};
  for (bool fast : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "angle " << c.angle << (fast ? " fast" : " pixel loops"));
      const QImage expected = c.clockwise == 0 ? Pattern() : Turned(Pattern(), c.clockwise);
      // The pixel loops write into a destination the caller sized.
      QImage dest = fast ? QImage() : QImage(expected.size(), QImage::Format_RGB32);
      RotateBitmapQuarter(Pattern(), dest, c.angle, fast);
      EXPECT_EQ(dest, expected);
      QImage viaRotate = fast ? QImage() : QImage(expected.size(), QImage::Format_RGB32);
      RotateBitmap(Pattern(), viaRotate, false, c.angle, fast);
      EXPECT_EQ(viaRotate, expected);
    }
  }
}

TEST(TransformsQuarter, RightAngles) {
  struct Case {
    double angle;
    bool right;
  } cases[] = {{0, true}, {90, true}, {-180, true}, {270, true}, {720, true}, {90.5, false}, {45, false}, {std::nan(""), false}};
  for (const Case& c : cases) EXPECT_EQ(IsRightAngle(c.angle), c.right) << c.angle;
}

TEST(TransformsFree, OtherAnglesTurnOnTheBackground) {
  QImage src(20, 20, QImage::Format_RGB32);
  src.fill(qRgb(255, 255, 255));
  QImage dest(20, 20, QImage::Format_RGB32);
  dest.fill(qRgb(200, 0, 0));
  RotateBitmap(src, dest, false, 45, true);  // 45 degrees: free rotation, destination's corner colour
  EXPECT_EQ(dest.pixel(0, 0), qRgb(200, 0, 0));
  EXPECT_EQ(dest.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(dest.pixel(10, 0), qRgb(255, 255, 255));  // the turned square's corner points up

  QImage bigger(30, 20, QImage::Format_RGB32);
  bigger.fill(qRgb(0, 0, 200));
  RotateBitmapSrcBg(src, bigger, false, 30, true);  // the source's corner colour
  EXPECT_EQ(bigger.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(bigger.size(), QSize(30, 20));
}

TEST(TransformsFree, Bitmap32QuarterTurnIsExactAndEnlarged) {
  Bitmap32 b(Pattern());
  b.Filter = TStretchFilter::Linear;
  RotateBitmap32(b, true, false, 90);
  ASSERT_EQ(b.Width(), 2);
  ASSERT_EQ(b.Height(), 3);
  EXPECT_EQ(b.ToImage24(), Turned(Pattern(), 90));

  Bitmap32 c(Pattern());
  c.OuterColor = qRgba(1, 2, 3, 255);
  RotateBitmap32(c, false, true, 90);  // same size: uncovered corners keep the outer colour
  EXPECT_EQ(c.Width(), 3);
  EXPECT_EQ(c.Pixel(0, 0), qRgba(1, 2, 3, 255));

  Bitmap32 d;
  RotateBitmap32Copy(Bitmap32(Pattern()), d, 45);
  EXPECT_EQ(d.Width(), 4);  // 3 cos 45 + 2 sin 45 = 3.54
  EXPECT_EQ(qAlpha(d.Pixel(0, 0)), 0);
}

TEST(TransformsRects, RotatedBoundsFitAndPlacement) {
  EXPECT_EQ(RotatedRectBounds(TRect(3, 4, 13, 9), 0), TRect(3, 4, 13, 9));
  EXPECT_EQ(RotatedRectBounds(TRect(10, 10, 14, 12), 90), TRect(11, 9, 13, 13));
  // Bounds reaching above 0 keep their size too.
  EXPECT_EQ(RotatedRectBounds(TRect(0, 0, 4, 2), 90), TRect(1, -1, 3, 3));

  TRect out;
  // A square turned 45 degrees: its bounds are square, so it fills a square
  // target and is centred in a wide one.
  ASSERT_TRUE(FitRectRotated(TRect(0, 0, 100, 100), TRect(0, 0, 100, 100), out, 45));
  EXPECT_EQ(out, TRect(0, 0, 100, 100));
  ASSERT_TRUE(FitRectRotated(TRect(0, 0, 200, 100), TRect(0, 0, 100, 100), out, 45));
  EXPECT_EQ(out, TRect(50, 0, 150, 100));
  ASSERT_TRUE(FitRectRotated(TRect(0, 0, 100, 100), TRect(0, 0, 40, 20), out, 90));
  EXPECT_EQ(out, TRect(25, 0, 75, 100));
  // No width or height to take an aspect from.
  EXPECT_FALSE(FitRectRotated(TRect(0, 0, 100, 100), TRect(0, 0, 0, 20), out, 0));
  EXPECT_EQ(out, TRect());
  EXPECT_FALSE(FitRectRotated(TRect(0, 0, 0, 100), TRect(0, 0, 10, 20), out, 30));

  // A 600 x 300 picture of 300 DPI at build resolution 600 on a 100 x 100 target.
  ASSERT_TRUE(PlaceRectAligned(TRect(0, 0, 100, 100), TRect(0, 0, 600, 300), 300, out, false, false, false, false,
                               600, 0));
  EXPECT_EQ(out, TRect(-550, -250, 650, 350));
  ASSERT_TRUE(PlaceRectAligned(TRect(0, 0, 100, 100), TRect(0, 0, 600, 300), 300, out, true, true, false, false,
                               600, 0));
  EXPECT_EQ(out, TRect(0, -500, 1200, 100));
  EXPECT_FALSE(PlaceRectAligned(TRect(0, 0, 100, 100), TRect(0, 0, 600, 300), 0, out, false, false, false, false,
                                600, 0));
  EXPECT_EQ(out, TRect(0, 0, 100, 100));
}

TEST(TransformsPixels, SmoothingGreyAndMostFrequentColour) {
  QImage tiny(2, 2, QImage::Format_RGB32);
  tiny.fill(qRgb(10, 20, 30));
  tiny.setPixel(1, 1, qRgb(200, 200, 200));
  const QImage before = tiny;
  SmoothBitmap(tiny);
  EXPECT_EQ(tiny, before);

  QImage img(3, 3, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 0));
  img.setPixel(1, 0, qRgb(100, 0, 0));
  img.setPixel(0, 1, qRgb(40, 0, 0));
  img.setPixel(1, 1, qRgb(255, 255, 255));  // the centre does not count
  SmoothBitmap(img);
  EXPECT_EQ(img.pixel(1, 1), qRgb(35, 0, 0));
  EXPECT_EQ(img.pixel(1, 0), qRgb(100, 0, 0));

  QImage masked(3, 3, QImage::Format_RGB32);
  masked.fill(qRgb(80, 80, 80));
  masked.setPixel(1, 1, qRgb(0, 0, 0));
  QImage mask(3, 3, QImage::Format_RGB32);
  mask.fill(qRgb(0, 0, 0));
  SmoothBitmapRectMasked(masked, mask, RGBColor(255, 255, 255), 0, 2, 2, 0);
  EXPECT_EQ(masked.pixel(1, 1), qRgb(0, 0, 0));
  SmoothBitmapRectMasked(masked, mask, clBlack, 0, 2, 2, 0);
  EXPECT_EQ(masked.pixel(1, 1), qRgb(80, 80, 80));

  QImage grey(1, 1, QImage::Format_RGB32);
  grey.setPixel(0, 0, qRgb(255, 0, 0));
  GrayscaleBitmap(grey);
  EXPECT_EQ(grey.pixel(0, 0), qRgb(76, 76, 76));  // 76.5 rounds to even
  Bitmap32 grey32(1, 1, qRgba(255, 0, 0, 99));
  GrayscaleBitmap32(grey32);
  EXPECT_EQ(grey32.Pixel(0, 0), qRgba(60, 60, 60, 99));

  QImage counts(4, 1, QImage::Format_RGB32);
  counts.setPixel(0, 0, qRgb(0, 0, 255));
  counts.setPixel(1, 0, qRgb(0, 0, 255));
  counts.setPixel(2, 0, qRgb(255, 255, 255));
  counts.setPixel(3, 0, qRgb(10, 10, 10));
  EXPECT_EQ(MostFrequentColor(counts, 0, 0, 100, 0, 1, 4), RGBColor(0, 0, 255));
  EXPECT_EQ(MostFrequentColor(counts, 0, 0, 50, 0, 1, 4), RGBColor(10, 10, 10));
  EXPECT_EQ(MostFrequentColor(counts, 0, 0, 3, 0, 1, 4), clWhite);  // nothing that dark
  EXPECT_EQ(MostFrequentColor(counts, 2, 0, 100, 0, 1, 4), RGBColor(10, 10, 10));  // tie: "10,10,10" sorts first
}

namespace {

// A picture of `w` x `h` pixels of varied colours (and alphas), from a seed.
QImage Varied(int w, int h, quint32 seed, bool alpha) {
  QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      img.setPixel(x, y,
                   qRgba(int(seed >> 24), int(seed >> 16) & 255, int(seed >> 8) & 255,
                         alpha ? int(seed % 3 == 0 ? 0 : seed % 256) : 255));
    }
  return img;
}

QImage RowsOf(TTurnedRows& rows) {
  QImage out(rows.Width(), rows.Height(), QImage::Format_ARGB32);
  for (int y = 0; y < rows.Height(); ++y)
    if (!rows.Next(reinterpret_cast<QRgb*>(out.scanLine(y)))) return QImage();
  return out;
}

}  // namespace

// The rows of a turned picture made one at a time are the pixels of the
// picture turned whole: a 24-bit one on its turned bounds in a background
// colour (RotateBitmap), a 32-bit one enlarged (RotateBitmap32Copy), for
// generated sizes (wide, tall, one pixel) and angles (small, large,
// negative, right angles).
TEST(TransformsTurnedRows, RowsAreThePixelsOfThePictureTurnedWhole) {
  const double angles[] = {30, -17.5, 45, 0.01, 89.9, 135, -200, 90, 180, -90, 270, 3};
  const QSize sizes[] = {{23, 17}, {40, 3}, {5, 31}, {1, 1}, {2, 9}, {16, 16}};
  quint32 seed = 7;
  for (const QSize size : sizes) {
    for (const double angle : angles) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << angle);
      const QImage picture = Varied(size.width(), size.height(), ++seed, false);
      for (const bool fast : {true, false}) {
        const QSize turned = TTurnedRows::TurnedSize(size.width(), size.height(), angle, fast);
        const TRect bounds = RotatedRectBounds(TRect::FromSize(size.width(), size.height()), angle);
        QImage whole(std::max(bounds.Width(), 1), std::max(bounds.Height(), 1), QImage::Format_RGB32);
        whole.fill(qRgb(12, 200, 99));
        RotateBitmap(picture, whole, false, angle, fast);
        EXPECT_EQ(turned, whole.size());
        TTurnedRows rows(picture, qRgb(12, 200, 99), angle, fast);
        if (!rows.IsValid()) {
          // Only a quarter turn whose destination would stretch the picture.
          EXPECT_TRUE(IsRightAngle(angle) && !fast);
          continue;
        }
        EXPECT_EQ(RowsOf(rows), whole.convertToFormat(QImage::Format_ARGB32));
      }
      for (const TStretchFilter filter : {TStretchFilter::Nearest, TStretchFilter::Linear}) {
        Bitmap32 picture32(Varied(size.width(), size.height(), ++seed, true));
        picture32.Filter = filter;
        Bitmap32 whole;
        RotateBitmap32Copy(picture32, whole, angle);
        EXPECT_EQ(TTurnedRows::TurnedSize32(size.width(), size.height(), angle), whole.Image().size());
        TTurnedRows rows(picture32, angle);
        ASSERT_TRUE(rows.IsValid());
        EXPECT_EQ(RowsOf(rows), whole.Image());
      }
    }
  }
}

// A part of a picture read a row at a time shrinks to the mean of the
// pixels that fall in each pixel, by their alpha with transparency; the
// rows below the part are not read; the corners and centre are those of the
// part.
TEST(TransformsTurnedRows, PicturesShrinkToTheMeansOfTheirPixels) {
  QImage picture(8, 6, QImage::Format_ARGB32);
  picture.fill(qRgba(0, 0, 0, 0));
  // A 2 x 2 block per shrunk pixel in the part (2, 1, 4, 4): one of each
  // colour, one transparent white pixel with three opaque red ones, a grey.
  for (int y = 1; y < 5; ++y)
    for (int x = 2; x < 6; ++x) picture.setPixel(x, y, qRgba(x < 4 ? 10 : 200, y < 3 ? 20 : 40, 30, 255));
  picture.setPixel(2, 3, qRgba(255, 255, 255, 0));
  picture.setPixel(3, 3, qRgba(255, 0, 0, 255));
  picture.setPixel(2, 4, qRgba(255, 0, 0, 255));
  picture.setPixel(3, 4, qRgba(255, 0, 0, 255));
  int read = 0;
  const auto next = [&](QRgb* row) {
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(read++));
    std::copy(from, from + picture.width(), row);
    return true;
  };
  QImage corners;
  const QImage shrunk = ShrinkPictureRows(8, 6, next, QRect(2, 1, 4, 4), QSize(2, 2), true, &corners);
  EXPECT_EQ(read, 5);
  ASSERT_EQ(shrunk.size(), QSize(2, 2));
  EXPECT_EQ(shrunk.pixel(0, 0), qRgba(10, 20, 30, 255));
  EXPECT_EQ(shrunk.pixel(1, 0), qRgba(200, 20, 30, 255));
  EXPECT_EQ(shrunk.pixel(0, 1), qRgba(255, 0, 0, 191));
  EXPECT_EQ(shrunk.pixel(1, 1), qRgba(200, 40, 30, 255));
  EXPECT_EQ(corners.pixel(0, 0), picture.pixel(2, 1));
  EXPECT_EQ(corners.pixel(2, 0), picture.pixel(5, 1));
  EXPECT_EQ(corners.pixel(0, 2), picture.pixel(2, 4));
  EXPECT_EQ(corners.pixel(2, 2), picture.pixel(5, 4));
  EXPECT_EQ(corners.pixel(1, 1), picture.pixel(4, 3));
  // Opaque, the same block of four averages every colour; a size past the
  // part's is refused, and so is a row that cannot be read.
  read = 0;
  EXPECT_EQ(ShrinkPictureRows(8, 6, next, QRect(2, 1, 4, 4), QSize(1, 1), false).pixel(0, 0), qRgb(166, 36, 38));
  read = 0;
  EXPECT_TRUE(ShrinkPictureRows(8, 6, next, QRect(2, 1, 4, 4), QSize(5, 2), false).isNull());
  EXPECT_TRUE(ShrinkPictureRows(
                  8, 6, [](QRgb*) { return false; }, QRect(0, 0, 8, 6), QSize(2, 2), false)
                  .isNull());
}
