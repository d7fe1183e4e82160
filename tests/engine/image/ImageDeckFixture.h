#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "platform/DrawBitmap.h"
#include "platform/ImageCodecs.h"

// A deck of 1 x 1 cm cards at 254 dots per inch, so that one centimetre is
// 100 pixels and a position of 0.1 is pixel 10; ten cards, a white card
// bitmap, a scratch working folder, and the log the engine writes to.
class ImageDeckFixture : public testing::Test {
 protected:
  void SetUp() override {
    deck = TDeck::CreateNew();
    deck->SetCardWidth(1);
    deck->SetCardHeight(1);
    deck->SetCanvasWidth(1);
    deck->SetCanvasHeight(1);
    deck->SetDpi(254);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    // The handlers are run as a build runs them: its lines read the deck's
    // own values, ranges and traces and measure with the run's placement.
    engine.BuildRun().StartLines(
        TLineContext(*deck, deck->Values(), deck->Ranges(), engine.BuildRun().Placement, deck->Traces));
    deck->SetDeckSize(10);
    folder = plyvane::test::ScratchDir();
    deck->SetWorkFolder(folder);
    log.SetLines(&shown);
    engine.SetLog(&log);
    // Nearest-neighbour sampling keeps every colour of a stretched fixture exact.
    engine.ExecIMAGEFILTER(*deck, QStringLiteral("NEAREST"));
  }

  TDrawBitmap& Target() { return engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target); }
  QRgb At(int x, int y) { return Target().Image().pixel(x, y) & 0xFFFFFFu; }
  QStringList Log() const { return shown.Lines(); }

  // Runs IMAGE on card 1 as the build loop does.
  bool Image(const QString& params, int card = 1) {
    return engine.ExecIMAGE(Target(), *deck, params, card, false, 0, true);
  }

  // A picture of `columns` one-pixel columns in the given colours, `rows` high.
  static QImage Columns(const QList<QRgb>& colors, int rows) {
    QImage image(int(colors.size()), rows, QImage::Format_ARGB32);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < colors.size(); ++x) image.setPixel(x, y, colors[x] | 0xFF000000u);
    return image;
  }

  QString Path(const QString& name) const { return QDir(folder).filePath(name); }
  QString SaveBmp(const QImage& image, const QString& name) {
    EXPECT_TRUE(SaveBmp24(image, Path(name)));
    return Path(name);
  }
  // The file written again with a modification time 10 seconds later, so
  // that a same-size rewrite is seen as a change. It stands for another
  // program changing the picture between two runs: the last run's inputs,
  // which the program itself never overwrites, are forgotten first.
  void RewriteLater(const QImage& image, const QString& name) {
    BeginRunFiles(QString());
    const QString file = SaveBmp(image, name);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QFileInfo(file).lastModified().addSecs(10), QFileDevice::FileModificationTime);
  }
  QString SavePngFile(const QImage& image, const QString& name) {
    EXPECT_TRUE(SavePng(image, Path(name), TPngWriteOptions()));
    return Path(name);
  }

  std::unique_ptr<TDeck> deck;
  TLog log;
  TLogLinesList shown;
  TEngine engine;
  QString folder;
};

inline constexpr QRgb kRed = 0xFF0000;
inline constexpr QRgb kGreen = 0x00FF00;
inline constexpr QRgb kBlue = 0x0000FF;
inline constexpr QRgb kYellow = 0xFFFF00;
inline constexpr QRgb kWhite = 0xFFFFFF;
inline constexpr QRgb kMagenta = 0xFF00FF;
