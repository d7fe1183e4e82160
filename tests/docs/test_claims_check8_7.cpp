// What the pages of HTMLMARGINS, HEXGRID, MOSAIC, GRADIENTS and TAGS say that
// an eighth check of random pages read, checked against the program. Where a
// sentence misled (HTMLMARGINS's margins in a box smaller than the card and a
// line spacing of 0 or below, HEXGRID's padded labels and stacked labels,
// the files MOSAIC takes as pictures, TAGS rules that share a name) the page
// now says what the program does. Each sentence is a small script, all built in one run of the
// program, whose log and cards are read back; the TAGS rules are played in
// this process.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <vector>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "playtest/sim/u_HandSimulation.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A card of 4 by 4 cm at 100 DPI (157 pixels a side) for the HTML texts.
const QString kCheck87HtmlCard = QStringLiteral("CARDSIZE=4,4\nDPI=100\nBORDER=NONE\n");

// How far apart the tops of the first two lines of dark ink on a picture
// lie, in pixels; 0 when there is one line of ink or none.
int Check87LineGap(const QImage& card) {
  QList<int> tops;
  bool inLine = false;
  for (int y = 0; y < card.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < card.width() && !ink; ++x) ink = qGray(card.pixel(x, y)) < 128;
    if (ink && !inLine) tops << y;
    inLine = ink;
  }
  return tops.size() < 2 ? 0 : tops[1] - tops[0];
}

// Each card's first column of dark ink, in card order.
std::function<void(const TClaimRun&)> Check87LeftInks(const QList<QPair<int, int>>& ranges) {
  return [ranges](const TClaimRun& r) {
    for (int n = 1; n <= int(ranges.size()); ++n) {
      ASSERT_FALSE(r.Card(n).isNull()) << r.Log();
      const int left = ClaimLeftInk(r.Card(n));
      EXPECT_GE(left, ranges[n - 1].first) << "card " << n << r.Log();
      EXPECT_LE(left, ranges[n - 1].second) << "card " << n << r.Log();
    }
  };
}

// A hexagon's label on card 1 of the first script, in the part of the card
// given, drawn alike to the TEXT line of the second script.
TClaimGroup Check87HexLabel(const char* what, const QString& card, const QString& hexgrid, const QString& text,
                            const QRect& part) {
  return {"HEXGRID", what, {card + hexgrid, card + text}, [part](const QList<TClaimRun>& r) {
            ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
            const QImage label = ClaimInkCut(r[0].Card(1), part);
            EXPECT_FALSE(label.isNull()) << r[0].Log();
            EXPECT_EQ(label, ClaimInkCut(r[1].Card(1), part)) << r[0].Log() << r[1].Log();
          }};
}

// A picture of 20 pixels a side in red, as the bytes of a file of that format.
QByteArray Check87Picture(const char* format) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(kClaimRed);
  return ClaimPictureBytes(image, format);
}

