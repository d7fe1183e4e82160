// Card JPEG benchmark: encodes poker cards (744 x 1039 pixels at 300 dpi,
// shapes, text and a photo-like area) at quality 94, the quality of a PDF's
// JPEG card images, once through Qt's image writer and once straight from
// the pixels with libjpeg-turbo. Prints milliseconds of processor time per
// card for each and whether the bytes are the same.
//
// Usage: bench_card_jpeg [card count]

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/JpegEncoder.h"

namespace {

QImage Face(int n) {
  QImage img(744, 1039, QImage::Format_RGB32);
  img.setDotsPerMeterX(11811);
  img.setDotsPerMeterY(11811);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(img.rect(), QColor::fromHsv((n * 37) % 360, 60, 235));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(30, 30, 684, 979), 40, 40);
  p.setBrush(QColor::fromHsv((n * 53) % 360, 200, 180));
  p.drawEllipse(QRectF(200, 300, 340, 340));
  QFont font;
  font.setPixelSize(90);
  p.setFont(font);
  p.drawText(QRectF(60, 60, 300, 120), Qt::AlignLeft, QString::number(n % 13 + 1));
  // A photo-like area: noise over a gradient.
  QRandomGenerator random{quint32(n)};
  for (int y = 700; y < 950; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 80; x < 664; ++x) {
      const int v = int(random.bounded(40));
      line[x] = qRgb((x / 3 + v) & 255, (y / 4 + v) & 255, (x + y + v) / 6 & 255);
    }
  }
  return img;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int cards = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  std::vector<QImage> faces;
  for (int i = 0; i < 10; ++i) faces.push_back(Face(i));
  qint64 qtBytes = 0, directBytes = 0;
  bool same = true;
  double start = CpuSeconds();
  std::vector<QByteArray> qt(faces.size());
  for (int i = 0; i < cards; ++i) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(94);
    writer.write(faces[size_t(i) % faces.size()]);
    qtBytes += bytes.size();
    qt[size_t(i) % faces.size()] = bytes;
  }
  const double qtSeconds = CpuSeconds() - start;
  start = CpuSeconds();
  for (int i = 0; i < cards; ++i) {
    const QByteArray bytes = EncodeRgb32Jpeg(faces[size_t(i) % faces.size()], 94);
    directBytes += bytes.size();
    same = same && (i >= int(faces.size()) || bytes == qt[size_t(i)]);
  }
  const double directSeconds = CpuSeconds() - start;
  std::printf(
      "card JPEG at quality 94, %d cards of 744 x 1039: Qt's writer %.2f ms/card, direct %.2f ms/card "
      "(%.2fx), %s bytes (%.1f KiB a card)\n",
      cards, qtSeconds * 1000 / cards, directSeconds * 1000 / cards, directSeconds / qtSeconds,
      same && qtBytes == directBytes ? "the same" : "DIFFERENT", double(directBytes) / cards / 1024);
  return same && qtBytes == directBytes ? 0 : 1;
}
