// What the pages of LOOKUP, TAGS, FILEREAD, COPYCARD, TAGFRAME, INPUTCHOICE,
// IMAGELIMIT, DRAW, HTMLBORDER, PDFMODULE, ICON and BORDER say in their prose
// and at their edges, checked against the program: each sentence is a small
// script, all built in one run of the program, whose log, cards, pages and
// files are read back; the TAGS rules and the DRAW lines are played in this
// process.
#include <gtest/gtest.h>
#include <poppler-form.h>
#include <poppler-qt6.h>

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Colours here are 24 bits without alpha. QImage::pixel() puts the alpha in the top eight bits, so
// opaque black reads 0xFF000000 and has to be masked with 0xFFFFFF before it is compared with
// this.
constexpr QRgb kSweep84Black = 0x000000;

// The colour in the middle of the red pixels of a picture (a border's
// inside); white when there are none.
QRgb Sweep84InsideRed(const QImage& image) {
  // The box starts out null and grows by union with each pixel that is exactly red; blended edge
  // pixels do not count. Red from (2,2) to (10,6) gives the centre (6,4), which lies inside a
  // closed border even though no inner pixel is red.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == kClaimRed) box |= QRect(x, y, 1, 1);
  return box.isEmpty() ? kClaimWhite : image.pixel(box.center()) & 0xFFFFFF;
}

// A small picture of one colour, as the bytes of a PNG file.
QByteArray Sweep84Picture(QRgb colour) {
  // Format_RGB32 ignores the alpha bits, so a 24-bit colour fills the picture opaquely. In a
  // format with alpha the same number would be fully transparent.
  QImage image(8, 8, QImage::Format_RGB32);
  image.fill(colour);
  return ClaimPngBytes(image);
}

