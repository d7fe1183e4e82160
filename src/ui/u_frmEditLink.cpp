/*
 * Shows linked data as a grid of records with a memo editor below it, and writes the changes back.
 * The base window holds the grid, its model and the row commands; the two subclasses supply
 * storage, one a delimited text table written on Save, the other a workbook sheet written at each
 * change. Edits from grid and memo meet in EditCell, which stores through SetCellText and then
 * updates the modified state and the view. Records count from 0 here and from 1 for the user. When
 * rows or columns change, the model has to be reset before a cell is selected.
 */
#include "ui/u_frmEditLink.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/u_AppServices.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_Function_Geometry.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "linkdata/u_DMExcelOEX.h"
#include "linkdata/u_LinkRows.h"
#include "linkdata/u_SheetEdit.h"
#include "foundation/IUiHost.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kFormEdit = QStringLiteral("formedit");
// In pixels. Reloaded gives this width to the columns again, so widths dragged by the user last
// until the next reload.
constexpr int kColumnWidth = 128;

// RTF text already: starts with "{\rtf" and ends with "}" (a-z case ignored).
bool IsRtfText(const QString& text) {
  const QString t = UpperCase(text.trimmed());
  return t.startsWith(QStringLiteral("{\\RTF")) && t.endsWith(QLatin1Char('}'));
}

// The grid's cell editor: a drop-down of the column's list once the lists
// are built, else a line edit as long as the field allows.
class TListDelegate : public QStyledItemDelegate {
 public:
  explicit TListDelegate(TfrmEditLinkBase* owner) : QStyledItemDelegate(owner), owner_(owner) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QStringList list = owner_->ColumnList(index.column());
    if (!list.isEmpty()) {
      auto* combo = new QComboBox(parent);
      // Editable, so the list is a help and not a limit: a value no other record has can still be
      // typed.
      combo->setEditable(true);
      combo->addItems(list);
      return combo;
    }
    auto* edit = new QLineEdit(parent);
    if (const int limit = owner_->FieldLimit(index.column()); limit > 0) edit->setMaxLength(limit);
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      // In an editable combo box this sets the text even when the list lacks it, as happens for a
      // cell changed after the lists were built.
      combo->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // Runs when the editor is committed. The text passes through TLinkGridModel::setData to
  // EditCell, the same way a memo edit is stored.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  TfrmEditLinkBase* owner_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The grid

bool TLinkGridView::IsEditing() const {
  // Makes the view's protected state available to the window, which asks it in AutoBuild.
  return state() == EditingState;
}

// Stores the open editor's text as if the user had left the cell. Callers use it before a build or
// a save, which would otherwise work with the old cell value.
void TLinkGridView::PostEdit() {
  if (!IsEditing()) return;
  // The focus may be on a widget inside the editor, so the loop climbs to the direct child of the
  // viewport. When the focus is outside the grid the climb ends at a top window, the next test
  // fails and nothing is posted.
  QWidget* editor = QApplication::focusWidget();
  while (editor && editor->parentWidget() && editor->parentWidget() != viewport()) editor = editor->parentWidget();
  if (!editor || !isAncestorOf(editor)) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QLineEdit* TLinkGridView::CellTextField(const QModelIndex& index) const {
  if (!IsEditing() || !index.isValid()) return nullptr;
  // The open editor is the viewport's shown child over the cell.
  const QPoint centre = visualRect(index).center();
  for (QWidget* editor : viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Qt hides a closed editor and deletes it a little later, so a hidden child may be the editor
    // of an earlier edit.
    if (editor->isHidden() || !editor->geometry().contains(centre)) continue;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) return combo->lineEdit();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) return line;
  }
  return nullptr;
}

// Typing over a cell replaces its text and F2 continues it: with "Lion" in the cell, T leaves "T",
// while F2 and then s gives "Lions".
void TLinkGridView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  const QString text = event->text();
  // Keys held with Ctrl, Alt or Meta are commands and do not start an edit. Enter and Tab carry
  // text that does not print, so they also fall through to QTableView.
  const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                     !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (typed && !IsEditing() && current.isValid() && (model()->flags(current) & Qt::ItemIsEditable)) {
    edit(current);
    if (QLineEdit* field = CellTextField(current)) {
      // The key goes to an editor whose whole text is selected: it replaces it.
      field->selectAll();
      // Sent straight to the field, so the first character is not lost in opening the editor. The
      // return keeps QTableView from handling the same key again.
      QCoreApplication::sendEvent(field, event);
      return;
    }
  }
  if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier && !IsEditing() && current.isValid()) {
    edit(current);
    // The caret goes to the end with nothing selected, so that typing adds to the text.
    if (QLineEdit* field = CellTextField(current)) field->end(false);
    return;
  }
  QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The grid's model

TLinkGridModel::TLinkGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Row and column counts come from the owner, so a change of owner has to be wrapped in a model
// reset or the view would keep the old counts.
void TLinkGridModel::SetOwner(TfrmEditLinkBase* owner) {
  beginResetModel();
  owner_ = owner;
  endResetModel();
}

int TLinkGridModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent is a cell, and cells have no children.
  return parent.isValid() || !owner_ ? 0 : owner_->RecordCount();
}

int TLinkGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !owner_ ? 0 : owner_->FieldCount();
}

QVariant TLinkGridModel::data(const QModelIndex& index, int role) const {
  if (!owner_ || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
  const QString text = owner_->CellText(index.row(), index.column());
  // A long text shows its first line in the grid; the memo editor shows it whole.
  if (role == Qt::DisplayRole) {
    // Display only: "Big cat" and "Africa" on two lines show as "Big cat...". The edit role
    // returns the whole text, so opening an editor does not cut the cell.
    for (qsizetype i = 0; i < text.size(); ++i)
      if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) return text.left(i) + QStringLiteral("...");
  }
  return text;
}

bool TLinkGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!owner_ || !index.isValid() || role != Qt::EditRole) return false;
  // EditCell emits dataChanged itself, so there is nothing to signal here.
  return owner_->EditCell(index.row(), index.column(), value.toString());
}

