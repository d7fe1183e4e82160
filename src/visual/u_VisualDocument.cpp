/*
 * Holds the block of objects the visual editor works on, together with its list model, its
 * selection and its undo history. Each object has an id in a list parallel to the objects, and
 * selection order and undo records refer to ids because positions shift. An edit runs between
 * BeginChange and EndChange: the state before it is captured, compared with the state after, and
 * pushed as a step holding both. Undo and redo put one of those states back through RestoreState,
 * and ObjectsChanged then names the ids that differ.
 */
#include "visual/u_VisualDocument.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

#include "foundation/u_Const.h"
#include "visual/u_VisualObjectList.h"

namespace {

// One step of the editor: the document on either side of an edit. The
// records own the objects they hold, so a deleted object comes back whole.
class TVisualStateCommand : public QUndoCommand {
 public:
  // Both states are taken by value and moved in, so the step keeps full copies that later edits of
  // the document do not alter.
  TVisualStateCommand(TVisualDocument& document, const QString& text, TVisualEditorState before,
                      TVisualEditorState after, bool modifies)
      : QUndoCommand(text),
        Modifies(modifies),
        document_(document),
        before_(std::move(before)),
        after_(std::move(after)) {}
  void undo() override { document_.RestoreState(before_); }
  void redo() override { document_.RestoreState(after_); }

  // False for a step that does not count as a modification; Modified() passes over such steps.
  const bool Modifies;

 private:
  TVisualDocument& document_;
  TVisualEditorState before_;
  TVisualEditorState after_;
};

// The items of `from` copied over those of `to` where the two are as long, so
// that a pointer into `to` stays valid; the list's own storage otherwise.
template <typename T>
void AssignInPlace(QList<T>& to, const QList<T>& from) {
  // With different lengths the items cannot be matched one to one, so the list is replaced.
  // Detaching at once gives it storage of its own, so that a later write does not move the items
  // to a new place.
  if (to.size() != from.size()) {
    to = from;
    to.detach();
    return;
  }
  for (qsizetype i = 0; i < to.size(); ++i) to[i] = from[i];
}

}  // namespace

// ---- TVisualObjectModel ----------------------------------------------------

TVisualObjectModel::TVisualObjectModel(TVisualDocument& document)
    : QAbstractListModel(&document), document_(document) {}

int TVisualObjectModel::rowCount(const QModelIndex& parent) const {
  // Reports the rows the views have been told about, not the document's present count. The two
  // differ between a change of the objects and Sync, which is why data() checks the row against
  // the document as well.
  return parent.isValid() ? 0 : rows_;
}

QVariant TVisualObjectModel::data(const QModelIndex& index, int role) const {
  const int row = index.row();
  if (!index.isValid() || row < 0 || row >= document_.ObjectCount()) return {};
  const TVisualObject& o = document_.Block().Objects[row];
  switch (role) {
    case Qt::DisplayRole:
      return CommandText(o, false);
    case Qt::DecorationRole:
      return VisualToolIcon(QLatin1String(VisualToolRow(o.Type).Keyword), QApplication::palette());
    case Qt::ToolTipRole:
    case kVisualPreviewRole:
      return ObjectPreview(o).Text;
    case kVisualColourRole:
      return ObjectPreview(o).Colour;
    case kVisualLockedRole:
      return o.Locked;
    case kVisualHiddenRole:
      return document_.HiddenInEditor(row);
    case Qt::CheckStateRole:
      // Without a Shown callback every row counts as checked.
      return (!Shown || Shown(row)) ? Qt::Checked : Qt::Unchecked;
    default:
      return {};
  }
}

