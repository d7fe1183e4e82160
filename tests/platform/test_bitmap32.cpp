#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/Bitmap32.h"

namespace {

// A one-row bitmap of opaque greys.
Bitmap32 GreyRow(std::initializer_list<int> values) {
  Bitmap32 b(int(values.size()), 1);
  int x = 0;
  for (int v : values) b.SetPixel(x++, 0, qRgb(v, v, v));
  return b;
}

std::vector<int> Reds(const Bitmap32& b) {
  std::vector<int> out;
  for (int x = 0; x < b.Width(); ++x) out.push_back(qRed(b.Pixel(x, 0)));
  return out;
}

}  // namespace

TEST(Bitmap32Blend, EveryCustomModeFollowsItsFormula) {
  // F and B chosen so that every branch of the formulas shows: a zero channel,
  // a full channel, and values that clamp.
  const QRgb f = qRgba(100, 0, 255, 200);
  const QRgb b = qRgba(50, 255, 200, 255);
  struct Case {
    TBlendMode mode;
    int a, r, g, bl;
  } cases[] = {
      {TBlendMode::Add, 255, 150, 255, 255},       {TBlendMode::Sub, 0, 50, 0, 55},
      {TBlendMode::Mod, 199, 19, 0, 199},          {TBlendMode::Div, 255, 128, 255, 200},
      {TBlendMode::Darken, 200, 50, 0, 200},       {TBlendMode::Lighten, 255, 100, 255, 255},
      {TBlendMode::Screen, 255, 131, 255, 255},    {TBlendMode::Dodge, 255, 124, 0, 255},
      {TBlendMode::Burn, 200, 0, 0, 255},          {TBlendMode::Difference, 55, 50, 255, 55},
      {TBlendMode::Exclusion, 57, 111, 255, 57},   {TBlendMode::Average, 227, 75, 127, 227},
      // The factor of SCALE is the destination's whole 32-bit value.
      {TBlendMode::Scale, 255, 255, 0, 255},
      // The two alpha-weighted modes use F's own alpha (200).
      {TBlendMode::BlendAdd, 255, 129, 255, 243},  {TBlendMode::BlendMod, 211, 27, 55, 199},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(BlendModeName(c.mode).toStdString());
    const QRgb out = CombinePixel(c.mode, f, b);
    EXPECT_EQ(qAlpha(out), c.a);
    EXPECT_EQ(qRed(out), c.r);
    EXPECT_EQ(qGreen(out), c.g);
    EXPECT_EQ(qBlue(out), c.bl);
  }
}

TEST(Bitmap32Blend, SolidBlendsByPixelAlphaTimesMasterAlpha) {
  const QRgb f = qRgba(100, 0, 255, 200);
  const QRgb b = qRgba(50, 255, 200, 255);
  EXPECT_EQ(BlendPixel(f, b, 255), qRgba(89, 55, 243, 255));
  // Master alpha 127 lowers the effective alpha to round(200 * 127 / 255) = 100.
  EXPECT_EQ(qRed(BlendPixel(f, b, 127)), 69);
  EXPECT_EQ(BlendPixel(f, b, 0), b);
  EXPECT_EQ(BlendPixel(qRgba(1, 2, 3, 255), b, 255), qRgba(1, 2, 3, 255));
  // Onto a transparent pixel the source is taken as it is: no dark fringe.
  EXPECT_EQ(BlendPixel(qRgba(200, 100, 50, 128), 0u, 255), qRgba(200, 100, 50, 128));
}

TEST(Bitmap32Blend, NamesAndCodesRoundTrip) {
  for (int i = 0; i < BlendModeCount; ++i) {
    TBlendMode m = TBlendMode::Solid;
    ASSERT_TRUE(BlendModeFromName(BlendModeName(TBlendMode(i)).toLower(), m));
    EXPECT_EQ(int(m), i);
  }
  for (int i = 0; i < StretchFilterCount; ++i) {
    TStretchFilter f = TStretchFilter::Nearest;
    ASSERT_TRUE(StretchFilterFromName(StretchFilterName(TStretchFilter(i)), f));
    EXPECT_EQ(int(f), i);
  }
  TBlendMode m = TBlendMode::Add;
  EXPECT_FALSE(BlendModeFromName(QStringLiteral("MULTIPLY"), m));
  EXPECT_EQ(m, TBlendMode::Add);
  EXPECT_EQ(BlendModeFromCode(99), TBlendMode::Solid);
  EXPECT_EQ(StretchFilterFromCode(-1), TStretchFilter::Linear);
}

