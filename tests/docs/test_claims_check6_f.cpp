// What the pages of MANDALA, LINE, FRAMEDISK, COUNTER, COOFRAMES and HTMLFILE
// say, checked against the program by a sixth check of random pages. Where a
// sentence misled (a counter line without a step or a limit, a two-letter
// counter name, a MANDALA line ending with a min width or a min length, fewer
// than 2 symmetry turns, a gradient behind an HTML file) the page now says
// what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Whether card 1 and card 2 are drawn alike.
void Check6fCardsAlike(const TClaimRun& r) {
  ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
  EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6fClaims() {
  const QString ornament = QStringLiteral("CARDS=1\nSEED=7\nMANDALA=1,0,0,2,2,8,16,32,");
  // A card twice as tall as wide: a % of the card width is half the % of
  // its height.
  const QString tall = QStringLiteral("CARDSIZE=2,4\nCARDS=2\n");
  return {
      // ---- COUNTER ----
      {"COUNTER", "a line without a step keeps the step the counter had",
       "CARDS=1\nCOUNTER=1,B,10,5\nCOUNTER=1,B,1\nLOG=1,,b {B} {B} {B}\n",
       ClaimLogsLines({QStringLiteral("b 1 6 11")})},
      {"COUNTER",
       "a line without a limit keeps the limit, and the counter goes back to the value of the line that gave it",
       "CARDS=1\nCOUNTER=1,C,1,1,3\nCOUNTER=1,C,10\nLOG=1,,c {C} {C} {C} {C}\n",
       ClaimLogsLines({QStringLiteral("c 10 1 2 1")})},
      {"COUNTER", "two letters set the decimal counter of the first letter",
       "CARDS=1\nCOUNTER=1,AB,2.5,0.5\nLOG=1,,ab {AA} {AA}\n", ClaimLogsLines({QStringLiteral("ab 2.5 3")})},
      {"COUNTER", "a negative step goes back when it brings the counter to the limit or past it",
       "CARDS=1\nCOUNTER=1,C,5,-1,2\nCOUNTER=1,D,5,-2,2\nLOG=1,,c {C} {C} {C} {C}\nLOG=1,,d {D} {D} {D}\n",
       ClaimLogsLines({QStringLiteral("c 5 4 3 5"), QStringLiteral("d 5 3 5")})},
      {"COUNTER", "without a limit a counter goes on down, and up to 2147483647, where it stops with one warning",
       "CARDS=1\nCOUNTER=1,B,3,-2\nLOG=1,,b {B} {B} {B}\nCOUNTER=1,C,2147483646,1\nLOG=1,,c {C} {C} {C}\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("b 3 1 -1"))) << r.Log();
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("c 2147483646 2147483647 2147483647"))) << r.Log();
         const QStringList warned = r.log.filter(QStringLiteral("stops at its largest value"));
         ASSERT_EQ(warned.size(), 1) << r.Log();
         EXPECT_TRUE(warned[0].contains(QStringLiteral(":8: warning: counter C stops at its largest value 2147483647")))
             << r.Log();
       }},
      {"COUNTER", "each reading in an expression gives the next value, {E*2} too",
       "CARDS=1\nCOUNTER=1,E,1,1\nLOG=1,,e {E+E} {E*2}\n", ClaimLogsLines({QStringLiteral("e 3 6")})},
      {"COUNTER", "an empty range sets the counter on every card", "CARDS=2\nCOUNTER=,F,4\nLOG=1-2,,f{§} {F}\n",
       ClaimLogsLines({QStringLiteral("f1 4"), QStringLiteral("f2 4")})},
      {"COUNTER", "a letter past J is refused", "CARDS=1\nCOUNTER=1,K,1\n",
       ClaimLogsParts({QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ")})},
      // ---- MANDALA ----
      {"MANDALA", "a line that ends with min width or with min length is refused",
       ornament + "0.02\nMANDALA=1,0,0,2,2,8,16,32,0.02,0.04,0.2\n",
       ClaimLogsParts({QStringLiteral("MANDALA: 9 parameters, only 5/6/7/8/10/12/13/14/15/16 are accepted"),
                       QStringLiteral("MANDALA: 11 parameters, only 5/6/7/8/10/12/13/14/15/16 are accepted")})},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "a gradient as the background is painted across the box",
       "CARDS=1\nHTMLFILE=1,x.html,0,0,100%,100%,#FF0000#0000FF@0\n",
       [](const TClaimRun& r) {
         const QRgb left = ClaimPixel(r.Card(1), 0.05, 0.8), right = ClaimPixel(r.Card(1), 0.95, 0.8);
         for (const QRgb c : {left, right}) {
           EXPECT_EQ(qGreen(c), 0) << std::hex << c << r.Log();
           EXPECT_GT(qRed(c) + qBlue(c), 200) << std::hex << c << r.Log();
         }
         EXPECT_GT(std::abs(qRed(left) - qRed(right)), 150) << r.Log();
       },
       {{QStringLiteral("x.html"), QByteArrayLiteral("<p>.</p>")}}},
      // ---- COOFRAMES ----
      {"COOFRAMES", "the frames a pattern matches are numbered in the order they were made",
       "CARDS=1\n<b1>=1,1,1,1\n<a1>=0,0,1,1\nLOG=1,,\"first COOFRAMES(1,*)\"\nLOG=1,,\"second COOFRAMES(2,*)\"\n",
       ClaimLogsLines({QStringLiteral("first 1,1,1,1"), QStringLiteral("second 0,0,1,1")})},
      // ---- FRAMEDISK ----
      {"FRAMEDISK", "O written picks as the default does; the picked frames carry the label's name",
       "CARDS=1\n[g]=FRAMEBOX(0,0,5,5,1,1,C_)\n[d]=FRAMEDISK(g3_3,g3_2)\n[o]=FRAMEDISK(g3_3,g3_2,O)\n"
       "[dc]=FRAMECOUNT(d)\n[oc]=FRAMECOUNT(o)\n[d1]=FRAMECOUNT(d1)\nLOG=1,,disk [dc] [oc] [d1]\n",
       // Radius 1: the centre and its four neighbours; the corners lie 1.41 away.
       ClaimLogsLines({QStringLiteral("disk 5 5 0")})},
      // ---- LINE ----
      {"LINE", "a colour name; a thickness in % of the card width",
       tall + "LINE=1,0,50%,100%,50%,red,10%\nLINE=2,0,50%,100%,50%,#FF0000,0.2\n",
       [](const TClaimRun& r) {
         Check6fCardsAlike(r);
         EXPECT_GT(ClaimColourCount(r.Card(1), 0xFF0000), 39 * 3) << r.Log();
       }},
      {"LINE", "arrow sizes and the pattern's distance in % of the card width",
       tall + "LINE=1,10%,50%,90%,50%,#C0392B,5%,DS,25%,25%,30,30,5%\n"
              "LINE=2,10%,50%,90%,50%,#C0392B,0.1,DS,0.5,0.5,30,30,0.1\n",
       Check6fCardsAlike},
  };
}

// An ornament of 3 ornaments and 8 curves with that many symmetry turns at
// most, seeded alike.
QString Check6fMandala(int turns) {
  return kClaimSmallCard + QStringLiteral("CARDS=1\nSEED=7\nMANDALA=1,0,0,2,2,3,%1,8\n").arg(turns);
}

QList<TClaimGroup> Check6fGroups() {
  return {
      {"MANDALA",
       "each ornament has at least 2 symmetry turns: 0 and 1 draw as 2, 3 draws another ornament",
       {Check6fMandala(2), Check6fMandala(1), Check6fMandala(0), Check6fMandala(3)},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[1].Card(1), r[0].Card(1)) << r[1].Log();
         EXPECT_EQ(r[2].Card(1), r[0].Card(1)) << r[2].Log();
         EXPECT_NE(r[3].Card(1), r[0].Card(1)) << r[3].Log();
       }},
  };
}

}  // namespace

TEST(Check6FClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6fClaims()), FreshScratchFolder(QStringLiteral("check6f_claims")));
  CheckClaimGroups(Check6fGroups(), FreshScratchFolder(QStringLiteral("check6f_groups")));
}
