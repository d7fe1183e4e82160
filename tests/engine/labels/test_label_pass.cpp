#include "LabelPassFixture.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_TStringListD.h"

namespace {

using plyvane::test::U;

struct BlockCase {
  const char* script;
  bool valid;
  QStringList log;
};

class LabelPass : public LabelPassFixture {
 protected:
  // Each script validated on its own: whether it is valid, and its log.
  template <size_t N>
  void ValidateEach(const BlockCase (&cases)[N]) {
    for (const BlockCase& c : cases) {
      EXPECT_EQ(Validate(c.script), c.valid) << c.script;
      EXPECT_EQ(Log(), c.log) << c.script;
    }
  }
};

// A block out of balance is said of the first opening line left open, or
// of the closing line that has none to close.
TEST_F(LabelPass, BlocksMustBalanceAndHoldNoDefinitionsInsideIf) {
  const BlockCase cases[] = {
      {"ENDIF", false, {"1: Error: ENDIF is lacking its opening IF"}},
      {"IF=1\nTEXT=1,a", false, {"1: Error: IF is lacking its closing ENDIF"}},
      {"SELECT=1\nCASE=1\nENDSELECT\nENDSELECT", false, {"4: Error: ENDSELECT is lacking its opening SELECT"}},
      {"FOR=A,1,3\nFOR=B,1,3\nNEXT", false, {"1: Error: FOR is lacking its closing NEXT"}},
      {"NEXT", false, {"1: Error: NEXT is lacking its opening FOR"}},
      {"FOR=A,1,3\nFOR=B,1,3\nNEXT\nNEXT\nIF=1\nELSE\nENDIF", true, {}},
      // Another error hides the balance messages.
      {"[x]=[nope]\nENDIF", false, {"1: Label unknown: <[NOPE]>"}},
      {"IF=1\n[a]=x\nENDIF", false, {"2: Label definition not supported between IF/ENDIF directives"}},
      {"IF=1\n<f>=1,2,3,4\nENDIF", false, {"2: Frame definition not supported between IF/ENDIF directives"}},
      // A FOR block and an IF or SELECT block nest; crossed, the closing
      // line that crosses is refused.
      {"FOR=A,1,3\nIF=1\nNEXT\nENDIF",
       false,
       {"3: Error: NEXT closes its FOR across an open IF, whose ENDIF must come first"}},
      {"IF=1\nFOR=A,1,3\nENDIF\nNEXT",
       false,
       {"3: Error: ENDIF closes its IF across an open FOR, whose NEXT must come first"}},
      {"SELECT=1\nCASE=1\nFOR=A,1,3\nENDSELECT\nNEXT",
       false,
       {"4: Error: ENDSELECT closes its SELECT across an open FOR, whose NEXT must come first"}},
      {"FOR=A,1,3\nIF=1\nENDIF\nNEXT\nIF=1\nFOR=B,1,2\nIF=2\nENDIF\nNEXT\nENDIF", true, {}},
      // IF and SELECT blocks keep separate states, which no loop repeats.
      {"IF=1\nSELECT=1\nENDIF\nENDSELECT", true, {}},
  };
  ValidateEach(cases);
  Validate("IF=1\n[a]=x\nENDIF");
  EXPECT_FALSE(deck.OwnLine().HasLabel("[A]"));
}

TEST_F(LabelPass, DefinitionsInsideSelectAndForAreMadeAndReported) {
  EXPECT_FALSE(Validate("SELECT=1\n[a]=x\nENDSELECT\nFOR=I,1,2\n[b]=y\n<f>=1,2,3,4\nNEXT"));
  EXPECT_EQ(Label("[A]"), "x");
  EXPECT_EQ(Label("[B]"), "y");
  EXPECT_EQ(deck.Frames.Count(), 1);
  EXPECT_EQ(Log(), QStringList({"2: Label definition not supported between SELECT/ENDSELECT directives",
                                "5: Label definition not supported between FOR/NEXT directives",
                                "6: Frame definition not supported between FOR/NEXT directives"}));
}

struct LabelCase {
  const char* script;
  const char* name;
  const char* value;
};

TEST_F(LabelPass, LabelForms) {
  const LabelCase cases[] = {
      {"[a]=x", "[A]", "x"},
      {"[r]3=ab", "[R]", "ababab"},
      {"[r]3=a|b", "[R]", "a|b|a|b|a|b"},
      {"[r]-2=a|b|c", "[R]", "a|b"},
      {"[r]0=abc", "[R]", ""},
      {"[r]748373648=", "[R]", ""},
      {"[q]=\"a b\"", "[Q]", "\"a b\""},
      {"C[p]2=a|b|c", "[P]", "ab|ac|bc"},
      {"CR[p]2=a|b|c", "[P]", "aa|ab|ac|bb|bc|cc"},
      {"P[p]2=a|b|c", "[P]", "ab|ac|ba|bc|ca|cb"},
      {"PR[p]2=a|b", "[P]", "aa|ab|ba|bb"},
      {"E[p]3=a|b|c", "[P]", "bca|cab"},
      {"F[p]2=a|b|c", "[P]", "ab|bc|ca"},
      {"B[p]2=a|b|c", "[P]", "ab|ca|bc"},
      {"CZ[p]2=a|b|c", "[P]", "bc|ac|ab"},
      {"A[s]=c|a|B", "[S]", "a|B|c"},
      {"PK2[p]2=a|b|c", "[P]", "ab|ac"},
      {"C[p]2;A:0=a|b|c", "[P]", "bc"},
      {"PX[p]3=a|b|c", "[P]", "abc|acb"},
      {"PRS[p]2=a|b", "[P]", "aa|ab"},
      {"PRI[p]2=a|b", "[P]", "ab|ba"},
      {"PRO[p]2=a|b", "[P]", "aa|bb"},
      {"C[p]2=\"a|b|c\"", "[P]", "\"ab|ac|bc\""},
      {"[n_i]%,i,1,3=v{i}", "[N_2]", "v2"},
      {"[all]%&,i,1,3=a{i}", "[ALL]", "a1|a2|a3"},
      {"[yes]%2>1=y", "[YES]", "y"},
      {"[once]=1\n[once]%=2", "[ONCE]", "1"},
      {"[colors]=red|blue\n[red_hex]=#F00\n[blue_hex]=#00F\n[h]=[[colors]_hex]", "[H]", "#F00|#00F"},
      {"[x]=a|b|c\n[y]=\"pre [x] post\"", "[Y]", "\"pre a post|pre b post|pre c post\""},
      {"[w]=hello\n[s]=[w:2,3]", "[S]", "ell"},
      {"[w]=hello\n[s]=[w:-2]", "[S]", "lo"},
      {"[k]=3\n[c]={(k)}", "[C]", "{1}"},
      {"[k]=a|b|c\n[c]={(k)}", "[C]", "{3}"},
  };
  for (const LabelCase& c : cases) {
    Validate(c.script);
    EXPECT_EQ(Label(c.name), U(c.value)) << c.script;
  }
  Validate("[no]%1>2=n");
  EXPECT_FALSE(deck.OwnLine().HasLabel("[NO]"));
}

TEST_F(LabelPass, WrongPrefixLettersLeaveTheLabelEmpty) {
  EXPECT_FALSE(Validate("D[p]=a|b\nQ[r]2=a|b"));
  EXPECT_EQ(Label("[P]"), "");
  EXPECT_EQ(Label("[R]"), "");
  EXPECT_EQ(Log(),
            QStringList({"1: Invalid label flag <>, only C/CR/P/PR/E/ER/F/B (DXS) N (AZ) (IO) TK are accepted",
                         "2: Invalid label flag <Q>, only C/CR/P/PR/E/ER/F/B (DXS) N (AZ) (IO) TK are accepted"}));
}

// A ":" in a reference starts its substring suffix, so a name holding one
// could never be read back: refused on its line, as a linked field name is.
TEST_F(LabelPass, ALabelNameHoldingAColonIsRefused) {
  const BlockCase cases[] = {
      {"[a:b]=x\nTEXT=1,[a:b]", false, {"1: Character invalid <:> in label name: <[A:B]>"}},
      {"[a]=1\nC[p:q]2=a|b", false, {"2: Character invalid <:> in label name: <[P:Q]>"}},
      {"[n_i:]%,i,1,2=v",
       false,
       {"1: Character invalid <:> in label name: <[N_1:]>", "1: Character invalid <:> in label name: <[N_2:]>"}},
      // The options after the name and the references keep their ":".
      {"C[p]2;A:0=a|b|c\n[s]=[p:1,1]", true, {}},
  };
  ValidateEach(cases);
  Validate("[a:b]=x");
  EXPECT_FALSE(deck.OwnLine().HasLabel("[A:B]"));
}

TEST_F(LabelPass, SelfReferencesAreReportedAndCutOut) {
  Validate("[a]=x[a]");
  EXPECT_TRUE(Log().contains("1: Label definition is recursive: [A]=x[A]")) << Log().join("\n").toStdString();
  EXPECT_FALSE(Label("[A]").contains("[A]"));

  // Labels that name each other (as command-line overrides can) stop.
  Load("TEXT=1,[a]");
  deck.SetLabelValue("[A]", "[B]");
  deck.SetLabelValue("[B]", "x[A]");
  EXPECT_FALSE(engine.LabelPass(deck, 1));
  EXPECT_TRUE(Log().last().startsWith("1: Label definition is recursive: ")) << Log().join("\n").toStdString();
}

TEST_F(LabelPass, UnknownLabelsAreReportedInTheSecondStepOnly) {
  Load("TEXT=1,[nope]\n[late]%=[z]");
  EXPECT_FALSE(engine.LabelPass(deck, 0));
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_TRUE(deck.MissingLabels.IsEmpty());
  EXPECT_FALSE(engine.LabelPass(deck, 1));
  EXPECT_EQ(Log(), QStringList({"1: Label unknown: <[NOPE]>"}));
  EXPECT_EQ(deck.MissingLabels.ToQStringList(), QStringList({"NOPE"}));
  // In a "%" line the reference waits for the build.
  EXPECT_EQ(Lines()[1], U("[LATE]%=\xC2\xABZ\xC2\xBB"));
}

// A misspelt reference names the defined label it most likely means, as a
// misspelt directive names the directive: within two edits, one for a name
// of four letters or fewer.
TEST_F(LabelPass, UnknownLabelNamesTheNearestDefinedLabel) {
  const BlockCase cases[] = {
      {"[NAME]=x\n[OTHER]=y\nTEXT=1,[nmae]", false, {"3: Label unknown: <[NMAE]>, did you mean [NAME]?"}},
      {"[COLOUR]=red\nTEXT=1,[Color]", false, {"2: Label unknown: <[COLOR]>, did you mean [COLOUR]?"}},
      {"[COST]=1\nTEXT=1,[cots]", false, {"2: Label unknown: <[COTS]>, did you mean [COST]?"}},
      {"[ab]=1\nTEXT=1,[xy]", false, {"2: Label unknown: <[XY]>"}},
      {"[name]=x\nTEXT=1,[title]", false, {"2: Label unknown: <[TITLE]>"}},
  };
  ValidateEach(cases);
}

TEST_F(LabelPass, SequencesStayOneParameter) {
  Validate("[colors]=red|blue\nRECTANGLE=1,0,0,1,1,[colors]\nPOLYGON=1,[pts]\n[pts]=1,2|3,4");
  EXPECT_EQ(Lines()[1], U("RECTANGLE=1,0,0,1,1,\x01red|blue\x02"));
  // Lists of number lists keep their commas out of the parameter list.
  EXPECT_EQ(Lines()[2], U("POLYGON=1,\x01"
                          "1;2|3;4\x02"));
}

// Sequences put among other text, in a parameter or in a label, stay one
// parameter and give each card its own text, blanks in the items or not.
TEST_F(LabelPass, SequencesAmongTextGiveEachCardItsText) {
  struct Case {
    const char* text;
    QStringList cards;
  };
  const Case cases[] = {
      {"[name] - power [power]", {"Ember Fox - power 3", "Tide Wisp - power 1"}},
      {"[kind] - power [power]", {"Beast - power 3", "Spirit - power 1"}},
      {"x [name] y", {"x Ember Fox y", "x Tide Wisp y"}},
      {"[name] ([kind])", {"Ember Fox (Beast)", "Tide Wisp (Spirit)"}},
      {"[kind] [name]", {"Beast Ember Fox", "Spirit Tide Wisp"}},
      {"[name]", {"Ember Fox", "Tide Wisp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    EXPECT_TRUE(Validate("[name]=Ember Fox|Tide Wisp\n[kind]=Beast|Spirit\n[power]=3|1\n[title]=" + text +
                         "\nTEXT=1-2," + text + ",0,0,5,1,CENTER,CENTER"));
    EXPECT_EQ(Log(), QStringList());
    const QString line = Lines()[4];
    const QStringList params = SplitDelimited(line.mid(line.indexOf(u'=') + 1));
    ASSERT_EQ(params.size(), 8) << line.toStdString();
    EXPECT_EQ(params[2], "0");
    for (int card = 1; card <= 2; ++card)
      EXPECT_EQ(PickSequenceItem("1-2", params[1], card, true), c.cards[card - 1]) << card;
    EXPECT_EQ(SplitSequence(Label("[TITLE]")).ToQStringList(), c.cards);
  }
  // A function call takes the sequence whole.
  EXPECT_TRUE(Validate("[kind]=Beast|Spirit|Golem|Beast\n[kinds]=GROUP([kind])"));
  EXPECT_EQ(SplitSequence(Label("[KINDS]")).ToQStringList(), QStringList({"Beast", "Golem", "Spirit"}));
}

// A sequence in an expression in braces, among other text, gives each card
// the whole text with its own item's expression.
TEST_F(LabelPass, BracedSequencesAmongTextKeepTheTextAroundThem) {
  struct Case {
    const char* text;
    QStringList cards;
  };
  const Case cases[] = {
      {"a {[power]+1} materials", {"a {3+1} materials", "a {1+1} materials"}},
      {"{[power]*2} materials", {"{3*2} materials", "{1*2} materials"}},
      {"a {[power]+1}", {"a {3+1}", "a {1+1}"}},
      {"{[power]+1}", {"{3+1}", "{1+1}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(Validate("[power]=3|1\nTEXT=1-2," + QString::fromUtf8(c.text) + ",0,0,5,1,CENTER,CENTER"));
    EXPECT_EQ(Log(), QStringList());
    const QString line = Lines()[1];
    const QStringList params = SplitDelimited(line.mid(line.indexOf(u'=') + 1));
    ASSERT_EQ(params.size(), 8) << line.toStdString();
    for (int card = 1; card <= 2; ++card)
      EXPECT_EQ(PickSequenceItem("1-2", params[1], card, true), c.cards[card - 1]) << card;
  }
}

TEST_F(LabelPass, LabelMergeAppendsRedefinitions) {
  EXPECT_TRUE(Validate("LABELMERGE=ON\n[a]=x\n[a]=y\n[b]=z"));
  EXPECT_EQ(Label("[A]"), "x|y");
  EXPECT_EQ(Label("[B]"), "z");

  Load("LABELMERGE=ON\n[once]=z");
  engine.LabelPass(deck, 0);
  EXPECT_FALSE(deck.OwnLine().HasLabel("[ONCE]"));
  engine.LabelPass(deck, 1);
  EXPECT_EQ(Label("[ONCE]"), "z");

  EXPECT_FALSE(Validate("LABELMERGE=maybe\nLABELMERGE=ON,OFF"));
  ASSERT_EQ(Log().size(), 2);
  EXPECT_EQ(Log()[0], "1: Invalid LABELMERGE switch value <maybe>, only ON/OFF are accepted");
  EXPECT_TRUE(Log()[1].startsWith("2: Wrong directive <LABELMERGE")) << Log()[1].toStdString();
  EXPECT_TRUE(Log()[1].endsWith("> : LABELMERGE=ON,OFF"));
}

// A label that has a value above LABELMERGE=ON merges its definitions
// below the line too; the lines below them get the merged value.
TEST_F(LabelPass, LabelMergeTakesInALabelDefinedAboveIt) {
  EXPECT_TRUE(Validate("[a]=x\nTEXT=1,[a]\nLABELMERGE=ON\n[a]=y\nTEXT=1,[a]\nTEXT=1,{(a)}"));
  EXPECT_EQ(Label("[A]"), "x|y");
  EXPECT_EQ(deck.Lines[1], "TEXT=1,x");  // above the second definition
  EXPECT_EQ(deck.Lines[4],
            "TEXT=1,\x01"
            "x|y\x02");  // a sequence, between its group marks
  EXPECT_EQ(deck.Lines[5], "TEXT=1,{2}");
}

TEST_F(LabelPass, SizesAndSettingsTakeEffectAtOnce) {
  EXPECT_TRUE(Validate("UNIT=MM\n[w]=60\nCARDSIZE=[w],90\nCANVASSIZE=100,{2*100}\nFRAMEREC=5\nSAVE=1,x.png"));
  EXPECT_DOUBLE_EQ(deck.Geometry.CardWidth, 6);
  EXPECT_DOUBLE_EQ(deck.Geometry.CardHeight, 9);
  EXPECT_DOUBLE_EQ(deck.Geometry.CanvasWidth, 10);
  EXPECT_DOUBLE_EQ(deck.Geometry.CanvasHeight, 20);
  EXPECT_EQ(deck.Script.FrameInception, 5);

  Validate("CARDSIZE=7");  // one value: nothing changes here
  EXPECT_DOUBLE_EQ(deck.Geometry.CardWidth, 6);
}

TEST_F(LabelPass, SeedMakesShufflesRepeat) {
  Validate("SEED=42\nN[s]=a|b|c|d|e|f|g|h");
  const QString first = Label("[S]");
  ProgramRandom().SetSeed(12345);
  Validate("SEED=42\nN[s]=a|b|c|d|e|f|g|h");
  EXPECT_EQ(Label("[S]"), first);
  EXPECT_EQ(QStringList(first.split('|')).size(), 8);

  // A seed held by a label seeds the same, and the line keeps the number.
  Validate("[k]=42\nSEED=[k]\nN[s]=a|b|c|d|e|f|g|h");
  EXPECT_EQ(Label("[S]"), first);
  EXPECT_EQ(Lines()[1], "SEED=42");

  // "SEED=0" draws a seed from the clock and shows it.
  QList<quint32> shownSeeds;
  engine.OnSeedDrawn = [&](quint32 seed) { shownSeeds << seed; };
  Validate("SEED=0");
  EXPECT_EQ(shownSeeds.size(), 2);
}

TEST_F(LabelPass, RandomLabelsKeepTheirFirstStepValue) {
  Load("NP[s]3=a|b|c");
  engine.LabelPass(deck, 0);
  const QString first = Label("[S]");
  engine.LabelPass(deck, 1);
  EXPECT_EQ(Label("[S]"), first);
  EXPECT_EQ(first.split('|').size(), 6);
}

TEST_F(LabelPass, MultiLineValuesJoin) {
  Load("{RECTANGLE=1,\n; a comment\n2,3}\n{TEXT=1,a}\nTEXT=x}");
  EXPECT_TRUE(engine.JoinMultiLineValues(deck, 1));
  EXPECT_EQ(Lines(), QStringList({"RECTANGLE=1,2,3", "; a comment", "", "TEXT=1,a", "TEXT=x}"}));

  Load("{TEXT=1,\nmore");
  EXPECT_FALSE(engine.JoinMultiLineValues(deck, 0));
  EXPECT_TRUE(Log().isEmpty());
  Load("{TEXT=1,\nmore");
  EXPECT_FALSE(engine.JoinMultiLineValues(deck, 1));
  EXPECT_EQ(Log(), QStringList({"1: Multi-line start without end"}));
  EXPECT_EQ(Lines(), QStringList({"TEXT=1,more", ""}));
}

TEST_F(LabelPass, PilcrowSplitsLinesInTheSecondStep) {
  Load(
      U("TEXT=1,a\xC2\xB6rectangle=1,2\xC2\xB6"
        "endif\nLINE=2"));
  engine.LabelPass(deck, 0);
  EXPECT_EQ(deck.Lines.Count(), 2);
  engine.LabelPass(deck, 1);
  EXPECT_EQ(Lines(), QStringList({"TEXT=1,a", "RECTANGLE=1,2", "ENDIF", "LINE=2"}));
  EXPECT_EQ(deck.LineOrigins.ToQStringList(), QStringList({"1", "1", "1", "2"}));

  // A pilcrow ending a line, or two together, make no empty line.
  Load(U("TEXT=1,a\xC2\xB6\xC2\xB6rectangle=1,2\xC2\xB6 \nLINE=2"));
  engine.LabelPass(deck, 1);
  EXPECT_EQ(Lines(), QStringList({"TEXT=1,a", "RECTANGLE=1,2", "LINE=2"}));
  EXPECT_EQ(deck.LineOrigins.ToQStringList(), QStringList({"1", "1", "2"}));
}

TEST_F(LabelPass, GeneratorLinesTakeThePlaceOfTheirLine) {
  EXPECT_TRUE(Validate("CARDS=3\nRECTANGLE%,J,1,3=1,{J},2,2\nTEXT=1,x"));
  EXPECT_EQ(Lines(),
            QStringList({"CARDS=3", "RECTANGLE=1,1,2,2", "RECTANGLE=1,2,2,2", "RECTANGLE=1,3,2,2", "TEXT=1,x"}));
  EXPECT_EQ(deck.LineOrigins.ToQStringList(), QStringList({"1", "2", "2", "2", "3"}));
}

TEST_F(LabelPass, HugeLoopsAreStopped) {
  EXPECT_FALSE(Validate("[all]%&,i,1,2000000000=a"));
  EXPECT_TRUE(Log().join("\n").contains("Label loop stopped after 10000 values")) << Log().join("\n").toStdString();
}

TEST_F(LabelPass, HugeRepeatsAreCutToTheLongestBuiltText) {
  const struct {
    const char* script;
    qsizetype length;
  } cases[] = {{"[r]2000000000=ab", 1000000}, {"[r]2000000000=a|b", 999999}, {"[r]2000000000=", 0}};
  for (const auto& c : cases) {
    Validate(c.script);
    EXPECT_EQ(Label("[R]").size(), c.length) << c.script;
  }
}

TEST_F(LabelPass, HugeEnumerationsAreStopped) {
  EXPECT_FALSE(Validate("PR[p]100=abcdefghij|klmnopqrst"));
  EXPECT_TRUE(Log().join("\n").contains("Label too large, its enumeration was stopped: [P]"));
}

}  // namespace
