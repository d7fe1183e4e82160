/*
 * Saves the rows of a card table to a store file, plain or inside a zip archive, and loads them
 * back. Both ways of writing share WriteRows and both ways of reading share ReadRows, so the row
 * format is the same in either container. The reader goes by the file's first four bytes, not its
 * name. Failures come back as false with a text in the optional error string, and a failed read
 * leaves both lists empty.
 */
#include "u_CardStoreFile.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/u_AppServices.h"
#include "foundation/u_PartFile.h"
#include "u_CardImageCodec.h"
#include "u_CardTable.h"

namespace {

// Eight bytes with no terminating zero, the last being the version, so it is written and compared
// by sizeof and not as a C string.
constexpr char kStoreMagic[8] = {'P', 'V', 'S', 'T', 'O', 'R', 'E', 1};
constexpr quint8 kTypeInteger = 1;
constexpr quint8 kTypeBytes = 2;
// Above the largest card image the codec accepts, so a damaged or hostile
// length cannot make the reader reserve more than that for one card.
constexpr quint32 kMaxCardBytes = (quint32(1) << 30) + (quint32(1) << 20);

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// ---- writing --------------------------------------------------------------

bool WriteUInt32(QIODevice& out, quint32 v) {
  uchar b[4];
  qToLittleEndian(v, b);
  return out.write(reinterpret_cast<const char*>(b), 4) == 4;
}

// The length takes one byte, so a name can have at most 255. "num" comes out as 3, the three
// letters and the type: 5 bytes.
bool WriteField(QIODevice& out, const char* name, quint8 type) {
  const QByteArray n(name);
  const char len = char(n.size());
  return out.write(&len, 1) == 1 && out.write(n) == n.size() && out.write(reinterpret_cast<const char*>(&type), 1) == 1;
}

// The part before the rows is 8 + 4 + 5 + 6 + 4 = 27 bytes, and each row adds 8 plus its card.
// ReadRows reads in this same order, so a change here needs the same change there.
bool WriteRows(const TCardTable& table, QIODevice& out) {
  if (out.write(kStoreMagic, sizeof kStoreMagic) != qint64(sizeof kStoreMagic)) return false;
  if (!WriteUInt32(out, 2) || !WriteField(out, "num", kTypeInteger) || !WriteField(out, "card", kTypeBytes))
    return false;
  if (!WriteUInt32(out, quint32(table.RowCount()))) return false;
  for (int i = 0; i < table.RowCount(); ++i) {
    const QByteArray card = table.RowCard(i);
    if (!WriteUInt32(out, quint32(table.RowNum(i))) || !WriteUInt32(out, quint32(card.size())) ||
        out.write(card) != card.size())
      return false;
  }
  return true;
}

bool WritePlain(const TCardTable& table, const QString& fileName, QString* error) {
  TPartFile file(fileName);
  // The commit sees write errors of the buffered rows as well.
  if (!file.open() || !WriteRows(table, file) || !file.Commit()) {
    // The part file's own message comes first; the device's text fills in when there is none.
    SetError(error, file.Error().isEmpty() ? file.errorString() : file.Error());
    return false;
  }
  return true;
}

bool WriteZipped(const TCardTable& table, const QString& fileName, QString* error) {
  const QFileInfo target(fileName);
  // Both temporary files lie in the target's folder because rename() cannot move a file to another
  // file system.
  const QString folder = target.absolutePath();

  // The store goes into a temporary file first, then into a temporary archive;
  // only a complete archive is renamed over the target.
  QTemporaryFile plain(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.tmp"));
  if (!plain.open()) {
    SetError(error, plain.errorString());
    return false;
  }
  // The flush matters: libzip opens this file by name and would miss bytes still in Qt's buffer.
  if (!WriteRows(table, plain) || !plain.flush()) {
    SetError(error, plain.errorString());
    return false;
  }
  // Closing keeps the file on disk until the object is destroyed. It has to last that long, as
  // libzip reads the source only in zip_close.
  plain.close();

  QTemporaryFile archive(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX.zip"));
  if (!archive.open()) {
    SetError(error, archive.errorString());
    return false;
  }
  // This file only reserves a unique name; libzip opens and fills it by itself.
  archive.close();

  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(archive.fileName()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!za) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    SetError(error, QString::fromUtf8(zip_error_strerror(&ze)));
    zip_error_fini(&ze);
    return false;
  }
  zip_source_t* source = zip_source_file(za, QFile::encodeName(plain.fileName()).constData(), 0, -1);
  const zip_int64_t index = source ? zip_file_add(za, kStoreZipEntry, source, ZIP_FL_OVERWRITE) : -1;
  // A successful zip_file_add hands the source to the archive, so it is freed here only when the
  // add failed.
  if (index < 0) zip_source_free(source);
  // The card images inside are compressed already; deflating them again
  // would cost time for next to nothing.
  if (index < 0 || zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0 || zip_close(za) != 0) {
    // The message belongs to the archive handle and must be copied before zip_discard frees it. A
    // failed zip_close leaves the handle open, hence the discard in that case too.
    SetError(error, QString::fromUtf8(zip_strerror(za)));
    zip_discard(za);
    return false;
  }

  // Done before the rename, so the target does not appear first with the temporary file's mode.
  GiveOutputMode(archive.fileName(), fileName);
  // rename() replaces the target in one step; QFile::rename would refuse an existing target.
  if (std::rename(QFile::encodeName(archive.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0) {
    SetError(error, QStringLiteral("cannot replace ") + fileName);
    return false;
  }
  // The archive now lives under the target's name, so there is no temporary file to remove. On the
  // earlier returns the automatic removal cleans up.
  archive.setAutoRemove(false);
  return true;
}

// ---- reading --------------------------------------------------------------

// Reads from a device whose total size is known, refusing any length that
// would reach past its end.
class TStoreReader {
 public:
  TStoreReader(QIODevice& in, qint64 size) : in_(in), left_(size) {}

  // A device may hand out fewer bytes than asked for, so the loop goes on until all n are there;
  // an end or error before that fails.
  bool Bytes(char* data, qint64 n) {
    if (n < 0 || n > left_) return false;
    qint64 done = 0;
    while (done < n) {
      const qint64 got = in_.read(data + done, n - done);
      if (got <= 0) return false;
      done += got;
    }
    left_ -= n;
    return true;
  }
  bool UInt8(quint8& v) { return Bytes(reinterpret_cast<char*>(&v), 1); }
  bool UInt32(quint32& v) {
    uchar b[4];
    if (!Bytes(reinterpret_cast<char*>(b), 4)) return false;
    v = qFromLittleEndian<quint32>(b);
    return true;
  }
  bool Block(QByteArray& out, quint32 n) {
    // Checked before the resize: a length of 4,000,000,000 in a 100-byte file is refused without
    // reserving anything.
    if (qint64(n) > left_) return false;
    out.resize(qsizetype(n));
    return Bytes(out.data(), n);
  }
  qint64 Left() const { return left_; }

 private:
  QIODevice& in_;
  qint64 left_;
};

bool ReadField(TStoreReader& r, const char* name, quint8 type) {
  quint8 len = 0, t = 0;
  QByteArray n;
  return r.UInt8(len) && r.Block(n, len) && n == name && r.UInt8(t) && t == type;
}

// Rows are appended as they are read, so a failure part way leaves some in the lists;
// ReadStoreFile clears them.
bool ReadRows(QIODevice& in, qint64 size, QList<int>& nums, QList<QByteArray>& cards, QString* error) {
  TStoreReader r(in, size);
  char magic[sizeof kStoreMagic];
  quint32 fields = 0, rows = 0;
  if (!r.Bytes(magic, sizeof magic) || std::memcmp(magic, kStoreMagic, sizeof magic) != 0) {
    SetError(error, QStringLiteral("not a card store file"));
    return false;
  }
  // A row takes at least 8 bytes (number and length), so 1,000 rows need 8,000 bytes left. The
  // product is taken in 64 bits, where a 32-bit count cannot overflow it.
  if (!r.UInt32(fields) || fields != 2 || !ReadField(r, "num", kTypeInteger) || !ReadField(r, "card", kTypeBytes) ||
      !r.UInt32(rows) || qint64(rows) * 8 > r.Left()) {
    SetError(error, QStringLiteral("damaged card store file"));
    return false;
  }
  nums.clear();
  cards.clear();
  // The count is not trusted for reserving: the rows must be there first.
  nums.reserve(std::min<quint32>(rows, 65536));
  cards.reserve(std::min<quint32>(rows, 65536));
  for (quint32 i = 0; i < rows; ++i) {
    quint32 num = 0, len = 0;
    QByteArray card;
    // A length of 0 is valid and stands for a row without a picture; other cards must pass the
    // codec's header test.
    if (!r.UInt32(num) || !r.UInt32(len) || len > kMaxCardBytes || !r.Block(card, len) ||
        (!card.isEmpty() && !IsCardImageData(card))) {
      SetError(error, QStringLiteral("damaged card store file (row %1)").arg(i + 1));
      return false;
    }
    // The cast undoes the one in WriteRows: -1 is stored as 0xFFFFFFFF and comes back as -1.
    nums.append(int(num));
    cards.append(card);
  }
  if (r.Left() != 0) {
    SetError(error, QStringLiteral("damaged card store file (data after the last row)"));
    return false;
  }
  return true;
}

// One entry of an open archive, read as a sequential device.
class TZipEntryDevice : public QIODevice {
 public:
  // Takes over the entry handle, which the destructor closes.
  explicit TZipEntryDevice(zip_file_t* file) : file_(file) { open(QIODevice::ReadOnly); }
  ~TZipEntryDevice() override {
    close();
    zip_fclose(file_);
  }
  bool isSequential() const override { return true; }

 protected:
  // zip_fread gives -1 on an error, which is also how a QIODevice reports one.
  qint64 readData(char* data, qint64 maxSize) override { return zip_fread(file_, data, zip_uint64_t(maxSize)); }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  zip_file_t* file_;
};

bool ReadZipped(const QString& fileName, QList<int>& nums, QList<QByteArray>& cards, QString* error) {
  int code = 0;
  zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
  if (!za) {
    SetError(error, QStringLiteral("damaged zip archive"));
    return false;
  }
  bool ok = false;
  zip_stat_t st;
  // Upper and lower case are treated alike, so an entry named "STORE.VUR" is found too.
  const zip_int64_t index = zip_name_locate(za, kStoreZipEntry, ZIP_FL_NOCASE);
  zip_file_t* file = nullptr;
  if (index < 0) {
    SetError(error, QStringLiteral("the archive holds no ") + QLatin1String(kStoreZipEntry));
  } else if (zip_stat_index(za, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
             !(file = zip_fopen_index(za, zip_uint64_t(index), 0))) {
    SetError(error, QStringLiteral("damaged zip archive"));
  } else {
    // The device's scope ends before zip_discard, so the entry is closed while its archive is
    // still open.
    TZipEntryDevice entry(file);
    // The size in the archive is unsigned; the cap of 2^62 keeps it positive as a qint64.
    ok = ReadRows(entry, qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62)), nums, cards, error);
  }
  zip_discard(za);
  return ok;
}

bool StartsWithZipSignature(const QString& fileName) {
  QFile f(fileName);
  // A file that cannot be opened also gives false, so ReadStoreFile tries it as a plain store and
  // reports the reason from there.
  return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

}  // namespace

bool WriteStoreFile(const TCardTable& table, const QString& fileName, bool zipped, QString* error) {
  return zipped ? WriteZipped(table, fileName, error) : WritePlain(table, fileName, error);
}

// On success nums and cards have the same length, and entry i of each belongs to the same row.
bool ReadStoreFile(const QString& fileName, QList<int>& nums, QList<QByteArray>& cards, QString* error) {
  nums.clear();
  cards.clear();
  bool ok = false;
  if (StartsWithZipSignature(fileName)) {
    ok = ReadZipped(fileName, nums, cards, error);
  } else {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
      SetError(error, file.errorString());
    else
      ok = ReadRows(file, file.size(), nums, cards, error);
  }
  if (!ok) {
    nums.clear();
    cards.clear();
  }
  return ok;
}
