// What the pages from AUTOLABEL to CONTOUR say beyond their examples, read
// sentence by sentence and checked against the program: each sentence (a rule
// of the prose, a flag, a message, a note under a table) is a small script,
// all built in one run of the program, whose log, cards and files are read
// back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// These colours are written without an alpha byte, like the others in the pixel tables. A check
// that compares the result of pixel() with a fixed colour writes 0xFF in front.
constexpr QRgb kReadAuCoBlack = 0x000000;
constexpr QRgb kReadAuCoGold = 0xF1C40F;

// A wide one: 79 by 39 pixels.
const QString kReadAuCoWide = QStringLiteral("CARDSIZE=4,2\nCARDS=1\n");

// Two red frames at the ends of a wide card, F1 and F2, and a BACKGROUND over
// the card with the banding rule (%1) adding full green where the distances
// to the two frames differ by less than 0.3 cm: in the middle the two
// distances are equal (one close pair of two colours blended), at 30% they
// differ.
QString ReadAuCoBands(const QString& rule) {
  // The percent signs of 100% are followed by a comma, so arg() leaves them alone and fills %1
  // only. The frames cover 0 to 1 cm and 3 to 4 cm. At 50% the point is 2 cm in, 1 cm from both
  // frames. At 30% it is 1.2 cm in, 0.2 cm from one and 1.8 cm from the other, far more than 0.3
  // apart.
  return kReadAuCoWide + QStringLiteral(
                             "<F1>=0,0,1,2\n<F2>=3,0,1,2\nRECTANGLE=1,<F1>,#C0392B,#C0392B,0\n"
                             "RECTANGLE=1,<F2>,#C0392B,#C0392B,0\nBACKGROUND=1,0,0,100%,100%,F*,%1,0.3,0,255,0\n")
                             .arg(rule);
}

// A frame S (its tag %1) at 1,0.5 on a wide card, drawn blue, with a red
// dot in the top-left corner of its box, and a BACKGROUND from S over the
// card.
QString ReadAuCoCorner(const QString& tag) {
  // The tag is glued to the frame's last number and so brings its own comma: ",@" gives
  // <S>=1,0.5,1,1,@ and an empty tag leaves a plain frame. The red dot covers 1 to 1.1 cm across
  // and 0.5 to 0.6 cm down, which is where the checks at 26% and 26% look.
  return kReadAuCoWide + QStringLiteral(
                             "<S>=1,0.5,1,1%1\nRECTANGLE=1,<S>,#2E86C1,#2E86C1,0\n"
                             "RECTANGLE=1,1,0.5,0.1,0.1,#C0392B,#C0392B,0\nBACKGROUND=1,0,0,100%,100%,S\n")
                             .arg(tag);
}

// How many colour components the first frame of a JPEG file holds (3 for
// RGB, 4 for CMYK), 0 when it has none.
int ReadAuCoJpegComponents(const QByteArray& jpeg) {
  // The scan starts after the two bytes that open a JPEG and goes on byte by byte. The bound keeps
  // i + 9, the furthest byte read, inside the data; for very short data the loop does not run.
  for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
    // The cast is needed because char may be signed: 0xFF would then read as -1 and never equal
    // 255.
    if (uchar(jpeg[i]) != 0xFF) continue;
    const uchar marker = uchar(jpeg[i + 1]);
    // These markers open a baseline, an extended or a progressive frame. After the two marker
    // bytes come two of length, one of precision, two of height and two of width, so the number of
    // components is the byte at offset 9.
    if (marker >= 0xC0 && marker <= 0xC2) return uchar(jpeg[i + 9]);
  }
  // Also the answer for a file that was not saved, so that neither the 3 nor the 4 expected below
  // can be met by accident.
  return 0;
}

// The number of pixels of the colour in a part of card 1.
int ReadAuCoCount(const TClaimRun& r, const QRect& part, QRgb colour) {
  // The part is given in pixels as left, top, width and height, and not in percent as in the pixel
  // tables. Counting over an area finds a thin line without knowing its exact row or column.
  return ClaimColourCount(r.Card(1).copy(part), colour);
}

