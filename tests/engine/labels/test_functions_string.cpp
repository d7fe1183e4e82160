// String label functions: call text in, text out.
#include "ValueFunctionFixture.h"

namespace {

using StringFunctions = ValueFunctionTable;

TEST_F(StringFunctions, CaseHtmlAndEnvironment) {
  qputenv("PLYVANE_FN_TEST", "from env");
  ExpectCalls({
      {"CASESTRING(\"hello world|BIG deal\",F)", "\"Hello World|Big Deal\""},
      {"CASESTRING(abc)", "ABC"},
      {"CASESTRING(AbC,l)", "abc"},
      {"CASESTRING(ab,x)", "AB"},
      {"CASESTRING(ab,LU)", "AB"},  // U is tested first
      {"HTMLTOANSI(&lt;b&gt;&#65;&amp;)", "<b>A&"},
      {"HTMLTOANSI(\\65\\&#66;)", "AB"},  // character codes are decoded first
      {"ENVIRONMENT( plyvane_fn_test )", "\"from env\""},
      {"ENVIRONMENT(PLYVANE_FN_NOT_SET)", ""},
  });
  qunsetenv("PLYVANE_FN_TEST");
}

TEST_F(StringFunctions, IndexAndRepeat) {
  ExpectCalls({
      {"INDEX(a,banana,2)", "4"},
      {"INDEX(a,banana,-1)", "6"},
      {"INDEX(a,banana,4)", "0"},
      {"INDEX(a,banana,0)", "2"},  // 0 counts as 1
      {"INDEX(a,banana,x)", "2"},
      {"INDEX(ana,banana,2)", "4"},  // occurrences overlap
      {"INDEX(a|n,banana|nun)", "2|1"},
      {"INDEX(a,banana|xa|y)", "2|2|0"},  // the longer sequence drives
      {"REPEAT(a|b,2|0|1)", "aa||a"},
      {"REPEAT(ab,3)", "ababab"},
      {"REPEAT(x,y)", ""},
      {"REPEAT(x,-2)", ""},
  });
}

TEST_F(StringFunctions, RepeatSubstitutesEachItemOnItsOwn) {
  deck.SetLabelValue("[N]", "3");
  ExpectCalls({{"REPEAT(a|{1+1},{N?1})", "aaa|222"}});
}

TEST_F(StringFunctions, Replace) {
  ExpectCalls({
      {"REPLACE(abcabc,a|b,x|y)", "xycxyc"},
      {"REPLACE(abc,a|x,x|y)", "ybc"},  // the second pair works on the first's result
      {"REPLACE(Abc,a,z)", "Abc"},
      {"REPLACE(Abc,a,z,I)", "zbc"},
      {"REPLACE(Abc|aB,a|b,z|y,I|C)", "zyc|zB"},    // I for the first pair only
      {"REPLACE(aa|ab|ba,a|b,x|y,S)", "xx|ay|bx"},  // one pair per item, by position
      {"REPLACE(a-b,-,\",\")", "\"a,b\""},
      {"REPLACE(a-b,-,\",\",Q)", "a,b"},
      {"REPLACE(abc,,x)", "abc"},  // nothing to look for
  });
}

TEST_F(StringFunctions, StringLabelAndStringSub) {
  ExpectCalls({
      {"STRINGLABEL(abcde,2)", "ab|cd|e"},
      {"STRINGLABEL(abc)", "a|b|c"},
      {"STRINGLABEL(abc,x)", "a|b|c"},
      {"STRINGSUB(abcdef,2,3)", "bcd"},
      {"STRINGSUB(abcdef,1+2)", "cdef"},  // the start is evaluated
      {"STRINGSUB(abcdef,{1+1},2*2)", "bcde"},
      {"STRINGSUB(abc|defg,2)", "bc|efg"},
      {"STRINGSUB(abcdef,0,2)", "ab"},
      {"STRINGSUB(abcdef,-3,2)", "ab"},
      {"STRINGSUB(abc|xyz,1|2,1)", "a|y"},
      {"STRINGSUB(abc,9,2)", ""},
      {"STRINGSUB(abc,2,0)", ""},
  });
}

// A character beyond U+FFFF (two units of the text) counts one and is never
// cut in two, whichever function counts or cuts.
TEST_F(StringFunctions, AnEmojiIsOneCharacter) {
  ExpectCalls({
      {"LENGTH(a\U0001F600b|\U0001F600\U0001F600)", "3|2"},
      {"STRINGSUB(a\U0001F600bc,2,2)", "\U0001F600b"},
      {"STRINGSUB(\U0001F600\U0001F600x,2)", "\U0001F600x"},
      {"STRINGLABEL(a\U0001F600b\U0001F600,2)", "a\U0001F600|b\U0001F600"},
      {"INDEX(b,\U0001F600\U0001F600b)", "3"},
      {"INDEX(\U0001F600,a\U0001F600b\U0001F600c,-1)", "4"},  // backwards, the pair is found as written
  });
}

TEST_F(StringFunctions, Tokenize) {
  ExpectCalls({
      {"TOKENIZE(\"a,b,c\",2,\",\")", "b"},
      {"TOKENIZE(\"a,b,c\",,\",\")", "a|b|c"},
      {"TOKENIZE(\"a,b,c\",5,\",\")", ""},
      {"TOKENIZE(\"a,b,c\",5,\",\",none)", "none"},
      {"TOKENIZE(\"a,b,c\",1|3,\",\")", "a|c"},
      {"TOKENIZE(\"a,b,c\",4|x,\",\")", "a|"},
      {"TOKENIZE(a/b/c,1+1,/)", "b"},  // a number that is an expression
      {"TOKENIZE(a/b/c,-1,/,d)", "d"},
      {"TOKENIZE(a|b,2)", "b"},
      {"TOKENIZE(,1,/,d)", ""},
      {"TOKENIZE(a\\47\\b,2,\\47\\)", "b"},  // codes decoded in every argument
      {"TOKENIZESEQ(a/b|c/d,2,/)", "b|d"},
      {"TOKENIZESEQ(a/b|c,2,/,z)", "b|z"},
      {"TOKENIZESEQ(a/b|c/d,1|2,/)", "a|d"},
      {"TOKENIZESEQ(a/b|c/d,0,/,z)", "z|z"},
      {"TOKENIZESEQ(a/b|c/d,3-2,/)", "a|c"},
  });
}

TEST_F(StringFunctions, TrimString) {
  ExpectCalls({
      {"TRIMSTRING(\" a | b \",R)", "\" a| b\""},
      {"TRIMSTRING(\" a | b \",L)", "\"a |b \""},
      {"TRIMSTRING(\" a |  b \",LR)", "a|b"},  // each item trimmed whole
      {"TRIMSTRING(\"Wood   |Stone  |Iron   \",R)", "Wood|Stone|Iron"},
      {"TRIMSTRING(\\32\\\\32\\a|\\32\\b,L)", "a|b"},
      {"TRIMSTRING(a\\32\\|b\\32\\,r)", "a|b"},
      {"TRIMSTRING(\" a \",X)", "\" a \""},
  });
}

// A linked field stands in a call as the "|" list of every card's value; each
// string function gives every card its own result at that card's place, and
// TRIMSTRING needs no flags to trim such a field.
TEST_F(StringFunctions, ALinkedFieldIsWorkedCardByCard) {
  ExpectCalls({
      {"TRIMSTRING(\" Orc | Elf|Big Troll \")", "\"Orc|Elf|Big Troll\""},
      {"TRIMSTRING(\" Orc | Elf|Big Troll \",LR)", "\"Orc|Elf|Big Troll\""},
      {"TRIMSTRING(\\32\\Orc\\32\\|Elf)", "Orc|Elf"},
      {"CASESTRING(\" Orc | Elf|Big Troll \",L)", "\" orc | elf|big troll \""},
      {"STRINGSUB(\"Orc|Elf|Big Troll\",2,2)", "rc|lf|ig"},
      {"REPLACE(\"Orc|Elf|Big Troll\",Elf,Dwarf)", "\"Orc|Dwarf|Big Troll\""},
      {"INDEX(r,\"Orc|Elf|Big Troll\")", "2|0|6"},
      {"REPEAT(\"Orc|Elf|Big Troll\",1|0|2)", "\"Orc||Big TrollBig Troll\""},
  });
}

TEST_F(StringFunctions, WrongCountsAndUnboundedRepeats) {
  engine.SetEngineText("3");
  EXPECT_EQ(Call("TRIMSTRING(a,L,R)"), "aLR");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"3: Wrong function <TRIMSTRING(string{, flags RL})> : a,L,R"}));

  ExpectFailure("REPEAT(ab,2000000000)", "", "3: Wrong function <REPEAT(\"string\", number)> : ab,2000000000");
}

}  // namespace
