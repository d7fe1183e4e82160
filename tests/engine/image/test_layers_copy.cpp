#include "ImageDeckFixture.h"
#include "deck/u_TObjLayer.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/textimage/image/u_ImageDrawing.h"

namespace {

// Layers and copies on the 100 x 100 pixel card of the fixture; the card
// starts red, pictures come from a one-colour BMP drawn by IMAGE.
class Layers : public ImageDeckFixture {
 protected:
  void SetUp() override {
    ImageDeckFixture::SetUp();
    engine.BuildRun().Placement.Target = kTargetCard;
    Target().Image().fill(QColor(Qt::red));
    SaveBmp(Columns({kBlue}, 1), QStringLiteral("blue.bmp"));
    SaveBmp(Columns({kGreen}, 1), QStringLiteral("green.bmp"));
  }
  void Blue(const QString& box) { ASSERT_TRUE(Image(QStringLiteral("1,blue.bmp,") + box)); }
  QRgb Card(int x, int y) { return engine.BuildRun().Bitmap(kTargetCard).Image().pixel(x, y) & 0xFFFFFFu; }
  bool LayerDraw(const QString& params) { return engine.ExecLAYERDRAW(Target(), *deck, params, 1, false, 0); }
  bool Copy(const QString& params, int card = 1) { return engine.ExecCOPY(Target(), *deck, params, card, false, 0); }
};

TEST_F(Layers, HalfAlphaLayerBlendsOverTheCardAndKeysOutItsPageColour) {
  engine.ExecLAYER(*deck, QStringLiteral("50"), 1);
  EXPECT_EQ(engine.BuildRun().Placement.Target, int(kTargetCardLayer));
  EXPECT_EQ(At(5, 5), kWhite);  // the layer starts in the page colour
  Blue(QStringLiteral("0.2,0.2,0.6,0.6"));
  engine.ExecENDLAYER(*deck, 1);
  EXPECT_EQ(engine.BuildRun().Placement.Target, int(kTargetCard));
  // Blue at level 127 over red: red 255 x 128 / 255, blue 255 x 127 / 255.
  EXPECT_EQ(Card(50, 50), 0x80007Fu);
  EXPECT_EQ(Card(20, 20), 0x80007Fu);
  EXPECT_EQ(Card(79, 79), 0x80007Fu);
  EXPECT_EQ(Card(19, 50), kRed);
  EXPECT_EQ(Card(80, 50), kRed);
  EXPECT_EQ(Card(5, 5), kRed);
}

TEST_F(Layers, AnEmptyLayerChangesNothing) {
  engine.ExecLAYER(*deck, QString(), 1);
  engine.ExecENDLAYER(*deck, 1);
  EXPECT_EQ(engine.BuildRun().Placement.Target, int(kTargetCard));
  for (int x : {0, 50, 99}) EXPECT_EQ(Card(x, x), kRed);
}

// A width written as a number, or as an expression in braces or not (worked
// out as the angle is), shrinks the layer about its centre.
TEST_F(Layers, WidthPercentShrinksTheLayerAboutItsCentre) {
  for (const char* width : {"50", "{40+10}", "25*2"}) {
    SCOPED_TRACE(width);
    Target().Image().fill(QColor(Qt::red));
    engine.ExecLAYER(*deck, QStringLiteral("100,0,0,0,,") + QLatin1String(width), 1);
    Blue(QStringLiteral("0.1,0.1,0.8,0.8"));
    engine.ExecENDLAYER(*deck, 1);
    // The layer (0..100) lands on 25..75; its blue 10..90 on 30..70.
    EXPECT_EQ(Card(29, 50), kRed);
    EXPECT_EQ(Card(31, 50), kBlue);
    EXPECT_EQ(Card(69, 50), kBlue);
    EXPECT_EQ(Card(71, 50), kRed);
    EXPECT_EQ(Card(50, 15), kBlue);  // full height
  }
}

// LAYERDRAW works out its width and height as the layer does.
TEST_F(Layers, LayerDrawSizesWrittenAsExpressionsAreEvaluated) {
  engine.ExecLAYER(*deck, QStringLiteral("100,0,0,0,box"), 1);
  Blue(QStringLiteral("0.1,0.1,0.8,0.8"));
  engine.ExecENDLAYER(*deck, 1);
  EXPECT_TRUE(LayerDraw(QStringLiteral("1,box,100,0,0,0,{40+10},25*2")));
  for (const int at : {31, 69}) {
    EXPECT_EQ(Card(at, 50), kBlue);
    EXPECT_EQ(Card(50, at), kBlue);
  }
  for (const int at : {29, 71}) {
    EXPECT_EQ(Card(at, 50), kRed);
    EXPECT_EQ(Card(50, at), kRed);
  }
}

TEST_F(Layers, NamedLayerIsKeptAndDrawnByLayerDraw) {
  engine.ExecLAYER(*deck, QStringLiteral("100,0,0,0,badge"), 1);
  Blue(QStringLiteral("0.1,0.1,0.2,0.2"));
  engine.ExecENDLAYER(*deck, 1);
  EXPECT_EQ(Card(20, 20), kRed);  // kept, not drawn
  ASSERT_NE(engine.BuildRun().NamedLayer(QStringLiteral("BADGE")), nullptr);

  // Drawn twice with offsets; an unknown name is reported and the others still drawn.
  EXPECT_TRUE(LayerDraw(QStringLiteral("1,badge,100,0,0")));
  EXPECT_TRUE(LayerDraw(QStringLiteral("1,nothing,100,0.5,0.5")));
  EXPECT_TRUE(LayerDraw(QStringLiteral("1,Badge,100,0.5,0.5")));
  EXPECT_EQ(Card(20, 20), kBlue);
  EXPECT_EQ(Card(70, 70), kBlue);
  EXPECT_EQ(Card(45, 45), kRed);
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].endsWith(QStringLiteral("Layer not found <nothing>"))) << Log()[0].toStdString();
  EXPECT_FALSE(LayerDraw(QStringLiteral("2,badge")));  // card outside the range
}

