// Sequence combining functions: call text in, text out.
#include "ValueFunctionFixture.h"

namespace {

using CombineFunctions = ValueFunctionTable;

TEST_F(CombineFunctions, ConcatAndExpand) {
  ExpectCalls({
      {"CONCAT(a,2,b,1)", "aab"},
      {"CONCAT(a,2,b)", "aab"},  // the missing last repeat is 1
      {"CONCAT(a,x)", ""},
      {"CONCAT(a,-1,b,0,c)", "c"},
      {"CONCAT(x|y,2,z,1|3)", "xxz|yyzzz"},
      {"CONCAT1(a|b,c)", "a|bc"},
      {"CONCAT1(a)", "a"},
      {"EXPAND(a|b,2)", "a|b|a|b"},
      {"EXPAND(a|b,0)", "a|b"},
      {"EXPAND(a|b,x)", "a|b"},
      {"EXPAND(a|b,1,2|3)", "a|a|b|b|b"},
      {"EXPAND(a|b,1,0|2)", "b|b"},  // no empty item in front
      {"EXPAND(a,3,1|0)", "a|a"},
  });
}

TEST_F(CombineFunctions, ConcatCountsTheSequencesAsWritten) {
  // The label holds three items, but the arguments as written hold no "|".
  deck.SetLabelValue("[L]", "p|q|r");
  ExpectCalls({{"CONCAT({L?1},2)", "pp"}});
}

TEST_F(CombineFunctions, JoinAndProduct) {
  ExpectCalls({
      {"JOIN(a|b|c,1|2)", "a1|b2|c1"},
      {"JOIN(a,1|2)", "a1|a2"},
      {"JOIN(a|b,1,x)", "a1x|b1x"},
      {"JOIN(a)", "a"},
      {"JOIN(a|b,)", "a|b"},
      {"PRODUCT(a|b,1|2|3)", "a1|a2|a3|b1|b2|b3"},
      {"PRODUCT(a|b,1|2,x|y)", "a1x|a1y|a2x|a2y|b1x|b1y|b2x|b2y"},
      {"PRODUCT(a|b)", "a|b"},
  });
}

TEST_F(CombineFunctions, LabelStringAndLabelSub) {
  ExpectCalls({
      {"LABELSTRING(a|b|c|d|e,2)", "ab|cd|e"},
      {"LABELSTRING(a|b|c|d|e)", "abcde"},
      {"LABELSTRING(a|b|c|d,2)", "ab|cd"},
      {"LABELSUB(a|b|c,\"3,1-2\")", "c|a|b"},
      {"LABELSUB(a|b|c,4-5)", "a|b"},
      {"LABELSUB(a|b|c,0)", ""},
      {"LABELSUB(a|b|c,3-1)", "c|b|a"},
  });
}

TEST_F(CombineFunctions, Schema) {
  ExpectCalls({
      {"SCHEMA(a_b_c_d|e_f,2,H,F,\"((1))+((2))\")", "Ha+bc+dF|He+fF"},
      {"SCHEMA(a_b_c_d,2,H,\"((1))((2))\",\"-((1))-\",\"+((2))+\")", "H-a-+d+cd"},
      {"SCHEMA(\"((1))\",1,H,F,\"((1))\")", "H((1))F"},  // a sub-item is not filled again
      {"SCHEMA(a_b,2,H,F,\"((3))((x))\")", "HF"},
  });
}

TEST_F(CombineFunctions, FailuresAreReported) {
  engine.SetEngineText("5");
  struct Failure {
    const char* call;
    const char* result;
  } failures[] = {
      {"SCHEMA(a,1,H,F)", ""},
      {"SCHEMA(a_b,0,H,F,\"((1))\")", ""},  // no group size
      {"SCHEMA(a,1,\"))((1))\",F,x)", ""},  // a closing pair before the opening one
      {"SCHEMA(a,1,H,F,\"((1))x))((1))\")", ""},
      {"LABELSTRING(a|b,x)", "a|bx"},
      {"EXPAND(a)", "a"},
      {"CONCAT()", ""},
      {"CONCAT(a,2000000000)", ""},
      {"CONCAT(a|b,2000000000)", ""},
      {"EXPAND(ab,2000000000)", ""},
      {"EXPAND(ab,1,2000000000)", ""},
      {"PRODUCT(AUTOLABEL(1,1000),AUTOLABEL(1,1000))", ""},
      {"LABELSUB(a|b,\"1-100000,1\")", ""},  // more positions than a range may list
  };
  for (const Failure& f : failures) ExpectFailure(f.call, f.result, "5: Wrong function <");
}

}  // namespace
