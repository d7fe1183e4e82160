/*
 * Runs small scripts through validation and compares the messages, the stored deck state and the
 * lines left by a chosen pass with exact expectations. Validate returns the messages of its run,
 * and the tests then inspect deck, so checks must come before the next Validate call replaces that
 * state. Tests that read StageLines first switch on SetSaveIntermediate. The input tests put a
 * scripted host in place of the dialog and use deck.ini in the work folder as the store of earlier
 * answers. The download test calls DownloadIfMissing directly on a run it prepares by hand.
 */
#include "ValidateFixture.h"
#include "foundation/u_IniFile.h"
#include "foundation/IUiHost.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::TRecordingUi;
using plyvane::test::ValidateTest;

// ---- prescan ----

TEST_F(ValidateTest, PrescanCollectsTodoCommentsAndAppliesComment) {
  Validate({";TODO first", ";todo second", ";TODOS", "; TODO not one", "CARDS=1"});
  EXPECT_EQ(deck->TodoList.ToQStringList(), (QStringList{" first", " second", "S"}));

  // A COMMENT line changes the comment character for the rest of the run.
  EXPECT_TRUE(Validate({"COMMENT=#", "#OVERSAMPLE=0", "CARDS=1"}).isEmpty());
  EXPECT_TRUE(DeckValid());
  // With INLINE a doubled comment character ends the line, so the third line is read as
  // OVERSAMPLE=2. The single apostrophe still comments out the whole second line.
  EXPECT_TRUE(Validate({"COMMENT=',INLINE", "'OVERSAMPLE=0", "OVERSAMPLE=2 '' half a comment", "CARDS=1"}).isEmpty());
  EXPECT_EQ(deck->Geometry.Oversample, 2.0);
  // Without INLINE the rest of the line stays and is no number.
  EXPECT_EQ(Validate({"COMMENT='", "OVERSAMPLE=2 '' half a comment", "CARDS=1"}),
            QStringList{"2: Invalid oversample value (only positive numbers allowed): 2 '' half a comment"});
  // The run before stored 2.0. Reading 1.0 here shows that a refused value leaves the default, and
  // that nothing carries over from the earlier run.
  EXPECT_EQ(deck->Geometry.Oversample, 1.0);
}

// Covers an unknown flag, an empty value and too many fields. The expected syntax text is looked
// up in the keyword table, so rewording the directive's help there does not break the test.
TEST_F(ValidateTest, WrongCommentLineAbortsValidation) {
  const QString syntax = KeywordSyntax(IndexOfKeywordName("COMMENT"));
  for (const char* line : {"COMMENT=',X", "COMMENT=", "COMMENT=a,b,c"}) {
    const QString text = QString::fromUtf8(line);
    EXPECT_EQ(Validate(text), (QStringList{"1: Wrong directive <" + syntax + "> : " + text, "Validation aborted"}));
    EXPECT_FALSE(DeckValid());
  }
}

// The prescan reads CARDSIZE before any other pass; a later pass that fails
// leaves the size the prescan read.
TEST_F(ValidateTest, PrescanReadsCardSizeOnlyOutsideSkippedLines) {
  // The width tells whether the prescan took the line: 6 is the default that remains when it did
  // not, 3 is the value written in the script. A false IF, a section that is OFF, a label and a
  // CALC expression all leave 6.
  struct Case {
    QStringList script;
    double width;
  } cases[] = {
      {{"CARDSIZE=3,4"}, 3},
      {{"UNIT=MM", "CARDSIZE=3,4"}, 3},  // the prescan applies no UNIT
      {{"IF=1=2", "CARDSIZE=3,4", "ENDIF"}, 6},
      {{"SECTION=S,OFF", "CARDSIZE=3,4", "ENDSECTION"}, 6},
      {{"CARDSIZE=[W],4"}, 6},
      {{"CARDSIZE=CALC(3),4"}, 6},
  };
  // Taken by non-const reference because the loop appends a line to the script before running it.
  for (Case& c : cases) {
    c.script << "MACRO=M";  // stops validation after the prescan
    Validate(c.script);
    EXPECT_DOUBLE_EQ(deck->Geometry.CardWidth, c.width) << c.script.join('|').toStdString();
  }
}

