/*
 * Answers browser emulation queries without any store, keeps fonts registered with Qt for this
 * process, and runs an outside program on its own thread. LoadAutoFonts collects paths with
 * ListFontFiles and passes each to LoadFontFile, which records Qt's font id under the file's
 * canonical path. LoadedFontFamily reads that record back, and FindIconFont relies on it to name
 * the icon font's family. The record is shared, so a mutex guards each access to it.
 */
#include "foundation/u_PlatformGlue.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>

#include "foundation/u_FontCatalog.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "foundation/IUiHost.h"

// ---- Browser emulation -------------------------------------------------------

const char* const kNoIE11ModeMessage =
    "There is no Internet Explorer 11 mode on this system: HTMLTEXT uses the program's own HTML engines.";

int BrowserEmulationModeOfValue(qint64 value) {
  switch (value) {
    case 7000:
      return 1;
    case 8888:
      return 2;
    case 9999:
      return 3;
    case 10001:
      return 4;
    default:
      // The whole 11000 range counts as mode 5, while a value between the listed ones, such as
      // 10000, gives 0.
      return value >= 11000 && value <= 11999 ? 5 : 0;
  }
}

int BrowserEmulationValueOfMode(int mode) {
  static constexpr int kValues[] = {0, 7000, 8888, 9999, 10001};
  // Mode 5 and codes out of range, negative ones too, give 11001, which
  // BrowserEmulationModeOfValue reads back as 5.
  return mode >= 0 && mode <= 4 ? kValues[mode] : 11001;
}

int BrowserEmulationMode(bool write, int mode, const QString& valueName) {
  Q_UNUSED(write);
  Q_UNUSED(mode);
  Q_UNUSED(valueName);
  // No store: a read finds no value and a write cannot be kept.
  return 0;
}

bool SetBrowserEmulation(int mode, const QString& valueName) {
  return BrowserEmulationMode(true, mode, valueName) > 0;
}

int GetBrowserEmulation(const QString& valueName) {
  return BrowserEmulationMode(false, 0, valueName);
}

bool IsIE11Mode() {
  return GetBrowserEmulation() == 5;
}

void EnableIE11Mode() {
  UiHost().ShowMessage(QString::fromLatin1(kNoIE11ModeMessage));
}

// ---- Fonts -------------------------------------------------------------------

namespace {

bool IsFontFileName(const QString& name) {
  const QString suffix = LowerCase(QFileInfo(name).suffix());
  return suffix == QLatin1String("ttf") || suffix == QLatin1String("otf");
}

// Qt's ids of the fonts loaded, by the canonical path of their file.
QMutex fontsMutex;
// Built at its first use; callers hold fontsMutex while they touch the table.
QHash<QString, int>& LoadedFonts() {
  static QHash<QString, int> fonts;
  return fonts;
}

}  // namespace

void ListFontFiles(const QString& folder, QStringList& list, bool recursive) {
  if (folder.isEmpty()) return;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                  recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QString path = it.next();
    if (IsFontFileName(path)) list.append(path);
  }
}

int LoadFontFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return 0;
  // Qt keeps application fonts only while a GUI application exists.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  // The canonical path resolves symbolic links and "..", so one font reached by two paths has one
  // entry.
  const QString key = info.canonicalFilePath();
  // A deck may draw with the font but never write over it.
  NoteProgramInput(key);
  {
    QMutexLocker lock(&fontsMutex);
    // A font already loaded is not registered again; the caller still gets its family count, so a
    // repeated load counts as a success.
    if (LoadedFonts().contains(key)) return int(QFontDatabase::applicationFontFamilies(LoadedFonts()[key]).size());
  }
  const int id = QFontDatabase::addApplicationFont(key);
  if (id < 0) return 0;
  const int families = int(QFontDatabase::applicationFontFamilies(id).size());
  {
    QMutexLocker lock(&fontsMutex);
    LoadedFonts().insert(key, id);
  }
  // Announced only after the id is recorded and the lock released, so whatever reacts to it can
  // ask for the font's family without waiting on this thread.
  FontCatalogChanged();
  return families;
}

void UnloadFontFile(const QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return;
  int id = -1;
  {
    QMutexLocker lock(&fontsMutex);
    id = LoadedFonts().take(info.canonicalFilePath());
  }
  if (id < 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  QFontDatabase::removeApplicationFont(id);
  FontCatalogChanged();
}

QStringList LoadAutoFonts(TLog* log) {
  const QString data = AppDataFolder();
  QStringList files;
  // The name is joined without a slash, so AppDataFolder must end with one. Neither listing goes
  // into subfolders; otherwise the second would find the files of "fonts" again.
  ListFontFiles(data + QStringLiteral("fonts"), files, false);
  ListFontFiles(data, files, false);
  QStringList loaded;
  for (const QString& file : files) {
    const QString name = QFileInfo(file).fileName();
    if (LoadFontFile(file) > 0) {
      loaded.append(file);
      if (log) log->Add(QStringLiteral("Font loaded <") + name + QLatin1Char('>'));
    } else if (log) {
      log->Add(QStringLiteral("ERROR: font not loaded <") + name + QLatin1Char('>'));
    }
  }
  return loaded;
}

QString LoadedFontFamily(const QString& path) {
  int id = -1;
  {
    QMutexLocker lock(&fontsMutex);
    // The default of -1 marks a file that was not loaded, because 0 is a valid Qt font id.
    id = LoadedFonts().value(QFileInfo(path).canonicalFilePath(), -1);
  }
  if (id < 0) return QString();
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.first();
}

bool FindIconFont(const QStringList& loadedFiles, QString& family, QString& file) {
  for (const QString& path : loadedFiles) {
    const QFileInfo info(path);
    // The order of the list decides between several matching files: the first one wins.
    if (!info.fileName().toLower().startsWith(QLatin1String(kIconFontPrefix))) continue;
    file = path;
    family = LoadedFontFamily(path);
    if (family.isEmpty()) family = info.completeBaseName();
    return true;
  }
  return false;
}

// ---- Outside command thread -----------------------------------------------------

void TThreadCmd::SetAutoFree(bool on) {
  // The unique connection keeps repeated calls with true at one connection, and a later call with
  // false takes that one away.
  if (on)
    connect(this, &QThread::finished, this, &QObject::deleteLater, Qt::UniqueConnection);
  else
    disconnect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TThreadCmd::run() {
  if (cmdFile_.isEmpty() || cmdParameters_.isEmpty()) return;
  TCommand command;
  command.Program = cmdFile_;
  command.Arguments = cmdParameters_;
  // Blocks only this thread, for the time limit at most. The result is written here without a
  // lock, so the owner should read Result() only after the thread has finished.
  result_ = RunProgram(command, timeLimitMs_);
}
