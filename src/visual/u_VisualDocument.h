#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "deck/u_VisualBlock.h"

class QItemSelectionModel;
class QUndoStack;
class TVisualDocument;

// Everything an undo step puts back: the block with its objects, the
// objects' identities, the card count and the selection (ids in the order
// they were selected, the current object's apart).
struct TVisualEditorState {
  TVisualBlock Block;
  QList<quint32> Ids;
  int CardCount = 1;
  QList<quint32> Selected;
  quint32 Current = 0;
};

// The objects of the document as a list model, one row an object in list
// order: its caption, the tool's icon, the kind and preview roles of the
// objects list (u_VisualObjectList.h) and a check mark that says whether the
// object is shown on the current card. Checking or unchecking a row asks for
// the change (CheckRequested); the mark follows the object afterwards.
class TVisualObjectModel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit TVisualObjectModel(TVisualDocument& document);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

  // Whether the object of a row is shown on the current card (the window's).
  std::function<bool(int row)> Shown;
  // The rows again from the objects: rows added or taken off at the end
  // until the count matches, then every row's data renewed.
  void Sync();
  void RenewRow(int row);

 Q_SIGNALS:
  void CheckRequested(int row, bool on);

 private:
  TVisualDocument& document_;
  int rows_ = 0;  // the rows the views know of
};

// The visual editor's document: the VISUAL block being edited (its objects
// and frames), the objects' ids, the card count, the selection and the undo
// stack. Objects are reached by their list position; an object keeps its id
// through moves and undo. The objects list and the panels are views of
// Model() and Selection(); the picture listens to StateRestored().
//
// Every edit is one step on the undo stack: BeginChange before it changes
// anything, EndChange after it (TVisualChange does both). The step holds the
// state on either side; its redo() puts the later one in place and pushing
// runs it, so an edit and its redo take one road. Each step, done, undone or
// redone, emits ObjectsChanged with the objects it changed.
class TVisualDocument : public QObject {
  Q_OBJECT
 public:
  explicit TVisualDocument(QObject* parent = nullptr);
  ~TVisualDocument() override;

  // How the block's lines are written (not owned): two states are one when
  // they write the same lines.
  void SetContext(const TVisualContext* context) { context_ = context; }

  // ---- The block ----
  // Read-only: the block is written through the operations below.
  const TVisualBlock& Block() const { return block_; }
  // The block for the step in progress to write (between BeginChange and
  // EndChange): the editing functions work on pointers to its objects and
  // frames, and the step names the objects they changed when it ends. With
  // no step open it is a fault of the caller (EditObject and EditObjects
  // write outside steps): asserted, and counted for the tests.
  TVisualBlock& ChangingBlock();
  // How often, in this process, ChangingBlock was called with no step open.
  static int BlocksTakenOutsideSteps();
  // Writes one object, every object or the frames. Inside a step the step
  // names what changed; outside one (the engine placing an object where it
  // drew it, the card count, the list's numbering) ObjectsChanged names at
  // once the objects whose written fields differ.
  void EditObject(int index, const std::function<void(TVisualObject&)>& edit);
  void EditObjects(const std::function<void(QList<TVisualObject>&)>& edit);
  void EditFrames(const std::function<void(QList<TVisualFrame>&)>& edit);
  // The frame leaves the block; the objects on it keep its place as coordinates.
  void DeleteFrame(int frame);
  int ObjectCount() const { return int(block_.Objects.size()); }
  quint32 ObjectId(int index) const;
  int IndexOfId(quint32 id) const;
  const QList<quint32>& Ids() const { return ids_; }
  int CardCount() const { return cardCount_; }
  void SetCardCount(int n);
  // A block read afresh: new ids, no selection, an empty undo stack.
  void Load(TVisualBlock block);
  // Changes of the list; the model follows. AppendObject gives the new
  // object's position.
  int AppendObject(const TVisualObject& object);
  void RemoveObject(int index);
  void MoveObject(int from, int to);
  // The list items read again from the objects (after fields changed).
  void RenewRows();
  void RenewRow(int index);

  // ---- Model and selection: the current object is the one the handles
  // and the panels show ----
  TVisualObjectModel* Model() const { return model_; }
  QItemSelectionModel* Selection() const { return selection_; }
  int CurrentIndex() const;
  // Every selected object and the current one, in list order.
  QList<int> SelectedIndexes() const;
  // The same objects in the order they were selected, the first one first.
  QList<int> SelectionOrder() const;
  // Only this object selected (none for -1).
  void SelectObject(int index);
  // Adds the object to the selection (it becomes the current one) or takes it out.
  void SetSelected(int index, bool on);
  // The object becomes the current one; the selection stays.
  void SetCurrent(int index);
  // Exactly these objects selected, the last one current.
  void SelectObjects(const QList<int>& indexes);
  void ClearSelection();

  // Hidden in the editor alone (the objects list's eye): the card still shows it.
  bool HiddenInEditor(int index) const { return index >= 0 && index < ObjectCount() && block_.Objects[index].Hidden; }

  // ---- Undo ----
  QUndoStack* UndoStack() const { return undo_; }
  TVisualEditorState CaptureState() const;
  // The document as the state says; StateRestored follows.
  void RestoreState(const TVisualEditorState& state);
  // True while RestoreState runs: the selection it clears and sets again on
  // the way is no change a view need show.
  bool Restoring() const { return restoring_; }
  // A step from `before` to the document as it is now (joined to an action
  // in progress, if any).
  // `modifies` false: a step that does not make the block count as changed
  // (deleting an object: Cancel after it alone asks nothing).
  void PushChange(const QString& text, const TVisualEditorState& before, bool modifies = true);
  // A step that modifies lies between the clean state of the undo stack (the
  // block as read) and the current one: read, never set.
  bool Modified() const;
  void BeginChange();
  // True when the action changed something and became a step.
  bool EndChange(const QString& text);

 Q_SIGNALS:
  void CurrentChanged(int index);
  void SelectionChanged();
  // The objects, ids and card count were put back by an undo step or a redo.
  void StateRestored();
  // Every step, done, undone or redone, says which objects it changed (by
  // id: added, removed, moved in the list, or any field written): the
  // objects list, the properties panel and the picture follow this.
  void ObjectsChanged(const QList<quint32>& ids);

 private:
  bool SameState(const TVisualEditorState& a, const TVisualEditorState& b) const;
  // The ids of the objects that differ between the two states.
  static QList<quint32> ChangedIds(const TVisualEditorState& a, const TVisualEditorState& b);

  TVisualBlock block_;
  QList<quint32> ids_;
  quint32 nextId_ = 1;
  int cardCount_ = 1;
  const TVisualContext* context_ = nullptr;
  bool restoring_ = false;
  TVisualObjectModel* model_ = nullptr;
  QItemSelectionModel* selection_ = nullptr;
  QUndoStack* undo_ = nullptr;
  QList<quint32> order_;  // ids in the order they were selected
  int changeDepth_ = 0;
  TVisualEditorState changeBefore_;
};