// Every premultiplied value a channel can take with every alpha: 0..alpha.
QImage EveryPremultipliedValue(QImage::Format format) {
  QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      const int c = std::min(v, a);
      reinterpret_cast<QRgb*>(image.scanLine(a))[v] = qRgba(c, a - c, c / 2, a);
    }
  image.setDotsPerMeterX(3937);
  return image.convertToFormat(format);
}

TEST(Bitmap32FromImage, PremultipliedPixelsAreDividedInIntegersOnEveryMachine) {
  // Qt's own conversion divides with the processor's approximate reciprocal,
  // whose last bit differs between processors: 127 for 1/2 here, 128 there.
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888_Premultiplied}) {
    SCOPED_TRACE(int(format));
    const QImage premultiplied = EveryPremultipliedValue(format);
    const QImage reference = EveryPremultipliedValue(QImage::Format_ARGB32_Premultiplied);
    for (const QImage& converted : {ToArgb32(premultiplied), Bitmap32(premultiplied).Image()}) {
      ASSERT_EQ(converted.format(), QImage::Format_ARGB32);
      EXPECT_EQ(converted.dotsPerMeterX(), 3937);
      int wrong = 0;
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          const QRgb premultipliedPixel = reinterpret_cast<const QRgb*>(reference.constScanLine(y))[x];
          wrong += converted.pixel(x, y) != qUnpremultiply(premultipliedPixel);
        }
      EXPECT_EQ(wrong, 0);
    }
  }
  // Other forms convert as Qt converts them.
  QImage opaque(3, 2, QImage::Format_RGB32);
  opaque.fill(0xFF102030u);
  EXPECT_EQ(ToArgb32(opaque), opaque.convertToFormat(QImage::Format_ARGB32));
  EXPECT_TRUE(ToArgb32(QImage()).isNull());
}

TEST(Bitmap32Resample, EnlargingAStepByTwo) {
  // A black and a white pixel stretched to four: each filter's kernel shows
  // in the two middle pixels; the results are symmetric around grey.
  struct Case {
    TStretchFilter filter;
    int outer;  // the first pixel; the last is 255 - outer
    int inner;  // the second pixel; the third is 255 - inner
    int tolerance;
  } cases[] = {
      {TStretchFilter::Nearest, 0, 0, 0},  {TStretchFilter::Draft, 0, 64, 0},  {TStretchFilter::Linear, 0, 64, 0},
      {TStretchFilter::Cosine, 0, 37, 0},
      // The B-spline does not pass through its samples: it softens even the ends.
      {TStretchFilter::Spline, 18, 81, 0},
      {TStretchFilter::Lanczos, 0, 54, 1}, {TStretchFilter::Mitchell, 0, 62, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StretchFilterName(c.filter).toStdString());
    Bitmap32 src = GreyRow({0, 255});
    src.Filter = c.filter;
    Bitmap32 dst(4, 1);
    ASSERT_TRUE(StretchDraw(dst, dst.BoundsRect(), src, src.BoundsRect()));
    const std::vector<int> v = Reds(dst);
    EXPECT_EQ(v[0], c.outer);
    EXPECT_NEAR(v[1], c.inner, c.tolerance);
    EXPECT_NEAR(v[2], 255 - c.inner, c.tolerance);
    EXPECT_EQ(v[3], 255 - c.outer);
    EXPECT_EQ(qAlpha(dst.Pixel(1, 0)), 255);
  }
}

