// One big card from the command line: a 12.7 x 19.05 cm card at 1000 dpi
// (5000 x 7500 pixels), drawn with shapes only, with an HTML page over the
// whole card and with an RTF page over it, built without output and (the
// HTML page) to a PNG file; and a card of 93 million pixels with an HTML
// page; and the same card with a JPEG of 10000 x 6667 pixels over it,
// plain and mirrored in grey, and with the same picture as a PNG, opaque
// and translucent (drawn with its alpha), which are read and drawn a band at
// a time.
// Timed from outside (wall and processor time), with the program's peak
// memory and what it comes to for each card pixel.
//
// Targets: within 60 s and 400 MB for the build; at most 8 bytes a card
// pixel (room for the card's bitmap and one working copy; the bitmap is
// held once, as its old pixels go before a card's page colour is laid, the
// card store compresses straight from it, the HTML page is painted and the
// large picture read and drawn in bands, so none adds a card-sized copy;
// the program's own few tens of megabytes come on top). The RTF lines show what the rich text engine costs: a page larger
// than a band is painted in bands at the box's size, under the page budget
// (32 Mpx) and past it.
//
// The JPEG and the translucent PNG are also drawn turned over the card,
// turned a band at a time; and an 8000 x 8000 PNG on a card of 24 x 35
// pixels, upright and turned, where the picture is shrunk to the size it is
// drawn at before it is turned (time and peak alone: its decoding is its
// cost).
//
// Usage: bench_big_card [--program FILE] [WORD...]
// --program runs another build of the program (the one before a change);
// with words only the runs whose name holds one of them ("JPEG", "PNG").

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "ChildRun.h"
#include "platform/ImageCodecs.h"

namespace {

constexpr double kTargetBytesPerPixel = 8;

bool Write(const QString& file, const QByteArray& bytes) {
  QFile f(file);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A photograph-sized picture of smooth gradients and fine detail, as a JPEG,
// as a PNG and as a translucent PNG. Its pixels are gone before any run
// starts, so that no child's peak counts them.
bool WritePhotos(const QString& jpegFile, const QString& pngFile, const QString& alphaFile) {
  QImage photo(10000, 6667, QImage::Format_RGB32);
  if (photo.isNull()) return false;
  for (int y = 0; y < photo.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) row[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x ^ y) & 255);
  }
  TJpegWriteOptions jpeg;
  jpeg.quality = 85;
  TPngWriteOptions png;
  png.alpha = false;
  png.compressionLevel = 1;
  if (!SaveJpeg(photo, jpegFile, jpeg) || !SavePng(photo, pngFile, png)) return false;
  photo = photo.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < photo.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) row[x] = (row[x] & 0x00FFFFFFu) | quint32(128 + (x + y) % 128) << 24;
  }
  png.alpha = true;
  return SavePng(photo, alphaFile, png);
}

// An 8000 x 8000 picture of smooth gradients as a PNG.
bool WriteSquare(const QString& file) {
  QImage square(8000, 8000, QImage::Format_RGB32);
  if (square.isNull()) return false;
  for (int y = 0; y < square.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(square.scanLine(y));
    for (int x = 0; x < square.width(); ++x) row[x] = qRgb(x * 255 / 8000, y * 255 / 8000, 128);
  }
  TPngWriteOptions png;
  png.alpha = false;
  png.compressionLevel = 1;
  return SavePng(square, file, png);
}

}  // namespace

