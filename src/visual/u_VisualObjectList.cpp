/*
 * Provides the wording, icons and item drawing for a list of visual objects. The text helpers turn
 * an object into a short preview, a name or a delete question, while the delegate paints what it
 * reads from the item's data roles. Painting, tool tips and clicks share the same rectangle
 * helpers, all sized by the font height, so a part reacts where it is drawn. The delegate does not
 * change the lock or eye state itself: it emits a signal with the row and leaves the change to the
 * receiver.
 */
#include "visual/u_VisualObjectList.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QToolTip>

#include "deck/u_VisualBlock.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_Vocabulary.h"

namespace {

// The limit includes the ellipsis: a text of 30 characters keeps its first 23 and gets the
// ellipsis as the 24th.
constexpr int kPreviewChars = 24;

}  // namespace

TObjectPreview ObjectPreview(const TVisualObject& o) {
  TObjectPreview p;
  const QString kind = QLatin1String(VisualToolRow(o.Type).Keyword);
  QString detail;
  if (o.HasDataField()) {
    // Quotes tell literal text from a bound label. Empty data still gives a pair of quotes, so the
    // preview is not just the kind.
    detail = o.DataLabel.isEmpty() ? QLatin1Char('"') + o.Data + QLatin1Char('"') : o.DataLabel;
  } else {
    for (const QString& field : ReadDirectiveParameters(o.Rest)) {
      const QString f = field.trimmed();
      // QColor also accepts colour names and short forms such as "#abc"; the length and the # let
      // just the seven-character form through.
      if (f.size() == 7 && f.startsWith(QLatin1Char('#')) && QColor(f).isValid()) {
        p.Colour = QColor(f);
        detail = f.toUpper();
        break;
      }
    }
  }
  detail.replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (detail.size() > kPreviewChars) detail = detail.left(kPreviewChars - 1) + QChar(0x2026);
  p.Text = detail.isEmpty() ? kind : kind + QStringLiteral("  ") + detail;
  return p;
}

QString ObjectNameAtLine(const TVisualObject& o, int line) {
  QString name = QLatin1String(VisualToolRow(o.Type).Keyword);
  // A text is named by what it says, or by the label it shows.
  if (o.HasDataField() && !o.DataLabel.isEmpty()) {
    name += QLatin1Char(' ') + o.DataLabel;
  } else if (o.HasDataField() && !o.Data.isEmpty()) {
    QString data = o.Data;
    data.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (data.size() > kPreviewChars) data = data.left(kPreviewChars - 1) + QChar(0x2026);
    name += QStringLiteral(" \"") + data + QLatin1Char('"');
  }
  return line > 0 ? name + QStringLiteral(" at line ") + QString::number(line) : name;
}

QString DeleteQuestion(const QStringList& names) {
  constexpr int kNamed = 4;
  if (names.size() == 1) return QStringLiteral("Delete ") + names.first() + QLatin1Char('?');
  // Five names give the first four followed by an ellipsis, while the count in the question stays
  // 5.
  QString list = names.mid(0, kNamed).join(QStringLiteral(", "));
  if (names.size() > kNamed) list += QStringLiteral(", ") + QChar(0x2026);
  // The list is filled in last, so a percent sign in an object's text is not taken for a place
  // marker.
  return QStringLiteral("Delete %1 objects: %2?").arg(names.size()).arg(list);
}

QIcon VisualToolIcon(const QString& keyword, const QPalette& palette) {
  // Drawn once per tool and ink: the objects list asks for them at every edit.
  static QHash<QString, QIcon> drawn;
  const QString ink = palette.color(QPalette::WindowText).name();
  // The ink is part of the key, so a change of theme draws a new icon instead of returning one in
  // the old colour.
  const QString key = keyword.toLower() + QLatin1Char(' ') + ink;
  if (const auto it = drawn.constFind(key); it != drawn.constEnd()) return it.value();
  QFile file(QStringLiteral(":/icons/tool-") + keyword.toLower() + QStringLiteral(".svg"));
  // A missing picture is not stored, so the next call tries the file again.
  if (!file.open(QIODevice::ReadOnly)) return QIcon();
  // The pictures are drawn with one ink colour, which becomes the theme's.
  QByteArray svg = file.readAll();
  svg.replace("#56606b", ink.toLatin1());
  QSvgRenderer renderer(svg);
  QIcon icon;
  for (const int side : {16, 24, 32, 48}) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  drawn.insert(key, icon);
  return icon;
}