// Each script follows kClaimSmallCard unless it sets its own card up.
QList<TClaim> Check87Claims() {
  const QString twoAxes = QStringLiteral("RECTANGLE=1-%1,0,0,100%,100%,#000000,#C0392B#F1C40F#2E86C1@0@90,0\n");
  const QString fourColours = QStringLiteral("RECTANGLE=1-%1,0,0,100%,100%,#000000,#C0392B#F1C40F#2E86C1#1E8449@0,0\n");
  const QString twoLines = QStringLiteral("HTMLTEXT=%1,<a>Wd<br>Wd</a>,0,0,100%,100%,#FFFFFF\n");
  return {
      // ---- HTMLMARGINS ----
      // A left margin of 1 cm is 39 pixels; the text starts at the box's
      // edge with TOP.
      {"HTMLMARGINS",
       "a margin in deck units is of a box the size of the card: in a box half or a quarter the card's width it "
       "shrinks to a half or a quarter; a margin in % is of the box",
       kCheck87HtmlCard +
           "CARDS=4\nHTMLFONT=a,Arial,14,,#000000\nHTMLMARGINS=a,0,1,0,0,TOP\nHTMLFONT=b,Arial,14,,#000000\n"
           "HTMLMARGINS=b,0,50%,0,0,TOP\nHTMLTEXT=1,<a>Wd</a>,0,0,100%,100%,#FFFFFF\n"
           "HTMLTEXT=2,<a>Wd</a>,0,0,50%,100%,#FFFFFF\nHTMLTEXT=3,<a>Wd</a>,0,0,25%,100%,#FFFFFF\n"
           "HTMLTEXT=4,<b>Wd</b>,0,0,50%,100%,#FFFFFF\n",
       Check87LeftInks({{37, 42}, {17, 22}, {8, 12}, {37, 42}})},
      // 1 cm is 39 pixels.
      {"HTMLMARGINS",
       "a line spacing of 0 or below is the height of a line in deck units: -1 puts the lines 1 cm apart, -0.5 half "
       "that, 0 on top of each other; above 0 it is in per cent of the normal spacing, 200 twice as far apart as 100",
       kCheck87HtmlCard + "CARDS=5\nHTMLFONT=a,Arial,14,,#000000\nHTMLMARGINS=a,0,0,0,0,TOP,-1|-0.5|0|100|200\n" +
           twoLines.arg(QStringLiteral("1-5")),
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(5).isNull()) << r.Log();
         EXPECT_NEAR(Check87LineGap(r.Card(1)), 39, 2) << r.Log();
         EXPECT_NEAR(Check87LineGap(r.Card(2)), 20, 2) << r.Log();
         EXPECT_EQ(Check87LineGap(r.Card(3)), 0) << r.Log();
         EXPECT_GT(Check87LineGap(r.Card(4)), 0) << r.Log();
         EXPECT_NEAR(Check87LineGap(r.Card(5)), 2 * Check87LineGap(r.Card(4)), 3) << r.Log();
       }},
      {"HTMLMARGINS", "the paragraph alignment is read in either case",
       kCheck87HtmlCard + "CARDS=2\nHTMLFONT=a,Arial,14,,#000000\nHTMLMARGINS=a,0,0,0,0,BOTTOM\n"
                          "HTMLFONT=b,Arial,14,,#000000\nHTMLMARGINS=b,0,0,0,0,bottom\n"
                          "HTMLTEXT=1,<a>Wd</a>,0,0,100%,100%,#FFFFFF\nHTMLTEXT=2,<b>Wd</b>,0,0,100%,100%,#FFFFFF\n",
       ClaimCardsAlike({{1, 2}}, {})},
      // ---- HEXGRID ----
      {"HEXGRID", "the hex size and the thickness in % are of the card's width, pos y and height in % of its height",
       "CARDSIZE=8,4\nCARDS=4\nHEXGRID=1,0,0,100%,100%,1,,#404040,#2E86C1,0.1\n"
       "HEXGRID=2,0,0,100%,100%,12.5%,,#404040,#2E86C1,1.25%\nHEXGRID=3,0,25%,100%,50%,1,,#404040,#2E86C1,0.1\n"
       "HEXGRID=4,0,1,100%,2,1,,#404040,#2E86C1,0.1\n",
       ClaimCardsAlike({{1, 2}, {3, 4}}, {{1, 3}})},
      {"HEXGRID", "an empty range draws on every card", "CARDS=2\nHEXGRID=,0,0,100%,100%,0.3,,#404040,#2E86C1\n",
       [](const TClaimRun& r) {
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
       }},
      // One hexagon of 1-cm sides: its label alone, then both labels.
      {"HEXGRID", "several label flags write their labels one below the other",
       "CARDSIZE=4,4\nCARDS=3\nFONT=Arial,10,,#000000\nHEXGRID=1,0,0,1,1,1,XN,#000000\n"
       "HEXGRID=2,0,0,1,1,1,XE,#000000\nHEXGRID=3,0,0,1,1,1,XNE,#000000\n",
       [](const TClaimRun& r) {
         const int one = ClaimInkBounds(r.Card(1)).height(), other = ClaimInkBounds(r.Card(2)).height();
         ASSERT_GT(one, 0) << r.Log();
         EXPECT_GT(ClaimInkBounds(r.Card(3)).height(), one + other) << r.Log();
       }},
      // ---- MOSAIC ----
      {"MOSAIC",
       "only BMP, PNG and JPEG files count as pictures, their extension in either case; TIFF, WebP and SVG files "
       "are left out without a message; a picture file that cannot be read is left out with an error naming it",
       "CARDS=3\nMOSAIC=1,kept/,0,0,100%,100%\nMOSAIC=2,jpeg/,0,0,100%,100%\nMOSAIC=3,left/,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
         EXPECT_LT(ClaimColourCount(r.Card(2), kClaimWhite), 39 * 39) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(3), kClaimWhite), 39 * 39) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:7: error: Image corrupted <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("left/d.png>"))) << r.Log();
         for (const char* quiet : {"a.tif", "b.webp", "c.svg"}) EXPECT_FALSE(r.Logged(QLatin1String(quiet))) << r.Log();
       },
       {{QStringLiteral("kept/a.bmp"), Check87Picture("BMP")},
        {QStringLiteral("jpeg/a.JPEG"), Check87Picture("JPEG")},
        {QStringLiteral("left/a.tif"), Check87Picture("TIFF")},
        {QStringLiteral("left/b.webp"), Check87Picture("WEBP")},
        {QStringLiteral("left/c.svg"), QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
                                                  R"(<rect width="20" height="20" fill="#C0392B"/></svg>)")},
        {QStringLiteral("left/d.png"), QByteArray("no picture here")}}},
      // ---- GRADIENTS ----
      {"GRADIENTS", "the map repeats over the segments: 0 is 000 on three segments, 0z is 0z0; 0z differs from 0",
       "CARDS=4\nGRADIENTS=1,1,0,N,0,0,,1,0,0,0\nGRADIENTS=2,1,0,N,0,0,,1,0,0,000\n"
       "GRADIENTS=3,1,0,N,0,0,,1,0,0,0z\nGRADIENTS=4,1,0,N,0,0,,1,0,0,0z0\n" +
           fourColours.arg(4),
       ClaimCardsAlike({{1, 2}, {3, 4}}, {{1, 3}})},
      {"GRADIENTS",
       "D removes the extra axes added before and then adds the line's own; a later line without an axis keeps "
       "those added; an axis without an @ angle adds nothing",
       "CARDS=5\nGRADIENTS=1,1,0,N,0,0,#FF00FF#00FF00@10\n"
       "GRADIENTS=2,1,0,N,0,0,#FFFF00#00FFFF@45\nGRADIENTS=2,1,0,D,0,0,#FF00FF#00FF00@10\n"
       "GRADIENTS=3,1,0,N,0,0,#FF00FF#00FF00@10\nGRADIENTS=3,1\n"
       "GRADIENTS=4,1,0,N,0,0,#FFFF00#00FFFF\n" +
           twoAxes.arg(5),
       ClaimCardsAlike({{1, 2}, {1, 3}, {4, 5}}, {{1, 5}})},
  };
}

