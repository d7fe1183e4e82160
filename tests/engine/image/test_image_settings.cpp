#include "ImageDeckFixture.h"

namespace {

using ImageSettings = ImageDeckFixture;

TEST_F(ImageSettings, FilterBlendAndMask) {
  QImage mask(2, 2, QImage::Format_ARGB32);
  mask.fill(0x80FFFFFFu);
  SavePngFile(mask, QStringLiteral("mask.png"));
  SaveBmp(mask, QStringLiteral("mask.bmp"));
  struct Case {
    const char* params;
    int filter;
    int blend;
    const char* mask;  // file name in the working folder, "" none
  };
  // Each line runs on the state the one before left.
  const Case cases[] = {
      {"lanczos", 5, 0, ""},
      {"NEAREST,screen", 0, 7, ""},
      {"bogus,bogus", 0, 7, ""},  // unknown names change nothing
      {"MITCHELL,BLENDMOD,mask.png", 6, 15, "mask.png"},
      {"LINEAR,ADD,mask.bmp", 2, 1, "mask.png"},  // only PNGs mask
      {"LINEAR,ADD,missing.png", 2, 1, "mask.png"},
      {"LINEAR,SOLID,", 2, 0, ""},  // an empty name clears the mask
  };
  for (const Case& c : cases) {
    engine.ExecIMAGEFILTER(*deck, QString::fromLatin1(c.params));
    EXPECT_EQ(engine.Style().Draw.ImageFilter, c.filter) << c.params;
    EXPECT_EQ(engine.Style().Draw.ImageBlend, c.blend) << c.params;
    EXPECT_EQ(engine.Style().Draw.ImageMask, *c.mask ? Path(c.mask) : QString()) << c.params;
  }
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(ImageSettings, TransformNeedsAllEightCorners) {
  struct Case {
    const char* params;
    TQuad quad;
  };
  const Case cases[] = {
      {"1,10,0,90,5,100,100,0,{50*2}", {10, 0, 90, 5, 100, 100, 0, 100}},
      {"1,0,0,100,0,100,100,0,100", kIdentityTransform},
      {"1,10,0,90,5,100,100,0.6,99.5", {10, 0, 90, 5, 100, 100, 1, 100}},  // rounded, halves to even
      {"1", kIdentityTransform},                                           // the range alone resets
      {"1,10,0,90", kIdentityTransform},                                   // so do some of the corners
  };
  for (const Case& c : cases) {
    engine.Style().SetTransform(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_TRUE(engine.ExecTRANSFORM(*deck, QString::fromLatin1(c.params), 1, false, 0)) << c.params;
    EXPECT_EQ(engine.Style().Draw.Transform, c.quad) << c.params;
  }
  engine.Style().ResetTransform();
  EXPECT_FALSE(engine.ExecTRANSFORM(*deck, "2,10,0,90,5,100,100,0,100", 1, false, 0));
  EXPECT_FALSE(engine.Style().HasTransform());
}

// The transform maps the picture into a quadrilateral of the rectangle:
// here its right half. The mapping works at the picture's own resolution.
TEST_F(ImageSettings, TransformReachesTheCompositing) {
  SaveBmp(Columns(QList<QRgb>(10, kRed), 10), QStringLiteral("red.bmp"));
  ASSERT_TRUE(engine.ExecTRANSFORM(*deck, "1,50,0,100,0,100,100,50,100", 1, false, 0));
  ASSERT_TRUE(Image(QStringLiteral("1,red.bmp,0.1,0.2,0.4,0.4")));
  EXPECT_EQ(At(20, 40), kWhite);
  EXPECT_EQ(At(40, 40), kRed);
}

TEST_F(ImageSettings, ImageSizeReadsPixelsOfTheFileFound) {
  QImage picture(7, 3, QImage::Format_ARGB32);
  picture.fill(0x40FF0000u);
  SavePngFile(picture, QStringLiteral("wide.png"));
  deck->LoadLines(QStringLiteral("IMAGESIZE=1,wide.png"));
  EXPECT_TRUE(engine.ExecIMAGESIZE(*deck, "1,wide.png", 1, false, 0));
  EXPECT_EQ(deck->Values().Counters.ImageWidth, 7);
  EXPECT_EQ(deck->Values().Counters.ImageHeight, 3);
  // Found in the working folder by its bare name, whatever folder was written.
  deck->Values().Counters.ImageWidth = 0;
  EXPECT_TRUE(engine.ExecIMAGESIZE(*deck, "1,elsewhere/wide.png", 1, false, 0));
  EXPECT_EQ(deck->Values().Counters.ImageWidth, 7);

  EXPECT_TRUE(engine.ExecIMAGESIZE(*deck, "1,gone.png", 1, false, 0));
  EXPECT_EQ(Log(), QStringList({"1: Missing image file <gone.png>"}));
  EXPECT_EQ(deck->Values().Counters.ImageWidth, 7);
  EXPECT_FALSE(engine.ExecIMAGESIZE(*deck, "2,gone.png", 1, false, 0));
  EXPECT_EQ(Log().size(), 1);
}

// The box of what differs from the colour, in thousandths of a centimetre.
TEST_F(ImageSettings, ImageLimitFindsTheContentBox) {
  Target().Image().fill(Qt::white);
  for (int y = 30; y < 60; ++y)
    for (int x = 20; x < 40; ++x) Target().Image().setPixel(x, y, 0xFF000000u);
  Target().Image().setPixel(70, 80, 0xFFF0F0F0u);  // light grey, 5 away from white
  struct Case {
    const char* params;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      // Threshold 0: every other colour counts, the light grey pixel too.
      {"1,0,0,100%,100%,#FFFFFF,0", 200, 300, 700, 800},
      {"1,0,0,100%,100%,#FFFFFF,10", 200, 300, 390, 590},
      // Only the area counts.
      {"1,0.25,0,0.5,0.5,#FFFFFF,10", 250, 300, 390, 500},
      // A negative width and height hold nothing, though the content lies
      // between the edges: inverted too.
      {"1,0.5,0.7,-0.5,-0.5,#FFFFFF,10", 500, 700, 10, 210},
      // Nothing but the colour: the box stays inverted.
      {"1,0.5,0,0.1,0.1,#FFFFFF,10", 610, 110, 500, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(engine.ExecIMAGELIMIT(Target(), *deck, QString::fromLatin1(c.params), 1, false, 0)) << c.params;
    EXPECT_EQ(deck->Values().Counters.LimitLeft, c.left) << c.params;
    EXPECT_EQ(deck->Values().Counters.LimitTop, c.top) << c.params;
    EXPECT_EQ(deck->Values().Counters.LimitRight, c.right) << c.params;
    EXPECT_EQ(deck->Values().Counters.LimitBottom, c.bottom) << c.params;
  }
  // An empty colour changes nothing.
  EXPECT_TRUE(engine.ExecIMAGELIMIT(Target(), *deck, "1,0,0,100%,100%,", 1, false, 0));
  EXPECT_EQ(deck->Values().Counters.LimitLeft, 610);
}

}  // namespace
