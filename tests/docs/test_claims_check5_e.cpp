// What the pages of HEXGRID, LINKREP, IF, LINKRANDOM, RHOMBUS, CARDS,
// FRAMECOUNT and HTMLMARGINS say beyond their examples, as a fifth check of
// random pages read them, checked against the program: each sentence is a
// small script, all built in one run of the program, whose log and cards
// are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Whether card 1 shows any pixel of the colour.
std::function<void(const TClaimRun&)> Check5eShows(QRgb colour, bool shown) {
  return [colour, shown](const TClaimRun& r) {
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    EXPECT_EQ(ClaimColourCount(r.Card(1), colour) > 0, shown) << r.Log();
  };
}

// An IF block that logs "yes" or "no" for the condition.
QString Check5eIf(const QString& condition) {
  return QStringLiteral("IF=%1\nLOG=1,,yes\nELSE\nLOG=1,,no\nENDIF\n").arg(condition);
}

// The four rows of the help pages' cards.csv, one a card, in the file's order.
const QStringList kCheck5eFileOrder = {QStringLiteral("Card 1: Ember Fox"), QStringLiteral("Card 2: Tide Wisp"),
                                       QStringLiteral("Card 3: Stone Warden"), QStringLiteral("Card 4: Glade Stag")};
const QString kCheck5eNames = QStringLiteral("LOG=1-{(Name)},,Card {\u00A7}: [Name]\n");

// An HTML text in a 4-cm card at 100 DPI with the tag's margins line (%1)
// and the HTMLTEXT flag (%2).
QString Check5eHtml(const QString& margins, const QString& flag) {
  return QStringLiteral(
             "CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nHTMLFONT=t,Arial,20,,#000000\n%1\n"
             "HTMLTEXT=1,<t>Hx<br>Hx</t>,0,0,100%,100%,#FFFFFF,0,%2\n")
      .arg(margins, flag);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check5eClaims() {
  QList<TClaim> claims = {
      // ---- HEXGRID ----
      {"HEXGRID", "flag X leaves out the fill of the hexagons as well as their outlines",
       "CARDS=1\nHEXGRID=1,0,0,100%,100%,0.5,X,#000000,#2E86C1\n", Check5eShows(kClaimBlue, false)},
      {"HEXGRID", "without X the same line fills the hexagons",
       "CARDS=1\nHEXGRID=1,0,0,100%,100%,0.5,,#000000,#2E86C1\n", Check5eShows(kClaimBlue, true)},
      // A side of 0.5 cm: the hexagon is 1 cm wide, twice the area's width.
      {"HEXGRID", "the first column is drawn even in an area narrower than a hexagon",
       "CARDS=1\nHEXGRID=1,0,0,0.5,0.5,0.5,,#000000,#2E86C1\n", ClaimCardPixels({{1, 37.5, 21.6, kClaimBlue}})},
      // Sides of 0.4 cm in an area 0.75 cm high: one row; the second column
      // starts 0.35 cm down and reaches 1.04 cm.
      {"HEXGRID", "in the last row the lowered columns reach below the area",
       "CARDS=1\nHEXGRID=1,0,0,2,0.75,0.4,,#000000,#2E86C1\n",
       ClaimCardPixels({{1, 50, 45, kClaimBlue}, {1, 20, 45, kClaimWhite}})},
      // ---- LINKREP ----
      {"LINKREP", "the header row is replaced too: a label is renamed",
       "LINKCSV=UTF8\nLINKREP=Name,Title\nLINK\nName\nFox\nENDLINK\nLOG=1-{(Title)},,Card {\u00A7}: [Title]\n",
       ClaimLogsLines({QStringLiteral("Card 1: Fox")})},
      {"LINKREP", "it acts on the LINK lines after it only",
       "LINKCSV=UTF8\nLINK\nName\nfire\nENDLINK\nLINKREP=fire,frost\nLOG=1-{(Name)},,Card {\u00A7}: [Name]\n",
       ClaimLogsLines({QStringLiteral("Card 1: fire")})},
      // ---- LINKRANDOM ----
      {"LINKRANDOM", "a LINK line above LINKRANDOM=ON keeps the file's order",
       "LINK=media/cards.csv\nLINKRANDOM=ON\n" + kCheck5eNames, ClaimLogsLines(kCheck5eFileOrder)},
      {"LINKRANDOM", "a LINK line after LINKRANDOM=OFF keeps the file's order",
       "LINKRANDOM=ON\nLINKRANDOM=OFF\nLINK=media/cards.csv\n" + kCheck5eNames, ClaimLogsLines(kCheck5eFileOrder)},
      // ---- RHOMBUS ----
      {"RHOMBUS", "positions and sizes may be | sequences, one item a card",
       "CARDS=2\nRHOMBUS=1-2,0|1,0,1,{1*2},#C0392B\n",
       ClaimCardPixels(
           {{1, 25, 50, kClaimRed}, {1, 75, 50, kClaimWhite}, {2, 25, 50, kClaimWhite}, {2, 75, 50, kClaimRed}})},
      // ---- CARDS ----
      {"CARDS", "with it, linked rows past the count build no more cards",
       "CARDS=2\nLINK=media/cards.csv\nLOG=1-{(Name)},,Card {\u00A7}: [Name]\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(r.Cards().size(), 2) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("Card 3: Stone Warden"))) << r.Log();
       }},
      {"CARDS", "of several ranges past the count, the one naming the highest card is warned on",
       "CARDS=2\nRECTANGLE=1-5,0,0,100%,100%,#2E86C1\nRECTANGLE=1-7,0,0,100%,100%,#2E86C1\n"
       "RECTANGLE=1-6,0,0,100%,100%,#2E86C1\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral(":6: warning: cards 3-7 are named but not built: CARDS gives 2 cards")))
             << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(":5: warning"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral(":7: warning"))) << r.Log();
       }},
      // ---- FRAMECOUNT ----
      {"FRAMECOUNT", "a name counts its frame; a pattern that matches none counts 0",
       "CARDS=1\n[g]=FRAMEBOX(0,0,4,3,1,1,N)\n[a]=FRAMECOUNT(g1)\n[b]=FRAMECOUNT(zz*)\nLOG=1,,counts [a] [b]\n",
       ClaimLogsLines({QStringLiteral("counts 1 0")})},
  };
  // ---- IF: the comparisons and how each side is read ----
  const QList<QPair<const char*, bool>> conditions = {
      {"2<10", true},       {"10>=10", true},    {"10<=9", false},   {"1.5<10", true},
      {"-2<1", true},       {"abc<abd", true},   {"Abc>abc", false}, {"9<10a", false},
      {"ELL@hello", false}, {"ell@hello", true}, {"3=3.0", true},
  };
  for (const auto& [condition, holds] : conditions)
    claims.append({"IF", "< > >= <= compare numbers as numbers and texts as texts, with case; @ heeds the case",
                   "CARDS=1\n" + Check5eIf(QLatin1String(condition)),
                   ClaimLogsLines({holds ? QStringLiteral("yes") : QStringLiteral("no")})});
  return claims;
}

