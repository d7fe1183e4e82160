#include <QFile>

#include "ExifSegment.h"
#include "ImageDeckFixture.h"

namespace {

struct PlacementProbe {
  int x;
  int y;
  QRgb color;
};

class ImagePlacement : public ImageDeckFixture {
 protected:
  void Expect(const QList<PlacementProbe>& probes) {
    for (const PlacementProbe& p : probes) EXPECT_EQ(At(p.x, p.y), p.color) << "at " << p.x << "," << p.y;
  }
};

struct PlacementCase {
  const char* params;  // after the file name
  QList<PlacementProbe> probes;
};

// D: the picture at its physical size. 10 pixels at 127 dpi are 20 pixels
// at the deck's 254, centred in the 40 x 40 rectangle unless aligned.
TEST_F(ImagePlacement, PhysicalSizeFromTheFileResolution) {
  ASSERT_TRUE(SaveBmp24(Columns(QList<QRgb>(10, kRed), 10), Path("print.bmp"), 127));
  const PlacementCase cases[] = {
      {"D", {{19, 40, kWhite}, {20, 40, kRed}, {39, 49, kRed}, {40, 40, kWhite}, {30, 29, kWhite}, {30, 50, kWhite}}},
      {"DW", {{10, 40, kRed}, {29, 40, kRed}, {30, 40, kWhite}}},
      {"DU", {{30, 20, kRed}, {30, 39, kRed}, {30, 40, kWhite}}},
      {"DWE", {{10, 40, kRed}, {30, 40, kWhite}}},  // W wins over E
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.params);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Image(QStringLiteral("1,print.bmp,0.1,0.2,0.4,0.4,0,%1").arg(c.params)));
    Expect(c.probes);
  }
}

// R keeps the picture's scale through a turn: the 4 x 2 fixture turned a
// quarter is drawn 20 x 80, 10 pixels per picture pixel as unturned.
TEST_F(ImagePlacement, TurnedPictureKeepsItsScaleWithR) {
  SaveBmp(Columns({kRed, kGreen, kBlue, kYellow}, 2), QStringLiteral("cols.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0.1,0.2,0.4,0.4,90,R")));
  Expect({{30, 0, kRed},
          {30, 19, kRed},
          {30, 20, kGreen},
          {30, 79, kYellow},
          {30, 80, kWhite},
          {19, 10, kWhite},
          {20, 10, kRed},
          {39, 10, kRed},
          {40, 10, kWhite}});
}

// X tiles the picture at the texture size (10 x 10 pixels here).
TEST_F(ImagePlacement, TextureTilesThePicture) {
  SaveBmp(Columns({kRed, kGreen}, 2), QStringLiteral("two.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,two.bmp,0.1,0.2,0.4,0.4,0,X,100,0.1,0.1")));
  Expect({{10, 22, kRed}, {15, 22, kGreen}, {20, 22, kRed}, {25, 22, kGreen}, {45, 57, kGreen}, {50, 40, kWhite}});
}

// img width and height place the picture unscaled on a transparent canvas of
// the rectangle: at a location, or fitted to the file's aspect with P.
TEST_F(ImagePlacement, ImageSizeWithLocationAndProportion) {
  QImage wide = Columns({kBlue, kBlue, kBlue, kBlue}, 2);
  SavePngFile(wide, QStringLiteral("wide.png"));
  const PlacementCase cases[] = {
      // 20 x 20 centred on a point at 25 % of the width, 50 % of the height.
      {"0,N,100,0,0,0,0,0.2,0.2,25,50",
       {{10, 40, kBlue},
        {29, 40, kBlue},
        {30, 40, kWhite},
        {20, 29, kWhite},
        {20, 30, kBlue},
        {20, 49, kBlue},
        {20, 50, kWhite}}},
      // P: the 40 x 40 size becomes 40 x 20, the file's aspect.
      {"0,NP,100,0,0,0,0,0.4,0.4", {{15, 29, kWhite}, {15, 30, kBlue}, {15, 49, kBlue}, {15, 50, kWhite}}},
      // U puts it at the top.
      {"0,NPU,100,0,0,0,0,0.4,0.4", {{15, 20, kBlue}, {15, 39, kBlue}, {15, 40, kWhite}}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.params);
    Target().Image().fill(Qt::white);
    ASSERT_TRUE(Image(QStringLiteral("1,wide.png,0.1,0.2,0.4,0.4,%1").arg(c.params)));
    Expect(c.probes);
    EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
  }
}

