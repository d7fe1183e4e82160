/*
 * Checks how conditions are evaluated and how IF and SELECT blocks decide whether script lines
 * run. A condition is read for a set of counters, whose card number picks items from sequences and
 * heads the trace line. The branch stacks pass their conditions to the same evaluator and keep one
 * state per open block; a line is active only if both stacks allow it. Unbalanced or malformed
 * input must end quietly instead of looping or failing.
 */
#include <gtest/gtest.h>

#include "DeckTestSupport.h"
#include "TestSupport.h"
#include "deck/u_BranchStacks.h"
#include "deck/u_TDeck.h"

using decktest::NewDeck;

namespace {

TarCounters CardCounters(int card) {
  // Starts from reset counters, so that only the card number differs between calls.
  TarCounters c;
  c.ResetCounters();
  c.CardNumber = card;
  return c;
}

}  // namespace

// The number cases would come out the other way as texts: "10" sorts before "9", and "2.5" after
// "10". "10=>3" is true only if "=>" is seen as one operator, since 10 does not equal ">3".
TEST(DeckConditions, Comparisons) {
  struct Case {
    const char* condition;
    bool result;
  } cases[] = {
      {"10>9", true},  // whole numbers compare as numbers
      {"a<B", false},  // texts compare by character codes
      {"abc=abc", true},
      {"abc==abc", true},
      {"abc<>abd", true},
      {"2.5>10", false},  // decimals compare as numbers
      {"1=1.0", true},
      {"5>=5", true},
      {"4<=3", false},
      {"10=>3", true},  // => and =< are >= and <=, compared as numbers
      {"3=>3", true},
      {"2=>3", false},
      {"10=<3", false},
      {"3=<3", true},
      {"red@dark red", true},   // occurs in
      {"red#dark red", false},  // does not occur in
      {"\"x=y\"=x=y", false},   // the last unquoted "=" is the operator
      {"\"x=y\"=\"x=y\"", true},
      {"{1+1}=2", true},                   // braced expressions are computed
      {"(1=1)_AND_(2=3)_OR_(4=4)", true},  // AND binds before OR
      {"(1=1)_AND_((2=3)_OR_(4=4))", true},
      {"(1=2)_OR_(2=3)", false},
      {"_NOT_(1=2)", true},
      {"_NOT_(1=1)", false},
      {" 3 = 3 ", true},
      {"abc", false},  // no operator
      {"", false},
  };
  // A fresh deck for each case keeps traces and values of one condition out of the next.
  for (const Case& c : cases) {
    auto deck = NewDeck();
    EXPECT_EQ(deck->OwnLine().EvalCondition(QString::fromUtf8(c.condition), CardCounters(1)), c.result) << c.condition;
  }
}

TEST(DeckConditions, TracesEveryComparison) {
  auto deck = NewDeck();
  EXPECT_FALSE(deck->OwnLine().EvalCondition(QStringLiteral("\"x=y\"=1"), CardCounters(3)));
  ASSERT_EQ(deck->Traces.IfTrace.Count(), 1);
  // A trace line holds the card number, the condition as written, its resolved sides and the
  // result. Quotes are gone from the resolved part, and "==" appears there as "=".
  EXPECT_EQ(deck->Traces.IfTrace[0], "3) \"x=y\"=1 ==> x=y = 1 ==> FALSE");
  deck->OwnLine().EvalCondition(QStringLiteral("a==a"), CardCounters(3));
  EXPECT_EQ(deck->Traces.IfTrace[1], "3) a==a ==> a = a ==> TRUE");
}

TEST(DeckConditions, SequencesTakeTheCardsItem) {
  auto deck = NewDeck();
  EXPECT_FALSE(deck->OwnLine().EvalCondition(QStringLiteral("a|b=b"), CardCounters(1)));
  EXPECT_TRUE(deck->OwnLine().EvalCondition(QStringLiteral("a|b=b"), CardCounters(2)));
  deck->SetCardsCount(4);
  // Items repeat when the cards outnumber them: card 4 of a two-item sequence gets the second
  // again.
  EXPECT_TRUE(deck->OwnLine().EvalCondition(QStringLiteral("a|b=b"), CardCounters(4)));
}

