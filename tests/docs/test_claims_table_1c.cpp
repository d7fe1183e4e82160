// What the tables of LINERECT, DRAW, DUPLEX and the other pages of this list
// say, checked against the program: every row's plain effect and each edge
// its words name.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <memory>

#include "ClaimScripts.h"
#include "ClaimTable.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_BuildEvents.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/IUiHost.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "playtest/model/u_TTableModel.h"

using plyvane::test::FreshScratchFolder;

namespace {

// How many pixels of the rectangle of the picture have the colour.
int Table1cCountIn(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) == colour) ++count;
  return count;
}

// How many pixels of the rectangle of the picture are not white.
int Table1cInkIn(const QImage& image, const QRect& area) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.valid(x, y) && (image.pixel(x, y) & 0xFFFFFF) != kClaimWhite) ++count;
  return count;
}

// The scripts of the claims.
QList<TClaimGroup> Table1cGroups() {
  const QString card = kClaimSmallCard + QStringLiteral("CARDS=1\n");
  return {
      // ---- LINERECT ----
      {"LINERECT",
       "the start arrow sits at the start of each line: the middle vertical line starts at the bottom",
       {card + QStringLiteral("LINERECT=1,0,0,100%,100%,#C0392B,2px,,,30%,V\n"),
        card + QStringLiteral("LINERECT=1,0,0,100%,100%,#C0392B,2px,,,,V\n")},
       [](const QList<TClaimRun>& r) {
         const QImage with = r[0].Card(1), without = r[1].Card(1);
         ASSERT_FALSE(with.isNull()) << r[0].Log();
         EXPECT_GT(Table1cCountIn(with, QRect(5, 27, 10, 12), kClaimRed),
                   Table1cCountIn(without, QRect(5, 27, 10, 12), kClaimRed))
             << r[0].Log();
         EXPECT_EQ(Table1cCountIn(with, QRect(5, 0, 10, 12), kClaimRed),
                   Table1cCountIn(without, QRect(5, 0, 10, 12), kClaimRed))
             << r[0].Log();
       }},
      {"LINERECT",
       "a negative barb angle closes the head: a line joins the barbs' ends, where the open head has none",
       {QStringLiteral(
            "CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nLINERECT=1,0,0,100%,100%,#C0392B,2px,,40%,,H,-30\n"),
        QStringLiteral(
            "CARDSIZE=4,4\nDPI=100\nBORDER=NONE\nCARDS=1\nLINERECT=1,0,0,100%,100%,#C0392B,2px,,40%,,H,30\n")},
       [](const QList<TClaimRun>& r) {
         // The card is 157 pixels a side; the head's base lies about 63
         // pixels left of the right edge, its barbs' ends above the middle.
         const QRect base(94, 52, 12, 16);
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_GT(Table1cInkIn(r[0].Card(1), base), 0) << r[0].Log();
         EXPECT_EQ(Table1cInkIn(r[1].Card(1), base), 0) << r[1].Log();
       }},
      {"LINERECT",
       "an angle of 0 lays the barbs along the line: the head adds nothing to the line",
       {card + QStringLiteral("LINERECT=1,0,0,100%,100%,#C0392B,1px,,40%,40%,H,0,0\n"),
        card + QStringLiteral("LINERECT=1,0,0,100%,100%,#C0392B,1px,,,,H\n")},
       [](const QList<TClaimRun>& r) {
         ASSERT_FALSE(r[0].Card(1).isNull()) << r[0].Log();
         EXPECT_EQ(ClaimColourCount(r[0].Card(1), kClaimRed), ClaimColourCount(r[1].Card(1), kClaimRed)) << r[0].Log();
       }},
      // ---- DUPLEX ----
      {"DUPLEX",
       "a back range pairs in order, the first back behind the first front; the backs' page ends with its last back",
       {QStringLiteral("CARDSIZE=6.3,8.8\nDPI=20\nCARDS=4\nBORDER=NONE\n"
                       "RECTANGLE=1-4,0,0,100%,100%,#C0392B|#2E86C1|#1E8449|#F1C40F,#C0392B|#2E86C1|#1E8449|#F1C40F,0\n"
                       "DUPLEX=1-2,3-4\n")},
       [](const QList<TClaimRun>& r) {
         QList<QRgb> added;
         for (const QImage& card : r[0].Cards().mid(4)) added << ClaimPixel(card, 0.5, 0.5);
         // Nine places to a page, three in a row: the fronts' page is full;
         // the backs of places 1 and 2 are places 3 and 2 of the next page,
         // whose first place is blank and which holds nothing after them.
         QList<QRgb> expected = {kClaimRed, kClaimBlue};
         for (int n = 0; n < 8; ++n) expected << kClaimWhite;
         expected << QRgb(0xF1C40F) << kClaimGreen;
         EXPECT_EQ(added, expected) << r[0].Log();
       }},
  };
}

}  // namespace

