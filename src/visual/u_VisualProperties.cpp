/*
 * Fills and edits a property grid for the selected card objects. The model's Refresh reads the
 * selected objects' line fields and text styles from the window and builds rows; the view shows
 * them, and the delegate supplies an editor that fits each row. An edit travels from the delegate
 * through setData to one of the Apply methods, which change each object inside one TVisualChange
 * and then rebuild the rows. While that runs, a flag makes Refresh return at once, so signals sent
 * halfway do not rebuild rows under the edit. The panel listens to the window and its document and
 * calls Refresh when the selection or a selected object changes.
 */
#include "visual/u_VisualProperties.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QToolButton>
#include <QUndoStack>
#include <utility>
#include <QVBoxLayout>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmGradient.h"
#include "visual/u_VisualDocument.h"
#include "visual/u_VisualEdit.h"
#include "visual/u_VisualRender.h"
#include "visual/u_VisualTextStyle.h"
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
  // The order of the appends is the order of the fields on the line, and callers use the position
  // in this list as the field number. A tool with a range, a data caption and coordinates gets 1 +
  // 1 + 4 = 6 entries here, numbered 0 to 5.
  QList<TFieldKind> kinds;
  if (tool.HasRange) kinds.append({QStringLiteral("Range"), TWizExtra::None});
  // A picture's file is browsed for.
  const bool picture =
      type == VisualToolOfKeyword(QStringLiteral("IMAGE")) || type == VisualToolOfKeyword(QStringLiteral("VECTOR"));
  if (!ToolDataCaption(type).isEmpty())
    kinds.append({ToolDataCaption(type), picture ? TWizExtra::BrowsePictureOpen : TWizExtra::None});
  if (VisualToolHasCoords(type)) {
    // Geometry 2 captions the four numbers as two end points, other geometries as a corner and a
    // size.
    static const char* const kCoords[2][4] = {{"X", "Y", "Width", "Height"}, {"X1", "Y1", "X2", "Y2"}};
    for (const char* c : kCoords[tool.Geometry == 2 ? 1 : 0]) kinds.append({QString::fromLatin1(c), TWizExtra::None});
  }
  // The parameter table's captions, in line order, after the ones above.
  QList<TFieldKind> table;
  for (const TWizGroup& g : WizardGroups(TfrmVisual::KeywordIndex(QLatin1String(tool.Keyword))))
    for (const QString& caption : g.Captions) table.append({caption, g.Extra});
  // The table is read at k, not from its start, because its captions count from the first field of
  // the line too. After six leading entries, field 6 takes table[6]. Fields past the table's end
  // get a numbered caption, counted from 1, so the result has at least count entries and callers
  // may index it up to there.
  for (int k = int(kinds.size()); k < count; ++k)
    kinds.append(k < table.size() ? table[k] : TFieldKind{QStringLiteral("Parameter %1").arg(k + 1), TWizExtra::None});
  return kinds;
}

bool IsColourExtra(TWizExtra e) {
  return e == TWizExtra::Color || e == TWizExtra::ColorGradient || e == TWizExtra::ColorGradientEmpty;
}

// A field as the panel shows it: without the quotes the line gives it.
QString Shown(const QString& field) {
  // One pair of quotes is taken off, and only when both are there. The size test keeps a lone
  // quote character from counting as its own opening and closing one; a field of just two quotes
  // gives an empty text.
  return field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))
             ? field.mid(1, field.size() - 2)
             : field;
}

// A small square of the colour a field names ("#RRGGBB"); none for others.
QIcon Swatch(const QString& text, int side) {
  // A text that QColor cannot read, such as an empty one or a gradient, leaves the colour invalid.
  // The square is then drawn hollow with a diagonal line through it, so it is not mistaken for
  // white or black.
  const QColor c(text.trimmed());
  QPixmap p(side, side);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setPen(QApplication::palette().color(QPalette::WindowText));
  painter.setBrush(c.isValid() ? QBrush(c) : QBrush(Qt::NoBrush));
  // A one-pixel outline reaches one pixel beyond the given width and height, so side - 1 keeps the
  // right and bottom edges inside the pixmap.
  painter.drawRect(0, 0, side - 1, side - 1);
  if (!c.isValid()) painter.drawLine(0, side - 1, side - 1, 0);
  return QIcon(p);
}

