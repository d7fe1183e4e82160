#include "foundation/u_Start.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <cstdio>
#include <memory>

#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"

const char* const kAlreadyRunningMessage = "An instance of Plyvane is already running.";

namespace {

bool IsInstanceCopy(const QStringList& arguments) {
  for (const QString& a : arguments) {
    if (a.size() >= 4 && SameText(a.left(4), QStringLiteral("/ID="))) return true;
  }
  return false;
}

// A copy that died between creating the lock file and writing its process
// id into it leaves a file that names no holder; without this it would
// refuse every later start for good.
constexpr qint64 kUnreadableLockAgeMs = 10000;

bool IsAbandoned(const QLockFile& lock) {
  qint64 pid = 0;
  QString host, app;
  if (lock.getLockInfo(&pid, &host, &app)) return false;
  const QFileInfo file(SingleInstanceLockFile());
  return file.exists() && file.lastModified().msecsTo(QDateTime::currentDateTime()) > kUnreadableLockAgeMs;
}

std::unique_ptr<QLockFile>& InstanceLock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}

}  // namespace

QString SingleInstanceLockFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = TempFolder();
  if (folder.isEmpty()) folder = AppDataFolder();
  return QDir(folder).filePath(QStringLiteral("Plyvane.lock"));
}

bool ProgramStartGuard(const QStringList& arguments, const std::function<void(const QString&)>& tell) {
  if (IsInstanceCopy(arguments)) return true;
  if (!ReadSettingBool(QStringLiteral("main"), QStringLiteral("just_one"), false)) return true;
  if (InstanceLock()) return true;  // this process holds it already

  auto lock = std::make_unique<QLockFile>(SingleInstanceLockFile());
  // The lock is held for the whole life of a copy, however long: only a
  // holder that no longer runs makes it stale.
  lock->setStaleLockTime(0);
  bool locked = lock->tryLock(0);
  if (!locked && lock->error() == QLockFile::LockFailedError && IsAbandoned(*lock)) {
    lock->removeStaleLockFile();
    locked = lock->tryLock(0);
  }
  if (locked) {
    InstanceLock() = std::move(lock);
    return true;
  }
  if (lock->error() != QLockFile::LockFailedError) {
    // Without a usable runtime folder the rule cannot be kept; refusing to
    // start at all would be worse than a second copy.
    std::fprintf(stderr, "Plyvane: cannot create the instance lock %s\n", qPrintable(SingleInstanceLockFile()));
    return true;
  }
  const QString message = QString::fromLatin1(kAlreadyRunningMessage);
  if (tell) {
    tell(message);
  } else {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
  }
  return false;
}

bool ProgramStartGuard(int argc, char** argv, const std::function<void(const QString&)>& tell) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  return ProgramStartGuard(arguments, tell);
}

QString LogFileName(const QString& instanceId) {
  return AppDataFolder() + instanceId + QStringLiteral("Plyvane.log");
}

bool SaveLogAtExit(const TLog& log, const TDMBase& dmBase) {
  if (!dmBase.WriteLog) return true;
  return log.SaveToFile(LogFileName(ProgramRunState().InstanceId));
}