TEST(Bitmap32Resample, ShrinkingAveragesOverTheWiderKernel) {
  struct Case {
    TStretchFilter filter;
    std::vector<int> expected;
  } cases[] = {
      {TStretchFilter::Nearest, {0, 255}},
      {TStretchFilter::Draft, {0, 255}},  // box average of each pair
      {TStretchFilter::Linear, {32, 223}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StretchFilterName(c.filter).toStdString());
    Bitmap32 src = GreyRow({0, 0, 255, 255});
    src.Filter = c.filter;
    Bitmap32 dst(2, 1);
    StretchDraw(dst, dst.BoundsRect(), src, src.BoundsRect());
    EXPECT_EQ(Reds(dst), c.expected);
  }
  Bitmap32 alternating = GreyRow({0, 255, 0, 255});
  alternating.Filter = TStretchFilter::Draft;
  Bitmap32 dst(2, 1);
  StretchDraw(dst, dst.BoundsRect(), alternating, alternating.BoundsRect());
  EXPECT_EQ(Reds(dst), (std::vector<int>{128, 128}));
}

TEST(Bitmap32Resample, FlatColourSurvivesEveryFilterAndScale) {
  const QRgb colour = qRgba(12, 200, 77, 180);
  for (int f = 0; f < StretchFilterCount; ++f) {
    for (QSize size : {QSize(3, 2), QSize(17, 11), QSize(40, 25)}) {
      SCOPED_TRACE(StretchFilterName(TStretchFilter(f)).toStdString());
      Bitmap32 src(9, 7, colour);
      src.Filter = TStretchFilter(f);
      Bitmap32 dst(size.width(), size.height());
      StretchDraw(dst, dst.BoundsRect(), src, src.BoundsRect());
      for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) ASSERT_EQ(dst.Pixel(x, y), colour) << x << "," << y;
      }
    }
  }
}

TEST(Bitmap32Resample, DestinationIsClippedAndEqualSizesCopyExactly) {
  Bitmap32 src(2, 2);
  src.SetPixel(0, 0, qRgba(1, 2, 3, 4));
  src.SetPixel(1, 0, qRgba(5, 6, 7, 8));
  src.SetPixel(0, 1, qRgba(9, 10, 11, 12));
  src.SetPixel(1, 1, qRgba(13, 14, 15, 16));
  src.Filter = TStretchFilter::Spline;  // would blur if it resampled
  Bitmap32 dst(3, 3, 0xFF000000u);
  ASSERT_TRUE(StretchDraw(dst, TRect(-1, 1, 1, 3), src, src.BoundsRect()));
  EXPECT_EQ(dst.Pixel(0, 1), qRgba(5, 6, 7, 8));
  EXPECT_EQ(dst.Pixel(0, 2), qRgba(13, 14, 15, 16));
  EXPECT_EQ(dst.Pixel(1, 1), 0xFF000000u);
  EXPECT_FALSE(StretchDraw(dst, TRect(5, 5, 9, 9), src, src.BoundsRect()));
  EXPECT_FALSE(StretchDraw(dst, dst.BoundsRect(), src, TRect(1, 1, 1, 2)));
}

