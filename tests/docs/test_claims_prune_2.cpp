// What the pages from DEPTH to FRAMEBOX say beyond their examples, where a
// designer relies on it: each sentence is a small script, all built in one
// run of the program, whose log and cards are read back.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Each script follows kClaimSmallCard.
QList<TClaim> Prune2Claims() {
  // Each entry holds the page's name, the sentence being checked, the script that shows it and the
  // check on the finished run. The check is a ready-made one where expected log text is enough,
  // and a lambda where pixels, counts or the absence of a line matter.
  return {
      // ---- DICE ----
      {"DICE", "Y in a face stands for default2, X for default1",
       "CARDS=1\nDICE=1,A,Y,1,+,1,5\nDICE=1,B,X,1,+,4,5\nLOG=1,,v {A} w {B}\n",
       ClaimLogsLines({QStringLiteral("v 5 w 4")})},
      // ---- DISPLAY ----
      {"DISPLAY", "a range lays its cards on the sheet in its order, in place of first to last card",
       "CARDS=3\nRECTANGLE=1-3,0,0,100%,100%,#C0392B|#2E86C1|#1E8449,#C0392B|#2E86C1|#1E8449\n"
       "DISPLAY=s.png,1,3,2x1,\"3,1\"\n",
       [](const TClaimRun& r) {
         // The range "3,1" puts card 3 (green) in the left cell of the 2x1 sheet and card 1 (red)
         // in the right one. The samples at 0.25 and 0.75 are the centres of those cells; laid out
         // from first to last card, the left one would be red.
         const QImage sheet = r.Picture(QStringLiteral("s.png"));
         EXPECT_EQ(ClaimPixel(sheet, 0.25, 0.5), kClaimGreen) << r.Log();
         EXPECT_EQ(ClaimPixel(sheet, 0.75, 0.5), kClaimRed) << r.Log();
       }},
      // ---- DOWNLOAD ----
      {"DOWNLOAD", "a run without a window fetches nothing, and says so",
       "CARDS=1\nDOWNLOAD=http://127.0.0.1:9/x.png,x.png\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check, so calling it at once with the run lets it be combined
         // with the test on the files below.
         ClaimLogsParts({QStringLiteral("DOWNLOAD refused: <http://127.0.0.1:9/x.png> was not fetched")})(r);
         EXPECT_FALSE(r.OtherFiles().contains(QStringLiteral("x.png"))) << r.Log();
       }},
      // ---- DUPLEX ----
      {"DUPLEX", "a back range pairs its cards in order with the fronts: each back is added once",
       "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=4\nRECTANGLE=1-4,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#F1C40F,"
       "#C0392B|#2E86C1|#1E8449|#F1C40F\nDUPLEX=1-2,3-4\n",
       [](const TClaimRun& r) {
         // The four fronts come first, so mid(4) leaves only the cards that DUPLEX added. With
         // nothing added the list is empty and both counts are 0. Card 3 is green and card 4
         // yellow, and a count of exactly 1 fails for a back left out as well as for one added
         // twice.
         QList<QRgb> added;
         for (const QImage& card : r.Cards().mid(4)) added << ClaimPixel(card, 0.5, 0.5);
         EXPECT_EQ(added.count(kClaimGreen), 1) << r.Log();
         EXPECT_EQ(added.count(QRgb(0xF1C40F)), 1) << r.Log();
       }},
      // ---- DUPLEX and FOLD ----
      {"DUPLEX", "a range that cannot be read is reported", "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nDUPLEX=1-x,3\n",
       ClaimLogsParts({QStringLiteral("Wrong range <1-x>")})},
      {"FOLD", "an empty range is reported", "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nFOLD=,3,1,VA\n",
       ClaimLogsParts({QStringLiteral("Invalid empty range")})},
      {"FOLD", "a range that cannot be read is reported", "CARDSIZE=6.3,8.8\nDPI=20\nCARDS=3\nFOLD=1-y,3,1,VA\n",
       ClaimLogsParts({QStringLiteral("Wrong range <1-y>")})},
      // ---- ENDIF ----
      {"ENDIF", "blocks may be nested, and the lines after ENDIF are used on every card again",
       "CARDS=2\n[k]=a|b\nIF=[k]=a\nIF=1=1\nLOG=1-2,,in{§}\nENDIF\nENDIF\nLOG=1-2,,after{§}\n",
       [](const TClaimRun& r) {
         // LOG names both cards, so only the outer IF can hold back card 2, where [k] is b. The
         // inner 1=1 holds everywhere. "after2" shows that the two ENDIF lines have lifted the
         // outer condition too, not just the inner one.
         ClaimLogsLines({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("in2"))) << r.Log();
       }},
      // ---- ENDSELECT ----
      {"ENDSELECT", "blocks may be nested, and the lines after ENDSELECT are used on every card again",
       "CARDS=2\n[k]=a|b\nSELECT=[k]\nCASE=a\nSELECT=1\nCASE=1\nLOG=1-2,,in{§}\nENDSELECT\nENDSELECT\n"
       "LOG=1-2,,after{§}\n",
       [](const TClaimRun& r) {
         // The inner SELECT=1 with CASE=1 matches on either card, so the missing "in2" is due to
         // the outer CASE=a alone.
         ClaimLogsLines({QStringLiteral("in1"), QStringLiteral("after1"), QStringLiteral("after2")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("in2"))) << r.Log();
       }},
      // ---- ELSEIF ----
      {"ELSEIF",
       "== is equal, _OR_ combines comparisons, a sequence gives each card its own item, and braces hold expressions",
       "CARDS=2\nIF=1=2\nELSEIF=3==3\nLOG=1,,eqeq\nENDIF\nIF=1=2\nELSEIF=(1=2)_OR_(2=2)\nLOG=1,,or\nENDIF\n"
       "IF=1=2\nELSEIF=a|b=b\nLOG=1-2,,seq{§}\nENDIF\nIF=1=2\nELSEIF={1+1}=2\nLOG=1,,brace\nENDIF\n",
       [](const TClaimRun& r) {
         // Each block opens with the false 1=2, so its ELSEIF decides. For the sequence, card 1
         // compares a=b and card 2 compares b=b, which gives "seq2" but no "seq1".
         ClaimLogsLines(
             {QStringLiteral("eqeq"), QStringLiteral("or"), QStringLiteral("seq2"), QStringLiteral("brace")})(r);
         EXPECT_FALSE(r.LoggedLine(QStringLiteral("seq1"))) << r.Log();
       }},
      // ---- FRAMEBEZIER ----
      {"FRAMEBEZIER",
       "AUTO spreads the number's frames as the schema of evenly spaced percentages does, the first and last on "
       "the curve's ends",
       "CARDS=1\n[x]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,3,100,AUTO)\n"
       "[y]=FRAMEBEZIER(0,0,0,0,4,0,4,0,1,1,3,100,0-50-100)\n[x1]=COOFRAME(x1)\n[x2]=COOFRAME(x2)\n"
       "[x3]=COOFRAME(x3)\n[y2]=COOFRAME(y2)\nLOG=1,,\"auto [x1] / [x2] / [x3]\"\nLOG=1,,\"middle [y2]\"\n",
       [](const TClaimRun& r) {
         // Drops the word "auto" and splits the rest into the three frames. If the line was not
         // logged, value(0) is an empty string, the split gives one item, and the size check stops
         // before frames is indexed.
         const QStringList frames =
             r.log.filter(QStringLiteral("auto ")).value(0).section(u' ', 1).split(QStringLiteral(" / "));
         ASSERT_EQ(frames.size(), 3) << r.Log();
         // The curve runs from 0,0 to 4,0 and a 1 by 1 frame is centred on its point, so the ends
         // give the corners -0.5,-0.5 and 3.5,-0.5.
         EXPECT_EQ(frames[0], QStringLiteral("-0.5,-0.5,1,1")) << r.Log();
         EXPECT_EQ(frames[2], QStringLiteral("3.5,-0.5,1,1")) << r.Log();
         // The middle frame is compared with the one from the written schema 0-50-100, not with a
         // fixed number, as the claim is that the two agree.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("middle ") + frames[1])) << r.Log();
       }},
      // ---- FRAMEBOX ----
      {"FRAMEBOX",
       "L names by letters, E by column letter and row number; . and - separate column and row; C without a "
       "separator pads both",
       "CARDS=1\n[l]=FRAMEBOX(0,0,2,1,1,1,L)\n[e]=FRAMEBOX(0,0,2,2,1,1,E)\n[d]=FRAMEBOX(0,0,2,2,1,1,C.)\n"
       "[h]=FRAMEBOX(0,0,2,2,1,1,C-)\n[c]=FRAMEBOX(0,0,10,10,1,1,C)\n[l2]=COOFRAME(lB)\n[e2]=COOFRAME(eB1)\n"
       "[d2]=COOFRAME(d1.2)\n[h2]=COOFRAME(h2-1)\n[c2]=COOFRAME(c0102)\n"
       "LOG=1,,\"[l2] / [e2] / [d2] / [h2] / [c2]\"\n",
       ClaimLogsLines({QStringLiteral("1,0,1,1 / 1,0,1,1 / 0,1,1,1 / 1,0,1,1 / 0,1,1,1")})},
  };
}

}  // namespace

TEST(Prune2Claims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("prune2_claims"));
  // The small card's lines come before each script, so a script that needs another size, as the
  // DUPLEX ones do, sets CARDSIZE and DPI again itself.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune2Claims()), work + QStringLiteral("/one"));
}