// The style rows of a text, in the panel's order, with their captions.
struct TStyleRowKind {
  TTextStyleField Field;
  const char* Caption;
};
constexpr TStyleRowKind kStyleRows[] = {
    {TTextStyleField::Family, "Font family"},
    {TTextStyleField::Size, "Font size"},
    {TTextStyleField::Colour, "Text color"},
    {TTextStyleField::Bold, "Bold"},
    {TTextStyleField::Italic, "Italic"},
    {TTextStyleField::Underline, "Underline"},
    {TTextStyleField::Transparent, "Transparent box"},
};

bool IsColourRow(const TVisualPropertiesModel::TRow& r) {
  // Extra is read only where Field is set: a style row leaves it at 0, which must not be taken for
  // a kind of field. The same holds for the family test below.
  return r.Style == int(TTextStyleField::Colour) || (r.Field >= 0 && IsColourExtra(TWizExtra(r.Extra)));
}

bool IsFamilyRow(const TVisualPropertiesModel::TRow& r) {
  return r.Style == int(TTextStyleField::Family) || (r.Field >= 0 && TWizExtra(r.Extra) == TWizExtra::Font);
}

bool IsFlagRow(const TVisualPropertiesModel::TRow& r) {
  // Two sorts of row are check boxes: a flag letter inside a parameter field, and a text style
  // that is on or off. The Letter test comes first in setData too, since a letter row has a Field
  // but no Style.
  return !r.Letter.isNull() || (r.Style >= 0 && IsStyleFlag(TTextStyleField(r.Style)));
}

// The check rows a tool's flags field offers beside its text: a picture is
// stretched to its box unless "P" keeps its proportions.
struct TFlagRowKind {
  // Compared with the tool's keyword in Refresh. A further check box needs one more entry here,
  // provided the tool has a flags field.
  const char* Keyword;
  char Letter;
  const char* Caption;
};
constexpr TFlagRowKind kFlagRows[] = {
    {"IMAGE", 'P', "Keep proportions"},
};

bool HasFlag(const QString& flags, QChar letter) {
  // Letters count in either case, so "p" and "P" are the same flag.
  return flags.contains(letter, Qt::CaseInsensitive);
}

QString WithFlag(const QString& flags, QChar letter, bool on) {
  QString text = flags;
  // Each occurrence in either case goes first, so setting a flag twice leaves one letter. With
  // "pA" and P, on gives "AP" and off gives "A". The kept letters stay in order, but a letter that
  // was already set moves to the end.
  text.remove(letter, Qt::CaseInsensitive);
  return on ? text + letter : text;
}

// The line edit and pickers of a colour: a swatch button opens the colour
// picker, "G" the gradient picker where the field takes gradients.
class TColourFieldEditor : public QWidget {
 public:
  TColourFieldEditor(QWidget* parent, bool gradient) : QWidget(parent) {
    // The editor lies over the cell, and without its own background the cell's painted text would
    // show between the child widgets.
    setAutoFillBackground(true);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    Edit = new QLineEdit(this);
    h->addWidget(Edit, 1);
    Pick = new QToolButton(this);
    Pick->setText(QStringLiteral("..."));
    Pick->setToolTip(QStringLiteral("Pick a color"));
    h->addWidget(Pick);
    if (gradient) {
      Gradient = new QToolButton(this);
      Gradient->setText(QStringLiteral("G"));
      Gradient->setToolTip(QStringLiteral("Pick a gradient"));
      h->addWidget(Gradient);
    }
    // The view gives the focus to the editor widget itself; the proxy passes it on to the line
    // edit, so that typing works at once.
    setFocusProxy(Edit);
  }
  QLineEdit* Edit = nullptr;
  QToolButton* Pick = nullptr;
  // Stays null for a field that takes no gradients; test it before use.
  QToolButton* Gradient = nullptr;
};

}  // namespace

int VisualFlagsField(int type) {
  // More fields than any directive's parameter table has.
  constexpr int kFieldsSearched = 64;
  // Asking for more fields than exist is harmless here: those past the table are filled in without
  // a kind, so they cannot match Flags.
  const QList<TFieldKind> kinds = FieldKinds(type, kFieldsSearched);
  for (int k = 0; k < kinds.size(); ++k)
    if (kinds[k].Extra == TWizExtra::Flags) return k;
  return -1;
}

// ---- The model ----

TVisualPropertiesModel::TVisualPropertiesModel(TfrmVisual& window, QObject* parent)
    : QAbstractTableModel(parent), w_(window) {}

