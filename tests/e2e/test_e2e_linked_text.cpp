// Linked fields whose values hold blanks, put among other text in a TEXT
// line and in a label: the script validates and every card gets its own text.
#include <gtest/gtest.h>

#include <QImage>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::ProgramRun;
using plyvane::test::ReadBytes;
using plyvane::test::RunPlyvane;
using plyvane::test::WriteBytes;

namespace {

// Carriage returns and empty lines are dropped, so a final newline adds no element; a blank line
// between two entries would go unnoticed too.
QStringList FileLines(const QString& path) {
  return QString::fromUtf8(ReadBytes(path)).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST(E2eLinkedText, FieldsWithBlanksAmongTextGiveEachCardItsText) {
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("linked_text"));
  // Both names hold a blank, and the Power values differ because they name the pictures: 3 gives
  // card_3.png, 1 gives card_1.png. Equal values would make both cards share one file name.
  ASSERT_TRUE(
      WriteBytes(folder + QStringLiteral("/cards.csv"), "Name,Kind,Power\nEmber Fox,Beast,3\nTide Wisp,Spirit,1\n"));
  const QString script = folder + QStringLiteral("/deck.voz");
  // The same fields are used directly in TEXT and the first LOG, and through the [title] label in
  // the second LOG, so each way of expanding them has its own result to check.
  ASSERT_TRUE(WriteBytes(script,
                         "LINK=cards.csv\n"
                         "CARDSIZE=6,8.8\n"
                         "DPI=50\n"
                         "[title]=[Name] ([Kind]) - power [Power]\n"
                         "FONT=Arial,11,T,#404040\n"
                         "TEXT=1-{(Name)},[Name] - power [Power],0.6,5.3,5.1,1.2,CENTER,CENTER\n"
                         "LOG=1-{(Name)},texts.txt,[Name] - power [Power]\n"
                         "LOG=1-{(Name)},titles.txt,[title]\n"
                         "SAVE=1-{(Name)},card_[Power].png\n"));

  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  const QString output = run.stdOut + run.stdErr;
  // Both streams are joined, so the word fails the test whichever one carries it.
  EXPECT_FALSE(output.contains(QStringLiteral("Invalid"))) << output.toStdString();
  EXPECT_EQ(FileLines(folder + QStringLiteral("/texts.txt")),
            QStringList({QStringLiteral("Ember Fox - power 3"), QStringLiteral("Tide Wisp - power 1")}));
  EXPECT_EQ(
      FileLines(folder + QStringLiteral("/titles.txt")),
      QStringList({QStringLiteral("Ember Fox (Beast) - power 3"), QStringLiteral("Tide Wisp (Spirit) - power 1")}));

  // The text is drawn: each card differs from a blank card and from the other.
  const QImage first(folder + QStringLiteral("/card_3.png"));
  const QImage second(folder + QStringLiteral("/card_1.png"));
  // A picture that did not load has no pixel to read, so the test stops here before the corner is
  // sampled.
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  QImage blank(first.size(), first.format());
  blank.fill(first.pixel(0, 0));
  EXPECT_NE(first, blank);
  // Only the linked values differ between the two cards, so equal pictures would mean that both
  // got the same text.
  EXPECT_NE(first, second);
}