// Claims that compare the cards of two or more scripts.
QList<TClaimGroup> Check5eGroups() {
  return {
      // Card 1: the labels 1.2 and 2.3 of the two columns; card 2: the
      // same texts written by TEXT in the lower halves of the hexagons.
      {"HEXGRID",
       "flag 2 doubles the row in the odd columns and adds one in the even ones",
       {QStringLiteral("CARDSIZE=4,3\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n"
                       "HEXGRID=1,0,0,100%,2,1,X2.,#000000\n"),
        QStringLiteral("CARDSIZE=4,3\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n"
                       "TEXT=1,\"1.2\",0.5,0.866,1,1,CENTER,CENTER\nTEXT=1,\"2.3\",2,1.732,1,1,CENTER,CENTER\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         for (const QRect& part : {QRect(0, 0, 70, 118), QRect(70, 0, 87, 118)}) {
           const QImage label = ClaimInkCut(r[0].Card(1), part);
           EXPECT_FALSE(label.isNull()) << r[0].Log();
           EXPECT_EQ(label, ClaimInkCut(r[1].Card(1), part)) << r[0].Log() << r[1].Log();
         }
       }},
      {"RHOMBUS",
       "a thickness below one pixel is drawn one pixel wide",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nRHOMBUS=1,0.2,0.2,1.6,1.6,#C0392B,EMPTY,0.001\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nRHOMBUS=1,0.2,0.2,1.6,1.6,#C0392B,EMPTY\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
      {"HTMLMARGINS",
       "without a paragraph alignment the margins leave the text where it was (flag A)",
       {Check5eHtml(QStringLiteral("HTMLMARGINS=t,1,1,0,0"), QString()), Check5eHtml(QString(), QString())},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
       }},
      // A margin of 1 cm is 39 pixels at 100 DPI; the aligned text starts at
      // the edge, without the page's margin.
      {"HTMLMARGINS",
       "with a paragraph alignment the left margin moves the text",
       {Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,1,0,0,TOP"), QString()),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP"), QString())},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_NEAR(ClaimLeftInk(r[0].Card(1)) - ClaimLeftInk(r[1].Card(1)), 39, 2) << r[0].Log();
       }},
      {"HTMLMARGINS",
       "the program's renderer and the rich-text renderer ignore the stretch and the angle",
       {Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,200,200,90"), QString()),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,100,100,0"), QString()),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,200,200,90"), QStringLiteral("I")),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100,0,0,100,100,0"), QStringLiteral("I"))},
       [](const QList<TClaimRun>& r) {
         for (int i : {0, 2}) {
           ASSERT_FALSE(r[i].Card(1).isNull()) << r[i].Log();
           EXPECT_EQ(r[i].Card(1), r[i + 1].Card(1)) << r[i].Log();
         }
       }},
      {"HTMLMARGINS",
       "the rich-text renderer ignores the line spacing; the program's renderer heeds it",
       {Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,200"), QStringLiteral("I")),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100"), QStringLiteral("I")),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,200"), QString()),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0,TOP,100"), QString())},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         EXPECT_NE(r[2].Card(1), r[3].Card(1)) << r[2].Log();
       }},
      // 8 CSS pixels are 25 pixels of the card at 100 DPI as at 300 DPI.
      {"HTMLMARGINS",
       "the program's renderer starts the text about 25 pixels in, at any DPI",
       {Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0"), QString()),
        Check5eHtml(QStringLiteral("HTMLMARGINS=t,0,0,0,0"), QStringLiteral("I"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_NEAR(ClaimLeftInk(r[0].Card(1)) - ClaimLeftInk(r[1].Card(1)), 25, 2) << r[0].Log();
       }},
  };
}

// The help pages' cards.csv beside every script as media/.
TClaimFiles Check5eMedia() {
  return {
      {QStringLiteral("media/cards.csv"), ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/cards.csv")))}};
}

}  // namespace

TEST(Check5eClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("check5e_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check5eClaims()), work + QStringLiteral("/one"), Check5eMedia());
  CheckClaimGroups(Check5eGroups(), work + QStringLiteral("/groups"), Check5eMedia());
}
