#include "u_Function_Checksum.h"

#include <QFile>
#include <zlib.h>

#include "u_Encoding.h"

namespace {
// Files are streamed through one block of this size, so a file of any size
// is checksummed without loading it whole.
constexpr qint64 kCrcBlock = 65521;
}  // namespace

quint32 FileCrc32(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  QByteArray block(kCrcBlock, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file.read(block.data(), kCrcBlock);
    if (got <= 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(block.constData()), uInt(got));
  }
  return quint32(crc);
}

quint32 BytesCrc32(const QByteArray& bytes) {
  return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

quint32 BytesHash32(const QByteArray& bytes) {
  // zlib presets and inverts the register itself; undo the final inversion.
  const quint32 reg = ~BytesCrc32(bytes);
  return reg == 0 ? 1 : reg;
}

quint32 StringHash32(const QString& text) {
  return BytesHash32(EncodeWindows1252(text));
}

QStringList FileToBase64Lines(const QString& path) {
  QStringList lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return lines;
  const QString encoded = QString::fromLatin1(file.readAll().toBase64());
  for (qsizetype i = 0; i < encoded.size(); i += 100) lines.append(encoded.mid(i, 100));
  return lines;
}

bool Base64LinesToFile(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += QByteArray::fromBase64(line.trimmed().toLatin1());
  // Replaced through a temporary file, so a failed write keeps the old one.
  return WriteFileAtomic(path, bytes);
}
