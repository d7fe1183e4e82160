// What the pages of colours, COLRGB, screentop, UNIT, MEASURE and CORRECTION
// say, checked against the program by a tenth check of random pages. Where
// the words left an edge open or misled (the opacity of a gradient's stops,
// the outlines that keep or lose theirs, a colour register set by an earlier
// card, COLRGB in a directive's line, the Screentop variants that need a back
// and the offsets of one range among several, the directives CORRECTION also
// steers and a refused CORRECTION line) the page now says what the program
// does. Screentop's anchors now span the card or the frames' area as it is,
// not rounded to whole centimetres.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "export/u_ScreentopJson.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The last column of card n that holds something other than the paper.
std::function<void(const TClaimRun&)> Check10bInkEnds(const QList<QPair<int, int>>& lastColumns, QRgb paper) {
  return [lastColumns, paper](const TClaimRun& r) {
    for (const auto& [card, column] : lastColumns)
      EXPECT_EQ(ClaimInkBounds(r.Card(card), paper).right(), column) << "card " << card << "\n" << r.Log();
  };
}

// Each script follows kClaimSmallCard (39 pixels a side, 1 cm is 20 pixels).
QList<TClaim> Check10bClaims() {
  const QString green = QStringLiteral("RECTANGLE=1-2,0,0,100%,100%,#1E8449,#1E8449,0\n");
  return {
      // ---- colours ----
      {"colours", "a gradient's eight-digit stops are drawn solid, with the warning",
       "CARDS=2\n" + green +
           "RECTANGLE=1,0,0,100%,100%,#000000,#FF000080#0000FF80@90,0\n"
           "RECTANGLE=2,0,0,100%,100%,#000000,#FF0000#0000FF@90,0\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral(
             "warning: a gradient is drawn solid, the opacity of <#FF000080#0000FF80@90> is left out")})(r);
         ClaimCardsAlike({{1, 2}}, {})(r);
       }},
      {"colours", "an eight-digit outline of a rectangle with a solid fill is drawn solid, with the warning",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B80,#2E86C1,0.2\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("warning: an outline is drawn solid, the opacity of <#C0392B80> is left out")})(
             r);
         ClaimCardPixels({{1, 1, 50, kClaimRed}, {1, 50, 50, kClaimBlue}})(r);
       }},
      {"colours", "an rgba() outline is refused and the shape is not drawn",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,rgba(192 57 43 / 50%),#2E86C1,0.2\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid color <rgba(192 57 43 / 50%)>")})(r);
         ClaimCardPixels({{1, 50, 50, kClaimWhite}})(r);
       }},
      {"colours", "a register set by an earlier card's COLORS line is read on the first build, despite the warning",
       "CARDS=3\nRECTANGLE=3,0,0,100%,100%,#000000,#ZZZZZZ,0\nCOLORS=1,#C0392B\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("reads color register Z before any COLORS line sets it: it reads #000000")})(r);
         ClaimCardPixels({{3, 50, 50, kClaimRed}})(r);
       }},
      {"colours", "#LLLLLL in a fill reads the outline colour of its own line, not the colour of the line above",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRECTANGLE=1,0,0,50%,100%,#2E86C1,#LLLLLL,0\n",
       ClaimCardPixels({{1, 25, 50, kClaimBlue}, {1, 75, 50, kClaimRed}})},
      // ---- COLRGB ----
      {"COLRGB",
       "in a directive's line the colour takes the call's place; a part with § is worked out card by card, "
       "without a message",
       "CARDS=2\nRECTANGLE=1,0,0,100%,100%,#000000,COLRGB(46,134,193),0\nLOG=1-2,,COLRGB({§*100},0,0)\n",
       [](const TClaimRun& r) {
         EXPECT_FALSE(r.Logged(QStringLiteral("Wrong function"))) << r.Log();
         ClaimLogsLines({QStringLiteral("#640000"), QStringLiteral("#C80000")})(r);
         ClaimCardPixels({{1, 50, 50, kClaimBlue}})(r);
       }},
      // ---- MEASURE ----
      {"MEASURE", "a | sequence as a position counts as 0 on every card, without a message",
       "CARDS=2\nRECTANGLE=1-2,0,0,1,100%,#C0392B,#C0392B,0\n"
       "LOG=1-2,,MEASURE(0.5|1.5,1,RIGHT)=MEASURE(0,1,RIGHT)\n",
       [](const TClaimRun& r) {
         // The run of columns 0 to 20, and one more: 22 of the 39 pixels of 2 cm.
         ClaimLogsLines({QStringLiteral("1.12820512820513=1.12820512820513")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       }},
      {"MEASURE", "a call without its direction is a wrong call; the build gives its parts run together",
       "CARDS=1\nLOG=1,,<MEASURE(0.5,2)>\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("error: Wrong function <MEASURE(pos x, pos y, direction)> : 0.5,2")})(r);
         ClaimLogsLines({QStringLiteral("<0.52>")})(r);
       }},
      // ---- CORRECTION ----
      {"CORRECTION", "a QR code of 1 cm covers 21 pixels with ON, 20 with OFF",
       "CARDS=2\nCORRECTION=2,OFF\nQRCODE=1-2,HELLO,0,0,1,1,#000000\n",
       Check10bInkEnds({{1, 20}, {2, 19}}, kClaimWhite)},
      {"CORRECTION", "a COLORCHANGE box of 1 cm reaches column 20 with ON, 19 with OFF",
       "CARDS=2\nCORRECTION=2,OFF\nRECTANGLE=1-2,0,0,100%,100%,#C0392B,#C0392B,0\n"
       "COLORCHANGE=1-2,0,0,1,1,#C0392B,#000000\n",
       Check10bInkEnds({{1, 20}, {2, 19}}, kClaimRed)},
      {"CORRECTION", "a refused value is left out: its cards keep the setting they had",
       "CARDS=2\nCORRECTION=2,maybe\nCORRECTION=1,ON|OFF\nRECTANGLE=1-2,0,0,1,1,#000000,#000000,0\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid correction value <maybe>, only ON/OFF are accepted"),
                         QStringLiteral("Invalid correction value <ON|OFF>, only ON/OFF are accepted")})(r);
         Check10bInkEnds({{1, 20}, {2, 20}}, kClaimWhite)(r);
       }},
  };
}