// Each script follows kClaimSmallCard.
QList<TClaim> ReadAuCoClaims() {
  // A stripe a quarter of the card high. %1 is its top edge and %2 the inside of LINEAR. Both are
  // filled by one arg call with two values, so the text of the stops is not searched for
  // placeholders again.
  const QString rainbow = QStringLiteral("RECTANGLE=1,0,%1,100%,25%,#FFFFFF,LINEAR(%2),0\n");
  // Each entry holds the page, the sentence, a script and a check, and for AUTORANGE a data file
  // of its own. A script's CARDSIZE line comes after the one put in front of it and wins, which is
  // how the wide cards come about. Expected values are worked out from the script: with three
  // linked rows AUTORANGE hands out card 1, then 2-4 for the rows, then 5-6 for {1+1}, and -2
  // starts again with 1-2.
  return {
      // ---- AUTOLABEL ----
      {"AUTOLABEL",
       "start and end may be expressions in braces; an unreadable end counts as 1; a quoted separator holds a blank; "
       "an empty one is |",
       "CARDS=3\n[a]=AUTOLABEL({1+1},{2*2})\n[b]=AUTOLABEL(2,q)\n[c]=AUTOLABEL(1,3,1,\"- \")\n"
       "[d]=AUTOLABEL(1,3,1,\"\")\nLOG=1-3,,\"Card {§}: [a] <[b]> [d]\"\nLOG=1,,c [c]\n",
       // A result that holds a blank is quoted.
       ClaimLogsLines(
           {QStringLiteral("Card 1: 2 <> 1"), QStringLiteral("Card 3: 4 <> 3"), QStringLiteral("c \"1- 2- 3\"")})},
      // ---- AUTORANGE ----
      {"AUTORANGE",
       "an expression in braces is worked out first and counts as its number, {(Name)} the linked rows; other text "
       "is given back as written; 0 gives 0 and a negative number starts again from card 1",
       "LINK=cards.csv\n[a]=AUTORANGE(1)\n[h]=AUTORANGE({(Name)})\n[j]=AUTORANGE({1+1})\n[k]=AUTORANGE(x)\n"
       "[z]=AUTORANGE(0)\n[n]=AUTORANGE(-2)\nLOG=1,,\"a<[a]> h<[h]> j<[j]> k<[k]> z<[z]> n<[n]>\"\n",
       ClaimLogsLines({QStringLiteral("a<1-1> h<2-4> j<5-6> k<x> z<0> n<1-2>")}),
       {{QStringLiteral("cards.csv"), "Name,Cost\na,1\nb,2\nc,3\n"}}},
      // ---- BACKGROUND ----
      {"BACKGROUND", "S adds the offset only where the close pairs are more than half the colours: with two, never",
       ReadAuCoBands(QStringLiteral("S")), ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 30, 50, kClaimRed}})},
      {"BACKGROUND", "I adds the offset only where some pairs are close: none where no pair is",
       ReadAuCoBands(QStringLiteral("I")), ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 30, 50, kClaimRed}})},
      {"BACKGROUND", "N adds the offset where the close pairs are even but not 0", ReadAuCoBands(QStringLiteral("N")),
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {1, 30, 50, kClaimRed}})},
      {"BACKGROUND", "O adds the offset where the close pairs are odd", ReadAuCoBands(QStringLiteral("O")),
       ClaimCardPixels({{1, 50, 50, 0xC0FF2B}, {1, 30, 50, kClaimRed}})},
      {"BACKGROUND", "the inside of the frames is left as it is; elsewhere the card takes the frame's edge colour",
       ReadAuCoCorner(QString()) + QStringLiteral("RECTANGLE=1,1.4,0.9,0.2,0.2,#C0392B,#C0392B,0\n"),
       ClaimCardPixels({{1, 37.5, 50, kClaimRed}, {1, 26, 26, kClaimRed}, {1, 5, 50, kClaimBlue}})},
      {"BACKGROUND", "@ makes the frame round: the corners of its box are painted",
       ReadAuCoCorner(QStringLiteral(",@")), ClaimCardPixels({{1, 26, 26, kClaimBlue}})},
      {"BACKGROUND", "! takes the frame's own edge out: it gives no colour and its inside is painted",
       kReadAuCoWide + QStringLiteral("<FA>=0.5,0.5,1,1,!\n<FB>=3,0,1,2\nRECTANGLE=1,<FA>,#2E86C1,#2E86C1,0\n"
                                      "RECTANGLE=1,<FB>,#C0392B,#C0392B,0\nBACKGROUND=1,0,0,100%,100%,F*\n"),
       ClaimCardPixels({{1, 25, 50, kClaimRed}, {1, 5, 50, kClaimRed}})},
      {"BACKGROUND", "a colour in the tag gives its colour, also inside a frame whose edge ! took out",
       kReadAuCoWide + QStringLiteral("<S>=1,0.5,1,1,!#C0392B\nBACKGROUND=1,0,0,100%,100%,S\n"),
       ClaimCardPixels({{1, 37.5, 50, kClaimRed}, {1, 90, 50, kClaimRed}})},
      {"BACKGROUND", "an empty distance is refused; a width or a height of 0 is warned of",
       kReadAuCoWide + QStringLiteral("<S>=1,0.5,1,1\nBACKGROUND=1,0,0,100%,100%,S,E,,0,0,0\n"
                                      "BACKGROUND=1,0,0,0,100%,S\nBACKGROUND=1,0,0,100%,0,S\n"),
       ClaimLogsParts({QStringLiteral("Invalid expression <>"), QStringLiteral("element's width equal to zero"),
                       QStringLiteral("element's height equal to zero")})},
      // ---- BEZIER ----
      {"BEZIER", "an empty colour is black; an empty fill leaves the curve open",
       "CARDS=2\nBEZIER=1,0,1,0,1,2,1,2,1,,0.3\nBEZIER=2,0,2,0,0,2,0,2,2,#C0392B,0.3,,,,,\n",
       ClaimCardPixels({{1, 50, 50, kReadAuCoBlack}, {2, 50, 50, kClaimWhite}, {2, 50, 25, kClaimRed}})},
      {"BEZIER", "the curve is drawn with the pen of EDGE: NULL draws none",
       "CARDS=1\nEDGE=1,NULL\nBEZIER=1,0,1,0,1,2,1,2,1,#C0392B,0.3\n",
       [](const TClaimRun& r) { EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log(); }},
      {"BEZIER", "the fill is drawn under the curve, and with flag U over it",
       "CARDS=2\nBEZIER=1,0,2,0,0,2,0,2,2,#C0392B,0.3,,,,,#2E86C1\nBEZIER=2,0,2,0,0,2,0,2,2,#C0392B,0.3,,,,,#2E86C1,"
       "U\n",
       ClaimCardPixels({{1, 50, 30, kClaimRed}, {2, 50, 30, kClaimBlue}, {1, 50, 60, kClaimBlue}})},
      // ---- BEZIERS ----
      {"BEZIERS", "a chain lasts until the next card: there the first point starts a new chain",
       "CARDS=2\nBEZIERS=1,0,1,0,0,#C0392B,0.2\nBEZIERS=1-2,2,1,2,0,#C0392B,0.2\n",
       ClaimCardPixels({{1, 50, 12, kClaimRed}, {2, 50, 12, kClaimWhite}})},
      // ---- BLEED ----
      {"BLEED", "each edge row and column is repeated outward; the corners take the inner box's corner colours",
       "CARDS=1\nRECTANGLE=1,0.5,0.5,0.5,0.5,#C0392B,#C0392B,0\nRECTANGLE=1,1,0.5,0.5,0.5,#2E86C1,#2E86C1,0\n"
       "RECTANGLE=1,0.5,1,0.5,0.5,#1E8449,#1E8449,0\nRECTANGLE=1,1,1,0.5,0.5,#F1C40F,#F1C40F,0\nBLEED=1,0.5,0.5,1,1\n",
       ClaimCardPixels({{1, 2, 2, kClaimRed},
                        {1, 98, 2, kClaimBlue},
                        {1, 2, 98, kClaimGreen},
                        {1, 98, 98, kReadAuCoGold},
                        {1, 2, 40, kClaimRed},
                        {1, 2, 60, kClaimGreen},
                        {1, 60, 2, kClaimBlue}})},
      {"BLEED", "the outer box ends the bleed; an empty outer value is refused; a width of 0 is warned of",
       "CARDS=1\nRECTANGLE=1,0.5,0.5,1,1,#C0392B,#C0392B,0\nBLEED=1,0.5,0.5,1,1,0.25,0.25,1.5,1.5\n"
       "BLEED=1,0.5,0.5,1,1,,0.25,1.5,1.5\nBLEED=1,0,0,0,1\n",
       [](const TClaimRun& r) {
         // The outer box starts at 0.25 cm and the inner one at 0.5 cm. The point at 2% lies
         // before both and stays white.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.02, 0.02), kClaimWhite) << r.Log();
         // This point lies between the two boxes, in the strip that the bleed has to fill from the
         // red edge.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.15, 0.15), kClaimRed) << r.Log();
         // Comes from the second BLEED line, whose first outer value is empty. The first line has
         // done its work all the same, as the two pixels show.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log();
         // Comes from the third BLEED line, where the inner box is 0 wide and 1 high.
         EXPECT_TRUE(r.Logged(QStringLiteral("element's width equal to zero"))) << r.Log();
       }},
      // ---- BORDER ----
      {"BORDER", "the messages of a wrong type, guideline, colour and number of guides",
       "CARDS=1\nBORDER=OVAL\nBORDER=RECTANGLE,#000000,1px,WAVY\nBORDER=RECTANGLE,#GG0000\n"
       "BORDER=RECTANGLE,#000000,1px,SOLID,#000000,0.5,0,0,x\n",
       ClaimLogsParts({QStringLiteral("Invalid border <OVAL>, only RECTANGLE/ROUNDED/MARK/NONE are accepted"),
                       QStringLiteral("Invalid guidelines <WAVY>"), QStringLiteral("Invalid color <#GG0000>"),
                       QStringLiteral("Invalid integer expression <x>")})},
      {"BORDER", "the MARK corner marks are a tenth of the card's smaller side long when the size is left out",
       "CARDS=1\nBORDER=MARK,#C0392B,0.1\n",
       ClaimCardPixels({{1, 0, 0, kClaimRed},
                        {1, 0, 8, kClaimRed},
                        {1, 0, 15, kClaimWhite},
                        {1, 8, 0, kClaimRed},
                        {1, 15, 0, kClaimWhite},
                        {1, 100, 100, kClaimRed},
                        {1, 95, 100, kClaimRed}})},
      {"BORDER", "the size parameter sets the length of the MARK corner marks",
       "CARDS=1\nBORDER=MARK,#C0392B,0.1,NONE,#000000,0.8\n",
       ClaimCardPixels({{1, 0, 35, kClaimRed}, {1, 0, 45, kClaimWhite}})},
      // ---- BRUSH ----
      {"BRUSH", "with A the tiles start at the card's corner, with R at the shape's; T turns the key colour white",
       "CARDSIZE=4,2\nCARDS=3\nBRUSH=1,CUSTOM,halves.png,1,1\nBRUSH=2,CUSTOM,halves.png,1,1,R\n"
       "BRUSH=3,CUSTOM,halves.png,1,1,T\nRECTANGLE=1-3,0.5,0,3,2,#000000,#FFFFFF,0\n",
       // The tile is red on its left half and blue on its right.
       ClaimCardPixels({{1, 16.25, 50, kClaimBlue},
                        {2, 16.25, 50, kClaimRed},
                        {3, 16.25, 50, kClaimWhite},
                        {3, 23.75, 50, kClaimWhite}})},
      {"BRUSH", "P and a height left out keep the picture's proportions; without P the height is as written",
       "CARDS=3\nBRUSH=1,CUSTOM,wide.png,2,2,P\nBRUSH=2,CUSTOM,wide.png,2,2\nBRUSH=3,CUSTOM,wide.png,2\n"
       "RECTANGLE=1-3,0,0,100%,100%,#000000,#FFFFFF,0\n",
       // The picture is twice as wide as high, red above and blue below.
       ClaimCardPixels({{1, 50, 35, kClaimBlue},
                        {1, 50, 60, kClaimRed},
                        {2, 50, 35, kClaimRed},
                        {2, 50, 60, kClaimBlue},
                        {3, 50, 35, kClaimBlue},
                        {3, 50, 60, kClaimRed}})},
      // ---- CALC ----
      {"CALC",
       "letters act in their fixed order whatever order they are written in; trigonometric results keep ten "
       "decimals; K shifts by its count; a wrong letter without a value is not reported; an item may be an expression "
       "in "
       "braces",
       "CARDS=1\n[a]=CALC(CS,30)\n[b]=CALC(SC,30)\n[c]=CALC(S,1)\n[d]=CALC(K,\"1|2|3\",2)\n[q]=CALC(Q)\n"
       "[e]=CALC(S,{10+20})\nLOG=1,,\"a<[a]> b<[b]> c<[c]> d<[d]> q<[q]> e<[e]>\"\n",
       [](const TClaimRun& r) {
         // The angles are in degrees: the sine of 30 is 0.5 and its cosine 0.8660254038. The two
         // results are joined without a separator, sine first, for CS as well as for SC. The list
         // 1|2|3 shifted by 2 has 2 in front on card 1, and {10+20} is worked out to 30 before the
         // sine is taken.
         EXPECT_TRUE(
             r.LoggedLine(QStringLiteral("a<0.50.8660254038> b<0.50.8660254038> c<0.0174524064> d<2> q<> e<0.5>")))
             << r.Log();
         // The unknown letter shows up as an empty q<> above. That no message goes with it has to
         // be checked separately.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid CALC flags"))) << r.Log();
       }},
      // ---- CANVAS ----
      {"CANVAS", "with V the column of whole tiles overhangs the canvas alike above and below",
       "CARDS=2\nCANVASSIZE=2,5\nRECTANGLE=0,0,0,2,0.5,#C0392B,#C0392B,0\nCANVAS=1-2,V\n",
       ClaimCardPixels({{1, 50, 5, kReadAuCoBlack}, {1, 50, 20, kReadAuCoBlack}, {1, 50, 40, kClaimRed}})},
      // ---- CARDS ----
      {"CARDS", "a range past the count by one card is warned of in the singular",
       "CARDS=3\nRECTANGLE=1-4,0,0,100%,100%,#C0392B\n",
       ClaimLogsParts({QStringLiteral("card 4 is named but not built: CARDS gives 3 cards")})},
      // ---- CARDFILESTYLE ----
      {"CARDFILESTYLE",
       "files of other formats and the canvas keep square corners; style names ignore case; plain is square",
       "CARDS=1\nCARDFILESTYLE=0.5\nCARDFILESTYLE=0.5,0,0,0,#000000,50,Soft\n"
       "RECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=0,0,0,100%,100%,#C0392B,#C0392B,0\nSAVE=1,a.jpg\n"
       "SAVE=1,b.png,SOFT\nSAVE=0,c.png\nSAVE=1,d.png,plain\n",
       [](const TClaimRun& r) {
         // Rounding shows at the outermost corner, so the files below are judged by their pixel at
         // 0,0.
         const QRgb jpeg = r.Picture(QStringLiteral("a.jpg")).pixel(0, 0);
         EXPECT_EQ(qAlpha(jpeg), 255) << r.Log();
         // JPEG does not keep colours exactly, so the red of #C0392B is held to a lower bound
         // instead of to 0xC0. A corner cut away to black would fall far below it.
         EXPECT_GT(qRed(jpeg), 0xB0) << r.Log();
         // SOFT finds the style that was defined as Soft, and its cut corner is fully clear.
         EXPECT_EQ(qAlpha(r.Picture(QStringLiteral("b.png")).pixel(0, 0)), 0) << r.Log();
         // The canvas is card 0. PNG is lossless, so here the exact opaque colour can be asked
         // for.
         EXPECT_EQ(r.Picture(QStringLiteral("c.png")).pixel(0, 0), 0xFFC0392Bu) << r.Log();
         // The word plain wins over the rounding of 0.5 that the unnamed style sets for the card
         // files.
         EXPECT_EQ(r.Picture(QStringLiteral("d.png")).pixel(0, 0), 0xFFC0392Bu) << r.Log();
         // The card written by the build itself names no style and takes the unnamed one, so its
         // corner is clear.
         EXPECT_EQ(qAlpha(r.Card(1).pixel(0, 0)), 0) << r.Log();
       }},
      // ---- CASE ----
      {"CASE",
       "@ takes the case where the SELECT value occurs in its text, # where it does not; texts compare with their "
       "letter case, numbers as numbers",
       "CARDS=1\nSELECT=ab\nCASE=@xaby\nLOG=1,,m @in\nCASE=#xaby\nLOG=1,,m #in\nCASE=@zz\nLOG=1,,m @out\n"
       "CASE=#zz\nLOG=1,,m #out\nCASE=AB\nLOG=1,,m AB\nCASE=ab\nLOG=1,,m ab\nENDSELECT\nSELECT=10\nCASE=>9\n"
       "LOG=1,,m num\nENDSELECT\n",
       [](const TClaimRun& r) {
         // The value ab occurs in xaby, which takes the @ case, and not in zz, which takes the #
         // case. For 10 and >9 the numbers decide: compared as texts, 10 would come before 9 and
         // the case would be left out.
         for (const char* taken : {"m @in", "m #out", "m ab", "m num"})
           EXPECT_TRUE(r.LoggedLine(QString::fromUtf8(taken))) << taken << r.Log();
         // The other half of the proof: a SELECT that ran all its cases would pass the loop above.
         // AB is left out because it differs from ab in letter case.
         for (const char* left : {"m #in", "m @out", "m AB"})
           EXPECT_FALSE(r.LoggedLine(QString::fromUtf8(left))) << left << r.Log();
       }},
      // ---- CHROMAKEY ----
      {"CHROMAKEY", "a corner word keys out the colour of that corner of each picture",
       "CARDS=3\n[k]=a|b|c\nIF=[k]=a\nCHROMAKEY=TOPRIGHT\nELSEIF=[k]=b\nCHROMAKEY=BOTTOMLEFT\nELSE\n"
       "CHROMAKEY=BOTTOMRIGHT\nENDIF\nRECTANGLE=1-3,0,0,100%,100%,#000000,#000000,0\n"
       "IMAGE=1-3,quarters.png,0,0,100%,100%,0,T\n",
       // The picture's quarters: red, blue / gold, green.
       ClaimCardPixels({{1, 75, 25, kReadAuCoBlack},
                        {1, 25, 25, kClaimRed},
                        {2, 25, 75, kReadAuCoBlack},
                        {2, 75, 25, kClaimBlue},
                        {3, 75, 75, kReadAuCoBlack},
                        {3, 25, 75, kReadAuCoGold}})},
      // ---- CIRCLE ----
      {"CIRCLE", "a sequence gives each card the item of its number in the deck; a frame stands for the box",
       "CARDS=4\nCIRCLE=2-4,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#F1C40F\n<A>=0,0,1,1\nCIRCLE=1,<A>,#2E86C1\n",
       ClaimCardPixels(
           {{2, 50, 50, kClaimBlue}, {3, 50, 50, kClaimGreen}, {1, 25, 25, kClaimBlue}, {1, 75, 75, kClaimWhite}})},
      // ---- CMYK ----
      {"CMYK", "the settings return to RGB at the start of every card",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\nCMYK=1,ON\nSAVE=1-2,c{§}.jpg\n",
       [](const TClaimRun& r) {
         // CMYK=1,ON stands before the SAVE line, and {§} puts the card number into the file name,
         // so c1.jpg is the card with the setting.
         EXPECT_EQ(ReadAuCoJpegComponents(r.File(QStringLiteral("c1.jpg"))), 4) << r.Log();
         // The same SAVE line writes card 2. Four components here would mean that the setting had
         // leaked from card 1.
         EXPECT_EQ(ReadAuCoJpegComponents(r.File(QStringLiteral("c2.jpg"))), 3) << r.Log();
       }},
      // ---- COLOR ----
      {"COLOR", "#FF8080 doubles a picture's red; a plain text keeps its colour; the setting ends with the card",
       "CARDS=2\n[k]=a|b\nIF=[k]=a\nCOLOR=1-2,#FF8080\nENDIF\nIMAGE=1-2,grey.png,0,0,50%,100%\n"
       "FONT=Arial,60,B,#404040\nTEXT=1-2,█,50%,0,50%,100%,CENTER,CENTER\n",
       ClaimCardPixels({{1, 25, 50, 0x804040}, {1, 75, 50, 0x404040}, {2, 25, 50, 0x404040}})},
      {"COLOR", "a turned text and a see-through text are tinted",
       "CARDS=1\nCOLOR=1,#FF8080\nFONT=Arial,60,B,#404040\nTEXT=1,█,0,0,50%,100%,CENTER,CENTER,0,50\n"
       "TEXT=1,█,50%,0,50%,100%,CENTER,CENTER,90\n",
       // Half of #804040 over white, and #804040 itself.
       ClaimCardPixels({{1, 25, 50, 0xC0A0A0}, {1, 75, 50, 0x804040}})},
      // ---- COLORCHANGE ----
      {"COLORCHANGE", "with V a matching pixel keeps its offset from the source colour",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,50%,0,50%,100%,#C8392B,#C8392B,0\n"
       "COLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,10,V\n",
       ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 75, 50, 0x3686C1}})},
      {"COLORCHANGE", "O sorts each row from dark to light, OD from light to dark",
       "CARDS=2\nRECTANGLE=1-2,50%,0,50%,100%,#C0392B,#C0392B,0\nCOLORCHANGE=1,0,0,100%,100%,#000000,#000000,0,O\n"
       "RECTANGLE=2,0,0,50%,100%,#1E8449,#1E8449,0\nCOLORCHANGE=2,0,0,100%,100%,#000000,#000000,0,OD\n",
       ClaimCardPixels(
           {{1, 25, 50, kClaimRed}, {1, 75, 50, kClaimWhite}, {2, 10, 50, kClaimRed}, {2, 90, 50, kClaimGreen}})},
      {"COLORCHANGE", "the mask's opacity says where the box is changed",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nCOLORCHANGE=1,0,0,100%,100%,#C0392B,#2E86C1,0,S,half."
       "png\n",
       ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 75, 50, kClaimRed}})},
      {"COLORCHANGE", "for P the level is the size of the blocks in pixels",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#000000,#000000#FFFFFF@0,0\n"
       "COLORCHANGE=1,0,0,100%,100%,#000000,#000000,8,P\n",
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         // The pixels are read directly from the image below, which is not possible on a card that
         // was not built.
         ASSERT_FALSE(card.isNull()) << r.Log();
         // With a level of 8 the first block covers the columns 0 to 7. Its first and last pixel
         // must agree, although the gradient under it rises from black to white.
         EXPECT_EQ(card.pixel(0, 20), card.pixel(7, 20)) << r.Log();
         // The second block, columns 8 to 15, starts right after the first.
         EXPECT_EQ(card.pixel(8, 20), card.pixel(15, 20)) << r.Log();
         // Needed beside the two equalities, which a card of one flat colour would pass as well.
         EXPECT_NE(card.pixel(7, 20), card.pixel(8, 20)) << r.Log();
       }},
      // ---- COLORS ----
      {"COLORS",
       "ç reads the colour of the card at a point; > and < choose between two colours by a third's brightness",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,50%,0,50%,100%,#2E86C1,#2E86C1,0\n"
       "COLORS=1,#0.5ç1,#1.5ç1,#FFFFFF>#1E8449<#F1C40F,#000000>#1E8449<#F1C40F\n"
       "RECTANGLE=1,0,0,25%,25%,#ZZZZZZ,#ZZZZZZ,0\nRECTANGLE=1,75%,0,25%,25%,#YYYYYY,#YYYYYY,0\n"
       "RECTANGLE=1,0,75%,25%,25%,#XXXXXX,#XXXXXX,0\nRECTANGLE=1,75%,75%,25%,25%,#WWWWWW,#WWWWWW,0\n",
       ClaimCardPixels(
           {{1, 10, 10, kClaimRed}, {1, 90, 10, kClaimBlue}, {1, 10, 90, kClaimGreen}, {1, 90, 90, kReadAuCoGold}})},
      // ---- colours ----
      {"colours",
       "a label named like a colour is the deck's own colour and wins; rgb() takes commas when the parameter is "
       "quoted",
       "CARDS=1\n[red]=#2E86C1\nRECTANGLE=1,0,0,50%,100%,red,red,0\n"
       "RECTANGLE=1,50%,0,50%,100%,\"rgb(30,132,73)\",\"rgb(30,132,73)\",0\n",
       ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 75, 50, kClaimGreen}})},
      // ---- colourstops ----
      {"colourstops",
       "the line runs from the left edge to the right one by default; before its first end the first colour, past "
       "its second the last; a place below the one before it is raised to it; stops without a place are spread "
       "evenly",
       "CARDSIZE=4,2\nCARDS=1\n" + rainbow.arg(QStringLiteral("0"), QStringLiteral("#2E86C1 #C0392B")) +
           rainbow.arg(QStringLiteral("25%"), QStringLiteral("25 0 75 0 #2E86C1 #C0392B")) +
           rainbow.arg(QStringLiteral("50%"), QStringLiteral("#2E86C1@60 #F1C40F@20 #C0392B")) +
           rainbow.arg(QStringLiteral("75%"), QStringLiteral("#2E86C1 #F1C40F #1E8449 #C0392B@100")),
       [](const TClaimRun& r) {
         // The four stripes are read at 12, 37, 62 and 87% of the height, near their middles and
         // away from the neighbouring stripe.
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // Row 1: from blue at the left to red at the right.
         EXPECT_GT(qBlue(ClaimPixel(card, 0.05, 0.12)), qRed(ClaimPixel(card, 0.05, 0.12))) << r.Log();
         // Just inside the end the gradient has not quite reached its last colour, so the stronger
         // channel is compared and not an exact value.
         EXPECT_GT(qRed(ClaimPixel(card, 0.95, 0.12)), qBlue(ClaimPixel(card, 0.95, 0.12))) << r.Log();
         // Row 2: flat before 25% and past 75%.
         EXPECT_EQ(ClaimPixel(card, 0.1, 0.37), kClaimBlue) << r.Log();
         // The four numbers put the ends of the line at 25% and 75% of the width. The points at
         // 10% and 90% lie beyond them, where the pure end colours are expected.
         EXPECT_EQ(ClaimPixel(card, 0.9, 0.37), kClaimRed) << r.Log();
         // Row 3: blue up to 60%, then a sharp edge to gold.
         EXPECT_EQ(ClaimPixel(card, 0.5, 0.62), kClaimBlue) << r.Log();
         // Gold asks for 20% but stands after blue at 60% and is raised to it. Up to there nothing
         // is mixed, so 57% is still the exact blue.
         EXPECT_EQ(ClaimPixel(card, 0.57, 0.62), kClaimBlue) << r.Log();
         // Two stops at the same place make a jump. The blue channel falls from 0xC1 to gold's
         // 0x0F, and at 63% the way to red has hardly begun, so 0x40 separates the two cases
         // clearly.
         EXPECT_LT(qBlue(ClaimPixel(card, 0.63, 0.62)), 0x40) << r.Log();
         // Row 4: the second of four stops lies at a third, the third at two
         // thirds.
         const QRgb third = ClaimPixel(card, 0.333, 0.87), twoThirds = ClaimPixel(card, 0.667, 0.87);
         // Four stops, the last fixed at 100 and the first at the start, leave two to be spread
         // between them. At one third the colour should be gold, with a red channel of 0xF1; the
         // bound leaves room for the pixel not lying exactly on the stop.
         EXPECT_GT(qRed(third), 0xD0) << r.Log();
         // Gold has little blue, 0x0F, while the first stop has 0xC1, so this tells the two apart.
         EXPECT_LT(qBlue(third), 0x40) << r.Log();
         EXPECT_GT(qGreen(twoThirds), qRed(twoThirds) + 0x40) << r.Log();
         EXPECT_GT(qGreen(twoThirds), qBlue(twoThirds) + 0x40) << r.Log();
       }},
      // ---- COLRGB ----
      {"COLRGB", "each part is rounded and held within 0 to 255", "CARDS=1\n[a]=COLRGB(300,-5,127.6)\nLOG=1,,a [a]\n",
       ClaimLogsLines({QStringLiteral("a #FF0080")})},
      {"COLRGB", "a sequence is a wrong call", "CARDS=1\n[b]=COLRGB(255,0,0|1)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <COLRGB(red, green, blue)> : 255,0,0|1")})},
      {"COLRGB", "a part with the card number is a wrong call", "CARDS=1\n[c]=COLRGB({§},0,0)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <COLRGB(red, green, blue)> : {§},0,0")})},
      // ---- COMMENT ----
      {"COMMENT", "a letter marks the lines that start with it, small or capital",
       "CARDS=1\nCOMMENT=x\nxyz a note\nXYZ another\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         // Both xyz and XYZ have to be skipped. A line taken for a directive would be logged as a
         // wrong one.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong directive"))) << r.Log();
         // The line after the two notes must still be read: the rectangle is what makes the card
         // red.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"COMMENT", "without INLINE the doubled character after a directive is no comment",
       "COMMENT=#\nCARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0 ## a note\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <0 ## a note>")})},
      // ---- CONTOUR ----
      {"CONTOUR", "only the parts of the lines that lie in the box are drawn",
       kReadAuCoWide + QStringLiteral("RECTANGLE=1,0.5,0.5,1,1,#2E86C1,#2E86C1,0\nRECTANGLE=1,2.5,0.5,1,1,#2E86C1,"
                                      "#2E86C1,0\nCONTOUR=1,0,0,50%,50%,#C0392B,0.2,,,,0.2\n"),
       [](const TClaimRun& r) {
         // The box holds the top of the first square's outline, not its
         // bottom nor anything of the second square's.
         EXPECT_GT(ReadAuCoCount(r, QRect(0, 0, 39, 20), kClaimRed), 0) << r.Log();
         // The square ends at 1.5 cm, and its outline runs 0.2 cm outside, near row 33. The box of
         // the CONTOUR line ends at half the height, so this lower strip has to stay free of red.
         EXPECT_EQ(ReadAuCoCount(r, QRect(0, 26, 79, 13), kClaimRed), 0) << r.Log();
         // The second square starts at 2.5 cm, right of the box, which ends at 2 cm or column 39.
         // Its outline would show from about column 45 on.
         EXPECT_EQ(ReadAuCoCount(r, QRect(41, 0, 38, 39), kClaimRed), 0) << r.Log();
       }},
      {"CONTOUR", "a line that runs inside the outline of an element drawn later is left out",
       kReadAuCoWide + QStringLiteral("RECTANGLE=1,0.5,0.5,1,1,#2E86C1,#2E86C1,0\nRECTANGLE=1,1,0.5,1,1,#1E8449,"
                                      "#1E8449,0\nCONTOUR=1,0,0,100%,100%,#C0392B,0.1,,,,0.2\n"),
       [](const TClaimRun& r) {
         // The later square's left side crosses the first; the first's right
         // side, inside the later one's outline, is gone.
         EXPECT_GT(ReadAuCoCount(r, QRect(13, 14, 5, 10), kClaimRed), 0) << r.Log();
         // The first square ends at 1.5 cm and its outline would run at 1.7 cm, near column 33.
         // That is inside the later square, which reaches from 1 to 2 cm.
         EXPECT_EQ(ReadAuCoCount(r, QRect(31, 14, 5, 10), kClaimRed), 0) << r.Log();
       }},
  };
}

