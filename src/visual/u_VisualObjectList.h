#pragma once

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

struct TVisualObject;

// The objects list of the visual editor: each item shows, after its caption,
// the object's kind and a short preview of its text or colour, and at its
// right end a padlock that locks and unlocks the object. The check box of the
// item shows or hides the object on the current card.

// Item data roles of the list.
inline constexpr int kVisualPreviewRole = Qt::UserRole + 1;  // "KIND  preview"
inline constexpr int kVisualColourRole = Qt::UserRole + 2;   // QColor of the preview, if any
inline constexpr int kVisualLockedRole = Qt::UserRole + 3;   // bool

// The kind and preview of an object: its directive and its text (data or
// bound label) or the first colour of its parameters.
struct TObjectPreview {
  QString Text;
  QColor Colour;
};
TObjectPreview ObjectPreview(const TVisualObject& object);

// The picture of a tool (its directive name, any case), drawn in the
// palette's text colour so that it shows on light and dark themes alike.
QIcon VisualToolIcon(const QString& keyword, const QPalette& palette);

class TVisualObjectDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
  // The padlock's place in an item's rectangle.
  static QRect LockRect(const QRect& item, int side);

 Q_SIGNALS:
  void LockClicked(int row);
};
