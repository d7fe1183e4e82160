// COUNTER, DICE, TAG, TAGF, TAGS and the virtual table's DECK, DRAW, TABLE
// and TOKEN: what they report and what they hand to the table.
#include "ChecksFixture.h"
#include "playtest/model/u_TTableModel.h"

using plyvane::test::ChecksTest;

namespace {

// The table belongs to the program and not to the deck under test, so whatever one test leaves in
// it would reach the next. The options are therefore copied before each test and put back after
// it, and the three record lists are emptied.
class PlaytestChecks : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    saved = table().Options;
    // A table on show takes no changes from validation, so the tests that expect records need it
    // hidden first.
    table().Shown = false;
  }
  void TearDown() override {
    table().Options = saved;
    table().Shown = false;
    table().ClearDeckInfos();
    table().ClearTokenInfos();
    table().ClearDrawInfos();
    ChecksTest::TearDown();
  }
  // Static, so that the deck checks below can call it from lambdas that capture nothing.
  static TTableModel& table() { return ProgramTable(); }
  TTableOptions saved;
};

}  // namespace

// COUNTER accepts several letters at once, as in AB, while DICE wants a single one; lower case is
// fine, as b shows. The highest card of the range becomes the deck size, so 1-3 gives 3.
TEST_F(PlaytestChecks, CountersAndDiceNameTheirCountersAndExpressions) {
  // Starts with the ">" that closes the quoted counter, so "<AB" plus this text makes the full
  // message.
  const QString counters = QStringLiteral(">, valid counters are ABCDEFGHIJ");
  RunCases({
      {{"COUNTER=1-3,AB,5"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 3); }},
      {{"DICE=1,AB,1-6"}, {"1: Invalid counter <AB" + counters}},
      {{"COUNTER=1,K,1"}, {"1: Invalid counter <K" + counters}},
      {{"COUNTER=1,A"}, {WrongDirective("COUNTER", "COUNTER=1,A")}},
      {{"COUNTER=1,A,x,1,y"}, {"1: Invalid expression <x>", "1: Invalid expression <y>"}},
      // With three parameters only the range and the counter are looked at.
      {{"DICE=1-2,b,anything"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 2); }},
      {{"DICE=1,A,1-6,x"}, {"1: Invalid expression <x>"}},
      {{"DICE=1,A,1-6,{1},+|#"}, {}},
      {{"DICE=1,A,1-6,{1},+Q"}, {"1: Invalid DICE flags <+Q>, only +/*/-/#/\u00A3/^ are accepted"}},
      {{"DICE=1,A,1-6,{1},+,,{2},x"}, {"1: Invalid expression <x>"}},
  });
}

// The four lines of the first case form one deck and give no message. Of the three TAGF lines only
// power,1,2 leaves a filter, because x and y are no numbers. The tag name is stored in upper case.
TEST_F(PlaytestChecks, TagFiltersAndSchemasAreStoredOnTheDeck) {
  RunCases({
      {{"TAGF=power,1,2", "TAGF=power,1,x", "TAGF=power,y,2", "TAGS=sum,5"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.TagFilters.Count(), 1);  // a card or value that is no number stores nothing
         EXPECT_EQ(d.TagFilters[0], "POWER");
         ASSERT_EQ(d.TagRuleCount(), 1);
         EXPECT_EQ(d.TagSchemaPart(0, 3), "5");  // the schema name defaults to the schema
       }},
      {{"TAGF=power,1"}, {WrongDirective("TAGF", "TAGF=power,1")}},
      {{"TAG=1-4,power"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 4); }},
  });
}

