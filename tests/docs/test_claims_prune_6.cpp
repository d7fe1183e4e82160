// What the pages from POLYGON to SYMBOL say beyond their examples and the
// claims checked elsewhere (RANGE, RENDER, ROUNDRECT, RTFTEXT, SAVE,
// SAVEHAND, SAVESHOWCASE and STORE), checked against the program: each
// sentence is a small script, all built in one run of the program, whose log,
// cards and files are read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <functional>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

// Half red and half blue, the colour between them.
constexpr QRgb kPrune6Between = qRgb((0xC0 + 0x2E) / 2, (0x39 + 0x86) / 2, (0x2B + 0xC1) / 2);

// The channels of two colours differ by at most `by`.
bool Prune6Near(QRgb a, QRgb b, int by) {
  return qAbs(qRed(a) - qRed(b)) <= by && qAbs(qGreen(a) - qGreen(b)) <= by && qAbs(qBlue(a) - qBlue(b)) <= by;
}

// Whether the part of a card given in fractions of its size holds dark ink.
bool Prune6InkIn(const QImage& card, double x0, double y0, double x1, double y1) {
  for (int y = int(y0 * card.height()); y < int(y1 * card.height()); ++y)
    for (int x = int(x0 * card.width()); x < int(x1 * card.width()); ++x)
      if (qGray(card.pixel(x, y)) < 100) return true;
  return false;
}

// A word at the top left of the box: cards 1 to 3 draw it plain, mirrored
// by H and mirrored by V; the ink then lies in the left or right half, the
// top or bottom half.
void Prune6Mirrors(const TClaimRun& r) {
  struct {
    int card;
    bool left, top;
  } const cases[] = {{1, true, true}, {2, false, true}, {3, true, false}};
  for (const auto& c : cases) {
    const QImage card = r.Card(c.card);
    ASSERT_FALSE(card.isNull()) << r.Log();
    EXPECT_EQ(Prune6InkIn(card, 0, 0, 0.5, 1), c.left) << c.card << r.Log();
    EXPECT_EQ(Prune6InkIn(card, 0.5, 0, 1, 1), !c.left) << c.card << r.Log();
    EXPECT_EQ(Prune6InkIn(card, 0, 0, 1, 0.5), c.top) << c.card << r.Log();
    EXPECT_EQ(Prune6InkIn(card, 0, 0.5, 1, 1), !c.top) << c.card << r.Log();
  }
}