// A bad CARDSIZE makes the deck invalid with one message about its line. This differs from a bad
// COMMENT line, which adds "Validation aborted".
TEST_F(ValidateTest, PrescanCardSizeErrorsFailTheDeckWithoutAbortMessage) {
  EXPECT_EQ(Validate({"CARDSIZE=x,9", "CARDS=1"}), QStringList{"1: Invalid expression <x>"});
  EXPECT_FALSE(DeckValid());
  const QString syntax = KeywordSyntax(IndexOfKeywordName("CARDSIZE"));
  EXPECT_EQ(Validate("CARDSIZE=6"), QStringList{"1: Wrong directive <" + syntax + "> : CARDSIZE=6"});
}

// ---- VISUAL blocks ----

TEST_F(ValidateTest, VisualBlocksAreRecordedAndTheirDirectivesChecked) {
  Validate({"CARDS=1", "VISUAL=a,b", "RECTANGLE=1,0,0,1,1,#000000", "<F>=1,1,1,1", "ENDVISUAL"});
  EXPECT_TRUE(DeckValid());
  ASSERT_GE(deck->VisualBlockCount(), 2);
  // Block bounds are zero-based line indexes that include both delimiters: VISUAL is the second
  // line, so 1, and ENDVISUAL the fifth, so 4. Messages count lines from one.
  EXPECT_EQ(deck->VisualBlockStart(0), 1);
  EXPECT_EQ(deck->VisualBlockEnd(0), 4);
  EXPECT_EQ(deck->VisualBlockText(0), "a,b");

  // A second VISUAL is reported on its own line, 2, but a block left open at the end of the script
  // is reported on the line that opened it, 1.
  struct Case {
    QStringList script;
    QStringList log;
  } cases[] = {
      {{"VISUAL", "VISUAL"},
       {"2: You must use a <ENDVISUAL> to close the current visual structure, before using again a <VISUAL> "
        "directive"}},
      {{"ENDVISUAL"},
       {"1: You must use a <VISUAL> to open a new visual structure, before using again a <ENDVISUAL> directive"}},
      {{"VISUAL", "CARDS=3", "ENDVISUAL"}, {"2: Unsupported directive in visual section: CARDS=3"}},
      {{"VISUAL", "RECTANGLE=1,0,0,1,1,#000000"},
       {"1: You must use a <ENDVISUAL> to close the current visual structure"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    EXPECT_FALSE(DeckValid());
  }
}

// ---- SECTION blocks ----

TEST_F(ValidateTest, NestedSectionsDisableLinesWhenAnyEnclosingSectionIsOff) {
  DMBase().SetSaveIntermediate(true);
  TRecordingUi ui;
  engine.SetValidationUi(&ui);
  // The inner section is ON but sits inside one that is OFF, so A=1 is disabled as well as B=1.
  // Disabling puts a comment character in front and keeps the line, which leaves line positions
  // unchanged, and the SECTION and ENDSECTION lines themselves stay active.
  Validate({"SECTION=Outer,OFF,NO,3", "SECTION=Inner,ON", "A=1", "ENDSECTION", "B=1", "ENDSECTION", "C=1"});
  EXPECT_EQ(StageLines(kStageIncludes1),
            (QStringList{"SECTION=Outer,OFF,NO,3", "SECTION=Inner,ON", ";A=1", "ENDSECTION", ";B=1", "ENDSECTION",
                         "C=1"}));
  // "NO" is read as the two flags N and O, and the last field as the count 3. A section that gives
  // neither gets 0, 0 and 1.
  EXPECT_EQ(ui.sectionFlags, (QStringList{"Outer N=1 O=1 x3", "Inner N=0 O=0 x1"}));
  // Each entry pairs a section's position with its state: Outer at 0 is off, Inner at 1 is on.
  EXPECT_EQ(ui.checked, (QStringList{"0=0", "1=1"}));
}

TEST_F(ValidateTest, SectionErrorsAbortAndUnbalancedSectionsWarn) {
  const QString syntax = KeywordSyntax(IndexOfKeywordName("SECTION"));
  // A malformed SECTION line aborts and invalidates the deck, whereas a missing partner is a
  // warning and the deck stays valid. The valid field keeps these two outcomes apart.
  struct Case {
    QStringList script;
    QStringList log;
    bool valid;
  } cases[] = {
      {{"SECTION=A,MAYBE"}, {"1: Wrong directive <" + syntax + "> : SECTION=A,MAYBE", "Validation aborted"}, false},
      {{"SECTION=A"}, {"1: Wrong directive <" + syntax + "> : SECTION=A", "Validation aborted"}, false},
      {{"SECTION=A,ON,Z"}, {"1: Invalid SECTION flags <Z>, only N/O/A are accepted", "Validation aborted"}, false},
      {{"CARDS=1", "ENDSECTION"}, {"2: Warning: SECTION and ENDSECTION are not balanced: ENDSECTION"}, true},
      // Said of the first SECTION line that no ENDSECTION closes.
      {{"CARDS=1", "SECTION=A,ON"}, {"2: Warning: SECTION and ENDSECTION are not balanced "}, true},
      {{"SECTION=A,ON", "SECTION=B,ON", "ENDSECTION"}, {"1: Warning: SECTION and ENDSECTION are not balanced "}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    EXPECT_EQ(DeckValid(), c.valid);
  }
}

// ---- INCLUDE ----

TEST_F(ValidateTest, IncludesExpandEveryLevelWithTheIncludeLinesOrigin) {
  DMBase().SetSaveIntermediate(true);
  // Four lines of which two survive as text: the ";;" comment is cut but the blank before it
  // stays, the comment line and the empty line vanish, and the backslash in the INCLUDE path works
  // as a folder separator.
  WriteFile("a.voz", "RECTANGLE=1,0,0,1,1,#000000 ;; drawn first\n; a comment\n\nINCLUDE=sub\\b.voz");
  QDir(folder).mkdir("sub");
  // The leading blanks are there to be trimmed, as the expected stage shows.
  WriteFile("sub/b.voz", "  CIRCLE=2,0,0,1,1,#000000");
  Validate({"CARDS=1", "INCLUDE=\"a.voz\"", "CARDS=2"});
  EXPECT_TRUE(DeckValid());
  EXPECT_EQ(StageLines(kStageFrameBlocks),
            (QStringList{"CARDS=1", "RECTANGLE=1,0,0,1,1,#000000 ", "CIRCLE=2,0,0,1,1,#000000", "CARDS=2"}));
  QStringList numbers, places;
  for (int i = 0; i < deck->Lines.Count(); ++i) {
    numbers << deck->LineReference(i);
    // The work folder is cut from the front so that the expected places do not depend on where the
    // test runs.
    places << OriginPlace(deck->LineOrigin(i)).remove(folder + u'/');
  }
  // Both included lines answer to number 2, the INCLUDE line of the main script, even the one
  // reached through a second level. CARDS=2 keeps its own number 3.
  EXPECT_EQ(numbers, (QStringList{"1", "2", "2", "3"}));
  // Each included line also names its own file and line.
  EXPECT_EQ(places, (QStringList{"", "a.voz:1", "sub/b.voz:1", ""}));
  EXPECT_EQ(deck->UsedFiles.Count(), 2);
}

TEST_F(ValidateTest, IncludeFilesAreFoundCaseInsensitivelyAndInTheWorkFolder) {
  WriteFile("Parts.VOZ", "OVERSAMPLE=3");
  EXPECT_TRUE(Validate({"CARDS=1", "INCLUDE=parts.voz"}).isEmpty());
  EXPECT_EQ(deck->Geometry.Oversample, 3.0);
  // The folder does not exist, so the file is found by its bare name in the work folder. Since a
  // run starts with an oversample of 1, the 3 proves the file was read again.
  EXPECT_TRUE(Validate({"CARDS=1", "INCLUDE=/no/such/folder/Parts.VOZ"}).isEmpty());
  EXPECT_EQ(deck->Geometry.Oversample, 3.0);
}

// ---- MACRO ----

TEST_F(ValidateTest, MacroCallsTakeArgumentsOrDefaults) {
  DMBase().SetSaveIntermediate(true);
  // An empty or absent argument takes the default: "BOX=,#00FF00" gives x as 1, and plain "BOX"
  // gives both defaults. A quoted argument keeps its quotes. Calling TWO expands the two BOX calls
  // in its body, and the definitions leave no lines of their own.
  Validate({"MACRO=BOX,(x)1,(c)#FF0000", "RECTANGLE=1,(x),0,1,1,(c)", "END", "BOX=5", "BOX=,#00FF00",
            "BOX=\"a b\",", "MACRO=TWO", "BOX=7", "BOX", "END", "TWO"});
  EXPECT_EQ(StageLines(kStageLink2),
            (QStringList{"RECTANGLE=1,5,0,1,1,#FF0000", "RECTANGLE=1,1,0,1,1,#00FF00", "RECTANGLE=1,\"a b\",0,1,1,#FF0000",
                         "RECTANGLE=1,7,0,1,1,#FF0000", "RECTANGLE=1,1,0,1,1,#FF0000"}));
  // Produced lines carry the origin of their body line.
  EXPECT_EQ(deck->LineOrigins.ToQStringList(), (QStringList{"2", "2", "2", "2", "2"}));
  EXPECT_EQ(deck->MacroNames.ToQStringList(), (QStringList{"BOX", "TWO"}));
}

// ---- INPUT ----

namespace {

// A person at the input dialog, giving the answers set beforehand.
class TAnsweringHost : public THeadlessUiHost {
 public:
  // Registers itself as the UI host for as long as the object lives, so declaring one in a test is
  // enough to take over the dialog. The destructor clears the registration, otherwise later tests
  // would reach a dead object.
  TAnsweringHost() { SetUiHost(this); }
  ~TAnsweringHost() override { SetUiHost(nullptr); }
  TInputAnswers AskInputs(const TInputRequest& request) override {
    rows = request.Rows;
    return answers;
  }
  bool IsInteractive() const override { return true; }

  // Filled by AskInputs alone, so an empty list after a run means that no dialog was asked for.
  QList<TInputRow> rows;
  // Left default-constructed it stands for a cancelled dialog; ConfirmedInputAnswers builds a
  // confirmed one.
  TInputAnswers answers;
};

}  // namespace

// The stored 42 wins over the default 30, while NAME and C have no stored answer and take their
// defaults. Defaults used this way must not be written back, which the fallback "none" confirms.
TEST_F(ValidateTest, HeadlessInputsTakeStoredAnswersOrDefaults) {
  DMBase().SetSaveIntermediate(true);
  WriteIniString(folder + "/deck.ini", "Parameters", "AGE", "42");
  Validate({"INPUTTEXT=NAME,\"Your name\",\"Bob Smith\"", "INPUTNUMBER=AGE,Age,30,1,99",
            "INPUTCHOICE=C,Colour,red,red|blue", "CARDS=1"});
  EXPECT_TRUE(DeckValid());
  EXPECT_EQ(StageLines(kStageLabels1),
            (QStringList{"[NAME]=\"Bob Smith\"", "[AGE]=42", "[C]=red", "CARDS=1"}));
  EXPECT_EQ(ReadIniString(folder + "/deck.ini", "Parameters", "NAME", "none"), "none");  // nothing written
}

TEST_F(ValidateTest, ConfirmedInputsAreKeptBesideTheScriptAndCancelStops) {
  DMBase().SetSaveIntermediate(true);
  WriteIniString(folder + "/deck.ini", "Parameters", "AGE", "42");
  const QStringList script = {"INPUTTEXT=NAME,\"Your name\",Bob,FC", "INPUTNUMBER=AGE,Age,30,1,99",
                              "INPUTLIST=C,Colour,red,red|blue", "CARDS=1"};
  TAnsweringHost host;
  host.answers = ConfirmedInputAnswers({"Ann Lee", "7", "blue"}, true);
  Validate(script);
  // An assertion rather than an expectation, because the next lines index into rows and would read
  // past the end if the dialog had not been asked.
  ASSERT_EQ(host.rows.size(), 3);
  EXPECT_EQ(host.rows[0].Buttons, "FC");
  // The dialog opens with the stored answer, not with the script's default of 30.
  EXPECT_EQ(host.rows[1].Value, "42");
  EXPECT_EQ(host.rows[1].Maximum, "99");
  EXPECT_EQ(host.rows[2].ListItems, "red|blue");
  // A zero-based index held as text, so the third script line is "2".
  EXPECT_EQ(host.rows[2].LineIndex, "2");
  EXPECT_EQ(StageLines(kStageLabels1), (QStringList{"[NAME]=\"Ann Lee\"", "[AGE]=7", "[C]=blue", "CARDS=1"}));
  EXPECT_EQ(ReadIniString(folder + "/deck.ini", "Parameters", "NAME", "none"), "Ann Lee");
  // A value holding a blank is kept in double quotes, as the dialog hands it back.
  QFile answers(folder + "/deck.ini");
  // The file is read raw because ReadIniString returned the name without its quotes, so it cannot
  // show how the value is stored.
  ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
  const QString stored = QString::fromUtf8(answers.readAll());
  EXPECT_TRUE(stored.contains("NAME=\"Ann Lee\"")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("AGE=7")) << stored.toStdString();
  EXPECT_TRUE(deck->Status().BuildAfterValidate());

  // Reusing the same script with empty answers shows that cancelling gives its own message and an
  // invalid deck, despite the answers stored a moment ago.
  host.answers = TInputAnswers();
  EXPECT_EQ(Validate(script), QStringList{"Input dialog canceled"});
  EXPECT_FALSE(DeckValid());
}

namespace {

// The main window building one card ("Build card", the automatic build).
class TSingleCardHost : public IDeckHost, public TUiHostBuildEvents {
 public:
  using TUiHostBuildEvents::TUiHostBuildEvents;
  bool BuildingSingleCard() const override { return true; }
};

}  // namespace

// A single-card build asks nobody: the stored answers (or the defaults)
// become label lines as confirmed answers do, an answer with a blank quoted.
TEST_F(ValidateTest, ASingleCardBuildTakesTheStoredAnswersAsConfirmedOnes) {
  DMBase().SetSaveIntermediate(true);
  WriteIniString(folder + "/deck.ini", "Parameters", "NAME", "Ann Lee");
  TAnsweringHost host;
  // Wraps the answering host, which must therefore be declared first and outlive it.
  TSingleCardHost single(host);
  deck->SetHost(&single);
  engine.SetBuildEvents(&single);
  Validate({"INPUTTEXT=NAME,\"Your name\",Bob", "INPUTTEXT=TOWN,Town,Old Harbour", "INPUTNUMBER=AGE,Age,30,1,99",
            "CARDS=1"});
  // Puts back the fixture's events and clears the deck's host before the local object they pointed
  // to goes out of scope.
  engine.SetBuildEvents(&events);
  deck->SetHost(nullptr);
  // The host would have answered, so the empty list shows that the single-card build skipped the
  // dialog.
  EXPECT_TRUE(host.rows.isEmpty());
  EXPECT_EQ(StageLines(kStageLabels1),
            (QStringList{"[NAME]=\"Ann Lee\"", "[TOWN]=\"Old Harbour\"", "[AGE]=30", "CARDS=1"}));
}

TEST_F(ValidateTest, MalformedInputLinesStopValidationBeforeAnyDialog) {
  TAnsweringHost host;
  const QString syntax = KeywordSyntax(IndexOfKeywordName("INPUTCHOICE"));
  // Said of their line.
  EXPECT_EQ(Validate("CARDS=1\nINPUTNUMBER=N,Count,x,1,5"),
            QStringList{"2: x is not a valid number: INPUTNUMBER=N,Count,x,1,5"});
  EXPECT_EQ(Validate("INPUTCHOICE=C,Colour,red"),
            QStringList{"1: Wrong directive <" + syntax + "> : INPUTCHOICE=C,Colour,red"});
  EXPECT_TRUE(host.rows.isEmpty());
  EXPECT_FALSE(DeckValid());
}

// ---- DOWNLOAD targets ----

TEST_F(ValidateTest, DownloadIsSkippedForExistingFilesAndNeedsAWebAddress) {
  // Validate is not used here, so the deck's line, its work folder and the valid flag have to be
  // set before the run object is created.
  deck->LoadLines("DOWNLOAD=x");
  deck->SetWorkFolder(folder);
  engine.SetValid(true);
  TValidation run(engine, *deck);
  WriteFile("have.png", "not fetched again");
  // The address has a refused scheme, yet nothing is logged: an existing target ends the call
  // before the address is checked. The same address with a missing target is refused below.
  DownloadIfMissing(run, "ftp://example.org/a.png", "have.png", 0);
  EXPECT_TRUE(shown.Lines().isEmpty());
  DownloadIfMissing(run, "ftp://example.org/a.png", "new.png", 0);
  EXPECT_EQ(shown.Lines(), QStringList{"1: The filename must start with <http://> or with <https://> : DOWNLOAD=x"});
  // The refused line is disabled in place by an apostrophe.
  EXPECT_EQ(deck->Lines[0], "'DOWNLOAD=x");
}

// The label a misspelt reference most likely means is named as the script's
// first definition of it spells it, not upper-cased.
TEST_F(ValidateTest, TheLikelyLabelIsSpeltAsTheScriptDefinesIt) {
  const struct {
    const char* script;
    const char* said;
  } cases[] = {
      {"[Name]=x\n[Other]=y\nCARDS=1\nTEXT=1,[nmae],0,0,1,1", "4: Label unknown: <[NMAE]>, did you mean [Name]?"},
      {"  [colour]=red\n[COLOUR]=blue\nCARDS=1\nTEXT=1,[Color],0,0,1,1",
       "4: Label unknown: <[COLOR]>, did you mean [colour]?"},
  };
  for (const auto& c : cases) {
    // Looks for the one message among those returned, so other messages about the same script do
    // not matter. In the second case the two definitions differ only in letter case, and the first
    // one's spelling is used.
    const QStringList said = Validate(QString::fromUtf8(c.script));
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.said))) << said.join(u'\n').toStdString();
  }
}

// LABELMERGE below a LINK line adds the cards of the LINK lines below it.
TEST_F(ValidateTest, LabelMergeBelowALinkLineAddsTheCardsBelowIt) {
  EXPECT_TRUE(Validate({"LINK", "Name", "Orc", "Elf", "ENDLINK", "LABELMERGE=ON", "LINK", "Name", "Imp", "ENDLINK",
                        "LOG=1-{(Name)},,[Name]"})
                  .isEmpty());
  EXPECT_TRUE(DeckValid());
  // Orc and Elf come from the first block and Imp from the second, so the count becomes 3 and the
  // label lists all three. A name starting with a hex digit, such as A to F, directly after \x01
  // would be swallowed by the escape; split the literal in that case.
  EXPECT_TRUE(deck->Lines.ToQStringList().contains("LOG=1-{3},,\x01Orc|Elf|Imp\x02"))
      << deck->Lines.ToQStringList().join('\n').toStdString();
}
