// What the pages from COOFRAME to FONT say beyond their examples, read
// sentence by sentence and checked against the program: each rule of the
// prose, note under a table and message is a small script, all built in one
// run of the program, whose log, cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <functional>
#include <tuple>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The value has no alpha byte, in step with the masking in ReadCoFoPixel and ReadCoFoColours; a
// QRgb from qRgb() would carry 0xFF on top and not compare equal. It is also what ReadCoFoPixel
// gives for a missing card, so black is looked for through ClaimCardPixels and ClaimColourCount
// instead.
constexpr QRgb kReadCoFoBlack = 0x000000;

// A small card without a border: 39 pixels a side, 1 cm is 19.7 pixels.

// The colour of one pixel of card n (0 when there is no such card).
QRgb ReadCoFoPixel(const TClaimRun& r, int card, int x, int y) {
  // Cards are counted from 1, as in the scripts. x and y are pixel numbers, unlike the fractions
  // of the width and height that ClaimPixel is given in the checks below.
  const QImage image = r.Card(card);
  // The bounds are tested before pixel() is called, since QImage gives no defined result outside
  // the picture. Only the upper ends are tested, so callers must pass x and y of 0 or more. On a
  // card 39 pixels wide the last x that is read is 38.
  if (image.isNull() || x >= image.width() || y >= image.height()) return 0;
  // pixel() returns the alpha in the top byte; masking it off lets the result compare equal to
  // plain RRGGBB constants.
  return image.pixel(x, y) & 0xFFFFFFu;
}

// How many colours a card holds.
int ReadCoFoColours(const QImage& image) {
  // The set keeps one entry per colour with the alpha masked off, so two pixels that differ in
  // alpha alone count once. A null image has no rows and gives 0.
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) & 0xFFFFFFu);
  // The size of a Qt container is wider than int in newer Qt versions, hence the explicit cast;
  // the count cannot pass the number of pixels on a card.
  return int(colours.size());
}

