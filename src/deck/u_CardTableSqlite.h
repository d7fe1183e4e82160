#pragma once

#include <QString>

#include "u_CardTable.h"

struct sqlite3;
struct sqlite3_stmt;

// A card table kept in an SQLite file of its own in the store folder, so that
// a large deck's cards stay on disk. The file and the table inside it are
// named after the table name (which carries the deck number and the instance
// id), so decks and parallel copies of the program never share one.
//
// The table is scratch data, created anew at every open: the file is held
// with an exclusive lock and written without journal or sync. When another
// process already holds a file of that name, this process uses a file of its
// own (the name plus "_p" and its process id), removed again when the table
// is closed, instead of overwriting the other process's cards.
class TSqliteCardTable : public TCardTable {
 public:
  TSqliteCardTable(const QString& folder, const QString& tableName);
  ~TSqliteCardTable() override;

  const QString& TableName() const { return tableName_; }
  const QString& Folder() const { return folder_; }
  // The file of the table (the one in use while open).
  QString FileName() const;
  // Deletes the table's file when the table is closed; true when no file is left.
  bool DeleteFile();
  // The last SQLite error, for the log.
  const QString& LastError() const { return lastError_; }

 protected:
  bool CreateTable() override;
  void ReleaseTable() override;
  bool ClearRows() override;
  bool AddRow(int num, qint64& id) override;
  bool WriteCard(qint64 id, const QByteArray& bytes) override;
  QByteArray ReadCard(qint64 id) const override;

 private:
  enum class OpenResult { Ok, Busy, Failed };
  OpenResult OpenFile(const QString& path);
  bool Exec(const char* sql);
  bool Fail(const char* what) const;
  void CloseDb();

  QString folder_;
  QString tableName_;
  QString quotedName_;
  QString fileName_;          // file in use, empty while closed
  bool privateFile_ = false;  // the per-process fallback file
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  mutable QString lastError_;
};

// The file stem for a table name: letters, digits, "_" and "-" are kept, any
// other byte is written as "%" and two hexadecimal digits, so an instance id
// can never lead out of the store folder.
QString SafeFileStem(const QString& name);
