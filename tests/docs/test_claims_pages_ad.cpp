// What the pages of the directives and functions from AUTOLABEL to ZOOM that
// a check of forty random pages read say beyond their examples, checked
// against the program: each sentence (a default, an edge it names, a
// message, a note under a table) is a small script, all built in one run of
// the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>
#include <tuple>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Black is expected in two places: where a CANVAS tile reaches past the canvas's edge, and where
// CONTOUR has an empty colour. Like the other colours compared here it holds no alpha bits, so a
// raw QImage pixel has to be masked with 0xFFFFFF before it is compared.
constexpr QRgb kPagesAdBlack = 0x000000;
// This colour tells the picture brush from a plain fill: the BRUSH claim counts its pixels, and
// neither the white card nor the red rectangle can supply them.
constexpr QRgb kPagesAdCoin = 0xF1C40F;

// The logged lines that match the pattern whole, in their order.
QStringList PagesAdLinesOf(const TClaimRun& r, const QString& pattern) {
  // Anchoring makes the pattern cover the complete line. "[pqr][0-9]" therefore takes the line
  // "p3" but not a longer message that happens to contain "p3", which would upset the exact lists
  // the claims compare with.
  const QRegularExpression whole(QRegularExpression::anchoredPattern(pattern));
  // Order and repeats are kept, because the BASERANGE and CANVASWORK claims are about which line
  // runs first and how often. Sorting or removing duplicates here would hide a failure.
  QStringList lines;
  for (const QString& line : r.log)
    if (whole.match(line).hasMatch()) lines << line;
  return lines;
}

// A picture red on its left half and green on its right, with a square of
// #0000FE in its middle, for the transparent colours.
QByteArray PagesAdKeyedPicture() {
  // RGB32 has no transparency of its own, so white seen through the drawn picture can come only
  // from a colour that was keyed out.
  QImage picture(40, 40, QImage::Format_RGB32);
  // The square is tested before the halves, so it covers x and y from 15 to 24 across the border
  // at x = 20; pixel (20, 20) is #0000FE and not green. That colour is one step of blue away from
  // the key #0000FF, which is what separates level 0 from level 1 in the CHROMAKEY claims.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      picture.setPixel(x, y, x >= 15 && x < 25 && y >= 15 && y < 25 ? 0x0000FE : x < 20 ? 0xFF0000 : 0x00FF00);
  // The picture has to be stored without loss. A lossy format could shift #0000FE by a step, and
  // the claims about the exact colour and about level 1 would no longer test anything.
  return ClaimPngBytes(picture);
}

// The keyed picture drawn with flag T over a white card after the lines.
QString PagesAdKeyed(const QString& lines) {
  // The white rectangle comes first, so a keyed-out area shows as white, a colour the picture
  // itself does not hold. The lines stand before IMAGE so that their CHROMAKEY is already set when
  // the picture is drawn.
  return QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,100%,100%,#FFFFFF,#FFFFFF,0\n") + lines +
         QStringLiteral("\nIMAGE=1,keyed.png,0,0,100%,100%,0,T\n");
}

// The colours of the left half, the right half and the middle of the keyed
// picture as drawn.
std::function<void(const TClaimRun&)> PagesAdKeyedShows(QRgb left, QRgb right, QRgb middle) {
  // Positions are percentages of the card. On the 40 pixel picture 10% and 90% fall near columns 4
  // and 36, well inside the two halves and above the square, while 50%, 50% falls near pixel 20,
  // inside the square from 15 to 24.
  return ClaimCardPixels({{1, 10, 10, left}, {1, 90, 10, right}, {1, 50, 50, middle}});
}

