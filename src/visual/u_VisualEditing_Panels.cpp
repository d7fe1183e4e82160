// The editing part's binding panels (data label, range label, frame) and
// the frames tab with its markers.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPen>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmLabel.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_VisualObjectList.h"
#include "visual/u_VisualTools.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmVisualData.h"

namespace {

// The scene paints higher Z values later, so a marker lies over any overlapping sibling item whose
// Z is below this.
constexpr double kFrameMarkerZ = 70000;

}  // namespace

// ---- Binding panels ----

void TVisualEditing::ShowObjectPanels() {
  const TVisualObject* o = CurrentObject();
  // While this flag is set, SetLabelRangeValue returns at once, so filling the range field here is
  // not taken for typing by the user.
  loadingPanels_ = true;
  const TVisualContext& c = w_.Context();
  for (QComboBox* box : {cboLabNam_, cboLabRng_}) {
    if (box->count() != c.LabelNames.size()) {
      box->clear();
      box->addItems(c.LabelNames);
    }
  }
  // The combo lists the frames that are not deleted, so its rows can differ from indices into
  // Frames.
  QStringList frames;
  for (const TVisualFrame& f : w_.Block().Frames)
    if (!f.Deleted) frames.append(f.Name);
  QStringList items;
  for (int k = 0; k < cboFrame_->count(); ++k) items.append(cboFrame_->itemText(k));
  // Refilling loses the current choice, so the list is rebuilt just when the names or their order
  // differ.
  if (items != frames) {
    cboFrame_->clear();
    cboFrame_->addItems(frames);
  }
  // With no current object all three conditions are false and every binding row is hidden.
  const bool data = o && !ToolDataCaption(o->Type).isEmpty();
  const bool range = o && ToolHasRange(o->Type);
  const bool coords = o && ToolHasCoords(o->Type);
  dataRow_->setVisible(data);
  rangeRow_->setVisible(range);
  frameRow_->setVisible(coords);
  if (data) {
    btnLabNam_->setText(ToolDataCaption(o->Type));
    // An object without a known label gives -1 here, which leaves the combo without a choice.
    cboLabNam_->setCurrentIndex(int(c.LabelNames.indexOf(o->DataLabel)));
  }
  if (range) {
    cboLabRng_->setCurrentIndex(int(c.LabelNames.indexOf(o->RangeLabel)));
    SetEditTextSilently(edtLabRng_, o->LabelRangeValue);
  }
  if (coords) {
    const QList<TVisualFrame>& f = w_.Block().Frames;
    // FrameIndex counts deleted frames too, so the row is found through the name. With A, B
    // (deleted) and C, FrameIndex 2 gives "C", which is row 1 of the combo; a deleted or
    // out-of-range frame gives -1.
    cboFrame_->setCurrentIndex(
        o->FrameIndex >= 0 && o->FrameIndex < f.size() ? int(frames.indexOf(f[o->FrameIndex].Name)) : -1);
  }
  loadingPanels_ = false;
}

void TVisualEditing::BindDataLabel(int labelIndex) {
  const TVisualContext& c = w_.Context();
  // A combo without a choice reports -1, which stops here together with indices past the label
  // list.
  if (!CurrentObject() || labelIndex < 0 || labelIndex >= c.LabelNames.size()) return;
  // PickDataLabel passes an index the combo does not show yet, so the combo is brought in line
  // here.
  cboLabNam_->setCurrentIndex(labelIndex);
  // The change object lives to the end of the method, so the binding and any added cards both fall
  // within it.
  const TVisualChange change(w_, QStringLiteral("Bind data"));
  // The leading :: picks the free function; without it the name would find this method itself. A
  // positive result is the number of cards handed to AddCards.
  const int more =
      ::BindDataLabel(*SelectedObject(), c.LabelNames[labelIndex], c.LabelValues.value(labelIndex), w_.CardCount());
  if (more > 0) w_.AddCards(more);
}

void TVisualEditing::ClearDataLabel() {
  if (!CurrentObject()) return;
  cboLabNam_->setCurrentIndex(-1);
  const TVisualChange change(w_, QStringLiteral("Unbind data"));
  ::ClearDataLabel(*SelectedObject());
}

void TVisualEditing::BindRangeLabel(int labelIndex) {
  const TVisualContext& c = w_.Context();
  if (!CurrentObject() || labelIndex < 0 || labelIndex >= c.LabelNames.size()) return;
  cboLabRng_->setCurrentIndex(labelIndex);
  const TVisualChange change(w_, QStringLiteral("Bind range"));
  ::BindRangeLabel(*SelectedObject(), c.LabelNames[labelIndex], c.LabelValues.value(labelIndex));
}

