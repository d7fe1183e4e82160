// Workbook packages unpack within a budget: a few hundred kilobytes that
// unpack to hundreds of megabytes are refused before anything is unpacked.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <algorithm>

#include "TestSupport.h"
#include "linkdata/u_TWorkbook.h"
#include "linkdata/u_ZipPackage.h"
#include "platform/SystemResources.h"

using plyvane::test::DataPath;

namespace {

TEST(PackageBudget, GrowsWithTheArchiveBetweenAFloorAndMemory) {
  constexpr qint64 MB = 1024 * 1024;
  const qint64 memoryCap = std::max(PhysicalMemoryBytes() / 4, TZipReader::kMinBudgetBytes);
  struct Case {
    qint64 archive, budget;
  } cases[] = {
      {0, 16 * MB},
      // A package of a few dozen kilobytes that unpacks to 50 MB (a shared
      // string bomb) is refused before anything is unpacked.
      {50 * 1024, 16 * MB},
      {309 * 1024, 309 * 1024 * 200},  // the 300 MB bomb: 309 KB may unpack to 60 MB only
      {1 * MB, std::min(200 * MB, memoryCap)},
      {100 * MB, std::min(1024 * MB, memoryCap)},
      {qint64(1) << 62, std::min(1024 * MB, memoryCap)},
  };
  for (const Case& c : cases) EXPECT_EQ(TZipReader::BudgetFor(c.archive), c.budget) << c.archive;
}

TEST(PackageBudget, BombsAreRefusedWithTheirPartAndOrdinaryWorkbooksRead) {
  struct Case {
    const char* file;
    const char* part;
  } bombs[] = {
      {"xlsx/sheet_bomb.xlsx", "xl/worksheets/sheet1.xml"},
      {"ods/content_bomb.ods", "content.xml"},
  };
  for (const Case& c : bombs) {
    const QString file = QStringLiteral(PLYVANE_FUZZ_GENERATED_DIR "/") + QLatin1String(c.file);
    ASSERT_TRUE(QFileInfo::exists(file)) << c.file;
    ASSERT_LT(QFileInfo(file).size(), 2 * 1024 * 1024) << "a bomb packs hundreds of megabytes small";
    TWorkbook book;
    QString error;
    EXPECT_FALSE(LoadWorkbook(file, book, &error)) << c.file;
    EXPECT_TRUE(error.startsWith(QStringLiteral("Part ") + QLatin1String(c.part) + QStringLiteral(" unpacks to ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("more than this package may hold"))) << error.toStdString();
    EXPECT_TRUE(book.Sheets.isEmpty());
  }
  for (const char* name : {"deck.xlsx", "deck.ods"}) {
    TWorkbook book;
    QString error;
    EXPECT_TRUE(LoadWorkbook(DataPath(QStringLiteral("linkdata/") + QLatin1String(name)), book, &error))
        << name << ": " << error.toStdString();
    EXPECT_FALSE(book.Sheets.isEmpty()) << name;
  }
}

}  // namespace
