// Text layer benchmark: what one TEXT line costs on a card of 744 x 1039
// pixels (6.3 x 8.8 cm at 300 dpi). Draws a word-wrapped block of about 120
// words into a text box, a one-line title, and a 40-character text on an
// ellipse, each many times, and prints the time per call.
//
// Targets: wrapped block <= 2 ms, title <= 0.1 ms, ellipse text <= 1 ms per
// call (release build).
//
// Usage: bench_gdi_text [repetitions]

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "platform/GdiFont.h"
#include "platform/GdiText.h"
#include "platform/GdiTextCurve.h"

namespace {

double MillisPerCall(int repetitions, const std::function<void()>& call) {
  call();  // fonts and caches warm up outside the timing
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < repetitions; ++i) call();
  return double(timer.nsecsElapsed()) / 1e6 / repetitions;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

  QImage card(744, 1039, QImage::Format_RGB32);
  card.fill(Qt::white);
  QPainter painter(&card);

  GdiFont body;
  body.Name = QStringLiteral("Arial");
  body.SetSize(28);
  QString words;
  for (int i = 0; i < 120; ++i) words += QStringLiteral("word%1 ").arg(i % 17);

  GdiFont title = body;
  title.SetSize(48);
  title.Bold = true;

  TGdiTextStyle style;
  style.antialias = true;

  const double wrapped = MillisPerCall(repetitions, [&] {
    QRect box(45, 620, 654, 380);
    DrawText(painter, body, style, words, box, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
  });
  const double line = MillisPerCall(repetitions, [&] {
    QRect box(45, 45, 654, 90);
    DrawText(painter, title, style, QStringLiteral("The Title of the Card"), box,
             DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  });
  const double ellipse = MillisPerCall(repetitions, [&] {
    DrawTextOnEllipse(&painter, body, style, QStringLiteral("Around the art box, forty characters long"),
                      QRect(100, 160, 544, 440), true, true, 0, 10, 0, 0, 0, 1);
  });
  painter.end();

  std::printf("wrapped block : %.3f ms per call (target 2)\n", wrapped);
  std::printf("title line    : %.3f ms per call (target 0.1)\n", line);
  std::printf("ellipse text  : %.3f ms per call (target 1)\n", ellipse);
  return 0;
}
