// What the pages of ENVIRONMENT, ELSE, ROUNDRECT, ENDLINK and FRAMEMAZE say
// that a seventh check of random pages read, checked against the program:
// each sentence is a small script, all built in one run of the program, whose
// log and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A card of 2 cm at 100 dpi (79 pixels a side), where the corners of a
// rounded rectangle differ by more than a pixel.
const QString kCheck7gCard = QStringLiteral("CARDSIZE=2,2\nDPI=100\nBORDER=NONE\n");

// The rounded rectangle over the whole card, red on red, with its round width.
QString Check7gRound(int card, const QString& round) {
  // The round text goes in last, so a % sign in it, as in 25%, cannot be taken for a marker. It
  // may also carry further parameters: 0.4,0.4,R gives the round width, the round height and the
  // flag.
  return QStringLiteral("ROUNDRECT=%1,0,0,100%,100%,#C0392B,#C0392B,0.01,%2\n").arg(card).arg(round);
}

// Cards 1 to n are drawn alike, and differ from card n + 1 when there is one.
std::function<void(const TClaimRun&)> Check7gCardsAlike(int n, bool lastDiffers) {
  // With lastDiffers the script must make n + 1 cards. For example, 3 and true compares cards 2
  // and 3 with card 1 and expects card 4 to differ.
  return [n, lastDiffers](const TClaimRun& r) {
    // Two null images compare equal, so without this stop a run that made no cards would pass the
    // loop below.
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    for (int c = 2; c <= n; ++c) EXPECT_EQ(r.Card(c), r.Card(1)) << "card " << c << r.Log();
    if (lastDiffers) {
      // The odd card out proves that the parameter has an effect at all. In the factor claim, card
      // 4 with factor 1 shows that 1|1 and 25% were not simply read as 1. In the percentage claim
      // the card is 4 by 2 cm: 10%,20% gives 0.4 and 0.4 as on card 1, while 20%,10% gives 0.8 and
      // 0.2.
      EXPECT_NE(r.Card(n + 1), r.Card(1)) << r.Log();
    }
  };
}

// The grid of four cells in a row that the maze claims carve.
const QString kCheck7gGrid = QStringLiteral("[cell]=FRAMEBOX(0,0,4,1,1,1,N)\n[edge]=FRAMEPER(cell*,0.1)\n");

