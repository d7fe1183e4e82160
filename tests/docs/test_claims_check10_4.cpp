// What the pages of RANGESUB, RANGEINS, GROUP, PRODUCT, TRANSLATE, labels
// and places say, checked against the program by a tenth check of random
// pages. Where the words read wider than the program or left an edge open
// (where a block handed out after a call that takes all to the end starts,
// a negative number moving the blocks back, the blocks that only the cards of a
// line's range take, a result in double quotes after other text, the order
// of negative and long numbers and of texts that start with a sign, PRODUCT
// with one parameter, the blanks TRANSLATE drops, what {name?n} gives for
// an expression, a word or no label, and the boxes of a frame used above
// its definitions) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each entry holds a page name, the words it must bear out, a script and a check of its run. The
// expected lines follow by counting. After RANGESUB(1-10,0,4) the next block starts at card 5; the
// call that takes all gives 5-10 and leaves the start at 5, so the third call gives 5-8. After 1-2
// of 1-5 the start is 3; -3 moves it to 0, and two places from there hold only card 1. 60000 and
// 40001 make 100001, one past the limit.
QList<TClaim> Check104Claims() {
  return {
      // ---- RANGESUB ----
      {"RANGESUB",
       "a call with start 0 that takes all to the end does not move on: the next one starts where it started, not "
       "at the first card; double quotes around the range do not make it another range",
       "CARDS=1\n[a]=RANGESUB(1-10,0,4)\n[b]=RANGESUB(\"1-10\",0)\n[c]=RANGESUB(1-10,0,4)\nLOG=1,,[a] [b] [c]\n",
       ClaimLogsLines({QStringLiteral("1-4 5-10 5-8")})},
      {"RANGESUB", "with start 0 a negative number takes nothing and moves the next block back by that many cards",
       "CARDS=1\n[a]=RANGESUB(1-5,0,2)\n[b]=RANGESUB(1-5,0,-3)\n[c]=RANGESUB(1-5,0,2)\nLOG=1,,[a] <[b]> [c]\n",
       ClaimLogsLines({QStringLiteral("1-2 <> 1")})},
      {"RANGESUB",
       "in a directive's line only the cards of the line's range take blocks; a start worked out from the card "
       "number gives the range's cards the blocks from the first one",
       "CARDS=4\nLOG=3-4,,c{§} RANGESUB(1-20,0,2)\nLOG=3-4,,d{§} RANGESUB(1-20,{(§-3)*2+1},2)\n",
       ClaimLogsLines(
           {QStringLiteral("c3 1-2"), QStringLiteral("c4 3-4"), QStringLiteral("d3 1-2"), QStringLiteral("d4 3-4")})},
      {"RANGESUB", "with start 0 a call whose block would take the range's cards past 100000 is wrong",
       "CARDS=1\n[a]=RANGESUB(1-10,0,60000)\n[b]=RANGESUB(1-10,0,40001)\nLOG=1,,<[a]> <[b]>\n",
       ClaimLogsParts({QStringLiteral("error: Wrong function <")})},
      // ---- RANGEINS ----
      {"RANGEINS", "any position above the first range's count inserts nothing",
       "CARDS=1\n[a]=RANGEINS(\"1-5\",9,\"20\")\n[b]=RANGEINS(\"1-5\",5,\"20\")\nLOG=1,,[a]\nLOG=1,,[b]\n",
       ClaimLogsLines({QStringLiteral("1,2,3,4,5"), QStringLiteral("1,2,3,4,5,20")})},
      {"RANGEINS", "the result comes in double quotes: after other text its commas split the line, which is refused",
       "CARDS=1\n[order]=RANGEINS(\"1-5\",2,\"20\")\nLOG=1,,Order: [order]\n",
       ClaimLogsParts({QStringLiteral("LOG=1,,Order: \"1,2,20,3,4,20,5\""), QStringLiteral("at most 3")})},
      // ---- GROUP ----
      {"GROUP",
       "whole numbers sort by value only up to 8 digits and not when negative; a text that starts with a sign "
       "comes before the numbers, accented letters after Z, and their case counts",
       "CARDS=5\n[d]=GROUP(-5|-3|2|-30)\n[e]=GROUP(5|123456789|99999999)\n[f]=GROUP(a|é|5|É|!x)\n"
       "LOG=1-5,,{§} [d] [e] [f]\n",
       ClaimLogsLines({QStringLiteral("1 -30 5 !x"), QStringLiteral("2 -3 123456789 5"),
                       QStringLiteral("3 -5 99999999 a"), QStringLiteral("4 2 5 É"),
                       QStringLiteral("5 -30 123456789 é")})},
      {"GROUP", "an empty second parameter, or COUNT with a blank after it, is refused and no card is built",
       "CARDS=1\n[a]=GROUP(a|b,)\n[b]=GROUP(a|b, count )\nLOG=1,,[a] [b]\n",
       [](const TClaimRun& r) {
         // The empty parameter is quoted as <>, while ` count ` comes back as <COUNT >: its
         // leading blank is gone and its letters are in upper case, but the blank behind it stays
         // and keeps it from matching COUNT. ClaimLogsParts returns a function, so it is called at
         // once with this run.
         ClaimLogsParts({QStringLiteral("Invalid parameter <>, only COUNT (or none) are accepted"),
                         QStringLiteral("Invalid parameter <COUNT >, only COUNT (or none) are accepted")})(r);
         // The two messages would also fit a build that warns and goes on, so the run must both
         // report that it did not build and hold no cards.
         EXPECT_FALSE(r.built) << r.Log();
         EXPECT_TRUE(r.Cards().isEmpty()) << r.Log();
       }},
      // ---- PRODUCT ----
      {"PRODUCT",
       "with one parameter the sequence comes back as it is, and with none the result is empty, without a message",
       "CARDS=2\n[a]=PRODUCT(a|b)\n[b]=PRODUCT()\nLOG=1-2,,{§} [a] <[b]>\n",
       [](const TClaimRun& r) {
         // The values a and b go to cards 1 and 2 in order. The angle brackets in the script make
         // the empty result of PRODUCT() visible in the log.
         ClaimLogsLines({QStringLiteral("1 a <>"), QStringLiteral("2 b <>")})(r);
         // That no message comes is a claim of its own, so it is checked apart from the logged
         // values.
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong function"))) << r.Log();
       }},
      // ---- TRANSLATE ----
      {"TRANSLATE",
       "a blank right after the parenthesis or a comma is dropped, one before a comma or around a | counts",
       "CARDS=2\n[k]=Beast|Spirit\n[a]=TRANSLATE([k], Beast|Spirit, #E67E22|#5DADE2)\n"
       "[c]=TRANSLATE(b|a ,a|b,1|2)\nLOG=1-2,,{§} a<[a]> c<[c]>\n",
       ClaimLogsLines({QStringLiteral("1 a<#E67E22> c<2>"), QStringLiteral("2 a<#5DADE2> c<>")})},
      // ---- labels ----
      {"labels",
       "the item of {name?n} may be an expression, left out it is the card's number; a word or a name that is no "
       "label gives the name itself",
       "CARDS=2\n[s]=a|b|c\nLOG=1-2,,{§} <{nolabel?2}> <{s?x}> <{s?}> <{s?§+1}>\n",
       ClaimLogsLines({QStringLiteral("1 <nolabel> <s> <a> <b>"), QStringLiteral("2 <nolabel> <s> <b> <c>")})},
      {"labels", "after other text a quoted value no longer holds its comma: the line is split there and refused",
       "CARDS=1\n[c]=\"a, b\"\nLOG=1,,Comma: [c]\n",
       ClaimLogsParts({QStringLiteral("LOG=1,,Comma: \"a, b\""), QStringLiteral("at most 3")})},
      // ---- places ----
      {"places",
       "a line above a frame's first definition gets every box defined under the name, a line between two "
       "definitions only those above it",
       "CARDS=2\nRECTANGLE=1,<late>,#C0392B,#C0392B\n<late>=0,0,0.5,0.5\n<late>=1.5,1.5,0.5,0.5\n"
       "RECTANGLE=2,<LATE>,#2E86C1,#2E86C1\n<late>=0.75,0.75,0.5,0.5\n",
       ClaimCardPixels({{1, 12.5, 12.5, kClaimRed},
                        {1, 87.5, 87.5, kClaimRed},
                        {1, 50, 50, kClaimRed},
                        {2, 12.5, 12.5, kClaimBlue},
                        {2, 87.5, 87.5, kClaimBlue},
                        {2, 50, 50, kClaimWhite}})},
  };
}

}  // namespace

