// What the pages from FONTALIAS to GAP, and the getting-started guide, say
// beyond their examples, checked against the program: each sentence of their
// prose (a rule, a message, a note under a table, a parameter's default) is a
// small script, all built in one run of the program, whose log and cards are
// read back. The frame functions tell where their frames lie by the logged
// places ("x,y,width,height") of their labels.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Held as 0x00RRGGBB, without an alpha byte, and compared for equality with what ClaimPixel
// returns. An opaque pixel read straight from a QImage would be 0xFF0000FF and would not equal it
// unless the alpha were masked off first.
constexpr QRgb kReadFoGeBlue = 0x0000FF;

// A small card without a border.
const QString kReadFoGeCard = QStringLiteral("CARDSIZE=6,6\nDPI=30\nBORDER=NONE\n");

// A grid of 5 by 5 cells of 1 cm named g1_1 to g5_5 (column, row).
const QString kReadFoGeGrid = QStringLiteral("[g]=FRAMEBOX(0,0,5,5,1,1,C_)\n");

// A picture of 20 by 10 pixels: the left half `top` on its first `topRows`
// rows and `bottom` below them, the right half white.
QImage ReadFoGeHalves(QRgb top, QRgb bottom, int topRows) {
  // The 2:1 shape matters to the FRAMEIMAGE scripts that lay two cells of 1 cm side by side over
  // the picture: each cell then covers a square of 10 by 10 pixels, the left one wholly coloured
  // and the right one wholly white.
  QImage image(20, 10, QImage::Format_RGB32);
  // A new QImage has undefined contents, and the loop below writes columns 0 to 9 only, so columns
  // 10 to 19 get their white from this fill.
  image.fill(Qt::white);
  // The colours arrive without alpha, and Format_RGB32 wants its top byte to be 0xFF, hence the
  // OR. With topRows 6, rows 0 to 5 take `top` and rows 6 to 9 `bottom`, which is 60 and 40 of the
  // left half's 100 pixels; with topRows 10 `bottom` is not used at all.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) image.setPixel(x, y, 0xFF000000u | (y < topRows ? top : bottom));
  return image;
}

// The lines of the log that are a place alone ("x,y,width,height").
QStringList ReadFoGePlaces(const TClaimRun& r) {
  // The anchors at both ends make the pattern cover the whole line, so a line such as "1,2,1,1 1 /
  // 23 2", which holds places among other text, is not taken. The filter keeps the order of the
  // log, and callers rely on that to check the order of the frames as well as their places.
  return r.log.filter(QRegularExpression(QStringLiteral("^[-0-9.]+,[-0-9.]+,[-0-9.]+,[-0-9.]+$")));
}

// A red square one inch wide at its resolution, 254 dots per inch, as the
// bytes of a PNG file.
QByteArray ReadFoGeInch() {
  // The side in pixels must equal the dots per inch set below for the picture to be one inch wide:
  // 254 pixels at 100 dots per centimetre make 2.54 cm.
  QImage image(254, 254, QImage::Format_RGB32);
  image.fill(Qt::red);
  // Qt takes the resolution per metre: 10000 dots per metre times 0.0254 metre is exactly 254 dots
  // per inch. A PNG also stores it per metre as a whole number, so no rounding creeps into the
  // size that the FRAMEMOSAIC check expects.
  image.setDotsPerMeterX(10000);
  image.setDotsPerMeterY(10000);
  // The format has to be one that carries the resolution along with the pixels, because the script
  // gets these bytes alone and the size of 2.54 cm is worked out from them.
  return ClaimPictureBytes(image, "PNG", 100);
}

