#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "ValidateFixture.h"
#include "engine/validate/u_DirectiveChecker.h"

using plyvane::test::TRecordingUi;
using plyvane::test::ValidateTest;

namespace {

QString SyntaxOf(const char* directive) {
  return KeywordSyntax(IndexOfKeywordName(QString::fromUtf8(directive)));
}

// A link pass that leaves LINK and SEQUENCE lines for the checker to see
// (the real one consumes them).
class TLinesStay : public ILinkPass {
 public:
  bool Run(TValidation& run, int step, bool reset, int& cardCount) override {
    cardCount = 0;
    return true;
  }
};

}  // namespace

TEST(DirectiveChecks, EveryRegisteredNameIsADirective) {
  EXPECT_TRUE(TDirectiveChecks::Table().UnknownNames().isEmpty())
      << TDirectiveChecks::Table().UnknownNames().join(' ').toStdString();
  EXPECT_EQ(TDirectiveChecks::DispatchNumber("RECTANGLE"),
            DirectivePosition(DMBase().DirectiveIndex, "RECTANGLE") + 1);
  EXPECT_EQ(TDirectiveChecks::DispatchNumber("rectangle"), 0);
}

TEST(DirectiveChecks, GenericCountsComeFromTheVocabularyRow) {
  struct Case {
    const char* directive;
    int minimum;
    int maximum;
  } cases[] = {{"RECTANGLE", 6, 10}, {"CASEELSE", 0, 0}, {"FOR", 3, 4}, {"CARDSIZE", 2, 2}};
  for (const Case& c : cases) {
    int minimum = -1, maximum = -1;
    VocabularyParamCounts(IndexOfKeywordName(c.directive), minimum, maximum);
    EXPECT_EQ(minimum, c.minimum) << c.directive;
    EXPECT_EQ(maximum, c.maximum) << c.directive;
  }
}

// Directives whose own checks come later: the count against the vocabulary
// row and the card range, nothing more.
TEST_F(ValidateTest, GenericCheckTestsCountAndRange) {
  // A directive whose own check is not built yet and whose first parameter
  // is a card range: the first such directive of the table.
  QString directive;
  int minimum = 0, maximum = 0;
  for (int i = 0; i < DMBase().DirectiveIndex.Count() && directive.isEmpty(); ++i) {
    const QString name = DMBase().DirectiveIndex[i];
    const int row = IndexOfKeywordName(name);
    if (TDirectiveChecks::Table().Check(TDirectiveChecks::DispatchNumber(name)) != &GenericDirectiveCheck) continue;
    VocabularyParamCounts(row, minimum, maximum);
    if (minimum >= 2 && maximum > minimum && KeywordRow(row).Params[0] == 297) directive = name;
  }
  if (directive.isEmpty()) GTEST_SKIP() << "every directive with a range has its own check";
  const auto line = [&](const QString& first, int count) {
    QStringList params{first};
    while (params.size() < count) params << QStringLiteral("0");
    return directive + u'=' + params.join(u',');
  };
  struct Case {
    QString line;
    QString message;
    int highest;
  } cases[] = {
      {line(QStringLiteral("1-3"), minimum), QString(), 3},
      {line(QStringLiteral("1-3"), maximum), QString(), 3},
      {line(QStringLiteral("1"), minimum - 1), QString(), 0},
      {line(QStringLiteral("x"), minimum), QStringLiteral("1: Wrong range <x>"), 0},
  };
  cases[2].message = "1: Wrong directive <" + KeywordSyntax(IndexOfKeywordName(directive)) + "> : " + cases[2].line;
  for (const Case& c : cases) {
    const QStringList log = Validate(c.line);
    EXPECT_EQ(log, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.line.toStdString();
    EXPECT_EQ(deck->Script.DeckSize, c.highest) << c.line.toStdString();
  }
}

TEST_F(ValidateTest, KeywordsThatAreNoDirectiveNeedAnEqualsSign) {
  TLinesStay stay;
  engine.SetLinkPass(&stay);
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"FOO", "1: Wrong directive <FOO> : "},
      // A keyword with "=" that is no directive and no definition is a
      // misspelt directive: a warning names the closest one.
      {"FOO=1", "1: Unknown directive <FOO>, did you mean FOR?"},
      {"RECTANGEL=1,0,0,1,1,#FF0000", "1: Unknown directive <RECTANGEL>, did you mean RECTANGLE?"},
      {"QWERTYUIOP=1", "1: Unknown directive <QWERTYUIOP>"},
      {"SEQUENCE", "1: Wrong directive <SEQUENCE> : "},
      {"<FRAME1>=0,0,1,1", nullptr},
  };
  for (const Case& c : cases) {
    const QStringList log = Validate(QString::fromUtf8(c.line));
    EXPECT_EQ(log, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.line;
  }
}

