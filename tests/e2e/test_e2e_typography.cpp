// Typographic punctuation drawn by the real program: TYPOGRAPHY curls the
// quotes and sets the dashes and ellipses of TEXT and HTMLTEXT lines, so a
// text typed with straight quotes draws the very pixels of the same text
// typed with curly ones; tags and their attributes keep working, and the
// next card draws its quotes as written again.
#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"

namespace {

// The cards of `deck`, saved as card<n>.png, after a run without errors.
QList<QImage> BuildTypographyCards(const QString& name, const QByteArray& deck, int cards) {
  const QString folder = plyvane::test::FreshScratchFolder(name);
  plyvane::test::ExecDeckIn(folder, deck);
  QList<QImage> images;
  for (int n = 1; n <= cards; ++n)
    images.append(QImage(folder + QStringLiteral("/card%1.png").arg(n)).convertToFormat(QImage::Format_RGB32));
  return images;
}

int CountReddish(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      n += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90 ? 1 : 0;
    }
  return n;
}

}  // namespace

TEST(E2eTypography, TextAndHtmlTextTakeCurlyQuotesDashesAndEllipses) {
  // Cards 1 and 4 are typed straight with the switches on; 2 and 5 typed
  // the way they should come out; 3 and 6 straight without the switches
  // (the switches of cards 1 and 4 are off again on the next card).
  const QList<QImage> cards =
      BuildTypographyCards(QStringLiteral("typography"),
                           "CARDSIZE=4in,1.5in\n"
                           "CARDS=6\n"
                           "DPI=100\n"
                           "BORDER=NONE\n"
                           "RECTANGLE=1-6,0,0,100%,100%,#FFFFFF,#FFFFFF\n"
                           "FONT=DejaVu Sans,14,T,#000000\n"
                           "TYPOGRAPHY=1,ON\n"
                           "TEXT=1,He said \"don't\" -- 'go'...,0,0,100%,100%,CENTER,CENTER\n"
                           "TEXT=2,He said “don’t” – ‘go’…,0,0,100%,100%,CENTER,CENTER\n"
                           "TEXT=3,He said \"don't\" -- 'go'...,0,0,100%,100%,CENTER,CENTER\n"
                           "TYPOGRAPHY=4,OFF,ON\n"
                           "HTMLTEXT=4,<font color='#CC0000'>'Hi'</font> --- \"x\"...,"
                           "0,0,100%,100%,#FFFFFF\n"
                           "HTMLTEXT=5,<font color='#CC0000'>‘Hi’</font> — “x”…,0,0,100%,100%,#FFFFFF\n"
                           "HTMLTEXT=6,<font color='#CC0000'>'Hi'</font> --- \"x\"...,"
                           "0,0,100%,100%,#FFFFFF\n"
                           "SAVE=1,card1.png\nSAVE=2,card2.png\nSAVE=3,card3.png\n"
                           "SAVE=4,card4.png\nSAVE=5,card5.png\nSAVE=6,card6.png\n",
                           6);
  for (const QImage& card : cards) ASSERT_FALSE(card.isNull());
  EXPECT_EQ(cards[0], cards[1]) << "TEXT: the straight text drawn as the typeset one";
  EXPECT_NE(cards[0], cards[2]) << "TEXT: without the switch the quotes stay straight";
  EXPECT_EQ(cards[3], cards[4]) << "HTMLTEXT: the straight text drawn as the typeset one";
  EXPECT_NE(cards[3], cards[5]) << "HTMLTEXT: without the switch the quotes stay straight";
  // The colour attribute kept its quotes: the word is red.
  EXPECT_GT(CountReddish(cards[3]), 20);
}
