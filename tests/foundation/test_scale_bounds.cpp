// Inputs a hostile or very large script brings to the foundation helpers:
// they end, keep their results, and do not overflow.
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_Limits.h"
#include "foundation/u_TStringListD.h"

namespace {

using plyvane::test::U;

}  // namespace

TEST(ScaleBounds, SaturatingArithmeticOfByteEstimates) {
  // Both helpers clamp to the range from 0 to this value, so an estimate can become too large to
  // satisfy but never wrap round to a negative size.
  const qint64 most = std::numeric_limits<qint64>::max();
  EXPECT_EQ(SaturatingMul(6, 7), 42);
  EXPECT_EQ(SaturatingMul(-5, 7), 0);
  // most / 2 is 2^62 - 1, so the factor is 2^62 and the product 2^63, just one more than a qint64
  // holds.
  EXPECT_EQ(SaturatingMul(most / 2 + 1, 2), most);
  EXPECT_EQ(SaturatingMul(qint64(1) << 40, qint64(1) << 40), most);
  EXPECT_EQ(SaturatingFromDouble(12.9), 12);
  EXPECT_EQ(SaturatingFromDouble(-3), 0);
  // NaN compares false with every number, so plain range checks would let it through to a cast
  // that has no defined result.
  EXPECT_EQ(SaturatingFromDouble(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(SaturatingFromDouble(1e300), most);
  // This double is 2^63. The largest qint64 itself rounds up to it as a double, so a check for
  // "greater than most" would miss this value.
  EXPECT_EQ(SaturatingFromDouble(9223372036854775808.0), most);
}

// Every kind of change is followed by a lookup, because an index remembered from before the change
// would now be wrong. The steps build on each other: each expected position follows from the edits
// above it.
TEST(ScaleBounds, StringListLookupsStayRightThroughEveryChange) {
  TStringList list;
  for (int i = 0; i < 100; ++i) list.Add(QStringLiteral("[L%1]").arg(i));
  // Searched again and again: the hash answers, without regard to a-z case.
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(list.IndexOf(QStringLiteral("[l42]")), 42);
    EXPECT_EQ(list.IndexOf(QStringLiteral("[L99]")), 99);
    EXPECT_EQ(list.IndexOf(QStringLiteral("[nope]")), -1);
  }
  // The list holds 0 to 99 so far, so these two land at 100 and 101.
  list.Add(QStringLiteral("[NEW]"));
  list.Add(QStringLiteral("[l42]"));  // a second of the name: the first still wins
  EXPECT_EQ(list.IndexOf(QStringLiteral("[new]")), 100);
  EXPECT_EQ(list.IndexOf(QStringLiteral("[L42]")), 42);
  // The first "[L42]" is overwritten, so the second one at 101 must now be found.
  list.Put(42, QStringLiteral("[CHANGED]"));
  EXPECT_EQ(list.IndexOf(QStringLiteral("[L42]")), 101);
  EXPECT_EQ(list.IndexOf(QStringLiteral("[changed]")), 42);
  // Everything after the deleted line moves up by one, so "[CHANGED]" goes from 42 to 41.
  list.Delete(0);
  EXPECT_EQ(list.IndexOf(QStringLiteral("[changed]")), 41);
  list.Insert(0, QStringLiteral("[FIRST]"));
  list.Exchange(0, 1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("[first]")), 1);
  list.Move(1, 5);
  EXPECT_EQ(list.IndexOf(QStringLiteral("[first]")), 5);
  list.SetText(QStringLiteral("a\nb"));
  EXPECT_EQ(list.IndexOf(QStringLiteral("[first]")), -1);
  EXPECT_EQ(list.IndexOf(QStringLiteral("B")), 1);
  // The version number is how a holder of the list can notice a change without comparing the
  // lines.
  const quint64 before = list.Version();
  list.Put(0, QStringLiteral("c"));
  EXPECT_NE(list.Version(), before);

  // The case-sensitive list keeps its own comparison.
  TStringListEx exact;
  for (int i = 0; i < 40; ++i) exact.Add(QStringLiteral("Name%1").arg(i));
  EXPECT_EQ(exact.IndexOf(QStringLiteral("Name7")), 7);
  EXPECT_EQ(exact.IndexOf(QStringLiteral("NAME7")), -1);
}

// The NUL ends the item, not the whole text: "{", NUL, "}" gives two items. A comma directly after
// the NUL belongs to the same break, so NUL and ",1" give an empty item and "1", not three items.
TEST(ScaleBounds, ANulInACommaTextEndsTheReading) {
  TStringList list;
  list.SetCommaText(QStringLiteral("{") + QChar(0) + QStringLiteral("}"));
  EXPECT_EQ(list.ToQStringList(), QStringList({"{", "}"}));
  list.SetCommaText(QString(QChar(0)) + QStringLiteral(",1"));
  EXPECT_EQ(list.ToQStringList(), QStringList({"", "1"}));
}

