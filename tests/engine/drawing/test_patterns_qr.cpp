// QRCODE, MANDALA, BACKGROUND and VORONOI on a small card.
#include <QDir>
#include <QProcess>

#include "DrawingCard.h"
#include "TestSupport.h"
#include "deck/u_TListFrame.h"

using namespace drawingtest;

namespace {

class Patterns : public DrawingCard {
 protected:
  void AddFrame(const char* name, int x, int y, int w, int h, const char* tag) {
    deck->Frames.AddFrame(
        TFrame(name, QString::number(x), QString::number(y), QString::number(w), QString::number(h), QString()));
    if (*tag) deck->Frames.SetFrameTag(name, tag);
  }
};

// What zbarimg reads from the picture (padded with white so that the code
// has its quiet zone), without its "QR-Code:" prefix.
QString DecodeQr(const QImage& image) {
  QImage padded(image.width() + 40, image.height() + 40, QImage::Format_RGB32);
  padded.fill(Qt::white);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) padded.setPixel(x + 20, y + 20, image.pixel(x, y));
  const QString file = plyvane::test::ScratchDir() + QStringLiteral("/qr.png");
  EXPECT_TRUE(padded.scaled(padded.size() * 4).save(file));
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), file});
  if (!zbar.waitForFinished(30000)) return QStringLiteral("<zbarimg hung>");
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

TEST_F(Patterns, QrCodeDecodesToItsText) {
  ASSERT_TRUE(engine.ExecQRCODE(Target(), *deck, "1,Plyvane card 7,20,10,62,62", 1, false, 0));
  EXPECT_EQ(DecodeQr(Image()), QStringLiteral("Plyvane card 7"));
  // Labels and expressions are worked out before encoding.
  Clear();
  ASSERT_TRUE(engine.ExecQRCODE(Target(), *deck, "1,card {3*4},20,10,62,62,#000080", 1, false, 0));
  EXPECT_EQ(DecodeQr(Image()), QStringLiteral("card 12"));
}

TEST_F(Patterns, QrCodeIsTheLargestCentredSquare) {
  // 60 x 30: a square as high as the box (31 with CORRECTION), centred across.
  ASSERT_TRUE(engine.ExecQRCODE(Target(), *deck, "1,x,0,0,60,30", 1, false, 0));
  EXPECT_EQ(At(15, 0), clBlack);  // the finder patterns in the corners
  EXPECT_EQ(At(45, 0), clBlack);
  EXPECT_EQ(At(15, 30), clBlack);
  EXPECT_EQ(At(14, 0), clWhite);
  EXPECT_EQ(At(46, 0), clWhite);
  EXPECT_EQ(At(15, 31), clWhite);
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(0, 0, 60, 30));
  // 30 x 60: as wide as the box, centred downward.
  Clear();
  ASSERT_TRUE(engine.ExecQRCODE(Target(), *deck, "1,x,0,0,30,60", 1, false, 0));
  EXPECT_EQ(At(0, 15), clBlack);
  EXPECT_EQ(At(0, 14), clWhite);
  EXPECT_EQ(At(30, 15), clBlack);
  EXPECT_EQ(At(31, 15), clWhite);
  // Gradients colour the dark or the light modules only.
  Clear();
  ASSERT_TRUE(engine.ExecQRCODE(Target(), *deck, "1,x,0,0,60,30,#FF0000#0000FF", 1, false, 0));
  EXPECT_NE(At(15, 0), clBlack);
  EXPECT_NE(At(15, 0), clWhite);
  EXPECT_EQ(At(17, 5), clWhite);  // the light ring of the finder pattern
}

TEST_F(Patterns, MandalaRepeatsWithTheSeedAndStaysInItsBox) {
  auto draw = [&](quint32 seed, const QString& params) {
    Clear();
    ProgramRandom().SetSeed(seed);
    EXPECT_TRUE(engine.ExecMANDALA(Target(), *deck, params, 1, false, 0));
    return Image().copy();
  };
  const QImage first = draw(99, "1,10,10,60,60");
  EXPECT_EQ(draw(99, "1,10,10,60,60"), first);
  EXPECT_NE(draw(100, "1,10,10,60,60"), first);
  // Glyphs above 16 draw 16.
  EXPECT_EQ(draw(5, "1,10,10,60,60,100"), draw(5, "1,10,10,60,60,16"));

  draw(99, "1,10,10,60,60");
  int inside = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool in = x >= 10 && x <= 70 && y >= 10 && y <= 70;
      if (in)
        inside += Painted(x, y) ? 1 : 0;
      else
        ASSERT_FALSE(Painted(x, y)) << x << "," << y;
    }
  EXPECT_GT(inside, 100);
  EXPECT_FALSE(Target().Canvas().HasClip());
}

TEST_F(Patterns, MandalaColourListWithoutVariabilityKeepsItsHue) {
  ProgramRandom().SetSeed(7);
  ASSERT_TRUE(engine.ExecMANDALA(Target(), *deck, "1,10,10,60,60,4,8,16,1,3,,,#FF0000,0,0,0", 1, false, 0));
  int painted = 0;
  for (int y = 10; y <= 70; ++y)
    for (int x = 10; x <= 70; ++x) {
      if (!Painted(x, y)) continue;
      ++painted;
      // Red and its shades only: green and blue move together.
      ASSERT_EQ(GetGValue(At(x, y)), GetBValue(At(x, y))) << x << "," << y;
    }
  EXPECT_GT(painted, 0);
  // Wild counts are held to their bounds and the line still ends.
  ASSERT_TRUE(engine.ExecMANDALA(Target(), *deck, "1,10,10,60,60,1,2,100000000,1,1", 1, false, 0));
  ASSERT_TRUE(engine.ExecMANDALA(Target(), *deck, "1,10,10,0,0,3,0,3,-5,-9,-4,-8", 1, false, 0));
}

