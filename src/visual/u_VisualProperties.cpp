#include "visual/u_VisualProperties.h"

#include <QApplication>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmGradient.h"
#include "visual/u_VisualEdit.h"
#include "visual/u_VisualRender.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_frmVisual.h"

namespace {

// What a field of a tool's line holds, for its caption and its picker.
struct TFieldKind {
  QString Caption;
  TWizExtra Extra = TWizExtra::None;
};

// The fields of a tool's line in order: range, data, the four coordinates,
// then the directive's other parameters as its parameter table names them.
QList<TFieldKind> FieldKinds(int type, int count) {
  const TVisualTools& tool = VisualToolRow(type);
  QList<TFieldKind> kinds;
  if (tool.HasRange) kinds.append({QStringLiteral("Range"), TWizExtra::None});
  if (!ToolDataCaption(type).isEmpty()) kinds.append({ToolDataCaption(type), TWizExtra::None});
  if (VisualToolHasCoords(type)) {
    static const char* const kCoords[2][4] = {{"X", "Y", "Width", "Height"}, {"X1", "Y1", "X2", "Y2"}};
    for (const char* c : kCoords[tool.Geometry == 2 ? 1 : 0]) kinds.append({QString::fromLatin1(c), TWizExtra::None});
  }
  // The parameter table's captions, in line order, after the ones above.
  QList<TFieldKind> table;
  for (const TWizGroup& g : WizardGroups(TfrmVisual::KeywordIndex(QLatin1String(tool.Keyword))))
    for (const QString& caption : g.Captions) table.append({caption, g.Extra});
  for (int k = int(kinds.size()); k < count; ++k)
    kinds.append(k < table.size() ? table[k] : TFieldKind{QStringLiteral("Parameter %1").arg(k + 1), TWizExtra::None});
  return kinds;
}

bool IsColourExtra(TWizExtra e) {
  return e == TWizExtra::Color || e == TWizExtra::ColorGradient || e == TWizExtra::ColorGradientEmpty;
}

// A field as the panel shows it: without the quotes the line gives it.
QString Shown(const QString& field) {
  return field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))
             ? field.mid(1, field.size() - 2)
             : field;
}

// A small square of the colour a field names ("#RRGGBB"); none for others.
QIcon Swatch(const QString& text, int side) {
  const QColor c(text.trimmed());
  QPixmap p(side, side);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(QApplication::palette().color(QPalette::WindowText));
  painter.setBrush(c.isValid() ? QBrush(c) : QBrush(Qt::NoBrush));
  painter.drawRect(0, 0, side - 1, side - 1);
  if (!c.isValid()) painter.drawLine(0, side - 1, side - 1, 0);
  return QIcon(p);
}

}  // namespace

TVisualProperties::TVisualProperties(TfrmVisual& window) : QWidget(&window), w_(window) {
  setObjectName(QStringLiteral("pnlProperties"));
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QStringLiteral("Properties"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  v->addWidget(heading);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("labPropertiesKind"));
  title_->setWordWrap(true);
  v->addWidget(title_);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  v->addWidget(scroll_, 1);
  setMinimumWidth(fontMetrics().averageCharWidth() * 32);
  setMaximumWidth(fontMetrics().averageCharWidth() * 40);
  connect(&w_, &TfrmVisual::SelectionChanged, this, &TVisualProperties::Refresh);
  connect(&w_, &TfrmVisual::SelectedObjectsChanged, this, &TVisualProperties::Refresh);
  connect(&w_, &TfrmVisual::ObjectsChanged, this, &TVisualProperties::Refresh);
  Refresh();
}

QList<int> TVisualProperties::Objects() const {
  // Several objects share the panel only when they are of one kind.
  QList<int> list = w_.SelectedIndexes();
  const int current = w_.SelectedIndex();
  if (current < 0 || current >= w_.ObjectCount()) return {};
  const int type = w_.Block().Objects[current].Type;
  for (const int i : list)
    if (w_.Block().Objects[i].Type != type) return {current};
  return list.isEmpty() ? QList<int>{current} : list;
}

void TVisualProperties::Clear() {
  rows_.clear();
  // The old rows may be the sender of the edit being applied: they go later.
  if (QWidget* old = scroll_->takeWidget()) {
    old->hide();
    old->deleteLater();
  }
  body_ = new QWidget;
  form_ = new QFormLayout(body_);
  form_->setContentsMargins(0, 0, 0, 0);
  form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Captions above their edits: the panel is narrow and the parameter
  // table's captions are long.
  form_->setRowWrapPolicy(QFormLayout::WrapAllRows);
  scroll_->setWidget(body_);
}