// Sequences are paired item by item: 1|2 with a|b gives deck a with card 1 and deck b with card 2.
// A parameter with one item serves all the decks, as the colour and height do here.
TEST_F(PlaytestChecks, DeckLinesRegisterOneRecordPerSequenceItem) {
  RunCases({
      {{"DECK=1|2,a|b,#FF0000,50%"},
       {},
       [](const TDeck&) {
         const QList<TDeckInfo>& infos = table().DeckInfos;
         // ASSERT leaves the lambda when the count is wrong, so the lines below do not index past
         // the end of the list.
         ASSERT_EQ(infos.size(), 2);
         EXPECT_EQ(infos[0].Range, "1");
         EXPECT_EQ(infos[1].Range, "2");
         EXPECT_EQ(infos[1].Name, "b");
         EXPECT_EQ(infos[0].Color, RGBColor(255, 0, 0));
         // The number and its percent sign are stored apart: 50% becomes 50 here and true in
         // HeightPct.
         EXPECT_EQ(infos[0].Height, 50);
         EXPECT_TRUE(infos[0].HeightPct);
         // The line ends before the position, which is recorded as not given; a plain 0 would be a
         // real place on the table.
         EXPECT_EQ(infos[0].PosX, kTableNotGiven);
         EXPECT_TRUE(infos[0].Shuffle);
         EXPECT_EQ(infos[0].ChromaMode, kChromaNone);
       }},
      {{"DECK=1-10,a|b,#0000FF,200"},
       {},
       [](const TDeck&) {
         ASSERT_EQ(table().DeckInfos.size(), 2);
         EXPECT_EQ(table().DeckInfos[1].Range, "1-10");  // one range serves both
       }},
      {{"DECK=1-9,a,#000000,200,nue,11,50%,20,,,draw->frameX,TOPRIGHT"},
       {},
       [](const TDeck&) {
         ASSERT_EQ(table().DeckInfos.size(), 1);
         const TDeckInfo& d = table().DeckInfos[0];
         // The flags were written "nue" in lower case: N switches shuffling off, U turns the deck
         // face up and E sets Eliminate.
         EXPECT_FALSE(d.Shuffle);
         EXPECT_TRUE(d.FaceUp);
         EXPECT_TRUE(d.Eliminate);
         // A single number as deck back goes to BackCard and leaves BackRange empty. A range such
         // as 20-29 in the next case does the reverse, with -1 marking that there is no single
         // card.
         EXPECT_EQ(d.BackCard, 11);
         EXPECT_TRUE(d.BackRange.isEmpty());
         EXPECT_EQ(d.PosX, 50);
         EXPECT_TRUE(d.PosXPct);
         EXPECT_EQ(d.PosY, 20);
         EXPECT_EQ(d.Rules, "DRAW->FRAMEX");
         // The last parameter is either a corner name, which sets only the mode, or a colour,
         // which sets kChromaColor and ChromaColor together.
         EXPECT_EQ(d.ChromaMode, kChromaTopRight);
       }},
      {{"DECK=1-9,a,#000000,200,,20-29,,,,,,#00FF00"},
       {},
       [](const TDeck&) {
         const TDeckInfo& d = table().DeckInfos[0];
         EXPECT_EQ(d.BackCard, -1);
         EXPECT_EQ(d.BackRange, "20-29");
         EXPECT_EQ(d.ChromaMode, kChromaColor);
         EXPECT_EQ(d.ChromaColor, RGBColor(0, 255, 0));
       }},
      {{"DECK=1,a,#000000,200,,,7"}, {WrongDirective("DECK", "DECK=1,a,#000000,200,,,7")}},
      // Positions left empty are not given.
      {{"DECK=1,a,#000000,200,,,,,PILE"},
       {},
       [](const TDeck&) {
         // The seventh and eighth parameters are the position and come as a pair. The case above
         // stops after the seventh and is refused, while here both are present but empty, which is
         // allowed.
         ASSERT_EQ(table().DeckInfos.size(), 1);
         EXPECT_EQ(table().DeckInfos[0].PosX, kTableNotGiven);
         EXPECT_EQ(table().DeckInfos[0].StartFrames, "PILE");
       }},
      {{"DECK=1,a,#000000,200,,,x,"}, {"1: Invalid expression <x>"}},
      {{"DECK=1-x,a,#00000K,x,Q,what?"},
       {"1: Wrong range <1-x>", "1: Invalid color <#00000K>", "1: Invalid expression <x>",
        "1: Invalid DECK flags <Q>, only R/N/D/U/E are accepted", "1: Invalid card for deck back <what?>"},
       [](const TDeck&) { EXPECT_TRUE(table().DeckInfos.isEmpty()); }},
  });
}

