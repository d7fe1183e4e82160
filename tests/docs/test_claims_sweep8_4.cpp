// What the pages of LOOKUP, TAGS, FILEREAD, COPYCARD and the pages after them
// say in their prose and at their edges, checked against the program: each
// sentence is a small script, all built in one run of the program, whose log,
// cards and files are read back; the TAGS rules are played in this process.
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kSweep84Black = 0x000000;

// Each script follows kClaimSmallCard.
QList<TClaim> Sweep84Claims() {
  return {
      // ---- LOOKUP ----
      {"LOOKUP", "only the case of A to Z is ignored: é and É differ; blanks around an item count",
       "CARDS=1\n[a]=LOOKUP(é,É|é)\n[b]=LOOKUP(b,a| b|b)\n[c]=LOOKUP(B,a|b)\nLOG=1,,found [a] [b] [c]\n",
       ClaimLogsLines({QStringLiteral("found 2 3 2")})},
      // ---- FILEREAD ----
      {"FILEREAD",
       "a blank line of the file is kept between two separators",
       "CARDS=1\n[a]=FILEREAD(gap.txt,-)\nLOG=1,,read [a]\n",
       ClaimLogsLines({QStringLiteral("read \"one--two\"")}),
       {{QStringLiteral("gap.txt"), QByteArray("one\n\ntwo\n")}}},
      {"FILEREAD",
       "the name is read once for the deck: {§} numbers no card, and a name with braces that names no file gives "
       "an empty text without a message",
       "CARDS=2\n[a]=FILEREAD(part{§}.txt)\nLOG=1-2,,card{§} <[a]>\n",
       [](const TClaimRun& r) {
         ClaimLogsLines({QStringLiteral("card1 <>"), QStringLiteral("card2 <>")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("File not found"))) << r.Log();
       },
       {{QStringLiteral("part1.txt"), QByteArray("one\n")}, {QStringLiteral("part2.txt"), QByteArray("two\n")}}},
      {"FILEREAD",
       "a file larger than 16 MB is reported as not found and the deck is not built",
       "CARDS=1\n[a]=FILEREAD(big.txt)\nLOG=1,,read [a]\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("File not found <big.txt>")})(r);
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       },
       {{QStringLiteral("big.txt"), QByteArray(16 * 1024 * 1024 + 1, 'a')}}},
      // ---- COPYCARD ----
      {"COPYCARD",
       "a shorter source range is used again from its start; a copy replaces what the card's own lines drew, and "
       "a copy of a copy, whatever the order of the lines, takes the first card's picture",
       "CARDS=5\nRECTANGLE=1,0,0,100%,50%,#C0392B\nRECTANGLE=2,0,0,100%,50%,#2E86C1\n"
       "RECTANGLE=3-5,0,0,100%,100%,#000000\nCOPYCARD=5,3\nCOPYCARD=3-4,1-2\n",
       ClaimCardPixels({{3, 50, 25, kClaimRed},
                        {3, 50, 75, kClaimWhite},
                        {4, 50, 25, kClaimBlue},
                        {4, 50, 75, kClaimWhite},
                        {5, 50, 25, kClaimRed},
                        {5, 50, 75, kClaimWhite}})},
  };
}

// The TAGS schemas each played on one hand holding the whole deck of five
// cards, so that the rule holds in every sample or in none.
struct TSweep84Rule {
  const char* values;
  const char* schema;
  double percent;
};

}  // namespace

TEST(Sweep8EClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Sweep84Claims()), FreshScratchFolder(QStringLiteral("sweep8_4_claims")));
}

// TAGS: = and + count the hand's cards whose value is one of the listed
// values (the listed values need not all be there); each = or + written reads
// one more digit per value; a schema that starts with no symbol never holds.
TEST(Sweep8EClaims, TagsRulesCountTheCardsHoldingAListedValue) {
  const TSweep84Rule rules[] = {
      {"2|2|5|7|9", "=23", 100}, {"2|3|3|7|9", "=23", 0},        {"2|2|2|5|7", "+23", 100},
      {"2|5|6|7|9", "+23", 0},   {"10|12|5|7|9", "==1012", 100}, {"10|11|5|7|9", "==1012", 0},
      {"3|3|3|3|3", "aa", 0},    {"3|3|3|3|3", "$aa", 100},
  };
  TClaimTable table;
  for (const TSweep84Rule& rule : rules) {
    SCOPED_TRACE(std::string(rule.schema) + " on " + rule.values);
    ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=5\nDPI=20\nTAG=1-5,RANK,%1\nTAGS=RANK,%2\n")
                                .arg(QString::fromUtf8(rule.values), QString::fromUtf8(rule.schema)),
                            QStringLiteral("sweep8_4_tags")))
        << table.Log();
    const TSimInput in = SimInputFromDeck(*table.deck);
    TSimSettings settings;
    settings.Samples = 20;
    settings.HandSize = 5;
    settings.Seed = 7;
    EXPECT_EQ(CardSimulationReport(in, RunCardSimulation(in, settings), 20).RulePercent,
              std::vector<double>({rule.percent}));
  }
}

// COPYCARD under /RANGE=: a card whose source card is not built keeps what
// its own lines drew; built with its source, it takes the copy.
TEST(Sweep8EClaims, CopycardNeedsItsSourceBuilt) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep8_4_copycard"));
  const TClaimScript script = {QStringLiteral("deck"),
                               kClaimSmallCard + QStringLiteral("CARDS=3\nRECTANGLE=1,0,0,100%,100%,#C0392B\n"
                                                                "RECTANGLE=2-3,0,0,100%,100%,#000000\n"
                                                                "COPYCARD=2-3,1\n"),
                               {}};
  const TClaimRun alone = RunClaimScript(script, work + QStringLiteral("/alone"),
                                         {QStringLiteral("/RANGE=2"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(alone.exitStatus, 0) << alone.Log();
  EXPECT_EQ(ClaimPixel(alone.Card(2), 0.5, 0.5) & 0xFFFFFF, kSweep84Black) << alone.Log();
  const TClaimRun with = RunClaimScript(script, work + QStringLiteral("/with"),
                                        {QStringLiteral("/RANGE=1,3"), QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(ClaimPixel(with.Card(3), 0.5, 0.5) & 0xFFFFFF, kClaimRed) << with.Log();
}
