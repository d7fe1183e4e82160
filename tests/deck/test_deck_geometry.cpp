/*
 * Checks how lengths in script units become pixels and back, and how positions, sizes and canvas
 * tiles are worked out from them. The deck holds the card size, unit, zoom and oversample; a line
 * context adds the placement, counters and ranges that a build or window measures with. Most
 * expected values follow from a card of 6 x 9 cm at 300 DPI, 709 x 1063 pixels. Whether a value is
 * rounded, and at which step, decides many of them.
 */
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"

using decktest::NewDeck;

namespace {

// The deck's own values, ranges and traces measured with `place`, as the
// play-test table measures its frames.
TLineContext MeasuredWith(TDeck& deck, const TCardPlacement& place) {
  // The context refers to the placement rather than copying it: tests below change the placement
  // afterwards and the context follows. The placement must therefore outlive the context.
  return TLineContext(deck, deck.Values(), deck.Ranges(), place, deck.Traces);
}

}  // namespace

TEST(DeckGeometry, UnitsToPixels) {
  struct Case {
    const char* unit;
    double zoomX;
    double oversample;
    double originX;
    double x;
    int pixel;
  } cases[] = {
      {"cm", 100, 1, 0, 3, 354},  // nearest(354.5): halves go to the even neighbour
      {"mm", 100, 1, 0, 30, 354},  {"inch", 100, 1, 0, 1, 300},
      {"cm", 100, 2, 0, 3, 709},    // the drawing bitmap is twice the card
      {"cm", 200, 1, 0, 1.5, 354},  // a zoom enlarges positions
      {"cm", 100, 1, 1, 2, 354},    // the ORIGIN offset is added
      {"px", 100, 1, 0, 300, 300},  // pixels at the deck's 300 DPI
      {"PX", 100, 2, 0, 150, 300},  {"px", 200, 1, 0, 150, 300},
  };
  // The scale is the rounded card width over its units, 709 / 6 = 118.17 pixels per cm, so 3 cm
  // gives exactly 354.5. Oversample 2 doubles this to 709 without a half to round.
  for (const Case& c : cases) {
    auto deck = NewDeck();
    ASSERT_TRUE(deck->SetUnitByName(QString::fromLatin1(c.unit)));
    deck->SetZoomX(c.zoomX);
    deck->SetOversample(c.oversample);
    const TCardPlacement place{.OriginX = c.originX};
    EXPECT_EQ(MeasuredWith(*deck, place).UnitsToPixelX(false, c.x), c.pixel) << c.unit << " x=" << c.x;
  }
}

TEST(DeckGeometry, SizesIgnoreTheOriginAndPixelsComeBackInCardUnits) {
  auto deck = NewDeck();
  TCardPlacement place{.OriginX = 1};
  const TLineContext line = MeasuredWith(*deck, place);
  EXPECT_EQ(deck->SizeToPixelX(false, 3), 354);
  // The origin is added before rounding: (3 + 1) x 118.17 = 472.67, hence 473. A size takes no
  // origin and stays at 354.
  EXPECT_EQ(line.UnitsToPixelX(false, 3), 473);
  EXPECT_NEAR(line.UnitsToPixelXF(false, 3), 472.666, 0.001);

  // The canvas keeps the card's pixels per centimetre when measuring back.
  deck->SetCanvasWidth(12);
  // Pixel sizes are not refreshed by the setter, so they are computed again after the canvas width
  // changes.
  deck->ComputePixelSizes();
  place.Target = kTargetCanvas;
  EXPECT_NEAR(deck->PixelsToUnitsX(709), 6, 1e-9);
  deck->SetUnitByName(QStringLiteral("MM"));
  EXPECT_NEAR(deck->PixelsToUnitsX(709), 60, 1e-9);
}

