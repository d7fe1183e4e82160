/*
 * Fills a set of counters with values unlike their defaults, resets it, and checks that nothing of
 * them is left and that only counter D, at index 3, is set up as a die.
 */
#include <gtest/gtest.h>

#include "foundation/u_TarCounters.h"

TEST(TarCounters, ResetLeavesOnlyCounterDAsASixSidedDie) {
  TarCounters c;
  c.IntCounters[0].Value = 9;
  c.IntCounters[0].IsDice = true;
  c.IntCounters[1].FirstReadText = QStringLiteral("B");
  c.FloatCounters[2].Limit = 3;
  c.CardNumber = 5;
  c.FrameNumber = 2;
  // The members must hold something other than 0 here, or the checks after the reset would pass
  // without it.
  c.TextLeft = c.LimitBottom = c.ImageWidth = 7;
  c.FitFontSize = 11;
  c.ManualCounters = true;
  c.ResetCounters();

  for (int i = 0; i < 10; ++i) {
    const TarCounter& n = c.IntCounters[i];
    EXPECT_EQ(n.Value, 0);
    EXPECT_EQ(n.IsDice, i == 3) << i;
    EXPECT_EQ(n.Defined, i == 3) << i;
    EXPECT_FALSE(n.Read);
    EXPECT_TRUE(n.FirstReadText.isEmpty());
    EXPECT_EQ(n.Limit, kNoCounterLimit);
    EXPECT_EQ(c.FloatCounters[i].Value, 0);
    // Float counters share the whole-number mark for "no limit", converted to double.
    EXPECT_EQ(c.FloatCounters[i].Limit, double(kNoCounterLimit));
  }
  const TarCounter& d = c.IntCounters[3];
  EXPECT_EQ(d.DiceRange, QStringLiteral("1-Y"));
  EXPECT_EQ(d.DiceNumber, QStringLiteral("X"));
  EXPECT_EQ(d.DiceFlags, QStringLiteral("+"));
  EXPECT_EQ(d.DiceDefault1, 1);
  EXPECT_EQ(d.DiceDefault2, 6);
  EXPECT_EQ(c.CardNumber, 0);
  EXPECT_EQ(c.FrameNumber, 0);
  EXPECT_EQ(c.TextLeft, 0);
  EXPECT_EQ(c.LimitBottom, 0);
  EXPECT_EQ(c.ImageWidth, 0);
  EXPECT_EQ(c.FitFontSize, 0);
  EXPECT_FALSE(c.ManualCounters);

  // Unlike ResetCounters, this sets the value it is given and turns D back into an ordinary
  // counter.
  c.ResetCounterValues(4);
  EXPECT_EQ(c.IntCounters[3].Value, 4);
  EXPECT_FALSE(c.IntCounters[3].IsDice);
  EXPECT_EQ(c.FloatCounters[9].Value, 4.0);
}
