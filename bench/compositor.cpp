// Figures of the picture path: the oversample reduction of a whole card, a
// picture composited with keying and an alpha ramp, a small picture with an
// alpha channel drawn as on every card, a card's page colour laid on the
// drawing thread and filled ahead by the worker, and the card codecs (a
// card's picture encoded afresh and taken again).
// Targets: a poker card at 300 DPI with OVERSAMPLE 2 reduces in well under
// 100 ms; a 1000 x 1000 picture keyed by Lab tolerance, given an alpha ramp
// and enlarged to 2000 x 2000 composites in under 500 ms.
#include "platform/Compositor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

#include "platform/DrawBitmap.h"
#include "platform/EncodedPictures.h"
#include "platform/GdiCanvas.h"
#include "platform/ImageCodecs.h"
#include "platform/JpegEncoder.h"
#include "platform/LargeBuffers.h"

namespace {

QImage Picture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x ^ y) & 255));
  return img;
}

void Measure(const char* what, int runs, const std::function<void()>& f) {
  f();  // warm up
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < runs; ++i) f();
  std::printf("%-48s %8.2f ms\n", what, double(t.nsecsElapsed()) / 1e6 / runs);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // A 63 x 88 mm card at 300 DPI, drawn at twice that.
  const QImage big = Picture(1488, 2078);
  const QTemporaryDir dir;

  for (TStretchFilter f : {TStretchFilter::Nearest, TStretchFilter::Linear, TStretchFilter::Lanczos}) {
    const QByteArray label = "oversample 2 -> 1, " + StretchFilterName(f).toLatin1();
    Measure(label.constData(), 5, [&] {
      QImage card(744, 1039, QImage::Format_RGB32);
      TDrawOptions o;
      o.Filter = f;
      DrawGraphic(card, big, TRect(0, 0, big.width(), big.height()), TRect(0, 0, card.width(), card.height()), o);
    });
  }

  const QImage photo = Picture(1000, 1000);
  Measure("1000 x 1000 keyed, alpha ramp, linear, 2x", 5, [&] {
    QImage card(2000, 2000, QImage::Format_RGB32);
    card.fill(Qt::white);
    TDrawOptions o;
    o.UseKey = true;
    o.KeyColors = {RGBColor(0, 0, 0)};
    o.KeyTolerances = {10};
    o.Alpha.Angle = 45;
    DrawGraphic(card, photo, TRect(0, 0, 1000, 1000), TRect(0, 0, 2000, 2000), o);
  });

  // A pip with an alpha channel (clear around an opaque disc, soft at its
  // edge) drawn 256 -> 354 px on a poker card, as on every card of a deck:
  // the stretch itself is remembered, the blend is not.
  Bitmap32 pip(256, 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const double d = std::hypot(x - 127.5, y - 127.5);
      pip.SetPixel(x, y, qRgba(200, 30, 40, std::clamp(int((110 - d) * 64), 0, 255)));
    }
  QImage poker(744, 1039, QImage::Format_RGB32);
  poker.fill(qRgb(244, 240, 230));
  Measure("256 x 256 pip with alpha on a card, 354 x 354", 500, [&] {
    TDrawOptions o;
    DrawBitmap32Transformed(poker, pip, pip.BoundsRect(), TRect(200, 283, 554, 637), o);
  });

  // A poker card as the card loop starts it: its page colour, the
  // whole-card RECTANGLE and the pip, timed; the finished card then goes to
  // a writer thread that reads all of it (as the PNG encoder does) while the
  // pause stands for the rest of the card's drawing, during which the worker
  // fills the next page colour ahead. Laid here, filled ahead, or waiting
  // with the card's pixels until the RECTANGLE takes its place (and the
  // worker fills the RECTANGLE's colour ahead).
  enum class TStart { Here, Ahead, Waiting };
  const TColor background = RGBColor(244, 240, 230);
  for (const TStart mode : {TStart::Here, TStart::Ahead, TStart::Waiting}) {
    TDrawBitmap bitmap;
    bitmap.Recreate(744, 1039);
    const TColor page = RGBColor(255, 255, 255);
    double spent = 0;
    constexpr int kCards = 200;
    for (int i = 0; i < kCards; ++i) {
      std::thread writer([finished = QImage(bitmap.Image())]() mutable {
        quint64 sum = 0;
        for (int y = 0; y < finished.height(); ++y) {
          const QRgb* line = reinterpret_cast<const QRgb*>(finished.constScanLine(y));
          for (int x = 0; x < finished.width(); ++x) sum += line[x];
        }
        if (sum == 1) std::printf(" ");
        finished = QImage();
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      QElapsedTimer t;
      t.start();
      if (mode == TStart::Waiting) {
        bitmap.FillWhenUsed(page);
      } else {
        QImage filled =
            mode == TStart::Ahead ? TakeFilledImage(744, 1039, QImage::Format_RGB32, ColorToQRgb(page)) : QImage();
        if (filled.isNull()) {
          filled = NewReusedImage(744, 1039, QImage::Format_RGB32);
          filled.fill(ColorToQRgb(page));
        }
        bitmap.Image() = std::move(filled);
      }
      bitmap.State().SetPen(TGdiPen::Cosmetic(background));
      bitmap.State().SetBrush(TGdiBrush{background, TBrushStyle::Solid, QImage()});
      if (mode != TStart::Waiting || !bitmap.RectangleWhenUsed(0, 0, 744, 1039))
        bitmap.Canvas().Rectangle(0, 0, 744, 1039);
      DrawBitmap32Transformed(bitmap.Image(), pip, pip.BoundsRect(), TRect(200, 283, 554, 637), TDrawOptions());
      spent += double(t.nsecsElapsed());
      writer.join();
    }
    std::printf("%-48s %8.2f ms\n",
                mode == TStart::Here    ? "poker card start, page colour filled here"
                : mode == TStart::Ahead ? "poker card start, page colour filled ahead"
                                        : "poker card start, RECTANGLE for page colour",
                spent / 1e6 / kCards);
  }
  ReleaseReusedBuffers();

  const QImage card = Picture(744, 1039);
  const QString png = QDir(dir.path()).filePath(QStringLiteral("c.png"));
  const QString jpg = QDir(dir.path()).filePath(QStringLiteral("c.jpg"));
  const QString tif = QDir(dir.path()).filePath(QStringLiteral("c.tif"));
  const QString gif = QDir(dir.path()).filePath(QStringLiteral("c.gif"));
  // A card's picture encoded afresh, and again with its bytes kept from
  // the first time (a deck whose cards repeat).
  TPngWriteOptions level6;
  level6.compressionLevel = 6;
  Measure("card as PNG (level 6)", 5, [&] {
    ReleaseEncodedPictures();
    SavePng(card, png, level6);
  });
  Measure("card as PNG (level 6), encoded before", 5, [&] { SavePng(card, png, level6); });
  Measure("card as PDF JPEG (quality 94)", 5, [&] {
    ReleaseEncodedPictures();
    EncodeRgb32Jpeg(card, 94);
  });
  Measure("card as PDF JPEG (quality 94), encoded before", 5, [&] { EncodeRgb32Jpeg(card, 94); });
  Measure("card as JPEG (quality 90)", 5, [&] { SaveJpeg(card, jpg, TJpegWriteOptions()); });
  Measure("card as TIFF CMYK", 5, [&] { SaveBitmapAsTiff(card, tif, false, 300); });
  Measure("card as GIF (quantised, dithered)", 3, [&] { SaveGif(card, gif); });
  Measure("card PNG decoded", 5, [&] { LoadPicture(png); });
  return 0;
}