TEST(DeckConditions, MalformedConditionsAreFalseAndEnd) {
  // A missing operand makes the whole condition false, even beside "_TRUE_", and so do stray or
  // unclosed brackets.
  const char* cases[] = {"_NOT__NOT__TRUE_", "_AND_",         "_TRUE__OR_", "(1=1", "1=1)", "((", ")(", "()",
                         "\"(\"=\"(\"x",     "_TRUE__AND_(x)"};
  for (const char* text : cases) {
    auto deck = NewDeck();
    EXPECT_FALSE(deck->OwnLine().EvalCondition(QString::fromLatin1(text), CardCounters(1))) << text;
  }
  EXPECT_TRUE(TDeck::IsLogicOnly(QStringLiteral("_TRUE_ _AND_ _FALSE_")));
  EXPECT_FALSE(TDeck::IsLogicOnly(QStringLiteral("_TRUE_x")));
}

TEST(BranchStacks, IfBlocks) {
  auto deck = NewDeck();
  TBranchStacks b;
  const TarCounters card = CardCounters(1);
  b.PushIf(QStringLiteral("1=1"), deck->OwnLine(), card);
  EXPECT_TRUE(b.IfActive());
  b.DoElseIf(QStringLiteral("2=2"), deck->OwnLine(), card);
  // State "2" means that a branch has already been taken. The true ELSEIF is therefore skipped,
  // and so is everything up to ENDIF.
  EXPECT_EQ(b.IfStates(), "2");
  b.DoElseIf(QStringLiteral("3=3"), deck->OwnLine(), card);
  b.DoElse();
  EXPECT_FALSE(b.IfActive());
  b.PopIf();
  EXPECT_TRUE(b.IfStates().isEmpty());

  b.PushIf(QStringLiteral("1=2"), deck->OwnLine(), card);
  EXPECT_FALSE(b.IfActive());
  b.DoElseIf(QStringLiteral("1=1"), deck->OwnLine(), card);
  EXPECT_TRUE(b.IfActive());
  b.DoElse();
  EXPECT_FALSE(b.IfActive());
  b.PushIf(QStringLiteral("1=1"), deck->OwnLine(), card);
  EXPECT_FALSE(b.IfActive());  // an outer branch is skipped
  b.PopIf();
  b.PopIf();
  b.PopIf();  // more ENDIFs than IFs change nothing
  b.DoElse();
  // With no IF open, ELSE has nothing to switch and lines run.
  EXPECT_TRUE(b.IfActive());

  // Without a card, a per-card condition takes its branch unread.
  const int traced = deck->Traces.IfTrace.Count();
  // The value z matches neither item, so only leaving the condition unread can make this branch
  // active; the unchanged trace count confirms it.
  b.PushIf(QStringLiteral("a|b=z"), deck->OwnLine(), GlobalCounters());
  EXPECT_TRUE(b.IfActive());
  EXPECT_EQ(deck->Traces.IfTrace.Count(), traced);
}