QRect TVisualObjectDelegate::LockRect(const QRect& item, int side) {
  // For an item whose right() is 199 and a side of 16 the padlock spans 181 to 196; the eye, moved
  // 20 to the left, spans 161 to 176.
  return QRect(item.right() - side - 2, item.center().y() - side / 2, side, side);
}

QRect TVisualObjectDelegate::EyeRect(const QRect& item, int side) {
  return LockRect(item, side).translated(-side - 4, 0);
}

QStyleOptionViewItem TVisualObjectDelegate::FirstLine(const QStyleOptionViewItem& option) const {
  const int line = option.fontMetrics.height();
  QStyleOptionViewItem first = option;
  // The caption ends before the eye, so long text is cut there rather than drawn under it.
  first.rect.setRight(EyeRect(option.rect, line).left() - 2);
  first.rect.setHeight(line + 2);
  return first;
}

TVisualObjectDelegate::TPart TVisualObjectDelegate::PartAt(const QStyleOptionViewItem& option, const QModelIndex& index,
                                                           QPoint at) const {
  const int line = option.fontMetrics.height();
  if (LockRect(option.rect, line).contains(at)) return TPart::Lock;
  if (EyeRect(option.rect, line).contains(at)) return TPart::Eye;
  QStyleOptionViewItem first = FirstLine(option);
  // The style can place the check indicator just after the option is filled from the index, as
  // that is where the item's check feature gets set.
  initStyleOption(&first, index);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  if (style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &first, widget).contains(at))
    return TPart::RangeTick;
  return TPart::Item;
}

QString TVisualObjectDelegate::PartToolTip(TPart part) {
  switch (part) {
    case TPart::RangeTick:
      return QStringLiteral(
          "Card range: ticked when the object's range takes the card shown; "
          "unticking takes the card out of the range");
    case TPart::Eye:
      return QStringLiteral("Show or hide in the editor only (nothing is written)");
    case TPart::Lock:
      return QStringLiteral("Lock or unlock: a locked object cannot be selected or moved on the card");
    default:
      return QString();
  }
}

bool TVisualObjectDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
  if (event && event->type() == QEvent::ToolTip) {
    // A point on the rest of the item gives an empty tip, and the event goes on to the base class.
    const QString tip = PartToolTip(PartAt(option, index, event->pos()));
    if (!tip.isEmpty()) {
      QToolTip::showText(event->globalPos(), tip, view);
      return true;
    }
  }
  return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize TVisualObjectDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  // The caption and the preview below it.
  s.setHeight(std::max(s.height(), option.fontMetrics.height() * 2 + 4));
  return s;
}

void TVisualObjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
  const int line = option.fontMetrics.height();
  const QRect lock = LockRect(option.rect, line);
  const QRect eye = EyeRect(option.rect, line);
  // The caption on the first line, clear of the eye and the padlock.
  const QStyleOptionViewItem first = FirstLine(option);
  // The item's background over the whole item first.
  QStyleOptionViewItem back = option;
  initStyleOption(&back, index);
  // Text, tick and icon are taken out because this pass covers the full item; the base paint below
  // draws them on the first line. In the reverse order the background would cover them.
  back.text.clear();
  back.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  back.features &= ~QStyleOptionViewItem::HasDecoration;
  back.icon = QIcon();  // an icon left in the option is painted at no size, which warns
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &back, painter, option.widget);
  QStyledItemDelegate::paint(painter, first, index);

  // The pen, brush and antialiasing set from here on are undone by restore at the end, so they do
  // not leak into the next item.
  painter->save();
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette& pal = option.palette;
  QColor muted = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::PlaceholderText);
  const QString preview = index.data(kVisualPreviewRole).toString();
  const QColor colour = index.data(kVisualColourRole).value<QColor>();
  int x = option.rect.left() + line + 6;
  const QRect row2(x, option.rect.top() + line + 2, eye.left() - x - 2, line);
  QRect textRect = row2;
  if (colour.isValid()) {
    painter->setPen(muted);
    painter->setBrush(colour);
    painter->drawRect(QRect(row2.left(), row2.top() + 2, line - 4, line - 4));
    // The colour square is 4 narrower than the line height, which leaves a gap before the text.
    textRect.setLeft(row2.left() + line);
  }
  painter->setPen(muted);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                    option.fontMetrics.elidedText(preview, Qt::ElideRight, textRect.width()));
  // The padlock: closed and dark when locked, open and faint when not.
  const bool locked = index.data(kVisualLockedRole).toBool();
  QColor ink = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
  if (!locked) ink.setAlphaF(0.35);
  QPen pen(ink);
  // The stroke grows with the font but does not get thinner than 1: a height of 16 gives 1.6.
  pen.setWidthF(std::max(1.0, line / 10.0));
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->setRenderHint(QPainter::Antialiasing);
  const QRectF body(lock.left() + lock.width() * 0.15, lock.top() + lock.height() * 0.45, lock.width() * 0.7,
                    lock.height() * 0.5);
  QRectF shackle(lock.left() + lock.width() * 0.3, lock.top() + lock.height() * 0.1, lock.width() * 0.4,
                 lock.height() * 0.6);
  if (!locked) shackle.translate(lock.width() * 0.2, -lock.height() * 0.08);
  // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse.
  painter->drawArc(shackle, 0, 180 * 16);
  // The right leg is drawn in both states and the left one just when locked; together with the
  // shift above this makes the shackle look open.
  painter->drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
  if (locked) painter->drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
  painter->setBrush(locked ? ink : QColor(Qt::transparent));
  painter->drawRect(body);
  // The eye: open and dark when the object shows in the editor, faint and
  // struck through when it is hidden there.
  const bool hidden = index.data(kVisualHiddenRole).toBool();
  QColor eyeInk = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText);
  if (hidden) eyeInk.setAlphaF(0.35);
  pen.setColor(eyeInk);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  const QRectF e =
      QRectF(eye).adjusted(eye.width() * 0.05, eye.height() * 0.25, -eye.width() * 0.05, -eye.height() * 0.25);
  QPainterPath almond;
  almond.moveTo(e.left(), e.center().y());
  // A quadratic curve reaches half way to its control point. With a height of 8 the ends lie at 4
  // and the control point at -4, so the curve peaks at 0, the top of the rectangle.
  almond.quadTo(e.center().x(), e.top() - e.height() * 0.5, e.right(), e.center().y());
  almond.quadTo(e.center().x(), e.bottom() + e.height() * 0.5, e.left(), e.center().y());
  painter->drawPath(almond);
  painter->setBrush(eyeInk);
  const double pupil = e.height() * 0.35;
  painter->drawEllipse(e.center(), pupil, pupil);
  if (hidden) painter->drawLine(QPointF(eye.left() + 1, eye.bottom() - 1), QPointF(eye.right() - 1, eye.top() + 1));
  painter->restore();
}

bool TVisualObjectDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
  // The left button's release acts as the click. Returning true ends the handling, so a click on
  // the padlock or the eye does not reach the base class and cannot toggle the tick.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const TPart part = PartAt(option, index, mouse->position().toPoint());
      if (part == TPart::Lock) {
        Q_EMIT LockClicked(index.row());
        return true;
      }
      if (part == TPart::Eye) {
        Q_EMIT EyeClicked(index.row());
        return true;
      }
    }
  }
  // The range tick takes its clicks where it is drawn: on the caption's line.
  return QStyledItemDelegate::editorEvent(event, model, FirstLine(option), index);
}
