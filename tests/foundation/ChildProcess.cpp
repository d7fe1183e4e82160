/*
 * Runs the test binary a second time as a child process and gathers its exit code and output. The
 * parent half passes everything through environment variables; the child half, at the end, is a
 * disabled test that reads the role and calls the matching worker. Start comes first, then
 * WaitForOutput if the parent must meet the child midway, then Wait. Both waits append to one
 * buffer, so the final result also holds what WaitForOutput has already read.
 */
#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstdio>

#include "TestSupport.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Start.h"

namespace plyvane::test {

class ChildProcess::Impl {
 public:
  QProcess process;
  QByteArray out;  // standard output read so far
};

ChildProcess::ChildProcess(const QString& role, const QProcessEnvironment& extra) : impl_(new Impl) {
  QProcessEnvironment env = ChildTestEnvironment();
  // Extra values replace inherited ones of the same name, and the two variables set below win over
  // both.
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  env.insert(QStringLiteral("PLYVANE_TEST_KEEP_ENV"), QStringLiteral("1"));
  env.insert(QStringLiteral("PLYVANE_CHILD_ROLE"), role);
  impl_->process.setProcessEnvironment(env);
  impl_->process.setProgram(QCoreApplication::applicationFilePath());
  impl_->process.setArguments(
      {QStringLiteral("--gtest_filter=ChildProcess.DISABLED_Run"), QStringLiteral("--gtest_also_run_disabled_tests")});
}

ChildProcess::~ChildProcess() {
  // A child still running, for instance after a Wait that timed out, is killed here so that it
  // does not outlive the test.
  if (impl_->process.state() != QProcess::NotRunning) {
    impl_->process.kill();
    impl_->process.waitForFinished(5000);
  }
  delete impl_;
}

bool ChildProcess::Start() {
  impl_->process.start();
  return impl_->process.waitForStarted(10000);
}

bool ChildProcess::WaitForOutput(const QString& text, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // Searches the whole buffer each round, so a text split over two reads is still found.
  while (!QString::fromLocal8Bit(impl_->out).contains(text)) {
    if (deadline.hasExpired() || impl_->process.state() == QProcess::NotRunning) return false;
    impl_->process.waitForReadyRead(100);
    impl_->out += impl_->process.readAllStandardOutput();
  }
  return true;
}

ChildRun ChildProcess::Wait(int timeoutMs) {
  ChildRun run;
  // On a timeout the result keeps exit code -1 and empty texts, and the child goes on running.
  if (!impl_->process.waitForFinished(timeoutMs)) return run;
  run.exitCode = impl_->process.exitStatus() == QProcess::NormalExit ? impl_->process.exitCode() : -1;
  impl_->out += impl_->process.readAllStandardOutput();
  run.stdOut = QString::fromLocal8Bit(impl_->out);
  run.stdErr = QString::fromLocal8Bit(impl_->process.readAllStandardError());
  return run;
}

ChildRun RunChild(const QString& role, const QProcessEnvironment& extra, int timeoutMs) {
  ChildProcess child(role, extra);
  if (!child.Start()) return {};
  return child.Wait(timeoutMs);
}

}  // namespace plyvane::test

namespace {

// Writes PLYVANE_CHILD_COUNT keys of its own, one locked write each, and the
// key "shared" with its tag, into the INI file PLYVANE_CHILD_INI.
void WriteKeys() {
  const QString ini = qEnvironmentVariable("PLYVANE_CHILD_INI");
  const QString tag = qEnvironmentVariable("PLYVANE_CHILD_TAG");
  const int count = qEnvironmentVariableIntValue("PLYVANE_CHILD_COUNT");
  for (int i = 0; i < count; ++i) {
    // ASSERT_TRUE leaves only this function, but the recorded failure gives the child a non-zero
    // exit code.
    ASSERT_TRUE(WriteIniString(ini, QStringLiteral("main"), QStringLiteral("k%1_%2").arg(tag).arg(i),
                               QStringLiteral("value %1 of %2").arg(i).arg(tag)));
    ASSERT_TRUE(WriteIniString(ini, QStringLiteral("main"), QStringLiteral("shared"), tag));
  }
}

// Runs the start of the program as main() does: the guard, then the data
// module for the life of the copy. With PLYVANE_CHILD_RELEASE set, a copy that
// started waits until that file exists before it ends.
void StartProgram() {
  const QStringList args = qEnvironmentVariable("PLYVANE_CHILD_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const bool started = ProgramStartGuard(args);
  std::printf("GUARD=%d\n", started ? 1 : 0);
  // Output to a pipe is buffered; without the flush a parent waiting for this line would not see
  // it until the child ends.
  std::fflush(stdout);
  if (!started) return;
  TDMBase dm;
  const QString release = qEnvironmentVariable("PLYVANE_CHILD_RELEASE");
  if (release.isEmpty()) return;
  // The limit of 30 seconds ends the child even if the release file never appears.
  const QDeadlineTimer deadline(30000);
  while (!QFile::exists(release) && !deadline.hasExpired()) QThread::msleep(20);
}

}  // namespace

TEST(ChildProcess, DISABLED_Run) {
  const QString role = qEnvironmentVariable("PLYVANE_CHILD_ROLE");
  if (role == QLatin1String("ini-writer")) {
    WriteKeys();
  } else if (role == QLatin1String("start")) {
    StartProgram();
  } else {
    FAIL() << "unknown child role " << role.toStdString();
  }
}