QList<TClaimGroup> Check87Groups() {
  // Sides of 1 cm in an area 16 cm wide: ten columns; the tenth, half a
  // hexagon lower, is labelled in its lower half from 14 cm across and
  // 1.732 cm down.
  const QString wide = QStringLiteral("CARDSIZE=16,3\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n");
  // In an area of 16 by 18 cm ten rows of ten: 100 hexagons; the hundredth
  // is labelled from 17.32 cm down, the first from 0.5 cm across and 0.866
  // cm down.
  const QString tall = QStringLiteral("CARDSIZE=16,19\nDPI=100\nBORDER=NONE\nCARDS=1\nFONT=Arial,10,,#000000\n");
  return {
      Check87HexLabel("without a separator C pads column and row to the digits of the larger number drawn: the "
                      "tenth column of a 16-cm area of 1-cm sides shows 1001",
                      wide, QStringLiteral("HEXGRID=1,0,0,16,2,1,XC,#000000\n"),
                      QStringLiteral("TEXT=1,\"1001\",14,1.732,1,1,CENTER,CENTER\n"), QRect(540, 0, 90, 118)),
      Check87HexLabel("P pads to the digits of the last hexagon: the hundredth hexagon of a 16 by 18 cm area of 1-cm "
                      "sides shows 100",
                      tall, QStringLiteral("HEXGRID=1,0,0,16,18,1,XP,#000000\n"),
                      QStringLiteral("TEXT=1,\"100\",14,17.32,1,1,CENTER,CENTER\n"), QRect(540, 660, 90, 88)),
      Check87HexLabel("the first hexagon of that area shows 001", tall,
                      QStringLiteral("HEXGRID=1,0,0,16,18,1,XP,#000000\n"),
                      QStringLiteral("TEXT=1,\"001\",0.5,0.866,1,1,CENTER,CENTER\n"), QRect(10, 25, 50, 50)),
  };
}

