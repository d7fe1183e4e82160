// What the pages of PATTERN, MOSAIC, LINKAUTO, LINKCACHE, LINKENCODE and
// LINKTRIM say, checked against the program: each behaviour sentence a small
// script with its pictures or data beside it, all built in one run of the
// program, read back from the log and the cards.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace draw_link_claims {

// Two cards 4 x 2 cm at 254 dots per inch: one pixel is 0.01 cm, so a point
// in cm is a fraction x / 4, y / 2 of the card. A line drawn on card 1 with a
// parameter left out and on card 2 with the rule's value written shows the
// default when the two cards are alike.
const QString kDrawLinkCard = QStringLiteral("CARDSIZE=4,2\nCARDS=2\nDPI=254\nBORDER=NONE\n");
constexpr QRgb kDlWhite = 0xFFFFFF, kDlRed = 0xFF0000, kDlGreen = 0x00FF00, kDlBlue = 0x0000FF, kDlYellow = 0xFFFF00;

QRgb DlAt(const TClaimRun& r, double xCm, double yCm, int card = 1) {
  return ClaimPixel(r.Card(card), xCm / 4, yCm / 2);
}

void ExpectDlCardsAlike(const TClaimRun& r) {
  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
  EXPECT_TRUE(r.Card(1) == r.Card(2)) << r.Log();
}

// A check that the run logged a line holding the text.
std::function<void(const TClaimRun&)> DlLogs(const char* text) {
  return [text](const TClaimRun& r) { EXPECT_TRUE(r.Logged(QString::fromUtf8(text))) << r.Log(); };
}

// A picture of one colour, its size in pixels and its resolution in dots per
// inch, as PNG bytes.
QByteArray DlPicture(int width, int height, QRgb colour, int dpi) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  return ClaimPngBytes(image);
}

// A square picture whose left half is red and right half blue.
QByteArray DlHalves() {
  QImage image(100, 100, QImage::Format_RGB32);
  image.fill(0x0000FF);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) image.setPixel(x, y, 0xFF0000);
  return ClaimPngBytes(image);
}

// PATTERN's pictures: a red square printed 1 cm wide, a blue one twice as
// wide as high, a square of a red and a blue half, and a file that is no
// picture.
const TClaimFiles kPatternFiles = {{QStringLiteral("red.png"), DlPicture(100, 100, 0xFF0000, 254)},
                                   {QStringLiteral("wide.png"), DlPicture(200, 100, 0x0000FF, 254)},
                                   {QStringLiteral("halves.png"), DlHalves()},
                                   {QStringLiteral("bad.png"), "no picture"}};
// MOSAIC's folder: printed from their own resolution, a yellow 2 x 2 cm, a
// green 1 x 1.5 cm and a red 1 x 1 cm picture.
const TClaimFiles kMosaicFiles = {{QStringLiteral("tiles/yellow.png"), DlPicture(100, 100, 0xFFFF00, 127)},
                                  {QStringLiteral("tiles/green.png"), DlPicture(100, 150, 0x00FF00, 254)},
                                  {QStringLiteral("tiles/red.png"), DlPicture(100, 100, 0xFF0000, 254)}};

// An inline table of two rows and two empty rows at its end.
const QString kTrimTable = QStringLiteral("LINK\nName,Cost\nOrc,2\nElf,1\n,\n,\nENDLINK\n");
const QString kLinkCard = QStringLiteral("CARDSIZE=2,2\nDPI=30\n");