bool TVisualObjectModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= document_.ObjectCount()) return false;
  // The model stores no check state of its own: it passes the request on, and data() asks Shown
  // again for the result.
  Q_EMIT CheckRequested(index.row(), value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags TVisualObjectModel::flags(const QModelIndex& index) const {
  // Rows are dragged to another place of the list and dropped between rows.
  if (!index.isValid()) return Qt::ItemIsDropEnabled;
  // Rows themselves take no drops; only the invalid index, the space between them, does.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled;
}

// Adds or removes rows at the end only and then reports all of them as changed. Deleting object 1
// of 5 removes row 4 and refreshes rows 0 to 3, so a selected row stays selected by number even
// though another object may now stand there.
void TVisualObjectModel::Sync() {
  const int n = document_.ObjectCount();
  if (n > rows_) {
    beginInsertRows(QModelIndex(), rows_, n - 1);
    rows_ = n;
    endInsertRows();
  } else if (n < rows_) {
    beginRemoveRows(QModelIndex(), n, rows_ - 1);
    rows_ = n;
    endRemoveRows();
  }
  if (n > 0) Q_EMIT dataChanged(index(0), index(n - 1));
}

void TVisualObjectModel::RenewRow(int row) {
  if (row >= 0 && row < rows_) Q_EMIT dataChanged(index(row), index(row));
}

// ---- TVisualDocument -------------------------------------------------------

TVisualDocument::TVisualDocument(QObject* parent) : QObject(parent) {
  model_ = new TVisualObjectModel(*this);
  selection_ = new QItemSelectionModel(model_, this);
  undo_ = new QUndoStack(this);
  // The list's items follow the objects a step changed.
  connect(this, &TVisualDocument::ObjectsChanged, model_, [this](const QList<quint32>& ids) {
    // The id of a deleted object gives index -1, which RenewRow ignores.
    for (const quint32 id : ids) model_->RenewRow(IndexOfId(id));
  });
  connect(selection_, &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { Q_EMIT CurrentChanged(current.isValid() ? current.row() : -1); });
  // This connection stands before the one that passes on SelectionChanged, because slots run in
  // the order they were connected: a listener that asks for SelectionOrder then finds order_ up to
  // date. Ids are noted instead of rows, so the order survives a move in the list.
  connect(selection_, &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            for (const QModelIndex& i : deselected.indexes()) order_.removeAll(ObjectId(i.row()));
            for (const QModelIndex& i : selected.indexes())
              if (const quint32 id = ObjectId(i.row()); id && !order_.contains(id)) order_.append(id);
          });
  connect(selection_, &QItemSelectionModel::selectionChanged, this, &TVisualDocument::SelectionChanged);
}

TVisualDocument::~TVisualDocument() {
  // The records go before the objects they refer to.
  undo_->clear();
}

// 0 stands for "no object"; callers test for it.
quint32 TVisualDocument::ObjectId(int index) const {
  return index >= 0 && index < ids_.size() ? ids_[index] : 0;
}

int TVisualDocument::IndexOfId(quint32 id) const {
  // Gives -1 for an id that is not in the document, which callers use to pass over deleted
  // objects.
  return int(ids_.indexOf(id));
}

void TVisualDocument::SetCardCount(int n) {
  cardCount_ = std::max(1, n);
}

void TVisualDocument::Load(TVisualBlock block) {
  // The selection goes first, while ids_ still matches the old rows, because the deselection
  // handler looks the ids up by row.
  ClearSelection();
  block_ = std::move(block);
  ids_.clear();
  // The counter is not set back, so ids of a block loaded earlier are not handed out again.
  for (int i = 0; i < block_.Objects.size(); ++i) ids_.append(nextId_++);
  // The old steps hold states of the previous block and would bring it back.
  undo_->clear();
  model_->Sync();
}

int TVisualDocument::AppendObject(const TVisualObject& object) {
  block_.Objects.append(object);
  // The object and its id are added together and the model is told last, so that views asking for
  // data find both lists the same length.
  ids_.append(nextId_++);
  model_->Sync();
  return ObjectCount() - 1;
}

void TVisualDocument::RemoveObject(int index) {
  if (index < 0 || index >= ObjectCount()) return;
  block_.DeleteObject(index);
  ids_.removeAt(index);
  model_->Sync();
}

void TVisualDocument::MoveObject(int from, int to) {
  if (from < 0 || from >= ObjectCount() || to < 0 || to >= ObjectCount()) return;
  block_.Objects.move(from, to);
  ids_.move(from, to);
  // After a move each object's CommandIndex has to match its new position.
  for (int i = 0; i < block_.Objects.size(); ++i) block_.Objects[i].CommandIndex = i;
  model_->Sync();
}

void TVisualDocument::RenewRows() {
  model_->Sync();
}

void TVisualDocument::RenewRow(int index) {
  model_->RenewRow(index);
}

// ---- Selection --------------------------------------------------------------

int TVisualDocument::CurrentIndex() const {
  // While the rows follow a change of the objects, a row may be past them.
  const QModelIndex current = selection_->currentIndex();
  return current.isValid() && current.row() < ObjectCount() ? current.row() : -1;
}

