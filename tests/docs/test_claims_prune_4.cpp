// What the pages from HTMLTOANSI to LINKENCCSV say beyond their examples and
// the claims checked elsewhere, each sentence a small script built with the
// others in one run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include <QString>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The linked-data workbooks of the tests' data, each with a sheet "Cards"
// whose header starts with "Name".
TClaimFiles Prune4Workbooks() {
  TClaimFiles files;
  for (const char* name : {"deck.ods", "deck.xls"})
    files << qMakePair(QString::fromUtf8(name),
                       ClaimFileBytes(DataPath(QStringLiteral("linkdata/") + QString::fromUtf8(name))));
  return files;
}

// Each script follows kClaimSmallCard.
QList<TClaim> Prune4Claims() {
  return {
      // ---- INFOSHEETS, INFOFIELDS ----
      {"INFOSHEETS", "an ODS and an XLS workbook are listed as the file, ! and the sheet",
       "CARDS=1\n[o]=INFOSHEETS(deck.ods)\n[x]=INFOSHEETS(deck.xls)\nLOG=1,,sheets <[o]> <[x]>\n",
       ClaimLogsLines({QStringLiteral("sheets <deck.ods!Cards> <deck.xls!Cards>")})},
      {"INFOFIELDS", "the field names of an ODS and an XLS workbook are read",
       "CARDS=1\n[o]=INFOFIELDS(deck.ods)\n[x]=INFOFIELDS(deck.xls)\nLOG=1,,fields <[o]> <[x]>\n",
       ClaimLogsLines({QStringLiteral("fields <Name> <Name>")})},
      // ---- INPUTNUMBER ----
      {"INPUTNUMBER", "a default that is a number but not whole is refused and validation stops",
       "CARDS=1\nINPUTNUMBER=n,Count,1.5,1,4\nLOG=1,,n [n]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("1.5 is not a valid number: INPUTNUMBER=n,Count,1.5,1,4"))) << r.Log();
         for (const char* line : {"n 1.5", "n 1", "n 2"}) EXPECT_FALSE(r.LoggedLine(QString::fromUtf8(line))) << r.Log();
       }},
      // ---- JOINIF ----
      {"JOINIF", "== is equal as =, <> is not equal, <= and >= hold on the equal item too",
       "CARDS=3\n[a]=JOINIF(a|b|c,1|2|3,==,2,T,F)\n[b]=JOINIF(a|b|c,1|2|3,<>,2,T,F)\n"
       "[c]=JOINIF(a|b|c,1|2|3,<=,2,T,F)\n[d]=JOINIF(a|b|c,1|2|3,>=,2,T,F)\nLOG=1-3,,Card {§}: [a] [b] [c] [d]\n",
       ClaimLogsLines({QStringLiteral("Card 1: aF aT aT aF"), QStringLiteral("Card 2: bT bF bT bT"),
                       QStringLiteral("Card 3: cF cT cF cT")})},
      // ---- LABELRANGE ----
      {"LABELRANGE", "== is equal, <= holds on the equal item too and < does not",
       "CARDS=3\n[a]=LABELRANGE(1|2|3,==2)\n[b]=LABELRANGE(1|2|3,<=2)\n[c]=LABELRANGE(1|2|3,<2)\n"
       "LOG=1,,eq [a]\nLOG=1,,le [b]\nLOG=1,,lt [c]\n",
       ClaimLogsLines({QStringLiteral("eq 2"), QStringLiteral("le 1,2"), QStringLiteral("lt 1")})},
      // ---- labels ----
      {"labels", "a label's name may hold -, . and blanks besides letters, digits and _",
       "CARDS=1\n[a-b]=x\n[c d]=y\n[e.f]=z\n[g_1]=w\nLOG=1,,names [a-b] [c d] [e.f] [g_1]\n",
       ClaimLogsLines({QStringLiteral("names x y z w")})},
      {"labels", "a label may hold a position or a part of an expression",
       "CARDS=1\n[p]=50%\n[e]=1+\nRECTANGLE=1,[p],0,50%,100%,#C0392B,#C0392B\nLOG=1,,sum {[e]2}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("sum 3")})(r);
         ClaimCardPixels({{1, 25, 50, kClaimWhite}, {1, 75, 50, kClaimRed}})(r);
       }},
      // ---- LABELSTRING ----
      {"LABELSTRING", "a number that is not whole, such as 1.5, is a wrong function",
       "CARDS=1\n[s]=LABELSTRING(a|b|c,1.5)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <LABELSTRING(sequence{, number})> : a|b|c,1.5")})},
  };
}

}  // namespace

TEST(Prune4Claims, WhatThePagesSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("prune4_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune4Claims()), work + QStringLiteral("/one"), Prune4Workbooks());
}
