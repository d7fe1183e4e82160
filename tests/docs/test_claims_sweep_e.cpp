// What the pages of DOWNLOAD, FONT, HTMLFILE, IMAGESIZE, LAYOUT, STAR and
// THREADS say beyond their examples, read by a random check of help pages,
// checked against the program: each sentence is a small script, all built in
// one run of the program, whose log and cards are read back. The frames of
// the LAYOUT page's table are read from the page itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// The white card with a blue box at 50% alpha over it.
constexpr QRgb kSweepEHalfBlue = 0x96C2E0;

// An HTML file of a red band over a blue one; of a red left half; of a
// word in large letters.
const QByteArray kSweepEBands = QByteArrayLiteral(
    "<div style=\"height:40px;background:#C0392B\"></div><div style=\"height:40px;"
    "background:#2E86C1\"></div>");
const QByteArray kSweepEHalf = QByteArrayLiteral("<div style=\"width:50%;height:100px;background:#C0392B\"></div>");
// At 20px the two letters fit on one line in the upper half of the card, and flag R pushes the
// second one below it. The claim on R depends on that, so a larger size or a longer word here
// could put ink below the middle without the flag.
const QByteArray kSweepEWord = QByteArrayLiteral("<p style=\"font-size:20px\">AB</p>");

// Whether card n has any pixel other than white below the middle.
bool SweepEInkBelowMiddle(const TClaimRun& r, int n) {
  // A card that was not built comes back as a null image of height 0, so the loops do not run and
  // the answer is false, the same as for a card without ink. Callers that expect false must check
  // first that the card exists.
  const QImage card = r.Card(n);
  // The product is taken before the division, as 55 / 100 alone is 0 in whole numbers. On a card
  // 39 pixels high the search starts at row 21. The mask in the comparison drops the alpha byte,
  // which pixel() delivers along with the colour.
  for (int y = card.height() * 55 / 100; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      if ((card.pixel(x, y) & 0xFFFFFF) != kClaimWhite) return true;
  return false;
}

// Each script follows kClaimSmallCard.
QList<TClaim> SweepEClaims() {
  // The emblem is read from the help pages' own media folder and not handed over as a file of the
  // claim, so the IMAGESIZE line really gets a path. cleanPath folds the ../../ away before the
  // path goes into the script.
  const QString emblem = QDir::cleanPath(DataPath(QStringLiteral("../../docs/help/media/emblem.png")));
  // A claim holds the page, the sentence, the script and the check, then the files the script
  // reads, if it needs some. The names in that last list must match those in the script.
  return {
      // ---- DOWNLOAD ----
      {"DOWNLOAD", "the file left out is the last part of the address",
       "CARDS=1\nDOWNLOAD=https://example.org/pictures/b.png\n",
       ClaimLogsParts({QStringLiteral("DOWNLOAD wants to fetch <https://example.org/pictures/b.png> into <"),
                       QStringLiteral("/b.png>"),
                       QStringLiteral("DOWNLOAD refused: <https://example.org/pictures/b.png> was not fetched")})},
      // ---- FONT ----
      {"FONT",
       "a step below 2 draws 2 copies, one at each end of the outline distance, across and down; 3 draws the middle "
       "too",
       "CARDS=3\nFONT=Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,1,0\nTEXT=1,I,0.5,0,1.5,100%,LEFT,CENTER\n"
       "FONT=Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,2,2\nTEXT=2,I,0.5,0,1.5,100%,LEFT,CENTER\n"
       "FONT=Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,3,3\nTEXT=3,I,0.5,0,1.5,100%,LEFT,CENTER\n",
       ClaimCardsAlike({{1, 2}}, {{2, 3}})},
      {"FONT", "the outline draws the text shifted up to the distance to the left and to the right",
       "CARDS=2\nFONT=Arial,30,BT,#C0392B\nTEXT=1,I,0.5,0,1.5,100%,LEFT,CENTER\n"
       "FONT=Arial,30,BT,#C0392B,#FFFFFF,0.2,0,3,3\nTEXT=2,I,0.5,0,1.5,100%,LEFT,CENTER\n",
       [](const TClaimRun& r) {
         // 0.2 cm at 50 DPI is 4 pixels.
         const int plain = ClaimLeftInk(r.Card(1)), thick = ClaimLeftInk(r.Card(2));
         // The text box starts 0.5 cm in, about 10 pixels, which leaves the outline room to grow
         // to the left. Ink starting at column 0 would make the difference below meaningless.
         ASSERT_GT(plain, 0) << r.Log();
         // The exact distance is 0.2 / 2.54 * 50 = 3.94 pixels; the tolerance of 1 takes up
         // rounding and soft letter edges.
         EXPECT_NEAR(plain - thick, 4, 1) << r.Log();
         // A text merely moved to the left would pass the check above. More than twice the red
         // shows that further copies were drawn beside the first.
         EXPECT_GT(ClaimColourCount(r.Card(2), kClaimRed), 2 * ClaimColourCount(r.Card(1), kClaimRed)) << r.Log();
       }},
      {"FONT", "char space leaves straight text as it is; along an ellipse it replaces the even spread of the letters",
       "CARDS=4\nFONT=Arial,20,BT,#C0392B\nTEXT=1,II,0.2,0,1.8,100%,LEFT,CENTER\n"
       "FONT=Arial,20,BT,#C0392B,#FFFFFF,0,0,3,3,0.4\nTEXT=2,II,0.2,0,1.8,100%,LEFT,CENTER\n"
       "FONT=Arial,12,BTC,#C0392B\nTEXT=3,III,0,0,100%,100%,CENTER,CENTER\n"
       "FONT=Arial,12,BTC,#C0392B,#FFFFFF,0,0,3,3,0.1\nTEXT=4,III,0,0,100%,100%,CENTER,CENTER\n",
       ClaimCardsAlike({{1, 2}}, {{3, 4}})},
      {"FONT", "the background is #FFFFFF on a new card, whatever an earlier card's FONT line gave",
       "CARDS=2\nIF={§}=1\nFONT=Arial,8,,#000000,#C0392B\nENDIF\nFONT=Arial,8,,#000000\n"
       "TEXT=1-2,x,0,0,100%,100%,CENTER,CENTER\n",
       ClaimCardPixels({{1, 5, 5, kClaimRed}, {2, 5, 5, kClaimWhite}})},
      // ---- HTMLFILE ----
      {"HTMLFILE",
       "H mirrors the box from left to right, V from top to bottom",
       "CARDS=4\nHTMLFILE=1,half.html,0,0,100%,100%\nHTMLFILE=2,half.html,0,0,100%,100%,#FFFFFF,0,H\n"
       "HTMLFILE=3,bands.html,0,0,100%,100%\nHTMLFILE=4,bands.html,0,0,100%,100%,#FFFFFF,0,V\n",
       ClaimCardPixels({{1, 25, 50, kClaimRed},
                        {1, 75, 50, kClaimWhite},
                        {2, 25, 50, kClaimWhite},
                        {2, 75, 50, kClaimRed},
                        {3, 50, 30, kClaimRed},
                        {3, 50, 80, kClaimBlue},
                        {4, 50, 20, kClaimBlue},
                        {4, 50, 60, kClaimRed}}),
       {{QStringLiteral("half.html"), kSweepEHalf}, {QStringLiteral("bands.html"), kSweepEBands}}},
      {"HTMLFILE",
       "the angle turns the box clockwise: the top band comes to the right",
       "CARDS=1\nHTMLFILE=1,bands.html,0,0,100%,100%,#FFFFFF,90\n",
       ClaimCardPixels({{1, 80, 20, kClaimRed}, {1, 20, 20, kClaimBlue}}),
       {{QStringLiteral("bands.html"), kSweepEBands}}},
      {"HTMLFILE",
       "alpha is the opacity in percent; B lets the card under the box show as the page background",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#2E86C1\nHTMLFILE=1,word.html,0,0,100%,100%,#FFFFFF,0,,50\n"
       "HTMLFILE=2,word.html,0,0,100%,100%,#FFFFFF,0,B\n",
       ClaimCardPixels({{1, 5, 5, kSweepEHalfBlue}, {2, 5, 5, kClaimBlue}}),
       {{QStringLiteral("word.html"), kSweepEWord}}},
      {"HTMLFILE",
       "R writes one character a line",
       "CARDS=2\nHTMLFILE=1,word.html,0,0,100%,100%\nHTMLFILE=2,word.html,0,0,100%,100%,#FFFFFF,0,R\n",
       [](const TClaimRun& r) {
         // Without this, a missing card 1 would pass the next check, since the helper finds no ink
         // on a null image.
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_FALSE(SweepEInkBelowMiddle(r, 1)) << r.Log();
         EXPECT_TRUE(SweepEInkBelowMiddle(r, 2)) << r.Log();
       },
       {{QStringLiteral("word.html"), kSweepEWord}}},
      // ---- IMAGESIZE ----
      {"IMAGESIZE", "the picture may be given by a path; the line draws nothing",
       QStringLiteral("CARDS=1\nIMAGESIZE=1,%1\nLOG=1,,size {IW}x{IH}\n").arg(emblem),
       [](const TClaimRun& r) {
         // The LOG line comes after IMAGESIZE in the script because {IW} and {IH} take their
         // values from it.
         EXPECT_TRUE(r.LoggedLine(QStringLiteral("size 96x96"))) << r.Log();
         // Every pixel has to be white: a single one of another colour leaves the count short of
         // width times height.
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimWhite), r.Card(1).width() * r.Card(1).height()) << r.Log();
       }},
      // ---- STAR ----
      {"STAR", "the number of points may be an expression in braces",
       "CARDS=2\nSTAR=1,0,0,100%,100%,{2+3},0,40,#C0392B\nSTAR=2,0,0,100%,100%,5,0,40,#C0392B\n",
       ClaimCardsAlike({{1, 2}}, {})},
      {"STAR", "a fractional factor is rounded to the nearest whole per cent",
       "CARDS=4\nSTAR=1,0,0,100%,100%,5,0,40.9,#C0392B\nSTAR=2,0,0,100%,100%,5,0,41,#C0392B\n"
       "STAR=3,0,0,100%,100%,5,0,45.2,#C0392B\nSTAR=4,0,0,100%,100%,5,0,45,#C0392B\n",
       [](const TClaimRun& r) {
         // Neither fraction may turn up in the log, so a message quoting the value fails the claim
         // even if the stars look right.
         for (const char* fraction : {"40.9", "45.2"}) EXPECT_FALSE(r.Logged(QLatin1String(fraction))) << r.Log();
         // 40.9 must draw as 41 and 45.2 as 45. Cutting off the fraction would give 40 for the
         // first, and rounding up would give 46 for the second. Cards 2 and 4 must differ, or the
         // factor might have no effect and the pairs would be alike anyway.
         ClaimCardsAlike({{1, 2}, {3, 4}}, {{2, 4}})(r);
       }},
      {"STAR", "an outline thinner than one pixel is drawn one pixel wide",
       "CARDS=1\nSTAR=1,0,0,100%,100%,5,0,40,#C0392B,EMPTY,0.001\n",
       [](const TClaimRun& r) {
         // A white middle shows that EMPTY left the star unfilled, so the red counted next comes
         // from the outline alone.
         ClaimCardPixels({{1, 50, 50, kClaimWhite}})(r);
         // 0.001 cm at 50 DPI is about 0.02 pixel, which would leave next to no red if it were
         // drawn to scale.
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 100) << r.Log();
       }},
      // ---- THREADS ----
      {"THREADS", "a fraction is refused and the line left out: the count before it holds",
       "CARDS=2\nTHREADS=0\nTHREADS=2.5\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\n",
       ClaimLogsParts({QStringLiteral("THREADS must be a whole number, not <2.5>"),
                       QStringLiteral("THREADS 0 for 2 cards: the cards are built in this process")})},
  };
}

