#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// CRC-32 (the zlib and PNG checksum) of a file's bytes; 0 when the file cannot
// be read. The file is streamed, never loaded whole.
quint32 FileCrc32(const QString& path);
// The CRC-32 register after the text's bytes (Windows-1252), without the final
// inversion; never 0 (a register of 0 gives 1).
quint32 StringHash32(const QString& text);
// The same register over raw bytes: StringHash32 of a text is BytesHash32 of
// its Windows-1252 bytes.
quint32 BytesHash32(const QByteArray& bytes);
// The plain CRC-32 (zlib, PNG) of the bytes.
quint32 BytesCrc32(const QByteArray& bytes);

// The standard Base64 encoding of a file cut into lines of 100 characters (75
// bytes each), the last line holding the rest; empty for a missing or empty file.
QStringList FileToBase64Lines(const QString& path);
// Replaces the file by the bytes of the lines, each decoded on its own; false
// when it cannot be written (the old file then stays).
bool Base64LinesToFile(const QString& path, const QStringList& lines);
