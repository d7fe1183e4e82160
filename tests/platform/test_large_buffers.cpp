// Buffers filled at once after they are made: on 2 MB boundaries from their
// large-buffer size on, and otherwise the same as Qt's and the C library's.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/DrawBitmap.h"
#include "platform/LargeBuffers.h"

namespace {

bool OnHugePageBoundary(const void* data) {
  return reinterpret_cast<std::uintptr_t>(data) % kLargeBufferBytes == 0;
}

struct TImageCase {
  int width;
  int height;
  QImage::Format format;
  bool large;
};

TEST(LargeBuffers, AnImageHasQtsLinesAndItsPixelsStartOnAHugePageWhenLarge) {
  const TImageCase cases[] = {
      {1, 1, QImage::Format_RGB32, false},                     // one pixel
      {100, 100, QImage::Format_ARGB32, false},                // an icon
      {723, 724, QImage::Format_RGB32, false},                 // just under 2 MB
      {1000, 1000, QImage::Format_RGB32, true},                // a 300 dpi card's size
      {1001, 700, QImage::Format_RGB888, true},                // lines padded to whole words
      {2049, 1024, QImage::Format_Grayscale8, true},           // one byte a pixel
      {3, 200000, QImage::Format_ARGB32_Premultiplied, true},  // a tall strip
  };
  // Both makers; a reused buffer is a large buffer too.
  for (const auto make : {&NewLargeImage, &NewReusedImage})
    for (const TImageCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << int(c.format)
                                      << (make == &NewReusedImage ? " reused" : ""));
      const QImage plain(c.width, c.height, c.format);
      QImage image = make(c.width, c.height, c.format);
      ASSERT_FALSE(image.isNull());
      EXPECT_EQ(image.size(), plain.size());
      EXPECT_EQ(image.format(), plain.format());
      EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine());
      if (c.large) {
        EXPECT_TRUE(OnHugePageBoundary(image.constBits()));
      }
      // Drawn on like any image; a copy written to leaves it as it was.
      image.fill(QColor(90, 90, 90));
      QImage copy = image;
      copy.setPixelColor(0, 0, QColor(160, 160, 160));
      EXPECT_EQ(image.pixelColor(0, 0), QColor(90, 90, 90));
      EXPECT_EQ(image.pixelColor(c.width - 1, c.height - 1), QColor(90, 90, 90));
      EXPECT_EQ(copy.pixelColor(0, 0), QColor(160, 160, 160));
    }
}

