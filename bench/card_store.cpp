// Card store benchmark: stores 1,000 cards of 744 x 1039 pixels (a 6.3 x 8.8 cm
// card at 300 dpi) in each back end and reads them all back by card number.
// Prints the time per card (store + read) and the peak memory of the process.
//
// Targets: memory store <= 3 ms per card, disk store <= 15 ms per card, and
// 1,000 stored cards well under 1 GB of memory.
//
// Usage: bench_card_store [card count]

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "deck/u_DMData.h"

namespace {

constexpr int kWidth = 744;
constexpr int kHeight = 1039;

// A card as a script draws it: a dark border with a rounded frame, a title
// bar, an art box with a gradient and shapes, and a text box with lines of
// antialiased text. Colours and text change from card to card.
QImage DrawCard(int n, QImage::Format format) {
  QImage img(kWidth, kHeight, QImage::Format_ARGB32);
  QPainter p(&img);
  const QColor base = QColor::fromHsv((n * 37) % 360, 90, 230);
  p.fillRect(img.rect(), QColor(20, 20, 20));
  p.setBrush(base);
  p.setPen(QPen(Qt::black, 6));
  p.drawRoundedRect(18, 18, kWidth - 36, kHeight - 36, 30, 30);
  p.setBrush(base.darker(130));
  p.setPen(QPen(Qt::white, 3));
  p.drawRect(45, 45, kWidth - 90, 90);
  QLinearGradient g(0, 160, 0, 600);
  g.setColorAt(0, base.lighter(150));
  g.setColorAt(1, base.darker(200));
  p.setBrush(g);
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(45, 160, kWidth - 90, 440);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(QColor::fromHsv((n * 53 + i * 60) % 360, 200, 200));
    p.drawEllipse(80 + i * 95, 250 + (i % 2) * 120, 90, 90);
    const QPoint tri[3] = {QPoint(100 + i * 95, 560), QPoint(140 + i * 95, 480), QPoint(180 + i * 95, 560)};
    p.drawPolygon(tri, 3);
  }
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(44);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(45, 45, kWidth - 90, 90), Qt::AlignCenter, QStringLiteral("Card %1").arg(n));
  f.setPixelSize(20);
  f.setBold(false);
  p.setFont(f);
  p.setPen(Qt::black);
  p.setBrush(QColor(250, 245, 230));
  p.drawRect(45, 630, kWidth - 90, 330);
  for (int l = 0; l < 11; ++l)
    p.drawText(60, 660 + l * 28,
               QStringLiteral("When card %1 enters play, draw %2 cards and gain %3 gold.")
                   .arg(n)
                   .arg((n + l) % 3 + 1)
                   .arg((n * 7 + l) % 10));
  p.end();
  return img.convertToFormat(format);
}

long StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
  return -1;
}

// Starts a new peak-memory window (VmHWM falls back to the current size).
void ResetPeak() {
  QFile f(QStringLiteral("/proc/self/clear_refs"));
  if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Result {
  double storeMs = 0, readMs = 0, saveMs = 0, loadMs = 0;
  qint64 storeFileBytes = 0;
  long baseKb = 0, peakKb = 0;
  bool identical = true;
};

Result Run(int kind, QImage::Format format, int cards, const QString& folder) {
  Result r;
  ResetPeak();
  r.baseKb = StatusKb("VmRSS");
  TDMDataSettings settings;
  settings.storageKind = kind;
  settings.rebuild = false;
  settings.storeFolder = folder;
  TDMData store(1, QString(), settings);

  QElapsedTimer t;
  qint64 storeNs = 0, readNs = 0;
  for (int n = 1; n <= cards; ++n) {
    const QImage card = DrawCard(n, format);  // drawing is not what is measured
    t.start();
    store.AppendCard(n);
    store.EditCard();
    store.SetCardImage(card);
    store.PostCard();
    storeNs += t.nsecsElapsed();
  }
  // Read back in an order other than the build's, as the preview and outputs do.
  for (int i = 0; i < cards; ++i) {
    const int n = 1 + int((qint64(i) * 7919) % cards);
    t.start();
    const bool found = store.LocateCard(n);
    const QImage back = store.CardImage();
    readNs += t.nsecsElapsed();
    if (!found || back.isNull() || back.format() != format) r.identical = false;
    if (n % 97 == 0 && back != DrawCard(n, format)) r.identical = false;
  }
  r.storeMs = storeNs / 1e6 / cards;
  r.readMs = readNs / 1e6 / cards;

  const QString file = QDir(folder).filePath(QStringLiteral("bench.vur"));
  t.start();
  store.SaveToFile(file, true);
  r.saveMs = t.nsecsElapsed() / 1e6;
  r.storeFileBytes = QFileInfo(file).size();
  t.start();
  if (!store.LoadFromFile(file) || store.CardCount() != cards) r.identical = false;
  r.loadMs = t.nsecsElapsed() / 1e6;
  QFile::remove(file);
  r.peakKb = StatusKb("VmHWM");
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int cards = argc > 1 ? qMax(1, atoi(argv[1])) : 1000;
  QTemporaryDir folder;

  std::printf("card store: %d cards of %d x %d px\n", cards, kWidth, kHeight);
  std::printf("raw size of the cards: %.0f MB at 32 bits per pixel\n",
              double(kWidth) * kHeight * 4 * cards / (1024.0 * 1024.0));
  bool allOk = true;
  struct Setup {
    int kind;
    const char* name;
    double targetMs;
  } setups[] = {{TDMData::kMemoryStore, "memory", 3.0}, {TDMData::kDiskStore, "disk  ", 15.0}};
  struct Format {
    QImage::Format format;
    const char* name;
  } formats[] = {{QImage::Format_RGB32, "RGB32 "}, {QImage::Format_RGB888, "RGB888"}};
  for (const Setup& s : setups) {
    for (const Format& f : formats) {
      const Result r = Run(s.kind, f.format, cards, folder.path());
      const double perCard = r.storeMs + r.readMs;
      const bool ok = r.identical && perCard <= s.targetMs && r.peakKb < 1024 * 1024;
      allOk = allOk && ok;
      std::printf(
          "%s store, %s: store %.2f ms + read %.2f ms = %.2f ms/card (target <= %.0f); "
          "peak memory %.0f MB (%.0f MB before); zipped store file %.1f MB, saved in %.0f ms, loaded in %.0f ms; "
          "%s%s\n",
          s.name, f.name, r.storeMs, r.readMs, perCard, s.targetMs, r.peakKb / 1024.0, r.baseKb / 1024.0,
          r.storeFileBytes / (1024.0 * 1024.0), r.saveMs, r.loadMs, r.identical ? "pixels identical" : "MISMATCH",
          ok ? "" : "  << OVER TARGET");
    }
  }
  return allOk ? 0 : 1;
}
