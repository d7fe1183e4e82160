// Shape directives in whole builds: what carries from card to card and what
// a seed reproduces.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "engine/build/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

class ShapeBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    log.SetLines(&shown);
    host.SetLog(&log);
    SetUiHost(&host);
    deck->SetFileName(scratch.path() + QStringLiteral("/deck.voz"));
    deck->SetWorkFolder(scratch.path());
  }
  void TearDown() override {
    SetUiHost(nullptr);
    DMBase().SetBuilding(false);
  }

  // A 40 x 30 pixel card (0.4 x 0.3 cm at 254 dpi: 0.01 cm is one pixel).
  void Build(const QStringList& lines) {
    const QStringList script =
        QStringList{QStringLiteral("CARDS=2"), QStringLiteral("CARDSIZE=0.4,0.3"), QStringLiteral("DPI=254")} +
        lines;
    engine.ValidateDeck(*deck, script.join(QLatin1Char('\n')));
    ASSERT_TRUE(deck->Validated) << shown.Lines().join(" | ").toStdString();
    ASSERT_TRUE(shown.Lines().filter("Wrong directive").isEmpty()) << shown.Lines().join(" | ").toStdString();
    engine.BuildDeck(*deck);
  }
  QImage Card(int n) const {
    TDMData* store = deck->Store();
    return store && store->LocateCard(n) ? store->CardImage() : QImage();
  }
  QRgb Pixel(int card, int x, int y) const { return Card(card).pixel(x, y) & 0xFFFFFF; }

  QTemporaryDir scratch{plyvane::test::ScratchDir() + QStringLiteral("/shapes-XXXXXX")};
  TLog log;
  TLogLinesList shown;
  THeadlessUiHost host;
  TEngine engine{&log};
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(1, QString(), TDMDataSettings{}));
};

TEST_F(ShapeBuild, CorrectionIsPerCardWhileEdgeCarriesOver) {
  Build({"RECTANGLE=1-2,0.02,0.02,0.1,0.1,#FF0000", "CORRECTION=1,OFF", "EDGE=1,NULL",
         "RECTANGLE=1-2,0.2,0.02,0.1,0.1,#0000FF,#00FF00"});
  ASSERT_FALSE(Card(1).isNull());
  ASSERT_FALSE(Card(2).isNull());
  // Card 1: the red square with CORRECTION on covers x = 12.
  EXPECT_EQ(Pixel(1, 12, 5), 0xFF0000u);
  // Card 2 starts with EDGE NULL from card 1: the red square has no outline
  // and the fill alone stops before x = 12; the green one has no blue edge.
  EXPECT_EQ(Pixel(2, 11, 5), 0xFF0000u);
  EXPECT_EQ(Pixel(2, 12, 5), 0xFFFFFFu);
  EXPECT_EQ(Pixel(2, 20, 5), 0x00FF00u);
}

TEST_F(ShapeBuild, SameSeedGivesTheSameCards) {
  const QStringList lines = {"RECTANGLE=,0,0,0.4,0.3,#000000#FFFFFF&3",
                             "ELLIPSE=,0.05,0.05,0.3,0.2,#FF0000#00FF00#0000FF%50ç",
                             "POLYGON=,0,0,0.4,0.3,6,0,#000000,EMPTY,0.01,,,,,,,,a"};
  Build(QStringList{"SEED=42"} + lines);
  const QImage first = Card(2);
  ASSERT_FALSE(first.isNull());
  Build(QStringList{"SEED=42"} + lines);
  EXPECT_EQ(Card(2), first);
  Build(QStringList{"SEED=43"} + lines);
  EXPECT_NE(Card(2), first);
}

}  // namespace