// The TAGS rules each played on one hand holding the whole deck, whose
// cards carry the values given, so that a rule holds in every sample or in
// none.
struct TCheck87Rule {
  const char* values;
  const char* lines;
  std::vector<double> percent;
};

}  // namespace

TEST(Check8HClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check87Claims()), FreshScratchFolder(QStringLiteral("check8_7_claims")));
}

TEST(Check8HClaims, WhatTheCardsOfTwoScriptsShow) {
  CheckClaimGroups(Check87Groups(), FreshScratchFolder(QStringLiteral("check8_7_groups")));
}

// TAGS: the tag is named in either case; rules of one name count together,
// for the first of them, where rules of other names each count their own
// hands; a run of five holds in a hand that holds other values too.
TEST(Check8HClaims, TagsRulesOnWholeHands) {
  const TCheck87Rule rules[] = {
      {"1|1|2|3|4", "TAGS=suit,$aa\n", {100}},
      {"1|1|2|3|4", "TAGS=SUIT,$aa,Same\nTAGS=SUIT,$aaaaa,Same\n", {100, 0}},
      {"1|1|2|3|4", "TAGS=SUIT,$aaaaa,Same\nTAGS=SUIT,$aa,Same\n", {100, 0}},
      {"1|1|2|3|4", "TAGS=SUIT,$aaaaa,Other\nTAGS=SUIT,$aa,Same\n", {0, 100}},
      {"9|3|12|5|4|7|6", "TAGS=SUIT,£1111\n", {100}},
      {"9|3|12|5|4|7|1", "TAGS=SUIT,£1111\n", {0}},
  };
  for (const TCheck87Rule& rule : rules) {
    SCOPED_TRACE(std::string(rule.values) + ": " + rule.lines);
    const int cards = int(QString::fromUtf8(rule.values).count(u'|')) + 1;
    TClaimTable table;
    ASSERT_TRUE(table.Build(QStringLiteral("CARDSIZE=2,3\nCARDS=%1\nDPI=20\nTAG=1-%1,SUIT,%2\n")
                                    .arg(cards)
                                    .arg(QString::fromUtf8(rule.values)) +
                                QString::fromUtf8(rule.lines),
                            QStringLiteral("check8_7_tags")))
        << table.Log();
    const TSimInput in = SimInputFromDeck(*table.deck);
    TSimSettings settings;
    settings.Samples = 20;
    settings.HandSize = cards;
    settings.Seed = 7;
    EXPECT_EQ(CardSimulationReport(in, RunCardSimulation(in, settings), 20).RulePercent, rule.percent);
  }
}
