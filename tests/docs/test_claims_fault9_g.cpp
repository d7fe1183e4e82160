// What the page of FRAMEMOSAIC says after a ninth round of fixes, checked
// against the program: FRAMEMOSAIC names a picture of its folder that it
// cannot read.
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
  };
}

}  // namespace

TEST(Fault9GClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Fault9GClaims()), FreshScratchFolder(QStringLiteral("fault9_g_claims")));
}
