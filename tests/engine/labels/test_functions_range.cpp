// Range label functions: call text in, text out, and the cursors the deck
// keeps between calls.
#include "ValueFunctionFixture.h"
#include "engine/labels/u_FunctionTables.h"

namespace {

class RangeFunctions : public ValueFunctionTable {
 protected:
  void ResetCursors() {
    deck.Ranges().AutoRangeLast = 0;
    deck.Ranges().AutoRangeExpr = QStringLiteral("0");
    deck.Values().RangeSubs.Clear();
  }
  QStringList Calls(std::initializer_list<const char*> calls) {
    QStringList out;
    for (const char* c : calls) out << Call(c);
    return out;
  }
};

TEST_F(RangeFunctions, CombiningRanges) {
  ExpectCalls({
      {"RANGEADD(1-3,2-5)", "1-5"},
      {"RANGEADD(1-3,5)", "\"1-3,5\""},
      {"RANGEADD(5-3,\"1,9\")", "\"1,3-5,9\""},
      {"RANGEADD(-1)", "-1"},
      {"RANGEADD(1-6$AB>BA)", "1-6"},
      {"RANGEINT(1-5,4-8)", "\"4,5\""},
      {"RANGEINT(\"1,4,1\",1-4,\"4,1\")", "\"1,4,1\""},  // order and repeats of the first
      {"RANGEINT(1-3,5-6)", "-1"},
      {"RANGEREM(1-5,\"2,4\")", "\"1,3,5\""},
      {"RANGEREM(\"1,1,2\",1)", "1-2"},  // one occurrence per card removed
      {"RANGEREM(1-3,1-3)", ""},
      {"RANGEREP(\"1,-1,3,-1\",7-8)", "\"1,8,3,8\""},
      {"RANGEREP(\"-1,-1,-1\",-1,5)", "\"5,5,5\""},
      {"RANGEMERGE(1-3,10-11)", "\"1,10,2,11,3,10\""},
      {"RANGEMUL(1-2,2,5,1)", "\"1-2,1-2,5\""},
      {"RANGEMUL(1-2,x)", ""},
      {"RANGEMUL()", ""},
      {"RANGETRANS(1-3,10)", "11-13"},
      {"RANGETRANS(\"3,1,2\",x)", "1-3"},
      {"RANGESUB(1-10,3,2)", "3-4"},
      {"RANGESUB(1-10,8)", "8-10"},
      {"RANGESUB(1-10,11,2)", ""},
  });
}

TEST_F(RangeFunctions, CountingListingAndInserting) {
  ExpectCalls({
      {"RANGECOUNT(-1)", "0"},
      {"RANGECOUNT(\"1-3,5\")", "4"},
      {"RANGECOUNT()", "0"},
      {"RANGECOUNT(\"1-100000,-1\")", "100000"},  // as many as a deck holds
      {"RANGELABEL(1-3)", "1|2|3"},
      {"RANGELABEL(3-1)", "3|2|1"},
      {"RANGELABEL(1|2)", "\"1,2\""},
      {"RANGELABEL()", ""},
      {"RANGEINS(1-4,2,9)", "\"1,2,9,3,4,9\""},
      {"RANGEINS(1-4,2,9,1)", "\"1,2,9,3,4\""},
      {"RANGEINS(1-4,2,8-9,x,1)", "\"9,1,2,8,9,3,4,8\""},
      {"RANGEINS(1-3,1,0,,7)", "\"0,1,0,2,0,3\""},  // rotations past the length wrap
      {"RANGEINS(1-4,x,9)", ""},
  });
}

TEST_F(RangeFunctions, LabelRangeFindsTheMatchingPositions) {
  ExpectCalls({
      {"LABELRANGE(0|1|1|0|0|1)", "\"2,3,6\""},
      {"LABELRANGE(0|1|1|0|0|1,<>0)", "\"2,3,6\""},
      {"LABELRANGE(1|2|3|4|5|6|7|8|9|10,>=5)", "\"5,6,7,8,9,10\""},
      {"LABELRANGE(1|2|3,==2)", "2"},
      {"LABELRANGE(a|b,c)", "-1"},
      {"LABELRANGE(apple|Banana|cherry,@AN)", "2"},
      {"LABELRANGE(apple|Banana|cherry,#AN)", "\"1,3\""},
      {"LABELRANGE(apple|Banana|cherry,b*)", "2"},  // a mask, without regard to case
      {"LABELRANGE(b|a|c,<b)", "2"},
      {"LABELRANGE(0|1,1,10)", "12"},
      {"LABELRANGE(1.5|2.5|x,>2.0)", "\"2,3\""},  // "x" > "2.0" as text
      {"LABELRANGE(10|9|x,>5)", "\"1,2,3\""},     // "x" > "5" as text
  });
  EXPECT_TRUE(deck.LabelRangeLogText().contains("0|1|1|0|0|1 ==> 2,3,6"));
}

TEST_F(RangeFunctions, LabelRangeScansTheDeckOnceItsSizeIsKnown) {
  deck.SetBorderLimit(5);
  ExpectCalls({{"LABELRANGE(1|0)", "\"1,3,5\""}});
}

TEST_F(RangeFunctions, AutoRangeHandsOutSuccessiveSpans) {
  EXPECT_EQ(Calls({"AUTORANGE(10)", "AUTORANGE(5)", "AUTORANGE(8)"}), QStringList({"1-10", "11-15", "16-23"}));
  EXPECT_EQ(deck.Ranges().AutoRangeLast, 23);
  ResetCursors();
  EXPECT_EQ(Calls({"AUTORANGE(10)", "AUTORANGE(-5)", "AUTORANGE(8)"}), QStringList({"1-10", "1-5", "6-13"}));
  ResetCursors();
  // Without a count: the linked rows of the last validation, none in a new deck.
  EXPECT_EQ(Calls({"AUTORANGE()", "AUTORANGE( 0 )", "AUTORANGE(abc)"}), QStringList({"1-0", "0", "abc"}));
  deck.SetLinkedCount(4);
  EXPECT_EQ(Calls({"AUTORANGE()", "AUTORANGE()"}), QStringList({"1-4", "5-8"}));
  EXPECT_TRUE(engine.Valid());
  EXPECT_TRUE(Log().isEmpty());
}

TEST_F(RangeFunctions, AutoRangeCarriesABracedCountAsAnExpression) {
  // Substitution evaluates what it can, so the handler sees a braced count
  // only when the braces survived it: asked directly here.
  const TLabelFunctionInfo& autoRange = LabelFunctionInfo(2);
  ASSERT_EQ(QString(autoRange.Name), "AUTORANGE");
  auto call = [&](const char* text) {
    TFunctionArgs args;
    args.Text = text;
    args.Items.Add(text);
    return autoRange.Handler(engine, deck.OwnLine(), args);
  };
  deck.Ranges().AutoRangeLast = 3;
  EXPECT_EQ(call("{x}"), "{0+1}-{0+x}");
  EXPECT_EQ(call("{2*y}"), "{0+x+1}-{0+x+2*y}");
  EXPECT_EQ(deck.Ranges().AutoRangeExpr, "0+x+2*y");
  EXPECT_EQ(deck.Ranges().AutoRangeLast, 3);  // the numeric cursor stays
}

TEST_F(RangeFunctions, RangeSubHandsOutSuccessiveBlocks) {
  EXPECT_EQ(Calls({"RANGESUB(1-10,0,4)", "RANGESUB(1-10,0,4)", "RANGESUB(1-10,0,4)", "RANGESUB(1-10,0,4)"}),
            QStringList({"1-4", "5-8", "9-10", ""}));
  // Each range text keeps its own cursor.
  EXPECT_EQ(Calls({"RANGESUB(\"2,4,6\",0,2)", "RANGESUB(\"2,4,6\",0,2)"}), QStringList({"\"2,4\"", "6"}));
  ResetCursors();
  EXPECT_EQ(Call("RANGESUB(1-10,0,4)"), "1-4");
}

TEST_F(RangeFunctions, CountsNoDeckCanHoldAreRefused) {
  engine.SetEngineText("9");
  for (const char* call : {"AUTORANGE(2000000000)", "RANGEMUL(1-2,2000000000)", "RANGEINS(1-99999,1,1-99999)",
                           "RANGEMERGE(1-99999,1,2,3)", "RANGECOUNT(1-999999999)", "RANGECOUNT(\"1-100000,5\")",
                           "RANGESUB(1-10,0,2147483647)", "RANGESUB(1-10,0,-100001)"})
    ExpectFailure(call, "", "9: Wrong function <");
  EXPECT_EQ(deck.Ranges().AutoRangeLast, 0);
  // The blocks of one range count together: the call whose block would hand
  // out more cards than a range lists is refused, and the count does not
  // start again at the first card.
  EXPECT_EQ(Calls({"RANGESUB(1-10,0,60000)", "RANGESUB(1-10,0,4)"}), QStringList({"1-10", ""}));
  ExpectFailure("RANGESUB(1-10,0,40000)", "", "9: Wrong function <");
  EXPECT_EQ(Call("RANGESUB(1-10,0,-59996)"), "");
  EXPECT_EQ(Call("RANGESUB(1-10,0,2)"), "9-10");
}

}  // namespace
