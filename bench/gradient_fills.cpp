// Speed of the gradient fills over a whole card at print resolution with 2x
// oversampling (6 x 9 cm at 300 dpi): prints milliseconds per fill kind.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "engine/shapes/u_GradientFill.h"
#include "foundation/u_Random.h"

// Times five gradient fills one after another on a single shared card image. The run lambda
// whitens the card, times one call of the fill and prints it, so each figure is one sample with no
// warm-up or averaging, and any first-use cost lands in it.
int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // 6 cm at 300 dpi is 6 / 2.54 * 300 = 709 pixels and 9 cm is 1063; doubled, the card is 1418 x
  // 2126.
  QImage card(709 * 2, 1063 * 2, QImage::Format_RGB32);
  const TRect all(0, 0, card.width(), card.height());
  const QList<TColor> colors{RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(0, 0, 255)};
  ProgramRandom().SetSeed(1);
  QElapsedTimer timer;
  auto run = [&](const char* what, auto fill) {
    // Clearing comes before the timer starts, so it is not counted.
    card.fill(Qt::white);
    timer.start();
    fill();
    std::printf("%-36s %8.2f ms\n", what, double(timer.nsecsElapsed()) / 1e6);
  };

  run("axis, one axis", [&] {
    FillAxisGradient(card, all, {QPoint(0, 1000), QPoint(1418, 1000)}, {QPoint()}, {"#FF0000#008000#0000FF"}, {0}, 0,
                     QString(), false, clWhite);
  });
  run("axis, three axes, mode A", [&] {
    // The first point is the card's centre; the other three are the middles of its right, top and
    // left edges.
    FillAxisGradient(card, all, {QPoint(709, 1063), QPoint(1418, 1063), QPoint(709, 0), QPoint(0, 1063)},
                     {QPoint(), QPoint(), QPoint()}, {"#FF0000#0000FF", "#00FF00#000000", "#FFFFFF#808080"},
                     {0, 90, 180}, 3, QString(), false, clWhite);
  });
  run("special, star of 5 with twist", [&] {
    FillSpecialGradient(card, all, colors, QString(), 1, 0, 1, 0.5, 0, false, clWhite, 5, 5, false, QPoint());
  });
  run("noise, 5 octaves, 1 pass", [&] { FillNoiseGradient(card, all, colors, false, clWhite, 5, 1, 1); });
  run("random, pair mode with stripes", [&] {
    FillRandomColors(card, all, colors, false, false, clWhite, 100, 1, 3);
  });
  return 0;
}
