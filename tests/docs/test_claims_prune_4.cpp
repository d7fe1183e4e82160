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
  };
}

}  // namespace

TEST(Prune4Claims, WhatThePagesSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("prune4_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune4Claims()), work + QStringLiteral("/one"), Prune4Workbooks());
}
