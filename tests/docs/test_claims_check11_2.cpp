// What the pages of RANGEREM, RANGEMERGE, RANGEMUL, RANGEADD, RANGE,
// SEQUENCE, INDEX and TAG say, checked against the program by an eleventh
// check of random pages. Where the words read wider than the program or left
// an edge open (a range function called with nothing between its brackets,
// an empty range beside a long one in RANGEMERGE, "-1" below a RANGE shift,
// the setting lines of a SEQUENCE block and the blanks before its values) the
// page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Whether the run was refused with the wrong-function error of `function`
// and built no card.
std::function<void(const TClaimRun&)> Check112Refused(const char* function) {
  return [function](const TClaimRun& r) {
    ClaimLogsParts({QStringLiteral("error: Wrong function <") + QLatin1String(function) + u'('})(r);
    EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
  };
}

// Claims whose scripts each follow a small card of four cards.
QList<TClaim> Check112Claims() {
  return {
      // ---- RANGEADD and RANGEREM ----
      {"RANGEADD", "nothing between the brackets, or an empty label without quotes, is refused",
       "[none]=\n[a]=RANGEADD([none])\n", Check112Refused("RANGEADD")},
      {"RANGEADD", "an empty label in quotes gives -1; an empty range beside another adds a 0",
       "[none]=\n[a]=RANGEADD(\"[none]\")\n[b]=RANGEADD(\"\",3)\nLOG=1,,a=[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("a=-1"), QStringLiteral("0,3")})},
      {"RANGEREM", "nothing between the brackets is refused", "[a]=RANGEREM( )\n", Check112Refused("RANGEREM")},
      {"RANGEREM", "an empty label in quotes gives an empty result",
       "[none]=\n[a]=RANGEREM(\"[none]\")\nLOG=1,,\"a=<[a]>\"\n", ClaimLogsLines({QStringLiteral("a=<>")})},
      // ---- RANGEMERGE ----
      {"RANGEMERGE", "an empty range beside a long one is left out, also from the count of the result's cards",
       "[a]=RANGEMERGE(1-60000,)\nLOG=1,,\"a=RANGECOUNT([a])\"\n", ClaimLogsLines({QStringLiteral("a=60000")})},
      {"RANGEMERGE", "a result of more than 100000 cards is refused", "[a]=RANGEMERGE(1-50001,1-50000)\n",
       Check112Refused("RANGEMERGE")},
      // ---- RANGE ----
      {"RANGE", "-1, also as LABELRANGE gives it when nothing matches, stays no card below a shift",
       "[none]=LABELRANGE(0|0|0|0)\nRANGE=2\nRECTANGLE=-1,0,0,50%,100%,#C0392B,#C0392B\n"
       "RECTANGLE=[none],50%,0,50%,100%,#2E86C1,#2E86C1\nRECTANGLE=1,0,0,100%,50%,#1E8449,#1E8449\n",
       ClaimCardPixels({{1, 25, 75, kClaimWhite},
                        {1, 75, 75, kClaimWhite},
                        {1, 25, 25, kClaimWhite},
                        {3, 25, 25, kClaimGreen},
                        {3, 25, 75, kClaimWhite}})},
      {"RANGE", "a word of counters never set is warned of once for each letter", "RANGE=ab\nRANGE=0\n",
       ClaimLogsParts({QStringLiteral("counter A used without initialization: ab"),
                       QStringLiteral("counter B used without initialization: ab")})},
      // ---- SEQUENCE ----
      {"SEQUENCE", "TRIMVALUE with a value other than ON or OFF leaves the trimming as it was",
       "SEQUENCE\nTRIMVALUE=ON\nTRIMVALUE=maybe\nv|first\nv|   trimmed\nTRIMVALUE=off\nv|   kept\nENDSEQUENCE\n"
       "LOG=2-3,,\"{§}=<[v]>\"\n",
       ClaimLogsLines({QStringLiteral("2=<trimmed>"), QStringLiteral("3=<   kept>")})},
      {"SEQUENCE", "in a block with a name a setting line is a value like any other",
       "SEQUENCE=n\none\nMULTI=2\ntwo\nENDSEQUENCE\nLOG=1-3,,\"{§}=[n]\"\n",
       ClaimLogsLines({QStringLiteral("1=one"), QStringLiteral("2=MULTI=2"), QStringLiteral("3=two")})},
      {"SEQUENCE", "without TRIMVALUE the blanks before a label's first value are lost, those before the others kept",
       "SEQUENCE\nh|  p\nh|  q\nENDSEQUENCE\nLOG=1-2,,\"{§}=<[h]>\"\n",
       ClaimLogsLines({QStringLiteral("1=<p>"), QStringLiteral("2=<  q>")})},
      {"SEQUENCE", "a label name in brackets on a line of the block does not fill that label",
       "SEQUENCE\n[cost]|3\nENDSEQUENCE\nLOG=1,,\"[cost]\"\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Label unknown: <[COST]>")})(r);
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      {"SEQUENCE", "blocks of one label add to each other; a label line of that name replaces them, also above",
       "[q]=z\nSEQUENCE=q\na\nENDSEQUENCE\nSEQUENCE=p\nb\nENDSEQUENCE\nSEQUENCE\np|c\nENDSEQUENCE\n"
       "LOG=1-2,,\"{§}=[q] [p]\"\n",
       ClaimLogsLines({QStringLiteral("1=z b"), QStringLiteral("2=z c")})},
      {"SEQUENCE", "two names are refused and no card is built", "SEQUENCE=a,b\nx\nENDSEQUENCE\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: Wrong directive <SEQUENCE={label name}> : SEQUENCE=a,b")})(r);
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      // ---- TAG ----
      {"TAG", "the tag left out, or a decimal comma, is the wrong-directive error; the build goes on",
       "TAG=1\nTAG=1,POWER,7,5\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: Wrong directive <TAG=\"range\", tag, {number}> : TAG=1 "),
                         QStringLiteral("error: Wrong directive <TAG=\"range\", tag, {number}> : TAG=1,POWER,7,5")})(r);
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimRed) << r.Log();
       }},
      // ---- INDEX ----
      {"INDEX", "one number serves every item; a | list as the number counts as 1",
       "[pos]=INDEX(a,banana|cabana,2|1)\nLOG=1-2,,\"{§}=[pos]\"\n",
       ClaimLogsLines({QStringLiteral("1=2"), QStringLiteral("2=2")})},
  };
}

}  // namespace