// One card a border: card n writes "aa" in tag bn, whose HTMLBORDER line
// takes the nth border.
QString Sweep84Borders(const QStringList& borders) {
  QString script = QStringLiteral("CARDS=%1\n").arg(borders.size());
  // Cards count from 1 and the list from 0, hence n - 1. The first arg() replaces every %1 and the
  // second fills %2 with the border, so the order of the calls matters. The % signs in 100%,100%
  // are followed by a comma or the closing line end and are no place markers. For n = 2 the text
  // is <b2>aa</b2> on card 2.
  for (int n = 1; n <= borders.size(); ++n)
    script += QStringLiteral(
                  "HTMLFONT=b%1,DejaVu Sans,8,,#000000,LEFT\nHTMLBORDER=b%1,%2\n"
                  "HTMLTEXT=%1,<b%1>aa</b%1>,0,0,100%,100%\n")
                  .arg(n)
                  .arg(borders[n - 1]);
  return script;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep84Claims() {
  // Some entries have a fifth part: the files the script reads, as names and bytes.
  return {
      // ---- LOOKUP ----
      {"LOOKUP", "only the case of A to Z is ignored: é and É differ; blanks around an item count",
       "CARDS=1\n[a]=LOOKUP(é,É|é)\n[b]=LOOKUP(b,a| b|b)\n[c]=LOOKUP(B,a|b)\nLOG=1,,found [a] [b] [c]\n",
       ClaimLogsLines({QStringLiteral("found 2 3 2")})},
      // ---- FILEREAD ----
      {"FILEREAD",
       "a blank line of the file is kept between two separators",
       "CARDS=1\n[a]=FILEREAD(gap.txt,-)\nLOG=1,,read [a]\n",
       ClaimLogsLines({QStringLiteral("read \"one--two\"")}),
       {{QStringLiteral("gap.txt"), QByteArray("one\n\ntwo\n")}}},
      {"FILEREAD",
       "in a label definition the name is read once for the deck: {§} numbers no card, and a name with braces that "
       "names no file gives an empty text without a message",
       "CARDS=2\n[a]=FILEREAD(part{§}.txt)\nLOG=1-2,,card{§} <[a]>\n",
       [](const TClaimRun& r) {
         // part1.txt and part2.txt both exist, so a name read afresh for each card would log one
         // and two. Two empty texts show that the braces were not filled in. ClaimLogsLines
         // returns a check, which is called on the run at once so that more checks can follow.
         ClaimLogsLines({QStringLiteral("card1 <>"), QStringLiteral("card2 <>")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("File not found"))) << r.Log();
       },
       {{QStringLiteral("part1.txt"), QByteArray("one\n")}, {QStringLiteral("part2.txt"), QByteArray("two\n")}}},
      {"FILEREAD",
       "a file larger than 16 MB is reported as too large, with the bound, and the deck is not built",
       "CARDS=1\n[a]=FILEREAD(big.txt)\nLOG=1,,read [a]\n",
       [](const TClaimRun& r) {
         // The 5 is the line within the whole script. CARDS=1 is the line before the call, so
         // kClaimSmallCard takes up three lines, and adding one there would change this number.
         // The bound is 16 * 1024 * 1024 = 16777216 bytes, and the file is one byte longer, the
         // smallest size that has to be refused.
         ClaimLogsParts({QStringLiteral(".voz:5: error: Cannot read the file <big.txt>: larger than 16777216 bytes")})(
             r);
         // The file is there, so the log must give its size as the reason and not claim that it
         // was not found.
         EXPECT_FALSE(r.Logged(QStringLiteral("File not found"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       },
       {{QStringLiteral("big.txt"), QByteArray(16 * 1024 * 1024 + 1, 'a')}}},
      {"FILEREAD",
       "written in a directive line the call reads each card's own file; a file not found there leaves the file's "
       "name in place of the text and the card is built",
       "CARDS=2\nLOG=1-2,,in <FILEREAD(part{§}.txt)>\nLOG=1,,out <FILEREAD(zz{§}.txt)>\n",
       [](const TClaimRun& r) {
         // In a LOG line {§} is filled in first, so card 1 reads part1.txt and card 2 part2.txt.
         // The text comes in double quotes, while the name of the file not found, zz1.txt, is left
         // bare.
         ClaimLogsLines(
             {QStringLiteral("in <\"one\">"), QStringLiteral("in <\"two\">"), QStringLiteral("out <zz1.txt>")})(r);
         ClaimLogsParts({QStringLiteral("File not found <zz1.txt>")})(r);
         // A file not found is only a message here and the deck goes on, unlike the file that is
         // too large above.
         EXPECT_FALSE(r.Card(2).isNull()) << r.Log();
       },
       {{QStringLiteral("part1.txt"), QByteArray("one\n")}, {QStringLiteral("part2.txt"), QByteArray("two\n")}}},
      // ---- COPYCARD ----
      {"COPYCARD",
       "a shorter source range is used again from its start; a copy replaces what the card's own lines drew, and "
       "a copy of a copy, whatever the order of the lines, takes the first card's picture",
       "CARDS=5\nRECTANGLE=1,0,0,100%,50%,#C0392B\nRECTANGLE=2,0,0,100%,50%,#2E86C1\n"
       "RECTANGLE=3-5,0,0,100%,100%,#000000\nCOPYCARD=5,3\nCOPYCARD=3-4,1-2\n",
       ClaimCardPixels({{3, 50, 25, kClaimRed},
                        {3, 50, 75, kClaimWhite},
                        {4, 50, 25, kClaimBlue},
                        {4, 50, 75, kClaimWhite},
                        {5, 50, 25, kClaimRed},
                        {5, 50, 75, kClaimWhite}})},
      // ---- TAGFRAME ----
      {"TAGFRAME",
       "the tags come in the order the frames were made; an empty tag clears them; a name that matches no frame "
       "gives an empty text and sets nothing; frame names ignore case",
       "CARDS=2\n<b>=0,0,1,1,bee\n<a>=0,0,1,1,ay\n[r1]=TAGFRAME(*)\n[r2]=TAGFRAME(a,)\n[r3]=TAGFRAME(*)\n"
       "[r4]=TAGFRAME(zz,new)\n[r5]=TAGFRAME(zz)\nLOG=1-2,,c{§} <[r1]> <[r3]> <[r4][r5]> <TAGFRAME(B)>\n",
       ClaimLogsLines({QStringLiteral("c1 <bee> <bee> <> <bee>"), QStringLiteral("c2 <ay> <> <> <bee>")})},
      // ---- IMAGELIMIT ----
      {"IMAGELIMIT",
       "the threshold is a Lab distance, #F5F5F5 lying within 3 of white; a fraction or a word counts as 0 and a "
       "negative one counts every pixel; the edges are measured from the card's corner",
       "CARDS=1\nRECTANGLE=1,0.5,0.5,0.4,0.4,#F5F5F5,#F5F5F5,0\nRECTANGLE=1,1.3,1.3,0.4,0.4,#000000,#000000,0\n"
       "IMAGELIMIT=1,0,0,1,1,#FFFFFF,3\nIF={PL}>{PR}\nLOG=1,,three none\nENDIF\n"
       "IMAGELIMIT=1,0,0,1,1,#FFFFFF,2\nIF={PL}<{PR}\nLOG=1,,two found\nENDIF\n"
       "IMAGELIMIT=1,0,0,1,1,#FFFFFF,4.5\nIF={PL}<{PR}\nLOG=1,,fraction found\nENDIF\n"
       "IMAGELIMIT=1,0,0,1,1,#FFFFFF,abc\nIF={PL}<{PR}\nLOG=1,,word found\nENDIF\n"
       "IMAGELIMIT=1,1.8,0,0.2,0.2,#FFFFFF,-1\nIF={PL}<{PR}\nLOG=1,,negative found\nENDIF\n"
       "IMAGELIMIT=1,1,1,1,1,#FFFFFF\nIF={PL}>1.2\nLOG=1,,from the card\nENDIF\n",
       ClaimLogsLines({QStringLiteral("three none"), QStringLiteral("two found"), QStringLiteral("fraction found"),
                       QStringLiteral("word found"), QStringLiteral("negative found"),
                       QStringLiteral("from the card")})},
      // ---- HTMLBORDER ----
      {"HTMLBORDER",
       "an alpha above 100 draws as 100, below 0 as 0; a word or an empty one is 100; an empty colour "
       "draws a black border and a thickness of 0 none, as a negative one does, which leaves the box as it is",
       Sweep84Borders({"RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,150,1", "RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,50,1",
                       "RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,abc,1", "RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,,1",
                       "RECTANGLE,,0.1,0,0,0,0,0,#2E86C1,100,1", "RECTANGLE,#C0392B,0,0,0,0,0,0,#2E86C1,100,1",
                       "RECTANGLE,#C0392B,0.1,0,0,0,0,0,#2E86C1,-1,1",
                       "RECTANGLE,#C0392B,-0.1,0,0,0,0,0,#2E86C1,100,1"}),
       [](const TClaimRun& r) {
         // Cards 1, 3 and 4 have the alphas 150, abc and none. All three must show the full blue
         // inside, while the -1 of card 7 must leave the white of the card.
         EXPECT_EQ(Sweep84InsideRed(r.Card(1)), kClaimBlue) << r.Log();
         EXPECT_EQ(Sweep84InsideRed(r.Card(7)), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(8), kClaimRed), 0) << r.Log();
         // Card 6 has a thickness of 0 and card 8 one of -0.1. Equal counts of blue mean that the
         // negative thickness changed neither the size nor the place of the filled box.
         EXPECT_EQ(ClaimColourCount(r.Card(8), kClaimBlue), ClaimColourCount(r.Card(6), kClaimBlue)) << r.Log();
         const QRgb half = Sweep84InsideRed(r.Card(2));
         // At 50 the fill is half blue and half white. The red channel shows it best, since 0x2E =
         // 46 and 0xFF = 255 lie further apart than the other two channels. The middle is (46 +
         // 255) / 2 = 150, with 3 to spare for rounding.
         EXPECT_NEAR(qRed(half), (0x2E + 0xFF) / 2, 3) << r.Log();
         EXPECT_EQ(Sweep84InsideRed(r.Card(3)), kClaimBlue) << r.Log();
         EXPECT_EQ(Sweep84InsideRed(r.Card(4)), kClaimBlue) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(5), kSweep84Black), 20) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(5), kClaimRed), 0) << r.Log();
         // This is the measure for the counts of zero: the same red border at 0.1 gives more than
         // 20 red pixels when it is drawn, so none on cards 6 and 8 means no border at all.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 20) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(6), kClaimRed), 0) << r.Log();
         // None of the odd alphas, thicknesses and colours may be reported; they are taken and
         // brought into range.
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       }},
      {"HTMLBORDER",
       "a second HTMLBORDER line for the tag replaces the first; an HTMLFONT line after it keeps the border",
       "CARDS=2\nHTMLFONT=t,DejaVu Sans,8,,#000000,LEFT\nHTMLBORDER=t,RECTANGLE,#C0392B,0.1\n"
       "HTMLBORDER=t,RECTANGLE,#2E86C1,0.1\nHTMLFONT=u,DejaVu "
       "Sans,8,,#000000,LEFT\nHTMLBORDER=u,RECTANGLE,#C0392B,0.1\n"
       "HTMLFONT=u,DejaVu "
       "Sans,8,,#000000,LEFT\nHTMLTEXT=1,<t>aa</t>,0,0,100%,100%\nHTMLTEXT=2,<u>aa</u>,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         // Tag t gets a red border and then a blue one. Without a red pixel the first is gone, and
         // not merely drawn beneath the second.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimBlue), 20) << r.Log();
         // Tag u has its border set before its second HTMLFONT line. Red on card 2 means that
         // setting the font again did not reset the border.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 20) << r.Log();
       }},
      // ---- ICON ----
      {"ICON",
       "without X the text is cut into keys of ICONS's key length, 1 when left out, a longer key never found; a "
       "second line for a key replaces its picture; an alpha beyond 0 to 100 draws as 0 or 100",
       "CARDS=4\nICON=1,C,red.png\nICON=1,GG,blue.png\nICONS=1,CGGC,0,0,100%,100%,20%,100%,0,,LEFT,TOP\n"
       "ICON=2,C,red.png\nICON=2,C,blue.png\nICONS=2,C,0,0,100%,100%,20%,100%,0,,LEFT,TOP\n"
       "ICON=3,C,red.png,100,100,0,0,150\nICONS=3,C,0,0,100%,100%,20%,100%,0,,LEFT,TOP\n"
       "ICON=4,C,red.png,100,100,0,0,-10\nICONS=4,C,0,0,100%,100%,20%,100%,0,,LEFT,TOP\n",
       ClaimCardPixels({{1, 10, 50, kClaimRed},
                        {1, 30, 50, kClaimWhite},
                        {1, 50, 50, kClaimWhite},
                        {1, 70, 50, kClaimRed},
                        {2, 10, 50, kClaimBlue},
                        {3, 10, 50, kClaimRed},
                        {4, 10, 50, kClaimWhite}}),
       {{QStringLiteral("red.png"), Sweep84Picture(kClaimRed)},
        {QStringLiteral("blue.png"), Sweep84Picture(kClaimBlue)}}},
      {"ICON",
       "a width or height factor of 0 draws nothing",
       "CARDS=2\nICON=1,C,red.png,0\nICON=2,C,red.png,100,0\n"
       "ICONS=1-2,C,0,0,100%,100%,50%,50%,0,,LEFT,TOP\n",
       [](const TClaimRun& r) {
         // Card 1 has a width factor of 0 and card 2 a height factor of 0; either one alone is
         // enough to draw nothing.
         for (int n : {1, 2}) EXPECT_EQ(ClaimColourCount(r.Card(n), kClaimRed), 0) << n << r.Log();
         // A factor of 0 passes in silence, which sets it apart from a negative one, reported in
         // the next entry.
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       },
       {{QStringLiteral("red.png"), Sweep84Picture(kClaimRed)}}},
      {"ICON",
       "a negative width or height factor is refused when ICONS draws",
       "CARDS=1\nICON=1,C,red.png,-50\nICON=1,D,red.png,100,-50\nICONS=1,C,0,0,100%,100%,50%,50%,0,,LEFT,TOP\n"
       "ICONS=1,D,0,0,100%,100%,50%,50%,0,,LEFT,TOP\n",
       [](const TClaimRun& r) {
         // filter() keeps every log line holding this text. C has a negative width and D a
         // negative height, and each is drawn by an ICONS line of its own, so one message for each
         // makes 2.
         EXPECT_EQ(r.log.filter(QStringLiteral("Icon area has no size")).size(), 2) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       },
       {{QStringLiteral("red.png"), Sweep84Picture(kClaimRed)}}},
      {"IMAGELIMIT", "a negative width and height find nothing, and the box comes out inverted",
       "CARDS=1\nRECTANGLE=1,0.5,0.5,0.5,0.5,#000000,#000000,0\nIMAGELIMIT=1,1,1,-1,-1,#FFFFFF\n"
       "IF={PL}>{PR}\nIF={PT}>{PB}\nLOG=1,,nothing found\nENDIF\nENDIF\n",
       ClaimLogsLines({QStringLiteral("nothing found")})},
      // ---- INPUTCHOICE ----
      {"INPUTCHOICE",
       "an answer holding a blank is the label's value in double quotes; a default is taken as written, a caption "
       "or a value outside the list too; an empty list is accepted",
       "CARDS=1\nINPUTCHOICE=a,Kind,Big Beast,Big Beast|Spirit\nINPUTCHOICE=b,Back,Gold,Gold(#F1C40F)|Sea(#2E86C1)\n"
       "INPUTCHOICE=c,Kind,Cat,Beast|Spirit\nINPUTCHOICE=d,Kind,Beast,\nLOG=1,,<[a]> <[b]> <[c]> <[d]>\n",
       ClaimLogsLines({QStringLiteral("<\"Big Beast\"> <Gold> <Cat> <Beast>")})},
      {"INPUTCHOICE", "three parameters are a wrong directive and the script is not valid",
       "CARDS=1\nINPUTCHOICE=kind,Kind,Beast\n",
       [](const TClaimRun& r) {
         // The text is cut off after the first parameter of the form the message prints, so the
         // check holds whatever the rest of that form says.
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <INPUTCHOICE=label,"))) << r.Log();
         EXPECT_FALSE(r.built) << r.Log();
       }},
      {"INPUTCHOICE", "five parameters are a wrong directive too", "CARDS=1\nINPUTCHOICE=kind,Kind,Beast,A|B,C\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <INPUTCHOICE=label,"))) << r.Log();
         // The list A|B stands in its proper fourth place, so the extra C alone makes the script
         // invalid.
         EXPECT_FALSE(r.built) << r.Log();
       }},
  };
}

