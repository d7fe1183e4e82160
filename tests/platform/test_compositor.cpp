/*
 * Draws small synthetic pictures onto in-memory canvases through DrawGraphic and
 * DrawBitmap32Transformed and compares single pixels with values worked out by hand. A typical
 * test fills a canvas with a known colour, takes the options from Plain(), switches on the one
 * feature under test and reads pixels back. Other tests call the steps behind the drawing
 * directly, such as alpha ramps, colour keys, PNG masks and colour parsing, on a Bitmap32 or
 * QImage. The tests share no state; where one reuses its options or canvas, it resets them between
 * steps.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "TestSupport.h"
#include "foundation/u_Random.h"
#include "platform/Compositor.h"
#include "platform/ImageCodecs.h"

namespace {

// RGB32 holds no alpha, so pixels read back with alpha 255 and can be compared directly with
// qRgb() values.
QImage Canvas(int w, int h, QRgb colour) {
  QImage c(w, h, QImage::Format_RGB32);
  c.fill(colour);
  return c;
}

QImage Solid(int w, int h, QRgb colour) { return Canvas(w, h, colour); }

// Every pixel of a picture drawn unscaled over the whole canvas.
TDrawOptions Plain() {
  // Nearest copies source pixels without mixing neighbours, which is what lets the tests ask for
  // exact colours even after stretching or tiling.
  TDrawOptions o;
  o.Filter = TStretchFilter::Nearest;
  return o;
}

// One channel is enough where the test pictures are grey or vary only in red.
int Red(const QImage& img, int x, int y) { return qRed(img.pixel(x, y)); }

}  // namespace

TEST(CompositorAlpha, PercentagesBecomeLevels) {
  struct Case {
    double percent;
    int level;
  } cases[] = {{50, 127}, {100, 255}, {0, 0}, {-20, 0}, {150, 382}, {49.5, 127}, {0.4, 0}};
  for (const Case& c : cases) EXPECT_EQ(AlphaPercentToLevel(c.percent), c.level) << c.percent;
}

// White over black makes the red channel equal to the effective alpha. A level of 382, which a
// percentage of 150 produces, must draw like 255 and not wrap around or overflow the channel.
TEST(CompositorAlpha, LevelIsTheMasterAlphaOfSolidDrawing) {
  struct Case {
    int level;
    int red;
  } cases[] = {{127, 127}, {255, 255}, {382, 255}, {0, 0}};
  for (const Case& c : cases) {
    QImage canvas = Canvas(4, 4, qRgb(0, 0, 0));
    TDrawOptions o = Plain();
    o.Alpha.Level = c.level;
    ASSERT_TRUE(DrawGraphic(canvas, Solid(4, 4, qRgb(255, 255, 255)), TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), o));
    EXPECT_EQ(Red(canvas, 2, 2), c.red) << c.level;
  }
}

TEST(CompositorAlpha, LinearRampsRunFromOpaqueToTransparent) {
  // Angle 0: opaque on the left, transparent on the right; 90: top to bottom.
  {
    QImage canvas = Canvas(11, 3, qRgb(0, 0, 0));
    TDrawOptions o = Plain();
    o.Alpha.Angle = 0;
    ASSERT_TRUE(DrawGraphic(canvas, Solid(11, 3, qRgb(255, 255, 255)), TRect(0, 0, 11, 3), TRect(0, 0, 11, 3), o));
    EXPECT_EQ(Red(canvas, 0, 1), 255);
    EXPECT_EQ(Red(canvas, 10, 1), 0);
    // Neighbours may be equal but must not rise. The two checks on the middle pixel then rule out
    // a hard step from 255 to 0, which this loop alone would accept.
    for (int x = 1; x < 11; ++x) EXPECT_LE(Red(canvas, x, 1), Red(canvas, x - 1, 1)) << x;
    EXPECT_GT(Red(canvas, 5, 1), 0);
    EXPECT_LT(Red(canvas, 5, 1), 255);
  }
  {
    QImage canvas = Canvas(3, 11, qRgb(0, 0, 0));
    TDrawOptions o = Plain();
    o.Alpha.Angle = 90;
    DrawGraphic(canvas, Solid(3, 11, qRgb(255, 255, 255)), TRect(0, 0, 3, 11), TRect(0, 0, 3, 11), o);
    EXPECT_EQ(Red(canvas, 1, 0), 255);
    EXPECT_EQ(Red(canvas, 1, 10), 0);
  }
  {
    // "!" inverts the ramp.
    QImage canvas = Canvas(11, 3, qRgb(0, 0, 0));
    TDrawOptions o = Plain();
    o.Alpha.Angle = 0;
    // Same set-up as the first block, so the swapped end values can only come from Invert.
    o.Alpha.Invert = true;
    DrawGraphic(canvas, Solid(11, 3, qRgb(255, 255, 255)), TRect(0, 0, 11, 3), TRect(0, 0, 11, 3), o);
    EXPECT_EQ(Red(canvas, 0, 1), 0);
    EXPECT_EQ(Red(canvas, 10, 1), 255);
  }
}

// An angle of 360 selects the circular ramp instead of a linear direction. Alpha falls with
// distance from the centre: at (20, 20) the fraction 10/11 of 255 is 231.8, rounded to 232, which
// leaves an alpha of 23.
TEST(CompositorAlpha, CircularRampIsOpaqueAtTheCentre) {
  Bitmap32 b(21, 21, qRgba(255, 255, 255, 255));
  TAlphaSpec a;
  a.Angle = 360;
  // The ramp functions take a random generator; a fixed seed keeps the run repeatable.
  TRandomGen random(1);
  ASSERT_TRUE(ApplyAlphaGradient(b, a, random));
  EXPECT_EQ(qAlpha(b.Pixel(10, 10)), 255);
  // (20, 20) is 10/11 of the way from the centre (10, 10) to the corner (21, 21).
  EXPECT_EQ(qAlpha(b.Pixel(20, 20)), 255 - 232);
  EXPECT_GT(qAlpha(b.Pixel(10, 5)), qAlpha(b.Pixel(10, 0)));
  // Keyed-out pixels stay transparent.
  b.SetPixel(10, 10, 0x00FFFFFFu);
  // The second pass works on alpha that the first has already lowered. The centre would be fully
  // opaque by the ramp, so a result of 0 shows that the ramp scales or limits the existing alpha
  // and does not replace it.
  ApplyAlphaGradient(b, a, random);
  EXPECT_EQ(qAlpha(b.Pixel(10, 10)), 0);
}

// Three ways to get a ramp of zero length: a ramp percentage of 0, a line whose start and end
// coincide, and a centre lying on the corner that the radius is measured to. They must return
// false and leave the alpha at 200, not divide by zero.
TEST(CompositorAlpha, RampsWithoutExtentChangeNothing) {
  Bitmap32 b(4, 4, qRgba(1, 2, 3, 200));
  TAlphaSpec a;
  a.RampPercent = 0;
  TRandomGen random(1);
  EXPECT_FALSE(ShapedAlphaRamp(b, a, TShapedRamp::Circular, 0, random));
  EXPECT_FALSE(LinearAlphaRamp(b, QPoint(2, 2), QPoint(2, 2), TAlphaSpec()));
  // Back to a full ramp, so that only the position of the centre can cause the next refusal.
  a.RampPercent = 100;
  a.CenterX = 1;
  a.CenterY = 1;  // centre on the far corner
  EXPECT_FALSE(ShapedAlphaRamp(b, a, TShapedRamp::Star, 5, random));
  EXPECT_EQ(qAlpha(b.Pixel(1, 1)), 200);
}

TEST(CompositorBlend, ModesOtherThanSolidIgnoreTheLevel) {
  // ADD with an alpha of 50 adds the full source.
  QImage canvas = Canvas(2, 2, qRgb(50, 50, 50));
  // Level 127 would halve the source under solid drawing and give about 100. The expected 150 is
  // 50 + 100, the source added in full.
  TDrawOptions o = Plain();
  o.Alpha.Level = AlphaPercentToLevel(50);
  o.Blend = TBlendMode::Add;
  DrawGraphic(canvas, Solid(2, 2, qRgb(100, 100, 100)), TRect(0, 0, 2, 2), TRect(0, 0, 2, 2), o);
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(150, 150, 150));

  // BLENDADD follows the source's own alpha, so a gradient still shapes it.
  canvas = Canvas(11, 3, qRgb(50, 50, 50));
  o.Blend = TBlendMode::BlendAdd;
  // Clears the level of 127 left from the ADD case, so that only the gradient shapes the result:
  // 50 + 100 at the opaque end, 50 + 0 at the transparent end.
  o.Alpha = TAlphaSpec();
  o.Alpha.Angle = 0;
  DrawGraphic(canvas, Solid(11, 3, qRgb(100, 100, 100)), TRect(0, 0, 11, 3), TRect(0, 0, 11, 3), o);
  EXPECT_EQ(Red(canvas, 0, 1), 150);
  EXPECT_EQ(Red(canvas, 10, 1), 50);
}

// The four tile pixels have different reds, so a value read from the canvas tells which tile pixel
// landed there. Pixel (5, 3) is (1, 1) modulo 2 and must be 40; (4, 1) is (0, 1) and must be 30.
TEST(CompositorTiling, SmallSourcesTileLargeOnesStretch) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.setPixel(0, 0, qRgb(10, 0, 0));
  tile.setPixel(1, 0, qRgb(20, 0, 0));
  tile.setPixel(0, 1, qRgb(30, 0, 0));
  tile.setPixel(1, 1, qRgb(40, 0, 0));
  TDrawOptions o = Plain();
  o.Tile = true;

  QImage canvas = Canvas(6, 4, qRgb(0, 0, 0));
  ASSERT_TRUE(DrawGraphic(canvas, tile, TRect(0, 0, 2, 2), TRect(0, 0, 6, 4), o));
  EXPECT_EQ(Red(canvas, 2, 0), 10);
  EXPECT_EQ(Red(canvas, 5, 3), 40);
  EXPECT_EQ(Red(canvas, 4, 1), 30);

  // Taller than the destination: stretched, not tiled.
  QImage tall = Solid(2, 8, qRgb(0, 0, 0));
  // Only the left column carries the row number; the right one stays black. Stretched from 2x8 to
  // 6x4, canvas columns 0 to 2 show the left column, and row 3 samples at 3.5 * 2 = 7, giving 70.
  for (int y = 0; y < 8; ++y) tall.setPixel(0, y, qRgb(y * 10, 0, 0));
  canvas = Canvas(6, 4, qRgb(0, 0, 0));
  DrawGraphic(canvas, tall, TRect(0, 0, 2, 8), TRect(0, 0, 6, 4), o);
  EXPECT_EQ(Red(canvas, 2, 3), 70);  // the last source row, three columns wide
  EXPECT_EQ(Red(canvas, 3, 3), 0);

  // A tile larger than the destination is cut and shows the matching part.
  QImage stripes(4, 4, QImage::Format_RGB32);
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y) stripes.setPixel(x, y, qRgb(100 + x, 0, 0));
  // The 4x4 source is enlarged to an 8x8 tile, of which the canvas shows the top-left quarter.
  // Canvas column 3 therefore falls on source column 3 / 2 = 1, red 101; squeezing the whole tile
  // into the canvas would give 103.
  o.TileWidth = 8;
  o.TileHeight = 8;
  canvas = Canvas(4, 4, qRgb(0, 0, 0));
  DrawGraphic(canvas, stripes, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), o);
  EXPECT_EQ(Red(canvas, 0, 0), 100);
  EXPECT_EQ(Red(canvas, 3, 0), 101);
}

// An empty destination counts as success with nothing to do, while an empty source, a zero-sized
// tile and a flat quadrilateral are errors. Either way the canvas must stay untouched.
TEST(CompositorFailures, RefusedInputsDrawNothing) {
  const QImage canvas0 = Canvas(5, 5, qRgb(9, 9, 9));
  struct Case {
    const char* what;
    TRect src;
    TRect dest;
    TDrawOptions options;
    bool ok;
  };
  TDrawOptions zeroTile = Plain();
  zeroTile.Tile = true;
  zeroTile.TileScale = 0.1;  // a 2-pixel source gives tiles of round(0.2) = 0 pixels
  TDrawOptions flatQuad = Plain();
  flatQuad.UseQuad = true;
  flatQuad.Quad.Y2 = 0;
  flatQuad.Quad.Y3 = 0;
  const Case cases[] = {
      {"empty destination", TRect(0, 0, 2, 2), TRect(1, 1, 1, 4), Plain(), true},
      {"empty source", TRect(0, 0, 0, 2), TRect(0, 0, 5, 5), Plain(), false},
      {"zero tile", TRect(0, 0, 2, 2), TRect(0, 0, 5, 5), zeroTile, false},
      {"flat quadrilateral", TRect(0, 0, 2, 2), TRect(0, 0, 5, 5), flatQuad, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage canvas = canvas0;
    const TBitmapResult r = DrawGraphic(canvas, Solid(2, 2, qRgb(255, 0, 0)), c.src, c.dest, c.options);
    EXPECT_EQ(r.ok, c.ok);
    // A caller may test either field: the error text is present exactly when ok is false.
    EXPECT_EQ(r.ok, r.error.isEmpty());
    EXPECT_EQ(canvas, canvas0);
  }
}

TEST(CompositorGeometry, HugeDestinationsComposeOnlyTheVisiblePart) {
  QImage tile(2, 2, QImage::Format_RGB32);
  tile.fill(qRgb(0, 0, 200));
  tile.setPixel(0, 0, qRgb(200, 0, 0));
  // The sides are 2000000002 long, which still fits a 32-bit int, but a work bitmap of that size
  // could not be allocated. The drawing has to clip to the canvas first and still keep the tile
  // phase: 1 + 1000000001 is even, so (1, 1) starts a tile, while x = 2 falls on its second
  // column.
  const TRect huge(-1000000001, -1000000001, 1000000001, 1000000001);
  QImage canvas = Canvas(6, 6, qRgb(0, 0, 0));
  TDrawOptions o = Plain();
  o.Tile = true;
  o.TileWidth = 2;
  o.TileHeight = 2;
  ASSERT_TRUE(DrawGraphic(canvas, tile, TRect(0, 0, 2, 2), huge, o));
  // Tiles start at the destination's odd corner, so (1, 1) is a tile's first pixel.
  EXPECT_EQ(canvas.pixel(1, 1), qRgb(200, 0, 0));
  EXPECT_EQ(canvas.pixel(2, 1), qRgb(0, 0, 200));
  EXPECT_EQ(canvas.pixel(3, 3), qRgb(200, 0, 0));

  canvas = Canvas(6, 6, qRgb(0, 0, 0));
  // Stretched, a source pixel covers 1000000001 canvas pixels each way and the source columns meet
  // at x = 0, so the visible canvas lies in the bottom-right source pixel.
  ASSERT_TRUE(DrawGraphic(canvas, tile, TRect(0, 0, 2, 2), huge, Plain()));
  EXPECT_EQ(canvas.pixel(5, 5), qRgb(0, 0, 200));  // the bottom-right source pixel, hugely enlarged
}

TEST(CompositorGeometry, MirrorSkewAndIdentityQuad) {
  QImage src(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.setPixel(x, y, qRgb(x * 50 + 10, y * 50 + 10, 200));

  QImage canvas = Canvas(4, 4, qRgb(0, 0, 0));
  TDrawOptions o = Plain();
  // A linear filter is used on purpose: sampling even slightly off the pixel centres would blend
  // neighbours, and the canvas would no longer equal the source exactly.
  o.Filter = TStretchFilter::Linear;
  o.UseQuad = true;  // the identity
  DrawGraphic(canvas, src, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), o);
  EXPECT_EQ(canvas, src);

  canvas = Canvas(4, 4, qRgb(0, 0, 0));
  // Starting from fresh options drops the quadrilateral and the linear filter of the previous
  // step.
  o = Plain();
  o.FlipH = true;
  DrawGraphic(canvas, src, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), o);
  EXPECT_EQ(canvas.pixel(0, 2), src.pixel(3, 2));

  // Skew x by 1: each row moves right by its distance from the top edge.
  canvas = Canvas(4, 4, qRgb(1, 2, 3));
  o = Plain();
  // Source pixel (0, 3) moves to (3, 3). The place it leaves at (0, 3) must show the canvas
  // colour, which is not black so that an area filled with zeros would be noticed.
  o.SkewX = 1;
  DrawGraphic(canvas, src, TRect(0, 0, 4, 4), TRect(0, 0, 4, 4), o);
  EXPECT_EQ(canvas.pixel(0, 0), src.pixel(0, 0));
  EXPECT_EQ(canvas.pixel(3, 3), src.pixel(0, 3));
  EXPECT_EQ(canvas.pixel(0, 3), qRgb(1, 2, 3));
}

// The canvas is green, a colour the source lacks, so a green pixel after drawing means it was
// keyed out. The near-white pixel is kept by an exact key but falls within a Lab tolerance of 5.
TEST(CompositorKeys, KeyingByModeColourAndTolerance) {
  // A white picture with a near-white and a red pixel, drawn on grey.
  QImage src = Solid(3, 3, qRgb(255, 255, 255));
  src.setPixel(1, 1, qRgb(250, 250, 250));
  src.setPixel(2, 2, qRgb(255, 0, 0));
  struct Case {
    const char* what;
    quint8 mode;
    QList<TColor> colours;
    QList<int> tolerances;
    bool nearWhiteKeyed;
    bool cornerKeyed;
  } cases[] = {
      {"exact white", kmColors, {clWhite}, {0}, false, true},
      {"white within Lab 5", kmColors, {clWhite}, {5}, true, true},
      {"top-left pixel", kmTopLeft, {}, {}, false, true},
      {"bottom-right pixel", kmBottomRight, {}, {}, false, false},
      {"no keying", kmNone, {clWhite}, {0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage canvas = Canvas(3, 3, qRgb(0, 128, 0));
    TDrawOptions o = Plain();
    o.UseKey = true;
    o.KeyMode = c.mode;
    o.KeyColors = c.colours;
    o.KeyTolerances = c.tolerances;
    DrawGraphic(canvas, src, TRect(0, 0, 3, 3), TRect(0, 0, 3, 3), o);
    EXPECT_EQ(canvas.pixel(0, 0) == qRgb(0, 128, 0), c.cornerKeyed);
    EXPECT_EQ(canvas.pixel(1, 1) == qRgb(0, 128, 0), c.nearWhiteKeyed);
    // In bottom-right mode the key colour is the red pixel itself, so it disappears and the white
    // corner stays; the other cases must keep the red.
    if (c.mode != kmBottomRight) {
      EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 0, 0));
    }
  }
}

TEST(CompositorKeys, EdgeAlphaFollowsTheAntiAliasing) {
  Bitmap32 b(3, 1);
  b.SetPixel(0, 0, qRgb(255, 255, 255));
  b.SetPixel(1, 0, qRgb(128, 128, 128));
  b.SetPixel(2, 0, qRgb(0, 0, 0));
  // Alpha is the distance from the key colour as a share of the distance between the two colours:
  // for grey 128 it is (255 - 128) / 255, a level of 127. The colour itself is left alone, as the
  // red check shows.
  ColorToAlpha(b, clWhite, clBlack);
  EXPECT_EQ(qAlpha(b.Pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(b.Pixel(1, 0)), 127);
  EXPECT_EQ(qAlpha(b.Pixel(2, 0)), 255);
  EXPECT_EQ(qRed(b.Pixel(1, 0)), 128);
  // With both colours equal there is no range to divide by; a pixel matching the key must simply
  // become transparent, here going from 255 to 0.
  ColorToAlpha(b, clBlack, clBlack);  // no channel differs
  EXPECT_EQ(qAlpha(b.Pixel(2, 0)), 0);
}

// The sampled positions have different colours, so reading the wrong corner shows up. Without a
// colour in the list, or without a picture to sample, the key falls back to white.
TEST(CompositorKeys, ChromaKeyColourByMode) {
  QImage img = Solid(4, 3, qRgb(1, 1, 1));
  img.setPixel(3, 0, qRgb(2, 2, 2));
  img.setPixel(0, 2, qRgb(3, 3, 3));
  img.setPixel(2, 1, qRgb(5, 5, 5));  // the centre (4 div 2, 3 div 2)
  EXPECT_EQ(ChromaKeyColor(img, kmTopRight, {}), RGBColor(2, 2, 2));
  EXPECT_EQ(ChromaKeyColor(img, kmBottomLeft, {}), RGBColor(3, 3, 3));
  EXPECT_EQ(ChromaKeyColor(img, kmCenter, {}), RGBColor(5, 5, 5));
  EXPECT_EQ(ChromaKeyColor(img, kmColors, {RGBColor(7, 8, 9)}), RGBColor(7, 8, 9));
  EXPECT_EQ(ChromaKeyColor(img, kmColors, {}), clWhite);
  EXPECT_EQ(ChromaKeyColor(QImage(), kmTopLeft, {}), clWhite);
}

TEST(CompositorColour, TintAndAdjustment) {
  QImage canvas = Canvas(1, 1, qRgb(0, 0, 0));
  TDrawOptions o = Plain();
  // A tint channel of 128 is neutral: red becomes 100 * 255 / 128 = 199, while green and blue stay
  // at 100.
  o.TintText = QStringLiteral("#FF8080");
  DrawGraphic(canvas, Solid(1, 1, qRgb(100, 100, 100)), TRect(0, 0, 1, 1), TRect(0, 0, 1, 1), o);
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(199, 100, 100));

  o = Plain();
  // 128 in the three channels must leave the picture exactly as it was, including values near both
  // ends of the range.
  o.AdjustText = QStringLiteral("#808080");
  QImage src = Solid(2, 1, qRgb(12, 130, 250));
  src.setPixel(1, 0, qRgb(77, 66, 55));
  canvas = Canvas(2, 1, qRgb(0, 0, 0));
  DrawGraphic(canvas, src, TRect(0, 0, 2, 1), TRect(0, 0, 2, 1), o);
  EXPECT_EQ(canvas, src);

  int a = 0, b = 0, c = 0;
  // Only the first pair is valid hex, 0x10 = 16. The unreadable second pair and the absent third
  // one each give the neutral 128.
  ParseColorTriple(QStringLiteral("#10zz"), a, b, c);
  EXPECT_EQ(a, 16);
  EXPECT_EQ(b, 128);
  EXPECT_EQ(c, 128);
}

TEST(CompositorMask, PngAlphaMasksOnlyWithAnAlphaChannel) {
  const QString dir = plyvane::test::ScratchDir();
  QImage mask(2, 1, QImage::Format_ARGB32);
  mask.setPixel(0, 0, qRgba(0, 0, 0, 0));
  mask.setPixel(1, 0, qRgba(0, 0, 0, 255));
  const QString withAlpha = QDir(dir).filePath(QStringLiteral("mask.png"));
  ASSERT_TRUE(SavePng(mask, withAlpha, TPngWriteOptions()));
  TPngWriteOptions rgbOnly;
  // Writes the same picture without an alpha channel, which the mask function must refuse rather
  // than treat as fully opaque.
  rgbOnly.alpha = false;
  const QString withoutAlpha = QDir(dir).filePath(QStringLiteral("mask_rgb.png"));
  ASSERT_TRUE(SavePng(mask, withoutAlpha, rgbOnly));

  Bitmap32 b(4, 2, qRgba(9, 9, 9, 200));
  EXPECT_FALSE(ApplyPngMask(b, withoutAlpha));
  EXPECT_FALSE(ApplyPngMask(b, QDir(dir).filePath(QStringLiteral("missing.png"))));
  // Both refusals above must have left the bitmap alone before the valid mask is applied.
  EXPECT_EQ(qAlpha(b.Pixel(0, 0)), 200);
  // The 2x1 mask is stretched over the 4x2 bitmap, so its transparent pixel covers columns 0 and 1
  // and its opaque pixel columns 2 and 3.
  ASSERT_TRUE(ApplyPngMask(b, withAlpha));
  EXPECT_EQ(qAlpha(b.Pixel(0, 1)), 0);
  EXPECT_EQ(qAlpha(b.Pixel(3, 1)), 200);  // the smaller of its own and the mask's
}

TEST(CompositorSources, ThirtyTwoBitSourcesKeepTheirAlpha) {
  Bitmap32 src(2, 1);
  src.SetPixel(0, 0, qRgba(255, 0, 0, 0));
  src.SetPixel(1, 0, qRgba(255, 0, 0, 255));
  QImage canvas = Canvas(2, 1, qRgb(0, 0, 255));
  ASSERT_TRUE(DrawBitmap32Transformed(canvas, src, TRect(0, 0, 2, 1), TRect(0, 0, 2, 1), Plain()));
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(1, 0), qRgb(255, 0, 0));

  // Destination partly outside the canvas: the visible part is drawn.
  QImage small = Canvas(2, 2, qRgb(0, 0, 0));
  DrawGraphic(small, Solid(4, 4, qRgb(7, 7, 7)), TRect(0, 0, 4, 4), TRect(-2, -2, 2, 2), Plain());
  EXPECT_EQ(small.pixel(1, 1), qRgb(7, 7, 7));

  // A canvas of another pixel format keeps its format.
  QImage rgb888(2, 2, QImage::Format_RGB888);
  rgb888.fill(Qt::black);
  // Three different channel values would reveal red and blue being swapped on the way through the
  // 24-bit format.
  DrawGraphic(rgb888, Solid(2, 2, qRgb(7, 8, 9)), TRect(0, 0, 2, 2), TRect(0, 0, 2, 2), Plain());
  EXPECT_EQ(rgb888.format(), QImage::Format_RGB888);
  EXPECT_EQ(rgb888.pixel(1, 1), qRgb(7, 8, 9));
}

// The whole of a 32-bit picture is drawn from the picture's own pixels,
// not a copy of them: every step that changes the work bitmap must leave the
// picture (a decoded file that every card draws) as it was, and draw what a
// copy of it draws.
TEST(CompositorSources, EveryStepLeavesTheWholePictureAsItWas) {
  Bitmap32 src(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel(x, y, qRgba(40 * x, 60 * y, 250 - 40 * x, x == 0 ? 0 : 90 + 30 * x));
  // A deep copy with its own pixels; a reference sharing memory with src could change along with
  // it and hide the damage.
  const QImage pixels = src.Image().copy();
  struct Case {
    const char* what;
    void (*set)(TDrawOptions&);
  } cases[] = {
      {"mirrored", [](TDrawOptions& o) { o.FlipH = o.FlipV = true; }},
      {"skewed", [](TDrawOptions& o) { o.SkewX = 0.5; }},
      {"quadrilateral",
       [](TDrawOptions& o) {
         o.UseQuad = true;
         o.Quad.X1 = 80;
       }},
      {"keyed",
       [](TDrawOptions& o) {
         o.UseKey = true;
         // This is the colour of pixel (2, 1): 40 * 2, 60 * 1 and 250 - 40 * 2. With tolerance 0
         // the key must match a real pixel, or the step would change nothing and prove nothing.
         o.KeyColors = {RGBColor(80, 60, 170)};
         o.KeyTolerances = {0};
       }},
      {"alpha ramp", [](TDrawOptions& o) { o.Alpha.Angle = 0; }},
      {"tinted and adjusted",
       [](TDrawOptions& o) {
         o.TintText = QStringLiteral("#FF8040");
         o.AdjustText = QStringLiteral("#90A070");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TDrawOptions o = Plain();
    // Has to come before c.set, which moves a single corner of the quadrilateral; the other way
    // round the initialisation could undo that change.
    InitTransformQuad(o.Quad);
    c.set(o);
    // Two identical canvases, one drawn from src and one from a bitmap built on the saved pixels.
    // The destination is 6x4 like the source, so nothing is scaled, and it leaves a one-pixel
    // border where stray drawing would be seen only if the two runs differ.
    QImage canvas = Canvas(8, 6, qRgb(9, 99, 199)), fromCopy = canvas;
    ASSERT_TRUE(DrawBitmap32Transformed(canvas, src, src.BoundsRect(), TRect(1, 1, 7, 5), o));
    EXPECT_EQ(src.Image(), pixels);
    ASSERT_TRUE(DrawBitmap32Transformed(fromCopy, Bitmap32(pixels), src.BoundsRect(), TRect(1, 1, 7, 5), o));
    EXPECT_EQ(canvas, fromCopy);
  }
}
