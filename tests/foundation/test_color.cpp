#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_GradientData.h"
#include "foundation/u_Random.h"

TEST(ColorText, HtmlToColorReadsPairsAndTreatsBadInputAsZero) {
  struct Case {
    const char* text;
    int r, g, b;
  } cases[] = {
      {"#FF8000", 255, 128, 0},
      {"#ff8000", 255, 128, 0},
      {"#12", 0, 0, 0},         // too short: black
      {"", 0, 0, 0},
      {"#GG0000", 0, 0, 0},     // unreadable red pair counts as 0
      {"#GG8040", 0, 128, 64},  // the other pairs still read
      {"#-10000", 0, 0, 0},     // a sign is no hexadecimal digit
      {"#0000FF80", 0, 0, 255}, // characters after the seventh are ignored
      {"x112233", 0x11, 0x22, 0x33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HtmlToColor(QString::fromLatin1(c.text)), RGBColor(c.r, c.g, c.b));
  }
}

TEST(ColorText, ColorToHtmlWritesUpperCaseAndRoundTrips) {
  EXPECT_EQ(ColorToHtml(TColor(255)), QStringLiteral("#FF0000"));
  EXPECT_EQ(ColorToHtml(RGBColor(0x0A, 0xBC, 0xDE)), QStringLiteral("#0ABCDE"));
  EXPECT_EQ(HtmlToColor(ColorToHtml(RGBColor(1, 2, 3))), RGBColor(1, 2, 3));
  // A system colour resolves to plain red, green and blue.
  EXPECT_EQ(ColorToHtml(TColor(0x80000005u)), QStringLiteral("#FFFFFF"));
  EXPECT_EQ(IntToColor(0x7F123456), TColor(0x123456));
  const TRGBTriple triple = ColorToRGBTriple(RGBColor(1, 2, 3));
  EXPECT_EQ(triple, (TRGBTriple{3, 2, 1}));
  EXPECT_EQ(ColorToRGBBytes(RGBColor(1, 2, 3)), (TRGBBytes{1, 2, 3}));
}

TEST(ColorModel, HueSaturationAndBrightness) {
  struct Case {
    TColor color;
    int hue, saturation, brightness;
  } cases[] = {
      {RGBColor(255, 0, 0), 0, 100, 100},
      {RGBColor(0, 255, 0), 120, 100, 100},
      {RGBColor(0, 0, 255), 240, 100, 100},
      {RGBColor(128, 128, 128), 300, 0, 50},  // a grey: hue -1 x 60 + 360
      {RGBColor(0, 0, 0), 300, 0, 0},
      {RGBColor(255, 0, 255), 300, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ColorToHtml(c.color).toStdString());
    EXPECT_EQ(ColorHue(c.color), c.hue);
    EXPECT_EQ(ColorSaturation(c.color), c.saturation);
    EXPECT_EQ(ColorBrightness(c.color), c.brightness);
  }
}

TEST(ColorModel, HsvToColorRoundsHalvesToEven) {
  EXPECT_EQ(HSVToColor(0, 100, 100), (TRGBBytes{255, 0, 0}));
  EXPECT_EQ(HSVToColor(0, 0, 50), (TRGBBytes{128, 128, 128}));  // 127.5 -> 128
  EXPECT_EQ(HSVToColor(120, 100, 100), (TRGBBytes{0, 255, 0}));
  EXPECT_EQ(HSVToColor(360, 100, 100), (TRGBBytes{255, 0, 0}));  // wraps round to red
  EXPECT_EQ(HSVToColor(-120, 100, 100), (TRGBBytes{0, 0, 255}));
  // Every colour survives the trip through HSV.
  for (TColor c : {RGBColor(12, 200, 77), RGBColor(250, 3, 128), RGBColor(9, 9, 10)}) {
    const TRGBBytes back = HSVToColor(ColorToHSV(int(c.value)));
    EXPECT_EQ(RGBColor(back.r, back.g, back.b), c) << ColorToHtml(c).toStdString();
  }
}

