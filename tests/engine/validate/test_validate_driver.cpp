/*
 * Runs scripts through validation and checks what it leaves behind: the log, the deck's lines,
 * counts and flags, the status text and the files written. The cases tell three outcomes apart: a
 * wrong line is logged and commented out while the deck stays valid, a fault of the deck as a
 * whole ends the log with "Deck not valid", and a fault in includes, macros or labels aborts the
 * run. Settings, the UI host and the random generator are reached through program-wide functions,
 * so tests set them before Validate and detach their own hosts afterwards.
 */
#include <QFileInfo>

#include "ValidateFixture.h"
#include "foundation/IUiHost.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::TRecordingUi;
using plyvane::test::ValidateTest;

// A script without a single line is a success, not an error: the log stays empty and the status
// still changes to valid.
TEST_F(ValidateTest, EmptyScriptEndsDeckValid) {
  EXPECT_TRUE(Validate(QString()).isEmpty());
  EXPECT_EQ(Status(), "Deck valid");
  EXPECT_TRUE(DeckValid());
  EXPECT_FALSE(deck->Script.HasErrors);
}

// DeckSize is the larger of the highest card named and the CARDS count, while CardsCount keeps
// what CARDS says and takes the deck size only where CARDS is absent. CARDS=10 with a range up to
// 12 therefore gives 12 and 10. In 3-1 the higher end counts although it comes first, and the
// later CIRCLE on card 2 does not lower it.
TEST_F(ValidateTest, DeckSizeIsTheHighestCardNamedOrTheCardsCount) {
  struct Case {
    const char* script;
    int deckSize;
    int cardsCount;
  } cases[] = {
      {"CARDS=10\nRECTANGLE=1-12,0,0,1,1,#000000", 12, 10},
      {"RECTANGLE=1-12,0,0,1,1,#000000", 12, 12},
      {"CARDS=54\nRECTANGLE=1-10,0,0,1,1,#000000", 54, 54},
      {"RECTANGLE=3-1,0,0,1,1,#000000\nCIRCLE=2,0,0,1,1,#000000", 3, 3},
      {"", 0, 0},
  };
  // The rows run one after the other on the fixture's deck, so the last, empty one also shows that
  // the counts start again from 0 and not from the 3 before it.
  for (const Case& c : cases) {
    Validate(QString::fromUtf8(c.script));
    EXPECT_TRUE(DeckValid()) << c.script;
    EXPECT_EQ(deck->Script.DeckSize, c.deckSize) << c.script;
    EXPECT_EQ(deck->Script.CardsCount, c.cardsCount) << c.script;
    EXPECT_EQ(deck->Script.BorderLimit, c.deckSize) << c.script;
  }
}

TEST_F(ValidateTest, LineErrorIsLoggedCommentedOutAndValidationGoesOn) {
  const QStringList log = Validate({"CARDS=2", "CANVASSIZE=6,x", "OVERSAMPLE=2"});
  EXPECT_EQ(log, QStringList{"2: Invalid expression <x>"});
  // The wrong line stays in its place behind an apostrophe instead of being removed, so the lines
  // after it keep their positions. Lines counts from 0 where the message counts from 1.
  EXPECT_EQ(deck->Lines[1], "'CANVASSIZE=6,x");
  EXPECT_EQ(deck->Geometry.Oversample, 2.0);  // the line after it was still checked
  // A line error leaves the deck valid; HasErrors is what tells such a deck from one without
  // errors.
  EXPECT_TRUE(DeckValid());
  EXPECT_EQ(Status(), "Deck valid");
  EXPECT_TRUE(deck->Script.HasErrors);
  // ErrorLines holds the line as it read before the apostrophe was put in front. IndexOf is below
  // 0 for a text that is not in the list.
  EXPECT_GE(deck->ErrorLines.IndexOf("CANVASSIZE=6,x"), 0);
}

// With stop errors on, the first line error fails the deck, so the wrong <y> of the third line is
// not reported. The jump is counted from 0: 1 stands for the line that the message calls 2.
TEST_F(ValidateTest, StopErrorsLogsOnlyTheFirstErrorAndJumpsToIt) {
  TRecordingUi ui;
  engine.SetValidationUi(&ui);
  DMBase().SetStopErrors(true);
  const QStringList log = Validate({"CARDS=2", "CANVASSIZE=6,x", "CANVASSIZE=y,9"});
  EXPECT_EQ(log, (QStringList{"2: Invalid expression <x>", "Deck not valid"}));
  EXPECT_FALSE(DeckValid());
  EXPECT_EQ(ui.jumps, QList<int>{1});
}

