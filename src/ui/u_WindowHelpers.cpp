/*
 * Small helpers for edits, lists, combo boxes, dialogs and window sizes. The first group works at
 * once on the widget it is given. KeepLayoutMinimum, OnResize and OnDoubleClick instead install
 * event filters that are children of the watched widget, so they live exactly as long as it does
 * unless deleted earlier. The filters return false, so the widget still gets its events.
 */
#include "ui/u_WindowHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

#include "foundation/u_Function_String.h"

void SetEditTextSilently(QLineEdit* edit, const QString& text) {
  // Blocks all the edit's signals, not just the one for changed text, until the function returns.
  const QSignalBlocker blocker(edit);
  edit->setText(text);
}

void SortCheckListBox(QListWidget* list) {
  struct Entry {
    QString key;
    QString text;
    Qt::CheckState state;
  };
  const QString selected =
      list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text() : QString();
  // Kept apart from the text, because a selected item may have an empty text.
  const bool hadSelection = list->currentItem() && list->currentItem()->isSelected();
  std::vector<Entry> entries;
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    const bool ticked = item->checkState() == Qt::Checked;
    // The prefix puts ticked items first: a ticked "b" has the key "0b" and sorts before an
    // unticked "a" with "1a". A partly checked item sorts as unticked but keeps its state.
    entries.push_back(
        {(ticked ? QStringLiteral("0") : QStringLiteral("1")) + item->text(), item->text(), item->checkState()});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return QString::compare(a.key, b.key, Qt::CaseSensitive) < 0;
  });
  // Rewriting the rows must not look like user changes to the list's listeners; the block also
  // covers the selection at the end. Only text and check state move between rows, so other data
  // set on an item would stay at its old row.
  const QSignalBlocker blocker(list);
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    item->setText(entries[size_t(i)].text);
    item->setCheckState(entries[size_t(i)].state);
  }
  list->clearSelection();
  list->setCurrentItem(nullptr);
  if (hadSelection)
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == selected) {
        // The item is found again by its text, so among equal texts the first one is selected.
        list->setCurrentRow(i);
        break;
      }
}

void FillNameCombo(QComboBox* combo, const QStringList& items) {
  // Must be read before clear(), which empties the current text.
  const QString previous = combo->currentText();
  QStringList names;
  for (const QString& item : items) {
    const QString name = TextBeforeSlash(item);
    if (!name.isEmpty() && !names.contains(name)) names.append(name);
  }
  combo->clear();
  combo->addItems(names);
  // A former text that is gone gives -1, which leaves nothing selected.
  combo->setCurrentIndex(int(names.indexOf(previous)));
}

bool ChooseFolder(QWidget* owner, const QString& caption, QString& folder) {
  const QString chosen = QFileDialog::getExistingDirectory(owner, caption, folder);
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

QWidget* DialogOwner(QWidget* fallback) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* active = QApplication::activeWindow();
  // Popups and tooltips are passed over as owners, since they close by themselves and would take a
  // child dialog with them.
  if (active && active->isVisible() && active->windowType() != Qt::Popup && active->windowType() != Qt::ToolTip)
    return active;
  return fallback;
}

namespace {

// Follows the window's layout: whenever it asks to be laid out again (a font,
// a caption or a control changed), the least size is worked out anew.
class TLayoutMinimum : public QObject {
 public:
  TLayoutMinimum(QWidget* window, QSize least) : QObject(window), least_(least) { Apply(window); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LayoutRequest) Apply(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  void Apply(QWidget* window) const {
    const QLayout* layout = window->layout();
    // The larger value counts in each direction: a least size of 400 by 300 and a layout needing
    // 350 by 320 give 400 by 320.
    window->setMinimumSize(layout ? least_.expandedTo(layout->totalMinimumSize()) : least_);
  }
  QSize least_;
};

class TResizeWatch : public QObject {
 public:
  TResizeWatch(QWidget* widget, std::function<void()> run) : QObject(widget), run_(std::move(run)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // The filter runs before the widget's own resize handler, but the widget already reports its
    // new size. The function must not be empty, as calling an empty std::function throws.
    if (event->type() == QEvent::Resize) run_();
    return false;
  }

 private:
  std::function<void()> run_;
};

class TDoubleClickWatch : public QObject {
 public:
  TDoubleClickWatch(QWidget* widget, std::function<void()> run) : QObject(widget), run_(std::move(run)) {
    wait_.setSingleShot(true);
    connect(&wait_, &QTimer::timeout, this, [this] { run_(); });
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonDblClick:
        // The run is put off by one double-click interval. A third click arrives as a plain press
        // and, like a key, stops the timer, so run_ is not called.
        wait_.start(QApplication::doubleClickInterval());
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
        wait_.stop();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  std::function<void()> run_;
  QTimer wait_;
};

}  // namespace

void KeepLayoutMinimum(QWidget* window, QSize least) {
  // Each call adds another filter, so a second call does not replace the first one's least size.
  window->installEventFilter(new TLayoutMinimum(window, least));
}

void OnResize(QWidget* widget, std::function<void()> run) {
  widget->installEventFilter(new TResizeWatch(widget, std::move(run)));
}

void OnDoubleClick(QWidget* widget, std::function<void()> run) {
  widget->installEventFilter(new TDoubleClickWatch(widget, std::move(run)));
}