// A picture 10 pixels square, red on its left half and blue on its right; a
// mask whose left half is opaque and right half clear; a dark grey picture;
// a picture of four coloured quarters; and one twice as wide as high, red
// above and blue below.
TClaimFiles ReadAuCoFiles() {
  // The brush claim lays this picture in tiles 1 cm wide and looks at 0.65 cm. Tiles counted from
  // the card's corner show their right half there, blue. Counted from the shape's left edge at 0.5
  // cm, the point is 0.15 cm into a tile, in the red half.
  QImage halves(10, 10, QImage::Format_RGB32);
  halves.fill(QColor(0x2E86C1));
  // The mask works through its opacity, so it needs a format with an alpha channel, and it is
  // cleared before a part of it is painted.
  QImage mask(39, 39, QImage::Format_ARGB32);
  mask.fill(Qt::transparent);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 5; ++x) halves.setPixel(x, y, 0xFFC0392B);
  // The 19 columns from the left become opaque. The claim looks at 25% and 75% of the width, well
  // away from the border between the two parts.
  for (int y = 0; y < 39; ++y)
    for (int x = 0; x < 19; ++x) mask.setPixel(x, y, 0xFF000000);
  // Red and blue above, gold and green below. In the CHROMAKEY claim, TOPRIGHT takes out the blue
  // quarter, and the black rectangle drawn before the picture shows there.
  QImage quarters(10, 10, QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      quarters.setPixel(x, y, y < 5 ? (x < 5 ? 0xFFC0392B : 0xFF2E86C1) : (x < 5 ? 0xFFF1C40F : 0xFF1E8449));
  // Its proportions are 2 to 1, so a brush 2 cm wide that keeps them is 1 cm high and changes
  // colour every 0.5 cm. Stretched to 2 cm it changes every 1 cm, which swaps the colours at the
  // two points checked.
  QImage wide(20, 10, QImage::Format_RGB32);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) wide.setPixel(x, y, y < 5 ? 0xFFC0392B : 0xFF2E86C1);
  // Each channel is 0x40, so tinting is easy to work out: #FF8080 doubles the red to 0x80 and
  // leaves the others, giving 0x804040. Half of that over white is 0xC0A0A0.
  QImage grey(10, 10, QImage::Format_RGB32);
  grey.fill(QColor(0x404040));
  // The scripts refer to these names. half.png is the mask and halves.png the two-coloured tile,
  // so the two must not be mixed up.
  return {{QStringLiteral("halves.png"), ClaimPngBytes(halves)},
          {QStringLiteral("half.png"), ClaimPngBytes(mask)},
          {QStringLiteral("grey.png"), ClaimPngBytes(grey)},
          {QStringLiteral("quarters.png"), ClaimPngBytes(quarters)},
          {QStringLiteral("wide.png"), ClaimPngBytes(wide)}};
}

}  // namespace