// One claim a layout of the LAYOUT page's table: on a card of 100 pixels a
// side each frame is filled alone on a card of its own (a rectangle's
// right and bottom edges take in the pixel at the edge), and the frame's
// inside is red, the card just outside it white.
QList<TClaim> SweepELayoutClaims() {
  QList<TClaim> claims;
  const QString table = ClaimHelpPage(QStringLiteral("LAYOUT")).Section(QStringLiteral("Parameters"));
  // Only rows whose second cell opens with a frame name in backticks match, which passes over the
  // table's heading and rule. Capture 1 is the layout, capture 2 the whole list of its frames.
  static const QRegularExpression row(QStringLiteral("^\\| (\\w+) \\| (`<.*)\\|$"),
                                      QRegularExpression::MultilineOption);
  // The four numbers are left, top, width and height, not two corners.
  static const QRegularExpression frame(QStringLiteral("`<(\\w+)>` (\\d+),(\\d+),(\\d+),(\\d+)"));
  for (auto rows = row.globalMatch(table); rows.hasNext();) {
    const auto layout = rows.next();
    // 5.08 cm at the 50 DPI of kClaimSmallCard is 100 pixels, so the table's numbers serve both as
    // pixels and as the percentages the checks take. The CARDS line is still absent, as the number
    // of frames is not known yet.
    QString script = QStringLiteral("CARDSIZE=5.08,5.08\nLAYOUT=%1\n").arg(layout.captured(1));
    QList<TClaimCardPixel> pixels;
    int card = 0;
    for (auto frames = frame.globalMatch(layout.captured(2)); frames.hasNext();) {
      const auto f = frames.next();
      const double l = f.captured(2).toDouble(), t = f.captured(3).toDouble();
      // A frame 10,20,30,40 thus reaches from 10 to 40 across and from 20 to 60 down.
      const double r = l + f.captured(4).toDouble(), b = t + f.captured(5).toDouble();
      ++card;
      script += QStringLiteral("RECTANGLE=%1,<%2>,#C0392B,#C0392B\n").arg(card).arg(f.captured(1));
      // Two opposite corners, each probed one pixel inside, pin down both the position and the
      // size of the frame.
      pixels << TClaimCardPixel{card, l + 1, t + 1, kClaimRed} << TClaimCardPixel{card, r - 1, b - 1, kClaimRed};
      // A side gets an outside probe only where the card has room for it: with a left edge of 2
      // the probe lies at 0.5, while a frame flush with the card's edge gets none.
      if (l >= 2) pixels << TClaimCardPixel{card, l - 1.5, (t + b) / 2, kClaimWhite};
      // The probe stands 2.5 off on this side, and 1.5 on the left, to clear the extra pixel at
      // the right edge. The limit of 97 keeps it at 99.5 or less, still on the card.
      if (r <= 97) pixels << TClaimCardPixel{card, r + 2.5, (t + b) / 2, kClaimWhite};
      if (t >= 2) pixels << TClaimCardPixel{card, (l + r) / 2, t - 1.5, kClaimWhite};
      if (b <= 97) pixels << TClaimCardPixel{card, (l + r) / 2, b + 2.5, kClaimWhite};
    }
    // Now that the frames are counted, CARDS goes in ahead of the first LAYOUT, which is the line
    // itself since only CARDSIZE stands before it.
    script.insert(script.indexOf(QStringLiteral("LAYOUT")), QStringLiteral("CARDS=%1\n").arg(card));
    claims.append({"LAYOUT", "each frame of the table lies where the table says", script, ClaimCardPixels(pixels)});
  }
  // If the page's table changed its form, the patterns could match nothing and no layout would be
  // tested; the count makes that fail. It is an EXPECT because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  EXPECT_EQ(claims.size(), 5) << table.toStdString();
  return claims;
}

}  // namespace

TEST(SweepEClaims, WhatThePagesSayBeyondTheirExamples) {
  const QString work = FreshScratchFolder(QStringLiteral("sweep_e_claims"));
  // The layout claims have to go through ClaimsAfter as well: they set their own card size but
  // take the DPI from kClaimSmallCard.
  CheckClaims(ClaimsAfter(kClaimSmallCard, SweepEClaims() + SweepELayoutClaims()), work);
}