// Each script follows kReadFoGeCard.
QList<TClaim> ReadFoGeClaims() {
  // A claim gives the page, the sentence under test, the script, the check of the finished run
  // and, where the script reads files, their names and bytes. The check is either a lambda or one
  // made by a Claim... helper from the lines or messages expected. Many scripts log a label that
  // holds several values on a range of cards, as LOG=1-3 does, so that card n logs the n-th value
  // and the log shows their order. Labels that only count or locate frames come after the labels
  // they read.
  return {
      // ---- FONTCHANGE ----
      {"FONTCHANGE", "a font that is not installed is refused above the FONTCHANGE line and accepted below it",
       "CARDS=1\nFONT=Nowhere Face,20,BT,#000000\nFONTCHANGE=Nowhere Face,DejaVu Serif\n"
       "FONT=Nowhere Face,20,BT,#000000\nTEXT=1,Wq,0,0,100%,100%,CENTER,CENTER\n",
       [](const TClaimRun& r) {
         // The two FONT lines are identical, so only their position relative to FONTCHANGE can
         // make a difference. Exactly one line naming the font means that the FONT line above it
         // was reported and the one below was not; two would mean that the replacement had no
         // effect.
         EXPECT_EQ(r.log.filter(QStringLiteral("Nowhere Face")).size(), 1) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Unknown font <Nowhere Face>"))) << r.Log();
       }},
      {"FONTCHANGE", "HTMLFONT and TEXTFONT lines naming the font draw with the replacement",
       "CARDSIZE=4,2\nDPI=50\nCARDS=4\nFONTCHANGE=Nowhere Face,DejaVu Serif\nHTMLFONT=a,Nowhere Face,20,,#000000\n"
       "HTMLFONT=b,DejaVu Serif,20,,#000000\nHTMLTEXT=1,Wq,0,0,100%,100%,#FFFFFF,0,,100,a\n"
       "HTMLTEXT=2,Wq,0,0,100%,100%,#FFFFFF,0,,100,b\n"
       "TEXTFONT=3,Wq,0,0,100%,100%,CENTER,CENTER,0,100,Nowhere Face,20,BT,#000000\n"
       "TEXTFONT=4,Wq,0,0,100%,100%,CENTER,CENTER,0,100,DejaVu Serif,20,BT,#000000\n",
       [](const TClaimRun& r) {
         // Two null images compare equal, so without this the comparison with card 2 could pass
         // although nothing was drawn. A failed ASSERT returns from this lambda only.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         // Card 1 must hold some of the text's black. Otherwise two blank cards would pass the
         // comparison that follows.
         EXPECT_GT(ClaimColourCount(r.Card(1), 0x000000), 0) << r.Log();
         // Cards 1 and 2 differ only in the font name behind the letters a and b: one names the
         // missing font, the other its replacement. Equal pixels show that the same face was
         // drawn.
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         // The same comparison for TEXTFONT, where the font name stands in the line itself and not
         // in a separate font definition.
         EXPECT_EQ(r.Card(3), r.Card(4)) << r.Log();
       }},
      // ---- FOR ----
      {"FOR", "a step that points away from the end value, or a step of 0, skips the loop; a negative one counts down",
       "CARDS=1\nFOR=A,1,3,-1\nLOG=1,,away {A}\nNEXT\nFOR=B,3,1,-1\nLOG=1,,down {B}\nNEXT\n"
       "FOR=C,1,3,0\nLOG=1,,zero {C}\nNEXT\nLOG=1,,done\n",
       [](const TClaimRun& r) {
         // Comparing with an empty list, and not just testing for emptiness, makes a failure print
         // the lines that the loop should not have logged.
         EXPECT_EQ(r.log.filter(QStringLiteral("away")), QStringList()) << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("zero")), QStringList()) << r.Log();
         // The whole list is compared, so the check covers the order and both ends: counting from
         // 3 by -1, the end value 1 still gets its round and 0 does not.
         EXPECT_EQ(r.log.filter(QStringLiteral("down")),
                   QStringList({QStringLiteral("down 3"), QStringLiteral("down 2"), QStringLiteral("down 1")}))
             << r.Log();
         // This line comes after all three loops. Its presence shows that the script ran to its
         // end, so the empty lists above mean skipped loops and not a script that stopped early.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("done"))) << r.Log();
       }},
      {"FOR", "a loop that repeats more than 10000 times is ended without the window, after its 10001st round",
       "CARDS=1\nFOR=D,1,20000\nNEXT\nLOG=1,,after {D}\n", ClaimLogsLines({QStringLiteral("after 10001")})},
      {"FOR", "a counter other than A to J, and a loop of more than 1000000 rounds, are refused",
       "CARDS=1\nFOR=K,1,2\nNEXT\nFOR=A,1,2000000\nNEXT\n",
       ClaimLogsParts({QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ"),
                       QStringLiteral("FOR: the loop of 2000000 passes is too large, at most 1000000")})},
      {"FOR", "an end past what a counter holds counts as the largest whole number: the loop is too large",
       "CARDS=1\nFOR=A,1,99999999999\nNEXT\n",
       [](const TClaimRun& r) {
         // The end 99999999999 does not fit in 32 bits and is taken as 2147483647, or 2^31 - 1;
         // counting from 1 by 1 that gives 2147483647 passes, the number in the message.
         // ClaimLogsParts returns a check, which is called here on the spot so that a second
         // condition can follow it.
         ClaimLogsParts({QStringLiteral("FOR: the loop of 2147483647 passes is too large, at most 1000000")})(r);
         // The message alone does not tell whether the script went on, so the outcome of the build
         // is checked as well.
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- FRAME ----
      {"FRAME", "blanks at the start of a row are dropped; cells that meet only at a corner make frames of their own",
       "CARDS=1\nFRAME=\nC.\n.C\n  B\nENDFRAME\nRECTANGLE=1,<B>,#0000FF,#0000FF\n[c]=FRAMECOUNT(C)\n"
       "LOG=1,,frames of C: [c]\n",
       [](const TClaimRun& r) {
         // The two C cells lie at column 1, row 1 and at column 2, row 2, and touch only at a
         // corner. Had they been joined into one frame, the count would be 1.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("frames of C: 2"))) << r.Log();
         // B, alone on the third row of two columns, lies in its first column.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.25, 0.85), kReadFoGeBlue) << r.Log();
         // The point in the right half proves where the blanks went. Had the two blanks before B
         // counted as cells, the grid would have three columns with B in the last, from 0.667 to 1
         // of the width: this point would be blue and the one at 0.25 white. The height 0.85 lies
         // well inside the third of three rows, which starts at 0.667.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.85), kClaimWhite) << r.Log();
       }},
      {"FRAME", "a FRAME block inside another, and an ENDFRAME without a FRAME, are refused",
       "CARDS=1\nFRAME=\nAA\nFRAME=\nBB\nENDFRAME\nENDFRAME\n",
       ClaimLogsParts({QStringLiteral("<FRAME> directive without a <ENDFRAME> one"),
                       QStringLiteral("<ENDFRAME> directive before <FRAME>")})},
      // ---- FRAMEBAR ----
      {"FRAMEBAR",
       "frames centred on evenly spaced points, named by number; 1 makes one frame on the first point, 0 none; "
       "zoom items go to the frames in turn",
       // The label's value is the frames' places: card n logs the n-th.
       "CARDS=3\n[a]=FRAMEBAR(1,1,5,1,1,1,1)\n[b]=FRAMEBAR(1,1,5,1,1,1,0)\n[e]=FRAMEBAR(1,1,5,1,2,2,3,100|50)\n"
       "[f]=FRAMEBAR(1,1,5,1,1,1,{1+2})\n[ac]=FRAMECOUNT(a*)\n[bc]=FRAMECOUNT(b*)\n[fc]=FRAMECOUNT(f*)\n"
       "[a1]=COOFRAME(a1)\n[e2]=COOFRAME(e2)\nLOG=1-3,,\"[e]\"\nLOG=1,,\"[a1] / [e2] / [ac] [bc] [fc]\"\n",
       ClaimLogsLines({QStringLiteral("0,0,2,2"), QStringLiteral("2.5,0.5,1,1"), QStringLiteral("4,0,2,2"),
                       QStringLiteral("0.5,0.5,1,1 / 2.5,0.5,1,1 / 1 0 3")})},
      {"FRAMEBAR", "a number that is not a whole number is refused", "CARDS=1\n[d]=FRAMEBAR(1,1,5,1,1,1,2.5)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEBAR number parameter: 2.5")})},
      // ---- FRAMECLOCK ----
      // A circle of 4 cm across centred on 2,2: the top is 2,0 and one
      // quarter turn clockwise 4,2.
      {"FRAMECLOCK",
       "frame 1 stands one step past the top and the last at the top; on an arc from the top, the top frame is 1",
       // [h_ANG] holds the angles: card n logs the n-th.
       "CARDS=4\n[h]=FRAMECLOCK(0,0,4,4,1,1,4)\n[h1]=COOFRAME(h1)\n[h4]=COOFRAME(h4)\n"
       "[a]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,90)\n[a1]=COOFRAME(a1)\n[a2]=COOFRAME(a2)\n[ac]=FRAMECOUNT(a*)\n"
       "LOG=1,,\"h [h1] [h4]\"\nLOG=1,,\"arc [a1] [a2] [ac]\"\nLOG=1-4,,angle [h_ANG]\n",
       ClaimLogsLines({QStringLiteral("h 3.5,1.5,1,1 1.5,-0.5,1,1"), QStringLiteral("arc 1.5,-0.5,1,1 3.5,1.5,1,1 2"),
                       QStringLiteral("angle 90"), QStringLiteral("angle 180"), QStringLiteral("angle 270"),
                       QStringLiteral("angle 360")})},
      {"FRAMECLOCK",
       "a number of 0 or less, 1 on a spiral of L or R, or a spirograph's end of 0 is refused: the deck is not valid",
       "CARDS=1\n[z]=FRAMECLOCK(0,0,4,4,1,1,0)\n[s]=FRAMECLOCK(0,0,4,4,1,1,1,0,100,0,360,2,L)\n"
       "[p]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,1,0,1,S)\n",
       [](const TClaimRun& r) {
         // One message is expected for each of the three labels: z asks for 0 frames, s for a
         // single frame on a spiral with L, and p for a spirograph with an end of 0. The text is
         // cut after the opening bracket because the arguments that follow differ from label to
         // label.
         EXPECT_EQ(r.log.filter(QStringLiteral("Wrong function <FRAMECLOCK(")).size(), 3) << r.Log();
         // The list is empty because the messages have just been counted; the call adds the checks
         // that the helper makes whatever the messages are.
         ClaimLabelsRefused({})(r);
       }},
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "P pads the numbers to a common width; W keeps the white squares, the first one white; R counts the rows "
       "from the bottom; the first frame is made even when larger than the area",
       "CARDS=1\n[p]=FRAMEBOX(0,0,3,3,1,1,P)\n[w]=FRAMEBOX(0,0,3,3,1,1,NW)\n[e]=FRAMEBOX(0,0,2,2,1,1,R)\n"
       "[b]=FRAMEBOX(0,0,1,1,2,2)\n[p1]=COOFRAME(p01)\n[w3]=COOFRAME(w3)\n[wc]=FRAMECOUNT(w*)\n[e1]=COOFRAME(eA1)\n"
       "[bc]=FRAMECOUNT(b)\nLOG=1,,\"[p1] / [w3] [wc] / [e1] / [bc]\"\n",
       ClaimLogsLines({QStringLiteral("0,0,1,1 / 2,0,1,1 5 / 0,1,1,1 / 1")})},
      {"FRAMEBOX",
       "zoom x goes to the frames in turn and zoom y follows it when left out; the label's value is the frames' places",
       "CARDS=2\n[z]=FRAMEBOX(0,0,2,1,1,1,N,100|50)\n[y]=FRAMEBOX(0,0,2,1,1,1,N,100|50,100)\n"
       "LOG=1-2,,\"[z]\"\nLOG=1-2,,\"[y]\"\n",
       ClaimLogsLines(
           {QStringLiteral("0,0,1,1"), QStringLiteral("1.25,0.25,0.5,0.5"), QStringLiteral("1.25,0,0.5,1")})},
      {"FRAMEBOX",
       "with a naming letter a second evaluation replaces the frames; without one the frames are added again, all "
       "but the one equal to the first frame of the name",
       "CARDS=1\n[n]=FRAMEBOX(0,0,2,1,1,1,N)\n[n]=FRAMEBOX(0,0,2,1,1,1,N)\n[m]=FRAMEBOX(0,0,2,1,1,1)\n"
       "[m]=FRAMEBOX(0,0,2,1,1,1)\n[nc]=FRAMECOUNT(n*)\n[mc]=FRAMECOUNT(m)\nLOG=1,,counts [nc] [mc]\n",
       ClaimLogsLines({QStringLiteral("counts 2 3")})},
      {"FRAMEBOX", "other flag letters, and a frame width of 0, are refused: the deck is not valid, nothing is written",
       "CARDS=1\n[x]=FRAMEBOX(0,0,2,2,1,1,Q)\n[y]=FRAMEBOX(0,0,2,2,0,1)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEBOX flags <Q>, only L/N/P/C/E/R/./-/_/W/B are accepted"),
                           QStringLiteral("The FRAMEBOX frame width and height must be greater than zero")})},
      // ---- FRAMECOUNT ----
      {"FRAMECOUNT", "the counts of the patterns are added: a frame matching two of them counts twice",
       "CARDS=1\n" + kReadFoGeGrid + "[c]=FRAMECOUNT(g1_1,g1_*)\nLOG=1,,count [c]\n",
       ClaimLogsLines({QStringLiteral("count 6")})},
      // ---- FRAMEDISK ----
      // The centre g3_3 and a radius of 2 cells: within 2.2 cells lie the
      // centre, its 8 neighbours and the 4 cells two steps away in a line.
      {"FRAMEDISK", "straight distance picks the frames within 1.1 times the radius; other flags are refused",
       "CARDS=1\n" + kReadFoGeGrid + "[d]=FRAMEDISK(g3_3,g3_1)\n[dc]=FRAMECOUNT(d)\nLOG=1,,disk [dc]\n",
       ClaimLogsLines({QStringLiteral("disk 13")})},
      {"FRAMEDISK", "other flags are refused", "CARDS=1\n" + kReadFoGeGrid + "[q]=FRAMEDISK(g3_3,g3_1,Q)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEDISK flags <Q>, only O/H/C/R/A are accepted")})},
      // On a hex grid, a radius frame two hexes away: 19 hexes within two
      // steps, 12 on the ring, 13 on the six rays with the centre.
      {"FRAMEDISK", "H takes the hexes within the radius in hex steps, C the ring only, R the six rays only",
       "CARDS=1\n[hex]=FRAMEHEX(0,0,6,6,0.5,C_)\n[h]=FRAMEDISK(hex5_4,hex5_2,H)\n[c]=FRAMEDISK(hex5_4,hex5_2,C)\n"
       "[r]=FRAMEDISK(hex5_4,hex5_2,R)\n[hc]=FRAMECOUNT(h)\n[cc]=FRAMECOUNT(c)\n[rc]=FRAMECOUNT(r)\n"
       "LOG=1,,hexes [hc] [cc] [rc]\n",
       ClaimLogsLines({QStringLiteral("hexes 19 12 13")})},
      // ---- FRAMELINE ----
      {"FRAMELINE",
       "the frames on the line, from the start to the end; an unknown name gives no frames and the group message",
       "CARDS=3\n" + kReadFoGeGrid + "[l]=FRAMELINE(g1_1,g3_1)\n[pl]=FRAMELIST(l)\nLOG=1-3,,\"[pl]\"\n",
       [](const TClaimRun& r) {
         // The script logs the label on cards 1 to 3, so the list is the frames in the order in
         // which FRAMELINE gave them. Equality fails when the line is picked from end to start,
         // and also when a place is missing.
         EXPECT_EQ(ReadFoGePlaces(r),
                   QStringList({QStringLiteral("0,0,1,1"), QStringLiteral("1,0,1,1"), QStringLiteral("2,0,1,1")}))
             << r.Log();
       }},
      {"FRAMELINE", "an unknown name gives the group message, and the deck is not valid",
       "CARDS=1\n" + kReadFoGeGrid + "[u]=FRAMELINE(g1_1,nosuch)\n",
       ClaimLabelsRefused({QStringLiteral("FRAMELINE function must use frames from the same group")})},
      // ---- FRAMESUB ----
      {"FRAMESUB",
       "a frame of the first set is left out when the second has one of exactly its place and size, written alike",
       "CARDS=1\n" + kReadFoGeGrid +
           "<h>=1,1,1,1\n<h>=2,2,1,2\n<h>=2.0,0,1,1\n[s]=FRAMESUB(g*,h)\n[sc]=FRAMECOUNT(s)\nLOG=1,,kept [sc]\n",
       ClaimLogsLines({QStringLiteral("kept 24")})},
      // ---- FRAMETRI ----
      // The corners g1_1, g5_1 and g1_5: 15 cells on or inside the triangle,
      // 12 of them on its border, 3 inside. The border is picked side by
      // side, each side with both its corners.
      {"FRAMETRI",
       "O keeps the inside only, I the border only, both letters nothing; the corners are picked with each of their "
       "sides, the first corner once with I",
       "CARDS=1\n" + kReadFoGeGrid +
           "[t]=FRAMETRI(g1_1,g5_1,g1_5)\n[o]=FRAMETRI(g1_1,g5_1,g1_5,O)\n[i]=FRAMETRI(g1_1,g5_1,g1_5,I)\n"
           "[n]=FRAMETRI(g1_1,g5_1,g1_5,IO)\n[tc]=FRAMECOUNT(t)\n[oc]=FRAMECOUNT(o)\n[ic]=FRAMECOUNT(i)\n"
           "[nc]=FRAMECOUNT(n)\nLOG=1,,tri [tc] [oc] [ic] [nc]\n",
       ClaimLogsLines({QStringLiteral("tri 18 3 14 0")})},
      // ---- FRAMETRANS ----
      {"FRAMETRANS",
       "S moves and resizes from the corner, C about the centre; R turns clockwise about the point; a root keeps "
       "the rest of the names",
       "CARDS=1\n<one35>=1,1,1,1\n[a]=FRAMETRANS(one35,1,0)\n[c]=FRAMETRANS(one35,0,0,1,1,C)\n"
       "[s]=FRAMETRANS(one35,0,0,1,1,S)\n[r]=FRAMETRANS(one35,0,0,0,1.5,R,90)\n"
       "[TWO]=FRAMETRANS(one*,1,1,0,0,S,0,ONE)\n[pa]=COOFRAME(a)\n[pc]=COOFRAME(c)\n[ps]=COOFRAME(s)\n"
       "[pr]=COOFRAME(r)\n[pt]=COOFRAME(TWO35)\nLOG=1,,\"[pa] / [pc] / [ps] / [pr] / [pt]\"\n",
       ClaimLogsLines({QStringLiteral("2,1,1,1 / 0.5,0.5,2,2 / 1,1,2,2 / -0.5,2.5,1,1 / 2,2,1,1")})},
      {"FRAMETRANS", "wrong flags are reported and the deck is not valid",
       "CARDS=1\n<one>=1,1,1,1\n[q]=FRAMETRANS(one,1,0,0,0,Q)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMETRANS flags <Q>, only S/C/H/V/M/R are accepted")})},
      {"FRAMETRANS", "two letters such as HV make copies moved by the offsets but of no size",
       "CARDS=1\n<one>=1,1,1,1\n[v]=FRAMETRANS(one,1,0,2,2,HV)\n[pv]=COOFRAME(v)\nLOG=1,,\"moved [pv]\"\n",
       ClaimLogsLines({QStringLiteral("moved 2,1,0,0")})},
      // ---- FRAMEPER ----
      // Two cells side by side: two top edges, three upright ones (one
      // shared), two bottom edges. N comes last: its edges' names would
      // match g*.
      {"FRAMEPER",
       "a shared edge is kept once; E leaves it out; N names each edge after its frame, keeping it twice; 13 takes "
       "the top and bottom sides; a margin shortens both ends",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,1,1,1,C_)\n[p]=FRAMEPER(g*,0.1)\n[e]=FRAMEPER(g*,0.1,E)\n[h]=FRAMEPER(g*,0.1,13)\n"
       "[m]=FRAMEPER(g1_1,0.1,1,0.2)\n[n]=FRAMEPER(g*,0.1,N)\n[pc]=FRAMECOUNT(p)\n[ec]=FRAMECOUNT(e)\n"
       "[nc]=FRAMECOUNT(g1_1N,g1_1E,g2_1W)\n[hc]=FRAMECOUNT(h)\n[pm]=COOFRAME(m)\n"
       "LOG=1,,\"edges [pc] [ec] [nc] [hc] / [pm]\"\n",
       ClaimLogsLines({QStringLiteral("edges 7 6 3 4 / 0.15,-0.05,0.7,0.1")})},
      {"FRAMEPER", "other flags are refused: the deck is not valid",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,1,1,1,C_)\n[x]=FRAMEPER(g*,0.1,VX)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEPER flags <X>, only 1/2/3/4/V/N/E are accepted")})},
      // ---- FRAMEPATH ----
      {"FRAMEPATH",
       "both ends belong to the path, F and L leave them out; D deletes the frames the path went through, not its "
       "ends",
       "CARDS=3\n" + kReadFoGeGrid +
           "[p]=FRAMEPATH(g1_1,g3_1)\n[f]=FRAMEPATH(g1_3,g3_3,FL)\n[d]=FRAMEPATH(g1_5,g4_5,D)\n[pp]=FRAMELIST(p)\n"
           "[pf]=COOFRAME(f)\n[gc]=FRAMECOUNT(g*)\n[ends]=FRAMECOUNT(g1_5,g4_5)\n[fc]=FRAMECOUNT(f)\n"
           "LOG=1-3,,\"[pp]\"\nLOG=1,,\"[pf] [fc] / [gc] [ends]\"\n",
       [](const TClaimRun& r) {
         // Card n logs the n-th frame of the path, so this pins the order from g1_1 to g3_1 and
         // shows that both ends are part of it. The script's other LOG line holds spaces and a
         // slash and is therefore not among the places.
         EXPECT_EQ(ReadFoGePlaces(r),
                   QStringList({QStringLiteral("0,0,1,1"), QStringLiteral("1,0,1,1"), QStringLiteral("2,0,1,1")}))
             << r.Log();
         // With FL the path from g1_3 to g3_3 keeps only its middle, g2_3, at x = 2 - 1 = 1 and y
         // = 3 - 1 = 2, hence "1,2,1,1" and a count of 1. With D the path from g1_5 to g4_5
         // removes g2_5 and g3_5 from the grid, 25 - 2 = 23, while its two ends are still counted.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("1,2,1,1 1 / 23 2"))) << r.Log();
       }},
      {"FRAMEPATH", "S and E delete the ends; the exclusions are never deleted",
       "CARDS=1\n" + kReadFoGeGrid +
           "[p]=FRAMEPATH(g1_1,g3_1,SE)\n[q]=FRAMEPATH(g1_2,g4_2,D,g2_2)\n[gc]=FRAMECOUNT(g*)\n"
           "[left]=FRAMECOUNT(g1_1,g3_1,g2_2,g3_2)\nLOG=1,,left [gc] [left]\n",
       ClaimLogsLines({QStringLiteral("left 22 1")})},
      // ---- FRAMEPATTERN ----
      // A pattern of 2 by 2 cells over the 5 by 5 grid: 3 tiles across and
      // 3 down, the last ones cut by the grid's edge.
      {"FRAMEPATTERN", "[name_COUNT] receives the number of tiles; N numbers the kept frames by tile",
       "CARDS=1\n" + kReadFoGeGrid +
           "[tile]=FRAMELIST(g1_1,g2_1,g1_2,g2_2)\n[one]=FRAMELIST(g1_1)\n[dot]=FRAMEPATTERN(g*,tile,one,N)\n"
           "[d2]=COOFRAME(dot2)\n[d9]=COOFRAME(dot9)\nLOG=1,,\"tiles [dot_COUNT] / [d2] / [d9]\"\n",
       ClaimLogsLines({QStringLiteral("tiles 9 / 2,0,1,1 / 4,4,1,1")})},
      // ---- FRAMEBEZIER ----
      // A straight curve from 0,0 to 4,0, its handles on its ends.
      {"FRAMEBEZIER",
       "zoom items go to the frames in turn, but with a schema by position; with a schema the number does not count "
       "the frames; 1 frame lies on the curve's end, 0 or less make none; [name_ANG] holds the direction, 90 "
       "downwards",
       "CARDS=1\n[a]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,1)\n[s]=FRAMEBEZIER(0,0,0,0,4,0,4,0,2,2,3,100|50,0-50-100)\n"
       "[e]=FRAMEBEZIER(0,0,0,0,4,0,4,0,2,2,3,100|50)\n[n]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,9,100,0-100)\n"
       "[u]=FRAMEBEZIER(0,4,0,0,0,0,0,0,1,1,3,100,0-50-100)\n[o]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,0)\n"
       "[m]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,-2)\n[om]=FRAMECOUNT(o*,m*)\n[pa]=COOFRAME(a1)\n[ac]=FRAMECOUNT(a*)\n"
       "[s2]=COOFRAME(s2)\n[e2]=COOFRAME(e2)\n[nc]=FRAMECOUNT(n*)\n"
       "LOG=1,,\"[pa] [ac] / [s2] / [e2] / [nc]\"\nLOG=1,,along [s_ANG]\nLOG=1,,up [u_ANG]\nLOG=1,,none [om]\n",
       [](const TClaimRun& r) {
         // Only one LOG line of this script joins its values with " / ". If it was not logged,
         // value(0) gives an empty string instead of reading past the list, and the split then
         // yields a single part, which the size check catches.
         const QStringList parts = r.log.filter(QStringLiteral(" / ")).value(0).split(QStringLiteral(" / "));
         // It has to be an ASSERT: the lines below index parts 0 to 3, which must exist.
         ASSERT_EQ(parts.size(), 4) << r.Log();
         // The frame of 1 by 1 is centred on the curve's end at 4,0, so its corner is at 4 - 0.5 =
         // 3.5 and 0 - 0.5 = -0.5. The last 1 is the count of frames.
         EXPECT_EQ(parts[0], QStringLiteral("3.5,-0.5,1,1 1")) << r.Log();
         // Full size at 50 (item 1 of 100|50), half size for frame 2 without a schema.
         EXPECT_TRUE(parts[1].endsWith(QStringLiteral(",-1,2,2"))) << r.Log();
         // Without a schema the items 100|50 are dealt out by frame number, so frame 2 takes 50: 2
         // cm becomes 1 cm, and centring on y = 0 puts its top at -0.5. In the schema case the
         // middle frame stays 2 by 2 with its top at -1. Only y and the size are compared; x is
         // left open in both.
         EXPECT_TRUE(parts[2].endsWith(QStringLiteral(",-0.5,1,1"))) << r.Log();
         // The number asked for is 9, but the schema 0-100 names two positions, and the schema
         // decides.
         EXPECT_EQ(parts[3], QStringLiteral("2")) << r.Log();
         // The curve runs level from left to right, which is direction 0. The label holds the
         // direction of the first frame here, as the line is logged on card 1 only.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("along 0"))) << r.Log();
         // This curve runs from 0,4 to 0,0, and y grows downwards, so it goes up the card. With 90
         // for downwards the direction comes out as -90, not as 270.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("up -90"))) << r.Log();
         // One count covers both o*, asked for 0 frames, and m*, asked for -2. The counts of the
         // patterns are added and cannot be negative, so a sum of 0 means that neither label made
         // a frame.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("none 0"))) << r.Log();
       }},
      // ---- FRAMEHEX ----
      // A hex size of 1: the first hexagon's centre is at 1, 0.866.
      {"FRAMEHEX",
       "each frame is the square of twice the hex size around the centre; I the square as wide as the distance "
       "between two opposite sides; M takes the size between opposite sides; a size of 0 is refused",
       "CARDS=1\n[h]=FRAMEHEX(0,0,6,6,1,N)\n[i]=FRAMEHEX(0,0,6,6,1,NI)\n[m]=FRAMEHEX(0,0,6,6,1,NM)\n"
       "[ph]=COOFRAME(h1)\n[pi]=COOFRAME(i1)\n[pm]=COOFRAME(m1)\nLOG=1,,\"[ph] / [pi] / [pm]\"\n",
       ClaimLogsLines({QStringLiteral("0,-0.133974596215561,2,2 / "
                                      "0.133974596215561,0,1.73205080756888,1.73205080756888 / "
                                      "0,-0.0773502691896258,1.15470053837925,1.15470053837925")})},
      {"FRAMEHEX", "a size of 0 is refused: the deck is not valid", "CARDS=1\n[z]=FRAMEHEX(0,0,6,6,0,N)\n",
       ClaimLabelsRefused({QStringLiteral("The hex size must be greater than zero")})},
      {"FRAMEHEX", "T leaves out the last hex of the shifted columns",
       "CARDS=1\n[t]=FRAMEHEX(0,0,6,6,1,NT)\n[u]=FRAMEHEX(0,0,6,6,1,N)\n[tc]=FRAMECOUNT(t*)\n[uc]=FRAMECOUNT(u*)\n"
       "LOG=1,,hexes [tc] [uc]\n",
       ClaimLogsLines({QStringLiteral("hexes 8 9")})},
      // ---- FRAMEIMAGE ----
      // Two frames side by side over a picture whose left half holds the
      // colour: only the left frame is kept.
      {"FRAMEIMAGE",
       "a PNG, BMP or JPEG picture is read; the level lets near colours count; the share needed is 50% unless given",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,1,1,1,N)\n[a]=FRAMEIMAGE(g*,\"half.png\",#000000)\n"
       "[b]=FRAMEIMAGE(g*,\"half.bmp\",#000000)\n[c]=FRAMEIMAGE(g*,\"half.jpg\",#000000,5)\n"
       "[d]=FRAMEIMAGE(g*,\"near.png\",#000000)\n[e]=FRAMEIMAGE(g*,\"near.png\",#000000,10)\n"
       "[f]=FRAMEIMAGE(g*,\"near.png\",#000000,0,40)\n[ac]=FRAMECOUNT(a)\n"
       "[bc]=FRAMECOUNT(b)\n[cc]=FRAMECOUNT(c)\n[dc]=FRAMECOUNT(d)\n[ec]=FRAMECOUNT(e)\n[fc]=FRAMECOUNT(f)\n"
       "[pa]=COOFRAME(a)\nLOG=1,,\"[pa] / [ac] [bc] [cc] [dc] [ec] [fc]\"\n",
       ClaimLogsLines({QStringLiteral("0,0,1,1 / 1 1 1 0 1 1")}),
       // near.png: the left half 60% nearly black (#0A0A0A), 40% black.
       {{QStringLiteral("half.png"), ClaimPngBytes(ReadFoGeHalves(0x000000, 0x000000, 10))},
        {QStringLiteral("half.bmp"), ClaimPictureBytes(ReadFoGeHalves(0x000000, 0x000000, 10), "BMP", 100)},
        {QStringLiteral("half.jpg"), ClaimPictureBytes(ReadFoGeHalves(0x000000, 0x000000, 10), "JPG", 100)},
        {QStringLiteral("near.png"), ClaimPngBytes(ReadFoGeHalves(0x0A0A0A, 0x000000, 6))}}},
      {"FRAMEIMAGE", "a missing picture is named, and the deck is not valid",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,1,1,1,N)\n[m]=FRAMEIMAGE(g*,\"none.png\",#000000)\n",
       ClaimLabelsRefused({QStringLiteral("Missing image file <none.png>")})},
      // ---- FRAMEMAZE ----
      // A maze of 3 cells in a row from the first: the end is the third, the
      // way goes through all three, and 8 of the 10 edges are walls.
      {"FRAMEMAZE", "START and END are the cells' inner spaces; with E the exits are border edges and the walls stay",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,3,1,1,1)\n[edge]=FRAMEPER(cell,0.1)\n[maze]=FRAMEMAZE(edge,3,1,1,1,SM)\n"
       "[x]=FRAMEMAZE(edge,3,1,1,1,E)\n[s]=COOFRAME(mazeSTART)\n"
       "[e]=COOFRAME(mazeEND)\n[sol]=FRAMECOUNT(mazeSOLUTION)\n[map]=FRAMECOUNT(mazeMAP)\n[wc]=FRAMECOUNT(maze)\n"
       "[sx]=COOFRAME(xSTARTEDGE)\n[ex]=COOFRAME(xENDEDGE)\n[wx]=FRAMECOUNT(x)\n"
       "LOG=1,,\"[s] [e] [sol] [map] [wc] / [sx] [ex] [wx]\"\n",
       ClaimLogsLines({QStringLiteral("0.05,0.05,0.9,0.9 2.05,0.05,0.9,0.9 3 3 8 / "
                                      "-0.05,-0.05,1.1,0.1 1.95,-0.05,1.1,0.1 8")})},
      {"FRAMEMAZE", "other flags are reported, and the deck is not valid",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,3,1,1,1)\n[edge]=FRAMEPER(cell,0.1)\n[q]=FRAMEMAZE(edge,3,1,1,1,Q)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMEMAZE flags <Q>, only S/M/E are accepted")})},
      {"FRAMEMAZE", "each frame of the shape marks the cell its centre lies in: a frame over two cells marks one",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,3,1,1,1,N)\n[edge]=FRAMEPER(cell*,0.1)\n<wide>=0,0,2,1\n"
       "[two]=FRAMELIST(cell1,cell2)\n[a]=FRAMEMAZE(edge,3,1,1,1,M,wide)\n[b]=FRAMEMAZE(edge,3,1,1,1,M,two)\n"
       "[am]=FRAMECOUNT(aMAP)\n"
       "[bm]=FRAMECOUNT(bMAP)\nLOG=1,,cells [am] [bm]\n",
       ClaimLogsLines({QStringLiteral("cells 1 2")})},
      // ---- FRAMEMOSAIC ----
      {"FRAMEMOSAIC",
       "a picture larger than the rectangle is left out; S also takes the subfolders; the label's value is the "
       "rectangle",
       "CARDS=1\n[t]=FRAMEMOSAIC(art,0,0,6,6)\n[u]=FRAMEMOSAIC(art,0,0,6,6,1,S)\n[tc]=FRAMECOUNT(t*)\n"
       "[uc]=FRAMECOUNT(u*)\nLOG=1,,\"[t]\"\nLOG=1,,counts [tc] [tPAGES] [uc]\n",
       ClaimLogsLines({QStringLiteral("0,0,6,6"), QStringLiteral("counts 1 1 2")}),
       // At 300 dots per inch: 30 pixels are 0.25 cm, 800 pixels 6.8 cm.
       {{QStringLiteral("art/small.png"), ClaimPngBytes(ReadFoGeHalves(0xFF0000, 0xFF0000, 10).scaled(30, 30))},
        {QStringLiteral("art/big.png"), ClaimPngBytes(ReadFoGeHalves(0xFF0000, 0xFF0000, 10).scaled(800, 800))},
        {QStringLiteral("art/more/green.png"), ClaimPngBytes(ReadFoGeHalves(0x00FF00, 0x00FF00, 10).scaled(30, 30))}}},
      // ---- getting-started ----
      {"getting-started",
       "the range 1-{(Name)} runs to the number of rows: the deck needs no CARDS line",
       "LINK=rows.csv\nRECTANGLE=1-{(Name)},0,0,100%,100%,[Color],[Color],0\n",
       [](const TClaimRun& r) {
         // The spreadsheet has a heading line and three rows, so three files show that the range
         // took its end from the rows and that the heading was not counted. The script holds no
         // other hint of the number of cards.
         EXPECT_EQ(r.CardFiles().size(), 3) << r.Log();
         // The last card must have the colour of the last row, Stone. The rectangle covers the
         // whole card, so one pixel at the centre is enough.
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.5, 0.5), kReadFoGeBlue) << r.Log();
       },
       {{QStringLiteral("rows.csv"), "Name,Color\nFox,#FF0000\nWisp,#00FF00\nStone,#0000FF\n"}}},
      {"FRAMEMOSAIC",
       "a picture keeps the printing size its resolution gives it; H and V mirror the packing; the zoom scales the "
       "pictures",
       "CARDS=1\n[t]=FRAMEMOSAIC(inch,0,0,6,6)\n[u]=FRAMEMOSAIC(inch,0,0,6,6,1,H)\n[v]=FRAMEMOSAIC(inch,0,0,6,6,1,V,50)"
       "\n"
       "[a]=COOFRAME(t1)\n[b]=COOFRAME(u1)\n[c]=COOFRAME(v1)\nLOG=1,,\"[a] / [b] / [c]\"\n",
       [](const TClaimRun& r) {
         // As in the FRAMEBEZIER check, a line that is missing from the log ends up as a single
         // part and fails the size check below.
         const QStringList parts = r.log.filter(QStringLiteral(" / ")).value(0).split(QStringLiteral(" / "));
         ASSERT_EQ(parts.size(), 3) << r.Log();
         // An inch, 2.54 cm: at the left, at the right, half as large at the bottom.
         EXPECT_EQ(parts[0], QStringLiteral("0,0,2.54,2.54")) << r.Log();
         // Mirrored by H, the picture sits against the right edge: 6 - 2.54 = 3.46. Only "3.4" is
         // compared because the subtraction in floating point may be written as 3.46 or as 3.4599
         // and more digits; both start alike. The end of the text pins y at 0 and the size
         // unchanged.
         EXPECT_TRUE(parts[1].startsWith(QStringLiteral("3.4")) && parts[1].endsWith(QStringLiteral(",0,2.54,2.54")))
             << r.Log();
         // The zoom of 50 halves the inch to 1.27 cm, and V sets it against the bottom: 6 - 1.27 =
         // 4.73. As above, the start is cut to "4.7" to allow for the last digits, while x and the
         // size are compared in full.
         EXPECT_TRUE(parts[2].startsWith(QStringLiteral("0,4.7")) && parts[2].endsWith(QStringLiteral(",1.27,1.27")))
             << r.Log();
       },
       {{QStringLiteral("inch/red.png"), ReadFoGeInch()}}},
      {"FRAMECLOCK", "the angle turns all positions clockwise",
       "CARDS=1\n[k]=FRAMECLOCK(0,0,4,4,1,1,4,90)\n[k1]=COOFRAME(k1)\nLOG=1,,\"turned [k1]\"\n",
       ClaimLogsLines({QStringLiteral("turned 1.5,3.5,1,1")})},
      {"FRAMEIMAGE",
       "the picture is stretched from the card's corner to the farthest frames' right and bottom edges",
       "CARDS=1\n<f>=0,0,1,1\n<f>=2,0,1,1\n[im]=FRAMEIMAGE(f,\"half.png\",#000000)\n[ic]=FRAMECOUNT(im)\n"
       "[ip]=COOFRAME(im)\nLOG=1,,\"kept [ic] [ip]\"\n",
       ClaimLogsLines({QStringLiteral("kept 1 0,0,1,1")}),
       {{QStringLiteral("half.png"), ClaimPngBytes(ReadFoGeHalves(0x000000, 0x000000, 10))}}},
  };
}

}  // namespace