TEST_F(ValidateTest, WithoutStopErrorsEveryLineErrorIsLogged) {
  const QStringList log = Validate({"CARDS=1", "", "UNIT=FOO", "", "", "", "OVERSAMPLE=0"});
  EXPECT_EQ(log, (QStringList{"3: Invalid unit <FOO>, only CM/MM/INCH/PX are accepted",
                              "7: Invalid oversample value (only positive numbers allowed): 0"}));
  EXPECT_TRUE(DeckValid());
}

// Quotes hide only parentheses from the balance check: a quoted square bracket is still counted
// and refused. A null message marks a line that has to pass.
TEST_F(ValidateTest, UnbalancedBracketsMakeTheDeckInvalid) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"RECTANGLE=1,0,0,(1,1,#000000", "1: ( and ) are not balanced: RECTANGLE=1,0,0,(1,1,#000000"},
      {"FLAGS=1,TEXT,\"[\"", "1: [ and ] are not balanced: FLAGS=1,TEXT,\"[\""},
      {"FLAGS=1,TEXT,{", "1: { and } are not balanced: FLAGS=1,TEXT,{"},
      {"FLAGS=1,TEXT,\"(\"", nullptr},  // quoted parentheses do not count
      {"[A]=(", nullptr},               // label lines are not balance-checked
  };
  for (const Case& c : cases) {
    const QStringList log = Validate(QString::fromUtf8(c.line));
    // Unlike a wrong parameter, an unbalanced line costs the whole deck its validity even with
    // stop errors off.
    if (c.message) {
      EXPECT_EQ(log, (QStringList{QString::fromUtf8(c.message), "Deck not valid"})) << c.line;
      EXPECT_FALSE(DeckValid()) << c.line;
    } else {
      EXPECT_TRUE(log.isEmpty()) << c.line;
      EXPECT_TRUE(DeckValid()) << c.line;
    }
  }
}

