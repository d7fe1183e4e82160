// What the pages of POLYGON, QRCODE, HTMLMARGINS, RHOMBUS, LINKBOOL and
// ENVIRONMENT say, checked against the program by a sixth check of random
// pages. Where a sentence misled (an empty radius of POLYGON, a polygon drawn
// in part, an end side below the start side, a schema with curves, a QR code
// of characters outside ISO-8859-1 or of too long a text) the page now says
// what the program does.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::DataPath;
using plyvane::test::FreshScratchFolder;

namespace {

// A square of POLYGON on card n, red outline and blue fill, filling the
// small card, with the parameters after the thickness given.
QString Check6cSquare(int card, const QString& tail) {
  return QStringLiteral("POLYGON=%1,0,0,100%,100%,4,45,#C0392B,#2E86C1,0.05%2\n").arg(card).arg(tail);
}

// Whether card n and card m are drawn alike.
std::function<void(const TClaimRun&)> Check6cAlike(int n, int m) {
  return [n, m](const TClaimRun& r) {
    ASSERT_FALSE(r.Card(n).isNull()) << r.Log();
    EXPECT_EQ(r.Card(n), r.Card(m)) << "cards " << n << " and " << m << r.Log();
  };
}

// A text of that many x.
QString Check6cLong(int count) {
  return QString(count, QLatin1Char('x'));
}

// Each script follows kClaimSmallCard.
QList<TClaim> Check6cClaims() {
  return {
      // ---- POLYGON ----
      {"POLYGON", "an empty radius, or one that is no plain number, turns the curves off: the sides are straight",
       "CARDS=4\n" + Check6cSquare(1, QStringLiteral(",,,,0,0,,")) + Check6cSquare(2, QStringLiteral(",,,,0,0,1+1,0")) +
           Check6cSquare(3, QString()) + Check6cSquare(4, QStringLiteral(",,,,0,0")),
       [](const TClaimRun& r) {
         ASSERT_EQ(r.Cards().size(), 4) << r.Log();
         EXPECT_EQ(r.Card(1), r.Card(3)) << r.Log();
         EXPECT_EQ(r.Card(2), r.Card(3)) << r.Log();
         // Curves are an outline only: the fill shows on straight sides.
         EXPECT_GT(ClaimColourCount(r.Card(3), kClaimBlue), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(4), kClaimBlue), 0) << r.Log();
       }},
      {"POLYGON", "with curves the schema is not used",
       "CARDS=2\n" + Check6cSquare(1, QStringLiteral(",,,,0,0,0,0,1-0")) + Check6cSquare(2, QStringLiteral(",,,,0,0")),
       Check6cAlike(1, 2)},
      {"POLYGON", "a polygon drawn in part is not filled; an end side below the start side is read as the start",
       "CARDS=2\n" + Check6cSquare(1, QStringLiteral(",1,3")) + Check6cSquare(2, QStringLiteral(",3,1")),
       [](const TClaimRun& r) {
         Check6cAlike(1, 2)(r);
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimBlue), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimRed), 0) << r.Log();
       }},
      {"POLYGON", "a thickness in % is of the card width",
       "CARDS=2\nPOLYGON=1,0,0,100%,100%,4,45,#C0392B,EMPTY,10%\nPOLYGON=2,0,0,100%,100%,4,45,#C0392B,EMPTY,0.2\n",
       Check6cAlike(1, 2)},
      {"POLYGON", "a gradient outline without a fill colour fills the polygon with it",
       "CARDS=2\nPOLYGON=1,0,0,100%,100%,4,45,#C0392B#2E86C1@0\n"
       "POLYGON=2,0,0,100%,100%,4,45,#C0392B#2E86C1@0,#C0392B#2E86C1@0\n",
       Check6cAlike(1, 2)},
      // ---- QRCODE ----
      {"QRCODE", "a character outside ISO-8859-1 is encoded as ?",
       "CARDS=3\nQRCODE=1,5€→,0,0,100%,100%\nQRCODE=2,5??,0,0,100%,100%\nQRCODE=3,5E>,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         Check6cAlike(1, 2)(r);
         EXPECT_NE(r.Card(1), r.Card(3)) << r.Log();
       }},
      {"QRCODE",
       "an empty text, or one of more than 2953 characters, draws nothing; only the text too long is warned of",
       "CARDS=3\nQRCODE=1," + Check6cLong(2953) + ",0,0,100%,100%\nQRCODE=2," + Check6cLong(2954) +
           ",0,0,100%,100%\nQRCODE=3,,0,0,100%,100%\n",
       [](const TClaimRun& r) {
         ASSERT_EQ(r.Cards().size(), 3) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), 0x000000), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(2), 0x000000), 0) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(3), 0x000000), 0) << r.Log();
         static const QRegularExpression said(QStringLiteral("error|warning"),
                                              QRegularExpression::CaseInsensitiveOption);
         const QStringList warned = r.log.filter(said);
         ASSERT_EQ(warned.size(), 1) << r.Log();
         EXPECT_TRUE(
             warned[0].contains(QStringLiteral(":6: warning: QRCODE text too long for a QR code, nothing drawn")))
             << r.Log();
       }},
      {"QRCODE", "the colours left out are #000000 for the dark squares and #FFFFFF for the light ones",
       "CARDS=2\nRECTANGLE=1-2,0,0,100%,100%,#C0392B\nQRCODE=1,hello,0.2,0.2,1.6,1.6\n"
       "QRCODE=2,hello,0.2,0.2,1.6,1.6,#000000,#FFFFFF\n",
       [](const TClaimRun& r) {
         Check6cAlike(1, 2)(r);
         EXPECT_GT(ClaimColourCount(r.Card(1), 0x000000), 0) << r.Log();
         EXPECT_GT(ClaimColourCount(r.Card(1), kClaimWhite), 0) << r.Log();
       }},
      // ---- RHOMBUS ----
      {"RHOMBUS", "a thickness in % is of the card width",
       "CARDS=2\nRHOMBUS=1,0,0,100%,100%,#C0392B,EMPTY,10%\nRHOMBUS=2,0,0,100%,100%,#C0392B,EMPTY,0.2\n",
       Check6cAlike(1, 2)},
      {"RHOMBUS", "a gradient outline without a fill colour fills the shape with it",
       "CARDS=2\nRHOMBUS=1,0,0,100%,100%,#C0392B#2E86C1@0\nRHOMBUS=2,0,0,100%,100%,#C0392B#2E86C1@0,#C0392B#2E86C1@0\n",
       Check6cAlike(1, 2)},
      {"RHOMBUS", "an empty thickness is refused", "CARDS=1\nRHOMBUS=1,0,0,100%,100%,#C0392B,EMPTY,\n",
       ClaimLogsParts({QStringLiteral("Invalid expression <>")})},
      // ---- HTMLMARGINS ----
      {"HTMLMARGINS", "the margin top is required; a paragraph alignment other than TOP, CENTER or BOTTOM is refused",
       "CARDS=1\nHTMLFONT=t,Arial,20,,#000000\nHTMLMARGINS=t\nHTMLMARGINS=t,0,0,0,0,MIDDLE\n",
       ClaimLogsParts({QStringLiteral("HTMLMARGINS: missing margin top (parameter 2)"),
                       QStringLiteral("Invalid alignment <MIDDLE>, only TOP/CENTER/BOTTOM are accepted")})},
      // ---- LINKBOOL ----
      {"LINKBOOL", "it draws nothing", "CARDS=1\nLINKBOOL=Yes,No\nLINK=media/LINKCOLOR-cards.xlsx\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(1).isNull()) << r.Log();
         EXPECT_EQ(ClaimColourCount(r.Card(1), kClaimWhite), r.Card(1).width() * r.Card(1).height()) << r.Log();
       }},
  };
}

