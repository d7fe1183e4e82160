/*
 * Stores each card's picture in a row of an SQLite table and hands the rowid back as the row's id.
 * CreateTable picks the file; OpenFile starts the table empty and prepares three statements that
 * the row calls reuse. Those statements and db_ live and end together in CloseDb, and the row
 * calls give up when db_ is null.
 */
#include "u_CardTableSqlite.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

QString SafeFileStem(const QString& name) {
  QString out;
  // Works on UTF-8 bytes, not characters: "a/b" becomes "a%2Fb", and a letter of two bytes becomes
  // two escapes.
  for (const char c : name.toUtf8()) {
    const bool keep =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (keep)
      out += QLatin1Char(c);
    else
      out += QStringLiteral("%%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0')).toUpper();
  }
  return out;
}

TSqliteCardTable::TSqliteCardTable(const QString& folder, const QString& tableName)
    : folder_(folder), tableName_(tableName) {
  // SQL takes no bound parameter for a table name, so the name is quoted into the text, with each
  // inner double quote doubled.
  quotedName_ =
      QLatin1Char('"') + QString(tableName).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

TSqliteCardTable::~TSqliteCardTable() {
  // Close calls the virtual ReleaseTable, whose override the base destructor could no longer
  // reach.
  Close();
}

QString TSqliteCardTable::FileName() const {
  if (!fileName_.isEmpty()) return fileName_;
  return QDir(folder_).filePath(SafeFileStem(tableName_) + QStringLiteral(".db"));
}

bool TSqliteCardTable::DeleteFile() {
  if (IsActive()) return false;
  const QString path = FileName();
  return !QFile::exists(path) || QFile::remove(path);
}

bool TSqliteCardTable::Fail(const char* what) const {
  lastError_ = QString::fromLatin1(what);
  // The message is read from the open handle, so Fail has to come before CloseDb.
  if (db_) lastError_ += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
  return false;
}

bool TSqliteCardTable::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    lastError_ = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    sqlite3_free(message);
    return false;
  }
  return true;
}

void TSqliteCardTable::CloseDb() {
  // SQLite refuses to close a connection that still has statements, so they go first. Finalizing a
  // null statement does nothing, which lets a half-finished OpenFile end here too.
  sqlite3_finalize(insert_);
  sqlite3_finalize(update_);
  sqlite3_finalize(select_);
  insert_ = update_ = select_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

TSqliteCardTable::OpenResult TSqliteCardTable::OpenFile(const QString& path) {
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    Fail("cannot open the card store");
    // SQLite can hand out a handle even when opening fails, and it must still be closed.
    CloseDb();
    return OpenResult::Failed;
  }
  const QByteArray name = quotedName_.toUtf8();
  const QByteArray create =
      "DROP TABLE IF EXISTS " + name + "; CREATE TABLE " + name + " (num INTEGER NOT NULL, card BLOB);";
  // The exclusive lock is taken by the first write and kept until the file is closed.
  const bool ok = Exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;") &&
                  Exec(create.constData());
  if (!ok) {
    // Read before CloseDb discards the handle; the code decides whether CreateTable turns to
    // another file.
    const int code = sqlite3_errcode(db_);
    CloseDb();
    return code == SQLITE_BUSY || code == SQLITE_LOCKED ? OpenResult::Busy : OpenResult::Failed;
  }
  const QByteArray insert = "INSERT INTO " + name + " (num, card) VALUES (?1, NULL)";
  const QByteArray update = "UPDATE " + name + " SET card = ?1 WHERE rowid = ?2";
  const QByteArray select = "SELECT card FROM " + name + " WHERE rowid = ?1";
  if (sqlite3_prepare_v2(db_, insert.constData(), -1, &insert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, update.constData(), -1, &update_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, select.constData(), -1, &select_, nullptr) != SQLITE_OK) {
    Fail("cannot prepare the card store");
    CloseDb();
    return OpenResult::Failed;
  }
  fileName_ = path;
  return OpenResult::Ok;
}

bool TSqliteCardTable::CreateTable() {
  if (!QDir().mkpath(folder_)) return Fail("cannot create the card store folder");
  const QString stem = QDir(folder_).filePath(SafeFileStem(tableName_));
  const QString shared = stem + QStringLiteral(".db");
  OpenResult r = OpenFile(shared);
  if (r == OpenResult::Failed && QFile::exists(shared)) {
    // A damaged file (not a database, or torn by a crash) holds nothing worth
    // keeping: the table is scratch data. Start it afresh.
    QFile::remove(shared);
    r = OpenFile(shared);
  }
  // Busy can also come from the second try above. The file in use is left alone: for process 4711,
  // "ffDeck1.db" gives way to "ffDeck1_p4711.db".
  if (r == OpenResult::Busy) {
    const QString own = stem + QStringLiteral("_p%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(own);
    r = OpenFile(own);
    privateFile_ = r == OpenResult::Ok;
  }
  return r == OpenResult::Ok;
}

void TSqliteCardTable::ReleaseTable() {
  CloseDb();
  // The removal needs the file closed and fileName_ not yet cleared.
  if (privateFile_) QFile::remove(fileName_);
  privateFile_ = false;
  fileName_.clear();
}

bool TSqliteCardTable::ClearRows() {
  if (!db_) return false;
  const QByteArray sql = "DELETE FROM " + quotedName_.toUtf8();
  return Exec(sql.constData());
}

bool TSqliteCardTable::AddRow(int num, qint64& id) {
  if (!db_) return false;
  sqlite3_bind_int(insert_, 1, num);
  const int rc = sqlite3_step(insert_);
  // SQLite rejects new bindings on a statement that was stepped and not reset, so this happens on
  // failure too.
  sqlite3_reset(insert_);
  if (rc != SQLITE_DONE) return Fail("cannot append a card");
  id = sqlite3_last_insert_rowid(db_);
  return true;
}

bool TSqliteCardTable::WriteCard(qint64 id, const QByteArray& bytes) {
  if (!db_) return false;
  // Empty bytes are stored as NULL, like a row never given a picture. SQLITE_STATIC makes SQLite
  // read the caller's buffer without a copy, so the binding is cleared after the step.
  if (bytes.isEmpty())
    sqlite3_bind_null(update_, 1);
  else
    sqlite3_bind_blob64(update_, 1, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_STATIC);
  sqlite3_bind_int64(update_, 2, id);
  const int rc = sqlite3_step(update_);
  sqlite3_reset(update_);
  sqlite3_clear_bindings(update_);
  return rc == SQLITE_DONE || Fail("cannot write a card");
}

QByteArray TSqliteCardTable::ReadCard(qint64 id) const {
  if (!db_) return {};
  QByteArray out;
  sqlite3_bind_int64(select_, 1, id);
  if (sqlite3_step(select_) == SQLITE_ROW) {
    const int n = sqlite3_column_bytes(select_, 0);
    if (n > 0) out = QByteArray(static_cast<const char*>(sqlite3_column_blob(select_, 0)), n);
  }
  // The blob memory belongs to SQLite and may go with the reset, so it was copied into out first.
  sqlite3_reset(select_);
  return out;
}