int TVisualPropertiesModel::rowCount(const QModelIndex& parent) const {
  // A valid parent would mean children of a cell. The table is flat, so it has none, and the same
  // holds for its columns.
  return parent.isValid() ? 0 : int(rows_.size());
}

int TVisualPropertiesModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 2;
}

QVariant TVisualPropertiesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

// The pointer leads into rows_ and is good only until the next Refresh replaces the list. Any row
// number may be passed, -1 included, which lets the result of a failed search go straight in.
const TVisualPropertiesModel::TRow* TVisualPropertiesModel::Row(int row) const {
  return row >= 0 && row < rows_.size() ? &rows_[row] : nullptr;
}

int TVisualPropertiesModel::RowOfField(int field) const {
  // A field and its flag check box carry the same Field. Refresh appends the field's text row
  // first, so the first match is the text row where both are there.
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].Field == field) return i;
  return -1;
}

int TVisualPropertiesModel::RowOfStyle(TTextStyleField field) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_[i].Style == int(field)) return i;
  return -1;
}

QVariant TVisualPropertiesModel::data(const QModelIndex& index, int role) const {
  const TRow* r = index.isValid() ? Row(index.row()) : nullptr;
  if (!r) return {};
  if (index.column() == 0) {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return r->Caption;
    return {};
  }
  // A flag row answers with a check state only. Returning its "1" or "0" for display as well would
  // put the digit beside the box.
  if (IsFlagRow(*r)) {
    if (role != Qt::CheckStateRole) return {};
    // Objects that disagree show the half-set box. Qt's delegate turns any state but checked into
    // checked on a click, so the first click sets the flag on all of them.
    if (!r->Shared) return Qt::PartiallyChecked;
    return r->Value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
  }
  switch (role) {
    case Qt::DisplayRole:
      return r->Shared ? r->Value : QStringLiteral("(several values)");
    case Qt::EditRole:
      // The editor of a mixed row opens empty instead of with the "(several values)" text, which
      // could otherwise be written into the objects. setData relies on this to tell an untouched
      // edit from a real one.
      return r->Shared ? r->Value : QString();
    case Qt::ToolTipRole:
      return r->Shared ? r->Value : QStringLiteral("(several values)");
    case Qt::ForegroundRole:
      if (!r->Shared) return QApplication::palette().color(QPalette::PlaceholderText);
      return {};
    case Qt::DecorationRole:
      if (IsColourRow(*r))
        return Swatch(r->Shared ? r->Value : QString(), QFontMetrics(QApplication::font()).height() - 2);
      return {};
    default:
      return {};
  }
}

Qt::ItemFlags TVisualPropertiesModel::flags(const QModelIndex& index) const {
  const TRow* r = index.isValid() ? Row(index.row()) : nullptr;
  if (!r) return Qt::NoItemFlags;
  if (index.column() == 0) return Qt::ItemIsEnabled;
  if (IsFlagRow(*r)) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TVisualPropertiesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const TRow* r = index.isValid() && index.column() == 1 ? Row(index.row()) : nullptr;
  if (!r) return false;
  if (IsFlagRow(*r)) {
    if (role != Qt::CheckStateRole) return false;
    // Anything but a full check counts as off. The stored form is "1" or "0", the same text that
    // data() compares with.
    const bool on = value.value<Qt::CheckState>() == Qt::Checked;
    // What is needed from the row is passed by value, because the Apply methods end in Refresh,
    // after which r may point at rows that are gone.
    if (!r->Letter.isNull()) return ApplyFlag(r->Field, r->Letter, on);
    return ApplyStyle(TTextStyleField(r->Style), on ? QStringLiteral("1") : QStringLiteral("0"));
  }
  if (role != Qt::EditRole) return false;
  const QString text = value.toString();
  // An edit left empty over several values changes none of them.
  if (!r->Shared && text.isEmpty()) return false;
  if (r->Style >= 0) return ApplyStyle(TTextStyleField(r->Style), text);
  return ApplyField(r->Field, text);
}