// A wrong count is followed by what the line lacks, by name and number,
// or by how many parameters it has too many.
TEST_F(ValidateTest, WrongCountsSayWhatIsMissingOrTooMany) {
  const struct {
    const char* line;
    const char* why;
  } cases[] = {
      {"RECTANGLE=1-3,1,1", "RECTANGLE: missing width, height, html color | html gradient (parameters 4-6)"},
      {"CANVASSIZE=5", "CANVASSIZE: missing height (parameter 2)"},
      {"RANGE=1,2", "RANGE: 2 parameters, at most 1"},
      {"DUPLEX=1", "DUPLEX: missing range (parameter 2)"},
      // Ten parameters only with the mask's fill.
      {"IMAGE=1,x.png,0,0,1,1,0,M,100,#FF0000,1,1",
       "IMAGE: 12 parameters, only 6/7/8/9/11/13/15/17/19 are accepted (10 with flag M)"},
      {"IMAGE=1,x.png,0,0,1,1,0,T,100,1",
       "IMAGE: 10 parameters, only 6/7/8/9/11/13/15/17/19 are accepted (10 with "
       "flag M)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QStringList log = ValidateWhole(QStringLiteral("CARDS=3\n") + QString::fromLatin1(c.line));
    const QString wrong = QStringLiteral("2: Wrong directive <") +
                          KeywordSyntax(IndexOfKeywordName(QString::fromLatin1(c.line).section(u'=', 0, 0))) +
                          QStringLiteral("> : ") + QString::fromLatin1(c.line) + QStringLiteral(" \u2014 ") +
                          QString::fromLatin1(c.why);
    EXPECT_TRUE(log.contains(wrong)) << log.join(u'\n').toStdString();
  }
}

// Over the whole vocabulary, what a wrong count's message says is accepted
// is what the directive's check takes: every directive is validated with
// each count of parameters from 0 to 30 (a "1" and empty ones), and the
// counts it refuses, by the messages' lists ("only 6/7/8 are accepted"),
// bounds ("at most 8") and first count ("missing ... (parameters 4-6)"),
// are compared with the counts it took.
TEST_F(ValidateTest, WrongCountMessagesListTheCountsTheChecksTake) {
  constexpr int kMost = 30;
  const QRegularExpression only(QStringLiteral(": \\d+ parameters, only ([\\d/]+) are accepted"));
  const QRegularExpression atMost(QStringLiteral(": \\d+ parameters, at most (\\d+)$"));
  const QRegularExpression missing(QStringLiteral(": missing .*\\(parameters? (?:\\d+-)?(\\d+)\\)$"));
  int listed = 0;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const QString key = VocabText(KeywordRow(row).Name);
    SCOPED_TRACE(key.toStdString());
    // Line n + 2 of the script has n parameters.
    QStringList script = {QStringLiteral("CARDS=1")};
    for (int n = 0; n <= kMost; ++n) {
      QStringList params(n, QString());
      if (n > 0) params[0] = QStringLiteral("1");
      script << key + u'=' + params.join(u',');
    }
    const QStringList log = ValidateWhole(script.join(u'\n'));
    QSet<int> taken;
    QHash<int, QString> refusals;  // by count: what the message says
    for (int n = 0; n <= kMost; ++n) {
      const QString wrong = QStringLiteral("%1: Wrong directive <").arg(n + 2);
      const auto refusal =
          std::find_if(log.cbegin(), log.cend(), [&](const QString& l) { return l.startsWith(wrong); });
      if (refusal == log.cend())
        taken.insert(n);
      else
        refusals.insert(n, *refusal);
    }
    if (taken.isEmpty()) continue;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it) {
      const QString& message = it.value();
      if (const QRegularExpressionMatch m = only.match(message); m.hasMatch()) {
        QSet<int> counts;
        for (const QString& count : m.captured(1).split(u'/')) counts.insert(count.toInt());
        EXPECT_EQ(counts, taken) << message.toStdString();
        ++listed;
      } else if (const QRegularExpressionMatch m = atMost.match(message); m.hasMatch()) {
        EXPECT_EQ(m.captured(1).toInt(), *std::max_element(taken.cbegin(), taken.cend())) << message.toStdString();
      } else if (const QRegularExpressionMatch m = missing.match(message); m.hasMatch()) {
        EXPECT_EQ(m.captured(1).toInt(), *std::min_element(taken.cbegin(), taken.cend())) << message.toStdString();
      }
    }
  }
  // The table has directives whose counts have gaps, and their lists were read.
  EXPECT_GT(listed, 0);
}

