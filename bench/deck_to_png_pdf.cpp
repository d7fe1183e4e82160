// A 1,000-card poker deck linked to a CSV file, at 300 dpi: each card has a
// background, a rounded panel, a circle, a line, a star, three texts and
// one scaled image. Timed from the script to one PNG per card, and from the
// script to a PDF, in this process; prints cards per second and peak memory.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "output/u_ScriptRun.h"
#include "output/u_ImageFiles.h"
#include "output/u_TBuildOutputs.h"

namespace {

constexpr int kCards = 1000;

// Peak resident memory of this process in MiB (VmHWM).
double PeakRssMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

void WriteDeck(const QString& folder) {
  QFile csv(folder + QStringLiteral("/poker.csv"));
  csv.open(QIODevice::WriteOnly);
  QTextStream out(&csv);
  out << "Rank,Suit,Color,Value\n";
  static const char* const kRanks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  static const char* const kSuits[] = {"Spades", "Hearts", "Diamonds", "Clubs"};
  static const char* const kColors[] = {"#202020", "#C02020", "#C02020", "#202020"};
  for (int i = 0; i < kCards; ++i) {
    const int suit = (i / 13) % 4;
    out << kRanks[i % 13] << ',' << kSuits[suit] << ',' << kColors[suit] << ',' << (i % 13 + 1) << '\n';
  }
  csv.close();

  QImage pip(256, 256, QImage::Format_ARGB32);
  pip.fill(Qt::transparent);
  {
    QPainter p(&pip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 90, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(16, 16, 224, 224));
    p.setBrush(QColor(240, 200, 60));
    p.drawEllipse(QRectF(80, 80, 96, 96));
  }
  pip.save(folder + QStringLiteral("/pip.png"));

  QFile script(folder + QStringLiteral("/poker.voz"));
  script.open(QIODevice::WriteOnly);
  script.write(
      "LINK=poker.csv\n"
      "CARDSIZE=6.35,8.89\n"
      "DPI=300\n"
      "PAGE=21,29.7,PORTRAIT,HV\n"
      "BACKGROUND=1-{(Rank)},#F4F0E6\n"
      "ROUNDRECT=1-{(Rank)},0.3,0.3,5.75,8.29,#FFFFFF,[Color],1%,10,10\n"
      "CIRCLE=1-{(Rank)},4.6,0.5,1.2,1.2,[Color],#000000,1%\n"
      "LINE=1-{(Rank)},0.6,6.9,5.75,6.9,#808080,1%\n"
      "STAR=1-{(Rank)},0.5,7.3,1,1,5,0,50,#FFD700,#303030,1%\n"
      "IMAGE=1-{(Rank)},pip.png,1.7,2.4,3,3\n"
      "FONT=Arial,20,B,[Color]\n"
      "TEXT=1-{(Rank)},[Rank],0.5,0.5,2,1.2,LEFT,CENTER\n"
      "FONT=Arial,12,,#000000\n"
      "TEXT=1-{(Rank)},[Suit],0.6,7,5.1,0.8,CENTER,CENTER\n"
      "FONT=Arial,10,I,#404040\n"
      "TEXT=1-{(Rank)},value [Value],2,7.8,4,0.6,RIGHT,CENTER\n");
}

// Validates and builds the deck; the seconds it took, or -1.
double Build(const QString& script, TLog& log, TScriptRun& run) {
  QElapsedTimer timer;
  timer.start();
  if (ValidateAndBuild(script, TScriptRunOptions(), log, run) != TScriptRunResult::Built) return -1;
  return timer.elapsed() / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForBatchRuns();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  TDMBase dmBase(TDMBaseMode::Detached);
  QTemporaryDir dir;
  WriteDeck(dir.path());
  const QString script = dir.path() + QStringLiteral("/poker.voz");
  TLog log;

  {
    TScriptRun run;
    QElapsedTimer timer;
    timer.start();
    const double build = Build(script, log, run);
    if (build < 0) {
      std::fprintf(stderr, "the deck did not build:\n%s\n", log.GetText().toLocal8Bit().constData());
      return 1;
    }
    TSaveImagesRequest request;
    request.Path = script;
    request.Format = TImageFormat::Png;
    request.OutputFolder = dir.path() + QStringLiteral("/png");
    const TSaveImagesResult saved = SaveImages(*run.Deck, request, nullptr);
    const double total = timer.elapsed() / 1000.0;
    std::printf("script to PNG: %d cards (%lld files) in %.2f s (build %.2f s): %.1f cards/s\n", kCards,
                qlonglong(saved.Files.size()), total, build, kCards / total);
  }
  {
    TScriptRun run;
    QElapsedTimer timer;
    timer.start();
    const double build = Build(script, log, run);
    if (build < 0) return 1;
    TPdfRequest request;
    request.Title = QStringLiteral("poker");
    request.JpegImages = DMBase().PdfJpeg;  // the program's default: JPEG card images
    const bool ok = SaveDeckToPdf(*run.Deck, dir.path() + QStringLiteral("/poker.pdf"), request, &log);
    const double total = timer.elapsed() / 1000.0;
    std::printf("script to PDF: %d cards in %.2f s (build %.2f s, %s, %.1f MiB): %.1f cards/s\n", kCards, total, build,
                ok ? "written" : "FAILED", QFileInfo(dir.path() + QStringLiteral("/poker.pdf")).size() / 1048576.0,
                kCards / total);
  }
  std::printf("peak memory (VmHWM): %.0f MiB\n", PeakRssMiB());
  return 0;
}