TEST(BranchStacks, SelectBlocks) {
  auto deck = NewDeck();
  TBranchStacks b;
  const TarCounters card = CardCounters(1);
  b.DoCase(QStringLiteral("5"), deck->OwnLine(), card);  // no SELECT open
  EXPECT_TRUE(b.SelectStates().isEmpty());
  b.PushSelect(QStringLiteral("5"));
  // Until a CASE matches, the lines after SELECT are skipped.
  EXPECT_FALSE(b.SelectActive());
  b.DoCase(QStringLiteral("5"), deck->OwnLine(), card);
  EXPECT_TRUE(b.SelectActive());
  b.DoCase(QStringLiteral(">3"), deck->OwnLine(), card);
  EXPECT_TRUE(b.SelectActive());
  b.DoCase(QStringLiteral("7"), deck->OwnLine(), card);
  EXPECT_FALSE(b.SelectActive());
  b.DoCase(QStringLiteral(">4"), deck->OwnLine(), card);  // every matching CASE is taken
  EXPECT_TRUE(b.SelectActive());
  b.DoCaseElse();
  // CASEELSE runs only if no CASE has matched since SELECT, and an earlier miss on 7 does not
  // reset that.
  EXPECT_FALSE(b.SelectActive());
  // The condition is the SELECT value followed by the CASE text, with "=" put between them when
  // the CASE brings no operator of its own.
  EXPECT_TRUE(deck->Traces.IfTrace.Text().contains("5=5 ==> 5 = 5 ==> TRUE"));
  EXPECT_TRUE(deck->Traces.IfTrace.Text().contains("5>3 ==> 5 > 3 ==> TRUE"));
  b.PopSelect();
  EXPECT_TRUE(b.SelectValues().isEmpty());
  b.PopSelect();
  b.DoCaseElse();
  EXPECT_TRUE(b.SelectActive());

  b.PushSelect(QStringLiteral("x"));
  b.DoCaseElse();
  EXPECT_TRUE(b.SelectActive());
}

TEST(BranchStacks, KeywordsRunTheirBlocks) {
  auto deck = NewDeck();
  TBranchStacks b;
  const TarCounters card = CardCounters(1);
  b.Run(QStringLiteral("SELECT"), QStringLiteral("2"), deck->OwnLine(), card);
  b.Run(QStringLiteral("CASE"), QStringLiteral("2"), deck->OwnLine(), card);
  b.Run(QStringLiteral("IF"), QStringLiteral("1=2"), deck->OwnLine(), card);
  // The CASE matched but the IF inside it failed, and one inactive stack is enough to skip lines.
  EXPECT_FALSE(b.Active());
  b.Run(QStringLiteral("FONT"), QStringLiteral("Arial,12"), deck->OwnLine(), card);  // not a block keyword
  b.Run(QStringLiteral("ELSE"), QString(), deck->OwnLine(), card);
  EXPECT_TRUE(b.Active());
  b.Run(QStringLiteral("ENDIF"), QString(), deck->OwnLine(), card);
  b.Run(QStringLiteral("CASEELSE"), QString(), deck->OwnLine(), card);
  EXPECT_FALSE(b.Active());
  b.Run(QStringLiteral("ENDSELECT"), QString(), deck->OwnLine(), card);
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(b.IfStates() + b.SelectStates(), QString());
  EXPECT_TRUE(TBranchStacks::IsBranchKeyword(QStringLiteral("ELSEIF")));
  EXPECT_FALSE(TBranchStacks::IsBranchKeyword(QStringLiteral("ELSIF")));
}

TEST(DeckConditions, LabelValuesInsideConditions) {
  auto deck = NewDeck();
  deck->SetLabelValue(QStringLiteral("[A]"), QStringLiteral("red|blue|green"));
  deck->SetLabelValue(QStringLiteral("[B]"), QStringLiteral("x|y"));
  deck->SetLabelValue(QStringLiteral("[E]"), QString());
  // The longer side of the comparison counts, three items against two. Without an operator the
  // same sequence gives 0.
  EXPECT_EQ(deck->OwnLine().MaxSequenceInText(QStringLiteral("red|blue|green=x|y")), 3);
  EXPECT_EQ(deck->OwnLine().MaxSequenceInText(QStringLiteral("red|blue|green")), 0);
  // Both sides equal the value of [B], so each is wrapped in the control characters 1 and 2, which
  // keep its bounds visible.
  EXPECT_EQ(deck->OwnLine().MarkLabelValues(QStringLiteral("x|y=x|y")), QStringLiteral("\1x|y\2=\1x|y\2"));
}
