// What the pages of eight directives and functions, from FRAMECLOCK to ZOOM,
// that a fifth check of forty random pages read say beyond their examples,
// checked against the program: each sentence is a small script, all built in
// one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A white picture of 20 pixels a side whose left 30% is black.
QByteArray Check5bLeftBlack() {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).fillRect(0, 0, 6, 20, Qt::black);
  return ClaimPngBytes(image);
}

// The cards of the help pages' examples, as a file beside a script.
TClaimFiles Check5bCards() {
  return {{QStringLiteral("media/cards.csv"),
           "Name,Kind,Cost\nEmber Fox,Beast,2\nTide Wisp,Spirit,1\n"
           "Stone Warden,Golem,4\nGlade Stag,Beast,3\n"}};
}

// Whether card 1 holds dark ink at the point (in %) and none at the others.
std::function<void(const TClaimRun&)> Check5bInkAt(double x, double y, const QList<QPointF>& blank) {
  return [x, y, blank](const TClaimRun& r) {
    const QImage card = r.Card(1);
    ASSERT_FALSE(card.isNull()) << r.Log();
    EXPECT_LT(qGray(ClaimPixel(card, x / 100, y / 100)), 128) << r.Log();
    for (const QPointF& p : blank)
      EXPECT_EQ(ClaimPixel(card, p.x() / 100, p.y() / 100) & 0xFFFFFF, kClaimWhite) << r.Log();
  };
}