TEST(Table1cClaims, WhatTheTablesSay) {
  CheckClaimGroups(Table1cGroups(), FreshScratchFolder(QStringLiteral("table1c_claims")));
}

namespace {

// DRAW's lines validated, and built, in this process with a deck of their
// own, the virtual table then laid out on a view of 800 by 600 pixels.
class Table1cDraw : public ::testing::Test, protected TClaimTable {
 protected:
  // Whether six cards in a deck "pile" at the left and the lines validated;
  // the table is laid out afterwards.
  bool Run(const QString& lines) {
    if (!Build(QStringLiteral("CARDSIZE=2,3\nCARDS=6\nDPI=30\nDECK=1-6,pile,#C0392B,90,,,100,300\n") + lines,
               QStringLiteral("table1c_draw")))
      return false;
    LayTable(800, 600);
    return true;
  }
};

}  // namespace

// DRAW: U lays the drawn cards face up, D face down as the flags left out
// do, and X as without it; pos x and pos y place the new deck's centre, in
// table pixels or in % of the table.
TEST_F(Table1cDraw, FlagsAndPlaceOfTheDrawnCards) {
  ASSERT_TRUE(
      Run(QStringLiteral("DRAW=pile,up,1,U,600,100\nDRAW=pile,down,1,D\nDRAW=pile,plain,1\n"
                         "DRAW=pile,crossed,1,X\nDRAW=pile,upcrossed,1,UX,75%,25%\n")))
      << Log();
  const TTableObject *up = Named(QStringLiteral("up")), *down = Named(QStringLiteral("down")),
                     *plain = Named(QStringLiteral("plain")), *crossed = Named(QStringLiteral("crossed")),
                     *upcrossed = Named(QStringLiteral("upcrossed"));
  ASSERT_TRUE(up && down && plain && crossed && upcrossed) << Log();
  EXPECT_TRUE(up->FaceUp);
  EXPECT_FALSE(down->FaceUp);
  EXPECT_FALSE(plain->FaceUp);
  EXPECT_FALSE(crossed->FaceUp);
  EXPECT_TRUE(upcrossed->FaceUp);
  EXPECT_NEAR(up->Centre().x(), 600, 1);
  EXPECT_NEAR(up->Centre().y(), 100, 1);
  EXPECT_NEAR(upcrossed->Centre().x(), 600, 1);
  EXPECT_NEAR(upcrossed->Centre().y(), 150, 1);
}

// DRAW: the number may be a whole number, an expression in braces or a
// label; a label's name in braces is no number.
TEST_F(Table1cDraw, TheNumberOfCardsDrawn) {
  ASSERT_TRUE(Run(QStringLiteral("[n]=2\nDRAW=pile,a,{1+1}\nDRAW=pile,b,[n]\nDRAW=pile,c,{n}\n"))) << Log();
  const TTableObject *a = Named(QStringLiteral("a")), *b = Named(QStringLiteral("b"));
  ASSERT_TRUE(a && b) << Log();
  EXPECT_EQ(a->Cards.size(), 2);
  EXPECT_EQ(b->Cards.size(), 2);
  EXPECT_EQ(Named(QStringLiteral("c")), nullptr) << Log();
  EXPECT_TRUE(shown.Lines().join(u'\n').contains(QStringLiteral("Invalid number <"))) << Log();
}