int main(int argc, char** argv) {
  QByteArray program = PLYVANE_BINARY;
  QList<QByteArray> words;
  for (int i = 1; i < argc; ++i) {
    if (QByteArray(argv[i]) == "--program" && i + 1 < argc)
      program = argv[++i];
    else
      words.append(argv[i]);
  }
  QTemporaryDir dir;
  const QString folder = dir.path();
  const QByteArray rules =
      "Draw a card at the start of your turn. Play one land, then attack with the creatures that have been under "
      "your control since the turn began.";
  QByteArray html = "<h1>Rules</h1>";
  QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0\\fs24{\\b Rules}\\par ";
  for (int i = 0; i < 40; ++i) {
    html += "<p>" + rules + "</p>";
    rtf += rules + "\\par ";
  }
  rtf += "}";
  const QByteArray head = "CARDS=1\nCARDSIZE=12.7,19.05\nDPI=1000\nRECTANGLE=1,0,0,12.7,19.05,#F5E6C8\n";
  const struct {
    const char* name;
    const char* file;
    QByteArray lines;
    double pixels;
  } decks[] = {
      {"shapes only", "shapes.voz", head + "ELLIPSE=1,1,1,10.7,17.05,#2040A0\n", 5000.0 * 7500},
      {"HTML page", "html.voz", head + "HTMLFILE=1,page.html,0.5,0.5,11.7,18.05,#FFFFFF,0,T\n", 5000.0 * 7500},
      // 32.7 Mpx: under the page budget.
      {"RTF page", "rtf.voz", head + "RTFFILE=1,page.rtf,0.5,0.5,11.7,18.05\n", 5000.0 * 7500},
      // 37.5 Mpx: past the page budget.
      {"RTF card", "rtfcard.voz", head + "RTFFILE=1,page.rtf,0,0,12.7,19.05\n", 5000.0 * 7500},
      // 6 x 4 cm at 5000 dpi: 93 million pixels, under the bound of 100
      // million; the box's size and its corners round a pixel apart.
      {"93 Mpx HTML", "huge.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\n"
       "HTMLFILE=1,page.html,0.2,0.2,5.6,3.6,#FFFFFF,0,T\n",
       11811.0 * 7874},
      {"93 Mpx RTF", "hugertf.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nRTFFILE=1,page.rtf,0.2,0.2,5.6,3.6\n",
       11811.0 * 7874},
      // A 67 Mpx JPEG enlarged onto the 93 Mpx card, and mirrored in grey.
      {"93 Mpx JPEG", "hugejpeg.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,photo.jpg,0.2,0.2,5.6,3.6\n",
       11811.0 * 7874},
      {"93 Mpx JPEG GH", "hugejpeggh.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,photo.jpg,0.2,0.2,5.6,3.6,0,GH\n",
       11811.0 * 7874},
      {"93 Mpx PNG", "hugepng.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,photo.png,0.2,0.2,5.6,3.6\n",
       11811.0 * 7874},
      {"93 Mpx PNG GH", "hugepnggh.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,photo.png,0.2,0.2,5.6,3.6,0,GH\n",
       11811.0 * 7874},
      {"93 Mpx PNG alpha", "hugepngalpha.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,alpha.png,0.2,0.2,5.6,3.6,0,N\n",
       11811.0 * 7874},
      // The same pictures turned: drawn a band at a time from rows turned as
      // they are needed, the turned picture is not held beside the card.
      {"93 Mpx JPEG 30 degrees", "hugejpegturned.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,photo.jpg,0.2,0.2,5.6,3.6,30\n",
       11811.0 * 7874},
      {"93 Mpx PNG alpha 30 degrees", "hugepngalphaturned.voz",
       "CARDS=1\nCARDSIZE=6,4\nDPI=5000\nRECTANGLE=1,0,0,6,4,#F5E6C8\nIMAGE=1,alpha.png,0.2,0.2,5.6,3.6,30,N\n",
       11811.0 * 7874},
      // A 64 Mpx picture on a card of 24 x 35 pixels, upright and turned: the
      // picture is decoded whole either way, and turned at the size it is
      // drawn at (it was turned at its own: 3 GB at 45 degrees).
      {"64 Mpx on 24x35 px", "tinycard.voz", "CARDS=1\nCARDSIZE=2.4,3.5\nDPI=25.4\nIMAGE=1,square.png,0,0,2.4,3.5\n",
       0},
      {"... at 1 degree", "tinycard1.voz", "CARDS=1\nCARDSIZE=2.4,3.5\nDPI=25.4\nIMAGE=1,square.png,0,0,2.4,3.5,1\n",
       0},
      {"... at 45 degrees", "tinycard45.voz",
       "CARDS=1\nCARDSIZE=2.4,3.5\nDPI=25.4\nIMAGE=1,square.png,0,0,2.4,3.5,45\n", 0},
  };
  bool written = Write(folder + QStringLiteral("/page.html"), html) &&
                 Write(folder + QStringLiteral("/page.rtf"), rtf) &&
                 WritePhotos(folder + QStringLiteral("/photo.jpg"), folder + QStringLiteral("/photo.png"),
                             folder + QStringLiteral("/alpha.png")) &&
                 WriteSquare(folder + QStringLiteral("/square.png"));
  for (const auto& d : decks) written = written && Write(folder + QLatin1Char('/') + QLatin1String(d.file), d.lines);
  if (!written) {
    std::fprintf(stderr, "cannot write the decks\n");
    return 1;
  }
  std::printf("big_card: one big card a run (load %.1f; targets 60 s, 400 MB, %.0f B/pixel)\n", MachineLoad(),
              kTargetBytesPerPixel);
  int failures = 0;
  const struct {
    int deck;
    const char* output;
  } runs[] = {{0, "/EXEC"},  {1, "/EXEC"},  {1, "/CREATEPNG"}, {2, "/EXEC"},  {3, "/EXEC"}, {4, "/EXEC"},
              {5, "/EXEC"},  {6, "/EXEC"},  {7, "/EXEC"},      {8, "/EXEC"},  {9, "/EXEC"}, {10, "/EXEC"},
              {11, "/EXEC"}, {12, "/EXEC"}, {13, "/EXEC"},     {14, "/EXEC"}, {15, "/EXEC"}};
  for (const auto& run : runs) {
    const QByteArray name = decks[run.deck].name;
    if (!words.isEmpty() &&
        std::none_of(words.begin(), words.end(), [&](const QByteArray& w) { return name.contains(w); }))
      continue;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString script = folder + QLatin1Char('/') + QLatin1String(decks[run.deck].file);
    const TChildRun child = RunChild(program, {script, QLatin1String(run.output)});
    // A card of a few pixels has no figure a card pixel: the picture's
    // decoding is all its cost.
    const double pixels = decks[run.deck].pixels;
    const double perPixel = pixels > 0 ? child.PeakMB * 1048576.0 / pixels : 0;
    std::printf("  %-28s %-11s %6.1f s (processor %6.1f s)   peak %6.0f MB", decks[run.deck].name, run.output,
                child.WallMs / 1000, child.CpuMs / 1000, child.PeakMB);
    if (pixels > 0) std::printf("   %5.1f bytes a card pixel", perPixel);
    std::printf("%s%s\n", perPixel > kTargetBytesPerPixel ? "   over the target" : "",
                child.Status == 0 ? "" : "   FAILED");
    if (child.Status != 0) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
