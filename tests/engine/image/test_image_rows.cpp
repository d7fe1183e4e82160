#include "ImageDeckFixture.h"
#include "PngSamples.h"
#include "engine/textimage/image/u_ImageLoad.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Math.h"
#include "platform/BitmapTransforms.h"

// Each line drawn on a 100 x 100 card with the picture decoded whole and
// with every picture read a row at a time (the rows budget of 1 byte makes
// every picture large): the cards and the logs are the same.
class ImageRows : public ImageDeckFixture {
 protected:
  void ExpectRowsAsWhole(const QStringList& lines) {
    engine.ExecIMAGEFILTER(*deck, QStringLiteral("LANCZOS"));
    for (const QString& line : lines) {
      SCOPED_TRACE(line.toStdString());
      QImage cards[2];
      QStringList logs[2];
      for (int banded = 0; banded < 2; ++banded) {
        SetPictureRowsBytes(banded ? 1 : 0);
        Target().Recreate(100, 100);
        engine.BuildRun().DecodedImages.Clear();
        const qsizetype logged = Log().size();
        EXPECT_TRUE(Image(line));
        cards[banded] = Target().Image().copy();
        logs[banded] = Log().mid(logged);
      }
      SetPictureRowsBytes(0);
      EXPECT_EQ(cards[1], cards[0]);
      EXPECT_EQ(logs[1], logs[0]);
    }
  }
};

