// The poker deck built by the real program from the command line, side by
// side in one run: 1,000 cards in one process and with THREADS 2, 4 and 8,
// each to one PNG per card and to one PDF of A4 sheets of 3 x 3, then 10,000
// cards in one process to both. Prints for each the processes that built
// the cards (THREADS holds them to the processors), the wall seconds, the
// processor time per card of the program and its copies together, the peak
// memory of the whole process tree (sampled every few milliseconds) and the
// machine's load; then the time of validation alone, in this process.
// Then the decks of the benchmarks side by side, one process against
// THREADS 8 in turn, three pairs of each to PNG and to PDF: a deck of few
// cards, a deck of heavy pictures and the poker deck, with the medians of
// the wall and processor time ratios. `--write-decks FOLDER` writes those
// decks instead, each as FOLDER/<deck>-1 (one process) and FOLDER/<deck>-8
// (THREADS 8), for timing from outside; `--decks` runs those pairs alone.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

#include "PokerDeck.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_TLog.h"

namespace {

// Resident memory of every process below `root` (itself included), MiB.
double TreeRssMiB(qint64 root) {
  std::map<qint64, qint64> parent;
  std::map<qint64, double> rss;
  const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : pids) {
    bool ok = false;
    const qint64 pid = name.toLongLong(&ok);
    if (!ok) continue;
    QFile status(QStringLiteral("/proc/") + name + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("PPid:")) parent[pid] = line.mid(5).trimmed().toLongLong();
      if (line.startsWith("VmRSS:")) rss[pid] = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
  }
  double total = 0;
  for (const auto& [pid, kib] : rss) {
    for (qint64 p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
      if (p == root) {
        total += kib;
        break;
      }
    }
  }
  return total;
}

struct TRun {
  double seconds = -1;
  double cpuSeconds = 0;  // user and system time of the program and its copies
  double peakMiB = 0;
  int exitCode = -1;
  int copies = 1;  // the processes that built the cards
};

double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').first().toDouble() : 0;
}

TRun RunProgram(const QStringList& args, int threads) {
  TRun run;
  run.copies = threads;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The copies count on every processor, as on a quiet machine: the load
  // of this benchmark's own earlier runs would hold them back (the load
  // column says how quiet the machine was).
  env.insert(QStringLiteral("PLYVANE_FREE_CORES"), QString::number(QThread::idealThreadCount()));
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  const double cpuBefore = ChildrenCpuSeconds();
  QElapsedTimer timer;
  timer.start();
  p.start(QStringLiteral(PLYVANE_BINARY), args);
  if (!p.waitForStarted(10000)) return run;
  QByteArray log;
  while (!p.waitForFinished(10)) {
    run.peakMiB = std::max(run.peakMiB, TreeRssMiB(p.processId()));
    log += p.readAll();
  }
  run.seconds = timer.elapsed() / 1000.0;
  run.exitCode = p.exitCode();
  log += p.readAll();
  // The last THREADS line, if any, says how many processes built the cards.
  for (const QByteArray& line : log.split('\n')) {
    if (!line.startsWith("THREADS")) continue;
    const int at = std::max(line.indexOf(" copies of the program"), line.indexOf(" copy of the program"));
    run.copies = at < 0 ? 1 : line.left(at).split(' ').last().toInt() + (line.contains("this process and ") ? 1 : 0);
  }
  run.cpuSeconds = ChildrenCpuSeconds() - cpuBefore;
  return run;
}

void Report(const QString& what, int cards, const TRun& run) {
  if (run.exitCode != 0) {
    std::printf("%-34s FAILED (exit code %d)\n", qPrintable(what), run.exitCode);
    return;
  }
  // On a busy machine the wall time says little: the processor time of all
  // processes shows what the work costs.
  std::printf("%-34s %6d %6d %9.2f %12.2f %14.0f %6.1f\n", qPrintable(what), run.copies, cards, run.seconds,
              run.cpuSeconds * 1000.0 / cards, run.peakMiB, LoadAverage());
  std::fflush(stdout);
}

// Builds the poker deck of `cards` cards with `threads` copies (1: one
// process) to one PNG per card or to one PDF of A4 sheets of 3 x 3.
TRun BuildPoker(int cards, int threads, bool png) {
  QTemporaryDir dir;
  WritePokerDeck(dir.path(), threads > 1 ? "THREADS=" + QByteArray::number(threads) + "\n" : QByteArray(), cards);
  const QString script = dir.path() + QStringLiteral("/poker.voz");
  return RunProgram(png ? QStringList{script, QStringLiteral("/CREATEPNG"),
                                      QStringLiteral("/OUTPUT=") + dir.path() + QStringLiteral("/png/")}
                        : QStringList{script, QStringLiteral("/CREATEPDF")},
                    threads);
}

