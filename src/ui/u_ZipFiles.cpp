/*
 * Packs files into a flat zip archive and unpacks one into a single folder, using libzip.
 * ZipFilesFlat builds the archive under a temporary name and renames it at the end. ExtractZipFlat
 * passes the entries through ZipEntryBareName, writes the accepted ones in blocks, and counts the
 * bytes of the whole run against one budget. Both report failure through a local function that
 * fills the optional error text.
 */
#include "ui/u_ZipFiles.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>

#include "foundation/u_AppServices.h"

namespace {

// The budget is 200 times the archive's size plus 64 MiB, capped at 8 GiB. An archive of 1 MiB may
// unpack to 264 MiB, and the cap takes over at about 41 MiB.
constexpr qint64 kMaxUnpackRatio = 200;
constexpr qint64 kUnpackAllowance = qint64(64) * 1024 * 1024;
constexpr qint64 kMaxUnpackBytes = qint64(8) * 1024 * 1024 * 1024;

QString ZipErrorText(zip_t* archive) {
  return QString::fromLocal8Bit(zip_strerror(archive));
}

}  // namespace

bool ZipFilesFlat(const QString& archive, const QStringList& files, QStringList* skipped, QString* error) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // A temporary name in the archive's own folder, so the final rename never
  // crosses file systems.
  QString temp = archive + QStringLiteral(".part");
  // Tries .part, .part1, .part2 and so on until a name is free, so an existing file is not
  // overwritten.
  for (int i = 1; QFileInfo::exists(temp); ++i) temp = archive + QStringLiteral(".part%1").arg(i);

  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) return fail(QStringLiteral("cannot create <%1>").arg(temp));

  QSet<QString> stored;
  for (const QString& file : files) {
    const QFileInfo info(file);
    const QString name = info.fileName();
    if (!info.isFile() || stored.contains(name)) {
      if (skipped) skipped->append(file);
      continue;
    }
    // The range 0, -1 means the whole file. libzip reads the contents in zip_close, so a file that
    // cannot be read by then fails the whole archive instead of being skipped.
    zip_source_t* source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    if (!source) {
      if (skipped) skipped->append(file);
      continue;
    }
    if (zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // The archive takes over the source only when the add succeeds; after a failure it must be
      // freed here.
      zip_source_free(source);
      if (skipped) skipped->append(file);
      continue;
    }
    stored.insert(name);
  }
  if (stored.isEmpty()) {
    // libzip has written nothing to disk before zip_close, so there is no temporary file to
    // remove.
    zip_discard(za);
    return fail(QStringLiteral("no file to store"));
  }
  if (zip_close(za) != 0) {
    // A failed zip_close leaves the handle open. The error text belongs to it, so it is copied
    // before the discard.
    const QString reason = ZipErrorText(za);
    zip_discard(za);
    QFile::remove(temp);
    return fail(reason);
  }
  GiveOutputMode(temp, archive);
  // On POSIX systems the rename replaces an existing archive in one step, so the name refers to
  // either the old file or the complete new one.
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0) {
    QFile::remove(temp);
    return fail(QStringLiteral("cannot replace <%1>").arg(archive));
  }
  return true;
}

QString ZipEntryBareName(const QString& entryName) {
  QString name = entryName;
  // Backslashes are turned first so that the checks below see both kinds of separator: "a\b.txt"
  // gives "b.txt".
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // A stored path that starts at a root or climbs out is refused whole,
  // not cut down to its last part.
  if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name[1] == QLatin1Char(':'))) return QString();
  // Only a whole part equal to ".." is refused; "a..b.txt" passes.
  if (name.split(QLatin1Char('/')).contains(QStringLiteral(".."))) return QString();
  name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  if (name.isEmpty() || name == QStringLiteral(".")) return QString();
  return name;
}

bool ExtractZipFlat(const QString& archive, const QString& folder, QStringList* extracted, QString* error,
                    QStringList* refused) {
  auto fail = [&](const QString& reason) {
    if (error) *error = reason;
    return false;
  };
  // A missing archive leaves no empty folder behind.
  const QFileInfo archiveInfo(archive);
  if (!archiveInfo.isFile()) return fail(QStringLiteral("cannot open <%1>").arg(archive));
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!za) return fail(QStringLiteral("cannot open <%1>").arg(archive));
  if (!QDir().mkpath(folder)) {
    zip_close(za);
    return fail(QStringLiteral("cannot create <%1>").arg(folder));
  }
  // What an archive may unpack to, whatever its entries claim: far more than
  // scripts and pictures compress to, far less than a crafted archive would.
  const qint64 budget =
      std::min<qint64>(kMaxUnpackRatio * std::max<qint64>(archiveInfo.size(), 1) + kUnpackAllowance, kMaxUnpackBytes);
  // Counts across all entries, so many small files use up the budget just as one large file does.
  qint64 unpacked = 0;
  QSet<QString> written;
  const zip_int64_t count = zip_get_num_entries(za, 0);
  bool ok = true;
  QString reason;
  for (zip_int64_t i = 0; i < count && ok; ++i) {
    const char* raw = zip_get_name(za, zip_uint64_t(i), 0);
    if (!raw) continue;
    const QString entry = QString::fromUtf8(raw);
    // Folder entries are passed over before the name check, so they are not reported as refused.
    if (entry.endsWith(QLatin1Char('/')) || entry.endsWith(QLatin1Char('\\'))) continue;
    const QString name = ZipEntryBareName(entry);
    if (name.isEmpty()) {
      if (refused && entry != QStringLiteral(".") && entry != QStringLiteral("./")) refused->append(entry);
      continue;
    }
    // Covers names written in this run; a file that was in the folder before is overwritten.
    if (written.contains(name)) continue;
    zip_file_t* zf = zip_fopen_index(za, zip_uint64_t(i), 0);
    if (!zf) {
      ok = false;
      reason = QStringLiteral("cannot read <%1>").arg(entry);
      break;
    }
    const QString target = QDir(folder).filePath(name);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      zip_fclose(zf);
      ok = false;
      reason = QStringLiteral("cannot write <%1>").arg(target);
      break;
    }
    char buffer[65536];
    zip_int64_t n = 0;
    bool overBudget = false;
    while ((n = zip_fread(zf, buffer, sizeof buffer)) > 0) {
      unpacked += n;
      // Tested before the write, so the block that crosses the budget does not reach the disk.
      // Setting n to -1 sends this case and a short write down the same path as a read error.
      if (unpacked > budget) {
        overBudget = true;
        n = -1;
        break;
      }
      if (out.write(buffer, n) != n) {
        n = -1;
        break;
      }
    }
    zip_fclose(zf);
    out.close();
    if (n < 0) {
      // Removes only the unfinished file. Files completed earlier stay in the folder and in
      // `extracted`, even though the call returns false.
      QFile::remove(target);
      ok = false;
      reason = overBudget ? QStringLiteral("<%1> unpacks to more than the archive can hold").arg(entry)
                          : QStringLiteral("cannot unpack <%1>").arg(entry);
      break;
    }
    written.insert(name);
    if (extracted) extracted->append(target);
  }
  zip_close(za);
  return ok ? true : fail(reason);
}
