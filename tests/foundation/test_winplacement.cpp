/*
 * Checks that a window's size, position and maximized state survive being stored in the settings
 * file, and that unusable values are replaced when read back. Tests write a section, then read it
 * against a fixed pair of display rectangles, so the results do not depend on the real screens.
 * The settings file is shared state on disk, so the fixture deletes it around each test.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "foundation/u_IniFile.h"
#include "foundation/u_WinPlacement.h"

namespace {

class WinPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(SettingsFileName()); }
  void TearDown() override { QFile::remove(SettingsFileName()); }
  // A 1920 x 1080 primary display and a second one to its right.
  const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
};

}  // namespace

TEST_F(WinPlacementTest, NothingStoredCentresTheDesignSize) {
  const TWinPlacement p = ReadWinPlacement(QStringLiteral("form_log"), 601, 400, false, screens);
  EXPECT_EQ(p.Width, 601);
  EXPECT_EQ(p.Height, 400);
  EXPECT_EQ(p.Left, 659);  // (1920 - 601) div 2
  EXPECT_EQ(p.Top, 340);
  EXPECT_FALSE(p.Maximized);
  EXPECT_TRUE(ReadWinPlacement(QStringLiteral("form_main"), 800, 600, true, screens).Maximized);
}

TEST_F(WinPlacementTest, StoredPositionsOnNoDisplayAreCentredKeepingTheSize) {
  struct Case {
    int left, top;
    bool kept;
  } cases[] = {
      {100, 50, true},   {2000, 100, true},  // on the second display
      {-700, 10, false}, {1921, 10, false},  // left of everything; right of the primary, below the second
      {10, -500, false}, {10, 1081, false},
  };
  for (const Case& c : cases) {
    TWinPlacement stored{500, 300, c.left, c.top, false};
    // With the table's top of 10 this corner would lie on the second display, which spans x 1920
    // to 3199 and y 0 to 1023.
    if (c.left == 1921) stored.Top = 1030;  // beside the primary, below the second display's 1024 lines
    ASSERT_TRUE(WriteWinPlacement(QStringLiteral("form_rep"), stored));
    const TWinPlacement p = ReadWinPlacement(QStringLiteral("form_rep"), 640, 480, false, screens);
    EXPECT_EQ(p.Width, 500);
    EXPECT_EQ(p.Height, 300);
    // A rejected corner is replaced from the 640 x 480 design size: (1920 - 640) / 2 = 640 and
    // (1080 - 480) / 2 = 300.
    EXPECT_EQ(p.Left, c.kept ? stored.Left : 640) << c.left << "," << c.top;
    EXPECT_EQ(p.Top, c.kept ? stored.Top : 300) << c.left << "," << c.top;
  }
}

TEST_F(WinPlacementTest, MaximizedAndPositionOnlyWindows) {
  ASSERT_TRUE(WriteWinPlacement(QStringLiteral("form_tab"), {1920, 1050, 0, 0, true}));
  const TWinPlacement p = ReadWinPlacement(QStringLiteral("form_tab"), 800, 600, false, screens);
  EXPECT_TRUE(p.Maximized);
  EXPECT_EQ(p.Width, 1920);

  // The last argument stores the position only. Below, -1 is the default returned for an absent
  // key, so it shows that neither 999 nor the maximized flag was written.
  ASSERT_TRUE(WriteWinPlacement(QStringLiteral("form_col"), {999, 999, 30, 40, true}, true));
  EXPECT_EQ(ReadSetting(QStringLiteral("form_col"), QStringLiteral("win_width"), -1), -1);
  EXPECT_EQ(ReadSetting(QStringLiteral("form_col"), QStringLiteral("maximized"), -1), -1);
  EXPECT_EQ(ReadSetting(QStringLiteral("form_col"), QStringLiteral("win_left"), -1), 30);

  // A damaged size falls back to the design size.
  WriteSettings(QStringLiteral("form_hlp"), {{"win_width", "0"}, {"win_height", "-5"}});
  const TWinPlacement damaged = ReadWinPlacement(QStringLiteral("form_hlp"), 700, 500, false, screens);
  EXPECT_EQ(damaged.Width, 700);
  EXPECT_EQ(damaged.Height, 500);
}