// The claims run together, so a new sentence is tested by adding an entry to ReadFoGeClaims;
// nothing here needs to change.
TEST(ReadFoGeClaims, WhatThePagesSayBeyondTheirExamples) {
  // The folder's name differs from that of the guide test below, so the files of the two tests do
  // not mix.
  const QString work = FreshScratchFolder(QStringLiteral("read_fo_ge_claims"));
  // The common card lines go before each script. A script that needs another size, such as the
  // FONTCHANGE one with its card of 4 by 2 cm, gives its own CARDSIZE and DPI after them.
  QList<TClaim> claims = ClaimsAfter(kReadFoGeCard, ReadFoGeClaims());
  CheckClaims(claims, work);
}

// getting-started, step 6: "/CREATEPDF writes deck.pdf beside the script:
// four cards on one page" (the four rows of the spreadsheet).
TEST(ReadFoGeClaims, GuideStepSixWritesFourCardsOnOnePage) {
  // The script is read from the guide itself and not copied here, so an edit to the guide's step 6
  // is tested as readers see it. The path climbs out of the test data folder, which ties this test
  // to the place of the docs folder relative to it.
  const QString guide =
      QString::fromUtf8(ClaimFileBytes(DataPath(QStringLiteral("../../docs/guide/getting-started.md"))));
  // The step is found by its heading number, so renumbering the guide's steps means changing this
  // text too.
  const qsizetype step = guide.indexOf(QStringLiteral("## 6."));
  // Without the heading, step would be -1, and indexOf counts a negative start from the end of the
  // text, so the search below would begin at the wrong place.
  ASSERT_GE(step, 0);
  // The newline belongs to the marker, so that what follows it is the first character of the
  // script's first line.
  const QString open = QStringLiteral("```plyvane\n");
  // The search starts at the heading, which skips the blocks of the earlier steps. The code counts
  // on step 6 having a plyvane block and takes the first one.
  const qsizetype from = guide.indexOf(open, step) + open.size();
  // The closing fence is searched for from the start of the script, or the opening one would be
  // found again. If the opening marker, 11 characters long, stands at 100 and the closing fence at
  // 300, from is 111 and the script is the 189 characters between.
  const QString script = guide.mid(from, guide.indexOf(QStringLiteral("```"), from) - from);
  TClaimFiles media;
  // The files come from the help pages' media folder, but are handed over under names that begin
  // with "media/", relative to the script. A further file used by the guide's script has to be
  // added to this list.
  for (const char* name : {"cards.csv", "emblem.png"})
    media.append({QStringLiteral("media/") + QLatin1String(name),
                  ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/") + QLatin1String(name)))});
  // This script runs as it stands, without kReadFoGeCard before it, since the guide's reader has
  // no such lines. The name deck matters: the PDF checked below is deck.pdf.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("deck"), script, media}, FreshScratchFolder(QStringLiteral("read_fo_ge_guide")),
                     {QStringLiteral("/CREATEPDF")});
  // The exit status is checked apart from the PDF, so a failure tells whether the program reported
  // an error or laid out the pages differently.
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  // One entry is expected for the whole deck; a second page would mean that the cards no longer
  // fit together as the guide says.
  EXPECT_EQ(ClaimPdfPages(run, QStringLiteral("deck.pdf")).size(), 1) << run.Log();
}
