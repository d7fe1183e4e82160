// Sequence label functions: call text in, text out.
#include "ValueFunctionFixture.h"

namespace {

using SequenceFunctions = ValueFunctionTable;

// The arguments are first, last, step, separator and width. The last value is included when the
// step lands on it, and a step leading away from it gives an empty result, as 5 to 1 does by the
// default step of 1. Zeros are padded on the left of the whole text, sign included: -5 at width 3
// gives 0-5.
TEST_F(SequenceFunctions, AutoLabel) {
  ExpectCalls({
      {"AUTOLABEL(1,5)", "1|2|3|4|5"},
      {"AUTOLABEL(1,10,3)", "1|4|7|10"},
      {"AUTOLABEL(5,1,-2)", "5|3|1"},
      {"AUTOLABEL(5,1)", ""},
      {"AUTOLABEL(1,3,1,-,2)", "01-02-03"},
      {"AUTOLABEL(1,3,0)", "1|2|3"},  // a step of 0 counts by 1
      {"AUTOLABEL(7,7,1,\"\",3)", "007"},
      {"AUTOLABEL(-5,-5,1,|,3)", "0-5"},
      {"AUTOLABEL(x,y)", "1"},
      {"AUTOLABEL(2147483646,2147483647)", "2147483646|2147483647"},  // no overflow past the end
  });
}

// Without a direction a tie goes to the even digit, so 2.5 gives 2 and 3.5 gives 4. DOWN goes
// towards minus infinity, which takes -1.25 to -1.3.
TEST_F(SequenceFunctions, EvalAndRound) {
  ExpectCalls({
      {"EVAL({1+1}|{2*3})", "2|6"},
      {"EVAL(\\123\\1+2\\125\\|x)", "3|x"},  // a pass that makes a new expression is followed by another
      {"EVAL({1+)", "{1+"},
      {"ROUND(2.5)", "2"},
      {"ROUND(3.5)", "4"},
      {"ROUND(1.5|2.5|abc)", "2|2|0"},
      {"ROUND(1234,-2)", "1200"},
      {"ROUND(1.25,1,UP)", "1.3"},
      {"ROUND(-1.25,1,DOWN)", "-1.3"},
      {"ROUND(1.25,1,X)", "1.2"},
      {"ROUND(2*3.75,1)", "7.5"},
      {"ROUND(1.5,400)", "1.5"},  // places beyond a double's change nothing
      {"ROUND(5,-400)", "0"},
  });
}

// LOOKUP gives the first match counted from 1, ignoring case, and 0 for none. TRANSLATE reuses a
// shorter result list from its start, so c at position 3 takes "one" again, and an item not found
// becomes empty. GROUP puts numbers in order before text and keeps the first spelling of equal
// items, 7 and 07 being equal.
TEST_F(SequenceFunctions, LengthLookupTranslateGroup) {
  ExpectCalls({
      {"LENGTH(abc||de)", "3|0|2"},
      {"LENGTH(abcd)", "4"},
      {"LOOKUP(b|z|A,a|B|b)", "2|0|1"},
      {"TRANSLATE(x|y|q,X|Y,1)", "1|1|"},
      {"TRANSLATE(a|b|c,A|B|C,\"one|two\")", "one|two|one"},
      {"GROUP(10|9|a|9|B|b)", "9|10|a|B"},
      {"GROUP(10|9|a|9|B|b,count)", "2|1|1|2"},
      {"GROUP(7|07|x)", "7|x"},
      {"GROUP(07|7,COUNT)", "2"},
      {"GROUP(123456789|2)", "2|123456789"},
  });
}

// Components are held to 0 to 255. Three colours make two stretches, and the pieces are listed
// from the last stretch back to the first; the third argument picks one by its place in that list.
TEST_F(SequenceFunctions, Colours) {
  ExpectCalls({
      {"COLRGB(255,128.5,300)", "#FF80FF"},
      {"COLRGB(-5,0,0)", "#000000"},
      {"COLRGB(100+28,0,2*8)", "#800010"},  // each component is an expression
      {"GRADIENTSEQ(#FF0000#00FF00#0000FF,2)", "#00FF00#0000FF|#FF0000#00FF00"},
      {"GRADIENTSEQ(#FF0000#00FF00#0000FF@90,2,1)", "#00FF00#0000FF@90"},  // every piece keeps the options
      {"GRADIENTSEQ(#FF0000#00FF00#0000FF,2,2)", "#FF0000#00FF00"},
      {"GRADIENTSEQ(#FF0000#00FF00#0000FF,2,3)", ""},
      {"GRADIENTSEQ(#000000#FFFFFF,2)", "#808080#FFFFFF|#000000#808080"},
      {"GRADIENTSEQ(#FF0000,2)", ""},
      {"GRADIENTSEQ(#FF0000#0000FF,1)", ""},
  });
}

// Arguments of the wrong kind come back joined without their commas, while counts too large give
// an empty text.
TEST_F(SequenceFunctions, FailuresAreReported) {
  engine.SetEngineText("2");
  struct Failure {
    const char* call;
    const char* result;
    const char* message;
  } failures[] = {
      {"GROUP(a,TOTAL)", "aTOTAL", "2: Invalid parameter <TOTAL>, only COUNT (or none) are accepted"},
      {"COLRGB(x,0,0)", "x00", "2: Wrong function <COLRGB(red, green, blue)> : x,0,0"},
      {"GRADIENTSEQ(#000000#FFFFFF,x)", "#000000#FFFFFFx", "2: Wrong function <"},
      {"GRADIENTSEQ(#000000#FFFFFF,2000000000)", "", "2: Wrong function <"},
      // An opacity (eight digits) no piece could keep.
      {"GRADIENTSEQ(#FF0000#00FF00#0000FF90,2,1)", "#FF0000#00FF00#0000FF9021", "2: Wrong function <GRADIENTSEQ("},
      {"AUTOLABEL(1,2000000000)", "", "2: Wrong function <AUTOLABEL("},
      {"AUTOLABEL(1,3,1,|,2000000000)", "", "2: Wrong function <AUTOLABEL("},
  };
  for (const Failure& f : failures) ExpectFailure(f.call, f.result, f.message);
}

}  // namespace
