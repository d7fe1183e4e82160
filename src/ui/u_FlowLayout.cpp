/*
 * Keeps a list of layout items and breaks it into rows for a given width. Arrange does the work
 * for both of Qt's questions: heightForWidth runs it without placing to learn the height,
 * setGeometry runs it again to move the items. Both therefore break rows alike, and items that
 * report themselves empty, such as hidden widgets, take no room.
 */
#include "ui/u_FlowLayout.h"

#include <QWidget>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* parent) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, so it deletes them here; takeAt returns null once the list is empty,
// which ends the loop.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) {
  items_.append(item);
}

int TFlowLayout::count() const {
  return int(items_.size());
}

// Qt walks a layout until it gets null, which value() returns for an index out of range.
QLayoutItem* TFlowLayout::itemAt(int index) const {
  return items_.value(index);
}

QLayoutItem* TFlowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const {
  return {};
}

bool TFlowLayout::hasHeightForWidth() const {
  return true;
}

// The height of 0 is harmless because Arrange reads only the position and width of the area.
int TFlowLayout::heightForWidth(int width) const {
  return Arrange(QRect(0, 0, width, 0), false);
}

QSize TFlowLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
  // One row when there is room for it.
  int width = 0, height = 0;
  const int gap = spacing() >= 0 ? spacing() : 6;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    width += (width > 0 ? gap : 0) + item->sizeHint().width();
    height = std::max(height, item->sizeHint().height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool place) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const int gap = spacing() >= 0 ? spacing() : 6;
  // The items of one row share its width: each keeps its hint and the row's
  // spare room goes to them alike, so a wrapped row still fills the panel.
  QList<QLayoutItem*> row;
  int y = area.y(), rowWidth = 0, rowHeight = 0;
  auto flush = [&] {
    if (row.isEmpty()) return;
    if (place) {
      const int spare = std::max(0, area.width() - rowWidth);
      int x = area.x();
      for (int i = 0; i < row.size(); ++i) {
        // The remainder goes out one pixel at a time from the left: 15 spare pixels over two items
        // give 8 and 7.
        const int extra = spare / int(row.size()) + (i < spare % int(row.size()) ? 1 : 0);
        const int w = std::min(row[i]->sizeHint().width() + extra, area.width());
        row[i]->setGeometry(QRect(x, y, std::max(w, row[i]->minimumSize().width()), rowHeight));
        x += w + gap;
      }
    }
    y += rowHeight + gap;
    row.clear();
    rowWidth = rowHeight = 0;
  };
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // With width 200, gap 6 and hints 80, 100 and 60, the third would reach 252 and wraps. An item
    // wider than the area still gets a row, as an empty row is never flushed.
    if (!row.isEmpty() && rowWidth + gap + hint.width() > area.width()) flush();
    rowWidth += (row.isEmpty() ? 0 : gap) + hint.width();
    rowHeight = std::max(rowHeight, hint.height());
    row.append(item);
  }
  flush();
  const QMargins m = contentsMargins();
  // Each flush adds a gap below its row, so the last one is taken off: two rows of 24 with gap 6
  // leave y at 60 and use 54.
  const int used = y > area.y() ? y - gap - area.y() : 0;
  return used + m.top() + m.bottom();
}
