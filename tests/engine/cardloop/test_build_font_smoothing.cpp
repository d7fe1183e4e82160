// The renderer's font smoothing across the cards of a build.
#include "BuildFixture.h"
#include "platform/GdiFontSmoothing.h"

namespace plyvane::test {
namespace {

// FONTALIAS switches the smoothing for the card it names only: the next card
// and the program after the build find it as the build began.
TEST_F(BuildTest, FontSmoothingComesBackBeforeEveryCardAndAfterTheBuild) {
  RegisterTextHandlers(table);
  QList<bool> seen;
  table.Register(QStringLiteral("LINE"), [&seen](TEngine&, const TExecCall& c) {
    if (c.Card > 0) seen.append(GetFontSmoothing());
    return true;
  });
  SetFontSmoothing(true);
  ASSERT_TRUE(Build(SmallDeck(3, {"FONTALIAS=2,OFF", "LINE=1-3,0,0,1,1,#000000"})));
  EXPECT_EQ(seen, (QList<bool>{true, false, true}));
  EXPECT_TRUE(GetFontSmoothing());
}

}  // namespace
}  // namespace plyvane::test
