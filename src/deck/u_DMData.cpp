/*
 * Passes one deck's card operations to the table chosen by storageKind_ and, for memory,
 * storageIndex_. CurrentTable makes that choice anew at each call and can return null, which its
 * callers allow for. The disk table object is made on demand by DiskTable, when the store is
 * opened or its file deleted. In the memory kind, LocateCard and the navigation steps carry the
 * other open storage along, while edits and the filter switch reach the current one alone.
 */
#include "u_DMData.h"

#include <QDir>
#include <QFileInfo>

#include "foundation/u_Function_Checksum.h"
#include "foundation/u_StrCase.h"
#include "platform/SystemResources.h"
#include "u_CardImageCodec.h"
#include "u_CardStoreFile.h"
#include "u_CardTable.h"
#include "u_CardTableSqlite.h"

TDMData::TDMData(int deckNumber, const QString& instanceId, const TDMDataSettings& settings)
    : deckNumber_(deckNumber),
      instanceId_(instanceId),
      storageKind_(settings.storageKind),
      rebuild_(false),
      storeFolder_(settings.storeFolder) {
  memory_[0] = std::make_unique<TMemoryCardTable>();
  memory_[1] = std::make_unique<TMemoryCardTable>();
  // Only these two kinds take the rebuild setting. With any other, rebuild_ stays false and
  // OpenStore below finds no table to open.
  if (storageKind_ == kDiskStore) rebuild_ = settings.rebuild.value_or(false);
  if (storageKind_ == kMemoryStore) rebuild_ = settings.rebuild.value_or(true);
  if (!rebuild_) {
    OpenStore();
    EmptyStore();
  }
}

TDMData::~TDMData() {
  if (rebuild_) {
    // The disk table refuses to delete its file while open, so closing comes first.
    CloseStore();
    DeleteTableFile();
  } else {
    EmptyStore();
    CloseStore();
  }
}

QString TDMData::GetInstanceId(const QStringList& arguments) {
  QString id;
  for (const QString& arg : arguments) {
    const QString upper = UpperCase(arg);
    // The four characters of "/ID=" are cut off, so "/id=a7" gives "A7"; a later bare "/ID=" sets
    // the id back to empty.
    if (upper.startsWith(QLatin1String("/ID="))) id = upper.mid(4);
  }
  return id;
}

QString TDMData::TableName() const {
  QString name = QStringLiteral("ffDeck%1").arg(deckNumber_);
  if (!instanceId_.isEmpty()) name += QLatin1Char('_') + instanceId_;
  return name;
}

QString TDMData::TableFileName() const {
  // An open table may be using its per-process file, which the table name alone does not show.
  if (disk_ && disk_->IsActive()) return disk_->FileName();
  return QDir(storeFolder_).filePath(SafeFileStem(TableName()) + QStringLiteral(".db"));
}

TSqliteCardTable* TDMData::DiskTable() {
  // The deck number, instance id or folder may have changed since the table
  // was made; a closed table takes the new name.
  const bool stale =
      disk_ && !disk_->IsActive() && (disk_->TableName() != TableName() || disk_->Folder() != storeFolder_);
  // An open table is kept under its old name, since replacing the object would close it and lose
  // its rows.
  if (!disk_ || stale) disk_ = std::make_unique<TSqliteCardTable>(storeFolder_, TableName());
  return disk_.get();
}

TCardTable* TDMData::CurrentTable() const {
  if (storageKind_ == kDiskStore) return disk_.get();
  if (storageKind_ == kMemoryStore) return memory_[storageIndex_ - 1].get();
  return nullptr;
}

TCardTable* TDMData::ActiveAlternate() const {
  if (storageKind_ != kMemoryStore) return nullptr;
  // Index 1 gives memory_[1] and index 2 gives memory_[0], the slot CurrentTable does not use.
  TCardTable* other = memory_[2 - storageIndex_].get();
  return other->IsActive() ? other : nullptr;
}

bool TDMData::OpenStore() {
  // CurrentTable would not do for the disk kind: its object may not exist yet or may carry an
  // outdated name.
  TCardTable* table = storageKind_ == kDiskStore ? DiskTable() : CurrentTable();
  if (!table || !table->Open()) return false;
  table->SetFilterRange(filterRange_);
  return true;
}

void TDMData::CloseStore() {
  if (TCardTable* t = CurrentTable()) t->Close();
}

bool TDMData::IsOpen() const {
  const TCardTable* t = CurrentTable();
  return t && t->IsActive();
}

bool TDMData::EmptyStore() {
  TCardTable* t = CurrentTable();
  return t && t->Empty();
}

bool TDMData::DeleteTableFile() {
  if (storageKind_ != kDiskStore) return false;
  // DiskTable makes the object without touching a file, so one left under this name by an earlier
  // run can be deleted before the first open.
  return DiskTable()->DeleteFile();
}

bool TDMData::AppendCard(int num) {
  TCardTable* t = CurrentTable();
  return t && t->Append(num);
}

bool TDMData::LocateCard(int num) {
  TCardTable* t = CurrentTable();
  if (!t || !t->IsActive()) return false;
  // This result is ignored: the other storage may lack the card and then stays on its row.
  if (TCardTable* other = ActiveAlternate()) other->Locate(num);
  return t->Locate(num);
}

