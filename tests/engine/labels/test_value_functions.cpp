// Every function of the string, range, CALC, sequence and combining families
// has its handler: a well-formed call of one never reports "Wrong function".
#include "ValueFunctionFixture.h"
#include "engine/labels/u_FunctionTables.h"

namespace {

TEST(ValueFunctionHandlers, EveryBuiltFamilyIsRegistered) {
  const QStringList built = {"AUTOLABEL",   "AUTORANGE",   "CALC",       "CASESTRING",  "COLRGB",      "CONCAT",
                             "CONCAT1",     "ENVIRONMENT", "EVAL",       "EXPAND",      "GRADIENTSEQ", "GROUP",
                             "HTMLTOANSI",  "INDEX",       "JOIN",       "LABELRANGE",  "LABELSTRING", "LABELSUB",
                             "LENGTH",      "LOOKUP",      "PRODUCT",    "RANGEADD",    "RANGECOUNT",  "RANGEINS",
                             "RANGEINT",    "RANGELABEL",  "RANGEMERGE", "RANGEMUL",    "RANGEREM",    "RANGEREP",
                             "RANGESUB",    "RANGETRANS",  "REPEAT",     "REPLACE",     "ROUND",       "SCHEMA",
                             "STRINGLABEL", "STRINGSUB",   "TOKENIZE",   "TOKENIZESEQ", "TRANSLATE",   "TRIMSTRING"};
  QStringList found;
  for (int row = 1; row <= kLabelFunctionCount; ++row) {
    const TLabelFunctionInfo& info = LabelFunctionInfo(row);
    if (built.contains(QLatin1String(info.Name))) {
      EXPECT_TRUE(bool(info.Handler)) << info.Name;
      found << info.Name;
    }
  }
  EXPECT_EQ(found.size(), built.size());
}

}  // namespace

namespace {

using ValueFunctionBounds = ValueFunctionTable;

// Counts, repeats and pairings that would make a result of any size are
// refused with the wrong-function message of the outer call and give
// nothing. The long texts come from inner calls.
TEST_F(ValueFunctionBounds, ResultsThatWouldGrowWithoutEndAreRefused) {
  engine.SetEngineText("6");
  struct Case {
    const char* call;
    const char* function;
  } cases[] = {
      {"REPLACE(REPEAT(a,100000),a,REPEAT(b,100))", "REPLACE"},
      {"REPLACE(REPEAT(a,100000),a,REPEAT(b,100),S)", "REPLACE"},
      {"TOKENIZE(REPEAT(a,100000),EXPAND(1,20))", "TOKENIZE"},
      {"TOKENIZESEQ(EXPAND(x,20000),2,/,REPEAT(d,100))", "TOKENIZESEQ"},
      {"LABELSUB(REPEAT(a,100000),1-20)", "LABELSUB"},
      {"TRANSLATE(EXPAND(x,20),X,REPEAT(v,100000))", "TRANSLATE"},
      {"CALC(D,REPEAT(a,100000),EXPAND(.x,20))", "CALC"},
      {"SCHEMA(a_b,1,H,F,REPEAT(b,600000))", "SCHEMA"},
      {"GRADIENTSEQ(CONCAT1(#000000#FFFFFF,REPEAT(t,1000)),2000)", "GRADIENTSEQ"},
      {"JOIN(REPEAT(a,100000),EXPAND(b,20))", "JOIN"},
  };
  for (const Case& c : cases) ExpectFailure(c.call, "", QStringLiteral("6: Wrong function <") + c.function + "(");
  // Within the bounds the same calls work.
  engine.SetValid(true);
  EXPECT_EQ(engine.ExpandFunctions(deck.OwnLine(), "LENGTH(REPLACE(REPEAT(a,1000),a,REPEAT(b,100)))"), "100000");
  EXPECT_TRUE(engine.Valid());
}

}  // namespace
