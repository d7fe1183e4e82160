// What the pages from DEPTH to FRAMEBOX say beyond their examples, where a
// designer relies on it: each sentence is a small script, all built in one
// run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows kClaimSmallCard.
QList<TClaim> Prune2Claims() {
  return {
      // ---- DUPLEX and FOLD ----
      {"DUPLEX and FOLD", "a range that cannot be read, or an empty one, is reported",
       "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nDUPLEX=1-x,3\nFOLD=,3,1,VA\nFOLD=1-y,3,1,VA\n",
       ClaimLogsParts({QStringLiteral("Wrong range <1-x>"), QStringLiteral("Invalid empty range"),
                       QStringLiteral("Wrong range <1-y>")})},
      // ---- ENDIF ----
      {"ENDIF", "blocks may be nested, and the lines after ENDIF are used on every card again",
       "CARDS=2\n[k]=a|b\nIF=[k]=a\nIF=1=1\nLOG=1-2,,in{§}\nENDIF\nENDIF\nLOG=1-2,,after{§}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("in2"))) << r.Log();
       }},
      // ---- ENDSELECT ----
      {"ENDSELECT", "blocks may be nested, and the lines after ENDSELECT are used on every card again",
       "CARDS=2\n[k]=a|b\nSELECT=[k]\nCASE=a\nSELECT=1\nCASE=1\nLOG=1-2,,in{§}\nENDSELECT\nENDSELECT\n"
       "LOG=1-2,,after{§}\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("in2"))) << r.Log();
       }},
      // ---- ELSEIF ----
      {"ELSEIF", "== is equal, _OR_ combines comparisons, a sequence gives each card its own item, and braces hold expressions",
       "CARDS=2\nIF=1=2\nELSEIF=3==3\nLOG=1,,eqeq\nENDIF\nIF=1=2\nELSEIF=(1=2)_OR_(2=2)\nLOG=1,,or\nENDIF\n"
       "IF=1=2\nELSEIF=a|b=b\nLOG=1-2,,seq{§}\nENDIF\nIF=1=2\nELSEIF={1+1}=2\nLOG=1,,brace\nENDIF\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("eqeq"), QStringLiteral("or"), QStringLiteral("seq2"), QStringLiteral("brace")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("seq1"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(Prune2Claims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("prune2_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune2Claims()), work + QStringLiteral("/one"));
}