// Each script follows kClaimSmallCard.
QList<TClaim> PagesAdClaims() {
  // These lines come after the common prefix and set a larger card at a low resolution, about 50
  // by 69 pixels. The 0.3 cm border in the BORDER claim is nearly 5% of the width, so its samples
  // at 1% lie on the border and those at 50% far from it.
  const QString poker = QStringLiteral("CARDSIZE=6.3,8.8\nDPI=20\n");
  // An entry holds the page's name, the sentence under test, the script, the check on its run and,
  // where needed, files to lay beside it. Expected texts can be worked out by hand:
  // AUTOLABEL(1,10,4) gives 1, 5 and 9, as 13 would pass the end; CALC(123,#FF8040) writes FF, 80
  // and 40 as 255, 128 and 64 with nothing between them, hence 25512864.
  return {
      // ---- AUTOLABEL ----
      {"AUTOLABEL", "a step of 0 counts as 1; an unreadable start counts as 1; the sequence stops before the end",
       "CARDS=3\n[a]=AUTOLABEL(1,3,0)\n[b]=AUTOLABEL(q,3)\n[c]=AUTOLABEL(1,10,4)\nLOG=1-3,,Card {§}: [a] [b] [c]\n",
       ClaimLogsLines(
           {QStringLiteral("Card 1: 1 1 1"), QStringLiteral("Card 2: 2 2 5"), QStringLiteral("Card 3: 3 3 9")})},
      {"AUTOLABEL", "a start above the end with a positive step gives an empty result; the separator is any text",
       "CARDS=1\n[a]=AUTOLABEL(5,3)\n[b]=AUTOLABEL(1,3,1,/)\nLOG=1,,\"empty <[a]> joined [b]\"\n",
       ClaimLogsLines({QStringLiteral("empty <> joined 1/2/3")})},
      // ---- BASERANGE ----
      {"BASERANGE",
       "the choice holds for the lines after it on the cards of its range and returns to the default at every card",
       "CARDS=6\nLOG=3-4,,p1|p2|p3|p4\nBASERANGE=3-4,OFF\nLOG=3-6,,q1|q2|q3|q4|q5|q6\nLOG=3-6,,r1|r2|r3|r4|r5|r6\n",
       [](const TClaimRun& r) {
         // By default the card's number picks the item, so card 3 logs p3. With OFF, counting
         // starts at the first card of the range: card 3 takes q1 and r1, card 4 takes q2 and r2.
         // Card 4 still logs p4, because its first LOG runs before its own BASERANGE line, and
         // cards 5 and 6 lie outside that line's range and keep q5 to r6.
         EXPECT_EQ(PagesAdLinesOf(r, QStringLiteral("[pqr][0-9]")),
                   QStringList({"p3", "q1", "r1", "p4", "q2", "r2", "q5", "r5", "q6", "r6"}))
             << r.Log();
       }},
      {"BASERANGE", "a value other than ON and OFF is refused", "CARDS=1\nBASERANGE=1,MAYBE\n",
       ClaimLogsParts({QStringLiteral("Invalid BASERANGE  value <MAYBE>, only ON/OFF are accepted")})},
      // ---- BATCH ----
      {"BATCH",
       "a missing file, a file not ending in .bat and unknown flags are refused",
       "CARDS=1\nBATCH=none.bat\nBATCH=go.sh\nBATCH=go.bat,VQ\n",
       ClaimLogsParts({QStringLiteral("Batch file not found <none.bat>"),
                       QStringLiteral("Only batch files are allowed <go.sh>"),
                       QStringLiteral("Invalid BATCH flags <VQ>, only V/S/C/E are accepted")}),
       {{QStringLiteral("go.sh"), QByteArray()}, {QStringLiteral("go.bat"), QByteArray()}}},
      // ---- BOOKMARK ----
      {"BOOKMARK", "a number outside 0 to 9 is refused", "CARDS=1\nBOOKMARK=10\nBOOKMARK=x\n",
       ClaimLogsParts({QStringLiteral("Invalid bookmark <10>"), QStringLiteral("Invalid bookmark <x>")})},
      // ---- BORDER ----
      {"BORDER", "only the last BORDER line counts",
       "CARDS=1\nBORDER=RECTANGLE,#C0392B,0.2\nBORDER=RECTANGLE,#2E86C1\n",
       ClaimCardPixels({{1, 0, 50, kClaimBlue}, {1, 5, 50, kClaimWhite}})},
      {"BORDER", "the blank cards DUPLEX adds have no border; a copy of a front shows its card's border",
       poker + QStringLiteral("CARDS=2\nBORDER=RECTANGLE,#C0392B,0.3\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
                              "DUPLEX=1,2\n"),
       ClaimCardPixels({{3, 1, 50, kClaimRed}, {3, 50, 50, kClaimBlue}, {4, 1, 50, kClaimWhite}})},
      // ---- BRUSH ----
      {"BRUSH", "a hatch style holds for the later cards; hatching lines leave the background between them",
       "CARDS=2\nBRUSH=1,CROSS\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         // BRUSH names card 1 only, so the check looks at card 2, where hatching can appear only
         // if the style was carried over. The limit of 50 pixels is far below the roughly 1500 of
         // the card and does not depend on the exact spacing of the lines.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 50) << r.Log();
         // Red alone would also be found in a solid rectangle. White pixels beside it show that
         // the space between the lines was left unpainted.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimWhite), 50) << r.Log();
       }},
      {"BRUSH", "a picture brush lasts until the end of the card",
       "CARDS=2\nBRUSH=1,CUSTOM,media/ICON-coin.png,1,1\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         // Card 1 must really show the coin; without this check, a picture that was never loaded
         // would let the zero on card 2 pass.
         EXPECT_GT(ClaimColourCount(r.Card(1), kPagesAdCoin), 20) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), kPagesAdCoin), 0) << r.Log();
         // A card left blank would hold no coin colour either, so the centre must be red: the
         // rectangle was drawn there with a plain fill.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      {"BRUSH", "CUSTOM without a picture and its size is refused", "CARDS=1\nBRUSH=1,CUSTOM\n",
       ClaimLogsParts({QStringLiteral("You must specify a custom brush image, width and height")})},
      // ---- CALC ----
      {"CALC", "R, O and G give degrees; P alone is pi; T is 0 where the cosine is 0",
       "CARDS=1\n[r]=CALC(R,0.5)\n[o]=CALC(O,0.5)\n[g]=CALC(G,1)\n[p]=CALC(P)\n[t]=CALC(T,90)\n"
       "LOG=1,,[r] [o] [g] [p] [t]\n",
       ClaimLogsLines({QStringLiteral("30 60 45 3.14159265358979 0")})},
      {"CALC", "A, H, E, F and 1, 2, 3 each give their part",
       "CARDS=1\n[a]=CALC(A,-3)\n[h]=CALC(H,65)\n[e]=CALC(E,art/big/fox.png)\n[f]=CALC(F,art/big/fox.png)\n"
       "[c]=CALC(123,#FF8040)\nLOG=1,,[a] [h] [e] [f] [c]\n",
       ClaimLogsLines({QStringLiteral("3 A art/big/ fox.png 25512864")})},
      {"CALC", "I gives the code of every character, each an item", "CARDS=2\n[i]=CALC(I,AB)\nLOG=1-2,,Card {§}: [i]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 65"), QStringLiteral("Card 2: 66")})},
      {"CALC", "M and N of one value: the highest and the lowest item, an unreadable one counting 0; U counts",
       "CARDS=1\n[m]=CALC(M,\"3|7|5\")\n[n]=CALC(N,\"3|x|5\")\n[u]=CALC(U,banana,a)\nLOG=1,,[m] [n] [u]\n",
       ClaimLogsLines({QStringLiteral("7 0 3")})},
      {"CALC", "M of two values takes the higher at each position, the shorter sequence repeated",
       "CARDS=2\n[m]=CALC(M,\"1|9\",5)\nLOG=1-2,,Card {§}: [m]\n",
       ClaimLogsLines({QStringLiteral("Card 1: 5"), QStringLiteral("Card 2: 9")})},
      {"CALC", "J shifts up and K down; a negative count shifts the other way",
       "CARDS=3\n[j]=CALC(J,\"1|2|3\")\n[k]=CALC(K,\"1|2|3\")\n[n]=CALC(J,\"1|2|3\",-1)\nLOG=1-3,,Card {§}: [j] [k] "
       "[n]\n",
       ClaimLogsLines(
           {QStringLiteral("Card 1: 2 3 3"), QStringLiteral("Card 2: 3 1 1"), QStringLiteral("Card 3: 1 2 2")})},
      {"CALC",
       "an unreadable item is left out; several letters write their results one after the other, blanks allowed; a "
       "letter without its value adds nothing",
       "CARDS=2\n[s]=CALC(S,\"30|x|90\")\n[t]=CALC(S C,0)\n[d]=CALC(D,a.jpg)\nLOG=1-2,,Card {§}: [s] [t] <[d]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: 0.5 01 <>"), QStringLiteral("Card 2: 1 01 <>")})},
      {"CALC", "a flag letter outside the list is refused and the deck is not valid", "CARDS=1\n[q]=CALC(Q,1)\n",
       ClaimLogsParts({QStringLiteral("Invalid CALC flags <Q>, only S/C/T/R/O/G/P/M/N/A/I/H/E/F/D/X/1/2/3/J/K/L/U "
                                      "are accepted"),
                       QStringLiteral("Invalid labels, validation aborted")})},
      // ---- CANVAS ----
      {"CANVAS", "the tiles go to the cards row by row from the top left",
       "CANVASSIZE=4,4\nCARDS=4\nRECTANGLE=0,0,0,2,2,#C0392B,#C0392B,0\nRECTANGLE=0,2,0,2,2,#2E86C1,#2E86C1,0\n"
       "RECTANGLE=0,0,2,2,2,#1E8449,#1E8449,0\nCANVAS=1-4\n",
       ClaimCardPixels(
           {{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimBlue}, {3, 50, 50, kClaimGreen}, {4, 50, 50, kClaimWhite}})},
      {"CANVAS", "without H the first tile starts at the canvas's left edge; past its edge a tile is black",
       "CANVASSIZE=5,2\nCARDS=3\nRECTANGLE=0,0,0,0.5,2,#C0392B,#C0392B,0\nCANVAS=1-3\n",
       ClaimCardPixels(
           {{1, 5, 50, kClaimRed}, {1, 50, 50, kClaimWhite}, {3, 25, 50, kClaimWhite}, {3, 75, 50, kPagesAdBlack}})},
      {"CANVAS", "with H the row of whole tiles overhangs the canvas alike on both sides",
       "CANVASSIZE=5,2\nCARDS=3\nRECTANGLE=0,0,0,0.5,2,#C0392B,#C0392B,0\nCANVAS=1-3,H\n",
       ClaimCardPixels({{1, 10, 50, kPagesAdBlack},
                        {1, 35, 50, kClaimRed},
                        {1, 60, 50, kClaimWhite},
                        {3, 10, 50, kClaimWhite},
                        {3, 90, 50, kPagesAdBlack}})},
      {"CANVAS", "a range that cannot be read and other flag letters are refused", "CARDS=2\nCANVAS=x\nCANVAS=1-2,Q\n",
       ClaimLogsParts({QStringLiteral("CANVAS: wrong range <x>"),
                       QStringLiteral("Invalid CANVAS flags <Q>, only H/V are accepted")})},
      // ---- CANVASSIZE, CARDSIZE, DPI, ZOOM ----
      {"CANVASSIZE", "a word of letters is an expression of counters, not an error; ? is refused",
       "CARDS=1\nCANVASSIZE=abc,2\nCANVASSIZE=?,2\n",
       [](const TClaimRun& r) {
         // The letters are read as counters, so the word brings a message about counter A and is
         // evaluated all the same.
         EXPECT_TRUE(r.Logged(QStringLiteral("counter A used without initialization: abc"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression <abc>"))) << r.Log();
         // This line also backs the negative check above it. The same wording must appear for the
         // question mark, so the missing message for abc cannot be put down to a changed text.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <?>"))) << r.Log();
       }},
      {"CARDSIZE", "a size that is no expression is refused", "CARDS=1\nCARDSIZE=?,2\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <?>")})},
      {"DPI", "a decimal number is cut to a whole number", "CARDSIZE=2.54,2.54\nCARDS=1\nDPI=50.9\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(50, 50)) << r.Log(); }},
      {"DPI", "a number below 1 is refused and the resolution stays; a word is no number",
       "CARDSIZE=2.54,2.54\nCARDS=1\nDPI=0.5\nDPI=abc\n",
       [](const TClaimRun& r) {
         // A side of 2.54 cm is one inch, so its pixels equal the resolution. 50 is the value from
         // before the two bad lines, which shows that neither 0.5 nor abc replaced it.
         EXPECT_EQ(r.Card(1).size(), QSize(50, 50)) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("DPI must be at least 1, not <0.5>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid value <abc>"))) << r.Log();
       }},
      {"ZOOM", "the line acts on the whole deck wherever it stands",
       "CARDS=1\nRECTANGLE=1,0,0,1,1,#C0392B,#C0392B,0\nZOOM=50\n",
       [](const TClaimRun& r) {
         // A side of 2 cm at 50 DPI is 39 pixels, which at half size comes to 20. The ZOOM line
         // stands last in the script, after the rectangle has been given.
         EXPECT_EQ(r.Card(1).size(), QSize(20, 20)) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.25), kClaimRed) << r.Log();
         // The rectangle covers 1 of 2 cm, so this point must stay white. Had the card shrunk
         // without its drawing, 1 cm at 50 DPI would be about 20 pixels, fill the whole small card
         // and turn this point red.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.75), kClaimWhite) << r.Log();
       }},
      // ---- CANVASWORK ----
      {"CANVASWORK", "without it the canvas lines run once, before the first card",
       "CARDS=2\nLOG=0,,w{§}\nLOG=1-2,,c{§}\n",
       [](const TClaimRun& r) {
         // The canvas lines have range 0 and see § as 0, hence a single w0 in front of both cards.
         EXPECT_EQ(PagesAdLinesOf(r, QStringLiteral("[wc][0-9]")), QStringList({"w0", "c1", "c2"}));
       }},
      {"CANVASWORK", "with it they run after each card of its range, § the card just built",
       "CARDS=3\nCANVASWORK=1-2\nLOG=0,,w{§}\nLOG=1-3,,c{§}\n",
       [](const TClaimRun& r) {
         // Each w follows the c of the same number, so the canvas lines run after the card is
         // finished and not before it. Card 3 is outside CANVASWORK's range and has no w3, and
         // there is no w0 either, as the single run before the first card is gone.
         EXPECT_EQ(PagesAdLinesOf(r, QStringLiteral("[wc][0-9]")), QStringList({"c1", "w1", "c2", "w2", "c3"}))
             << r.Log();
       }},
      {"CANVASWORK", "a range that cannot be read is refused", "CARDS=1\nCANVASWORK=x\n",
       ClaimLogsParts({QStringLiteral("CANVASWORK: wrong range <x>")})},
      // ---- CARDFILESTYLE ----
      {"CARDFILESTYLE", "the last line counts for the whole deck",
       "CARDS=1\nCARDFILESTYLE=0.5\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nCARDFILESTYLE=0\n",
       [](const TClaimRun& r) {
         // A null image has no pixel to read. The assertion leaves this check only, and the
         // remaining claims are still examined.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // The corner pixel tells the two lines apart: a radius of 0.5 would cut the corner away
         // and leave it transparent, while the last line's 0 keeps it opaque.
         EXPECT_EQ(qAlpha(r.Card(1).pixel(0, 0)), 255) << r.Log();
       }},
      {"CARDFILESTYLE", "a shadow grows the file by the room it takes; the card keeps its size",
       "CARDS=1\nCARDFILESTYLE=0,0.2,0.2,0,#000000\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // The card is 39 pixels wide, and 0.2 cm at 50 DPI is 3.9 pixels, rounded to 4: 39 + 4 =
         // 43 on each side.
         EXPECT_EQ(r.Card(1).size(), QSize(43, 43)) << r.Log();
         // Pixel 38 is the last one of a card 39 pixels wide. Red there shows that the card was
         // neither scaled down nor moved to make room for the shadow. The alpha bits are masked
         // off because kClaimRed has none.
         EXPECT_EQ(r.Card(1).pixel(38, 38) & 0xFFFFFF, kClaimRed) << r.Log();
       }},
      {"CARDFILESTYLE", "an empty style name is refused; a trim of half the card or more leaves it whole",
       "CARDS=1\nCARDFILESTYLE=0,0,0,0,#000000,50,\nCARDFILESTYLE=0,0,0,0,#000000,50,big,1\nSAVE=1,big.png,big\n",
       ClaimLogsParts({QStringLiteral("CARDFILESTYLE: 7 parameters, at most 6"),
                       QStringLiteral("the style's trim leaves nothing of the card: <")})},
      // ---- CASE ----
      {"CASE", "every matching CASE is taken; CASEELSE only where none matched",
       "CARDS=1\nSELECT=5\nCASE=>3\nLOG=1,,m >3\nCASE=5\nLOG=1,,m 5\nCASE=<>4\nLOG=1,,m <>4\nCASE=<2\nLOG=1,,m <2\n"
       "CASEELSE\nLOG=1,,m else\nENDSELECT\n",
       [](const TClaimRun& r) {
         // With 5 selected, >3, 5 and <>4 all hold and each logs its line. <2 does not hold, and
         // CASEELSE stays silent because earlier cases matched. The exact list would also catch a
         // chain that stops at its first match.
         EXPECT_EQ(PagesAdLinesOf(r, QStringLiteral("m .*")), QStringList({"m >3", "m 5", "m <>4"})) << r.Log();
       }},
      // ---- CHROMAKEY ----
      {"CHROMAKEY", "several colours separated by | are all transparent",
       PagesAdKeyed(QStringLiteral("CHROMAKEY=#FF0000|#00FF00")),
       PagesAdKeyedShows(kClaimWhite, kClaimWhite, 0x0000FE)},
      {"CHROMAKEY", "NULL makes no colour transparent", PagesAdKeyed(QStringLiteral("CHROMAKEY=NULL")),
       PagesAdKeyedShows(0xFF0000, 0x00FF00, 0x0000FE)},
      {"CHROMAKEY", "level 0 keys out the exact colour only", PagesAdKeyed(QStringLiteral("CHROMAKEY=#0000FF")),
       PagesAdKeyedShows(0xFF0000, 0x00FF00, 0x0000FE)},
      {"CHROMAKEY", "a level also keys out the colours near the key, one level per colour",
       PagesAdKeyed(QStringLiteral("CHROMAKEY=#FF0000|#0000FF,0|1")),
       PagesAdKeyedShows(kClaimWhite, 0x00FF00, kClaimWhite)},
      {"CHROMAKEY", "an empty level is refused after a corner word, and the top-left colour is keyed out",
       PagesAdKeyed(QStringLiteral("CHROMAKEY=CENTER,")),
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log();
         // The returned check is run at once on the same run. The top-left pixel is red, so only
         // the left half turns white; if CENTER had still been followed, the key would be #0000FE
         // and the middle would be white instead.
         PagesAdKeyedShows(kClaimWhite, 0x00FF00, 0x0000FE)(r);
       }},
      // ---- CIRCLE ----
      {"CIRCLE", "an empty fill is EMPTY: a ring", "CARDSIZE=4,2\nCARDS=1\nCIRCLE=1,0,0,100%,100%,#C0392B,,0.2\n",
       ClaimCardPixels({{1, 50, 50, kClaimWhite}, {1, 50, 3, kClaimRed}, {1, 10, 50, kClaimWhite}})},
      {"CIRCLE", "a thickness below 1 pixel draws 1 pixel",
       "CARDSIZE=4,2\nCARDS=1\nCIRCLE=1,0,0,100%,100%,#C0392B,#2E86C1,0.001\n",
       ClaimCardPixels({{1, 50, 0, kClaimRed}, {1, 50, 3, kClaimBlue}})},
      // ---- CMYK ----
      {"CMYK", "a switch other than ON and OFF, a missing profile and another colour space are refused",
       "CARDS=1\nCMYK=1,MAYBE\nCMYK=1,ON,none.icc\nCMYK=1,ON,,LAB\n",
       ClaimLogsParts({QStringLiteral("Invalid CMYK value <MAYBE>, only ON/OFF are accepted"),
                       QStringLiteral("ICC profile not found: none.icc"),
                       QStringLiteral("Invalid color space <LAB>")})},
      // ---- COLORS ----
      {"COLORS", "an empty colour leaves its register unchanged; + and - amounts shift the brightness",
       "CARDS=2\nCOLORS=1-2,#C0392B,#2E86C1\nCOLORS=2,#1E8449,,#F1C40F\nRECTANGLE=1-2,0,0,50%,100%,#ZZZZZZ,#ZZZZZZ,0\n"
       "RECTANGLE=1-2,50%,0,50%,100%,#YYYYYY,#YYYYYY,0\nCOLORS=1,#3498DB+0-30\n"
       "RECTANGLE=1,0,0,20%,20%,#ZZZZZZ,#ZZZZZZ,0\n",
       [](const TClaimRun& r) {
         // Card 2 first gets red and blue, then green, nothing and yellow. The left half shows the
         // new first colour, green, and the right half the second, still blue because its place
         // was left empty.
         ClaimCardPixels({{2, 25, 50, kClaimGreen}, {2, 75, 50, kClaimBlue}})(r);
         // The sample lies in the small rectangle of 20% that card 1 draws last, on top of the red
         // left half.
         const QRgb darker = ClaimPixel(r.Card(1), 0.05, 0.05);
         EXPECT_LT(qGray(darker), qGray(0x3498DB)) << r.Log();
         // Being darker is not enough proof: the red underneath has a grey value of about 101 and
         // also lies below the 128 of #3498DB. Blue well above red shows that the small rectangle
         // was painted and kept its hue.
         EXPECT_GT(qBlue(darker), qRed(darker) + 50) << r.Log();
       }},
      // ---- CONCAT ----
      {"CONCAT",
       "the last count left out is 1; 0, a negative or an unreadable count writes nothing; a shorter sequence starts "
       "again",
       "CARDS=3\n[a]=CONCAT(x,2,y)\n[b]=CONCAT(x,0,y,-1,z,q,w,1)\n[c]=CONCAT(a|b|c,1,-,1|2)\n"
       "LOG=1-3,,Card {§}: [a] [b] [c]\n",
       ClaimLogsLines({QStringLiteral("Card 1: xxy w a-"), QStringLiteral("Card 2: xxy w b--"),
                       QStringLiteral("Card 3: xxy w c-")})},
      // ---- CONTOUR ----
      // A square from 1 to 3 cm on a card of 4 cm: its contour 0.3 cm
      // outside runs 0.6 to 0.8 cm from the top.
      {"CONTOUR", "of several colours the last is the widest line, the first runs in the middle of the band",
       "CARDSIZE=4,4\nDPI=100\nCARDS=1\nRECTANGLE=1,1,1,2,2,#2E86C1,#2E86C1,0\n"
       "CONTOUR=1,0,0,100%,100%,#C0392B#1E8449,0.2,,,,0.3\n",
       ClaimCardPixels({{1, 50, 15.6, kClaimGreen}, {1, 50, 17.5, kClaimRed}, {1, 50, 19.4, kClaimGreen}})},
      {"CONTOUR", "a negative offset runs inside the elements",
       "CARDSIZE=4,4\nDPI=100\nCARDS=1\nRECTANGLE=1,1,1,2,2,#2E86C1,#2E86C1,0\n"
       "CONTOUR=1,0,0,100%,100%,#C0392B,0.1,,,,-0.3\n",
       ClaimCardPixels({{1, 50, 25.5, kClaimBlue}, {1, 50, 32.5, kClaimRed}, {1, 50, 40, kClaimBlue}})},
      {"CONTOUR", "an empty colour is black",
       "CARDSIZE=4,4\nDPI=100\nCARDS=1\nRECTANGLE=1,1,1,2,2,#2E86C1,#2E86C1,0\nCONTOUR=1,0,0,100%,100%,,0.1\n",
       ClaimCardPixels({{1, 50, 25, kPagesAdBlack}})},
      // ---- COOFRAME ----
      {"COOFRAME", "no matching frame gives -10 for each value, two of them for a point anchor",
       "CARDS=1\n[a]=COOFRAME(nothere)\n[b]=COOFRAME(nothere,PCC)\nLOG=1,,\"[a] / [b]\"\n",
       ClaimLogsLines({QStringLiteral("-10,-10,-10,-10 / -10,-10")})},
      // ---- COPYCARD ----
      {"COPYCARD", "the copies pair in order with the source cards",
       "CARDS=4\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=2,0,0,100%,100%,#2E86C1,#2E86C1,0\n"
       "COPYCARD=3-4,1-2\n",
       ClaimCardPixels({{3, 50, 50, kClaimRed}, {4, 50, 50, kClaimBlue}})},
      {"COPYCARD", "an empty range and other flag letters are refused", "CARDS=4\nCOPYCARD=,1-2\nCOPYCARD=3-4,1-2,X\n",
       ClaimLogsParts(
           {QStringLiteral("Invalid empty range"), QStringLiteral("Invalid COPYCARD flags <X>, only F are accepted")})},
      // ---- DECK, DRAW ----
      {"DECK", "other flag letters and a back that is no card are refused; so are DRAW's",
       "CARDS=4\nDECK=1-3,Library,#000000,100\nDECK=1-3,Other,#000000,100,Q\nDECK=1-3,Third,#000000,100,R,x\n"
       "DRAW=Library,Hand,x\nDRAW=Library,Hand,2,Q\n",
       ClaimLogsParts({QStringLiteral("Invalid DECK flags <Q>, only R/N/D/U/E are accepted"),
                       QStringLiteral("Invalid card for deck back <x>"), QStringLiteral("Invalid number <x>"),
                       QStringLiteral("Invalid DRAW flags <Q>, only D/U/X/K are accepted")})},
      {"DECK", "a height past 400% of the table refuses the script", "CARDS=4\nDECK=1-3,Library,#000000,401%\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(
             r.Logged(QStringLiteral("DECK: the height <401%> is too large, at most 4096 pixels or 400% of "
                                     "the table")))
             << r.Log();
         // The message by itself would also fit a line that is merely skipped. The claim is that
         // the whole script is refused, so the run must not count as built.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- DICE ----
      {"DICE", "- subtracts the others from the first die, # takes the difference, £ joins, ^ joins each once",
       "CARDS=1\nDICE=1,A,4,3,-\nDICE=1,B,7,2,#\nDICE=1,C,5,3,£\nDICE=1,D,5,3,^\nLOG=1,,{A} {B} {C} {D}\n",
       ClaimLogsLines({QStringLiteral("-4 0 555 5")})},
      {"DICE", "X stands for default1; the last + or - keeps the highest or the lowest dice",
       "CARDS=1\nDICE=1,E,X,2,+,3\nDICE=1,F,\"1,9\",24,+1+\nDICE=1,G,\"1,9\",24,+1-\nLOG=1,,{E} {F} {G}\n",
       ClaimLogsLines({QStringLiteral("6 9 1")})},
      {"DICE", "an empty number of dice is refused; a roll that is no number reads as 0",
       "CARDS=1\nDICE=1,A,4,,+\nDICE=1,G,\"Ok\",2\nLOG=1,,roll {G}\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log();
         // The complete line is compared, so a text such as "roll 0" followed by more digits would
         // not pass. "Ok" is no number, and the two dice add up to 0.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("roll 0"))) << r.Log();
       }},
      // ---- DIRFILES ----
      {"DIRFILES",
       "the files of subfolders come first; a subfolder whose name holds a dot is not searched; a missing folder "
       "gives nothing; a pattern chooses the files",
       "CARDS=3\n[a]=DIRFILES(art,png)\n[b]=DIRFILES(art/*.txt)\n[c]=DIRFILES(none,png)\n"
       "LOG=1-3,,\"Card {§}: [a] [b] <[c]>\"\n",
       ClaimLogsLines({QStringLiteral("Card 1: art/sub/c.png art/a.txt <>"),
                       QStringLiteral("Card 2: art/b.png art/a.txt <>"),
                       QStringLiteral("Card 3: art/sub/c.png art/a.txt <>")}),
       {{QStringLiteral("art/b.png"), QByteArray()},
        {QStringLiteral("art/a.txt"), QByteArray()},
        {QStringLiteral("art/sub/c.png"), QByteArray()},
        {QStringLiteral("art/skip.d/d.png"), QByteArray()}}},
      // ---- DOWNLOAD ----
      {"DOWNLOAD", "an address that is not a web address is refused",
       "CARDS=1\nDOWNLOAD=ftp://example.org/a.png,a.png\n",
       ClaimLogsParts({QStringLiteral("The filename must start with <http://> or with <https://> : ")})},
      {"DOWNLOAD", "a run without a window refuses a file outside the script's folder, before any transfer",
       "CARDS=1\nDOWNLOAD=https://example.invalid/a.png,../a.png\n",
       ClaimLogsParts({QStringLiteral("lies outside the folder of the script")})},
      // ---- DUPLEX ----
      {"DUPLEX", "a back of 0 adds the fronts' copies alone, without blank cards",
       poker + QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1,#2E86C1,0\nDUPLEX=1,0\n"),
       [](const TClaimRun& r) { EXPECT_EQ(r.CardFiles().size(), 3) << r.Log(); }},
      // ---- STRINGLABEL ----
      {"STRINGLABEL", "the length left out is 1, and an unreadable one counts as 1",
       "CARDS=2\n[a]=STRINGLABEL(xyz)\n[b]=STRINGLABEL(uvw,q)\nLOG=1-2,,Card {§}: [a] [b]\n",
       ClaimLogsLines({QStringLiteral("Card 1: x u"), QStringLiteral("Card 2: y v")})},
  };
}