// Each script follows kClaimSmallCard.
QList<TClaim> Prune6Claims() {
  return {
      // ---- RANGE ----
      {"RANGE", "RANGE=0 ends the shift: the lines after it draw on the cards they name",
       "CARDS=4\nRANGE=2\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nRANGE=0\n"
       "RECTANGLE=1,0,0,100%,50%,#2E86C1,#2E86C1,0\n",
       ClaimCardPixels({{1, 50, 25, kClaimBlue},
                        {1, 50, 75, kClaimWhite},
                        {3, 50, 25, kClaimRed},
                        {3, 50, 75, kClaimRed},
                        {2, 50, 50, kClaimWhite}})},
      // ---- RENDER ----
      {"RENDER", "the range (fourth parameter) limits the build to its cards: the others hold no picture",
       "CARDS=4\nRENDER=1,4,,\"2,4\"\nRECTANGLE=1-4,0,0,100%,100%,#C0392B,#C0392B,0\n",
       [](const TClaimRun& r) {
         ClaimCardPixels({{2, 50, 50, kClaimRed}, {4, 50, 50, kClaimRed}})(r);
         for (int card : {1, 3}) {
           EXPECT_TRUE(r.Logged(QStringLiteral("Card %1 holds no picture: <").arg(card))) << card << r.Log();
           EXPECT_EQ(ClaimPixel(r.Card(card), 0.5, 0.5), kClaimWhite) << card << r.Log();
         }
       }},
      // ---- ROUNDRECT ----
      // A thin bar across the card's middle turned 45 degrees clockwise runs
      // from the top left to the bottom right.
      {"ROUNDRECT", "a positive angle turns the shape clockwise about the middle of its box",
       "CARDS=1\nROUNDRECT=1,0,45%,100%,10%,#C0392B,#C0392B,1%,0.05,0.05,R,45\n",
       ClaimCardPixels({{1, 75, 75, kClaimRed}, {1, 25, 25, kClaimRed}, {1, 75, 25, kClaimWhite}})},
      // ---- RTFTEXT ----
      {"RTFTEXT", "an alpha of 50 lets half of what lies under the box through",
       "CARDS=1\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\n"
       "RTFTEXT=1,\"{\\rtf1 x}\",0,0,100%,100%,#2E86C1,0,,50\n",
       [](const TClaimRun& r) {
         const QRgb middle = ClaimPixel(r.Card(1), 0.9, 0.9);
         EXPECT_TRUE(Prune6Near(middle, kPrune6Between, 4)) << std::hex << middle << r.Log();
       }},
      {"RTFTEXT", "flag H mirrors the box horizontally, V vertically",
       "CARDSIZE=4,2\nCARDS=3\nRTFTEXT=1,\"{\\rtf1\\fs40 WW}\",0,0,100%,100%,#FFFFFF\n"
       "RTFTEXT=2,\"{\\rtf1\\fs40 WW}\",0,0,100%,100%,#FFFFFF,0,H\n"
       "RTFTEXT=3,\"{\\rtf1\\fs40 WW}\",0,0,100%,100%,#FFFFFF,0,V\n",
       Prune6Mirrors},
      {"RTFFILE",
       "flag H mirrors the box horizontally, V vertically",
       "CARDSIZE=4,2\nCARDS=3\nRTFFILE=1,w.rtf,0,0,100%,100%,#FFFFFF\nRTFFILE=2,w.rtf,0,0,100%,100%,#FFFFFF,0,H\n"
       "RTFFILE=3,w.rtf,0,0,100%,100%,#FFFFFF,0,V\n",
       Prune6Mirrors,
       {{QStringLiteral("w.rtf"), QByteArray("{\\rtf1\\fs40 WW}")}}},
      // ---- SAVE ----
      // The card's top half is red: turned a quarter clockwise (R) it is on
      // the right, turned three quarters (L) on the left.
      {"SAVE", "flag L turns the picture 270 degrees clockwise, R 90",
       "CARDSIZE=2,3\nCARDS=1\nRECTANGLE=1,0,0,100%,50%,#C0392B,#C0392B,0\n"
       "SAVE=1,l.png,0,0,100%,100%,,,,,,,L\nSAVE=1,r.png,0,0,100%,100%,,,,,,,R\n",
       [](const TClaimRun& r) {
         const QImage l = r.Picture(QStringLiteral("l.png"));
         const QImage right = r.Picture(QStringLiteral("r.png"));
         ASSERT_FALSE(l.isNull()) << r.Log();
         EXPECT_GT(l.width(), l.height()) << r.Log();
         EXPECT_EQ(ClaimPixel(l, 0.1, 0.5), kClaimRed) << r.Log();
         EXPECT_EQ(ClaimPixel(l, 0.9, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(right, 0.1, 0.5), kClaimWhite) << r.Log();
         EXPECT_EQ(ClaimPixel(right, 0.9, 0.5), kClaimRed) << r.Log();
       }},
      // ---- SAVEHAND, SAVESHOWCASE ----
      {"SAVEHAND and SAVESHOWCASE", "a fill that is no colour and a negative trim are named",
       "CARDS=2\nSAVEHAND=h.png,1-2,8,0,0,,nocolour\nSAVESHOWCASE=s.png,1-2,25,30,-1\n"
       "SAVESHOWCASE=t.png,1-2,25,30,0,nocolour\n",
       [](const TClaimRun& r) {
         ClaimLogsParts({QStringLiteral(":5: error: Invalid color <nocolour>"),
                         QStringLiteral(":6: error: Invalid trim <-1>, only 0 or more is accepted"),
                         QStringLiteral(":7: error: Invalid color <nocolour>")})(r);
       }},
      // ---- STORE ----
      {"STORE", "a card not kept still runs its SAVE lines",
       "CARDS=1\nSTORE=1,OFF\nRECTANGLE=1,0,0,100%,100%,#C0392B,#C0392B,0\nSAVE=1,kept.png\n",
       [](const TClaimRun& r) {
         EXPECT_EQ(ClaimPixel(r.Picture(QStringLiteral("kept.png")), 0.5, 0.5), kClaimRed) << r.Log();
         EXPECT_TRUE(r.Logged(QStringLiteral("Card 1 holds no picture: <"))) << r.Log();
       }},
  };
}

// Claims that compare the cards of two scripts.
QList<TClaimGroup> Prune6Groups() {
  return {
      {"ROUNDRECT",
       "a factor of 0 counts as 5",
       {kClaimSmallCard + QStringLiteral("CARDS=1\nROUNDRECT=1,0,0,100%,100%,#C0392B,#C0392B,0.02,0\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nROUNDRECT=1,0,0,100%,100%,#C0392B,#C0392B,0.02,5\n"),
        kClaimSmallCard + QStringLiteral("CARDS=1\nROUNDRECT=1,0,0,100%,100%,#C0392B,#C0392B,0.02,2\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(r[0].Card(1), r[1].Card(1)) << r[0].Log();
         EXPECT_NE(r[2].Card(1), r[1].Card(1)) << "another factor gives other corners";
       }},
  };
}

}  // namespace

TEST(Prune6Claims, WhatThePagesFromPolygonToSymbolSayIsWhatTheProgramDoes) {
  const QString work = FreshScratchFolder(QStringLiteral("prune6_claims"));
  CheckClaims(ClaimsAfter(kClaimSmallCard, Prune6Claims()), work + QStringLiteral("/one"));
  CheckClaimGroups(Prune6Groups(), work + QStringLiteral("/groups"));
}
