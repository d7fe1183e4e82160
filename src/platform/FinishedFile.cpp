#include "platform/FinishedFile.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/u_AppServices.h"
#include "foundation/u_RunFiles.h"

namespace {

// The folders this process has already freed of orphaned parts.
QMutex sweptLock;
QSet<QString> sweptFolders;

}  // namespace

void RemoveOrphanedParts(const QString& folder) {
  {
    QMutexLocker hold(&sweptLock);
    if (sweptFolders.contains(folder)) return;
    sweptFolders.insert(folder);
  }
  RemoveOrphanedWorkFiles(folder);
}

// A temporary file beside `target`, so that the final rename stays on one
// file system and replaces the target in one step.
std::unique_ptr<QTemporaryFile> TempFileBeside(const QString& target, QString* error) {
  const QString refusal = OutputRefusal(target);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return nullptr;
  }
  const QFileInfo info(target);
  RemoveOrphanedParts(info.absolutePath());
  // Hidden, and marked with this process: parts that a killed run left go
  // with the next run's first output into the folder.
  auto temp = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                               OwnerTag() + QStringLiteral("XXXXXX.part"));
  if (!temp->open()) return nullptr;
  return temp;
}

// Puts the finished temporary file in the target's place. The temporary
// file is private to its owner until then; the result gets the mode of the
// file it replaces, or the one the user's umask gives a new file.
bool CommitTempFile(QTemporaryFile& temp, const QString& target, QString* error) {
  temp.close();
  if (temp.error() != QFileDevice::NoError) return false;
  // The run may have read the target since the temporary file was made.
  const QString refusal = ReadInputRefusal(target);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  GiveOutputMode(temp.fileName(), target);
  if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
    return false;
  temp.setAutoRemove(false);
  return true;
}

// Qt's PDF engine and qpdf do not check every write, so the file itself is
// the proof: fsync reports write-back errors such as a full disk, and a
// writer that ran out of room mid-file never got to write the trailer.
bool CompleteOnDisk(const QString& file, QString* error) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = f.errorString();
    return false;
  }
  if (::fsync(f.handle()) != 0) {
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const qint64 size = f.size();
  if (size < 16 || !f.seek(std::max<qint64>(0, size - 1024))) {
    *error = QStringLiteral("the file was not written completely");
    return false;
  }
  if (!f.readAll().contains("%%EOF")) {
    *error = QStringLiteral("the file was not written completely");
    return false;
  }
  return true;
}
