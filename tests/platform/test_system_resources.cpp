// Free space and memory as the budgets of builds and readers see them.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "TestSupport.h"
#include "platform/SystemResources.h"

namespace {

TEST(SystemResources, FreeSpaceIsThatOfTheFolderOrUnknown) {
  const QString scratch = plyvane::test::ScratchDir();
  const qint64 here = FreeDiskBytes(scratch);
  EXPECT_GT(here, 0);
  // A folder not made yet counts with the nearest one above it.
  const qint64 below = FreeDiskBytes(QDir(scratch).filePath(QStringLiteral("not/yet/made")));
  EXPECT_GT(below, 0);
  EXPECT_LT(std::abs(below - here), qint64(64) << 20);
  // /proc reports no blocks: its free space cannot be known.
  EXPECT_EQ(FreeDiskBytes(QStringLiteral("/proc")), -1);
}

TEST(SystemResources, TheProbeStandsInForStatvfs) {
  SetFreeDiskProbe([](const QString&) { return qint64(-1); });
  EXPECT_EQ(FreeDiskBytes(plyvane::test::ScratchDir()), -1);
  SetFreeDiskProbe(nullptr);
  EXPECT_GT(FreeDiskBytes(plyvane::test::ScratchDir()), 0);
  EXPECT_GE(PhysicalMemoryBytes(), qint64(64) << 20);
}

}  // namespace