QList<int> TVisualPropertiesModel::Objects() const {
  // Several objects share the panel only when they are of one kind.
  const QList<int> list = w_.SelectedIndexes();
  const int current = w_.SelectedIndex();
  // The current index can lie outside the list, for instance -1 with nothing selected. The empty
  // result is what Refresh shows as "Nothing selected" and what makes each Apply method return
  // false.
  if (current < 0 || current >= w_.ObjectCount()) return {};
  const int type = w_.Block().Objects[current].Type;
  // One object of another kind is enough to fall back to the current object alone, since the same
  // field number would mean different things. With two TEXT and one LINE selected and a TEXT
  // current, only that TEXT is shown and edited.
  for (const int i : list)
    if (w_.Block().Objects[i].Type != type) return {current};
  return list.isEmpty() ? QList<int>{current} : list;
}

void TVisualPropertiesModel::Refresh() {
  // Set by the Apply methods while they change objects one by one. A refresh in the middle would
  // show some objects changed and others not.
  if (applying_) return;
  const QList<int> objects = Objects();
  QList<TRow> rows;
  if (objects.isEmpty()) {
    title_ = QStringLiteral("Nothing selected");
  } else {
    const TVisualObject& first = w_.Block().Objects[objects.first()];
    const QString keyword = QLatin1String(VisualToolRow(first.Type).Keyword);
    title_ = objects.size() > 1 ? QStringLiteral("%1 (%2 objects)").arg(keyword).arg(objects.size()) : keyword;
    QList<QStringList> fields;
    // The longest line decides how many rows there are. A line with fewer fields reads as empty
    // for those it lacks.
    int count = 0;
    for (const int i : objects) {
      fields.append(w_.ParameterFields(i));
      count = std::max(count, int(fields.last().size()));
    }
    // A text shows its alignments even when its line leaves them out.
    if (HasTextStyle(first.Type)) count = std::max(count, AlignmentFieldIndex(TTextStyleField::VAlign) + 1);
    const QList<TFieldKind> kinds = FieldKinds(first.Type, count);
    for (int k = 0; k < count; ++k) {
      TRow row;
      row.Field = k;
      row.Caption = kinds[k].Caption;
      row.Extra = int(kinds[k].Extra);
      const QString value = fields.first().value(k);
      // value(k) gives an empty text past the end, so a missing field and an empty one count as
      // equal. The comparison uses the fields as written, with their quotes. For "20", "20" and
      // "30" Shared ends false, and once false it stays so.
      for (const QStringList& f : fields) row.Shared = row.Shared && f.value(k) == value;
      row.Value = Shown(value);
      if (HasTextStyle(first.Type)) {
        // Alignment fields are found by position, not by caption; a row with Choices gets a list
        // as its editor.
        for (const TTextStyleField align : {TTextStyleField::HAlign, TTextStyleField::VAlign})
          if (AlignmentFieldIndex(align) == k) row.Choices = AlignmentChoices(align);
      }
      rows.append(row);
    }
    // The flags field's check rows, after the fields.
    for (const TFlagRowKind& kind : kFlagRows) {
      if (keyword != QLatin1String(kind.Keyword)) continue;
      const int field = VisualFlagsField(first.Type);
      // Without a flags field there is nowhere to write the letter, so no box is offered.
      if (field < 0) continue;
      TRow row;
      row.Field = field;
      row.Letter = QLatin1Char(kind.Letter);
      row.Caption = QString::fromLatin1(kind.Caption);
      // The first object's state is the reference; Shared stays true only while the other objects
      // agree with it. A line too short to have the field counts as having the flag off.
      const bool on = HasFlag(fields.first().value(field), row.Letter);
      row.Value = on ? QStringLiteral("1") : QStringLiteral("0");
      for (const QStringList& f : fields) row.Shared = row.Shared && HasFlag(f.value(field), row.Letter) == on;
      rows.append(row);
    }
    if (HasTextStyle(first.Type)) {
      for (const TStyleRowKind& kind : kStyleRows) {
        TRow row;
        // Field stays -1 on these rows, which is how setData and the delegate tell a style from a
        // parameter of the line.
        row.Style = int(kind.Field);
        row.Caption = QString::fromLatin1(kind.Caption);
        row.Value = TextStyleValue(w_.Block(), objects.first(), kind.Field);
        for (const int i : objects) row.Shared = row.Shared && TextStyleValue(w_.Block(), i, kind.Field) == row.Value;
        rows.append(row);
      }
    }
  }
  // The same rows with other values keep the view's editors and place.
  bool same = rows.size() == rows_.size();
  // Only what identifies a row is compared, not its value. Another kind of object or another
  // number of fields makes the lists differ, and the model is then reset, which closes open
  // editors.
  for (int i = 0; same && i < rows.size(); ++i)
    same = rows[i].Field == rows_[i].Field && rows[i].Style == rows_[i].Style && rows[i].Letter == rows_[i].Letter &&
           rows[i].Caption == rows_[i].Caption;
  if (same) {
    // The new rows must be in place before any signal goes out, because the view reads data()
    // while it handles dataChanged. The old list is kept only to find the cells that differ.
    const QList<TRow> old = std::exchange(rows_, rows);
    // Cell by cell: a view puts the new value into an editor open on a cell
    // only when that one cell is said to have changed.
    for (int i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Value == old[i].Value && rows_[i].Shared == old[i].Shared) continue;
      for (int column = 0; column < 2; ++column) Q_EMIT dataChanged(index(i, column), index(i, column));
    }
  } else {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  }
}

