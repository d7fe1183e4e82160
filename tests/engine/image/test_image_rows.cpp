#include "ImageDeckFixture.h"
#include "engine/textimage/image/u_ImageLoad.h"

namespace {

using ImageRows = ImageDeckFixture;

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
  // Cut short: the rows past the end are read grey, as when decoded whole.
  QFile cut(SaveRowsJpeg(Path(QStringLiteral("cut.jpg")), TJpegColorSpace::Auto));
  ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
  ASSERT_TRUE(cut.resize(cut.size() / 2));
  cut.close();
  engine.ExecIMAGEFILTER(*deck, QStringLiteral("LANCZOS"));
  const char* lines[] = {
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
      "1,cut.jpg,0.1,0.2,0.7,0.45",                           // cut short
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    QImage cards[2];
    for (int banded = 0; banded < 2; ++banded) {
      SetPictureRowsBytes(banded ? 1 : 0);
      Target().Recreate(100, 100);
      engine.BuildRun().DecodedImages.Clear();
      EXPECT_TRUE(Image(QString::fromLatin1(line)));
      cards[banded] = Target().Image().copy();
    }
    SetPictureRowsBytes(0);
    EXPECT_EQ(cards[1], cards[0]);
  }
  EXPECT_TRUE(Log().isEmpty()) << Log().join(u'\n').toStdString();
}

// Only on a card past the rows budget is a large picture read a row at a
// time; on a smaller one it is decoded whole once and kept for the cards
// that draw it again.
TEST_F(ImageRows, OnlyALargeCardReadsALargePictureARowAtATime) {
  SaveRowsJpeg(Path(QStringLiteral("photo.jpg")), TJpegColorSpace::Auto);
  // The picture takes 10,492 bytes; the cards 1,600 and 40,000.
  SetPictureRowsBytes(5000);
  for (const int side : {20, 100}) {
    Target().Recreate(side, side);
    engine.BuildRun().DecodedImages.Clear();
    EXPECT_TRUE(Image(QStringLiteral("1,photo.jpg,0,0,1,1")));
    EXPECT_EQ(engine.BuildRun().DecodedImages.Count(), side == 20 ? 1 : 0) << side;
  }
  SetPictureRowsBytes(0);
}