QVariant TLinkGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!owner_ || role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) return owner_->FieldName(section);
  // Record 0 is shown as 1, the number the record label and the delete question use too.
  return section + 1;
}

Qt::ItemFlags TLinkGridModel::flags(const QModelIndex& index) const {
  if (!owner_ || !index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without this flag neither QTableView nor keyPressEvent opens an editor for typing, which makes
  // a read-only file browsable.
  if (!owner_->ReadOnly()) f |= Qt::ItemIsEditable;
  return f;
}

// ---------------------------------------------------------------------------
// The shared window

TfrmEditLinkBase::TfrmEditLinkBase(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setWindowTitle(QStringLiteral("Edit link file"));
  // The widgets have to exist before the stored settings below are applied to them.
  CreateLayout();
  editorVisible_ = ReadSettingBool(kFormEdit, QStringLiteral("edit_cell"), true);
  // The stored height is clamped to 20..2000, so an odd value in the settings cannot hide the memo
  // editor or claim an endless one. The grid gets the remaining height, at least 100.
  const int memoHeight = std::clamp(ReadSetting(kFormEdit, QStringLiteral("dbm_height"), 90), 20, 2000);
  split_->setSizes({std::max(100, height() - memoHeight), memoHeight});
  dbmEdit_->setVisible(editorVisible_);
  Action(QStringLiteral("actEditor"))
      ->setText(editorVisible_ ? QStringLiteral("Hide editor") : QStringLiteral("Show editor"));
  chkAutoBuild_->setChecked(ReadSettingBool(kFormEdit, QStringLiteral("edit_auto"), false));
  RestoreFormPlacement(this, kFormEdit, 760, false, 520);
}

TfrmEditLinkBase::~TfrmEditLinkBase() {
  // The subclass with the records is already destroyed at this point, while the model lives until
  // the child objects are deleted. It must stop asking this window for rows and cells before that.
  model_->Detach();
  SaveFormPlacement(this, kFormEdit);
  WriteSettings(kFormEdit, {{QStringLiteral("edit_cell"), IniBoolText(editorVisible_)},
                            {QStringLiteral("dbm_height"), IniIntText(dbmEdit_->height())},
                            {QStringLiteral("edit_auto"), IniBoolText(chkAutoBuild_->isChecked())}});
}

void TfrmEditLinkBase::CreateLayout() {
  auto* layout = new QVBoxLayout(this);
  labNote_ = new QLabel;
  labNote_->setWordWrap(true);
  labNote_->setStyleSheet(QStringLiteral("QLabel { color: #8B0000; font-weight: bold; }"));
  labNote_->hide();
  layout->addWidget(labNote_);

  // One command: the object name by which Action finds it, its caption, and the method it runs. A
  // null method means the action is connected separately below.
  struct Row {
    const char* name;
    const char* text;
    void (TfrmEditLinkBase::*run)();
  };
  const Row rows[] = {
      {"actRowInsert", "Insert record", &TfrmEditLinkBase::RowInsert},
      {"actRowDelete", "Delete record", &TfrmEditLinkBase::RowDelete},
      {"actColumnInsert", "Add column", &TfrmEditLinkBase::ColumnInsert},
      {"actColumnDelete", "Delete column", &TfrmEditLinkBase::ColumnDelete},
      {"actColumnRename", "Rename column", &TfrmEditLinkBase::ColumnRename},
      {"actUpdateList", "Update lists", &TfrmEditLinkBase::UpdateLists},
      {"actRowEnable", "Enable row", &TfrmEditLinkBase::RowEnable},
      {"actRowDisable", "Disable row", &TfrmEditLinkBase::RowDisable},
      {"actAllEnable", "Enable all rows", &TfrmEditLinkBase::AllEnable},
      {"actAllDisable", "Disable all rows", &TfrmEditLinkBase::AllDisable},
      {"actCurrEnable", "Enable only curr.", &TfrmEditLinkBase::CurrEnable},
      {"actRangeCard", "Set range curr.", &TfrmEditLinkBase::RangeCard},
      {"actEditor", "Hide editor", &TfrmEditLinkBase::ToggleEditor},
      {"actEditorRTF", "RTF Editor", &TfrmEditLinkBase::EditRtf},
      {"actSave", "Save", nullptr},
      {"actClose", "Close", nullptr},
  };
  auto* tools = new QGridLayout;
  tools->setSpacing(2);
  int n = 0;
  for (const Row& r : rows) {
    auto* a = new QAction(QString::fromLatin1(r.text), this);
    a->setObjectName(QString::fromLatin1(r.name));
    // The method pointer is copied into the lambda because the table is local to this function and
    // gone when the action fires.
    if (r.run) connect(a, &QAction::triggered, this, [this, run = r.run] { (this->*run)(); });
    actions_.insert(a->objectName(), a);
    addAction(a);
    // The first fourteen entries fill two rows of seven, so entry 8 lands in row 1, column 1. A
    // command added to the table has to go before Save, and this limit has to grow with it.
    if (n >= 14) continue;  // Save and Close sit at the bottom
    auto* b = new QToolButton;
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    tools->addWidget(b, n / 7, n % 7);
    ++n;
  }
  // Save and close return a bool and so do not fit the table's method type.
  connect(Action(QStringLiteral("actSave")), &QAction::triggered, this, [this] { Save(); });
  connect(Action(QStringLiteral("actClose")), &QAction::triggered, this, [this] { close(); });
  layout->addLayout(tools);

  model_ = new TLinkGridModel(this);
  grClient_ = new TLinkGridView;
  grClient_->setModel(model_);
  grClient_->setItemDelegate(new TListDelegate(this));
  grClient_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grClient_->setSelectionMode(QAbstractItemView::SingleSelection);
  grClient_->setWordWrap(false);
  grClient_->verticalHeader()->setDefaultSectionSize(grClient_->fontMetrics().height() + 8);
  // A double click builds the card and edits the cell; typing or F2 edits it.
  grClient_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                             QAbstractItemView::SelectedClicked);
  // The filter catches key releases, by which time the grid has already handled the press and
  // moved its current cell.
  grClient_->installEventFilter(this);
  connect(grClient_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& now, const QModelIndex& before) {
            // Auto build runs when the cursor goes to another column, not when it moves up or down
            // within one. After a model reset there is no previous cell, so a reload starts no
            // build.
            const bool columnLeft = before.isValid() && now.column() != before.column();
            // An invalid cell, as after a reset, keeps the last column, so that the commands can
            // select the same column again.
            currentColumn_ = now.isValid() ? now.column() : currentColumn_;
            // Also stores text still pending for the cell just left, since the memo remembers
            // which cell it was bound to.
            BindMemo();
            SetRangeCaption();
            if (columnLeft) AutoBuild();
          });
  connect(grClient_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // Post the pending edit, then validate and build the record's card.
    grClient_->PostEdit();
    if (Services.Validate) Services.Validate();
    RangeCard();
    if (Services.Build) Services.Build();
    // ... and the cell is then edited in place, as a double click does in a spreadsheet.
    if (index.isValid()) grClient_->edit(index);
  });
  connect(grClient_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c); });

  dbmEdit_ = new QPlainTextEdit;
  dbmEdit_->installEventFilter(this);
  // Mouse events of a QPlainTextEdit arrive at its viewport and focus events at the editor, so
  // eventFilter has to watch both.
  dbmEdit_->viewport()->installEventFilter(this);
  connect(dbmEdit_, &QPlainTextEdit::textChanged, this, [this] {
    // BindMemo also changes the text when it shows another cell; that must not count as typing.
    if (bindingMemo_ || ReadOnly()) return;
    memoPending_ = true;
    // A workbook is written at every change: its memo text goes when the
    // typing is done (the memo editor loses the focus or the cell changes).
    if (!WritesEveryChange()) CommitMemo();
  });
  split_ = new QSplitter(Qt::Vertical);
  split_->addWidget(grClient_);
  split_->addWidget(dbmEdit_);
  split_->setStretchFactor(0, 1);
  split_->setStretchFactor(1, 0);
  // The user cannot drag the memo editor away to nothing; hiding it is left to ToggleEditor, whose
  // caption then stays right.
  split_->setChildrenCollapsible(false);
  layout->addWidget(split_, 1);

  auto* bottom = new QHBoxLayout;
  labRecord_ = new QLabel;
  bottom->addWidget(labRecord_);
  bottom->addStretch(1);
  auto button = [&](const QString& text, const std::function<void()>& run) {
    auto* b = new QPushButton(text);
    connect(b, &QPushButton::clicked, this, run);
    bottom->addWidget(b);
    return b;
  };
  button(QStringLiteral("Validate+Build"), [this] {
    if (Services.ValidateAndBuild) Services.ValidateAndBuild();
  });
  button(QStringLiteral("Validate"), [this] {
    if (Services.Validate) Services.Validate();
  });
  button(QStringLiteral("Build deck"), [this] {
    if (Services.Build) Services.Build();
  });
  chkAutoBuild_ = new QCheckBox(QStringLiteral("Auto build"));
  bottom->addWidget(chkAutoBuild_);
  for (const char* name : {"actSave", "actClose"}) {
    auto* b = new QToolButton;
    // The button shares the action, so its caption and enabled state follow by themselves.
    b->setDefaultAction(Action(QString::fromLatin1(name)));
    bottom->addWidget(b);
  }
  layout->addLayout(bottom);
}

