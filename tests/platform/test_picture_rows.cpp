#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Compositor.h"

// A picture given a row at a time, top to bottom, and drawn a band of the
// canvas at a time has exactly the pixels of the same picture drawn whole,
// whatever the sizes, places, scales, filters, steps and band boundaries.

namespace {

QImage RowsPicture(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb((x * 37 + y * 5) % 256, (y * 23) % 256, (x * y * 7) % 256));
  // A run of the key colour, which keying takes out.
  for (int x = 0; x < w / 2; ++x) picture.setPixel(x, h / 2, qRgb(0, 0, 0));
  return picture;
}

QImage RowsBackdrop(int w, int h) {
  QImage canvas(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.setPixel(x, y, qRgb(255 - x % 256, (40 + y) % 256, (x + y) % 256));
  return canvas;
}

// The picture's rows handed out in order; a row asked past the last fails.
TNextPictureRow RowsOf(const QImage& picture, int& given) {
  given = 0;
  return [&picture, &given](QRgb* row) {
    if (given >= picture.height()) return false;
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(given++));
    std::copy_n(from, picture.width(), row);
    return true;
  };
}

struct TRowsCase {
  int width, height;  // the picture
  TRect source, dest;
};

}  // namespace

TEST(PictureRows, DrawnInBandsAsWhole) {
  const QImage canvasBefore = RowsBackdrop(97, 61);
  const TRowsCase cases[] = {
      {37, 23, TRect(0, 0, 37, 23), TRect(5, 3, 86, 58)},      // enlarged
      {83, 71, TRect(0, 0, 83, 71), TRect(10, 9, 31, 20)},     // shrunk
      {83, 71, TRect(7, 11, 60, 70), TRect(-9, 40, 70, 95)},   // a part, past two edges
      {40, 40, TRect(3, 0, 40, 17), TRect(20, -13, 60, 27)},   // the top part, above the canvas
      {29, 13, TRect(0, 0, 29, 13), TRect(33, 21, 62, 34)},    // its own size
      {50, 9, TRect(0, 0, 50, 9), TRect(0, 0, 97, 61)},        // wide and flat over the whole canvas
      {5, 90, TRect(1, 30, 4, 89), TRect(40, 2, 41, 60)},      // one column
      {64, 64, TRect(0, 0, 64, 64), TRect(2, 30, 95, 31)},     // one row
  };
  // Bands of one row, of a few odd rows, and the program's own.
  const qint64 bands[] = {4 * 97, 7 * 4 * 97 + 3, 0};
  for (const TRowsCase& c : cases) {
    const QImage picture = RowsPicture(c.width, c.height);
    for (int f = 0; f < StretchFilterCount; ++f) {
      for (int variant = 0; variant < 5; ++variant) {
        TDrawOptions o;
        InitAlphaSpec(o.Alpha);
        InitTransformQuad(o.Quad);
        o.Filter = TStretchFilter(f);
        if (variant == 1) {
          o.Alpha.Level = 128;
          o.FlipH = true;
        }
        if (variant == 2) o.Blend = TBlendMode::Screen;
        if (variant == 3) {
          o.UseKey = true;
          o.KeyColors = {TColor(0)};
          o.KeyTolerances = {30};
          o.FlipH = true;
        }
        if (variant == 4) {
          o.UseKey = true;
          o.KeyColors = {TColor(0)};
          o.TintText = QStringLiteral("#9070A0");
          o.AdjustText = QStringLiteral("#70A0C0");
        }
        ASSERT_TRUE(RowsDrawable(o));
        SCOPED_TRACE(testing::Message() << "picture " << c.width << "x" << c.height << " to " << c.dest.Left << ","
                                        << c.dest.Top << " filter " << f << " variant " << variant);
        QImage whole = canvasBefore.copy();
        ASSERT_TRUE(DrawGraphic(whole, picture, c.source, c.dest, o));
        for (const qint64 band : bands) {
          SetComposeBandBytes(band);
          QImage banded = canvasBefore.copy();
          int given = 0;
          const TBitmapResult r = DrawGraphicRows(banded, picture.width(), picture.height(), RowsOf(picture, given),
                                                  c.source, c.dest, o);
          SetComposeBandBytes(0);
          ASSERT_TRUE(r) << r.error.toStdString();
          EXPECT_EQ(banded, whole) << "band bytes " << band;
          // Rows below the part drawn are never read.
          EXPECT_LE(given, c.source.Bottom);
        }
      }
    }
  }
}

// Steps that need more than a pixel's own value, and a source reaching past
// the picture, are refused without drawing; a row that cannot be read stops
// the drawing with an error.
TEST(PictureRows, RefusalsAndUnreadableRows) {
  const QImage picture = RowsPicture(20, 20);
  const QImage before = RowsBackdrop(30, 30);
  const auto refused = [&](const TDrawOptions& o, const TRect& source) {
    QImage canvas = before.copy();
    int given = 0;
    const TBitmapResult r = DrawGraphicRows(canvas, 20, 20, RowsOf(picture, given), source, TRect(0, 0, 30, 30), o);
    return !r && canvas == before && given == 0;
  };
  const TRect all(0, 0, 20, 20);
  const auto with = [](auto change) {
    TDrawOptions o;
    InitAlphaSpec(o.Alpha);
    change(o);
    return o;
  };
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.FlipV = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.Tile = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.SkewX = 0.2; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.UseQuad = true; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.Alpha.Angle = 90; }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) { o.MaskFile = QStringLiteral("mask.png"); }), all));
  EXPECT_TRUE(refused(with([](TDrawOptions& o) {
                        o.UseKey = true;
                        o.KeyMode = kmCenter;
                      }),
                      all));
  EXPECT_TRUE(refused(with([](TDrawOptions&) {}), TRect(-1, 0, 20, 20)));
  EXPECT_TRUE(refused(with([](TDrawOptions&) {}), TRect(0, 0, 20, 21)));

  // Rows run out at 12 of 20.
  QImage canvas = before.copy();
  int read = 0;
  const TNextPictureRow twelve = [&](QRgb* row) {
    if (read >= 12) return false;
    const QRgb* from = reinterpret_cast<const QRgb*>(picture.constScanLine(read++));
    std::copy_n(from, picture.width(), row);
    return true;
  };
  SetComposeBandBytes(4 * 30);
  const TBitmapResult r = DrawGraphicRows(canvas, 20, 20, twelve, all, TRect(0, 0, 30, 30), with([](TDrawOptions&) {}));
  SetComposeBandBytes(0);
  EXPECT_FALSE(r);
  EXPECT_NE(canvas, before);
}
