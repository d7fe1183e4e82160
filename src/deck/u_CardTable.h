#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

// One table of a card store: rows of a card number ("num") and the stored
// card image ("card", the bytes of EncodeCardImage), kept in the order they
// were appended, with a current row, begin and end states and a record filter
// by card range, the way a data-aware preview walks it.
//
// This class holds the row order and the cursor; a back end keeps the card
// bytes (in memory, or in an SQLite file so that large decks stay on disk).
class TCardTable {
 public:
  virtual ~TCardTable() = default;

  // Creates the table anew, without rows. False when the back end cannot.
  bool Open();
  void Close();
  bool IsActive() const { return active_; }
  // Removes every row; the table stays open.
  bool Empty();

  // A new row for the card, with no picture; it becomes the current row.
  bool Append(int num);
  // Makes the first visible row of that card current; false when there is none
  // or the table is closed.
  bool Locate(int num);

  // Edit mode: the card's picture can be replaced or cleared, then posted.
  // Moving to another row posts a pending edit first.
  void Edit();
  void SetCard(const QByteArray& bytes);
  void ClearCard() { SetCard(QByteArray()); }
  bool Post();
  bool IsEditing() const { return editing_; }

  // The current row: its card number (0 without one) and its stored bytes
  // (a pending edit included).
  int Num() const;
  QByteArray Card() const;
  bool HasCurrent() const { return current_ >= 0; }

  void First();
  void Prior();
  void Next();
  void Last();
  bool Bof() const { return !active_ || bof_; }
  bool Eof() const { return !active_ || eof_; }
  // 1-based position of the current row among the visible rows; 0 when none.
  int RecNo() const;
  // Visible rows (the filter applies); 0 when closed.
  int RecordCount() const;

  // The filter shows only rows whose card is in the range (IsCardInRange with
  // no upper limit). Switching it on or off moves to the first visible row.
  void SetFilterRange(const QString& range);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }

  // Every row, filter or not, in order (for saving a store file).
  int RowCount() const { return int(rows_.size()); }
  int RowNum(int row) const { return rows_[row].num; }
  QByteArray RowCard(int row) const { return ReadCard(rows_[row].id); }

  // Replaces all rows at once (loading a store file); false leaves the table
  // empty. The first row becomes current.
  bool Fill(const QList<int>& nums, const QList<QByteArray>& cards);

 protected:
  // The back end: ids are chosen by the back end when a row is added.
  virtual bool CreateTable() = 0;
  // Frees what the open table holds (a disk table's file stays).
  virtual void ReleaseTable() = 0;
  virtual bool ClearRows() = 0;
  virtual bool AddRow(int num, qint64& id) = 0;
  virtual bool WriteCard(qint64 id, const QByteArray& bytes) = 0;
  virtual QByteArray ReadCard(qint64 id) const = 0;

 private:
  struct Row {
    int num;
    qint64 id;
  };
  bool IsVisible(int row) const;
  void RebuildVisible();
  // Appends a row that passes the filter to the visible rows.
  void AddVisible(int row);
  // Position in visible_ of the first visible row at or after `row`.
  int VisibleLowerBound(int row) const;
  void MoveTo(int row);
  void Reset();

  QList<Row> rows_;
  QList<int> visible_;  // row indexes that pass the filter, ascending
  // The first visible row of each card number, so that finding a card costs
  // the same however many cards the table holds.
  QHash<int, int> firstVisible_;
  int current_ = -1;    // row index, -1 when there is no current row
  bool active_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool editing_ = false;
  bool pendingSet_ = false;
  QByteArray pending_;
  bool filtered_ = false;
  QString filterRange_;
};

// Rows held in memory.
class TMemoryCardTable : public TCardTable {
 public:
  ~TMemoryCardTable() override = default;

 protected:
  bool CreateTable() override;
  void ReleaseTable() override;
  bool ClearRows() override;
  bool AddRow(int num, qint64& id) override;
  bool WriteCard(qint64 id, const QByteArray& bytes) override;
  QByteArray ReadCard(qint64 id) const override;

 private:
  QList<QByteArray> cards_;
};
