#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TCardTable;

// Card store files (".vur"): every row of a card table with its card number
// and stored card bytes, either as the store file itself or as a zip archive
// holding it under the entry name "store.vur".
//
// Layout of a store file (little-endian):
//   "PVSTORE" and the version byte 1
//   uint32 field count (2), then per field: uint8 name length, the name
//     ("num", "card"), uint8 type (1 whole number, 2 bytes)
//   uint32 row count, then per row: int32 card number, uint32 length, the bytes
// Nothing may follow the last row.

inline constexpr char kStoreZipEntry[] = "store.vur";

// Writes through a unique temporary file beside the target that is renamed
// over it only when complete, so a failed write leaves the old file as it was.
bool WriteStoreFile(const TCardTable& table, const QString& fileName, bool zipped, QString* error = nullptr);

// Reads a store file, plain or zipped (told apart by the zip signature). Every
// length is checked against what the file holds and every card against the
// card image header, so a damaged or foreign file is refused as a whole.
bool ReadStoreFile(const QString& fileName, QList<int>& nums, QList<QByteArray>& cards, QString* error = nullptr);
