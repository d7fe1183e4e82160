/*
 * Checks what the log keeps, what it shows and what it writes to a file, and then the host that
 * answers questions by itself. A TLog holds the full message list, while the attached lines and
 * status label are a view that can be shortened or cleared without touching that list. The
 * installed host and the instance id are shared by the whole process, so tests that change them
 * put them back before they end.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "FileBytes.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Start.h"
#include "foundation/u_TLog.h"
#include "foundation/IUiHost.h"
#include "platform/u_HeadlessUiHost.h"

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.SetLines(&lines);
    log.SetStatusLabel(&status);
  }
  TLog log;
  TLogLinesList lines;
  TStatusText status;
};

// Installs a host for the test and puts the default back afterwards.
class LogHostScope {
 public:
  // The destructor restores the default, not the host installed before, so these scopes must not
  // be nested. The host has to be declared before its scope, so that it is uninstalled before it
  // is destroyed.
  explicit LogHostScope(IUiHost* host) { SetUiHost(host); }
  ~LogHostScope() { SetUiHost(nullptr); }
};

}  // namespace

TEST_F(LogTest, LongMessagesAreCutOnlyOnScreen) {
  const QString exact(TLog::kShownLimit, QLatin1Char('a'));
  // One character over the limit is enough to cut. The mark comes on top of the kept characters,
  // so a cut line is five longer than kShownLimit.
  const QString longer = QString(TLog::kShownLimit, QLatin1Char('b')) + QLatin1Char('c');
  log.Add(exact);
  log.Add(longer);
  ASSERT_EQ(lines.Lines().size(), 2);
  EXPECT_EQ(lines.Lines()[0], exact);
  EXPECT_EQ(lines.Lines()[1], QString(TLog::kShownLimit, QLatin1Char('b')) + QStringLiteral("(...)"));
  EXPECT_EQ(log.Messages()[1], longer);
  EXPECT_EQ(log.GetText(), exact + u'\n' + longer + u'\n');
}

TEST_F(LogTest, PrefixSeparatorAndClear) {
  // The prefix ends up behind the trimmed text, and with an empty text it stands alone without a
  // colon.
  log.AddWithPrefix(QStringLiteral("M"), QStringLiteral("  line 12 "));
  log.AddWithPrefix(QStringLiteral("N"), QString());
  log.AddSeparator();
  EXPECT_EQ(log.Messages(), QStringList({"line 12: M", "N", QString(50, QLatin1Char('-'))}));
  log.SetStatus(QStringLiteral("a"));
  log.Clear();
  EXPECT_TRUE(lines.Lines().isEmpty());
  EXPECT_TRUE(status.Caption().isEmpty());
  EXPECT_EQ(log.Messages().size(), 3);  // the full list is never cleared
}

TEST_F(LogTest, DisabledOrQuietLogTakesNothing) {
  log.SetEnabled(false);
  log.Add(QStringLiteral("dropped"));
  log.SetEnabled(true);
  THeadlessUiHost host;
  {
    // The log is never handed this host; it finds it through SetUiHost. A quiet host keeps
    // messages out of the full list too, not just off the screen.
    LogHostScope scope(&host);
    host.SetQuiet(true);
    log.Add(QStringLiteral("quiet"));
    host.SetQuiet(false);
    log.Add(QStringLiteral("kept"));
  }
  EXPECT_EQ(lines.Lines(), QStringList({"kept"}));
  EXPECT_EQ(log.Messages(), QStringList({"kept"}));
}

TEST_F(LogTest, StatusKeepsItsHistoryAsHint) {
  log.SetStatus(QStringLiteral("a"));
  log.SetStatus(QStringLiteral("b"));
  log.SetStatus(QStringLiteral("c"));
  EXPECT_EQ(status.Caption(), QStringLiteral("c"));
  // The hint lists earlier captions, oldest first, without the current one.
  EXPECT_EQ(status.Hint(), QStringLiteral("a\r\nb"));
  THeadlessUiHost host;
  LogHostScope scope(&host);
  host.SetSilent(true);
  log.SetStatus(QStringLiteral("d"));
  EXPECT_EQ(status.Caption(), QStringLiteral("c"));
}

TEST(LogFile, WrittenAtExitOnlyWithWriteLogAndNamedAfterTheInstance) {
  TDMBase dm(TDMBaseMode::Detached);
  TLog log;
  log.Add(QStringLiteral("first"));
  log.Clear();
  log.Add(QStringLiteral("second \u00E9"));

  // True does not mean a file was written: with the setting off, the call succeeds and leaves
  // none.
  EXPECT_TRUE(SaveLogAtExit(log, dm));
  EXPECT_FALSE(QFile::exists(AppDataFolder() + QStringLiteral("Plyvane.log")));

  dm.SetWriteLog(true);
  ProgramRunState().InstanceId = QStringLiteral("3");
  ASSERT_TRUE(SaveLogAtExit(log, dm));
  ProgramRunState().InstanceId.clear();
  // "first" is in the file although Clear ran after it, since the file comes from the full list.
  EXPECT_EQ(QString::fromUtf8(plyvane::test::ReadBytes(AppDataFolder() + QStringLiteral("3Plyvane.log"))),
            QStringLiteral("first\nsecond \u00E9\n"));
}

TEST(LogFile, WriteLogSettingDecidesAtTheEndOfTheProgram) {
  QFile::remove(SettingsFileName());
  // Stored before TDMBase is built, and SetWriteLog is not called, so the flag can come only from
  // the settings.
  WriteSettingBool(QStringLiteral("main"), QStringLiteral("writelog"), true);
  {
    TDMBase dm;
    ProgramRunState().InstanceId = QStringLiteral("7");
    TLog log;
    log.Add(QStringLiteral("built"));
    ASSERT_TRUE(SaveLogAtExit(log, dm));
    ProgramRunState().InstanceId.clear();
  }
  EXPECT_TRUE(QFile::exists(AppDataFolder() + QStringLiteral("7Plyvane.log")));
  QFile::remove(SettingsFileName());
}

TEST(HeadlessUiHost, EveryQuestionGetsItsSafeAnswerAndIsLogged) {
  TLog log;
  THeadlessUiHost host;
  host.SetLog(&log);
  struct Case {
    TUiButtons buttons;
    TUiAnswer answer;
  } cases[] = {{TUiButtons::Ok, TUiAnswer::Ok},
               {TUiButtons::OkCancel, TUiAnswer::Cancel},
               {TUiButtons::YesNo, TUiAnswer::No},
               {TUiButtons::YesNoCancel, TUiAnswer::Cancel}};
  for (const Case& c : cases) EXPECT_EQ(host.Ask(QStringLiteral("Delete record?"), c.buttons), c.answer);
  EXPECT_FALSE(host.AskYesNo(QStringLiteral("Do you want to execute this batch?")));
  host.ShowMessage(QStringLiteral("Unexpected storage index, please contact the author."));
  // Four questions from the table, one yes/no question and one message make six, so index 4 is the
  // yes/no question.
  EXPECT_EQ(log.Messages().size(), 6);
  EXPECT_EQ(log.Messages()[4], QStringLiteral("Do you want to execute this batch?"));
  EXPECT_EQ(host.Shown(), log.Messages());
}

TEST(HeadlessUiHost, StoredAnswersApplyOnlyWhereOffered) {
  THeadlessUiHost host;
  host.SetLog(nullptr);
  TLog log;
  host.SetLog(&log);
  // A stored answer needs the exact text and a button set that offers it: OkCancel has no Yes, and
  // the trailing blank makes another question, so both get the default.
  host.SetStoredAnswer(QStringLiteral("Are you sure?"), TUiAnswer::Yes);
  EXPECT_EQ(host.Ask(QStringLiteral("Are you sure?"), TUiButtons::YesNo), TUiAnswer::Yes);
  EXPECT_EQ(host.Ask(QStringLiteral("Are you sure?"), TUiButtons::OkCancel), TUiAnswer::Cancel);
  EXPECT_EQ(host.Ask(QStringLiteral("Are you sure? "), TUiButtons::YesNo), TUiAnswer::No);
}
