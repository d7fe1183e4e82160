// What the pages of BORDER, GRID, RANGE and the colours say that an eighth
// check of random pages read, checked against the program: each sentence is
// a small script, all built in one run of the program, whose log, cards and
// pages are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

constexpr QRgb kCheck8BBlack = 0x000000;
constexpr QRgb kCheck8BGuideRed = 0xFF0000;

// Each script follows kClaimSmallCard: cards of 39 pixels a side.
QList<TClaim> Check8BClaims() {
  const QString noHash = QStringLiteral(
      "CARDS=3\nRECTANGLE=1,0,0,100%,100%,#000000,FF0000,0\nRECTANGLE=2,0,0,100%,100%,#000000,XC0392B,0\n"
      "RECTANGLE=3,0,0,100%,100%,#000000,abc,0\n");
  return {
      // ---- BORDER ----
      {"BORDER", "a thickness of 0 draws the 1-pixel line", "CARDS=1\nBORDER=RECTANGLE,#C0392B,0\n",
       ClaimCardPixels({{1, 0, 50, kClaimRed}, {1, 3, 50, kClaimWhite}})},
      {"BORDER", "a negative thickness draws the 1-pixel line", "CARDS=1\nBORDER=RECTANGLE,#C0392B,-0.2\n",
       ClaimCardPixels({{1, 0, 50, kClaimRed}, {1, 3, 50, kClaimWhite}})},
      {"BORDER", "a thickness in % is of the card width, on a card higher than wide",
       // 10% of 2 cm is 0.2 cm, about four pixels; of the height it would be eight.
       "CARDSIZE=2,4\nCARDS=1\nBORDER=RECTANGLE,#C0392B,10%\n",
       ClaimCardPixels({{1, 50, 0, kClaimRed}, {1, 50, 2, kClaimRed}, {1, 50, 8, kClaimWhite}})},
      // ---- GRID ----
      {"GRID", "a fraction of cells is rounded to the nearest whole number, a half to the even one",
       "CARDS=6\nGRID=1,0,0,100%,100%,#C0392B,1px,2.5,1\nGRID=2,0,0,100%,100%,#C0392B,1px,2,1\n"
       "GRID=3,0,0,100%,100%,#C0392B,1px,3.5,1\nGRID=4,0,0,100%,100%,#C0392B,1px,4,1\n"
       "GRID=5,0,0,100%,100%,#C0392B,1px,1,2.51\nGRID=6,0,0,100%,100%,#C0392B,1px,1,3\n",
       ClaimCardsAlike({{1, 2}, {3, 4}, {5, 6}}, {{1, 3}})},
      {"GRID", "an empty colour draws black lines", "CARDS=1\nGRID=1,0,0,100%,100%,,1px,1,1\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0, 0.5), kCheck8BBlack) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
       }},
      // ---- RANGE ----
      {"RANGE",
       "the offset is an expression; a RANGE line in an included file shifts the lines after it",
       "CARDS=4\nRANGE=1+1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRANGE=0\nINCLUDE=inc.voz\n"
       "RECTANGLE=2,0,0,100%,100%,#2E86C1,#2E86C1,0\n",
       ClaimCardPixels({{1, 50, 50, kClaimWhite}, {3, 50, 50, kClaimRed}, {4, 50, 50, kClaimBlue}}),
       {{QStringLiteral("inc.voz"), QByteArrayLiteral("RANGE=2\n")}}},
      // ---- colours ----
      {"colours", "a colour without its # is refused and the line left out, whatever its length", noHash,
       [](const TClaimRun& r) {
         ClaimCardPixels({{1, 50, 50, kClaimWhite}, {2, 50, 50, kClaimWhite}, {3, 50, 50, kClaimWhite}})(r);
         for (const char* colour : {"FF0000", "XC0392B", "abc"})
           EXPECT_TRUE(r.Logged(QStringLiteral("Invalid color | keyword <%1>").arg(QLatin1String(colour)))) << r.Log();
       }},
  };
}

const QString kCheck8BGuides = QStringLiteral("CARDSIZE=4,4\nCARDS=4\nDPI=20\nGAP=1,1\nSAVEPAGES=p.png\n");

// Whether the page the run wrote is of the colour at each point, or not.
std::function<void(const TClaimRun&)> Check8BPageColour(QRgb colour, const QList<QPoint>& at,
                                                        const QList<QPoint>& notAt) {
  return [colour, at, notAt](const TClaimRun& r) {
    const QImage page = r.Picture(QStringLiteral("p_1.png"));
    ASSERT_FALSE(page.isNull()) << r.Log();
    EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
    for (const QPoint& p : at) EXPECT_EQ(page.pixel(p) & 0xFFFFFF, colour) << p.x() << "," << p.y();
    for (const QPoint& p : notAt) EXPECT_NE(page.pixel(p) & 0xFFFFFF, colour) << p.x() << "," << p.y();
  };
}

// Each script follows kCheck8BGuides: the first card's corner is at (8, 8),
// the crop marks run along row and column 7.
QList<TClaim> Check8BGuideClaims() {
  // A size of 0.4 cm would draw arms of three pixels, to (10, 7) and (7, 10).
  const QList<QPoint> cropMarks = {{1, 7}, {7, 1}};
  const QList<QPoint> arms = {{9, 7}, {7, 9}};
  return {
      {"BORDER", "an empty guide colour is the border colour, as one left out",
       "BORDER=RECTANGLE,#0000FF,0.1,SOLID,,0.5\n", Check8BPageColour(0x0000FF, {{7, 20}, {20, 7}}, {})},
      {"BORDER", "CROSS guides without a size draw no arms, only the crop marks",
       "BORDER=RECTANGLE,#0000FF,0.1,CROSS,#FF0000\n", Check8BPageColour(kCheck8BGuideRed, cropMarks, arms)},
      {"BORDER", "a size in % is that share of the card's width: 10% of 4 cm draws the arms of 0.4",
       "BORDER=RECTANGLE,#0000FF,0.1,CROSS,#FF0000,10%\n", Check8BPageColour(kCheck8BGuideRed, cropMarks + arms, {})},
      {"BORDER", "LINE guides without a size draw no arms", "BORDER=RECTANGLE,#0000FF,0.1,LINE,#FF0000\n",
       Check8BPageColour(kCheck8BGuideRed, cropMarks, arms)},
      {"BORDER", "a size in deck units draws the arms", "BORDER=RECTANGLE,#0000FF,0.1,CROSS,#FF0000,0.4\n",
       Check8BPageColour(kCheck8BGuideRed, cropMarks + arms, {})},
  };
}

}  // namespace

TEST(Check8BClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check8BClaims()), FreshScratchFolder(QStringLiteral("check8_1_claims")));
}

// BORDER's guides on the page SAVEPAGES writes.
TEST(Check8BClaims, BorderGuidesOnThePage) {
  CheckClaims(ClaimsAfter(kCheck8BGuides, Check8BGuideClaims()), FreshScratchFolder(QStringLiteral("check8_1_guides")));
}
