// What the pages of LINE, FRAMETRANS, FRAMERECT, FRAMEPATTERN and INFO say,
// checked against the program by a tenth check of random pages. Where the
// words left an edge open or misled (the characters a line pattern refuses,
// arrows below a pixel, dots that do not show, arrow heads drawn dashed and
// painted by the gradient, calls of a wrong length that hold a `*`, names
// that no frame has, frame names in angle brackets, the letters INFO puts in
// upper case and the quotes around its results) the page now says what the
// program does.
#include <gtest/gtest.h>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// A red line across the middle of the small card, followed by its colour and
// what comes after.
QString Check106Line(int card, const QString& rest) {
  // The rest starts with the colour, followed by width, pattern, arrows, angles and the distance
  // of the pattern. Empty fields keep the later ones in place: in `O,,,,,4px` the four fields
  // between pattern and distance are left out. The rest is joined on after arg has run, so its
  // percent signs are not searched for places to fill.
  return QStringLiteral("LINE=%1,10%,50%,90%,50%,").arg(card) + rest + u'\n';
}

// Two frames made by hand and a 5 by 5 grid of cells named by column and row.
const QString kCheck106Frames =
    QStringLiteral("<one1>=0.2,0.2,0.4,0.4\n<one2>=1,0.2,0.4,0.4\n[g]=FRAMEBOX(0,0,2,2,0.4,0.4,C_)\n");

// The red ink that card n holds.
int Check106Red(const TClaimRun& r, int n) {
  // Counting by colour lets the claims compare how much of a line was drawn without fixing the
  // place of single pixels.
  return ClaimColourCount(r.Card(n), kClaimRed);
}