TEST(ScaleBounds, SubstitutionOfDeepAndOddBraces) {
  TarCounters counters;
  // Nesting this deep would exhaust the stack if each brace cost a recursive call.
  const int depth = 100000;
  const QString deep = QString(depth, QLatin1Char('{')) + QLatin1Char('1') + QString(depth, QLatin1Char('}'));
  EXPECT_EQ(SubstituteLabels(deep, counters, nullptr, true), "1");

  TLabelStore labels;
  labels.AddLabel("[COLOR]", "red|green|blue");
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"}{1+1}", "}2"},            // a "}" before any "{" stays
      {"a}b{1+{2}}{3}", "a}b33"},  // values read again before the rest
      {"{{X2}}", "{{}"},           // the text before repeated, then read on
      {"ab{X3}", "ababab"},
      {"{a|b{?2}", "{a|b"},      // no label before the block: the text stays
      {"[COLOR]{?2}", "green"},  // the text before is the label's name
      {"{COLOR?3}{COLOR?1}", "bluered"},
  };
  // The counters are reset first, so that no case depends on the ones before it. In
  // "a}b{1+{2}}{3}" the inner block gives 2, the outer then reads 1+2 and gives 3, and the last
  // block adds its own 3.
  for (const auto& c : cases) {
    counters.ResetCounters();
    EXPECT_EQ(SubstituteLabels(U(c.in), counters, &labels, true), U(c.out)) << c.in;
  }
}

TEST(ScaleBounds, OverlongExpressionsAreRefusedAndReported) {
  QStringList log;
  // The lambda keeps a reference to log, so log must outlive the sink.
  SetScriptLogSink([&log](const QString& line) { log << line; });
  TarCounters counters;
  QString sum = QStringLiteral("1");
  while (sum.size() <= MaxExpressionLength) sum += QStringLiteral("+1");
  // The loop stops at the first length above the limit, so this text is too long by a character or
  // two. Refusal means the value 0 and exactly one log line.
  EXPECT_EQ(EvalExpression(sum, counters), 0);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].startsWith(QStringLiteral("Expression too long, at most ") + QString::number(MaxExpressionLength)))
      << log[0].toStdString();
  // 201 characters are the first "1" and a hundred times "+1", hence 101. The limit must stay
  // above this length for the check to hold.
  sum.truncate(201);
  EXPECT_EQ(EvalExpression(sum, counters), 101);
  SetScriptLogSink(nullptr);
}

// A call is the name with "(" directly behind it, in upper or lower case; a blank between them or
// a missing "(" makes it plain text. No closing parenthesis is needed. The flag decides whether
// LABELRANGE counts as well.
TEST(ScaleBounds, LabelFunctionCallsAreFoundAtTheirParentheses) {
  EXPECT_TRUE(CallsLabelFunction(QStringLiteral("x=autolabel(1,2)"), true));
  EXPECT_TRUE(CallsLabelFunction(QStringLiteral("XAUTOLABEL("), true));  // a name ending in one counts
  EXPECT_FALSE(CallsLabelFunction(QStringLiteral("AUTOLABEL (1)"), true));
  EXPECT_FALSE(CallsLabelFunction(QStringLiteral("(AUTOLABEL)"), true));
  EXPECT_TRUE(CallsLabelFunction(QStringLiteral("LABELRANGE(a)"), true));
  EXPECT_FALSE(CallsLabelFunction(QStringLiteral("LABELRANGE(a)"), false));
  EXPECT_TRUE(CallsRangeFunction(QStringLiteral("1-rangeadd(1,2)")));
  EXPECT_FALSE(CallsRangeFunction(QStringLiteral("1-5")));
}

TEST(ScaleBounds, LongSequencesPickTheSameItemsEveryTime) {
  QStringList items;
  for (int i = 1; i <= 2000; ++i) items << QStringLiteral("item %1").arg(i);
  const QString sequence = items.join(QLatin1Char('|'));
  // The second round repeats the same questions, so a remembered split has to answer just like a
  // fresh one.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(SplitSequence(sequence).Count(), 2000);
    EXPECT_EQ(PickSequenceItem(QString(), sequence, 7, false), "item 7");
    // Card 2001 is one past the 2000 items, so the picks start over at item 1.
    EXPECT_EQ(PickSequenceItem(QString(), sequence, 2001, false), "item 1");
    // A range written backwards still counts from its lowest card: 1 gets item 1, so 3 gets item
    // 3.
    EXPECT_EQ(PickSequenceItem(QStringLiteral("10-1"), sequence, 3, false), "item 3");
    EXPECT_EQ(PickSequenceItem(QStringLiteral("5-8"), sequence, 9, false), "");
  }
  // A changed copy of the text is split afresh.
  QString other = sequence;
  // The bar is part of the search text, so that "item 70" and its like stay as they are.
  other.replace(QStringLiteral("item 7|"), QStringLiteral("seven|"));
  EXPECT_EQ(PickSequenceItem(QString(), other, 7, false), "seven");
  // The original must still give its own item after the changed copy was split.
  EXPECT_EQ(PickSequenceItem(QString(), sequence, 7, false), "item 7");
  const QString split = SplitDelimited(QStringLiteral("a,") + sequence).value(1);
  EXPECT_EQ(SplitDelimited(QStringLiteral("a,") + sequence).value(1), split);
}
