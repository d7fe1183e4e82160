#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TCardTable;
class TMemoryCardTable;
class TSqliteCardTable;

// What the creator reads from the settings of section "main" for the store.
struct TDMDataSettings {
  int storageKind = 1;          // "dbtype": 0 disk table, 1 memory tables; any other value leaves the store inert
  std::optional<bool> rebuild;  // "dbrebuild"; unset: false for the disk table, true for the memory tables
  QString storeFolder;          // "dbpath"; the creator passes the data folder when the setting is absent
};

// The card store of one deck: a table with one row per built card, holding
// the card number ("num") and the rendered card image ("card"). The build
// appends or locates each card's row and posts its image; the preview,
// printing, PDF and image outputs, the virtual table and the card navigation
// read the rows and never render again.
//
// Two back ends sit behind the one interface: memory tables (the default; two
// storages, 1 and 2, of which the build fills the selected one while the other
// keeps its rows) and a disk table in an SQLite file in the store folder.
// Images are held compressed (see u_CardImageCodec.h), so 1,000 cards of
// 744 x 1039 pixels take tens of megabytes, not gigabytes.
//
// Calling order of a build:
//   before the first card: unless the rows are to stay, a rebuild store is
//     closed, its table file deleted and opened again (CloseStore,
//     DeleteTableFile, OpenStore), any other is emptied (EmptyStore); then
//     SetFiltered(false).
//   per card: LocateCard or AppendCard; after drawing EditCard,
//     SetCardImage, PostCard.
//   after the loop, with a filter range: each card outside it that has a row
//     gets EditCard, ClearCardImage, PostCard; then ApplyFilter.
//
// Only the user-interface thread uses a store.
class TDMData {
 public:
  enum : int { kDiskStore = 0, kMemoryStore = 1 };

  // Opens and empties the store at once unless it is a rebuild store, which
  // stays closed until the first build opens it.
  TDMData(int deckNumber, const QString& instanceId, const TDMDataSettings& settings);
  // A rebuild store is closed and its table file deleted; any other is
  // emptied and closed.
  ~TDMData();
  TDMData(const TDMData&) = delete;
  TDMData& operator=(const TDMData&) = delete;

  // The instance id of "/ID=" among the command-line arguments, upper-cased
  // (the last one wins); empty when there is none.
  static QString GetInstanceId(const QStringList& arguments);

  // "ffDeck" + deck number, plus "_" + instance id when an id is set.
  QString TableName() const;
  // The disk table's file in the store folder (named after TableName).
  QString TableFileName() const;

  bool OpenStore();
  void CloseStore();
  bool IsOpen() const;
  bool EmptyStore();
  // Disk kind only: deletes the closed table's file. True when no file is left.
  bool DeleteTableFile();

  bool AppendCard(int num);
  // Makes the card's row current (in the memory kind the other storage, when
  // open, moves to the same card); false when it has no row or the table is closed.
  bool LocateCard(int num);
  void EditCard();
  bool PostCard();
  void ClearCardImage();
  // The card picture of the current row, between EditCard and PostCard.
  void SetCardImage(const QImage& image);
  // The same with the picture already encoded (EncodeCardImage, which may
  // run on any thread).
  void SetCardImageBytes(const QByteArray& bytes);
  // The current row's picture, in the pixel format it was stored in; null
  // when there is no row or no picture.
  QImage CardImage() const;
  // The stored bytes of the current row's picture.
  QByteArray CardImageBytes() const;

  void SetFilterRange(const QString& range);
  const QString& FilterRange() const { return filterRange_; }
  void SetFiltered(bool on);
  // Filter on exactly when the filter range is not empty.
  void ApplyFilter();

  // Navigation; the memory kind moves the other storage along when it is open.
  void First();
  void Prior();
  void Next();
  void Last();
  bool IsBof() const;
  bool IsEof() const;
  bool IsFirstRecord() const;
  bool IsLastRecord() const;
  bool IsEmpty() const;
  // Rows shown (the filter applies).
  int CardCount() const;
  int CurrentCardNumber() const;
  // The current card number; 1 when no table is open or the kind is unknown.
  int CardNumberOrOne() const;
  // A 32-bit hash of the current row's stored picture, never 0 for a known
  // kind: identical pictures give identical hashes.
  quint32 CardImageHash() const;
  // Free bytes on the file system of the store folder, -1 when unknown.
  qint64 FreeDiskSpace() const;

  // Writes every row of the current table to a store file, plainly or as a
  // zip archive holding "store.vur"; a failed write keeps the old file.
  bool SaveToFile(const QString& fileName, bool zipped = false, QString* error = nullptr);
  // Replaces the current table's rows by those of a store file (plain or
  // zipped) and opens the table. A file that cannot be read leaves the rows
  // as they were.
  bool LoadFromFile(const QString& fileName, QString* error = nullptr);

  int StorageIndex() const { return storageIndex_; }
  // 1 or 2; other values are refused (false) and change nothing.
  bool SetStorageIndex(int index);

  int DeckNumber() const { return deckNumber_; }
  const QString& InstanceId() const { return instanceId_; }
  const QString& StoreFolder() const { return storeFolder_; }
  int StorageKind() const { return storageKind_; }
  bool Rebuild() const { return rebuild_; }
  void SetDeckNumber(int n) { deckNumber_ = n; }
  void SetInstanceId(const QString& id) { instanceId_ = id; }
  void SetStoreFolder(const QString& folder) { storeFolder_ = folder; }
  void SetStorageKind(int kind) { storageKind_ = kind; }
  void SetRebuild(bool on) { rebuild_ = on; }

  // The last failure of the disk table, for the log.
  QString LastError() const;

 private:
  TCardTable* CurrentTable() const;
  // The memory kind's other storage when it is open, else null.
  TCardTable* ActiveAlternate() const;
  TSqliteCardTable* DiskTable();
  // Moves the current table, and the memory kind's other storage when open.
  void MoveBoth(void (TCardTable::*step)());

  int deckNumber_;
  QString instanceId_;
  int storageKind_;
  bool rebuild_;
  QString storeFolder_;
  QString filterRange_;
  int storageIndex_ = 1;
  std::unique_ptr<TMemoryCardTable> memory_[2];
  std::unique_ptr<TSqliteCardTable> disk_;
};