// A script of the guide, the block whose info string is `info`.
QString PagesAdGuideScript(const QString& guide, const QString& info) {
  const QString text =
      QString::fromUtf8(ClaimFileBytes(DataPath(QStringLiteral("../../docs/guide/") + guide + QStringLiteral(".md"))));
  // The line break belongs to the search: without it, "plyvane-page:2" would also match a block
  // called "plyvane-page:20".
  const qsizetype start = text.indexOf(QStringLiteral("```") + info + u'\n');
  // An unknown block gives an empty script. Going on with -1 would cut a piece from the start of
  // the guide and run that instead.
  if (start < 0) return {};
  // The 4 stands for the three backticks and the line break after the info string. For
  // "plyvane-page:2", 14 characters long, the script begins 18 characters after the fence. It ends
  // before the next three backticks, so a script must not contain them itself.
  const qsizetype body = start + info.size() + 4;
  return text.mid(body, text.indexOf(QStringLiteral("```"), body) - body);
}

// Claims that compare the runs of several scripts.
QList<TClaimGroup> PagesAdGroups() {
  // The same text is written as old.voz and also opens both compared scripts. Apart from the lines
  // added on purpose, nothing can differ between the two decks.
  const QString old = kClaimSmallCard + QStringLiteral("CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B,0\n");
  // Margins and gaps of 0 put the cards edge to edge from the page's corner, so place n covers 2(n
  // - 1) to 2n cm and the checks can work out where to look.
  const QString compared = QStringLiteral(
      "COMPARE=old.voz\nPRINT=COMPARE\nPAGE=21,29.7,PORTRAIT\nMARGINS=0,0,0,0\n"
      "GAP=0,0\nSAVEPAGES=page.png\n");
  // An HTML text on a 300-DPI card, with the lines (%1) after its font.
  const QString html = QStringLiteral(
      "CARDSIZE=3,1.5\nCARDS=1\nDPI=300\nBORDER=NONE\nHTMLFONT=body,Arial,12,,#000000\n%1\n"
      "HTMLTEXT=1,Hello,0,0,100%,100%,#FFFFFF,0,,100,body\n");
  // The results arrive in the order of the scripts, so r[0] belongs to the first one. These
  // scripts get no common prefix: whichever needs kClaimSmallCard carries it in its own text, and
  // the guide's scripts run as they are printed.
  return {
      {"COMPARE",
       "PRINT=COMPARE prints only the cards whose pictures differ, and the whole deck when none does",
       {old + QStringLiteral("RECTANGLE=2,0,0,100%,100%,#2E86C1,#2E86C1,0\n") + compared, old + compared},
       [](const QList<TClaimRun>& r) {
         // SAVEPAGES=page.png numbers its files, and page_1.png is the first page. Few cards of
         // this size fit easily on it.
         const QImage changed = r[0].Picture(QStringLiteral("page_1.png")),
                      same = r[1].Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(changed.isNull()) << r[0].Log();
         ASSERT_FALSE(same.isNull()) << r[1].Log();
         // Cards of 2 cm on a page of 21 cm: the first place, then the second.
         EXPECT_EQ(ClaimPixel(changed, 0.05, 0.02), kClaimBlue) << r[0].Log();
         // 0.15 of 21 cm is 3.15 cm, inside the second place. White there means that card 2 was
         // printed alone and moved up to the first place.
         EXPECT_EQ(ClaimPixel(changed, 0.15, 0.02), kClaimWhite) << r[0].Log();
         EXPECT_EQ(ClaimPixel(same, 0.05, 0.02), kClaimRed) << r[1].Log();
         // 0.25 of 21 cm is 5.25 cm, inside the third place, so the full deck of three cards is on
         // the page when no picture differs.
         EXPECT_EQ(ClaimPixel(same, 0.25, 0.02), kClaimRed) << r[1].Log();
       },
       {{QStringLiteral("old.voz"), old.toUtf8()}}},
      {"COMPARE",
       "a script that does not exist is reported",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nCOMPARE=none.voz\n")},
       [](const QList<TClaimRun>& r) {
         EXPECT_TRUE(r[0].Logged(QStringLiteral("Plyvane script not found: none.voz"))) << r[0].Log();
       }},
      {"getting-started",
       "step 11 writes deck_06.png to deck_20.png with /CREATEPNG, and deck_1.png to deck_5.png without DUPLEX",
       {PagesAdGuideScript(QStringLiteral("getting-started"), QStringLiteral("plyvane-page:2")),
        PagesAdGuideScript(QStringLiteral("getting-started"), QStringLiteral("plyvane-page:2"))
            .remove(QStringLiteral("PRINT=DUPLEX\n"))
            .remove(QRegularExpression(QStringLiteral("DUPLEX=[^\n]*\n")))},
       [](const QList<TClaimRun>& r) {
         // The expected names start from each run's own stem, since the two scripts are saved
         // under different names. Numbers are padded to the width of the highest one: with 20
         // cards the sixth is _06, with 5 cards the first is _1.
         QStringList duplex, plain;
         for (int n = 6; n <= 20; ++n) duplex << r[0].stem + QStringLiteral("_%1.png").arg(n, 2, 10, QLatin1Char('0'));
         for (int n = 1; n <= 5; ++n) plain << r[1].stem + QStringLiteral("_%1.png").arg(n);
         // Complete lists are compared, so a file too many, such as _05 beside the duplexed set,
         // fails just as a missing one does.
         EXPECT_EQ(r[0].CardFiles(), duplex) << r[0].Log();
         EXPECT_EQ(r[1].CardFiles(), plain) << r[1].Log();
       }},
      {"getting-started",
       "HTML text starts 8 CSS pixels inside its box, about 25 pixels at 300 DPI; HTMLMARGINS ... TOP starts it at "
       "the edge",
       {html.arg(QString()), html.arg(QStringLiteral("HTMLMARGINS=body,0,0,0,0,TOP"))},
       [](const QList<TClaimRun>& r) {
         // A CSS pixel is 1/96 inch, so 8 of them are 8 / 96 * 300 = 25 pixels. The upper limit of
         // 32 leaves a little room for the blank space a letter may have at its left.
         EXPECT_GE(ClaimLeftInk(r[0].Card(1)), 25) << r[0].Log();
         EXPECT_LE(ClaimLeftInk(r[0].Card(1)), 32) << r[0].Log();
         EXPECT_GE(ClaimLeftInk(r[1].Card(1)), 0) << r[1].Log();
         // Up to 6 pixels are allowed for the letter's own blank space. That is far below 25, so
         // the default inset cannot pass as a margin of 0.
         EXPECT_LE(ClaimLeftInk(r[1].Card(1)), 6) << r[1].Log();
       }},
  };
}