// Passing true means that something was changed, not that the table now differs. A cell going from
// A to B and back to A ends clean, because the contents are compared with those saved.
void TfrmEditLinkBase::SetModified(bool modified) {
  // Clean is the table as loaded or last saved: an edit taken back (the old
  // value typed again) leaves the editor clean.
  if (!modified) savedContents_ = Contents();
  const bool now = modified && Contents() != savedContents_;
  // The deck is told of each change, even one that brings the table back to its saved state.
  if (modified && Services.MarkDeckModified) Services.MarkDeckModified();
  // The signal marks a change of state, so a second edit in a dirty table emits nothing.
  if (now == modified_) return;
  modified_ = now;
  Q_EMIT ModifiedChanged(now);
}

void TfrmEditLinkBase::NoteSaved() {
  // Has to come before SetModified(false), which clears modified_. Saving a clean table leaves the
  // flag as it was.
  writtenSinceScriptSave_ = writtenSinceScriptSave_ || modified_;
  SetModified(false);
}

// Ends the period in which link file changes were written but the script was not saved. The signal
// repeats an unchanged modified_, because what changed is the other flag.
void TfrmEditLinkBase::ScriptSaved() {
  if (!writtenSinceScriptSave_) return;
  writtenSinceScriptSave_ = false;
  Q_EMIT ModifiedChanged(modified_);
}

// A snapshot for comparing: one line of field names, then one line per record that starts with "+"
// when enabled and "-" when disabled. Record order counts, so a sorted table differs from an
// unsorted one.
QStringList TfrmEditLinkBase::Contents() const {
  QStringList contents;
  QStringList names;
  for (int c = 0; c < FieldCount(); ++c) names.append(FieldName(c));
  // The unit separator 0x1F is unlikely in a cell, unlike a comma: the cells "a,b" and "c" must
  // not look the same as "a" and "b,c".
  contents.append(names.join(QChar(0x1F)));
  for (int r = 0; r < RecordCount(); ++r) {
    QStringList row{IsRecordEnabled(r) ? QStringLiteral("+") : QStringLiteral("-")};
    for (int c = 0; c < FieldCount(); ++c) row.append(CellText(r, c));
    contents.append(row.join(QChar(0x1F)));
  }
  return contents;
}

// The first item gives the field separator, the rest the column names: items ";", "Name" and "Qty"
// mean fields split at ";" and two named columns. LoadLinkFile hands both to the table, so the
// hint has to be set before loading.
void TfrmEditLinkBase::SetLinkHint(const QString& hint) {
  separator_ = QLatin1Char(',');
  givenNames_.clear();
  if (hint.isEmpty()) return;
  TStringList items;
  items.SetCommaText(hint);
  // Just the first character counts, and an empty first item leaves the comma.
  if (items.Count() > 0 && !items[0].isEmpty()) separator_ = items[0][0];
  for (int i = 1; i < items.Count(); ++i) givenNames_.append(items[i]);
}

