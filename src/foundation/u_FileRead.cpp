#include "u_FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString TooLarge(qint64 maxBytes) {
  return QStringLiteral("larger than %1 bytes").arg(maxBytes);
}

// Opens the file without blocking on a pipe that has no writer and checks
// that it is a regular file of at most maxBytes; the descriptor, or -1 with
// the reason.
int OpenRegularFile(const QString& path, qint64 maxBytes, QString& problem, qint64* size = nullptr) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    problem = QString::fromLocal8Bit(strerror(errno));
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = QStringLiteral("not a regular file");
  } else if (st.st_size > maxBytes) {
    problem = TooLarge(maxBytes);
  } else {
    if (size) *size = st.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

QString OutsideFileProblem(const QString& path, qint64 maxBytes) {
  QString problem;
  const int fd = OpenRegularFile(path, maxBytes, problem);
  if (fd >= 0) ::close(fd);
  return problem;
}

bool ReadOutsideFile(const QString& path, qint64 maxBytes, QByteArray& bytes, QString* error) {
  bytes.clear();
  QString problem;
  qint64 size = 0;
  const int fd = OpenRegularFile(path, maxBytes, problem, &size);
  if (fd < 0) {
    if (error) *error = problem;
    return false;
  }
  // One byte past the bound tells a file that grew since it was measured.
  bytes.resize(qsizetype(std::min(size, maxBytes) + 1));
  qint64 done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (done > maxBytes) break;
      bytes.resize(qsizetype(std::min(2 * done, maxBytes + 1)));
    }
    const ssize_t got = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = QString::fromLocal8Bit(strerror(errno));
    if (got <= 0) break;
    done += got;
  }
  ::close(fd);
  if (problem.isEmpty() && done > maxBytes) problem = TooLarge(maxBytes);
  if (!problem.isEmpty()) {
    if (error) *error = problem;
    bytes.clear();
    return false;
  }
  bytes.truncate(qsizetype(done));
  return true;
}

QString ReadErrorText(const TReadError& e) {
  return e.line > 0 ? QStringLiteral("line ") + QString::number(e.line) + QStringLiteral(": ") + e.message : e.message;
}
