/*
 * Lists menu commands in a searchable dialog and triggers the one the user picks. The constructor
 * copies each usable action into a three-column model, and a filter proxy between model and view
 * hides the rows that do not match. Typing goes through FilterChanged(), which also picks the
 * first match, so that Enter can go straight to RunChosen(). The chosen action is triggered from a
 * timer after the dialog has been accepted.
 */
#include "ui/u_frmFindAction.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The order must match the header labels and the items given to appendRow(); kColumns is the
// number of columns.
enum TColumn { kName, kPath, kShortcut, kColumns };

// Keeps the commands whose name, menu path and shortcut hold every word
// typed, in any order and any case: "save im" finds "Save Card Images".
class TEveryWordFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetWords(const QString& text) {
    words_ = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The proxy does not notice a change of words_ by itself; this makes it test the rows again.
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    QString text;
    // The columns are joined with spaces, and a word never holds a space, so no match can run from
    // the end of one column into the next.
    for (int column = 0; column < kColumns; ++column)
      text += sourceModel()->index(row, column, parent).data().toString() + QLatin1Char(' ');
    // Without any words the loop does not run and the row is shown, which is how an empty filter
    // lists the whole model.
    for (const QString& word : words_)
      if (!text.contains(word, Qt::CaseInsensitive)) return false;
    return true;
  }

 private:
  QStringList words_;
};

}  // namespace

QString ActionPlainText(QString text) {
  text.remove(QLatin1Char('&'));
  // Only one trailing "..." is cut: "&Create PDF..." becomes "Create PDF".
  if (text.endsWith(QLatin1String("..."))) text.chop(3);
  return text;
}

TfrmFindAction::TfrmFindAction(QWidget* parent, const QList<TActionEntry>& entries) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFindAction"));
  setWindowTitle(QStringLiteral("Find action"));
  model_ = new QStandardItemModel(0, kColumns, this);
  model_->setHorizontalHeaderLabels({QStringLiteral("Action"), QStringLiteral("Menu"), QStringLiteral("Shortcut")});
  for (const TActionEntry& e : entries) {
    // An entry's action may have been deleted by now, which leaves its QPointer null; separators
    // and actions without text give nothing to search for.
    if (!e.Action || e.Action->isSeparator() || e.Action->text().isEmpty()) continue;
    auto* name = new QStandardItem(e.Action->icon(), ActionPlainText(e.Action->text()));
    // Only the name item carries the action, so RunChosen() has to read it from column kName.
    name->setData(QVariant::fromValue<QObject*>(e.Action.data()), Qt::UserRole);
    name->setToolTip(e.Action->statusTip());
    auto* path = new QStandardItem(e.MenuPath);
    auto* keys = new QStandardItem(e.Action->shortcut().toString(QKeySequence::NativeText));
    for (QStandardItem* item : {name, path, keys}) item->setEditable(false);
    model_->appendRow({name, path, keys});
  }
  proxy_ = new TEveryWordFilter(this);
  proxy_->setSourceModel(model_);

  filter_ = new QLineEdit;
  filter_->setPlaceholderText(QStringLiteral("Type part of a command's name"));
  filter_->setClearButtonEnabled(true);
  filter_->installEventFilter(this);
  list_ = new QTreeView;
  list_->setModel(proxy_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(kPath, QHeaderView::ResizeToContents);
  list_->header()->setSectionResizeMode(kShortcut, QHeaderView::ResizeToContents);
  list_->header()->setStretchLastSection(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(filter_);
  layout->addWidget(list_, 1);
  const QFontMetrics fm = fontMetrics();
  resize(fm.averageCharWidth() * 90, fm.height() * 24);

  connect(filter_, &QLineEdit::textChanged, this, &TfrmFindAction::FilterChanged);
  connect(filter_, &QLineEdit::returnPressed, this, &TfrmFindAction::RunChosen);
  connect(list_, &QTreeView::activated, this, [this] { RunChosen(); });
  // Run once by hand, since no text has changed yet: it selects the first row, and Enter works at
  // once.
  FilterChanged(QString());
}

void TfrmFindAction::FilterChanged(const QString& text) {
  // The cast holds because the constructor stores a TEveryWordFilter in proxy_. simplified() turns
  // tabs and line breaks into the spaces that SetWords() splits at.
  static_cast<TEveryWordFilter*>(proxy_)->SetWords(text.simplified());
  if (proxy_->rowCount() > 0) list_->setCurrentIndex(proxy_->index(0, kName));
}

int TfrmFindAction::ShownCount() const {
  return proxy_->rowCount();
}

QString TfrmFindAction::ShownText(int row) const {
  return proxy_->index(row, kName).data().toString();
}

bool TfrmFindAction::eventFilter(QObject* watched, QEvent* event) {
  // Up and down in the filter move through the list, so the hands stay on the keys.
  if (watched == filter_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      QCoreApplication::sendEvent(list_, event);
      // Returning true keeps the line edit from handling the same key as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmFindAction::RunChosen() {
  QModelIndex index = list_->currentIndex();
  if (!index.isValid()) index = proxy_->index(0, kName);
  // With no row left after filtering, Enter does nothing and the dialog stays open.
  if (!index.isValid()) return;
  auto* action = qobject_cast<QAction*>(proxy_->index(index.row(), kName).data(Qt::UserRole).value<QObject*>());
  // The dialog goes first: the command may open a window of its own. It
  // runs once the key or click that chose it is handled: a window of its
  // own runs an event loop, which deletes this dialog under that handling.
  accept();
  // The action is the timer's context object, so nothing runs if it is deleted first. It may also
  // be disabled in the meantime, hence the second test inside.
  if (action && action->isEnabled())
    QTimer::singleShot(0, action, [action] {
      if (action->isEnabled()) action->trigger();
    });
}
