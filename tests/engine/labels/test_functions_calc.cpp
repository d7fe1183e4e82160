// CALC: flags and values in, the computed text out.
#include "ValueFunctionFixture.h"

namespace {

using CalcFunction = ValueFunctionTable;

TEST_F(CalcFunction, AnglesAndNumbers) {
  ExpectCalls({
      {"CALC(P)", "3.14159265358979"},
      {"CALC(S)", ""},
      {"CALC(P,1)", ""},
      {"CALC(SC,30)", "0.50.8660254038"},  // sine then cosine, nothing between
      {"CALC(SC,60)", "0.86602540380.5"},
      {"CALC(CS,60)", "0.86602540380.5"},  // the letters' order is fixed
      {"CALC(S,30|abc|90)", "0.5|1"},
      {"CALC(T,90)", "0"},
      {"CALC(T,45)", "1"},
      {"CALC(S,{10*3})", "0.5"},
      {"CALC(R,0.5)", "30"},
      {"CALC(O,0.5)", "60"},
      {"CALC(G,1)", "45"},
      {"CALC(R,2|1)", "90"},  // no arcsine outside -1..1
      {"CALC(A,-2.5)", "2.5"},
      {"CALC(A,{1/0})", "1"},  // expressions divide by 1 for 0: never NaN
      {"CALC(M,3|x|-1)", "3"},
      {"CALC(N,3|x|-1)", "-1"},
      {"CALC(N,3|x)", "0"},
      {"CALC(M,1|5,4)", "4|5"},
      {"CALC(M,1|x|5,4|4)", "4|5"},
      {"CALC(N,1|5,4)", "1|4"},
      {"CALC(MN,1|5,4)", "4|51|4"},
  });
}

TEST_F(CalcFunction, CharactersFilesAndColours) {
  ExpectCalls({
      {"CALC(I,AB|C)", "65|66|67"},
      {"CALC(I,\xE2\x82\xAC)", "128"},       // codes of the Windows code page
      {"CALC(I,a\U0001F600b)", "97|63|98"},  // an emoji is one character the code page lacks
      {"CALC(H,65|66|x)", "A|B"},
      {"CALC(H,128)", "\xE2\x82\xAC"},
      {"CALC(H,0|256|65)", "\xEF\xBF\xBD|\xEF\xBF\xBD|A"},  // no character: the replacement character
      {"CALC(E,C:\\cards\\a.png)", "C:\\cards\\"},
      {"CALC(F,C:\\cards\\a.png)", "a.png"},
      {"CALC(F,cards/b.png)", "b.png"},
      {"CALC(D,a.txt|b,.png)", "a.png|b.png"},
      {"CALC(D,x.y/name,.txt)", "x.y/name.txt"},
      {"CALC(1,#FF8000|#00FF00)", "255|0"},
      {"CALC(2,#FF8000)", "128"},
      {"CALC(3,#FF8000)", "0"},
      {"CALC(1,#FF0000|x)", "255|"},
      {"CALC(X,#000000,#FFFFFF)", "#808080"},
      {"CALC(X,#000000|#FFFFFF,#FFFFFF)", "#808080|#FFFFFF"},
  });
}

TEST_F(CalcFunction, ShiftsCountsAndConditions) {
  deck.SetLabelValue("[V]", "1|5|3");
  ExpectCalls({
      {"CALC(J,a|b|c)", "b|c|a"},
      {"CALC(K,a|b|c)", "c|a|b"},
      {"CALC(K,a|b|c,2)", "b|c|a"},
      {"CALC(K,a|b|c,-1)", "b|c|a"},
      {"CALC(J,a|b|c,0)", "a|b|c"},
      {"CALC(J,a|b|c,1000000001)", "c|a|b"},
      {"CALC(U,banana|aaa,an)", "2|0"},
      {"CALC(U,aaaa,aa)", "2"},
      {"CALC(U,ab|cd,)", "0|0"},
      {"CALC(L,1|5|3>2)", "_FALSE_|_TRUE_|_TRUE_"},
      {"CALC(L,7>2)", ""},  // no label value in the condition
  });
}

TEST_F(CalcFunction, InvalidFlagsAreReported) {
  engine.SetEngineText("4");
  EXPECT_EQ(Call("CALC(Q,1)"), "Q1");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log(), QStringList({"4: Invalid CALC flags <Q>, only S/C/T/R/O/G/P/M/N/A/I/H/E/F/D/X/1/2/3/J/K/L/U are "
                                "accepted"}));
  engine.SetValid(true);
  shown.ClearLines();
  EXPECT_EQ(Call("CALC(Q)"), "");  // flags alone: nothing said
  EXPECT_EQ(Call("CALC(s c,30)"), "0.50.8660254038");
  EXPECT_TRUE(engine.Valid());
  EXPECT_EQ(Call("CALC(S,1,2,3)"), "S123");
  EXPECT_FALSE(engine.Valid());
  EXPECT_EQ(Log().size(), 1);
}

}  // namespace
