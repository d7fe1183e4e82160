// What the pages of ICONS, RANGEREM, COOFRAME, HTMLFONTSTEP and LINKRANDOM
// say, checked against the program by a seventh check of random pages.
// Where a sentence misled (a cell taller than the box under an alignment,
// factors and cell sizes with frames, a triangle anchor's six values, a step
// of 0 or less) the page now says what the program does; ICONS now draws
// with a small whole factor and reads a very long key length as it reads
// any key length longer than its text.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The coin and the gem of the help pages, bound to their keys on cards 1-3.
const QString kCheck7eKeys = QStringLiteral("ICON=1-3,C,media/ICON-coin.png\nICON=1-3,G,media/ICON-gem.png\n");

// The rows of card n's ink, top and bottom (the box of the tall cells runs
// from row 10 to row 29 of the 39-pixel card).
QRect Check7eInk(const TClaimRun& r, int n) {
  return ClaimInkBounds(r.Card(n));
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check7eClaims() {
  return {
      // ---- ICONS ----
      {"ICONS", "a whole width factor above 0 draws, even one whose spacing is under a pixel",
       "CARDS=2\n" + kCheck7eKeys + "ICONS=1,CG,0,0,2,2,1,1,0,PN,LEFT,TOP,100,1,1\n" +
           "ICONS=2,CG,0,0,2,2,1,1,0,PN,LEFT,TOP,100,1,2\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Icon size"))) << r.Log();
         for (int n = 1; n <= 2; ++n) EXPECT_GT(ClaimColourCount(r.Card(n), kClaimRed), 0) << n << r.Log();
       }},
      {"ICONS", "a key length longer than the text of keys draws nothing, without a message",
       "CARDS=1\n" + kCheck7eKeys + "ICONS=1,CC,0,0,2,2,1,1,0,PN,LEFT,TOP,100,99999999\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("key length"))) << r.Log();
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_TRUE(Check7eInk(r, 1).isEmpty()) << r.Log();
       }},
      {"ICONS", "a cell taller than the box overflows where the vertical alignment puts it",
       "CARDS=3\n" + kCheck7eKeys + "ICONS=1,C,0,0.5,2,1,1,1.5,0,N,LEFT,TOP\n" +
           "ICONS=2,C,0,0.5,2,1,1,1.5,0,N,LEFT\nICONS=3,C,0,0.5,2,1,1,1.5,0,N,LEFT,BOTTOM\n",
       [](const TClaimRun& r) {
         const QRect top = Check7eInk(r, 1), centre = Check7eInk(r, 2), bottom = Check7eInk(r, 3);
         EXPECT_TRUE(top.top() >= 10 && top.bottom() >= 34) << "TOP: past the bottom only" << r.Log();
         EXPECT_TRUE(centre.top() <= 8 && centre.bottom() >= 32) << "centred: past both" << r.Log();
         EXPECT_TRUE(bottom.top() <= 4 && bottom.bottom() <= 30) << "BOTTOM: past the top only" << r.Log();
       }},
      {"ICONS", "with frames, the factors size the icon in its frame and the cell sizes are not used",
       "CARDS=3\n<f>=0,0,1,1\n" + kCheck7eKeys + "ICONS=1,C,0,0,2,2,1,1,0,N,LEFT,TOP,100,1,100,100,f\n" +
           "ICONS=2,C,0,0,2,2,1,1,0,N,LEFT,TOP,100,1,50,50,f\nICONS=3,C,0,0,2,2,0,0,0,N,LEFT,TOP,100,1,100,100,f\n",
       [](const TClaimRun& r) {
         EXPECT_GE(Check7eInk(r, 1).width(), 18) << r.Log();
         EXPECT_NEAR(Check7eInk(r, 2).width(), 10, 2) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("must be greater than zero"))) << r.Log();
         EXPECT_EQ(r.Card(3), r.Card(1)) << r.Log();
       }},
      // ---- RANGEREM ----
      {"RANGEREM", "a first range that is empty, -1 or a word holds no card: the result is empty, every card",
       "CARDS=2\n[a]=RANGEREM(abc,2)\n[b]=RANGEREM(-1)\n[c]=RANGEREM(,1)\nLOG=1,,a=<[a]> b=<[b]> c=<[c]>\n"
       "LOG=[a],,every {\u00A7}\n",
       ClaimLogsLines({QStringLiteral("a=<> b=<> c=<>"), QStringLiteral("every 1"), QStringLiteral("every 2")})},
      {"RANGEREM",
       "the ranges may be spans written backwards or a first card and a count; a card not there is passed over",
       "CARDS=1\n[a]=RANGEREM(4-1,2)\n[b]=RANGEREM(1#3,\"2,9\")\nLOG=1,,[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("1,3-4"), QStringLiteral("1,3")})},
      {"RANGEREM", "the example: cards 2 and 4 removed from 1-4 give 1,3, and the circle is on those cards only",
       "CARDS=4\n[odd]=RANGEREM(1-4,\"2,4\")\nLOG=1,,[odd]\nCIRCLE=[odd],0,0,2,2,#2E86C1,#2E86C1,0\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("1,3")})(r);
         ClaimCardPixels(
             {{1, 50, 50, kClaimBlue}, {2, 50, 50, kClaimWhite}, {3, 50, 50, kClaimBlue}, {4, 50, 50, kClaimWhite}})(r);
       }},
      // ---- COOFRAME ----
      {"COOFRAME", "a triangle anchor fills six parameters and takes no sizes, as the frame reference does",
       "CARDS=2\n<box>=0,0,2,2\n[t]=COOFRAME(box,HTL)\nLOG=1,,\"t [t]\"\n"
       "TRIANGLE=1,COOFRAME(box,HTL),#C0392B,#C0392B,0\nTRIANGLE=2,<box,HTL>,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         const QStringList t = r.log.filter(QRegularExpression(QStringLiteral("^t ")));
         ASSERT_EQ(t.size(), 1) << r.Log();
         EXPECT_EQ(t[0].count(u','), 5) << r.Log();
         ClaimCardPixels({{1, 20, 20, kClaimRed}, {1, 80, 80, kClaimWhite}})(r);
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       }},
      {"COOFRAME", "an anchor is read in either case",
       "CARDS=1\n<box>=1,1,4,2\n[a]=COOFRAME(box,cc,2,1)\n[b]=COOFRAME(box,CC,2,1)\nLOG=1,,\"a [a]\"\n"
       "LOG=1,,\"b [b]\"\n",
       [](const TClaimRun& r) {
         const QStringList a = r.log.filter(QRegularExpression(QStringLiteral("^a "))),
                           b = r.log.filter(QRegularExpression(QStringLiteral("^b ")));
         ASSERT_EQ(a.size(), 1) << r.Log();
         ASSERT_EQ(b.size(), 1) << r.Log();
         EXPECT_EQ(a[0].mid(2), b[0].mid(2)) << r.Log();
       }},
      // ---- LINKRANDOM ----
      {"LINKRANDOM", "the switch is read with blanks around it",
       "LINKRANDOM= on \nLINK=media/cards.csv\nLOG=1-{(Name)},,row [Name]\n",
       [](const TClaimRun& r) { EXPECT_EQ(r.log.filter(QStringLiteral("row ")).size(), 4) << r.Log(); }},
      {"LINKRANDOM", "a second parameter is a wrong directive and the deck is not valid",
       "CARDS=1\nLINKRANDOM=ON,1\nLOG=1,,made\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Wrong directive <LINKRANDOM=random ON/OFF> : LINKRANDOM=ON,1")))
             << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("made"))) << r.Log();
       }},
  };
}