// The script failed validation: nothing was built and the run names why.
std::function<void(const TClaimRun&)> ReadCoFoRefused(const QStringList& parts) {
  // The list is captured by value because the check runs long after this function has returned,
  // when the temporary list given by the caller is gone. A capture by reference would dangle.
  return [parts](const TClaimRun& r) {
    // EXPECT rather than ASSERT, so that one missing message does not hide the others, and the
    // whole log is printed beside the part that was not found.
    for (const QString& part : parts) EXPECT_TRUE(r.Logged(part)) << part.toStdString() << "\n" << r.Log();
    // The message alone is not enough: other claims here, such as the misspelt directive under
    // editor, log a message and still build their cards. A refused script must also have built
    // nothing.
    EXPECT_FALSE(r.built) << r.Log();
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> ReadCoFoClaims() {
  // An entry holds the page, the sentence being checked, the script, the check and, where the
  // script needs its own, files to lay beside it. The checks are function objects that are stored
  // here and called once the run is over, so they may use nothing but the TClaimRun they are
  // given. A script that needs another card size or resolution sets CARDSIZE or DPI itself, and
  // that takes over from the small card put in front of it.
  return {
      // ---- COOFRAME ----
      {"COOFRAME", "a pattern gives the first matching frame",
       "CARDS=1\n<ab>=0,0,1,1\n<ac>=1,1,1,1\nRECTANGLE=1,COOFRAME(a*),#2E86C1,#2E86C1\n",
       ClaimCardPixels({{1, 25, 25, kClaimBlue}, {1, 75, 75, kClaimWhite}})},
      {"COOFRAME", "a point anchor such as PCC fills two parameters, the point",
       "CARDS=1\n<ac>=1,1,1,1\nRECTANGLE=1,COOFRAME(ac,PCC),0.4,0.4,#2E86C1,#2E86C1\n",
       ClaimCardPixels({{1, 85, 85, kClaimBlue}, {1, 70, 70, kClaimWhite}})},
      // ---- COOFRAMES ----
      {"COOFRAMES", "too few frames give six -10 values for a triangle anchor",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,2,2,2)\n[t]=COOFRAMES(9,g,TTL)\nLOG=1,,\"t [t]\"\n",
       ClaimLogsLines({QStringLiteral("t -10,-10,-10,-10,-10,-10")})},
      // ---- COOICON ----
      {"COOICON", "the height left out is the width, in percent of the area",
       "CARDSIZE=6,4\nDPI=100\nCARDS=1\nICON=1,A,media/emblem.png\nICONS=1,AA,1,1,4,2,2,2\n"
       "RECTANGLE=1,COOICON(A,CC,50),#2E86C1,#2E86C1\n",
       // The area is 25% to 75% of the card's height: half of it centred.
       ClaimCardPixels({{1, 50, 45, kClaimBlue}, {1, 50, 55, kClaimBlue}})},
      // ---- COPY ----
      {"COPY", "with a second range the box is pasted on those cards when they run the line, not on the first",
       "CARDS=3\nRECTANGLE=1,0,0,50%,50%,#C0392B\nRECTANGLE=2-3,0,0,100%,100%,#2E86C1\n"
       "COPY=1|3,0,0,50%,50%,50%,50%,50%,50%\n",
       ClaimCardPixels(
           {{1, 75, 75, kClaimWhite}, {2, 75, 75, kClaimBlue}, {3, 75, 75, kClaimRed}, {3, 25, 25, kClaimBlue}})},
      {"COPY", "H alone mirrors left to right; the copy is stretched to width2 and height2",
       "CARDS=2\nRECTANGLE=1-2,0,0,50%,100%,#C0392B\nCOPY=1,0,0,100%,100%,0,0,100%,100%,0,H\n"
       "COPY=2,0,0,50%,100%,50%,0,50%,50%\n",
       ClaimCardPixels(
           {{1, 25, 50, kClaimWhite}, {1, 75, 50, kClaimRed}, {2, 75, 25, kClaimRed}, {2, 75, 75, kClaimWhite}})},
      {"COPY", "an empty destination is refused",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B\nCOPY=1,0,0,100%,100%,,,,\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>")})},
      {"COPY", "a width or height of 0 is warned of, and the build copies nothing",
       "CARDS=1\nRECTANGLE=1,0,0,50%,100%,#C0392B\nCOPY=1,0,0,0,100%,50%,0,50%,100%\n"
       "COPY=1,0,0,50%,0,50%,0,50%,100%\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check instead of doing one, so it is called at once with r
         // here. That lets a claim join the ready-made checks with tests of its own.
         ClaimLogsParts({QStringLiteral("element's width equal to zero"),
                         QStringLiteral("element's height equal to zero"),
                         QStringLiteral("Copy area has no size or is too large")})(r);
         // Both COPY lines aim the red left half at the right half of the card. White at three
         // quarters of the width therefore shows that neither of them pasted anything.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.5), kClaimWhite) << r.Log();
       }},
      // ---- COPYCARD ----
      {"COPYCARD", "flag F turns the copy by 180 degrees",
       "CARDS=2\nRECTANGLE=1,0,0,100%,50%,#C0392B\nCOPYCARD=2,1,F\n",
       ClaimCardPixels({{1, 50, 25, kClaimRed}, {2, 50, 25, kClaimWhite}, {2, 50, 75, kClaimRed}})},
      {"COPYCARD", "a copy of a card STORE did not keep keeps its own image, and the line says so",
       "CARDS=3\nSTORE=1,OFF\nSTORE=2,ON\nRECTANGLE=1-3,0,0,100%,50%,#C0392B\nCOPYCARD=3,1,F\n",
       [](const TClaimRun& r) {
         // RECTANGLE paints all three cards alike, so a plain copy could not be told from card 3's
         // own image. Flag F makes the difference: a copy would have its red in the lower half,
         // while row 10 of 39 lies in the upper half and must still be red.
         EXPECT_EQ(ReadCoFoPixel(r, 3, 20, 10), kClaimRed) << "not turned: " << r.Log();
         // Card 1 is the source that STORE=1,OFF left out and card 3 the target, so the message
         // has to name both, in these roles.
         EXPECT_TRUE(
             r.Logged(QStringLiteral("warning: card 1 holds no picture to copy, it was not stored: card 3 keeps its "
                                     "own image")))
             << r.Log();
       }},
      // ---- CORRECTION ----
      {"CORRECTION",
       "on, a box from 0 to 1 cm covers the pixel at 1 cm; off, it is one pixel narrower; on again at the next card",
       "CARDS=2\nCORRECTION=1,OFF\nRECTANGLE=1-2,0,0,1,1,#C0392B\n",
       [](const TClaimRun& r) {
         // 1 cm is 19.7 pixels and rounds to 20. With the correction off on card 1 the box ends at
         // pixel 19, which is still red, and pixel 20 is the first white one.
         EXPECT_EQ(ReadCoFoPixel(r, 1, 19, 10), kClaimRed) << r.Log();
         EXPECT_EQ(ReadCoFoPixel(r, 1, 20, 10), kClaimWhite) << r.Log();
         // The same edge is tested downwards. The other coordinate stays at 10, well inside the
         // box, so each of these pixels depends on one edge alone.
         EXPECT_EQ(ReadCoFoPixel(r, 1, 10, 20), kClaimWhite) << r.Log();
         // CORRECTION names card 1 only, so card 2 shows both that the setting does not carry over
         // and that a corrected box takes in pixel 20.
         EXPECT_EQ(ReadCoFoPixel(r, 2, 20, 10), kClaimRed) << r.Log();
         EXPECT_EQ(ReadCoFoPixel(r, 2, 10, 20), kClaimRed) << r.Log();
       }},
      {"CORRECTION", "a value other than ON and OFF is refused", "CARDS=1\nCORRECTION=1,MAYBE\n",
       ClaimLogsParts({QStringLiteral("Invalid correction value <MAYBE>, only ON/OFF are accepted")})},
      // ---- COUNTER ----
      {"COUNTER", "value 1, step 1 and limit 3 read 1, 2, 1, 2; a decimal counter steps by decimals",
       "CARDS=1\nCOUNTER=1,B,1,1,3\nLOG=1,,r {B} {B} {B} {B}\nCOUNTER=1,AA,1.5,0.5\nLOG=1,,f {AA} {AA}\n",
       ClaimLogsLines({QStringLiteral("r 1 2 1 2"), QStringLiteral("f 1.5 2")})},
      {"COUNTER", "an empty step or limit is refused", "CARDS=1\nCOUNTER=1,D,1,\nCOUNTER=1,E,1,1,\n",
       [](const TClaimRun& r) {
         // One COUNTER line leaves the step empty and the other the limit, and both give the same
         // text. Counting the matching log lines is what proves that each was refused; looking for
         // the text once would pass with one of them accepted.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 2) << r.Log();
       }},
      // ---- DEPTH ----
      {"DEPTH", "4 bits keep 16 colours at most; the next card is back at 24 bits; other depths are refused",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#FF0000#0000FF@0\nDEPTH=1,4\nDEPTH=1,12\n",
       [](const TClaimRun& r) {
         // The refused DEPTH=1,12 comes after the valid DEPTH=1,4, and the cards are still built,
         // so the message and the colours can be checked in one script.
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid bitplane depth <12>, only 4, 8, 16, or 24 is allowed")))
             << r.Log();
         // The limit is an upper bound, not an exact count: how many of the 16 colours the
         // gradient ends up using is left open.
         EXPECT_LE(ReadCoFoColours(r.Card(1)), 16) << r.Log();
         // Card 2 has the same gradient without a DEPTH line. More than 16 colours there shows
         // that the gradient is rich enough for the limit on card 1 to mean something, and that
         // the depth went back.
         EXPECT_GT(ReadCoFoColours(r.Card(2)), 16) << r.Log();
       }},
      // ---- DIRFILES ----
      {"DIRFILES",
       "the files of subfolders come first, a subfolder with a dot is not searched, extensions are listed in "
       "turn, and a folder that does not exist gives nothing",
       "CARDS=5\n[a]=DIRFILES(art)\n[b]=DIRFILES(art,jpg|png)\n[c]=DIRFILES(art/*.png)\n[d]=DIRFILES(nothere)\n"
       "LOG=1-5,,a{§} [a]\nLOG=1-4,,b{§} [b]\nLOG=1-3,,c{§} [c]\nLOG=1,,d <[d]>\n",
       [](const TClaimRun& r) {
         // The ranges of the LOG lines match the number of files expected, five for [a], four for
         // [b] and three for [c], with § giving the position. In [b] the order jpg|png puts b.jpg
         // before a.png, though by name a.png would come first; the file from the subfolder stays
         // ahead of both.
         ClaimLogsLines({QStringLiteral("a1 art/sub/s.png"), QStringLiteral("a2 art/a.png"),
                         QStringLiteral("a3 art/b.jpg"), QStringLiteral("a4 art/c.png"), QStringLiteral("a5 art/d.txt"),
                         QStringLiteral("b1 art/sub/s.png"), QStringLiteral("b2 art/b.jpg"),
                         QStringLiteral("b3 art/a.png"), QStringLiteral("b4 art/c.png"),
                         QStringLiteral("c1 art/sub/s.png"), QStringLiteral("c2 art/a.png"),
                         QStringLiteral("c3 art/c.png"), QStringLiteral("d <>")})(r);
         // hidden.png lies in art/x.y, the subfolder with a dot. Its name occurs nowhere else in
         // the script or its files, so any log line that holds it means the folder was searched.
         EXPECT_FALSE(r.Logged(QStringLiteral("hidden"))) << r.Log();
       },
       {{QStringLiteral("art/a.png"), QByteArray("a")},
        {QStringLiteral("art/b.jpg"), QByteArray("b")},
        {QStringLiteral("art/c.png"), QByteArray("c")},
        {QStringLiteral("art/d.txt"), QByteArray("d")},
        {QStringLiteral("art/sub/s.png"), QByteArray("s")},
        {QStringLiteral("art/x.y/hidden.png"), QByteArray("h")}}},
      // ---- DISPLAY ----
      {"DISPLAY",
       "§ numbers the sheets and # counts their cards; without § the last sheet is left, with a warning; an "
       "empty name saves nothing",
       "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B\nDISPLAY=sheet§_#.png,1,3,2x1\nDISPLAY=one.png,1,3,2x1\n"
       "DISPLAY=,1,3,2x1\n",
       [](const TClaimRun& r) {
         QStringList files = r.OtherFiles();
         // Sorted so that the comparison below does not hang on the order in which the files were
         // listed.
         files.sort();
         // Three cards on a 2x1 grid need two sheets: sheet 1 with 2 cards gives sheet1_2.png and
         // sheet 2 with the 1 left over gives sheet2_1.png. As the whole list is compared, a file
         // written for the empty name would fail here too.
         EXPECT_EQ(files, QStringList({QStringLiteral("one.png"), QStringLiteral("sheet1_2.png"),
                                       QStringLiteral("sheet2_1.png")}))
             << r.Log();
         // Without § both sheets get the name one.png, so the second overwrites the first and the
         // warning names the sheet that did it.
         EXPECT_TRUE(r.Logged(QStringLiteral("DISPLAY sheet 2 replaces an earlier sheet in <one.png>"))) << r.Log();
         // one.png holds card 3 alone, in the first place of the grid.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("one.png")), 0.25, 0.5), kClaimRed) << r.Log();
         // The second place is empty on the sheet that was kept. Had sheet 1 survived, card 2
         // would make this point red.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("one.png")), 0.75, 0.5), kClaimWhite) << r.Log();
         // The same point on a full sheet is red, which shows that 0.75 does fall on the second
         // card and that the white above is an empty place.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("sheet1_2.png")), 0.75, 0.5), kClaimRed) << r.Log();
       }},
      {"DISPLAY",
       "pos x, pos y, width and height lay a part of each card; the transparent colour is see-through in the "
       "file; resize wid. sets the sheet's width",
       "CARDS=2\nRECTANGLE=1-2,0,0,50%,50%,#C0392B\nDISPLAY=part.png,1,2,2x1,,,,,0,0,50%,50%\n"
       "DISPLAY=clear.png,1,2,2x1,,#FFFFFF\nDISPLAY=small.png,1,2,2x1,,,,,,,,,40\n",
       [](const TClaimRun& r) {
         // The pictures are read as they are, not through the masking helpers, because the alpha
         // of clear.png is the thing to be checked.
         const QImage part = r.Picture(QStringLiteral("part.png")), clear = r.Picture(QStringLiteral("clear.png"));
         // The red quarter fills the sheet, but for the odd pixel the halves round to.
         EXPECT_GT(ClaimColourCount(part, kClaimRed), part.width() * part.height() * 9 / 10) << r.Log();
         // Half the width and half the height of a square card is again a square, and the 2x1 grid
         // lays two of them side by side, so the sheet is twice as wide as it is high.
         EXPECT_EQ(part.width(), 2 * part.height()) << r.Log();
         // ASSERT leaves this check at once when the file is missing, since reading pixels of a
         // null image below would give nothing defined. The other claims go on.
         ASSERT_FALSE(clear.isNull()) << r.Log();
         // An eighth of the sheet's width is a quarter of the first card's, and a quarter of the
         // height goes with it: the point lies inside the red quarter and must stay opaque.
         EXPECT_EQ(qAlpha(clear.pixel(clear.width() / 8, clear.height() / 4)), 255) << r.Log();
         // Three eighths of the sheet is three quarters of the first card, outside the red
         // quarter. The background there is white, the colour named as transparent, so its alpha
         // must be 0.
         EXPECT_EQ(qAlpha(clear.pixel(clear.width() * 3 / 8, clear.height() * 3 / 4)), 0) << r.Log();
         // Two cards of 39 pixels side by side would be far wider than 40, so this width can only
         // come from the last parameter.
         EXPECT_EQ(r.Picture(QStringLiteral("small.png")).width(), 40) << r.Log();
       }},
      // ---- DOWNLOAD ----
      {"DOWNLOAD", "a file that already exists is not fetched again",
       "CARDS=1\nDOWNLOAD=http://127.0.0.1:9/emblem.png,media/emblem.png\n",
       [](const TClaimRun& r) {
         // media/emblem.png is laid beside every script by ReadCoFoMedia, so the target exists
         // before the line is run. Taking it out of that list would turn this claim into one about
         // fetching.
         EXPECT_TRUE(r.built) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("download"))) << r.Log();
       }},
      // ---- DPI ----
      {"DPI", "a card of 6 by 9 cm is 236 by 354 pixels at 100 DPI", "CARDSIZE=6,9\nDPI=100\nCARDS=1\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(236, 354)) << r.Log(); }},
      // ---- DRAW ----
      {"DRAW", "a number that is not a whole number is refused",
       "CARDS=2\nDECK=1-2,pile,#C0392B,100\nDRAW=pile,hand,two\n",
       ClaimLogsParts({QStringLiteral("Invalid number <two>")})},
      {"DUPLEX", "the number prints each front, and its back, that many times",
       "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#F1C40F\n"
       "DUPLEX=1-2,4,2\nPRINT=DUPLEX\n",
       [](const TClaimRun& r) {
         // With PRINT=DUPLEX the run's cards are the printed ones, repeats and backs included, not
         // the four of the deck. The middle of each is enough to tell them apart, as every deck
         // card has one plain colour.
         QList<QRgb> middles;
         for (const QImage& card : r.Cards()) middles << ClaimPixel(card, 0.5, 0.5);
         // Stops here with the log when too few cards came out, before their order is compared.
         ASSERT_GE(middles.size(), 4) << r.Log();
         // DUPLEX=1-2,4,2 takes cards 1 and 2 as fronts and prints each twice in a row, hence red,
         // red, blue, blue.
         EXPECT_EQ(middles.mid(0, 4), QList<QRgb>({kClaimRed, kClaimRed, kClaimBlue, kClaimBlue})) << r.Log();
         // The back is card 4, the fourth colour of the sequence: 2 fronts printed 2 times need 4
         // backs. They are counted, so the places where they are laid out do not matter here.
         EXPECT_EQ(middles.count(QRgb(0xF1C40F)), 4) << r.Log();
       }},
      // ---- EDGE ----
      {"EDGE", "the style holds on the later cards, outside the line's range: NULL draws no outline",
       "CARDS=2\nEDGE=1,NULL\nRECTANGLE=1-2,10%,10%,80%,80%,#C0392B,#2E86C1,10%\n",
       [](const TClaimRun& r) {
         // Red is the outline colour and blue the fill, so a single red pixel would mean that an
         // outline was drawn.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // EDGE names card 1 only. No red on card 2 shows that the style outlives its range,
         // unlike CORRECTION and DEPTH, which go back at the next card.
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
         // The blue middle proves that the rectangle was drawn, so the missing red comes from the
         // style and not from a missing shape.
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimBlue) << r.Log();
       }},
      {"EDGE",
       "a CUSTOM pattern of lengths draws dashes and gaps of those lengths whatever the thickness; a letter D is "
       "a dash twice the thickness",
       "CARDSIZE=4,2\nCARDS=2\nEDGE=1,CUSTOM,0.5 0.5,FLAT\nEDGE=2,CUSTOM,DS,FLAT\n"
       "LINE=1-2,0,50%,100%,50%,#C0392B,0.2\n",
       [](const TClaimRun& r) {
         // 0.5 cm is about 10 pixels at 50 DPI, twice 0.2 cm about 8.
         for (const auto& [card, x, colour] : QList<std::tuple<int, int, QRgb>>{{1, 2, kClaimRed},
                                                                                {1, 8, kClaimRed},
                                                                                {1, 12, kClaimWhite},
                                                                                {1, 18, kClaimWhite},
                                                                                {1, 22, kClaimRed},
                                                                                {2, 2, kClaimRed},
                                                                                {2, 10, kClaimWhite},
                                                                                {2, 18, kClaimRed}})
           EXPECT_EQ(ReadCoFoPixel(r, card, x, 19), colour) << card << " " << x << "\n" << r.Log();
       }},
      // ---- ELLIPSE ----
      {"ELLIPSE",
       "an empty outline colour is black and an empty fill is EMPTY; a thickness below 1 pixel draws 1 pixel",
       "CARDS=2\nELLIPSE=1,0,0,100%,100%,,\nELLIPSE=2,0,0,100%,100%,#C0392B,#2E86C1,0.01\n",
       ClaimCardPixels(
           {{1, 50, 50, kClaimWhite}, {1, 50, 1, kReadCoFoBlack}, {2, 50, 1, kClaimRed}, {2, 50, 5, kClaimBlue}})},
      {"ELLIPSE", "without a fill parameter the interior takes the outline's colour",
       "CARDS=1\nELLIPSE=1,0,0,100%,100%,#C0392B\n", ClaimCardPixels({{1, 50, 50, kClaimRed}})},
      {"ELLIPSE", "U draws the outline under the fill, which covers its inner half",
       "CARDS=2\nELLIPSE=1,20%,20%,60%,60%,#C0392B,#2E86C1,20%\nELLIPSE=2,20%,20%,60%,60%,#C0392B,#2E86C1,20%,,U\n",
       [](const TClaimRun& r) {
         // On the 39 pixel card the ellipse's left edge is at 20%, about 7.8, and the outline of
         // 20% is as wide, centred on that edge: it runs from about 3.9 to 11.7. Pixel 11 at mid
         // height is thus in the inner half, where outline and fill overlap.
         EXPECT_EQ(ReadCoFoPixel(r, 1, 11, 19), kClaimRed) << r.Log();
         // With U the fill is painted last and the same pixel turns blue. A point left of 7.8
         // would not do, as the fill does not reach it.
         EXPECT_EQ(ReadCoFoPixel(r, 2, 11, 19), kClaimBlue) << r.Log();
       }},
      {"ELLIPSE", "a sequence pairs with the card's number in the deck, whatever card the range starts at",
       "CARDS=3\nELLIPSE=2-3,0,0,100%,100%,#C0392B|#2E86C1|#1E8449\n",
       ClaimCardPixels({{1, 50, 50, kClaimWhite}, {2, 50, 50, kClaimBlue}, {3, 50, 50, kClaimGreen}})},
      {"ELLIPSE", "an angle followed by @ and a point of the box turns the shape about that point",
       "CARDS=1\nELLIPSE=1,0,0,50%,50%,#C0392B,#C0392B,1,90@BR\n",
       ClaimCardPixels({{1, 75, 25, kClaimRed}, {1, 25, 25, kClaimWhite}, {1, 25, 75, kClaimWhite}})},
      // ---- ELSEIF ----
      {"ELSEIF",
       "@ finds the left text in the right, texts compare with case, numbers as numbers, # and <> and _AND_ "
       "and _NOT_ combine",
       "CARDS=4\n[k]=apple|Banana|10|9\nIF=[k]@pineapple\nLOG=1-4,,c{§} in\nELSEIF=[k]=banana\n"
       "LOG=1-4,,c{§} lower\nELSEIF=[k]=Banana\nLOG=1-4,,c{§} upper\nELSEIF=[k]>9\nLOG=1-4,,c{§} more\nELSE\n"
       "LOG=1-4,,c{§} else\nENDIF\nIF=([k]#xyz)_AND_([k]<>apple)\nLOG=1-4,,d{§}\nENDIF\n"
       "IF=(2>1)_AND__NOT_(1>2)\nLOG=1,,not\nENDIF\n",
       [](const TClaimRun& r) {
         // Card 1 has apple, which is found in pineapple. Card 2 has Banana, which fails banana
         // and matches Banana. Card 3 has 10, greater than 9 as a number though not as text, and
         // card 4 has 9, which is not greater than 9 and falls to ELSE. In the second IF only
         // apple fails, which leaves cards 2 to 4.
         ClaimLogsLines({QStringLiteral("c1 in"), QStringLiteral("c2 upper"), QStringLiteral("c3 more"),
                         QStringLiteral("c4 else"), QStringLiteral("d2"), QStringLiteral("d3"), QStringLiteral("d4"),
                         QStringLiteral("not")})(r);
         // This line would appear if texts were compared without regard to case; the branch comes
         // before the one with the right spelling, so it would win.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("c2 lower"))) << r.Log();
         // Card 1 holds apple: the # part is true for it and the <> part false, so a d1 would mean
         // that _AND_ let one true side through.
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("d1"))) << r.Log();
       }},
      // ---- the ends of blocks ----
      {"ENDFRAME", "ENDFRAME before FRAME is reported", "CARDS=1\nENDFRAME\n",
       ReadCoFoRefused({QStringLiteral("<ENDFRAME> directive before <FRAME>")})},
      {"ENDIF", "an IF without its ENDIF is reported and the deck is not valid", "CARDS=1\nIF=1=1\nLOG=1,,x\n",
       ReadCoFoRefused({QStringLiteral("IF is lacking its closing ENDIF")})},
      {"ENDIF", "an ENDIF without its IF is reported and the deck is not valid", "CARDS=1\nENDIF\n",
       ReadCoFoRefused({QStringLiteral("ENDIF is lacking its opening IF")})},
      {"ENDIMAGEENC", "ENDIMAGEENC without IMAGEENC is reported", "CARDS=1\nENDIMAGEENC\n",
       ReadCoFoRefused({QStringLiteral("IMAGEENC opening keyword <ENDIMAGEENC> not found")})},
      {"ENDIMAGEENC", "an IMAGEENC block without ENDIMAGEENC is reported", "CARDS=1\nIMAGEENC=pic.png\niVBORw0KGgo=\n",
       ReadCoFoRefused({QStringLiteral("IMAGEENC closing keyword <ENDIMAGEENC> not found")})},
      {"ENDIMAGEENC", "the block is decoded into its file, which is drawn and deleted after the build",
       "CARDS=1\nIMAGEENC=pic.png\n"
       "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4YKkNRwzEcQDkExJBOCzjDwAAAABJRU5ErkJggg==\n"
       "ENDIMAGEENC\nIMAGE=1,pic.png,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // No other line of the script draws, so red in the middle can come only from the picture
         // decoded out of the block.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // The file must be there while the cards are drawn and gone afterwards, so this looks at
         // the folder after the run, together with the pixel above.
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("pic.png"))) << r.Log();
       }},
      {"ENDLINK", "an inline block without ENDLINK is reported", "LINK=\nName\na\n",
       ReadCoFoRefused({QStringLiteral("LINK closing keyword <ENDLINK> not found")})},
      {"ENDSELECT", "a SELECT without its ENDSELECT is reported and the deck is not valid",
       "CARDS=1\nSELECT=1\nCASE=1\nLOG=1,,x\n",
       ReadCoFoRefused({QStringLiteral("SELECT is lacking its closing ENDSELECT")})},
      {"ENDSELECT", "an ENDSELECT without its SELECT is reported and the deck is not valid", "CARDS=1\nENDSELECT\n",
       ReadCoFoRefused({QStringLiteral("ENDSELECT is lacking its opening SELECT")})},
      {"ENDSEQUENCE", "a bare SEQUENCE reads lines label|value",
       "CARDS=2\nSEQUENCE\na|one\na|two\nb|three\nENDSEQUENCE\nLOG=1-2,,[a] [b]\n",
       ClaimLogsLines({QStringLiteral("one three"), QStringLiteral("two three")})},
      {"ENDSEQUENCE", "ENDSEQUENCE without SEQUENCE is reported", "CARDS=1\nENDSEQUENCE\n",
       ReadCoFoRefused({QStringLiteral("SEQUENCE opening keyword <ENDSEQUENCE> not found")})},
      {"ENDSEQUENCE", "a SEQUENCE block without ENDSEQUENCE is reported", "CARDS=1\nSEQUENCE=a\nx\n",
       ReadCoFoRefused({QStringLiteral("SEQUENCE closing keyword <ENDSEQUENCE> not found")})},
      {"ENDVISUAL", "ENDVISUAL without VISUAL is reported", "CARDS=1\nENDVISUAL\n",
       ReadCoFoRefused({QStringLiteral("You must use a <VISUAL> to open a new visual structure, before using again a "
                                       "<ENDVISUAL> directive")})},
      {"ENDVISUAL", "a directive the visual editor cannot show is reported", "CARDS=1\nVISUAL\nLOG=1,,x\nENDVISUAL\n",
       ReadCoFoRefused({QStringLiteral("Unsupported directive in visual section: LOG=1,,x")})},
      {"ENDX", "END without MACRO is reported", "CARDS=1\nEND\n",
       ReadCoFoRefused({QStringLiteral("Macro not started, validation aborted")})},
      {"ENDX", "a MACRO that no END closes is reported", "CARDS=1\nMACRO=m\nLOG=1,,x\n",
       ReadCoFoRefused({QStringLiteral("Macro not terminated, validation aborted")})},
      // ---- editor ----
      {"editor", "a misspelt directive is warned of with the closest directive and draws nothing",
       "CARDS=1\nRECTANGEL=1,0,0,100%,100%,#C0392B\n",
       [](const TClaimRun& r) {
         // This is a warning and not a refusal: the card is still built, which is why the claim
         // does not use ReadCoFoRefused.
         EXPECT_TRUE(r.Logged(QStringLiteral("Unknown directive <RECTANGEL>, did you mean RECTANGLE?"))) << r.Log();
         // The parameters are those of a valid RECTANGLE over the whole card, so any red would
         // mean that the suggested directive had been carried out.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"editor", "an unknown label names the closest defined label as its definition spells it",
       "CARDS=1\n[Name]=x\n[Cost]=1\nLOG=1,,[NMAE]\nLOG=1,,[Csot]\n",
       ReadCoFoRefused({QStringLiteral("did you mean [Name]?"), QStringLiteral("did you mean [Cost]?")})},
      {"editor", "a label far from every defined one is named alone", "CARDS=1\n[Name]=x\nLOG=1,,[Qwerty]\n",
       [](const TClaimRun& r) {
         // The message gives the label in upper case although the script writes [Qwerty]. The
         // suggestions in the claim above differ: they keep the spelling of the definition.
         EXPECT_TRUE(r.Logged(QStringLiteral("Label unknown: <[QWERTY]>"))) << r.Log();
         // [Name] is defined, so there is a label that could be offered; it must be left out
         // because it is too far from the one that was written.
         EXPECT_FALSE(r.Logged(QStringLiteral("did you mean"))) << r.Log();
       }},
      // ---- ENVIRONMENT ----
      {"ENVIRONMENT",
       "the name is trimmed and put in upper case, so a variable with small letters cannot be read; an unset "
       "one is empty",
       "CARDS=1\n[a]=ENVIRONMENT( readcofo_upper )\n[b]=ENVIRONMENT(readcofo_lower)\n"
       "[c]=ENVIRONMENT(READCOFO_NOT_SET)\nLOG=1,,a <[a]>\nLOG=1,,b <[b]>\nLOG=1,,c <[c]>\n",
       ClaimLogsLines({QStringLiteral("a <upper>"), QStringLiteral("b <>"), QStringLiteral("c <>")})},
      // ---- EVAL ----
      {"EVAL", "each item is evaluated, labels replaced and character codes decoded, again while braces are left",
       "CARDS=4\n[n]=3\n[e]=EVAL({1+2}|x[n]|\\65\\|{{1+1}*2})\nLOG=1-4,,e{§} [e]\n",
       ClaimLogsLines(
           {QStringLiteral("e1 3"), QStringLiteral("e2 x3"), QStringLiteral("e3 A"), QStringLiteral("e4 4")})},
      // ---- EXPAND ----
      {"EXPAND", "numseq repeats the sequence, below 2 once; numele counts cycle, 0 or unreadable leave the item out",
       "CARDS=4\n[a]=EXPAND(x|y,2)\n[b]=EXPAND(x|y|z,1,2|0)\n[c]=EXPAND(x|y,0)\n[d]=EXPAND(x|y,1,q)\n"
       "LOG=1-4,,a{§} [a]\nLOG=1-4,,b{§} [b]\nLOG=1-2,,c{§} [c]\nLOG=1,,d <[d]>\n",
       ClaimLogsLines({QStringLiteral("a1 x"), QStringLiteral("a2 y"), QStringLiteral("a3 x"), QStringLiteral("a4 y"),
                       QStringLiteral("b1 x"), QStringLiteral("b2 x"), QStringLiteral("b3 z"), QStringLiteral("b4 z"),
                       QStringLiteral("c1 x"), QStringLiteral("c2 y"), QStringLiteral("d <>")})},
      // ---- expressions ----
      {"expressions",
       "^ first, then * / # £, then + -, each from the left; a division by 0 divides by 1; § is the card",
       "CARDS=2\nLOG=1,,p {2+3*2^2} {2^3^2}\nLOG=1,,m {7#3} {7£2} {7/0}\nLOG=1,,d {10-2-3} {12/2/3}\n"
       "LOG=2,,s {§*0.5}\n",
       ClaimLogsLines(
           {QStringLiteral("p 14 64"), QStringLiteral("m 1 3 7"), QStringLiteral("d 5 2"), QStringLiteral("s 1")})},
      {"expressions",
       "1e3 writes counter E's value between the digits 1 and 3, with a warning; 2A gives 23 when A is 3; a "
       "counter read before it is set is warned of",
       "CARDS=1\nLOG=1,,e {1e3}\nCOUNTER=1,A,3\nLOG=1,,v {2A} {A2}\nLOG=1,,b {B}\n",
       [](const TClaimRun& r) {
         // Counter E has not been set and reads 0, so 1e3 becomes 1, 0, 3, that is 103 and not
         // 1000. With A at 3 the digits join on either side: 2A is 23 and A2 is 32. B is read
         // unset and gives 0.
         ClaimLogsLines({QStringLiteral("e 103"), QStringLiteral("v 23 32"), QStringLiteral("b 0")})(r);
         // The values alone would look like plain results, so the two warnings are asked for as
         // well: one for the misleading number, one for the counter that was not set.
         ClaimLogsParts({QStringLiteral("<1e3> is read as counter E, not as a number"),
                         QStringLiteral("counter B used without initialization")})(r);
       }},
      // ---- FILEREAD ----
      {"FILEREAD",
       "the lines are joined by the separator, and a sequence gives one item per file",
       "CARDS=2\n[a]=FILEREAD(f.txt)\n[b]=FILEREAD(f.txt,\" / \")\n[c]=FILEREAD(f.txt|g.txt)\n"
       "LOG=1,,a [a]\nLOG=1,,b [b]\nLOG=1-2,,c [c]\n",
       ClaimLogsLines({QStringLiteral("a \"line onesecond line\""), QStringLiteral("b \"line one / second line\""),
                       QStringLiteral("c line onesecond line"), QStringLiteral("c third")}),
       {{QStringLiteral("f.txt"), QByteArray("line one\nsecond line\n")},
        {QStringLiteral("g.txt"), QByteArray("third\n")}}},
      {"FILEREAD", "a file that does not exist is reported and the deck is not valid",
       "CARDS=1\n[a]=FILEREAD(nofile.txt)\nLOG=1,,a [a]\n",
       ReadCoFoRefused({QStringLiteral("File not found <nofile.txt>")})},
      // ---- FILL ----
      {"FILL",
       "B fills up to the boundary colour, A the connected pixels of the given colour; B when the flag is left out",
       "CARDS=3\nRECTANGLE=1-3,20%,20%,60%,60%,#C0392B,#FFFFFF\nFILL=1,50%,50%,#2E86C1,#C0392B\n"
       "FILL=2,50%,50%,#2E86C1,#FFFFFF,A\nFILL=3,5%,5%,#2E86C1,#C0392B,B\n",
       ClaimCardPixels({{1, 50, 50, kClaimBlue},
                        {1, 5, 5, kClaimWhite},
                        {2, 50, 50, kClaimBlue},
                        {2, 5, 5, kClaimWhite},
                        {3, 50, 50, kClaimWhite},
                        {3, 5, 5, kClaimBlue}})},
      // ---- FILTER ----
      {"FILTER",
       "the rules > + $ rewrite the item for the masks; § keeps the rewritten items, ¬ the failing ones, _ leaves "
       "an empty item; ¬ in a filter makes it negative; case is ignored; no match gives nothing",
       "CARDS=3\n[a]=FILTER(>cba|bca|zyx,abc)\n[b]=FILTER(+123|456|222,6)\n[c]=FILTER(§+123|456|222,6)\n"
       "[d]=FILTER(¬123|456|111,*2*)\n[e]=FILTER(123|456|111,¬*2*)\n[f]=FILTER(ABC|abd|xbc,ab?)\n"
       "[g]=FILTER($112|123|111,2)\n[h]=FILTER(_123|456|111,*1*)\n[i]=FILTER(123|456,zz)\n"
       "LOG=1-2,,a{§} [a]\nLOG=1-2,,b{§} [b]\nLOG=1-2,,c{§} [c]\nLOG=1-2,,d{§} [d]\nLOG=1-2,,e{§} [e]\n"
       "LOG=1-2,,f{§} [f]\nLOG=1-2,,g{§} [g]\nLOG=1-3,,h{§} <[h]>\nLOG=1,,i <[i]>\n",
       ClaimLogsLines({QStringLiteral("a1 cba"), QStringLiteral("a2 bca"), QStringLiteral("b1 123"),
                       QStringLiteral("b2 222"), QStringLiteral("c1 6"), QStringLiteral("c2 6"),
                       QStringLiteral("d1 456"), QStringLiteral("d2 111"), QStringLiteral("e1 456"),
                       QStringLiteral("e2 111"), QStringLiteral("f1 ABC"), QStringLiteral("f2 abd"),
                       QStringLiteral("g1 112"), QStringLiteral("g2 112"), QStringLiteral("h1 <123>"),
                       QStringLiteral("h2 <>"), QStringLiteral("h3 <111>"), QStringLiteral("i <>")})},
      // ---- FLAGS ----
      {"FLAGS",
       "the letters are added to the directive's later lines on the range's cards, - takes one away, and the "
       "table starts empty at every card",
       "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#2E86C1\nFLAGS=1,FONT,T\nFLAGS=3,FONT,-T\n"
       "FONT=Arial,40,,#000000,#C0392B\nTEXT=1-2,.,0,0,100%,100%\nFONT=Arial,40,T,#000000,#C0392B\n"
       "TEXT=3,.,0,0,100%,100%\n",
       ClaimCardPixels({{1, 50, 50, kClaimBlue}, {2, 50, 50, kClaimRed}, {3, 50, 50, kClaimRed}})},
      {"FLAGS", "another FLAGS line for the same directive replaces the letters",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1\nFLAGS=1,FONT,T\nFLAGS=1,FONT,B\n"
       "FONT=Arial,40,,#000000,#C0392B\nTEXT=1,.,0,0,100%,100%\n",
       ClaimCardPixels({{1, 50, 50, kClaimRed}})},
      // ---- FOLD ----
      {"FOLD", "other flag letters are refused", "CARDS=2\nFOLD=1,2,1,Q\n",
       ClaimLogsParts({QStringLiteral("Invalid FOLD flags <Q>, only H/V/A are accepted")})},
      {"FOLD", "a portrait page folds vertically and an odd number of columns is reported",
       "CARDSIZE=6.3,8.8\nDPI=30\nCARDS=2\nFOLD=1,2\n",
       ClaimLogsParts({QStringLiteral("FOLD can only be used with an even number of columns of cards")})},
      {"FOLD", "copies lays each pair out that many times",
       "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B|#2E86C1\nPAGE=29.7,21,LANDSCAPE\n"
       "FOLD=1,2,3,VA\nPRINT=FOLD\n",
       [](const TClaimRun& r) {
         // With PRINT=FOLD the cards are those laid out on the page. FOLD=1,2,3,VA pairs card 1
         // with card 2 and lays the pair out 3 times, so red and blue must each occur 3 times;
         // counting leaves the order on the page open.
         QList<QRgb> middles;
         for (const QImage& card : r.Cards()) middles << ClaimPixel(card, 0.5, 0.5);
         EXPECT_EQ(middles.count(kClaimRed), 3) << r.Log();
         EXPECT_EQ(middles.count(kClaimBlue), 3) << r.Log();
       }},
      // ---- FOLDER ----
      {"FOLDER",
       "pictures are looked up in the folder and an output named with a folder is written under it; a "
       "command-line run writes a bare output name in the script's folder; a missing folder is reported",
       "CARDS=1\nFOLDER=nothere\nFOLDER=sub\nIMAGE=1,e.png,0,0,100%,100%\nSAVE=1,x/"
       "out.png\nSAVE=1,bare.png\nDISPLAY=sheet.png\n",
       [](const TClaimRun& r) {
         // The missing folder is reported without stopping the script, and the next FOLDER line
         // takes effect, as the following checks show.
         EXPECT_TRUE(r.Logged(QStringLiteral("Folder not found: nothere"))) << r.Log();
         // IMAGE asks for e.png, which exists only as sub/e.png, so a red card means that the
         // picture was looked up in the folder.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
         // x/out.png names a folder and so lands under sub, in a folder x that is not among the
         // files laid out beforehand.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("sub/x/out.png")), 0.5, 0.5), kClaimRed) << r.Log();
         // A bare name is treated differently from x/out.png: the file goes beside the script
         // although FOLDER=sub is in force.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("bare.png")), 0.5, 0.5), kClaimRed) << r.Log();
         // The second half of that rule: the bare file must not turn up under sub as well, or in
         // place of the one beside the script.
         EXPECT_TRUE(r.Picture(QStringLiteral("sub/bare.png")).isNull()) << r.Log();
         // DISPLAY follows the same rule for bare names as SAVE.
         EXPECT_FALSE(r.Picture(QStringLiteral("sheet.png")).isNull()) << r.Log();
       }},
      // ---- FONT ----
      {"FONT", "a family list with an empty name is refused; two ; side by side start a comment instead",
       "CARDS=1\nFONT=Cinzel; ;serif,10,,#000000\nFONT=Cinzel;,10,,#000000\nFONT=Cinzel;;serif,10,,#000000\n",
       [](const TClaimRun& r) {
         // In the first line the name between the two separators is a blank, in the second the
         // list ends on a separator; both leave an empty name. The blank also keeps the two ;
         // apart, so that no comment starts there.
         ClaimLogsParts(
             {QStringLiteral("Invalid font list <Cinzel; ;serif>"), QStringLiteral("Invalid font list <Cinzel;>")})(r);
         // In the third line everything from ;; on is cut off before the font list is read, so the
         // list is just Cinzel and not invalid.
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid font list <Cinzel;;serif>"))) << r.Log();
         // What is left of that line is FONT=Cinzel. The size went with the comment, and that is
         // the error reported for it.
         EXPECT_TRUE(r.Logged(QStringLiteral("FONT: missing font size"))) << r.Log();
       }},
      {"FONT", "a size that is no number, percentage or expression, or a sequence with a braced item, is refused",
       "CARDS=1\nFONT=Arial,xyz,,#000000\nFONT=Arial,10|{1+1},,#000000\n",
       ClaimLogsParts({QStringLiteral("Invalid size <xyz>"), QStringLiteral("Invalid size <10|{1+1}>")})},
      {"FONT", "a family that is not installed is warned of, naming the family used, and the text is drawn",
       "CARDS=1\nFONT=NoSuchFontReadCoFo,40,,#C0392B\nTEXT=1,W,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // The text stops at the opening bracket because the family used instead depends on the
         // fonts installed on the machine.
         EXPECT_TRUE(r.Logged(QStringLiteral("Unknown font <NoSuchFontReadCoFo>, using <"))) << r.Log();
         // Counted over the whole card, as the shape of the W, and so the place of its pixels,
         // changes with the substitute font.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"FONT", "size and text colour sequences are picked by card: 10, 12, 14 points in black, red, black",
       "CARDSIZE=4,2\nCARDS=3\nFONT=Arial,10|20|30,T,#000000|#C0392B\nTEXT=1-3,WWWW,0,0,100%,100%,LEFT,TOP\n",
       [](const TClaimRun& r) {
         // Card 1 takes the first colour, black, so it has no red at all.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
         // There are two colours for three cards, so the sequence starts over and card 3 is black
         // again.
         EXPECT_EQ(ClaimColourCount(r.Card(3), kClaimRed), 0) << r.Log();
         // Cards 1 and 3 share text and colour and differ in size alone, 10 against 30 in the
         // script, so the larger letters must cover more black pixels. If card 3 had also gone
         // back to the first size, the counts would be equal.
         EXPECT_GT(ClaimColourCount(r.Card(3), kReadCoFoBlack), ClaimColourCount(r.Card(1), kReadCoFoBlack)) << r.Log();
       }},
      {"FONT", "a FONT line without a background keeps the one an HTMLTEXT drawn before it left, on that card",
       "CARDS=2\nHTMLTEXT=1,x,0,0,50%,50%,#1E8449\nFONT=Arial,10,,#000000\nTEXT=1-2,.,0,50%,100%,50%\n",
       ClaimCardPixels({{1, 5, 95, kClaimGreen}, {2, 5, 95, kClaimWhite}})},
  };
}