void TVisualEditing::SetLabelRangeValue(const QString& value) {
  // ShowObjectPanels also writes to the range field; the flag keeps that from turning into an
  // edit.
  if (!CurrentObject() || loadingPanels_) return;
  const TVisualChange change(w_, QStringLiteral("Range value"));
  SelectedObject()->LabelRangeValue = value;
  const int caret = edtLabRng_->cursorPosition();
  // Typing goes on where it was.
  if (w_.isVisible()) {
    // The focus is taken just while the window shows, and the caret is put back after it because
    // taking the focus may move it.
    edtLabRng_->setFocus();
    edtLabRng_->setCursorPosition(caret);
  }
}

void TVisualEditing::ClearRangeLabel() {
  if (!CurrentObject()) return;
  cboLabRng_->setCurrentIndex(-1);
  SetEditTextSilently(edtLabRng_, QString());
  const TVisualChange change(w_, QStringLiteral("Unbind range"));
  ::ClearRangeLabel(*SelectedObject());
}

void TVisualEditing::BindFrame(const QString& name) {
  // The index is read before ClearSelection below, since it is needed afterwards to select the
  // same object again.
  const int i = w_.SelectedIndex();
  if (!CurrentObject() || !ToolHasCoords(CurrentObject()->Type)) return;
  const TVisualChange change(w_, QStringLiteral("Bind frame"));
  TVisualObject* o = SelectedObject();
  TVisualScene scene = MakeScene();
  // When the binding fails the method leaves here and the selection stays as it was.
  if (!::BindFrame(scene.Grid, w_.CardPixelWidth(), w_.CardPixelHeight(), *scene.Frames, *o, name)) return;
  w_.ClearSelection();
  w_.SelectObject(i);
}

void TVisualEditing::ClearFrame() {
  if (!CurrentObject()) return;
  cboFrame_->setCurrentIndex(-1);
  const TVisualChange change(w_, QStringLiteral("Unbind frame"));
  // -1 stands for no frame, as ShowObjectPanels reads it. This edit touches nothing else, so the
  // object's own coordinates stay.
  w_.Document().EditObject(w_.SelectedIndex(), [](TVisualObject& o) { o.FrameIndex = -1; });
}

void TVisualEditing::CheckCommand(int index, bool on) {
  if (index < 0 || index >= w_.ObjectCount()) return;
  const TVisualChange change(w_, QStringLiteral("Show on card"));
  QString refusal;
  // The lambda stores the refusal in the local string, so the message can be shown once the edit
  // is over.
  w_.Document().EditObject(index, [&](TVisualObject& o) { refusal = ::CheckCommand(o, w_.CurrentCard(), on); });
  const TVisualObject& o = w_.Block().Objects[index];
  if (!ToolHasRange(o.Type) || !refusal.isEmpty()) {
    // The mark goes back to what the object says.
    w_.RenewItem(index);
    if (!refusal.isEmpty()) UiHost().ShowMessage(refusal);
    return;
  }
  // An object hidden with the eye stays hidden in the editor whatever its range says.
  const bool shown = on && !w_.Document().HiddenInEditor(index);
  if (QGraphicsItem* layer = w_.ObjectLayer(index)) {
    layer->setVisible(shown);
    layer->setAcceptedMouseButtons(shown && !o.Locked ? Qt::AllButtons : Qt::NoButton);
  }
  // Ticking a locked or eye-hidden object falls through both branches: its range changes but the
  // selection stays. Unticking clears the selection, whichever object was selected.
  if (shown && !o.Locked)
    w_.SelectObject(index);
  else if (!on)
    w_.ClearSelection();
  UpdateSelectionFrame();
}

void TVisualEditing::CheckAllObjects(bool on) {
  const TVisualChange change(w_, QStringLiteral("Show on card"));
  w_.Document().EditObjects([&](QList<TVisualObject>& objects) {
    // Each object is set directly for the current card, without the refusal that CheckCommand can
    // get for a single one.
    for (TVisualObject& o : objects) o.SetCardVisible(w_.CurrentCard(), on);
  });
  for (int i = 0; i < w_.ObjectCount(); ++i) {
    const TVisualObject& o = w_.Block().Objects[i];
    if (QGraphicsItem* layer = w_.ObjectLayer(i)) {
      layer->setVisible(on);
      layer->setAcceptedMouseButtons(on && !o.Locked ? Qt::AllButtons : Qt::NoButton);
    }
  }
  chkAll_->setChecked(on);
  // The tip names what the next click does, hence the wording opposite to the present state.
  chkAll_->setToolTip(on ? QStringLiteral("Deselect all") : QStringLiteral("Select all"));
  if (!on) w_.ClearSelection();
  UpdateSelectionFrame();
}