namespace {

// A JPEG of 61 x 43 pixels with a run of black on its middle row.
QString SaveRowsJpeg(const QString& file, TJpegColorSpace space) {
  QImage picture(61, 43, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
  for (int x = 0; x < 30; ++x) picture.setPixel(x, 21, qRgb(0, 0, 0));
  TJpegWriteOptions options;
  options.colorSpace = space;
  EXPECT_TRUE(SaveJpeg(picture, file, options));
  return file;
}

}  // namespace

// A large JPEG is read a row at a time and drawn a band at a time, or held
// whole where a step needs it so: either way the card has the pixels of the
// picture decoded whole, for every placement and flag (the rows budget of 1
// byte makes every JPEG large).
TEST_F(ImageRows, ALargeJpegDrawsThePixelsOfTheWholePicture) {
  SaveRowsJpeg(Path(QStringLiteral("photo.jpg")), TJpegColorSpace::Auto);
  SaveRowsJpeg(Path(QStringLiteral("inks.jpg")), TJpegColorSpace::Cmyk);
  ExpectRowsAsWhole({
      "1,photo.jpg,0.1,0.2,0.7,0.45",                         // enlarged
      "1,photo.jpg,0.05,0.1,0.33,0.17",                       // shrunk
      "1,photo.jpg,-0.2,0.5,0.9,0.7",                         // past two edges
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,H",                     // mirrored
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,V",                     // mirrored top to bottom: whole
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,GT,60",                 // grey, keyed, half seen
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,C",                     // cut to the box
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,PE",                    // fitted to the right
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,O,100,10,20,50,60",     // a part in percent
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,O,100,-10,20,150,60",   // a part past the picture: whole
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,X",                     // tiled: whole
      "1,photo.jpg,0.1,0.2,0.7,0.45,30",                      // turned: whole
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,A",                     // smoothed: whole
      "1,photo.jpg,0.1,0.2,0.7,0.45,0,D",                     // at the file's resolution
      "1,inks.jpg,0.1,0.2,0.7,0.45,0,H",                      // CMYK
  });
  EXPECT_TRUE(Log().isEmpty()) << Log().join(u'\n').toStdString();
}

// A JPEG cut short (an interrupted download) is a corrupted picture, as a
// PNG cut short is, whether it is decoded whole, read a row at a time or
// read by the second decoder (flag J), turned or not, and cut in its
// header, in its data or before its end marker: nothing is drawn, where the
// decoders would make up the missing rows in grey.
TEST_F(ImageRows, ACutJpegIsACorruptedPicture) {
  const QByteArray whole = [&] {
    QFile file(SaveRowsJpeg(Path(QStringLiteral("photo.jpg")), TJpegColorSpace::Auto));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  ASSERT_TRUE(whole.endsWith("\xFF\xD9"));
  for (const qsizetype keep : {qsizetype(100), whole.size() / 2, whole.size() - 2}) {
    SCOPED_TRACE(keep);
    QFile cut(Path(QStringLiteral("cut.jpg")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(whole.left(keep));
    cut.close();
    const qsizetype logged = Log().size();
    ExpectRowsAsWhole({"1,cut.jpg,0.1,0.2,0.7,0.45", "1,cut.jpg,0.1,0.2,0.7,0.45,30", "1,cut.jpg,0.1,0.2,0.7,0.45,0,J"});
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(Target().Image().convertToFormat(QImage::Format_RGB32), blank);
    const QStringList said = Log().mid(logged);
    EXPECT_EQ(said.size(), 6) << said.join(u'\n').toStdString();
    for (const QString& line : said) EXPECT_TRUE(line.contains(QStringLiteral("Image corrupted <"))) << line.toStdString();
  }
}

// A large PNG of every colour type is read a row at a time as a JPEG is,
// with the pixels of the whole decode, drawn opaque or with its alpha (flag
// N, which the default settings give every PNG); interlaced, turned or cut
// short it is decoded whole.
TEST_F(ImageRows, ALargePngDrawsThePixelsOfTheWholePicture) {
  QImage photo(61, 43, QImage::Format_ARGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
  for (int x = 0; x < 30; ++x) photo.setPixel(x, 21, qRgb(0, 0, 0));
  SavePngFile(photo, QStringLiteral("photo.png"));
  TPngWriteOptions adam7;
  adam7.interlaced = true;
  ASSERT_TRUE(SavePng(photo, Path(QStringLiteral("adam7.png")), adam7));
  QStringList lines;
  for (const TPngSample& sample : AllPngSamples(61, 43)) {
    const QString name =
        QStringLiteral("s%1_%2_%3.png").arg(sample.colorType).arg(sample.bitDepth).arg(sample.transparency);
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MakePngSample(sample));
    file.close();
    lines << QStringLiteral("1,%1,0.1,0.2,0.7,0.45,0,H").arg(name)
          << QStringLiteral("1,%1,0.05,0.1,0.33,0.17,0,N").arg(name);
    // Mirrored top to bottom with its alpha: whole.
    if (sample.colorType == 6) lines << QStringLiteral("1,%1,0.1,0.2,0.7,0.45,0,V").arg(name);
  }
  QFile cut(Path(QStringLiteral("cut.png")));
  const QByteArray whole = MakePngSample(AllPngSamples(61, 43).value(3));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.left(whole.size() * 2 / 3));
  cut.close();
  ExpectRowsAsWhole(lines + QStringList{
                                "1,photo.png,0.1,0.2,0.7,0.45",                      // enlarged
                                "1,photo.png,0.05,0.1,0.33,0.17",                    // shrunk
                                "1,photo.png,0.1,0.2,0.7,0.45,0,GT,60",              // grey, keyed, half seen
                                "1,photo.png,0.1,0.2,0.7,0.45,0,O,100,10,20,50,60",  // a part in percent
                                "1,photo.png,0.1,0.2,0.7,0.45,30",                   // turned: whole
                                "1,adam7.png,0.1,0.2,0.7,0.45",                      // interlaced: whole
                                "1,cut.png,0.1,0.2,0.7,0.45",                        // cut short: not loaded
                            });
  EXPECT_TRUE(Log().join(u'\n').contains(QStringLiteral("cut.png>")));
}

// Only on a card past the rows budget is a large picture read a row at a
// time; on a smaller one it is decoded whole once and kept for the cards
// that draw it again.
TEST_F(ImageRows, OnlyALargeCardReadsALargePictureARowAtATime) {
  const QString jpeg = SaveRowsJpeg(Path(QStringLiteral("photo.jpg")), TJpegColorSpace::Auto);
  QImage picture;
  ASSERT_TRUE(picture.load(jpeg));
  SavePngFile(picture, QStringLiteral("photo.png"));
  // The picture takes 10,492 bytes; the cards 1,600 and 40,000.
  SetPictureRowsBytes(5000);
  for (const QString& name : {QStringLiteral("photo.jpg"), QStringLiteral("photo.png")}) {
    for (const int side : {20, 100}) {
      Target().Recreate(side, side);
      engine.BuildRun().DecodedImages.Clear();
      EXPECT_TRUE(Image(QStringLiteral("1,%1,0,0,1,1").arg(name)));
      EXPECT_EQ(engine.BuildRun().DecodedImages.Count(), side == 20 ? 1 : 0) << name.toStdString() << " " << side;
    }
  }
  SetPictureRowsBytes(0);
}

// A turned picture at least twice the size it is drawn at is shrunk to that
// size before it is turned, whole or read a row at a time: the card is the
// one the picture shrunk beforehand draws, turned (a quarter turn too),
// opaque or with its alpha. Turned at its own size, an 8000 x 8000 picture on
// a card of a few pixels cost gigabytes.
TEST_F(ImageRows, APictureTwiceTheSizeItIsDrawnAtIsShrunkBeforeItIsTurned) {
  for (const bool alpha : {false, true}) {
    QImage photo(400, 300, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A border as wide as a shrunk pixel, so that the corners the turned
    // picture takes its background from are the same shrunk or not.
    photo.fill(qRgb(30, 60, 90));
    for (int y = 20; y < 280; ++y)
      for (int x = 20; x < 380; ++x)
        photo.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, alpha ? (x + y) % 256 : 255));
    const QString big = alpha ? QStringLiteral("big_alpha.png") : QStringLiteral("big.png");
    SavePngFile(photo, big);
    for (const double angle : {30.0, -75.0, 90.0}) {
      SCOPED_TRACE(testing::Message() << (alpha ? "alpha " : "") << angle);
      const QSize turned = alpha ? TTurnedRows::TurnedSize32(400, 300, angle)
                                 : TTurnedRows::TurnedSize(400, 300, angle, DMBase().FastRotate);
      const double need = std::max(40.0 / turned.width(), 30.0 / turned.height());
      ASSERT_LE(need, 0.5);
      int y = 0;
      const auto next = [&](QRgb* row) {
        const auto* from = reinterpret_cast<const QRgb*>(photo.constScanLine(y++));
        std::copy(from, from + photo.width(), row);
        return true;
      };
      const QImage shrunk =
          ShrinkPictureRows(400, 300, next, photo.rect(), QSize(Round(400 * need), Round(300 * need)), alpha);
      // A file of its own each time: one the run has read is not written again.
      const QString small = QStringLiteral("shrunk_%1_%2.png").arg(int(alpha)).arg(angle);
      SavePngFile(shrunk, small);
      const QString line = QStringLiteral("1,%1,0.1,0.1,0.4,0.3,") + QString::number(angle);
      ExpectRowsAsWhole({line.arg(big)});
      const QImage card = Target().Image().copy();
      Target().Recreate(100, 100);
      engine.BuildRun().DecodedImages.Clear();
      ASSERT_TRUE(Image(line.arg(small)));
      EXPECT_EQ(card, Target().Image());
    }
  }
  EXPECT_TRUE(Log().isEmpty()) << Log().join(u'\n').toStdString();
}