QList<int> TVisualDocument::SelectedIndexes() const {
  QList<int> rows;
  for (const QModelIndex& i : selection_->selectedIndexes())
    if (i.row() < ObjectCount()) rows.append(i.row());
  // The current row counts as selected even when the selection model does not hold it: rows 4 and
  // 1 selected with row 2 current give 1, 2, 4.
  const int current = CurrentIndex();
  if (current >= 0 && !rows.contains(current)) rows.append(current);
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

QList<int> TVisualDocument::SelectionOrder() const {
  const QList<int> selected = SelectedIndexes();
  QList<int> rows;
  // Ids that are no longer in the document, or no longer selected, are passed over here, so stale
  // entries in order_ do no harm. Selected rows missing from order_, such as a current row that
  // was only made current, follow in list order.
  for (const quint32 id : order_)
    if (const int i = IndexOfId(id); selected.contains(i) && !rows.contains(i)) rows.append(i);
  for (const int i : selected)
    if (!rows.contains(i)) rows.append(i);
  return rows;
}

void TVisualDocument::SelectObject(int index) {
  if (index < 0 || index >= model_->rowCount()) {
    ClearSelection();
    return;
  }
  selection_->setCurrentIndex(model_->index(index), QItemSelectionModel::ClearAndSelect);
}

void TVisualDocument::SetSelected(int index, bool on) {
  if (index < 0 || index >= model_->rowCount()) return;
  const QModelIndex at = model_->index(index);
  if (on) {
    selection_->setCurrentIndex(at, QItemSelectionModel::Select);
    return;
  }
  selection_->select(at, QItemSelectionModel::Deselect);
  // The current row has to move on too, since SelectedIndexes would otherwise still count the row
  // just deselected. The lowest remaining row in the list takes over, or none.
  if (CurrentIndex() == index) {
    const QModelIndexList rest = selection_->selectedIndexes();
    int last = -1;
    for (const QModelIndex& i : rest) last = std::max(last, i.row());
    selection_->setCurrentIndex(last < 0 ? QModelIndex() : model_->index(last), QItemSelectionModel::NoUpdate);
  }
}

void TVisualDocument::SetCurrent(int index) {
  if (index < 0 || index >= model_->rowCount()) return;
  selection_->setCurrentIndex(model_->index(index), QItemSelectionModel::NoUpdate);
}

void TVisualDocument::SelectObjects(const QList<int>& indexes) {
  ClearSelection();
  QItemSelection chosen;
  int last = -1;
  for (const int i : indexes) {
    if (i < 0 || i >= model_->rowCount()) continue;
    const QModelIndex at = model_->index(i);
    chosen.select(at, at);
    // The last valid index given becomes the current object, so the order of the list matters to
    // callers; RestoreState relies on it.
    last = i;
  }
  if (last < 0) return;
  selection_->select(chosen, QItemSelectionModel::ClearAndSelect);
  selection_->setCurrentIndex(model_->index(last), QItemSelectionModel::Select);
  // Selected together: in the order given.
  order_.clear();
  for (const int i : indexes)
    if (const quint32 id = ObjectId(i); id && !order_.contains(id)) order_.append(id);
}

void TVisualDocument::ClearSelection() {
  // Both calls are needed: clearing the selection alone would leave a current row, which
  // SelectedIndexes counts as selected.
  selection_->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  selection_->clearSelection();
}

// ---- Undo -------------------------------------------------------------------

TVisualEditorState TVisualDocument::CaptureState() const {
  TVisualEditorState state;
  state.Block = block_;
  state.Ids = ids_;
  state.CardCount = cardCount_;
  // Saved as ids in selection order, so that RestoreState can find the objects again at other
  // positions.
  for (const int i : SelectionOrder()) state.Selected.append(ObjectId(i));
  state.Current = ObjectId(CurrentIndex());
  // The copy gets storage of its own at once: editing code holds pointers
  // into the document's objects, and a write through one of them must not
  // reach a copy that still shares the storage.
  state.Block.Objects.detach();
  state.Block.Frames.detach();
  return state;
}

namespace {

// The fields a user edits: two objects alike in them write the same line.
bool SameObject(const TVisualObject& a, const TVisualObject& b) {
  return a.Type == b.Type && a.Data == b.Data && a.DataLabel == b.DataLabel && a.RangeLabelValue == b.RangeLabelValue &&
         a.RangeLabel == b.RangeLabel && a.Rest == b.Rest && a.Colour == b.Colour && a.RangeMask == b.RangeMask &&
         a.Comment == b.Comment && a.InlineComment == b.InlineComment && a.Direction == b.Direction &&
         a.Locked == b.Locked && a.Group == b.Group && a.LabelRangeValue == b.LabelRangeValue &&
         a.FrameIndex == b.FrameIndex && a.VerbatimRange == b.VerbatimRange && a.VerbatimCoords == b.VerbatimCoords &&
         a.SnapPosition == b.SnapPosition && a.SnapSize == b.SnapSize && a.Hidden == b.Hidden && a.Left == b.Left &&
         a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom && a.WrittenCoords == b.WrittenCoords &&
         a.WrittenRange == b.WrittenRange;
}

}  // namespace

QList<quint32> TVisualDocument::ChangedIds(const TVisualEditorState& a, const TVisualEditorState& b) {
  QList<quint32> changed;
  const auto note = [&changed](quint32 id) {
    if (!changed.contains(id)) changed.append(id);
  };
  // An object is noted when its content or its position differs. Ids 1, 2, 3 becoming 2, 1, 3 give
  // 1 and 2; deleting 1 gives all three, as the others move up. For a deleted id j is -1, and the
  // first test then ends the condition before j is used as an index.
  for (int i = 0; i < a.Ids.size(); ++i) {
    const int j = int(b.Ids.indexOf(a.Ids[i]));
    if (j != i || i >= a.Block.Objects.size() || j >= b.Block.Objects.size() ||
        !SameObject(a.Block.Objects[i], b.Block.Objects[j]))
      note(a.Ids[i]);
  }
  for (const quint32 id : b.Ids)
    if (!a.Ids.contains(id)) note(id);
  return changed;
}

namespace {
// One count for all documents in the program.
int gBlocksTakenOutsideSteps = 0;
}  // namespace

TVisualBlock& TVisualDocument::ChangingBlock() {
  // The assertion acts only in debug builds; elsewhere the block is still handed out and the call
  // is counted.
  Q_ASSERT_X(changeDepth_ > 0, "TVisualDocument::ChangingBlock", "no undo step is open");
  if (changeDepth_ == 0) ++gBlocksTakenOutsideSteps;
  return block_;
}

int TVisualDocument::BlocksTakenOutsideSteps() {
  return gBlocksTakenOutsideSteps;
}

void TVisualDocument::EditObject(int index, const std::function<void(TVisualObject&)>& edit) {
  if (index < 0 || index >= ObjectCount()) return;
  const TVisualObject before = block_.Objects[index];
  edit(block_.Objects[index]);
  // Inside a step the signal waits for PushChange, which reports all the step's changes together.
  // Outside one the edit is reported here and leaves no undo record.
  if (changeDepth_ == 0 && !SameObject(before, block_.Objects[index])) Q_EMIT ObjectsChanged({ids_.value(index)});
}

void TVisualDocument::EditObjects(const std::function<void(QList<TVisualObject>&)>& edit) {
  if (changeDepth_ > 0) return edit(block_.Objects);
  const QList<TVisualObject> before = block_.Objects;
  // The edit may change objects but must not add, remove or reorder them: ids_ is left alone, and
  // the comparison below goes by position.
  edit(block_.Objects);
  QList<quint32> changed;
  for (int i = 0; i < ObjectCount() && i < before.size(); ++i)
    if (!SameObject(before[i], block_.Objects[i])) changed.append(ids_.value(i));
  if (!changed.isEmpty()) Q_EMIT ObjectsChanged(changed);
}

void TVisualDocument::EditFrames(const std::function<void(QList<TVisualFrame>&)>& edit) {
  edit(block_.Frames);
}

void TVisualDocument::DeleteFrame(int frame) {
  // Goes through EditObjects although its list is not used, so that objects altered by the
  // deletion are reported.
  EditObjects([this, frame](QList<TVisualObject>&) { block_.DeleteFrame(frame); });
}

void TVisualDocument::RestoreState(const TVisualEditorState& state) {
  TVisualEditorState previous;
  // Only the objects and ids are kept, as ChangedIds reads nothing else of a state.
  previous.Block.Objects = block_.Objects;
  previous.Ids = ids_;
  restoring_ = true;
  // The selection is the state's: none while the objects change.
  ClearSelection();
  // Editing code may hold pointers into the objects: they keep their storage.
  QList<TVisualObject> objects = std::move(block_.Objects);
  QList<TVisualFrame> frames = std::move(block_.Frames);
  // Brings in whatever else the block holds. The two lists were set aside because this assignment
  // would replace them with lists sharing the state's storage.
  block_ = state.Block;
  block_.Objects = std::move(objects);
  block_.Frames = std::move(frames);
  AssignInPlace(block_.Objects, state.Block.Objects);
  AssignInPlace(block_.Frames, state.Block.Frames);
  ids_ = state.Ids;
  cardCount_ = std::max(1, state.CardCount);
  model_->Sync();
  // The selection comes back with the objects, the current object last.
  QList<int> selected;
  // SelectObjects makes the last index current, so the current object is held back and added at
  // the end. Ids 7, 3, 5 with 3 current are selected as 7, 5, 3, and order_ is then set back to 7,
  // 3, 5.
  for (const quint32 id : state.Selected)
    if (const int i = IndexOfId(id); i >= 0 && id != state.Current) selected.append(i);
  if (const int current = IndexOfId(state.Current); current >= 0) selected.append(current);
  SelectObjects(selected);
  // ... in the order they were selected.
  order_.clear();
  for (const quint32 id : state.Selected)
    if (IndexOfId(id) >= 0) order_.append(id);
  restoring_ = false;
  // Sent once objects, ids and selection agree again, so listeners can read the whole document.
  Q_EMIT StateRestored();
  if (const QList<quint32> changed = ChangedIds(previous, state); !changed.isEmpty()) Q_EMIT ObjectsChanged(changed);
}

void TVisualDocument::PushChange(const QString& text, const TVisualEditorState& before, bool modifies) {
  // Inside an action the action's own step holds the change.
  if (changeDepth_ > 0) return;
  TVisualEditorState after = CaptureState();
  // Worked out before the push, which moves the state after the edit into the step.
  const QList<quint32> changed = ChangedIds(before, after);
  // Pushing runs the step's redo(), which finds the document changed already.
  undo_->push(new TVisualStateCommand(*this, text, before, std::move(after), modifies));
  // The redo() run by the push compares two equal states and so reports no objects; the changes
  // are announced here.
  if (!changed.isEmpty()) Q_EMIT ObjectsChanged(changed);
}

bool TVisualDocument::Modified() const {
  const int clean = undo_->cleanIndex();
  // The stack gives -1 when the clean state can no longer be reached by undo or redo.
  if (clean < 0) return true;
  const int now = undo_->index();
  // Looks at the steps between the clean position and the present one, in either direction. Clean
  // at 2 and now at 4, or the reverse, both examine steps 2 and 3; one that modifies is enough.
  for (int i = std::min(clean, now); i < std::max(clean, now); ++i) {
    const auto* step = dynamic_cast<const TVisualStateCommand*>(undo_->command(i));
    if (!step || step->Modifies) return true;
  }
  return false;
}

bool TVisualDocument::SameState(const TVisualEditorState& a, const TVisualEditorState& b) const {
  // Cheap comparisons come first and the written lines last. Selection and current object are not
  // compared, so an action that only selects leaves no undo step.
  if (a.CardCount != b.CardCount || a.Ids != b.Ids || a.Block.Objects.size() != b.Block.Objects.size()) return false;
  for (int i = 0; i < a.Block.Objects.size(); ++i) {
    const TVisualObject &x = a.Block.Objects[i], &y = b.Block.Objects[i];
    if (x.Left != y.Left || x.Top != y.Top || x.Right != y.Right || x.Bottom != y.Bottom || x.Data != y.Data ||
        x.RangeMask != y.RangeMask)
      return false;
  }
  const TVisualContext none;
  const TVisualContext& c = context_ ? *context_ : none;
  return GetVisualLines(a.Block, c) == GetVisualLines(b.Block, c);
}

void TVisualDocument::BeginChange() {
  // Calls may nest; only the outermost one captures the state, so the whole action becomes one
  // step.
  if (changeDepth_++ == 0) changeBefore_ = CaptureState();
}

bool TVisualDocument::EndChange(const QString& text) {
  // An inner call only lowers the depth and its text is dropped: of two nested pairs, the second
  // EndChange names the step. The depth must be back at 0 before PushChange, which returns at once
  // while a change is open.
  if (changeDepth_ <= 0 || --changeDepth_ > 0) return false;
  TVisualEditorState before = std::move(changeBefore_);
  // Lets go of the captured state, which would otherwise hold copies of all objects until the next
  // change.
  changeBefore_ = TVisualEditorState();
  if (SameState(before, CaptureState())) return false;
  PushChange(text, before);
  return true;
}