// A token line with an error registers nothing, as with DECK. The quotes around the rules, map and
// rotation are taken off before storing, so "0102" keeps its leading zero as text.
TEST_F(PlaytestChecks, TokenLinesRegisterWithTheirDefaults) {
  RunCases({
      {{"TOKEN={1d6},10%,40,,,2,,,a.png|b.png,,,\"max1->block\",,LS,\"0102\",\"13\""},
       {},
       [](const TDeck&) {
         ASSERT_EQ(table().TokenInfos.size(), 1);
         const TTokenInfo& t = table().TokenInfos[0];
         EXPECT_EQ(t.FontColor, clBlack);  // an empty text colour is black
         EXPECT_EQ(t.BackColor, clWhite);
         EXPECT_EQ(t.Width, 10);
         EXPECT_TRUE(t.WidthPct);
         EXPECT_EQ(t.Height, 40);
         // The number of copies is kept in one record; it does not make two.
         EXPECT_EQ(t.Number, 2);
         // Unlike the names of DECK, this sequence is not split into records: the one token keeps
         // both pictures.
         EXPECT_EQ(t.Sequence, "a.png|b.png");
         EXPECT_EQ(t.Rules, "MAX1->BLOCK");
         // The flags LS set NoWheel and Steps60, and the absent F leaves Front off.
         EXPECT_TRUE(t.NoWheel);
         EXPECT_TRUE(t.Steps60);
         EXPECT_FALSE(t.Front);
         EXPECT_EQ(t.Map, "0102");
         EXPECT_EQ(t.Rotation, "13");
       }},
      // A number that is no integer registers nothing and says nothing.
      {{"TOKEN=1,40,40,#000000,#FFFFFF,two"}, {}, [](const TDeck&) { EXPECT_TRUE(table().TokenInfos.isEmpty()); }},
      {{"TOKEN=1,40,40,#000000,#FFFFFF,1,x"}, {WrongDirective("TOKEN", "TOKEN=1,40,40,#000000,#FFFFFF,1,x")}},
      {{"TOKEN=1,x,40,#00000K,#FFFFFF,1,,,,,,,,Q"},
       {"1: Invalid expression <x>", "1: Invalid color <#00000K>",
        "1: Invalid TOKEN flags <Q>, only F/B/L/S are accepted"},
       [](const TDeck&) { EXPECT_TRUE(table().TokenInfos.isEmpty()); }},
  });
}

// Every deck, card and token on the table gets a picture of its size: a size
// past the bound, in pixels or in percent of the view, is refused on its line
// and registers nothing; the bound itself passes.
TEST_F(PlaytestChecks, TableObjectSizesPastTheBoundAreRefused) {
  // Begins with the ">" that closes the quoted size, which the message repeats as written in the
  // line.
  const QString past = QStringLiteral("> is too large, at most 4096 pixels or 400% of the table");
  const QString notValid = QStringLiteral("Deck not valid");
  // Builds the deck check for one case. Both values are captured by copy because the returned
  // lambda is called after this function has ended.
  auto decks = [](int n, bool valid) {
    return [n, valid](const TDeck& d) {
      EXPECT_EQ(d.Validated, valid);
      EXPECT_EQ(table().DeckInfos.size(), n);
    };
  };
  auto tokens = [](int n, bool valid) {
    return [n, valid](const TDeck& d) {
      EXPECT_EQ(d.Validated, valid);
      EXPECT_EQ(table().TokenInfos.size(), n);
    };
  };
  // The bound is inclusive and nothing is rounded down to it: 4096 passes, 4096.5 does not. An
  // expression is worked out first, so {4000+97} counts as 4097 but is quoted in its braces. In
  // the row with 100|5000 the first deck is registered before the second is refused, hence one
  // record in a deck that is not valid.
  RunCases({
      {{"DECK=1-3,a,#FF0000,4096"}, {}, decks(1, true)},
      {{"DECK=1-3,a,#FF0000,4097"}, {"1: DECK: the height <4097" + past, notValid}, decks(0, false)},
      {{"DECK=1-3,a,#FF0000,10050"}, {"1: DECK: the height <10050" + past, notValid}, decks(0, false)},
      {{"DECK=1-3,a,#FF0000,4096.5"}, {"1: DECK: the height <4096.5" + past, notValid}, decks(0, false)},
      {{"DECK=1-3,a,#FF0000,{4000+97}"}, {"1: DECK: the height <{4000+97}" + past, notValid}, decks(0, false)},
      {{"DECK=1-3,a,#FF0000,400%"}, {}, decks(1, true)},
      {{"DECK=1-3,a,#FF0000,401%"}, {"1: DECK: the height <401%" + past, notValid}, decks(0, false)},
      // Each item of a sequence is one deck with its own height.
      {{"DECK=1-3|4-6,a|b,#FF0000,100|5000"}, {"1: DECK: the height <5000" + past, notValid}, decks(1, false)},
      {{"TOKEN=1,4096,400%,,"}, {}, tokens(1, true)},
      {{"TOKEN=1,4097,40,,"}, {"1: TOKEN: the width <4097" + past, notValid}, tokens(0, false)},
      {{"TOKEN=1,40,4097,,"}, {"1: TOKEN: the height <4097" + past, notValid}, tokens(0, false)},
      {{"TOKEN=1,401%,40,,"}, {"1: TOKEN: the width <401%" + past, notValid}, tokens(0, false)},
      {{"TOKEN=1,40,99999%,,"}, {"1: TOKEN: the height <99999%" + past, notValid}, tokens(0, false)},
  });
}

