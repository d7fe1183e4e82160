#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace {

// The kinds of control a user reads or presses.
bool IsControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QGroupBox*>(w) || qobject_cast<const QProgressBar*>(w);
}

// Controls whose children are their own business (a combo box's list, a spin
// box's edit, a button's menu arrow), and the status bar, whose messages are
// cut at its end by design.
bool IsComposite(const QWidget* w) {
  return qobject_cast<const QStatusBar*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTabBar*>(w);
}

QString Caption(const QWidget* w) {
  // A toolbar's button that shows its icon alone draws no caption.
  if (const auto* t = qobject_cast<const QToolButton*>(w))
    if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull()) return QString();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return QString();
}

QString Name(const QWidget* w) {
  QString name = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) name += QLatin1Char(' ') + w->objectName();
  const QString caption = Caption(w);
  if (!caption.isEmpty()) name += QStringLiteral(" \"") + caption + QLatin1Char('"');
  return name;
}

// The text as drawn: "&&" is one "&", a single "&" marks the shortcut letter.
QString Shown(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// The width of the widest line of the text in the widget's font.
int TextWidth(const QWidget* w, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n')))
    widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
  return widest;
}

// The room a control's style leaves for its caption.
QRect CaptionRoom(const QWidget* w) {
  QStyle* style = w->style();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    if (qobject_cast<const QCheckBox*>(w)) return style->subElementRect(QStyle::SE_CheckBoxContents, &option, w);
    if (qobject_cast<const QRadioButton*>(w)) return style->subElementRect(QStyle::SE_RadioButtonContents, &option, w);
    if (qobject_cast<const QPushButton*>(w)) return style->subElementRect(QStyle::SE_PushButtonContents, &option, w);
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    return w->rect().adjusted(frame, frame, -frame, -frame);
  }
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
    // A title needs its width and a little room on both sides.
    const int margin = g->fontMetrics().averageCharWidth();
    return w->rect().adjusted(margin, 0, -margin, 0);
  }
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    const int margin = l->margin() + std::max(0, l->indent());
    return l->contentsRect().adjusted(margin, margin, -margin, -margin);
  }
  return w->contentsRect();
}

void CheckCaption(const QWidget* w, QStringList& faults) {
  QString text = Caption(w);
  if (text.isEmpty()) return;
  if (const auto* l = qobject_cast<const QLabel*>(w)) {
    if (!l->pixmap().isNull() || Qt::mightBeRichText(text)) return;
    if (l->wordWrap()) {
      if (l->heightForWidth(l->width()) > l->height())
        faults << Name(w) + QStringLiteral(": wrapped text needs %1 pixels of height, has %2")
                                .arg(l->heightForWidth(l->width()))
                                .arg(l->height());
      return;
    }
  }
  // A label without a buddy shows its text as written.
  const auto* label = qobject_cast<const QLabel*>(w);
  if (!label || label->buddy()) text = Shown(text);
  const QRect room = CaptionRoom(w);
  const int width = TextWidth(w, text);
  const int height = w->fontMetrics().height() * int(text.count(QLatin1Char('\n')) + 1);
  if (width > room.width() || height > room.height())
    faults << Name(w) + QStringLiteral(": caption needs %1 x %2 pixels, has %3 x %4")
                            .arg(width)
                            .arg(height)
                            .arg(room.width())
                            .arg(room.height());
}

void Walk(const QWidget* parent, QStringList& faults) {
  QList<const QWidget*> controls;
  for (const QObject* child : parent->children()) {
    const auto* w = qobject_cast<const QWidget*>(child);
    if (!w || w->isWindow() || !w->isVisible() || w->geometry().isEmpty()) continue;
    if (IsControl(w)) {
      controls.append(w);
      CheckCaption(w, faults);
    }
    if (!IsComposite(w)) Walk(w, faults);
  }
  for (qsizetype i = 0; i < controls.size(); ++i)
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      if (controls[i]->geometry().intersects(controls[j]->geometry()))
        faults << Name(controls[i]) + QStringLiteral(" overlaps ") + Name(controls[j]);
}

}  // namespace

QStringList LayoutFaults(const QWidget* root) {
  QStringList faults;
  Walk(root, faults);
  return faults;
}
