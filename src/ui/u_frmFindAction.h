#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

// An action's text as a list or tooltip shows it: no "&" marks, no trailing "...".
QString ActionPlainText(QString text);

// One command the "Find action" list offers: the action and the menus that
// lead to it ("Output > Create PDF...").
struct TActionEntry {
  QPointer<QAction> Action;
  QString MenuPath;
};

// "Find action": every command with its menu path and shortcut, filtered
// while the user types; Enter (or a double click) runs the chosen one.
class TfrmFindAction : public QDialog {
 public:
  TfrmFindAction(QWidget* parent, const QList<TActionEntry>& entries);
  QLineEdit* Filter() const { return filter_; }
  QTreeView* List() const { return list_; }
  // Commands shown after filtering.
  int ShownCount() const;
  QString ShownText(int row) const;
  // Runs the command of the current row (the first when none is current).
  void RunChosen();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FilterChanged(const QString& text);

  QLineEdit* filter_ = nullptr;
  QTreeView* list_ = nullptr;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
};