// The table goes through ClaimsAfter first, which puts the small card's lines in front of its
// scripts, and then the files are laid out for the whole run.
TEST(ReadAuCoClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("read_au_co_claims"));
  // The claims appended below come after this call on purpose: they are about the card size itself
  // and bring their own DPI and BORDER lines.
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadAuCoClaims());
  // The size of a card without a CARDSIZE line, and one worked out.
  claims.append({"CARDSIZE", "without a CARDSIZE line a card is 6 by 9 cm", "DPI=50\nBORDER=NONE\nCARDS=1\n",
                 [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(118, 177)) << r.Log(); }});
  // At 50 dots per inch 6 cm are 118.1 pixels and 2 cm are 39.4, which the card holds as 118 and
  // 39. The claim above gets its 177 from 9 cm in the same way.
  claims.append({"CARDSIZE", "a size may be a braced expression",
                 "CARDSIZE={2*3},{1+1}\nDPI=50\nBORDER=NONE\nCARDS=1\n",
                 [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(118, 39)) << r.Log(); }});
  CheckClaims(claims, work, ReadAuCoFiles());
}

// BORDER: the canvas has no border, as /SAVECANVAS writes it; CANVASSIZE:
// without it the canvas is as large as a card.
TEST(ReadAuCoClaims, TheCanvasHasTheCardsSizeAndNoBorder) {
  // Run on its own because the canvas is written by a switch of the command line and not by a line
  // of the script. The script has a CARDSIZE but no CANVASSIZE line.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("canvas"),
                      QStringLiteral("CARDSIZE=2,2\nDPI=50\nCARDS=1\nBORDER=RECTANGLE,#C0392B,0.1\n"
                                     "RECTANGLE=0,0,0,100%,100%,#2E86C1,#2E86C1,0\n"),
                      {}},
                     FreshScratchFolder(QStringLiteral("read_au_co_canvas")), {QStringLiteral("/SAVECANVAS")});
  // The file is named after the script with the card number behind it, and the canvas counts as
  // card 0.
  const QImage canvas = run.Picture(QStringLiteral("canvas_0.png"));
  ASSERT_FALSE(canvas.isNull()) << run.Log();
  // 2 cm at 50 dots per inch, the same as the card.
  EXPECT_EQ(canvas.size(), QSize(39, 39)) << run.Log();
  // The border is asked for in red and the canvas is filled with blue, so a single red pixel would
  // betray a border.
  EXPECT_EQ(ClaimColourCount(canvas, kClaimRed), 0) << run.Log();
}

