// Entry point of every test binary. Each test process gets a home, settings
// folder and temporary folder of its own, so tests never see the user's
// settings or each other's files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "foundation/u_RunFiles.h"

namespace {

// Each test starts outside any run: the files an earlier test's run read are
// no longer guarded against writes when the tests share one process.
class TRunFilesReset : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { BeginRunFiles(QString()); }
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
  // A widget application, so that window tests can make widgets; it is a GUI
  // application for every other test as before.
  QApplication app(argc, argv);
  const int result = RUN_ALL_TESTS();
  return result;
}
