// What the pages of HTMLTOANSI, JOINIF, SAVEPAGES, FRAMEBAR, BUTTON, ICON and
// COOICON, read by an independent check of random pages, say beyond their
// examples, checked against the program: each sentence is a small script,
// all built in one run of the program, whose log, cards and files are read
// back.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck3dDarkBlue = 0x174360;  // the blue half way to black
constexpr QRgb kCheck3dPaleBlue = 0x97C3E0;  // the blue half way to white

// Two emblems drawn from 1 to 5 across and 1 to 3 down a card of 6 by 4,
// then a blue box at COOICON(A,%1).
QString Check3dIconBox(const QString& arguments) {
  return QStringLiteral(
             "CARDSIZE=6,4\nCARDS=1\nICON=1,A,media/emblem.png\nICONS=1,AA,1,1,4,2,2,2\n"
             "RECTANGLE=1,COOICON(A,%1),#2E86C1,#2E86C1\n")
      .arg(arguments);
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check3dClaims() {
  return {
      // ---- HTMLTOANSI ----
      {"HTMLTOANSI",
       "&# without a number, or with the number of no character, stays as written, and the text after it is kept",
       "CARDS=1\n[a]=HTMLTOANSI(\"AT&#T rules\")\n[b]=HTMLTOANSI(\"p&#;q&#0;r\")\nLOG=1,,<[a]>\nLOG=1,,<[b]>\n",
       ClaimLogsLines({QStringLiteral("<\"AT&#T rules\">"), QStringLiteral("<\"p&#;q&#0;r\">")})},
      {"HTMLTOANSI",
       "a number stops at the first character that does not fit and the reference reaches to its ;, or without "
       "one to the number's last digit; any other & stays",
       "CARDS=1\n[a]=HTMLTOANSI(\"&#65x;&eacute;\")\n[b]=HTMLTOANSI(\"&#65 B\")\nLOG=1,,<[a]>\nLOG=1,,<[b]>\n",
       ClaimLogsLines({QStringLiteral("<\"A&eacute;\">"), QStringLiteral("<\"A B\">")})},
      // ---- JOINIF ----
      {"JOINIF", "@ and # compare texts without regard to case, even when value2 is a whole number",
       "CARDS=2\n[a]=JOINIF(a|b,a12|b5,@,1,T,F)\n[b]=JOINIF(a|b,A12|b5,#,a,T,F)\nLOG=1-2,,Card {§}: [a] [b]\n",
       ClaimLogsLines({QStringLiteral("Card 1: aT aF"), QStringLiteral("Card 2: bF bT")})},
      {"JOINIF", "a single item is repeated to the length of value2 when it is the longer",
       "CARDS=3\n[a]=JOINIF(A,5,>,1|7|3,T,F)\nLOG=1-3,,Card {§}: [a]\n",
       ClaimLogsLines({QStringLiteral("Card 1: AT"), QStringLiteral("Card 2: AF"), QStringLiteral("Card 3: AT")})},
      // ---- SAVEPAGES ----
      {"SAVEPAGES", "a name ending in .jpeg writes JPEG pages ending in .jpeg",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#2E86C1\nSAVEPAGES=page.jpeg\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.File(QStringLiteral("page_1.jpeg")).startsWith("\xFF\xD8\xFF")) << r.Log();
         EXPECT_EQ(r.OtherFiles(), QStringList({QStringLiteral("page_1.jpeg")})) << r.Log();
       }},
      // ---- FRAMEBAR ----
      {"FRAMEBAR",
       "the value lists each frame's top left corner and size after the zoom; a zoom that is no number counts as 100; "
       "positions and sizes may be percentages",
       "CARDS=3\n[s]=FRAMEBAR(0,0,2,2,1,1,3,100|50|x)\n[t]=FRAMEBAR(10%,10%,90%,90%,50%,50%,2)\n"
       "LOG=1-3,,\"[s]\"\nLOG=1,,\"[t]\"\n",
       ClaimLogsLines({QStringLiteral("-0.5,-0.5,1,1"), QStringLiteral("0.75,0.75,0.5,0.5"),
                       QStringLiteral("1.5,1.5,1,1"), QStringLiteral("-0.3,-0.3,1,1")})},
      // ---- BUTTON ----
      {"BUTTON",
       "an empty range bevels every card; pressed, the left band is darkened and the right band lightened by half",
       "CARDS=2\nRECTANGLE=,0,0,100%,100%,#2E86C1\nBUTTON=,0,0,100%,100%,20%,I\n",
       ClaimCardPixels({{1, 3, 50, kCheck3dDarkBlue},
                        {1, 96, 50, kCheck3dPaleBlue},
                        {2, 3, 50, kCheck3dDarkBlue},
                        {2, 96, 50, kCheck3dPaleBlue},
                        {2, 50, 50, kClaimBlue}})},
      {"BUTTON", "a width or a height written as 0 is warned of",
       "CARDS=1\nBUTTON=1,0,0,0,1,0.2,O\nBUTTON=1,0,0,1,0,0.2,O\n",
       ClaimLogsParts(
           {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})},
      // ---- ICON ----
      {"ICON", "an empty width factor is refused", "CARDS=1\nICON=1,C,media/emblem.png,,80\n",
       ClaimLogsParts({QStringLiteral("Invalid width factor <>")})},
      // ---- COOICON ----
      {"COOICON", "a width with decimals counts as 100: the box is the whole area", Check3dIconBox("CC,50.5"),
       ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 50, 30, kClaimBlue}})},
      {"COOICON", "a height written empty counts as 100, not as the width", Check3dIconBox("CC,50,,0"),
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.50, 0.30) & 0xFFFFFF, kClaimBlue) << r.Log();
         EXPECT_NE(ClaimPixel(r.Card(1), 0.25, 0.50) & 0xFFFFFF, kClaimBlue) << r.Log();
       }},
  };
}

// The help pages' emblem beside every script as media/.
TClaimFiles Check3dMedia() {
  return {{QStringLiteral("media/emblem.png"),
           ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/emblem.png")))}};
}

}  // namespace

TEST(Check3dClaims, WhatThePagesSayBeyondTheirExamples) {
  QList<TClaim> claims = ClaimsAfter(kClaimSmallCard, Check3dClaims());
  CheckClaims(claims, FreshScratchFolder(QStringLiteral("check3d_claims")), Check3dMedia());
}
