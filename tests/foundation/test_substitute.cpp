#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Substitute.h"

namespace {

using plyvane::test::U;

struct SubstituteCase {
  const char* in;
  const char* out;
};

// [COLOR] = red|green|blue on card 2, frame 3, as the label pass leaves it.
class SubstituteTest : public testing::Test {
 protected:
  void SetUp() override {
    counters.ResetCounters();
    counters.CardNumber = 2;
    counters.FrameNumber = 3;
    labels.AddLabel("[COLOR]", "red|green|blue");
    labels.AddLabel("[N]", "a|b");
    labels.AddLabel("[REF]", "[COLOR]");
    SetScriptLogSink([this](const QString& line) { log << line; });
    ForgetExpressionWarnings();
  }
  void TearDown() override { SetScriptLogSink(nullptr); }

  QString Sub(const QString& text, bool decode = true) { return SubstituteLabels(text, counters, &labels, decode); }

  TarCounters counters;
  TLabelStore labels;
  QStringList log;
};

const SubstituteCase kBlocks[] = {
    // label picks
    {"{COLOR?}", "green"},
    {"{COLOR?1}", "red"},
    {"{COLOR?4}", "red"},
    {"{COLOR?-1}", "blue"},
    {"{COLOR?-4}", "blue"},
    {"{COLOR?0}", ""},
    {"{color?1+1}", "green"},
    {"{COLOR?0-10^300}", "blue"},  // far beyond any index, still from the end
    {"[COLOR]{?3}y", "bluey"},     // the text before the block names the label and goes
    {"{UNKNOWN?1}", "UNKNOWN"},
    {"{COLOR?q}", "COLOR"},
    {"{(COLOR)}", "3"},
    {"{(COLOR)*(n)}", "6"},
    // substrings
    {"{hello:2,3}", "ell"},
    {"{hello:0,2}", "he"},
    {"{hello:9}", ""},
    {"{hello:2}", "e"},
    {"{hello:4,10}", "lo"},
    {"{hello:2,-1}", ""},
    {"{hello:1+1,1+1}", "el"},
    // formats and repeats
    {"{5Z000}", "005"},
    {"{2Z0.00}", "2.00"},
    {"{7Z###}", "  7"},  // "#" places without a digit end as blanks
    {"{1/4Z0.0}", "0.2"},
    {"{abc xyz}", ""},  // a format whose value is no expression
    {"{abX3}", "ababab"},
    {"[COLOR]{X2}", "[COLOR][COLOR]"},
    {"{abX0}", ""},
    {"{abXq}", "ab"},
    {"{[LZ]X2}", "[LZ][LZ]"},  // letters inside square brackets are no operators
    // expressions
    {"{3*4}", "12"},
    {"{7/2}", "3.5"},
    {"{1/300000}", "3.33E-6"},  // eight decimals inside, the general format outside
    {"a{1+{2*3}}b", "a7b"},
    {"{\u00A7}", "2"},
    {"{\u00B0+1}", "4"},
    {"{&#xA7;*10}", "20"},
    {"{ 1 + 1 }", "2"},
    {"{1E3}", "1"},  // E is a counter: 1 + E (0) + 3
    // blocks that are none of these stay
    {"{my note}", "{my note}"},
    {"{}", "{}"},
    {"{a{my note}b}", "{a{my note}b}"},
    // unbalanced braces
    {"{1+1", "{1+1"},
    {"1+1}", "1+1}"},
    // codes and guillemets
    {"\\65\\", "A"},
    {"\\128\\", "\u20AC"},
    {"a\\\\b", "a\\b"},
    {"\\x\\", "\\x\\"},
    {"\\123\\1+1\\125\\", "{1+1}"},  // decoded after the blocks: not evaluated
    {"\u00ABcolor\u00BB", "red|green|blue"},
    {"\u00AB [N] \u00BB!", "a|b!"},
    {"\u00ABnothing\u00BB", ""},
    {"\u00AB\u00ABN\u00BB\u00BB", ""},
};

TEST_F(SubstituteTest, BlocksCodesAndGuillemets) {
  for (const SubstituteCase& c : kBlocks) {
    counters.ResetCounters();
    counters.CardNumber = 2;
    counters.FrameNumber = 3;
    EXPECT_EQ(Sub(U(c.in)), U(c.out)) << c.in;
  }
  // Only the number written with an exponent is said, being no number.
  EXPECT_EQ(log, QStringList{QStringLiteral("Warning: <1E3> is read as counter E, not as a number: numbers are "
                                            "written without an exponent (1000)")});
}

TEST_F(SubstituteTest, NumbersUseADotInEveryLocale) {
  plyvane::test::CommaLocaleScope german;
  ASSERT_TRUE(german.active());
  EXPECT_EQ(Sub("{7/2}"), U("3.5"));
  EXPECT_EQ(Sub("{2Z0.00}"), U("2.00"));
  EXPECT_EQ(Sub("{1.5*3}|{0.1+0.2}"), U("4.5|0.3"));
}

TEST_F(SubstituteTest, CountersAdvanceBlockByBlock) {
  counters.IntCounters[0].Value = 1;
  counters.IntCounters[0].Step = 1;
  EXPECT_EQ(Sub("{A}-{A}|{FACE}"), U("1-2|3"));  // a word of counter letters is an expression
  EXPECT_EQ(counters.IntCounters[0].Value, 4);
  EXPECT_TRUE(counters.IntCounters[0].Read);
}

TEST_F(SubstituteTest, WithoutDecodingOrLabels) {
  EXPECT_EQ(Sub("{my note}\\65\\", false), U("\\123\\my note\\125\\\\65\\"));
  EXPECT_EQ(SubstituteLabels("{COLOR?1}\u00ABN\u00BB{1+1}", counters, nullptr, true), U("{COLOR?1}\u00ABN\u00BB2"));
}

TEST_F(SubstituteTest, RunawayTextsAreStoppedAndReported) {
  labels.AddLabel("[SELF]", "x{SELF?1}");
  labels.AddLabel("[LOOP]", "\u00ABLOOP\u00BB");
  const QString self = Sub("{SELF?1}");
  EXPECT_TRUE(self.startsWith(QLatin1String("xxx")));
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains(QLatin1String("SELF"))) << log[0].toStdString();

