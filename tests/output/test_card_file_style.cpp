// The pictures of CARDFILESTYLE, SAVEHAND and SAVESHOWCASE made in memory:
// what a plain style leaves alone, what the corners and the shadow change,
// and the bounds of a picture of many cards.
#include <gtest/gtest.h>

#include <QImage>

#include "foundation/u_Limits.h"
#include "output/u_CardFileStyle.h"

namespace {

QImage SolidCard(int w, int h, QRgb color) {
  QImage card(w, h, QImage::Format_RGB32);
  card.fill(color);
  return card;
}

}  // namespace

TEST(CardFileStyle, APlainStyleLeavesTheCardAsItIs) {
  const QImage card = SolidCard(40, 60, qRgb(200, 10, 10));
  const QImage styled = StyledCardPicture(card, TCardPictureStyle());
  EXPECT_EQ(styled, card);
  EXPECT_EQ(styled.format(), QImage::Format_RGB32);
}

TEST(CardFileStyle, CornersAndShadow) {
  const QImage card = SolidCard(40, 60, qRgb(200, 10, 10));
  TCardPictureStyle corners;
  corners.Radius = 8;
  const QImage cut = StyledCardPicture(card, corners);
  EXPECT_EQ(cut.size(), card.size());
  for (const QPoint& p : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 59), QPoint(39, 59)})
    EXPECT_EQ(qAlpha(cut.pixel(p)), 0) << p.x() << "," << p.y();
  EXPECT_EQ(cut.pixel(20, 30), qRgba(200, 10, 10, 255));
  EXPECT_EQ(qAlpha(cut.pixel(20, 0)), 255);
  // A radius past half the card makes its short sides round, no more.
  corners.Radius = 1e6;
  EXPECT_EQ(qAlpha(StyledCardPicture(card, corners).pixel(20, 30)), 255);

  // A shadow up and to the left, blurred over 6 pixels: the room it takes
  // on the left and top, and a little on the right and bottom.
  TCardPictureStyle shadow;
  shadow.Shadow = true;
  shadow.Dx = -4;
  shadow.Dy = -4;
  shadow.Blur = 6;
  shadow.ShadowColor = qRgba(0, 0, 255, 255);
  const QImage lifted = StyledCardPicture(card, shadow);
  EXPECT_EQ(lifted.size(), QSize(40 + 10 + 2, 60 + 10 + 2));
  EXPECT_EQ(lifted.pixel(30, 40), qRgba(200, 10, 10, 255)) << "the card sits at (10, 10)";
  const QRgb s = lifted.pixel(8, 30);
  EXPECT_GT(qAlpha(s), 100);
  EXPECT_GT(qBlue(s), 200);
  EXPECT_LT(qRed(s), 30);
  EXPECT_LT(qAlpha(lifted.pixel(51, 71)), 16) << "the shadow fades out by the corner";
}

namespace {

// How many translucent pixels of `picture` are not what a premultiplied
// pixel divides into exactly (a pixel p is when premultiplying and dividing
// it again gives p); `translucent` counts them all.
int InexactPixels(const QImage& picture, int& translucent) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  int inexact = 0;
  translucent = 0;
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = argb.pixel(x, y);
      if (qAlpha(p) == 0 || qAlpha(p) == 255) continue;
      ++translucent;
      inexact += qUnpremultiply(qPremultiply(p)) != p;
    }
  return inexact;
}

}  // namespace

TEST(CardFileStyle, TranslucentPixelsAreTheSameOnEveryMachine) {
  // The pictures are composed premultiplied; dividing the alpha out with
  // Qt's conversion gives other pixels on other processors.
  QImage card = SolidCard(40, 60, qRgb(200, 10, 10));
  for (int y = 20; y < 40; ++y)
    for (int x = 0; x < 40; ++x) card.setPixel(x, y, qRgb(x * 6, 255 - y * 3, 90));
  TCardPictureStyle style;
  style.Radius = 9;
  style.Shadow = true;
  style.Dx = 3;
  style.Dy = 5;
  style.Blur = 8;
  style.ShadowColor = qRgba(20, 30, 40, 150);
  const QList<QImage> cards{card, card, card};
  const struct {
    const char* what;
    QImage picture;
  } pictures[] = {
      {"styled card", StyledCardPicture(card, style)},
      {"corners only", StyledCardPicture(card, TCardPictureStyle{.Radius = 9})},
      {"hand", HandPicture(cards, 20, style)},
      {"showcase with a reflection", ShowcasePicture(cards, 25, 40, style)},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.what);
    int translucent = 0;
    EXPECT_EQ(InexactPixels(p.picture, translucent), 0);
    EXPECT_GT(translucent, 20);
  }
}

TEST(CardFileStyle, PicturesOfManyCardsAreBounded) {
  EXPECT_TRUE(HandPicture({}, 8, TCardPictureStyle()).isNull());
  EXPECT_TRUE(ShowcasePicture({}, 25, 30, TCardPictureStyle()).isNull());
  // A row of cards wider than a bitmap may be is refused, not drawn.
  const QList<QImage> wide(MaxDeckPictureCards, SolidCard(1000, 10, qRgb(0, 0, 0)));
  EXPECT_TRUE(ShowcasePicture(wide, 0, 0, TCardPictureStyle()).isNull());
  // One card facing the viewer without reflection is the card itself.
  const QImage one = ShowcasePicture({SolidCard(30, 50, qRgb(0, 128, 0))}, 25, 0, TCardPictureStyle());
  EXPECT_EQ(one.size(), QSize(30, 50));
  EXPECT_EQ(one.pixel(15, 25), qRgba(0, 128, 0, 255));
}
