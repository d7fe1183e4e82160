// Gradient and random colour fills over the marker colour of drawn shapes.
#include "ShapeTestSupport.h"

#include "engine/shapes/u_GradientFill.h"
#include "platform/DrawBitmap.h"

using namespace shapetest;

namespace {

class Gradients : public ShapeCard {
 protected:
  bool Rect(const QString& params) { return engine.ExecRECTANGLE(Target(), *deck, params, 1, false, 0); }
  int Red(int x, int y) { return GetRValue(At(x, y)); }
  int Blue(int x, int y) { return GetBValue(At(x, y)); }
};

TEST_F(Gradients, AxisAtZeroStartsRightAndAtNinetyStartsAtTheBottom) {
  // A gradient border without a fill item: outline and interior carry it.
  ASSERT_TRUE(Rect("1,0,0,20,10,#FF0000#0000FF@0"));
  EXPECT_GT(Red(19, 5), 200);
  EXPECT_LT(Blue(19, 5), 60);
  EXPECT_GT(Blue(1, 5), 200);
  EXPECT_GT(Red(15, 5), Red(5, 5));
  Clear();
  ASSERT_TRUE(Rect("1,0,0,20,10,#FF0000#0000FF@90"));
  EXPECT_GT(Red(10, 10), 200);
  EXPECT_GT(Blue(10, 0), 200);
  EXPECT_GT(Red(10, 7), Red(10, 3));
}

TEST_F(Gradients, OnlyMarkerPixelsAreRepainted) {
  // Something black inside, and a hollow gradient rectangle around it: the
  // gradient paints the outline only.
  ASSERT_TRUE(Rect("1,5,5,4,4,#000000"));
  ASSERT_TRUE(Rect("1,2,2,12,12,#FF0000#0000FF@0,EMPTY"));
  EXPECT_EQ(At(6, 6), clBlack);
  EXPECT_EQ(At(12, 12), clWhite);  // inside the box, not the shape
  EXPECT_EQ(At(16, 8), clWhite);   // just outside the outline
  EXPECT_NE(At(2, 8), clWhite);
  EXPECT_NE(At(2, 8), clBlack);

  // A plain border with a gradient fill: the outline stays as drawn.
  Clear();
  ASSERT_TRUE(Rect("1,2,2,12,12,#00FF00,#FF0000#0000FF@0"));
  EXPECT_EQ(At(2, 8), kGreen);
  EXPECT_NE(At(8, 8), kGreen);
  EXPECT_NE(At(8, 8), clWhite);
}

TEST_F(Gradients, FillMarkerIsOneStepFromTheFirstColour) {
  struct Case {
    const char* fill;
    const char* border;
    const char* marker;
  };
  const Case cases[] = {
      {"#FF0000#0000FF@0", "#00FF00", "#fe0000"},  // minus one
      {"#FF0000#0000FF@0", "#FF0000", "#000100"},  // equal to the border: plus one, carrying into green
      {"#FFFFFF#000000@0", "#FFFFFF", "#FFFFFE"},
      {"#000000#FFFFFF@0", "#00FF00", "#000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    EXPECT_EQ(engine.Line().NearColor(c.fill, c.border).toUpper(), QString(c.marker).toUpper());
  }
}

TEST_F(Gradients, SameSeedGivesTheSameNoiseAndRandomFills) {
  for (const char* spec : {"#000000#FFFFFF&3$1", "#FF0000#00FF00#0000FF", "#FF0000#0000FF%100çç!"}) {
    SCOPED_TRACE(spec);
    const QString params = QStringLiteral("1,0,0,30,20,") + QString::fromUtf8(spec);
    Clear();
    ProgramRandom().SetSeed(99);
    ASSERT_TRUE(Rect(params));
    const QImage first = Image().copy();
    Clear();
    ProgramRandom().SetSeed(99);
    ASSERT_TRUE(Rect(params));
    EXPECT_EQ(Image(), first);
    Clear();
    ProgramRandom().SetSeed(100);
    ASSERT_TRUE(Rect(params));
    EXPECT_NE(Image(), first);
  }
}

TEST_F(Gradients, RandomPickModeUsesOnlyTheListedColours) {
  ASSERT_TRUE(Rect("1,0,0,20,20,#FF0000#00FF00#0000FF$0"));
  QSet<QRgb> seen;
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) seen.insert(Image().pixel(x, y) & 0xFFFFFF);
  EXPECT_EQ(seen, (QSet<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));
}

TEST_F(Gradients, BlackAndWhiteNoiseNeverWrapsAndZeroOctavesCountAsOne) {
  ASSERT_TRUE(Rect("1,0,0,30,20,#000000#FFFFFF&4$0"));
  int grey = 0;
  for (int x = 0; x <= 30; ++x) {
    const QRgb p = Image().pixel(x, 10);
    EXPECT_EQ(qRed(p), qBlue(p));
    grey += (qRed(p) > 0 && qRed(p) < 255) ? 1 : 0;
  }
  EXPECT_GT(grey, 20);
  // An octave count of 0 paints as 1 octave would instead of dividing by zero.
  Clear();
  ProgramRandom().SetSeed(5);
  ASSERT_TRUE(Rect("1,0,0,30,20,#FF0000#0000FF&0$0"));
  const QImage zero = Image().copy();
  Clear();
  ProgramRandom().SetSeed(5);
  ASSERT_TRUE(Rect("1,0,0,30,20,#FF0000#0000FF&1$0"));
  EXPECT_EQ(Image(), zero);
}

TEST_F(Gradients, SpecialKindsAroundTheCentre) {
  // Radial: the first colour in the middle, the last towards the corners.
  ASSERT_TRUE(Rect("1,0,0,20,20,#FF0000#0000FF@360"));
  EXPECT_GT(Red(10, 10), 200);
  EXPECT_GT(Blue(0, 0), 150);
}

TEST(GradientWorkers, EmptyBoxPaintsNothing) {
  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage before = image.copy();
  const QList<TColor> colors{RGBColor(255, 0, 0), RGBColor(0, 0, 255)};
  for (int kind = 0; kind <= 5; ++kind) {
    FillSpecialGradient(image, TRect(5, 2, 5, 8), colors, QString(), 1, 0, 1, 0, 0, false, clWhite, kind, 5, false, {});
    FillSpecialGradient(image, TRect(2, 5, 8, 5), colors, QString(), 1, 0, 1, 0, 0, false, clWhite, kind, 5, false, {});
  }
  FillNoiseGradient(image, TRect(5, 5, 5, 5), colors, false, clWhite, 3, 1, 1);
  EXPECT_EQ(image, before);
}

TEST(GradientWorkers, ConicTurnedByItsSecondAngle) {
  QImage a(21, 21, QImage::Format_RGB32), b(21, 21, QImage::Format_RGB32);
  a.fill(Qt::white);
  b.fill(Qt::white);
  const QList<TColor> colors{RGBColor(255, 0, 0), RGBColor(0, 0, 255)};
  FillSpecialGradient(a, TRect(0, 0, 21, 21), colors, QString(), 1, 90, 1, 0, 0, false, clWhite, 4, 0, false, {});
  FillSpecialGradient(b, TRect(0, 0, 21, 21), colors, QString(), 1, 0, 1, 0, 0, false, clWhite, 4, 0, false, {});
  // What lies right of the centre at 90 degrees more lies below it without.
  EXPECT_EQ(a.pixel(20, 10), b.pixel(10, 20));
  EXPECT_NE(a.pixel(20, 10), b.pixel(20, 10));
}

TEST(GradientWorkers, SectorModePWithZeroDistancesFallsBackToTheAverage) {
  QImage a(3, 3, QImage::Format_RGB32), b(3, 3, QImage::Format_RGB32);
  a.fill(Qt::white);
  b.fill(Qt::white);
  const QList<QPoint> axes{{1, 1}, {3, 1}, {1, 3}};
  const QStringList colors{"#FF0000#0000FF", "#00FF00#000000"};
  // All band points at the one pixel probed below.
  ProgramRandom().SetSeed(1);
  FillAxisGradient(a, TRect(1, 1, 2, 2), axes, {{1, 1}, {1, 1}}, colors, {0, 90}, 4, QString(), false, clWhite);
  ProgramRandom().SetSeed(1);
  FillAxisGradient(b, TRect(1, 1, 2, 2), axes, {{1, 1}, {1, 1}}, colors, {0, 90}, 3, QString(), false, clWhite);
  EXPECT_EQ(a.pixel(1, 1), b.pixel(1, 1));
  EXPECT_NE(a.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(GradientGeometry, AnglesAndRemainders) {
  EXPECT_EQ(AngleOfPoints(0, 0, 10, 0), 0);
  EXPECT_EQ(AngleOfPoints(0, 0, 0, 10), 90);
  EXPECT_EQ(AngleOfPoints(0, 0, 0, -10), 270);
  EXPECT_EQ(AngleOfPoints(0, 0, -10, 0), 180);
  EXPECT_EQ(AngleDifference(350, 10), 20);
  EXPECT_EQ(AngleDifference(10, 190), 180);
  EXPECT_EQ(FloatMod(370, 360), 10);
  EXPECT_EQ(FloatMod(-10, 360), -10);
}

}  // namespace

namespace {

class RandomFills : public ShapeCard {};

TEST_F(RandomFills, PairModeStaysBetweenNeighboursAndNeverReachesTheSecond) {
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,0,0,20,20,#FF0000#0000FF%100$0", 1, false, 0));
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) {
      const TColor c = At(x, y);
      EXPECT_EQ(GetGValue(c), 0);
      EXPECT_EQ(GetRValue(c) + GetBValue(c), 255) << x << "," << y;  // on the line from red to blue
      EXPECT_NE(c, kBlue);
    }
}

TEST_F(RandomFills, StripesWithoutContinuationNeverStartFromUnknownColours) {
  // A grey outline around a striped interior: with "!" no stripe takes the
  // grey of the outline's pixel to its left.
  ASSERT_TRUE(engine.ExecRECTANGLE(Target(), *deck, "1,0,0,30,20,#808080,#FF0000#0000FFççç!$0", 1, false, 0));
  for (int y = 1; y < 20; ++y) EXPECT_NE(At(1, y), RGBColor(128, 128, 128)) << y;
}

}  // namespace

namespace {

class GradientPens : public ShapeCard {};

TEST_F(GradientPens, PensWiderThanAnyCanvasPaintTheWholeBoxWithoutOverflow) {
  // The gradient box grows by the pen on every side; a pen of 2^31 pixels
  // must neither overflow that sum nor stop the shape. The line's pen is its
  // seventh item, the polygon's its tenth, the others' their eighth.
  const char* cases[] = {
      "RECTANGLE:1,2,2,20,10,#FF0000#0000FF@0,#FFFFFF,2147483648",
      "RECTANGLE:1,2,2,20,10,#FF0000#0000FF@0,#FFFFFF,2147483647",
      "RECTANGLE:1,2,2,20,10,#FF0000#0000FF@0,#FFFFFF,1E300",
      "ELLIPSE:1,2,2,20,10,#FF0000#0000FF@90,#FFFFFF,2147483648",
      "LINE:1,2,15,30,15,#FF0000#0000FF@0,2147483648",
      "POLYGON:1,0,0,20,20,4,0,#FF0000#0000FF@0,#FF0000,2147483648",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    Clear();
    const QString text = QString::fromLatin1(c);
    const QString kind = text.section(':', 0, 0), params = text.section(':', 1);
    bool ok = false;
    if (kind == "RECTANGLE") ok = engine.ExecRECTANGLE(Target(), *deck, params, 1, false, 0);
    if (kind == "ELLIPSE") ok = engine.ExecELLIPSE(Target(), *deck, params, 1, false, 0);
    if (kind == "LINE") ok = engine.ExecLINE(Target(), *deck, params, 1, false, 0);
    if (kind == "POLYGON") ok = engine.ExecPOLYGON(Target(), *deck, params, 1, false, 0);
    EXPECT_TRUE(ok);
  }
}

}  // namespace