TEST_F(Patterns, BackgroundPaintsAroundFramesOrInsideThemWithBang) {
  AddFrame("A", 40, 30, 20, 20, "!#FF0000");
  ASSERT_TRUE(engine.ExecBACKGROUND(Target(), *deck, "1,0,0,100,80,A", 1, false, 0));
  EXPECT_EQ(At(50, 40), kRed);  // inside the frame
  EXPECT_EQ(At(5, 5), kRed);
  EXPECT_EQ(At(100, 80), kRed);     // CORRECTION covers the last row and column
  EXPECT_EQ(At(110, 85), clWhite);  // outside the box
  EXPECT_EQ(engine.BuildRun().ElementBounds, TRect(0, 0, 100, 80));

  // Without "!" the frame keeps its picture; around it its edge and the
  // colour ring blend.
  Clear();
  deck->Frames.SetFrameTag("A", "#FF0000%50");
  ASSERT_TRUE(engine.ExecBACKGROUND(Target(), *deck, "1,0,0,100,80,A", 1, false, 0));
  EXPECT_EQ(At(50, 40), clWhite);
  EXPECT_EQ(GetRValue(At(35, 40)), 255);
  EXPECT_LT(GetGValue(At(35, 40)), 255);

  // An expression that matches nothing paints nothing.
  Clear();
  ASSERT_TRUE(engine.ExecBACKGROUND(Target(), *deck, "1,0,0,100,80,NOPE", 1, false, 0));
  EXPECT_EQ(PaintedInRow(5), 0);
}

TEST_F(Patterns, VoronoiCellsSeparationAndWeights) {
  AddFrame("V1", 10, 10, 20, 20, "#FF0000");
  AddFrame("V2", 80, 10, 20, 20, "#0000FF");
  // Centres (20, 20) and (90, 20): the cells meet at x = 55.
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*", 1, false, 0));
  EXPECT_EQ(At(10, 40), kRed);
  EXPECT_EQ(At(100, 40), kBlue);
  EXPECT_EQ(At(54, 40), kRed);
  EXPECT_EQ(At(56, 40), kBlue);

  Clear();
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*,E,4", 1, false, 0));
  EXPECT_EQ(At(55, 40), clWhite);  // the separation line stays unpainted
  EXPECT_EQ(At(30, 40), kRed);

  // Weight 50 doubles V1's distances: its cell shrinks.
  Clear();
  deck->Frames.SetFrameTag("V1", "#FF0000%50");
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*", 1, false, 0));
  EXPECT_EQ(At(45, 20), kBlue);
  EXPECT_EQ(At(30, 20), kRed);

  // A ramp starts at the seed's first colour.
  Clear();
  deck->Frames.SetFrameTag("V1", "#FF0000#00FF00");
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*", 1, false, 0));
  EXPECT_EQ(At(20, 20), kRed);
  EXPECT_GT(GetGValue(At(54, 79)), 100);  // far end of the cell: toward green
}

TEST_F(Patterns, BackgroundVariationRuleAddsItsOffsetsByPairCount) {
  // Two colour rings of the same size: every pixel has two samples at the
  // same distance, one pair closer than D, so an odd count.
  AddFrame("A", 40, 30, 20, 20, "!#FF0000#0000FF");
  struct Case {
    const char* flags;
    TColor color;
  };
  const Case cases[] = {
      {"O", RGBColor(128, 100, 128)},   // odd: offsets added
      {"N", RGBColor(128, 0, 128)},     // even: none
      {"S", RGBColor(128, 0, 128)},     // more than half of 2 pairs: no
      {"NO", RGBColor(128, 100, 128)},  // the last rule given wins
      {"", RGBColor(128, 0, 128)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    ASSERT_TRUE(
        engine.ExecBACKGROUND(Target(), *deck, QString("1,0,0,100,80,A,") + c.flags + ",1,0,100,0", 1, false, 0));
    EXPECT_EQ(At(5, 5), c.color);
  }
}

TEST_F(Patterns, VoronoiBlendsInRgbOrHsv) {
  AddFrame("V1", 10, 10, 20, 20, "#FF0000");
  AddFrame("V2", 80, 10, 20, 20, "#0000FF");
  struct Case {
    const char* flags;
    TColor middle;
  };
  // Halfway between the centres (20, 20) and (90, 20).
  const Case cases[] = {{"R", RGBColor(128, 0, 128)}, {"H", RGBColor(0, 255, 0)}, {"RH", RGBColor(0, 255, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    Clear();
    ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, QString("1,0,0,110,80,V*,") + c.flags, 1, false, 0));
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(90, 20), kBlue);
    EXPECT_EQ(At(55, 20), c.middle);
  }
}

TEST_F(Patterns, VoronoiWithoutTagsTakesRandomColoursFromTheSeed) {
  AddFrame("V1", 10, 10, 20, 20, "");
  AddFrame("V2", 80, 10, 20, 20, "");
  ProgramRandom().SetSeed(1);
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*", 1, false, 0));
  const QImage first = Image().copy();
  ProgramRandom().SetSeed(2);
  ASSERT_TRUE(engine.ExecVORONOI(Target(), *deck, "1,0,0,110,80,V*", 1, false, 0));
  EXPECT_NE(Image(), first);
}

}  // namespace
