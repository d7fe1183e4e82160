/*
 * Runs the program on a list file once per numbering setting and compares the names of the PNG
 * files left beside the script.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::RunPlyvaneWith;
using plyvane::test::ScratchDir;

// "/LIST" numbers image files as the script list window is set to
// ("output_scriptcount"): by card number, or counting the saved cards from 1.
TEST(E2eScriptList, ImageNumbersFollowTheListWindowsSetting) {
  struct Case {
    const char* name;
    const char* setting;
    // In name order, like the listing below: cards 3 and 4 give 03 and 04 by number, 01 and 02 by
    // count.
    QStringList files;
  } cases[] = {
      {"by_number", "0", {"ten_03.png", "ten_04.png"}},
      {"by_count", "1", {"ten_01.png", "ten_02.png"}},
  };
  for (const Case& c : cases) {
    const QString script = CopyDataFile(QStringLiteral("e2e/ten.voz"), QStringLiteral("list_") + c.name);
    const QString folder = QFileInfo(script).absolutePath();
    const QString config = folder + QStringLiteral("/config");
    QDir().mkpath(config + QStringLiteral("/Plyvane"));
    QFile ini(config + QStringLiteral("/Plyvane/Plyvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QByteArray("[main]\noutput_scriptcount=") + c.setting + "\n");
    // Closing flushes the buffered text, which the program started below must find on disk.
    ini.close();
    QFile list(folder + QStringLiteral("/list.txt"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("ten.voz\n");
    list.close();
    // XDG_CONFIG_HOME leads the run to the ini written above instead of the user's own settings.
    const auto run = RunPlyvaneWith(
        {list.fileName(), QStringLiteral("/LIST"), QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=3-4")},
        {{QStringLiteral("XDG_CONFIG_HOME"), config}});
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    // Whole lists are compared, so an extra picture fails as a missing one does.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name), c.files) << c.name;
  }
}