TEST(Bitmap32Resample, EveryDrawnPixelIsTheDrawModesPixel) {
  // Every pair of a picture's and a backdrop's alpha, clear, faint, half,
  // nearly opaque and opaque, as 25 pixels of one row.
  const int alphas[] = {0, 1, 128, 254, 255};
  Bitmap32 picture(25, 1), backdrop(25, 1);
  for (int i = 0; i < 25; ++i) {
    picture.SetPixel(i, 0, qRgba(200, 10 * i, 90, alphas[i / 5]));
    backdrop.SetPixel(i, 0, qRgba(30, 250 - 10 * i, 160, alphas[i % 5]));
  }
  struct Mode {
    TDrawMode mode;
    int masterAlpha;
    TBlendMode combine;
  } modes[] = {{TDrawMode::Blend, 255, TBlendMode::Solid},      {TDrawMode::Blend, 300, TBlendMode::Solid},
               {TDrawMode::Blend, 254, TBlendMode::Solid},      {TDrawMode::Blend, 0, TBlendMode::Solid},
               {TDrawMode::Opaque, 255, TBlendMode::Solid},     {TDrawMode::Custom, 255, TBlendMode::Mod},
               {TDrawMode::Custom, 255, TBlendMode::Difference}};
  for (const Mode& m : modes)
    for (const TStretchFilter filter : {TStretchFilter::Nearest, TStretchFilter::Linear}) {
      SCOPED_TRACE(testing::Message() << "mode " << int(m.mode) << ", master " << m.masterAlpha << ", filter "
                                      << int(filter));
      picture.DrawMode = m.mode;
      picture.MasterAlpha = m.masterAlpha;
      picture.Combine = m.combine;
      picture.Filter = filter;
      Bitmap32 drawn = backdrop;
      ASSERT_TRUE(StretchDraw(drawn, drawn.BoundsRect(), picture, picture.BoundsRect()));
      for (int i = 0; i < 25; ++i)
        EXPECT_EQ(drawn.Pixel(i, 0), DrawPixel(picture, picture.Pixel(i, 0), backdrop.Pixel(i, 0))) << "pixel " << i;
    }
}

// A picture of runs that are all clear, all opaque, or mixed, in groups of
// eight pixels and a shorter tail, with columns the source does not cover
// and a destination cut by the bitmap's edge: every pixel is still the draw
// mode's pixel, or the backdrop where nothing is drawn.
TEST(Bitmap32Resample, ClearAndOpaqueRunsAreDrawnAsTheirPixels) {
  const int alphas[] = {0,   0,   0,   0,   0,   0,   0,   0,    // all clear
                        255, 255, 255, 255, 255, 255, 255, 255,  // all opaque
                        255, 255, 255, 128, 255, 255, 255, 255,  // one between
                        0,   255, 0,   255, 0,   0,   255, 255,  // clear and opaque mixed
                        255, 255, 255, 255, 255, 255, 255, 0,    // one clear
                        1,   254, 255, 0,   90};                 // a tail of five
  const int n = int(std::size(alphas));
  Bitmap32 picture(n, 1);
  for (int i = 0; i < n; ++i) picture.SetPixel(i, 0, qRgba(200, 5 * i, 90, alphas[i]));
  struct Case {
    const char* what;
    int masterAlpha;
    TRect source;  // columns outside the picture draw nothing
    int left;      // of the destination; left of 0 is cut off
  } cases[] = {
      {"whole", 255, picture.BoundsRect(), 0},
      {"uncovered columns", 255, TRect(-3, 0, n + 2, 1), 0},
      {"uncovered columns, cut", 255, TRect(-3, 0, n + 2, 1), -5},
      {"cut by an odd count", 255, picture.BoundsRect(), -3},
      {"master alpha", 254, TRect(-3, 0, n + 2, 1), -5},
  };
  for (const Case& c : cases)
    for (const TStretchFilter filter : {TStretchFilter::Nearest, TStretchFilter::Linear}) {
      SCOPED_TRACE(testing::Message() << c.what << ", filter " << int(filter));
      picture.DrawMode = TDrawMode::Blend;
      picture.MasterAlpha = c.masterAlpha;
      picture.Filter = filter;
      Bitmap32 backdrop(n + 5, 1);
      for (int x = 0; x < backdrop.Width(); ++x) backdrop.SetPixel(x, 0, qRgb(30, 250 - 4 * x, 160));
      Bitmap32 drawn = backdrop;
      const TRect dest(c.left, 0, c.left + c.source.Width(), 1);
      ASSERT_TRUE(StretchDraw(drawn, dest, picture, c.source));
      for (int x = 0; x < drawn.Width(); ++x) {
        const int from = x - c.left + c.source.Left;  // equal sizes: pixel for pixel
        const bool covered = x < dest.Right && from >= 0 && from < n;
        EXPECT_EQ(drawn.Pixel(x, 0),
                  covered ? DrawPixel(picture, picture.Pixel(from, 0), backdrop.Pixel(x, 0)) : backdrop.Pixel(x, 0))
            << "pixel " << x;
      }
    }
}