TEST(LargeBuffers, ImpossibleImagesAreNullAsQtsAre) {
  EXPECT_TRUE(NewLargeImage(0, 10, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(NewLargeImage(10, -1, QImage::Format_RGB32).isNull());
  EXPECT_TRUE(NewLargeImage(10, 10, QImage::Format_Invalid).isNull());
}

TEST(LargeBuffers, ABufferIsZeroedAndStartsOnAHugePageWhenLarge) {
  const struct {
    std::size_t bytes;
    bool large;
  } cases[] = {{0, false},
               {1, false},
               {kLargeBufferBytes - 1, false},
               {kLargeBufferBytes, true},
               {5 * kLargeBufferBytes + 123, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const TLargeBuffer buffer = NewLargeBuffer(c.bytes);
    ASSERT_TRUE(buffer);
    if (c.large) {
      EXPECT_TRUE(OnHugePageBoundary(buffer.get()));
    }
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < c.bytes; ++i) nonZero += buffer[i] != 0;
    EXPECT_EQ(nonZero, 0u);
  }
}

// The buffer of the last image of a size to be let go, by whichever thread,
// goes to the next image of that size; one still held, or of another size,
// does not.
TEST(LargeBuffers, AReusedImageTakesTheBufferTheLastImageOfItsSizeHandedBack) {
  ReleaseReusedBuffers();
  const QImage::Format rgb = QImage::Format_RGB32;
  QImage first = NewReusedImage(744, 1039, rgb);
  QImage second = NewReusedImage(744, 1039, rgb);
  const uchar* firstPixels = first.constBits();
  const uchar* secondPixels = second.constBits();
  EXPECT_NE(firstPixels, secondPixels);
  QImage copy = second;
  second = QImage();
  copy = QImage();
  // The first is let go last, on another thread.
  std::thread([image = std::move(first)]() mutable { image = QImage(); }).join();
  const QImage wider = NewReusedImage(745, 1039, rgb);
  EXPECT_NE(wider.constBits(), firstPixels);
  EXPECT_NE(wider.constBits(), secondPixels);
  QImage again = NewReusedImage(744, 1039, rgb);
  EXPECT_EQ(again.constBits(), firstPixels);
  const QImage other = NewReusedImage(744, 1039, rgb);
  EXPECT_EQ(other.constBits(), secondPixels);
  // Both are held now: the next of the size has a buffer of its own.
  const QImage third = NewReusedImage(744, 1039, rgb);
  EXPECT_NE(third.constBits(), firstPixels);
  EXPECT_NE(third.constBits(), secondPixels);
  // Drawn on like any image.
  again.fill(QColor(10, 20, 30));
  EXPECT_EQ(again.pixelColor(743, 1038), QColor(10, 20, 30));
}

// An image filled alike until the worker has one ready (a call while it
// fills finds none and asks again); null after two seconds.
QImage FilledAhead(int width, int height, QImage::Format format, uint pixel) {
  for (int wait = 0; wait < 2000; ++wait) {
    QImage image = TakeFilledImage(width, height, format, pixel);
    if (!image.isNull()) return image;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return QImage();
}

bool EveryPixelIs(const QImage& image, QRgb pixel) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != pixel) return false;
  return true;
}

// A card's page colour is filled ahead on another thread: each image asked
// for is filled as QImage::fill fills it, with Qt's layout, once the worker
// has one of that size, format and colour ready; one of another colour, an
// image too small to wait, and the first after ReleaseReusedBuffers are not.
TEST(LargeBuffers, AFilledImageIsFilledAheadForTheNextOfTheSameSizeAndColour) {
  ReleaseReusedBuffers();
  const QImage::Format rgb = QImage::Format_RGB32;
  const uint paper = qRgb(244, 240, 230), ink = qRgb(20, 30, 40);
  EXPECT_TRUE(TakeFilledImage(744, 1039, rgb, paper).isNull());
  QImage first = FilledAhead(744, 1039, rgb, paper);
  ASSERT_FALSE(first.isNull());
  const QImage plain(744, 1039, rgb);
  EXPECT_EQ(first.bytesPerLine(), plain.bytesPerLine());
  EXPECT_EQ(first.format(), rgb);
  EXPECT_TRUE(OnHugePageBoundary(first.constBits()));
  EXPECT_TRUE(EveryPixelIs(first, paper));
  // The next one was asked for by the last call: drawn on, this one is not it.
  first.fill(ink);
  const QImage second = FilledAhead(744, 1039, rgb, paper);
  ASSERT_FALSE(second.isNull());
  EXPECT_NE(second.constBits(), first.constBits());
  EXPECT_TRUE(EveryPixelIs(second, paper));
  EXPECT_TRUE(EveryPixelIs(first, ink));
  // Another colour: the one ready, if any, is of the old colour.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(TakeFilledImage(744, 1039, rgb, ink).isNull());
  const QImage inked = FilledAhead(744, 1039, rgb, ink);
  ASSERT_FALSE(inked.isNull());
  EXPECT_TRUE(EveryPixelIs(inked, ink));
  // Two colours in turn, as a page colour and a background of another on
  // every card: the worker is not set to fill what would be thrown away.
  // The ink asked for last is filled, however long a loaded machine keeps
  // the worker waiting.
  for (int wait = 0; wait < 10000 && FillAheadBusy(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(FillAheadBusy());
  const quint64 before = ImagesFilledAhead();
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(TakeFilledImage(744, 1039, rgb, i % 2 ? ink : paper).isNull());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(ImagesFilledAhead(), before);
  // Of another size, or held back by its format.
  const QImage wide = FilledAhead(1000, 1000, QImage::Format_ARGB32, 0x80102030u);
  ASSERT_FALSE(wide.isNull());
  EXPECT_EQ(wide.size(), QSize(1000, 1000));
  EXPECT_TRUE(EveryPixelIs(wide, 0x80102030u));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(TakeFilledImage(100, 100, rgb, paper).isNull());
  EXPECT_TRUE(TakeFilledImage(10, 10, QImage::Format_Indexed8, 0).isNull());
  // Released: nothing waits filled, not even one being filled meanwhile.
  TakeFilledImage(744, 1039, rgb, paper);
  ReleaseReusedBuffers();
  EXPECT_TRUE(TakeFilledImage(744, 1039, rgb, paper).isNull());
  ReleaseReusedBuffers();
}

// A card of 300 dpi is drawn on large-buffer memory, white to begin with.
TEST(LargeBuffers, ADrawingBitmapOfACardsSizeIsWhiteOnHugePages) {
  TDrawBitmap bitmap;
  bitmap.Recreate(750, 1050);
  ASSERT_EQ(bitmap.Image().size(), QSize(750, 1050));
  EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB32);
  EXPECT_TRUE(OnHugePageBoundary(bitmap.Image().constBits()));
  EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(bitmap.Image().pixel(749, 1049), qRgb(255, 255, 255));
}

// A bitmap filled anew lets its old pixels go before it makes new ones, so
// that a card's bitmap is never held twice: the new pixels take the very
// buffer the old ones handed back. The colours differ, so that no fill is
// made ahead to take that buffer first.
TEST(LargeBuffers, ABitmapFilledAnewTakesTheBufferOfItsOldPixels) {
  ReleaseReusedBuffers();
  TDrawBitmap bitmap;
  bitmap.Recreate(750, 1050);
  bitmap.Image().setDotsPerMeterX(11811);
  bitmap.FillWhenUsed(RGBColor(255, 0, 0));
  const uchar* first = bitmap.Image().constBits();
  bitmap.FillWhenUsed(RGBColor(0, 0, 255));
  EXPECT_EQ(bitmap.Image().constBits(), first);
  EXPECT_EQ(bitmap.Image().pixel(749, 1049), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.Image().dotsPerMeterX(), 11811);
  ReleaseReusedBuffers();
}

// A bitmap made when used has its size at once and its pixels at the first
// use: white, then what was painted on it while it waited, in order, with
// the canvas state those paints left. Past a few waiting paints it is made.
TEST(LargeBuffers, ABitmapMadeWhenUsedPaintsWhatWaitedInOrder) {
  TDrawBitmap bitmap;
  bitmap.RecreateWhenUsed(40, 30, 8);
  EXPECT_FALSE(bitmap.IsMade());
  EXPECT_FALSE(bitmap.IsEmpty());
  EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(40, 30));
  const auto fill = [](TColor color, int width) {
    return [color, width](TDrawBitmap& b) {
      b.Canvas().SetBrush(TGdiBrush{color, TBrushStyle::Solid, QImage()});
      b.Canvas().FillRect(0, 0, width, 10);
    };
  };
  bitmap.PaintWhenUsed(fill(RGBColor(255, 0, 0), 20));
  bitmap.PaintWhenUsed(fill(RGBColor(0, 255, 0), 10));  // over its left half
  EXPECT_FALSE(bitmap.IsMade());
  EXPECT_EQ(bitmap.Image().pixel(5, 5) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(bitmap.Image().pixel(15, 5) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(bitmap.Image().pixel(30, 20) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(bitmap.Canvas().Brush().color, RGBColor(0, 255, 0));
  EXPECT_EQ(bitmap.Depth, 8);

  TDrawBitmap many;
  many.RecreateWhenUsed(40, 30);
  int paints = 0;
  while (!many.IsMade() && paints < 100) {
    many.PaintWhenUsed(fill(RGBColor(255, 0, 0), 20));
    ++paints;
  }
  EXPECT_LE(paints, 10);
}

// A whole fill waits with the pixels: the state set meanwhile stays, a
// rectangle that covers the bitmap in one colour takes the fill's place, and
// the pixels are made at the first use in that colour with the density and
// texts the bitmap had. Paints already waiting run before it.
TEST(LargeBuffers, AWaitingFillIsTakenByARectangleThatCoversTheBitmap) {
  const TColor page = RGBColor(255, 0, 0), background = RGBColor(244, 240, 230);
  TDrawBitmap bitmap;
  bitmap.Recreate(60, 40);
  bitmap.Image().setDotsPerMeterX(11811);
  bitmap.Image().setText(QStringLiteral("Card"), QStringLiteral("7"));
  bitmap.FillWhenUsed(page);
  EXPECT_FALSE(bitmap.IsMade());
  EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(60, 40));
  bitmap.State().SetPen(TGdiPen::Cosmetic(background));
  bitmap.State().SetBrush(TGdiBrush{background, TBrushStyle::Solid, QImage()});
  EXPECT_FALSE(bitmap.RectangleWhenUsed(0, 0, 59, 40));  // a column short
  EXPECT_TRUE(bitmap.RectangleWhenUsed(0, 0, 60, 40));
  EXPECT_FALSE(bitmap.IsMade());
  const QImage made = bitmap.Image();
  EXPECT_EQ(made.format(), QImage::Format_RGB32);
  EXPECT_EQ(made.pixel(0, 0), ColorToQRgb(background));
  EXPECT_EQ(made.pixel(59, 39), ColorToQRgb(background));
  EXPECT_EQ(made.dotsPerMeterX(), 11811);
  EXPECT_EQ(made.text(QStringLiteral("Card")), QStringLiteral("7"));
  EXPECT_EQ(bitmap.Canvas().Pen().color, background);
  // Made: a rectangle is drawn, not waited for.
  EXPECT_FALSE(bitmap.RectangleWhenUsed(0, 0, 60, 40));

  // Without a rectangle the pixels take the waiting fill.
  bitmap.FillWhenUsed(page);
  EXPECT_EQ(bitmap.Image().pixel(30, 20), ColorToQRgb(page));

  // Paints waiting before the fill run first and leave their state.
  TDrawBitmap canvas;
  canvas.RecreateWhenUsed(40, 30);
  canvas.PaintWhenUsed([](TDrawBitmap& b) { b.Canvas().SetBrushColor(RGBColor(0, 0, 255)); });
  canvas.FillWhenUsed(page);
  EXPECT_EQ(canvas.State().Brush().color, RGBColor(0, 0, 255));
  EXPECT_EQ(canvas.Image().pixel(39, 29), ColorToQRgb(page));

  // A bitmap of no size stays empty.
  TDrawBitmap empty;
  empty.FillWhenUsed(page);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
