// Image lines of a script, validated and built through the card loop and the
// standard dispatch table, end up in the stored cards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "platform/ImageCodecs.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

class ImageBuild : public testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    folder = plyvane::test::ScratchDir();
    deck->SetFileName(QDir(folder).filePath("deck.voz"));
    deck->SetWorkFolder(folder);
    // Missing pictures stay missing instead of getting a stand-in file.
    placeholders = DMBase().UsePlaceholders;
    DMBase().SetUsePlaceholders(false);
  }
  void TearDown() override {
    SetUiHost(nullptr);
    DMBase().SetBuilding(false);
    DMBase().SetUsePlaceholders(placeholders);
  }

  QRgb Pixel(int card, int x, int y) const {
    TDMData* store = deck->Store();
    if (!store || !store->LocateCard(card)) return 0;
    const QImage image = store->CardImage();
    return image.isNull() ? 0 : image.pixel(x, y) & 0xFFFFFFu;
  }

  QString folder;
  bool placeholders = true;
  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
};

TEST_F(ImageBuild, ImageLinesDrawOnTheirCards) {
  QImage columns(4, 2, QImage::Format_RGB32);
  const QRgb colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) columns.setPixel(x, y, colors[x]);
  ASSERT_TRUE(SaveBmp24(columns, QDir(folder).filePath("cols.bmp")));
  // A 2.54 cm card at 100 dpi is 100 x 100 pixels; 10% is 10 pixels.
  const QStringList script = {
      "CARDS=3",
      "CARDSIZE=2.54,2.54",
      "DPI=100",
      "IMAGEFILTER=NEAREST",
      "IMAGE=1-2,cols.bmp,10%,20%,40%,40%",
      "IMAGE=2,cols.bmp,60%,20%,40%,40%,0,H",
      "IMAGE=3,missing.png,10%,20%,40%,40%",
  };
  engine.ValidateDeck(*deck, script.join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join(" | ").toStdString();
  shown.ClearLines();
  engine.BuildDeck(*deck);
  EXPECT_EQ(Pixel(1, 15, 40), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 45, 40), 0xFFFF00u);
  EXPECT_EQ(Pixel(1, 75, 40), 0xFFFFFFu);
  EXPECT_EQ(Pixel(2, 15, 40), 0xFF0000u);
  EXPECT_EQ(Pixel(2, 65, 40), 0xFFFF00u);
  EXPECT_EQ(Pixel(3, 15, 40), 0xFFFFFFu);
  EXPECT_FALSE(shown.Lines().filter("7: Missing image file <missing.png>").isEmpty())
      << shown.Lines().join(" | ").toStdString();
}

// With use_placeholders validation writes a stand-in for a missing picture,
// which IMAGE then draws like any other.
TEST_F(ImageBuild, MissingPicturesGetAPlaceholderWhenAsked) {
  DMBase().SetUsePlaceholders(true);
  const QStringList script = {"CARDS=1", "CARDSIZE=2.54,2.54", "DPI=100", "IMAGE=1,later.png,0,0,100%,100%"};
  engine.ValidateDeck(*deck, script.join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join(" | ").toStdString();
  ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("later.png")));
  shown.ClearLines();
  engine.BuildDeck(*deck);
  EXPECT_NE(Pixel(1, 50, 50), 0xFFFFFFu);
  EXPECT_TRUE(shown.Lines().filter("Missing image file").isEmpty()) << shown.Lines().join(" | ").toStdString();
}

// Layers kept on one card are drawn on a later one; a copy meant for card 3
// lands there; colours change after the pictures are drawn.
TEST_F(ImageBuild, LayersCopiesAndColourChangesThroughTheCardLoop) {
  QImage blue(1, 1, QImage::Format_RGB32);
  blue.fill(0xFF0000FFu);
  ASSERT_TRUE(SaveBmp24(blue, QDir(folder).filePath("blue.bmp")));
  const QStringList script = {
      "CARDS=3",
      "CARDSIZE=2.54,2.54",
      "DPI=100",
      "LAYER=100,0,0,0,mark",
      "IMAGE=1,blue.bmp,10%,10%,20%,20%",
      "ENDLAYER=",
      "LAYERDRAW=2,mark,100,50%,50%",
      "LAYERDRAW=2,missing",
      "IMAGE=1,blue.bmp,0,60%,20%,20%",
      "COPY=1|3,0,60%,20%,20%,80%,80%,20%,20%",
      "COLORCHANGE=1,0,0,100%,100%,#0000FF,#00FF00",
  };
  engine.ValidateDeck(*deck, script.join('\n'));
  ASSERT_TRUE(deck->Validated) << shown.Lines().join(" | ").toStdString();
  shown.ClearLines();
  engine.BuildDeck(*deck);
  EXPECT_EQ(Pixel(1, 20, 20), 0xFFFFFFu);  // the kept layer is not drawn on card 1
  EXPECT_EQ(Pixel(1, 10, 70), 0x00FF00u);  // blue changed to green
  EXPECT_EQ(Pixel(2, 70, 70), 0x0000FFu);  // the layer, moved by half the card
  EXPECT_EQ(Pixel(2, 20, 20), 0xFFFFFFu);
  EXPECT_EQ(Pixel(3, 90, 90), 0x0000FFu);  // pasted from card 1 (before its colour change)
  EXPECT_EQ(Pixel(3, 10, 70), 0xFFFFFFu);
  EXPECT_FALSE(shown.Lines().filter("Layer not found <missing>").isEmpty()) << shown.Lines().join(" | ").toStdString();
}

}  // namespace