// Runs the table of claims. The case that needs build switches and the comparison with the help
// text are tests of their own, so a change in behaviour and a change in wording fail in different
// places.
TEST(Check10_4Claims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_4_claims"));
  // The scripts in the table start at their CARDS or label lines without kClaimSmallCard, so it is
  // supplied here through ClaimsAfter.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check104Claims()), work + QStringLiteral("/one"));
}

// RANGESUB: cards that /RANGE leaves out are not drawn and take no block.
TEST(Check10_4Claims, CardsLeftOutOfTheBuildTakeNoRangeSubBlock) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_4_rangesub_switch"));
  // The LOG line covers cards 1-4 but the switch builds only 3-4. If cards 1 and 2 still took
  // blocks of two, card 3 would log 5-6 and card 4 would log 7-8. The script is run directly, not
  // through the table, because it needs its own switches.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("left"), kClaimSmallCard + "CARDS=4\nLOG=1-4,,c{§} RANGESUB(1-20,0,2)\n", {}},
                     work, {QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=3-4")});
  ClaimLogsLines({QStringLiteral("c3 1-2"), QStringLiteral("c4 3-4")})(run);
}

// The words the claims above hold the pages to.
TEST(Check10_4Claims, PagesSayWhatTheProgramDoes) {
  // Section narrows the page to one heading, so a phrase that stands elsewhere on the page does
  // not count. EXPECT_TRUE pins words that agree with the claims, EXPECT_FALSE keeps out words
  // that they contradict. The phrases are compared letter by letter, so rewording a page means
  // changing them here as well.
  const QString rangeSub = ClaimHelpPage(QStringLiteral("RANGESUB")).Section(QStringLiteral("Parameters"));
  // A restart at the first card would make the third block of the first claim 1-4, but it logs
  // 5-8.
  EXPECT_FALSE(rangeSub.contains(QStringLiteral("the next one starts again at the first card.")));
  EXPECT_TRUE(rangeSub.contains(QStringLiteral("the next one starts where it started")));
  EXPECT_TRUE(rangeSub.contains(QStringLiteral("moves the next block back by that many cards")));
  // Card 3 would get 5-6 only if cards 1 and 2 had taken blocks, and with LOG=3-4 they take none.
  EXPECT_FALSE(rangeSub.contains(QStringLiteral("logs `5-6` on card 3")));
  EXPECT_TRUE(rangeSub.contains(QStringLiteral("logs `1-2` on card 3 and `3-4` on card 4")));
  // The claims run into the upper limit only; the lower one is held here by the page's words
  // alone.
  EXPECT_TRUE(rangeSub.contains(QStringLiteral("past 100000 cards (or back past -100000) is wrong")));
  EXPECT_TRUE(rangeSub.contains(QStringLiteral("Cards that `/RANGE` leaves out are not drawn and take none")));
  const QString rangeIns = ClaimHelpPage(QStringLiteral("RANGEINS")).Section(QStringLiteral("Parameters"));
  // The claim uses position 9 on a range of five cards, so the page has to speak of any number
  // above the count and not just of the one after it.
  EXPECT_FALSE(rangeIns.contains(QStringLiteral("one beyond the first range's count")));
  EXPECT_TRUE(rangeIns.contains(QStringLiteral("a number above the first range's count inserts nothing")));
  EXPECT_TRUE(rangeIns.contains(QStringLiteral("its commas split the line into more parameters")));
  const THelpPage group = ClaimHelpPage(QStringLiteral("GROUP"));
  // Without a limit on the digits this sentence is too wide: 123456789 has nine digits and comes
  // before 99999999 in the claim, although its value is larger.
  EXPECT_FALSE(
      group.Description.contains(QStringLiteral("Whole numbers sort by value, texts alphabetically; case is")));
  EXPECT_TRUE(group.Description.contains(QStringLiteral("Whole numbers of up to 8 digits sort by value")));
  // GROUP(-5|-3|2|-30) deals out -30, -3, -5 and 2: the negative numbers stand before 2, but not
  // in the order of their values.
  EXPECT_TRUE(group.Section(QStringLiteral("Parameters")).contains(QStringLiteral("negative numbers come before")));
  // In GROUP(a|b,) the comma makes a second parameter that is there but empty, which is not the
  // same as leaving it out.
  EXPECT_TRUE(group.Section(QStringLiteral("Messages")).contains(QStringLiteral("an empty one too")));
  const QString product = ClaimHelpPage(QStringLiteral("PRODUCT")).Section(QStringLiteral("Parameters"));
  // A table row that calls the further sequences required would clash with PRODUCT(a|b), which
  // deals out a and b without complaint.
  EXPECT_FALSE(product.contains(QStringLiteral("| - | required | sequences |")));
  EXPECT_TRUE(product.contains(QStringLiteral("left out: sequence1 comes back as it is, without a message")));
  // The claim shows both sides of this rule. The blanks after the commas in front of Beast and
  // #E67E22 are dropped, so the colours match. In `b|a ,a|b` the blank before the comma stays, so
  // card 2 looks for `a ` with its blank, finds no match and logs c<>.
  EXPECT_TRUE(ClaimHelpPage(QStringLiteral("TRANSLATE"))
                  .Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("Only blanks right after the opening parenthesis or a comma are dropped")));
  // After `Comma: ` the quotes of "a, b" do not shield its comma, so the LOG line falls into four
  // parameters where at most three are allowed.
  const QString labels = ClaimHelpPage(QStringLiteral("labels")).Description;
  EXPECT_TRUE(labels.contains(QStringLiteral("they no longer hold the value together")));
  const QString labelTable = ClaimHelpPage(QStringLiteral("labels")).Section(QStringLiteral("Parameters"));
  // With [s]=a|b|c, {s?} gives a on card 1 and b on card 2.
  EXPECT_TRUE(labelTable.contains(QStringLiteral("left out (`{word?}`) it is the card's number")));
  EXPECT_TRUE(labelTable.contains(QStringLiteral("`{nolabel?2}` gives `nolabel`")));
  // In the claim card 1 uses the name above all three definitions and is red in all three boxes.
  // Card 2 stands before the last definition, so its middle stays white.
  EXPECT_TRUE(ClaimHelpPage(QStringLiteral("places"))
                  .Description.contains(QStringLiteral("a line above the name's first definition gets every box")));
}
