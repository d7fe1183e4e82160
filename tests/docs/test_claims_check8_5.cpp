// What the pages of CALC, FOLD, FRAMEPATH, FRAMETRANS and STORESAVE say,
// checked against the program by an eighth check of random pages. Where a
// sentence misled (CALC's L results counted per card, the two-value rule that
// U does not follow, FOLD's ranges of different lengths and its turned backs)
// the page now says what the program does.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// The check that the card files of a four-colour deck come in that order.
std::function<void(const TClaimRun&)> Check8FFoldGives(const QString& letters) {
  // The letters are captured by value, because the returned check runs after the parameter is
  // gone. The four cards come first as RGBK, then the pairs, front before back: FOLD=1,2-4 adds
  // RG, RB and RK, and FOLD=1-2,3 adds RB and GB. An underscore fills a place that no card took.
  return [letters](const TClaimRun& r) { EXPECT_EQ(ClaimCardColourLetters(r), letters) << r.Log(); };
}

// Two cards, the second marked blue in its top left quarter, folded with the
// flags given.
QString Check8FTurned(const QString& flags) {
  // The mark sits in one quarter so that a turn can be seen: a back turned upside down carries it
  // from 25,25 to 75,75. The percent signs of 50% are followed by commas, so arg() fills the flags
  // alone. The back is looked for in card file 6 with HA and in file 4 with VA.
  return QStringLiteral(
             "CARDSIZE=6.3,8.8\nDPI=10\nBORDER=NONE\nCARDS=2\nRECTANGLE=2,0,0,50%,50%,#2E86C1,#2E86C1,0\n"
             "FOLD=1,2,1,%1\n")
      .arg(flags);
}

// A grid of 5 by 4 frames of 1 cm, g1_1 to g5_4.
const QString kCheck8FGrid =
    QStringLiteral("CARDSIZE=5,4\nDPI=30\nBORDER=NONE\nCARDS=1\n[g]=FRAMEBOX(0,0,5,4,1,1,C_)\n");

// In the first CALC claim item 1 asks 3>1, which is true, and item 2 asks 1>2, which is false;
// cards 3 and 4 start over with the same two results. With J, moving three items by 4 is the same
// as moving them by 1, so the first card gets b.
QList<TClaim> Check8FClaims() {
  const QString card = kClaimSmallCard;
  // The grid has 20 frames and the path from g1_1 to g4_1 covers 4. F and L drop its two ends, D
  // deletes the two between, and 18 are left. In FRAMETRANS the frame 1,1,1,0.5 has its centre at
  // 1.5,1.25; a turn of 90 about 0,0 moves that to -1.25,1.5, and taking off half of the unchanged
  // size gives the corner -1.75,1.25.
  return {
      // ---- CALC ----
      {"CALC",
       "L works the condition out once for each item of the longest label sequence in it, {§} counting the item's "
       "place, and the results start again past the last; a condition without a label gives nothing",
       card + "CARDS=4\n[n]=3|1\n[d]=CALC(L,[n]>{§})\n[a]=CALC(L,{§}>1)\nLOG=1-4,,Card {§}: <[d]> <[a]>\n",
       ClaimLogsLines({QStringLiteral("Card 1: <_TRUE_> <>"), QStringLiteral("Card 2: <_FALSE_> <>"),
                       QStringLiteral("Card 3: <_TRUE_> <>"), QStringLiteral("Card 4: <_FALSE_> <>")})},
      {"CALC", "U gives one result for each item of value1, where D repeats the shorter value",
       card + "CARDS=3\n[u]=CALC(U,aa,a|b|c)\n[d]=CALC(D,a.x,.p|.q|.r)\nLOG=1-3,,Card {§}: [u] [d]\n",
       ClaimLogsLines(
           {QStringLiteral("Card 1: 2 a.p"), QStringLiteral("Card 2: 2 a.q"), QStringLiteral("Card 3: 2 a.r")})},
      {"CALC",
       "1 reads a longer text at the same places; D adds value2 to a name without an extension; P with a value "
       "adds nothing; J by 0 keeps the sequence and by more than its length goes round",
       card + "CARDS=1\n[r]=CALC(1,redwine)\n[d]=CALC(D,fox,.png)\n[p]=CALC(P,5)\n[j]=CALC(J,a|b|c,0)\n"
              "[k]=CALC(J,a|b|c,4)\nLOG=1,,<[r]> <[d]> <[p]> <[j]> <[k]>\n",
       ClaimLogsLines({QStringLiteral("<237> <fox.png> <> <a> <b>")})},
      // ---- FOLD ----
      {"FOLD", "with a horizontal fold each back is placed upside down", Check8FTurned(QStringLiteral("HA")),
       ClaimCardPixels({{6, 75, 75, kClaimBlue}, {6, 25, 25, kClaimWhite}})},
      {"FOLD", "with a vertical fold the backs are placed as drawn", Check8FTurned(QStringLiteral("VA")),
       ClaimCardPixels({{4, 25, 25, kClaimBlue}, {4, 75, 75, kClaimWhite}})},
      {"FOLD", "when the ranges differ in length the shorter starts again: one front with three backs, three pairs",
       ClaimFourColourDeck(QStringLiteral("FOLD=1,2-4,1,VA\n")), Check8FFoldGives(QStringLiteral("RGBKRGRBRK"))},
      {"FOLD", "copies written as a fraction count 1", ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,1.5,VA\n")),
       Check8FFoldGives(QStringLiteral("RGBKRBGB__"))},
      {"FOLD", "copies below 0 lay out no pair", ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,-1,VA\n")),
       Check8FFoldGives(QStringLiteral("RGBK______"))},
      {"FOLD", "without H or V the fold on a landscape page is horizontal",
       ClaimFourColourDeck(QStringLiteral("PAGE=29.7,21,LANDSCAPE\nFOLD=1-2,3\n")),
       ClaimLogsParts({QStringLiteral("FOLD can only be used with an even number of rows of cards")})},
      // ---- FRAMEPATH ----
      {"FRAMEPATH",
       "with F and L the ends are left out and D still deletes only the frames between; the path's frames carry "
       "the label's name",
       kCheck8FGrid +
           "[p]=FRAMEPATH(g1_1,g4_1,FLD)\n[n]=FRAMECOUNT(g*)\n[e]=FRAMECOUNT(g1_1,g4_1)\n[np]=FRAMECOUNT(p)\n"
           "LOG=1,,left [n] ends [e] path [np]\n",
       ClaimLogsLines({QStringLiteral("left 18 ends 2 path 2")})},
      {"FRAMEPATH", "a row of frames is walked as a grid; an excluded start is not deleted by S",
       kCheck8FGrid + "[b]=FRAMEBAR(0,0,1,1,1,0,4)\n[q]=FRAMEPATH(b1,b4)\n[x]=FRAMEPATH(g1_2,g3_2,S,g1_2)\n"
                      "[nq]=FRAMECOUNT(q)\n[nx]=FRAMECOUNT(g1_2)\nLOG=1,,path [nq] kept [nx]\n",
       ClaimLogsLines({QStringLiteral("path 4 kept 1")})},
      // ---- FRAMETRANS ----
      {"FRAMETRANS", "R turns only the frames' centres, their size kept; left out, the angle is 0",
       card + "CARDS=1\n<one>=1,1,1,0.5\n[a]=FRAMETRANS(one,0,0,0,0,R,90)\n[r]=FRAMETRANS(one,0,0,0,0,R)\n"
              "[pa]=COOFRAME(a)\n[pr]=COOFRAME(r)\nLOG=1,,\"[pa] / [pr]\"\n",
       ClaimLogsLines({QStringLiteral("-1.75,1.25,1,0.5 / 1,1,1,0.5")})},
      // ---- STORESAVE ----
      {"STORESAVE",
       "the script itself is refused and not overwritten",
       card + "CARDS=1\nSTORESAVE=store_self.voz\n",
       [](const TClaimRun& r) {
         // ClaimLogsParts returns a check, which is called here at once so that the file can be
         // looked at as well.
         ClaimLogsParts({QStringLiteral("is the script or a file it reads")})(r);
         // The entry's last field names the script store_self, which makes the STORESAVE target
         // the script's own file. The test relies on kClaimSmallCard starting with CARDSIZE=, as
         // that is the text the untouched file must begin with.
         EXPECT_TRUE(r.File(QStringLiteral("store_self.voz")).startsWith("CARDSIZE=")) << r.Log();
       },
       {},
       "store_self"},
      {"STORESAVE",
       "a picture the script reads is refused and not overwritten",
       card + "CARDS=1\nIMAGE=1,art.png,0,0,100%,100%\nSTORESAVE=art.png\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("is the script or a file it reads")})(r);
         // Read back from the run's folder under the name the STORESAVE line aimed at, so red
         // shows that the picture put there is still in place.
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("art.png")), 0.5, 0.5), kClaimRed) << r.Log();
       },
       {{QStringLiteral("art.png"),
         [] {
           // One flat colour, so it does not matter which pixel is read; PNG loses nothing, so the
           // red can be compared exactly.
           QImage red(8, 8, QImage::Format_RGB32);
           red.fill(QColor(0xC0, 0x39, 0x2B));
           return ClaimPngBytes(red);
         }()}}},
  };
}

}  // namespace

