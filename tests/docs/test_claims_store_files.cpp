// What the pages of STORESAVE and CARDFILESTYLE say of the files they write:
// a saved store that a later script loads gives back the same cards, and a
// styled card file is transparent outside its rounded corners. The pages'
// own examples are run and their files read back.
#include <gtest/gtest.h>

#include <QImage>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

// STORESAVE: the store written after the build, loaded by STORELOAD in a
// script that draws nothing, gives as many cards with the same pictures.
TEST(StoreFileClaims, ASavedStoreLoadsBackAsTheSameCards) {
  const QString work = FreshScratchFolder(QStringLiteral("store_file_claims"));
  const TClaimRun saved =
      RunClaimScript({QStringLiteral("saving"), ClaimPageExample(QStringLiteral("STORESAVE"), 1), {}}, work,
                     {QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(saved.exitStatus, 0) << saved.Log();
  const QByteArray store = saved.File(QStringLiteral("cards.vur"));
  ASSERT_NE(store, QByteArray("(no file)"));
  const TClaimRun loaded = RunClaimScript({QStringLiteral("loading"),
                                           QStringLiteral("CARDSIZE=3,4\nDPI=50\nSTORELOAD=cards.vur\n"),
                                           {{QStringLiteral("cards.vur"), store}}},
                                          work, {QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(loaded.exitStatus, 0) << loaded.Log();
  ASSERT_EQ(saved.Cards().size(), 2);
  EXPECT_EQ(loaded.Cards(), saved.Cards());
}

// CARDFILESTYLE: the example's card file has rounded corners, transparent
// outside the 4 mm radius, and the card's own colours inside.
TEST(StoreFileClaims, AStyledCardFileIsTransparentOutsideItsCorners) {
  const TClaimRun run =
      RunClaimScript({QStringLiteral("styled"), ClaimPageExample(QStringLiteral("CARDFILESTYLE"), 1), {}},
                     FreshScratchFolder(QStringLiteral("card_file_style_claims")), {QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitStatus, 0) << run.Log();
  const QImage card = run.Picture(QStringLiteral("card_1.png"));
  ASSERT_FALSE(card.isNull()) << run.Log();
  ASSERT_TRUE(card.hasAlphaChannel());
  EXPECT_EQ(qAlpha(card.pixel(0, 0)), 0) << "the top-left corner lies outside the radius";
  EXPECT_EQ(qAlpha(card.pixel(card.width() - 1, 0)), 0);
  const QRgb middle = card.pixel(card.width() / 2, card.height() * 45 / 100);
  EXPECT_EQ(qAlpha(middle), 255);
  EXPECT_EQ(middle & 0xFFFFFF, 0xFDEBD0u) << "the ellipse in the middle of the card";
}
