// What the pages of CANVASSIZE, FRAMEBEZIER and the sheet layouts say,
// checked against the program by a ninth check of random pages. Where the
// words misled or left an edge open (what a refused canvas size keeps, the
// canvas a DISPLAY sheet widens, a schema position written twice or with a
// space, a number too large even with a schema, the backs of the foldable
// sheet, a card smaller than its slot) the page now says what the program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A curve from the top left down and round to the top right of a 6 cm card.
QString Check9eBezier(const QString& label, const QString& rest) {
  return QStringLiteral("[%1]=FRAMEBEZIER(0,0,0,6,6,6,6,0,1,1,%2)\n").arg(label, rest);
}

// Poker cards laid on a built-in sheet layout, the pages saved as pictures;
// each card red in a 2 cm square at its top left corner.
QString Check9eSheet(const QString& size, int cards, const QString& layout) {
  return QStringLiteral(
             "CARDSIZE=%1\nCARDS=%2\nDPI=30\nBORDER=NONE\nPAGE=%3\nSAVEPAGES=p.png\n"
             "RECTANGLE=1-%2,0,0,2,2,#C0392B,#C0392B,0\n")
      .arg(size)
      .arg(cards)
      .arg(layout);
}

QList<TClaim> Check9eClaims() {
  return {
      // ---- FRAMEBEZIER ----
      {"FRAMEBEZIER", "a schema position written twice gives one frame; one with a space gives none",
       QStringLiteral("CARDSIZE=6,6\nDPI=30\nBORDER=NONE\nCARDS=1\n") +
           Check9eBezier(QStringLiteral("t"), QStringLiteral("1,100,50-50")) +
           Check9eBezier(QStringLiteral("s"), QStringLiteral("2,100,0 - 100")) +
           QStringLiteral("[nt]=FRAMECOUNT(t*)\n[ns]=FRAMECOUNT(s*)\nLOG=1,,t=[nt] s=[ns]\n"),
       ClaimLogsLines({QStringLiteral("t=1 s=0")})},
      {"FRAMEBEZIER", "a number above 100000 is refused even with a schema: the deck is not valid",
       QStringLiteral("CARDSIZE=6,6\nDPI=30\nBORDER=NONE\nCARDS=1\n") +
           Check9eBezier(QStringLiteral("h"), QStringLiteral("100001,100,0-100")),
       ClaimLabelsRefused({QStringLiteral("FRAMEBEZIER would make more than 100000 frames, none made")})},
      // ---- sheets ----
      {"sheets",
       "on the foldable sheet card 5 takes the place of card 1 mirrored across the fold, its picture not mirrored",
       Check9eSheet(QStringLiteral("6.35,8.89"), 5, QStringLiteral("A4-fold8")),
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         // Card 5 lies from 21.7 to 28.05 cm of the 29.7 cm page, from 1.61 cm down.
         EXPECT_EQ(ClaimPixel(page, 22.7 / 29.7, 2.6 / 21), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(page, 27.05 / 29.7, 2.6 / 21), kClaimWhite) << r.Log();
       }},
      {"sheets", "a card smaller than the layout's size is centred on its place, without a warning",
       Check9eSheet(QStringLiteral("4,6"), 1, QStringLiteral("A4-poker")),
       [](const TClaimRun& r) {
         const QImage page = r.Picture(QStringLiteral("p_1.png"));
         ASSERT_FALSE(page.isNull()) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("larger than the sheet layout"))) << r.Log();
         // The slot starts at 0.975 cm and 1.515 cm; the card, 2.35 cm narrower
         // and 2.89 cm shorter, 1.175 cm and 1.445 cm further in.
         EXPECT_EQ(ClaimPixel(page, 1.6 / 21, 2.1 / 29.7), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(page, 3.5 / 21, 4.2 / 29.7), kClaimRed) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check9EClaims, WhatThePagesSay) {
  CheckClaims(Check9eClaims(), FreshScratchFolder(QStringLiteral("check9e_claims")));
}

// The canvas /SAVECANVAS writes: a refused size keeps what an earlier
// CANVASSIZE line gave, not the card's, while the other size holds; a DISPLAY
// sheet taller than the canvas heightens it, and the canvas wider than the
// sheet keeps its width. At 50 dpi 5 cm are 98 pixels, 4 cm 79, 10 cm 197.
TEST(Check9EClaims, TheCanvasARefusedSizeAndADisplaySheetLeave) {
  const QString work = FreshScratchFolder(QStringLiteral("check9e_canvas"));
  const QStringList switches = {QStringLiteral("/CREATEPNG"), QStringLiteral("/SAVECANVAS")};
  const TClaimRun refused = RunClaimScript(
      {QStringLiteral("refused"), kClaimSmallCard + QStringLiteral("CARDS=1\nCANVASSIZE=5,5\nCANVASSIZE=50%,4\n"), {}},
      work, switches);
  EXPECT_TRUE(refused.Logged(QStringLiteral("Invalid expression <50%>"))) << refused.Log();
  EXPECT_EQ(refused.Picture(QStringLiteral("refused_0.png")).size(), QSize(98, 79)) << refused.Log();
  const TClaimRun sheet = RunClaimScript(
      {QStringLiteral("sheet"),
       QStringLiteral("CARDSIZE=2,3\nDPI=50\nBORDER=NONE\nCARDS=4\nCANVASSIZE=10,1\nDISPLAY=sheet.png,1,4\n"),
       {}},
      work, switches);
  const QSize sheetSize = sheet.Picture(QStringLiteral("sheet.png")).size();
  ASSERT_EQ(sheetSize.height(), 118) << sheet.Log();
  EXPECT_EQ(sheet.Picture(QStringLiteral("sheet_0.png")).size(), QSize(197, 118)) << sheet.Log();
}
