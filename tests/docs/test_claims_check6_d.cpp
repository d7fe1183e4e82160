// What the pages of FRAMEBOX, FRAMEPER, LAYERDRAW, HTMLTOANSI, PRINT, FILL,
// FRAMECOUNT and INFOSHEETS say, checked against the program by a sixth
// check of random pages. Where a sentence misled (how far P and C pad, which
// row R numbers 1, the thickness in % of top and bottom edges, E beside N,
// the record files INFOSHEETS reads) the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A layer named box, a red square in the middle of the card.
const QString kCheck6dBox =
    QStringLiteral("LAYER=100,0,0,0,box\nRECTANGLE=1-9,0.5,0.5,1,1,#C0392B,#C0392B,0\nENDLAYER\n");

// Every card shows the red square of the box layer in its middle, nothing at
// its corner.
void Check6dBoxOnEveryCard(const TClaimRun& r) {
  // The count comes first, because a run that built no card would leave the loop nothing to test
  // and pass. The 3 is tied to CARDS=3 in the script of the empty range claim. ASSERT leaves this
  // function at once, which gtest allows only where it returns void.
  ASSERT_EQ(r.Cards().size(), 3) << r.Log();
  for (const QImage& card : r.Cards()) {
    // The mask drops the alpha byte of the QRgb. ClaimPixel takes fractions of the card, not card
    // units: on the 2 by 2 card the box from 0.5 to 1.5 covers the fractions 0.25 to 0.75.
    EXPECT_EQ(ClaimPixel(card, 0.5, 0.5) & 0xFFFFFF, kClaimRed) << r.Log();
    EXPECT_EQ(ClaimPixel(card, 0.05, 0.05) & 0xFFFFFF, kClaimWhite) << r.Log();
  }
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6dClaims() {
  // An entry holds the page, its sentence, the script, the check and, where the script reads other
  // files, their names and bytes. In the R claim 2.6 rounds to 3, so the top row is 3 - 1 + 1 = 3
  // and the next 3 - 2 + 1 = 2; 0.4 rounds to 0 and gives 0 - 1 + 1 = 0. On the card 2 by 4,
  // FRAMEPER's 10% is 0.4 for the top edge and 0.2 for the left one; the strips are centred on the
  // edge, so they start at -0.2 and -0.1.
  return {
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "P pads to the digits of (width in frames + 1) x (height in frames + 1): 01 on 3 by 3, 1 on 2 by 2; C "
       "without a separator pads to the digits of the larger side in frames + 1: 0102 on 9 by 9, 12 on 3 by 3",
       "CARDS=1\n[p]=FRAMEBOX(0,0,3,3,1,1,P)\n[q]=FRAMEBOX(0,0,2,2,1,1,P)\n[c]=FRAMEBOX(0,0,9,9,1,1,C)\n"
       "[d]=FRAMEBOX(0,0,3,3,1,1,C)\n[n]=FRAMECOUNT(p9,q01,c12,d0102)\n[pp]=COOFRAME(p09)\n[qq]=COOFRAME(q1)\n"
       "[cc]=COOFRAME(c0102)\n[dd]=COOFRAME(d12)\nLOG=1,,\"[pp] / [qq] / [cc] / [dd] / none [n]\"\n",
       ClaimLogsLines({QStringLiteral("2,2,1,1 / 0,0,1,1 / 0,1,1,1 / 0,1,1,1 / none 0")})},
      {"FRAMEBOX",
       "R numbers a row by the area's height in frames, rounded, less its row from the top, plus 1: a strip more "
       "than half a frame high below the last row makes the bottom row 2, a row in an area at most half a frame "
       "high 0",
       "CARDS=1\n[r]=FRAMEBOX(0,0,2,2.6,1,1,R)\n[s]=FRAMEBOX(0,0,2,0.4,1,1,R)\n[r1]=FRAMECOUNT(rA1,sA1)\n"
       "[r2]=COOFRAME(rA2)\n[r3]=COOFRAME(rA3)\n[s0]=COOFRAME(sA0)\nLOG=1,,\"[r2] / [r3] / [s0] / none [r1]\"\n",
       ClaimLogsLines({QStringLiteral("0,1,1,1 / 0,0,1,1 / 0,0,1,1 / none 0")})},
      {"FRAMEBOX",
       "a frame width in % is of the card width, in %% of the area; the positions and sizes may be expressions",
       "CARDS=1\n[a]=FRAMEBOX(0,0,2,2,50%,1,N)\n[b]=FRAMEBOX(0,0,2,2,50%%,25%%,N)\n"
       "[e]=FRAMEBOX(1-0.5,0,1+1,2,1,1,N)\n[n]=FRAMECOUNT(a*)\n[m]=FRAMECOUNT(b*)\n"
       "[e4]=COOFRAME(e4)\nLOG=1,,\"counts [n] [m] / [e4]\"\n",
       ClaimLogsLines({QStringLiteral("counts 4 8 / 1.5,1,1,1")})},
      {"FRAMEBOX", "a frame width below 0 is refused: the deck is not valid", "CARDS=1\n[c]=FRAMEBOX(0,0,2,2,-1,1)\n",
       ClaimLabelsRefused({QStringLiteral("The FRAMEBOX frame width and height must be greater than zero")})},
      {"FRAMEBOX", "a zoom y written empty is 100, not zoom x",
       "CARDS=1\n[z]=FRAMEBOX(0,0,2,2,1,1,N,50,)\n[z1]=COOFRAME(z1)\nLOG=1,,\"[z1]\"\n",
       ClaimLogsLines({QStringLiteral("0.25,0,0.5,1")})},
      // ---- FRAMEPER ----
      {"FRAMEPER",
       "a thickness in % is of the card height for top and bottom edges and of the card width for left and right "
       "ones",
       "CARDSIZE=2,4\nCARDS=1\n[g]=FRAMEBOX(0,0,1,1,1,1)\n[t]=FRAMEPER(g,10%,1)\n[l]=FRAMEPER(g,10%,4)\n"
       "[tc]=COOFRAME(t)\n[lc]=COOFRAME(l)\nLOG=1,,\"[tc] / [lc]\"\n",
       ClaimLogsLines({QStringLiteral("-0.2,-0.2,1.4,0.4 / -0.1,-0.1,0.2,1.2")})},
      {"FRAMEPER", "E beside N does nothing: the shared edge is kept under both frames' names; E alone leaves it out",
       "CARDS=1\n[h]=FRAMEBOX(0,0,2,1,1,1,C_)\n[k]=FRAMEBOX(0,0,2,1,1,1,C_)\n[e]=FRAMEPER(h*,0.1,EN)\n"
       "[x]=FRAMEPER(k*,0.1,E)\n[n]=FRAMECOUNT(h1_1E,h2_1W)\n[m]=FRAMECOUNT(x)\nLOG=1,,edges [n] [m]\n",
       ClaimLogsLines({QStringLiteral("edges 2 6")})},
      // ---- LAYERDRAW ----
      {"LAYERDRAW", "an empty range draws the layer on every card", "CARDS=3\n" + kCheck6dBox + "LAYERDRAW=,box\n",
       Check6dBoxOnEveryCard},
      {"LAYERDRAW", "an alpha, offset, angle, width or height written empty is refused and nothing is drawn",
       "CARDS=4\n" + kCheck6dBox +
           "LAYERDRAW=1,box,\nLAYERDRAW=2,box,100,,\nLAYERDRAW=3,box,100,0,0,\nLAYERDRAW=4,box,100,0,0,0,,\n",
       [](const TClaimRun& r) {
         // One message for each empty value: the alpha, two offsets, the angle, then width and
         // height, 1 + 2 + 1 + 2 = 6. The exact count shows that a line reports its second empty
         // value too and doesn't stop at the first.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid expression <>")).size(), 6) << r.Log();
         // The four lines have a card each, so an empty value taken as a default would show as a
         // red middle on the card of that line.
         for (int n = 1; n <= 4; ++n)
           EXPECT_EQ(ClaimPixel(r.Card(n), 0.5, 0.5) & 0xFFFFFF, kClaimWhite) << "card " << n << r.Log();
       }},
      {"LAYERDRAW", "the offsets take % of the card and expressions; a layer is drawn on the cards after it was kept",
       "CARDS=3\nLAYERDRAW=1,box\n" + kCheck6dBox + "LAYERDRAW=2,box,100,25%,25%\nLAYERDRAW=3,box,100,1/2,0.25*2\n",
       [](const TClaimRun& r) {
         // The LAYERDRAW for card 1 stands above the LAYER block, so when it runs no layer named
         // box has been kept yet.
         EXPECT_TRUE(r.Logged(QStringLiteral("Layer not found <box>"))) << r.Log();
         // Red is counted over the whole card, so a box put anywhere would be found. It also shows
         // that the LAYER block doesn't paint the card itself, though its rectangle's range 1-9
         // includes card 1.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         // Both cards have the same shift, written in two ways: 25% of a card 2 wide is 0.5, and
         // so are 1/2 and 0.25*2.
         for (int n = 2; n <= 3; ++n) {
           // Unshifted, the box would make 0.3 red. Moved by 0.5 it covers the fractions 0.5 to 1,
           // so white here proves the shift, which the red at 0.7 alone could not.
           EXPECT_EQ(ClaimPixel(r.Card(n), 0.3, 0.3) & 0xFFFFFF, kClaimWhite) << "card " << n << r.Log();
           EXPECT_EQ(ClaimPixel(r.Card(n), 0.7, 0.7) & 0xFFFFFF, kClaimRed) << "card " << n << r.Log();
         }
       }},
      // ---- HTMLTOANSI ----
      {"HTMLTOANSI",
       "a numeric reference takes the text up to the next ;, blanks too; an X may be capital; a number past the "
       "last character, or of half a pair, gives the replacement character; a reference at the end needs no ;",
       "CARDS=1\n[a]=HTMLTOANSI(\"&#65 B;C\")\n[b]=HTMLTOANSI(\"&#X41;&#1114112;&#xD800;&#66\")\nLOG=1,,<[a]>\n"
       "LOG=1,,<[b]>\n",
       ClaimLogsLines({QStringLiteral("<AC>"), QStringLiteral("<A\uFFFD\uFFFDB>")})},
      // ---- PRINT ----
      {"PRINT",
       "with PRINT=COMPARE the card files are those of the cards that differ from the earlier version",
       "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B\nRECTANGLE=2,0,0,50%,50%,#2E86C1,#2E86C1\n"
       "COMPARE=old.voz\nPRINT=COMPARE\n",
       [](const TClaimRun& r) {
         // A null image means that there is no file for the card. Card 1 is plain red here and in
         // old.voz, so it doesn't differ.
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
         // The blue rectangle on card 2 is all that sets the deck apart from old.voz. That file
         // starts with kClaimSmallCard itself, because the card lines are put before the scripts,
         // not before the added files.
         EXPECT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_TRUE(r.Card(3).isNull()) << r.Log();
       },
       {{QStringLiteral("old.voz"),
         kClaimSmallCard.toUtf8() + "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B\n"}}},
      // ---- FILL ----
      {"FILL",
       "the start point may be an expression; with A a start point of another colour fills nothing; another flag "
       "letter is refused",
       "CARDS=3\nRECTANGLE=1-3,20%,20%,60%,60%,#C0392B,#FFFFFF\nFILL=1,1/2,0.5+0.5,#2E86C1,#C0392B\n"
       "FILL=2,50%,50%,#2E86C1,#000000,A\nFILL=3,50%,50%,#2E86C1,#C0392B,X\n",
       [](const TClaimRun& r) {
         // The start point computes to x 0.5 and y 1 on the 2 by 2 card, just inside the rectangle
         // from 0.4 to 1.6, and the fill spreads from there to the centre. The point at 0.05 lies
         // outside the red outline, which holds the colour in.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5) & 0xFFFFFF, kClaimBlue) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.05, 0.05) & 0xFFFFFF, kClaimWhite) << r.Log();
         // With A the last colour is the one to be replaced. The start point is white, not
         // #000000, so no pixel turns blue.
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimBlue), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(3), kClaimBlue), 0) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid FILL flags <X>, only B/A are accepted"))) << r.Log();
       }},
      // ---- FRAMECOUNT ----
      {"FRAMECOUNT", "a name counts every frame of that name; a pattern is read in either case",
       "CARDS=1\n[g]=FRAMEBOX(0,0,2,2,1,1)\n[h]=FRAMEBOX(0,0,2,1,1,1,N)\n[a]=FRAMECOUNT(g)\n[b]=FRAMECOUNT(H*)\n"
       "LOG=1,,counts [a] [b]\n",
       ClaimLogsLines({QStringLiteral("counts 4 2")})},
      // ---- INFOSHEETS ----
      {"INFOSHEETS",
       "a JSON or YAML record file is one sheet, Sheet1; an XLSM workbook is listed as an XLSX one",
       "CARDS=1\n[j]=INFOSHEETS(cards.json)\n[y]=INFOSHEETS(cards.yaml)\n[l]=INFOSHEETS(cards.yml)\n"
       "[m]=INFOSHEETS(decks.xlsm)\nLOG=1,,sheets <[j]> <[y]> <[l]> <[m]>\n",
       ClaimLogsLines(
           {QStringLiteral("sheets <cards.json!Sheet1> <cards.yaml!Sheet1> <cards.yml!Sheet1> <decks.xlsm!Heroes>")}),
       {{QStringLiteral("cards.json"), "[{\"Name\":\"Orc\",\"Cost\":2}]\n"},
        {QStringLiteral("cards.yaml"), "- Name: Orc\n  Cost: 2\n"},
        {QStringLiteral("cards.yml"), "- Name: Orc\n  Cost: 2\n"},
        {QStringLiteral("decks.xlsm"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/INFOSHEETS-decks.xlsx")))}}},
      {"INFOSHEETS",
       "the file name is given back as written, quoted or in a folder, and the list feeds LINK",
       "CARDS=1\n[a]=INFOSHEETS(\"media/decks.xlsx\")\n[b]=INFOSHEETS(./media/decks.xlsx)\nLOG=1,,\"[a] / [b]\"\n"
       "[s]=INFOSHEETS(media/decks.xlsx)\nLINK=[s]\nLOG=1,,\"rows {(name)}\"\n",
       ClaimLogsLines(
           {QStringLiteral("media/decks.xlsx!Heroes / ./media/decks.xlsx!Heroes"), QStringLiteral("rows 2")}),
       {{QStringLiteral("media/decks.xlsx"),
         ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/INFOSHEETS-decks.xlsx")))}}},
  };
}

}  // namespace

TEST(Check6DClaims, WhatThePagesSay) {
  // ClaimsAfter puts the small card's lines before the scripts, so a script sets a card size only
  // when it needs another, as the FRAMEPER claim does with CARDSIZE=2,4.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6dClaims()), FreshScratchFolder(QStringLiteral("check6d_claims")));
}
