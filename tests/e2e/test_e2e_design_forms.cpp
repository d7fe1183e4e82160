// Forms for card designers drawn by the real program: a font size and
// colour per card, family lists with fallbacks, colour names as people
// write them, pictures at their own size, turning about a named point of
// the box and SVG pictures used as masks. Each deck is built once and the
// card pictures it saves are probed.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QRect>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::WriteBytes;

namespace {

// Builds `deck` in a folder of its own with the extra files given and
// returns the folder; the run must succeed without an error line.
QString BuildDesignDeck(const QString& name, const QByteArray& deck,
                        const QList<QPair<QString, QByteArray>>& files = {}) {
  const QString folder = plyvane::test::FreshScratchFolder(name);
  for (const auto& f : files) EXPECT_TRUE(WriteBytes(folder + QLatin1Char('/') + f.first, f.second));
  const QString output = plyvane::test::ExecDeckIn(folder, deck);
  EXPECT_FALSE(output.contains(QStringLiteral("Unknown font"))) << output.toStdString();
  return folder;
}

QRgb PixelRgb(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0xFFFFFFu;
}

// The bounds of the pixels that are not white.
QRect DesignInkBounds(const QImage& image) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (PixelRgb(image, x, y) != 0xFFFFFFu) ink |= QRect(x, y, 1, 1);
  return ink;
}

// The mean colour of the ink.
QColor DesignInkColour(const QImage& image) {
  qint64 r = 0, g = 0, b = 0, n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if ((c & 0xFFFFFFu) == 0xFFFFFFu) continue;
      r += qRed(c);
      g += qGreen(c);
      b += qBlue(c);
      ++n;
    }
  return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