TEST_F(Layers, LayerDrawNeverRaisesTheKeptAlpha) {
  engine.ExecLAYER(*deck, QStringLiteral("50,0,0,0,half"), 1);
  Blue(QStringLiteral("0.2,0.2,0.6,0.6"));
  engine.ExecENDLAYER(*deck, 1);
  EXPECT_TRUE(LayerDraw(QStringLiteral("1,half,100")));
  EXPECT_EQ(Card(50, 50), 0x80007Fu);
}

TEST_F(Layers, CopyPutsTheAreaAtTheDestination) {
  Image(QStringLiteral("1,green.bmp,0.1,0.1,0.2,0.2"));
  EXPECT_TRUE(Copy(QStringLiteral("1,0.1,0.1,0.2,0.2,0.5,0.6,0.2,0.2")));
  EXPECT_EQ(At(50, 60), kGreen);
  EXPECT_EQ(At(69, 79), kGreen);
  EXPECT_EQ(At(49, 60), kRed);
  EXPECT_EQ(At(70, 79), kRed);
  EXPECT_EQ(At(60, 80), kRed);
  EXPECT_EQ(At(15, 15), kGreen);  // the source stays
}

TEST_F(Layers, CopyWithMirrorFlagsMirrorsInPlace) {
  // Left half green, right half blue, in the area 0..40 x 0..20.
  Image(QStringLiteral("1,green.bmp,0,0,0.2,0.2"));
  Image(QStringLiteral("1,blue.bmp,0.2,0,0.2,0.2"));
  EXPECT_TRUE(Copy(QStringLiteral("1,0,0,0.4,0.2,,,,,0,H")));
  EXPECT_EQ(At(5, 10), kBlue);
  EXPECT_EQ(At(35, 10), kGreen);
  EXPECT_EQ(At(45, 10), kRed);
  // H and V turn a quarter of the card about its centre.
  EXPECT_TRUE(Copy(QStringLiteral("1,0,0,0.4,0.2,,,,,0,HV")));
  EXPECT_EQ(At(5, 10), kGreen);
  EXPECT_EQ(At(35, 10), kBlue);
}

