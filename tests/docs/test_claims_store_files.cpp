// What the pages of STORESAVE, CARDFILESTYLE, PNGCOMP and CMYK say of the
// files they write: a saved store that a later script loads gives back the
// same cards, a styled card file is transparent outside its rounded corners,
// PNG rows are written with the row filter PNGCOMP names, and JPEG files are
// CMYK on the cards of CMYK's range only. The pages' own examples are run and
// their files read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QtEndian>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The filter byte of every row of a PNG file of 8-bit RGB or RGBA rows; empty
// when the file is no such PNG.
QList<int> StoredPngRowFilters(const QByteArray& png) {
  if (!png.startsWith("\x89PNG\r\n\x1a\n")) return {};
  QByteArray idat;
  quint32 width = 0, height = 0;
  int bytesPerPixel = 0;
  for (qsizetype at = 8; at + 12 <= png.size();) {
    const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
    const QByteArray type = png.mid(at + 4, 4), data = png.mid(at + 8, length);
    if (type == "IHDR" && data.size() >= 10) {
      width = qFromBigEndian<quint32>(data.constData());
      height = qFromBigEndian<quint32>(data.constData() + 4);
      bytesPerPixel = data[8] != 8 ? 0 : data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
    }
    if (type == "IDAT") idat += data;
    at += 12 + qsizetype(length);
  }
  if (bytesPerPixel == 0) return {};
  const qsizetype stride = 1 + qsizetype(width) * bytesPerPixel;
  QByteArray sized(4, 0);
  qToBigEndian<quint32>(quint32(stride * height), sized.data());
  const QByteArray rows = qUncompress(sized + idat);
  QList<int> filters;
  for (qsizetype row = 0; row + stride <= rows.size(); row += stride) filters << int(rows[row]);
  return filters;
}

// The number of colour components of a JPEG file's frame (3 RGB, 4 CMYK); 0
// when there is no frame header.
int StoredJpegComponents(const QByteArray& jpeg) {
  for (qsizetype at = 2; at + 10 <= jpeg.size();) {
    if (uchar(jpeg[at]) != 0xFF) return 0;
    const uchar marker = uchar(jpeg[at + 1]);
    if (marker >= 0xC0 && marker <= 0xC3) return uchar(jpeg[at + 9]);
    at += 2 + qFromBigEndian<quint16>(jpeg.constData() + at + 2);
  }
  return 0;
}

}  // namespace

