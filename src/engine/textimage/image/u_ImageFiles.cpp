/*
 * Turns the names image directives use into files on disk. Temporary copies get names built from
 * the instance id, a process tag and a hash of the source's path, and a table behind one mutex
 * remembers the source state of the copies CopyToTempIfChanged makes, so an unchanged file is not
 * copied twice. A web address is mapped to a fixed local name, so an earlier download can be found
 * before anything is fetched. On failure the copying and renaming functions hand back the source's
 * name, while the download and the search give an empty one.
 */
#include "engine/textimage/image/u_ImageFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include "foundation/u_AppServices.h"
#include "foundation/u_Download.h"
#include "foundation/u_Function_Files.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "platform/ImageCodecs.h"

QString NormalizeFilePath(const QString& name) {
  QString s = SanitizePath(name);
  // Separators are "/" by now; a doubled one written as "\\" in a script is one.
  const bool unc = s.startsWith(QLatin1String("//"));
  // The leading "//" of a network path is set aside so that the loop cannot collapse it. The loop
  // repeats because one pass only halves a run of slashes: "a////b" becomes "a//b", then "a/b".
  QString body = unc ? s.mid(2) : s;
  while (body.contains(QLatin1String("//"))) body.replace(QLatin1String("//"), QLatin1String("/"));
  return unc ? QStringLiteral("//") + body : body;
}

qint64 FileSizeOf(const QString& file) {
  const QFileInfo info(file);
  // A folder gives -1 as well, so 0 means a file that exists and is empty.
  return info.exists() && info.isFile() ? info.size() : -1;
}

namespace {

// Copies `file` over `target`.
bool CopyOver(const QString& file, const QString& target) {
  // QFile::copy does not overwrite, so an old target has to go first.
  if (QFileInfo::exists(target) && !QFile::remove(target)) return false;
  if (!QFile::copy(file, target)) return false;
  QFile copy(target);
  // Copies of read-only files are read-only too; the copy is ours to replace.
  copy.setPermissions(copy.permissions() | QFileDevice::WriteOwner);
  return true;
}

// The state of the source each copy of this process was made from
// (FileStateText), by the copy's name.
struct TCopiedStates {
  QMutex Lock;
  QHash<QString, QString> Sources;
};
TCopiedStates& CopiedStates() {
  static TCopiedStates states;
  return states;
}

// The name of this process's copy of `file`, called `name`, in the temporary
// folder. The process tag lets the sweep of the folder find the copies of a
// run that was killed.
QString PrivateCopyName(const QString& file, const QString& instanceId, const QString& name) {
  // The absolute path is hashed, so a relative and a full spelling of one file lead to the same
  // copy.
  const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
  const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(12);
  return TempFileName(instanceId + OwnerTag() + QString::fromLatin1(hash) + u'_' + name);
}

}  // namespace

QString CopyToTempIfChanged(const QString& file, const QString& instanceId) {
  const QString copy = PrivateCopyName(file, instanceId, ExtractFileName(file));
  const QString state = FileStateText(file);
  // Held over the check and the copying, so two threads cannot write one copy at the same time. It
  // also keeps the reference into the table valid, as no other insertion can move the entry
  // meanwhile.
  QMutexLocker hold(&CopiedStates().Lock);
  QString& copiedFrom = CopiedStates().Sources[copy];
  if (!state.isEmpty() && copiedFrom == state && QFileInfo::exists(copy)) return copy;
  // Forgotten before copying: a failed attempt may already have removed the old copy, and the next
  // call must not take it as current.
  copiedFrom.clear();
  if (!CopyOver(file, copy)) return file;
  // This state was read before the copying, so a source that changes meanwhile differs from it at
  // the next call and is copied again.
  copiedFrom = state;
  NoteRunTemporary(copy);
  return copy;
}

QString CopyToTempWithExt(const QString& file, const QString& ext, const QString& instanceId) {
  const QString copy = PrivateCopyName(file, instanceId, ChangeFileExt(ExtractFileName(file), ext));
  if (QFileInfo::exists(copy) && !QFile::remove(copy)) return file;
  if (!QFile::copy(file, copy)) return file;
  NoteRunTemporary(copy);
  return copy;
}