// Claims that compare two drawings put them on cards of one deck, so both come from the same run.
// Where a claim says that the deck is not valid it uses ClaimLabelsRefused; ClaimLogsParts is used
// where the message alone is the claim.
QList<TClaim> Check106Claims() {
  return {
      // ---- LINE ----
      {"LINE", "a pattern with a character other than O, D, S and a blank is refused and the line left out",
       QStringLiteral("CARDS=1\n") + Check106Line(1, QStringLiteral("#C0392B,1px,D-S")),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid pattern <D-S>, only O/D/S are accepted")})(r);
         // Two of the three characters in D-S are accepted, so a line drawn with just those would
         // still leave red. None at all shows that the whole line is left out.
         EXPECT_EQ(Check106Red(r, 1), 0) << r.Log();
       }},
      {"LINE", "blanks in a pattern are passed over: D S draws as DS",
       QStringLiteral("CARDS=2\n") + Check106Line(1, QStringLiteral("#C0392B,1px,D S")) +
           Check106Line(2, QStringLiteral("#C0392B,1px,DS")),
       ClaimCardsAlike({{1, 2}}, {})},
      {"LINE", "an arrow below one pixel is no arrow; one of 3 pixels is",
       QStringLiteral("CARDS=3\n") + Check106Line(1, QStringLiteral("#C0392B,1px,,0.4px")) +
           Check106Line(2, QStringLiteral("#C0392B,1px")) + Check106Line(3, QStringLiteral("#C0392B,1px,,3px")),
       ClaimCardsAlike({{1, 2}}, {{2, 3}})},
      {"LINE", "the dots of a 1-pixel line show with a distance of 1 pixel, not with one of 4",
       QStringLiteral("CARDS=2\n") + Check106Line(1, QStringLiteral("#C0392B,1px,O,,,,,4px")) +
           Check106Line(2, QStringLiteral("#C0392B,1px,O,,,,,1px")),
       [](const TClaimRun& r) {
         // The cards differ only in the distance. The red on card 2 shows that the pattern O does
         // draw at this width, so the empty card 1 is due to the distance of 4 pixels.
         EXPECT_EQ(Check106Red(r, 1), 0) << r.Log();
         EXPECT_GT(Check106Red(r, 2), 0) << r.Log();
       }},
      {"LINE", "the arrow heads are drawn with the line's pattern",
       QStringLiteral("CARDS=4\n") + Check106Line(1, QStringLiteral("#C0392B,1px,DS,30%,,45,45,2px")) +
           Check106Line(2, QStringLiteral("#C0392B,1px,DS,,,,,2px")) +
           Check106Line(3, QStringLiteral("#C0392B,1px,,30%")) + Check106Line(4, QStringLiteral("#C0392B,1px")),
       [](const TClaimRun& r) {
         // Taking away the same line without an arrow leaves the ink that the head adds. Cards 1
         // and 2 share the pattern and its distance, cards 3 and 4 are solid, so the pattern of
         // the shaft cancels out.
         const int dashedHead = Check106Red(r, 1) - Check106Red(r, 2),
                   solidHead = Check106Red(r, 3) - Check106Red(r, 4);
         // A head that was not drawn would also have less ink than the solid one, so some ink must
         // be there before the two are compared.
         EXPECT_GT(dashedHead, 0) << r.Log();
         EXPECT_LT(dashedHead, solidHead) << r.Log();
       }},
      {"LINE", "a gradient paints the arrow heads as well, also where they reach past the line's own box",
       QStringLiteral("CARDS=1\n") + Check106Line(1, QStringLiteral("#C0392B#C0392B@0,2px,,40%,40%")),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         // A null image has width and height 0, so the sum over its pixels would compare with 0
         // and say nothing. ASSERT leaves the check here.
         ASSERT_FALSE(card.isNull()) << r.Log();
         // Every pixel is paper or the gradient's colour, and the barbs reach
         // well above the line.
         EXPECT_EQ(ClaimColourCount(card, kClaimRed) + ClaimColourCount(card, kClaimWhite),
                   card.width() * card.height())
             << r.Log();
         // The line itself lies at half the height, so ink in the upper third can only come from
         // the arrow heads. Both ends of the gradient have the same colour, which is why its
         // pixels can be counted as one exact red.
         EXPECT_LT(ClaimInkBounds(card).top(), card.height() / 3) << r.Log();
       }},
      // ---- FRAMETRANS ----
      {"FRAMETRANS", "a call of four parameters is refused", kCheck106Frames + "[two]=FRAMETRANS(one1,0,0,1)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <FRAMETRANS(frame group, x offset, y offset")})},
      {"FRAMETRANS", "with a * in the call, a wrong count is reported all the same, and the deck is not valid",
       kCheck106Frames + "[two]=FRAMETRANS(one*,0,0,1)\n",
       ClaimLabelsRefused({QStringLiteral("Wrong function <FRAMETRANS(frame group, x offset, y offset"),
                           QStringLiteral("> : FRAMETRANS(one*,0,0,1)")})},
      // ---- FRAMERECT ----
      {"FRAMERECT", "a misspelt end frame gives the group message", kCheck106Frames + "[z]=FRAMERECT(g2_2,gg4_3)\n",
       ClaimLogsParts({QStringLiteral("FRAMERECT function must use frames from the same group")})},
      {"FRAMERECT", "two misspelt names make no frame and write nothing",
       kCheck106Frames + "[z]=FRAMERECT(gg2_2,gg4_3)\n[n]=FRAMECOUNT(z)\nLOG=1,,n=[n]\n",
       [](const TClaimRun& r) {
         // The count proves that no frame was made, and the next check that no message names the
         // function. With just one name misspelt, as in the claim before, the group message does
         // come.
         ClaimLogsLines({QStringLiteral("n=0")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("FRAMERECT"))) << r.Log();
       }},
      {"FRAMERECT", "a name in angle brackets stands for the frame's coordinates: the call is refused",
       kCheck106Frames + "[z]=FRAMERECT(<g2_2>,<g4_3>)\n",
       ClaimLogsParts({QStringLiteral("Wrong function <FRAMERECT(frame start, frame end)>")})},
      // ---- FRAMEPATTERN ----
      {"FRAMEPATTERN", "a part to keep that matches no frame makes no frame and writes nothing",
       kCheck106Frames + "[pair]=FRAMELIST(g1_1,g2_1)\n[dot]=FRAMEPATTERN(g*,pair,nothing,N)\n"
                         "[n]=FRAMECOUNT(dot*)\nLOG=1,,n=[n] [dot_COUNT]\n",
       [](const TClaimRun& r) {
         // The frames are counted in two ways, by FRAMECOUNT and by the label dot_COUNT, and both
         // have to give 0.
         ClaimLogsLines({QStringLiteral("n=0 0")})(r);
         EXPECT_FALSE(r.Logged(QStringLiteral("FRAMEPATTERN"))) << r.Log();
       }},
      {"FRAMEPATTERN", "with a * in the call, two parameters are reported all the same, and the deck is not valid",
       kCheck106Frames + "[pair]=FRAMELIST(g1_1,g2_1)\n[dot]=FRAMEPATTERN(g*,pair)\n",
       ClaimLabelsRefused({QStringLiteral("Wrong function <FRAMEPATTERN(frame1, frame2, frame3"),
                           QStringLiteral("> : FRAMEPATTERN(g*,pair)")})},
      // ---- INFO ----
      {"INFO", "only the letters a to z are put in upper case: q gives Q, é stays é",
       QStringLiteral("CARDS=1\nLOG=1,,<INFO(qé)>\n"), ClaimLogsLines({QStringLiteral("<Qé>")})},
      {"INFO", "blanks in front of the first flag are dropped", QStringLiteral("CARDS=1\nLOG=1,,<INFO(  C)>\n"),
       ClaimLogsLines({QStringLiteral("<1>")})},
      {"INFO", "a call of blanks only is refused", QStringLiteral("CARDS=1\n[a]=INFO( )\n"),
       ClaimLogsParts({QStringLiteral("Wrong function <INFO(flags SFPCNRWHDUYMAOIEXLGB)>")})},
      {"INFO", "a result with a blank comes in double quotes, which show inside a longer text",
       QStringLiteral("CARDS=1\nLOG=1,,INFO(C / N)\nLOG=1,,Card INFO(C / N)\nLOG=1,,Card INFO(C) / INFO(N)\n"),
       ClaimLogsLines({QStringLiteral("1 / 1"), QStringLiteral("Card \"1 / 1\""), QStringLiteral("Card 1 / 1")})},
  };
}

}  // namespace