TEST_F(ValidateTest, MissingIncludeAndUnclosedMacroAbortValidation) {
  struct Case {
    QStringList script;
    QStringList log;
  } cases[] = {
      {{"CARDS=1", "INCLUDE=missing.voz"}, {"2: Include file not found: missing.voz", "Validation aborted"}},
      {{"MACRO=M", "CARDS=1"}, {"1: Macro not terminated, validation aborted"}},
      {{"END"}, {"1: Macro not started, validation aborted"}},
      {{"MACRO=A", "MACRO=B"}, {"2: Macro already started, validation aborted"}},
      {{"MACRO=", "END"}, {"1: Macro without name, validation aborted"}},
      {{"MACRO=M,(a)1", "END", "MACRO=m,(b)2", "END", "M"}, {"3: Macro <M> already defined, validation aborted"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(c.script), c.log) << c.script.join('|').toStdString();
    EXPECT_FALSE(DeckValid());
    EXPECT_NE(Status(), "Deck valid");
  }
}

TEST_F(ValidateTest, SectionsOffAreSkippedUnlessTheCommandLineTurnsThemOn) {
  const QStringList script = {"SECTION=Extras,OFF", "OVERSAMPLE=0", "ENDSECTION", "CARDS=1"};
  // The OVERSAMPLE=0 inside the section would be an error if it were checked, so an empty log
  // proves that the section was skipped.
  EXPECT_TRUE(Validate(script).isEmpty());
  EXPECT_TRUE(DeckValid());

  // The override is kept in the program's run state and not in the script, so the same lines now
  // give their error. It names the section in lower case and in parentheses and still matches
  // Extras.
  ProgramRunState().AddSectionOverride("(extras)", "on");
  EXPECT_EQ(Validate(script), QStringList{"2: Invalid oversample value (only positive numbers allowed): 0"});
}

TEST_F(ValidateTest, FrameGridBecomesFrameDefinitions) {
  // The frame definitions are read back from a stage's saved copy, so the saving has to be on
  // before the run.
  DMBase().SetSaveIntermediate(true);
  Validate({"FRAME", "AAB", "aab", "ENDFRAME", "FRAME=X", "X X", "ENDFRAME"});
  // In the three-column grid A fills two columns, 66.7% of the width, and B the last one from
  // 66.7% on; "aab" joins the upper-case row, so both reach the full height. The two X cells do
  // not touch, so X is defined twice, once for each cell.
  EXPECT_EQ(StageLines(kStageLink1), (QStringList{"<A>=0%,0%,66.7%,100%", "<B>=66.7%,0%,33.3%,100%",
                                                  "<X>=0%,0%,33.3%,100%", "<X>=66.7%,0%,33.3%,100%"}));
  EXPECT_EQ(deck->LineOrigins[0], "4");  // the ENDFRAME line
}

// A block opened inside another, closed without being opened, or never
// closed: the deck is refused at the line, not read with its lines for rows.
TEST_F(ValidateTest, AFrameBlockOutOfPlaceIsRefusedAtItsLine) {
  struct Case {
    QStringList script;
    QString message;
  } cases[] = {
      {{"FRAME", "AB", "FRAME", "AB", "ENDFRAME", "CARDS=1"}, "3: <FRAME> directive without a <ENDFRAME> one"},
      {{"CARDS=1", "ENDFRAME"}, "2: <ENDFRAME> directive before <FRAME>"},
      {{"CARDS=1", "FRAME=X", "X.", "CIRCLE=1,<X>,#000000"}, "2: <FRAME> directive without a <ENDFRAME> one"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Validate(c.script).contains(c.message)) << c.script.join('|').toStdString();
    EXPECT_FALSE(DeckValid()) << c.script.join('|').toStdString();
  }
}

// The dots a FRAME grid is filled with make a frame of their own, which a
// script may name, but the frame lists a user picks from leave it out.
TEST_F(ValidateTest, TheFrameOfAGridsFillerDotsIsNotOfferedInTheFrameLists) {
  Validate({"FRAME=X", "A..", ".X.", "..X", "ENDFRAME"});
  // IndexOfName takes the bare name, whereas NameList gives names in angle brackets. The dots'
  // frame has to exist, or its absence from the list below would prove nothing.
  EXPECT_GE(deck->Frames.IndexOfName("."), 0);
  const QStringList names = deck->Frames.NameList();
  EXPECT_TRUE(names.contains("<A>") && names.contains("<X>")) << names.join(' ').toStdString();
  EXPECT_FALSE(names.contains("<.>")) << names.join(' ').toStdString();
  // The coordinate list has to leave out the same frame as the name list, or an index into one
  // would no longer fit the other.
  EXPECT_EQ(deck->Frames.CoordList().size(), names.size());
}

TEST_F(ValidateTest, SaveIntermediateWritesOneCopyPerStage) {
  DMBase().SetSaveIntermediate(true);
  Validate({"CARDS=1", "; a comment"});
  QStringList missing;
  // Each stage saves its copy beside the script, under a three-digit prefix and the script's own
  // name.
  for (const char* name : {"000_", "100_", "200_", "300_", "400_", "500_", "600_", "700_", "800_", "900_", "110_"})
    if (!QFileInfo::exists(folder + "/" + name + "deck.voz")) missing << name;
  EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
  // Stage 0 sees the script as written; from stage 4 on comments are gone.
  EXPECT_EQ(StageLines(kStagePrescan), (QStringList{"CARDS=1", "; a comment"}));
  EXPECT_EQ(StageLines(kStageFrameBlocks), QStringList{"CARDS=1"});

  DMBase().SetSaveIntermediate(false);
  // The run above left this copy behind, so it is removed first; otherwise the old file would look
  // like one written with saving off.
  QFile::remove(folder + "/000_deck.voz");
  Validate("CARDS=1");
  EXPECT_FALSE(QFileInfo::exists(folder + "/000_deck.voz"));
}

// Each field is first given a value other than its default. The script has no page directive, so
// only the reset at the start of validation can bring the values back to false and 0.
TEST_F(ValidateTest, ValidationResetsThePageFlagsThatThePageDefaultsLeaveAlone) {
  deck->SetPageNoGuidesEven(true);
  deck->SetPageNoGuidesOdd(true);
  deck->SetGapLine(true);
  deck->SetBorderGuideOffsetX(1.5);
  deck->SetBorderGuideOffsetY(1.5);
  deck->SetBorderGapOffsetX(0.5);
  deck->SetBorderGapOffsetY(0.5);
  deck->SetBorderGuideThickness(0.2);
  Validate("CARDS=1");
  EXPECT_FALSE(deck->Page.PageNoGuidesEven);
  EXPECT_FALSE(deck->Page.PageNoGuidesOdd);
  EXPECT_FALSE(deck->Page.GapLine);
  EXPECT_EQ(deck->Page.BorderGuideOffsetX, 0.0);
  EXPECT_EQ(deck->Page.BorderGuideOffsetY, 0.0);
  EXPECT_EQ(deck->Page.BorderGapOffsetX, 0.0);
  EXPECT_EQ(deck->Page.BorderGapOffsetY, 0.0);
  EXPECT_EQ(deck->Page.BorderGuideThickness, 0.0);
}

TEST_F(ValidateTest, NoBreakSpacesReadAsBlanksAndMarkersStartFromTheirDefaults) {
  // The mark is a program-wide setting that a script may change, so a value left over from before
  // must not reach this run. The last check expects the default again.
  DMBase().SetLineSplitMark(QLatin1Char('|'));
  Validate(QStringLiteral("CARDS=3\nRECTANGLE=1-2,0,0,1,1,\u00A0#000000"));
  EXPECT_TRUE(DeckValid());
  // The no-break space has become an ordinary blank in the working line itself, not just for the
  // check of the color.
  EXPECT_EQ(deck->Lines[1], "RECTANGLE=1-2,0,0,1,1, #000000");
  EXPECT_EQ(DMBase().LineSplitMark, QChar(182));
}

// Validation seeds the program's generator anew, so the first draw after two runs of the same
// script with the same seed is the same number.
TEST_F(ValidateTest, AFixedSeedRepeatsTheRandomDrawsAndAClockSeedIsShown) {
  DMBase().SetRandomSeed(1234);
  Validate("CARDS=1");
  const int first = ProgramRandom().Random(1000000);
  Validate("CARDS=1");
  EXPECT_EQ(ProgramRandom().Random(1000000), first);

  // A seed of 0 asks for one from the clock, which differs from run to run; the callback hands it
  // out so that the run can be repeated with it.
  DMBase().SetRandomSeed(0);
  QList<quint32> shownSeeds;
  engine.OnSeedDrawn = [&](quint32 seed) { shownSeeds.append(seed); };
  Validate("CARDS=1");
  EXPECT_EQ(shownSeeds.size(), 1);
  // The callback holds a reference to the local list, so it is taken off before that list goes out
  // of scope.
  engine.OnSeedDrawn = nullptr;
}

namespace {

// A link pass that finds one missing CSV file in its first step.
class TMissingCsvLink : public ILinkPass {
 public:
  explicit TMissingCsvLink(QString file) : file_(std::move(file)) {}
  bool Run(TValidation& run, int step, bool reset, int& cardCount) override {
    // The count comes only with step 2, so a linked count of 7 in the deck shows that the later
    // step's result is the one kept.
    cardCount = step == 2 ? 7 : 0;
    // The file is added only on the call with reset set, so one validation lists it, and asks
    // about it, once.
    if (reset) run.CsvFilesToCreate.append(file_);
    return true;
  }

 private:
  QString file_;
};

// Answers every question with Yes, as a user would who wants the files.
class TAnswerYes {
 public:
  // The host is installed for the whole program, so this object must live until Validate has
  // returned, and two of them must not overlap.
  explicit TAnswerYes(TLog* log) { host_.SetLog(log); SetUiHost(&host_); }
  // Taking the host out here keeps the program from holding a pointer to a member that is about to
  // be destroyed.
  ~TAnswerYes() { SetUiHost(nullptr); }
  // Answers are stored under the text of the question, so a test has to register its question,
  // file name included, before it validates.
  void Yes(const QString& question) { host_.SetStoredAnswer(question, TUiAnswer::Yes); }

 private:
  THeadlessUiHost host_;
};

}  // namespace

// The second path lies in a folder that does not exist, so creating the file fails there although
// the answer is Yes.
TEST_F(ValidateTest, MissingLinkedCsvFileIsCreatedOnRequestAndAFailureIsLogged) {
  const QString good = folder + "/data.csv";
  const QString bad = folder + "/no/such/folder/data.csv";
  for (const QString& file : {good, bad}) {
    TMissingCsvLink link(file);
    engine.SetLinkPass(&link);
    TAnswerYes answers(&log);
    answers.Yes("CSV file <" + file + "> not found, do you want to create it?");
    const QStringList lines = Validate("RECTANGLE=1,0,0,1,1,#000000");
    if (file == good) {
      EXPECT_TRUE(lines.contains("Created CSV file <" + file + ">")) << lines.join('\n').toStdString();
      QString text;
      ASSERT_TRUE(ReadTextFile(file, text));
      // A new file: eleven rows, each ended with LF.
      EXPECT_EQ(text, QString("Field1,Field2,Field3\n").repeated(11));
    } else {
      EXPECT_TRUE(lines.contains("Unable to create CSV file <" + file + ">")) << lines.join('\n').toStdString();
    }
    // Both rounds expect the same counts: a file that could not be created does not change what
    // the link pass counted. The script names only card 1, so the deck size of 7 comes from the
    // linked cards.
    EXPECT_EQ(deck->Script.LinkedCount, 7);
    EXPECT_EQ(deck->Script.DeckSize, 7);
  }
}

TEST_F(ValidateTest, HeadlessRunDeclinesToCreateMissingLinkedFiles) {
  const QString file = folder + "/data.csv";
  TMissingCsvLink link(file);
  engine.SetLinkPass(&link);
  // No answer is stored in this host, so the question counts as declined. It is still recorded
  // among the shown texts, which proves that it was asked.
  THeadlessUiHost host;
  SetUiHost(&host);
  Validate("CARDS=1");
  SetUiHost(nullptr);
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_TRUE(host.Shown().contains("CSV file <" + file + "> not found, do you want to create it?"));
}

TEST_F(ValidateTest, SelfIncludingFilesFailWithAClearMessage) {
  WriteFile("loop.voz", "CARDS=1\nINCLUDE=loop.voz");
  WriteFile("a.voz", "INCLUDE=b.voz");
  WriteFile("b.voz", "INCLUDE=\"a.voz\"");
  struct Case {
    const char* script;
    const char* message;
  } cases[] = {
      {"INCLUDE=loop.voz", "1: Include file includes itself: loop.voz"},
      {"RECTANGLE=1,0,0,1,1,#000000\nINCLUDE=a.voz", "2: Include file includes itself: a.voz"},
  };
  for (const Case& c : cases) {
    const QStringList log = Validate(QString::fromUtf8(c.script));
    EXPECT_EQ(log, (QStringList{QString::fromUtf8(c.message), "Validation aborted"})) << c.script;
    EXPECT_FALSE(DeckValid());
  }
  // The script itself counts: a script that includes its own file.
  WriteFile("deck.voz", "INCLUDE=deck.voz");
  EXPECT_EQ(Validate("INCLUDE=deck.voz"), (QStringList{"1: Include file includes itself: deck.voz",
                                                       "Validation aborted"}));
}

TEST_F(ValidateTest, SelfCallingMacrosFailWithAClearMessage) {
  struct Case {
    QStringList script;
    const char* message;
  } cases[] = {
      {{"MACRO=M", "M=1", "END", "M=2"}, "2: Macro <M> calls itself, validation aborted"},
      {{"MACRO=A", "B", "END", "MACRO=B", "A", "END", "A"}, "5: Macro <A> calls itself, validation aborted"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Validate(c.script), QStringList{QString::fromUtf8(c.message)});
    EXPECT_FALSE(DeckValid());
  }
}

TEST_F(ValidateTest, IncludeNameWhoseBracesKeepExpandingFails) {
  deck->LoadLines("INCLUDE={A?1}");
  // The label's value contains the same braces again plus twenty characters, so each replacement
  // leaves a longer name that still has to be expanded. The expansion has to give up by itself, or
  // it would not end.
  deck->SetLabelValue("[A]", "{A?1}" + QString(20, QLatin1Char('x')));
  TValidation run(engine, *deck);
  // ExpandIncludes is called directly, without the start of a validation, so the valid flag is set
  // by hand here.
  engine.SetValid(true);
  EXPECT_FALSE(engine.ExpandIncludes(run, 2));
  EXPECT_EQ(shown.Lines(), (QStringList{"1: Include file name does not settle: {A?1}", "Validation aborted"}));
}

TEST_F(ValidateTest, FrameInceptionSetsHowOftenTheReportingLabelStepRuns) {
  const QStringList script = {"[A]=x[B]", "CARDS=1"};
  auto inception = [&](int n) {
    // The reader is called later, after this helper has returned, so it captures the number by
    // value.
    deck->SetSettingsReader([n] {
      TDeckSettings settings;
      settings.FrameInception = n;
      return settings;
    });
  };
  // Only the second label step reports; without it the unknown label passes.
  inception(1);
  EXPECT_TRUE(Validate(script).isEmpty());
  EXPECT_TRUE(DeckValid());

  inception(2);
  const QStringList log = Validate(script);
  // last() needs a list that is not empty, so the test stops here if nothing was logged.
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.last(), "Invalid labels, validation aborted");
  EXPECT_FALSE(DeckValid());
}

