#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Workbooks of the XLSX and ODS kinds are zip packages of XML parts. These two
// small classes are all the workbook reader and writer need of libzip.

// Reads parts of a package. An entry is read whole into memory. All parts
// read from one package share one budget of unpacked bytes, fixed when the
// package opens: a small floor every package gets, plus a multiple of the
// archive's size (XML rarely packs tighter than that), never more than a
// share of the machine's memory. A part past the budget is refused before
// anything is unpacked, so that a crafted package (a few hundred kilobytes
// that unpack to gigabytes) is turned away at once.
class TZipReader {
 public:
  static constexpr qint64 kMinBudgetBytes = qint64(16) * 1024 * 1024;
  static constexpr qint64 kMaxPackRatio = 200;
  static constexpr qint64 kMaxBudgetBytes = qint64(1024) * 1024 * 1024;

  // The unpacked bytes a package of `archiveBytes` may yield.
  static qint64 BudgetFor(qint64 archiveBytes);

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
  // The message of the first part refused for the budget, empty when none
  // was: readers that skip optional parts still fail the whole package then.
  const QString& BudgetRefusal() const { return refusal_; }

 private:
  void* zip_ = nullptr;  // zip_t*, kept opaque so that callers need no libzip header
  mutable qint64 budget_ = 0;
  mutable QString refusal_;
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