TEST(Check8FClaims, WhatThePagesSay) {
  CheckClaims(Check8FClaims(), FreshScratchFolder(QStringLiteral("check8f_claims")));
}

// FOLD: with PRINT=FOLD only the folding pages are printed.
TEST(Check8FClaims, FoldPrintsOnlyTheFoldingPages) {
  // Both runs below work in this one folder, so their scripts need different names: each PDF is
  // called after its script.
  const QString work = FreshScratchFolder(QStringLiteral("check8f_fold_pdf"));
  const QString fold = ClaimFourColourDeck(QStringLiteral("FOLD=1-2,3,1,VA\n"));
  const TClaimRun all = RunClaimScript({QStringLiteral("all"), fold, {}}, work, {QStringLiteral("/CREATEPDF")});
  // The same deck with one line added, so a difference in the page count can come from PRINT=FOLD
  // alone.
  const TClaimRun folding = RunClaimScript({QStringLiteral("folding"), fold + QStringLiteral("PRINT=FOLD\n"), {}}, work,
                                           {QStringLiteral("/CREATEPDF")});
  // One page of cards and one of folding pairs; this count is what gives the single page below its
  // meaning.
  EXPECT_EQ(ClaimPdfPages(all, QStringLiteral("all.pdf")).size(), 2) << all.Log();
  EXPECT_EQ(ClaimPdfPages(folding, QStringLiteral("folding.pdf")).size(), 1) << folding.Log();
}

// STORESAVE: a store whose folder does not exist fails the run.
TEST(Check8FClaims, StoreInAMissingFolderFailsTheRun) {
  // The script is given no files, so nothing sets up the folder none that the store is to go into.
  const TClaimRun run =
      RunClaimScript({QStringLiteral("deck"), kClaimSmallCard + "CARDS=1\nSTORESAVE=none/c.vur\n", {}},
                     FreshScratchFolder(QStringLiteral("check8f_store")), {QStringLiteral("/EXEC")});
  // The rest of the script is plain, so the failing status has to come from the store.
  EXPECT_EQ(run.exitStatus, 2) << run.Log();
}
