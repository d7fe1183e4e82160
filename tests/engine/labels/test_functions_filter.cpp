// FILTER and JOINIF: call text in, text out.
#include "ValueFunctionFixture.h"

namespace {

using FilterFunctions = ValueFunctionTable;

TEST_F(FilterFunctions, HeaderRulesRewriteTheTestedText) {
  ExpectCalls({
      {"FILTER(000|001|010|011|100|101|110|111,0*)", "000|001|010|011"},
      {"FILTER(>000|001|010|011|100|101|110|111,011)", "011|101|110"},
      {"FILTER(\u00A7>000|001|010|011|100|101|110|111,011)", "011|011|011"},
      {"FILTER(<ab|ba|ca,ba)", "ab|ba"},
      {"FILTER(+123|45|9,9)", "45|9"},
      {"FILTER(\u00A7++1234)", "46"},
      {"FILTER($aabc|abcd|aaab,2,3)", "aabc|aaab"},
      {"FILTER(\u00A7$$aabbaa|abcdef)", "2|1"},  // chunks of two: aa twice
      {"FILTER(&a|b|c,2)", "b"},
      {"FILTER(\u00A3\u00A31235|2468,3)", ""},  // chunks 12 and 35 do not follow
      {"FILTER(\u00A31235|2468,3)", "1235"},
      {"FILTER(\u00A39TJQ\u00B0A23456789TJQK,1)", "9TJQ"},  // 9 is followed by A in the order, not T
      {"FILTER(\u00A3KA23\u00B0A23456789TJQK,2)", "KA23"},
      {"FILTER(\u00A3TQK|JKQ\u00B0A23456789TJQK,3)", "JKQ"},  // T is last: nothing follows it,
  });
}

TEST_F(FilterFunctions, RulesThatCompareWithTheElementsAlreadyKept) {
  ExpectCalls({
      // "=": positions equal to a kept element; the first element meets none.
      {"FILTER(=abc|abd|xyz|axc,0,1)", "abc|xyz"},
      // "^": occurrences of the chunks in a kept element, any case.
      {"FILTER(^ab|BA|cd|ca,0)", "ab|cd"},
      // "~": the most any distinct chunk occurs over all kept elements.
      {"FILTER(~ab|cb|cd|ef,0)", "ab|cd|ef"},
      // "?": distinct chunks.
      {"FILTER(?aab|abc|aaa,2)", "aab"},
      // "!": the distance between the first two occurrences of the text.
      {"FILTER(xaxbx|xxa|ab!x,2)", "xaxbx"},
      {"FILTER(xaxbx|xxa|ab!x,0)", "ab"},
  });
}

TEST_F(FilterFunctions, OptionMarksAndFilters) {
  ExpectCalls({
      {"FILTER(_1|2|13,1*)", "1||13"},
      {"FILTER(a_b|c_d,ab)", "ab|"},  // "_" leaves the elements and keeps empty items
      {"FILTER(1|2|13,\u00AC1*)", "2"},
      {"FILTER(\u00AC1|2|13,1*)", "2"},
      {"FILTER(x1|x2|x3|x4|y1,1-3FOR=x-)", "x1|x2|x3"},
      {"FILTER(x|x1|y,3-1FOR=x-)", "x"},
      {"FILTER(a1|b2|c3,(ab)?)", "a1|b2"},  // parentheses write a set
      {"FILTER(a1|b2|c3,(!ab)?)", "c3"},
      {"FILTER(A1|b2,a*)", "A1"},  // letters match in any case
      {"FILTER(\u00A7?abc|aba,MASK=101)", "2|1"},
      {"FILTER(\u00A7abc|aba,MASK=101)", "ac|aa"},
      {"FILTER(\u00A7abc|def|ghi%a1d2g3)", "1bc|2ef|3hi"},
      {"FILTER(\u00A7\u00E7abc|def%%abx\u00A2de\u00A2\u00A2)", "xc|f"},
      {"FILTER(\u00A7abc|def%%abx\u00A2de\u00A2\u00A2)", "xc|0f"},  // padded to the longest
      {"FILTER(\u00A7+12|3456@1)", "|1"},
      {"FILTER(\u00A7+12|3456#1)", "03|8"},
      {"FILTER(a|b,zzz)", ""},
      {"FILTER()", ""},
  });
}

TEST_F(FilterFunctions, ArrangementsOfTheChunks) {
  ExpectCalls({
      {"FILTER(\u00A7.ab)", "ab|ba"},
      {"FILTER(\u00A7\u00AA.ab)", "abba"},
      {"FILTER(\u00A7:\u00B9abc)", "a|b|c"},
      {"FILTER(\u00A7:\u00B9\u00B9abc)", "ab|ac|bc"},
      {"FILTER(\u00A7..abcd)", "abcd|cdab"},
      {"FILTER(\u00A7:\u00B9ab|cd,c*)", "c|d"},
  });
}

TEST_F(FilterFunctions, TooManyArrangementsAreRefused) {
  engine.SetEngineText("3");
  ExpectFailure("FILTER(\u00A7.abcdefghijkl)", "", "3: Wrong function <FILTER(");
}

TEST_F(FilterFunctions, JoinIfComparesNumbersAndTexts) {
  ExpectCalls({
      {"JOINIF(A|B|C,1|2|3,<=,2,D|E|F,X)", "AD|BE|CX"},
      {"JOINIF(A|B|C,1|2|3,<=,2,D|E|F,X,N)", "AD|BE"},
      {"JOINIF(A|B,5,>,1|7,x|y,-|+,M)", "Ax+|Bx+"},
      {"JOINIF(A|B,5,>,1|7,x|y,,MN)", "Ax|Bx"},
      {"JOINIF(A|B,0,>,1|7,x|y,,MN)", ""},
      {"JOINIF(cat|dog,cat|dog,=,c*,Y,Z)", "catY|dogZ"},
      {"JOINIF(cat|dog,cat|dog,@,AT,Y,Z)", "catY|dogZ"},
      {"JOINIF(cat|dog,cat|dog,#,AT,Y,Z)", "catZ|dogY"},
      {"JOINIF(A,1|2|3,>,1,T,F)", "AF|AT|AT"},
      {"JOINIF(A,2.5,=,2,T,F)", "AF"},  // whole numbers need two whole numbers
      {"JOINIF(A,2.5,>,2.25,T,F)", "AT"},
      {"JOINIF(A,x,<,2.5,T,F)", "AF"},
      {"JOINIF(A|B|C|D|E|F,3,=|==|<>|>=|<|?,3,T,F)", "AT|BT|CF|DT|EF|FT"},
      {"JOINIF(A|B|C|D,b,>|<|>=|<=,B,T,F)", "AT|BF|CT|DF"},  // codes: b is above B
      {"JOINIF(A|B,cat,<>,c?t|d*,T,F)", "AF|BT"},
      {"JOINIF(A,,=,,T)", "AT"},
  });
}

TEST_F(FilterFunctions, JoinIfWithAWrongCountIsReported) {
  engine.SetEngineText("4");
  ExpectFailure("JOINIF(a,b,c,d)", "abcd", "4: Wrong function <JOINIF(");
}

}  // namespace
