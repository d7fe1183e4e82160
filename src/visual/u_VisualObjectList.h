#pragma once

#include <QColor>
#include <QIcon>
#include <QStyledItemDelegate>

struct TVisualObject;

// The objects list of the visual editor: each item shows, after its caption,
// the object's kind and a short preview of its text or colour, and at its
// right end an eye that shows or hides the object in the editor only
// (nothing is written) and a padlock that locks and unlocks the object. The
// check box of the item is the object's card range: ticked when the range
// takes the current card, and unticking it takes the card out of the range.

// Item data roles of the list.
inline constexpr int kVisualPreviewRole = Qt::UserRole + 1;  // "KIND  preview"
inline constexpr int kVisualColourRole = Qt::UserRole + 2;   // QColor of the preview, if any
inline constexpr int kVisualLockedRole = Qt::UserRole + 3;   // bool
inline constexpr int kVisualHiddenRole = Qt::UserRole + 4;   // bool: hidden in the editor

// The kind and preview of an object: its directive and its text (data or
// bound label) or the first colour of its parameters.
struct TObjectPreview {
  QString Text;
  QColor Colour;
};
TObjectPreview ObjectPreview(const TVisualObject& object);

// An object as a question names it: "RECTANGLE at line 14", a text with what
// it says ("TEXT "Title" at line 14"), without " at line" for an object
// without a script line (0).
QString ObjectNameAtLine(const TVisualObject& object, int line);
// The question before deleting the named objects: "Delete RECTANGLE at line
// 14?", or for several "Delete 3 objects: ..., ...?" (the first few named).
QString DeleteQuestion(const QStringList& names);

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
  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
  // The padlock's and the eye's places in an item's rectangle.
  static QRect LockRect(const QRect& item, int side);
  static QRect EyeRect(const QRect& item, int side);
  // The part of an item under a point, as drawn: the range tick, the eye,
  // the padlock or the rest.
  enum class TPart { Item, RangeTick, Eye, Lock };
  TPart PartAt(const QStyleOptionViewItem& option, const QModelIndex& index, QPoint at) const;
  static QString PartToolTip(TPart part);

 Q_SIGNALS:
  void LockClicked(int row);
  void EyeClicked(int row);

 private:
  // The caption's line of an item: where the range tick and the caption are
  // drawn, and where clicks on the tick land.
  QStyleOptionViewItem FirstLine(const QStyleOptionViewItem& option) const;
};
