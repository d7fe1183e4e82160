// What the pages of EVAL, BACKGROUND, card ranges, FRAMEMAZE and LABELRANGE
// say, checked against the program by an eighth check of random pages. Where
// the words left an edge open or misled (the card number in a label
// definition, a refused or lower-case flag, an offset with a fraction, frames
// or a shape that match nothing, an empty value, the log page's list, card 0)
// the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Two frames on a small card, a red square in one and a blue in the other,
// and the start of a BACKGROUND line over the whole card from both.
const QString kCheck8aFrames =
    QStringLiteral("<x1>=0.2,0.2,0.5,0.5\n<x2>=1.2,1.2,0.5,0.5\nRECTANGLE=,<x1>,#C0392B\nRECTANGLE=,<x2>,#2E86C1\n");
// The x* picks up both <x1> and <x2>, so a script using this line must have kCheck8aFrames above
// it. The rest starts at the flags and may go on with their values: card 2 with "o,0.3,255" gives
// BACKGROUND=2,0,0,100%,100%,x*,o,0.3,255.
QString Check8aBackground(int card, const QString& rest) {
  // The card number is filled in before the rest is appended, so a % in the rest is never taken
  // for a placeholder. The 100% signs are left alone because no digit follows them.
  return QStringLiteral("BACKGROUND=%1,0,0,100%,100%,x*,").arg(card) + rest + QLatin1Char('\n');
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check8aClaims() {
  return {
      // ---- EVAL ----
      {"EVAL",
       "in a label definition § counts as 0; written in a directive's parameter EVAL is worked out on each card and "
       "§ is its number",
       "CARDS=2\n[w]=EVAL({§+1})\nLOG=1-2,,c{§} <[w]> EVAL({§*2})\n",
       ClaimLogsLines({QStringLiteral("c1 <1> 2"), QStringLiteral("c2 <1> 4")})},
      // ---- BACKGROUND ----
      {"BACKGROUND",
       "a flag letter outside EMSINO is refused and the line paints nothing; the letters may be in lower case",
       "CARDS=3\n" + kCheck8aFrames + Check8aBackground(1, QStringLiteral("X")) +
           Check8aBackground(2, QStringLiteral("o,0.3,255")) + Check8aBackground(3, QStringLiteral("O,0.3,255")),
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check rather than running one, so it has to be called with r
         // here; without that call nothing would be tested.
         ClaimLogsParts({QStringLiteral("Invalid BACKGROUND flags <X>, only E/M/S/I/N/O are accepted")})(r);
         // The point is right of and above both frames: on this card of 2 by 2 units it lies at
         // 1.9, 0.1, while the frames end at 1.7 and start at 0.2. Colour there can come only from
         // the BACKGROUND line.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.95, 0.05), kClaimWhite) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(2), 0.95, 0.05), kClaimWhite) << r.Log();
         // Two null images compare equal, so without this stop the comparison below would pass
         // when neither card was drawn. The assertion leaves only this lambda, which it can do
         // because the lambda returns nothing.
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         // Cards 2 and 3 differ only in o against O, so equality of the whole pictures shows that
         // the case of the letter changes nothing.
         EXPECT_EQ(r.Card(2), r.Card(3)) << r.Log();
       }},
      {"BACKGROUND",
       "an offset with a fraction is rounded, a half to the even number: 1.5 and 2.5 add what 2 adds, 1.4 what 1 "
       "adds; green as red",
       "CARDS=7\n" + kCheck8aFrames + Check8aBackground(1, QStringLiteral("O,0.3,2")) +
           Check8aBackground(2, QStringLiteral("O,0.3,1.5")) + Check8aBackground(3, QStringLiteral("O,0.3,2.5")) +
           Check8aBackground(4, QStringLiteral("O,0.3,1.4")) + Check8aBackground(5, QStringLiteral("O,0.3,1")) +
           Check8aBackground(6, QStringLiteral("O,0.3,0,2.5")) + Check8aBackground(7, QStringLiteral("O,0.3,0,2")),
       ClaimCardsAlike({{1, 2}, {1, 3}, {4, 5}, {6, 7}}, {{1, 5}})},
      {"BACKGROUND", "M holds over E; of several of S, I, N and O the last in this order holds wherever it is written",
       "CARDS=7\n" + kCheck8aFrames + Check8aBackground(1, QStringLiteral("OI,0.3,255")) +
           Check8aBackground(2, QStringLiteral("IO,0.3,255")) + Check8aBackground(3, QStringLiteral("O,0.3,255")) +
           Check8aBackground(4, QStringLiteral("I,0.3,255")) + Check8aBackground(5, QStringLiteral("EM")) +
           Check8aBackground(6, QStringLiteral("M")) + Check8aBackground(7, QStringLiteral("E")),
       ClaimCardsAlike({{1, 3}, {2, 3}, {5, 6}}, {{3, 4}, {6, 7}})},
      {"BACKGROUND",
       "a negative width or height paints nothing, without a message; a width of 0 is warned of and paints a column "
       "one pixel wide",
       "CARDS=3\n" + kCheck8aFrames +
           QStringLiteral("BACKGROUND=1,1,0,-1,100%,x*\nBACKGROUND=2,0,1,100%,-1,x*\nBACKGROUND=3,0,0,0,100%,x*\n"),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("element's width equal to zero")})(r);
         // Card 2 has a height of -1: it must not be reported as if it were zero.
         EXPECT_FALSE(r.Logged(QStringLiteral("height equal to zero"))) << r.Log();
         // These points are percentages of the card, whereas ClaimPixel takes fractions. On card
         // 3, 4% of 39 pixels is about 1.6, just past the first column, so white there limits the
         // painted strip to one pixel.
         ClaimCardPixels({{1, 1, 1, kClaimWhite},
                          {1, 1, 99, kClaimWhite},
                          {2, 1, 1, kClaimWhite},
                          {2, 1, 99, kClaimWhite},
                          {3, 4, 1, kClaimWhite}})(r);
         // This is the other half of the one-pixel claim: column 0 itself must be painted.
         EXPECT_NE(ClaimPixel(r.Card(3), 0, 0.01), kClaimWhite) << r.Log();
       }},
      {"BACKGROUND", "a negative distance, as 0, finds no two distances close: no bands",
       "CARDS=3\n" + kCheck8aFrames + Check8aBackground(1, QStringLiteral("O,-1,255")) +
           Check8aBackground(2, QStringLiteral("O,0,255")) + Check8aBackground(3, QStringLiteral("O")),
       ClaimCardsAlike({{1, 2}, {1, 3}}, {})},
      // ---- ranges ----
      {"ranges",
       "card 0 is the canvas: a range that names it (0-1, 1#0) runs the line there too, which the cards do not show; "
       "an empty range never names it",
       "CARDS=2\nLOG=0-1,,a{§}\nLOG=1#0,,b{§}\nLOG=,,e{§}\nRECTANGLE=0,0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         // Both 0-1 and 1#0 must log for card 0 as well as card 1, while the empty range logs for
         // cards 1 and 2.
         ClaimLogsLines({QStringLiteral("a0"), QStringLiteral("a1"), QStringLiteral("b0"), QStringLiteral("b1"),
                         QStringLiteral("e1"), QStringLiteral("e2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("e0"))) << r.Log();
         // The red rectangle went to card 0, so card 1 must still be white.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
       }},
      {"ranges", "a range may hold expressions in braces", "CARDS=5\nLOG={1+1}-{2*2},,x{§}\n",
       [](const TClaimRun& r) {
         // The braces work out to 2-4 in a deck of five, which leaves cards 1 and 5 to show that
         // neither end reaches too far.
         ClaimLogsLines({QStringLiteral("x2"), QStringLiteral("x3"), QStringLiteral("x4")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("x1")) || r.LoggedLine(QStringLiteral("x5"))) << r.Log();
       }},
      // ---- FRAMEMAZE ----
      {"FRAMEMAZE",
       "edges that match no frame make nothing, without a message; a shape that matches no frame leaves every cell "
       "in the maze; the flags may be in lower case",
       "CARDS=1\n[cell]=FRAMEBOX(0,0,2,1,0.5,1)\n[edge]=FRAMEPER(cell,0.05)\n[qb]=FRAMEMAZE(nothing,4,1,1,1,SME)\n"
       "[nb]=FRAMECOUNT(qb*)\n[qc]=FRAMEMAZE(edge,4,1,1,1,sm,nothing)\n[m]=FRAMECOUNT(qcMAP)\n"
       "[s]=FRAMECOUNT(qcSOLUTION)\nLOG=1,,b=[nb] m=[m] s=[s]\n",
       [](const TClaimRun& r) {
         // FRAMEBOX cuts a width of 2 into cells of 0.5, so there are four. A count of 4 in the
         // map means the unmatched shape removed none, and b=0 means the unmatched edges made no
         // frames.
         ClaimLogsLines({QStringLiteral("b=0 m=4 s=4")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("FRAMEMAZE"))) << r.Log();
       }},
      // ---- LABELRANGE ----
      {"LABELRANGE", "an empty value picks the empty items; an operator alone compares with an empty text",
       "CARDS=3\n[d]=LABELRANGE(a||b,)\n[g]=LABELRANGE(a||b,>)\n[n]=LABELRANGE(a||b,<>)\nLOG=[d],,d{§}\n"
       "LOG=[g],,g{§}\nLOG=[n],,n{§}\n",
       [](const TClaimRun& r) {
         // The items are a, an empty one and b. The empty value picks item 2, while > and <>
         // against an empty text both pick items 1 and 3.
         ClaimLogsLines({QStringLiteral("d2"), QStringLiteral("g1"), QStringLiteral("g3"), QStringLiteral("n1"),
                         QStringLiteral("n3")})(r);
         // With the five lines expected above, these four cover all nine pairs of label and card,
         // so a range that picks too much fails as well.
         for (const char* other : {"d1", "d3", "g2", "n2"})
           EXPECT_FALSE(r.LoggedLine(QString::fromLatin1(other))) << other << "\n" << r.Log();
       }},
  };
}

}  // namespace

