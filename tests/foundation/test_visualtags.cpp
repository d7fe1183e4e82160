/*
 * Checks the helpers that keep the state of a visual object as text in a comment, such as
 * "(locked)" or a leading "[g1]", and two that turn flags and list items into text. The tag
 * writers return only the piece to append, and the Extract functions cut what they find out of
 * their argument, so the order of the calls matters when one text is read several times.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_Function_VisualTags.h"

// Positions count from 1: in "0110111" the ones stand at 2, 3, 5, 6 and 7, which gives "2-3,5-7".
// Without a single one the result is "-1", also for empty text, although AllFlagsSet calls empty
// text fully set.
TEST(VisualTags, FlagsToRangeAndAllFlagsSet) {
  EXPECT_EQ(FlagsToRange(QStringLiteral("0110111")), QStringLiteral("2-3,5-7"));
  EXPECT_EQ(FlagsToRange(QStringLiteral("1")), QStringLiteral("1"));
  EXPECT_EQ(FlagsToRange(QStringLiteral("000")), QStringLiteral("-1"));
  EXPECT_EQ(FlagsToRange(QString()), QStringLiteral("-1"));
  EXPECT_TRUE(AllFlagsSet(QStringLiteral("111")));
  EXPECT_FALSE(AllFlagsSet(QStringLiteral("101")));
  EXPECT_TRUE(AllFlagsSet(QString()));
}

TEST(VisualTags, CommentTagsAreWrittenOnceAndRead) {
  QString comment = QStringLiteral("box(locked)");
  EXPECT_EQ(LockedTag(comment, true), QString());  // already there: not doubled
  EXPECT_EQ(LockedTag(QStringLiteral("box"), true), QStringLiteral("(locked)"));
  EXPECT_EQ(LockedTag(QStringLiteral("box"), false), QString());
  EXPECT_EQ(SnapTag(QStringLiteral("box"), true), QStringLiteral("(snap)"));
  EXPECT_EQ(SizeTag(QStringLiteral("box(size)"), true), QString());

  QString written = BracketWrap(QStringLiteral("g1")) + QStringLiteral("box") + LockedTag(QString(), true) +
                    SnapTag(QString(), true) + SizeTag(QString(), false);
  EXPECT_EQ(written, QStringLiteral("[g1]box(locked)(snap)"));
  EXPECT_EQ(ExtractBracketPrefix(written), QStringLiteral("g1"));
  EXPECT_TRUE(ExtractLockedTag(written));
  EXPECT_TRUE(ExtractSnapTag(written));
  EXPECT_FALSE(ExtractSizeTag(written));
  // Each successful Extract call above removed its own piece, so only the bare comment is left.
  EXPECT_EQ(written, QStringLiteral("box"));
}

TEST(VisualTags, BracketHelpers) {
  // The bracket must come first to be recognised, but then its later copies go too. The blanks
  // around "box" stay.
  QString text = QStringLiteral("[g1] box [g1]");
  EXPECT_EQ(ExtractBracketPrefix(text), QStringLiteral("g1"));
  EXPECT_EQ(text, QStringLiteral(" box "));
  QString notFirst = QStringLiteral("box [g1]");
  EXPECT_EQ(ExtractBracketPrefix(notFirst), QString());
  EXPECT_EQ(notFirst, QStringLiteral("box [g1]"));
  EXPECT_EQ(BracketContent(QStringLiteral("a[b]c")), QStringLiteral("b"));
  // A closing bracket ahead of the opening one encloses nothing.
  EXPECT_EQ(BracketContent(QStringLiteral("a]b[c")), QString());
  EXPECT_EQ(BracketWrap(QString()), QString());
}

TEST(VisualTags, JoinListItems) {
  TStringListD list;
  list.SetDelimitedText(QStringLiteral("1,2,[X],4"));
  // Bounds count from 0 and include both ends. The pair -1, -1 means the whole list, and an end
  // beyond the list stops at the last item.
  EXPECT_EQ(JoinListItems(list, -1, -1), QStringLiteral("1,2,[X],4"));
  EXPECT_EQ(JoinListItems(list, 1, 2), QStringLiteral("2,[X]"));
  EXPECT_EQ(JoinListItems(list, 2, 10), QStringLiteral("[X],4"));
  // Items 0 and 1 are plain numbers, so nothing is returned. The next range contains "[X]" and is
  // joined whole, "2" included.
  EXPECT_EQ(JoinListItemsIfLabels(list, 0, 1), QString());
  EXPECT_EQ(JoinListItemsIfLabels(list, 1, 2), QStringLiteral("2,[X]"));
  TStringListD expr;
  expr.SetDelimitedText(QStringLiteral("a,{1+2},[,]"));
  EXPECT_EQ(JoinListItemsIfLabels(expr, 1, 1), QStringLiteral("{1+2}"));
  EXPECT_EQ(JoinListItemsIfLabels(expr, 2, 3), QString());  // "[" and "]" alone are no label references
}
