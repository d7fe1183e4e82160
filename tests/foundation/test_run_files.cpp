// The questions a run asks before it writes outside its script's folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "foundation/IUiHost.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_RunFiles.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

QString AskedAbout(const QString& file) {
  return QStringLiteral("The script wants to write <") + QDir::toNativeSeparators(file) +
         QStringLiteral("> outside the folder of the script. Do you allow it?");
}

// While outputs are held every output is refused, inside the script's folder
// too, and nobody is asked; each question is counted, held or not.
TEST(RunFiles, HeldOutputsAreRefusedAndEveryQuestionIsCounted) {
  const QString root = plyvane::test::ScratchDir() + QStringLiteral("/held_outputs");
  QDir().mkpath(root);
  const QString deck = root + QStringLiteral("/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(deck, "CARDS=1\n"));
  const QString inside = root + QStringLiteral("/card.png");
  const auto restore = qScopeGuard([] {
    HoldOutputs(false);
    BeginRunFiles(QString());
  });
  BeginRunFiles(deck);
  const int before = OutputRequests();
  EXPECT_EQ(OutputRefusal(inside), QString());
  HoldOutputs(true);
  EXPECT_EQ(OutputRefusal(inside), QStringLiteral("<") + QDir::toNativeSeparators(inside) +
                                       QStringLiteral("> is not written by a build ahead of the shown card"));
  EXPECT_NE(OutputRefusal(QString()), QString());
  HoldOutputs(false);
  EXPECT_EQ(OutputRefusal(inside), QString());
  EXPECT_EQ(OutputRequests(), before + 4);
}

TEST(RunFiles, TheWindowAsksOnceADeckBeforeABuildWritesOutsideItsFolder) {
  const QString root = plyvane::test::ScratchDir() + QStringLiteral("/ask_outside");
  QDir().mkpath(root + QStringLiteral("/a"));
  QDir().mkpath(root + QStringLiteral("/b"));
  const QString deckA = root + QStringLiteral("/a/deck.voz"), deckB = root + QStringLiteral("/b/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(deckA, "CARDS=1\n"));
  ASSERT_TRUE(plyvane::test::WriteBytes(deckB, "CARDS=1\n"));
  const QString outsideA = root + QStringLiteral("/a.txt"), outsideB = root + QStringLiteral("/b.txt");
  const QString inside = root + QStringLiteral("/a/log.txt");

  THeadlessUiHost host;
  IUiHost* previous = &UiHost();
  SetUiHost(&host);
  const auto restore = qScopeGuard([&] {
    SetAskBeforeWritingOutside(false);
    DMBase().AllowOutsideFiles = false;
    SetUiHost(previous);
    BeginRunFiles(QString());
  });
  host.SetStoredAnswer(AskedAbout(outsideA), TUiAnswer::Yes);
  const auto asked = [&] {
    return host.Shown().count(AskedAbout(outsideA)) + host.Shown().count(AskedAbout(outsideB));
  };

  // Without a window the script writes where it says, nobody is asked.
  BeginRunFiles(deckA);
  EXPECT_EQ(OutputRefusal(outsideA), QString());
  EXPECT_EQ(asked(), 0);

  // In the window: once for the deck, whatever its builds write; inside its
  // folder never.
  SetAskBeforeWritingOutside(true);
  for (int build = 1; build <= 2; ++build) {
    BeginRunFiles(deckA);
    EXPECT_EQ(OutputRefusal(inside), QString());
    EXPECT_EQ(OutputRefusal(outsideA), QString());
    EXPECT_EQ(OutputRefusal(outsideA), QString());
    EXPECT_EQ(asked(), 1) << build;
  }
  // Another deck is asked about on its own; a "no" refuses its writes for
  // the build, and its next build asks again.
  for (int build = 1; build <= 2; ++build) {
    BeginRunFiles(deckB);
    EXPECT_EQ(
        OutputRefusal(outsideB),
        QStringLiteral("<") + outsideB + QStringLiteral("> lies outside the folder of the script: it is not written"));
    EXPECT_EQ(OutputRefusal(outsideB).isEmpty(), false);
    EXPECT_EQ(asked(), 1 + build);
  }
  // The setting that allows such writes turns the question off.
  DMBase().AllowOutsideFiles = true;
  BeginRunFiles(deckB);
  EXPECT_EQ(OutputRefusal(outsideB), QString());
  EXPECT_EQ(asked(), 3);
}

}  // namespace