// The cut guides in red on a page of four cards of 4 cm with gaps of 1 cm at
// 20 dots per inch: the first card's left and top edges at pixel 7, its
// right and bottom edges at pixel 39.
const QString kSweep84Guides = QStringLiteral("CARDSIZE=4,4\nCARDS=4\nDPI=20\nGAP=1,1\nSAVEPAGES=p.png\n");

// Whether the page the run wrote is red at each point, or not.
std::function<void(const TClaimRun&)> Sweep84PageRed(const QList<QPoint>& red, const QList<QPoint>& notRed) {
  // The points are captured by copy, because the returned check runs long after this function and
  // its parameters are gone.
  return [red, notRed](const TClaimRun& r) {
    const QImage page = r.Picture(QStringLiteral("p_1.png"));
    // The test is fatal because the pixels are read next. SAVEPAGES=p.png writes its pages with a
    // number, the first as p_1.png.
    ASSERT_FALSE(page.isNull()) << r.Log();
    EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
    for (const QPoint& p : red) EXPECT_EQ(page.pixel(p) & 0xFFFFFF, 0xFF0000u) << p.x() << "," << p.y();
    // A point in this list may have any colour but pure red, so card borders, blends and bare
    // paper all pass.
    for (const QPoint& p : notRed) EXPECT_NE(page.pixel(p) & 0xFFFFFF, 0xFF0000u) << p.x() << "," << p.y();
  };
}

