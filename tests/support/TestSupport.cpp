#include "TestSupport.h"

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <memory>

namespace plyvane::test {

QString DataPath(const QString& relative) {
  return QDir(QStringLiteral(PLYVANE_TEST_DATA_DIR)).filePath(relative);
}

QString ScratchDir() {
  static std::unique_ptr<QTemporaryDir> dir;
  if (!dir) dir = std::make_unique<QTemporaryDir>();
  return dir->path();
}

CommaLocaleScope::CommaLocaleScope() {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  oldNumeric_ = old ? QByteArray(old) : QByteArray("C");
  active_ = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

CommaLocaleScope::~CommaLocaleScope() {
  std::setlocale(LC_NUMERIC, oldNumeric_.constData());
  QLocale::setDefault(QLocale::c());
}

ProgramRun RunPlyvane(const QStringList& args, const QString& workDir, int timeoutMs) {
  ProgramRun run;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(env);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(QStringLiteral(PLYVANE_BINARY), args);
  if (!p.waitForStarted(10000)) return run;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    return run;
  }
  run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.stdOut = QString::fromUtf8(p.readAllStandardOutput());
  run.stdErr = QString::fromUtf8(p.readAllStandardError());
  return run;
}

}  // namespace plyvane::test
