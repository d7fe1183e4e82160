// The PNG files of a build hold the very pixels of the cards, in the format
// libpng's own writer gives them: the same header, resolution and chunk order,
// whichever deflate encoder compressed the image data.
#include <gtest/gtest.h>
#include <png.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "DeckFixtures.h"
#include "TestSupport.h"
#include "foundation/u_TLog.h"
#include "output/u_ImageFiles.h"
#include "output/u_ScriptRun.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageCodecs_p.h"

using plyvane::test::ScratchDir;

using outputtest::CopyExampleDeck;
using outputtest::WriteSmallPokerDeck;

namespace {

// Every chunk of a PNG but the image data, whole (length, type, payload and
// CRC), in file order; IDAT stands for each run of image data chunks.
QList<QByteArray> ChunksBesideImageData(const QByteArray& png) {
  QList<QByteArray> chunks;
  qsizetype pos = 8;
  while (pos + 12 <= png.size()) {
    const uchar* p = reinterpret_cast<const uchar*>(png.constData()) + pos;
    const qsizetype length = qsizetype((quint32(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]);
    const QByteArray type = png.mid(pos + 4, 4);
    if (type != "IDAT")
      chunks << png.mid(pos, 12 + length);
    else if (chunks.isEmpty() || chunks.last() != "IDAT")
      chunks << QByteArray("IDAT");
    pos += 12 + length;
  }
  return chunks;
}

QImage DecodedPng(const QByteArray& png) {
  Bitmap32 bitmap;
  TPngInfo info;
  return PngStreamToBitmap(bitmap, png, info) ? bitmap.Image() : QImage();
}

struct TDeckCase {
  const char* name;
  QString (*write)(const QString& folder);  // writes the deck, returns its script
};

}  // namespace

TEST(PngFiles, EveryCardDecodesToItsPixelsInTheFormatOfLibpngsWriter) {
  const TDeckCase cases[] = {{"example", CopyExampleDeck}, {"poker", WriteSmallPokerDeck}};
  for (const TDeckCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = ScratchDir() + QStringLiteral("/png-") + QLatin1String(c.name);
    QDir().mkpath(folder);
    const QString script = c.write(folder);
    TLog log;
    TScriptRun run;
    ASSERT_EQ(ValidateAndBuild(script, TScriptRunOptions(), log, run), TScriptRunResult::Built)
        << log.GetText().toStdString();
    TSaveImagesRequest request;
    request.Path = script;
    request.Format = TImageFormat::Png;
    request.OutputFolder = folder + QStringLiteral("/png");
    const TSaveImagesResult saved = SaveImages(run.Deck->OwnLine(), request, nullptr);
    ASSERT_TRUE(saved.Ok) << saved.Error.toStdString();
    const QList<int> cards = StoredCardsInRange(*run.Deck);
    ASSERT_EQ(saved.Files.size(), cards.size());
    ASSERT_GE(cards.size(), 14);

    // What the program wrote before: libpng and zlib, level 6, the SUB filter.
    TPngWriteOptions before;
    before.alpha = true;
    before.dpi = run.Deck->Geometry.Dpi;
    before.compressionLevel = 6;
    before.filters = PNG_FILTER_SUB;
    for (qsizetype i = 0; i < cards.size(); ++i) {
      SCOPED_TRACE(saved.Files[i].toStdString());
      const QImage card = StoredCardImage(*run.Deck, cards[i]).convertToFormat(QImage::Format_ARGB32);
      QFile file(saved.Files[i]);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray written = file.readAll();
      QByteArray reference;
      ASSERT_TRUE(imagecodecs::EncodePngWithLibpng(card, before, reference, nullptr));
      EXPECT_EQ(ChunksBesideImageData(written), ChunksBesideImageData(reference));
      EXPECT_TRUE(DecodedPng(written) == card);
      EXPECT_TRUE(DecodedPng(reference) == card);
    }
  }
}

// Each choice of the PNG writer: colour type, palette with a transparent
// entry, filters (one, several, none), levels and resolution; the file
// decodes to what libpng's writer gives and has the same chunks.
TEST(PngFiles, EncoderMatchesLibpngForEveryOption) {
  QImage image(97, 61, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba((x * 7 + y) & 255, (y * 13) & 255, (x * y) & 255, x < 10 ? 0 : 255 - y));
  struct TOptionCase {
    const char* name;
    bool alpha, paletted, transparent;
    int level, filters;
    double dpi;
  };
  const TOptionCase cases[] = {
      {"rgba, default level and filters", true, false, false, -1, -1, 0},
      {"rgb, level 1, SUB", false, false, false, 1, PNG_FILTER_SUB, 150},
      {"rgba, level 9, every filter", true, false, false, 9, PNG_ALL_FILTERS, 300},
      {"rgba, stored, UP and PAETH", true, false, false, 0, PNG_FILTER_UP | PNG_FILTER_PAETH, 0},
      {"rgb, AVG", false, false, false, 6, PNG_FILTER_AVG, 0},
      {"rgb, no filter bit given", false, false, false, 6, 0, 0},
      {"palette", false, true, false, -1, -1, 72},
      {"palette with a transparent entry", false, true, true, 6, PNG_FILTER_NONE, 0},
  };
  for (const TOptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPngWriteOptions o;
    o.alpha = c.alpha;
    o.paletted = c.paletted;
    o.transparent = c.transparent;
    o.background = QRgbToColor(image.pixel(40, 0));
    o.compressionLevel = c.level;
    o.filters = c.filters;
    o.dpi = c.dpi;
    QByteArray fast, reference;
    ASSERT_TRUE(EncodePng(image, o, fast));
    ASSERT_TRUE(imagecodecs::EncodePngWithLibpng(image, o, reference, nullptr));
    EXPECT_EQ(ChunksBesideImageData(fast), ChunksBesideImageData(reference));
    const QImage decoded = DecodedPng(fast);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_TRUE(decoded == DecodedPng(reference));
  }
}

TEST(PngFiles, AnOpaqueCardIsWrittenAsItsArgbCopyIs) {
  // An RGB32 card is read without a copy; the unused byte of its pixels,
  // whatever a drawing left there, never shows as alpha.
  QImage card(53, 37, QImage::Format_RGB32);
  for (int y = 0; y < card.height(); ++y) {
    auto* row = reinterpret_cast<quint32*>(card.scanLine(y));
    for (int x = 0; x < card.width(); ++x) row[x] = quint32((x * 37 + y * 11) & 255) << 24 | qRgb(x * 4, y * 6, x ^ y);
  }
  const QImage argb = card.convertToFormat(QImage::Format_ARGB32);
  const struct {
    const char* name;
    bool alpha, interlaced;
  } cases[] = {{"rgb", false, false}, {"rgba", true, false}, {"rgba interlaced", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPngWriteOptions o;
    o.alpha = c.alpha;
    o.interlaced = c.interlaced;
    QByteArray direct, copied;
    ASSERT_TRUE(EncodePng(card, o, direct));
    ASSERT_TRUE(EncodePng(argb, o, copied));
    EXPECT_EQ(direct, copied);
  }
}