// The files beside every script: the emblem of the help pages, and a red
// picture in sub/ for FOLDER.
TClaimFiles ReadCoFoMedia() {
  QImage red(8, 8, QImage::Format_RGB32);
  // This is the #C0392B of the scripts, which the FOLDER checks compare with kClaimRed; change one
  // and the other has to follow. One plain colour keeps the middle exact when the 8 pixel picture
  // is stretched over the card or saved again.
  red.fill(QColor(0xC0, 0x39, 0x2B));
  // The names are paths relative to the script's folder. COOICON and DOWNLOAD rely on
  // media/emblem.png and FOLDER on sub/e.png, which must not also exist as a bare e.png or the
  // folder lookup would no longer be tested.
  return {{QStringLiteral("media/emblem.png"),
           ClaimFileBytes(plyvane::test::DataPath(QStringLiteral("../../docs/help/media/emblem.png")))},
          {QStringLiteral("sub/e.png"), ClaimPngBytes(red)}};
}

}  // namespace

// Sets up what the ENVIRONMENT claim reads, puts the small card in front of every script, and
// hands the lot to CheckClaims with an empty folder and the shared files. A new claim goes into
// ReadCoFoClaims; this body changes only when a script needs something from outside its own text
// and files.
TEST(ReadCoFoClaims, WhatThePagesFromCooframeToFontSay) {
  // Both variables must be set before CheckClaims, as the scripts read them during the run. The
  // script asks for readcofo_upper with blanks around it and finds this one by trimming and
  // upper-casing the name.
  qputenv("READCOFO_UPPER", "upper");
  // Set although the script must read it as empty: were it unset, the empty result would prove
  // nothing about upper-casing. This counts on names that differ in case being different
  // variables. READCOFO_NOT_SET is left alone and must stay unset.
  qputenv("readcofo_lower", "lower");
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, ReadCoFoClaims());
  CheckClaims(claims, FreshScratchFolder(QStringLiteral("read_co_fo_claims")), ReadCoFoMedia());
  // The environment belongs to the whole process, so the variables are taken away again for the
  // tests that follow. A fatal assertion inside CheckClaims returns from that function alone, so
  // these lines are still reached.
  qunsetenv("READCOFO_UPPER");
  qunsetenv("readcofo_lower");
}