// Each script follows kClaimSmallCard unless it sets its own card up.
QList<TClaim> Check7gClaims() {
  // The ENVIRONMENT scripts depend on variables that the test at the end sets before the run. In
  // the ENDLINK claims a third card shows how many records were read: the block has two, so card 3
  // starts again with Fox, while the file's blank row counts as a record and moves Wisp to card 3.
  return {
      // ---- ENVIRONMENT ----
      {"ENVIRONMENT", "a | in the value makes a sequence, one item per card",
       "CARDS=2\n[p]=ENVIRONMENT(CHECK7G_SEQUENCE)\nLOG=1-2,,c{§} <[p]>\n",
       ClaimLogsLines({QStringLiteral("c1 <x>"), QStringLiteral("c2 <y>")})},
      {"ENVIRONMENT", "a value holding a comma is one parameter where the label stands alone",
       "CARDS=1\n[c]=ENVIRONMENT(CHECK7G_COMMA)\nLOG=1,,[c]\n", ClaimLogsLines({QStringLiteral("a,b")})},
      {"ENVIRONMENT", "a value holding a comma comes back in double quotes, which do not hold inside a longer text",
       "CARDS=1\n[c]=ENVIRONMENT(CHECK7G_COMMA)\nLOG=1,,<[c]>\n",
       ClaimLogsParts({QStringLiteral("LOG=1,,<\"a,b\"> — LOG: 4 parameters, at most 3")})},
      // ---- ELSE ----
      {"ELSE",
       "an ELSE before any IF changes nothing; the ELSE of an inner block takes only cards of the branch it "
       "lies in",
       "CARDS=3\nELSE\nLOG=1-3,,a{§}\n[k]=1|2|3\nIF=[k]=1\nIF=[k]=2\nLOG=1-3,,i{§}\nELSE\nLOG=1-3,,e{§}\nENDIF\n"
       "ELSE\nLOG=1-3,,o{§}\nENDIF\n",
       [](const TClaimRun& r) {
         // The stray ELSE leaves all three a lines. The outer IF takes card 1, which fails the
         // inner IF and so reaches the inner ELSE, giving e1. Cards 2 and 3 go to the outer ELSE,
         // giving o2 and o3.
         for (const char* line : {"a1", "a2", "a3", "e1", "o2", "o3"})
           EXPECT_TRUE(r.LoggedLine(QString::fromLatin1(line))) << line << r.Log();
         // Card 2 meets the inner condition and card 3 fails it, yet neither i2 nor e3 may appear,
         // because both cards are outside the outer branch.
         for (const char* line : {"i1", "i2", "e2", "e3", "o1"})
           EXPECT_FALSE(r.LoggedLine(QString::fromLatin1(line))) << line << r.Log();
       }},
      // ---- ROUNDRECT ----
      {"ROUNDRECT", "a factor does not read a | sequence or a percentage: the corners are then as for 5",
       kCheck7gCard + "CARDS=4\n" + Check7gRound(1, QStringLiteral("5")) + Check7gRound(2, QStringLiteral("1|1")) +
           Check7gRound(3, QStringLiteral("25%")) + Check7gRound(4, QStringLiteral("1")),
       Check7gCardsAlike(3, true)},
      {"ROUNDRECT", "a factor may be an expression in braces",
       kCheck7gCard + "CARDS=2\n" + Check7gRound(1, QStringLiteral("2")) + Check7gRound(2, QStringLiteral("{1*2}")),
       Check7gCardsAlike(2, false)},
      // A corner ellipse 39 pixels wide with factor 2, 8 with factor 10: the
      // point 2 pixels in from the corner lies outside the first only.
      {"ROUNDRECT", "a bigger factor makes a smaller corner",
       kCheck7gCard + "CARDS=2\n" + Check7gRound(1, QStringLiteral("2")) + Check7gRound(2, QStringLiteral("10")),
       ClaimCardPixels({{1, 3, 3, kClaimWhite}, {2, 3, 3, kClaimRed}})},
      {"ROUNDRECT", "with R a percentage is of the card's width across and of its height down",
       "CARDSIZE=4,2\nDPI=100\nBORDER=NONE\nCARDS=3\n"
       "ROUNDRECT=1,0.2,0.2,3.6,1.6,#C0392B,#2E86C1,0.01,0.4,0.4,R\n"
       "ROUNDRECT=2,0.2,0.2,3.6,1.6,#C0392B,#2E86C1,0.01,10%,20%,R\n"
       "ROUNDRECT=3,0.2,0.2,3.6,1.6,#C0392B,#2E86C1,0.01,20%,10%,R\n",
       Check7gCardsAlike(2, true)},
      {"ROUNDRECT", "with F and R both, R; the letters are read in either case",
       kCheck7gCard + "CARDS=4\n" + Check7gRound(1, QStringLiteral("0.4,0.4,R")) +
           Check7gRound(2, QStringLiteral("0.4,0.4,FR")) + Check7gRound(3, QStringLiteral("0.4,0.4,r")) +
           Check7gRound(4, QStringLiteral("0.4,0.4,F")),
       Check7gCardsAlike(3, true)},
      {"ROUNDRECT", "another flag letter is refused and the shape is not drawn",
       "CARDS=1\nROUNDRECT=1,0,0,100%,100%,#C0392B,#C0392B,0.01,5,5,X\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid ROUNDRECT flags <X>, only F/R/U are accepted"))) << r.Log();
         // Border and fill are both red, so any part of the shape that was drawn would be counted.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"ROUNDRECT", "an empty fill is EMPTY: the inside stays clear",
       "CARDS=2\nROUNDRECT=1,0,0,100%,100%,#C0392B,,0.05\nROUNDRECT=2,0,0,100%,100%,#C0392B,EMPTY,0.05\n",
       [](const TClaimRun& r) {
         Check7gCardsAlike(2, false)(r);
         // Two blank or two filled cards would also be alike, so the inside must be white and the
         // top border red.
         ClaimCardPixels({{1, 50, 50, kClaimWhite}, {1, 50, 1, kClaimRed}})(r);
       }},
      // ---- ENDLINK ----
      {"ENDLINK", "a blank line of the block is passed over and each line loses the blanks at its start and end",
       "LINK=\nName\n  Fox  \n\nWisp\nENDLINK\nLOG=1-3,,c{§} <[Name]>\n",
       ClaimLogsLines({QStringLiteral("c1 <Fox>"), QStringLiteral("c2 <Wisp>"), QStringLiteral("c3 <Fox>")})},
      {"ENDLINK",
       "a file keeps a line's blanks, and its blank row makes a card with empty fields",
       "LINK=rows.csv\nLOG=1-3,,c{§} <[Name]>\n",
       ClaimLogsLines({QStringLiteral("c1 <  Fox  >"), QStringLiteral("c2 <>"), QStringLiteral("c3 <Wisp>")}),
       {{QStringLiteral("rows.csv"), QByteArray("Name\n  Fox  \n\nWisp\n")}}},
      {"ENDLINK", "LINK with nothing after it starts the block", "LINK\nName\nFox\nENDLINK\nLOG=1,,<[Name]>\n",
       ClaimLogsLines({QStringLiteral("<Fox>")})},
      {"ENDLINK", "field names after an empty file name start no block: the file is not found",
       "LINK=,Name\nName\nFox\nENDLINK\n", ClaimLogsParts({QStringLiteral("Link file not found: ")})},
      {"ENDLINK", "LINK=\"\" starts no block: the file is not found", "LINK=\"\"\nName\nFox\nENDLINK\n",
       ClaimLogsParts({QStringLiteral("Link file not found: ")})},
      // ---- FRAMEMAZE ----
      {"FRAMEMAZE", "width × height of 100000 is taken",
       "CARDS=1\n" + kCheck7gGrid + "[c]=FRAMEMAZE(edge,1000,100,1,1)\n[n]=FRAMECOUNT(c)\nLOG=1,,n=[n]\n",
       [](const TClaimRun& r) {
         // 1000 × 100 is exactly the limit, and the next claim's 1001 × 100 is 100100, just above
         // it. Four cells in a row have 4 sides above, 4 below and 5 upright, which makes the 13
         // frames expected here.
         ClaimLogsLines({QStringLiteral("n=13")})(r);
         // This is a piece of the message that the next claim expects, so the two claims together
         // fix the limit from both sides.
         EXPECT_FALSE(r.Logged(QStringLiteral("would make more than"))) << r.Log();
       }},
      {"FRAMEMAZE", "width × height above 100000 is refused: the deck is not valid",
       "CARDS=1\n" + kCheck7gGrid + "[d]=FRAMEMAZE(edge,1001,100,1,1,SM)\n",
       ClaimLabelsRefused({QStringLiteral("FRAMEMAZE would make more than 100000 frames, none made")})},
      {"FRAMEMAZE", "a call with fewer than 3 or more than 7 parameters is a wrong call: the deck is not valid",
       "CARDS=1\n" + kCheck7gGrid + "[e]=FRAMEMAZE(edge,3)\n[q]=FRAMEMAZE(edge,4,1,1,1,S,cell1,x)\n",
       ClaimLabelsRefused(
           {QStringLiteral("> : FRAMEMAZE(edge,3)"), QStringLiteral("> : FRAMEMAZE(edge,4,1,1,1,S,cell1,x)")})},
      {"FRAMEMAZE", "a wrong call that holds * or ? is reported all the same, and the deck is not valid",
       "CARDS=1\n" + kCheck7gGrid + "[w]=FRAMEMAZE(edge*,0,1)\n",
       ClaimLabelsRefused({QStringLiteral("Wrong function <FRAMEMAZE("), QStringLiteral("> : FRAMEMAZE(edge*,0,1)")})},
      {"FRAMEMAZE", "a start outside the shape is drawn again among the marked cells",
       "CARDS=1\n" + kCheck7gGrid +
           "[one]=FRAMELIST(cell1)\n[m]=FRAMEMAZE(edge,4,1,3,1,M,one)\n[s]=COOFRAME(mSTART)\n"
           "[n]=FRAMECOUNT(mMAP)\nLOG=1,,\"s=[s] n=[n]\"\n",
       ClaimLogsLines({QStringLiteral("s=0.05,0.05,0.9,0.9 n=1")})},
      {"FRAMEMAZE", "a width that is not the grid's makes the maze come out wrong, without a message",
       "CARDS=1\n" + kCheck7gGrid +
           "[c]=FRAMEMAZE(edge,6,1,1,1,SM)\n[m]=FRAMECOUNT(cMAP)\n[s]=FRAMECOUNT(cSTART)\nLOG=1,,m=[m] s=[s]\n",
       [](const TClaimRun& r) {
         // The grid is four cells wide but the call says 6. The flags SM ask for the start and the
         // map, and both come out with no frames.
         ClaimLogsLines({QStringLiteral("m=0 s=0")})(r);
         // Looking for the bare function name rules out any message about the call, whatever its
         // wording.
         EXPECT_FALSE(r.Logged(QStringLiteral("FRAMEMAZE"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check7GClaims, WhatThePagesSay) {
  // Both variables must be set before CheckClaims, as the scripts read them while the program
  // runs. The | gives card 1 the x and card 2 the y.
  qputenv("CHECK7G_SEQUENCE", "x|y");
  // This value serves two claims. Alone in LOG it stays one parameter, but inside < and > its
  // quotes do not hold, so the comma splits it and LOG counts 4 parameters.
  qputenv("CHECK7G_COMMA", "a,b");
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7gClaims()), FreshScratchFolder(QStringLiteral("check7g_claims")));
  // The variables belong to the whole test process, so they are removed to keep later tests from
  // seeing them.
  qunsetenv("CHECK7G_SEQUENCE");
  qunsetenv("CHECK7G_COMMA");
}
