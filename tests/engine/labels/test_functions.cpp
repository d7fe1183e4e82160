#include "LabelPassFixture.h"
#include "engine/labels/u_FunctionTables.h"
#include "foundation/u_Const.h"

namespace {

using plyvane::test::U;

// Rows of the label functions these tests stand in for.
constexpr int kLength = 31;
constexpr int kJoin = 26;
constexpr int kFilter = 16;
constexpr int kCooIcon = 10;
constexpr int kRepeat = 49;

class Functions : public LabelPassFixture {
 protected:
  void SetUp() override {
    LabelPassFixture::SetUp();
    // A stand-in for LENGTH: the number of characters of its one argument,
    // or what a test asks for.
    engine.SetLabelFunction(kLength, [this](TEngine&, TLineContext&, const TFunctionArgs& args) {
      seen << args.Items[0];
      return result.isEmpty() ? QString::number(args.Items[0].size()) : result;
    });
  }
  QString Expand(const QString& text) { return engine.ExpandFunctions(deck.OwnLine(), text); }

  QString result;
  QStringList seen;
};

struct ExpandCase {
  const char* text;
  const char* expanded;
};

TEST_F(Functions, CallsAreReplacedByTheirResultsInnermostFirst) {
  const ExpandCase cases[] = {
      {"", ""},
      {"TEXT=1,LENGTH(abc)", "TEXT=1,3"},
      {"TEXT=1,length(abc),LENGTH(de)", "TEXT=1,3,2"},
      {"LENGTH(LENGTH(abcdefghij)x)", "3"},
      {"TEXT=1,xLENGTH(ab)", "TEXT=1,x2"},     // a name glued to text is still a call
      {"TEXT=1,LENGTH(\"a)b\")", "TEXT=1,3"},  // ")" inside quotes does not end the call
      {"TEXT=(1+2),LENGTH(ab)", "TEXT=(1+2),2"},
      {"TEXT=1,\"(\"LENGTH(ab)", "TEXT=1,\"(\"2"},
      {"TEXT=1,NOFUNCTION(ab)", "TEXT=1,NOFUNCTION(ab)"},  // not a label function
      {"TEXT=1,LENGTH(ab", "TEXT=1,LENGTH(ab"},            // no ")"
  };
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.text), U(c.expanded)) << c.text;
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_TRUE(engine.Valid());
}

TEST_F(Functions, AResultWithCommasStaysOneParameter) {
  result = "a,b";
  EXPECT_EQ(Expand("TEXT=1,LENGTH(x),2"), "TEXT=1,\"a,b\",2");
  result = "two words";
  EXPECT_EQ(Expand("TEXT=1,LENGTH(x)"), "TEXT=1,\"two words\"");
}

// Quotes at the start of a parameter would end it at the closing quote and
// drop the text after the call.
TEST_F(Functions, AResultThatOpensALongerParameterKeepsTheTextAfterIt) {
  const ExpandCase cases[] = {
      {"LOG=1,,LENGTH(x) cards", "LOG=1,,two words cards"},
      {"LOG=1,, LENGTH(x) cards,2", "LOG=1,, two words cards,2"},
      {"LOG=1,,LENGTH(x) LENGTH(x)", "LOG=1,,two words \"two words\""},
      {"LOG=1,,Card LENGTH(x)", "LOG=1,,Card \"two words\""},  // not at the start: quoted as before
      {"LOG=1,,LENGTH(x) ,2", "LOG=1,,\"two words\" ,2"},      // the whole parameter
  };
  result = "two words";
  for (const ExpandCase& c : cases) EXPECT_EQ(Expand(c.text), U(c.expanded)) << c.text;
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_TRUE(engine.Valid());

  // A separator in the result cannot stay unquoted there: refused aloud.
  result = "a,b";
  engine.SetEngineText("7");
  EXPECT_EQ(Expand("LOG=1,,LENGTH(x) cards"), "LOG=1,,a,b cards");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"7: Function result <a,b> holds a comma, semicolon or quote and is followed by "
                                "more text in its parameter: LENGTH(x)"}));
}

TEST_F(Functions, ArgumentsAreSubstitutedUnlessTheyWaitForTheCard) {
  deck.SetLabelValue("[C]", "red|green");
  Expand(U("LENGTH({2+3})"));
  Expand(U("LENGTH({\xC2\xA7})"));
  Expand(U("LENGTH({C?})"));
  EXPECT_EQ(seen, QStringList({"5", U("{\xC2\xA7}"), "{C?}"}));

  seen.clear();
  deck.Values().Counters.CardNumber = 2;  // during a build
  Expand(U("LENGTH({\xC2\xA7})"));
  Expand(U("LENGTH({C?})"));
  EXPECT_EQ(seen, QStringList({"2", "green"}));
}

TEST_F(Functions, WrongCountsAndUnbuiltFunctionsAreReported) {
  engine.SetEngineText("7");
  EXPECT_EQ(Expand("TEXT=1,LENGTH(a, b)"), "TEXT=1,ab");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"7: Wrong function <LENGTH(sequence)> : a, b"}));

  engine.SetValid(true);
  shown.ClearLines();
  engine.SetLabelFunction(51, nullptr);  // ROUND without its handler
  EXPECT_EQ(Expand("TEXT=1,ROUND(2.5, 1)"), "TEXT=1,2.51");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"7: Wrong function <ROUND(value{, precision, keyword})> : 2.5, 1"}));

  // Functions whose wrong counts pass silently, and one answered with commas.
  engine.SetValid(true);
  shown.ClearLines();
  EXPECT_EQ(Expand("JOIN(a)|FILTER()"), "a|");
  EXPECT_EQ(Expand("COOICON(a,b,c,d,e,f)"), ",,,");
  EXPECT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].startsWith("7: Wrong function <COOICON("));
}

