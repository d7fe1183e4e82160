// What the pages of CONTOUR, RANGEREP, SYMBOL, DUPLEX, SPECIAL and LIMIT say
// that a fifth check of random pages read, checked against the program: each
// sentence is a small script, all built in one run of the program, whose log
// and cards are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// Both are written without an alpha byte, and they match the colours of cards 5 and 4 in the
// DUPLEX deck below.
constexpr QRgb kCheck5aYellow = 0xF1C40F;
constexpr QRgb kCheck5aBlack = 0x000000;

// The red pixels of column x of a card, from the top down to row `rows`.
int Check5aRedDown(const QImage& card, int x, int rows) {
  int red = 0;
  // QImage::pixel has the alpha in its top byte, which is masked off before comparing. The rows
  // stop at the card's height, but x is not checked and has to lie on the card. Red pixels count
  // wherever they are, so the result is a line's width only when a single red line crosses the
  // column.
  for (int y = 0; y < rows && y < card.height(); ++y) red += (card.pixel(x, y) & 0xFFFFFF) == kClaimRed ? 1 : 0;
  return red;
}

// Each card in turn, at the middle of the column, shows a line that many
// pixels wide above the square.
std::function<void(const TClaimRun&)> Check5aLineWidths(const QList<int>& widths) {
  return [widths](const TClaimRun& r) {
    // Cards are numbered from 1 and the list from 0, hence the n - 1 below.
    for (int n = 1; n <= int(widths.size()); ++n) {
      ASSERT_FALSE(r.Card(n).isNull()) << r.Log();
      // The card is 39 pixels wide, so column 19 is its middle. The square, text or picture starts
      // 0.5 cm down, at row 10, so the ten rows searched hold only the part of the contour above
      // it.
      EXPECT_EQ(Check5aRedDown(r.Card(n), 19, 10), widths[n - 1]) << "card " << n << r.Log();
    }
  };
}

