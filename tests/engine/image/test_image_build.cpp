// Image lines of a script, validated and built through the card loop and the
// standard dispatch table, end up in the stored cards.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "platform/BuildProgress.h"
#include "platform/ImageCodecs.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

class ImageBuild : public testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    engine.SetBuildEvents(&events);
    folder = plyvane::test::ScratchDir();
    deck->SetFileName(QDir(folder).filePath("deck.voz"));
    deck->SetWorkFolder(folder);
    // Missing pictures stay missing instead of getting a stand-in file.
    placeholders = DMBase().UsePlaceholders;
    DMBase().SetUsePlaceholders(false);
  }
  void TearDown() override {
    SetUiHost(nullptr);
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
  TUiHostBuildEvents events{host};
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

// The build's card meter, which hears of each card as it is done: a test
// changes files there, between two cards of one build.
class CardMeter : public IBuildProgress {
 public:
  explicit CardMeter(std::function<void(int)> done) : done_(std::move(done)) {}
  void SetProgressState(TProgressState) override {}
  void SetProgressValue(qint64 completed, qint64) override { done_(int(completed)); }

 private:
  std::function<void(int)> done_;
};

// Pictures broken after card 1 of a build (cut short, emptied, deleted,
// overwritten with text of the same size and time, or replaced by another
// picture), with and without the picture cache. Every later card draws each
// of them, an earlier state of it or the new picture, or says on that card
// that it cannot: a card is never left without a picture in silence. The
// four directives that draw a picture file each have their own, and IMAGE
// one more drawn at its own size (read from the file before its pixels).
TEST_F(ImageBuild, PicturesBrokenDuringABuildAreReportedOnEachLaterCard) {
  struct CacheSetting {
    explicit CacheSetting(bool on) : old(DMBase().CacheImg) { DMBase().SetCacheImg(on); }
    ~CacheSetting() { DMBase().SetCacheImg(old); }
    bool old;
  };
  const QStringList script = {
      "CARDS=3",
      "CARDSIZE=2.54,3.81",
      "DPI=100",
      "IMAGE=1-3,image.png,0,0,1.27,1.27",
      "IMAGE=1-3,natural.png,0,2.54,,",
      "ICON=1-3,A,icon.png",
      "ICONS=1-3,A,1.27,0,1.27,1.27,1.27,1.27",
      "PATTERN=1-3,pattern.png,1,0,1.27,1.27,1.27,1.27,1.27",
      "BRUSH=1-3,CUSTOM,brush.png,1.27,1.27",
      "RECTANGLE=1-3,1.27,1.27,1.27,1.27,#FFFFFF,#FFFFFF,0",
  };
  // Each picture and the middle of the quarter of the card it fills.
  const struct {
    const char* file;
    int x, y;
  } pictures[] = {{"image.png", 25, 25},
                  {"icon.png", 75, 25},
                  {"pattern.png", 25, 75},
                  {"brush.png", 75, 75},
                  {"natural.png", 6, 106}};
  QImage red(12, 12, QImage::Format_RGB32);
  red.fill(0xFFFF0000u);
  QImage blue(12, 12, QImage::Format_RGB32);
  blue.fill(0xFF0000FFu);
  QByteArray bluePng;
  ASSERT_TRUE(EncodePng(blue, TPngWriteOptions(), bluePng));
  const auto write = [](const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  };
  const auto read = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const struct {
    const char* name;
    std::function<void(const QString&)> change;
    bool replaced;  // a whole other picture: the later cards draw it
  } changes[] = {
      {"cut short", [&](const QString& f) { write(f, read(f).left(60)); }, false},
      {"emptied", [&](const QString& f) { write(f, QByteArray()); }, false},
      {"deleted", [](const QString& f) { QFile::remove(f); }, false},
      {"text of the same size and time",
       [&](const QString& f) {
         const QDateTime time = QFileInfo(f).lastModified();
         write(f, QByteArray(read(f).size(), 'x'));
         QFile same(f);
         if (same.open(QIODevice::ReadWrite)) same.setFileTime(time, QFileDevice::FileModificationTime);
       },
       false},
      {"another picture", [&](const QString& f) { write(f, bluePng); }, true},
  };
  for (const bool cached : {false, true}) {
    const CacheSetting setting(cached);
    for (const auto& c : changes) {
      SCOPED_TRACE(std::string(c.name) + (cached ? ", cached" : ""));
      // The pictures the last build read are written as a user would.
      BeginRunFiles(QString());
      for (const auto& p : pictures) ASSERT_TRUE(SavePng(red, QDir(folder).filePath(p.file), TPngWriteOptions()));
      engine.ValidateDeck(*deck, script.join('\n'));
      ASSERT_TRUE(deck->Validated) << shown.Lines().join(" | ").toStdString();
      // The messages of card n are those logged after card n - 1 was done.
      QList<qsizetype> ends;
      CardMeter meter([&](int done) {
        ends.append(log.Messages().size());
        if (done == 1)
          for (const auto& p : pictures) c.change(QDir(folder).filePath(p.file));
      });
      struct TMeteredEvents : TUiHostBuildEvents {
        using TUiHostBuildEvents::TUiHostBuildEvents;
        IBuildProgress* CardMeter() override { return meter; }
        IBuildProgress* meter = nullptr;
      } metered(host);
      metered.meter = &meter;
      engine.SetBuildEvents(&metered);
      engine.BuildDeck(*deck);
      engine.SetBuildEvents(&events);
      ASSERT_EQ(ends.size(), 4);
      for (const auto& p : pictures) {
        SCOPED_TRACE(p.file);
        EXPECT_EQ(Pixel(1, p.x, p.y), 0xFF0000u);
        for (int card = 2; card <= 3; ++card) {
          const QRgb drawn = Pixel(card, p.x, p.y);
          bool reported = false;
          for (qsizetype i = ends[card - 1]; i < ends[card]; ++i)
            reported = reported || log.Messages()[i].contains(QLatin1String(p.file) + u'>');
          if (c.replaced)
            EXPECT_EQ(drawn, 0x0000FFu) << "card " << card;
          else
            EXPECT_TRUE(drawn == 0xFF0000u || reported)
                << "card " << card << ": " << log.Messages().join(" | ").toStdString();
        }
      }
    }
  }
}

}  // namespace
