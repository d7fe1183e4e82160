#pragma once

// A small deck to call the font and text handlers on: a 6 x 9 cm card at 96
// dots per inch (227 x 340 pixels, so 1 cm is about 38 pixels and a size in
// points is a size in GDI points), three cards, a white card bitmap.
// Probes look at boxes, backgrounds and where ink lies, never at glyphs.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildSteps.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_TLog.h"
#include "platform/GdiFontSmoothing.h"

namespace texttest {

inline bool IsWhite(QRgb p) { return (p & 0xFFFFFF) == 0xFFFFFF; }
inline bool IsColor(QRgb p, QRgb c) { return (p & 0xFFFFFF) == (c & 0xFFFFFF); }
// Dark enough to be ink of a black text, whatever the smoothing.
inline bool IsDark(QRgb p) { return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128; }

// Smallest rectangle of the pixels that pass; null when none do.
inline QRect Bounds(const QImage& image, const std::function<bool(QRgb)>& pass, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  area = area.intersected(image.rect());
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (!pass(image.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline int Count(const QImage& image, const std::function<bool(QRgb)>& pass, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  area = area.intersected(image.rect());
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += pass(image.pixel(x, y)) ? 1 : 0;
  return n;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSmoothing_ = GetFontSmoothing();
    // Crisp glyphs: every pixel is ink or background, so the probes can be exact.
    SetFontSmoothing(false);
    deck->SetSettingsReader([] { return TDeckSettings(); });
    deck->SetDpi(96);
    deck->SetDeckSize(3);
    deck->SetCardsCount(3);
    deck->ComputePixelSizes();
    CreateDrawBitmaps(engine.BuildRun(), *deck, nullptr);
    // The handlers are run as a build runs them: its lines read the deck's
    // own values, ranges and traces and measure with the run's placement.
    engine.BuildRun().StartLines(
        TLineContext(*deck, deck->Values(), deck->Ranges(), engine.BuildRun().Placement, deck->Traces));
  }
  void TearDown() override { SetFontSmoothing(savedSmoothing_); }

  TDrawBitmap& Target() { return engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target); }
  QImage& Image() { return engine.BuildRun().Bitmap(engine.BuildRun().Placement.Target).Image(); }
  void Clear() { Image().fill(Qt::white); }

  void Font(const QString& params, int lineIndex = 1, int card = 1) {
    engine.ExecFONT(Target(), *deck, params, card, lineIndex);
  }
  bool Text(const QString& params, int card = 1) { return engine.ExecTEXT(Target(), *deck, params, card, false, 1); }
  bool TextFont(const QString& params, int card = 1) {
    return engine.ExecTEXTFONT(Target(), *deck, params, card, false, 1);
  }

  // A box in centimetres as TEXT converts it: pixels, right and bottom inclusive.
  QRect Box(double x, double y, double w, double h) {
    const int l = engine.Line().UnitsToPixelX(false, x), t = engine.Line().UnitsToPixelY(false, y);
    const int r = engine.Line().UnitsToPixelX(false, x) + deck->SizeToPixelX(false, w);
    const int b = engine.Line().UnitsToPixelY(false, y) + deck->SizeToPixelY(false, h);
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  }

  TLog log;
  TEngine engine{&log};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();

 private:
  bool savedSmoothing_ = true;
};

}  // namespace texttest