// Each script follows kClaimSmallCard; frame coordinates are logged as
// COOFRAME writes them.
QList<TClaim> Check5bClaims() {
  return {
      // ---- FRAMECLOCK ----
      // Four positions on an arc from 0 to 180 degrees: those at 90, 180
      // and the top (360) are made, named 2, 3 and 1.
      {"FRAMECLOCK",
       "on an arc from the top the angle label begins with frame 2's angle and ends with the top frame's, 360",
       "CARDS=3\n[d]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,180)\n[d1]=COOFRAME(d1)\n[d2]=COOFRAME(d2)\n"
       "LOG=1,,\"frames [d1] / [d2]\"\nLOG=1-3,,angle {§} [d_ANG]\n",
       ClaimLogsLines({QStringLiteral("frames 1.5,-0.5,1,1 / 3.5,1.5,1,1"), QStringLiteral("angle 1 90"),
                       QStringLiteral("angle 2 180"), QStringLiteral("angle 3 360")})},
      {"FRAMECLOCK", "the zoom sizes each frame in percent, about its point; other flags than ILRSP are refused",
       "CARDS=1\n[s]=FRAMECLOCK(0,0,4,4,1,1,4,0,50)\n[s1]=COOFRAME(s1)\nLOG=1,,\"zoom [s1]\"\n",
       ClaimLogsLines({QStringLiteral("zoom 3.75,1.75,0.5,0.5")})},
      {"FRAMECLOCK", "other flags than ILRSP are refused: the deck is not valid",
       "CARDS=1\n[q]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,0,Q)\n",
       ClaimLabelsRefused({QStringLiteral("Invalid FRAMECLOCK flags <Q>, only I/L/R/S/P are accepted")})},
      // A circle of 4 cm across centred on 2,2, four positions, factor 1:
      // frame 1 a quarter turn from the top, frame 4 at the top.
      {"FRAMECLOCK",
       "L runs from the centre to the ellipse scaled by the factor, R from there to the centre, I by k / number of "
       "the way",
       "CARDS=1\n[l]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,1,L)\n[r]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,1,R)\n"
       "[i]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,0,360,1,I)\n[l1]=COOFRAME(l1)\n[l4]=COOFRAME(l4)\n[r1]=COOFRAME(r1)\n"
       "[r4]=COOFRAME(r4)\n[i1]=COOFRAME(i1)\n[i4]=COOFRAME(i4)\n"
       "LOG=1,,\"L [l1] / [l4]\"\nLOG=1,,\"R [r1] / [r4]\"\nLOG=1,,\"I [i1] / [i4]\"\n",
       ClaimLogsLines({QStringLiteral("L 1.5,1.5,1,1 / 1.5,-0.5,1,1"), QStringLiteral("R 3.5,1.5,1,1 / 1.5,1.5,1,1"),
                       QStringLiteral("I 2,1.5,1,1 / 1.5,-0.5,1,1")})},
      // Fixed radius 1, rolling radius 1, pen 0.5 (S); fixed 2 (P): the
      // first of four points a quarter of the way round.
      {"FRAMECLOCK",
       "with S or P start and end are the radii of the fixed and the rolling circle and the factor the pen's "
       "distance; a factor of 0 gives a circle; width and height only place the centre",
       "CARDS=1\n[s]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,1,1,0.5,S)\n[p]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,2,1,0.5,P)\n"
       "[z]=FRAMECLOCK(0,0,4,4,1,1,4,0,100,1,1,0,S)\n[w]=FRAMECLOCK(0,0,8,8,1,1,4,0,100,1,1,0.5,S)\n"
       "[s1]=COOFRAME(s1)\n[p1]=COOFRAME(p1)\n[z1]=COOFRAME(z1)\n[w1]=COOFRAME(w1)\n"
       "LOG=1,,\"S [s1] P [p1] Z [z1] W [w1]\"\n",
       ClaimLogsLines({QStringLiteral("S 2,3.5,1,1 P 1.5,2,1,1 Z 1.5,3.5,1,1 W 4,5.5,1,1")})},
      // ---- FRAMEHEX ----
      // With M a hex size of 1 is the distance between opposite sides: the
      // inner frame is 1 wide, while the hexagon's top side spans only
      // 0.29 to 0.87, so the square's corners lie outside the hexagon.
      {"FRAMEHEX", "the inner frame is the square as wide as the distance between two opposite sides",
       "CARDS=1\n[h]=FRAMEHEX(0,0,6,6,1,NIM)\n[h1]=COOFRAME(h1)\nLOG=1,,\"inner [h1]\"\n",
       ClaimLogsLines({QStringLiteral("inner 0.0773502691896258,0,1,1")})},
      // A hex size of 1 on an area 6 by 6: three columns of three hexes.
      {"FRAMEHEX",
       "F takes the number of hexes in a column; S shifts the first column; A makes rows shifted right; X rows "
       "touching at corners; the zoom sizes each frame",
       "CARDS=1\n[f]=FRAMEHEX(0,0,6,6,3,C_F)\n[fc]=FRAMECOUNT(f*)\n[f1]=FRAMECOUNT(f1_*)\n"
       "[s]=FRAMEHEX(0,0,6,6,1,C_S)\n[s1]=COOFRAME(s1_1)\n[s2]=COOFRAME(s2_1)\n"
       "[a]=FRAMEHEX(0,0,6,6,1,C_A)\n[a2]=COOFRAME(a1_2)\n[x]=FRAMEHEX(0,0,6,6,1,C_X)\n[x2]=COOFRAME(x2_1)\n"
       "[x3]=COOFRAME(x1_2)\n[z]=FRAMEHEX(0,0,6,6,1,N,50)\n[z1]=COOFRAME(z1)\n"
       "LOG=1,,F [fc] [f1]\nLOG=1,,\"S [s1] / [s2]\"\nLOG=1,,\"A [a2]\"\nLOG=1,,\"X [x2] / [x3]\"\n"
       "LOG=1,,\"Z [z1]\"\n",
       ClaimLogsLines({QStringLiteral("F 9 3"),
                       QStringLiteral("S 0,0.732050807568877,2,2 / 1.5,-0.133974596215561,2,2"),
                       QStringLiteral("A 0.866025403784439,1.36602540378444,2,2"),
                       QStringLiteral("X 2,-0.133974596215561,2,2 / 1,1.59807621135332,2,2"),
                       QStringLiteral("Z 0.5,0.366025403784439,1,1")})},
      {"FRAMEHEX", "E names the frames spreadsheet style; other flags are refused",
       "CARDS=1\n[e]=FRAMEHEX(0,0,6,6,1,E)\n[eb]=FRAMECOUNT(eB2)\nLOG=1,,E [eb]\n",
       ClaimLogsLines({QStringLiteral("E 1")})},
      {"FRAMEHEX", "other flags are refused: the deck is not valid", "CARDS=1\n[q]=FRAMEHEX(0,0,6,6,1,NQ)\n",
       ClaimLabelsRefused(
           {QStringLiteral("Invalid FRAMEHEX flags <NQ>, only L/N/P/C/2/E/O/I/./-/_/X/S/A/M/F/T are accepted")})},
      // ---- FRAMEIMAGE ----
      // Four frames 0.5 wide over a picture whose left 30% is black: the
      // first frame is all black, the second a fifth.
      {"FRAMEIMAGE",
       "a frame is kept when the share given (50% left out) has the colour; the level lets near colours count",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,2,25%%,100%%)\n[a]=FRAMEIMAGE(g,\"left.png\",#000000)\n"
       "[b]=FRAMEIMAGE(g,\"left.png\",#000000,0,20)\n[c]=FRAMEIMAGE(g,\"left.png\",#101010)\n"
       "[d]=FRAMEIMAGE(g,\"left.png\",#101010,30)\n"
       "[na]=FRAMECOUNT(a)\n[nb]=FRAMECOUNT(b)\n[nc]=FRAMECOUNT(c)\n[nd]=FRAMECOUNT(d)\n"
       "LOG=1,,kept [na] [nb] [nc] [nd]\n",
       ClaimLogsLines({QStringLiteral("kept 1 2 0 1")}),
       {{QStringLiteral("left.png"), Check5bLeftBlack()}}},
      // ---- GROUP ----
      {"GROUP", "negative whole numbers sort by value too", "CARDS=3\n[g]=GROUP(2|10|-3)\nLOG=1-3,,Card {§}: [g]\n",
       ClaimLogsLines({QStringLiteral("Card 1: -3"), QStringLiteral("Card 2: 2"), QStringLiteral("Card 3: 10")})},
      // ---- INPUTNUMBER ----
      {"INPUTNUMBER", "from the command line a default outside the minimum and maximum is given as written",
       "CARDS=1\nINPUTNUMBER=n,Count,9,1,4\nLOG=1,,n [n]\n", ClaimLogsLines({QStringLiteral("n 9")})},
      // ---- LINERECT ----
      {"LINERECT", "left out, the colour is black, the thickness 1 pixel and the flag D: the diagonal alone",
       "CARDS=1\nLINERECT=1,0,0,100%,100%\n", Check5bInkAt(50, 50, {{85, 15}, {15, 85}, {50, 5}, {5, 50}})},
      {"LINERECT", "a pattern is read in either letter case; another letter leaves the line out",
       "CARDS=2\nLINERECT=1,0,0,100%,100%,#C0392B,10%,ds,,,H\nLINERECT=2,0,0,100%,100%,#C0392B,10%,dx,,,H\n",
       [](const TClaimRun& r) {
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_LT(ClaimColourCount(r.Card(1), kClaimRed), 39 * 4) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid pattern <dx>, only O/D/S are accepted"))) << r.Log();
       }},
      {"LINERECT", "the pattern's length unit left out is the thickness",
       "CARDS=3\nLINERECT=1,0,0,100%,100%,#C0392B,10%,DS,,,H\nLINERECT=2,0,0,100%,100%,#C0392B,10%,DS,,,H,45,45,10%\n"
       "LINERECT=3,0,0,100%,100%,#C0392B,10%,DS,,,H,45,45,25%\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
         EXPECT_NE(r.Card(1), r.Card(3)) << r.Log();
       }},
      // ---- LINKSORT ----
      {"LINKSORT", "the field may be quoted and in any case, the flags in either case and with blanks",
       "LINKSORT=\"cost\",d n\nLINK=media/cards.csv\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Stone Warden"), QStringLiteral("Card 4: Tide Wisp")}), Check5bCards()},
      {"LINKSORT", "it acts on the LINK lines that follow it: after the LINK line the rows keep their order",
       "LINK=media/cards.csv\nLINKSORT=Name,D\nLOG=1-{(Name)},,Card {§}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Ember Fox"), QStringLiteral("Card 4: Glade Stag")}), Check5bCards()},
      // ---- ZOOM ----
      {"ZOOM", "a width so ignored leaves the height its own scale", "CARDS=1\nZOOM=0,50\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.Card(1).size(), QSize(39, 20)) << r.Log(); }},
  };
}

}  // namespace

TEST(Check5bClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check5b_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check5bClaims()), work);
}
