// What DEPTH's page says of the cards it stores: a card kept at 4 bits holds
// at most 16 colours and one at 8 bits at most 256, the cards out of its
// range keep 24 bits, and a depth the page does not list is named. Built in
// one run of the program, the card pictures read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include "ClaimScripts.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;

namespace {

qsizetype DepthColourCount(const QImage& card) {
  QSet<QRgb> colours;
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x) colours.insert(card.pixel(x, y) & 0xFFFFFF);
  return colours.size();
}

// Three cards of one gradient of four colours, which at 24 bits holds more than
// 256 colours.
QString DepthScript(const QString& depthLine) {
  return QStringLiteral(
             "CARDSIZE=5,5\nCARDS=3\nDPI=100\nRECTANGLE=1-3,0,0,100%,100%,#1F618D#F4D03F#C0392B#27AE60@45\n") +
         depthLine + u'\n';
}

}  // namespace

TEST(CardDepthClaims, ACardKeepsNoMoreColoursThanItsDepthHolds) {
  QString failure;
  const QList<TClaimRun> runs =
      RunClaimScripts({{QStringLiteral("depth4"), ClaimPageExample(QStringLiteral("DEPTH"), 1), {}},
                       {QStringLiteral("depth_range"), DepthScript(QStringLiteral("DEPTH=1,4\nDEPTH=2,8")), {}},
                       {QStringLiteral("depth_wrong"), DepthScript(QStringLiteral("DEPTH=1,12")), {}}},
                      FreshScratchFolder(QStringLiteral("card_depth_claims")), &failure);
  ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
  {
    SCOPED_TRACE("DEPTH: the page's gradient card at 4 bits keeps 16 colours at most");
    ASSERT_FALSE(runs[0].Card(1).isNull()) << runs[0].Log();
    EXPECT_LE(DepthColourCount(runs[0].Card(1)), 16);
    EXPECT_GT(DepthColourCount(runs[0].Card(1)), 1) << "the gradient shows bands";
  }
  {
    SCOPED_TRACE("DEPTH: each card of its range at its depth, the others at 24 bits");
    const TClaimRun& r = runs[1];
    ASSERT_EQ(r.Cards().size(), 3) << r.Log();
    EXPECT_LE(DepthColourCount(r.Card(1)), 16);
    EXPECT_LE(DepthColourCount(r.Card(2)), 256);
    EXPECT_GT(DepthColourCount(r.Card(2)), 16);
    EXPECT_GT(DepthColourCount(r.Card(3)), 256);
  }
  {
    SCOPED_TRACE("DEPTH: a depth other than 4, 8, 16 or 24 is named");
    EXPECT_TRUE(runs[2].Logged(QStringLiteral("Invalid bitplane depth <12>"))) << runs[2].Log();
    EXPECT_GT(DepthColourCount(runs[2].Card(1)), 256) << "the card keeps 24 bits";
  }
}