// Whether card 1 and card 2 are drawn alike.
void Check5aCardsAlike(const TClaimRun& r) {
  // Two missing cards would compare as equal, so card 1 has to exist before the comparison says
  // anything.
  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
  EXPECT_EQ(r.Card(1), r.Card(2)) << r.Log();
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check5aClaims() {
  // The square sits in the middle of the 2 cm card with 0.5 cm free around it, room for the
  // contour at its distance. Its blue keeps it out of the count of red pixels.
  const QString square = QStringLiteral("RECTANGLE=1-3,0.5,0.5,1,1,#2E86C1,#2E86C1,0\n");
  // Six cards of six different colours, so that one pixel from the middle of a picture tells which
  // card it is. The script sets its own card size, which decides how many places a page has.
  const QString duplexDeck = QStringLiteral(
      "CARDSIZE=6.3,8.8\nDPI=10\nCARDS=6\n"
      "RECTANGLE=1-6,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#000000|#F1C40F|#8E44AD\n");
  // The logged edges are whole pixels, each 2/39 cm wide: this box logs 0.513, 0.256, 1.487 and
  // 0.769, which are 10, 5, 29 and 15 pixels, and not the 0.5, 0.25, 1.5 and 0.75 it was written
  // with. The claim in millimetres uses 254 DPI, ten pixels to a millimetre, so its edges come out
  // exact.
  const QString limitBox = QStringLiteral("RECTANGLE=,0.5,0.25,1,0.5,#C0392B\n");
  // In the RANGEREP claim, the gaps are the first and third items of "-1,2,-1", so they take the
  // first and third cards of 3-9, which are 3 and 5, and the 2 between them stays.
  return {
      // ---- CONTOUR ----
      {"CONTOUR", "the line is drawn one pixel thinner than the thickness: up to two pixels give the thinnest line",
       "CARDS=3\n" + square +
           "CONTOUR=1,0,0,100%,100%,#C0392B,,,,,0.2\nCONTOUR=2,0,0,100%,100%,#C0392B,0.1,,,,0.2\n"
           "CONTOUR=3,0,0,100%,100%,#C0392B,0.2,,,,0.2\n",
       // 0.1 cm is two pixels, 0.2 cm four.
       Check5aLineWidths({1, 1, 3})},
      {"CONTOUR", "texts and pictures are elements that the contour runs around",
       "CARDS=2\nFONT=Arial,20,,#2E86C1\nTEXT=1,X,0.5,0.5,1,1\nIMAGE=2,media/emblem.png,0.5,0.5,1,1\n"
       "CONTOUR=1-2,0,0,100%,100%,#C0392B,,,,,0.2\n",
       Check5aLineWidths({1, 1})},
      {"CONTOUR", "a width or a height written as 0 is warned of",
       "CARDS=1\nCONTOUR=1,0,0,0,1,#C0392B\nCONTOUR=1,0,0,1,0,#C0392B\n",
       ClaimLogsParts(
           {QStringLiteral("element's width equal to zero"), QStringLiteral("element's height equal to zero")})},
      {"CONTOUR", "the distance left out is the thickness; the pattern's letters are read in either case",
       "CARDS=2\n" + square +
           "CONTOUR=1,0,0,100%,100%,#C0392B,0.1,DS,,,0.2\nCONTOUR=2,0,0,100%,100%,#C0392B,0.1,ds,0.1,,0.2\n",
       Check5aCardsAlike},
      {"CONTOUR", "a pattern with another letter is refused, as for LINE",
       "CARDS=1\n" + square + "CONTOUR=1,0,0,100%,100%,#C0392B,0.1,DX,,,0.2\n",
       ClaimLogsParts({QStringLiteral("Invalid pattern <DX>, only O/D/S are accepted")})},
      // ---- RANGEREP ----
      {"RANGEREP", "a gap takes the card at its own position of a longer range",
       "CARDS=1\n[d]=RANGEREP(\"-1,2,-1\",3-9)\nLOG=1,,[d]\n", ClaimLogsLines({QStringLiteral("3,2,5")})},
      // ---- SYMBOL ----
      {"SYMBOL", "every code that is not a modifier draws the frame, filled with the fill",
       "CARDS=12\nSYMBOL=1-12,ADE|ANT|ARM|ART|CAV|ENG|HQ1|HQ2|INF|MAR|WIF|WIR,0.2,0.2,1.6,1.6,#C0392B,#1E8449,0.05\n",
       [](const TClaimRun& r) {
         // The number of cards is settled first, so that the loop below can ask for each of them.
         // The box has 31 x 31 = 961 pixels, so 500 is just over half and leaves room for the red
         // lines.
         ASSERT_EQ(r.Cards().size(), 12) << r.Log();
         // The box is 31 pixels a side: a frame's fill covers most of it.
         for (int n = 1; n <= 12; ++n) EXPECT_GT(ClaimColourCount(r.Card(n), kClaimGreen), 500) << "card " << n;
       }},
      {"SYMBOL", "a thickness in % is of the card width",
       "CARDS=2\nSYMBOL=1,INF,0.2,0.2,1.6,1.6,#C0392B,#1E8449,10%\nSYMBOL=2,INF,0.2,0.2,1.6,1.6,#C0392B,#1E8449,0.2\n",
       Check5aCardsAlike},
      // ---- DUPLEX ----
      {"DUPLEX", "an empty range is refused, and a number of copies that is not a whole number or is empty",
       duplexDeck + "DUPLEX=,4\nDUPLEX=1-3,\nDUPLEX=1-3,4,x\nDUPLEX=1-3,4,\n",
       [](const TClaimRun& r) {
         // Exactly two, since both an empty range of fronts and an empty range of backs are
         // refused. The other two lines fail at the number of copies, where a trailing comma
         // counts as an empty value and not as one left out.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid empty range")).size(), 2) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <x>"))) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid expression <>"))) << r.Log();
       }},
      {"DUPLEX", "the fronts of a later DUPLEX line follow those of the line before, each back behind its front",
       duplexDeck + "DUPLEX=1,4\nDUPLEX=2,5\n",
       [](const TClaimRun& r) {
         const QList<QImage> cards = r.Cards();
         // Six cards of the deck and twelve added ones: nine places for the page of fronts, then
         // the page of backs up to its third place.
         ASSERT_EQ(cards.size(), 18) << r.Log();
         QList<QRgb> added;
         for (const QImage& card : cards.mid(6)) added << ClaimPixel(card, 0.5, 0.5);
         // A row of three: the backs of places 1 and 2 are places 3 and 2
         // of the next page.
         QList<QRgb> expected = {kClaimRed, kClaimBlue};
         // Eight blanks: places 3 to 9 of the front page, and the first place of the back page,
         // which lies behind the empty place 3.
         for (int n = 0; n < 8; ++n) expected << kClaimWhite;
         // The row of backs is mirrored, so card 5, the back of place 2, comes before card 4, the
         // back of place 1.
         expected << kCheck5aYellow << kCheck5aBlack;
         EXPECT_EQ(added, expected) << r.Log();
       }},
      // ---- SPECIAL ----
      {"SPECIAL", "the build reads the new markers in every line, the lines above SPECIAL too",
       "CARDS=1\nLOG=1,,\"x{§}\"\nSPECIAL=~\nLOG=1,,\"y{~}\"\n",
       ClaimLogsLines({QStringLiteral("x{§}"), QStringLiteral("y1")})},
      {"SPECIAL", "the fourth marker is added to the characters an expression may hold",
       "CARDS=1\nSPECIAL=,,,Z\nRECTANGLE=1,0,0,1Z,1,#C0392B\n",
       [](const TClaimRun& r) {
         // Only the acceptance of 1Z is checked here, not the width it gives. The claim after this
         // one runs the same RECTANGLE without the fourth marker and expects the refusal.
         EXPECT_TRUE(r.built) << r.Log();
         EXPECT_FALSE(r.Logged(QStringLiteral("Invalid expression"))) << r.Log();
       }},
      {"SPECIAL", "without it that character is refused in an expression, and so is a replaced card number marker",
       "CARDS=1\nRECTANGLE=1,0,0,1Z,1,#C0392B\nSPECIAL=~\nRECTANGLE=1,0,0,1§,1,#C0392B\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <1Z>"), QStringLiteral("Invalid expression <1§>")})},
      // ---- LIMIT ----
      {"LIMIT", "a text is an element too: after it the edges are the text's box",
       "CARDS=1\n" + limitBox + "FONT=Arial,10,,#000000\nTEXT=1,X,0,1,2,1\nLIMIT=1\nLOG=1,,{PL} {PT} {PR} {PB}\n",
       ClaimLogsLines({QStringLiteral("0 1.026 2 2.051")})},
      {"LIMIT", "the switch left out stays as it was; every card starts with it off",
       "CARDS=2\n" + limitBox +
           "LIMIT=1,ON\nLIMIT=1\nRECTANGLE=1,0,0,1,1,#C0392B\nRECTANGLE=2,0,0,0.5,0.5,#C0392B\n"
           "LOG=1-2,,c{§} {PL} {PT} {PR} {PB}\n",
       // Card 2's square leaves the edges card 1 set.
       ClaimLogsLines({QStringLiteral("c1 0 0 1.026 1.026"), QStringLiteral("c2 0 0 1.026 1.026")})},
      {"LIMIT", "an empty range is every card, written \"\" when no switch follows",
       "CARDS=2\n" + limitBox + "LIMIT=\"\"\nLOG=1-2,,c{§} {PL} {PT} {PR} {PB}\n",
       ClaimLogsLines({QStringLiteral("c1 0.513 0.256 1.487 0.769"), QStringLiteral("c2 0.513 0.256 1.487 0.769")})},
      {"LIMIT", "LIMIT= alone is refused as a missing range", "CARDS=1\nLIMIT=\n",
       ClaimLogsParts({QStringLiteral("LIMIT: missing range")})},
      {"LIMIT", "the edges are in the deck unit",
       "UNIT=MM\nCARDSIZE=20,20\nDPI=254\nCARDS=1\n"
       "RECTANGLE=1,5,2.5,10,5,#C0392B\nLIMIT=1\nLOG=1,,{PL} {PT} {PR} {PB}\n",
       ClaimLogsLines({QStringLiteral("5 2.5 15 7.5")})},
      {"LIMIT", "the switch is read in either case; another word is refused",
       "CARDS=1\nLIMIT=1,on\nLIMIT=1,Off\nLIMIT=1,MAYBE\n",
       [](const TClaimRun& r) {
         // Exactly one complaint for three lines means that on and Off were both accepted; the
         // next check names the word that was not.
         EXPECT_EQ(r.log.filter(QStringLiteral("Invalid flag")).size(), 1) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Invalid flag for text <MAYBE>, only ON/OFF are accepted"))) << r.Log();
       }},
  };
}

}  // namespace

TEST(Check5aClaims, WhatThePagesSay) {
  const TClaimFiles media = {{QStringLiteral("media/emblem.png"),
                              ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/emblem.png")))}};
  // The emblem is laid down for the CONTOUR claim that draws a picture. kClaimSmallCard goes in
  // front of every script, also of those that choose their own size further down.
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check5aClaims()), FreshScratchFolder(QStringLiteral("check5a_claims")),
              media);
}
