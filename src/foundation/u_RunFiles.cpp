#include "foundation/u_RunFiles.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include "foundation/u_AppServices.h"

namespace {

// A file by its identity on the disk, so that another path to the same file
// (a symbolic or hard link, "..", a different case of a name on a
// case-folding disk) is the same file.
struct TFileId {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const TFileId& o) const { return Device == o.Device && Inode == o.Inode; }
};

bool IdOf(const QString& file, TFileId& id) {
  if (file.isEmpty()) return false;
  struct stat st {};
  // "missing/../deck.voz" names the deck for a writer that cleans the path
  // first, though the system finds no such file.
  if (::stat(QFile::encodeName(file).constData(), &st) != 0 &&
      ::stat(QFile::encodeName(QDir::cleanPath(QFileInfo(file).absoluteFilePath())).constData(), &st) != 0)
    return false;
  if (!S_ISREG(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

enum class TConsent { NotAsked, Given, Refused };

struct TRunFiles {
  QMutex Lock;
  bool Downloaded = false;
  QString ScriptFolder;
  QString OutputFolder;
  TConsent Outside = TConsent::NotAsked;
  TFileId Script;
  QList<TFileId> Inputs;
  QList<TFileId> ProgramInputs;
  int Failed = 0;
  QList<std::function<void()>> Deferred;
  QSet<QString> DeferredKeys;
  QStringList Temporaries;

  ~TRunFiles() { RemoveTemporaries(); }
  void RemoveTemporaries() {
    for (const QString& file : Temporaries) {
      QFile::remove(file);
      // The folder made for the file goes with it when nothing else is in it.
      QDir().rmdir(QFileInfo(file).absolutePath());
    }
    Temporaries.clear();
  }
};

TRunFiles& Run() {
  static TRunFiles run;
  return run;
}

// Notes the file in one of the lists of files that may not be written.
void NoteIn(QList<TFileId> TRunFiles::*list, const QString& file) {
  TFileId id;
  if (!IdOf(file, id)) return;
  QMutexLocker hold(&Run().Lock);
  QList<TFileId>& ids = Run().*list;
  if (!ids.contains(id)) ids.append(id);
}

}  // namespace

void BeginRunFiles(const QString& script, const QString& outputFolder) {
  const bool downloaded = IsDownloadedScript(script);
  {
    QMutexLocker hold(&Run().Lock);
    Run().Downloaded = downloaded;
    Run().ScriptFolder = script.isEmpty() ? QString() : QFileInfo(script).absolutePath();
    Run().OutputFolder = outputFolder;
    Run().Outside = TConsent::NotAsked;
    Run().Inputs.clear();
    Run().Script = {};
    Run().Failed = 0;
    Run().Deferred.clear();
    Run().DeferredKeys.clear();
    Run().RemoveTemporaries();
  }
  NoteRunInput(script);
  TFileId id;
  if (IdOf(script, id)) {
    QMutexLocker hold(&Run().Lock);
    Run().Script = id;
  }
}

void NoteRunInput(const QString& file) {
  NoteIn(&TRunFiles::Inputs, file);
}

bool IsDownloadedScript(const QString& script) {
  if (script.isEmpty()) return false;
  // Browsers mark what they save with the address it came from.
  char origin[16];
  if (::getxattr(QFile::encodeName(script).constData(), "user.xdg.origin.url", origin, sizeof origin) >= 0 ||
      errno == ERANGE)
    return true;
  const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return !downloads.isEmpty() && downloads != QDir::homePath() && IsInsideFolder(script, downloads);
}

QString OutputRefusal(const QString& file) {
  TFileId id;
  QMutexLocker hold(&Run().Lock);
  // The program's own working files in its temporary folder are made and
  // read again as a build goes; only the script is never one of them.
  const bool ownWorkFile = IsInsideFolder(file, TempFolder()) && !(IdOf(file, id) && id == Run().Script);
  if (IdOf(file, id) && (Run().ProgramInputs.contains(id) || (Run().Inputs.contains(id) && !ownWorkFile)))
    return QStringLiteral("<") + QDir::toNativeSeparators(file) +
           QStringLiteral("> is the script or a file it reads: it is not overwritten");
  if (!Run().Downloaded || file.isEmpty() || IsInsideFolder(file, Run().ScriptFolder) ||
      IsInsideFolder(file, Run().OutputFolder) || IsInsideFolder(file, TempFolder()) ||
      IsInsideFolder(file, AppDataFolder()))
    return QString();
  // Only the thread of the window may ask; a writer on another thread is
  // refused until the question has been answered.
  const bool mayAsk = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  if (Run().Outside == TConsent::NotAsked && mayAsk) {
    const QString folder = Run().ScriptFolder;
    // The question waits for the user: the lock is not held meanwhile.
    hold.unlock();
    const bool given = MayWriteOutsideFolder(file, folder, QStringLiteral("The downloaded script"));
    hold.relock();
    Run().Outside = given ? TConsent::Given : TConsent::Refused;
  }
  if (Run().Outside == TConsent::Given) return QString();
  return QStringLiteral("<") + QDir::toNativeSeparators(file) +
         QStringLiteral("> lies outside the folder of the downloaded script: it is not written");
}

QString OutputSaved(const QString& file) {
  return QStringLiteral("...<") + file + QStringLiteral("> saved.");
}

void NoteProgramInput(const QString& file) {
  NoteIn(&TRunFiles::ProgramInputs, file);
}

QString OutputNotSaved(const QString& file) {
  NoteOutputFailed();
  return QStringLiteral("...<") + file + QStringLiteral("> not saved.");
}

void DeferOutput(const QString& key, std::function<void()> write) {
  QMutexLocker hold(&Run().Lock);
  if (Run().DeferredKeys.contains(key)) return;
  Run().DeferredKeys.insert(key);
  Run().Deferred.append(std::move(write));
}

void RunDeferredOutputs() {
  QList<std::function<void()>> writes;
  {
    QMutexLocker hold(&Run().Lock);
    writes.swap(Run().Deferred);
    Run().DeferredKeys.clear();
  }
  for (const auto& write : writes) write();
}

void NoteRunTemporary(const QString& file) {
  QMutexLocker hold(&Run().Lock);
  Run().Temporaries.append(file);
}

void RemoveRunTemporaries() {
  QMutexLocker hold(&Run().Lock);
  Run().RemoveTemporaries();
}

void NoteOutputFailed() {
  QMutexLocker hold(&Run().Lock);
  ++Run().Failed;
}

int FailedOutputCount() {
  QMutexLocker hold(&Run().Lock);
  return Run().Failed;
}
