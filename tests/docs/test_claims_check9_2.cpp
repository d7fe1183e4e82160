// What the pages of ICONS, CONCAT, POLY and CMYK say, checked against the
// program by a ninth check of random pages. Where the words left an edge open
// (keys in lower case, a second CMYK line of a card that leaves a setting
// out, an empty CONCAT) the page now says what the program does. ICONS says a
// negative cell size is less than zero, in place of too big for the box.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A card 4 cm a side at 30 dots an inch with the keys C (a coin) and G (a
// gem) on every card, and the lines given.
QString Check92Icons(int cards, const QString& lines) {
  return QStringLiteral(
             "CARDSIZE=4,4\nDPI=30\nBORDER=NONE\nCARDS=%1\nICON=,C,media/ICON-coin.png\n"
             "ICON=,G,media/ICON-gem.png\n")
             .arg(cards) +
         lines;
}

QList<TClaim> Check92Claims() {
  // The same square on every card, so that files saved alike are alike.
  const QString square =
      QStringLiteral("RECTANGLE=,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=,25%,25%,50%,50%,#2E86C1,#F1C40F,1\n");
  return {
      // ---- ICONS ----
      {"ICONS",
       "a negative cell width or height is less than zero, once for each icon, after the width/height message; "
       "it draws nothing and is not too big for the box",
       Check92Icons(3, QStringLiteral("ICONS=1,CG,0.5,0.5,3,3,-1,1,0,N\nICONS=2,CG,0.5,0.5,3,3,1,-1,0,N\n"
                                      "ICONS=3,CG,0.5,0.5,3,3,-1,1,0,NV\n")),
       [](const TClaimRun& r) {
         EXPECT_EQ(r.log.filter(QStringLiteral("The icon width/height must be greater than zero")).size(), 3)
             << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("Icon size less than zero")).size(), 6) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Icon size too big for icon area"))) << r.Log();
         for (int card = 1; card <= 3; ++card) EXPECT_TRUE(ClaimInkBounds(r.Card(card)).isEmpty()) << card;
       }},
      {"ICONS", "keys are matched in either case: cg draws C and G, and a key g defined later replaces G",
       Check92Icons(5, QStringLiteral("ICON=3,g,media/ICON-coin.png\nICONS=1,cg,0.5,0.5,3,3,1,1,0,PN\n"
                                      "ICONS=2,CG,0.5,0.5,3,3,1,1,0,PN\nICONS=3,G,0.5,0.5,3,3,1,1,0,PN\n"
                                      "ICONS=4,C,0.5,0.5,3,3,1,1,0,PN\nICONS=5,G,0.5,0.5,3,3,1,1,0,PN\n")),
       [](const TClaimRun& r) {
         EXPECT_FALSE(ClaimInkBounds(r.Card(1)).isEmpty()) << r.Log();
         ClaimCardsAlike({{1, 2}, {3, 4}}, {{3, 5}})(r);
       }},
      // ---- CONCAT ----
      {"CONCAT", "an empty CONCAT() is refused as a wrong function and the deck is not valid",
       kClaimSmallCard + "CARDS=1\n[g]=CONCAT()\nLOG=1,,g=<[g]>\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Wrong function <CONCAT(")})(r);
         EXPECT_FALSE(r.built) << r.Log();
       }},
      // ---- CMYK ----
      {"CMYK",
       "a second CMYK line of the card that leaves out the colour space, the compression or the profile keeps "
       "what the earlier line set; every card starts from AUTO, 80 and no profile",
       kClaimSmallCard + "CARDS=3\n" + square +
           "CMYK=1,OFF,,GRAY,100\nCMYK=1,OFF\nSAVE=1,kept.jpg\nCMYK=1,ON,cmyk.icc\nSAVE=1,profiled.jpg\n"
           "CMYK=1,ON\nSAVE=1,again.jpg\nCMYK=2,OFF,,GRAY,100\nSAVE=2,given.jpg\nCMYK=2,OFF,,AUTO,80\n"
           "SAVE=2,plain.jpg\nCMYK=2,ON\nSAVE=2,bare.jpg\nSAVE=3,fresh.jpg\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
         const QByteArray kept = r.File(QStringLiteral("kept.jpg")), plain = r.File(QStringLiteral("plain.jpg"));
         EXPECT_EQ(kept, r.File(QStringLiteral("given.jpg"))) << r.Log();
         EXPECT_NE(kept, plain) << r.Log();
         EXPECT_EQ(r.File(QStringLiteral("fresh.jpg")), plain) << r.Log();
         const QByteArray profiled = r.File(QStringLiteral("profiled.jpg"));
         EXPECT_EQ(r.File(QStringLiteral("again.jpg")), profiled) << r.Log();
         EXPECT_NE(r.File(QStringLiteral("bare.jpg")), profiled) << r.Log();
       },
       {{QStringLiteral("cmyk.icc"), plyvane::test::CyanOnlyCmykProfile()}}},
  };
}

// The help pages' pictures beside every script as media/.
TClaimFiles Check92Files() {
  TClaimFiles files;
  for (const char* name : {"ICON-coin.png", "ICON-gem.png"}) {
    const QString file = QStringLiteral("media/") + QLatin1String(name);
    files.append({file, ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/") + file))});
  }
  return files;
}

}  // namespace

TEST(Check9CClaims, WhatThePagesSay) {
  CheckClaims(Check92Claims(), FreshScratchFolder(QStringLiteral("check9c_claims")), Check92Files());
}
