#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>
#include <cstdio>

#include "deck/u_OutputFiles.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_TLog.h"
#include "output/u_SaveDirective.h"

namespace {

// Adds the files to a copy of the archive (or a new one) and puts the copy
// in the archive's place.
bool AddToArchive(const QString& archive, const QStringList& files, QString& error) {
  QTemporaryFile temp(QFileInfo(archive).absolutePath() + QStringLiteral("/.") + QFileInfo(archive).fileName() +
                      OwnerTag() + QStringLiteral("XXXXXX.part"));
  if (!temp.open()) {
    error = QStringLiteral("Unable to create <") + archive + u'>';
    return false;
  }
  temp.close();
  QFile::remove(temp.fileName());
  if (QFileInfo::exists(archive) && !QFile::copy(archive, temp.fileName())) {
    error = QStringLiteral("Unable to read <") + archive + u'>';
    return false;
  }
  int code = 0;
  const QByteArray tempName = QFile::encodeName(temp.fileName());
  zip_t* zip = zip_open(tempName.constData(), ZIP_CREATE, &code);
  if (!zip) {
    error = QStringLiteral("Unable to open <") + archive + QStringLiteral("> as a zip archive");
    QFile::remove(temp.fileName());
    return false;
  }
  for (const QString& file : files) {
    const QByteArray path = QFile::encodeName(file);
    zip_source_t* source = zip_source_file(zip, path.constData(), 0, -1);
    if (!source) continue;
    const QByteArray name = QFileInfo(file).fileName().toUtf8();
    if (zip_file_add(zip, name.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) zip_source_free(source);
  }
  if (zip_close(zip) != 0) {
    zip_discard(zip);
    QFile::remove(temp.fileName());
    error = QStringLiteral("Unable to create <") + archive + u'>';
    return false;
  }
  GiveOutputMode(temp.fileName(), archive);
  if (std::rename(tempName.constData(), QFile::encodeName(archive).constData()) != 0) {
    QFile::remove(temp.fileName());
    error = QStringLiteral("Unable to create <") + archive + u'>';
    return false;
  }
  temp.setAutoRemove(false);
  return true;
}

}  // namespace

bool ZipQueuedFiles(const TDeck& deck, TBuildRun& run, TLog* log) {
  // Archives in the order they were first named, each with its files in queue order.
  QStringList order;
  QMap<QString, QStringList> files;
  QMap<QString, QString> origins;  // the line that named each archive first
  for (const TBuildRun::TZipEntry& entry : std::as_const(run.ZipEntries)) {
    const QString archive = SaveArchiveFile(deck, entry.Archive);
    if (!QFileInfo::exists(entry.File)) continue;
    if (!files.contains(archive)) {
      order << archive;
      origins.insert(archive, entry.Origin);
    }
    files[archive] << entry.File;
  }
  run.ZipEntries.clear();
  bool ok = true;
  for (const QString& archive : order) {
    const TOutputOrigin line(log, origins.value(archive));
    // An archive is rewritten whole: never one the run reads.
    QString error = OutputRefusal(archive);
    if (!error.isEmpty()) {
      NoteOutputFailed();
      ok = false;
      if (log) log->Add(error);
      continue;
    }
    if (!AddToArchive(archive, files[archive], error)) {
      // An archive not written fails the run as any output does.
      NoteOutputFailed();
      ok = false;
      if (log) log->Add(error);
    }
  }
  return ok;
}