TEST(DeckGeometry, CoordinateTexts) {
  struct Case {
    const char* text;
    double zoomX;
    double originScale;
    double units;
  } cases[] = {
      {"2.5", 100, 100, 2.5},     {"50%", 100, 100, 3}, {"50%", 200, 100, 1.5},  // UnitsToPixelX doubles it again
      {"10%+1", 50, 100, 2.2},                                                   // 0.6 / 0.5 + 1
      {"10%+1", 100, 50, 1.3},                                                   // only the percentage is scaled
      {"1+2", 100, 50, 1.5},                                                     // no percentage: the whole value is
      {"{1+1}%", 100, 100, 0.12},                                                // a braced term in front of "%"
      {" 25% ", 100, 100, 1.5},
  };
  // Percentages refer to the card width of 6 and are divided by the zoom, because the conversion
  // to pixels multiplies by it again. The origin scale applies to the percentage alone if there is
  // one: 0.6 x 0.5 + 1 = 1.3.
  for (const Case& c : cases) {
    auto deck = NewDeck();
    deck->SetZoomX(c.zoomX);
    const TCardPlacement place{.OriginScaleX = c.originScale};
    EXPECT_NEAR(MeasuredWith(*deck, place).ParsePosX(QString::fromLatin1(c.text)), c.units, 1e-9) << c.text;
  }
  auto deck = NewDeck();
  deck->SetZoomX(200);
  EXPECT_EQ(deck->OwnLine().PosTextToPixelX(QStringLiteral("50%"), false), 354);
  // The first counter is the script's A: 5 x 2 makes 10 percent of the reference length 6.
  deck->Values().Counters.IntCounters[0].Value = 5;
  EXPECT_NEAR(deck->OwnLine().EvalCoordinate(QStringLiteral("{A*2}%"), 6, 100, 100), 0.6, 1e-9);
}

TEST(DeckGeometry, OriginAreaAndCanvasChooseTheReference) {
  auto deck = NewDeck();
  TCardPlacement place{.OriginHeight = 4};
  const TLineContext line = MeasuredWith(*deck, place);
  // Half of the origin area's height of 4, not of the card's 9. Once the target is the canvas, its
  // height of 20 counts instead, although the origin area is still set.
  EXPECT_NEAR(line.ParsePosY(QStringLiteral("50%")), 2, 1e-9);
  deck->SetCanvasHeight(20);
  place.Target = kTargetCanvas;
  EXPECT_NEAR(line.ParsePosY(QStringLiteral("50%")), 10, 1e-9);
}

// A build's lines and a window measuring on its own while the build draws
// (the play-test table's frames) each read their own state: the window the
// deck's, the build its placement, ranges and values, whichever was made
// last.
TEST(DeckGeometry, ABuildsStateAndTheDecksOwnStayApart) {
  auto deck = NewDeck();
  const TCardPlacement scaled{.OriginScaleX = 50};
  TRangeReading ranges;
  ranges.RangeOffset = 3;
  TScriptValues values;
  TDeckTraces traces;
  const TLineContext build(*deck, values, ranges, scaled, traces);
  const TCardPlacement onCard;
  const TLineContext table = MeasuredWith(*deck, onCard);
  // Written through the build only, after the other context was made, so a value shared by mistake
  // would show in the checks that follow.
  build.Values().Counters.IntCounters[0].Value = 7;
  build.SetColorRegister(QLatin1Char('Z'), QStringLiteral("#123456"));
  EXPECT_NEAR(table.ParsePosX(QStringLiteral("50%")), 3, 1e-9);
  EXPECT_NEAR(deck->OwnLine().ParsePosX(QStringLiteral("{A*10}%")), 0, 1e-9);
  EXPECT_EQ(deck->Ranges().RangeOffset, 0);
  EXPECT_NE(deck->OwnLine().ResolveColorLetters(QStringLiteral("#ZZZZZZ")), QStringLiteral("#123456"));
  EXPECT_NEAR(build.ParsePosX(QStringLiteral("50%")), 1.5, 1e-9);
  // A is 7 here, so 70 percent of 6 is 4.2, halved by the build's origin scale to 2.1. The deck's
  // own A is still 0.
  EXPECT_NEAR(build.ParsePosX(QStringLiteral("{A*10}%")), 2.1, 1e-9);
  EXPECT_EQ(build.Ranges().RangeOffset, 3);
  EXPECT_EQ(build.ResolveColorLetters(QStringLiteral("#ZZZZZZ")), QStringLiteral("#123456"));
}

TEST(DeckGeometry, FontSizes) {
  auto deck = NewDeck();
  // The size counts in 96ths of an inch: 12 x 300 / 96 = 37.5. A percentage refers to the card's
  // pixel height, so 10 percent of 1063 gives 106.3.
  EXPECT_DOUBLE_EQ(deck->OwnLine().ParseFontSize(QStringLiteral("12")), 37.5);
  EXPECT_NEAR(deck->OwnLine().ParseFontSize(QStringLiteral("10%")), 106.3, 1e-9);
  deck->SetOversample(2);
  deck->SetZoomX(50);
  EXPECT_DOUBLE_EQ(deck->OwnLine().ParseFontSize(QStringLiteral("12")), 37.5);
  EXPECT_DOUBLE_EQ(deck->DeckToScreenPixels(300), 96);
}

