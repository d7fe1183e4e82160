// What the pages of TRANSFORM, STORE, FRAMEREC, ELLIPSE and ELSE say,
// checked against the program by an eighth check of random pages. Where a
// sentence misled (more passes helping a chain of frames written upward, a
// sequence in the range of an ellipse) or left an edge open (a layer under a
// TRANSFORM, a corner beyond its box, a STORE line below the drawing, the
// place a card not kept leaves in a PDF, a negative width, an IF without its
// ENDIF) the page now says what the program does.
#include <gtest/gtest.h>
#include <poppler-qt6.h>

#include <QImage>
#include <memory>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A picture of 20 by 20 pixels, its left half red and its right half blue,
// so that a squeezed or stretched copy shows which part of it is where.
TClaimFiles Check8bFiles() {
  QImage halves(20, 20, QImage::Format_RGB32);
  halves.fill(QColor(QRgb(kClaimBlue)));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) halves.setPixel(x, y, kClaimRed | 0xFF000000u);
  return {{QStringLiteral("halves.png"), ClaimPngBytes(halves)}};
}

// A frame chain whose ellipse needs a third pass: the line using <C> stands
// above <C>, made from <B> below it.
const QString kCheck8bChain = QStringLiteral("ELLIPSE=1,<C>,#C0392B\n<C>=<B>\n<B>=0,0,100%,100%\n");

// Each script follows kClaimSmallCard (39 pixels a side).
QList<TClaim> Check8bClaims() {
  const QString squeeze = QStringLiteral("TRANSFORM=1,0,0,50,0,50,100,0,100\n");
  return {
      // ---- TRANSFORM ----
      {"TRANSFORM", "a layer put on the card is mapped too; a shape is drawn as it is",
       "CARDS=1\n" + squeeze +
           "RECTANGLE=1,0,0,100%,50%,#C0392B,#C0392B,0\nLAYER=100\n"
           "RECTANGLE=1,10%,60%,90%,30%,#1E8449,#1E8449,0\nENDLAYER\n",
       ClaimCardPixels({{1, 75, 25, kClaimRed}, {1, 25, 75, kClaimGreen}, {1, 75, 75, kClaimWhite}})},
      {"TRANSFORM", "every card starts with its pictures normal: a line in a branch card 2 does not take leaves it",
       "CARDS=2\nIF={§}=1\n" + squeeze + "ENDIF\nIMAGE=1-2,halves.png,0,0,100%,100%\n",
       ClaimCardPixels(
           {{1, 40, 50, kClaimBlue}, {1, 75, 50, kClaimWhite}, {2, 40, 50, kClaimRed}, {2, 75, 50, kClaimBlue}})},
      {"TRANSFORM", "a corner beyond 100 stretches the picture past its box, and the box cuts it",
       "CARDS=1\nTRANSFORM=1,0,0,200,0,200,100,0,100\nIMAGE=1,halves.png,0,0,50%,100%\n",
       // Unstretched, the blue half would fill the box from 25% on.
       ClaimCardPixels({{1, 10, 50, kClaimRed}, {1, 40, 50, kClaimRed}, {1, 60, 50, kClaimWhite}})},
      {"TRANSFORM", "an empty range with no corners is written \"\"; TRANSFORM= alone is a missing range",
       "CARDS=1\n" + squeeze + "TRANSFORM=\"\"\nIMAGE=1,halves.png,0,0,100%,100%\nTRANSFORM=\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("TRANSFORM: missing range"))) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.75, 0.5), kClaimBlue) << r.Log();
       }},
      // ---- STORE ----
      {"STORE", "the switch when the card's lines are done counts: a line below the drawing acts on its card",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\nSTORE=1,OFF\nSTORE=2,ON\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(2), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Card 1 holds no picture: <"))) << r.Log();
       }},
      // ---- FRAMEREC ----
      {"FRAMEREC", "the line counts wherever it stands: below the frames too",
       "CARDS=1\n" + kCheck8bChain + "FRAMEREC=3\n", ClaimCardPixels({{1, 50, 50, kClaimRed}})},
      {"FRAMEREC", "FRAMEREC without = is a wrong directive", "CARDS=1\nFRAMEREC\n",
       ClaimLogsParts({QStringLiteral("Wrong directive <FRAMEREC>")})},
      {"FRAMEREC", "a frame the second pass cannot make ends validation, whatever the number of passes",
       "CARDS=1\nFRAMEREC=5\nELLIPSE=1,<C>,#C0392B\n<C>=<B>\n<B>=<A>\n<A>=0,0,100%,100%\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid labels, validation aborted"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
      // ---- ELLIPSE ----
      {"ELLIPSE", "the range holds no sequence", "CARDS=2\nELLIPSE=1|2,0,0,100%,100%,#C0392B\n",
       ClaimLogsParts({QStringLiteral("Wrong range <1|2>")})},
      {"ELLIPSE", "an empty range is every card", "CARDS=2\nELLIPSE=,0,0,100%,100%,#C0392B\n",
       ClaimCardPixels({{1, 50, 50, kClaimRed}, {2, 50, 50, kClaimRed}})},
      {"ELLIPSE", "a negative width reaches left of pos x, a negative height above pos y",
       "CARDS=2\nELLIPSE=1,100%,0,-50%,100%,#C0392B\nELLIPSE=2,0,100%,100%,-50%,#C0392B\n",
       ClaimCardPixels(
           {{1, 75, 50, kClaimRed}, {1, 25, 50, kClaimWhite}, {2, 50, 75, kClaimRed}, {2, 50, 25, kClaimWhite}})},
      // ---- ELSE ----
      {"ELSE", "without its ENDIF the block is refused and nothing is built",
       "CARDS=1\nIF={§}=1\nLOG=1,,a\nELSE\nLOG=1,,b\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.Logged(QStringLiteral("IF is lacking its closing ENDIF"))) << r.Log();
         EXPECT_TRUE(r.Card(1).isNull()) << r.Log();
       }},
  };
}