// The page's HTML text at the DPI given, with the program's renderer and
// with the rich-text renderer (flag I) on cards 1 and 2.
QString Check6cHtmlStart(int dpi) {
  return QStringLiteral(
             "CARDSIZE=4,4\nDPI=%1\nBORDER=NONE\nCARDS=2\nHTMLFONT=t,Arial,20,,#000000\nHTMLMARGINS=t,0,0,0,0\n"
             "HTMLTEXT=1,<t>Hx<br>Hx</t>,0,0,100%,100%,#FFFFFF,0\nHTMLTEXT=2,<t>Hx<br>Hx</"
             "t>,0,0,100%,100%,#FFFFFF,0,I\n")
      .arg(dpi);
}

// Claims whose scripts set their cards up themselves.
QList<TClaim> Check6cOwnCards() {
  return {
      {"HTMLMARGINS", "the program's renderer starts the text about 25 pixels in at 50 DPI as at 200 DPI",
       Check6cHtmlStart(50),
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_NEAR(ClaimLeftInk(r.Card(1)) - ClaimLeftInk(r.Card(2)), 25, 2) << r.Log();
       }},
      {"HTMLMARGINS", "the program's renderer starts the text about 25 pixels in at 200 DPI", Check6cHtmlStart(200),
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         EXPECT_NEAR(ClaimLeftInk(r.Card(1)) - ClaimLeftInk(r.Card(2)), 25, 2) << r.Log();
       }},
      {"HTMLMARGINS", "the margins are in the deck's unit",
       "UNIT=INCH\nCARDSIZE=1.6,1.6\nDPI=100\nBORDER=NONE\nCARDS=2\nHTMLFONT=a,Arial,20,,#000000\n"
       "HTMLMARGINS=a,0,0.4,0,0,TOP\nHTMLFONT=b,Arial,20,,#000000\nHTMLMARGINS=b,0,0,0,0,TOP\n"
       "HTMLTEXT=1,<a>Hx</a>,0,0,100%,100%,#FFFFFF,0\nHTMLTEXT=2,<b>Hx</b>,0,0,100%,100%,#FFFFFF,0\n",
       [](const TClaimRun& r) {
         ASSERT_FALSE(r.Card(2).isNull()) << r.Log();
         // 0.4 inch is 40 pixels at 100 DPI.
         EXPECT_NEAR(ClaimLeftInk(r.Card(1)) - ClaimLeftInk(r.Card(2)), 40, 2) << r.Log();
       }},
      {"ENVIRONMENT", "the page's example logs the home folder of the user who builds the deck",
       ClaimPageExample(QStringLiteral("ENVIRONMENT"), 1),
       ClaimLogsLines({QStringLiteral("Home folder: ") + qEnvironmentVariable("HOME")})},
  };
}

TClaimFiles Check6cFiles() {
  return {qMakePair(QStringLiteral("media/LINKCOLOR-cards.xlsx"),
                    ClaimFileBytes(DataPath(QStringLiteral("../../docs/help/media/LINKCOLOR-cards.xlsx"))))};
}

}  // namespace

TEST(Check6CClaims, WhatThePagesSay) {
  CheckClaims(ClaimsAfter(kClaimSmallCard, Check6cClaims()) + Check6cOwnCards(),
              FreshScratchFolder(QStringLiteral("check6c_claims")), Check6cFiles());
}