QByteArray DesignRedPng(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(255, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

TEST(E2eDesignForms, FontSizesAndColoursPickedPerCard) {
  const QString folder = BuildDesignDeck(QStringLiteral("font_per_card"),
                                         "CARDSIZE=2in,1in\n"
                                         "CARDS=2\n"
                                         "DPI=100\n"
                                         "BORDER=NONE\n"
                                         "RECTANGLE=1-2,0,0,100%,100%,#FFFFFF\n"
                                         "FONT=DejaVu Sans,8|30,T,#FF0000|#0000FF\n"
                                         "TEXT=1-2,HH,0,0,100%,100%,CENTER,CENTER\n"
                                         "SAVE=1,card1.png\n"
                                         "SAVE=2,card2.png\n");
  const QImage small(folder + QStringLiteral("/card1.png"));
  const QImage large(folder + QStringLiteral("/card2.png"));
  ASSERT_FALSE(small.isNull());
  ASSERT_FALSE(large.isNull());
  const QRect a = DesignInkBounds(small), b = DesignInkBounds(large);
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // 30 points against 8: the letters are more than three times as tall.
  EXPECT_GT(b.height(), 3 * a.height()) << a.height() << " " << b.height();
  const QColor red = DesignInkColour(small), blue = DesignInkColour(large);
  EXPECT_GT(red.red(), red.blue() + 100);
  EXPECT_GT(blue.blue(), blue.red() + 100);
}

TEST(E2eDesignForms, FamilyListsDrawInTheFirstInstalledFamily) {
  // The same text in a list whose first family is missing and in the family
  // the list falls back to: the same pixels; in the other font, not.
  const QString folder = BuildDesignDeck(QStringLiteral("font_fallback"),
                                         "CARDSIZE=2in,0.6in\n"
                                         "CARDS=3\n"
                                         "DPI=100\n"
                                         "BORDER=NONE\n"
                                         "RECTANGLE=1-3,0,0,100%,100%,#FFFFFF\n"
                                         "FONT=No Such Family Xq;DejaVu Sans Mono;serif,14,T,#000000\n"
                                         "TEXT=1,Wily fox,0,0,100%,100%,CENTER,CENTER\n"
                                         "FONT=DejaVu Sans Mono,14,T,#000000\n"
                                         "TEXT=2,Wily fox,0,0,100%,100%,CENTER,CENTER\n"
                                         "FONT=DejaVu Sans,14,T,#000000\n"
                                         "TEXT=3,Wily fox,0,0,100%,100%,CENTER,CENTER\n"
                                         "SAVE=1,card1.png\n"
                                         "SAVE=2,card2.png\n"
                                         "SAVE=3,card3.png\n");
  const QImage list(folder + QStringLiteral("/card1.png"));
  const QImage mono(folder + QStringLiteral("/card2.png"));
  const QImage sans(folder + QStringLiteral("/card3.png"));
  ASSERT_FALSE(list.isNull());
  EXPECT_FALSE(DesignInkBounds(list).isEmpty());
  EXPECT_EQ(list.convertToFormat(QImage::Format_RGB32), mono.convertToFormat(QImage::Format_RGB32));
  EXPECT_NE(list.convertToFormat(QImage::Format_RGB32), sans.convertToFormat(QImage::Format_RGB32));
}

TEST(E2eDesignForms, ColourNamesAsPeopleWriteThem) {
  const QString folder = BuildDesignDeck(QStringLiteral("colour_forms"),
                                         "UNIT=px\n"
                                         "DPI=100\n"
                                         "CARDSIZE=60,20\n"
                                         "CARDS=1\n"
                                         "BORDER=NONE\n"
                                         "RECTANGLE=1,0,0,20,20,deep sky blue\n"
                                         "RECTANGLE=1,20,0,20,20,burnt_orange\n"
                                         "RECTANGLE=1,40,0,20,20,Dark-Slate-Grey\n"
                                         "SAVE=1,card.png\n");
  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_EQ(card.size(), QSize(60, 20));
  EXPECT_EQ(PixelRgb(card, 10, 10), 0x00BFFFu);  // deepskyblue
  EXPECT_EQ(PixelRgb(card, 30, 10), 0xCC5500u);  // the picker's "Orange (Burnt)"
  EXPECT_EQ(PixelRgb(card, 50, 10), 0x2F4F4Fu);  // darkslategrey
}

TEST(E2eDesignForms, PicturesWithoutWidthAndHeightKeepTheirOwnSize) {
  // At 100 DPI: a PNG of 30 x 20 pixels, an SVG of 0.5 x 0.25 inches and an
  // SVG sized 100% by a view box of 40 x 10.
  const QString folder =
      BuildDesignDeck(QStringLiteral("natural_size"),
                      "UNIT=px\n"
                      "DPI=100\n"
                      "CARDSIZE=200,100\n"
                      "CARDS=1\n"
                      "BORDER=NONE\n"
                      "RECTANGLE=1,0,0,100%,100%,#FFFFFF\n"
                      "IMAGE=1,red.png,10,10,,\n"
                      "VECTOR=1,inches.svg,100,10,,\n"
                      "VECTOR=1,percent.svg,10,60,,\n"
                      "SAVE=1,card.png\n",
                      {{QStringLiteral("red.png"), DesignRedPng(30, 20)},
                       {QStringLiteral("inches.svg"),
                        "<svg xmlns='http://www.w3.org/2000/svg' width='0.5in' height='0.25in' viewBox='0 0 2 1'>"
                        "<rect width='2' height='1' fill='#0000FF'/></svg>"},
                       {QStringLiteral("percent.svg"),
                        "<svg xmlns='http://www.w3.org/2000/svg' width='100%' height='100%' viewBox='0 0 40 10'>"
                        "<rect width='40' height='10' fill='#00FF00'/></svg>"}});
  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_EQ(card.size(), QSize(200, 100));
  // The PNG: 30 x 20 from (10, 10).
  EXPECT_EQ(PixelRgb(card, 10, 10), 0xFF0000u);
  EXPECT_EQ(PixelRgb(card, 39, 29), 0xFF0000u);
  EXPECT_EQ(PixelRgb(card, 41, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelRgb(card, 20, 31), 0xFFFFFFu);
  // 0.5 x 0.25 inches: 50 x 25 pixels from (100, 10).
  EXPECT_EQ(PixelRgb(card, 101, 11), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 148, 33), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 152, 20), 0xFFFFFFu);
  EXPECT_EQ(PixelRgb(card, 120, 37), 0xFFFFFFu);
  // The view box's 40 x 10 pixels from (10, 60).
  EXPECT_EQ(PixelRgb(card, 11, 61), 0x00FF00u);
  EXPECT_EQ(PixelRgb(card, 48, 68), 0x00FF00u);
  EXPECT_EQ(PixelRgb(card, 52, 65), 0xFFFFFFu);
  EXPECT_EQ(PixelRgb(card, 30, 72), 0xFFFFFFu);
}

TEST(E2eDesignForms, TurningAboutANamedPointOfTheBox) {
  // A 40 x 20 box at (50, 50) turned 90 degrees clockwise: about its
  // top-left corner it lies over x 30..50, y 50..90; about its centre it
  // would lie over x 60..80, y 40..80.
  const QString folder = BuildDesignDeck(QStringLiteral("pivot"),
                                         "UNIT=px\n"
                                         "DPI=100\n"
                                         "CARDSIZE=300,120\n"
                                         "CARDS=1\n"
                                         "BORDER=NONE\n"
                                         "RECTANGLE=1,0,0,100%,100%,#FFFFFF\n"
                                         "RECTANGLE=1,50,50,40,20,#FF0000,#FF0000,0,90@TL\n"
                                         "IMAGE=1,red.png,150,50,40,20,90@topleft,R\n"
                                         "RECTANGLE=1,230,50,40,20,#0000FF,#0000FF,0,90@C\n"
                                         "SAVE=1,card.png\n",
                                         {{QStringLiteral("red.png"), DesignRedPng(40, 20)}});
  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_EQ(card.size(), QSize(300, 120));
  for (int shift : {0, 100}) {
    SCOPED_TRACE(shift);
    EXPECT_EQ(PixelRgb(card, shift + 40, 70), 0xFF0000u);
    EXPECT_EQ(PixelRgb(card, shift + 32, 52), 0xFF0000u);
    EXPECT_EQ(PixelRgb(card, shift + 48, 88), 0xFF0000u);
    EXPECT_EQ(PixelRgb(card, shift + 70, 60), 0xFFFFFFu);
    EXPECT_EQ(PixelRgb(card, shift + 55, 75), 0xFFFFFFu);
    EXPECT_EQ(PixelRgb(card, shift + 25, 70), 0xFFFFFFu);
  }
  // About the centre, as an angle without a point turns.
  EXPECT_EQ(PixelRgb(card, 250, 45), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 250, 75), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 235, 60), 0xFFFFFFu);
}