// A text too large for its box, fitted by shrinking (flag F) with the step
// given.
QString Check7eFitted(const QString& step) {
  return QStringLiteral(
             "CARDSIZE=6,3\nCARDS=1\nDPI=40\nBORDER=NONE\nHTMLFONT=body,Arial,30,,#202020\nHTMLFONTSTEP=1,%1,0,1\n"
             "HTMLTEXT=1,Draw two cards and keep the best one of them.,0.2,0.2,5.6,2.6,#FFFFFF,0,F,100,body\n")
      .arg(step);
}

// Claims whose scripts set their own card.
QList<TClaimGroup> Check7eGroups() {
  return {
      {"HTMLFONTSTEP",
       "a step of 0, a negative one or a word fits in steps of 1; another step fits otherwise",
       {Check7eFitted(QStringLiteral("1")), Check7eFitted(QStringLiteral("0")), Check7eFitted(QStringLiteral("-1")),
        Check7eFitted(QStringLiteral("abc")), Check7eFitted(QStringLiteral("7"))},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         for (int i = 1; i <= 3; ++i) EXPECT_EQ(r[i].Card(1), r[0].Card(1)) << r[i].Log();
         EXPECT_TRUE(r[3].Logged(QStringLiteral("counter A used without initialization"))) << r[3].Log();
         EXPECT_NE(r[4].Card(1), r[0].Card(1)) << r[4].Log();
       }},
  };
}

// The help pages' pictures and cards.csv beside every script as media/.
TClaimFiles Check7eFiles() {
  TClaimFiles files;
  for (const char* name : {"ICON-coin.png", "ICON-gem.png", "cards.csv"}) {
    const QString file = QStringLiteral("media/") + QLatin1String(name);
    files.append({file, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/") + file))});
  }
  return files;
}

}  // namespace

TEST(Check7EClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check7e_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check7eClaims()), work + QStringLiteral("/one"), Check7eFiles());
  CheckClaimGroups(Check7eGroups(), work + QStringLiteral("/groups"), Check7eFiles());
}
