#include "ui/u_ZipFiles.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace {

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
    zip_source_t* source = zip_source_file(za, QFile::encodeName(file).constData(), 0, -1);
    if (!source) {
      if (skipped) skipped->append(file);
      continue;
    }
    if (zip_file_add(za, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
      zip_source_free(source);
      if (skipped) skipped->append(file);
      continue;
    }
    stored.insert(name);
  }
  if (stored.isEmpty()) {
    zip_discard(za);
    return fail(QStringLiteral("no file to store"));
  }
  if (zip_close(za) != 0) {
    const QString reason = ZipErrorText(za);
    zip_discard(za);
    QFile::remove(temp);
    return fail(reason);
  }
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(archive).constData()) != 0) {
    QFile::remove(temp);
    return fail(QStringLiteral("cannot replace <%1>").arg(archive));
  }
  return true;
}
