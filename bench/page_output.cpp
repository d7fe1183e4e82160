// Page output benchmark: lays 1,000 stored poker cards (6.3 x 8.8 cm at
// 300 dpi, 744 x 1039 pixels) out on A4 sheets with cut crosses and writes
// them to a PDF file with lossless images, to a PDF file with JPEG images,
// and renders the first 10 sheets as page images at 300 dpi. Prints cards
// per second for each output, the time of joining the PDF's parts alone
// (object by object, one part read at a time, against qpdf's join of the
// whole document in memory: the same bytes) and the peak memory of the
// process.
//
// This is the page step only: the cards come ready from memory, as the card
// store hands them over after a build.
//
// Usage: bench_page_output [card count]

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "output/u_PageLayout.h"
#include "output/PageOutput.h"
#include "output/PagePainter.h"

namespace {

constexpr int kWidth = 744;
constexpr int kHeight = 1039;

// Ten card faces; every card gets its own copy with one pixel changed, so
// that the PDF writer embeds each card as a picture of its own as it would
// for a real deck.
QImage Face(int n) {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(img.rect(), QColor::fromHsv((n * 37) % 360, 90, 230));
  p.setBrush(QColor(250, 250, 240));
  p.setPen(QPen(Qt::black, 4));
  p.drawRoundedRect(40, 120, kWidth - 80, 500, 24, 24);
  p.setBrush(QColor::fromHsv((n * 71) % 360, 200, 200));
  p.drawEllipse(QPoint(kWidth / 2, 370), 160, 160);
  p.setFont(QFont(QStringLiteral("Liberation Sans"), 40, QFont::Bold));
  p.drawText(QRect(40, 30, kWidth - 80, 80), Qt::AlignCenter, QStringLiteral("Card %1").arg(n));
  for (int i = 0; i < 6; ++i)
    p.drawText(QRect(60, 660 + i * 55, kWidth - 120, 50), Qt::AlignLeft, QStringLiteral("Rules text line %1").arg(i));
  return img;
}

long PeakMemoryKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

  QList<QImage> faces;
  for (int i = 0; i < 10; ++i) faces << Face(i);
  const TCardImageSource cards = [&faces](int card) {
    QImage image = faces[card % faces.size()];
    image.setPixel(0, 0, qRgb(card & 0xFF, (card >> 8) & 0xFF, 0));
    return image;
  };

  TPageSetup setup;
  setup.CardWidth = 6.3;
  setup.CardHeight = 8.8;
  setup.BorderGuideStyle = gtCross;
  setup.BorderMarkSize = 0.3;
  TPageLayout layout;
  if (!layout.SetupLayout(setup).Ok) return 1;
  const TPagePlan plan = layout.Paginate(CardNumbers(count));
  PagePainter pages(layout, plan, cards);

  QTemporaryDir dir;
  std::printf("%d cards on %d A4 pages (%d per page)\n", count, plan.PageCount(), layout.CardsPerPage());
  for (bool jpeg : {false, true}) {
    TPdfOptions options;
    options.Title = QStringLiteral("bench");
    options.JpegImages = jpeg;
    QElapsedTimer timer;
    timer.start();
    const TOutputResult r = SaveToPdf(pages, dir.filePath(QStringLiteral("bench.pdf")), options);
    const double s = timer.nsecsElapsed() / 1e9;
    std::printf("PDF, %s images: %s in %.2f s, %.1f cards/s, %.1f MB\n", jpeg ? "JPEG" : "lossless",
                r.Ok ? "written" : "FAILED", s, count / s,
                QFileInfo(dir.filePath(QStringLiteral("bench.pdf"))).size() / 1e6);
  }
  {
    TPdfOptions options;
    options.Title = QStringLiteral("bench");
    const TPagePaintOptions old = pages.Options();
    pages.SetOptions(PdfPaintOptions(options));
    QStringList parts;
    for (int first = 1; first <= plan.PageCount(); first += kPdfPagesPerPart) {
      parts << dir.filePath(QStringLiteral("part%1.pdf").arg(first));
      PaintPdfPart(pages, first, std::min(plan.PageCount(), first + kPdfPagesPerPart - 1), options, parts.back());
    }
    pages.SetOptions(old);
    for (bool streamed : {true, false}) {
      QElapsedTimer timer;
      timer.start();
      const QString joined = dir.filePath(QStringLiteral("joined.pdf"));
      const bool ok = streamed ? JoinPdfParts(parts, joined) : JoinPdfPartsInMemory(parts, joined);
      std::printf("Join of %lld parts, %s: %s in %.2f s\n", static_cast<long long>(parts.size()),
                  streamed ? "one part at a time" : "qpdf, whole document in memory", ok ? "written" : "FAILED",
                  timer.nsecsElapsed() / 1e9);
    }
  }
  const int imagePages = std::min(10, plan.PageCount());
  QElapsedTimer timer;
  timer.start();
  for (int page = 1; page <= imagePages; ++page) pages.RenderPage(page, 300);
  const double s = timer.nsecsElapsed() / 1e9;
  std::printf("Page images at 300 dpi: %d pages in %.2f s, %.1f cards/s\n", imagePages, s,
              imagePages * layout.CardsPerPage() / s);
  std::printf("Peak memory: %.0f MB\n", PeakMemoryKb() / 1024.0);
  return 0;
}