// The pictures deck: each card a large photograph (one of six JPEG files of
// 2,400 x 3,200 pixels) drawn scaled over the whole card, a large PNG with
// transparency (one of two of 2,400 x 2,400) drawn scaled over it, and its
// number, at 300 dpi. The pictures are drawn here, at bench time.
constexpr int kPictureCards = 60;
void WritePictureDeck(const QString& folder, const QByteArray& extra, int cards = kPictureCards) {
  QRandomGenerator random(92);
  for (int i = 0; i < 6; ++i) {
    QImage photo(2400, 3200, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 2400, 3200);
    sky.setColorAt(0, QColor::fromHsv(i * 60, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((i * 60 + 150) % 360, 200, 90));
    p.fillRect(photo.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < 400; ++k) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor::fromHsv(random.bounded(360), 40 + random.bounded(200), 60 + random.bounded(196),
                                 60 + random.bounded(160)));
      p.drawEllipse(QPointF(random.bounded(2400), random.bounded(3200)), 20 + random.bounded(240),
                    20 + random.bounded(240));
    }
    p.end();
    // Grain, as a photograph has: what makes a JPEG heavy to decode.
    for (int y = 0; y < photo.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
      for (int x = 0; x < photo.width(); ++x) {
        const int g = int(random.bounded(24)) - 12;
        const QRgb c = line[x];
        line[x] =
            qRgb(std::clamp(qRed(c) + g, 0, 255), std::clamp(qGreen(c) + g, 0, 255), std::clamp(qBlue(c) + g, 0, 255));
      }
    }
    photo.save(folder + QStringLiteral("/photo%1.jpg").arg(i + 1), "JPEG", 90);
  }
  for (int i = 0; i < 2; ++i) {
    QImage badge(2400, 2400, QImage::Format_ARGB32);
    badge.fill(Qt::transparent);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(1200, 1200, 1150);
    glow.setColorAt(0, QColor(255, 255, 255, 230));
    glow.setColorAt(0.7, QColor::fromHsv(200 + i * 100, 180, 220, 160));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(glow);
    p.setPen(QPen(QColor(20, 20, 20, 200), 40));
    p.drawEllipse(QRectF(100, 100, 2200, 2200));
    p.end();
    badge.save(folder + QStringLiteral("/badge%1.png").arg(i + 1));
  }
  QFile csv(folder + QStringLiteral("/pictures.csv"));
  csv.open(QIODevice::WriteOnly);
  QTextStream out(&csv);
  out << "Photo,Badge,Number\n";
  for (int i = 0; i < cards; ++i)
    out << "photo" << (i % 6 + 1) << ".jpg,badge" << (i % 2 + 1) << ".png," << i + 1 << '\n';
  csv.close();
  QFile script(folder + QStringLiteral("/pictures.voz"));
  script.open(QIODevice::WriteOnly);
  script.write(
      QByteArray("LINK=pictures.csv\n"
                 "CARDSIZE=6.35,8.89\n"
                 "DPI=300\n"
                 "PAGE=21,29.7,PORTRAIT,HV\n" +
                 extra +
                 "IMAGE=1-{(Number)},[Photo],0,0,6.35,8.89\n"
                 "IMAGE=1-{(Number)},[Badge],0.9,2.2,4.5,4.5\n"
                 "FONT=Arial,24,B,#FFFFFF\n"
                 "TEXT=1-{(Number)},[Number],0.3,0.3,2,1.2,LEFT,CENTER\n"));
}

// The decks every build is weighed on: `write` writes one into a folder,
// with THREADS `threads` (1: none).
struct TBenchDeck {
  const char* name;
  const char* script;
  int cards;
  std::function<void(const QString&, int)> write;
};

QByteArray ThreadsLine(int threads) {
  return threads > 1 ? "THREADS=" + QByteArray::number(threads) + "\n" : QByteArray();
}

