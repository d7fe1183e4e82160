/*
 * Keeps an ordered row list, the part of it that passes the filter and a cursor, while a back end
 * holds the card bytes behind virtual calls. rows_ pairs each card number with the back end's id;
 * visible_ and firstVisible_ are derived from rows_ and must follow its changes. An edit waits in
 * pending_ until Post writes it, so the navigation methods post before they move the cursor off
 * the edited row.
 */
#include "u_CardTable.h"

#include <algorithm>

#include "foundation/u_Function_Range.h"

// ---- TCardTable -----------------------------------------------------------

void TCardTable::Reset() {
  // The filter range and its switch are left alone, so they outlast closing and emptying the
  // table.
  rows_.clear();
  visible_.clear();
  firstVisible_.clear();
  current_ = -1;
  bof_ = eof_ = true;
  editing_ = pendingSet_ = false;
  pending_.clear();
}

bool TCardTable::Open() {
  Close();
  if (!CreateTable()) return false;
  active_ = true;
  return true;
}

void TCardTable::Close() {
  if (!active_) return;
  // An edit that was never posted is dropped, as closing a table cancels it.
  Reset();
  ReleaseTable();
  active_ = false;
}

bool TCardTable::Empty() {
  if (!active_) return false;
  const bool ok = ClearRows();
  Reset();
  return ok;
}

// The filter has no upper card limit: every stored card of the range shows.
bool TCardTable::IsVisible(int row) const {
  return !filtered_ || IsCardInRange(filterRange_, rows_[row].num, 2147483647);
}

void TCardTable::RebuildVisible() {
  visible_.clear();
  firstVisible_.clear();
  for (int i = 0; i < rows_.size(); ++i)
    if (IsVisible(i)) AddVisible(i);
}

void TCardTable::AddVisible(int row) {
  visible_.append(row);
  // An earlier row of the card stays the one found.
  if (!firstVisible_.contains(rows_[row].num)) firstVisible_.insert(rows_[row].num, row);
}

int TCardTable::VisibleLowerBound(int row) const {
  // The search relies on visible_ being ascending. With 0, 3 and 5 visible, row 4 gives position 2
  // and row 6 gives 3, the size, meaning there is no such row.
  return int(std::lower_bound(visible_.cbegin(), visible_.cend(), row) - visible_.cbegin());
}

void TCardTable::MoveTo(int row) {
  current_ = row;
  bof_ = eof_ = false;
}

bool TCardTable::Append(int num) {
  if (!active_) return false;
  // Post writes to rows_[current_], so it has to run before the new row becomes current.
  Post();
  qint64 id = 0;
  if (!AddRow(num, id)) return false;
  rows_.append({num, id});
  const int row = int(rows_.size()) - 1;
  if (IsVisible(row)) AddVisible(row);
  // The new row becomes current even when the filter hides it; RecNo then gives 0.
  MoveTo(row);
  return true;
}

bool TCardTable::Locate(int num) {
  if (!active_) return false;
  Post();
  const auto found = firstVisible_.constFind(num);
  if (found == firstVisible_.cend()) return false;
  MoveTo(*found);
  return true;
}

void TCardTable::Edit() {
  if (!active_ || current_ < 0) return;
  editing_ = true;
}

void TCardTable::SetCard(const QByteArray& bytes) {
  if (!active_ || current_ < 0) return;
  editing_ = true;
  // Tells a picture replaced by empty bytes from an edit that set nothing, which Post ends without
  // writing.
  pendingSet_ = true;
  pending_ = bytes;
}

bool TCardTable::Post() {
  if (!editing_) return true;
  bool ok = true;
  if (pendingSet_ && current_ >= 0) ok = WriteCard(rows_[current_].id, pending_);
  // The edit ends even when the write failed; the new bytes are dropped and only the result tells.
  editing_ = pendingSet_ = false;
  pending_.clear();
  return ok;
}

int TCardTable::Num() const {
  return active_ && current_ >= 0 ? rows_[current_].num : 0;
}

QByteArray TCardTable::Card() const {
  if (!active_ || current_ < 0) return {};
  if (pendingSet_) return pending_;
  return ReadCard(rows_[current_].id);
}

void TCardTable::First() {
  if (!active_) return;
  Post();
  current_ = visible_.isEmpty() ? -1 : visible_.first();
  // Bof is true on the first row itself, but from here Eof waits until Next finds no further row,
  // so a loop until Eof visits the last row too.
  bof_ = true;
  eof_ = visible_.isEmpty();
}

void TCardTable::Last() {
  if (!active_) return;
  Post();
  current_ = visible_.isEmpty() ? -1 : visible_.last();
  eof_ = true;
  bof_ = visible_.isEmpty();
}

void TCardTable::Next() {
  if (!active_) return;
  Post();
  // Searching from current_ + 1 also works from a hidden row or from -1: with 0, 3 and 5 visible,
  // row 4 goes on to 5 and -1 to 0.
  const int pos = VisibleLowerBound(current_ + 1);
  if (pos >= visible_.size()) {
    eof_ = true;
    return;
  }
  MoveTo(visible_[pos]);
}

void TCardTable::Prior() {
  if (!active_) return;
  Post();
  const int pos = current_ < 0 ? -1 : VisibleLowerBound(current_) - 1;
  if (pos < 0) {
    bof_ = true;
    return;
  }
  MoveTo(visible_[pos]);
}

int TCardTable::RecNo() const {
  if (!active_ || current_ < 0) return 0;
  const int pos = VisibleLowerBound(current_);
  return pos < visible_.size() && visible_[pos] == current_ ? pos + 1 : 0;
}

int TCardTable::RecordCount() const {
  return active_ ? int(visible_.size()) : 0;
}

void TCardTable::SetFilterRange(const QString& range) {
  if (range == filterRange_) return;
  filterRange_ = range;
  if (filtered_ && active_) {
    Post();
    RebuildVisible();
    First();
  }
}

void TCardTable::SetFiltered(bool on) {
  Post();
  filtered_ = on;
  RebuildVisible();
  First();
}

bool TCardTable::Fill(const QList<int>& nums, const QList<QByteArray>& cards) {
  // Empty runs first, so a closed table is refused and lists of unequal length still cost the old
  // rows.
  if (!Empty() || nums.size() != cards.size()) return false;
  for (qsizetype i = 0; i < nums.size(); ++i) {
    qint64 id = 0;
    if (!AddRow(nums[i], id) || !WriteCard(id, cards[i])) {
      Empty();
      return false;
    }
    rows_.append({nums[i], id});
  }
  RebuildVisible();
  First();
  return true;
}

// ---- TMemoryCardTable -----------------------------------------------------

bool TMemoryCardTable::CreateTable() {
  cards_.clear();
  return true;
}

void TMemoryCardTable::ReleaseTable() {
  cards_.clear();
  cards_.squeeze();
}

bool TMemoryCardTable::ClearRows() {
  cards_.clear();
  return true;
}

bool TMemoryCardTable::AddRow(int, qint64& id) {
  // The id is the index in cards_. It stays valid because cards are appended or cleared all
  // together, not removed singly.
  id = cards_.size();
  cards_.append(QByteArray());
  return true;
}

bool TMemoryCardTable::WriteCard(qint64 id, const QByteArray& bytes) {
  if (id < 0 || id >= cards_.size()) return false;
  cards_[id] = bytes;
  return true;
}

QByteArray TMemoryCardTable::ReadCard(qint64 id) const {
  return id >= 0 && id < cards_.size() ? cards_[id] : QByteArray();
}