// Each script follows kSweep84Guides.
QList<TClaim> Sweep84GuideClaims() {
  // At 20 dots per inch 0.5 cm is 0.5 / 2.54 * 20, or about 4 pixels. An offset of 0.5 moves the
  // guides from 7 to 11 and from 39 to 35; one of -0.5 moves them to 3 and 43. With 1 guide there
  // are 2 * 1 + 1 = 3 lines, so 4 and 10, on both sides of 7, turn red, and the entry with 0
  // guides asks that the same two points stay clear.
  return {
      {"BORDER", "a guide offset moves each card's guides in toward the card; the vertical one left out is the same",
       "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,0.5\n",
       Sweep84PageRed({{11, 20}, {35, 20}, {20, 11}}, {{7, 20}, {39, 20}, {20, 7}})},
      {"BORDER", "a negative guide offset moves them out into the gap",
       "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,-0.5,0\n",
       Sweep84PageRed({{3, 20}, {43, 20}, {20, 7}}, {{7, 20}, {39, 20}})},
      {"BORDER", "the number of guides n draws each guide as 2n+1 lines as far apart as the guide thickness",
       "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,0,0,1,0,0,0.3\n", Sweep84PageRed({{4, 20}, {10, 20}}, {})},
      {"BORDER", "with 0 guides a guide is one line", "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,0,0,0,0,0,0.3\n",
       Sweep84PageRed({{7, 20}}, {{4, 20}, {10, 20}})},
      {"BORDER", "a negative number of guides draws none", "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,0,0,-1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimColourCount(r.Picture(QStringLiteral("p_1.png")), 0xFF0000), 0) << r.Log();
         // A page that was never written would count no red either, so its presence is checked as
         // well.
         EXPECT_FALSE(r.Picture(QStringLiteral("p_1.png")).isNull()) << r.Log();
       }},
      {"BORDER", "the MARK crop marks reach the block of cards without a gap offset",
       "BORDER=RECTANGLE,#0000FF,0.1,MARK,#FF0000,0.5\n", Sweep84PageRed({{3, 7}, {6, 7}}, {})},
      {"BORDER", "a gap offset draws the MARK crop marks back from the cards toward the paper's edge",
       "BORDER=RECTANGLE,#0000FF,0.1,MARK,#FF0000,0.5,0,0,0,0.2\n", Sweep84PageRed({{3, 7}}, {{6, 7}})},
      {"BORDER", "the size gives the arm length of the CROSS guides' crosses",
       "BORDER=RECTANGLE,#0000FF,0.1,CROSS,#FF0000,0.5\n", Sweep84PageRed({{10, 7}, {7, 10}}, {{20, 7}})},
      {"BORDER", "CROSS draws the crop marks in the margins too, besides its short crosses (arms of 0.2 cm here)",
       "BORDER=RECTANGLE,#0000FF,0.1,CROSS,#FF0000,0.2\n", Sweep84PageRed({{1, 7}, {7, 1}}, {{20, 7}, {10, 7}})},
      {"BORDER", "the lines across the page do not use the gap offset",
       "BORDER=RECTANGLE,#0000FF,0.1,SOLID,#FF0000,0.5,0,0,0,0.5\n", Sweep84PageRed({{1, 7}, {6, 7}, {7, 20}}, {})},
  };
}

