/*
 * Covers the text helpers that script parsing builds on: trimming, enclosing pairs, positions,
 * function calls, counting, splitting and keys. Functions of the same shape are run from tables of
 * function pointers, whose names are kept beside them for the failure message. Positions count
 * from 1 throughout, with 0 for not found. Much of it turns on whether a character stands inside
 * quotes or brackets, and the functions differ in this on purpose of their callers, so check the
 * cases before swapping one for another.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_Function_String.h"

namespace {

// These are strings rather than characters, so that a sum starting with one of them builds a
// QString.
const QString kStringOpen(GroupStartChar), kStringClose(GroupEndChar);
const QString Q = QStringLiteral("\"");

// Joins with bars, so that empty items at the end stay visible: "a,," shows as "a||".
QString Joined(const TStringList& list) {
  return list.ToQStringList().join(QLatin1Char('|'));
}

}  // namespace

// Besides blanks, tabs and line ends, the group markers at both ends go too. A no-break space is
// text and stays.
TEST(StringText, TrimsOnlyControlBlanks) {
  const QString nbsp(QChar(0xA0));
  EXPECT_EQ(Trim(" \t" + kStringOpen + "a b" + kStringClose + "\r\n"), QStringLiteral("a b"));
  EXPECT_EQ(Trim(nbsp + "a" + nbsp), nbsp + "a" + nbsp);
  EXPECT_EQ(TrimLeft(QStringLiteral("  a ")), QStringLiteral("a "));
  EXPECT_EQ(TrimRight(QStringLiteral("  a ")), QStringLiteral("  a"));
  EXPECT_EQ(ReplaceText(QStringLiteral("aBcabcABC"), QStringLiteral("abc"), QStringLiteral("-")),
            QStringLiteral("---"));
  // The search goes on behind each match, so "aaa" is "aa" and a left-over "a", giving "ba".
  EXPECT_EQ(ReplaceText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
  // Only a-z fold: the long s (U+017F) is not an "s".
  EXPECT_EQ(ReplaceText(QString(QChar(0x17F)), QStringLiteral("s"), QStringLiteral("x")), QString(QChar(0x17F)));
}

// The Is tests need both ends, so a single quote is not its own partner. HasSquareBrackets and
// HasBraces want both characters but in any order, hence "]a[" passes, while HasBracket and
// HasBrace are content with one. A wildcard counts only between a "<" and a later ">".
TEST(StringText, EnclosureTests) {
  struct Case {
    bool (*test)(const QString&);
    const char* name;
    QString text;
    bool expected;
  } cases[] = {
      {IsQuoted, "IsQuoted", Q, false},
      {IsQuoted, "IsQuoted", Q + Q, true},
      {IsMarkerQuoted, "IsMarkerQuoted", kStringOpen + Q + "a" + Q + kStringClose, true},
      {IsMarkerQuoted, "IsMarkerQuoted", kStringOpen + Q, false},
      {IsAngleBracketed, "IsAngleBracketed", "<a>", true},
      {IsAngleBracketed, "IsAngleBracketed", "<a", false},
      {StartsWithAngle, "StartsWithAngle", "<", true},
      {StartsWithAngle, "StartsWithAngle", "", false},
      {IsSquareBracketed, "IsSquareBracketed", "[]", true},
      {IsBraced, "IsBraced", "{x}", true},
      {IsParenthesized, "IsParenthesized", "(x", false},
      {HasSquareBrackets, "HasSquareBrackets", "]a[", true},
      {HasBraces, "HasBraces", "{", false},
      {HasBracket, "HasBracket", "a]", true},
      {HasBrace, "HasBrace", "}", true},
      {HasAngle, "HasAngle", "a>b", true},
      {HasComparisonOperator, "HasComparisonOperator", "a@b", true},
      {HasComparisonOperator, "HasComparisonOperator", "a+b", false},
      {HasUnquotedSemicolon, "HasUnquotedSemicolon", Q + "a;b" + Q, false},
      {HasUnquotedSemicolon, "HasUnquotedSemicolon", Q + "a" + Q + ";b", true},
      {NeedsQuotes, "NeedsQuotes", "a b", true},
      {NeedsQuotes, "NeedsQuotes", "a;b", true},
      {NeedsQuotes, "NeedsQuotes", "ab", false},
      {NeedsQuotes, "NeedsQuotes", "", false},
      {HasWildcardInAngles, "HasWildcardInAngles", "x<a*>", true},
      {HasWildcardInAngles, "HasWildcardInAngles", "<a<b?>", true},
      {HasWildcardInAngles, "HasWildcardInAngles", "*<ab>", false},
      {HasWildcardInAngles, "HasWildcardInAngles", "<a*", false},
  };
  // A function pointer prints as nothing useful, so the name stands in for it in the message.
  for (const Case& c : cases) EXPECT_EQ(c.test(c.text), c.expected) << c.name << "(" << c.text.toStdString() << ")";
}

// Adding fills in only the side that is missing: "a]" becomes "[a]". A lone "]" is taken as
// content, giving "[]]". Most strip functions drop one character at each end where it is present,
// but StripQuotes leaves a single quote alone and StripAngleBrackets wants both ends. For links a
// blank inside is fine, while a blank at the end or a square bracket calls for quotes. An unclosed
// "[" has its text put in capitals up to the end.
TEST(StringText, AddsAndStripsPairs) {
  struct Case {
    QString (*op)(const QString&);
    const char* name;
    QString text;
    QString expected;
  } cases[] = {
      {AddQuotes, "AddQuotes", "", Q + Q},
      {AddQuotes, "AddQuotes", Q + "abc", Q + "abc" + Q},
      {AddQuotes, "AddQuotes", "x", Q + "x" + Q},
      {AddSquareBrackets, "AddSquareBrackets", "a]", "[a]"},
      {AddSquareBrackets, "AddSquareBrackets", "]", "[]]"},
      {EnsureBrackets, "EnsureBrackets", "[a]", "[a]"},
      {EnsureBrackets, "EnsureBrackets", "a", "[a]"},
      {AddAngleBrackets, "AddAngleBrackets", "<f", "<f>"},
      {StripQuotes, "StripQuotes", Q, Q},
      {StripQuotes, "StripQuotes", Q + Q, ""},
      {StripQuotes, "StripQuotes", Q + "a", "a"},
      {StripAnyQuotes, "StripAnyQuotes", "'a" + Q, "a"},
      {StripSquareBrackets, "StripSquareBrackets", "[abc", "abc"},
      {StripSquareBrackets, "StripSquareBrackets", "[]", ""},
      {StripBraces, "StripBraces", "{x}}", "x}"},
      {StripAngleBrackets, "StripAngleBrackets", "<abc", "<abc"},
      {StripAngleBrackets, "StripAngleBrackets", "<abc>", "abc"},
      {StripParentheses, "StripParentheses", "(a)", "a"},
      {StripQuotesInsideMarkers, "StripQuotesInsideMarkers", kStringOpen + Q + "a b" + Q + kStringClose,
       kStringOpen + "a b" + kStringClose},
      {StripQuotesInsideMarkers, "StripQuotesInsideMarkers", kStringOpen + Q + kStringClose,
       kStringOpen + kStringClose},
      {QuoteIfNeeded, "QuoteIfNeeded", "a b", Q + "a b" + Q},
      {QuoteIfNeeded, "QuoteIfNeeded", "ab", "ab"},
      {QuoteIfNeededForLink, "QuoteIfNeededForLink", "x [y]", Q + "x [y]" + Q},
      {QuoteIfNeededForLink, "QuoteIfNeededForLink", "x y", "x y"},
      {QuoteIfNeededForLink, "QuoteIfNeededForLink", "x ", Q + "x " + Q},
      {UpperCaseInBrackets, "UpperCaseInBrackets", "ab[cd]ef[g", "ab[CD]ef[G"},
      {StripBlanksUpper, "StripBlanksUpper", QString(" a b") + QChar(0xE9), QString("AB") + QChar(0xE9)},
      {StripSequenceQuotes, "StripSequenceQuotes", Q + "a b" + Q + "|" + Q + "c" + Q, "a b|c"},
      {StripSequenceQuotes, "StripSequenceQuotes", Q + "a" + Q + "b" + Q, Q + "a" + Q + "b" + Q},
  };
  for (const Case& c : cases) EXPECT_EQ(c.op(c.text), c.expected) << c.name << "(" << c.text.toStdString() << ")";

  // The quoted part disappears together with its quotes, so the comma within it is never replaced:
  // a,b"x,y",c turns into a,b,c and then a;b;c.
  EXPECT_EQ(StripQuotedAndReplaceChar("a,b" + Q + "x,y" + Q + ",c", u',', QStringLiteral(";")),
            QStringLiteral("a;b;c"));
  // Each different character gets a code by its first appearance, starting at 127. "ABAB" and
  // "xyxy" both give 127, 128, 127, 128, while "xyyx" gives 127, 128, 128, 127.
  EXPECT_EQ(CharPatternCode(QStringLiteral("ABAB")), CharPatternCode(QStringLiteral("xyxy")));
  EXPECT_NE(CharPatternCode(QStringLiteral("ABAB")), CharPatternCode(QStringLiteral("xyyx")));
  EXPECT_EQ(CharPatternCode(QStringLiteral("ab")), QString(QChar(127)) + QChar(128));
}

TEST(StringText, Positions) {
  // The semicolon at 3 is inside the quotes; the one at 6 is the first outside.
  EXPECT_EQ(PosOutsideQuotes(QStringLiteral(";"), Q + "a;b" + Q + ";c"), 6);
  EXPECT_EQ(PosOutsideQuotes(QStringLiteral("ab"), Q + "ab" + Q + "xab"), 6);
  EXPECT_EQ(PosOutsideQuotes(QStringLiteral(";"), QStringLiteral("abc")), 0);
  EXPECT_EQ(PosOutsideQuotes(QString(), QStringLiteral("abc")), 0);
  // The "(" at 6 is quoted and opens nothing, so the call that starts at 2 ends at 10.
  EXPECT_EQ(MatchingParenPos("f(a," + Q + "(" + Q + ",b)"), 10);
  // The ")" at 2 comes before any opener and is ignored. Counting starts at 3, and the nested pair
  // closes at 7 before the outer one does at 8.
  EXPECT_EQ(MatchingParenPos(QStringLiteral("a)(b(c))")), 8);
  EXPECT_EQ(MatchingParenPos(QStringLiteral("f(a")), 0);

  // Neither the first pair nor the nested one is returned, but the last outermost pair, from 4 to
  // 9.
  TPairPos p = FindBracketPair(u'(', u')', QStringLiteral("(a)(b(c))x"));
  EXPECT_EQ(p.start, 4);
  EXPECT_EQ(p.end, 9);
  p = FindBracketPair(u'(', u')', QStringLiteral("abc"));
  EXPECT_EQ(p.start, 0);
  EXPECT_EQ(p.end, 0);

  const QString t = QStringLiteral("{a{b}c}");
  EXPECT_TRUE(IsEnclosed(t, 6, 6, u'{', u'}'));  // "c" is inside the outer pair
  // The "b" stands between two pairs: there is an opener before it and a closer behind it, but
  // they do not belong together.
  EXPECT_FALSE(IsEnclosed(QStringLiteral("{a}b{c}"), 4, 4, u'{', u'}'));
  EXPECT_FALSE(IsEnclosed(QStringLiteral("(a)"), 2, 2, u'{', u'}'));
  // Positions outside the text are allowed and give false.
  EXPECT_FALSE(IsEnclosed(t, -5, 100, u'{', u'}'));

  // Only the first slash divides; a later one stays in the second part. Without a slash the second
  // part is empty.
  EXPECT_EQ(TextBeforeSlash(QStringLiteral("grp/name/x")), QStringLiteral("grp"));
  EXPECT_EQ(TextAfterSlash(QStringLiteral("grp/name/x")), QStringLiteral("name/x"));
  EXPECT_EQ(TextAfterSlash(QStringLiteral("name")), QString());
  // The commas are at 2 and 4, so the distance is 2. Overlapping matches count too: "aa" is found
  // in "aaa" at 1 and 2. A single match gives 0.
  EXPECT_EQ(SecondOccurrenceDistance(QStringLiteral("a,b,,c"), QStringLiteral(",")), 2);
  EXPECT_EQ(SecondOccurrenceDistance(QStringLiteral("aaa"), QStringLiteral("aa")), 1);
  EXPECT_EQ(SecondOccurrenceDistance(QStringLiteral("a,b"), QStringLiteral(",")), 0);
  // Only capitals are recognized, and 0 means that the text is no anchor.
  EXPECT_EQ(AnchorKind(QStringLiteral("TL")), 1);
  EXPECT_EQ(AnchorKind(QStringLiteral("HC")), 2);
  EXPECT_EQ(AnchorKind(QStringLiteral("EG")), 6);
  EXPECT_EQ(AnchorKind(QStringLiteral("tl")), 0);
  EXPECT_EQ(AnchorKind(QStringLiteral("XX")), 0);
}

// start is the position of the call's "(" and end that of its ")". A call that is never closed
// keeps its start and has end 0. With two calls side by side the first is taken, and parentheses
// behind an unknown name, as in "f(x)", are not a call.
TEST(StringText, FindsLabelFunctionCalls) {
  struct Case {
    QString text;
    int start, end;
    QString name;  // the function the index names, or empty
  } cases[] = {
      {"x=concat(a,b)", 9, 13, "CONCAT("},
      {"CONCAT(a,JOIN(b,c))", 14, 18, "JOIN("},  // the innermost call of the first nest
      {"CALC((1+2)*3)", 5, 13, "CALC("},         // plain parentheses nest inside
      {"JOIN(\"a)\",b)", 5, 12, "JOIN("},        // a ")" inside quotes does not end the call
      {"LENGTH(a) ROUND(b)", 7, 9, "LENGTH("},
      {"f(x) and (y)", 0, 0, ""},
      {"JOIN(a", 5, 0, "JOIN("},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    const TFunctionCall call = FindLabelFunctionCall(c.text);
    EXPECT_EQ(call.start, c.start) << c.text.toStdString();
    EXPECT_EQ(call.end, c.end) << c.text.toStdString();
    if (c.name.isEmpty()) {
      EXPECT_EQ(call.index, 0) << c.text.toStdString();
    } else {
      ASSERT_GT(call.index, 0) << c.text.toStdString();
      // start counts from 1 and is the position of "(", so taking off the length of the name with
      // its "(" gives the name's index from 0. For "x=concat(a,b)" this is 9 - 7 = 2.
      EXPECT_EQ(c.text.mid(call.start - c.name.size(), c.name.size()).toUpper(), c.name) << c.text.toStdString();
    }
  }
}

TEST(StringText, Counting) {
  EXPECT_EQ(CountChar(QStringLiteral("a,b,c"), u','), 2);
  EXPECT_EQ(CountSubstring(QStringLiteral("ababab"), QStringLiteral("ab")), 3);
  EXPECT_EQ(CountSubstring(QStringLiteral("abc"), QString()), 0);
  // Matches may overlap here, at 1 and 2. CountNonOverlapping finds only one in the same text, and
  // it takes the searched text first, as CountTextNoCase does.
  EXPECT_EQ(CountOccurrences(QStringLiteral("aaa"), QStringLiteral("aa")), 2);
  EXPECT_EQ(CountNonOverlapping(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
  EXPECT_EQ(CountTextNoCase(QStringLiteral("ab"), QStringLiteral("AbxaBab")), 3);
  EXPECT_EQ(CountCharOutsideQuotes("a," + Q + "b,c" + Q + ",d", u','), 2);
  // The quotes themselves never count as being outside.
  EXPECT_EQ(CountCharOutsideQuotes("a" + Q + "b" + Q, u'"'), 0);
  // Only the commas between the four parts count; those in parentheses, quotes and square brackets
  // are skipped.
  EXPECT_EQ(CountCharTopLevel("a,(b,c)," + Q + "d,e" + Q + ",[f,g]", u','), 3);
  EXPECT_EQ(CountCharTopLevel(QStringLiteral("{a,[b,(c,d)]},e"), u','), 1);
  // Openers minus closers: 2 - 1 = 1.
  EXPECT_EQ(CharBalance(QStringLiteral("((a)"), u'(', u')'), 1);

  // Parentheses in quotes are ignored, but square brackets in quotes count. So [a"]" is balanced
  // by its quoted "]", and ["["] has two openers for one closer.
  struct Balance {
    QString text;
    bool parens, brackets, braces;
  } balances[] = {
      {"(a" + Q + "(" + Q + ")", true, true, true},
      {"[a" + Q + "]" + Q, true, true, true},  // square brackets count inside quotes too
      {"[" + Q + "[" + Q + "]", true, false, true},
      {"{a}}", true, true, false},
      {"(()", false, true, true},
  };
  for (const Balance& b : balances) {
    const TBalance r = CheckBalance(b.text);
    EXPECT_EQ(r.parens, b.parens) << b.text.toStdString();
    EXPECT_EQ(r.brackets, b.brackets) << b.text.toStdString();
    EXPECT_EQ(r.braces, b.braces) << b.text.toStdString();
    EXPECT_EQ(r.All(), b.parens && b.brackets && b.braces) << b.text.toStdString();
  }
}

// Commas inside quotes or parentheses do not split, and the pieces keep their quotes. This is what
// lets the joined line equal the original.
TEST(StringText, SplitsAndJoinsDirectiveLines) {
  const QString line = "TEXT=1," + Q + "a,b" + Q + ",f(1,2)";
  const TStringList pieces = SplitTopLevelCommas(line);
  EXPECT_EQ(Joined(pieces), "TEXT=1|" + Q + "a,b" + Q + "|f(1,2)");
  EXPECT_EQ(ListToDirectiveLine(pieces), line);
  // An empty line still gives one empty piece, but an empty list joins to an empty text.
  EXPECT_EQ(SplitTopLevelCommas(QString()).Count(), 1);
  EXPECT_EQ(Joined(SplitTopLevelCommas(QStringLiteral("a,,"))), QStringLiteral("a||"));
  // The first item has no "=" and gets one, followed by the usual comma. "TEXT=1" above already
  // has its own and gets none.
  EXPECT_EQ(ListToDirectiveLine(TStringList(QStringList{"CARDS", "9"})), QStringLiteral("CARDS=,9"));
  EXPECT_EQ(ListToDirectiveLine(TStringList()), QString());

  // Equal neighbours are taken out again and again, and the question is whether something remains.
  // In "abba" the "bb" goes, then "aa", and nothing is left; "abab" has no equal neighbours at
  // all.
  EXPECT_FALSE(SurvivesPairRemoval(QStringLiteral("abba")));
  EXPECT_TRUE(SurvivesPairRemoval(QStringLiteral("abab")));
  EXPECT_FALSE(SurvivesPairRemoval(QString()));
  EXPECT_FALSE(SurvivesPairRemoval(QStringLiteral("aabccb")));
}

// The third argument holds keys of the given length without separators. The next key is the next
// one in alphabetical order, not in list order: after "AB" in CD, AB, EF comes "CD". When no
// greater key exists, the last character is raised by one, so "EF" gives "EG".
TEST(StringText, NextKeyAfter) {
  EXPECT_EQ(NextKeyAfter(QStringLiteral("AB"), 2, QString()), QStringLiteral("AC"));
  EXPECT_EQ(NextKeyAfter(QStringLiteral("AB"), 2, QStringLiteral("CDABEF")), QStringLiteral("CD"));
  EXPECT_EQ(NextKeyAfter(QStringLiteral("EF"), 2, QStringLiteral("CDABEF")), QStringLiteral("EG"));  // the last
  EXPECT_EQ(NextKeyAfter(QStringLiteral("XY"), 2, QStringLiteral("CDAB")), QStringLiteral("XZ"));
  EXPECT_EQ(NextKeyAfter(QStringLiteral("AB"), 0, QStringLiteral("CDAB")), QStringLiteral("AB"));  // no endless cut
  // A key shorter than the given length is filled up with character 1, which sorts directly behind
  // the key itself.
  EXPECT_EQ(NextKeyAfter(QStringLiteral("A"), 2, QString()), QStringLiteral("A") + QChar(1));
}