TEST(DeckGeometry, UnitNamesAndBitmapSizes) {
  auto deck = NewDeck();
  EXPECT_TRUE(deck->SetUnitByName(QStringLiteral("inch")));
  EXPECT_EQ(deck->UnitName(), "inch");
  // Letter case does not matter, but a blank does; a refused name leaves the previous unit, inch,
  // in place.
  EXPECT_FALSE(deck->SetUnitByName(QStringLiteral(" mm")));
  EXPECT_EQ(deck->Geometry.UnitCode, 2);
  EXPECT_TRUE(deck->SetUnitByName(QStringLiteral("Px")));
  EXPECT_EQ(deck->UnitName(), "px");
  deck->SetUnitCode(4);
  EXPECT_EQ(deck->UnitName(), "unknown");

  deck->SetOversample(1.5);
  EXPECT_EQ(deck->CardPixelWidth(), 1064);  // 1063.5 rounds to even
  EXPECT_EQ(deck->CardPixelHeight(), 1594);

  deck->SetZoomX(50);
  deck->SetZoomY(200);
  // Writes the zoomed size back into the card: 6 x 0.5 = 3 and 9 x 2 = 18.
  deck->ApplyZoom();
  EXPECT_EQ(deck->Geometry.CardWidth, 3);
  EXPECT_EQ(deck->Geometry.CardHeight, 18);
}

TEST(DeckGeometry, DeckWithoutSizesConvertsToZero) {
  // Without a card size there is no scale to divide by, and the conversions must answer 0 instead.
  TDeck bare;
  EXPECT_EQ(bare.OwnLine().UnitsToPixelX(false, 3), 0);
  EXPECT_EQ(bare.PixelsToUnitsY(10), 0);
  EXPECT_EQ(bare.DeckToScreenPixels(10), 0);
  EXPECT_EQ(bare.OwnLine().CanvasTileOffsets(), QPoint(0, 0));
}

TEST(DeckCanvasTiles, OffsetsAndTiles) {
  auto deck = NewDeck();
  deck->SetCanvasWidth(20);
  deck->ComputePixelSizes();
  const int offset = deck->OwnLine().CanvasTileOffsets().x();
  // Three cards of 6 cm fill 18 of the 20 cm, and the offset is the whole remainder of 2 cm. It is
  // in pixels, so changing the unit must not move it.
  EXPECT_EQ(offset, deck->OwnLine().UnitsToPixelX(true, 2));
  deck->SetUnitByName(QStringLiteral("MM"));
  EXPECT_EQ(deck->OwnLine().CanvasTileOffsets().x(), offset);

  auto tiles = NewDeck();
  tiles->SetCanvasWidth(12);
  tiles->SetCanvasHeight(27);
  tiles->ComputePixelSizes();
  // Two cards across and three down fit exactly, six to a canvas, so card 7 starts again at the
  // first tile. Card 5 opens the third row, from 18 to 27 cm.
  tiles->SetCanvasRange(QStringLiteral("1-7"));
  const int w = tiles->OwnLine().UnitsToPixelX(true, 6);
  const int h = tiles->OwnLine().UnitsToPixelY(true, 9);
  struct Case {
    int card;
    TRect rect;
  } cases[] = {
      {1, TRect(0, 0, w, h)},
      {2, TRect(w, 0, tiles->OwnLine().UnitsToPixelX(true, 12), h)},
      {3, TRect(0, h, w, tiles->OwnLine().UnitsToPixelY(true, 18))},
      {5, TRect(0, tiles->OwnLine().UnitsToPixelY(true, 18), w, tiles->OwnLine().UnitsToPixelY(true, 27))},
      {7, TRect(0, 0, w, h)},  // back to the top row
  };
  for (const Case& c : cases) EXPECT_EQ(tiles->OwnLine().CanvasTileRect(c.card), c.rect) << "card " << c.card;
}