int TfrmEditLinkBase::CurrentRecord() const {
  const QModelIndex i = grClient_->currentIndex();
  if (RecordCount() == 0) return -1;
  // With records present but no current cell this is still -1, so callers have to test for it
  // before using the index.
  return i.isValid() ? i.row() : -1;
}

// Takes positions that no longer exist: after deleting the last of five records, index 4 becomes
// 3. Callers may also pass -1, which selects the first record.
void TfrmEditLinkBase::SelectCell(int record, int column) {
  if (RecordCount() == 0 || FieldCount() == 0) {
    BindMemo();
    SetRangeCaption();
    return;
  }
  record = std::clamp(record, 0, RecordCount() - 1);
  column = std::clamp(column, 0, FieldCount() - 1);
  grClient_->setCurrentIndex(model_->index(record, column));
  currentColumn_ = column;
  // Setting an index that is already current emits no signal, so the memo and caption are
  // refreshed here as well.
  BindMemo();
  SetRangeCaption();
}

// The common way into the data for the grid, the memo and the RTF editor. It returns false when
// the text was refused, and true for unchanged text, which is neither stored nor counted as a
// change.
bool TfrmEditLinkBase::EditCell(int record, int column, const QString& text) {
  if (ReadOnly() || record < 0 || record >= RecordCount() || column < 0 || column >= FieldCount()) return false;
  if (CellText(record, column) == text) return true;
  if (!SetCellText(record, column, text)) return false;
  SetModified(true);
  const QModelIndex i = model_->index(record, column);
  Q_EMIT model_->dataChanged(i, i);
  // While the user types in the memo its text already equals the cell's, and binding again is left
  // out. It is needed when the change came from the grid.
  if (record == CurrentRecord() && column == currentColumn_ && dbmEdit_->toPlainText() != text) BindMemo();
  return true;
}

// Stores the memo text in the cell it was bound to, which after a move is not the current cell.
void TfrmEditLinkBase::CommitMemo() {
  if (!memoPending_) return;
  // Cleared first, because EditCell may call BindMemo, which calls this method again.
  memoPending_ = false;
  // The table may have become smaller since the memo was bound.
  if (memoRecord_ >= 0 && memoRecord_ < RecordCount() && memoColumn_ < FieldCount())
    EditCell(memoRecord_, memoColumn_, dbmEdit_->toPlainText());
}

void TfrmEditLinkBase::BindMemo() {
  // Has to come before memoRecord_ and memoColumn_ are set to the new cell, or the pending text
  // would be stored there.
  CommitMemo();
  bindingMemo_ = true;
  const int record = CurrentRecord();
  memoRecord_ = record;
  memoColumn_ = currentColumn_;
  const QString text = record >= 0 ? CellText(record, currentColumn_) : QString();
  // Setting equal text would still throw away the caret position and the undo history.
  if (dbmEdit_->toPlainText() != text) dbmEdit_->setPlainText(text);
  dbmEdit_->setReadOnly(ReadOnly() || record < 0);
  bindingMemo_ = false;
  labRecord_->setText(record >= 0 ? QStringLiteral("Record %1 of %2").arg(record + 1).arg(RecordCount())
                                  : QStringLiteral("No record"));
}

void TfrmEditLinkBase::SetRangeCaption() {
  const int record = CurrentRecord();
  Action(QStringLiteral("actRangeCard"))
      ->setText(record >= 0 ? QStringLiteral("Set range ") + QString::number(record + 1)
                            : QStringLiteral("Set range curr."));
}

// Brings the whole window in line with a table just loaded or given other columns. The selection
// goes to the first record, so a caller that wants another one has to select it afterwards.
void TfrmEditLinkBase::Reloaded() {
  model_->SetOwner(this);
  model_->Reset();
  UpdateLists();
  // The column is kept as far as it still exists: column 4 in a table that now has three columns
  // becomes 2. The inner max covers a table without fields.
  SelectCell(0, std::min(currentColumn_, std::max(0, FieldCount() - 1)));
  // The keys of a window just opened go to the grid, not to its first button.
  grClient_->setFocus();
  for (int c = 0; c < FieldCount(); ++c) grClient_->setColumnWidth(c, kColumnWidth);
  // Commands that change the data go off for a read-only file; those that build, set the range or
  // show the editor stay on.
  const bool writable = !ReadOnly();
  for (const char* name :
       {"actRowInsert", "actRowDelete", "actColumnInsert", "actColumnDelete", "actColumnRename", "actRowEnable",
        "actRowDisable", "actAllEnable", "actAllDisable", "actCurrEnable", "actEditorRTF"})
    Action(QString::fromLatin1(name))->setEnabled(writable);
}

int TfrmEditLinkBase::RunDialog(QDialog& dialog) {
  // A host can take over the running of dialogs through RunModal; its result is read like that of
  // exec.
  return Services.RunModal ? Services.RunModal(dialog) : dialog.exec();
}

void TfrmEditLinkBase::Message(const QString& text) {
  UiHost().ShowMessage(text);
}

bool TfrmEditLinkBase::AskYes(const QString& text) {
  return UiHost().AskYesNo(text);
}

bool TfrmEditLinkBase::BackupBeforeWrite() {
  // Asked before every write: the deck keeps its first copy, and makes a
  // new one after the script was saved and the old copies were dropped.
  if (Services.BeforeWrite) Services.BeforeWrite(fileName_);
  return true;
}

// ---------------------------------------------------------------------------
// Commands

void TfrmEditLinkBase::RowInsert() {
  if (ReadOnly()) return;
  // The new record goes in front of the current one, or to the start when there is none. The
  // method returns the index the record got, or a negative number when none could be added.
  const int record = InsertRecordAt(std::max(0, CurrentRecord()));
  if (record < 0) return;
  // The row count has changed, and the view has to know the new record before it can be selected.
  model_->Reset();
  SelectCell(record, currentColumn_);
  SetModified(true);
  grClient_->setFocus();
}

