#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <memory>
#include <utility>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Random.h"
#include "foundation/u_TLog.h"
#include "platform/DrawBitmap.h"

namespace shapetest {

inline constexpr TColor kRed = RGBColor(255, 0, 0);
inline constexpr TColor kBlue = RGBColor(0, 0, 255);
inline constexpr TColor kGreen = RGBColor(0, 255, 0);

// A white card of Width x Height pixels measured in inches at 1 dpi, so that
// one script unit is one pixel and positions in the tests read as pixels.
// Two cards in the deck.
template <int Width, int Height>
class SizedCard : public testing::Test {
 protected:
  static constexpr int kWidth = Width;
  static constexpr int kHeight = Height;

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
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    // The handlers are run as a build runs them: its lines read the deck's
    // own values, ranges and traces and measure with the run's placement.
    engine.BuildRun().StartLines(
        TLineContext(*deck, deck->Values(), deck->Ranges(), engine.BuildRun().Placement, deck->Traces));
    engine.SetLog(&log);
  }

  QImage& Image() { return engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target).Image(); }
  TDrawBitmap& Target() { return engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target); }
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

using ShapeCard = SizedCard<40, 30>;

}  // namespace shapetest