TEST_F(ValidateTest, ForAndNextChecks) {
  struct Case {
    QStringList script;
    QString message;
  } cases[] = {
      {{"FOR=A,1,3", "NEXT"}, ""},
      {{"FOR=b,1,{2*2},2", "NEXT"}, ""},
      {{"FOR=K,1,3", "NEXT"}, "1: Invalid counter <K>, valid counters are ABCDEFGHIJ"},
      {{"FOR=A,1,x", "NEXT"}, "1: Invalid integer expression <x>"},
      {{"FOR=A,1", "NEXT"}, "1: Wrong directive <" + SyntaxOf("FOR") + "> : FOR=A,1"},
  };
  for (const Case& c : cases) {
    const QStringList log = Validate(c.script);
    EXPECT_EQ(log, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.script.join('|').toStdString();
  }
  // A NEXT that were only refused as a line would leave its loop open, and
  // the loop's lines would run once: the deck is not valid, as without it.
  EXPECT_EQ(Validate({"FOR=A,1,2", "NEXT=1"}),
            (QStringList{"2: Wrong directive <" + SyntaxOf("NEXT") + "> : NEXT=1", "Deck not valid"}));
  EXPECT_FALSE(DeckValid());
}

TEST_F(ValidateTest, BranchesNotTakenAreCheckedOnlyWithValidateIf) {
  const QStringList script = {"IF=1=2", "OVERSAMPLE=0", "HTMLTEXT=1,x,0,0,1,1", "ENDIF"};
  EXPECT_EQ(Validate(script), QStringList{"2: Invalid oversample value (only positive numbers allowed): 0"});

  DMBase().SetValidateIf(false);
  EXPECT_TRUE(Validate(script).isEmpty());
  EXPECT_TRUE(deck->Script.UsesTextRenderer);  // still marked, though not checked

  EXPECT_EQ(Validate({"IF=1=1", "OVERSAMPLE=0", "ENDIF"}),
            QStringList{"2: Invalid oversample value (only positive numbers allowed): 0"});
}

TEST_F(ValidateTest, LinesCallingLabelFunctionsOnlyCountTheirRange) {
  struct Case {
    const char* line;
    int highest;
  } cases[] = {
      {"RECTANGLE=1-7,CALC(1+1),x,y,z", 7},
      {"COPYCARD=9,4,CALC(2)", 9},
      {"RENDER=a,b,c,5-6,CALC(1)", 6},
      {"RECTANGLE=AUTORANGE(2),CALC(1)", 0},
      {"OVERSAMPLE=CALC(0)", 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Validate(QString::fromUtf8(c.line)).isEmpty()) << c.line;
    EXPECT_EQ(deck->Script.DeckSize, c.highest) << c.line;
  }
}

TEST_F(ValidateTest, BookmarksMarkTheFirstCardSizeVisualAndLinkLines) {
  TRecordingUi ui;
  ui.bookmarks.insert(7, QPoint(1, 1));
  engine.SetValidationUi(&ui);
  TLinesStay stay;
  engine.SetLinkPass(&stay);
  Validate({"CARDS=1", "CARDSIZE=6,9", "LINK=data.csv", "VISUAL", "ENDVISUAL", "CARDSIZE=5,8", "LINK=other.csv"});
  EXPECT_FALSE(ui.bookmarks.contains(7));  // cleared when the checker starts
  EXPECT_EQ(ui.bookmarks.value(2), QPoint(2, 10));
  EXPECT_EQ(ui.bookmarks.value(3), QPoint(3, 6));
  EXPECT_EQ(ui.bookmarks.value(4), QPoint(5, 1));
}

// ---- the four error routines ----

class ValidationMessagesTest : public ValidateTest {
 protected:
  void SetUp() override {
    ValidateTest::SetUp();
    deck->LoadLines("A=1\nB=2\nC=3");
    deck->LineOrigins.Put(2, "lib.voz");
    engine.SetValid(true);
  }
  TValidation run{engine, *deck};
};

TEST_F(ValidationMessagesTest, WarningsListTheLineButLeaveItInPlace) {
  run.ValidationWarning("careful", 0);
  run.ValidationError("wrong", 1);
  EXPECT_EQ(shown.Lines(), (QStringList{"1: careful", "2: wrong"}));
  EXPECT_EQ(deck->Lines.ToQStringList(), (QStringList{"A=1", "'B=2", "C=3"}));
  EXPECT_EQ(deck->ErrorLines.Count(), 2);
  EXPECT_TRUE(run.Valid());
  EXPECT_EQ(run.FirstErrorLine, 1);
  EXPECT_TRUE(deck->Script.HasErrors);
}

TEST_F(ValidationMessagesTest, OriginsThatAreNoLineNumberOrOutOfRangeLeaveNoJump) {
  run.ValidationError("from a file", 2);
  EXPECT_EQ(run.FirstErrorLine, -1);
  run.ValidationError("nowhere", 99);
  EXPECT_EQ(shown.Lines(), (QStringList{"lib.voz: from a file", "0: nowhere"}));
  EXPECT_EQ(deck->Lines.ToQStringList(), (QStringList{"A=1", "B=2", "'C=3"}));
}

// Labels have rewritten a working line by the time the checker reports it:
// the editor finds the line by the script's own text (leading blanks
// removed), which the line of an INCLUDE file does not have.
TEST_F(ValidationMessagesTest, AWrongLineListsTheScriptLineItCameFrom) {
  run.ScriptLines = {"A=1", "  B=[two]", "C=[three]"};
  run.ValidationError("wrong", 1);
  run.ValidationError("from a file", 2);
  EXPECT_EQ(deck->ErrorLines.ToQStringList(), (QStringList{"B=2", "B=[two]", "C=3"}));
}

TEST_F(ValidationMessagesTest, AfterAFailNothingMoreIsReported) {
  run.ValidationFail("broken", 1);
  run.ValidationFail("again", 0);
  run.ValidationError("later", 0);
  EXPECT_EQ(shown.Lines(), QStringList{"2: broken"});
  EXPECT_FALSE(run.Valid());
  EXPECT_EQ(run.FirstErrorLine, 1);
  EXPECT_EQ(deck->Lines[0], "A=1");
}

TEST_F(ValidationMessagesTest, StopErrorsTurnsTheFirstLineErrorIntoAFail) {
  DMBase().SetStopErrors(true);
  run.ValidationWarning("first", 1);
  run.ValidationError("second", 0);
  EXPECT_EQ(shown.Lines(), QStringList{"2: first"});
  EXPECT_FALSE(run.Valid());
  EXPECT_EQ(deck->Lines[1], "B=2");  // a fail does not comment the line out
}