void TfrmEditLinkBase::RowDelete() {
  const int record = CurrentRecord();
  if (ReadOnly() || record < 0) return;
  // The question names the record, as the grid numbers it, by its cells.
  QStringList cells;
  for (int c = 0; c < FieldCount(); ++c)
    if (const QString cell = CellText(record, c).trimmed(); !cell.isEmpty()) cells.append(cell);
  QString shown = cells.join(QStringLiteral(", "));
  // 57 characters and three dots keep the question's text at 60.
  if (shown.size() > 60) shown = shown.left(57) + QStringLiteral("...");
  if (!AskYes(QStringLiteral("Delete record %1 (%2)?")
                  .arg(record + 1)
                  .arg(shown.isEmpty() ? QStringLiteral("empty") : shown)))
    return;
  DeleteRecordAt(record);
  model_->Reset();
  // The old index now names the record that followed; after deleting the last one it is clamped to
  // the new last.
  SelectCell(record, currentColumn_);
  SetModified(true);
}

// Builds the drop-down lists offered by the cell editors. They are a snapshot: edits made later
// appear after the next call, by command or through Reloaded.
void TfrmEditLinkBase::UpdateLists() {
  lists_.clear();
  for (int c = 0; c < FieldCount(); ++c) {
    QStringList values;
    for (int r = 0; r < RecordCount(); ++r) values.append(CellText(r, c));
    std::sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
      const int k = CompareText(a, b);
      // Strings that differ just in case are ordered by their exact characters. Equal strings thus
      // stand side by side, as std::unique needs, and "Lion", "lion", "Lion" becomes "Lion",
      // "lion".
      return k != 0 ? k < 0 : a < b;
    });
    values.erase(std::unique(values.begin(), values.end()), values.end());
    lists_.insert(c, values);
  }
}

void TfrmEditLinkBase::SetRowsEnabled(bool all, bool enabled) {
  if (ReadOnly() || RecordCount() == 0) return;
  const int keep = CurrentRecord();
  // May put a sorted table back into the order of its file, which moves the current record. That
  // is why the index is read again below, with the old one kept for the case that nothing is
  // current afterwards.
  PrepareRowChange();
  const int current = CurrentRecord();
  // One loop for both uses: with `all` it runs from 0 to the end, otherwise just for the current
  // record, as the condition fails at the next one. With no current record it does not run.
  for (int r = all ? 0 : current; r >= 0 && r < RecordCount() && (all || r == current); ++r)
    SetRecordEnabled(r, enabled);
  model_->Reset();
  SelectCell(current >= 0 ? current : keep, currentColumn_);
  SetModified(true);
  // Enabling and disabling is saved at once, also for text files, whose cell edits wait for Save.
  Save();
}

void TfrmEditLinkBase::CurrEnable() {
  if (ReadOnly() || RecordCount() == 0) return;
  PrepareRowChange();
  const int current = CurrentRecord();
  // With four records and the third current, index 2 is enabled and 0, 1 and 3 are disabled.
  for (int r = 0; r < RecordCount(); ++r) SetRecordEnabled(r, r == current);
  model_->Reset();
  SelectCell(current, currentColumn_);
  SetModified(true);
  Save();
}

void TfrmEditLinkBase::RangeCard() {
  const int record = CurrentRecord();
  // Cards count from 1, so record 0 is card 1.
  if (record >= 0 && Services.SetRangeToCard) Services.SetRangeToCard(record + 1);
}

void TfrmEditLinkBase::ToggleEditor() {
  editorVisible_ = !editorVisible_;
  dbmEdit_->setVisible(editorVisible_);
  Action(QStringLiteral("actEditor"))
      ->setText(editorVisible_ ? QStringLiteral("Hide editor") : QStringLiteral("Show editor"));
}

// Hands the cell to an outside RTF editor through a temporary file, waits for it, and stores what
// the file then holds. If the file cannot be read back, the cell keeps its text.
void TfrmEditLinkBase::EditRtf() {
  const int record = CurrentRecord();
  if (ReadOnly() || record < 0) return;
  const QString editor = Services.RtfEditorPath ? Services.RtfEditorPath() : QString();
  if (editor.isEmpty() || !QFileInfo(editor).isFile()) {
    Message(QStringLiteral("Editor RTF not found <") + editor + QStringLiteral(">"));
    return;
  }
  // Typing not yet stored goes into the cell first, so it is kept even when the editor fails to
  // start or its file is unreadable.
  CommitMemo();
  QString text = dbmEdit_->toPlainText();
  // Plain text is wrapped to make a document of it: Lion becomes {\rtf1{Lion}}.
  if (!IsRtfText(text)) text = QStringLiteral("{\\rtf1{") + text + QStringLiteral("}}");
  // The instance id in the name keeps two running programs from using the same file.
  const QString file = TempFileName(CurrentInstanceId() + QStringLiteral("temp.rtf"));
  if (!WriteTextFileAtomic(file, text, TTextFormat())) {
    Message(QStringLiteral("Cannot write <") + file + QStringLiteral(">"));
    return;
  }
  // Kept with the record, so the result returns to the cell the text came from even if another
  // becomes current meanwhile.
  const int column = currentColumn_;
  if (QWidget* top = parentWidget() ? parentWidget()->window() : nullptr) top->showMinimized();
  if (Services.RunRtfEditor)
    Services.RunRtfEditor(editor, file);
  else
    ExecuteAndWait(editor, {file});
  if (QWidget* top = parentWidget() ? parentWidget()->window() : nullptr) top->showNormal();
  QString result;
  if (!ReadTextFile(file, result)) return;
  // RTF ignores raw line breaks in its source, so the text means the same without them and fits on
  // one line of a delimited file.
  result = StripLineBreaks(result);
  // A limit of 0 means none. With a limit of 100, a result of 300 characters goes to
  // StoreLongText, which makes room for it first.
  if (FieldLimit(column) > 0 && result.size() > FieldLimit(column))
    StoreLongText(record, column, result);
  else
    EditCell(record, column, result);
  SelectCell(record, column);
}