// The TAGS schemas each played on one hand holding the whole deck of five
// cards, so that the rule holds in every sample or in none.
struct TSweep84Rule {
  // One value for each of the five cards, parted by |, as the TAG line deals them out to cards
  // 1-5.
  const char* values;
  const char* schema;
  // The share of sampled hands in which the rule holds. With the whole deck in hand it can only be
  // 0 or 100.
  double percent;
};

}  // namespace

TEST(Sweep8EClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep84Claims()), FreshScratchFolder(QStringLiteral("sweep8_4_claims")));
}

// BORDER's guides on the page SAVEPAGES writes.
TEST(Sweep8EClaims, BorderGuidesOnThePage) {
  // The points checked are pixels of a page laid out by kSweep84Guides, so a change to its card
  // size, gap or DPI moves all of them.
  CheckClaims(ClaimsAfter(kSweep84Guides, Sweep84GuideClaims()), FreshScratchFolder(QStringLiteral("sweep8_4_guides")));
}

// TAGS: = and + count the hand's cards whose value is one of the listed
// values (the listed values need not all be there); each = or + written reads
// one more digit per value; a schema that starts with no symbol never holds;
// $aab asks for a pair beside another value.
TEST(Sweep8EClaims, TagsRulesCountTheCardsHoldingAListedValue) {
  // The rule =23 lists two values and wants exactly two cards holding either: 2|2 passes and 2|3|3
  // has three. With +23 two or more will do: 2|2|2 passes and a single 2 does not. The second = in
  // ==1012 makes each value two digits long, 10 and 12, so 10|11 gives only one card. For $aab
  // five equal cards leave no other value for b, while 3|3|3|3|5 has one.
  const TSweep84Rule rules[] = {
      {"2|2|5|7|9", "=23", 100},      {"2|3|3|7|9", "=23", 0},      {"2|2|2|5|7", "+23", 100}, {"2|5|6|7|9", "+23", 0},
      {"10|12|5|7|9", "==1012", 100}, {"10|11|5|7|9", "==1012", 0}, {"3|3|3|3|3", "aa", 0},    {"3|3|3|3|3", "$aab", 0},
      {"3|3|3|3|5", "$aab", 100},     {"3|3|3|3|3", "$aa", 100},
  };
  TClaimTable table;
  for (const TSweep84Rule& rule : rules) {
    SCOPED_TRACE(std::string(rule.schema) + " on " + rule.values);
    // Both texts go into one arg() call, which fills %1 and %2 in a single pass. The check is
    // fatal because the deck is dereferenced below.
    ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=5\nDPI=20\nTAG=1-5,RANK,%1\nTAGS=RANK,%2\n")
                                .arg(QString::fromUtf8(rule.values), QString::fromUtf8(rule.schema)),
                            QStringLiteral("sweep8_4_tags")))
        << table.Log();
    const TSimInput in = SimInputFromDeck(*table.deck);
    TSimSettings settings;
    // Every hand holds the same five cards, so more samples would not change the result.
    settings.Samples = 20;
    // This has to equal CARDS in the script. A smaller hand would leave cards out, and the
    // percentages could then fall between 0 and 100.
    settings.HandSize = 5;
    settings.Seed = 7;
    // The script has one TAGS line, so the report must hold exactly one percentage. Comparing
    // doubles for equality works here because 0 and 100 are exact.
    EXPECT_EQ(CardSimulationReport(in, RunCardSimulation(in, settings), 20).RulePercent,
              std::vector<double>({rule.percent}));
  }
}

