#include <gtest/gtest.h>

#include "platform/ColorKey.h"

#include "foundation/u_LabColor.h"

TEST(ColorKeyLab, ReferenceColours) {
  const LabColor white = RgbToLab(255, 255, 255);
  EXPECT_NEAR(white.L, 100.0f, 0.01f);
  EXPECT_NEAR(white.a, 0.0f, 0.05f);
  EXPECT_NEAR(white.b, 0.0f, 0.05f);
  const LabColor black = RgbToLab(0, 0, 0);
  EXPECT_FLOAT_EQ(black.L, 0.0f);
  // sRGB red in CIE L*a*b* (D65) is about (53.24, 80.09, 67.20).
  const LabColor red = RgbToLab(255, 0, 0);
  EXPECT_NEAR(red.L, 53.24f, 0.05f);
  EXPECT_NEAR(red.a, 80.09f, 0.1f);
  EXPECT_NEAR(red.b, 67.20f, 0.1f);
  EXPECT_EQ(LabDistance(white, black), 100);
  EXPECT_EQ(LabDistance(white, white), 0);
  EXPECT_EQ(LabDistance(RgbToLab(250, 250, 250), white), 2);
}

TEST(ColorKeyOut, ExactAndTolerantKeys) {
  auto picture = [] {
    Bitmap32 b(4, 1);
    b.SetPixel(0, 0, qRgba(255, 255, 255, 255));
    b.SetPixel(1, 0, qRgba(250, 250, 250, 255));
    b.SetPixel(2, 0, qRgba(255, 0, 0, 128));
    b.SetPixel(3, 0, qRgba(0, 0, 0, 255));
    return b;
  };
  auto keyed = [](const Bitmap32& b) {
    QString s;
    for (int x = 0; x < b.Width(); ++x) s += b.Pixel(x, 0) == 0x00FFFFFFu ? QLatin1Char('K') : QLatin1Char('.');
    return s;
  };
  struct Case {
    const char* what;
    std::function<void(Bitmap32&)> key;
    const char* expected;
  } cases[] = {
      {"one colour exactly", [](Bitmap32& b) { KeyOutColor(b, qRgb(255, 255, 255)); }, "K..."},
      {"alpha is not compared", [](Bitmap32& b) { KeyOutColor(b, qRgba(255, 0, 0, 255)); }, "..K."},
      {"a colour no pixel has", [](Bitmap32& b) { KeyOutColor(b, qRgb(1, 2, 3)); }, "...."},
      {"a list exactly", [](Bitmap32& b) { KeyOutColors(b, {qRgb(0, 0, 0), qRgb(250, 250, 250)}); }, ".K.K"},
      {"Lab tolerance 0", [](Bitmap32& b) { KeyOutColorLab(b, qRgb(255, 255, 255), 0); }, "K..."},
      {"Lab tolerance 2", [](Bitmap32& b) { KeyOutColorLab(b, qRgb(255, 255, 255), 2); }, "KK.."},
      // Tolerance k mod count belongs to colour k: white gets 0, black gets 3.
      {"Lab list", [](Bitmap32& b) { KeyOutColorsLab(b, {qRgb(255, 255, 255), qRgb(1, 1, 1)}, {0, 3}); }, "K..K"},
      {"Lab list, one tolerance for all",
       [](Bitmap32& b) { KeyOutColorsLab(b, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {5}); }, "KK.K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap32 b = picture();
    c.key(b);
    EXPECT_EQ(keyed(b), QString::fromLatin1(c.expected));
  }
}

TEST(ColorKeyBounds, ContentBoxAndTheEmptyCase) {
  Bitmap32 b(10, 8, qRgb(255, 255, 255));
  b.SetPixel(3, 2, qRgb(0, 0, 0));
  b.SetPixel(6, 5, qRgb(250, 250, 250));
  // Threshold 0: every pixel that differs at all is content.
  EXPECT_EQ(ContentBoundsLab(b, b.BoundsRect(), clWhite, 0), TRect(3, 2, 6, 5));
  // The near-white pixel lies within a threshold of 2.
  EXPECT_EQ(ContentBoundsLab(b, b.BoundsRect(), clWhite, 2), TRect(3, 2, 3, 2));
  // Nothing found: the box stays inverted (left = area's right, ...).
  const TRect area(1, 1, 3, 2);
  const TRect none = ContentBoundsLab(b, area, clWhite, 0);
  EXPECT_EQ(none, TRect(3, 2, 1, 1));
  EXPECT_TRUE(none.IsEmpty());
  // An area of a negative size holds nothing, whatever lies between its
  // edges: the box is inverted all the same.
  const TRect back = ContentBoundsLab(b, TRect(7, 6, 2, 1), clWhite, 0);
  EXPECT_EQ(back, TRect(7, 6, 2, 1));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(ContentBoundsLab(b, TRect(2, 6, 7, 1), clWhite, 0), TRect(7, 6, 2, 1));
  // An area reaching outside the bitmap reads only the inside.
  EXPECT_EQ(ContentBoundsLab(b, TRect(-5, -5, 50, 50), clWhite, 0), TRect(3, 2, 6, 5));
}
