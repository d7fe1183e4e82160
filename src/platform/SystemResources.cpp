/*
 * Measures the machine for the rest of the program: installed memory through sysconf, free disk
 * space through statvfs and the kind of file system through statfs. Free space is asked through
 * one replaceable function kept in a static, and statvfs answers while that function is empty.
 * Memory is read once and the same figure is returned for the life of the process.
 */
#include "platform/SystemResources.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

namespace {

std::function<qint64(const QString&)>& Probe() {
  static std::function<qint64(const QString&)> probe;
  return probe;
}

qint64 StatvfsFree(const QString& folder) {
  // The folder may not exist yet: ask about the nearest folder that does.
  QString path = QFileInfo(folder.isEmpty() ? QDir::currentPath() : folder).absoluteFilePath();
  while (!QFileInfo(path).exists()) {
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, so the climb ends here. With only /a present, /a/b/c is measured
    // at /a.
    if (parent == path) return -1;
    path = parent;
  }
  struct statvfs st;
  if (statvfs(QFile::encodeName(path).constData(), &st) != 0) return -1;
  // A file system that reports no blocks at all does not know its size.
  if (st.f_blocks == 0 || st.f_frsize == 0) return -1;
  // Widened before multiplying, so a narrower block count cannot overflow.
  const unsigned long long bytes = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
  return bytes > static_cast<unsigned long long>(std::numeric_limits<qint64>::max())
             ? std::numeric_limits<qint64>::max()
             : qint64(bytes);
}

}  // namespace

qint64 PhysicalMemoryBytes() {
  static const qint64 bytes = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return qint64(1) << 30;
    return qint64(pages) * qint64(pageSize);
  }();
  return bytes;
}

qint64 FreeDiskBytes(const QString& folder) {
  if (Probe()) return Probe()(folder);
  return StatvfsFree(folder);
}

void SetFreeDiskProbe(std::function<qint64(const QString&)> probe) {
  Probe() = std::move(probe);
}

bool FolderInMemory(const QString& folder) {
  struct statfs fs {};
  return !folder.isEmpty() && ::statfs(QFile::encodeName(folder).constData(), &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}
