// What the pages of FRAMEMOSAIC, PATTERN, SAVEPAGES and TEXT say after a
// ninth round of fixes, checked against the program: FRAMEMOSAIC names a
// picture of its folder that it cannot read; PATTERN draws a copy taller than
// its area when it fills row by row; SAVEPAGES names each page file in the
// log; TEXT mirrors its text for a negative width or height.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

QList<TClaim> Fault9GClaims() {
  QImage red(30, 30, QImage::Format_RGB32);
  red.fill(QColor::fromRgb(kClaimRed));
  return {
      // ---- FRAMEMOSAIC ----
      {"FRAMEMOSAIC",
       "a picture file that cannot be read is left out with the error Image corrupted naming it; the other pictures "
       "are packed",
       "CARDS=1\n[t]=FRAMEMOSAIC(art,0,0,2,2)\n[tc]=FRAMECOUNT(t*)\nLOG=1,,counts [tc] [tPAGES]\n",
       [](const TClaimRun& r) {
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("counts 1 1"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("error: Image corrupted <"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("art/broken.png>"))) << r.Log();
       },
       {{QStringLiteral("art/a.png"), ClaimPngBytes(red)}, {QStringLiteral("art/broken.png"), "no picture"}}},
      // ---- PATTERN ----
      {"PATTERN",
       "filling row by row, a copy taller than the area is drawn past its top and bottom; with V a taller copy is "
       "refused as too big and a wider one is drawn past the area's sides",
       "CARDS=3\nPATTERN=1,red.png,1,0,0.5,2,1,1,1.5\nPATTERN=2,red.png,1,0,0.5,2,1,1,1.5,0,V\n"
       "PATTERN=3,red.png,1,0.5,0,1,2,1.5,1,0,V\n",
       [](const TClaimRun& r) {
         // The area of cards 1 and 2 runs from 25% to 75% of the height; that
         // of card 3 as far across.
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.2), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(1), 0.5, 0.8), kClaimRed) << r.Log();
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), kClaimRed), 0) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.2, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(r.Card(3), 0.8, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(r.log.filter(QStringLiteral("Pattern size too big for pattern area")).size(), 1) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral(".voz:6: error: Pattern size too big"))) << r.Log();
       },
       {{QStringLiteral("red.png"), ClaimPngBytes(red)}}},
      // ---- SAVEPAGES ----
      {"SAVEPAGES", "each page file written is named in the log with its whole path",
       "CARDS=1\nSAVEPAGES=page.png\nSAVEPAGES=sheet.gif\n",
       [](const TClaimRun& r) {
         for (const char* page : {"page_1.png", "sheet_1.bmp"})
           EXPECT_TRUE(r.LoggedLine(QStringLiteral("...<") + r.folder + u'/' + QLatin1String(page) +
                                    QStringLiteral("> saved.")))
               << page << r.Log();
       }},
      // ---- TEXT ----
      {"TEXT",
       "a negative width mirrors the text left to right in the same box; a negative height turns it upside down",
       "CARDS=5\nFONT=DejaVu Sans,12,B,#000000,#FFFFFF\nTEXT=1,\"Hg\",0,0,100%,100%,LEFT,CENTER\n"
       "TEXT=2,\"Hg\",0,0,-100%,100%,LEFT,CENTER\nTEXT=3,\"Hg\",0,0,100%,100%,CENTER,TOP\n"
       "TEXT=4,\"Hg\",0,0,100%,-100%,CENTER,TOP\nTEXT=5,\"Hg\",0.5,0.5,-1,-1,LEFT,TOP\n",
       [](const TClaimRun& r) {
         const QRect left = ClaimInkBounds(r.Card(1)), mirrored = ClaimInkBounds(r.Card(2));
         const QRect top = ClaimInkBounds(r.Card(3)), upsideDown = ClaimInkBounds(r.Card(4));
         const QRect both = ClaimInkBounds(r.Card(5));
         ASSERT_FALSE(left.isEmpty() || mirrored.isEmpty() || top.isEmpty() || upsideDown.isEmpty() || both.isEmpty())
             << r.Log();
         const int width = r.Card(1).width(), height = r.Card(1).height();
         EXPECT_LT(left.left(), width / 4) << r.Log();
         EXPECT_GT(mirrored.left(), width / 2) << r.Log();
         EXPECT_LT(top.top(), height / 4) << r.Log();
         EXPECT_GT(upsideDown.top(), height / 2) << r.Log();
         // The box of card 5 runs from a quarter to three quarters of the card
         // both ways; the text sits at its right and bottom edges.
         EXPECT_GE(both.left(), width / 4) << r.Log();
         EXPECT_LE(both.right(), width * 3 / 4 + 1) << r.Log();
         EXPECT_GE(both.top(), height / 2) << r.Log();
         EXPECT_LE(both.bottom(), height * 3 / 4 + 1) << r.Log();
       }},
  };
}

}  // namespace

TEST(Fault9GClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Fault9GClaims()), FreshScratchFolder(QStringLiteral("fault9_g_claims")));
}
