// What the pages of IMAGELIMIT, COPY, PAGETEXT, COOFRAME and FRAMEMOSAIC say
// that an eighth check of random pages read, checked against the program:
// each sentence is a small script, all built in one run of the program, whose
// log, cards and page pictures are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A square picture of `side` pixels at 300 dots per inch, as the bytes of a
// file of that format.
QByteArray Check8gTile(int side, const char* format) {
  QImage tile(side, side, QImage::Format_RGB32);
  tile.fill(kClaimBlue);
  tile.setDotsPerMeterX(11811);
  tile.setDotsPerMeterY(11811);
  return ClaimPictureBytes(tile, format);
}

// The leftmost and rightmost columns, and the top and bottom rows, of the
// pixels of that colour in a picture (all -1 when there is none).
QRect Check8gColourBounds(const QImage& image, QRgb colour) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == colour) bounds |= QRect(x, y, 1, 1);
  return bounds.isNull() ? QRect(QPoint(-1, -1), QPoint(-1, -1)) : bounds;
}

// A page of 10 x 12 cm at 100 dpi holding one card, with page texts in red
// DejaVu Sans of `points`, the lines given following it, and the page saved
// as page_1.png.
QString Check8gPage(int points, const QString& lines) {
  return QStringLiteral(
             "CARDS=1\nCARDSIZE=6,8.8\nDPI=100\nBORDER=NONE\nPAGE=10,12,PORTRAIT\nPAGEFONT=DejaVu Sans,%1,,#C0392B\n")
             .arg(points) +
         lines + QStringLiteral("SAVEPAGES=page.png\n");
}