// COPYCARD under /RANGE=: a card whose source card is not built keeps what
// its own lines drew; built with its source, it takes the copy.
TEST(Sweep8EClaims, CopycardNeedsItsSourceBuilt) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_4_copycard"));
  // The source card is red and both targets are black, so the colour of a target tells whether it
  // was copied or kept its own drawing.
  const TClaimScript script = {QStringLiteral("deck"),
                               kClaimSmallCard + QStringLiteral("CARDS=3\nRECTANGLE=1,0,0,100%,100%,#C0392B\n"
                                                                "RECTANGLE=2-3,0,0,100%,100%,#000000\n"
                                                                "COPYCARD=2-3,1\n"),
                               {}};
  // Card 2 alone is built, so its source, card 1, has no picture in this run. Each run has its own
  // folder, which keeps the pictures of the other out of its results.
  const TClaimRun alone = RunClaimScript(script, work + QStringLiteral("/alone"),
                                         {QStringLiteral("/RANGE=2"), QStringLiteral("/CREATEPNG")});
  // A source that was not built is no failure of the run.
  EXPECT_EQ(alone.exitStatus, 0) << alone.Log();
  EXPECT_EQ(ClaimPixel(alone.Card(2), 0.5, 0.5) & 0xFFFFFF, kSweep84Black) << alone.Log();
  // The range names cards 1 and 3, so the source is built with the target although card 2 between
  // them is left out.
  const TClaimRun with = RunClaimScript(script, work + QStringLiteral("/with"),
                                        {QStringLiteral("/RANGE=1,3"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(ClaimPixel(with.Card(3), 0.5, 0.5) & 0xFFFFFF, kClaimRed) << with.Log();
}

// DRAW: starting frames place each drawn card on a frame of their own in
// place of pos x and pos y; U lays the cards face up with D written too; more
// cards than the deck holds draw all of them, a number of 0 none and no new
// deck; a deck name that no DECK gives takes nothing and says so on the
// table's status line.
TEST(Sweep8EClaims, DrawOnFramesAndWithTooFewCards) {
  TClaimTable table;
  // The DRAW line gives both a position, 600 by 100, and the mask f*, which matches two frames.
  // With two cards drawn there is one frame for each.
  ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=30\nDECK=1-4,pile,#C0392B,90\n"
                                         "<f1>=0,0,10%,10%\n<f2>=80%,80%,10%,10%\n"
                                         "DRAW=pile,,2,U,600,100,f*\n"),
                          QStringLiteral("sweep8_4_draw")))
      << table.Log();
  // The table has to be laid after the build and before its objects are read. It is the program's
  // one table, reached through ProgramTable(), so each laying in this test works on the same one.
  TClaimTable::LayTable(800, 600);
  QList<QPointF> centres;
  for (const auto& o : ProgramTable().Objects())
    if (o->Kind == TTableKind::Card) centres << o->Centre();
  // The two cards are compared by index below, so the number has to be certain first.
  ASSERT_EQ(centres.size(), 2) << table.Log();
  for (const QPointF& c : centres)
    EXPECT_FALSE(qAbs(c.x() - 600) < 2 && qAbs(c.y() - 100) < 2) << c.x() << "," << c.y();
  // Both cards on one frame would also be away from 600 by 100, so their centres must differ too.
  EXPECT_NE(centres[0], centres[1]);

  // The draws share one pile and run in order: both takes 1 of the 4 cards, none takes 0, and hand
  // asks for 9.
  ASSERT_TRUE(
      table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=4\nDPI=30\nDECK=1-4,pile,#C0392B,90\n"
                                 "DRAW=pile,both,1,du\nDRAW=pile,none,0\nDRAW=pile,hand,9\nDRAW=nopile,other,1\n"),
                  QStringLiteral("sweep8_4_draw")))
      << table.Log();
  TClaimTable::LayTable(800, 600);
  const TTableObject* hand = TClaimTable::Named(QStringLiteral("hand"));
  ASSERT_TRUE(hand) << table.Log();
  // One card had gone to both, so 4 - 1 = 3 were left, and the 9 asked for are cut to these.
  EXPECT_EQ(hand->Cards.size(), 3);
  const TTableObject* both = TClaimTable::Named(QStringLiteral("both"));
  ASSERT_TRUE(both) << table.Log();
  EXPECT_TRUE(both->FaceUp) << "with D and U, in any case, U holds";
  // A draw of 0 leaves no object under its name, not an empty deck. The draw from the unknown pile
  // must leave none either.
  EXPECT_EQ(TClaimTable::Named(QStringLiteral("none")), nullptr);
  EXPECT_EQ(TClaimTable::Named(QStringLiteral("other")), nullptr);
  EXPECT_EQ(ProgramTable().Status, QStringLiteral("Draw action not taken because deck nopile not found"));
  // The deck's name shows up only while the table is laid, so the log of the build must not hold
  // it.
  EXPECT_FALSE(table.Logged(QStringLiteral("nopile"))) << table.Log();
}