// I turns the picture by its EXIF orientation, read from the file that was
// found (here by its bare name in the working folder).
TEST_F(ImagePlacement, ExifOrientationOfTheFileFound) {
  QImage halves(16, 8, QImage::Format_RGB32);
  halves.fill(0xFFFF0000u);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) halves.setPixel(x, y, 0xFF0000FFu);
  TJpegWriteOptions options;
  options.quality = 100;
  ASSERT_TRUE(SaveJpeg(halves, Path("turned.jpg"), options));
  QFile f(Path("turned.jpg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray data = f.readAll();
  f.close();
  data.insert(2, plyvane::test::ExifOrientationSegment(6));  // a quarter turn clockwise
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
  f.close();

  auto reddish = [](QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; };
  auto bluish = [](QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; };
  ASSERT_TRUE(Image(QStringLiteral("1,photos/turned.jpg,0.1,0.2,0.4,0.4,0,I")));
  EXPECT_TRUE(reddish(At(30, 25)));
  EXPECT_TRUE(bluish(At(30, 55)));
  // Without I the file is drawn as stored.
  ASSERT_TRUE(Image(QStringLiteral("1,photos/turned.jpg,0.1,0.2,0.4,0.4,0,")));
  EXPECT_TRUE(reddish(At(15, 40)));
  EXPECT_TRUE(bluish(At(45, 40)));
  EXPECT_TRUE(Log().isEmpty()) << Log().join('\n').toStdString();
}

// Each A is one more pass of the four-neighbour average over a single dot.
TEST_F(ImagePlacement, EverySmoothingLetterIsAPass) {
  QImage dot(7, 7, QImage::Format_RGB32);
  dot.fill(0xFF000000u);
  dot.setPixel(3, 3, 0xFFFFFFFFu);
  SaveBmp(dot, QStringLiteral("dot.bmp"));
  struct Case {
    const char* flags;
    int centre;
    int above;
  };
  const Case cases[] = {{"", 255, 0}, {"A", 0, 63}, {"AA", 63, 0}, {"AAA", 0, 35}, {"PAGA", 63, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Image(QStringLiteral("1,dot.bmp,0,0,0.07,0.07,0,%1").arg(c.flags)));
    EXPECT_EQ(qRed(At(3, 3)), c.centre) << c.flags;
    EXPECT_EQ(qRed(At(3, 2)), c.above) << c.flags;
  }
}

// A canvas or picture size far beyond memory is refused with a message, not
// a crash.
TEST_F(ImagePlacement, OversizedPlacementsAreRefused) {
  QImage blue(2, 2, QImage::Format_ARGB32);
  blue.fill(0xFF0000FFu);
  SavePngFile(blue, QStringLiteral("blue.png"));
  deck->LoadLines(QStringLiteral("IMAGE"));
  const char* cases[] = {
      "0,0,100000,100000,0,N,100,0,0,0,0,0.2,0.2",  // canvas of 10^7 x 10^7 pixels
      "0,0,0.4,0.4,0,N,100,0,0,0,0,100000,100000",  // picture of that size
  };
  for (const char* c : cases) {
    shown.ClearLines();
    EXPECT_TRUE(Image(QStringLiteral("1,blue.png,%1").arg(c))) << c;
    ASSERT_EQ(Log().size(), 1) << c;
    EXPECT_TRUE(Log()[0].startsWith("1: Image not placed <blue.png>")) << Log()[0].toStdString();
  }
}

}  // namespace
