#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>

#include "deck/u_TDeck.h"
#include "engine/build/u_TEngine.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "platform/DrawBitmap.h"

namespace drawingtest {

inline constexpr TColor kRed = RGBColor(255, 0, 0);
inline constexpr TColor kGreen = RGBColor(0, 255, 0);
inline constexpr TColor kBlue = RGBColor(0, 0, 255);

// A white card of 120 x 90 pixels measured in inches at 1 dpi, so that one
// script unit is one pixel. Two cards in the deck.
class DrawingCard : public testing::Test {
 protected:
  static constexpr int kWidth = 120;
  static constexpr int kHeight = 90;

  void SetUp() override {
    ProgramRandom().SetSeed(4711);
    deck = TDeck::CreateNew();
    deck->SetSettingsReader([] { return TDeckSettings(); });
    deck->SetUnitCode(2);
    deck->SetDpi(1);
    deck->SetCardWidth(kWidth * 2.54);
    deck->SetCardHeight(kHeight * 2.54);
    deck->SetCanvasWidth(kWidth * 2.54);
    deck->SetCanvasHeight(kHeight * 2.54);
    deck->ComputePixelSizes();
    deck->SetDeckSize(2);
    deck->CreateDrawBitmaps();
    engine.SetLog(&log);
  }

  QImage& Image() { return deck->TargetBitmap().Image; }
  TDrawBitmap& Target() { return deck->TargetBitmap(); }
  TColor At(int x, int y) { return QRgbToColor(Image().pixel(x, y)); }
  bool Painted(int x, int y) { return At(x, y) != clWhite; }
  void Clear() { Image().fill(Qt::white); }
  int PaintedInRow(int y, int from = 0, int to = kWidth - 1) {
    int n = 0;
    for (int x = from; x <= to; ++x) n += Painted(x, y) ? 1 : 0;
    return n;
  }
  // Runs of painted pixels along row y.
  int RunsInRow(int y) {
    int runs = 0;
    bool in = false;
    for (int x = 0; x < Image().width(); ++x) {
      const bool p = Painted(x, y);
      if (p && !in) ++runs;
      in = p;
    }
    return runs;
  }
  QStringList LogLines() const { return log.Messages(); }

  std::unique_ptr<TDeck> deck;
  TLog log;
  TEngine engine;
};

}  // namespace drawingtest
