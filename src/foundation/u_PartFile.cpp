/*
 * Writes a file under a temporary name in its target's folder, then syncs and renames it over the
 * target, so that no reader meets a half-written target.
 */
#include "foundation/u_PartFile.h"

#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "foundation/u_AppServices.h"

namespace {

QString PartTemplate(const QString& target) {
  const QFileInfo info(target);
  return info.absolutePath() + QStringLiteral("/.") + info.fileName() + OwnerTag() + QStringLiteral("XXXXXX.part");
}

QString SystemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

TPartFile::TPartFile(const QString& target) : QTemporaryFile(PartTemplate(target)), target_(target) {}

bool TPartFile::Commit() {
  if (!isOpen()) {
    error_ = errorString();
    return false;
  }
  if (!flush() || error() != QFileDevice::NoError) {
    error_ = errorString();
    return false;
  }
  // Comes after flush(), as fsync covers only what has already left Qt's buffer.
  if (::fsync(handle()) != 0) {
    error_ = SystemError();
    return false;
  }
  close();
  GiveOutputMode(fileName(), target_);
  if (std::rename(QFile::encodeName(fileName()).constData(), QFile::encodeName(target_).constData()) != 0) {
    error_ = SystemError();
    return false;
  }
  // After the rename the old name is no longer this object's to remove.
  setAutoRemove(false);
  return true;
}
