// A 1,000-card poker deck linked to a CSV file, at 300 dpi: each card has a
// background, a rounded panel, a circle, a line, a star, three texts and
// one scaled image. Timed from the script to one PNG per card, and from the
// script to a PDF, in this process; prints cards per second and peak memory,
// and what one card's PNG costs with our encoder and with libpng's own.
#include <png.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include "PokerDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_ScriptRun.h"
#include "output/u_TBuildOutputs.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

namespace {

// Peak resident memory of this process in MiB (VmHWM).
double PeakRssMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

// Milliseconds per PNG of one card and the file's size, best of a few runs,
// with the settings of the program's PNG files.
void ReportPngEncoder(const char* what, const QImage& card, bool ours) {
  TPngWriteOptions options;
  options.dpi = 300;
  options.compressionLevel = 6;
  options.filters = PNG_FILTER_SUB;  // the filter of PNG files written without PNGCOMP
  double best = 1e9;
  QByteArray bytes;
  for (int i = 0; i < 10; ++i) {
    QElapsedTimer timer;
    timer.start();
    if (ours ? !EncodePng(card, options, bytes) : !imagecodecs::EncodePngWithLibpng(card, options, bytes, nullptr))
      return;
    best = std::min(best, timer.nsecsElapsed() / 1e6);
  }
  std::printf("one card to PNG, %s: %.1f ms, %.0f KiB\n", what, best, bytes.size() / 1024.0);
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
  WritePokerDeck(dir.path());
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
    const TSaveImagesResult saved = SaveImages(run.Deck->OwnLine(), request, nullptr);
    const double total = timer.elapsed() / 1000.0;
    std::printf("script to PNG: %d cards (%lld files) in %.2f s (build %.2f s): %.1f cards/s\n", kCards,
                qlonglong(saved.Files.size()), total, build, kCards / total);
    const QImage card = StoredCardImage(*run.Deck, 1).convertToFormat(QImage::Format_ARGB32);
    ReportPngEncoder("libdeflate", card, true);
    ReportPngEncoder("libpng and zlib", card, false);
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
    const bool ok = SaveDeckToPdf(run.Deck->OwnLine(), dir.path() + QStringLiteral("/poker.pdf"), request, &log);
    const double total = timer.elapsed() / 1000.0;
    std::printf("script to PDF: %d cards in %.2f s (build %.2f s, %s, %.1f MiB): %.1f cards/s\n", kCards, total, build,
                ok ? "written" : "FAILED", QFileInfo(dir.path() + QStringLiteral("/poker.pdf")).size() / 1048576.0,
                kCards / total);
  }
  std::printf("peak memory (VmHWM): %.0f MiB\n", PeakRssMiB());
  return 0;
}
