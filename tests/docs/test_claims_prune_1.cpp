// What the pages from AUTOLABEL to DECK say at the edges their examples do
// not reach, checked against the program: each sentence is a small script,
// all built in one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <iterator>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A curve across the middle of card 1 drawn with a gradient: its two ends
// are coloured, and differently.
void Prune1GradientEnds(const TClaimRun& r) {
  const QRgb left = ClaimPixel(r.Card(1), 0.08, 0.5), right = ClaimPixel(r.Card(1), 0.92, 0.5);
  EXPECT_NE(left, kClaimWhite) << r.Log();
  EXPECT_NE(right, kClaimWhite) << r.Log();
  EXPECT_NE(left, right) << r.Log();
}

// How many colour components the first frame of a JPEG file holds (1 for
// grey, 3 for RGB, 4 for CMYK), 0 when it has none.
int Prune1JpegComponents(const QByteArray& jpeg) {
  for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
    if (uchar(jpeg[i]) != 0xFF) continue;
    const uchar marker = uchar(jpeg[i + 1]);
    if (marker >= 0xC0 && marker <= 0xC2) return uchar(jpeg[i + 9]);
  }
  return 0;
}

// Whether some pixel of the picture is red at half opacity over blue: a
// see-through fill blended over the card.
bool Prune1Blended(const QImage& card) {
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) {
      const QRgb p = card.pixel(x, y);
      if (qAbs(qRed(p) - 150) <= 4 && qAbs(qGreen(p) - 67) <= 4 && qAbs(qBlue(p) - 97) <= 4) return true;
    }
  return false;
}

// The closed shapes whose fill blends, each drawn on its own card (the
// card's number is %1) over blue with red at half opacity.
const char* const kPrune1BlendingShapes[] = {
    "RECTANGLE=%1,0,0,2,2,#000000,%2,0",    "ROUNDRECT=%1,0,0,2,2,#000000,%2,0",
    "ELLIPSE=%1,0,0,2,2,#000000,%2,0",      "CIRCLE=%1,0,0,2,2,#000000,%2,0",
    "TRIANGLE=%1,0,0,4,0,0,4,#000000,%2,0", "RHOMBUS=%1,0,0,2,2,#000000,%2,0",
    "STAR=%1,0,0,2,2,5,0,40,#000000,%2,0",  "PIE=%1,0,0,2,2,0,120,#000000,%2,0",
    "POLYGON=%1,0,0,2,2,6,30,#000000,%2,0", "POLY=%1,0,0\nPOLY=%1,2,0\nPOLY=%1,1,2,#000000,%2,0",
    "HEXGRID=%1,0,0,2,2,1,C.,#000000,%2,0", "SYMBOL=%1,INFMTN,0,0,2,2,#000000,%2,0",
};

// The lines that draw every blending shape on a card of its own.
QString Prune1BlendingScript() {
  const int count = int(std::size(kPrune1BlendingShapes));
  QString script = QStringLiteral("CARDS=%1\nRECTANGLE=,0,0,100%,100%,#2E86C1,#2E86C1,0\n").arg(count);
  for (int i = 0; i < count; ++i)
    script +=
        QString::fromLatin1(kPrune1BlendingShapes[i]).arg(i + 1).arg(QStringLiteral("rgba(255 0 0 / 0.5)")) + u'\n';
  return script;
}

