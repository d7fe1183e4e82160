#pragma once

#include <QString>
#include <QtGlobal>

// The cells a reader puts into a book and the characters of their texts,
// counted as they are added (a repeated cell or a shared string counts once
// for every place it fills): past MaxWorkbookCells or MaxWorkbookTextChars
// the file is refused.
class TWorkbookBudget {
 public:
  // False, with the refusal set, once the book has grown past a bound.
  bool Add(qint64 cells, qint64 chars);
  bool Refused() const { return !refusal_.isEmpty(); }
  const QString& Refusal() const { return refusal_; }

 private:
  qint64 cells_ = 0;
  qint64 chars_ = 0;
  QString refusal_;
};
