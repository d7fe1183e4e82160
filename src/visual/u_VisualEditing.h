#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <functional>
#include <memory>

#include "visual/u_VisualEdit.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGraphicsLineItem;
class QGraphicsRectItem;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;
class TfrmVisual;
class QAction;
class TVisualAddTool;
class TVisualAlignBar;
class TVisualSelectTool;
class TVisualTextTool;
class TVisualTool;

// The mouse and panel editing of the visual editor's objects: selection
// frame, dragging and sizing with the grid, nudges, alignment and group
// buttons, the binding panels (data label, range label, frame), the frames
// tab with its markers, locking and "Object properties". It lives with the
// editor window and works on its block through the arithmetic of
// u_VisualEdit.
class TVisualEditing : public QObject {
  Q_OBJECT
 public:
  explicit TVisualEditing(TfrmVisual& window);
  ~TVisualEditing() override;

  // Runs a modal dialog (the caller's host in the program, a hook in tests).
  std::function<int(QDialog&)> RunModal;
  // Asks for a text (the frame's new name); empty when cancelled.
  std::function<QString(const QString& title, const QString& prompt, const QString& text)> AskText;

  // The objects an edit carries along, as the window holds them now; an
  // undo step must be open (the scene's objects are written).
  TVisualScene MakeScene();
  // The card's grid as an edit places by it, read without a step.
  TVisualGrid SceneGrid() const;
  TSnapChecks Checks() const;
  // The selected command object, or null: to write inside an undo step.
  TVisualObject* SelectedObject();
  // The same object to read, at any time.
  const TVisualObject* CurrentObject() const;
  int SelectedMarker() const { return selectedMarker_; }

