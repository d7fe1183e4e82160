#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Tests that need several processes at once (settings written by parallel
// copies, the single-instance rule) run this test binary again as a child.
// The child runs only the test ChildProcess.DISABLED_Run, which does what the
// role in PLYVANE_CHILD_ROLE says; children keep the parent's settings and
// runtime folders.
namespace plyvane::test {

struct ChildRun {
  int exitCode = -1;
  QString stdOut;
  QString stdErr;
};

// Starts a child with the role and extra environment; the caller waits.
class ChildProcess {
 public:
  ChildProcess(const QString& role, const QProcessEnvironment& extra);
  ~ChildProcess();
  bool Start();
  // Waits until the child has written the text on its standard output.
  bool WaitForOutput(const QString& text, int timeoutMs = 60000);
  ChildRun Wait(int timeoutMs = 60000);

 private:
  class Impl;
  Impl* impl_;
};

ChildRun RunChild(const QString& role, const QProcessEnvironment& extra, int timeoutMs = 60000);

}  // namespace plyvane::test
