// The small shared routines of data editors, editors and the table.
#include <gtest/gtest.h>

#include <QFile>

#include "TestSupport.h"
#include "foundation/u_SmallData.h"
#include "foundation/u_TStringListD.h"

namespace {

// RoundToMultiple cuts towards zero: -7 becomes -5 and 14 becomes 10. A step of 0 gives 0 there,
// while SnapValue returns the value unchanged, so neither divides by zero.
TEST(SmallData, NumbersSnapAndRound) {
  EXPECT_EQ(RoundToMultiple(-7, 5), -5);
  EXPECT_EQ(RoundToMultiple(14, 5), 10);
  EXPECT_EQ(RoundToMultiple(14, 0), 0);
  // The flag matters for values below half a step: 4 becomes a whole step of 10 with it and 0
  // without it.
  EXPECT_EQ(SnapValue(true, 10, 4), 10);
  EXPECT_EQ(SnapValue(false, 10, 4), 0);
  EXPECT_EQ(SnapValue(false, 10, 15), 20);  // halves to even
  EXPECT_EQ(SnapValue(false, 10, 25), 20);
  EXPECT_EQ(SnapValue(false, 0, 7), 7);
  EXPECT_EQ(PercentOf255(255), 100);
  EXPECT_EQ(PercentOf255(128), 50);
  EXPECT_EQ(PercentOf255(0), 0);
}

// A bar and a comma must both be present and every piece must be a number; blanks and decimals are
// fine.
TEST(SmallData, NumberListsWithBars) {
  EXPECT_TRUE(IsNumberListWithBar("1,2|3,4"));
  EXPECT_TRUE(IsNumberListWithBar("1.5, 2 | 3"));
  EXPECT_FALSE(IsNumberListWithBar("1,2,3"));  // no bar
  EXPECT_FALSE(IsNumberListWithBar("1|2"));    // no comma
  EXPECT_FALSE(IsNumberListWithBar("1,a|3"));
  EXPECT_FALSE(IsNumberListWithBar(""));
}

TEST(SmallData, InsertCopiesRepeatsALineInPlace) {
  TStringList list;
  list.Add("a");
  list.Add("b");
  list.Add("c");
  InsertCopies(list, 1, 0);
  EXPECT_EQ(list.Count(), 3);
  // The count is for additional lines: two copies of "b" make "a b b b c".
  InsertCopies(list, 1, 2);
  ASSERT_EQ(list.Count(), 5);
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1], "b");
  EXPECT_EQ(list[3], "b");
  EXPECT_EQ(list[4], "c");
  InsertCopies(list, 9, 3);  // outside the list: nothing
  InsertCopies(list, -1, 3);
  EXPECT_EQ(list.Count(), 5);
}

TEST(SmallData, CopyFileReplaceOverwritesAndKeepsTheTargetOnFailure) {
  const QString folder = plyvane::test::ScratchDir();
  // The file is closed, and its bytes written out, when f goes out of scope, so the copy that
  // follows sees all of them.
  auto write = [](const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // The marker text tells a missing file from an empty one.
  auto read = [](const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  write(folder + "/a.txt", "new text");
  write(folder + "/b.txt", "old");
  EXPECT_TRUE(CopyFileReplace(folder + "/a.txt", folder + "/b.txt"));
  EXPECT_EQ(read(folder + "/b.txt"), "new text");
  EXPECT_TRUE(CopyFileReplace(folder + "/a.txt", folder + "/c.txt"));
  EXPECT_EQ(read(folder + "/c.txt"), "new text");
  // The source is missing, so the target must keep what the copy before gave it.
  EXPECT_FALSE(CopyFileReplace(folder + "/missing.txt", folder + "/b.txt"));
  EXPECT_EQ(read(folder + "/b.txt"), "new text");
  // Missing folders on the way to the target are not created.
  EXPECT_FALSE(CopyFileReplace(folder + "/a.txt", folder + "/no/such/folder/x.txt"));
}

}  // namespace
