#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QStringList>
#include <functional>
#include <memory>

#include "deck/u_VisualBlock.h"
#include "foundation/u_BuildGuard.h"
#include "visual/u_VisualDocument.h"
#include "visual/u_VisualRender.h"

class QAction;
enum class TTextStyleField;
class QCheckBox;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSlider;
class QTabWidget;
class QToolButton;
class QUndoStack;
class QVBoxLayout;
class TDeck;
class TEngine;
class TfrmVisual;
class TVisualProperties;

// One user action as one undo step for the time it lives (TfrmVisual::BeginChange).
class TVisualChange {
 public:
  TVisualChange(TfrmVisual& window, QString text);
  ~TVisualChange();
  TVisualChange(const TVisualChange&) = delete;
  TVisualChange& operator=(const TVisualChange&) = delete;

 private:
  TfrmVisual& window_;
  QString text_;
};

// The visual editor: one VISUAL block of a deck edited on a picture of a
// card. Every object is drawn by the engine's own handler into a layer of a
// graphics scene, stacked in list order over the card area, under the grid,
// the rulers and the frame markers. The caller sets the window up, shows it
// modally, reads Confirmed() and GetVisualLines() and frees it.
//
// Objects are reached by their list position (the command list's order); an
// object keeps an id of its own through moves and undo. Block() is read-only:
// fields are written through the document's operations (Document()), adding,
// removing and reordering through the methods here so that layers, list and
// ids stay together. Every user
// action is one step on the undo stack (TVisualChange): the state before
// and after it, put in place by the step's redo() and undo().
class TfrmVisual : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmVisual(QWidget* parent = nullptr);
  ~TfrmVisual() override;

  // ---- Set-up by the caller, in this order ----
  // The deck and engine the objects are drawn with (not owned).
  void SetDeck(TDeck* deck, TEngine* engine);
  void SetCardWidth(double cm);
  void SetCardHeight(double cm);
  void SetCardPixelWidth(int px);
  void SetCardPixelHeight(int px);
  void SetCardCount(int n);
  void SetCurrentCard(int card);
  void SetupCanvas(const QStringList& labelNames, const QStringList& labelValues);
  void LoadVisualLines(const QStringList& body);
  // All of the above from a validated deck and the block's body.
  void SetupFromDeck(TDeck& deck, TEngine& engine, const QStringList& body);
  // The same for the deck's VISUAL block number `block`, its body read from
  // the deck's script; the directive wizard then previews an object in that
  // script.
  void SetupFromBlock(TDeck& deck, TEngine& engine, int block);
  // Afterwards: the confirmed flag and the block's new body.
  // The script line (1-based) an object was read from, 0 for an object the
  // editor made or when the block's place in the script is not known.
  int ScriptLineOfObject(int index) const;
  bool Confirmed() const { return confirmed_; }
  // The options of the block's opening line (after "VISUAL="): as the block
  // wrote them unless the user changed a box or a grid step.
  QString OptionsLine() const;
  QStringList GetVisualLines() const;

  // ---- State ----
  // The document: the block, its objects' ids, the selection and the undo stack.
  TVisualDocument& Document() const { return *doc_; }
  const TVisualBlock& Block() const { return doc_->Block(); }
  const TVisualContext& Context() const { return context_; }
  TDeck* Deck() const { return deck_; }
  int ObjectCount() const { return doc_->ObjectCount(); }
  quint32 ObjectId(int index) const;
  int IndexOfId(quint32 id) const;
  int CardCount() const { return doc_->CardCount(); }
  int CurrentCard() const { return currentCard_; }
  double CardWidthCm() const { return cardWidth_; }
  double CardHeightCm() const { return cardHeight_; }
  int CardPixelWidth() const { return cardPixelWidth_; }
  int CardPixelHeight() const { return cardPixelHeight_; }
  // The card area in scene pixels (Wc x Hc): the card at 100 pixels a
  // centimetre, whatever the size of the window. Every percentage refers to it.
  double CanvasWidth() const { return canvasWidth_; }
  double CanvasHeight() const { return canvasHeight_; }
  // Something was changed since the block was read (the document's undo
  // stack says so; deleting an object alone does not count).
  bool Modified() const;
  void SetConfirmed(bool on) { confirmed_ = on; }
  // The text of an object's list item.
  QString ItemCaption(int index) const;

  // ---- Selection: the command list's selected items; the current one is
  // the object the handles and the panels show ----
  int SelectedIndex() const;
  // Every selected object, in list order.
  QList<int> SelectedIndexes() const;
  // Only this object selected (none for -1).
  void SelectObject(int index);
  // Adds the object to the selection (it becomes the current one) or takes it out.
  void SetSelected(int index, bool on);
  // Exactly these objects selected, the last one current.
  void SelectObjects(const QList<int>& indexes);
  // Every object shown on the card that is not locked ("Select all", Ctrl+A).
  void SelectAllObjects();
  void ClearSelection();

  // ---- Scene ----
  QGraphicsScene* Scene() const { return scene_; }
  QGraphicsView* View() const { return view_; }
  // The layer of an object; null for an object without coordinates.
  QGraphicsPixmapItem* ObjectLayer(int index) const;
  // The object whose layer that is, -1 when none.
  int IndexOfLayer(const QGraphicsItem* item) const;
  QGraphicsItem* GridLayer() const;
  QGraphicsItem* RulerLayer(bool horizontal) const;
  void DrawGrid(int wc, int hc, double stepsX, double stepsY);
  // `length` is the card's length in ruler units, each worth `numberStep`
  // in the numbers written beside the unit ticks.
  void DrawRuler(int thickness, bool horizontal, double length, int numberStep = 1);

  // ---- Rendering through the engine ----
  // Draws again what changed since the last call (an object's line, the
  // state objects above it, the card) and places every layer at its
  // object's rectangle and list position; the list's check marks and the
  // layers' visibility follow the card.
  void RefreshObjects();
  // Places the object's layer at its rectangle without drawing it again.
  void PlaceLayer(int index);
  // Re-reads an object from a parameter line (the directive wizard's).
  void VisualObject_Render(int index, const QString& line, bool reselect, bool rebind);
  void RerenderForCard();
  void ApplyCardVisibility();
  // True while the engine draws; actions that free or reload objects wait.
  bool Rendering() const { return rendering_ > 0; }
  // Called while a handler draws (tests).
  std::function<void()> OnRender;
  // Called with the directive wizard of "Modify object" before it is shown (tests).
  std::function<void(class TfrmWizKey&)> OnWizard;
  // Chooses the file of a new object whose directive needs one (VECTOR,
  // HTMLFILE, RTFFILE: their line is refused without it), by its keyword;
  // empty when cancelled. A file dialog when not set (the tests set it).
  std::function<QString(const QString& keyword)> ChooseToolFile;

  // ---- Objects ----
  // A new object of a tool row as its button makes it; its list position.
  // A new object of the tool at `place` ("x%,y%,w%,h%"), or at the next free
  // place of the placement cursor when empty. A tool whose directive reads a
  // file it cannot do without asks for the file first (ChooseToolFile): -1
  // when none is chosen.
  int AddToolObject(int type, const QString& place = QString());
  // The places of the objects shown on the card, in percent, that a new
  // object is not put on (backgrounds over the whole card left out).
  QList<QRectF> TakenPlaces() const;
  int AddObject(int type, const QString& range, const QString& data, const QString& rest, const QString& comment,
                const QString& inlineComment, const QString& verbatimRange, const QString& verbatimCoords,
                uint8_t direction, const QString& params, int card, int preceding, int frameIndex);
  int DuplicateObject(int index);
  // One field of a text object's style (u_VisualTextStyle.h), as one undo
  // step: the FONT line that governs only this text changes that field; a
  // text that shares its FONT line (or has none) gets a FONT line of its own
  // just above it, and the texts below keep theirs. False when nothing changed.
  bool SetTextStyle(int index, TTextStyleField field, const QString& value);
  // A text the editor added gets a FONT line with a transparent box above it
  // unless its FONT line has one; the text's new position.
  int ClearNewTextBox(int index);
  // Removes the object without asking; one undo step.
  void DeleteObject(int index);
  // Moves an object to another list position; one undo step.
  void MoveObject(int from, int to);
  void RenumberObjects();
  // Each object's CommandIndex is its list position.
  void NumberObjects();
  // Whether the object's check mark says it is shown on the current card.
  bool IsChecked(int index) const;
  // One item's caption, kind, preview and lock again from its object.
  void RenewItem(int index);
  // The frame list's items: "<NAME>" of every frame not deleted, in block order.
  void RebuildFrameList();
  static int KeywordIndex(const QString& name);
  // The line helpers of the editor (u_VisualRender.h), reached through the window.
  static QString AddLabelRangeValue(const QString& text, const QString& value) {
    return ::AddLabelRangeValue(text, value);
  }
  static QString LabelRangeArgument(const QString& text) { return ::LabelRangeArgument(text); }
  static QString ReplaceLabelRange(const QString& text, const QString& range) {
    return ::ReplaceLabelRange(text, range);
  }
  static bool IsLabelCountRange(const QString& text) { return ::IsLabelCountRange(text); }
  static QString ReplaceLabelCountRange(const QString& line, const QString& range) {
    return ::ReplaceLabelCountRange(line, range);
  }
  static bool HasLeadingDataParameter(const QString& directive) { return ::HasLeadingDataParameter(directive); }
  // Labels of the deck in a parameter text as the card's item of each.
  // Sets the object's data from a parameter: a label's value under its name, else the text.
  void BindData(TVisualObject& o, const QString& data) const;
  QString LabelsToExpressions(const QString& text) const { return ::LabelsToExpressions(text, context_.LabelNames); }
  QString RangeMask(const QString& range, int n) const { return ::RangeMask(deck_, range, n); }
  void AddCards(int n);
  void DeleteLastCard();

  // ---- Undo ----
  QUndoStack* UndoStack() const { return doc_->UndoStack(); }
  TVisualEditorState CaptureState() const;
  // Records a structural change already made: `before` is the state before it.
  void PushChange(const QString& text, const TVisualEditorState& before, bool modifies = true);
  // An action of the user as one undo step: BeginChange before it changes
  // anything, EndChange after it. Actions inside an action join it; the step
  // is recorded only when the objects, their places or the cards changed.
  void BeginChange();
  void EndChange(const QString& text);
  void Undo();
  void Redo();

  // ---- Grid, snapping, options ----
  double GridStepX() const;
  double GridStepY() const;
  void SetGridStepX(double steps);
  void SetGridStepY(double steps);
  QCheckBox* SnapPositionBox() const { return cboSnapPosi_; }
  QCheckBox* SnapPositionAllBox() const { return cboSnapPosiAll_; }
  QCheckBox* SnapSizeBox() const { return cboSnapSize_; }
  QCheckBox* SnapSizeAllBox() const { return cboSnapSizeAll_; }
  // "Snap grid" and "Size grid" set from an object's own flags: what the
  // boxes show changes, and nothing else (no object, no block option).
  void ShowSnapFlags(bool snap, bool size);
  // The heading of the left snap boxes: a selected object's flags or new objects'.
  void ShowSnapScope(bool object);
  QLabel* SnapScopeLabel() const { return labSnapScope_; }
  bool ShowingSnapFlags() const { return showingSnapFlags_; }
  // True when the two left boxes are the block's options (no object
  // selected, the objects tab in front): a tick there changes the options
  // line and what new objects get.
  bool SnapBoxesShowOptions() const;
  bool RealTimeUpdate() const;
  void SaveSettings(bool confirm);
  // The boxes and grid steps set from a block's options ("GPS, 10, 10"),
  // handed over as they are; the stored settings fill only what they leave
  // out and are not written.
  void ShowBlockOptions(const QString& options);
  // The zoom of the slider: 1 shows the card at 100 screen pixels a
  // centimetre, or as large as the view held when the editor opened.
  double Zoom() const;
  void SetZoom(double scale);
  // Screen pixels a scene pixel, the zoom included.
  double ViewScale() const;

  // ---- Actions and panels ----
  // An action of the editor by its name ("actUndo"); null when unknown.
  QAction* Action(const QString& name) const;
  QList<QAction*> Actions() const { return actions_; }
  void LoadEditorShortcuts();
  void SaveEditorShortcuts();
  // The objects list: a view of the document's model and selection.
  QListView* CommandList() const { return clbCommands_; }
  QListWidget* FrameList() const { return clbFrames_; }
  QTabWidget* Pages() const { return pages_; }
  // Room below the command list for the object's panels.
  QVBoxLayout* CommandPanelLayout() const { return commandPanel_; }
  // The four nudge buttons (up, right, down, left) and "Toggle 50%".
  QList<QPushButton*> NudgeButtons() const { return nudgeButtons_; }
  TVisualProperties* Properties() const { return properties_; }

  // Action handlers.
  void actConfirmExecute();
  void actCancelExecute();
  // Esc and Cancel: asks "Are you sure?" when something was changed.
  void reject() override;
  void actObjectDelExecute();
  // Zoom so that the whole card, or the selected objects, fill the view.
  void ZoomToFit();
  void ZoomToSelection();
  void actObjectDupExecute();
  void actGroupDupExecute();
  void actObjectModExecute();
  void actObjectTransExecute();
  void actCardAddExecute();
  void actCardDelExecute();
  // "Modify object": the directive wizard on the object, its edits drawn live.
  void ModifyObject(int index);
  // The object's parameters as the directive wizard edits them (no keyword,
  // no inline comment, coordinates written out), split into fields as
  // written, quotes kept.
  QStringList ParameterFields(int index) const;
  // One field of the object's line set to a typed value (quoted as the field
  // was) and the object read again from the line: only that parameter of the
  // line changes. One undo step; false when nothing changed.
  bool SetObjectParameter(int index, int field, const QString& value);
  void MoveSelected(int code);  // 0 first, 1 -10, 2 -1, 3 +1, 4 +10, 5 last
  void GoToCard(int card);

 Q_SIGNALS:
  void SelectionChanged(int index);
  // Objects were added to or taken out of the selection.
  void SelectedObjectsChanged();
  void ObjectsChanged();
  void CardChanged(int card);
  // A tool of the palette was clicked; the editing part adds its object at
  // once or lets the user draw it on the card.
  void ToolChosen(int type);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The picture of one object on the card area.
  struct TLayer {
    QGraphicsPixmapItem* Item = nullptr;
    QString Key;  // what it was drawn from; drawn again when it differs
    int DrawMode = 0;
    bool Half = false;  // "Toggle 50%"
  };
  static constexpr int kPanelWidth = 200;
  void BuildWindow();
  void CreateActions();
  void CreateToolButtons();
  // The picture and the panels after the document was put back by undo or redo.
  void StateRestored();
  void RenderLayer(int index);
  QString LayerKey(int index) const;
  void UpdateCardNavigation();
  void UpdateActions();
  void FinishRendering();
  void ApplyFromRender(TVisualObject& o, const TVisualPicture& picture, const QString& params);
  // The deck's script with the block cut after the objects above `index`, so
  // that the object's line (at `lineIndex`) is drawn as a build draws it;
  // empty when the editor was not opened on a block of a script.
  QStringList PreviewScript(int index, int& lineIndex) const;

  TDeck* deck_ = nullptr;
  TEngine* engine_ = nullptr;
  // The editor draws its objects through the engine on the deck, in the
  // state it gave them (one card at its own size): no build may run on
  // them meanwhile (the window's cards built ahead would draw in that state
  // and leave theirs for the next objects). It holds the build guard while
  // it has a deck; the directive wizard's preview, on a deck of its own,
  // still draws (it waits for the user).
  std::unique_ptr<TBuildGuard> buildGuard_;
  std::unique_ptr<TBuildGuard::TUserWait> userWait_;
  std::unique_ptr<TVisualRenderer> renderer_;
  TVisualDocument* doc_ = nullptr;
  QHash<quint32, TLayer*> layers_;
  TVisualContext context_;
  TPlacementCursor cursor_;
  double cardWidth_ = 6;
  double cardHeight_ = 9;
  int cardPixelWidth_ = 600;
  int cardPixelHeight_ = 900;
  int currentCard_ = 1;
  // The grid and the rulers are drawn in screen pixels at zoom 1 (Decor...)
  // and scaled onto the scene, so that their lines and numbers keep their
  // size whatever the deck's DPI.
  int DecorWidth() const;
  int DecorHeight() const;
  double baseScale_ = 1;  // screen pixels a scene pixel at zoom 1
  double canvasWidth_ = 600;
  double canvasHeight_ = 900;
  bool canvasReady_ = false;
  bool confirmed_ = false;
  bool closingByAction_ = false;
  bool closePending_ = false;
  int rendering_ = 0;
  QString lastHtmlName_;
  QStringList labelValues_;
  int blockNumber_ = -1;  // the deck's block being edited, -1 when not known
  QString BoxOptions() const;
  // A FONT object of these fields made at list position `at`; its position.
  int InsertFontObject(int at, const QString& fields);
  QString optionsRead_;   // the block's options as written
  QString optionsShown_;  // what the boxes and steps showed when it opened
  // The block's "Snap grid" and "Size grid" options: the boxes as the user
  // last set them, whatever an object's flags show in them since.
  bool snapOption_ = false;
  bool sizeOption_ = false;
  bool showingSnapFlags_ = false;
  QHash<quint32, int> scriptLines_;  // object id: the script line it was read from

  QGraphicsScene* scene_ = nullptr;
  QGraphicsView* view_ = nullptr;
  QGraphicsPixmapItem* cardArea_ = nullptr;
  QGraphicsPixmapItem* grid_ = nullptr;
  QGraphicsPixmapItem* hRuler_ = nullptr;
  QGraphicsPixmapItem* vRuler_ = nullptr;
  QList<QAction*> actions_;
  QScrollArea* scbTools_ = nullptr;
  QList<QToolButton*> toolButtons_;
  QCheckBox* cboHRuler_ = nullptr;
  QCheckBox* cboVRuler_ = nullptr;
  QCheckBox* cboShowGrid_ = nullptr;
  QLineEdit* edtStepHGrid_ = nullptr;
  QLineEdit* edtStepVGrid_ = nullptr;
  QCheckBox* cboSnapPosi_ = nullptr;
  QCheckBox* cboSnapPosiAll_ = nullptr;
  QCheckBox* cboSnapSize_ = nullptr;
  QCheckBox* cboSnapSizeAll_ = nullptr;
  QLabel* labSnapScope_ = nullptr;  // what the two left snap boxes show
  QCheckBox* cboVisualUpdate_ = nullptr;
  QSlider* trbZoom_ = nullptr;
  QToolButton* btnZoomFit_ = nullptr;
  QToolButton* btnZoomSel_ = nullptr;
  QList<QPushButton*> nudgeButtons_;
  QList<QPushButton*> navButtons_;
  QLabel* labCard_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QListView* clbCommands_ = nullptr;
  QListWidget* clbFrames_ = nullptr;
  QVBoxLayout* commandPanel_ = nullptr;
  TVisualProperties* properties_ = nullptr;
};