void TVisualEditing::PickDataLabel() {
  const TVisualContext& c = w_.Context();
  if (!CurrentObject()) return;
  TfrmLabel dialog(&w_);
  // The dialog gets the same callable that runs it below, so both go through one way of showing
  // modal windows.
  dialog.RunModal = RunModal;
  dialog.Fill(c.LabelNames, c.LabelValues, false, true);
  if (cboLabNam_->currentIndex() >= 0) dialog.SelectByName(cboLabNam_->currentText());
  RunModal(dialog);
  const QString chosen = dialog.ChosenText();
  const int at = int(c.LabelNames.indexOf(chosen));
  // A text that is not a label name gives -1 and binds nothing. Choosing the label already shown
  // also stops here, so no change is opened for it.
  if (at >= 0 && at != cboLabNam_->currentIndex()) BindDataLabel(at);
}

void TVisualEditing::PickFrame() {
  TDeck* deck = w_.Deck();
  if (!deck || !CurrentObject()) return;
  TfrmLabel dialog(&w_);
  dialog.setWindowTitle(QStringLiteral("Insert frame"));
  dialog.RunModal = RunModal;
  dialog.Fill(deck->Frames.NameList(), deck->Frames.CoordList(), false, true);
  if (cboFrame_->currentIndex() >= 0)
    dialog.SelectByName(QLatin1Char('<') + cboFrame_->currentText() + QLatin1Char('>'));
  RunModal(dialog);
  // The dialog is asked for names in angle brackets while the combo holds them bare, so "<a/1>"
  // comes back as "A/1". findText matches case by default, so the block's name has to be in
  // capitals to be found.
  const QString name = StripAngleBrackets(dialog.ChosenText()).toUpper();
  const int at = cboFrame_->findText(name);
  // A frame of the deck that the block does not define only clears the choice.
  if (at != cboFrame_->currentIndex()) {
    // BindFrame does not set the combo itself, unlike BindDataLabel, so the row is chosen before
    // the call.
    cboFrame_->setCurrentIndex(at);
    if (at >= 0) BindFrame(name);
  }
}

// ---- Frames tab ----

void TVisualEditing::RefreshMarkers() {
  const QList<TVisualFrame>& frames = w_.Block().Frames;
  QListWidget* list = w_.FrameList();
  const bool framesTab = w_.Pages()->currentIndex() == 1;
  const TVisualGrid grid = SceneGrid();
  // One marker per frame, in frame order, placed on the frame; a marker
  // keeps the snap flags it had.
  QHash<int, std::pair<bool, bool>> flags;
  // The flags are keyed by the index in Frames, not by marker row, because deleted frames make the
  // two differ: with the second of three frames deleted, rows 0 and 1 hold FrameIndex 0 and 2.
  for (const TVisualObject& m : markers_) flags.insert(m.FrameIndex, {m.SnapPosition, m.SnapSize});
  QList<TVisualObject> markers;
  QStringList names;
  for (int i = 0; i < frames.size(); ++i) {
    if (frames[i].Deleted) continue;
    TVisualObject m;
    m.IsFrame = true;
    m.FrameIndex = i;
    m.Comment = frames[i].Name;
    std::tie(m.SnapPosition, m.SnapSize) = flags.value(i, {false, false});
    PlaceObjectInFrame(grid, w_.CardPixelWidth(), w_.CardPixelHeight(), m, frames[i].Coo);
    markers.append(m);
    names.append(frames[i].Name);
  }
  // Keep the check marks of markers that stay.
  QHash<QString, bool> checked;
  // Marks are kept by name, as rows shift when frames come and go. An item without a check box
  // counts as ticked.
  for (int i = 0; i < list->count(); ++i)
    checked.insert(list->item(i)->data(Qt::UserRole).toString(),
                   list->item(i)->checkState() == Qt::Checked || !(list->item(i)->flags() & Qt::ItemIsUserCheckable));
  {
    // Clearing and refilling would signal while the list already has new rows and markers_ still
    // the old ones, so the list stays silent until this block ends.
    const QSignalBlocker block(list);
    const int row = list->currentRow();
    list->clear();
    for (const QString& name : names) {
      auto* item = new QListWidgetItem(name, list);
      item->setData(Qt::UserRole, name);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      // A name not seen before starts ticked; that holds for a new frame and for a renamed one.
      item->setCheckState(checked.value(name, true) ? Qt::Checked : Qt::Unchecked);
    }
    // A row past the new end becomes no selection: row 2 of three, after one frame is gone, gives
    // -1.
    list->setCurrentRow(row < list->count() ? row : -1);
  }
  // The rectangles are reused and just their number is adjusted; deleting one also takes it out of
  // the scene. From here on list rows, markers_ and markerItems_ match index by index, which the
  // loop below relies on.
  markers_ = markers;
  while (markerItems_.size() > markers_.size()) delete markerItems_.takeLast();
  while (markerItems_.size() < markers_.size()) {
    auto* item = new QGraphicsRectItem;
    QPen pen(QColor(0, 160, 0));
    pen.setWidth(2);
    // A cosmetic pen keeps its width of 2 at any zoom of the view.
    pen.setCosmetic(true);
    item->setPen(pen);
    item->setBrush(QColor(0, 200, 0, 40));
    item->setZValue(kFrameMarkerZ);
    // Clicks pass through the rectangle to what lies under it.
    item->setAcceptedMouseButtons(Qt::NoButton);
    w_.Scene()->addItem(item);
    markerItems_.append(item);
  }
  for (int i = 0; i < markers_.size(); ++i) {
    const TVisualObject& m = markers_[i];
    markerItems_[i]->setRect(m.Left, m.Top, m.Width(), m.Height());
    markerItems_[i]->setVisible(framesTab && list->item(i)->checkState() == Qt::Checked);
  }
  // On the frames tab the objects show without taking the mouse.
  for (int i = 0; i < w_.ObjectCount(); ++i) {
    if (QGraphicsItem* layer = w_.ObjectLayer(i)) {
      const bool shown = i < w_.ObjectCount() && w_.IsChecked(i);
      layer->setAcceptedMouseButtons(!framesTab && shown && !w_.Block().Objects[i].Locked ? Qt::AllButtons
                                                                                          : Qt::NoButton);
    }
  }
  if (cboGroups_) {
    const QString current = cboGroups_->currentText();
    // ChooseFrameGroup calls this method, so a signal sent while refilling could lead back here.
    // The former group is chosen again by its text, or none if it is gone.
    const QSignalBlocker block(cboGroups_);
    cboGroups_->clear();
    cboGroups_->addItems(FrameGroups(frames));
    cboGroups_->setCurrentIndex(cboGroups_->findText(current));
  }
}