  Sub(U("\u00ABLOOP\u00BB"));
  EXPECT_EQ(log.size(), 2);

  const QString repeated = Sub("{aX1000000000}");
  EXPECT_EQ(repeated.size(), 1 << 20);
  EXPECT_EQ(log.size(), 3);

  // Markup of 100,000 nested blocks would be rewritten once per block: it is
  // left as it is, with a log line.
  const QString deep = QString(100000, u'{') + u'1' + QString(100000, u'}');
  EXPECT_EQ(SubstituteLabelsInMarkup(deep, 1, 1, &labels, counters, "{", "}"), deep);
  EXPECT_EQ(log.size(), 4);
}

TEST_F(SubstituteTest, MarkupVariantWithItsOwnDelimiters) {
  const SubstituteCase cases[] = {
      {"a[[COLOR?1]]b", "aredb"},
      {"[[COLOR?0]]", ""},
      {"[[COLOR?-1]]", ""},     // markup picks do not count from the end
      {"[[COLOR?]]", "green"},  // the counters' card number, not the given one
      {"[[\u00A7]]/[[\u00B0]]", "5/7"},
      {"[[3*4]] [[aX2]]", "12 aa"},
      {"<b>[[COLOR?2]]</b>", "<b>green</b>"},
      {"[[abc xyz]][[1+1]]", "[[abc xyz]][[1+1]]"},  // the format ends the stage
      {"[[1+1]][[abXq]][[2+2]]", "2[[abXq]][[2+2]]"},
      {"[[hello:2]]", "[[hello:2]]"},  // no substring form here
      {"[[nZ5]]", "[[nZ5]]"},
      {"\\65\\[[my note]]", "A[[my note]]"},
  };
  for (const SubstituteCase& c : cases) {
    EXPECT_EQ(SubstituteLabelsInMarkup(U(c.in), 5, 7, &labels, counters, "[[", "]]"), U(c.out)) << c.in;
  }
  // Counters read inside markup advance a copy only.
  counters.IntCounters[0].Value = 1;
  counters.IntCounters[0].Step = 1;
  EXPECT_EQ(SubstituteLabelsInMarkup("{{A}}{{A}}", 1, 1, &labels, counters, "{{", "}}"), U("12"));
  EXPECT_EQ(counters.IntCounters[0].Value, 1);
  // Empty or overlapping delimiters find no block; equal ones do.
  EXPECT_EQ(SubstituteLabelsInMarkup("a\\65\\", 1, 1, &labels, counters, "", ""), U("aA"));
  EXPECT_EQ(SubstituteLabelsInMarkup("xaby", 1, 1, &labels, counters, "ab", "b"), U("xaby"));
  EXPECT_EQ(SubstituteLabelsInMarkup("x#1+1#", 1, 1, &labels, counters, "#", "#"), U("x2"));
}

TEST_F(SubstituteTest, LabelCounts) {
  EXPECT_EQ(ReplaceLabelCounts("(color)+(N)", &labels, false), U("3+2"));
  EXPECT_EQ(ReplaceLabelCounts("(REF)*(N)(N)", &labels, false), U("(REF)*22"));
  EXPECT_EQ(ReplaceLabelCounts("(N) {x(N)} (N)", &labels, true), U("(N) {x2} (N)"));
  EXPECT_EQ(ReplaceLabelCounts("(N)", nullptr, false), U("(N)"));
}

TEST(LabelStore, LooksUpTheFirstLabelOfANameWithoutCase) {
  TLabelStore store;
  store.AddLabel("[X]", "1");
  store.AddLabel("[Y]", "2");
  store.AddLabel("[X]", "3");
  EXPECT_EQ(store.IndexOfLabel("[x]"), 0);
  EXPECT_EQ(store.IndexOfLabel("[Y]"), 1);
  EXPECT_EQ(store.IndexOfLabel("X"), -1);
  EXPECT_EQ(store.LabelCount(), 3);
  store.Clear();
  EXPECT_EQ(store.IndexOfLabel("[X]"), -1);
}

}  // namespace
