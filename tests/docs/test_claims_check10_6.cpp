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
  return QStringLiteral("LINE=%1,10%,50%,90%,50%,").arg(card) + rest + u'\n';
}

// The red ink that card n holds.
int Check106Red(const TClaimRun& r, int n) {
  return ClaimColourCount(r.Card(n), kClaimRed);
}

QList<TClaim> Check106Claims() {
  return {
      // ---- LINE ----
      {"LINE", "a pattern with a character other than O, D, S and a blank is refused and the line left out",
       QStringLiteral("CARDS=1\n") + Check106Line(1, QStringLiteral("#C0392B,1px,D-S")),
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral("Invalid pattern <D-S>, only O/D/S are accepted")})(r);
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
         EXPECT_EQ(Check106Red(r, 1), 0) << r.Log();
         EXPECT_GT(Check106Red(r, 2), 0) << r.Log();
       }},
      {"LINE", "the arrow heads are drawn with the line's pattern",
       QStringLiteral("CARDS=4\n") + Check106Line(1, QStringLiteral("#C0392B,1px,DS,30%,,45,45,2px")) +
           Check106Line(2, QStringLiteral("#C0392B,1px,DS,,,,,2px")) +
           Check106Line(3, QStringLiteral("#C0392B,1px,,30%")) + Check106Line(4, QStringLiteral("#C0392B,1px")),
       [](const TClaimRun& r) {
         const int dashedHead = Check106Red(r, 1) - Check106Red(r, 2),
                   solidHead = Check106Red(r, 3) - Check106Red(r, 4);
         EXPECT_GT(dashedHead, 0) << r.Log();
         EXPECT_LT(dashedHead, solidHead) << r.Log();
       }},
      {"LINE", "a gradient paints the arrow heads as well, also where they reach past the line's own box",
       QStringLiteral("CARDS=1\n") + Check106Line(1, QStringLiteral("#C0392B#C0392B@0,2px,,40%,40%")),
       [](const TClaimRun& r) {
         const QImage card = r.Card(1);
         ASSERT_FALSE(card.isNull()) << r.Log();
         // Every pixel is paper or the gradient's colour, and the barbs reach
         // well above the line.
         EXPECT_EQ(ClaimColourCount(card, kClaimRed) + ClaimColourCount(card, kClaimWhite),
                   card.width() * card.height())
             << r.Log();
         EXPECT_LT(ClaimInkBounds(card).top(), card.height() / 3) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check10GClaims, WhatThePagesSay) {
  const QString work = FreshScratchFolder(QStringLiteral("check10_6_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check106Claims()), work);
}

// The words the claims above hold the pages to.
TEST(Check10GClaims, PagesSayWhatTheProgramDoes) {
  const QString line = ClaimHelpPage(QStringLiteral("LINE")).Section(QStringLiteral("Parameters"));
  EXPECT_FALSE(line.contains(QStringLiteral("a pattern with any other letter is refused")));
  EXPECT_TRUE(line.contains(QStringLiteral("blanks between them are passed over")));
  EXPECT_TRUE(line.contains(QStringLiteral("the arrow heads are drawn with it too")));
  EXPECT_FALSE(line.contains(QStringLiteral("0 or less, or empty, draws no arrow")));
  EXPECT_TRUE(line.contains(QStringLiteral("a size below one pixel (`0`, a negative one, `0.4px`)")));
  EXPECT_TRUE(line.contains(QStringLiteral("a 1-pixel line with such a distance shows no dots at all")));
  EXPECT_TRUE(line.contains(QStringLiteral("Colour of the line and its arrow heads")));
}