void TVisualEditing::AddFrame() {
  const TVisualChange change(w_, QStringLiteral("Add frame"));
  w_.Document().EditFrames([](QList<TVisualFrame>& frames) {
    TVisualFrame f;
    // The new name is made from the list before the new frame joins it.
    f.Name = NewFrameName(frames);
    f.Coo = TFrameCoo{100, 0, 0, 100};
    frames.append(f);
  });
  RefreshMarkers();
  ShowObjectPanels();
}

void TVisualEditing::RenameFrame() {
  const int row = w_.FrameList()->currentRow();
  if (row < 0 || row >= markers_.size()) return;
  const QString old = w_.Block().Frames[markers_[row].FrameIndex].Name;
  // The name is asked before the change object exists, so the dialog does not run inside the
  // change.
  const QString name = AskText(QStringLiteral("Rename frame"), QStringLiteral("Insert new name:"), old);
  const TVisualChange change(w_, QStringLiteral("Rename frame"));
  w_.Document().EditFrames([&](QList<TVisualFrame>& frames) { ::RenameFrame(frames, old, name); });
  RefreshMarkers();
  ShowObjectPanels();
}

void TVisualEditing::DeleteFrame() {
  const int row = w_.FrameList()->currentRow();
  if (row < 0 || row >= markers_.size()) return;
  if (UiHost().Ask(QStringLiteral("Are you sure?"), TUiButtons::YesNo) != TUiAnswer::Yes) return;
  const TVisualChange change(w_, QStringLiteral("Delete frame"));
  // Objects on the frame keep its place as coordinates; the frame leaves the block.
  w_.Document().DeleteFrame(markers_[row].FrameIndex);
  selectedMarker_ = -1;
  // RefreshMarkers keeps the current row, which after the deletion would point at the following
  // frame, so the row is cleared first.
  w_.FrameList()->setCurrentRow(-1);
  RefreshMarkers();
  ShowObjectPanels();
  UpdateSelectionFrame();
}

void TVisualEditing::ChooseFrameGroup(const QString& group) {
  if (group.isEmpty()) return;
  QListWidget* list = w_.FrameList();
  // The slash keeps similar groups apart: "icons" gives "ICONS/", which ticks "ICONS/1" but not
  // "ICONS2/1".
  const QString prefix = group.toUpper() + QLatin1Char('/');
  {
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(list->item(i)->text().startsWith(prefix) ? Qt::Checked : Qt::Unchecked);
  }
  if (chkChangeFrames_ && chkChangeFrames_->isChecked()) {
    const TVisualChange change(w_, QStringLiteral("Change frames"));
    TVisualScene scene = MakeScene();
    // The objects are redrawn just when the result is not empty.
    if (!ChangeFramesToGroup(scene, w_.CardPixelWidth(), w_.CardPixelHeight(), group).isEmpty()) {
      w_.RefreshObjects();
    }
  }
  // The ticks above were set with signals blocked, so this call is what carries them over to the
  // marker rectangles.
  RefreshMarkers();
  PlaceAll();
}