// The runs of red along the row of pixels y of a picture: each as its first
// column and its width.
QList<QPair<int, int>> Check8bRedRuns(const QImage& page, int y) {
  QList<QPair<int, int>> runs;
  for (int x = 0; x < page.width(); ++x) {
    const QColor c = page.pixelColor(x, y);
    if (c.red() <= 150 || c.green() >= 100) continue;
    if (!runs.isEmpty() && runs.last().first + runs.last().second == x)
      ++runs.last().second;
    else
      runs.append({x, 1});
  }
  return runs;
}

}  // namespace

TEST(Check8CClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check8bClaims()), FreshScratchFolder(QStringLiteral("check8_2_claims")),
              Check8bFiles());
}

// STORE: in a PDF the place of a card not kept stays empty, and the card
// after it keeps its own place instead of moving up.
TEST(Check8CClaims, ACardNotKeptLeavesItsPlaceInAPdfEmpty) {
  const QString work = FreshScratchFolder(QStringLiteral("check8_2_store_pdf"));
  const TClaimRun r = RunClaimScript({QStringLiteral("deck"),
                                      QStringLiteral("CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nSTORE=2,OFF\nSTORE=3,ON\n"
                                                     "RECTANGLE=1-3,0,0,100%,100%,#C0392B,#C0392B,0\n"),
                                      {}},
                                     work, {QStringLiteral("/CREATEPDF")});
  const std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(r.folder + QStringLiteral("/deck.pdf"));
  ASSERT_TRUE(doc) << r.Log();
  ASSERT_EQ(doc->numPages(), 1) << r.Log();
  const QImage page = std::unique_ptr<Poppler::Page>(doc->page(0))->renderToImage(20, 20);
  int row = 0;
  while (row < page.height() && Check8bRedRuns(page, row).isEmpty()) ++row;
  const QList<QPair<int, int>> runs = Check8bRedRuns(page, row + 5);
  // Cards 1 and 3 in the first row, with a card's width of paper between.
  ASSERT_EQ(runs.size(), 2) << r.Log();
  EXPECT_GT(runs[1].first - (runs[0].first + runs[0].second), runs[0].second) << r.Log();
}

// FRAMEREC: without the line the program's setting decides how many passes
// there are, and the line overrides the setting.
TEST(Check8CClaims, TheSettingDecidesThePassesWithoutFramerec) {
  const QString work = FreshScratchFolder(QStringLiteral("check8_2_framerec_setting"));
  const TClaimConfigFolder config(work + QStringLiteral("/config"),
                                  {{QStringLiteral("Plyvane.ini"), "[main]\nframe_inception=3\n"}});
  const QList<TClaim> claims = {
      {"FRAMEREC", "the setting's three passes draw with a frame that needs a third", "CARDS=1\n" + kCheck8bChain,
       ClaimCardPixels({{1, 50, 50, kClaimRed}})},
      {"FRAMEREC", "FRAMEREC=2 overrides the setting", "CARDS=1\nFRAMEREC=2\n" + kCheck8bChain,
       ClaimLogsParts({QStringLiteral("ELLIPSE: missing width")})},
  };
  CheckClaims(ClaimsAfter(kClaimSmallCard, claims), work);
}