TEST(Check10GClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_6_claims"));
  // The LINE and INFO scripts begin at CARDS and the frame scripts at their definitions, so the
  // card they are drawn on is added here through ClaimsAfter.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check106Claims()), work);
}

// The words the claims above hold the pages to.
TEST(Check10GClaims, PagesSayWhatTheProgramDoes) {
  const QString line = ClaimHelpPage(QStringLiteral("LINE")).Section(QStringLiteral("Parameters"));
  // `any other letter` is too narrow: in D-S it is the `-`, no letter at all, that gets the
  // pattern refused.
  EXPECT_FALSE(line.contains(QStringLiteral("a pattern with any other letter is refused")));
  EXPECT_TRUE(line.contains(QStringLiteral("blanks between them are passed over")));
  EXPECT_TRUE(line.contains(QStringLiteral("the arrow heads are drawn with it too")));
  // A limit of 0 is too low, since 0.4px is above 0 and still draws no arrow; the limit is one
  // pixel.
  EXPECT_FALSE(line.contains(QStringLiteral("0 or less, or empty, draws no arrow")));
  EXPECT_TRUE(line.contains(QStringLiteral("a size below one pixel (`0`, a negative one, `0.4px`)")));
  // This holds for the claim's distance of 4 pixels, while one of 1 pixel leaves dots on the card.
  EXPECT_TRUE(line.contains(QStringLiteral("a 1-pixel line with such a distance shows no dots at all")));
  EXPECT_TRUE(line.contains(QStringLiteral("Colour of the line and its arrow heads")));
  const QString trans = ClaimHelpPage(QStringLiteral("FRAMETRANS")).Section(QStringLiteral("Messages"));
  EXPECT_TRUE(trans.contains(QStringLiteral("`FRAMETRANS(one*,0,0,1)` is one short")));
  // The claim runs FRAMETRANS(one*,0,0,1), where the `*` does not silence the message, so the page
  // may not say that it is left out.
  EXPECT_FALSE(trans.contains(QStringLiteral("the message is left out")));
  EXPECT_TRUE(trans.contains(QStringLiteral("changes nothing: the message comes all the same")));
  const THelpPage rect = ClaimHelpPage(QStringLiteral("FRAMERECT"));
  // One misspelt name gives the group message and two give none, so the page has to name the case
  // of both.
  EXPECT_TRUE(rect.Section(QStringLiteral("Messages")).contains(QStringLiteral("when both are misspelt")));
  // Label replacement turns `<g2_2>` into the frame's coordinates before the call is read, so
  // FRAMERECT gets numbers in place of two names and refuses the call.
  EXPECT_TRUE(rect.Section(QStringLiteral("Parameters")).contains(QStringLiteral("without angle brackets")));
  const THelpPage pattern = ClaimHelpPage(QStringLiteral("FRAMEPATTERN"));
  // The claim passes `nothing` as the part to keep, gets 0 frames and no message, so a wrong name
  // can be noticed only by the missing frames.
  EXPECT_TRUE(pattern.Section(QStringLiteral("Parameters"))
                  .contains(QStringLiteral("A name or pattern that matches no frame is not reported")));
  EXPECT_TRUE(pattern.Section(QStringLiteral("Messages"))
                  .contains(QStringLiteral("`g*` holds, changes nothing: the message comes all the same")));
  const QString info = ClaimHelpPage(QStringLiteral("INFO")).Section(QStringLiteral("Parameters"));
  // INFO(qé) gives Qé: the q changes and the é does not, so `every character` would be wrong.
  EXPECT_FALSE(info.contains(QStringLiteral("Every character is read in upper case")));
  EXPECT_TRUE(info.contains(QStringLiteral("`é` stays `é`")));
  // Leading blanks are dropped before the flags are read, so INFO(  C) is the same as INFO(C),
  // while INFO( ) has no flag left and is refused.
  EXPECT_TRUE(info.contains(QStringLiteral("`INFO( )`")));
  EXPECT_TRUE(info.contains(QStringLiteral("Blanks in front of the first flag are dropped")));
  // The page's example ends in 3 and the claim, with CARDS=1, in 1. The quotes are the point in
  // both: they show as soon as other text stands before the call.
  EXPECT_TRUE(info.contains(QStringLiteral("so `Card INFO(C / N)` gives `Card \"1 / 3\"`")));
}
