/*
 * Checks the helpers that take script lines apart, work on sequences of items divided by |, and
 * test points against frames and hexagons. The tests share no state: they pass literal input and
 * compare the result, often from a table of cases. Counting differs between the helpers and is
 * part of what is pinned down here: text positions are counted from 1, while item numbers start at
 * 0 in some helpers and at 1 in others.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "foundation/u_Const.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"

TEST(ScriptLineHelpers, ParameterNumberAndSpan) {
  const QString line = QStringLiteral("TEXT=1,\"a,b\",(2,3),4");
  EXPECT_EQ(ParameterNumberAt(line, int(line.indexOf(QLatin1Char('4'))) + 1), 4);
  EXPECT_EQ(ParameterNumberAt(line, 3), 0);   // in the keyword
  EXPECT_EQ(ParameterNumberAt(line, 6), 1);   // just after "="
  EXPECT_EQ(ParameterNumberAt(line, 10), 2);  // inside the quotes
  // Positions count from 1 and both ends are included. The equals sign is at 5, so parameter 1 is
  // the single character at 6, and parameter 2 covers 8 to 12 with its quotes. Commas inside
  // quotes or brackets do not separate, and number 0 is the keyword.
  struct Case {
    int n, start, end;
  } cases[] = {{0, 1, 4}, {1, 6, 6}, {2, 8, 12}, {3, 14, 18}, {4, 20, 20}};
  for (const Case& c : cases) {
    int start = -1, end = -1;
    ParameterSpan(line, c.n, start, end);
    EXPECT_EQ(start, c.start) << c.n;
    EXPECT_EQ(end, c.end) << c.n;
  }
}

TEST(ScriptLineHelpers, MatchingBrackets) {
  const QString text = QStringLiteral("a(b(c)d)e");
  EXPECT_EQ(FindOpeningBracket(text, 8, QLatin1Char('('), QLatin1Char(')')), 2);
  EXPECT_EQ(FindOpeningBracket(text, 6, QLatin1Char('('), QLatin1Char(')')), 4);
  EXPECT_EQ(FindOpeningBracket(text, 1, QLatin1Char('('), QLatin1Char(')')), 1);
  // Without a partner the search ends at the edge of the text: 1 for an opening bracket, the
  // length 3 for a closing one below. Mind the argument order: the bracket looked for comes first
  // in both functions.
  EXPECT_EQ(FindOpeningBracket(QStringLiteral("ab)"), 3, QLatin1Char('('), QLatin1Char(')')), 1);
  EXPECT_EQ(FindClosingBracket(text, 2, QLatin1Char(')'), QLatin1Char('(')), 8);
  EXPECT_EQ(FindClosingBracket(text, 4, QLatin1Char(')'), QLatin1Char('(')), 6);
  EXPECT_EQ(FindClosingBracket(QStringLiteral("(ab"), 1, QLatin1Char(')'), QLatin1Char('(')), 3);
  EXPECT_EQ(FindClosingBracket(text, 50, QLatin1Char(')'), QLatin1Char('(')), 50);
}

TEST(ScriptLineHelpers, LastConditionOperator) {
  // The rightmost operator is reported; in A<=B=C that is the = at 5. Spellings of one meaning
  // share a code, as >= and => do with 5. Operators inside quotes or braces are skipped, and with
  // none left both position and code are 0.
  struct Case {
    const char* text;
    int position, code;
    const char* op;
  } cases[] = {
      {"A<>B", 2, 2, "<>"},     {"A>=B", 2, 5, ">="},  {"A=>B", 2, 5, "=>"}, {"A=<B", 2, 6, "=<"},
      {"\"A=B\"<C", 6, 4, "<"}, {"{A=B}", 0, 0, ""},   {"A==B", 2, 1, "=="}, {"A@B", 2, 7, "@"},
      {"A#B", 2, 8, "#"},       {"A<=B=C", 5, 1, "="}, {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int code = -1;
    QString op;
    EXPECT_EQ(FindLastConditionOperator(QString::fromLatin1(c.text), code, op), c.position);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(op, QString::fromLatin1(c.op));
  }
}

TEST(ScriptLineHelpers, NumberedItemsAndSmallTests) {
  // The first number sets the width, so card08 is followed by card09 and card10. A range running
  // backwards, card5..card3, removes the item altogether. Different prefixes or a missing number
  // leave the text as written.
  struct Case {
    const char* item;
    QStringList expected;
  } cases[] = {
      {"card8..card11", {"x", "card8", "card9", "card10", "card11", "y"}},
      {"card08..card11", {"x", "card08", "card09", "card10", "card11", "y"}},
      {"card5..card3", {"x", "y"}},
      {"a1..b3", {"x", "a1..b3", "y"}},
      {"a..a3", {"x", "a..a3", "y"}},
      {"a1..a999999999", {"x", "a1..a999999999", "y"}},  // too many to list: left as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TStringList list(QStringList{"x", QString::fromLatin1(c.item), "y"});
    ExpandNumberedItem(list, 1);
    EXPECT_EQ(list.ToQStringList(), c.expected);
  }
  EXPECT_TRUE(IsFrameFunction(QStringLiteral("framehex(1,2)")));
  EXPECT_FALSE(IsFrameFunction(QStringLiteral("FRAMEDISK(1)")));
  EXPECT_EQ(SanitizePath(QStringLiteral("  a\\b/c*?\"<>.png ")), QStringLiteral("a/b/c.png"));
}

TEST(ScriptLineHelpers, VocabularyBackedHelpers) {
  EXPECT_TRUE(FramePositionCodes().startsWith(QLatin1String("TL,TC,TR,")));
  EXPECT_EQ(FramePositionCodes().count(QLatin1Char(',')), FRAME_INFO_COUNT - 1);
  // The first parameter, here the range 1-10, is replaced by the line number 7; the keyword goes
  // to upper case and the blanks are dropped.
  EXPECT_EQ(SetLineRange(QStringLiteral("rectangle = 1-10, 0, 0, 1, 1, #FF0000"), 7),
            QStringLiteral("RECTANGLE=7,0,0,1,1,#FF0000"));
  EXPECT_EQ(SetLineRange(QStringLiteral("cardsize=6,9"), 7), QStringLiteral("CARDSIZE=6,9"));  // no range group
  EXPECT_EQ(SetLineRange(QStringLiteral("nosuch"), 7), QStringLiteral("NOSUCH="));
  EXPECT_EQ(VisualToolIndex(QStringLiteral("RECTANGLE")), 29);
  EXPECT_EQ(VisualToolIndex(QStringLiteral("LINE")), 0);  // two end points: no rectangle
  EXPECT_EQ(VisualToolIndex(QStringLiteral("LINERECT")), 25);
  EXPECT_EQ(VisualToolIndex(QStringLiteral("rectangle")), 0);
  const int canvas = IndexOfKeywordName(QStringLiteral("CANVAS"));
  EXPECT_EQ(FlagHelpText(canvas, 110), QStringLiteral("H) Center hor|V) Center ver."));
  EXPECT_EQ(FlagHelpText(canvas, 110 + 65536), FlagHelpText(canvas, 110));  // compared on 16 bits
  EXPECT_EQ(FlagHelpText(canvas, 111), QString());
  const int text = IndexOfKeywordName(QStringLiteral("TEXT"));
  EXPECT_EQ(ParamValueIndex(text, 1), 1);
  EXPECT_EQ(DirectiveDefaults(text), KeywordDefaultParams(text));
}

TEST(SequenceHelpers, ItemsAndSplits) {
  // CommaItem counts from 0, so item 1 is b,c without its quotes; DelimitedItem counts from 1, so
  // 0 is already out of range and gives an empty string.
  EXPECT_EQ(CommaItem(QStringLiteral("a,\"b,c\",d"), 1), QStringLiteral("b,c"));
  EXPECT_EQ(CommaItem(QStringLiteral("a"), 3), QString());
  EXPECT_EQ(DelimitedItem(QStringLiteral("a; b ;c"), QLatin1Char(';'), 2), QStringLiteral("b"));
  EXPECT_EQ(DelimitedItem(QStringLiteral("a;b"), QLatin1Char(';'), 0), QString());
  EXPECT_EQ(DelimitedItem(QStringLiteral("a;b"), QLatin1Char(';'), 3), QString());
  // The bounds count from 1 but the result counts from 0: with bounds 3 and 3 the third item <b>
  // is found and 2 is returned. The upper bound may lie past the last item, and -1 means none was
  // found.
  EXPECT_EQ(FindAngleBracketItem(QStringLiteral("1,\"x\", <a> ,<b>"), 1, 9), 2);
  EXPECT_EQ(FindAngleBracketItem(QStringLiteral("1,<a>,<b>"), 3, 3), 2);
  EXPECT_EQ(FindAngleBracketItem(QStringLiteral("1,<>,<"), 1, 3), 1);
  EXPECT_EQ(FindAngleBracketItem(QStringLiteral("1,2"), 1, 2), -1);
  EXPECT_EQ(SplitIntoSequence(QStringLiteral("abcdefg"), 3), QStringLiteral("abc|def|g"));
  EXPECT_EQ(SplitIntoSequence(QStringLiteral("abc"), 0), QStringLiteral("abc"));
  EXPECT_EQ(MaxSequenceLength({"[A]=1|2", "x", "[B]=1|2|3"}), 3);
  EXPECT_EQ(MaxSequenceLength({"x"}), 0);
  EXPECT_EQ(ListIntCycled({"4", "x", "6"}, 4), 4);
  EXPECT_EQ(ListIntCycled({"4", "x", "6"}, 2), 1);
  EXPECT_EQ(ListIntCycled({}, 2), 1);
}

TEST(SequenceHelpers, WrapTextToSequence) {
  EXPECT_EQ(WrapTextToSequence(QStringLiteral("abcdefg"), QStringLiteral(" "), QString(), 3, false),
            QStringLiteral("abc|def|g"));
  EXPECT_EQ(WrapTextToSequence(QStringLiteral("one two three"), QStringLiteral(" "), QString(), 8, true),
            QStringLiteral("one two|three"));
  // Escaped commas are text while wrapping and escaped again afterwards.
  EXPECT_EQ(WrapTextToSequence(QStringLiteral("a\\44\\b c"), QStringLiteral(" "), QString(), 4, true),
            QStringLiteral("a\\44\\b|c"));
  EXPECT_EQ(WrapTextToSequence(QStringLiteral("abc"), QStringLiteral(" "), QString(), 0, false), QStringLiteral("a|b|c"));
}

TEST(SequenceHelpers, KeepAndDiff) {
  QStringList lines{"[A]=a|b|c|d", "plain", "[B]=x"};
  KeepSequenceItems(lines, QStringLiteral("2-3"));
  EXPECT_EQ(lines, (QStringList{"[A]=b|c", "plain", "[B]="}));
  EXPECT_EQ(DiffSequenceCards({"[A]=a|b|c", "[B]=1"}, {"[A]=a|x|c|b", "[B]=1|2"}), QStringLiteral("2,4"));
  EXPECT_EQ(DiffSequenceCards({"[A]="}, {"[A]=a|b"}), QStringLiteral("1-2"));
  EXPECT_EQ(DiffSequenceCards({"[A]=a|b"}, {"[A]=a|b"}), QString());
}

TEST(SequenceHelpers, PositionsStepsAndColours) {
  EXPECT_EQ(NthPosition(QStringLiteral("a"), QStringLiteral("banana"), 2), 4);
  // A negative number counts from the end by searching the text reversed, and a match at p becomes
  // length - p + 1. For ab in banana below, ananab has it at 5, so the result is 6 - 5 + 1 = 2.
  EXPECT_EQ(NthPosition(QStringLiteral("a"), QStringLiteral("banana"), -1), 6);
  EXPECT_EQ(NthPosition(QStringLiteral("a"), QStringLiteral("banana"), 4), 0);
  EXPECT_EQ(NthPosition(QStringLiteral("a"), QStringLiteral("banana"), 0), 2);
  EXPECT_EQ(NthPosition(QStringLiteral("aa"), QStringLiteral("aaa"), 2), 2);  // overlapping
  // Only the text is reversed: "ab" is found in "ananab".
  EXPECT_EQ(NthPosition(QStringLiteral("ab"), QStringLiteral("banana"), -1), 2);
  EXPECT_EQ(LastPositionBefore(QStringLiteral("a"), QStringLiteral("banana"), 5), 4);
  EXPECT_EQ(LastPositionBefore(QStringLiteral("na"), QStringLiteral("banana"), 4), 3);
  EXPECT_EQ(LastPositionBefore(QStringLiteral("x"), QStringLiteral("banana"), 6), 0);
  // The steps are 100 / (n - 1) apart, so a count of 5 gives 25; a count of 1 has no such distance
  // and gives just 0.
  EXPECT_EQ(PercentSteps(5, QStringLiteral("|")), QStringLiteral("0|25|50|75|100"));
  EXPECT_EQ(PercentSteps(3, QStringLiteral(",")), QStringLiteral("0,50,100"));
  EXPECT_EQ(PercentSteps(1, QStringLiteral("|")), QStringLiteral("0"));
  EXPECT_EQ(PercentSteps(0, QStringLiteral("|")), QString());
  EXPECT_EQ(PickColorFromList(QStringLiteral("#FF0000#00FF00#0000"), 3), RGBColor(0, 255, 0));
  EXPECT_EQ(PickColorFromList(QStringLiteral("#FF0000#00FF00"), -1), RGBColor(0, 255, 0));
  EXPECT_EQ(PickColorFromList(QString(), 0), clBlack);
  // The limit holds for each item by itself: abcd and xyzw have one matching pair each and pass
  // with 1. A repeated pair counts again, so abab reaches 2.
  EXPECT_TRUE(ChunkOverlapWithin(QStringLiteral("abcd|xyzw"), QStringLiteral("abxy"), 2, 1));
  EXPECT_FALSE(ChunkOverlapWithin(QStringLiteral("abab"), QStringLiteral("abxy"), 2, 1));
  EXPECT_TRUE(ChunkOverlapWithin(QStringLiteral("abab"), QStringLiteral("abxy"), 2, 2));
}

TEST(GeometryHelpers, CornersFramesAndHexagons) {
  // The corner's arc has its centre at 10,10, and 0,0 is about 14.1 away from it, more than the
  // radius 10.
  EXPECT_TRUE(IsOutsideRoundedCorner(0, 0, 0, 0, 100, 100, 10));
  EXPECT_FALSE(IsOutsideRoundedCorner(10, 10, 0, 0, 100, 100, 10));
  EXPECT_FALSE(IsOutsideRoundedCorner(50, 0, 0, 0, 100, 100, 10));
  EXPECT_TRUE(IsOutsideRoundedCorner(99, 99, 0, 0, 100, 100, 10));
  EXPECT_TRUE(FrameContainsPoint(QPointF(1, 2), QStringLiteral("1,2,3,4")));
  // The frame is left, top, width, height: 1 + 3 = 4 and 2 + 4 = 6 give the far corner, which
  // still counts as inside.
  EXPECT_TRUE(FrameContainsPoint(QPointF(4, 6), QStringLiteral("1,2,3,4")));
  EXPECT_FALSE(FrameContainsPoint(QPointF(4.01, 6), QStringLiteral("1,2,3,4")));
  EXPECT_EQ(HexCubeRound(QPointF(0, 0), 10, true), (THexCube{0, 0, 0}));
  EXPECT_EQ(HexCubeRound(QPointF(0, 0), 10, false), (THexCube{0, 0, 0}));
  EXPECT_EQ(HexCubeRound(QPointF(15, 0), 10, false), (THexCube{1, 0, -1}));
  EXPECT_EQ(HexCubeRound(QPointF(5, 5), 0, true), (THexCube{}));
  for (double x : {3.0, 17.5, -22.0}) {
    const THexCube c = HexCubeRound(QPointF(x, 7), 6, true);
    // Rounding the three coordinates independently can break the sum of 0 that cube coordinates of
    // a cell must have.
    EXPECT_EQ(c.q + c.s + c.r, 0);
  }
}
