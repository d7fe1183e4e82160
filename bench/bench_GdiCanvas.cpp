// Drawing speed of the canvas on a card at print resolution with 4x
// oversampling (6 x 9 cm at 300 dpi): prints milliseconds per batch.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "platform/GdiCanvas.h"

int main(int argc, char** argv) {
  // The platform plugin is chosen while QGuiApplication is constructed, so the default must be set
  // before it; a value already in the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // 6 cm at 300 dpi is 708.7, rounded to 709 pixels, so the bitmap is 2836 x 4252.
  QImage card(709 * 4, 1063 * 4, QImage::Format_RGB32);
  card.fill(Qt::white);
  GdiCanvas canvas(&card);
  QElapsedTimer timer;
  // Reads the timer without stopping it, so each later batch restarts it after its pen and brush
  // are set, which also keeps the printing out of the figure.
  auto report = [&](const char* what, int count) {
    std::printf("%-34s %8.2f ms for %d\n", what, double(timer.nsecsElapsed()) / 1e6, count);
  };

  timer.start();
  for (int i = 0; i < 200; ++i) canvas.Rectangle(i * 7, i * 11, i * 7 + 800, i * 11 + 600);
  report("rectangles 800 x 600, 1 px pen", 200);

  canvas.SetPen(TGdiPen::Cosmetic(clBlack, 12));
  timer.restart();
  for (int i = 0; i < 200; ++i) canvas.Ellipse(i * 7, i * 11, i * 7 + 800, i * 11 + 600);
  report("ellipses 800 x 600, 12 px pen", 200);

  canvas.SetPen(TGdiPen::Geometric(clBlack, 8, TPenStyle::Dot, TPenCap::Round, TPenJoin::Round));
  timer.restart();
  for (int i = 0; i < 200; ++i) {
    canvas.MoveTo(0, i * 20);
    canvas.LineTo(card.width(), i * 20 + 300);
  }
  report("dotted lines across, 8 px pen", 200);

  canvas.SetPen(TGdiPen::Cosmetic(clBlack, 1));
  canvas.SetBrushStyle(TBrushStyle::Cross);
  timer.restart();
  for (int i = 0; i < 50; ++i) canvas.Pie(0, 0, card.width(), card.height(), i * 50, 0, 0, i * 80);
  report("hatched pies over the card", 50);

  canvas.SetBrushStyle(TBrushStyle::Solid);
  canvas.SetBrushColor(RGBColor(255, 0, 0));
  timer.restart();
  for (int i = 0; i < 4; ++i) {
    canvas.SetBrushColor(RGBColor(255, i * 60, 0));
    // The seed lies in the top right corner, clear of the earlier shapes. Its colour is read
    // afresh each pass because the previous fill changed it: white first, then (255, 0, 0), then
    // (255, 60, 0).
    canvas.FloodFill(card.width() - 2, 1, canvas.Pixel(card.width() - 2, 1), TFloodFillType::Surface);
  }
  report("flood fills of the card's background", 4);
  return 0;
}