// PDFMODULE: a source that is not there, or a result that names the source,
// writes nothing and fails the run, the log naming why; a page of 0 or less
// is the first; a position or size written as a percentage is refused.
TEST(Sweep8EClaims, PdfmoduleWithoutItsSourceFailsTheRun) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_4_pdfmodule"));
  const QByteArray pages =
      ClaimFileBytes(plyvane::test::DataPath(QStringLiteral("../../docs/help/media/PDFMERGE-pages.pdf")));
  // The cases hand these bytes to the runs as pages.pdf. Without this check an unreadable file
  // would make the cases fail for a reason of their own.
  ASSERT_FALSE(pages.isEmpty());
  const struct {
    const char* call;
    const char* said;
  } cases[] = {
      {"[f]=PDFMODULE(out.pdf,none.pdf,1,0.2,0.2,1,0.5)", "Missing PDF file <none.pdf>"},
      {"[f]=PDFMODULE(pages.pdf,pages.pdf,1,0.2,0.2,1,0.5)", "is the script or a file it reads"},
  };
  // Each case gets a numbered folder, so a file written by one cannot be taken for the result of
  // the other.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    const TClaimRun run = RunClaimScript({QStringLiteral("deck"),
                                          kClaimSmallCard + QStringLiteral("CARDS=1\n%1\n").arg(QLatin1String(c.call)),
                                          {{QStringLiteral("pages.pdf"), pages}}},
                                         work + QStringLiteral("/%1").arg(++n), {QStringLiteral("/CREATEPNG")});
    EXPECT_EQ(run.exitStatus, 2) << run.Log();
    EXPECT_TRUE(run.Logged(QLatin1String(c.said))) << run.Log();
    // The first case aims at out.pdf, which must not appear. The second aims at its own source, so
    // there the proof is that the bytes of pages.pdf are unchanged, which the next check compares.
    EXPECT_FALSE(run.OtherFiles().contains(QStringLiteral("out.pdf"))) << run.Log();
    EXPECT_EQ(run.File(QStringLiteral("pages.pdf")), pages) << run.Log();
  }
  // A page of 0 or less is the first page.
  const TClaimRun first =
      RunClaimScript({QStringLiteral("deck"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\n[a]=PDFMODULE(form.pdf,pages.pdf,0,0.2,0.2,1,0.5)\n"
                                                       "[b]=PDFMODULE(form.pdf,pages.pdf,-3,0.2,1,1,0.5)\n"),
                      {{QStringLiteral("pages.pdf"), pages}}},
                     work + QStringLiteral("/first"), {QStringLiteral("/CREATEPNG")});
  // The pages 0 and -3 are taken without failing the run, unlike the two cases above.
  EXPECT_EQ(first.exitStatus, 0) << first.Log();
  const std::unique_ptr<Poppler::Document> form(
      Poppler::Document::loadFromData(first.File(QStringLiteral("form.pdf"))));
  ASSERT_TRUE(form) << first.Log();
  // Both calls name the same result file, and the result has two pages although the fields were
  // asked for on the first alone.
  ASSERT_EQ(form->numPages(), 2);
  // Poppler counts pages from 0 while the script counts from 1, so page(0) is the first. The
  // fields from page 0 and page -3 must both be there, and the second page must have none.
  EXPECT_EQ(form->page(0)->formFields().size(), 2u);
  EXPECT_TRUE(form->page(1)->formFields().empty());

  // A position or size written as a percentage is refused: that field is
  // left out, the other written.
  const TClaimRun percent =
      RunClaimScript({QStringLiteral("deck"),
                      kClaimSmallCard + QStringLiteral("CARDS=1\n[a]=PDFMODULE(form.pdf,pages.pdf,1,50%,0.2,1,0.5)\n"
                                                       "[b]=PDFMODULE(form.pdf,pages.pdf,1,0.2,1,1,0.5)\n"),
                      {{QStringLiteral("pages.pdf"), pages}}},
                     work + QStringLiteral("/percent"), {QStringLiteral("/CREATEPNG")});
  const std::unique_ptr<Poppler::Document> placed(
      Poppler::Document::loadFromData(percent.File(QStringLiteral("form.pdf"))));
  // The result has to be readable even though one of its two fields was refused.
  ASSERT_TRUE(placed) << percent.Log();
  EXPECT_TRUE(percent.Logged(QStringLiteral("Invalid number <50%>"))) << percent.Log();
  const auto fields = placed->page(0)->formFields();
  // Only [b] is left of the two calls. The check is fatal because the field is read by index next.
  ASSERT_EQ(fields.size(), 1u) << percent.Log();
  // Poppler gives a field's rectangle as fractions of the page, from 0 to 1, so this asks that the
  // remaining field start more than 5% in from the left edge.
  EXPECT_GT(fields[0]->rect().left(), 0.05);
}