// The help pages' coin, and the rules of the guide, beside every script as media/.
TClaimFiles PagesAdMedia() {
  TClaimFiles files;
  for (const char* name : {"ICON-coin.png", "rules.csv"})
    files.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // The keyed picture goes beside the script and not into media/, because the CHROMAKEY scripts
  // name it as plain keyed.png.
  files.append({QStringLiteral("keyed.png"), PagesAdKeyedPicture()});
  return files;
}

}  // namespace

// The single claims are built together after a common prefix, and the groups, which compare whole
// runs, are built afterwards. To add a claim, extend PagesAdClaims when one script is enough and
// PagesAdGroups when two results must be set against each other.
TEST(PagesAdClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_ad_claims"));
  // The prefix gives the scripts their small card and low resolution. Pixel counts and sizes in
  // the checks rest on it, so changing kClaimSmallCard means working them out again.
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, PagesAdClaims());
  // Claims and groups get folders of their own below the scratch folder, so scripts and pictures
  // of one part cannot be mistaken for those of the other.
  CheckClaims(claims, work + QStringLiteral("/one"), PagesAdMedia());
  CheckClaimGroups(PagesAdGroups(), work + QStringLiteral("/groups"), PagesAdMedia());
}

// CARDSIZE, DPI and CANVASSIZE: without their lines a card is 6 by 9 cm
// (236 by 354 pixels at 100 DPI), drawn at 300 DPI, and the canvas is the
// size of a card, as /SAVECANVAS writes it.
TEST(PagesAdClaims, WithoutTheirLinesTheSizesAreTheDefaults) {
  const QString work = FreshScratchFolder(QStringLiteral("pages_ad_sizes"));
  QString failure;
  // These scripts go without kClaimSmallCard, which would set the very sizes whose defaults are
  // tested. Each leaves out something different: the first has no CARDSIZE, the second no DPI.
  const QList<TClaimRun> cards =
      RunClaimScripts({{QStringLiteral("unsized"), QStringLiteral("CARDS=1\nDPI=100\n"), {}},
                       {QStringLiteral("inch"), QStringLiteral("CARDSIZE=2.54,2.54\nCARDS=1\n"), {}}},
                      work + QStringLiteral("/cards"), &failure);
  // The assertion has to come before cards[0] and cards[1] are read, as a failed run need not have
  // delivered two results.
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  EXPECT_EQ(cards[0].Card(1).size(), QSize(236, 354)) << cards[0].Log();
  // The card is one inch square, so its 300 pixels are the default resolution itself.
  EXPECT_EQ(cards[1].Card(1).size(), QSize(300, 300)) << cards[1].Log();
  // /SAVECANVAS writes the canvas of a script run alone.
  for (const auto& [stem, script, size] :
       {std::tuple{QStringLiteral("canvas"), QStringLiteral("CARDS=1\nDPI=50\n"), QSize(118, 177)},
        std::tuple{QStringLiteral("sized"), QStringLiteral("CARDSIZE=2,3\nCARDS=1\nDPI=50\n"), QSize(39, 59)}}) {
    // Both runs share the folder, and their different stems keep the files apart. The second
    // script shows that the canvas follows CARDSIZE: 2 by 3 cm at 50 DPI is 39 by 59 pixels,
    // against 118 by 177 for the default 6 by 9 cm.
    const TClaimRun run = RunClaimScript({stem, script, {}}, work, {QStringLiteral("/SAVECANVAS")});
    // The canvas is written under number 0, the same number that addresses it in a range, so it
    // cannot collide with the file of card 1.
    EXPECT_EQ(run.Picture(stem + QStringLiteral("_0.png")).size(), size) << run.Log();
  }
}