// Each script follows kClaimSmallCard (39 pixels a side, a pixel being
// 0.0513 cm) unless it sets its own card up.
QList<TClaim> Check8gClaims() {
  // A pale grey square, #F5F5F5, within 3 of white, and a black one.
  const QString greyAndBlack = QStringLiteral(
      "CARDS=1\nRECTANGLE=1,0.2,0.2,0.3,0.3,#F5F5F5,#F5F5F5,0\nRECTANGLE=1,1,1,0.5,0.5,#000000,#000000,0\n");
  const QString limitLog = QStringLiteral("LOG=1,,%1 {PL} {PT} {PR} {PB}\n");
  const QString copyDeck = QStringLiteral("CARDS=2\nRECTANGLE=1-2,0,0,1,1,#C0392B,#C0392B,0\n");
  const QString pageTextCard = QStringLiteral("CARDS=1\nCARDSIZE=6,8.8\nDPI=30\nBORDER=NONE\nPAGE=10,12,PORTRAIT\n");
  return {
      // ---- IMAGELIMIT ----
      {"IMAGELIMIT",
       "a label holding a whole number is a threshold; an expression in braces, or a number past 2147483647, counts as "
       "0; a threshold past every distance counts every pixel as background",
       greyAndBlack + "[t]=3\nIMAGELIMIT=1,0,0,100%,100%,#FFFFFF,[t]\n" + limitLog.arg(QStringLiteral("label")) +
           "IMAGELIMIT=1,0,0,100%,100%,#FFFFFF,{1+2}\n" + limitLog.arg(QStringLiteral("braces")) +
           "IMAGELIMIT=1,0,0,100%,100%,#FFFFFF,2147483648\n" + limitLog.arg(QStringLiteral("past")) +
           "IMAGELIMIT=1,0,0,100%,100%,#FFFFFF,1000\nIF={PL}>{PR}\nLOG=1,,all background\nENDIF\n",
       // The grey square starts at pixel 4 (0.205 cm), the black one at 20.
       ClaimLogsLines({QStringLiteral("label 1.026 1.026 1.487 1.487"),
                       QStringLiteral("braces 0.205 0.205 1.487 1.487"), QStringLiteral("past 0.205 0.205 1.487 1.487"),
                       QStringLiteral("all background")})},
      {"IMAGELIMIT",
       "an empty range is every card; the area in % is of the card; the edges are those of the first and last "
       "pixels of content, from the card's corner",
       "CARDS=2\nRECTANGLE=1-2,0.5,0.5,0.5,0.5,#000000,#000000,0\nIMAGELIMIT=,0,0,50%,50%,#FFFFFF\n"
       "LOG=1-2,,c{§} {PL} {PT} {PR} {PB}\nIMAGELIMIT=1,1,1,1,1,#FFFFFF\n" +
           limitLog.arg(QStringLiteral("corner")),
       // The square covers pixels 10 to 20; the area from 1 cm holds only
       // its last column and row.
       ClaimLogsLines({QStringLiteral("c1 0.513 0.513 1.026 1.026"), QStringLiteral("c2 0.513 0.513 1.026 1.026"),
                       QStringLiteral("corner 1.026 1.026 1.026 1.026")})},
      {"IMAGELIMIT", "a width or a height written as 0 is warned of",
       "CARDS=1\nIMAGELIMIT=1,0,0,0,1,#FFFFFF\nIMAGELIMIT=1,0,0,1,0,#FFFFFF\n",
       ClaimLogsParts(
           {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})},
      // ---- COPY ----
      {"COPY", "the place is written whole or left out whole: the place without its sizes refuses the line",
       copyDeck + "COPY=1,0,0,1,1,1,1\nCOPY=2,0,0,1,1,1,1,1\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("COPY: 7 parameters, only 5/9/10/11 are accepted"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("COPY: 8 parameters, only 5/9/10/11 are accepted"))) << r.Log();
       }},
      {"COPY", "the place left out is the box itself: the card is unchanged", copyDeck + "COPY=1,0,0,1,1\n",
       ClaimCardsAlike({{1, 2}}, {})},
      {"COPY", "an angle that is empty or a word is refused",
       copyDeck + "COPY=1,0,0,1,1,1,1,1,1,\nCOPY=1,0,0,1,1,1,1,1,1,x\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>"), QStringLiteral("Invalid expression <x>")})},
      // ---- PAGETEXT ----
      {"PAGETEXT", "what of the text lies outside its box is cut off, across and down",
       Check8gPage(30, QStringLiteral("PAGETEXT=2,5,1,1.6,,\"WWWWWWWW\"\n")) +
           QStringLiteral("PAGEFONT=DejaVu Sans,60,,#2E86C1\nPAGETEXT=2,8,6,0.5,,\"█\"\n"),
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         // The first box runs from pixel 78.7 to 118.1 across, the second
         // from 315 to 334.6 down.
         const QRect across = Check8gColourBounds(page, kClaimRed);
         EXPECT_GE(across.left(), 78) << r.Log();
         EXPECT_LE(across.right(), 118) << r.Log();
         EXPECT_GT(across.width(), 30) << r.Log();
         const QRect down = Check8gColourBounds(page, kClaimBlue);
         EXPECT_GE(down.top(), 314) << r.Log();
         EXPECT_LE(down.bottom(), 335) << r.Log();
         EXPECT_GT(down.height(), 15) << r.Log();
       }},
      {"PAGETEXT", "an angle in braces reads as 0",
       Check8gPage(30, QStringLiteral("PAGETEXT=0,0,10,2.54,,\"Ab\",{45}\nPAGETEXT=0,5.08,10,2.54,,\"Ab\"\n")),
       [](const TClaimRun& r) {
         // The two boxes lie 200 pixels apart, each 100 pixels high.
         const QImage page = r.Picture(QStringLiteral("page_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         const QImage braced = ClaimInkCut(page, QRect(0, 0, page.width(), 150));
         EXPECT_FALSE(braced.isNull()) << r.Log();
         EXPECT_EQ(braced, ClaimInkCut(page, QRect(0, 200, page.width(), 150))) << r.Log();
       }},
      {"PAGETEXT", "the text is written on the pages, not on the cards",
       pageTextCard + "PAGEFONT=DejaVu Sans,60,,#C0392B\nPAGETEXT=0,0,100%,100%,,\"█\"\nSAVEPAGES=page.png\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Picture(QStringLiteral("page_1.png")), kClaimRed), 0) << r.Log();
       }},
      {"PAGETEXT", "the text left out refuses the line", pageTextCard + "PAGETEXT=2,5,6,1.6,\n",
       ClaimLogsParts({QStringLiteral("PAGETEXT: missing text (parameter 6)")})},
      // ---- COOFRAME ----
      {"COOFRAME", "of the frames a pattern matches, the one defined first is given, not the first by name",
       "CARDS=1\n<zb>=1,1,1,1\n<za>=0,0,1,1\n[a]=COOFRAME(z*)\nLOG=1,,\"first [a]\"\n",
       ClaimLogsLines({QStringLiteral("first 1,1,1,1")})},
      {"COOFRAME", "a frame defined below the line is not yet known",
       "CARDS=1\n[a]=COOFRAME(later)\nLOG=1,,\"later [a]\"\n<later>=1,1,1,1\n",
       ClaimLogsLines({QStringLiteral("later -10,-10,-10,-10")})},
      {"COOFRAME", "sizes in % place the rectangle as the frame reference does",
       "CARDS=2\n<half>=0,0,100%,50%\nRECTANGLE=1,COOFRAME(half,CC,50%,50%),#C0392B,#C0392B,0\n"
       "RECTANGLE=2,<half,CC,50%,50%>,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         ClaimCardsAlike({{1, 2}}, {})(r);
         ClaimCardPixels({{1, 50, 12, kClaimRed}, {1, 10, 12, kClaimWhite}, {1, 50, 70, kClaimWhite}})(r);
       }},
      // ---- FRAMEMOSAIC ----
      {"FRAMEMOSAIC",
       "with a pattern, S takes only the subfolders whose names match it; the pattern is read in either case",
       "CARDS=1\n[p]=FRAMEMOSAIC(art/*.PNG,0,0,6,6,1,S)\n[s]=FRAMEMOSAIC(art,0,0,6,6,1,S)\n"
       "[pc]=FRAMECOUNT(p*)\n[sc]=FRAMECOUNT(s*)\nLOG=1,,counts [pc] [sc]\n",
       ClaimLogsLines({QStringLiteral("counts 2 3")}),
       {{QStringLiteral("art/a.png"), Check8gTile(30, "PNG")},
        {QStringLiteral("art/sub/b.png"), Check8gTile(30, "PNG")},
        {QStringLiteral("art/more.png/c.png"), Check8gTile(30, "PNG")}}},
      {"FRAMEMOSAIC",
       "BMP, PNG and JPEG files are taken, GIF and SVG files are not",
       "CARDS=1\n[t]=FRAMEMOSAIC(art,0,0,6,6)\n[tc]=FRAMECOUNT(t*)\nLOG=1,,count [tc]\n",
       ClaimLogsLines({QStringLiteral("count 4")}),
       {{QStringLiteral("art/a.bmp"), Check8gTile(30, "BMP")},
        {QStringLiteral("art/b.png"), Check8gTile(30, "PNG")},
        {QStringLiteral("art/c.jpg"), Check8gTile(30, "JPG")},
        {QStringLiteral("art/d.JPEG"), Check8gTile(30, "JPG")},
        {QStringLiteral("art/e.gif"), Check8gTile(30, "PNG")},
        {QStringLiteral("art/f.svg"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/star.svg")))}}},
      {"FRAMEMOSAIC",
       "a picture's size is rounded to whole pixels of the card, after the zoom",
       "CARDS=1\n[t]=FRAMEMOSAIC(art,0,0,6,6)\n[u]=FRAMEMOSAIC(art,0,0,6,6,1,,50)\n[a]=COOFRAME(t1)\n[b]=COOFRAME(u1)\n"
       "LOG=1,,\"sizes [a] / [b]\"\n",
       // 40 pixels at 300 dpi are 6.67 pixels at 50 dpi, 3.33 at half size.
       ClaimLogsLines({QStringLiteral("sizes 0,0,0.3556,0.3556 / 0,0,0.1524,0.1524")}),
       {{QStringLiteral("art/a.png"), Check8gTile(40, "PNG")}}},
      {"FRAMEMOSAIC",
       "an empty page or 1.5 is 1, a page below 0 gives no frames; an empty zoom is 100",
       "CARDS=1\n[e]=FRAMEMOSAIC(art,0,0,6,6,)\n[f]=FRAMEMOSAIC(art,0,0,6,6,1.5)\n[n]=FRAMEMOSAIC(art,0,0,6,6,-1)\n"
       "[z]=FRAMEMOSAIC(art,0,0,6,6,1,,)\n[ec]=FRAMECOUNT(e*)\n[fc]=FRAMECOUNT(f*)\n[nc]=FRAMECOUNT(n*)\n"
       "[z1]=COOFRAME(z1)\nLOG=1,,\"counts [ec] [fc] [nc] / [z1]\"\n",
       ClaimLogsLines({QStringLiteral("counts 1 1 0 / 0,0,0.508,0.508")}),
       {{QStringLiteral("art/a.png"), Check8gTile(60, "PNG")}}},
  };
}

}  // namespace

TEST(Check8GClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check8gClaims()), FreshScratchFolder(QStringLiteral("check8g_claims")));
}
