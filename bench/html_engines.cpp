// HTML engines benchmark: milliseconds per card for each engine, rendering
// an HTML text of a title, a coloured box, a bold and an italic span and a
// short paragraph into a card of 744 x 1039 pixels (6.3 x 8.8 cm at 300 dpi).
// The browser engines start Chromium once per card, which dominates them.
//
// Usage: bench_html_engines [cards for engines 0 and 1] [cards for engines 2 and 3]

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "engine/textimage/html/u_HtmlRender.h"

namespace {

const char* const kDocument =
    "<body bgcolor=\"#FFFFFF\"><div style=\"font:bold 20px Arial;text-align:center\">Fire Drake</div>"
    "<div style=\"background-color:#C0E0C0;height:40px\"></div>"
    "<p style=\"font:9px Arial\">When it enters, deal <b>3 damage</b> to each <i>other</i> creature. "
    "<span style=\"color:#C00000\">Burning</span> creatures lose their abilities until your next turn.</p></body>";

double MillisPerCard(int cards, const std::function<void()>& card) {
  card();
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < cards; ++i) card();
  return double(timer.nsecsElapsed()) / 1e6 / cards;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int fast = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
  const int slow = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("card.html"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return 1;
  f.write(kDocument);
  f.close();

  QImage card(744, 1039, QImage::Format_RGB32);
  THtmlRender r;
  r.Target = &card;
  r.DestRect = TRect(0, 0, 744, 1039);
  r.PageWidth = 744;
  r.PageHeight = 1039;
  r.Dpi = 300;
  InitAlphaSpec(r.Options.Alpha);

  struct Engine {
    const char* name;
    int cards;
    std::function<void()> run;
  } engines[] = {
      {"0 rich text (QTextDocument)", fast,
       [&] {
         r.Source = file;
         RenderRichText(r);
       }},
      {"1 internal (litehtml)", fast,
       [&] {
         r.Source = QString::fromLatin1(kDocument);
         RenderHtmlInternal(r);
       }},
      {"2 browser (Chromium, text)", slow,
       [&] {
         r.Source = QString::fromLatin1(kDocument);
         r.LoadMode = 1;
         RenderHtmlExplorer(r);
         r.LoadMode = 0;
       }},
      {"3 Chrome (Chromium, file)", slow,
       [&] {
         r.Source = file;
         RenderHtmlChrome(r);
       }},
  };
  for (const Engine& e : engines) {
    if (e.name[0] >= '2' && HtmlBrowserProgram().isEmpty()) {
      std::printf("engine %-30s  Chromium not installed\n", e.name);
      continue;
    }
    std::printf("engine %-30s %9.1f ms per card (%d cards)\n", e.name,
                MillisPerCard(e.cards,
                              [&] {
                                card.fill(Qt::white);
                                e.run();
                              }),
                e.cards);
  }
  return 0;
}
