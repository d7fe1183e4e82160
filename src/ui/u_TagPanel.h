#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;

// The tag panel beside the editors: the to-do list (the TODO comments of the
// script) above the tag list (the cards' TAG values, or one line per card),
// and under them the linked data's versions while there are any.
class TTagPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TTagPanel(QWidget* parent = nullptr);

  QListWidget* TodoList() const { return lboTodoList_; }
  QListWidget* TagList() const { return lboTagList_; }

  // The list of the linked data's versions goes at the bottom, under the
  // tag list (the main window fills it).
  void AddVersionList(QListWidget* list);

  void SetTodoLines(const QStringList& lines);
  // The tag lines, sorted when the list's sorting is on.
  void SetTagLines(const QStringList& lines);
  bool Sorted() const { return sorted_; }

  // A to-do item was clicked: its text.
  std::function<void(const QString& item)> FindTodo;
  // A tag item was clicked: the card its line names.
  std::function<void(int card)> LocateCard;
  // The tag list's sorting changed: fill it again.
  std::function<void()> Refill;

 private:
  QListWidget* lboTodoList_ = nullptr;
  QListWidget* lboTagList_ = nullptr;
  bool sorted_ = false;
};

// The card number after a tag line's last blank; -1 when there is none.
int CardOfTagLine(const QString& line);