TEST(Check8AClaims, WhatThePagesSay) {
  // No files are handed over because none of these scripts reads a picture or an included file; a
  // claim that does must bring its own.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check8aClaims()), FreshScratchFolder(QStringLiteral("check8a_claims")));
}

// The LABELRANGE page of the log window lists each different call once, as
// its parameters, "==>" and its result, the calls sorted as texts.
TEST(Check8AClaims, LabelRangeLogPageListsEachCallOnceSorted) {
  TClaimTable table;
  // The build must succeed before the deck is used below, hence an assertion that ends the test.
  // The labels are written out of sorted order, and [c] repeats the call of [b], to give the list
  // something to sort and to merge.
  ASSERT_TRUE(table.Build(kClaimSmallCard + QStringLiteral("CARDS=3\n[b]=LABELRANGE(b|a,b)\n[a]=LABELRANGE(1|0|1)\n"
                                                           "[c]=LABELRANGE(b|a,b)\nLOG=1,,done\n"),
                          QStringLiteral("check8a_labelrange_log")))
      << table.Log();
  // The call from [a] comes first although it was written second, since 1 sorts before b. The two
  // equal calls share one line, a call without a value is listed without a comma, and each line
  // ends in \r\n.
  EXPECT_EQ(table.deck->LabelRangeLogText(), QStringLiteral("1|0|1 ==> 1,3\r\nb|a,b ==> 1\r\n")) << table.Log();
}