bool TVisualPropertiesModel::ApplyField(int field, const QString& value) {
  const QList<int> objects = Objects();
  if (objects.isEmpty() || w_.Rendering()) return false;
  bool changed = false;
  applying_ = true;
  {
    // Every selected object of the kind takes the value, as one undo step.
    const TVisualChange change(w_, QStringLiteral("Edit parameter"));
    // The call stands before "|| changed" on purpose. The other way round, the first success would
    // short-circuit the rest and leave the later objects with their old value.
    for (const int i : objects) changed = w_.SetObjectParameter(i, field, value) || changed;
  }
  // Cleared only after the block above has ended and the TVisualChange is destroyed, so signals
  // sent while the step closes are still ignored. The Refresh below then shows the final state
  // once. The two methods below follow the same order.
  applying_ = false;
  Refresh();
  return changed;
}

bool TVisualPropertiesModel::ApplyFlag(int field, QChar letter, bool on) {
  const QList<int> objects = Objects();
  if (objects.isEmpty() || w_.Rendering()) return false;
  bool changed = false;
  applying_ = true;
  {
    // Each object keeps its other letters; all change as one undo step.
    const TVisualChange change(w_, QStringLiteral("Edit parameter"));
    for (const int i : objects) {
      // Read for each object instead of taken from the row, whose value speaks for the first
      // object only. Switching P on turns "A" into "AP" in one object and an empty field into "P"
      // in another.
      const QString flags = w_.ParameterFields(i).value(field);
      const QString now = WithFlag(flags, letter, on);
      // An object that already has the wanted text is left alone.
      if (now != flags) changed = w_.SetObjectParameter(i, field, now) || changed;
    }
  }
  applying_ = false;
  Refresh();
  return changed;
}

bool TVisualPropertiesModel::ApplyStyle(TTextStyleField field, const QString& value) {
  const QList<int> objects = Objects();
  if (objects.isEmpty() || w_.Rendering()) return false;
  // Ids are taken before anything changes, since list positions may shift while styles are
  // written. If a FONT line goes in above texts at positions 3 and 5, they move to 4 and 6, and a
  // stored 5 would then name another object.
  QList<quint32> ids;
  for (const int i : objects) ids.append(w_.ObjectId(i));
  const quint32 current = w_.ObjectId(w_.SelectedIndex());
  bool changed = false;
  applying_ = true;
  {
    const TVisualChange change(w_, QStringLiteral("Text style"));
    // The position is looked up again for each object, as the step before may have moved it.
    for (const quint32 id : ids) changed = w_.SetTextStyle(w_.IndexOfId(id), field, value) || changed;
    // A FONT line written above a text moves the texts down: the same
    // objects stay selected, the current one last.
    QList<int> again;
    for (const quint32 id : ids)
      if (id != current) again.append(w_.IndexOfId(id));
    again.append(w_.IndexOfId(current));
    // Only a selection of several objects is set again here.
    if (ids.size() > 1) w_.SelectObjects(again);
  }
  applying_ = false;
  Refresh();
  return changed;
}

// ---- The editors ----

TVisualPropertiesDelegate::TVisualPropertiesDelegate(TfrmVisual& window, QObject* parent)
    : QStyledItemDelegate(parent), w_(window) {}