TEST_F(Layers, CopyToASecondRangeIsPastedWhenThatCardRunsTheLine) {
  Image(QStringLiteral("1,green.bmp,0,0,0.2,0.2"));
  const QString line = QStringLiteral("1|5,0,0,0.2,0.2,0.5,0.5,0.2,0.2");
  EXPECT_TRUE(Copy(line, 1));
  EXPECT_EQ(At(60, 60), kRed);  // nothing drawn on the source card
  Target().Image().fill(Qt::white);
  EXPECT_FALSE(Copy(line, 5));  // card 5 is outside the first range, yet receives the paste
  EXPECT_EQ(At(55, 55), kGreen);
  EXPECT_EQ(At(45, 45), kWhite);
  Target().Image().fill(Qt::white);
  EXPECT_FALSE(Copy(line, 4));
  EXPECT_EQ(At(55, 55), kWhite);
  // A new validation forgets the kept copies.
  deck->ResetForValidation();
  EXPECT_EQ(deck->CopyEntries.Count(), 0);
}

TEST(NamedLayers, KeepTheirFirstSize) {
  TBuildRun run;
  TDrawLayerState settings;
  const TAlphaSpec alpha;
  QImage small(10, 10, QImage::Format_RGB32);
  small.fill(qRgb(255, 0, 0));
  settings.LayerAngle = 15;
  run.StoreNamedLayer(QStringLiteral("logo"), small, TRect(0, 0, 10, 10), TRect(5, 5, 15, 15), settings, alpha);
  QImage large(20, 20, QImage::Format_RGB32);
  large.fill(qRgb(0, 0, 255));
  settings.LayerAngle = 30;
  run.StoreNamedLayer(QStringLiteral("LOGO"), large, TRect(0, 0, 20, 20), TRect(0, 0, 20, 20), settings, alpha);
  ASSERT_EQ(run.NamedLayers.Count(), 1);
  TObjLayer* layer = run.NamedLayer(QStringLiteral("Logo"));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Angle, 30);
  EXPECT_EQ(layer->TargetRect, TRect(0, 0, 20, 20));
  EXPECT_EQ(layer->Bitmap.size(), QSize(10, 10));
  EXPECT_EQ(layer->Bitmap.pixel(9, 9), qRgb(0, 0, 255));
  EXPECT_EQ(run.NamedLayer(QStringLiteral("other")), nullptr);
}

// An empty layer kept under a name paints nothing, and says nothing about
// painters on standard error.
QStringList g_painterWarnings;

TEST(NamedLayers, AnEmptyOnePaintsNothingAndWarnsNothing) {
  TBuildRun run;
  const TDrawLayerState settings;
  const TAlphaSpec alpha;
  g_painterWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (m.contains(QStringLiteral("QPainter"))) g_painterWarnings.append(m);
  });
  run.StoreNamedLayer(QStringLiteral("empty"), QImage(), TRect(), TRect(), settings, alpha);
  run.StoreNamedLayer(QStringLiteral("empty"), QImage(4, 4, QImage::Format_ARGB32), TRect(), TRect(), settings, alpha);
  QImage red(4, 4, QImage::Format_ARGB32);
  red.fill(Qt::red);
  run.StoreNamedLayer(QStringLiteral("kept"), red, TRect(), TRect(), settings, alpha);
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_painterWarnings, QStringList());
  ASSERT_NE(run.NamedLayer(QStringLiteral("kept")), nullptr);
  EXPECT_EQ(run.NamedLayer(QStringLiteral("kept"))->Bitmap.pixel(1, 1), qRgb(255, 0, 0));
}

TEST_F(Layers, CopyOfAnAreaWithoutSizeDrawsNothing) {
  EXPECT_TRUE(Copy(QStringLiteral("1,0,0,0,0.2")));
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_FALSE(Log().isEmpty());
}

}  // namespace
