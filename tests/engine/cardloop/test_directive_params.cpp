// The one reader of directive parameters: split, range, per-card picks and
// the moments labels are substituted, as every handler relies on them.
#include "BuildFixture.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "foundation/u_TStringListD.h"

namespace plyvane::test {
namespace {

class DirectiveParams : public BuildTest {
 protected:
  void SetUp() override {
    BuildTest::SetUp();
    deck->SetDeckSize(10);
    deck->SetCardsCount(6);
    deck->Ranges().BaseRange = 2;
    deck->Ranges().RangeOffset = 0;
    deck->SetLabelValue(QStringLiteral("[L]"), QStringLiteral("val"));
    deck->SetLabelValue(QStringLiteral("[S]"), QStringLiteral("p|q"));
    deck->SetLabelValue(QStringLiteral("[R]"), QStringLiteral("5-6"));
  }
};

TEST_F(DirectiveParams, SplitsWithTheCommaReaderOnce) {
  struct TCase {
    QString params;
    QStringList items;
  };
  const QList<TCase> cases = {
      {"1,a,b", {"1", "a", "b"}},
      // Blanks before an item are dropped, blanks after it stay.
      {" 1 , a ,b ", {"1 ", "a ", "b "}},
      // Quotes protect commas; doubled quotes stand for one.
      {"1,\"a,b\",c", {"1", "a,b", "c"}},
      {"1,\"say \"\"hi\"\"\"", {"1", "say \"hi\""}},
      // Text after a closing quote starts the next item.
      {"1,\"a\"b,c", {"1", "a", "b", "c"}},
      // Empty items are kept, a trailing comma included.
      {"1,,c", {"1", "", "c"}},
      {"1,a,", {"1", "a", ""}},
      {",", {"", ""}},
      {"", {}},
      // Group markers around an unquoted item are removed.
      {QStringLiteral("1,") + QChar(1) + "a" + QChar(2), {"1", "a"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.params.toStdString());
    TDirectiveParams p(deck->OwnLine(), c.params, 1, 0);
    p.Read();
    ASSERT_EQ(p.Count(), c.items.size());
    for (int i = 1; i <= p.Count(); ++i) EXPECT_EQ(p.Item(i), c.items[i - 1]) << i;
    // Items are numbered from 1; outside the list they are empty.
    EXPECT_FALSE(p.Has(0));
    EXPECT_TRUE(p.Item(0).isEmpty());
    EXPECT_TRUE(p.Item(p.Count() + 1).isEmpty());
    // The handlers that once split with SetCommaText see the same list.
    TStringListD comma;
    comma.SetCommaText(c.params);
    EXPECT_EQ(comma.ToQStringList(), c.items);
  }
}

TEST_F(DirectiveParams, ReadsTheRangeWithLabelsAndTheOffset) {
  struct TCase {
    int offset;
    QString params;
    int card;
    QString range;
    bool inRange;
  };
  const QList<TCase> cases = {
      {0, "2-4,x", 3, "2-4", true},
      {0, "2-4,x", 5, "2-4", false},
      {0, "«R»,x", 5, "5-6", true},
      {0, "«R»,x", 4, "5-6", false},
      {2, "1-2,x", 3, "3,4", true},
      {2, "1-2,x", 1, "3,4", false},
      // An empty range holds every card of the deck.
      {0, ",x", 7, "", true},
      {0, ",x", 11, "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.params.toStdString() + " card " + std::to_string(c.card));
    deck->Ranges().RangeOffset = c.offset;
    TDirectiveParams p(deck->OwnLine(), c.params, c.card, 0);
    EXPECT_EQ(p.Begin(false), c.inRange);
    EXPECT_EQ(p.Range(), c.range);
    EXPECT_EQ(p.InRange(), c.inRange);
    // An ignored range lets every card through.
    TDirectiveParams ignored(deck->OwnLine(), c.params, c.card, 0);
    EXPECT_TRUE(ignored.Begin(true));
    EXPECT_EQ(ignored.Range(), c.range);
  }
}

TEST_F(DirectiveParams, SetRangeTakesTheRangeAsGiven) {
  deck->Ranges().RangeOffset = 5;
  TDirectiveParams p(deck->OwnLine(), "1,a|b", 2, 0);
  p.Read();
  EXPECT_EQ(p.Range(), "6");
  p.SetRange("1-2");
  EXPECT_EQ(p.Range(), "1-2");
  EXPECT_TRUE(p.InRange());
  EXPECT_EQ(p.Pick(2), "b");
  p.SetRange(deck->OwnLine().ApplyRangeOffset("1-2"));
  EXPECT_EQ(p.Range(), "6,7");
  EXPECT_FALSE(p.InRange());
}

TEST_F(DirectiveParams, LinesWithoutARangeCountOverTheWholeDeck) {
  deck->Ranges().RangeOffset = 3;
  // Item 1 is an ordinary item: neither labels nor the offset touch it.
  TDirectiveParams p(deck->OwnLine(), "{«R»},a|b|c", 5, 0);
  p.ReadWholeDeck();
  EXPECT_EQ(p.Range(), "1-6");
  EXPECT_EQ(p.Item(1), "{«R»}");
  EXPECT_EQ(p.Pick(2), "b");
}

TEST_F(DirectiveParams, BeginDrawingMarksTheLayerOnlyInRange) {
  engine.Style().SetLayerUsed(false);
  TDirectiveParams outside(deck->OwnLine(), "2,x", 1, 0);
  EXPECT_FALSE(outside.BeginDrawing(false, engine.Style()));
  EXPECT_FALSE(engine.Style().Layer.LayerUsed);
  TDirectiveParams inside(deck->OwnLine(), "1,x", 1, 0);
  EXPECT_TRUE(inside.BeginDrawing(false, engine.Style()));
  EXPECT_TRUE(engine.Style().Layer.LayerUsed);
}

TEST_F(DirectiveParams, PicksBySequencePositionOrByCardNumber) {
  deck->Lines.Clear();
  deck->Lines.Add("LINE=3-5,a|b|c");
  deck->Lines.Add("LINE=3-5,a|b|c,LABELRANGE(x)");
  struct TCase {
    int baseRange;
    int lineIndex;
    int card;
    QString picked;
  };
  const QList<TCase> cases = {
      // BASERANGE OFF: the card's place in the range.
      {2, 0, 3, "a"},
      {2, 0, 4, "b"},
      {2, 1, 5, "c"},
      // BASERANGE ON: the card's number.
      {1, 0, 3, "c"},
      {1, 0, 4, "a"},
      // Neither: by number only on a line that uses LABELRANGE.
      {0, 0, 4, "b"},
      {0, 1, 4, "a"},
      // A handler without a line counts by number only under BASERANGE ON.
      {0, TDirectiveParams::kNoLine, 4, "b"},
      {1, TDirectiveParams::kNoLine, 4, "a"},
      {2, TDirectiveParams::kNoLine, 4, "b"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.baseRange) + " line " + std::to_string(c.lineIndex) + " card " +
                 std::to_string(c.card));
    deck->Ranges().BaseRange = c.baseRange;
    TDirectiveParams p(deck->OwnLine(), "3-5,a|b|c,plain", c.card, c.lineIndex);
    ASSERT_TRUE(p.Begin(false));
    EXPECT_EQ(p.Pick(2), c.picked);
    EXPECT_EQ(p.PickText("a|b|c"), c.picked);
    // Without "|" the text is taken as it stands.
    EXPECT_EQ(p.Pick(3), "plain");
  }
}

TEST_F(DirectiveParams, SubstitutesAtTheMomentEachHandlerAsksFor) {
  struct TCase {
    QString item;
    QString block;            // PickSubstituted: one braced block
    QString braced;           // PickSubstitutedIfBraced: "{" and "}"
    QString openBrace;        // PickSubstitutedIfOpenBrace: "{" alone will do
    QString substitutedPick;  // substituted when braced, then picked
    QString itemOpenBrace;    // ItemSubstitutedIfOpenBrace: "{", never picked
  };
  // Card 4 of the range 3-5, counted by place: the second item of a sequence.
  const QList<TCase> cases = {
      {"{1+2}", "3", "3", "3", "3", "3"},
      {"a{1+2}", "a{1+2}", "a3", "a3", "a3", "a3"},
      {"«L»{", "«L»{", "«L»{", "val{", "«L»{", "val{"},
      {"«L»", "«L»", "«L»", "«L»", "«L»", "«L»"},
      // A label that holds a sequence is picked only when substituted first.
      {"{0}«S»", "{0}«S»", "0p|q", "0p|q", "q", "0p|q"},
      {"x|{1+2}", "3", "3", "3", "3", "x|3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item.toStdString());
    TDirectiveParams p(deck->OwnLine(), "3-5,\"" + c.item + "\"", 4, 0);
    ASSERT_TRUE(p.Begin(false));
    EXPECT_EQ(p.PickSubstituted(2), c.block);
    EXPECT_EQ(p.PickSubstitutedIfBraced(2), c.braced);
    EXPECT_EQ(p.PickSubstitutedIfOpenBrace(2), c.openBrace);
    EXPECT_EQ(p.SubstitutedPick(2), c.substitutedPick);
    EXPECT_EQ(p.ItemSubstitutedIfOpenBrace(2), c.itemOpenBrace);
    // None of them writes the item back.
    EXPECT_EQ(p.Item(2), c.item);
  }
}

TEST_F(DirectiveParams, WritesSubstitutedItemsBack) {
  TDirectiveParams p(deck->OwnLine(), "1,{1+2},a{1},{2},«L»{,x", 1, 0);
  ASSERT_TRUE(p.Begin(false));
  p.SubstituteIfBlock(3);
  EXPECT_EQ(p.Item(3), "a{1}");
  p.SubstituteIfBraced(2, 8);
  const QStringList expected = {"1", "3", "a1", "2", "«L»{", "x"};
  EXPECT_EQ(p.Count(), expected.size());
  for (int i = 1; i <= p.Count(); ++i) EXPECT_EQ(p.Item(i), expected[i - 1]) << i;
  // Items past the end are neither read nor made.
  p.SetItem(9, "y");
  EXPECT_EQ(p.Count(), expected.size());
  p.SetItem(6, "{4}");
  p.SubstituteIfBlock(6);
  EXPECT_EQ(p.Item(6), "4");
}

TEST_F(DirectiveParams, FallsBackOnAbsentOrBlankItems) {
  TDirectiveParams p(deck->OwnLine(), "1-2,a|  ,,7", 2, 0);
  ASSERT_TRUE(p.Begin(false));
  EXPECT_EQ(p.PickOr(2, "z"), "z");  // the picked item is blank
  EXPECT_EQ(p.PickOr(3, "z"), "z");
  EXPECT_EQ(p.PickOr(4, "z"), "7");
  EXPECT_EQ(p.PickOr(5, "z"), "z");
  EXPECT_TRUE(p.Has(3));
  EXPECT_FALSE(p.Given(3));
  EXPECT_TRUE(p.Given(4));
  EXPECT_FALSE(p.Given(5));
  EXPECT_DOUBLE_EQ(p.Evaluate(4), 7);
}

}  // namespace
}  // namespace plyvane::test
