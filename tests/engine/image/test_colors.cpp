#include "ImageDeckFixture.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/textimage/image/u_ColorEffects.h"

namespace {

using Colors = ImageDeckFixture;

bool ColorChange(TEngine& engine, TDeck& deck, const QString& params) {
  return engine.ExecCOLORCHANGE(engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target), deck, params, 1, false,
                                0);
}

// Greys of HSV value 30, 10 and 20 percent.
constexpr QRgb kValue30 = 0x4D4D4D;
constexpr QRgb kValue10 = 0x1A1A1A;
constexpr QRgb kValue20 = 0x333333;

TEST_F(Colors, PixelSortOrdersARowByValue) {
  struct Case {
    const char* flags;
    QList<QRgb> expected;
  };
  const Case cases[] = {{"O", {kValue10, kValue20, kValue30}}, {"OD", {kValue30, kValue20, kValue10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Target().Image().fill(Qt::black);
    Target().Image().setPixel(10, 10, kValue30);
    Target().Image().setPixel(11, 10, kValue10);
    Target().Image().setPixel(12, 10, kValue20);
    // The window 5..40 leaves black (0) and white out of the sort.
    ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0.1,0.1,0.02,0,#000000,#000000,5,%1,,,,40").arg(c.flags)));
    EXPECT_EQ(At(10, 10), c.expected[0]);
    EXPECT_EQ(At(11, 10), c.expected[1]);
    EXPECT_EQ(At(12, 10), c.expected[2]);
    EXPECT_EQ(At(9, 10), 0u);
  }
}

TEST_F(Colors, PixelSortRunsAreSplitByPixelsOutsideTheWindow) {
  QImage row(6, 1, QImage::Format_RGB32);
  const QRgb values[] = {kValue30, kValue10, 0xFFFFFF, kValue20, kValue10, kValue30};
  for (int x = 0; x < 6; ++x) row.setPixel(x, 0, values[x]);
  TEffectArea area;
  area.Right = 5;
  PixelSortArea(row, area, false, 0, 50);
  const QRgb expected[] = {kValue10, kValue30, 0xFFFFFF, kValue10, kValue20, kValue30};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(row.pixel(x, 0) & 0xFFFFFFu, expected[x]) << x;
}

TEST_F(Colors, ColorChangeReplacesOnlyTheSourceColour) {
  // Columns red, green, red, blue, each 25 pixels wide.
  SaveBmp(Columns({kRed, kGreen, kRed, kBlue}, 1), QStringLiteral("cols.bmp"));
  struct Case {
    const char* params;
    QList<QRgb> columns;  // probes at x = 12, 37, 62, 87
  };
  const Case cases[] = {
      // Red becomes yellow in the left three columns only.
      {"1,0,0,0.74,1,#FF0000,#FFFF00", {kYellow, kGreen, kYellow, kBlue}},
      // With A, two sources go to one destination.
      {"1,0,0,1,1,#FF0000|#0000FF,#FFFF00,0,A", {kYellow, kGreen, kYellow, kYellow}},
      // A colour not on the card changes nothing.
      {"1,0,0,1,1,#123456,#FFFF00", {kRed, kGreen, kRed, kBlue}},
      // A colour by name is that colour.
      {"1,0,0,1,1,red,#FFFF00", {kYellow, kGreen, kYellow, kBlue}},
      // No valid source: nothing.
      {"1,0,0,1,1,reddish,#FFFF00", {kRed, kGreen, kRed, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    ASSERT_TRUE(Image(QStringLiteral("1,cols.bmp,0,0,1,1")));
    ASSERT_TRUE(ColorChange(engine, *deck, QString::fromLatin1(c.params)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(At(12 + 25 * i, 50), c.columns[i]) << i;
  }
}

TEST_F(Colors, VariableModeKeepsTheOffsetFromTheSource) {
  Target().Image().fill(QColor(0x80, 0x10, 0x10));
  Target().Image().setPixel(5, 5, qRgb(0x8A, 0x10, 0x10));  // ten units redder
  ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0,0,1,1,#801010,#204060,20,V")));
  EXPECT_EQ(At(50, 50), 0x204060u);
  EXPECT_EQ(At(5, 5), 0x2A4060u);
}

TEST_F(Colors, EffectsChangeOnlyTheirRectangle) {
  struct Case {
    const char* flags;
    QRgb inside;
  };
  // A card half red, half green (split at x = 50) under effects over 40..59.
  const Case cases[] = {{"I", 0}, {"P", 0}, {"BI", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Target().Image().fill(QColor(Qt::red));
    for (int y = 0; y < 100; ++y)
      for (int x = 50; x < 100; ++x) Target().Image().setPixel(x, y, kGreen);
    ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0.4,0.4,0.19,0.19,#000000,#000000,1,%1").arg(c.flags)));
    const QString flags = QString::fromLatin1(c.flags);
    if (flags == QLatin1String("I")) {
      EXPECT_EQ(At(45, 45), 0x00FFFFu);  // red inverted
      EXPECT_EQ(At(55, 55), 0xFF00FFu);
    } else if (flags == QLatin1String("P")) {
      // A block size of 1 leaves the picture as it was.
      EXPECT_EQ(At(45, 45), kRed);
      EXPECT_EQ(At(55, 55), kGreen);
    } else {
      // Blur wins over invert: the boundary column mixes, the rest stays.
      EXPECT_EQ(At(44, 45), kRed);
      EXPECT_NE(At(49, 45), kRed);
      EXPECT_NE(At(49, 45), 0x00FFFFu);
    }
    EXPECT_EQ(At(39, 45), kRed);
    EXPECT_EQ(At(61, 45), kGreen);
    EXPECT_EQ(At(45, 39), kRed);
  }
}

TEST_F(Colors, AMaskBesideTheScriptLimitsTheEffect) {
  // The mask, named relative to the script: opaque on the left half,
  // clear on the right.
  QImage mask(2, 1, QImage::Format_ARGB32);
  mask.setPixel(0, 0, 0xFF000000u);
  mask.setPixel(1, 0, 0x00000000u);
  ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("masks")));
  ASSERT_TRUE(mask.save(Path(QStringLiteral("masks/half.png"))));
  Target().Image().fill(QColor(Qt::red));
  ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0,0,1,1,#000000,#000000,1,I,masks/half.png")));
  EXPECT_EQ(At(20, 50), 0x00FFFFu);
  EXPECT_EQ(At(80, 50), kRed);
}

TEST_F(Colors, BlurNeverTouchesTheTwoEdgePixels) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setPixel(0, 0, 0);
  image.setPixel(3, 3, 0);
  TEffectArea area;
  area.Right = 7;
  area.Bottom = 7;
  BlurArea(image, area, TEffectSchema(QString()), false, 1);
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0u);
  EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFFu, 0xFFFFFFu);
  // The black pixel spreads over its 5 x 5 neighbourhood: 24 of 25 white.
  EXPECT_EQ(qRed(image.pixel(3, 3)), 24 * 255 / 25);
  EXPECT_EQ(qRed(image.pixel(5, 5)), 24 * 255 / 25);
  EXPECT_EQ(qRed(image.pixel(5, 4)), 24 * 255 / 25);
}

TEST_F(Colors, EffectPassesAreBounded) {
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  TEffectArea area;
  area.Right = 7;
  area.Bottom = 7;
  BlurArea(image, area, TEffectSchema(QString()), false, 2000000000);  // returns quickly
  EXPECT_EQ(image.pixel(4, 4) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST_F(Colors, ChromaKeyChoosesTheTransparentColour) {
  SaveBmp(Columns({kRed, kGreen, kBlue}, 1), QStringLiteral("rgb.bmp"));
  struct Case {
    const char* key;
    QList<QRgb> columns;
  };
  const Case cases[] = {
      {"TOPLEFT", {kWhite, kGreen, kBlue}},
      {"#00FF00", {kRed, kWhite, kBlue}},
      {"#00FF00|#0000FF", {kRed, kWhite, kWhite}},
      {"NULL", {kRed, kGreen, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Target().Image().fill(Qt::white);
    engine.ExecCHROMAKEY(*deck, QString::fromLatin1(c.key));
    ASSERT_TRUE(Image(QStringLiteral("1,rgb.bmp,0,0,0.3,0.1,0,T")));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(5 + 10 * i, 5), c.columns[i]) << i;
  }
  // The listed colours and levels (a level that is no number is 0) are the
  // build's (BuildTest.KeyColoursLastFromCardToCardButNotIntoTheNextBuild).
  engine.ExecCHROMAKEY(*deck, QStringLiteral("#FFFFFF|#00FF00,10|x"));
  EXPECT_EQ(engine.BuildRun().ChromaColors, (QList<TColor>{clWhite, RGBColor(0, 255, 0)}));
  EXPECT_EQ(engine.BuildRun().ChromaLevels, (QList<int>{10, 0}));
}

TEST_F(Colors, ColorStoresTintAndKeepsTheAdjustmentWhenAbsent) {
  EXPECT_TRUE(engine.ExecCOLOR(*deck, QStringLiteral("1,#102030,&808080"), 1, false, 0));
  EXPECT_EQ(engine.Style().Draw.ColorTint, QStringLiteral("#102030"));
  EXPECT_EQ(engine.Style().Draw.ColorAdjust, QStringLiteral("&808080"));
  EXPECT_TRUE(engine.ExecCOLOR(*deck, QStringLiteral("1,#405060"), 1, false, 0));
  EXPECT_EQ(engine.Style().Draw.ColorAdjust, QStringLiteral("&808080"));
  EXPECT_FALSE(engine.ExecCOLOR(*deck, QStringLiteral("2,#000000"), 1, false, 0));
  EXPECT_EQ(engine.Style().Draw.ColorTint, QStringLiteral("#405060"));
}

}  // namespace

namespace {

TEST_F(Colors, GradientDestinationPaintsOnlyTheMatchedPixels) {
  SaveBmp(Columns({kRed, kGreen}, 1), QStringLiteral("rg.bmp"));
  ASSERT_TRUE(Image(QStringLiteral("1,rg.bmp,0,0,1,1")));
  ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0,0,1,1,#FF0000,#FFFF00#0000FF@0")));
  // The red half takes a ramp from yellow towards blue; the green half stays.
  EXPECT_NE(At(2, 50), kRed);
  EXPECT_NE(At(2, 50), At(47, 50));
  EXPECT_EQ(At(75, 50), kGreen);
  EXPECT_EQ(At(52, 50), kGreen);
}

TEST_F(Colors, NoiseMovesPixelsOnlyWithinTwoPixels) {
  // Black stripe x 48..51 on white: after noise, black never reaches x < 46 or x > 53.
  Target().Image().fill(Qt::white);
  for (int y = 0; y < 100; ++y)
    for (int x = 48; x < 52; ++x) Target().Image().setPixel(x, y, 0);
  ASSERT_TRUE(ColorChange(engine, *deck, QStringLiteral("1,0,0,1,1,#000000,#000000,1,N")));
  int changed = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool black = At(x, y) == 0;
      if (x < 46 || x > 53) {
        EXPECT_FALSE(black) << x << "," << y;
      }
      changed += black != (x >= 48 && x < 52) ? 1 : 0;
    }
  EXPECT_GT(changed, 0);
}

}  // namespace