// STORESAVE: the store written after the build, loaded by STORELOAD in a
// script that draws nothing, gives as many cards with the same pictures.
TEST(StoreFileClaims, ASavedStoreLoadsBackAsTheSameCards) {
  const QString work = FreshScratchFolder(QStringLiteral("store_file_claims"));
  const TClaimRun saved =
      RunClaimScript({QStringLiteral("saving"), ClaimPageExample(QStringLiteral("STORESAVE"), 1), {}}, work,
                     {QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(saved.exitStatus, 0) << saved.Log();
  const QByteArray store = saved.File(QStringLiteral("cards.vur"));
  ASSERT_NE(store, QByteArray("(no file)"));
  const TClaimRun loaded = RunClaimScript({QStringLiteral("loading"),
                                           QStringLiteral("CARDSIZE=3,4\nDPI=50\nSTORELOAD=cards.vur\n"),
                                           {{QStringLiteral("cards.vur"), store}}},
                                          work, {QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(loaded.exitStatus, 0) << loaded.Log();
  ASSERT_EQ(saved.Cards().size(), 2);
  EXPECT_EQ(loaded.Cards(), saved.Cards());
}

// CARDFILESTYLE: the example's card file has rounded corners, transparent
// outside the 4 mm radius, and the card's own colours inside.
TEST(StoreFileClaims, AStyledCardFileIsTransparentOutsideItsCorners) {
  const TClaimRun run =
      RunClaimScript({QStringLiteral("styled"), ClaimPageExample(QStringLiteral("CARDFILESTYLE"), 1), {}},
                     FreshScratchFolder(QStringLiteral("card_file_style_claims")), {QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitStatus, 0) << run.Log();
  const QImage card = run.Picture(QStringLiteral("card_1.png"));
  ASSERT_FALSE(card.isNull()) << run.Log();
  ASSERT_TRUE(card.hasAlphaChannel());
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0) << "the top-left corner lies outside the radius";
  EXPECT_EQ(qAlpha(card.pixel(card.width() - 1, 0)), 0);
  const QRgb middle = card.pixel(card.width() / 2, card.height() * 45 / 100);
  EXPECT_EQ(qAlpha(middle), 255);
  EXPECT_EQ(middle & 0xFFFFFF, 0xFDEBD0u) << "the ellipse in the middle of the card";
}

// PNGCOMP: the SAVE lines after it on its cards write every row with its
// filter; PNGCOMP holds for its cards only.
TEST(StoreFileClaims, PngRowsTakeTheFilterPngcompNames) {
  const QString work = FreshScratchFolder(QStringLiteral("png_filter_claims"));
  const TClaimRun paeth = RunClaimScript({QStringLiteral("paeth"), ClaimPageExample(QStringLiteral("PNGCOMP"), 1), {}},
                                         work, {QStringLiteral("/EXEC")});
  ASSERT_EQ(paeth.exitStatus, 0) << paeth.Log();
  for (const QString& file : {QStringLiteral("card1.png"), QStringLiteral("card2.png")}) {
    const QList<int> filters = StoredPngRowFilters(paeth.File(file));
    ASSERT_FALSE(filters.isEmpty()) << file.toStdString();
    EXPECT_EQ(filters.count(4), filters.size()) << file.toStdString() << ": every row Paeth";
  }
  const TClaimRun none =
      RunClaimScript({QStringLiteral("none"),
                      QStringLiteral("CARDSIZE=3,4\nCARDS=1\nDPI=50\nRECTANGLE=1,0,0,100%,100%,#000000,#F9E79F\n"
                                     "PNGCOMP=1,0,NONE\nSAVE=1,\"card{§}.png\"\n"),
                      {}},
                     work, {QStringLiteral("/EXEC")});
  const QList<int> filters = StoredPngRowFilters(none.File(QStringLiteral("card1.png")));
  ASSERT_FALSE(filters.isEmpty()) << none.Log();
  EXPECT_EQ(filters.count(0), filters.size()) << "every row unfiltered";
}

// CMYK: the JPEG files of its cards are CMYK; a card out of its range starts
// again in RGB.
TEST(StoreFileClaims, JpegFilesAreCmykOnTheCardsOfCmyksRange) {
  const QString work = FreshScratchFolder(QStringLiteral("cmyk_claims"));
  const TClaimRun both = RunClaimScript({QStringLiteral("both"), ClaimPageExample(QStringLiteral("CMYK"), 1), {}}, work,
                                        {QStringLiteral("/EXEC")});
  ASSERT_EQ(both.exitStatus, 0) << both.Log();
  EXPECT_EQ(StoredJpegComponents(both.File(QStringLiteral("card1.jpg"))), 4);
  EXPECT_EQ(StoredJpegComponents(both.File(QStringLiteral("card2.jpg"))), 4);
  QString first = ClaimPageExample(QStringLiteral("CMYK"), 1);
  first.replace(QStringLiteral("CMYK=1-2,"), QStringLiteral("CMYK=1,"));
  const TClaimRun one = RunClaimScript({QStringLiteral("one"), first, {}}, work, {QStringLiteral("/EXEC")});
  EXPECT_EQ(StoredJpegComponents(one.File(QStringLiteral("card1.jpg"))), 4) << one.Log();
  EXPECT_EQ(StoredJpegComponents(one.File(QStringLiteral("card2.jpg"))), 3);
}