TEST(DeckCanvasTiles, ParameterRectanglesAndGridSizes) {
  auto deck = NewDeck();
  const TRect r = deck->OwnLine().ParamRectToPixels(QString(), QStringLiteral("1|3"), QStringLiteral("0"),
                                                    QStringLiteral("3"), QStringLiteral("50%"), 2, true);
  // Card 2 takes the left edge 3 from "1|3". The right edge is converted from 3 + 3 = 6, giving
  // 709; adding two rounded widths of 354 would give 708. The bottom is 531.5, rounded to the even
  // 532.
  EXPECT_EQ(r, TRect(354, 0, 709, 532));
  deck->SetUnitByName(QStringLiteral("MM"));
  const QSizeF size = deck->OwnLine().ParamSizeToCentimetres(QString(), QStringLiteral("0"), QStringLiteral("0"),
                                                             QStringLiteral("30"), QStringLiteral("100%"), 1, true);
  EXPECT_DOUBLE_EQ(size.width(), 3);
  EXPECT_DOUBLE_EQ(size.height(), 9);
  EXPECT_DOUBLE_EQ(deck->CmToDpiPixels(2.54), 300);

  EXPECT_EQ(deck->OwnLine().ParseGridSize(QStringLiteral("4X3")), QPoint(4, 3));
  // A missing second number reads as 0, as does a part that is no number.
  EXPECT_EQ(deck->OwnLine().ParseGridSize(QStringLiteral("5")), QPoint(5, 0));
  EXPECT_EQ(deck->OwnLine().ParseGridSize(QStringLiteral("axb")), QPoint(0, 0));
}

TEST(DeckCanvasTiles, OccupancyMatrixStaysInsideItsCells) {
  auto deck = NewDeck();
  const QStringList all = {QStringLiteral("0,0,10,10"), QStringLiteral("10,0,10,10"), QStringLiteral("0,10,10,10"),
                           QStringLiteral("10,10,10,10")};
  QList<bool> m = deck->OccupancyMatrix(all, {QStringLiteral("10,10,10,10")}, 2, 2);
  // The box's centre (15,15) falls into the last of the four cells, so only that one is marked.
  EXPECT_EQ(m, (QList<bool>{false, false, false, true}));
  // Centres outside the grid, an empty grid and no cells: nothing to mark.
  m = deck->OccupancyMatrix(all, {QStringLiteral("100,100,5,5"), QStringLiteral("-30,0,5,5")}, 2, 2);
  EXPECT_EQ(m, (QList<bool>{false, false, false, false}));
  // The result has columns times rows entries even when no cells are given.
  EXPECT_EQ(deck->OccupancyMatrix({}, {QStringLiteral("1,1,1,1")}, 2, 1), (QList<bool>{false, false}));
  EXPECT_TRUE(deck->OccupancyMatrix(all, all, 0, 3).isEmpty());
}

TEST(DrawStateBounds, TransformIsResetWithTheCard) {
  TDrawState style;
  EXPECT_FALSE(style.HasTransform());
  // The four corners of an upright rectangle count as no transform; moving a single corner by 10
  // makes one.
  style.SetTransform(0, 0, 100, 0, 100, 100, 0, 100);
  EXPECT_FALSE(style.HasTransform());
  style.SetTransform(10, 0, 100, 0, 100, 100, 0, 100);
  EXPECT_TRUE(style.HasTransform());
  EXPECT_EQ(style.Draw.Transform[0], 10);
  style.Reset(kResetC, TDeckSettings());
  EXPECT_FALSE(style.HasTransform());
}

TEST(DeckGeometry, LengthsWithAUnitReadInTheDecksUnitAtItsDpi) {
  struct Case {
    const char* unit;
    const char* text;
    double units;
  } cases[] = {
      {"cm", "2cm", 2},        {"cm", "6mm", 0.6},           {"cm", "1in", 2.54},
      {"mm", "2cm", 20},       {"inch", "72pt", 1},          {"inch", "300px", 1},  // 300 DPI
      {"cm", "1in+50%", 5.54}, {"mm", "10mm", 10},          {"cm", "2", 2},  // plain numbers as before
      {"px", "1in", 300},      {"px", "2cm+12px", 248.220472440945}, {"px", "50%", 354.330708661417},  // half of 6 cm
  };
  // Lengths with a unit go through inches: 2 cm is 2 / 2.54 x 300 = 236.22 pixels, plus 12. Half
  // the card in pixels is 354.33 rather than 354.5, so it comes from the exact size and not from
  // the rounded 709.
  for (const Case& c : cases) {
    auto deck = NewDeck();
    deck->SetDpi(300);
    ASSERT_TRUE(deck->SetUnitByName(QString::fromLatin1(c.unit)));
    EXPECT_NEAR(deck->OwnLine().ParsePosX(QString::fromLatin1(c.text)), c.units, 1e-9) << c.unit << " " << c.text;
  }
}