void TVisualProperties::Refresh() {
  // While the window is destroyed its lists still send signals; from then on
  // there is nothing to show.
  if (applying_ || !qobject_cast<const TfrmVisual*>(parentWidget())) return;
  const QList<int> objects = Objects();
  // An edit being typed in is not swept away by a redraw of its own object.
  for (const TRow& r : rows_)
    if (r.Edit->hasFocus() && r.Edit->isModified()) return;
  Clear();
  if (objects.isEmpty()) {
    title_->setText(QStringLiteral("Nothing selected"));
    return;
  }
  const TVisualObject& first = w_.Block().Objects[objects.first()];
  const QString keyword = QLatin1String(VisualToolRow(first.Type).Keyword);
  title_->setText(objects.size() > 1 ? QStringLiteral("%1 (%2 objects)").arg(keyword).arg(objects.size()) : keyword);
  QList<QStringList> fields;
  int count = 0;
  for (const int i : objects) {
    fields.append(w_.ParameterFields(i));
    count = std::max(count, int(fields.last().size()));
  }
  const QList<TFieldKind> kinds = FieldKinds(first.Type, count);
  const int side = fontMetrics().height();
  for (int k = 0; k < count; ++k) {
    // The value the objects share, or none.
    QString value = fields.first().value(k);
    bool shared = true;
    for (const QStringList& f : fields) shared = shared && f.value(k) == value;
    TRow row;
    row.Field = k;
    row.Caption = new QLabel(kinds[k].Caption, body_);
    row.Edit = new QLineEdit(shared ? Shown(value) : QString(), body_);
    row.Edit->setObjectName(QStringLiteral("edtParam%1").arg(k));
    if (!shared) row.Edit->setPlaceholderText(QStringLiteral("(several values)"));
    QLineEdit* edit = row.Edit;
    connect(edit, &QLineEdit::editingFinished, this, [this, k, edit] {
      if (edit->isModified()) ApplyField(k, edit->text());
    });
    edit->installEventFilter(this);
    QWidget* field = edit;
    if (IsColourExtra(kinds[k].Extra) || kinds[k].Extra == TWizExtra::Font) {
      field = new QWidget(body_);
      auto* h = new QHBoxLayout(field);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(2);
      h->addWidget(edit, 1);
      if (kinds[k].Extra == TWizExtra::Font) {
        auto* font = new QToolButton(field);
        font->setText(QStringLiteral("..."));
        font->setToolTip(QStringLiteral("Choose font"));
        connect(font, &QToolButton::clicked, this, [this, k] { PickFont(k); });
        h->addWidget(font);
      } else {
        auto* swatch = new QToolButton(field);
        swatch->setObjectName(QStringLiteral("btnSwatch%1").arg(k));
        swatch->setIcon(Swatch(shared ? Shown(value) : QString(), side));
        swatch->setToolTip(QStringLiteral("Pick a color"));
        connect(swatch, &QToolButton::clicked, this, [this, k] { PickColour(k, false); });
        h->addWidget(swatch);
        if (kinds[k].Extra != TWizExtra::Color) {
          auto* gradient = new QToolButton(field);
          gradient->setText(QStringLiteral("G"));
          gradient->setToolTip(QStringLiteral("Pick a gradient"));
          connect(gradient, &QToolButton::clicked, this, [this, k] { PickColour(k, true); });
          h->addWidget(gradient);
        }
      }
    }
    form_->addRow(row.Caption, field);
    rows_.append(row);
  }
}

QLineEdit* TVisualProperties::FieldEdit(int field) const {
  for (const TRow& r : rows_)
    if (r.Field == field) return r.Edit;
  return nullptr;
}

QString TVisualProperties::FieldCaption(int field) const {
  for (const TRow& r : rows_)
    if (r.Field == field) return r.Caption->text();
  return QString();
}

void TVisualProperties::ApplyField(int field, const QString& value) {
  const QList<int> objects = Objects();
  if (objects.isEmpty() || w_.Rendering()) return;
  applying_ = true;
  {
    // Every selected object of the kind takes the value, as one undo step.
    const TVisualChange change(w_, QStringLiteral("Edit parameter"));
    for (const int i : objects) w_.SetObjectParameter(i, field, value);
  }
  applying_ = false;
  for (const TRow& r : rows_) r.Edit->setModified(false);
  Refresh();
}

bool TVisualProperties::eventFilter(QObject* watched, QEvent* event) {
  // Enter applies the edit here and goes no further: in the editor's window
  // it would press a button.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      for (const TRow& r : rows_) {
        if (r.Edit != watched) continue;
        if (r.Edit->isModified()) ApplyField(r.Field, r.Edit->text());
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TVisualProperties::PickColour(int field, bool gradient) {
  QLineEdit* edit = FieldEdit(field);
  if (!edit) return;
  QString chosen;
  if (gradient) {
    TfrmGradient picker(&w_);
    picker.SetDeck(w_.Deck());
    picker.PickColor = [this](const QString& c) { return ::PickColor(c, nullptr, &w_); };
    if (!edit->text().isEmpty()) picker.ParseGradient(edit->text());
    picker.exec();
    chosen = picker.GradientText();
  } else {
    chosen = ::PickColor(edit->text().isEmpty() ? QStringLiteral("#000000") : edit->text(), nullptr, &w_);
  }
  if (!chosen.isEmpty()) ApplyField(field, chosen);
}

void TVisualProperties::PickFont(int field) {
  QLineEdit* edit = FieldEdit(field);
  if (!edit) return;
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(edit->text()), &w_);
  if (ok) ApplyField(field, chosen.family());
}
