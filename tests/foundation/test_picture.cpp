/*
 * Tests the geometry, image and text helpers that work on rectangles, lines, bitmaps and script
 * fields. Nearly all cases are pure calls with fixed numbers; the picture test also writes a PNG
 * into the scratch folder and reads it back. Rectangles come in two forms here,
 * left-top-right-bottom and left-top-width-height, and several expected values rest on telling
 * them apart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "TestSupport.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_Small.h"
#include "platform/ImageCodecs.h"

TEST(Geometry, OffsetLineMovesPerpendicular) {
  struct Case {
    int x1, y1, x2, y2;
    double d;
    bool side;
    QLine expected;
  } cases[] = {
      {0, 10, 100, 10, 5, true, QLine(0, 15, 100, 15)},
      {0, 10, 100, 10, 5, false, QLine(0, 5, 100, 5)},
      {100, 10, 0, 10, 5, true, QLine(100, 5, 0, 5)},  // drawn the other way: sides exchanged
      {5, 0, 5, 50, 3, true, QLine(2, 0, 2, 50)},
      {5, 0, 5, 50, 3, false, QLine(8, 0, 8, 50)},
      {5, 50, 5, 0, 3, true, QLine(8, 50, 8, 0)},
      {0, 0, 10, 10, 10, true, QLine(-7, 7, 3, 17)},  // 45 degrees: 7.07 each way
  };
  // The side depends on the drawing direction: left to right, true moves the line to larger y;
  // right to left, to smaller y. In the last case 10 * sin 45 = 7.07 is rounded to 7, so (0,0)
  // goes to (-7,7) and (10,10) to (3,17).
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " side " << c.side);
    EXPECT_EQ(OffsetLine(c.x1, c.y1, c.x2, c.y2, c.d, c.side), c.expected);
  }
}

TEST(Geometry, ArrowHeadPoints) {
  QPoint a, b;
  // The second point is the tip, and 30 is the angle between the shaft and each side of the head.
  // 100 - 10 * cos 30 = 91.3 gives x 91, and 10 * sin 30 gives the 5 above and below.
  ArrowHeadPoints(QPoint(0, 0), QPoint(100, 0), 10, 30, a, b);
  EXPECT_EQ(a, QPoint(91, -5));
  EXPECT_EQ(b, QPoint(91, 5));
  ArrowHeadPoints(QPoint(0, 0), QPoint(0, 50), 10, 45, a, b);
  EXPECT_EQ(a, QPoint(7, 43));
  EXPECT_EQ(b, QPoint(-7, 43));
  // A tail on the tip has no direction: both points are the tip.
  ArrowHeadPoints(QPoint(3, 4), QPoint(3, 4), 10, 30, a, b);
  EXPECT_EQ(a, QPoint(3, 4));
  EXPECT_EQ(b, QPoint(3, 4));
}

TEST(Geometry, AnglesAndRectangleTests) {
  // Each range includes its lower end and excludes its upper: 45 and 225 count as near vertical,
  // 135 and 315 do not.
  for (double a : {90.0, 270.0, 45.0, 134.0, 225.0, 314.0}) EXPECT_TRUE(IsNearVerticalAngle(a)) << a;
  for (double a : {44.9, 135.0, 315.0, 0.0, 180.0}) EXPECT_FALSE(IsNearVerticalAngle(a)) << a;
  EXPECT_NEAR(AngleDegrees(1, 1, true), 45, 1e-9);
  // With false the angle is mirrored, 360 - 45 = 315.
  EXPECT_NEAR(AngleDegrees(1, 1, false), 315, 1e-9);
  EXPECT_NEAR(AngleDegrees(0, 5, true), 90, 1e-9);
  // Edges belong to the rectangle, so sharing the single corner (10,10) is a touch, while a gap
  // from 10 to 11 is not.
  EXPECT_TRUE(RectsTouch({0, 0, 10, 10}, {10, 10, 20, 20}));
  EXPECT_FALSE(RectsTouch({0, 0, 10, 10}, {11, 0, 20, 10}));
  EXPECT_FALSE(RectsTouch({0, 0, 10, 10}, {0, 11, 10, 20}));
  EXPECT_TRUE(RectsTouch({0, 0, 10, 10}, {2, 2, 3, 3}));
}

TEST(Geometry, ParseFloatRect) {
  struct Case {
    const char* text;
    TFloatRect expected;
  } cases[] = {
      {"1.5,2,3,4", {1.5, 2, 3, 4}},
      {"1,2,3", {}},
      {"1 2,3,4", {1, 2, 3, 4}},  // the blank separates
      {"1,x,3,4", {1, 0, 3, 4}},
      {"", {}},
  };
  // Parsing must not follow the locale: with a decimal comma in force, "1.5" still reads as 1.5
  // and the comma still separates. Fewer than four fields give the default rectangle, but an
  // unreadable field among four only becomes 0.
  plyvane::test::CommaLocaleScope comma;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFloatRect(QString::fromLatin1(c.text)), c.expected);
  }
}

TEST(Pictures, SolidBitmapAndImageFileSize) {
  const QImage solid = SolidBitmap(RGBColor(255, 0, 0), 7, 3);
  EXPECT_EQ(solid.size(), QSize(7, 3));
  // (6,2) is the last pixel of a 7 by 3 image, so the fill reaches the far corner.
  EXPECT_EQ(solid.pixel(6, 2), 0xFFFF0000u);
  EXPECT_TRUE(SolidBitmap(clBlack, -4, 3).isNull());

  const QString png = QDir(plyvane::test::ScratchDir()).filePath(QStringLiteral("size.png"));
  QImage argb(5, 9, QImage::Format_ARGB32);
  // A half-transparent fill lets the load below prove that alpha survives, although the target
  // bitmap starts in a format without alpha.
  argb.fill(0x80112233u);
  ASSERT_TRUE(argb.save(png));
  EXPECT_EQ(GetImageFileSize(png), QSize(5, 9));
  // A missing file gives 0 by 0, which differs from the -1 by -1 of a default QSize.
  EXPECT_EQ(GetImageFileSize(png + QStringLiteral(".missing")), QSize(0, 0));

  QImage bitmap(1, 1, QImage::Format_RGB32);
  ASSERT_TRUE(LoadPngToBitmap(bitmap, png));
  EXPECT_EQ(bitmap.size(), QSize(5, 9));
  EXPECT_EQ(qAlpha(bitmap.pixel(0, 0)), 0x80);
  EXPECT_FALSE(LoadPngToBitmap(bitmap, png + QStringLiteral(".missing")));
  // A failed load leaves the earlier picture in place.
  EXPECT_EQ(bitmap.size(), QSize(5, 9));
}

TEST(ScriptLines, PlaceholderRectangleAndUnsetSizes) {
  // The quoted field is dropped as a whole, its inner comma not splitting it, and the colour is
  // replaced by black. Missing fields stay as empty places, so the number of fields is the same in
  // both results.
  EXPECT_EQ(ToPlaceholderRectangle(QStringLiteral("1-3,\"a,b\",0,1,2,3,#FF0000")),
            QStringLiteral("1-3,0,1,2,3,#000000"));
  EXPECT_EQ(ToPlaceholderRectangle(QStringLiteral("1")), QStringLiteral("1,,,,,#000000"));

  // The third and fourth fields become the marker. Detection needs the marker twice, and a text
  // without those fields is returned unchanged.
  const QString marked = MarkFrameSizeUnset(QStringLiteral("1.5,2,3,4"));
  EXPECT_EQ(marked, QStringLiteral("1.5,2,\" 000 \",\" 000 \""));
  EXPECT_TRUE(HasUnsetFrameSize(marked));
  EXPECT_FALSE(HasUnsetFrameSize(QStringLiteral("1, 000 ,2")));
  EXPECT_FALSE(HasUnsetFrameSize(QStringLiteral(" 000 000 ")));  // overlapping: one occurrence
  EXPECT_EQ(MarkFrameSizeUnset(QStringLiteral("1,2")), QStringLiteral("1,2"));
}

TEST(SmallHelpers, RectangleTexts) {
  // The factors are 100/10 = 10 across and 200/10 = 20 down. The text holds left, top, width and
  // height, so the right edge is (1+2)*10 = 30 and the bottom (1+2)*20 = 60.
  EXPECT_EQ(ScaleRectText(QSizeF(100, 200), QSizeF(10, 10), QStringLiteral("1,1,2,2")), (TRect{10, 20, 30, 60}));
  EXPECT_EQ(ScaleRectText(QSizeF(100, 200), QSizeF(10, 10), QStringLiteral("1,1,2")), (TRect{}));
  // A zero source width gives the empty rectangle instead of a division by zero.
  EXPECT_EQ(ScaleRectText(QSizeF(100, 200), QSizeF(0, 10), QStringLiteral("1,1,2,2")), (TRect{}));
  // The extent is the largest left + width and top + height, taken separately: 5+2 = 7 from the
  // second text, 0+9 = 9 from the first.
  EXPECT_EQ(MaxRectExtent({QStringLiteral("0,0,6,9"), QStringLiteral("5,1,2,2")}), QSizeF(7, 9));
  EXPECT_EQ(MaxRectExtent({QStringLiteral("0,0,6,x"), QStringLiteral("bad")}), QSizeF(6, 0));
  // 50% of 20 and 25% of 40 are both 10; the centre stays at (20,30), so the corner moves to
  // (15,25).
  const TFloatRect half = ScaleRectAboutCenter({10, 10, 20, 40}, 50, 25);
  EXPECT_EQ(half, (TFloatRect{15, 25, 10, 10}));
}

TEST(SmallHelpers, ColourCoverageCountsPixelsNearTheColour) {
  QImage bitmap(10, 10, QImage::Format_RGB32);
  bitmap.fill(0xFFFFFFFFu);
  for (int x = 0; x < 5; ++x) bitmap.setPixel(x, 0, 0xFFFF0000u);   // five pure reds
  bitmap.setPixel(5, 0, 0xFFFA0505u);                                // one near red
  const TColor red = RGBColor(255, 0, 0);
  // The right and bottom edges are exclusive, so this is ten pixels, five of them red. The near
  // red is off by 5 in each channel and counts only once the tolerance reaches 5.
  EXPECT_DOUBLE_EQ(ColourCoverage(bitmap, {0, 0, 10, 1}, red, 0), 0.5);
  EXPECT_DOUBLE_EQ(ColourCoverage(bitmap, {0, 0, 10, 1}, red, 5), 0.6);
  EXPECT_DOUBLE_EQ(ColourCoverage(bitmap, {0, 0, 10, 10}, clWhite, 0), 0.94);
  // Only the part inside the bitmap counts; none inside gives 0.
  EXPECT_DOUBLE_EQ(ColourCoverage(bitmap, {-10, 0, 5, 1}, red, 0), 1.0);
  EXPECT_DOUBLE_EQ(ColourCoverage(bitmap, {20, 20, 30, 30}, red, 0), 0.0);
  EXPECT_DOUBLE_EQ(ColourCoverage(QImage(), {0, 0, 5, 5}, red, 0), 0.0);
}

TEST(SmallHelpers, TimesLoopsTagsAndDivisors) {
  // Times are fractions of a day. Hours are not wrapped at 24, so 26 hours prints as 26.
  const double hour = 1.0 / 24;
  EXPECT_EQ(FormatElapsedTime(hour + 2 * hour / 60 + 3.004 * hour / 3600), QStringLiteral("01:02:03:004"));
  EXPECT_EQ(FormatElapsedTime(26 * hour), QStringLiteral("26:00:00:000"));
  EXPECT_EQ(FormatElapsedTime(0), QStringLiteral("00:00:00:000"));
  EXPECT_EQ(ForLoopEntry(QStringLiteral("I"), 10, -2, 7), QStringLiteral("I|10|-2|7"));
  // The fonts are used in turn, so the third piece starts again with F1.
  EXPECT_EQ(SecondaryFontTags(QStringLiteral("a;b;c"), QStringLiteral("F1|F2"), QStringLiteral(";")),
            QStringLiteral("<F1_secondary_font>a</F1_secondary_font><F2_secondary_font>b</F2_secondary_font>"
                           "<F1_secondary_font>c</F1_secondary_font>"));
  EXPECT_EQ(SecondaryFontTags(QString(), QStringLiteral("F1"), QStringLiteral(";")), QString());
  EXPECT_EQ(GreatestCommonDivisor(12, 18), 6);
  EXPECT_EQ(GreatestCommonDivisor(7, 7), 7);
  EXPECT_EQ(GreatestCommonDivisor(18, 12), 6);
  EXPECT_EQ(GreatestCommonDivisor(5, 0), 5);
  EXPECT_FALSE(IsFileInUse(QStringLiteral("/nonexistent/file")));
  EXPECT_FALSE(IsFileInUse(QStringLiteral(PLYVANE_TEST_DATA_DIR)));
}
