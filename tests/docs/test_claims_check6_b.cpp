// What the pages of PLYVANE, FRAMETRI, TOKENIZE, FRAMEHEX, HEADER and CASE
// say that a sixth check of random pages read, checked against the program.
// Where a sentence misled (a missing script run by PLYVANE leaves the deck
// valid, the warning of scripts that run one another stays in the deepest
// copy, TOKENIZE splits quotes at `|`, FRAMEHEX's F and T under A and X, the
// = that CASE puts before a text without an operator) the page now says what
// the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A script that another one runs: two tiny cards, written as PNG files.
const QByteArray kCheck6bOther = "CARDSIZE=2,2\nDPI=30\nBORDER=NONE\nCARDS=2\n";

// How many lines of the log hold the text.
int Check6bLines(const TClaimRun& r, const QString& part) {
  return int(r.log.filter(part).size());
}

// The pixels of the top eighth of a page picture whose red is strong and
// whose green and blue are weak: the header's ink, smoothed or not.
int Check6bRedTop(const QImage& page) {
  int red = 0;
  for (int y = 0; y < page.height() / 8; ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb c = page.pixel(x, y);
      red += qRed(c) > 150 && qGreen(c) < 140 && qBlue(c) < 140 ? 1 : 0;
    }
  return red;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6bClaims() {
  const QString grid = QStringLiteral("[g]=FRAMEBOX(0,0,5,5,1,1,C_)\n[h]=FRAMEBOX(0,0,5,5,1,1,C_)\n");
  return {
      // ---- PLYVANE ----
      {"PLYVANE",
       "a script that does not exist is an error of the line, which is left out: the deck stays valid and is built",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nPLYVANE=none.voz\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Plyvane script not found: none.voz"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Deck not valid"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // a.voz runs b.voz, which runs a.voz: copies 1 to 4 each save their
      // card, and the fourth, b.voz, starts no fifth.
      {"PLYVANE",
       "scripts that run one another stop four copies down; the warning climbs to this log, on this line, with "
       "what the copies saved",
       "CARDS=1\nPLYVANE=chain/a.voz,PNG\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(Check6bLines(r, QStringLiteral("/chain/a_1.png> saved")), 2) << r.Log();
         EXPECT_EQ(Check6bLines(r, QStringLiteral("/chain/b_1.png> saved")), 2) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("PLYVANE: too many nested copies, <a.voz> not run"))) << r.Log();
       },
       {{QStringLiteral("chain/a.voz"), "CARDSIZE=2,2\nDPI=10\nCARDS=1\nPLYVANE=b.voz,PNG\n"},
        {QStringLiteral("chain/b.voz"), "CARDSIZE=2,2\nDPI=10\nCARDS=1\nPLYVANE=a.voz,PNG\n"}}},
      {"PLYVANE",
       "the last range names the cards of this deck during whose build the script runs, once each",
       "CARDS=3\nPLYVANE=other.voz,PNG,twice/,,,1,,,1-2\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(Check6bLines(r, QStringLiteral("/twice/other_1.png> saved")), 2) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("twice/other_2.png")), QByteArray("(no file)")) << r.Log();
       },
       {{QStringLiteral("other.voz"), kCheck6bOther}}},
      {"PLYVANE",
       "a script started with * is not waited for; the build's end says what it saved",
       "CARDS=1\nPLYVANE=*other.voz,PNG,star/\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("/star/other_2.png> saved."))) << r.Log();
         EXPECT_FALSE(r.Picture(QStringLiteral("star/other_2.png")).isNull()) << r.Log();
       },
       {{QStringLiteral("other.voz"), kCheck6bOther}}},
      {"PLYVANE",
       "a script not built ends with status 1, its Deck not valid headed by the line; one whose output was not "
       "written ends with status 2",
       "CARDS=1\nPLYVANE=bad.voz\nPLYVANE=other.voz,PNG,blocked/\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("PLYVANE <bad.voz>: Deck not valid"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("PLYVANE <bad.voz>: ended with exit status 1: the deck was not built")))
             << r.Log();
         EXPECT_TRUE(
             r.Logged(QStringLiteral("PLYVANE <other.voz>: ended with exit status 2: an output was not written")))
             << r.Log();
       },
       {{QStringLiteral("other.voz"), kCheck6bOther},
        {QStringLiteral("bad.voz"), "CARDSIZE=2,2\nDPI=30\nCARDS=1\nLINKBOOL=Yes\n"},
        {QStringLiteral("blocked"), "a file where the folder would be"}}},
      // ---- FRAMETRI ----
      {"FRAMETRI", "a corner of another group, the second or the third, is refused: the deck is not valid",
       "CARDS=1\n" + grid + "[x]=FRAMETRI(g1_1,h5_1,g1_5)\n[y]=FRAMETRI(g1_1,g5_1,h1_5)\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(Check6bLines(r, QStringLiteral("FRAMETRI function must use frames from the same group")), 2)
             << r.Log();
         ClaimLabelsRefused({})(r);
       }},
      {"FRAMETRI", "another flag is refused with its message", "CARDS=1\n" + grid + "[y]=FRAMETRI(g1_1,g5_1,g1_5,Q)\n",
       ClaimLogsParts({QStringLiteral("Invalid FRAMETRI flags <Q>, only I/O are accepted")})},
      // ---- TOKENIZE ----
      {"TOKENIZE",
       "a quoted part is one token without its quotes, except at |, where the quotes split and stay in the tokens",
       "CARDS=1\n[a]=TOKENIZE(x:\"p:q\":r,2,\":\")\n[b]=TOKENIZE(x|\"p|q\"|r,2)\n[c]=TOKENIZE(x|\"p|q\"|r,4)\n"
       "LOG=1,,a [a]\nLOG=1,,b [b]\nLOG=1,,c [c]\n",
       ClaimLogsLines({QStringLiteral("a p:q"), QStringLiteral("b \"p"), QStringLiteral("c r")})},
      // ---- FRAMEHEX ----
      // Hexes 3 to a row of 6 cm leave room for one row in 3 cm.
      {"FRAMEHEX",
       "with A, F gives the number of hexes in a row; with X, F and T change nothing; without a naming letter "
       "every frame carries the label's name",
       "CARDS=1\n[a]=FRAMEHEX(0,0,6,3,3,C_AF)\n[ar]=FRAMECOUNT(a*_1)\n[ac]=FRAMECOUNT(a1_*)\n"
       "[fx]=FRAMEHEX(0,0,6,6,1,NXF)\n[tx]=FRAMEHEX(0,0,6,6,1,NXT)\n[nx]=FRAMEHEX(0,0,6,6,1,NX)\n"
       "[xc]=FRAMECOUNT(fx*)\n[xtc]=FRAMECOUNT(tx*)\n[xnc]=FRAMECOUNT(nx*)\n[x2]=COOFRAME(fx2)\n[xn2]=COOFRAME(nx2)\n"
       "[h]=FRAMEHEX(0,0,6,6,1)\n[hc]=FRAMECOUNT(h)\n"
       "LOG=1,,\"A row [ar] column [ac]\"\nLOG=1,,\"X [xc] [xtc] [xnc] [x2] [xn2]\"\nLOG=1,,\"one name [hc]\"\n",
       ClaimLogsLines({QStringLiteral("A row 3 column 1"),
                       QStringLiteral("X 8 8 8 2,-0.133974596215561,2,2 2,-0.133974596215561,2,2"),
                       QStringLiteral("one name 9")})},
      // ---- HEADER ----
      // Cards of 15 by 20 cm: one to a page.
      {"HEADER", "a range such as 2-3 puts the header on those pages only",
       "CARDSIZE=15,20\nCARDS=3\nDPI=20\nPAGE=21,29.7,PORTRAIT,HV\nPAGEFONT=DejaVu Sans,40,,#C0392B\n"
       "HEADER=2-3,WWW\nRECTANGLE=1-3,0,0,100%,100%,#AED6F1\nSAVEPAGES=p.png\n",
       [](const TClaimRun& r) {
         const QImage first = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(first.isNull()) << r.Log();
         EXPECT_EQ(Check6bRedTop(first), 0) << r.Log();
         EXPECT_GT(Check6bRedTop(r.Picture(QStringLiteral("p_2.png"))), 0) << r.Log();
         EXPECT_GT(Check6bRedTop(r.Picture(QStringLiteral("p_3.png"))), 0) << r.Log();
       }},
      // ---- CASE ----
      {"CASE",
       "numbers equal as numbers match; texts are ordered by their letters; a CASE text with no operator gets an = "
       "after the SELECT value, which is then the last operator",
       "CARDS=1\nSELECT=10\nCASE=10.0\nLOG=1,,m 10.0\nCASE=<10\nLOG=1,,m <10\nENDSELECT\n"
       "SELECT=abc\nCASE=>abb\nLOG=1,,m >abb\nCASE=>abd\nLOG=1,,m >abd\nENDSELECT\n"
       "SELECT=p<q\nCASE=r\nLOG=1,,m p<q r\nENDSELECT\n",
       [](const TClaimRun& r) {
         for (const char* taken : {"m 10.0", "m >abb"})
           EXPECT_TRUE(r.LoggedLine(QString::fromUtf8(taken))) << taken << r.Log();
         for (const char* left : {"m <10", "m >abd", "m p<q r"})
           EXPECT_FALSE(r.LoggedLine(QString::fromUtf8(left))) << left << r.Log();
       }},
  };
}

}  // namespace

TEST(Check6BClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6bClaims()), FreshScratchFolder(QStringLiteral("check6b_claims")));
}