QString AddSniffedExtension(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return file;
  // Eight bytes are enough for the longest signature tested, the PNG one.
  const QByteArray head = f.read(8);
  // Closed before the rename, which Windows refuses for a file that is still open.
  f.close();
  QString ext;
  if (head.startsWith("\xFF\xD8"))
    ext = QStringLiteral(".jpg");
  else if (head.startsWith("\x89PNG\r\n\x1A\n"))
    ext = QStringLiteral(".png");
  else if (head.startsWith("GIF"))
    ext = QStringLiteral(".gif");
  else if (head.startsWith("BM"))
    ext = QStringLiteral(".bmp");
  else if (head.startsWith("II") || head.startsWith("MM"))
    ext = QStringLiteral(".tif");
  if (ext.isEmpty()) return file;
  const QString target = file + ext;
  if (QFileInfo::exists(target)) QFile::remove(target);
  return QFile::rename(file, target) ? target : file;
}

QString WebImageFileName(const QString& url) {
  QString base = CleanFileName(url.mid(url.lastIndexOf(QLatin1Char('/')) + 1), false);
  const QByteArray hash = QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  // The end is kept because the extension is there; a name of 100 characters loses its first 20.
  if (base.size() > 80) base = base.right(80);
  return QStringLiteral("web_") + QString::fromLatin1(hash) + (base.isEmpty() ? QString() : QStringLiteral("_") + base);
}

QString FetchImageUrl(const QString& name, const QString& folder, const std::function<void(const QString&)>& log) {
  // Done before the address is tested and hashed, so both spellings of an address share one local
  // file.
  const QString url = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (!IsWebAddress(url)) return url;
  const QString base = WebImageFileName(url);
  QString dir = folder.isEmpty() ? TempFolder() : IncludeTrailingSlash(folder);
  if (dir.isEmpty()) dir = IncludeTrailingSlash(AppDataFolder());
  // The empty entry finds a download under its plain name, the others one that AddSniffedExtension
  // renamed after an earlier fetch.
  static const char* const kReuse[] = {"", ".jpg", ".jpeg", ".png", ".gif", ".bmp", ".tif", ".tiff", ".webp"};
  for (const char* ext : kReuse) {
    const QString candidate = dir + base + QLatin1String(ext);
    if (QFileInfo(candidate).isFile()) {
      if (log) log(QStringLiteral("Using downloaded image <") + candidate + QLatin1Char('>'));
      return candidate;
    }
  }
  if (log) log(QStringLiteral("Downloading image <") + base + QStringLiteral(">..."));
  const QString target = dir + base;
  if (!DownloadFile(url, target)) {
    if (log) log(QStringLiteral("Image not found <") + url + QLatin1Char('>'));
    return QString();
  }
  // A name without a picture extension ("photo?id=3") is named by its content.
  const QString ext = LowerCase(ExtractFileExt(base));
  // The empty entry is skipped here; otherwise a name without an extension would match it and
  // never be sniffed.
  for (const char* known : kReuse)
    if (*known && ext == QLatin1String(known)) return target;
  return AddSniffedExtension(target);
}

QString FindImageCandidate(const QString& name, const QString& zipFolder, const QString& workFolder) {
  if (name.isEmpty()) return QString();
  const QString bare = ExtractFileName(name);
  QString found = FindExistingFile(workFolder, name);
  if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
  if (!zipFolder.isEmpty() && !bare.isEmpty()) {
    // Only the bare name is used here, so "pics/a.png" is looked for as "a.png". A folder of that
    // name does not count and the search goes on.
    found = FindExistingFile(zipFolder, bare);
    if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
  }
  if (!workFolder.isEmpty() && !bare.isEmpty()) {
    found = FindExistingFile(workFolder, bare);
    if (!found.isEmpty() && QFileInfo(found).isFile()) return found;
  }
  return QString();
}
