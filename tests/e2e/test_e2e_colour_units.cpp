// Colour names, "#RGB", see-through fills and lengths with a unit, drawn by
// the program: one small card, several cases side by side.
#include <gtest/gtest.h>

#include <QImage>

#include "TestSupport.h"

namespace {

// Builds the deck in a folder of its own and reads the card it saves as
// "card.png"; the run must succeed without an "Invalid" line.
QImage BuildCard(const QString& name, const char* deck) {
  const QString folder = plyvane::test::FreshScratchFolder(name);
  plyvane::test::ExecDeckIn(folder, deck);
  return QImage(folder + QStringLiteral("/card.png"));
}

}  // namespace

TEST(E2eColourUnits, NamesShortColoursAlphaAndUnitsDrawWhereWritten) {
  // 2 x 1 inches at 100 DPI: 200 x 100 pixels, lengths in centimetres.
  const QImage card = BuildCard(QStringLiteral("colour_units"),
                                "CARDSIZE=5.08,2.54\n"
                                "CARDS=1\n"
                                "DPI=100\n"
                                "[navy]=#123456\n"
                                "RECTANGLE=1,0,0,100%,100%,white\n"
                                "RECTANGLE=1,0,0,50px,50px,red\n"
                                "RECTANGLE=1,0.5in,0,5mm,0.5in,#0F0\n"
                                "RECTANGLE=1,1in,0,36pt,0.5in,CornflowerBlue,Blue (Alice)\n"
                                "RECTANGLE=1,150px,0,50px,50px,black\n"
                                "RECTANGLE=1,150px,0,50px,50px,black,rgba(255 255 255 / 50%)\n"
                                "RECTANGLE=1,0,50%,50px,50px,navy\n"
                                "RECTANGLE=1,50px,50px,50px,50px,red\n"
                                "RECTANGLE=1,50px,50px,50px,50px,black,transparent\n"
                                "RECTANGLE=1,1in,50px,1.27cm,50px,#FF0000,EMPTY\n"
                                "SAVE=1,card.png\n");
  ASSERT_EQ(card.size(), QSize(200, 100));
  const auto rgb = [&](int x, int y) { return card.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(rgb(25, 25), 0xFF0000u);   // 50px square, red by name
  EXPECT_EQ(rgb(60, 25), 0x00FF00u);   // from 0.5in, 5mm wide: #0F0 is #00FF00
  EXPECT_EQ(rgb(72, 25), 0xFFFFFFu);   // 5mm is 20 pixels
  EXPECT_EQ(rgb(100, 25), 0x6495EDu);  // 1in: the outline, cornflowerblue
  EXPECT_EQ(rgb(125, 25), 0xF0F8FFu);  // the fill, a name of the picker's list
  const int grey = qRed(card.pixel(175, 25));
  EXPECT_NEAR(grey, 128, 1);  // half-white over black
  EXPECT_EQ(rgb(175, 25), QRgb(grey * 0x010101));
  EXPECT_EQ(rgb(25, 75), 0x123456u);   // the label named navy wins over the colour
  EXPECT_EQ(rgb(75, 75), 0xFF0000u);   // a transparent fill leaves the red below
  EXPECT_EQ(rgb(50, 75), 0x000000u);   // and draws its outline
  EXPECT_EQ(rgb(100, 75), 0xFF0000u);  // from 1in, 1.27cm wide: both edges where 2.54,1.27 put them
  EXPECT_EQ(rgb(149, 75), 0xFFFFFFu);
  EXPECT_EQ(rgb(150, 75), 0xFF0000u);
  EXPECT_EQ(rgb(151, 75), 0xFFFFFFu);
}

// A deck written in pixels: every length counts pixels at the deck's DPI,
// mixed with percentages and lengths of another unit.
TEST(E2eColourUnits, APixelDeckDrawsOnThePixelsItNames) {
  const QImage card = BuildCard(QStringLiteral("unit_px"),
                                "UNIT=px\n"
                                "DPI=100\n"
                                "CARDSIZE=60,40\n"
                                "CARDS=1\n"
                                "BORDER=NONE\n"
                                "RECTANGLE=1,0,0,100%,100%,white\n"
                                "RECTANGLE=1,10,10,20,20,red\n"
                                "RECTANGLE=1,50%,25%,0.1in,50%,#0000FF\n"
                                "RECTANGLE=1,40,0,20,40,#00FF00,EMPTY,4\n"
                                "SAVE=1,card.png\n");
  ASSERT_EQ(card.size(), QSize(60, 40));
  const auto rgb = [&](int x, int y) { return card.pixel(x, y) & 0xFFFFFFu; };
  // The red square starts at pixel 10 both ways and is 20 pixels wide.
  EXPECT_EQ(rgb(10, 10), 0xFF0000u);
  EXPECT_EQ(rgb(29, 29), 0xFF0000u);
  EXPECT_EQ(rgb(9, 20), 0xFFFFFFu);
  EXPECT_EQ(rgb(20, 9), 0xFFFFFFu);
  EXPECT_EQ(rgb(20, 32), 0xFFFFFFu);
  // From half the card's width, 0.1 inch (10 pixels) wide: from 30 on.
  EXPECT_EQ(rgb(30, 10), 0x0000FFu);
  EXPECT_EQ(rgb(37, 29), 0x0000FFu);
  EXPECT_EQ(rgb(30, 9), 0xFFFFFFu);
  EXPECT_EQ(rgb(33, 32), 0xFFFFFFu);
  // A frame of 4 pixels: its left side is ink, its middle is not.
  EXPECT_EQ(rgb(41, 20), 0x00FF00u);
  EXPECT_EQ(rgb(50, 20), 0xFFFFFFu);
}