// The command line: switches ignore letter case and the outputs are written
// in the order of their switches; a warning ends with 0, or with 3 under
// /STRICT; an error line ends with 3 after the outputs are written; where a
// counter read unset is said.
TEST(ReadAuCoClaims, CommandLineSwitchesAndExitStatus) {
  const QString work = FreshScratchFolder(QStringLiteral("read_au_co_command_line"));
  // The directive is misspelt on purpose: this gives a warning, and the script is still built.
  const QString warned = kClaimSmallCard + QStringLiteral("CARDS=1\nRECTANGEL=1,0,0,1,1,#000000\n");
  // The switches are in small and in mixed letters, and PDF stands before PNG so that the order of
  // the outputs can be seen in the log.
  const TClaimRun pdfFirst = RunClaimScript({QStringLiteral("first"), warned, {}}, work,
                                            {QStringLiteral("/createpdf"), QStringLiteral("/CreatePng")});
  // A warning alone does not change the status. The strict run below uses the same script.
  EXPECT_EQ(pdfFirst.exitStatus, 0) << pdfFirst.Log();
  const std::string log = pdfFirst.Log();
  // A text that is not found gives npos, the largest value there is. Both places are therefore
  // asserted before they are compared, or a missing PNG line would look like a later one.
  ASSERT_NE(log.find("first.pdf> saved"), std::string::npos) << log;
  ASSERT_NE(log.find("first_1.png> saved"), std::string::npos) << log;
  // The order of the saved lines follows the switches as they were given.
  EXPECT_LT(log.find("first.pdf> saved"), log.find("first_1.png> saved")) << log;
  const TClaimRun strict = RunClaimScript({QStringLiteral("strict"), warned, {}}, work,
                                          {QStringLiteral("/STRICT"), QStringLiteral("/CREATEPNG")});
  // The same warning as in the first run now ends with 3.
  EXPECT_EQ(strict.exitStatus, 3) << strict.Log();
  // The status is about the log and not about the outputs: the card must be there in spite of it.
  EXPECT_FALSE(strict.Picture(QStringLiteral("strict_1.png")).isNull()) << strict.Log();
  const TClaimRun error =
      RunClaimScript({QStringLiteral("error"), kClaimSmallCard + QStringLiteral("CARDS=1\nTEXT=1,a,0,0,1,1,zz\n"), {}},
                     work, {QStringLiteral("/CREATEPNG")});
  // No /STRICT is given here. The unknown alignment zz is an error and not a warning, and gives 3
  // by itself.
  EXPECT_EQ(error.exitStatus, 3) << error.Log();
  EXPECT_TRUE(error.Logged(QStringLiteral("error.voz:5: error: Invalid alignment <zz>"))) << error.Log();
  // The card is written although its TEXT line was in error.
  EXPECT_FALSE(error.Picture(QStringLiteral("error_1.png")).isNull()) << error.Log();
  // A counter read before any line set it is named by the line that read it;
  // one read in a label's definition by the script as a whole.
  const TClaimRun counters =
      RunClaimScript({QStringLiteral("counters"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\nRECTANGLE=1,{B},0,1,1,#000000\n[c]=COLRGB(a,0,0)\n"),
                      {}},
                     work, {QStringLiteral("/CREATEPNG")});
  // The counter is read in the RECTANGLE line, which is the fifth, so the message can point to it.
  EXPECT_TRUE(counters.Logged(QStringLiteral("counters.voz:5: warning: counter B used without initialization")))
      << counters.Log();
  // The counter in the COLRGB call has no line number in its message. It is written as a small a
  // in the script and named as a capital A.
  EXPECT_TRUE(counters.Logged(QStringLiteral("counters.voz: warning: counter A used without initialization")))
      << counters.Log();
}

// BATCH: batch files run only when the settings allow them; a file run at
// every moment receives the card number (0 while validating and at the
// start, the number of cards at the end), the number of cards and the
// script's path; without flags it runs while the script is validated.
TEST(ReadAuCoClaims, BatchFilesAndTheirArguments) {
  const QString work = FreshScratchFolder(QStringLiteral("read_au_co_batch"));
  // The three arguments go into one line of a file, and >> adds to it, so runs.txt ends up as a
  // list of the calls in their order.
  const QByteArray batch = "echo \"$1 $2 $3\" >> runs.txt\n";
  // The stem names the script as well, which is why the expected paths below end in every.voz and
  // plain.voz. The batch file is handed over anew with each script.
  const auto run = [&](const QString& stem, const QString& line) {
    return RunClaimScript(
        {stem, kClaimSmallCard + QStringLiteral("CARDS=2\n") + line, {{QStringLiteral("go.bat"), batch}}}, work,
        {QStringLiteral("/CREATEPNG")});
  };
  {
    // The braces end the life of this settings object before the next one is made, so the two sets
    // of settings do not overlap. No settings file is given, which stands for a user who has
    // allowed nothing.
    const TClaimConfigFolder settings(work + QStringLiteral("/never"), {});
    const TClaimRun never = run(QStringLiteral("never"), QStringLiteral("BATCH=go.bat,VSCE\n"));
    // The text in brackets is what File gives back when there is no such file, so the batch file
    // has not run at all.
    EXPECT_EQ(never.File(QStringLiteral("runs.txt")), QByteArray("(no file)")) << never.Log();
  }
  // Holds for the rest of the test, for the run with flags and the one without.
  const TClaimConfigFolder settings(work + QStringLiteral("/always"),
                                    {{QStringLiteral("Plyvane.ini"), "[main]\nenable_batch=2\n"}});
  const TClaimRun every = run(QStringLiteral("every"), QStringLiteral("BATCH=go.bat,VSCE\n"));
  // The script's path is the third argument, so it has to be put together exactly as the program
  // passes it on.
  const QString path = every.folder + QStringLiteral("/every.voz");
  // Five calls for a deck of two cards: 0 while validating, 0 at the start, 1 and 2 for the cards,
  // and 2 again at the end, where the number of cards is passed. The second argument stays 2
  // throughout.
  EXPECT_EQ(QString::fromUtf8(every.File(QStringLiteral("runs.txt"))),
            QStringLiteral("0 2 %1\n0 2 %1\n1 2 %1\n2 2 %1\n2 2 %1\n").arg(path))
      << every.Log();
  // The same batch file without flags. The deck still has two cards, so calls at the start, for
  // the cards or at the end would add lines.
  const TClaimRun plain = run(QStringLiteral("plain"), QStringLiteral("BATCH=go.bat\n"));
  // A single line with card number 0 is left, the call made during validation.
  EXPECT_EQ(QString::fromUtf8(plain.File(QStringLiteral("runs.txt"))),
            QStringLiteral("0 2 %1/plain.voz\n").arg(plain.folder))
      << plain.Log();
}