// Repeated stretches are remembered by their source pixels: the same
// bitmap changed in place, or another one with the same size, must never get
// the first one's result; an unchanged repeat gives the same pixels again.
TEST(Bitmap32Resample, RepeatedStretchesFollowTheSourcePixels) {
  Bitmap32 src = GreyRow({0, 255});
  src.Filter = TStretchFilter::Linear;
  Bitmap32 first(4, 1), again(4, 1), shifted(6, 1);
  ASSERT_TRUE(StretchDraw(first, first.BoundsRect(), src, src.BoundsRect()));
  ASSERT_TRUE(StretchDraw(again, again.BoundsRect(), src, src.BoundsRect()));
  EXPECT_EQ(Reds(again), Reds(first));
  ASSERT_TRUE(StretchDraw(shifted, TRect(2, 0, 6, 1), src, src.BoundsRect()));
  EXPECT_EQ(Reds(shifted), (std::vector<int>{0, 0, Reds(first)[0], Reds(first)[1], Reds(first)[2], Reds(first)[3]}));

  src.SetPixel(0, 0, qRgba(255, 255, 255, 255));  // same bitmap, new pixels
  Bitmap32 changed(4, 1);
  ASSERT_TRUE(StretchDraw(changed, changed.BoundsRect(), src, src.BoundsRect()));
  EXPECT_EQ(Reds(changed), (std::vector<int>{255, 255, 255, 255}));

  Bitmap32 other = GreyRow({255, 0});
  other.Filter = TStretchFilter::Linear;
  Bitmap32 mirrored(4, 1);
  ASSERT_TRUE(StretchDraw(mirrored, mirrored.BoundsRect(), other, other.BoundsRect()));
  std::vector<int> reversed = Reds(first);
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Reds(mirrored), reversed);

  // A blended repeat blends with its own backdrop, not the first one's.
  src = GreyRow({0, 255});
  src.Filter = TStretchFilter::Linear;
  src.DrawMode = TDrawMode::Blend;
  src.MasterAlpha = 128;
  Bitmap32 dark(4, 1, 0xFF000000u), light(4, 1, 0xFFFFFFFFu);
  StretchDraw(dark, dark.BoundsRect(), src, src.BoundsRect());
  StretchDraw(light, light.BoundsRect(), src, src.BoundsRect());
  EXPECT_LT(Reds(dark)[0], Reds(light)[0]);
}

TEST(Bitmap32Transform, AffineAndProjectiveMappings) {
  Bitmap32 src(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, qRgb(x * 60, y * 60, 9));
  src.Filter = TStretchFilter::Linear;

  // The identity quadrilateral reproduces the source exactly.
  TProjectiveTransformation identity;
  identity.SrcRect = src.BoundsRect();
  identity.SetCorners(0, 0, 4, 0, 4, 4, 0, 4);
  Bitmap32 out(4, 4);
  ASSERT_TRUE(Transform(out, src, identity));
  EXPECT_EQ(out.Image(), src.Image());

  // A shift by whole pixels moves pixels without blending them.
  TAffineTransformation shift;
  shift.SrcRect = src.BoundsRect();
  shift.Translate(1, 2);
  Bitmap32 moved(4, 4);
  Transform(moved, src, shift);
  EXPECT_EQ(moved.Pixel(1, 2), src.Pixel(0, 0));
  EXPECT_EQ(moved.Pixel(3, 3), src.Pixel(2, 1));
  EXPECT_EQ(qAlpha(moved.Pixel(0, 0)), 0);

  // A quadrilateral collapsed onto a line has no inverse.
  TProjectiveTransformation flat;
  flat.SrcRect = src.BoundsRect();
  flat.SetCorners(0, 0, 4, 0, 4, 0, 0, 0);
  EXPECT_FALSE(flat.IsValid());
  EXPECT_FALSE(Transform(out, src, flat));

  TAffineTransformation fold;
  fold.Skew(1, 1);  // x' = x + y, y' = x + y
  EXPECT_FALSE(fold.IsValid());
}
