/*
 * Checks the helpers for file names, token lists, tab-separated rows, character masks and hand
 * matching by comparing their results with literal values. Two local functions build lists whose
 * attached objects carry counts and read those counts back; only the last test uses them. Several
 * checks work on what an earlier statement left in a variable, such as the sorted hand or the
 * range bounds, so the order inside a test matters.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_Function_Files.h"
#include "foundation/u_ValueClasses.h"

namespace {

// A simulator list: texts with TObjInt counts, owned by the list.
void Fill(TStringList& list, const QList<std::pair<const char*, int>>& items) {
  // The counts are created with new below and nothing here deletes them, so the list has to own
  // them.
  list.SetOwnsObjects(true);
  for (const auto& [text, count] : items) list.AddObject(QString::fromLatin1(text), new TObjInt(count));
}

QList<int> Counts(const TStringList& list) {
  QList<int> out;
  // The cast is unchecked, so the list may hold nothing but TObjInt objects, as Fill makes them.
  for (int i = 0; i < list.Count(); ++i) out.append(static_cast<TObjInt*>(list.Objects(i))->Value());
  return out;
}

}  // namespace

TEST(FileKinds, ExtensionsAndWebAddresses) {
  EXPECT_EQ(LowerFileExt(QStringLiteral("A.B.XLSX")), QStringLiteral(".xlsx"));
  EXPECT_EQ(LowerFileExt(QStringLiteral("noext")), QString());
  // Names with ? or * are refused even though they end in an image extension.
  EXPECT_FALSE(IsImageFileName(QStringLiteral("x?.png"), true));
  EXPECT_FALSE(IsImageFileName(QStringLiteral("*.png"), true));
  // The flag alone decides about .tif: the same name passes with true and fails with false.
  EXPECT_TRUE(IsImageFileName(QStringLiteral("back.TIF"), true));
  EXPECT_FALSE(IsImageFileName(QStringLiteral("back.TIF"), false));
  EXPECT_TRUE(IsImageFileName(QStringLiteral("a/b.JPeG"), false));
  EXPECT_TRUE(IsTextDataFile(QStringLiteral("d.CSV")));
  EXPECT_TRUE(IsSpreadsheetFile(QStringLiteral("d.ods")));
  EXPECT_FALSE(IsExcelFile(QStringLiteral("d.ods")));
  EXPECT_TRUE(IsXlsxFile(QStringLiteral("d.xlsm")));
  EXPECT_FALSE(IsXlsxFile(QStringLiteral("d.xls")));
  EXPECT_TRUE(IsOdsFile(QStringLiteral("d.ODS")));
  EXPECT_TRUE(IsConnFile(QStringLiteral("db.conn")));
  EXPECT_TRUE(IsWebAddress(QStringLiteral("HTTPS://example.org/a.png")));
  EXPECT_FALSE(IsWebAddress(QStringLiteral("ftp://example.org")));
  EXPECT_TRUE(OnlineSheetExportUrl(QStringLiteral("a b")).endsWith(QLatin1String("/feeds/download/spreadsheets/Export?key=a b")));
}

TEST(ListHelpers, TokensAndRanges) {
  const QChar semi = QLatin1Char(';');
  EXPECT_EQ(TokenAt(QStringLiteral("a;b;c"), QStringLiteral("d"), 1, semi), QStringLiteral("b"));
  // Positions count from 0 here. One past the end gives the default, while -1 gives the whole list
  // rejoined with bars.
  EXPECT_EQ(TokenAt(QStringLiteral("a;b;c"), QStringLiteral("d"), 5, semi), QStringLiteral("d"));
  EXPECT_EQ(TokenAt(QStringLiteral("a;b;c"), QStringLiteral("d"), -1, semi), QStringLiteral("a|b|c"));
  // An empty text gives an empty result, not the default.
  EXPECT_EQ(TokenAt(QString(), QStringLiteral("d"), 0, semi), QString());
  // Positions count from 1 here and wrap around: with three tokens, 4 is the first again and 0 is
  // the last. A position that is no number leaves an empty item.
  EXPECT_EQ(TokensAt(QStringLiteral("a;b;c"), QStringLiteral("1|3|4"), semi), QStringLiteral("a|c|a"));
  EXPECT_EQ(TokensAt(QStringLiteral("a;b;c"), QStringLiteral("2|x|0"), semi), QStringLiteral("b||c"));
  // Bars separate the items and semicolons the tokens inside each. The item "e" has no token at
  // position 1, so it gets the default.
  EXPECT_EQ(TokenAtEach(QStringLiteral("a;b|c;d|e"), QStringLiteral("-"), 1, semi), QStringLiteral("b|d|-"));
  // The positions are reused in turn, so the three items take 2, 1 and 2.
  EXPECT_EQ(TokensAtEach(QStringLiteral("a;b|c;d|e;f"), QStringLiteral("2|1"), semi), QStringLiteral("b|c|f"));
  // Both lists are pooled before the runs are built: 1, 2 and 3 join, and 7 stays a run of one.
  EXPECT_EQ(MergeRanges(QStringLiteral("3,1"), QStringLiteral("2,7")), QStringLiteral("1-3,7-7"));
  EXPECT_EQ(MergeRanges(QStringLiteral("5"), QString()), QStringLiteral("5-5"));
  EXPECT_EQ(MergeRanges(QStringLiteral("-1"), QStringLiteral("-1")), QString());
  const TStringListD bang = SplitBangList(QStringLiteral("1!2!x"));
  EXPECT_EQ(bang.ToQStringList(), (QStringList{"1", "2", "x"}));
}

TEST(ListHelpers, ColumnsAndRows) {
  // The heading row is skipped and columns count from 0, so column 1 yields 1 and 2.
  EXPECT_EQ(ColumnSequence({QStringLiteral("h1,h2"), QStringLiteral("x,1"), QStringLiteral("y,2")}, 1, -1,
                           QLatin1Char(',')),
            QStringLiteral("1|2"));
  // A blank separates items too: "a b,c" has three.
  EXPECT_EQ(ColumnSequence({QStringLiteral("h"), QStringLiteral("a b,c")}, 2, -1, QLatin1Char(',')),
            QStringLiteral("c"));
  // The limit of 3 ends before the row at index 3, which leaves "c;3" out.
  EXPECT_EQ(ColumnSequence({QStringLiteral("h"), QStringLiteral("a;1"), QStringLiteral("b;2"), QStringLiteral("c;3")},
                           1, 3, QLatin1Char(';')),
            QStringLiteral("1|2"));

  QStringList rows{QStringLiteral("A\tB\tC"), QStringLiteral("1\t2"), QStringLiteral("3\t4\t5\t6")};
  // The heading sets the width of three, and the six cells below it are refilled across row
  // borders.
  ReflowTabRows(rows, 0);
  EXPECT_EQ(rows, (QStringList{"A\tB\tC", "1\t2\t3", "4\t5\t6"}));
  QStringList padded{QStringLiteral("A\tB"), QStringLiteral("1\t\t"), QStringLiteral("2")};
  // With 2, cells stay in their own row: the first is cut from three cells to two, the second is
  // padded.
  ReflowTabRows(padded, 2);
  EXPECT_EQ(padded, (QStringList{"A\tB", "1\t", "2\t"}));
  QStringList one{QStringLiteral("A")};
  ReflowTabRows(one, 0);
  EXPECT_EQ(one, QStringList{"A"});

  QStringList lines{QStringLiteral("a"), QStringLiteral(",a,"), QStringLiteral(",,,"), QString()};
  // The walk from the end drops the empty line and the one of commas alone, then stops at ",a,"
  // because it holds other text.
  EXPECT_EQ(DeleteTrailingFillerLines(lines, QLatin1Char(',')), 2);
  EXPECT_EQ(lines.last(), QStringLiteral(",a,"));
  QStringList empty{QString(), QStringLiteral(",")};
  EXPECT_EQ(DeleteTrailingFillerLines(empty, QLatin1Char(',')), 0);
}

TEST(ListHelpers, CharMasksAndPositions) {
  const QStringList masks{QStringLiteral("110"), QStringLiteral("011"), QStringLiteral("1")};
  // The result is what 110 gives when repeated over six characters: a, b, d and e stay.
  EXPECT_EQ(ApplyCharMasks(QStringLiteral("abcdef"), 0, masks, {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("9")}),
            QStringLiteral("abde"));
  EXPECT_EQ(ApplyCharMasks(QStringLiteral("abcdef"), 4, masks, {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("9")}),
            QStringLiteral("be"));  // 110 and 011 give 010
  // No mask takes effect here, so the text comes back whole. An empty mask that does apply, as
  // below, keeps nothing.
  EXPECT_EQ(ApplyCharMasks(QStringLiteral("abc"), 0, masks, {QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")}),
            QStringLiteral("abc"));
  EXPECT_EQ(ApplyCharMasks(QStringLiteral("abc"), 0, {QString()}, {QStringLiteral("0")}), QString());
  // Only positions present in both lists are compared, so the third "a" has no partner.
  EXPECT_TRUE(AllPositionsDiffer({"a", "b"}, {"b", "a", "a"}));
  EXPECT_FALSE(AllPositionsDiffer({"a", "b"}, {"c", "b"}));
  EXPECT_TRUE(AllPositionsDiffer({}, {"a"}));
}

TEST(HandSimulator, CountsAndRuns) {
  TStringList held;
  Fill(held, {{"K", 1}, {"Q", 3}, {"J", 2}});
  SortByCountDesc(held);
  EXPECT_EQ(held.ToQStringList(), (QStringList{"Q", "J", "K"}));
  // The counts must move along with their texts when the list is sorted.
  EXPECT_EQ(Counts(held), (QList<int>{3, 2, 1}));

  TStringList required;
  Fill(required, {{"a", 2}, {"b", 2}});
  // The texts differ on purpose, as only counts matter: 3 and 2 cover 2 and 2. Below, the spare of
  // 3 cannot make up for the 1.
  EXPECT_TRUE(CoversCounts(required, held));
  TStringList weak;
  Fill(weak, {{"x", 3}, {"y", 1}});
  EXPECT_FALSE(CoversCounts(required, weak));

  EXPECT_TRUE(AllIntegers({"1", "-2", "3"}));
  EXPECT_FALSE(AllIntegers({"1", "x"}));
  EXPECT_TRUE(AllIntegers({}));
  int lo = 0, hi = 0;
  IntRange({"5", "x", "12"}, lo, hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 12);
  // Without any number the earlier 5 and 12 are overwritten, leaving a low bound above the high
  // one.
  IntRange({"x"}, lo, hi);
  EXPECT_EQ(lo, 2147483647);
  EXPECT_EQ(hi, 0);
  QStringList padded{"7", "x", "12"};
  PadIntegers(padded, 3);
  EXPECT_EQ(padded, (QStringList{"007", "x", "012"}));

  QStringList parts;
  // The first piece is returned and the others are listed from the end backwards.
  EXPECT_EQ(SplitFromEnd(QStringLiteral("a>b>c"), QStringLiteral(">"), parts), QStringLiteral("a"));
  EXPECT_EQ(parts, (QStringList{"c", "b"}));

  // Values are sorted first: 5, 6, 7 has the steps 1 and 1. The list needs one step fewer than
  // there are values.
  EXPECT_TRUE(IsStraight({"1", "1"}, {"7", "5", "6"}));
  EXPECT_FALSE(IsStraight({"1", "1"}, {"7", "5", "5"}));
  EXPECT_TRUE(IsStraight({"1"}, {"10", "9"}));  // padding makes the text sort numeric
  EXPECT_FALSE(IsStraight({"1", "1", "1"}, {"1", "2", "3"}));
  EXPECT_FALSE(IsStraight({"1"}, {"1", "A"}));

  QStringList values{"1", "2", "14"};
  // 14>9 gives 1, 2, 9 and fails; 14>3 gives 1, 2, 3, which stays in the caller's list.
  EXPECT_TRUE(IsStraightWithSubstitutions({"1", "1"}, values, {"14>9", "14>3"}));
  EXPECT_EQ(values, (QStringList{"1", "2", "3"}));
  QStringList never{"1", "5"};
  // The first attempt is undone before the second, which is why 5 is back although 5>7 was tried.
  EXPECT_FALSE(IsStraightWithSubstitutions({"1"}, never, {"5>7", "1>3"}));
  EXPECT_EQ(never, (QStringList{"3", "5"}));  // the last substitution tried stays
}
