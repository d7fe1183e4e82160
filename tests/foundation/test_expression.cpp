#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>

#include "TestSupport.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Random.h"
#include "foundation/u_TarCounters.h"

namespace {

// Fresh counters (D is the default six-sided die) and a log that records
// what the evaluator reports.
class ExpressionTest : public testing::Test {
 protected:
  void SetUp() override {
    counters.ResetCounters();
    SetScriptLogSink([this](const QString& line) { log << line; });
    ProgramRandom().SetSeed(12345);
  }
  void TearDown() override { SetScriptLogSink(nullptr); }

  double Eval(const QString& text) { return EvalBracedExpression(text, counters); }

  // Sets counter `letter` (A..J) as COUNTER would.
  TarCounter& Counter(char letter, int value, int step = 1) {
    TarCounter& c = counters.IntCounters[letter - 'A'];
    c.Value = value;
    c.Step = step;
    c.IsDice = false;
    c.Defined = true;
    return c;
  }
  TarCounter& Dice(char letter, const char* faces, const char* number, const char* flags, int reroll = 0) {
    TarCounter& c = counters.IntCounters[letter - 'A'];
    c.IsDice = true;
    c.DiceRange = QString::fromUtf8(faces);
    c.DiceNumber = QString::fromUtf8(number);
    c.DiceFlags = QString::fromUtf8(flags);
    c.DiceDefault1 = 1;
    c.DiceDefault2 = 6;
    c.DiceReroll = reroll;
    return c;
  }

