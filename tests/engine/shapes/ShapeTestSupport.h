#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <utility>

#include "deck/u_TDeck.h"
#include "engine/build/u_TEngine.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"

namespace shapetest {

inline constexpr TColor kRed = RGBColor(255, 0, 0);
inline constexpr TColor kBlue = RGBColor(0, 0, 255);
inline constexpr TColor kGreen = RGBColor(0, 255, 0);

// A small white card measured in inches at 1 dpi, so that one script unit is
// one pixel and positions in the tests read as pixels. Two cards in the deck.
class ShapeCard : public testing::Test {
 protected:
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 30;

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
  // The first and last painted pixel of row y (or column x); (-1, -1) when none.
  std::pair<int, int> RowExtent(int y) { return Extent(y, true); }
  std::pair<int, int> ColumnExtent(int x) { return Extent(x, false); }
  std::pair<int, int> Extent(int index, bool row) {
    int first = -1, last = -1;
    for (int i = 0; i < (row ? Image().width() : Image().height()); ++i)
      if (row ? Painted(i, index) : Painted(index, i)) {
        if (first < 0) first = i;
        last = i;
      }
    return {first, last};
  }
  int PaintedCount() {
    int n = 0;
    for (int y = 0; y < Image().height(); ++y)
      for (int x = 0; x < Image().width(); ++x) n += Painted(x, y) ? 1 : 0;
    return n;
  }

  std::unique_ptr<TDeck> deck;
  TLog log;
  TEngine engine;
};

}  // namespace shapetest