// The variants of cards 1 to 4 as the fields give them, read back.
QJsonObject Check10bVariants(const TDeck& deck, const QString& ranges, const QString& offsets, const QString& backs) {
  TScreentopVariantFields v;
  v.FrontAsset = QStringLiteral("deck");
  v.FrontRange = ranges;
  v.FrontOffset = offsets;
  v.BackAsset = QStringLiteral("backs");
  v.BackRange = backs;
  return QJsonDocument::fromJson(BuildVariantsJson(deck, v).toUtf8()).object();
}

// The x and y of each anchor the fields give, in their order.
QList<QPair<int, int>> Check10bAnchors(TDeck& deck, bool relative) {
  TScreentopAnchorFields a;
  a.Relative = relative;
  const QJsonObject json = QJsonDocument::fromJson(BuildAnchorsJson(deck, a).Text.toUtf8()).object();
  QList<QPair<int, int>> points;
  for (int s = 1; s <= json.size(); ++s) {
    const QJsonObject anchor = json.value(QString::number(s)).toObject();
    points.append({anchor.value(QStringLiteral("x")).toInt(), anchor.value(QStringLiteral("y")).toInt()});
  }
  return points;
}

}  // namespace

TEST(Check10BClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_1_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check10bClaims()), work);
}

// COLRGB: a part with § in a directive's line is worked out on the cards of
// the line's range only, so the run draws without an error and ends well.
TEST(Check10BClaims, ColrgbWithTheCardNumberEndsTheRunWell) {
  const TClaimRun run =
      RunClaimScript({QStringLiteral("colrgb"), kClaimSmallCard + "CARDS=2\nLOG=1-2,,COLRGB({§*100},0,0)\n", {}},
                     FreshScratchFolder(QStringLiteral("check10_1_colrgb")), {QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitStatus, 0) << run.Log();
  EXPECT_EQ(run.Cards().size(), 2) << run.Log();
}

// Screentop's variants: cards without a back make none, and with several
// ranges an offset that is no whole number leaves out its range only.
TEST(Check10BClaims, ScreentopVariantsNeedABackAndAWholeOffset) {
  TClaimTable table;
  ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=6,9\nCARDS=4\nDPI=10\n"), QStringLiteral("check10_1_variants")))
      << table.Log();
  EXPECT_TRUE(Check10bVariants(*table.deck, QStringLiteral("1-4"), QStringLiteral("0"), QString()).isEmpty());
  const QJsonObject two =
      Check10bVariants(*table.deck, QStringLiteral("1-2|3-4"), QStringLiteral("x|0"), QStringLiteral("5"));
  EXPECT_EQ(two.keys(), QStringList({QStringLiteral("3"), QStringLiteral("4")}));
  EXPECT_EQ(two.value(QStringLiteral("3")).toObject().value(QStringLiteral("name")).toString(),
            QStringLiteral("Variant 3"));
}

// Screentop's anchors: the card spans the container as it is, so a frame in
// the middle of a card of 6.3 by 8.8 cm is at 0, 0 and one at its left edge
// at minus half the scaled width; with Relative, frames that span 0.4 cm
// reach from -250 to 250 (not every anchor at 0).
TEST(Check10BClaims, ScreentopAnchorsSpanTheCardAsItIs) {
  TClaimTable card;
  ASSERT_TRUE(card.Build(QStringLiteral("CARDSIZE=6.3,8.8\nCARDS=1\nDPI=10\n<MID>=25%,25%,50%,50%\n"
                                        "<LEFT>=0,4.3,0.2,0.2\n"),
                         QStringLiteral("check10_1_anchors")))
      << card.Log();
  const double q = 6.3 / 8.8;
  const QList<QPair<int, int>> anchors = Check10bAnchors(*card.deck, false);
  EXPECT_EQ(anchors, (QList<QPair<int, int>>{{0, 0}, {qRound(q * 1000 * 0.1 / 6.3 - q * 500), 0}}));

  TClaimTable small;
  ASSERT_TRUE(small.Build(QStringLiteral("CARDSIZE=6,9\nCARDS=1\nDPI=10\n<A>=0,0,0.2,0.2\n<B>=0.2,0.2,0.2,0.2\n"),
                          QStringLiteral("check10_1_relative")))
      << small.Log();
  EXPECT_EQ(Check10bAnchors(*small.deck, true), (QList<QPair<int, int>>{{-250, -250}, {250, 250}}));
}

// The words the claims above hold the pages to.
TEST(Check10BClaims, PagesSayWhatTheProgramDoes) {
  const THelpPage colours = ClaimHelpPage(QStringLiteral("colours"));
  EXPECT_FALSE(colours.Section(QStringLiteral("Parameters")).contains(QStringLiteral("a shape whose fill blends")));
  EXPECT_FALSE(
      colours.Section(QStringLiteral("Parameters")).contains(QStringLiteral("its opacity is left out without a word")));
  EXPECT_TRUE(colours.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("its opacity is left out, with a warning")));
  EXPECT_TRUE(colours.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("an `rgba()` outline gets no such leave: it is refused")));
  EXPECT_FALSE(colours.Section(QStringLiteral("Messages")).contains(QStringLiteral("the black of a first build")));
  EXPECT_TRUE(colours.Section(QStringLiteral("Messages")).contains(QStringLiteral("makes card 3 red")));
  EXPECT_TRUE(colours.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("which may be one of the same line: a shape reads its outline colour")));
  const THelpPage colrgb = ClaimHelpPage(QStringLiteral("COLRGB"));
  EXPECT_TRUE(
      colrgb.Section(QStringLiteral("Parameters")).contains(QStringLiteral("the build works it out card by card")));
  EXPECT_FALSE(colrgb.Section(QStringLiteral("Parameters")).contains(QStringLiteral("exit status 3")));
  const THelpPage screentop = ClaimHelpPage(QStringLiteral("screentop"));
  EXPECT_FALSE(screentop.Section(QStringLiteral("Parameters")).contains(QStringLiteral("writes no variant at all")));
  EXPECT_TRUE(screentop.Section(QStringLiteral("Parameters")).contains(QStringLiteral("every variant needs a back")));
  EXPECT_TRUE(screentop.Section(QStringLiteral("Messages")).contains(QStringLiteral("an empty Back range too")));
  const THelpPage measure = ClaimHelpPage(QStringLiteral("MEASURE"));
  EXPECT_TRUE(measure.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("and so does a `\\|` sequence, on every card and without a message")));
  EXPECT_TRUE(measure.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("`Wrong function <MEASURE(pos x, pos y, direction)> : ...`")));
  const THelpPage correction = ClaimHelpPage(QStringLiteral("CORRECTION"));
  EXPECT_TRUE(correction.Description.contains(QStringLiteral("[QRCODE](QRCODE.md), [COLORCHANGE](COLORCHANGE.md)")));
  EXPECT_TRUE(correction.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("the line is left out, and its cards keep the setting they had")));
}