std::vector<TBenchDeck> BenchDecks() {
  constexpr int kFewCards = 40;
  return {
      {"few cards", "poker.voz", kFewCards,
       [](const QString& folder, int threads) { WritePokerDeck(folder, ThreadsLine(threads), kFewCards); }},
      {"pictures", "pictures.voz", kPictureCards,
       [](const QString& folder, int threads) { WritePictureDeck(folder, ThreadsLine(threads)); }},
      {"poker", "poker.voz", kCards,
       [](const QString& folder, int threads) { WritePokerDeck(folder, ThreadsLine(threads)); }},
      // A thousand cards of pictures: each photograph and badge is decoded
      // once in every process and drawn on many cards.
      {"1,000 pictures", "pictures.voz", kCards,
       [](const QString& folder, int threads) { WritePictureDeck(folder, ThreadsLine(threads), kCards); }},
  };
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Each deck built by one process and by THREADS 8 in turn, three pairs, to
// one PNG per card and to a PDF: the medians and the ratios pair by pair.
void CompareDecks() {
  constexpr int kPairs = 3;
  std::printf("\n%-26s %10s %10s %11s %10s %6s\n", "deck, THREADS 8 vs one", "one wall", "T8 wall", "wall ratio",
              "CPU ratio", "load");
  for (const TBenchDeck& deck : BenchDecks()) {
    QTemporaryDir one, eight;
    deck.write(one.path(), 1);
    deck.write(eight.path(), 8);
    for (const bool png : {true, false}) {
      std::vector<double> wallOne, wallEight, wallRatio, cpuRatio;
      bool failed = false;
      for (int i = 0; i < kPairs && !failed; ++i) {
        TRun runs[2];
        for (int k = 0; k < 2; ++k) {
          const QString dir = k == 0 ? one.path() : eight.path();
          const QString script = dir + u'/' + QLatin1String(deck.script);
          runs[k] = RunProgram(png ? QStringList{script, QStringLiteral("/CREATEPNG"),
                                                 QStringLiteral("/OUTPUT=") + dir + QStringLiteral("/png/")}
                                   : QStringList{script, QStringLiteral("/CREATEPDF")},
                               k == 0 ? 1 : 8);
          failed = failed || runs[k].exitCode != 0;
        }
        wallOne.push_back(runs[0].seconds);
        wallEight.push_back(runs[1].seconds);
        wallRatio.push_back(runs[1].seconds / runs[0].seconds);
        cpuRatio.push_back(runs[1].cpuSeconds / runs[0].cpuSeconds);
      }
      const QString what = QLatin1String(deck.name) + (png ? QStringLiteral(", PNG") : QStringLiteral(", PDF"));
      if (failed) {
        std::printf("%-26s FAILED\n", qPrintable(what));
        continue;
      }
      std::printf("%-26s %10.2f %10.2f %11.3f %10.3f %6.1f\n", qPrintable(what), Median(wallOne), Median(wallEight),
                  Median(wallRatio), Median(cpuRatio), LoadAverage());
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 3 && QByteArray(argv[1]) == "--write-decks") {
    for (const TBenchDeck& deck : BenchDecks()) {
      for (const int threads : {1, 8}) {
        const QString folder = QString::fromLocal8Bit(argv[2]) + u'/' +
                               QString::fromLatin1(deck.name).replace(u' ', u'-') + u'-' + QString::number(threads);
        if (!QDir().mkpath(folder)) return 1;
        deck.write(folder, threads);
      }
    }
    return 0;
  }
  // `--decks`: the decks side by side only.
  if (argc == 2 && QByteArray(argv[1]) == "--decks") {
    CompareDecks();
    return 0;
  }
  QTemporaryDir single;
  WritePokerDeck(single.path());
  const QString plain = single.path() + QStringLiteral("/poker.voz");

  // Side by side in one run: one process and THREADS 2, 4 and 8 for both
  // outputs of the 1,000-card deck, then one process at 10,000 cards.
  std::printf("%-34s %6s %6s %9s %12s %14s %6s\n", "build", "procs", "cards", "wall s", "CPU ms/card",
              "peak MiB (all)", "load");
  for (const bool png : {true, false}) {
    for (const int threads : {1, 2, 4, 8}) {
      const QString what = (threads > 1 ? QStringLiteral("THREADS %1").arg(threads) : QStringLiteral("one process")) +
                           (png ? QStringLiteral(", one PNG per card") : QStringLiteral(", PDF of 3 x 3 sheets"));
      Report(what, kCards, BuildPoker(kCards, threads, png));
    }
  }
  constexpr int kLargeDeck = 10 * kCards;
  Report(QStringLiteral("one process, one PNG per card"), kLargeDeck, BuildPoker(kLargeDeck, 1, true));
  Report(QStringLiteral("one process, PDF of 3 x 3 sheets"), kLargeDeck, BuildPoker(kLargeDeck, 1, false));

  // Validation alone, in this process: the script read, the CSV linked and
  // every line checked.
  TDMBase dmBase(TDMBaseMode::Detached);
  TLog log;
  TEngine engine(&log);
  QString text;
  ReadTextFile(plain, text);
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<TDeck> deck = TDeck::CreateNew();
    deck->SetFileName(plain);
    deck->SetWorkFolder(single.path());
    QElapsedTimer timer;
    timer.start();
    engine.ValidateDeck(*deck, text);
    best = std::min(best, timer.elapsed() / 1000.0);
    if (!deck->Validated) {
      std::printf("validation: FAILED\n%s\n", log.GetText().toLocal8Bit().constData());
      return 1;
    }
  }
  std::printf("validation alone: %.3f s (best of 5)\n", best);
  CompareDecks();
  return 0;
}
