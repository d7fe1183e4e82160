/*
 * Checks the text commands as plain functions that take the text and offsets as arguments and
 * return their result, so no editor widget is needed. Commenting and uncommenting run through
 * tables of CommentCase rows, which also fix how the selection grows or shrinks with the marks.
 * Offsets start at zero and count the line feeds.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "ui/u_EditorCommands.h"

namespace {

struct CommentCase {
  const char* name;
  const char* text;
  // Start and length. With length 0 the command works on the caret's line: {3, 0} in "a\nbb\nc"
  // lies between the two b's, so the mark goes in at offset 2 and the caret moves to 4.
  TTextSelection selection;
  int caret;
  const char* expected;
  TTextSelection expectedSelection;
};

TEST(EditorCommands, CommentMarksEveryLineStartButAfterTheLastCharacter) {
  // A selection that starts inside a line gets its first mark at the selection start, not at the
  // line start: {1, 5} in "abc\ndef" puts marks at 1 and before "def", and the length grows from 5
  // to 7. A single selected character leaves the text as it was.
  const CommentCase cases[] = {
      {"caret line only", "a\nbb\nc", {3, 0}, 3, "a\n;bb\nc", {4, 0}},
      // Ends right after the second line's line feed: the empty third line is not commented.
      {"two lines ending after LF", "aa\nbb\ncc", {0, 6}, 0, ";aa\n;bb\ncc", {0, 8}},
      {"one character selected", "abc", {1, 1}, 1, "abc", {1, 1}},
      {"selection from mid-line", "abc\ndef", {1, 5}, 1, "a;bc\n;def", {1, 7}},
  };
  for (const CommentCase& c : cases) {
    const TCommentEdit e = CommentLines(QString::fromUtf8(c.text), c.selection, c.caret, QStringLiteral(";"));
    EXPECT_EQ(e.Text, QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(e.Selection, c.expectedSelection) << c.name;
  }
}

TEST(EditorCommands, UncommentAcceptsBothMarksAndTheCustomOne) {
  // The block row loses three marks, one of each kind, so its length falls from 10 to 7.
  const CommentCase cases[] = {
      {"apostrophe on caret line", "'a\nb", {1, 0}, 1, "a\nb", {0, 0}},
      {"semicolon block", ";a\n'b\n#c\nd", {0, 10}, 0, "a\nb\nc\nd", {0, 7}},
      {"plain line unchanged", "abc", {2, 0}, 2, "abc", {2, 0}},
      {"one character selected", ";abc", {0, 1}, 0, ";abc", {0, 1}},
  };
  for (const CommentCase& c : cases) {
    const TCommentEdit e = UncommentLines(QString::fromUtf8(c.text), c.selection, c.caret, QStringLiteral("#"));
    EXPECT_EQ(e.Text, QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(e.Selection, c.expectedSelection) << c.name;
  }
}

TEST(EditorCommands, ToggleCommentsAMixedBlockWholeAndUncommentsAFullOne) {
  // Only some lines commented: every line gets a mark, also those that had one.
  TCommentEdit e = ToggleComment(QStringLiteral(";a\nb\n"), {0, 5}, 0, QStringLiteral("'"), QString());
  EXPECT_EQ(e.Text, QStringLiteral("';a\n'b\n"));
  e = ToggleComment(QStringLiteral(";a\n'b\n"), {0, 6}, 0, QStringLiteral("'"), QString());
  EXPECT_EQ(e.Text, QStringLiteral("a\nb\n"));
  e = ToggleComment(QStringLiteral("x\ny"), {2, 0}, 2, QStringLiteral("'"), QString());
  EXPECT_EQ(e.Text, QStringLiteral("x\n'y"));
}

TEST(EditorCommands, SearchForwardBackwardAndWrap) {
  struct Step {
    bool forward;
    // A backward search takes matches that start before this offset: in "aa", 1 gives 0, while 0
    // has nothing before it and wraps to 1.
    int from;
    int start;
    const char* status;
  };
  struct Case {
    const char* text;
    const char* needle;
    std::vector<Step> steps;  // "Next" searches from the selection start plus one
  } cases[] = {
      {"xAByab", "ab", {{true, 0, 1, ""}, {true, 2, 4, ""}, {true, 5, 1, "wrapped"}}},
      {"aa", "a", {{false, 1, 0, ""}, {false, 0, 1, "wrapped"}}},
  };
  for (const Case& c : cases) {
    for (const Step& s : c.steps) {
      const QString text = QString::fromUtf8(c.text);
      const TSearchResult r = s.forward ? FindTextForward(text, QString::fromUtf8(c.needle), s.from)
                                        : FindTextBackward(text, QString::fromUtf8(c.needle), s.from);
      EXPECT_TRUE(r.Found) << c.text << " from " << s.from;
      EXPECT_EQ(r.Selection.Start, s.start) << c.text << " from " << s.from;
      EXPECT_EQ(r.Selection.Length, int(qstrlen(c.needle)));
      EXPECT_EQ(r.Status, QString::fromUtf8(s.status)) << c.text << " from " << s.from;
    }
  }
  const TSearchResult missing = FindTextForward(QStringLiteral("abc"), QStringLiteral("zz"), 2);
  EXPECT_FALSE(missing.Found);
  EXPECT_EQ(missing.Status, "not found");
  // A failed search returns an empty selection at the offset it started from. The extra
  // parentheses keep the macro from splitting at the comma inside the braces.
  EXPECT_EQ(missing.Selection, (TTextSelection{2, 0}));
  // Only a-z fold: an accented capital does not find its small letter.
  EXPECT_FALSE(FindTextForward(QStringLiteral("\u00e9"), QStringLiteral("\u00c9"), 0).Found);
}

TEST(EditorCommands, ReplaceAllCountsAndReports) {
  int count = -1;
  EXPECT_EQ(ReplaceAllText(QStringLiteral("Cat cat CAT"), QStringLiteral("cat"), QStringLiteral("dog"), count),
            QStringLiteral("dog dog dog"));
  EXPECT_EQ(count, 3);
  // Matches do not overlap: after "aa" at 0 a single "a" is left, so the count is 1.
  EXPECT_EQ(ReplaceAllText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b"), count),
            QStringLiteral("ba"));
  EXPECT_EQ(count, 1);
  // An empty needle changes nothing and sets count back to 0.
  EXPECT_EQ(ReplaceAllText(QStringLiteral("abc"), QString(), QStringLiteral("x"), count), QStringLiteral("abc"));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReplacedMessage(1, false), "Replaced 1 occurrence in all the text");
  EXPECT_EQ(ReplacedMessage(0, true), "Replaced 0 occurrences in the selected text");
}

}  // namespace