TEST_F(Functions, TheTablesDescribeEveryFunction) {
  for (int row = 1; row <= kLabelFunctionCount; ++row) {
    const TLabelFunctionInfo& info = LabelFunctionInfo(row);
    EXPECT_EQ(QString(info.Name) + "(", VocabText(LabelFunctionNames[row - 1]));
    EXPECT_FALSE(FunctionSyntaxByName(info.Name).isEmpty()) << info.Name;
  }
  for (int row = 1; row <= kFrameFunctionCount; ++row) {
    EXPECT_FALSE(FunctionSyntaxByName(FrameFunctionInfo(row).Name).isEmpty()) << row;
  }
  EXPECT_TRUE(AcceptsArgCount(LabelFunctionInfo(44), 0));  // RANGEMUL: even counts
  EXPECT_FALSE(AcceptsArgCount(LabelFunctionInfo(44), 3));
  EXPECT_TRUE(AcceptsArgCount(LabelFunctionInfo(kJoin), 9));
  EXPECT_FALSE(AcceptsArgCount(LabelFunctionInfo(kFilter), 0));
  EXPECT_FALSE(AcceptsArgCount(LabelFunctionInfo(kCooIcon), 6));
  EXPECT_TRUE(AcceptsArgCount(LabelFunctionInfo(kRepeat), 2));
  const TFrameFunctionInfo& clock = FrameFunctionInfo(13);
  EXPECT_EQ(QString(clock.Name), "FRAMECLOCK");
  EXPECT_TRUE(AcceptsParamCount(clock, 9));
  EXPECT_FALSE(AcceptsParamCount(clock, 10));
  EXPECT_TRUE(AcceptsParamCount(FrameFunctionInfo(3), 40));  // FRAMELIST
  EXPECT_FALSE(AcceptsParamCount(FrameFunctionInfo(3), 0));
}

TEST_F(Functions, CallsThatKeepProducingCallsAreStopped) {
  result = "LENGTH(x)";
  EXPECT_EQ(Expand("LENGTH(x)"), "LENGTH(x)");
  EXPECT_FALSE(engine.Valid());
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log()[0].contains("Label functions keep producing calls"));
}

TEST_F(Functions, FrameFunctionsDispatchInTheirOrder) {
  QStringList calls;
  engine.SetFrameFunction(1, [&](TEngine&, TDeck&, const TFrameCall& call) {
    calls << call.BaseName + ":" + call.Params.ToQStringList().join("/");
    return QStringLiteral("0,0,1,1|1,0,1,1");
  });
  // Results with commas are quoted, so the label's value stays one parameter.
  EXPECT_EQ(engine.FrameFunctions(deck, "[grid]", "FRAMEBOX(0,0,2,1,1,1) framebox(0, 0, 2, 1, 1, 1)"),
            "\"0,0,1,1|1,0,1,1\" \"0,0,1,1|1,0,1,1\"");
  EXPECT_EQ(calls, QStringList({"grid:0/0/2/1/1/1", "grid:0/0/2/1/1/1"}));
  // A call that starts the value with a frame reference stays as written.
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "FRAMEBOX(<a>,0,2,1,1,1)"), "FRAMEBOX(<a>,0,2,1,1,1)");
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "no function"), "no function");
  EXPECT_TRUE(Log().isEmpty());

  // Wrong counts: the parameters run together.
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "FRAMEBOX(1,2)"), "12");
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "FRAMEMOSAIC(a, b, c, d)"), "abcd");
  EXPECT_EQ(Log(), QStringList({"Wrong function <FRAMEBOX(pos x, pos y, width, height, frame width, frame "
                                "height{, flags LNPCER.-_WB, zoom x, zoom y})> : FRAMEBOX(1,2)",
                                "Wrong function <FRAMEMOSAIC(folder, pox x, pos y, width, height{, page, flags HVS, "
                                "zoom})> : FRAMEMOSAIC(a, b, c, d)"}));
  EXPECT_FALSE(engine.Valid());

  // Values with masks are reported as well.
  shown.ClearLines();
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "FRAMELINE(a*)"), "a*");
  ASSERT_EQ(Log().size(), 1);
  EXPECT_TRUE(Log().first().endsWith("> : FRAMELINE(a*)")) << Log().first().toStdString();
  shown.ClearLines();
  // A "(" before the call: the call still ends at its own ")".
  EXPECT_EQ(engine.FrameFunctions(deck, "[g]", "(1) FRAMELINE(a,b)"), "(1) ab");
}

TEST_F(Functions, FrameFlagsAreChecked) {
  EXPECT_TRUE(CheckFrameFlags(engine, FrameFunctionInfo(1), "lnw"));
  EXPECT_TRUE(CheckFrameFlags(engine, FrameFunctionInfo(1), "{F}"));
  EXPECT_FALSE(CheckFrameFlags(engine, FrameFunctionInfo(1), "Q"));
  EXPECT_EQ(Log(), QStringList({"Invalid FRAMEBOX flags <Q>, only L/N/P/C/E/R/./-/_/W/B are accepted"}));
}

}  // namespace
