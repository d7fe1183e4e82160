/*
 * Wraps libzip so that zip packages are read one whole part at a time and written from entries
 * held in memory. Opening a reader fixes a byte budget from the archive's size on disk, and the
 * parts read afterwards draw on that one budget, so the order of reads can decide which part is
 * refused. The writer only collects entries until it saves; then it builds the archive in a
 * temporary folder, reads it back and hands the bytes to WriteFileAtomic.
 */
#include "linkdata/u_ZipPackage.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>

#include "foundation/u_Encoding.h"
#include "platform/SystemResources.h"

namespace {

zip_t* Zip(void* p) {
  return static_cast<zip_t*>(p);
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

}  // namespace

// For a 1 MiB archive on a machine with 8 GiB, the ratio gives 200 MiB and the memory share 2 GiB,
// so the budget is 200 MiB. A 1 KiB archive gets the 16 MiB floor.
qint64 TZipReader::BudgetFor(qint64 archiveBytes) {
  // Clamping the size first keeps the product within qint64 and turns a negative size into 0.
  const qint64 byRatio = std::min(std::max<qint64>(archiveBytes, 0), kMaxBudgetBytes) * kMaxPackRatio;
  const qint64 byMemory = std::max(PhysicalMemoryBytes() / 4, kMinBudgetBytes);
  return std::min({std::max(kMinBudgetBytes, byRatio), kMaxBudgetBytes, byMemory});
}

TZipReader::~TZipReader() {
  Close();
}

bool TZipReader::Open(const QString& fileName, QString* error) {
  Close();
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    SetError(error, QString::fromUtf8(zip_error_strerror(&ze)));
    zip_error_fini(&ze);
    return false;
  }
  zip_ = za;
  budget_ = BudgetFor(QFileInfo(fileName).size());
  refusal_.clear();
  return true;
}

void TZipReader::Close() {
  if (zip_) zip_discard(Zip(zip_));
  zip_ = nullptr;
}

bool TZipReader::HasEntry(const QString& name) const {
  if (!zip_) return false;
  const QByteArray n = name.toUtf8();
  return zip_name_locate(Zip(zip_), n.constData(), 0) >= 0 ||
         zip_name_locate(Zip(zip_), n.constData(), ZIP_FL_NOCASE) >= 0;
}

bool TZipReader::ReadEntry(const QString& name, QByteArray& bytes, QString* error) const {
  bytes.clear();
  if (!zip_) {
    SetError(error, QStringLiteral("Package not open"));
    return false;
  }
  const QByteArray n = name.toUtf8();
  zip_int64_t index = zip_name_locate(Zip(zip_), n.constData(), 0);
  if (index < 0) index = zip_name_locate(Zip(zip_), n.constData(), ZIP_FL_NOCASE);
  if (index < 0) {
    SetError(error, QStringLiteral("Missing part ") + name);
    return false;
  }
  zip_stat_t st;
  // Without ZIP_STAT_SIZE the size field is not filled in, and both the budget check and the
  // buffer depend on it.
  if (zip_stat_index(Zip(zip_), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    SetError(error, QStringLiteral("Damaged part ") + name);
    return false;
  }
  // The declared size is all that is unpacked (zip_fread stops there), so
  // checking it before reading bounds the work and the memory.
  if (st.size > zip_uint64_t(budget_)) {
    const QString text = QStringLiteral("Part %1 unpacks to %2 bytes, more than this package may hold (%3 bytes)")
                             .arg(name)
                             .arg(qulonglong(st.size))
                             .arg(budget_);
    if (refusal_.isEmpty()) refusal_ = text;
    SetError(error, text);
    return false;
  }
  // Charged before unpacking and not given back when the read fails; reading a part twice charges
  // it twice. The check above keeps budget_ from going below 0.
  budget_ -= qint64(st.size);
  zip_file_t* file = zip_fopen_index(Zip(zip_), zip_uint64_t(index), 0);
  if (!file) {
    SetError(error, QStringLiteral("Unreadable part ") + name);
    return false;
  }
  bytes.resize(qsizetype(st.size));
  qint64 done = 0;
  bool ok = true;
  // zip_fread may deliver less than asked, so it is repeated. A 0 before st.size bytes have come
  // means the part is shorter than declared, and counts as damage just as -1 does.
  while (done < qint64(st.size)) {
    const zip_int64_t got = zip_fread(file, bytes.data() + done, zip_uint64_t(qint64(st.size) - done));
    if (got <= 0) {
      ok = false;
      break;
    }
    done += got;
  }
  zip_fclose(file);
  if (!ok) {
    bytes.clear();
    SetError(error, QStringLiteral("Damaged part ") + name);
  }
  return ok;
}

void TZipWriter::AddEntry(const QString& name, const QByteArray& bytes, bool stored) {
  entries_.append({name, bytes, stored});
}

bool TZipWriter::Save(const QString& fileName, QString* error) const {
  // libzip writes to a path; the package is made in a private folder and then
  // moved over the target in one step by the shared atomic writer.
  QTemporaryDir work;
  if (!work.isValid()) {
    SetError(error, QStringLiteral("No temporary folder"));
    return false;
  }
  const QString temp = work.filePath(QStringLiteral("package.zip"));
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    SetError(error, QStringLiteral("Cannot create ") + fileName);
    return false;
  }
  for (const Entry& e : entries_) {
    // The buffers live in entries_ until zip_close has written them.
    zip_source_t* src = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
    const zip_int64_t index =
        src ? zip_file_add(za, e.name.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds, so after a failure it is still
      // ours to free.
      if (src) zip_source_free(src);
      SetError(error, QString::fromUtf8(zip_strerror(za)));
      zip_discard(za);
      return false;
    }
    if (e.stored) zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0);
  }
  // A failed zip_close leaves the archive open: its error can still be read, and the handle must
  // be discarded.
  if (zip_close(za) != 0) {
    SetError(error, QString::fromUtf8(zip_strerror(za)));
    zip_discard(za);
    return false;
  }
  QFile made(temp);
  if (!made.open(QIODevice::ReadOnly)) {
    SetError(error, QStringLiteral("Cannot read back ") + temp);
    return false;
  }
  return WriteFileAtomic(fileName, made.readAll(), error);
}