  TarCounters counters;
  QStringList log;
};

struct ValueCase {
  const char* text;
  double value;
};

// Precedence, signs, the division rules and unbalanced parentheses.
const ValueCase kArithmetic[] = {
    {"2+3*4", 14},
    {"10-2-3", 5},
    {"2^3^2", 64},  // "^" groups from the left
    {"-3+5", 2},
    {"5--3", 8},
    {"5*-3", -15},
    {"2^-1", 0.5},
    {"8/0", 8},  // division by 0 divides by 1
    {"7#2", 1},
    {"-7#2", -1},  // the remainder has the sign of the left operand
    {"7.5#2", 1.5},
    {"7#0", 0},
    {"7\u00A32", 3},  // whole-number division, operands rounded
    {"7.6\u00A32", 4},
    {"2.5\u00A31", 2},  // halves round to even
    {"-7\u00A32", -3},
    {"9\u00A30", 9},
    {"(1+2)*3", 9},
    {"{1+2}*{3}", 9},
    {"2*(3+(4-1))", 12},
    {"((1+2)", 0},  // the opening parentheses go, ")" stays, nothing reads
    {"(1)+(2", 0},
    {"1+2)", 3},  // a stray ")" is removed
    {"", 0},
    {"xyz", 0},
    {"7 / 2", 3.5},
    {"1.5+.5", 2},
    {"1-4-2", -5},  // "-3-2" after the first step: the leading minus is the sign of 3
    {"--3", 3},
    {"-2*3", -6},
    {"1/300000*1000000", 3.33},               // the tiny quotient is written with eight decimals
    {"1000000000000*1000000000000+1", 1e24},  // large intermediates stay numbers
    {"0.00001*0.1*10", 0.00001},
    {"50%", 0},
};

TEST_F(ExpressionTest, ArithmeticFollowsTheRewritingOrder) {
  for (const ValueCase& c : kArithmetic) {
    counters.ResetCounters();
    EXPECT_DOUBLE_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST_F(ExpressionTest, NumbersIgnoreTheDecimalCommaOfTheLocale) {
  plyvane::test::CommaLocaleScope german;
  ASSERT_TRUE(german.active());
  for (const ValueCase& c : kArithmetic) {
    counters.ResetCounters();
    EXPECT_DOUBLE_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST_F(ExpressionTest, MarkersAndVariables) {
  counters.CardNumber = 7;
  counters.FrameNumber = 3;
  counters.TextLeft = 1500;  // thousandths
  counters.TextBottom = -250;
  counters.ImageWidth = 640;
  counters.LimitRight = 12345;
  counters.FitFontSize = 12.5;
  counters.StartFontSize = 20;
  const ValueCase cases[] = {
      {"\u00A7+1", 8}, {"\u00B0*2", 6}, {"tl*2", 3},     {"TB", -0.25},     {"5-TB", 5.25},
      {"IW/2", 320},   {"PR", 12.345},  {"TF+TO", 32.5}, {"{\u00A7}#2", 1},
  };
  for (const ValueCase& c : cases) EXPECT_DOUBLE_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST_F(ExpressionTest, ReadingACounterAdvancesIt) {
  struct Case {
    const char* text;
    double value;
    int after;  // A afterwards
  } cases[] = {
      {"A+A", 7, 5},                  // 3, then 4
      {"2A", 5, 6},                   // shows 3 + 2, then adds the step
      {"A2", 3, 6},                   // shows 3, then adds 2 and the step
      {"A-2", 3, 2},                  // the number after the letter is its increment
      {"10-A", 7, 4},                 // a plain subtraction needs no operand before the letter
      {"-A", -3, 4},  {"a*2", 6, 4},  // case does not matter
  };
  for (const Case& c : cases) {
    Counter('A', 3);
    EXPECT_DOUBLE_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(counters.IntCounters[0].Value, c.after) << c.text;
    EXPECT_TRUE(counters.IntCounters[0].Read);
  }
}

TEST_F(ExpressionTest, ManualCountersTakeNoIncrementsFromTheText) {
  counters.ManualCounters = true;
  Counter('A', 3, 0);
  EXPECT_DOUBLE_EQ(Eval("2A"), 23);  // the digits stay digits
  EXPECT_DOUBLE_EQ(Eval("A2"), 32);
  EXPECT_EQ(counters.IntCounters[0].Value, 3);
  Counter('A', 3, 1);  // the counter's own step still applies
  EXPECT_DOUBLE_EQ(Eval("A+A"), 7);
  EXPECT_EQ(counters.IntCounters[0].Value, 5);
  // Dice take their numbers from the text all the same.
  ProgramRandom().SetSeed(1);
  TRandomGen g(1);
  const int a = g.Random(20) + 1, b = g.Random(20) + 1;
  EXPECT_DOUBLE_EQ(Eval("2D20"), a + b);
}

TEST_F(ExpressionTest, CounterLimitRestartsAtTheStartValue) {
  TarCounter& b = Counter('B', 1);
  b.Limit = 5;
  b.StartValue = 1;
  QList<double> seen;
  for (int i = 0; i < 5; ++i) seen << Eval("B");
  EXPECT_EQ(seen, (QList<double>{1, 2, 3, 4, 1}));

  TarCounter& c = Counter('C', 5, -2);
  c.Limit = 1;
  c.StartValue = 9;
  EXPECT_DOUBLE_EQ(Eval("C"), 5);
  EXPECT_DOUBLE_EQ(Eval("C"), 3);
  EXPECT_EQ(counters.IntCounters[2].Value, 9);  // 1 reached the limit
}

// Without a limit a counter goes on up or down; at the largest or smallest
// whole number it stops, with one warning per counter and end, instead of
// going back to its start value or wrapping round to the other end.
TEST_F(ExpressionTest, ACounterWithoutLimitStopsAtTheLargestAndSmallestValue) {
  ForgetExpressionWarnings();
  struct Case {
    int value, step;
    const char* text;
    QList<double> seen;
    const char* warning;  // "" for none
  } cases[] = {
      {2147483645, 1, "A", {2147483645, 2147483646, 2147483647, 2147483647}, "A stops at its largest value 2147483647"},
      {10, -1, "B", {10, 9, 8, 7}, ""},
      {-2147483646, -2, "C", {-2147483646, -2147483648, -2147483648}, "C stops at its smallest value -2147483648"},
      {2147483640, 5, "D", {2147483640, 2147483645, 2147483647}, "D stops at its largest value 2147483647"},
      // An increment written beside the letter stops there too.
      {5, 0, "4294967296E", {2147483647, 2147483647}, "E stops at its largest value 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    log.clear();
    Counter(c.text[strlen(c.text) - 1], c.value, c.step);
    QList<double> seen;
    for (qsizetype i = 0; i < c.seen.size(); ++i) seen << Eval(QString::fromLatin1(c.text));
    EXPECT_EQ(seen, c.seen);
    const QStringList warned = log.filter(QStringLiteral("stops at"));
    if (*c.warning) {
      ASSERT_EQ(warned.size(), 1) << log.join(u'\n').toStdString();
      EXPECT_EQ(warned[0], QStringLiteral("Warning: counter ") + QLatin1String(c.warning) + QStringLiteral(": ") +
                               QLatin1String(c.text));
    } else {
      EXPECT_TRUE(warned.isEmpty()) << log.join(u'\n').toStdString();
    }
  }
  // A float counter has no such end: without a limit it goes on.
  TarCountfl& f = counters.FloatCounters[5];
  f.Value = 2147483646.5;
  f.Step = 1;
  EXPECT_DOUBLE_EQ(Eval("FF"), 2147483646.5);
  EXPECT_DOUBLE_EQ(Eval("FF"), 2147483647.5);
  EXPECT_DOUBLE_EQ(Eval("FF"), 2147483648.5);
}

TEST_F(ExpressionTest, FirstReadTextAndOrderOfSideBySidePairs) {
  Counter('A', 1);
  // The last pair at the top level is evaluated first.
  EXPECT_DOUBLE_EQ(Eval("(A)*10+(A)"), 21);
  EXPECT_EQ(counters.IntCounters[0].FirstReadText, QStringLiteral("A"));
  Counter('E', 0);
  Eval("2*E+1");
  EXPECT_EQ(counters.IntCounters[4].FirstReadText, QStringLiteral("2*E+1"));
  Eval("E");
  EXPECT_EQ(counters.IntCounters[4].FirstReadText, QStringLiteral("2*E+1"));
}

TEST_F(ExpressionTest, FloatCountersAreTheDoubledLetters) {
  TarCountfl& f = counters.FloatCounters[0];
  f.Value = 1.5;
  f.Step = 0.25;
  Counter('A', 10);
  EXPECT_DOUBLE_EQ(Eval("AA*2+A"), 13);
  EXPECT_DOUBLE_EQ(f.Value, 1.75);
  EXPECT_EQ(counters.IntCounters[0].Value, 11);
  EXPECT_DOUBLE_EQ(Eval("aa"), 1.75);
}

// The rolls a die of `faces` faces gives for `n` draws from the seed the test set.
QList<int> Rolls(int faces, int n, quint32 seed = 12345) {
  TRandomGen g(seed);
  QList<int> r;
  for (int i = 0; i < n; ++i) r << g.Random(faces) + 1;
  return r;
}

TEST_F(ExpressionTest, DiceRollWithTheProgramGenerator) {
  // D is the default die: "X" dice of faces "1-Y", X and Y from the operands.
  const QList<int> one = Rolls(6, 1);
  EXPECT_DOUBLE_EQ(Eval("D"), one[0]);

  ProgramRandom().SetSeed(12345);
  const QList<int> three = Rolls(20, 3);
  EXPECT_DOUBLE_EQ(Eval("3D20"), three[0] + three[1] + three[2]);

  ProgramRandom().SetSeed(12345);
  Dice('F', "1-6", "4", "+3+");  // the highest three of four
  QList<int> four = Rolls(6, 4);
  std::sort(four.begin(), four.end());
  EXPECT_DOUBLE_EQ(Eval("F"), four[1] + four[2] + four[3]);

  ProgramRandom().SetSeed(12345);
  Dice('G', "1-6", "4", "+1-");  // the lowest one
  EXPECT_DOUBLE_EQ(Eval("G"), *std::min_element(four.begin(), four.end()));

  struct Case {
    const char* flags;
    double (*fold)(const QList<int>&);
  } folds[] = {
      {"*", [](const QList<int>& r) { return double(r[0] * r[1] * r[2]); }},
      {"-", [](const QList<int>& r) { return double(r[0] - r[1] - r[2]); }},
      {"#", [](const QList<int>& r) { return double(std::abs(std::abs(r[0] - r[1]) - r[2])); }},
      {"\u00A3", [](const QList<int>& r) { return double(r[0] * 100 + r[1] * 10 + r[2]); }},
  };
  for (const Case& c : folds) {
    ProgramRandom().SetSeed(777);
    Dice('H', "1-6", "3", c.flags);
    EXPECT_DOUBLE_EQ(Eval("H"), c.fold(Rolls(6, 3, 777))) << c.flags;
  }
}

TEST_F(ExpressionTest, DiceFacesMayRollAgain) {
  // "**" faces are rolled again while the allowance lasts.
  Dice('A', "5**", "1", "+", 2);
  EXPECT_DOUBLE_EQ(Eval("A"), 5);
  // ">>" adds a further roll of the same die: a die that always explodes is
  // stopped and reported instead of hanging.
  Dice('B', "6>>", "1", "+");
  const double v = Eval("B");
  EXPECT_GT(v, 6);
  EXPECT_EQ(std::fmod(v, 6), 0);
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QStringLiteral("<B>"))) << log[0].toStdString();
  // A result holding the die's own letter would be read again without end.
  log.clear();
  Dice('C', "C", "1", "\u00A3");
  EXPECT_DOUBLE_EQ(Eval("C"), 0);
  EXPECT_EQ(log.size(), 1);
  // No faces and non-numeric faces summed are reported, not fatal.
  log.clear();
  Dice('E', "", "1", "+");
  EXPECT_DOUBLE_EQ(Eval("E"), 0);
  Dice('F', "x,y", "2", "+");
  EXPECT_DOUBLE_EQ(Eval("F"), 0);
  EXPECT_EQ(log.size(), 2);
}

// A number written with an exponent is no number of the language: its E
// reads counter E between two increments, as the language says, and the
// evaluator says so once for each such number until validation starts again.
TEST_F(ExpressionTest, ANumberWithAnExponentReadsCounterEAndIsWarnedOf) {
  ForgetExpressionWarnings();
  struct Case {
    const char* text;
    double value;          // counter E at 10, step 1
    const char* reported;  // the number the warning names; nullptr: none
  } cases[] = {
      {"1e3", 11, "<1e3>"},          // shows 10 + 1
      {"{2.5E-4}", 12, "<2.5E-4>"},  // 10 + 2.5 rounded, halves to even
      {"1+1E+3", 15, "<1E+3>"},      // 1 + (10 + 1) + 3
      {"E3", 10, nullptr},           // a counter with its increment: no number before it
      {"A1E3", 0, nullptr},          // A's increment is all that follows it
      {"1EE3", 11, nullptr},         // the floating-point counter
      {"2E", 12, nullptr},           // nothing after the letter
  };
  for (const Case& c : cases) {
    log.clear();
    Counter('E', 10);
    Counter('A', 0);
    counters.FloatCounters[4].Value = 10;
    EXPECT_DOUBLE_EQ(Eval(QString::fromUtf8(c.text)), c.value) << c.text;
    if (c.reported) {
      ASSERT_EQ(log.size(), 1) << c.text;
      EXPECT_TRUE(log[0].startsWith(QStringLiteral("Warning: ") + QLatin1String(c.reported) +
                                    QStringLiteral(" is read as counter E, not as a number")))
          << log[0].toStdString();
    } else {
      EXPECT_TRUE(log.isEmpty()) << c.text << ": " << log.join(u'\n').toStdString();
    }
  }
  // Once for a number, until validation starts again.
  log.clear();
  Eval(QStringLiteral("2*1e3"));
  EXPECT_TRUE(log.isEmpty());
  ForgetExpressionWarnings();
  Eval(QStringLiteral("1e3"));
  EXPECT_EQ(log.size(), 1);
}

TEST_F(ExpressionTest, DeepNestingIsStoppedAndReported) {
  const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
  EXPECT_DOUBLE_EQ(Eval(deep), 0);
  EXPECT_EQ(log.size(), 1);
  const QString letters(20000, QLatin1Char('A'));
  Eval(letters);  // every run of letters is an operand of the next
  EXPECT_EQ(log.size(), 2);
}

}  // namespace
