#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Workbooks of the XLSX and ODS kinds are zip packages of XML parts. These two
// small classes are all the workbook reader and writer need of libzip.

// Reads parts of a package. An entry is read whole into memory; a part whose
// unpacked size passes kMaxPartBytes counts as unreadable, so that a crafted
// package cannot exhaust memory.
class TZipReader {
 public:
  static constexpr qint64 kMaxPartBytes = qint64(512) * 1024 * 1024;

  TZipReader() = default;
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  bool Open(const QString& fileName, QString* error = nullptr);
  void Close();
  bool IsOpen() const { return zip_ != nullptr; }

  // Names compare exactly first, then without regard to case (packages
  // written by hand sometimes differ in case).
  bool HasEntry(const QString& name) const;
  // False when the entry is missing, too large or damaged.
  bool ReadEntry(const QString& name, QByteArray& bytes, QString* error = nullptr) const;

 private:
  void* zip_ = nullptr;  // zip_t*, kept opaque so that callers need no libzip header
};

// Writes a new package: the entries are collected in memory and the archive
// is written through a temporary file beside the target that replaces the
// target only when everything was written.
class TZipWriter {
 public:
  // `stored` keeps the entry uncompressed (ODS wants its "mimetype" entry so).
  void AddEntry(const QString& name, const QByteArray& bytes, bool stored = false);
  bool Save(const QString& fileName, QString* error = nullptr) const;

 private:
  struct Entry {
    QString name;
    QByteArray bytes;
    bool stored = false;
  };
  QList<Entry> entries_;
};