// The open edit is posted first, so the build sees the value just typed, and the cell is opened
// again afterwards for the user to go on.
void TfrmEditLinkBase::AutoBuild() {
  if (!chkAutoBuild_->isChecked()) return;
  const bool editing = grClient_->IsEditing();
  grClient_->PostEdit();
  if (Services.Validate) Services.Validate();
  RangeCard();
  if (Services.Build) Services.Build();
  if (editing) grClient_->edit(grClient_->currentIndex());
}

bool TfrmEditLinkBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grClient_ && event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    SetRangeCaption();
    // Acts on the release of Enter, when the press has already closed the editor or moved the
    // cursor.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) AutoBuild();
  }
  // For a workbook this is where typed memo text is stored, as the text change itself only marks
  // it pending.
  if (watched == dbmEdit_ && event->type() == QEvent::FocusOut) CommitMemo();
  if ((watched == dbmEdit_ || watched == dbmEdit_->viewport()) && event->type() == QEvent::MouseButtonDblClick) {
    EditRtf();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmEditLinkBase::closeEvent(QCloseEvent* event) {
  // The window stays alive with its deck; closing saves and hides it.
  grClient_->PostEdit();
  // The grid's edit is posted before this, and both come before Save, so that the last typing is
  // in the file.
  CommitMemo();
  Save();
  hide();
  event->ignore();
  Q_EMIT Closed();
}

// ---------------------------------------------------------------------------
// Delimited text files

TfrmEditLink::TfrmEditLink(QWidget* parent) : TfrmEditLinkBase(parent) {
  setObjectName(QStringLiteral("frmEditLink"));
}

bool TfrmEditLink::LoadLinkFile() {
  // Separator and names have to be set before the file is read, as they decide how its lines are
  // split and its columns named.
  table_.Separator = separator_;
  table_.GivenNames = givenNames_;
  QString error;
  if (!table_.LoadFile(fileName_, &error)) {
    Message(error);
    return false;
  }
  Reloaded();
  // Comes after the load, because it takes the snapshot that later edits are compared with.
  SetModified(false);
  return true;
}

// Writes the table as it stands and leaves the modified state alone; Save adds the pending memo
// text before and the clean mark after.
bool TfrmEditLink::SaveLinkFile() {
  if (fileName_.isEmpty()) return false;
  BackupBeforeWrite();
  QString error;
  if (!table_.SaveFile(fileName_, &error)) {
    Message(QStringLiteral("Cannot write <") + fileName_ + QStringLiteral(">: ") + error);
    return false;
  }
  return true;
}

bool TfrmEditLink::Save() {
  CommitMemo();
  if (fileName_.isEmpty()) return false;
  // After a failed write the table stays marked as modified.
  if (!SaveLinkFile()) return false;
  NoteSaved();
  return true;
}

bool TfrmEditLink::SetCellText(int record, int column, const QString& text) {
  table_.SetCell(record, column, text);
  return true;
}

int TfrmEditLink::FieldLimit(int column) const {
  if (column < 0 || column >= table_.Fields.size()) return 0;
  const TLinkGridField& f = table_.Fields[column];
  // 0 stands for no limit: a memo field takes text of any length, and createEditor sets no maximum
  // for it.
  return f.Memo ? 0 : f.Size;
}

int TfrmEditLink::InsertRecordAt(int at) {
  return table_.InsertRecord(at);
}

void TfrmEditLink::DeleteRecordAt(int record) {
  table_.DeleteRecord(record);
}

// Undoes a sort before rows are enabled or disabled, so that the commands save the file in its own
// order.
void TfrmEditLink::PrepareRowChange() {
  if (table_.SortField() < 0) return;
  // The current record stays current when the file's order comes back.
  const int record = CurrentRecord();
  // The index changes with the order while Seq stays with its record, which makes it the way to
  // find the record again.
  const int seq = record >= 0 ? table_.Records[record].Seq : -1;
  table_.ClearSort();
  Model()->Reset();
  for (int r = 0; r < table_.Records.size(); ++r)
    if (table_.Records[r].Seq == seq) SelectCell(r, CurrentColumn());
}

void TfrmEditLink::StoreLongText(int record, int column, const QString& text) {
  // The field becomes a memo field and takes the whole text.
  table_.FitField(column, int(text.size()));
  // The fields must be fitted before the text is stored; the reset lets the view take up the
  // changed table.
  Model()->Reset();
  EditCell(record, column, text);
}

void TfrmEditLink::SortByColumn(int column) {
  if (column < 0 || column >= table_.Fields.size()) return;
  const int record = CurrentRecord();
  const int seq = record >= 0 ? table_.Records[record].Seq : -1;
  // A click on the column already sorted upwards turns it round; any other click sorts upwards.
  // Clicks on one header thus go up, down, up.
  const bool descending = table_.SortField() == column && !table_.SortDescending();
  table_.Sort(column, descending);
  Model()->Reset();
  // Without a match, as when no record was current, the first record is selected.
  int at = 0;
  for (int r = 0; r < table_.Records.size(); ++r)
    if (table_.Records[r].Seq == seq) at = r;
  SelectCell(at, CurrentColumn());
  // The order is part of Contents, so a sort that moves records makes the table dirty, and Save
  // writes them in the new order.
  SetModified(true);
}

void TfrmEditLink::TableChanged(int keepRecord) {
  Reloaded();
  // Reloaded has just selected the first record, so the wanted one is selected after it.
  SelectCell(keepRecord, CurrentColumn());
  SetModified(true);
}

void TfrmEditLink::ColumnInsert() {
  TfrmEditLinkAdd dialog(this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  const int record = CurrentRecord();
  // AddColumn returns the name it really used, which the selection below needs to find the new
  // column.
  const QString used = table_.AddColumn(dialog.NameEdit()->text(), dialog.SizeEdit()->value());
  // LoadLinkFile copies givenNames_ into the table. Without taking the names back here, the next
  // load would bring back the old columns' names; deleting and renaming do the same.
  givenNames_ = table_.GivenNames;
  TableChanged(record);
  SelectCell(record, table_.FieldIndex(used));
}

void TfrmEditLink::ColumnDelete() {
  TfrmEditLinkDel dialog(table_.FieldNames(), this);
  dialog.setWindowTitle(QStringLiteral("Delete column"));
  if (RunDialog(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty()) return;
  const int record = CurrentRecord();
  table_.DeleteColumn(table_.FieldIndex(dialog.Chosen()));
  givenNames_ = table_.GivenNames;
  TableChanged(record);
}

void TfrmEditLink::ColumnRename() {
  TfrmEditLinkDel dialog(table_.FieldNames(), this);
  dialog.setWindowTitle(QStringLiteral("Rename column"));
  if (RunDialog(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty()) return;
  QInputDialog input(this);
  input.setWindowTitle(QStringLiteral("Rename column"));
  input.setLabelText(QStringLiteral("Column name"));
  input.setTextValue(dialog.Chosen());
  if (RunDialog(input) != QDialog::Accepted || input.textValue().isEmpty()) return;
  const int record = CurrentRecord();
  // The column is found by its title, and the new name becomes part of the table's names taken
  // back below.
  table_.RenameColumn(table_.FieldIndex(dialog.Chosen()), input.textValue());
  givenNames_ = table_.GivenNames;
  TableChanged(record);
}

// ---------------------------------------------------------------------------
// Workbooks

TfrmEditADO::TfrmEditADO(QWidget* parent) : TfrmEditLinkBase(parent) {
  setObjectName(QStringLiteral("frmEditADO"));
}

bool TfrmEditADO::OpenSheet(const QString& file, const QString& sheet) {
  fileName_ = file;
  QString error;
  TWorkbook book;
  if (!LoadWorkbook(file, book, &error)) {
    Message(error);
    return false;
  }
  // Looked up in the local workbook, so a missing sheet leaves the one shown before untouched.
  // Unlike a file that cannot be read, it gives no message.
  const int index = TDMExcelOEX::FindSheet(book, sheet);
  if (index < 0) return false;
  book_ = book;
  sheet_ = index;
  header_.clear();
  const TSheet& s = book_.Sheets[sheet_];
  if (!s.Rows.isEmpty())
    for (const TCell& cell : s.Rows.first()) header_.append(CellEditText(book_, cell));
  readOnly_ = !CanWriteWorkbook(file);
  NoteLabel()->setText(WorkbookReadOnlyReason(file));
  NoteLabel()->setVisible(readOnly_);
  Reloaded();
  SetModified(false);
  return true;
}

int TfrmEditADO::RecordCount() const {
  if (sheet_ < 0) return 0;
  // Row 0 holds the column names, so five rows make four records. An empty sheet would give -1,
  // which max turns into 0.
  return std::max(0, int(book_.Sheets[sheet_].Rows.size()) - 1);
}

// Record n is sheet row n + 1. Rows can be shorter than the header, and a cell beyond the end of
// its row reads as empty.
QString TfrmEditADO::CellText(int record, int column) const {
  if (sheet_ < 0) return QString();
  const TSheet& s = book_.Sheets[sheet_];
  if (record + 1 >= s.Rows.size() || column >= s.Rows[record + 1].size() || record < 0 || column < 0) return QString();
  return CellEditText(book_, s.Rows[record + 1][column]);
}

bool TfrmEditADO::SetCellText(int record, int column, const QString& text) {
  if (readOnly_ || sheet_ < 0) return false;
  if (text.size() > kMaxCellText) {
    Message(QStringLiteral("The text is longer than a cell holds (%1 characters)").arg(kMaxCellText));
    return false;
  }
  // Works on a row shorter than the column too, as SheetCell is asked for the cell by position;
  // when it gives none, the edit is refused.
  TCell* cell = SheetCell(book_.Sheets[sheet_], record + 1, column);
  if (!cell) return false;
  SetCellEditText(book_, *cell, text);
  // The file follows each cell change at once, which is why Save has nothing left to write.
  WriteWorkbook();
  return true;
}

bool TfrmEditADO::WriteWorkbook() {
  if (readOnly_) return false;
  BackupBeforeWrite();
  QString error;
  if (!SaveWorkbookFile(book_, fileName_, &error)) {
    Message(QStringLiteral("Cannot write <") + fileName_ + QStringLiteral(">: ") + error);
    return false;
  }
  return true;
}

bool TfrmEditADO::Save() {
  // This may itself change a cell and so write the file.
  CommitMemo();
  // Every change went to the workbook when it was made.
  NoteSaved();
  return true;
}

int TfrmEditADO::InsertRecordAt(int at) {
  if (readOnly_ || sheet_ < 0) return -1;
  TSheet& s = book_.Sheets[sheet_];
  // A sheet without a header row has no place for records, and a full sheet takes no more.
  if (s.Rows.isEmpty() || s.Rows.size() >= kMaxSheetRows) return -1;
  // With five rows `at` is held to 0..4. At 0 the new row goes directly under the header, at 4
  // behind the last record.
  at = std::clamp(at, 0, int(s.Rows.size()) - 1);
  s.Rows.insert(at + 1, TRowCells());
  WriteWorkbook();
  return at;
}

void TfrmEditADO::DeleteRecordAt(int record) {
  if (readOnly_ || sheet_ < 0) return;
  TSheet& s = book_.Sheets[sheet_];
  if (record + 1 >= s.Rows.size()) return;
  s.Rows.removeAt(record + 1);
  WriteWorkbook();
}

bool TfrmEditADO::IsRecordEnabled(int record) const {
  // The state has no field of its own: a record is disabled when its first cell carries the
  // comment mark.
  return !IsCommentedRow(CellText(record, 0));
}

void TfrmEditADO::SetRecordEnabled(int record, bool enabled) {
  if (readOnly_ || sheet_ < 0) return;
  const QString text = CellText(record, 0);
  const QString changed = WithRowEnabled(text, enabled);
  // A row already in the wanted state is left alone, which also spares a write of the file.
  if (changed == text) return;
  if (TCell* cell = SheetCell(book_.Sheets[sheet_], record + 1, 0)) {
    // ";" before a number makes the cell text.
    cell->Kind = changed.isEmpty() ? TCellKind::Empty : TCellKind::Text;
    cell->Text = changed;
    cell->Runs.clear();
  }
  WriteWorkbook();
}

void TfrmEditADO::StoreLongText(int record, int column, const QString& text) {
  // A workbook cell is not limited like a table field: the text goes into the cell.
  EditCell(record, column, text);
}

// Just the name from the dialog is used here; its size matters for the fields of a text table.
void TfrmEditADO::ColumnInsert() {
  if (readOnly_ || sheet_ < 0) return;
  TfrmEditLinkAdd dialog(this);
  if (RunDialog(dialog) != QDialog::Accepted) return;
  QString name = dialog.NameEdit()->text();
  const QString base = name;
  auto taken = [this](const QString& n) {
    for (const QString& h : header_)
      if (CompareText(h, n) == 0) return true;
    return false;
  };
  // A name in use gets a number: with Qty and Qty1 present, asking for Qty gives Qty2.
  for (int k = 1; taken(name); ++k) name = base + QString::number(k);
  // The new title goes directly right of the last one. Records get a cell in this column when one
  // is first edited.
  if (TCell* cell = SheetCell(book_.Sheets[sheet_], 0, int(header_.size()))) SetCellEditText(book_, *cell, name);
  header_.append(name);
  WriteWorkbook();
  Reloaded();
  SetModified(true);
}

void TfrmEditADO::ColumnDelete() {
  if (readOnly_ || sheet_ < 0) return;
  TfrmEditLinkDel dialog(header_, this);
  dialog.setWindowTitle(QStringLiteral("Delete column"));
  if (RunDialog(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty()) return;
  // The dialog offers a repeated title once, so of several columns with that title the first is
  // the one deleted.
  const int column = int(header_.indexOf(dialog.Chosen()));
  if (column < 0) return;
  for (TRowCells& row : book_.Sheets[sheet_].Rows)
    if (column < row.size()) row.removeAt(column);
  header_.removeAt(column);
  WriteWorkbook();
  Reloaded();
  SetModified(true);
}

void TfrmEditADO::ColumnRename() {
  if (readOnly_ || sheet_ < 0) return;
  TfrmEditLinkDel dialog(header_, this);
  dialog.setWindowTitle(QStringLiteral("Rename column"));
  if (RunDialog(dialog) != QDialog::Accepted || dialog.Chosen().isEmpty()) return;
  QInputDialog input(this);
  input.setWindowTitle(QStringLiteral("Rename column"));
  input.setLabelText(QStringLiteral("Column name"));
  input.setTextValue(dialog.Chosen());
  if (RunDialog(input) != QDialog::Accepted || input.textValue().isEmpty()) return;
  const int column = int(header_.indexOf(dialog.Chosen()));
  if (column < 0) return;
  if (TCell* cell = SheetCell(book_.Sheets[sheet_], 0, column)) SetCellEditText(book_, *cell, input.textValue());
  // The first column with the chosen title is renamed in the sheet and, here, in the copy the
  // grid's headings come from.
  header_[column] = input.textValue();
  WriteWorkbook();
  Reloaded();
  SetModified(true);
}

// ---------------------------------------------------------------------------
// Column dialogs

TfrmEditLinkAdd::TfrmEditLinkAdd(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Column parameters"));
  auto* layout = new QGridLayout(this);
  edtName_ = new QLineEdit;
  speSize_ = new QSpinBox;
  // 0 can be entered in the box, and Check is what turns it down.
  speSize_->setRange(0, kMaxCellText);
  speSize_->setValue(TLinkGrid::kTextFieldSize);
  layout->addWidget(new QLabel(QStringLiteral("Column name")), 0, 0);
  layout->addWidget(edtName_, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Column size (char)")), 1, 0);
  layout->addWidget(speSize_, 1, 1);
  auto* confirm = new QPushButton(QStringLiteral("Confirm"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  confirm->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 2, 0, 1, 2);
  connect(confirm, &QPushButton::clicked, this, &TfrmEditLinkAdd::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns the first objection, or an empty text when the input will do.
QString TfrmEditLinkAdd::Check() const {
  const QString name = edtName_->text();
  if (name.isEmpty()) return QStringLiteral("The name is empty");
  if (name.contains(QLatin1Char(' '))) return QStringLiteral("There is a space in the name");
  if (speSize_->value() == 0) return QStringLiteral("The size is zero");
  return QString();
}

void TfrmEditLinkAdd::Confirm() {
  error_ = Check();
  if (!error_.isEmpty()) {
    UiHost().ShowMessage(error_);
    // The dialog stays open with its values, so the user can correct them; accept is reached only
    // with an empty error_.
    return;
  }
  accept();
}

TfrmEditLinkDel::TfrmEditLinkDel(const QStringList& titles, QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  lstColumns_ = new QListWidget;
  // Callers look the column up by its title, so a second entry with the same text could not be
  // told from the first.
  QStringList once;
  for (const QString& t : titles)
    if (!once.contains(t)) once.append(t);
  lstColumns_->addItems(once);
  layout->addWidget(lstColumns_, 1);
  auto* confirm = new QPushButton(QStringLiteral("Confirm"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(confirm);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(confirm, &QPushButton::clicked, this, &TfrmEditLinkDel::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstColumns_, &QListWidget::itemDoubleClicked, this, [this] { Confirm(); });
}

void TfrmEditLinkDel::Confirm() {
  QListWidgetItem* item = lstColumns_->currentItem();
  // A list can have a current item that is not selected, for instance after it merely got the
  // focus. Such an item does not count as a choice.
  if (!item || !item->isSelected()) {
    error_ = QStringLiteral("You must choose a column");
    UiHost().ShowMessage(error_);
    return;
  }
  chosen_ = item->text();
  accept();
}
