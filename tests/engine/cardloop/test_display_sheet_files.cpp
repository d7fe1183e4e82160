// DISPLAY sheets and their files: a file name without "§" takes every sheet
// of its line, each replacing the one before, and so does a file that two
// lines name; the build says so on the line of the sheet that replaces.
#include "BuildFixture.h"
#include "engine/cardloop/u_BuildOutputs.h"

using plyvane::test::BuildTest;
using plyvane::test::SmallDeck;

TEST(DisplaySheetFiles, SectionSignAndHashNumberTheSheetAndItsCards) {
  EXPECT_EQ(DisplaySheetFileName(QStringLiteral("s.png"), 2, 1), QStringLiteral("s.png"));
  EXPECT_EQ(DisplaySheetFileName(QStringLiteral("s\u00A7.png"), 2, 1), QStringLiteral("s2.png"));
  EXPECT_EQ(DisplaySheetFileName(QStringLiteral("s\u00A7-#.png"), 3, 4), QStringLiteral("s3-4.png"));
  EXPECT_EQ(DisplaySheetFileName(QString(), 1, 4), QString());
}

TEST_F(BuildTest, DisplaySheetThatReplacesAnEarlierOneIsWarnedOnItsLine) {
  struct Case {
    QStringList lines;     // after the three lines of SmallDeck and a RECTANGLE line
    QStringList warnings;  // the log's warnings about DISPLAY
  } cases[] = {
      // Three cards on sheets of two: sheet 2 lands on sheet 1, once said.
      {{"DISPLAY=s.png,1,3,2x1"},
       {"5: Warning - DISPLAY sheet 2 replaces an earlier sheet in <s.png>: \u00A7 in the file name gives each "
        "sheet a file of its own"}},
      {{"DISPLAY=s.png,1,3,1x1"},
       {"5: Warning - DISPLAY sheet 2 replaces an earlier sheet in <s.png>: \u00A7 in the file name gives each "
        "sheet a file of its own"}},
      {{"DISPLAY=s\u00A7.png,1,3,2x1"}, {}},
      // "#" alone: sheets of two and of one card go to s2.png and s1.png.
      {{"DISPLAY=s#.png,1,3,2x1"}, {}},
      {{"DISPLAY=s.png,1,3"}, {}},
      // Two lines, one file: said of the second line.
      {{"DISPLAY=s.png,1,1", "DISPLAY=s.png,2,3"},
       {"6: Warning - DISPLAY sheet 1 replaces an earlier sheet in <s.png>: \u00A7 in the file name gives each "
        "sheet a file of its own"}},
      // No file: nothing is saved, nothing replaced.
      {{"DISPLAY=,1,3,2x1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join(u' ').toStdString());
    const qsizetype before = Messages().size();
    ASSERT_TRUE(Build(SmallDeck(3, QStringList{"RECTANGLE=1-3,0,0,2,3,#FF0000"} + c.lines)));
    EXPECT_EQ(Messages().mid(before).filter(QStringLiteral("DISPLAY sheet")), c.warnings);
  }
}