TEST(E2eDesignForms, SvgPicturesAsMasks) {
  // One black icon sheet drawn in the card's colours: the whole document in
  // green, one element in a gradient from red to blue, and the document by
  // IMAGE in blue.
  const QString folder = BuildDesignDeck(QStringLiteral("svg_mask"),
                                         "UNIT=px\n"
                                         "DPI=100\n"
                                         "CARDSIZE=200,100\n"
                                         "CARDS=1\n"
                                         "BORDER=NONE\n"
                                         "RECTANGLE=1,0,0,100%,100%,#FFFFFF\n"
                                         "VECTOR=1,sheet.svg,0,0,100,50,0,100,M,#00FF00\n"
                                         "VECTOR=1,sheet.svg#square,100,0,100,100,0,100,M,#FF0000#0000FF@90\n"
                                         "IMAGE=1,sheet.svg,0,50,100,50,0,M,100,#0000FF\n"
                                         "SAVE=1,card.png\n",
                                         {{QStringLiteral("sheet.svg"),
                                           "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
                                           "<rect id='square' x='0' y='0' width='100' height='100' fill='#000000'/>"
                                           "<circle id='disc' cx='150' cy='50' r='40' fill='#000000'/></svg>"}});
  const QImage card(folder + QStringLiteral("/card.png"));
  ASSERT_EQ(card.size(), QSize(200, 100));
  // The whole sheet at half size: the square over 0..50, the disc about (75, 25).
  EXPECT_EQ(PixelRgb(card, 25, 25), 0x00FF00u);
  EXPECT_EQ(PixelRgb(card, 75, 25), 0x00FF00u);
  EXPECT_EQ(PixelRgb(card, 55, 3), 0xFFFFFFu);  // outside the disc
  // IMAGE of the same file, in blue.
  EXPECT_EQ(PixelRgb(card, 25, 75), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 75, 75), 0x0000FFu);
  EXPECT_EQ(PixelRgb(card, 55, 53), 0xFFFFFFu);
  // The square alone fills its box with the gradient: red at one corner,
  // blue at the other, never black.
  const QRgb top = PixelRgb(card, 102, 2), bottom = PixelRgb(card, 197, 97);
  EXPECT_NE(top, bottom);
  EXPECT_GT(qRed(top) + qRed(bottom), 200);
  EXPECT_GT(qBlue(top) + qBlue(bottom), 200);
  EXPECT_GT(qRed(PixelRgb(card, 150, 50)) + qBlue(PixelRgb(card, 150, 50)), 150);
}