TEST(ColorText, AdjustmentForms) {
  struct ShiftCase {
    const char* text;
    int s, b, h;
  } shifts[] = {
      {"#00FF00", 0, 0, 0},
      {"#00FF00-10", -10, 0, 0},
      {"#00FF00+5+6+7+8", 5, 6, 7},  // a fourth number is dropped
      {"#00FF0012+3", 3, 0, 0},      // a number before the first sign is dropped
      {"#00FF00+12a", 0, 0, 0},      // not a whole number: no change
  };
  for (const ShiftCase& c : shifts) {
    SCOPED_TRACE(c.text);
    const TColorShift r = ParseColorShift(QString::fromLatin1(c.text));
    EXPECT_EQ(r.color, QStringLiteral("#00FF00"));
    EXPECT_EQ(r.saturation, c.s);
    EXPECT_EQ(r.brightness, c.b);
    EXPECT_EQ(r.hue, c.h);
  }
  struct SetCase {
    const char* text;
    int s, b, h;
  } sets[] = {
      {"#00FF00", -1, -1, -1},
      {"#00FF00=50", 50, -1, -1},
      {"#00FF00==30", -1, 30, -1},
      {"#00FF00=120==50", 120, -1, 50},
      {"#00FF00=1=2=3=4", 1, 2, 3},
  };
  for (const SetCase& c : sets) {
    SCOPED_TRACE(c.text);
    const TColorSet r = ParseColorSet(QString::fromLatin1(c.text));
    EXPECT_EQ(r.color, QStringLiteral("#00FF00"));
    EXPECT_EQ(r.saturation, c.s);
    EXPECT_EQ(r.brightness, c.b);
    EXPECT_EQ(r.hue, c.h);
  }
}

TEST(ColorText, BlendingRgbaAndSmallConversions) {
  EXPECT_EQ(BlendHtmlColors(QStringLiteral("#000000"), QStringLiteral("#FFFFFF"), 0.5), QStringLiteral("#808080"));
  EXPECT_EQ(BlendHtmlColors(QStringLiteral("#102030"), QStringLiteral("#FFFFFF"), 0), QStringLiteral("#102030"));
  EXPECT_EQ(BlendHtmlColors(QStringLiteral("#102030"), QStringLiteral("#A0B0C0"), 1), QStringLiteral("#A0B0C0"));
  EXPECT_EQ(BlendHtmlColors(QStringLiteral("#1"), QStringLiteral("#FFFFFF"), 0.25), QStringLiteral("#404040"));

  EXPECT_EQ(RgbaText(QStringLiteral("#FF0000"), 50), QStringLiteral("rgba(255, 0, 0, 0.5)"));
  EXPECT_EQ(RgbaText(QStringLiteral("#00FF00"), 100), QStringLiteral("rgba(0, 255, 0, 1)"));
  // CSS opacity ends at 0 and 1: beyond, it is held there.
  EXPECT_EQ(RgbaText(QStringLiteral("#00FF00"), 150), QStringLiteral("rgba(0, 255, 0, 1)"));
  EXPECT_EQ(RgbaText(QStringLiteral("#00FF00"), -1), QStringLiteral("rgba(0, 255, 0, 0)"));
  {
    plyvane::test::CommaLocaleScope comma;
    EXPECT_EQ(RgbaText(QStringLiteral("#0000FF"), 25), QStringLiteral("rgba(0, 0, 255, 0.25)"));
  }
  EXPECT_EQ(PercentToByte(50), 127);
  EXPECT_EQ(PercentToByte(-5), 0);
  EXPECT_EQ(PercentToByte(200), 510);
  EXPECT_TRUE(IsMultiColor(QStringLiteral("#FF0000#00FF00")));
  EXPECT_FALSE(IsMultiColor(QStringLiteral("#FF0000")));
  EXPECT_EQ(SpecialColorCode(1), QStringLiteral("#FFFFFE"));
  EXPECT_EQ(SpecialColorCode(2), QStringLiteral("#FFFFFD"));
  EXPECT_EQ(SpecialColorCode(3), QString());
}

TEST(ColorText, RandomDistinctColorAvoidsMultiplesOfEightAndRepeats) {
  ProgramRandom().SetSeed(12345);
  for (int i = 0; i < 200; ++i) {
    const TColor c = HtmlToColor(RandomDistinctColor());
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    for (int ch : {r, g, b}) {
      EXPECT_GE(ch, 1);
      EXPECT_LE(ch, 254);
      EXPECT_NE(ch % 8, 0);
    }
    EXPECT_NE(r, g);
    EXPECT_NE(b, r);
    EXPECT_NE(b, g);
  }
  // A seeded generator repeats the same marker colour.
  ProgramRandom().SetSeed(7);
  const QString first = RandomDistinctColor();
  ProgramRandom().SetSeed(7);
  EXPECT_EQ(RandomDistinctColor(), first);
}