// Shapes drawn with colour stops from red to blue, each on its own card
// (its number is %1), and two points of it, in fractions of the card: at
// the first the stops give more red than blue, at the second more blue.
struct TPrune1Stops {
  const char* line;
  double lx, ly, rx, ry;
};
const TPrune1Stops kPrune1Stops[] = {
    {"RECTANGLE=%1,0,0,2,2,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    {"ELLIPSE=%1,0,0,2,2,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    {"ROUNDRECT=%1,0,0,2,2,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    {"CIRCLE=%1,0,0,2,2,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    {"PIE=%1,0,0,2,2,0,360,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    {"POLYGON=%1,0,0,2,2,8,0,#000000,%2,0", 0.15, 0.5, 0.85, 0.5},
    // An outline: the top edge of a frame, and a thick curve.
    {"RECTANGLE=%1,0,0,2,2,%2,EMPTY,0.4", 0.05, 0.05, 0.95, 0.05},
    {"BEZIER=%1,0,1,0,1,2,1,2,1,%2,0.5", 0.15, 0.5, 0.85, 0.5},
};

// The lines that draw every shape of kPrune1Stops on a card of its own.
QString Prune1StopsScript() {
  const int count = int(std::size(kPrune1Stops));
  QString script = QStringLiteral("CARDS=%1\n").arg(count);
  for (int i = 0; i < count; ++i)
    script +=
        QString::fromLatin1(kPrune1Stops[i].line).arg(i + 1).arg(QStringLiteral("LINEAR(#FF0000 #0000FF)")) + u'\n';
  return script;
}

// The last column of card n that holds the red of the claims (-1 when
// none does).
int Prune1LastRedColumn(const TClaimRun& r, int n) {
  const QImage card = r.Card(n);
  for (int x = card.width() - 1; x >= 0; --x)
    for (int y = 0; y < card.height(); ++y)
      if ((card.pixel(x, y) & 0xFFFFFF) == kClaimRed) return x;
  return -1;
}

// Each script follows kClaimSmallCard (39 pixels a side).
QList<TClaim> Prune1Claims() {
  return {
      // ---- AUTOLABEL ----
      {"AUTOLABEL", "a start below the end with a negative step gives an empty result",
       "CARDS=1\n[d]=AUTOLABEL(1,3,-1)\nLOG=1,,d<[d]>\n", ClaimLogsLines({QStringLiteral("d<>")})},
      // ---- BACKGROUND ----
      {"BACKGROUND", "the distance may be a percentage of the card's width: 7.5% of 4 cm is 0.3 cm",
       // Two red frames at the ends of a wide card: in the middle the two
       // distances are equal, at 30% they differ by more than 0.3 cm.
       "CARDSIZE=4,2\nCARDS=1\n<F1>=0,0,1,2\n<F2>=3,0,1,2\nRECTANGLE=1,<F1>,#C0392B,#C0392B,0\n"
       "RECTANGLE=1,<F2>,#C0392B,#C0392B,0\nBACKGROUND=1,0,0,100%,100%,F*,O,7.5%,0,255,0\n",
       ClaimCardPixels({{1, 50, 50, 0xC0FF2B}, {1, 30, 50, kClaimRed}})},
      // ---- BATCH ----
      {"BATCH", "a missing file is reported as not found whatever its name ends in", "CARDS=1\nBATCH=none.cmd\n",
       ClaimLogsParts({QStringLiteral("Batch file not found <none.cmd>")})},
      // ---- BEZIER ----
      {"BEZIER", "a fill of EMPTY leaves the curve unfilled where a colour fills it",
       "CARDS=2\nBEZIER=1,0,2,0,0,2,0,2,2,#C0392B,0.3,,,,,EMPTY\nBEZIER=2,0,2,0,0,2,0,2,2,#C0392B,0.3,,,,,#2E86C1\n",
       ClaimCardPixels({{1, 50, 60, kClaimWhite}, {2, 50, 60, kClaimBlue}})},
      {"BEZIER", "the colour may be a gradient: the two ends of the curve take different colours",
       "CARDS=1\nBEZIER=1,0,1,0,1,2,1,2,1,#FF0000#0000FF@0,0.4\n", Prune1GradientEnds},
      // ---- BEZIERS ----
      {"BEZIERS", "the colour may be a gradient: the two ends of the curve take different colours",
       "CARDS=1\nBEZIERS=1\nBEZIERS=1,0,1,0,1,#FF0000#0000FF@0,0.4\nBEZIERS=1,2,1,2,1,#FF0000#0000FF@0,0.4\n",
       Prune1GradientEnds},
      {"BEZIERS", "a line with the range alone starts a new chain: no curve joins the points on either side of it",
       "CARDS=2\nBEZIERS=1-2\nBEZIERS=1-2,0,1,0,0,#C0392B,0.2\nBEZIERS=1\nBEZIERS=1-2,2,1,2,0,#C0392B,0.2\n",
       // Card 2 keeps one chain: its curve passes over the middle.
       ClaimCardPixels({{1, 50, 10, kClaimWhite}, {2, 50, 10, kClaimRed}})},
      // ---- BLEED ----
      {"BLEED", "a height of 0 is warned of", "CARDS=1\nBLEED=1,0,0,1,0\n",
       ClaimLogsParts({QStringLiteral("element's height equal to zero")})},
      // ---- BUTTON ----
      {"BUTTON",
       "a raised button lightens its left band by half and its top band by 30%, and darkens the right band by half "
       "and the bottom band by 30%",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\nBUTTON=1,0,0,100%,100%,0.4,O\n",
       ClaimCardPixels({{1, 5, 50, 0x97C3E0},
                        {1, 95, 50, 0x174360},
                        {1, 50, 5, 0x6DAAD4},
                        {1, 50, 95, 0x205E87},
                        {1, 50, 50, kClaimBlue}})},
      {"BUTTON", "G fades the shading from the edge to nothing at the depth",
       // A depth of 0.4 cm is 8 pixels: the left band, pressed, is half
       // darkened at the edge, less inside, and not at all past the depth.
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1,#2E86C1,0\nBUTTON=1,0,0,100%,100%,0.4,IG\n",
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         EXPECT_EQ(card.pixel(0, 19) & 0xFFFFFF, 0x174360u) << r.Log();
         const QRgb inside = card.pixel(4, 19) & 0xFFFFFF;
         EXPECT_GT(qBlue(inside), 0x60) << r.Log();
         EXPECT_LT(qBlue(inside), 0xC1) << r.Log();
         EXPECT_EQ(card.pixel(10, 19) & 0xFFFFFF, kClaimBlue) << r.Log();
       }},
      // ---- CARDFILESTYLE ----
      {"CARDFILESTYLE",
       "a style name with another character is an invalid name; a line with too many parameters, or whose style "
       "name begins with a digit, is a wrong directive",
       "CARDS=1\nCARDFILESTYLE=0.1,0,0,0,#000000,50,a.b\nCARDFILESTYLE=0.1,0,0,0,#000000,50,1abc\n"
       "CARDFILESTYLE=0.1,0,0,0,#000000,50,ab,0,9\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid style name <a.b>"))) << r.Log();
         for (const char* line : {"1abc", "ab,0,9"})
           EXPECT_TRUE(r.Logged(QStringLiteral("CARDFILESTYLE=0.1,0,0,0,#000000,50,") + QLatin1String(line)) &&
                       r.Logged(QStringLiteral("Wrong directive <CARDFILESTYLE=corner radius")))
               << line << "\n"
               << r.Log();
       }},
      // ---- CASE ----
      {"CASE", "the operators =, == and <= compare as their names say",
       "CARDS=1\nSELECT=5\nCASE==5\nLOG=1,,m =5\nCASE===5\nLOG=1,,m ==5\nCASE=<=5\nLOG=1,,m <=5\nCASE=<=4\n"
       "LOG=1,,m <=4\nCASE==4\nLOG=1,,m =4\nENDSELECT\nLOG=1,,end\n",
       [](const TClaimRun& r) {
         for (const char* taken : {"m =5", "m ==5", "m <=5"})
           EXPECT_TRUE(r.LoggedLine(QLatin1String(taken))) << taken << "\n" << r.Log();
         for (const char* skipped : {"m <=4", "m =4"})
           EXPECT_FALSE(r.LoggedLine(QLatin1String(skipped))) << skipped << "\n" << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("end"))) << r.Log();
       }},
      // ---- colours ----
      {"colours", "the fill colour of each closed shape the page names blends a see-through colour over the card",
       Prune1BlendingScript(),
       [](const TClaimRun& r) {
         for (int i = 0; i < int(std::size(kPrune1BlendingShapes)); ++i)
           EXPECT_TRUE(Prune1Blended(r.Card(i + 1))) << kPrune1BlendingShapes[i] << "\n" << r.Log();
       }},
      // ---- colourstops ----
      {"colourstops", "colour stops stand in the fill and the outline colours of the shapes and in a curve's colour",
       Prune1StopsScript(),
       [](const TClaimRun& r) {
         for (int i = 0; i < int(std::size(kPrune1Stops)); ++i) {
           const TPrune1Stops& s = kPrune1Stops[i];
           const QRgb left = ClaimPixel(r.Card(i + 1), s.lx, s.ly), right = ClaimPixel(r.Card(i + 1), s.rx, s.ry);
           EXPECT_GT(qRed(left), qBlue(left)) << s.line << "\n" << r.Log();
           EXPECT_GT(qBlue(right), qRed(right)) << s.line << "\n" << r.Log();
         }
       }},
      // ---- COLRGB ----
      {"COLRGB", "a word of letters is an expression of counters: a counter no line sets is 0 and is warned of",
       "CARDS=1\n[c]=COLRGB(abc,0,0)\nLOG=1,,c [c]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c #000000"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("counter A used without initialization: abc"))) << r.Log();
       }},
      // ---- COMMENT ----
      {"COMMENT", "without a COMMENT line ;; starts a comment after a directive", "CARDS=1\nLOG=1,,hello ;; note\n",
       ClaimLogsLines({QStringLiteral("hello")})},
      // ---- CORRECTION ----
      {"CORRECTION",
       "ellipses, circles, rounded rectangles and rhombi include their right edge with ON and are one pixel "
       "narrower with OFF",
       // A box of 1 cm, 20 pixels: with ON the shape reaches the pixel at 1
       // cm (column 20), with OFF it ends at column 19.
       "CARDS=8\nCORRECTION=5-8,OFF\nELLIPSE=1,0,0,1,1,#C0392B,#C0392B,0\nCIRCLE=2,0,0,1,1,#C0392B,#C0392B,0\n"
       "ROUNDRECT=3,0,0,1,1,#C0392B,#C0392B,0\nRHOMBUS=4,0,0,1,1,#C0392B,#C0392B,0\n"
       "ELLIPSE=5,0,0,1,1,#C0392B,#C0392B,0\nCIRCLE=6,0,0,1,1,#C0392B,#C0392B,0\n"
       "ROUNDRECT=7,0,0,1,1,#C0392B,#C0392B,0\nRHOMBUS=8,0,0,1,1,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         for (int n = 1; n <= 4; ++n) {
           EXPECT_EQ(Prune1LastRedColumn(r, n), 20) << "card " << n << "\n" << r.Log();
           EXPECT_EQ(Prune1LastRedColumn(r, n + 4), 19) << "card " << n + 4 << "\n" << r.Log();
         }
       }},
      // ---- COUNTER ----
      {"COUNTER",
       "a step that brings the counter past its limit sends it back too: value 1, step 2, limit 4 read 1, 3, 1",
       "CARDS=3\nCOUNTER=1,B,1,2,4\nLOG=1-3,,b{B}\n",
       [](const TClaimRun& r) {
         QStringList reads;
         for (const QString& line : r.log)
           if (line.size() == 2 && line.startsWith(u'b')) reads << line;
         EXPECT_EQ(reads, QStringList({"b1", "b3", "b1"})) << r.Log();
       }},
      // ---- CIRCLE ----
      {"CIRCLE", "the positions, sizes and fill take sequences too: each card its own item",
       "CARDS=2\nCIRCLE=1-2,0|1,0|1,1|1,1|1,#C0392B,#C0392B|#2E86C1,0\n",
       ClaimCardPixels(
           {{1, 25, 25, kClaimRed}, {1, 75, 75, kClaimWhite}, {2, 25, 25, kClaimWhite}, {2, 75, 75, kClaimBlue}})},
      // ---- CMYK ----
      {"CMYK", "the colour space is stored when the switch is OFF; with ON the file is CMYK whatever it says",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nCMYK=1,OFF,,GRAY\nSAVE=1,grey.jpg\n"
       "CMYK=1,ON,,GRAY\nSAVE=1,cmyk.jpg\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(Prune1JpegComponents(r.File(QStringLiteral("grey.jpg"))), 1) << r.Log();
         EXPECT_EQ(Prune1JpegComponents(r.File(QStringLiteral("cmyk.jpg"))), 4) << r.Log();
       }},
      // ---- COLORCHANGE ----
      {"COLORCHANGE",
       "for pixel sort the level is the lowest brightness sorted and level 2 the highest: a pixel outside them never "
       "moves",
       // Red (brightness 75) on the left, white (100) on the right; sorted
       // from light to dark the white goes left unless one of them is out.
       "CARDS=3\nRECTANGLE=1-3,0,0,50%,100%,#C0392B,#C0392B,0\n"
       "COLORCHANGE=1,0,0,100%,100%,#000000,#000000,0,OD,,,,90\nCOLORCHANGE=2,0,0,100%,100%,#000000,#000000,80,OD\n"
       "COLORCHANGE=3,0,0,100%,100%,#000000,#000000,0,OD\n",
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {2, 25, 50, kClaimRed}, {3, 25, 50, kClaimWhite}})},
      // ---- DECK ----
      {"DECK", "a line of fewer than 4 or more than 12 parameters is a wrong directive; 4 and 12 pass",
       "CARDS=2\nDECK=1-2,a,#000000\nDECK=1-2,b,#000000,90,R,,50%,50%,,,,NULL,x\n"
       "DECK=1-2,c,#000000,90,R,,50%,50%,,,,NULL\nDECK=1-2,d,#000000,90\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("DECK: missing height (parameter 4)"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("DECK: 13 parameters, at most 12"))) << r.Log();
         for (const char* line : {"DECK=1-2,c,", "DECK=1-2,d,"})
           EXPECT_FALSE(r.Logged(QLatin1String(line))) << line << "\n" << r.Log();
       }},
  };
}

}  // namespace

TEST(Prune1Claims, WhatThePagesSayAtTheirEdges) {
  const QString work = FreshScratchFolder(QStringLiteral("prune1_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune1Claims()), work);
}
