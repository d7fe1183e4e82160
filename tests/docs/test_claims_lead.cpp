// What a last reading of the pages found they said beyond the program: each
// sentence is a small script, all of them built in one run of the program.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// How many rows of a picture hold ink (anything but white).
int LeadInkRows(const QImage& card) {
  int rows = 0;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      if ((card.pixel(x, y) & 0xFFFFFF) != kClaimWhite) {
        ++rows;
        break;
      }
  return rows;
}

// Card 1 draws a word with the FONT style given and the TEXT line's angle
// left empty, card 2 with an angle of 0.
QString LeadStyledWord(const char* style) {
  return QStringLiteral(
             "CARDSIZE=4,2\nDPI=60\nBORDER=NONE\nCARDS=2\nFONT=DejaVu Sans,14,%1,#000000\n"
             "TEXT=1,HELLOWORLD,0,0,100%,100%,CENTER,CENTER,\n"
             "TEXT=2,HELLOWORLD,0,0,100%,100%,CENTER,CENTER,0\n")
      .arg(QLatin1String(style));
}

// A word along the diagonal of its box takes far more rows than a level one.
void LeadAlongTheDiagonalOnlyWithoutAnAngle(const TClaimRun& r) {
  ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
  ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
  EXPECT_GT(LeadInkRows(r.Card(1)), 2 * LeadInkRows(r.Card(2))) << r.Log();
}

// Each pair of cards drawn alike, and the last card unlike card 2.
void LeadPairsAlikeAndTheLastUnlikeTwo(const TClaimRun& r) {
  const QList<QImage> cards = r.Cards();
  ASSERT_EQ(cards.size(), 5) << r.Log();
  EXPECT_EQ(cards[0], cards[1]) << r.Log();
  EXPECT_EQ(cards[2], cards[3]) << r.Log();
  EXPECT_NE(cards[4], cards[1]) << r.Log();
  EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
}

// Card 1 writes an HTML text with no renderer letter, card 2 with the
// program's own renderer (A), card 3 with the rich-text renderer (I).
const QString kLeadThreeRenderers = QStringLiteral(
    "CARDSIZE=4,2\nDPI=60\nBORDER=NONE\nCARDS=3\n"
    "HTMLTEXT=1,<b>Fire</b> burns,0,0,100%,100%,#FFFFFF,0,,100\n"
    "HTMLTEXT=2,<b>Fire</b> burns,0,0,100%,100%,#FFFFFF,0,A,100\n"
    "HTMLTEXT=3,<b>Fire</b> burns,0,0,100%,100%,#FFFFFF,0,I,100\n");

// The card without a renderer letter is drawn as card `same` and unlike
// card `other`, and no line was refused.
std::function<void(const TClaimRun&)> LeadDrawnAsCard(int same, int other) {
  return [same, other](const TClaimRun& r) {
    ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
    EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
    EXPECT_EQ(r.Card(1), r.Card(same)) << r.Log();
    EXPECT_NE(r.Card(1), r.Card(other)) << r.Log();
  };
}

}  // namespace

TEST(LeadClaims, WhatTheLastReadingFound) {
  const QList<TClaim> claims = {
      {"FONT", "D draws along the diagonal of the box when the TEXT line's angle is left empty, level at an angle of 0",
       LeadStyledWord("D"), LeadAlongTheDiagonalOnlyWithoutAnAngle},
      {"FONT", "G draws along the diagonal of the box when the TEXT line's angle is left empty, level at an angle of 0",
       LeadStyledWord("G"), LeadAlongTheDiagonalOnlyWithoutAnAngle},
      {"FONTRANGE", "a step below 2 draws 2 copies (3 draws more), and char space leaves a straight text as it is",
       kClaimSmallCard +
           QStringLiteral("CARDS=5\nFONTRANGE=1,Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,1,0\n"
                          "FONTRANGE=2,Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,2,2\n"
                          "FONTRANGE=3,Arial,20,BT,#C0392B\n"
                          "FONTRANGE=4,Arial,20,BT,#C0392B,#FFFFFF,0,0,3,3,0.4\n"
                          "FONTRANGE=5,Arial,30,BT,#C0392B,#FFFFFF,0.2,0.2,3,3\n"
                          "TEXT=1-2,I,0.5,0,1.5,100%,LEFT,CENTER\nTEXT=3-4,II,0.2,0,1.8,100%,LEFT,CENTER\n"
                          "TEXT=5,I,0.5,0,1.5,100%,LEFT,CENTER\n"),
       LeadPairsAlikeAndTheLastUnlikeTwo},
  };
  CheckClaims(claims, FreshScratchFolder(QStringLiteral("lead_claims")));
}

TEST(LeadClaims, AnHtmlTextWithoutARendererLetterUsesTheSettingsDefault) {
  const QString work = FreshScratchFolder(QStringLiteral("lead_renderer"));
  {
    // A first start: no settings file yet.
    const TClaimConfigFolder config(work + QStringLiteral("/first"), {});
    CheckClaims({{"HTMLTEXT", "on a first start the line without A, E, I or K uses the program's own renderer",
                  kLeadThreeRenderers, LeadDrawnAsCard(2, 3)}},
                work + QStringLiteral("/first_run"));
  }
  const TClaimConfigFolder config(work + QStringLiteral("/kept"),
                                  {{QStringLiteral("Plyvane.ini"), QByteArray("[main]\nwritelog=1\n")}});
  CheckClaims({{"HTMLTEXT", "a settings file without the renderer choice gives the rich-text renderer",
                kLeadThreeRenderers, LeadDrawnAsCard(3, 2)}},
              work + QStringLiteral("/kept_run"));
}

TEST(LeadClaims, TextInStyleZRunsAlongTheCurveFromItsStart) {
  // A straight curve 2 cm down a card of 4 cm at 100 DPI (157 pixels), from
  // 0.5 cm to 3.5 cm across (pixels 20 to 138), its handles on the line.
  const QString script = QStringLiteral(
      "CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nBEZIER=1,0.5,2,1.5,2,2.5,2,3.5,2,#FFFFFF,0.01\n"
      "FONT=DejaVu Sans,12,TZ,#000000\nTEXT=1,ABCDEFGH,0,0,4,1\n");
  CheckClaims(
      {{"FONT", "Z lays the text along the last BEZIER curve, from its start to its end, standing on it", script,
        [](const TClaimRun& r) {
          ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
          EXPECT_FALSE(r.Logged(QStringLiteral("error"))) << r.Log();
          const QRect ink = ClaimInkBounds(r.Card(1));
          EXPECT_NEAR(ink.left(), 20, 4) << "the first letter at the curve's start";
          EXPECT_NEAR(ink.right(), 138, 8) << "the letters spread to its end";
          EXPECT_NEAR(ink.bottom(), 78, 4) << "standing on the curve";
        }}},
      FreshScratchFolder(QStringLiteral("lead_curve_text")));
}

TEST(LeadClaims, AnOutputNamedWithABraceBlockStaysInTheScriptsFolder) {
  // A block that is no expression keeps its braces: the card is written as
  // "{out/}card.png" beside the script, never under the root folder.
  const QString script = kClaimSmallCard + QStringLiteral("CARDS=1\n[d]=out/\nSAVE=1,{[d]}card.png\n");
  CheckClaims({{"SAVE", "a file name holding a brace block that is no expression is written as it reads", script,
                [](const TClaimRun& r) {
                  EXPECT_FALSE(r.Picture(QStringLiteral("{out/}card.png")).isNull()) << r.Log();
                  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/123/out/125/card.png")));
                }}},
              FreshScratchFolder(QStringLiteral("lead_brace_name")));
}
