/*
 * Turns the file names of scripts into paths on this disk and takes such names apart. Lookups go
 * through AbsoluteFor, which normalises the separators and joins the name to the work folder;
 * FindExistingFile then tries the exact path before a match without case. ResolveFileName and
 * FindFolder build on that result. The functions keep no state, but the lookups and FileStateText
 * read the disk, so their answers can change between calls.
 */
#include "u_Paths.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "u_StrCase.h"

QString NormalizeSeparators(const QString& name) {
  QString s = name;
  // A brace block that is no expression stays in a line written as the
  // character codes of its braces; in a file name they are braces again,
  // never two folders below the root ("{[d]}" with [d] = "out/").
  s.replace(QStringLiteral("\\123\\"), QStringLiteral("{"));
  s.replace(QStringLiteral("\\125\\"), QStringLiteral("}"));
  // Must come after the brace codes: turned first, "\125\" would already be "/125/" and no brace
  // would come back.
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s;
}

bool IsDriveLetterPath(const QString& name) {
  return name.size() >= 2 && name[1] == QLatin1Char(':') &&
         ((name[0] >= QLatin1Char('A') && name[0] <= QLatin1Char('Z')) ||
          (name[0] >= QLatin1Char('a') && name[0] <= QLatin1Char('z')));
}

static QString AbsoluteFor(const QString& workFolder, const QString& name) {
  const QString n = NormalizeSeparators(name);
  if (QDir::isAbsolutePath(n)) return QDir::cleanPath(n);
  // The process's current folder serves only when no work folder is given.
  const QString base = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
  return QDir::cleanPath(QDir(NormalizeSeparators(base)).filePath(n));
}

QString FindExistingFile(const QString& workFolder, const QString& name) {
  if (name.trimmed().isEmpty() || IsDriveLetterPath(name)) return QString();
  const QString path = AbsoluteFor(workFolder, name);
  // An exact hit wins at once, so "a.png" is found even when "A.png" lies beside it.
  if (QFileInfo::exists(path)) return path;
  const QFileInfo info(path);
  const QDir dir = info.dir();
  if (!dir.exists()) return QString();
  const QString wanted = info.fileName();
  QString match;
  // Folders are listed too, because FindFolder finds its folder through this same search. Only the
  // last part of the path is matched without case; the folders above it must be spelt exactly.
  const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
  for (const QString& e : entries) {
    if (SameText(e, wanted)) {
      if (!match.isEmpty()) return QString();  // ambiguous: do not guess
      match = e;
    }
  }
  return match.isEmpty() ? QString() : dir.filePath(match);
}

QString ResolveFileName(const QString& workFolder, const QString& name) {
  if (name.trimmed().isEmpty() || IsDriveLetterPath(name)) return QString();
  const QString found = FindExistingFile(workFolder, name);
  return found.isEmpty() ? AbsoluteFor(workFolder, name) : found;
}

QString FindFolder(const QString& workFolder, const QString& name) {
  const QString folder = ResolveFileName(workFolder, NormalizeSeparators(name.trimmed()));
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return QString();
  return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// Gives -1 when there is no separator, so the callers' "+ 1" makes "b.c" all file name and no
// path.
static qsizetype LastSeparator(const QString& path) {
  return qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString ScriptFileName(const QString& folder, const QString& file) {
  if (folder.isEmpty()) return file;
  const QString relative = QDir(folder).relativeFilePath(file);
  // The slash in "../" matters: a file named "..notes" inside the folder also starts with two dots
  // and still gets its relative name.
  if (relative.isEmpty() || relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") ||
      QDir::isAbsolutePath(relative))
    return file;
  return relative;
}

QString ExtractFileName(const QString& path) { return path.mid(LastSeparator(path) + 1); }

QString ExtractFilePath(const QString& path) { return path.left(LastSeparator(path) + 1); }

QString ExtractFileExt(const QString& path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // A dot counts only after the last separator: in "a.b/c" the dot is at 1 and the separator at 3,
  // so there is no extension.
  return dot > LastSeparator(path) ? path.mid(dot) : QString();
}

QString ChangeFileExt(const QString& path, const QString& ext) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  return (dot > LastSeparator(path) ? path.left(dot) : path) + ext;
}

QString IncludeTrailingSlash(const QString& folder) {
  if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

QString FileStateText(const QString& path) {
  struct stat info {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return QString();
  // Seconds are widened to 64 bits before the multiplication, which would overflow 32 bits.
  auto nanoseconds = [](const timespec& t) { return QString::number(qint64(t.tv_sec) * 1000000000 + t.tv_nsec); };
  return QString::number(qint64(info.st_size)) + u'|' + nanoseconds(info.st_mtim) + u'|' + nanoseconds(info.st_ctim) +
         u'|' + QString::number(quint64(info.st_dev)) + u':' + QString::number(quint64(info.st_ino));
}
