// Entry point of every test binary. Each test process gets a home, settings
// folder and temporary folder of its own, so tests never see the user's
// settings or each other's files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/u_RunFiles.h"

namespace {

// Each test starts outside any run: the files an earlier test's run read are
// no longer guarded against writes when the tests share one process.
class TRunFilesReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { BeginRunFiles(QString()); }
};

// With PLYVANE_TEST_CPU_LOG set to a file, each case appends a line to it:
// the processor seconds it took in this process and in the programs it
// started (those that ended, with their own copies), and its name. This is
// what a case costs the test command; sort the file to find the dearest.
class TCaseCpuLog : public testing::EmptyTestEventListener {
 public:
  explicit TCaseCpuLog(const char* file) : file_(file) {}

 private:
  static double Seconds(int who) {
    rusage use{};
    getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  }
  void OnTestStart(const testing::TestInfo&) override {
    self_ = Seconds(RUSAGE_SELF);
    children_ = Seconds(RUSAGE_CHILDREN);
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    const double self = Seconds(RUSAGE_SELF) - self_;
    const double children = Seconds(RUSAGE_CHILDREN) - children_;
    if (std::FILE* out = std::fopen(file_, "a")) {
      std::fprintf(out, "%.2f %.2f %.2f %s.%s\n", self + children, self, children, info.test_suite_name(), info.name());
      std::fclose(out);
    }
  }
  const char* file_;
  double self_ = 0;
  double children_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

  std::unique_ptr<QTemporaryDir> sandbox;
  if (!qEnvironmentVariableIsSet("PLYVANE_TEST_KEEP_ENV")) {
    sandbox = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/plyvane-test-XXXXXX"));
    const QString root = sandbox->path();
    for (const char* sub : {"home", "config", "tmp", "runtime"}) QDir(root).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("HOME", (root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("TMPDIR", (root + QStringLiteral("/tmp")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
  }

  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new TRunFilesReset);
  if (const char* cpuLog = std::getenv("PLYVANE_TEST_CPU_LOG"); cpuLog && *cpuLog)
    testing::UnitTest::GetInstance()->listeners().Append(new TCaseCpuLog(cpuLog));
  // A widget application, so that window tests can make widgets; it is a GUI
  // application for every other test as before.
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  return result;
}
