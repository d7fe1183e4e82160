// What the pages of GAP, FOR and DEPTH say, checked against the program by a
// ninth check of random pages. Where the words read wider than the program
// (guides in the gaps with the line switch OFF, a refused FOR inside another
// loop, the question of a long loop, a word for the depth) the page now says
// what the program does.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A sheet of four blue cards of 2 cm laid out two by two on a 7 cm page with
// margins of 1 cm and the gaps of the GAP line given, saved as a picture.
QString Check93GapSheet(const QString& gap) {
  return kClaimSmallCard + QStringLiteral(
                               "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#2E86C1,#2E86C1,0\nPAGE=7,7,PORTRAIT\n"
                               "MARGINS=1,1,1,1\n%1\nSAVEPAGES=sheet.png\n")
                               .arg(gap);
}

int Check93GuideInk(const TClaimRun& r) {
  return ClaimColourCount(r.Picture(QStringLiteral("sheet_1.png")), kClaimRed);
}

QList<TClaimGroup> Check93Groups() {
  return {
      {"GAP",
       "with the line switch OFF the gaps get no guide whatever the style, colour and size, with the fill switch ON "
       "too; ON draws the crosses",
       {Check93GapSheet(QStringLiteral("GAP=0.5,0.5,OFF,OFF,CROSS,#C0392B,0.3")),
        Check93GapSheet(QStringLiteral("GAP=0.5,0.5,OFF,ON,CROSS,#C0392B,0.3")),
        Check93GapSheet(QStringLiteral("GAP=0.5,0.5,ON,OFF,CROSS,#C0392B,0.3"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Picture(QStringLiteral("sheet_1.png")).isNull()) << r[0].Log();
         EXPECT_EQ(Check93GuideInk(r[0]), 0) << r[0].Log();
         EXPECT_EQ(Check93GuideInk(r[1]), 0) << r[1].Log();
         EXPECT_GT(Check93GuideInk(r[2]), 0) << r[2].Log();
       }},
  };
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check93Claims() {
  return {
      // ---- FOR ----
      {"FOR",
       "a refused FOR inside another loop: its NEXT steps the outer loop, the lines after it run once after the "
       "outer loop has ended",
       "CARDS=1\nFOR=A,1,3\nFOR=K,1,3\nLOG=1,,in {A}\nNEXT\nLOG=1,,mid {A}\nNEXT\nLOG=1,,end {A}\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid counter <K>, valid counters are ABCDEFGHIJ")})(r);
         ClaimLogsLines({QStringLiteral("in 1"), QStringLiteral("in 2"), QStringLiteral("in 3"),
                         QStringLiteral("mid 4"), QStringLiteral("end 4")})(r);
         EXPECT_EQ(r.log.filter(QStringLiteral("mid ")).size(), 1) << r.Log();
       }},
      {"FOR",
       "without the window a loop that would go back more than 10000 times ends after its 10001st round; a loop "
       "that holds another loop never asks",
       "CARDS=1\nFOR=A,1,20000\nNEXT\nLOG=1,,alone {A}\nFOR=B,1,20000\nFOR=C,1,1\nNEXT\nNEXT\nLOG=1,,outer {B}\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("infinite FOR..NEXT loop")})(r);
         ClaimLogsLines({QStringLiteral("alone 10001"), QStringLiteral("outer 20001")})(r);
       }},
      {"FOR",
       "a loop runs from its start to its end, also when the end is the largest or smallest whole number a counter "
       "holds",
       "CARDS=1\nFOR=A,2147483646,2147483647\nNEXT\nLOG=1,,up {A}\nFOR=B,-2147483647,-2147483648,-1\nNEXT\n"
       "LOG=1,,down {B}\nFOR=C,2147483640,2147483647,5\nNEXT\nLOG=1,,five {C}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("up 2147483647"), QStringLiteral("down -2147483648"),
                         QStringLiteral("five 2147483647")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("infinite FOR..NEXT loop"))) << r.Log();
       }},
      // ---- DEPTH ----
      {"DEPTH", "a word keeps 24 bits; one with a letter an expression cannot hold is refused with Invalid expression",
       "CARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#1F618D#F4D03F#C0392B#27AE60@45\nDEPTH=1,deep\nDEPTH=2,ten\n"
       "DEPTH=3,4\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid expression <ten>")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("<deep>"))) << r.Log();
         ASSERT_FALSE(r.Card(4).isNull()) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(4)) << r.Log();
         EXPECT_EQ(r.Card(2), r.Card(4)) << r.Log();
         EXPECT_NE(r.Card(3), r.Card(4)) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check9DClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check9_3_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check93Claims()), work + QStringLiteral("/one"));
  CheckClaimGroups(Check93Groups(), work + QStringLiteral("/groups"));
}

// The words the claims above hold the pages to.
TEST(Check9DClaims, PagesSayWhatTheProgramDoes) {
  const THelpPage gap = ClaimHelpPage(QStringLiteral("GAP"));
  EXPECT_TRUE(gap.Section(QStringLiteral("Parameters")).contains(QStringLiteral("`OFF` draws no guide in the gaps")));
  EXPECT_TRUE(gap.Section(QStringLiteral("Parameters")).contains(QStringLiteral("with `line` `OFF` it draws nothing")));
  EXPECT_FALSE(gap.Section(QStringLiteral("Examples")).contains(QStringLiteral("gaps and grey cutting crosses")));
  const THelpPage loop = ClaimHelpPage(QStringLiteral("FOR"));
  EXPECT_TRUE(loop.Description.contains(QStringLiteral("that `NEXT` steps the outer loop instead")));
  EXPECT_TRUE(
      loop.Section(QStringLiteral("Parameters")).contains(QStringLiteral("a loop that holds another loop never asks")));
  const THelpPage depth = ClaimHelpPage(QStringLiteral("DEPTH"));
  EXPECT_FALSE(depth.Section(QStringLiteral("Parameters")).contains(QStringLiteral("or a word keeps 24 bits")));
  EXPECT_TRUE(depth.Section(QStringLiteral("Parameters")).contains(QStringLiteral("`ten` does not")));
}