  // The mouse on the card area, in card-area pixels.
  void MousePress(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  void MouseMove(QPointF at, Qt::KeyboardModifiers modifiers);
  void MouseRelease(QPointF at, Qt::MouseButton button);
  void MouseDoubleClick(QPointF at);

  void NudgeObjects(int direction);
  // Ctrl+G and Ctrl+Shift+G: the selection made one group (the first of One,
  // Two and Three that no other object uses; a message when none is free) or
  // taken out of its groups.
  void GroupSelection();
  void UngroupSelection();
  // The text of a text object edited where it stands on the card: Enter or a
  // click elsewhere confirms, Esc cancels. False when the object has no text.
  bool EditTextInPlace(int index);
  // Picture files dropped on the card at `at` (card-area pixels): the first
  // one dropped on an IMAGE becomes its file, the others new IMAGE objects
  // placed from there, each named relative to the deck's folder when it lies
  // there; one undo step. Returns how many files were taken.
  int DropPictures(QPointF at, const QStringList& files);
  QLineEdit* InPlaceEditor() const;
  // The guide lines shown while a drag snaps to them (card-area pixels).
  QGraphicsLineItem* GuideLine(bool vertical) const { return vertical ? guideX_ : guideY_; }
  QGraphicsRectItem* RubberBand() const { return band_; }
  void AlignObject(const QString& caption, bool extend);
  void SnapGroupToGrid(bool position);
  // Stores a snap box's state as the selected object's flag ("(snap)" or
  // "(size)" in its comment); one undo step. Without a selection, nothing.
  void StoreSnapFlag(bool size, bool on);
  // The frame marker selected on the frames tab, or null.
  TVisualObject* SelectedMarkerObject();
  void ToggleGroup(const QString& name);
  void SetGroupForAll(const QString& name);
  void NextGroup();
  void AlignGroup(TGroupAlign command);
  // The menu of the group's alignments ("A"), under its button.
  void ShowGroupAlignMenu();
  // Where the group's alignments open: the top left of the "Modify" button
  // (or of "A" without it), on the screen.
  QPoint GroupAlignMenuPlace() const;
  void LockObject(bool lock);
  void ModifyProperties();

  // Binding panels.
  void BindDataLabel(int labelIndex);
  void ClearDataLabel();
  void BindRangeLabel(int labelIndex);
  void SetLabelRangeValue(const QString& value);
  void ClearRangeLabel();
  void BindFrame(const QString& name);
  void ClearFrame();
  void ShowObjectPanels();

  // A check mark of the command list set by the user: the refusal message
  // (the mark is set back) or the object shown or hidden on the card.
  void CheckCommand(int index, bool on);
  // "Select all": every object shown or hidden on the current card.
  void CheckAllObjects(bool on);
  // "Label" and "Frame" of the binding panels: the label picker.
  void PickDataLabel();
  void PickFrame();

  // Frames tab.
  void AddFrame();
  void RenameFrame();
  void DeleteFrame();
  void ChooseFrameGroup(const QString& group);

  QWidget* ObjectPanel() const { return objectPanel_; }
  QComboBox* DataLabelChooser() const { return cboLabNam_; }
  QComboBox* RangeLabelChooser() const { return cboLabRng_; }
  QLineEdit* RangeValueEdit() const { return edtLabRng_; }
  QComboBox* FrameChooser() const { return cboFrame_; }
  QComboBox* FrameGroupChooser() const { return cboGroups_; }
  QCheckBox* ChangeFramesBox() const { return chkChangeFrames_; }
  QCheckBox* SelectAllBox() const { return chkAll_; }
  QPushButton* Button(const QString& caption) const;
  QGraphicsRectItem* SelectionFrame() const { return frame_; }
  QMenu* GroupAlignMenu() const { return popAlign_; }
  // A tool of the palette chosen: with "Draw new objects" on, the Add tool
  // waits for the object to be drawn on the card; otherwise it is added at
  // the next free place at once.
  void ChooseTool(int type);
  QAction* DrawNewAction() const { return drawNew_; }
  // The tool the mouse works with on the card.
  TVisualTool* ActiveTool() const { return tool_; }
  TVisualAddTool* AddTool() const { return addTool_.get(); }
  // The align bar above the card.
  TVisualAlignBar* AlignBar() const { return alignBar_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A mouse event of the objects list on an item's eye: taken whole, so that
  // the eye never changes the selection. True when it was the eye's.
  bool EyeEvent(QEvent* event);

 private:
  friend class TVisualTool;
  friend class TVisualSelectTool;
  friend class TVisualTextTool;
  friend class TVisualAlignBar;
  friend class TVisualAddTool;
  // The select tool of the tab in front takes the mouse again.
  void UseSelectTool();
  // "Draw new objects" above the palette, the legend of the objects list and
  // the align bar above the card.
  void BuildCardTools();
  bool Alive() const;
  void BuildPanels();
  void ConnectActions();
  void SelectionChanged(int index);
  void PlaceAll();
  void UpdateSelectionFrame();
  // Half the side of a handle of the selection frame, in scene pixels.
  double HandleSize() const;
  void RefreshMarkers();
  void RerenderSelected();
  int IndexOf(const TVisualObject* object) const;
  bool HasLayer(int index) const;
  // The selected objects that have a layer, the current one first.
  QList<TVisualObject*> SelectedWithLayers();
  void HideGuides();
  TVisualTextTool& Text() const { return *text_; }

  TfrmVisual& w_;
  QWidget* objectPanel_ = nullptr;
  QWidget* dataRow_ = nullptr;
  QWidget* rangeRow_ = nullptr;
  QWidget* frameRow_ = nullptr;
  QPushButton* btnLabNam_ = nullptr;
  QComboBox* cboLabNam_ = nullptr;
  QComboBox* cboLabRng_ = nullptr;
  QLineEdit* edtLabRng_ = nullptr;
  QComboBox* cboFrame_ = nullptr;
  QComboBox* cboGroups_ = nullptr;
  QCheckBox* chkChangeFrames_ = nullptr;
  QCheckBox* chkAll_ = nullptr;
  QMenu* popAlign_ = nullptr;
  QList<QPushButton*> buttons_;
  QGraphicsRectItem* frame_ = nullptr;
  QList<QGraphicsRectItem*> outlines_;  // the other selected objects
  QGraphicsRectItem* band_ = nullptr;
  QGraphicsLineItem* guideX_ = nullptr;
  QGraphicsLineItem* guideY_ = nullptr;
  // The tools of the card picture; the tab in front chooses the active one.
  std::unique_ptr<TVisualSelectTool> objectsTool_;
  std::unique_ptr<TVisualSelectTool> framesTool_;
  TVisualTool* tool_ = nullptr;
  TVisualTextTool* text_ = nullptr;
  TVisualAlignBar* alignBar_ = nullptr;
  std::unique_ptr<TVisualAddTool> addTool_;
  QAction* drawNew_ = nullptr;
  // Frame markers: one object per frame of the block, drawn as a rectangle.
  QList<TVisualObject> markers_;
  QList<QGraphicsRectItem*> markerItems_;
  int selectedMarker_ = -1;
  bool loadingPanels_ = false;
};
