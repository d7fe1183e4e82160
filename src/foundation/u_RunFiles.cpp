#include "foundation/u_RunFiles.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// A file read, with the path it was read by (said when an output would
// overwrite it under another name).
struct TReadFile {
  TFileId Id;
  QString Path;
};

// The read file that is `id`, or that was read under `path` (a file saved
// since by a rename, as the window saves the script, is another file on the
// disk under the same name), or null.
const TReadFile* FindRead(const QList<TReadFile>& files, const TFileId& id, const QString& path = QString()) {
  for (const TReadFile& f : files)
    if (f.Id == id || (!path.isEmpty() && f.Path == path)) return &f;
  return nullptr;
}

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
  // The window asks before a build writes outside the script's folder; the
  // scripts (by path) whose writes the user allowed this session.
  bool AskOutside = false;
  QSet<QString> AllowedScripts;
  QString ScriptPath;
  QString ScriptFolder;
  QString OutputFolder;
  TConsent Outside = TConsent::NotAsked;
  // Places the user chose in a dialog that is being carried out.
  QStringList UserPlaces;
  TFileId Script;
  QList<TReadFile> Inputs;
  QList<TReadFile> ProgramInputs;
  int Failed = 0;
  bool Held = false;
  int Requests = 0;
  QList<std::function<void()>> Deferred;
  QHash<QString, qsizetype> DeferredKeys;  // a key's place in Deferred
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
void NoteIn(QList<TReadFile> TRunFiles::*list, const QString& file) {
  TFileId id;
  if (!IdOf(file, id)) return;
  QMutexLocker hold(&Run().Lock);
  QList<TReadFile>& files = Run().*list;
  if (!FindRead(files, id)) files.append({id, QDir::cleanPath(QFileInfo(file).absoluteFilePath())});
}

bool SamePath(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Why the run may not write `file` because it reads it; the lock is held.
QString ReadFileRefusal(const QString& file) {
  TFileId id;
  if (!IdOf(file, id)) return QString();
  // The program's own working files in its temporary folder are made and
  // read again as a build goes; only the script is never one of them.
  const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  const bool script = id == Run().Script || (!Run().ScriptPath.isEmpty() && SamePath(file, Run().ScriptPath));
  const bool ownWorkFile = IsInsideFolder(file, TempFolder()) && !script;
  const TReadFile* read = FindRead(Run().ProgramInputs, id, path);
  if (!read && !ownWorkFile) read = FindRead(Run().Inputs, id, path);
  if (!read) return QString();
  return QStringLiteral("<") + QDir::toNativeSeparators(file) + QStringLiteral("> is the script or a file it reads (<") +
         QDir::toNativeSeparators(read->Path) + QStringLiteral(">): it is not overwritten");
}

}  // namespace

void BeginRunFiles(const QString& script, const QString& outputFolder) {
  // What runs that have ended (killed) left in the program's temporary
  // folder goes before this run makes anything there; what live runs are
  // making stays. Their files beside the script and the outputs go when a
  // build starts (TEngine::BuildDeck): validation writes nothing there.
  RemoveOrphanedTempEntries(TempFolder());
  const bool downloaded = IsDownloadedScript(script);
  {
    QMutexLocker hold(&Run().Lock);
    Run().Downloaded = downloaded;
    Run().ScriptPath = script.isEmpty() ? QString() : QFileInfo(script).absoluteFilePath();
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
  QMutexLocker hold(&Run().Lock);
  ++Run().Requests;
  if (Run().Held)
    return QStringLiteral("<") + QDir::toNativeSeparators(file) +
           QStringLiteral("> is not written by a build ahead of the shown card");
  const QString read = ReadFileRefusal(file);
  if (!read.isEmpty()) return read;
  for (const QString& place : Run().UserPlaces)
    if (SamePath(file, place) || IsInsideFolder(file, place)) return QString();
  // A downloaded script is asked about wherever it runs; any other script
  // in the window, once a session, unless the settings allow such writes.
  const bool asking = Run().Downloaded || (Run().AskOutside && !Run().AllowedScripts.contains(Run().ScriptPath));
  if (!asking || file.isEmpty() || Run().ScriptFolder.isEmpty() || IsInsideFolder(file, Run().ScriptFolder) ||
      IsInsideFolder(file, Run().OutputFolder) || IsInsideFolder(file, TempFolder()) ||
      IsInsideFolder(file, AppDataFolder()))
    return QString();
  // Only the thread of the window may ask; a writer on another thread is
  // refused until the question has been answered.
  const bool mayAsk = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  if (Run().Outside == TConsent::NotAsked && mayAsk) {
    const QString folder = Run().ScriptFolder;
    const bool downloaded = Run().Downloaded;
    // The question waits for the user: the lock is not held meanwhile.
    hold.unlock();
    const bool given =
        MayWriteOutsideFolder(file, folder, downloaded ? QStringLiteral("The downloaded script") : QStringLiteral("The script"));
    hold.relock();
    Run().Outside = given ? TConsent::Given : TConsent::Refused;
    if (given && !downloaded) Run().AllowedScripts.insert(Run().ScriptPath);
  }
  if (Run().Outside == TConsent::Given) return QString();
  return QStringLiteral("<") + QDir::toNativeSeparators(file) +
         (Run().Downloaded ? QStringLiteral("> lies outside the folder of the downloaded script: it is not written")
                           : QStringLiteral("> lies outside the folder of the script: it is not written"));
}

TUserChosenPlace::TUserChosenPlace(const QString& place)
    : place_(place.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(place).absoluteFilePath())) {
  if (place_.isEmpty()) return;
  QMutexLocker hold(&Run().Lock);
  Run().UserPlaces.append(place_);
}

TUserChosenPlace::~TUserChosenPlace() {
  if (place_.isEmpty()) return;
  QMutexLocker hold(&Run().Lock);
  Run().UserPlaces.removeOne(place_);
}

void SetAskBeforeWritingOutside(bool ask) {
  QMutexLocker hold(&Run().Lock);
  Run().AskOutside = ask;
}

QString ReadInputRefusal(const QString& file) {
  QMutexLocker hold(&Run().Lock);
  return ReadFileRefusal(file);
}

QString OutputSaved(const QString& file) {
  // The whole path, wherever the script aimed the output.
  return QStringLiteral("...<") + QDir::cleanPath(QFileInfo(file).absoluteFilePath()) + QStringLiteral("> saved.");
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
  Run().DeferredKeys.insert(key, Run().Deferred.size());
  Run().Deferred.append(std::move(write));
}

void DeferLatestOutput(const QString& key, std::function<void()> write) {
  QMutexLocker hold(&Run().Lock);
  if (const auto at = Run().DeferredKeys.constFind(key); at != Run().DeferredKeys.cend()) {
    Run().Deferred[*at] = std::move(write);
    return;
  }
  Run().DeferredKeys.insert(key, Run().Deferred.size());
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

void HoldOutputs(bool held) {
  QMutexLocker hold(&Run().Lock);
  Run().Held = held;
}

int OutputRequests() {
  QMutexLocker hold(&Run().Lock);
  return Run().Requests;
}

void NoteOutputFailed() {
  QMutexLocker hold(&Run().Lock);
  ++Run().Failed;
}

int FailedOutputCount() {
  QMutexLocker hold(&Run().Lock);
  return Run().Failed;
}
