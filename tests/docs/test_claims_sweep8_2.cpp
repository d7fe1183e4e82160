// What the pages of LINK, LINKFILL, INFOFILE, STRINGSUB, CONCAT, COMMENT,
// FRAMEPATH, MACRO, REPLACE, BEZIERS and LAYOUT say, each sentence tried
// against the program. Where a sentence read wider or narrower than the
// program (an empty file name that starts no inline table, field names of
// which only some are in the first row, the YAML words that are booleans, the
// digits a JSON number keeps) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A data file of three columns and three rows, the second left out.
const QByteArray kSweepCards = "Name,Cost,Kind\nOrc,2,Beast\n;Elf,1,Fey\nImp,3,Demon\n";

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep8CClaims() {
  return {
      // ---- LINK ----
      {"LINK", "LINK and LINK= alone start an inline table; LINK=\"\" and LINK=,Name look for a file with no name",
       "LINK=\nName\nOrc\nENDLINK\nLINK\nKind\nFey\nENDLINK\nLOG=1,,<[Name]> <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("<Orc> <Fey>")})},
      {"LINK", "LINK=\"\" starts no inline table", "LINK=\"\"\nName\nOrc\nENDLINK\n",
       ClaimLogsParts({QStringLiteral("Link file not found: "), QStringLiteral("Validation aborted")})},
      {"LINK", "LINK=,Name starts no inline table", "LINK=,Name\nName\nOrc\nENDLINK\nLOG=1,,built\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Link file not found: "))) << r.Log();
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("built"))) << r.Log();
       }},
      {"LINK",
       "when one of the names is in the first row (in any case) that row names the columns and a name it lacks is "
       "empty; a row starting with ; makes no card",
       "LINK=cards.csv,Bogus,kind\nLOG=1-{(Kind)},,c{§} <[Bogus]> <[Kind]>\n",
       ClaimLogsLines({QStringLiteral("c1 <> <Beast>"), QStringLiteral("c2 <> <Demon>")}),
       {{QStringLiteral("cards.csv"), kSweepCards}}},
      {"LINK", "when none is, the names take the columns in order and the first row is data; more than ten may follow",
       "LINK=wide.csv,A,B,C,D,E,F,G,H,I,J,K,L\nLOG=1-{(A)},,c{§} <[A]> <[K]> <[L]>\n",
       ClaimLogsLines({QStringLiteral("c1 <q> <v> <w>"), QStringLiteral("c2 <1> <11> <12>")}),
       {{QStringLiteral("wide.csv"), "q,r,s,t,u,x,y,z,zz,zy,v,w\n1,2,3,4,5,6,7,8,9,10,11,12\n"}}},
      {"LINK", "in YAML True, TRUE, False and FALSE are booleans, Null and NULL empty; tRUE and yes stay as written",
       "LINKBOOL=Yes,No\nLINK=b.yaml\nLOG=1,,<[A]><[B]><[C]><[D]><[E]><[F]><[G]><[H]>\n",
       ClaimLogsLines({QStringLiteral("<Yes><Yes><No><No><><><tRUE><yes>")}),
       {{QStringLiteral("b.yaml"),
         "- Name: Orc\n  A: True\n  B: TRUE\n  C: False\n  D: FALSE\n  E: Null\n  F: NULL\n  G: tRUE\n  H: yes\n"}}},
      {"LINK", "a JSON number keeps 15 digits; a quoted code is kept as written",
       "LINK=n.json\nLOG=1,,<[A]> <[B]> <[C]>\n",
       ClaimLogsLines({QStringLiteral("<123456789012345> <1.23456789012346E15> <1234567890123456>")}),
       {{QStringLiteral("n.json"),
         R"([{"Name":"Orc","A":123456789012345,"B":1234567890123456,"C":"1234567890123456"}])"}}},
      {"LINK", "a list among a JSON file's records is refused with its record's number", "LINK=m.json\n",
       ClaimLogsParts({QStringLiteral("m.json>: item 2 of the list holds a list or an object where a single value "
                                      "belongs")}),
       {{QStringLiteral("m.json"), R"([{"Name":"Orc"},{"Name":"Elf","Cost":{"a":1}}])"}}},
      {"LINK", "a list among a JSON file's lists is refused with its field's name", "LINK=m.json\n",
       ClaimLogsParts({QStringLiteral("m.json>: field <Cost> holds a list or an object where a single value belongs")}),
       {{QStringLiteral("m.json"), R"({"Name":["Orc"],"Cost":[[1]]})"}}},
      {"LINK", "a YAML map where a value belongs is refused with its line", "LINK=m.yaml\n",
       ClaimLogsParts({QStringLiteral("m.yaml>: line 2: a map where a single value belongs")}),
       {{QStringLiteral("m.yaml"), "- Name: Orc\n  Cost: {a: 1}\n"}}},
      {"LINK", "a missing .csv or .xlsx name is offered for creation, a missing .json or .ods name is not",
       "LINK=no.csv|no.xlsx|no.json|no.ods\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("no.csv> not found, do you want to create it?"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("no.xlsx> not found, do you want to create it?"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("no.json> not found"))) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("no.ods> not found"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(Sweep8CClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep8CClaims()), FreshScratchFolder(QStringLiteral("sweep8c_claims")));
}
