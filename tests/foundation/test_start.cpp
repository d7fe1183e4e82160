/*
 * Checks the start guard that can limit the program to a single running copy, with real child
 * processes. A child reports on its output whether the guard let it start, as GUARD=1 or GUARD=0.
 * Tests that need a copy to stay alive give it the path of a release file, start others beside it,
 * and then write that file and wait for the end. The copies meet through the settings file and the
 * lock file, so these tests must not run at the same time as others that use them.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "FileBytes.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Start.h"

using plyvane::test::ChildProcess;
using plyvane::test::ChildRun;
using plyvane::test::ReadBytes;
using plyvane::test::RunChild;
using plyvane::test::WriteBytes;

namespace {

// Leaving out the release path starts a child that is not held; the tests do this for each child
// they run to its end with RunChild.
QProcessEnvironment StartEnv(const QString& args, const QString& release = QString()) {
  QProcessEnvironment env;
  env.insert(QStringLiteral("PLYVANE_CHILD_ARGS"), args);
  if (!release.isEmpty()) env.insert(QStringLiteral("PLYVANE_CHILD_RELEASE"), release);
  return env;
}

// The just_one setting lives in the settings file and would outlast a test. Removing the file
// before and after gives each test the defaults, even when an earlier run was cut short.
class StartGuard : public ::testing::Test {
 protected:
  void SetUp() override { QFile::remove(SettingsFileName()); }
  void TearDown() override { QFile::remove(SettingsFileName()); }
};

}  // namespace

TEST_F(StartGuard, WithoutJustOneAnyNumberOfCopiesRun) {
  QTemporaryDir dir;
  const QString release = dir.filePath(QStringLiteral("release"));
  ChildProcess first(QStringLiteral("start"), StartEnv(QString(), release));
  ASSERT_TRUE(first.Start());
  const ChildRun second = RunChild(QStringLiteral("start"), StartEnv(QString()));
  EXPECT_TRUE(second.stdOut.contains(QStringLiteral("GUARD=1"))) << second.stdOut.toStdString();
  // The release file is written only after the second copy has answered, so that the two overlap.
  // Its content is empty; that it exists is enough.
  ASSERT_TRUE(WriteBytes(release, QByteArray()));
  EXPECT_TRUE(first.Wait().stdOut.contains(QStringLiteral("GUARD=1")));
}

TEST_F(StartGuard, ASecondCopyIsRefusedAndChangesNothing) {
  ASSERT_TRUE(WriteSettingBool(QStringLiteral("main"), QStringLiteral("just_one"), true));
  QTemporaryDir dir;
  const QString release = dir.filePath(QStringLiteral("release"));
  ChildProcess first(QStringLiteral("start"), StartEnv(QStringLiteral("deck.voz"), release));
  ASSERT_TRUE(first.Start());
  // Only when the first copy has reported does it surely hold the lock. Without this wait the
  // second could win the race and the roles would be swapped.
  ASSERT_TRUE(first.WaitForOutput(QStringLiteral("GUARD=1")));
  // The first copy writes its settings when it ends; until then the file is as the test wrote it.
  const QByteArray before = ReadBytes(SettingsFileName());
  // The time is compared as well as the bytes, because a rewrite with the same content would leave
  // the bytes equal.
  const QDateTime modified = QFileInfo(SettingsFileName()).lastModified();

  const ChildRun second = RunChild(QStringLiteral("start"), StartEnv(QStringLiteral("other.voz")));
  // Being refused is not an error for the caller: the exit code stays 0 and the reason goes to the
  // error output.
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.stdOut.contains(QStringLiteral("GUARD=0"))) << second.stdOut.toStdString();
  EXPECT_TRUE(second.stdErr.contains(QStringLiteral("An instance of Plyvane is already running.")))
      << second.stdErr.toStdString();
  EXPECT_EQ(ReadBytes(SettingsFileName()), before);
  EXPECT_EQ(QFileInfo(SettingsFileName()).lastModified(), modified);
  EXPECT_FALSE(QFileInfo::exists(LogFileName(QString())));

  // Copies started for parallel rendering are never refused: their parent waits for their files.
  const ChildRun copy = RunChild(QStringLiteral("start"), StartEnv(QStringLiteral("deck.voz /CREATEBMP /ID=2")));
  EXPECT_TRUE(copy.stdOut.contains(QStringLiteral("GUARD=1"))) << copy.stdErr.toStdString();

  ASSERT_TRUE(WriteBytes(release, QByteArray()));
  const ChildRun firstRun = first.Wait();
  EXPECT_TRUE(firstRun.stdOut.contains(QStringLiteral("GUARD=1")));
  // Once the first copy has ended, the next one starts.
  const ChildRun third = RunChild(QStringLiteral("start"), StartEnv(QString()));
  EXPECT_TRUE(third.stdOut.contains(QStringLiteral("GUARD=1"))) << third.stdErr.toStdString();
}

TEST_F(StartGuard, ALockLeftByACopyThatDiedDoesNotRefuse) {
  ASSERT_TRUE(WriteSettingBool(QStringLiteral("main"), QStringLiteral("just_one"), true));
  QTemporaryDir dir;
  {
    // Nobody writes the file "never", so this copy is still running when the block ends.
    ChildProcess crashed(QStringLiteral("start"), StartEnv(QString(), dir.filePath(QStringLiteral("never"))));
    ASSERT_TRUE(crashed.Start());
    ASSERT_TRUE(crashed.WaitForOutput(QStringLiteral("GUARD=1")));
  }  // killed without a chance to remove its lock
  // Without a lock left behind, the next start would succeed for the wrong reason.
  ASSERT_TRUE(QFileInfo::exists(SingleInstanceLockFile()));
  ChildRun run = RunChild(QStringLiteral("start"), StartEnv(QString()));
  EXPECT_TRUE(run.stdOut.contains(QStringLiteral("GUARD=1"))) << run.stdErr.toStdString();

  // A copy that died before it could write its process id into the lock.
  ASSERT_TRUE(WriteBytes(SingleInstanceLockFile(), QByteArray()));
  // An empty lock names no process that could be checked, so its age decides: a fresh one refuses,
  // and one a minute old is taken over.
  run = RunChild(QStringLiteral("start"), StartEnv(QString()));
  EXPECT_TRUE(run.stdOut.contains(QStringLiteral("GUARD=0"))) << "a lock file being written is still respected";
  // ReadWrite leaves the file in place, and setFileTime needs it open. It is closed again before
  // the next child starts, so that the test holds no handle on the lock.
  QFile lock(SingleInstanceLockFile());
  ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
  ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
  lock.close();
  run = RunChild(QStringLiteral("start"), StartEnv(QString()));
  EXPECT_TRUE(run.stdOut.contains(QStringLiteral("GUARD=1"))) << run.stdErr.toStdString();
}