void TDMData::EditCard() {
  if (TCardTable* t = CurrentTable()) t->Edit();
}

bool TDMData::PostCard() {
  TCardTable* t = CurrentTable();
  return t && t->Post();
}

void TDMData::ClearCardImage() {
  if (TCardTable* t = CurrentTable()) t->ClearCard();
}

void TDMData::SetCardImage(const QImage& image) {
  TCardTable* t = CurrentTable();
  // Checking for a row first spares an encoding that SetCard would throw away.
  if (t && t->HasCurrent()) t->SetCard(EncodeCardImage(image));
}

void TDMData::SetCardImageBytes(const QByteArray& bytes) {
  TCardTable* t = CurrentTable();
  if (t && t->HasCurrent()) t->SetCard(bytes);
}

QImage TDMData::CardImage() const {
  return DecodeCardImage(CardImageBytes());
}

QByteArray TDMData::CardImageBytes() const {
  const TCardTable* t = CurrentTable();
  return t ? t->Card() : QByteArray();
}

void TDMData::SetFilterRange(const QString& range) {
  filterRange_ = range;
  for (auto& m : memory_) m->SetFilterRange(range);
  if (disk_) disk_->SetFilterRange(range);
}

void TDMData::SetFiltered(bool on) {
  if (TCardTable* t = CurrentTable()) t->SetFiltered(on);
}

void TDMData::ApplyFilter() {
  SetFiltered(!filterRange_.isEmpty());
}

void TDMData::MoveBoth(void (TCardTable::*step)()) {
  // Each table takes its own step, so the two stay on the same card only as long as their visible
  // rows match.
  if (TCardTable* t = CurrentTable()) (t->*step)();
  if (TCardTable* other = ActiveAlternate()) (other->*step)();
}

void TDMData::First() {
  MoveBoth(&TCardTable::First);
}
void TDMData::Prior() {
  MoveBoth(&TCardTable::Prior);
}
void TDMData::Next() {
  MoveBoth(&TCardTable::Next);
}
void TDMData::Last() {
  MoveBoth(&TCardTable::Last);
}

bool TDMData::IsBof() const {
  const TCardTable* t = CurrentTable();
  return !t || t->Bof();
}

bool TDMData::IsEof() const {
  const TCardTable* t = CurrentTable();
  return !t || t->Eof();
}

bool TDMData::IsFirstRecord() const {
  const TCardTable* t = CurrentTable();
  return !t || t->RecNo() == 1;
}

bool TDMData::IsLastRecord() const {
  const TCardTable* t = CurrentTable();
  // In a table without visible rows both numbers are 0 and the answer is true, while IsFirstRecord
  // gives false.
  return !t || t->RecNo() == t->RecordCount();
}

bool TDMData::IsEmpty() const {
  const TCardTable* t = CurrentTable();
  return !t || t->RecordCount() == 0;
}

int TDMData::CardCount() const {
  const TCardTable* t = CurrentTable();
  return t ? t->RecordCount() : 0;
}

int TDMData::CurrentCardNumber() const {
  const TCardTable* t = CurrentTable();
  return t ? t->Num() : 0;
}

int TDMData::CardNumberOrOne() const {
  const TCardTable* t = CurrentTable();
  // An open table without a current row gives 0, not 1.
  return t && t->IsActive() ? t->Num() : 1;
}

quint32 TDMData::CardImageHash() const {
  if (!CurrentTable()) return 0;
  return BytesHash32(CardImageBytes());
}

qint64 TDMData::FreeDiskSpace() const {
  return FreeDiskBytes(storeFolder_.isEmpty() ? QDir::currentPath() : QDir(storeFolder_).absolutePath());
}

bool TDMData::SaveToFile(const QString& fileName, bool zipped, QString* error) {
  TCardTable* t = CurrentTable();
  if (!t || !t->IsActive()) {
    if (error) *error = QStringLiteral("the card store is not open");
    return false;
  }
  // RowCard reads the back end and does not see a pending edit, so the edit is posted first.
  t->Post();
  return WriteStoreFile(*t, fileName, zipped, error);
}

bool TDMData::LoadFromFile(const QString& fileName, QString* error) {
  if (storageKind_ != kDiskStore && storageKind_ != kMemoryStore) {
    if (error) *error = QStringLiteral("the card store is not in use");
    return false;
  }
  QList<int> nums;
  QList<QByteArray> cards;
  // The file is read in full before the table is touched. Once Fill starts the old rows are gone,
  // and a failure there leaves the table empty.
  if (!ReadStoreFile(fileName, nums, cards, error)) return false;
  if (!IsOpen() && !OpenStore()) {
    if (error) *error = LastError();
    return false;
  }
  // Not null here: the kind was checked and the store is open.
  TCardTable* t = CurrentTable();
  if (!t->Fill(nums, cards)) {
    if (error) *error = LastError();
    return false;
  }
  return true;
}

bool TDMData::SetStorageIndex(int index) {
  // CurrentTable and ActiveAlternate index memory_ with this value, so any other would reach
  // outside the array. The chosen storage is not opened here.
  if (index != 1 && index != 2) return false;
  storageIndex_ = index;
  return true;
}

QString TDMData::LastError() const {
  // Memory tables record no error text, so without a disk table the result is empty.
  return disk_ ? disk_->LastError() : QString();
}