QList<TClaim> DrawLinkClaims() {
  auto media = [](const char* name) {
    return ClaimFileBytes(plyvane::test::DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)));
  };
  const TClaimFiles csv = {{QStringLiteral("cards.csv"), media("cards.csv")}};
  // A workbook whose cell holds "a [b] {1+1} c;d".
  const TClaimFiles workbook = {{QStringLiteral("codes.xlsx"), media("LINKENCODE-codes.xlsx")}};
  const QString logText = QStringLiteral("LOG=1,,\"[Text]\"\n");
  return {
      // PATTERN: copies in rows of the area.
      {"PATTERN", "a row holds as many copies as fit across the area; the last row is centred on its own",
       kDrawLinkCard + "PATTERN=1,red.png,5,0,0,4,2,1,1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 3.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2, 1.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 0.5, 1.5), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 3.5, 1.5), kDlWhite) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "the alignments left out are CENTER",
       kDrawLinkCard + "PATTERN=1,red.png,2,0,0,4,2,1,1\nPATTERN=2,red.png,2,0,0,4,2,1,1,0,,CENTER,CENTER,100\n",
       [](const TClaimRun& r) {
         ExpectDlCardsAlike(r);
         EXPECT_EQ(DlAt(r, 1.5, 1), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 1), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 0.5, 1), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 0.2), kDlWhite) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "LEFT and TOP put the grid in the area's top-left corner",
       kDrawLinkCard + "PATTERN=1,red.png,2,0,0,4,2,1,1,0,,LEFT,TOP\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 0.5), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 0.5, 1.5), kDlWhite) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "R fills the rows from the bottom up", kDrawLinkCard + "PATTERN=1,red.png,5,0,0,4,2,1,1,0,R\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 1.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 0.5, 0.5), kDlWhite) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "V fills column by column", kDrawLinkCard + "PATTERN=1,red.png,3,0,0,4,2,1,1,0,V\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 1.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 1.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 1), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 0.2), kDlWhite) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "P keeps the picture's proportions inside each cell",
       kDrawLinkCard + "PATTERN=1,wide.png,1,0,0,4,2,1,1,0,P\nPATTERN=2,wide.png,1,0,0,4,2,1,1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 2, 1), kDlBlue) << r.Log();
         EXPECT_EQ(DlAt(r, 2, 0.6), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 2, 0.6, 2), kDlBlue) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "an alpha of 50 lets the card show through",
       kDrawLinkCard + "PATTERN=1,red.png,1,0,0,4,2,2,2,0,,CENTER,CENTER,50\n",
       [](const TClaimRun& r) {
         const QRgb half = DlAt(r, 2, 1);
         EXPECT_EQ(qRed(half), 255) << std::hex << half;
         EXPECT_NEAR(qGreen(half), 128, 2) << std::hex << half;
       },
       kPatternFiles},
      {"PATTERN", "the angle left out is 0 and the alpha 100",
       kDrawLinkCard + "PATTERN=1,wide.png,2,0,0,4,2,1,1\nPATTERN=2,wide.png,2,0,0,4,2,1,1,0,,CENTER,CENTER,100\n",
       ExpectDlCardsAlike, kPatternFiles},
      {"PATTERN", "an angle turns each copy: at 90 degrees the left half is on top",
       kDrawLinkCard + "PATTERN=1,halves.png,1,0,0,4,2,2,2,90\nPATTERN=2,halves.png,1,0,0,4,2,2,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 2, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2, 1.5), kDlBlue) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 1, 2), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 1, 2), kDlBlue) << r.Log();
       },
       kPatternFiles},
      {"PATTERN", "a count of 0 draws nothing", kDrawLinkCard + "PATTERN=1,red.png,0,0,0,4,2,1,1\n",
       [](const TClaimRun& r) { EXPECT_EQ(DlAt(r, 2, 1), kDlWhite) << r.Log(); }, kPatternFiles},
      {"PATTERN", "copies that do not fit in the area: the message",
       kDrawLinkCard + "PATTERN=1,red.png,1,0,0,4,2,5,5\n", DlLogs("Pattern size too big for pattern area"),
       kPatternFiles},
      {"PATTERN", "copies of no size: the message", kDrawLinkCard + "PATTERN=1,red.png,1,0,0,4,2,0,0\n",
       DlLogs("Pattern size equal to zero"), kPatternFiles},
      {"PATTERN", "a picture that cannot be read: the message", kDrawLinkCard + "PATTERN=1,bad.png,1,0,0,4,2,1,1\n",
       DlLogs("Image corrupted <"), kPatternFiles},

      // MOSAIC: the pictures of a folder packed at their printed size.
      {"MOSAIC", "each picture at its printed size, taller pictures first, in the area",
       kDrawLinkCard + "MOSAIC=1,tiles/*.png,0,0,4,2\nMOSAIC=2,tiles/*.png,0,0,4,2,1,,100\n",
       [](const TClaimRun& r) {
         ExpectDlCardsAlike(r);
         EXPECT_EQ(DlAt(r, 1, 1), kDlYellow) << r.Log();
         EXPECT_EQ(DlAt(r, 1.9, 1.9), kDlYellow) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 0.75), kDlGreen) << r.Log();
         EXPECT_EQ(DlAt(r, 2.5, 1.7), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 3.5, 0.5), kDlRed) << r.Log();
       },
       kMosaicFiles},
      {"MOSAIC", "the zoom sizes the pictures in per cent of their printed size",
       kDrawLinkCard + "MOSAIC=1,tiles/*.png,0,0,4,2,1,,50\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 0.5), kDlYellow) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 1.5), kDlWhite) << r.Log();
         EXPECT_EQ(DlAt(r, 1.25, 0.5), kDlGreen) << r.Log();
       },
       kMosaicFiles},
      {"MOSAIC", "the pictures that do not fit go on the next page", kDrawLinkCard + "MOSAIC=1,tiles/*.png,0,0,2,2,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 0.75), kDlGreen) << r.Log();
         EXPECT_EQ(DlAt(r, 1.5, 0.5), kDlRed) << r.Log();
         EXPECT_EQ(DlAt(r, 1, 1.8), kDlWhite) << r.Log();
       },
       kMosaicFiles},
      {"MOSAIC", "H mirrors the layout: the first picture ends at the area's right edge",
       kDrawLinkCard + "MOSAIC=1,tiles/*.png,0,0,4,2,1,H\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 3, 1), kDlYellow) << r.Log();
         EXPECT_EQ(DlAt(r, 1, 1.8), kDlWhite) << r.Log();
       },
       kMosaicFiles},
      {"MOSAIC", "a picture larger than the area is left out, without a message",
       kDrawLinkCard + "MOSAIC=1,tiles/*.png,0,0,1.5,2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(DlAt(r, 0.5, 0.75), kDlGreen) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         for (double x : {0.25, 0.75, 1.25})
           for (double y : {0.25, 1.75}) EXPECT_NE(DlAt(r, x, y), kDlYellow) << r.Log();
       },
       kMosaicFiles},
      {"MOSAIC", "the file mask chooses the pictures: none match, nothing is drawn",
       kDrawLinkCard + "MOSAIC=1,tiles/*.jpg,0,0,4,2\n",
       [](const TClaimRun& r) { EXPECT_EQ(DlAt(r, 1, 1), kDlWhite) << r.Log(); }, kMosaicFiles},

      // LINKTRIM: trailing empty rows.
      {"LINKTRIM", "ON drops the empty rows at the end", kLinkCard + "LINKTRIM=ON\n" + kTrimTable,
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 2) << r.Log(); }},
      {"LINKTRIM", "an empty row before the last row is kept as a card",
       kLinkCard + "LINK\nName,Cost\nOrc,2\n,\nElf,1\n,\nENDLINK\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 3) << r.Log(); }},
      {"LINKTRIM", "it acts on the LINK lines that follow it", kLinkCard + kTrimTable + "LINKTRIM=OFF\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 2) << r.Log(); }},
      {"LINKTRIM", "the value in any letter case", kLinkCard + "LINKTRIM=off\n" + kTrimTable,
       [](const TClaimRun& r) { EXPECT_EQ(r.Cards().size(), 4) << r.Log(); }},
      {"LINKTRIM", "more than one value: the wrong-directive message", kLinkCard + "LINKTRIM=ON,OFF\n" + kTrimTable,
       DlLogs("Wrong directive")},
      {"LINKTRIM", "a value other than ON or OFF: the message", kLinkCard + "LINKTRIM=MAYBE\n" + kTrimTable,
       DlLogs("Invalid LINKTRIM switch value <MAYBE>, only ON/OFF are accepted")},

      // LINKAUTO and LINKCACHE: no effect on a command-line run of a file on disk.
      {"LINKAUTO", "a command-line run builds the deck once and ends",
       kLinkCard + "LINKAUTO=ON\nLINK=cards.csv\nLOG=1-{(Name)},,[Name]\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 4) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("Glade Stag"))) << r.Log();
       },
       csv},
      {"LINKAUTO", "a value other than ON or OFF: the message", kLinkCard + "LINKAUTO=MAYBE\nLINK=cards.csv\n",
       DlLogs("Invalid LINKAUTO switch value <MAYBE>, only ON/OFF are accepted"), csv},
      {"LINKCACHE", "a file on disk is read as it is: no copy is stored beside the script",
       kLinkCard + "LINKCACHE=ON\nLINK=cards.csv\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 4) << r.Log();
         EXPECT_EQ(r.OtherFiles(), QStringList{QStringLiteral("cards.csv")}) << r.Log();
       },
       csv},
      {"LINKCACHE", "a value other than ON or OFF: the message", kLinkCard + "LINKCACHE=MAYBE\nLINK=cards.csv\n",
       DlLogs("Invalid LINKCACHE switch value <MAYBE>, only ON/OFF are accepted"), csv},

      // LINKENCODE: the characters of workbook cells written as codes.
      {"LINKENCODE", "left out, brackets, braces and the semicolon of a cell are drawn as themselves",
       kLinkCard + "LINK=codes.xlsx\n" + logText,
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("a [b] {1+1} c;d"))) << r.Log(); }, workbook},
      {"LINKENCODE", "a bracket not in the list is read as script syntax: a label",
       kLinkCard + "LINKENCODE=;\nLINK=codes.xlsx\n" + logText, DlLogs("Label unknown: <[B]>"), workbook},
      {"LINKENCODE", "empty, no character is coded", kLinkCard + "LINKENCODE=\nLINK=codes.xlsx\n" + logText,
       DlLogs("Label unknown: <[B]>"), workbook},
      {"LINKENCODE", "it acts on the LINK lines that follow it",
       kLinkCard + "LINK=codes.xlsx\nLINKENCODE=;\n" + logText,
       [](const TClaimRun& r) { EXPECT_TRUE(r.LoggedLine(QStringLiteral("a [b] {1+1} c;d"))) << r.Log(); }, workbook},
  };
}

}  // namespace draw_link_claims

TEST(DrawLinkPageClaims, PatternMosaicAndLinkOptionsDoWhatTheirPagesSay) {
  CheckClaims(draw_link_claims::DrawLinkClaims(), FreshScratchFolder(QStringLiteral("claims_draw_link")));
}