QWidget* TVisualPropertiesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const {
  const auto* model = qobject_cast<const TVisualPropertiesModel*>(index.model());
  const TVisualPropertiesModel::TRow* r = model ? model->Row(index.row()) : nullptr;
  // No editor for captions, and none for flag rows, which are switched by a click on their check
  // box.
  if (!r || index.column() != 1 || IsFlagRow(*r)) return nullptr;
  // createEditor is const, but the commitData signal is not, so the connections below need a
  // non-const pointer. The delegate is also their context object: they end with it or with the
  // widget that sends.
  auto* self = const_cast<TVisualPropertiesDelegate*>(this);
  // The tests run from the special to the general. A row that fits none of them gets Qt's default
  // editor at the end.
  if (!r->Choices.isEmpty()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(r->Choices);
    // Picking an entry writes it at once instead of when the editor loses the focus. The signal
    // comes from the user's choice only, so setEditorData filling the box does not commit
    // anything.
    connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
    return box;
  }
  if (IsFamilyRow(*r)) {
    auto* box = new QFontComboBox(parent);
    box->setEditable(true);
    connect(box, &QComboBox::activated, self, [self, box] { Q_EMIT self->commitData(box); });
    return box;
  }
  if (r->Field >= 0 && TWizExtra(r->Extra) == TWizExtra::BrowsePictureOpen) {
    // The line edit and a button that browses for the file, named relative
    // to the deck's folder when it lies there.
    auto* editor = new TColourFieldEditor(parent, false);
    editor->Pick->setToolTip(QStringLiteral("Browse for a picture"));
    TfrmVisual* window = &w_;
    connect(editor->Pick, &QToolButton::clicked, self, [self, editor, window] {
      TDeck* deck = window->Deck();
      const QString chosen = QFileDialog::getOpenFileName(
          window, QStringLiteral("Picture"), PictureBrowseFolder(deck ? deck->ScriptFolder() : QString()),
          QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.webp *.svg);;All files (*)"));
      // A cancelled dialog returns an empty name, and the field keeps its value.
      if (chosen.isEmpty()) return;
      editor->Edit->setText(deck ? deck->PickedPath(chosen) : chosen);
      Q_EMIT self->commitData(editor);
    });
    return editor;
  }
  if (IsColourRow(*r)) {
    // A text's style colour takes plain colours only, and so does a field of the kind Color; the
    // two gradient kinds get the second button.
    const bool gradient = r->Style < 0 && TWizExtra(r->Extra) != TWizExtra::Color;
    auto* editor = new TColourFieldEditor(parent, gradient);
    TfrmVisual* window = &w_;
    connect(editor->Pick, &QToolButton::clicked, self, [self, editor, window] {
      const QString current = editor->Edit->text();
      // An empty field, which is also what a mixed row shows, starts the picker at black.
      const QString chosen = ::PickColor(current.isEmpty() ? QStringLiteral("#000000") : current, nullptr, window);
      if (chosen.isEmpty()) return;
      editor->Edit->setText(chosen);
      Q_EMIT self->commitData(editor);
    });
    if (editor->Gradient)
      connect(editor->Gradient, &QToolButton::clicked, self, [self, editor, window] {
        TfrmGradient picker(window);
        picker.SetDeck(window->Deck());
        picker.PickColor = [window](const QString& c) { return ::PickColor(c, nullptr, window); };
        // An existing text is handed over so that the picker starts from it; an empty one leaves
        // the picker at its own start values.
        if (!editor->Edit->text().isEmpty()) picker.ParseGradient(editor->Edit->text());
        picker.exec();
        // The outcome is read from the picker's text, not from the result of exec(). An empty text
        // leaves the field as it was.
        if (picker.GradientText().isEmpty()) return;
        editor->Edit->setText(picker.GradientText());
        Q_EMIT self->commitData(editor);
      });
    return editor;
  }
  return QStyledItemDelegate::createEditor(parent, option, index);
}

void TVisualPropertiesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The edit role gives an empty text for a mixed row, so the placeholder never gets into an
  // editor. The view calls this when an editor opens and again when its cell reports a change.
  const QString value = index.data(Qt::EditRole).toString();
  if (auto* box = qobject_cast<QComboBox*>(editor)) {
    // QFontComboBox derives from QComboBox, so this branch serves both. The boxes are editable,
    // which lets them take a value that is not in their list.
    box->setCurrentText(value);
  } else if (auto* colour = dynamic_cast<TColourFieldEditor*>(editor)) {
    colour->Edit->setText(value);
  } else {
    QStyledItemDelegate::setEditorData(editor, index);
  }
}

void TVisualPropertiesDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                             const QModelIndex& index) const {
  QString value;
  if (auto* box = qobject_cast<QComboBox*>(editor))
    value = box->currentText();
  else if (auto* colour = dynamic_cast<TColourFieldEditor*>(editor))
    value = colour->Edit->text();
  else
    return QStyledItemDelegate::setModelData(editor, model, index);
  // Only a value the user changed is written.
  if (value != index.data(Qt::EditRole).toString()) model->setData(index, value, Qt::EditRole);
}

// ---- The panel ----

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
  model_ = new TVisualPropertiesModel(w_, this);
  view_ = new QTableView(this);
  view_->setObjectName(QStringLiteral("tblProperties"));
  view_->setModel(model_);
  view_->setItemDelegate(new TVisualPropertiesDelegate(w_, view_));
  view_->verticalHeader()->hide();
  view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Lets eventFilter below see the table's key events before the table does.
  view_->installEventFilter(this);
  view_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  view_->setWordWrap(false);
  v->addWidget(view_, 1);
  setMinimumWidth(fontMetrics().averageCharWidth() * 32);
  setMaximumWidth(fontMetrics().averageCharWidth() * 44);
  // A step put back clears the selection and sets it again on the way; the
  // panel shows the end of it, so that an editor open on a field stays open.
  const auto follow = [this] {
    if (!w_.Document().Restoring()) Refresh();
  };
  connect(&w_, &TfrmVisual::SelectionChanged, this, follow);
  connect(&w_, &TfrmVisual::SelectedObjectsChanged, this, follow);
  connect(&w_, &TfrmVisual::ObjectsChanged, this, follow);
  connect(&w_.Document(), &TVisualDocument::StateRestored, this, &TVisualProperties::Refresh);
  // An edit, an undo or a redo of a selected object shows at once.
  connect(&w_.Document(), &TVisualDocument::ObjectsChanged, this, [this](const QList<quint32>& ids) {
    for (const int i : w_.Document().SelectedIndexes())
      if (ids.contains(w_.Document().ObjectId(i))) return Refresh();
  });
  // Fills the panel for the selection that exists already. It uses both model_ and title_, so it
  // has to come after they are created.
  Refresh();
}

bool TVisualProperties::eventFilter(QObject* watched, QEvent* event) {
  // The keys that move through the table and edit a cell are the table's
  // while it has the focus: the editor's own shortcuts on them (arrows nudge
  // the object, F2 opens the directive wizard, Delete deletes the object)
  // would act on the object behind the user's back.
  if (watched == view_ && event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    static const int kTableKeys[] = {Qt::Key_Left, Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,
                                     Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                                     Qt::Key_F2,   Qt::Key_Delete, Qt::Key_Return, Qt::Key_Enter};
    // Only bare keys are claimed; with Ctrl, Shift or Alt they keep their meaning as shortcuts.
    // The keypad bit is ignored because it only tells where the key sits, as with the keypad's
    // Enter.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        std::find(std::begin(kTableKeys), std::end(kTableKeys), key->key()) != std::end(kTableKeys)) {
      // Accepting this event tells Qt not to fire the shortcut; the key then arrives at the table
      // as an ordinary key press.
      event->accept();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TVisualProperties::Refresh() {
  // While the window is destroyed its lists still send signals; from then on
  // there is nothing to show.
  if (!qobject_cast<const TfrmVisual*>(parentWidget())) return;
  model_->Refresh();
  // The label is not bound to the model, so the title has to be copied after the model's refresh,
  // not before it.
  title_->setText(model_->Title());
}

QString TVisualProperties::FieldCaption(int field) const {
  // An unknown field gives -1, for which Row returns null, so no test is needed between the two
  // calls.
  const TVisualPropertiesModel::TRow* r = model_->Row(model_->RowOfField(field));
  return r ? r->Caption : QString();
}

QString TVisualProperties::FieldText(int field) const {
  const int row = model_->RowOfField(field);
  // Empty for an unknown field and also for one whose objects differ, as the edit role hides mixed
  // values.
  return row < 0 ? QString() : model_->index(row, 1).data(Qt::EditRole).toString();
}

void TVisualProperties::ApplyField(int field, const QString& value) {
  model_->ApplyField(field, value);
  // The model rebuilds its rows and title itself, but the label shows a copy that has to be
  // renewed here.
  title_->setText(model_->Title());
}
