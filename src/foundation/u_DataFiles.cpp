/*
 * Looks files up on disk afresh at each call and caches nothing here, so a copy that appears in
 * the user's folder takes over from the shipped one at the next lookup.
 */
#include "foundation/u_DataFiles.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/u_AppServices.h"
#include "foundation/u_Paths.h"

QStringList ProgramDataFolders() {
  QStringList candidates;
  const QString exeFolder = QFileInfo(ExeFileName()).absolutePath();
  candidates << exeFolder + QStringLiteral("/data") << exeFolder + QStringLiteral("/../share/plyvane");
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dirs.isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  // A relative entry would depend on the current directory, so it is skipped.
  for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(dir)) candidates << dir + QStringLiteral("/plyvane");
  QStringList folders;
  for (const QString& c : candidates) {
    // Cleaning resolves ".." textually, so with the executable in /usr/bin the second candidate
    // becomes /usr/share/plyvane/, and the same folder from XDG_DATA_DIRS is then recognised as a
    // duplicate.
    const QString folder = IncludeTrailingSlash(QDir::cleanPath(c));
    if (QFileInfo(folder).isDir() && !folders.contains(folder)) folders.append(folder);
  }
  return folders;
}

QString ShippedDataFile(const QString& name) {
  for (const QString& folder : ProgramDataFolders())
    if (QFileInfo(folder + name).isFile()) return folder + name;
  return QString();
}

QString DataFile(const QString& name) {
  const QString user = AppDataFolder() + name;
  // A folder of that name does not hide the shipped file.
  if (QFileInfo(user).isFile()) return user;
  return ShippedDataFile(name);
}
