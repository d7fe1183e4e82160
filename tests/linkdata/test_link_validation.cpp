// The link pass inside the whole validation: the card count the deck takes,
// the abort on a missing file and the offer to create it.

#include "../engine/validate/ValidateFixture.h"
#include "linkdata/u_DMExcelOEX.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::DataPath;
using plyvane::test::ValidateTest;

TEST_F(ValidateTest, LinkedRowsGiveTheDeckItsCards) {
  QFile::copy(DataPath(QStringLiteral("linkdata/deck.ods")), folder + QStringLiteral("/deck.ods"));
  EXPECT_TRUE(Validate(QStringLiteral("LINK=deck.ods\nRECTANGLE=1-{(Name)},0,0,1,1,#000000")).isEmpty());
  EXPECT_TRUE(DeckValid());
  EXPECT_EQ(deck->Script.LinkedCount, 3);
  EXPECT_EQ(deck->Script.DeckSize, 3);
}

// A missing linked workbook ends validation; it is then offered for creation
// with the fields the LINK line names as its header.
TEST_F(ValidateTest, MissingLinkedFileAbortsAndIsOfferedForCreation) {
  const QString file = folder + QStringLiteral("/new.xlsx");
  THeadlessUiHost host;
  host.SetLog(&log);
  host.SetStoredAnswer(
      QStringLiteral("Spreadsheet file <") + file + QStringLiteral("> not found, do you want to create it?"),
      TUiAnswer::Yes);
  SetUiHost(&host);
  const QStringList lines = Validate(QStringLiteral("CARDS=2\nLINK=new.xlsx!Cards,Name,Cost"));
  SetUiHost(nullptr);
  EXPECT_TRUE(lines.contains(QStringLiteral("2: Link file not found: new.xlsx"))) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("Validation aborted")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Created spreadsheet <") + file + QLatin1Char('>')));
  EXPECT_FALSE(DeckValid());
  TSheetRows rows;
  ASSERT_TRUE(TDMExcelOEX::ReadSheet(file, QStringLiteral("Cards"), TReadSheetOptions(), rows));
  EXPECT_EQ(rows.Rows, QStringList(11, QStringLiteral("Name\tCost")));
}