TEST(Check11P2Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check11_2_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard + QStringLiteral("CARDS=4\n"), Check112Claims()), work);
}

// TAG: a "|" list of names gives each card its own tag, as a list of values
// gives each its own value; an empty name is taken as a tag without a name.
TEST(Check11P2Claims, ATagListGivesEachCardItsOwnTag) {
  TClaimTable table;
  ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,2\nCARDS=2\nDPI=10\nTAG=1-2,SWORD|shield,1|2\n"),
                          QStringLiteral("check11_2_tag")))
      << table.Log();
  EXPECT_EQ(table.deck->GetCardTag(1, QStringLiteral("SWORD")), 1);
  EXPECT_EQ(table.deck->GetCardTag(2, QStringLiteral("SWORD")), 0);
  EXPECT_EQ(table.deck->GetCardTag(1, QStringLiteral("SHIELD")), 0);
  EXPECT_EQ(table.deck->GetCardTag(2, QStringLiteral("SHIELD")), 2);
  // An empty name is a tag too, without a message.
  ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,2\nCARDS=2\nDPI=10\nTAG=1,,5\n"), QStringLiteral("check11_2_tag")))
      << table.Log();
  ASSERT_EQ(table.deck->TagNameCount(), 1);
  EXPECT_EQ(table.deck->TagName(0), QString());
  EXPECT_EQ(table.deck->GetCardTag(1, QString()), 5);
  EXPECT_FALSE(table.Logged(QStringLiteral("TAG"))) << table.Log();
}

// The words the claims above hold the pages to.
TEST(Check11P2Claims, PagesSayWhatTheProgramDoes) {
  const auto said = [](const char* page, const char* heading) {
    const THelpPage p = ClaimHelpPage(QLatin1String(page));
    return heading ? p.Section(QLatin1String(heading)) : p.Description;
  };
  EXPECT_FALSE(said("RANGEADD", "Parameters").contains(QStringLiteral("alone it adds nothing")));
  EXPECT_TRUE(said("RANGEADD", "Parameters").contains(QStringLiteral("written alone in quotes (`RANGEADD(\"\")`)")));
  for (const char* page : {"RANGEADD", "RANGEREM"}) {
    EXPECT_TRUE(said(page, "Messages").contains(QStringLiteral("nothing stands between the brackets"))) << page;
    EXPECT_TRUE(said(page, "Messages").contains(QStringLiteral("(\"[none]\")`, gives"))) << page;
  }
  EXPECT_TRUE(said("RANGE", "Parameters").contains(QStringLiteral("`-1` (no card, as [LABELRANGE]")));
  EXPECT_TRUE(said("RANGE", "Messages").contains(QStringLiteral(": ab\", and the same for B.")));
  const QString sequence = said("SEQUENCE", nullptr);
  EXPECT_FALSE(sequence.contains(QStringLiteral("any other value turns it off")));
  EXPECT_TRUE(sequence.contains(QStringLiteral("any other value leaves the trimming as it was")));
  EXPECT_TRUE(sequence.contains(QStringLiteral("in a block with a name they are values like any other line")));
  EXPECT_TRUE(sequence.contains(QStringLiteral("except before a label's first value")));
  EXPECT_TRUE(sequence.contains(QStringLiteral("above the block or below it, replaces all of them")));
  EXPECT_TRUE(said("SEQUENCE", "Messages").contains(QStringLiteral("two names or more (`SEQUENCE=a,b`)")));
  EXPECT_TRUE(sequence.contains(QStringLiteral("the line `[cost]|3` does not fill the label `[cost]`")));
  EXPECT_TRUE(said("INDEX", "Parameters").contains(QStringLiteral("a `\\|` list here counts as 1")));
  EXPECT_TRUE(said("TAG", "Messages").contains(QStringLiteral("as a decimal comma gives")));
  EXPECT_TRUE(said("TAG", "Parameters").contains(QStringLiteral("a `\\|` list gives each card its own tag")));
  EXPECT_TRUE(
      said("TAG", "Parameters").contains(QStringLiteral("is taken, without a message, as a tag without a name")));
}