// DRAW counts its parameters so that a horizontal position cannot come without a vertical one:
// main,,1,,1 has five and is refused, while the six of the hand case pass.
TEST_F(PlaytestChecks, DrawAndTableLinesSetTheTable) {
  RunCases({
      {{"DRAW=main,,3,K"},
       {},
       [](const TDeck&) {
         ASSERT_EQ(table().DrawInfos.size(), 3);  // one record per card with K
         EXPECT_EQ(table().DrawInfos[2].Number, 1);
         EXPECT_EQ(table().DrawInfos[0].DeckName, "main");
       }},
      {{"DRAW=main,hand,{2+1},u,10,20%"},
       {},
       [](const TDeck&) {
         ASSERT_EQ(table().DrawInfos.size(), 1);
         const TDrawInfo& d = table().DrawInfos[0];
         // Without K the count stays in one record: {2+1} is worked out to 3 here, where K with 3
         // gave three records of one card.
         EXPECT_EQ(d.Number, 3);
         EXPECT_TRUE(d.FaceUp);
         EXPECT_EQ(d.NewName, "hand");
         EXPECT_EQ(d.PosX, 10);
         EXPECT_EQ(d.PosY, 20);
         EXPECT_TRUE(d.PosYPct);
       }},
      {{"DRAW=main,,x,Z"},
       {"1: Invalid number <x>", "1: Invalid DRAW flags <Z>, only D/U/X/K are accepted"},
       [](const TDeck&) { EXPECT_TRUE(table().DrawInfos.isEmpty()); }},
      {{"DRAW=main,,1,,1"}, {WrongDirective("DRAW", "DRAW=main,,1,,1")}},
      {{"TABLE=3,RLM"},
       {},
       [](const TDeck& d) {
         EXPECT_TRUE(d.Script.HasTable);
         // A count that is no number gives no message, as x in the last case shows; only the flags
         // are reported there.
         EXPECT_EQ(table().Options.DrawCount, 3);
         EXPECT_EQ(table().Options.Position, TTablePosition::Left);  // the last of R, B, L, U present
         EXPECT_TRUE(table().Options.MoveStacks);
         EXPECT_FALSE(table().Options.BringFront);  // absent letters switch off
       }},
      {{"TABLE=x,RQ"}, {"1: Invalid TABLE flags <RQ>, only R/L/U/B/O/P/N/A/C/I/S/T/F/M/H are accepted"}},
  });
}

TEST_F(PlaytestChecks, ATableOnShowChangesNothing) {
  // Fills the table first, so that the empty lists at the end show that the second validation
  // cleared them.
  Validate(QStringList{"DECK=1-3,a,#FF0000,100", "TOKEN=1,40,40"});
  ASSERT_EQ(table().DeckInfos.size(), 1);
  table().Shown = true;
  // Differs from the 2 of the TABLE line below, so a write to the options would be noticed.
  table().Options.DrawCount = 7;
  // The lines are still accepted without a message; only their effect on the table is withheld.
  EXPECT_EQ(Validate(QStringList{"DECK=1-3,a,#FF0000,100", "TABLE=2,L", "DRAW=a,,1"}), QStringList());
  // The records were emptied when this validation started and stay empty.
  EXPECT_TRUE(table().DeckInfos.isEmpty());
  EXPECT_TRUE(table().TokenInfos.isEmpty());
  EXPECT_TRUE(table().DrawInfos.isEmpty());
  EXPECT_EQ(table().Options.DrawCount, 7);
  // Stays false despite the TABLE line, since that line was not applied.
  EXPECT_FALSE(deck->Script.HasTable);
}