TEST(ColorText, PickCornerColorSamplesByMode) {
  QImage canvas(10, 10, QImage::Format_RGB32);
  canvas.fill(0xFF000000u);
  canvas.setPixel(0, 0, 0xFF0000FFu);   // blue at the origin
  canvas.setPixel(9, 0, 0xFFFF0000u);   // red top right
  canvas.setPixel(5, 5, 0xFF00FF00u);   // green centre
  const TColor black = clBlack, red = RGBColor(255, 0, 0), blue = RGBColor(0, 0, 255);
  const TColor grey = RGBColor(128, 128, 128), white = clWhite;
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 10, 10, white, 0, {}), grey);  // white is excluded
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 10, 10, black, 0, {}), white);
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 10, 10, black, 0, {QStringLiteral("#FF0000")}), red);
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 10, 10, black, 2, {}), red);
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 11, 11, black, 5, {}), RGBColor(0, 255, 0));
  EXPECT_EQ(PickCornerColor(canvas, 0, 0, 10, 10, red, 2, {}), grey);
  // Outside the canvas: the origin, unless it is the excluded colour.
  EXPECT_EQ(PickCornerColor(canvas, 50, 50, 10, 10, black, 1, {}), blue);
  EXPECT_EQ(PickCornerColor(canvas, 50, 50, 10, 10, blue, 1, {}), grey);
  EXPECT_EQ(PickCornerColor(QImage(), 0, 0, 10, 10, blue, 1, {}), grey);
}

TEST(GradientData, SegmentsAndChannelValues) {
  TGradientData single;
  single.SetColors(QStringLiteral("#FF0000"), QString());
  EXPECT_EQ(single.SegmentCount(), 1);
  for (double pos : {0.0, 100.0, 256.0}) {
    EXPECT_EQ(single.RedAt(0, 0.3, pos), 255);
    EXPECT_EQ(single.GreenAt(0, 0.3, pos), 0);
  }

  TGradientData g;
  g.SetColors(QStringLiteral("#000000#FFFFFF#000000"), QString());
  EXPECT_EQ(g.SegmentCount(), 2);
  EXPECT_DOUBLE_EQ(g.RedAt(0, 0, 128), 127.5);
  EXPECT_DOUBLE_EQ(g.BlueAt(0, 0, 128), 127.5);
  EXPECT_DOUBLE_EQ(g.GreenAt(1, 0, 0), 255);  // segment 1 runs from white to black
  EXPECT_DOUBLE_EQ(g.GreenAt(1, 0, 256), 0);
  // A segment outside the table takes the nearest one instead of reading past it.
  EXPECT_DOUBLE_EQ(g.RedAt(5, 0, 0), 255);
  EXPECT_DOUBLE_EQ(g.RedAt(-1, 0, 0), 0);

  TGradientData sharp;
  sharp.SetColors(QStringLiteral("#000000#FFFFFF"), QStringLiteral("0"));
  EXPECT_EQ(sharp.RedAt(0, 0.7, 127.9), 0);
  EXPECT_EQ(sharp.RedAt(0, 0.7, 128), 255);

  TGradientData noMap;
  noMap.SetColors(QStringLiteral("#000000#FFFFFF"), QStringLiteral("x"));
  EXPECT_DOUBLE_EQ(noMap.RedAt(0, 0.7, 64), 63.75);

  TGradientData empty;
  EXPECT_EQ(empty.SegmentCount(), 0);
  EXPECT_EQ(empty.RedAt(0, 0, 10), 0);
}

TEST(GradientData, MapValuesCycleOverSegments) {
  EXPECT_EQ(GradientMapValue(QString(), 0), -1);
  EXPECT_EQ(GradientMapValue(QStringLiteral("05"), 0), 0);
  EXPECT_EQ(GradientMapValue(QStringLiteral("05"), 1), 50);
  EXPECT_EQ(GradientMapValue(QStringLiteral("05"), 2), 0);
  EXPECT_EQ(GradientMapValue(QStringLiteral("K"), 0), 200);
  EXPECT_EQ(GradientMapValue(QStringLiteral("A"), 7), 100);
  EXPECT_EQ(GradientMapValue(QStringLiteral("a"), 0), -1);  // lower case is no map letter
  EXPECT_EQ(GradientMapValue(QStringLiteral("L"), 0), -1);
}