// A label that fails in the first, silent step must not silence the
// messages of the passes between the two label steps.
TEST_F(ValidateTest, FirstLabelStepFailureLeavesLaterMessagesLogged) {
  EXPECT_EQ(Validate({"[A]=x[B]", "INCLUDE=missing.voz"}),
            (QStringList{"2: Include file not found: missing.voz", "Validation aborted"}));
}

// A link option the link pass refuses makes the deck invalid; the first
// label step, which forgets its own failures, must not make it valid again.
TEST_F(ValidateTest, ARefusedLinkOptionKeepsTheDeckInvalid) {
  // The linked file has to exist with proper columns, so that the refused option is the only thing
  // wrong with the script.
  WriteFile(QStringLiteral("cards.csv"), QStringLiteral("Name,Cost\nFox,1\nWisp,2\n"));
  const struct {
    const char* option;
    const char* message;
  } cases[] = {
      {"LINKSORT=Cost,DX", "Invalid LINKSORT parameter <DX>, only D/N are accepted"},
      {"LINKCOLOR=Back,Name,X", "Invalid LINKCOLOR parameter <X>, only F/B/N/S (or none) are accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const QStringList log = Validate({QString::fromUtf8(c.option), QStringLiteral("LINK=cards.csv")});
    EXPECT_TRUE(log.join(u'\n').contains(QString::fromUtf8(c.message))) << log.join(u'\n').toStdString();
    EXPECT_FALSE(DeckValid()) << log.join(u'\n').toStdString();
  }
}

// Frame functions run in the first label step only, whose failures are
// otherwise forgotten: a wrong call or a bad value still makes the deck not
// valid, and ends the second step as any other function's error does.
TEST_F(ValidateTest, AFrameFunctionErrorMakesTheDeckNotValid) {
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"[G]=FRAMEBOX(0,0,6)", "Wrong function <FRAMEBOX("},
      {"[G]=FRAMEBOX(0,0,6,6,0,0)", "The FRAMEBOX frame width and height must be greater than zero"},
      {"[G]=FRAMEBOX(0,0,6,6,1,1,Q)", "Invalid FRAMEBOX flags <Q>"},
  };
  // With 1 no second label step runs, so the failure must survive from the first step alone. With
  // 2 and 3 the later steps must not log the same error again, hence the count of exactly one.
  for (const int inception : {1, 2, 3}) {
    deck->SetSettingsReader([inception] {
      TDeckSettings settings;
      settings.FrameInception = inception;
      return settings;
    });
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.line) + " frame_inception " + std::to_string(inception));
      const QStringList log = Validate({QStringLiteral("CARDS=1"), QString::fromUtf8(c.line)});
      const QString text = log.join(u'\n');
      EXPECT_EQ(log.filter(QString::fromUtf8(c.message)).size(), 1) << text.toStdString();
      EXPECT_FALSE(DeckValid()) << text.toStdString();
      // The second step, when it runs, aborts as for any other label error.
      if (inception > 1) {
        EXPECT_EQ(log.last(), "Invalid labels, validation aborted");
      }
    }
  }
  // A sound call leaves the deck valid, and a later sound validation of the
  // same deck is not held back by an earlier failure.
  EXPECT_TRUE(Validate({QStringLiteral("CARDS=1"), QStringLiteral("[G]=FRAMEBOX(0,0,6,6,1,1)")}).isEmpty());
  EXPECT_TRUE(DeckValid());
}
