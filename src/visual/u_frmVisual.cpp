/*
 * Builds and runs the modal window in which the objects of a VISUAL block are edited on a view of
 * the card. The widgets are wired to one document, doc_, whose model and selection the command
 * list shares; its signals come back to refresh the snap boxes and the actions. The constructor's
 * order matters, since each step uses what the one before it made. Options are read from the
 * settings as the widgets are created and mostly written back only on a confirmed exit. Confirm,
 * Cancel, Esc and the window's close button all meet in closingByAction_, which tells a close
 * already decided from one that still needs a question.
 */
#include "u_frmVisual.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTextStream>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_VisualTags.h"
#include "foundation/u_Function_Vocabulary.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_Math.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TStringListD.h"
#include "ui/u_FormPlacement.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_VisualObjectList.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualShortcuts.h"

namespace {

const QString kSection = QStringLiteral("form_vis");
// Stacking values in the scene. The card area lies at 0, and an item stays beneath rulers and grid
// only while its own value is below 65533.
constexpr double kGridZ = 65535;
constexpr double kRulerZ = 65533;

// The label's item for the card; the value unchanged when it is no sequence.
bool RangeLabelShows(TDeck* deck, const TVisualObject& o, int card, int n) {
  // An object without a value for its range label is compared with "1".
  const QString v = o.LabelRangeValue.isEmpty() ? QStringLiteral("1") : o.LabelRangeValue;
  const QString item = PickSequenceItem(RangeText(1, n), o.RangeLabelValue, card, false);
  // A value with an operator is completed by the item in front: item "3" and value ">2" are
  // evaluated as the condition "3>2". That takes the deck's evaluator, so without a deck the
  // object does not show. A plain value has to equal the item as text.
  if (HasComparisonOperator(v)) {
    if (!deck) return false;
    return deck->OwnLine().EvalCondition(item + v, deck->Values().Counters);
  }
  return item == v;
}

}  // namespace

TfrmVisual::TfrmVisual(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Visual editor"));
  setModal(true);
  doc_ = new TVisualDocument(this);
  doc_->SetContext(&context_);
  // The list takes its model from doc_, so the document exists before this call. CreateActions in
  // turn uses the zoom buttons, slider and snap boxes made here.
  BuildWindow();
  CreateActions();
  CreateToolButtons();
  RestoreFormPlacement(this, kSection, 1200, false, 800);
  // Works on actions_, so it has to follow CreateActions, which fills that list with the default
  // keys.
  LoadEditorShortcuts();
  // Selecting, moving, sizing, groups, bindings and frames.
  new TVisualEditing(*this);
  // The properties panel stands beside the card, before the lists.
  properties_ = new TVisualProperties(*this);
  // The layout holds the left panel at 0, the card view at 1 and the right panel at 2; inserting
  // at 2 moves the right panel along.
  if (auto* root = qobject_cast<QHBoxLayout*>(layout())) root->insertWidget(2, properties_);
}

bool TfrmVisual::Modified() const {
  return doc_->Modified();
}

TfrmVisual::~TfrmVisual() {
  SaveFormPlacement(this, kSection);
  // Saved whichever way the window was closed, unlike the options in SaveSettings.
  WriteSettingBool(kSection, QStringLiteral("vis_update"), cboVisualUpdate_->isChecked());
  // The records go before the objects they refer to.
  doc_->UndoStack()->clear();
  // Done here because the scene is a child of the window and goes only later, in the base class
  // destructor. The list is then emptied so that it holds no dead pointers.
  qDeleteAll(layers_);
  layers_.clear();
}

// Start values are set before the handlers for toggled boxes, edited steps and the slider are
// connected, so filling the window triggers none of them. Keep that order when adding an option.
void TfrmVisual::BuildWindow() {
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);

  // Left panel: undo, tools, display and grid options, zoom, nudges, confirm.
  auto* left = new QWidget(this);
  left->setObjectName(QStringLiteral("pnlLeft"));
  left->setFixedWidth(kPanelWidth);
  auto* l = new QVBoxLayout(left);
  l->setContentsMargins(0, 0, 0, 0);
  auto* undoRow = new QHBoxLayout;
  auto* btnUndo = new QPushButton(QStringLiteral("Undo"), left);
  btnUndo->setObjectName(QStringLiteral("btnUndo"));
  auto* btnRedo = new QPushButton(QStringLiteral("Redo"), left);
  btnRedo->setObjectName(QStringLiteral("btnRedo"));
  connect(btnUndo, &QPushButton::clicked, this, &TfrmVisual::Undo);
  connect(btnRedo, &QPushButton::clicked, this, &TfrmVisual::Redo);
  undoRow->addWidget(btnUndo);
  undoRow->addWidget(btnRedo);
  l->addLayout(undoRow);
  scbTools_ = new QScrollArea(left);
  scbTools_->setObjectName(QStringLiteral("scbTools"));
  scbTools_->setWidgetResizable(true);
  scbTools_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->addWidget(scbTools_, 1);

  // Makes a box with its stored state, unticked when nothing is stored. The key has to be the one
  // SaveSettings writes, or the option is lost between sessions.
  auto box = [&](const char* caption, const char* name, const char* key) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), left);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(ReadSettingBool(kSection, QString::fromLatin1(key), false));
    return c;
  };
  cboHRuler_ = box("H Ruler", "cboHRuler", "vis_show_hruler");
  cboVRuler_ = box("V Ruler", "cboVRuler", "vis_show_vruler");
  cboShowGrid_ = box("Show grid", "cboShowGrid", "vis_show_grid");
  auto* rulers = new QHBoxLayout;
  rulers->addWidget(cboHRuler_);
  rulers->addWidget(cboVRuler_);
  l->addLayout(rulers);
  l->addWidget(cboShowGrid_);
  auto* steps = new QGridLayout;
  edtStepHGrid_ = new QLineEdit(left);
  edtStepHGrid_->setObjectName(QStringLiteral("edtStepHGrid"));
  edtStepVGrid_ = new QLineEdit(left);
  edtStepVGrid_->setObjectName(QStringLiteral("edtStepVGrid"));
  steps->addWidget(new QLabel(QStringLiteral("H steps"), left), 0, 0);
  steps->addWidget(edtStepHGrid_, 0, 1);
  steps->addWidget(new QLabel(QStringLiteral("V steps"), left), 1, 0);
  steps->addWidget(edtStepVGrid_, 1, 1);
  l->addLayout(steps);
  // Writes into the line edits made just above; without a stored value the step is 10.
  SetGridStepX(ReadSettingFloat(kSection, QStringLiteral("vis_steph_grid"), 10));
  SetGridStepY(ReadSettingFloat(kSection, QStringLiteral("vis_stepv_grid"), 10));
  cboSnapPosi_ = box("Snap grid", "cboSnapPosi", "vis_snap_posi");
  // The boxes on the right are the block-wide switches, which snap every
  // object whatever its own flags: they say so in words, not only in a hint.
  cboSnapPosiAll_ = box("Always", "cboSnapPosiAll", "vis_snap_posi_all");
  cboSnapPosiAll_->setToolTip(QStringLiteral("Always snap grid"));
  cboSnapPosiAll_->setAccessibleName(QStringLiteral("Always snap grid"));
  cboSnapSize_ = box("Size grid", "cboSnapSize", "vis_snap_size");
  cboSnapSizeAll_ = box("Always", "cboSnapSizeAll", "vis_snap_size_all");
  cboSnapSizeAll_->setToolTip(QStringLiteral("Always size grid"));
  cboSnapSizeAll_->setAccessibleName(QStringLiteral("Always size grid"));
  // The boxes change their meaning with the selection, so the block's own options are kept apart
  // in these two members, and it is these that SaveSettings stores.
  snapOption_ = cboSnapPosi_->isChecked();
  sizeOption_ = cboSnapSize_->isChecked();
  // With no object selected the boxes are the block's options, the flags
  // new objects get; with one selected they are that object's own flags,
  // and a tick there is no option of the block.
  connect(cboSnapPosi_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showingSnapFlags_ && SnapBoxesShowOptions()) snapOption_ = on;
  });
  connect(cboSnapSize_, &QCheckBox::toggled, this, [this](bool on) {
    if (!showingSnapFlags_ && SnapBoxesShowOptions()) sizeOption_ = on;
  });
  // The left boxes show the selected object's own flags while one is
  // selected, and what new objects get otherwise: their heading says which.
  labSnapScope_ = new QLabel(left);
  labSnapScope_->setObjectName(QStringLiteral("labSnapScope"));
  auto* every = new QLabel(QStringLiteral("Every object"), left);
  every->setObjectName(QStringLiteral("labSnapEvery"));
  // Starts with the heading for no selected object; the CurrentChanged handler below switches it.
  ShowSnapScope(false);
  auto* snaps = new QGridLayout;
  snaps->addWidget(labSnapScope_, 0, 0);
  snaps->addWidget(every, 0, 1);
  snaps->addWidget(cboSnapPosi_, 1, 0);
  snaps->addWidget(cboSnapPosiAll_, 1, 1);
  snaps->addWidget(cboSnapSize_, 2, 0);
  snaps->addWidget(cboSnapSizeAll_, 2, 1);
  l->addLayout(snaps);
  auto* toggle = new QPushButton(QStringLiteral("Toggle 50%"), left);
  connect(toggle, &QPushButton::clicked, this, &TfrmVisual::actObjectTransExecute);
  l->addWidget(toggle);
  auto* zoomRow = new QHBoxLayout;
  trbZoom_ = new QSlider(Qt::Horizontal, left);
  trbZoom_->setObjectName(QStringLiteral("trbZoom"));
  // The slider counts tenths of the zoom: its range 2 to 100 means 0.2 to 10, and 10 is 1:1.
  trbZoom_->setRange(2, 100);
  trbZoom_->setValue(10);
  trbZoom_->setTickPosition(QSlider::NoTicks);
  auto* oneToOne = new QPushButton(QStringLiteral("1:1"), left);
  oneToOne->setFixedWidth(40);
  zoomRow->addWidget(trbZoom_, 1);
  zoomRow->addWidget(oneToOne);
  // Zoom to fit and to the selection (their actions are made below).
  auto* fitRow = new QHBoxLayout;
  // Loops over the addresses of the members so that the new buttons land in them. They stay
  // without text or function until CreateActions gives them their default actions.
  for (QToolButton** b : {&btnZoomFit_, &btnZoomSel_}) {
    *b = new QToolButton(left);
    (*b)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitRow->addWidget(*b);
  }
  l->addLayout(zoomRow);
  l->addLayout(fitRow);
  auto* nudges = new QGridLayout;
  const char* arrows[] = {"\u2191", "\u2192", "\u2193", "\u2190"};
  // Grid row and column of each arrow, in the order up, right, down, left, which forms a cross.
  // nudgeButtons_ keeps that order, so the index tells the direction.
  const int cells[][2] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(arrows[i]), left);
    b->setFixedWidth(40);
    nudgeButtons_.append(b);
    nudges->addWidget(b, cells[i][0], cells[i][1]);
  }
  // The toggle button is appended fifth, so index 4 of this list is not an arrow.
  nudgeButtons_.append(toggle);
  l->addLayout(nudges);
  auto* confirmRow = new QHBoxLayout;
  auto* confirm = new QPushButton(QStringLiteral("Confirm"), left);
  confirm->setObjectName(QStringLiteral("btnConfirm"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), left);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(confirm, &QPushButton::clicked, this, &TfrmVisual::actConfirmExecute);
  connect(cancel, &QPushButton::clicked, this, &TfrmVisual::actCancelExecute);
  confirmRow->addWidget(confirm);
  confirmRow->addWidget(cancel);
  l->addLayout(confirmRow);
  root->addWidget(left);

  // Centre: the card area and its layers.
  scene_ = new QGraphicsScene(this);
  scene_->setBackgroundBrush(QColor(0xA0, 0xA0, 0xA0));
  view_ = new QGraphicsView(scene_, this);
  view_->setObjectName(QStringLiteral("imWork"));
  // Keeps the scene in the top left corner when it is smaller than the view, rather than centred.
  view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Wheel events reach a scroll area through its viewport, so the filter is set there and not on
  // the view itself.
  view_->viewport()->installEventFilter(this);
  root->addWidget(view_, 1);
  // The four service items exist from the start with empty pictures, which lets the display boxes
  // show or hide them before anything has been drawn.
  cardArea_ = scene_->addPixmap(QPixmap());
  cardArea_->setZValue(0);
  grid_ = scene_->addPixmap(QPixmap());
  grid_->setZValue(kGridZ);
  hRuler_ = scene_->addPixmap(QPixmap());
  hRuler_->setZValue(kRulerZ);
  vRuler_ = scene_->addPixmap(QPixmap());
  vRuler_->setZValue(kRulerZ);
  // Without this the grid and rulers, lying on top, would take the mouse presses meant for the
  // items beneath them.
  for (QGraphicsPixmapItem* service : {cardArea_, grid_, hRuler_, vRuler_})
    service->setAcceptedMouseButtons(Qt::NoButton);

  // Right panel: card navigation, cards, the command and frame lists.
  auto* right = new QWidget(this);
  right->setObjectName(QStringLiteral("pnlRight"));
  right->setFixedWidth(kPanelWidth);
  auto* r = new QVBoxLayout(right);
  r->setContentsMargins(0, 0, 0, 0);
  auto* nav = new QHBoxLayout;
  const char* navCaptions[] = {"|<", "<", ">", ">|"};
  for (const char* c : navCaptions) {
    auto* b = new QPushButton(QString::fromLatin1(c), right);
    b->setFixedWidth(40);
    navButtons_.append(b);
    nav->addWidget(b);
  }
  r->addLayout(nav);
  // The card number is read at the moment of the click and passed on without a range test: on card
  // 1 the second button asks for card 0.
  connect(navButtons_[0], &QPushButton::clicked, this, [this] { GoToCard(1); });
  connect(navButtons_[1], &QPushButton::clicked, this, [this] { GoToCard(currentCard_ - 1); });
  connect(navButtons_[2], &QPushButton::clicked, this, [this] { GoToCard(currentCard_ + 1); });
  connect(navButtons_[3], &QPushButton::clicked, this, [this] { GoToCard(CardCount()); });
  labCard_ = new QLabel(right);
  labCard_->setObjectName(QStringLiteral("labCard"));
  labCard_->setAlignment(Qt::AlignCenter);
  r->addWidget(labCard_);
  auto* cards = new QHBoxLayout;
  auto* addCard = new QPushButton(QStringLiteral("Add card"), right);
  auto* delCard = new QPushButton(QStringLiteral("Del card"), right);
  connect(addCard, &QPushButton::clicked, this, &TfrmVisual::actCardAddExecute);
  connect(delCard, &QPushButton::clicked, this, &TfrmVisual::actCardDelExecute);
  cards->addWidget(addCard);
  cards->addWidget(delCard);
  r->addLayout(cards);
  cboVisualUpdate_ = new QCheckBox(QStringLiteral("Real-time update"), right);
  cboVisualUpdate_->setObjectName(QStringLiteral("cboVisualUpdate"));
  cboVisualUpdate_->setChecked(ReadSettingBool(kSection, QStringLiteral("vis_update"), true));
  r->addWidget(cboVisualUpdate_);
  pages_ = new QTabWidget(right);
  auto* commands = new QWidget(pages_);
  auto* c = new QVBoxLayout(commands);
  c->setContentsMargins(2, 2, 2, 2);
  clbCommands_ = new QListView(commands);
  // The model has to be set before the selection model: setModel installs a selection model of its
  // own, and the shared one must belong to the same model. From then on a selection in the list is
  // the document's selection.
  clbCommands_->setModel(doc_->Model());
  clbCommands_->setSelectionModel(doc_->Selection());
  clbCommands_->setObjectName(QStringLiteral("clbCommands"));
  clbCommands_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  clbCommands_->setItemDelegate(new TVisualObjectDelegate(clbCommands_));
  clbCommands_->setIconSize(QSize(fontMetrics().height(), fontMetrics().height()));
  // Dragging only reorders the list. The filter on the viewport turns away drags from elsewhere
  // and carries out the drop itself.
  clbCommands_->setDragEnabled(true);
  clbCommands_->setAcceptDrops(true);
  clbCommands_->setDragDropMode(QAbstractItemView::DragDrop);
  clbCommands_->setDefaultDropAction(Qt::MoveAction);
  clbCommands_->viewport()->installEventFilter(this);
  clbCommands_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(clbCommands_, &QListView::customContextMenuRequested, this, [this](const QPoint& p) {
    // The row under the pointer becomes current first, since the command works on the selected
    // object. A click below the last row does nothing.
    if (const QModelIndex at = clbCommands_->indexAt(p); at.isValid()) {
      clbCommands_->setCurrentIndex(at);
      actObjectModExecute();
    }
  });
  // A negative row means that no object is current. The upper bound is tested as well before the
  // row is used as an index into the block's objects.
  connect(doc_, &TVisualDocument::CurrentChanged, this, [this](int row) {
    ShowSnapScope(row >= 0);
    // The boxes say what their heading says: the object's flags, or the
    // block's options once nothing is selected.
    if (row >= 0 && row < ObjectCount())
      ShowSnapFlags(Block().Objects[row].SnapPosition, Block().Objects[row].SnapSize);
    else if (SnapBoxesShowOptions())
      ShowSnapFlags(snapOption_, sizeOption_);
    Q_EMIT SelectionChanged(row);
    UpdateActions();
  });
  connect(doc_, &TVisualDocument::SelectionChanged, this, &TfrmVisual::SelectedObjectsChanged);
  connect(doc_, &TVisualDocument::StateRestored, this, &TfrmVisual::StateRestored);
  // Lets the model ask whether an object shows on the current card without knowing about cards.
  // currentCard_ is read on every call, so the answer follows the navigation. A range label, when
  // present, decides instead of the object's card range.
  doc_->Model()->Shown = [this](int row) {
    if (row < 0 || row >= ObjectCount()) return false;
    const TVisualObject& o = Block().Objects[row];
    return !o.RangeLabel.isEmpty() ? RangeLabelShows(deck_, o, currentCard_, CardCount())
                                   : o.IsCardVisible(currentCard_);
  };
  c->addWidget(clbCommands_, 1);
  // The list moves, then room for the object's panels.
  auto* moves = new QGridLayout;
  const char* moveCaptions[] = {"First", "-10", "-1", "+1", "+10", "Last"};
  // The index is the code MoveSelected expects, from 0 for First to 5 for Last, so captions must
  // stay in this order. They stand in two rows of three.
  for (int i = 0; i < 6; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(moveCaptions[i]), commands);
    b->setObjectName(QStringLiteral("btnMove%1").arg(i));
    connect(b, &QPushButton::clicked, this, [this, i] { MoveSelected(i); });
    moves->addWidget(b, i / 3, i % 3);
  }
  c->addLayout(moves);
  auto* objectRow = new QGridLayout;
  // Pairs captions with member functions. The connection copies the pointer, so the table may end
  // with this function.
  struct {
    const char* caption;
    void (TfrmVisual::*handler)();
  } objectButtons[] = {{"Modify", &TfrmVisual::actObjectModExecute},
                       {"Duplicate", &TfrmVisual::actObjectDupExecute},
                       {"Delete", &TfrmVisual::actObjectDelExecute},
                       {"D", &TfrmVisual::actGroupDupExecute},
                       {"SK", &TfrmVisual::SaveEditorShortcuts}};
  int k = 0;
  for (const auto& ob : objectButtons) {
    auto* b = new QPushButton(QString::fromLatin1(ob.caption), commands);
    if (QLatin1String(ob.caption) == QLatin1String("D"))
      b->setToolTip(QStringLiteral("Duplicate all the objects in the selected group"));
    connect(b, &QPushButton::clicked, this, ob.handler);
    objectRow->addWidget(b, k / 3, k % 3);
    ++k;
  }
  c->addLayout(objectRow);
  commandPanel_ = new QVBoxLayout;
  c->addLayout(commandPanel_);
  pages_->addTab(commands, QStringLiteral("Commands"));
  auto* frames = new QWidget(pages_);
  auto* f = new QVBoxLayout(frames);
  f->setContentsMargins(2, 2, 2, 2);
  clbFrames_ = new QListWidget(frames);
  clbFrames_->setObjectName(QStringLiteral("clbFrames"));
  f->addWidget(clbFrames_, 1);
  pages_->addTab(frames, QStringLiteral("Frames"));
  pages_->setCurrentIndex(0);
  r->addWidget(pages_, 1);
  root->addWidget(right);

  // Display options act at once; a change of steps redraws the grid.
  connect(cboShowGrid_, &QCheckBox::toggled, this, [this](bool on) { grid_->setVisible(on); });
  connect(cboHRuler_, &QCheckBox::toggled, this, [this](bool on) { hRuler_->setVisible(on); });
  connect(cboVRuler_, &QCheckBox::toggled, this, [this](bool on) { vRuler_->setVisible(on); });
  // The document's context gets the new steps even before the canvas exists, while the drawing
  // waits for canvasReady_. Both step fields share this handler, as either change redraws the
  // whole grid.
  auto redrawGrid = [this] {
    // Snapped coordinates are written in steps of the grid.
    context_.GridStepsX = GridStepX();
    context_.GridStepsY = GridStepY();
    if (canvasReady_) DrawGrid(DecorWidth(), DecorHeight(), GridStepX(), GridStepY());
  };
  connect(edtStepHGrid_, &QLineEdit::textChanged, this, redrawGrid);
  connect(edtStepVGrid_, &QLineEdit::textChanged, this, redrawGrid);
  edtStepHGrid_->installEventFilter(this);
  edtStepVGrid_->installEventFilter(this);
  connect(trbZoom_, &QSlider::valueChanged, this, [this](int position) { SetZoom(position / 10.0); });
  // Setting the slider is not enough: if it already stands at 10, setValue emits nothing, yet the
  // wheel may have left a zoom between two slider positions. SetZoom therefore follows explicitly.
  connect(oneToOne, &QPushButton::clicked, this, [this] {
    trbZoom_->setValue(10);
    SetZoom(1);
  });
  UpdateCardNavigation();
}

// Makes the actions from the editor's table, then finds them again by object name to connect them.
// The names used below must therefore match that table.
void TfrmVisual::CreateActions() {
  for (const TVisualAction& a : VisualEditorActions()) {
    auto* action = new QAction(a.Caption, this);
    action->setObjectName(a.Name);
    action->setShortcut(a.Shortcut);
    // The keys work while the focus is in this window or one of its children; the action has to be
    // added to the window for that.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    actions_.append(action);
  }
  auto on = [this](const char* name, void (TfrmVisual::*handler)()) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
  };
  on("actConfirm", &TfrmVisual::actConfirmExecute);
  on("actCancel", &TfrmVisual::actCancelExecute);
  on("actUndo", &TfrmVisual::Undo);
  on("actRedo", &TfrmVisual::Redo);
  on("actObjectDel", &TfrmVisual::actObjectDelExecute);
  on("actObjectMod", &TfrmVisual::actObjectModExecute);
  on("actObjectDup", &TfrmVisual::actObjectDupExecute);
  on("actGroupDup", &TfrmVisual::actGroupDupExecute);
  on("actObjectTrans", &TfrmVisual::actObjectTransExecute);
  on("actCardAdd", &TfrmVisual::actCardAddExecute);
  on("actCardDel", &TfrmVisual::actCardDelExecute);
  // Same order as the move buttons: the position in this table is the code passed to MoveSelected,
  // so actCmdMovePUp is 1 and actCmdMovePDown is 4.
  const char* moves[] = {"actCmdMoveFirst", "actCmdMovePUp",   "actCmdMoveUp",
                         "actCmdMoveDown",  "actCmdMovePDown", "actCmdMoveLast"};
  for (int i = 0; i < 6; ++i)
    connect(Action(QString::fromLatin1(moves[i])), &QAction::triggered, this, [this, i] { MoveSelected(i); });
  connect(Action(QStringLiteral("actFirst")), &QAction::triggered, this, [this] { GoToCard(1); });
  connect(Action(QStringLiteral("actPrior")), &QAction::triggered, this, [this] { GoToCard(currentCard_ - 1); });
  connect(Action(QStringLiteral("actNext")), &QAction::triggered, this, [this] { GoToCard(currentCard_ + 1); });
  connect(Action(QStringLiteral("actLast")), &QAction::triggered, this, [this] { GoToCard(CardCount()); });
  connect(Action(QStringLiteral("actViewAll")), &QAction::triggered, this, [this] {
    trbZoom_->setValue(10);
    SetZoom(1);
  });
  connect(Action(QStringLiteral("actSelectAll")), &QAction::triggered, this, &TfrmVisual::SelectAllObjects);
  connect(Action(QStringLiteral("actZoomFit")), &QAction::triggered, this, &TfrmVisual::ZoomToFit);
  connect(Action(QStringLiteral("actZoomSel")), &QAction::triggered, this, &TfrmVisual::ZoomToSelection);
  // A tool button shows the icon text of its default action, so these short words appear on the
  // buttons while the full captions stay with the actions.
  Action(QStringLiteral("actZoomFit"))->setIconText(QStringLiteral("Fit"));
  Action(QStringLiteral("actZoomSel"))->setIconText(QStringLiteral("Selection"));
  btnZoomFit_->setDefaultAction(Action(QStringLiteral("actZoomFit")));
  btnZoomSel_->setDefaultAction(Action(QStringLiteral("actZoomSel")));
  // The action toggles the box instead of the option itself, so a key press runs the same handlers
  // as a click.
  connect(Action(QStringLiteral("actSnapPosi")), &QAction::triggered, cboSnapPosi_, &QCheckBox::toggle);
  connect(Action(QStringLiteral("actSnapSize")), &QAction::triggered, cboSnapSize_, &QCheckBox::toggle);
  // The two ten-step moves carry their numbers in their captions.
  Action(QStringLiteral("actCmdMovePUp"))->setText(QStringLiteral("-") + QStringLiteral("10"));
  Action(QStringLiteral("actCmdMovePDown"))->setText(QStringLiteral("+") + QStringLiteral("10"));
}

void TfrmVisual::CreateToolButtons() {
  auto* holder = new QWidget(scbTools_);
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (const TVisualToolGroup& group : VisualToolGroups()) {
    auto* heading = new QLabel(group.Caption, holder);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);
    int n = 0;
    for (const QString& keyword : group.Keywords) {
      // Keywords with a row below 2 get no button. The counter n moves only with a button made, so
      // skipped ones leave no gap.
      const int row = VisualToolOfKeyword(keyword);
      if (row < 2) continue;
      auto* b = new QToolButton(holder);
      b->setObjectName(QStringLiteral("tool") + keyword);
      // The text must stay the bare keyword: changeEvent reads it back to choose the new icon.
      b->setText(keyword);
      b->setIcon(VisualToolIcon(keyword, palette()));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      b->setAutoRaise(true);
      b->setToolTip(keyword + QStringLiteral(": ") + VisualToolDescription(keyword));
      b->setStatusTip(b->toolTip());
      // A click on a tool leaves the keyboard focus where it was.
      b->setFocusPolicy(Qt::NoFocus);
      // The row is copied into the handler, as the loop variable is gone by then. Clicks during a
      // rendering are dropped, not queued.
      connect(b, &QToolButton::clicked, this, [this, row] {
        if (!Rendering()) Q_EMIT ToolChosen(row);
      });
      // One tool a row: the panel is too narrow for two names side by side.
      grid->addWidget(b, n, 0);
      toolButtons_.append(b);
      ++n;
    }
    column->addLayout(grid);
  }
  column->addStretch(1);
  // Handed over only after its layout is complete, as a scroll area needs the layout in place to
  // size the widget. It also takes ownership of the holder.
  scbTools_->setWidget(holder);
}

// ---------------------------------------------------------------------------
// Grid steps, settings, zoom

double TfrmVisual::GridStepX() const {
  // The text field is the only store of the step; it is parsed anew on each call.
  return GridStepFromText(edtStepHGrid_->text());
}

double TfrmVisual::GridStepY() const {
  return GridStepFromText(edtStepVGrid_->text());
}

void TfrmVisual::SetGridStepX(double steps) {
  // Changing the text also runs the handler connected in BuildWindow, so the context and the grid
  // follow without a further call.
  edtStepHGrid_->setText(FloatToStrG(steps));
}

void TfrmVisual::SetGridStepY(double steps) {
  edtStepVGrid_->setText(FloatToStrG(steps));
}

bool TfrmVisual::RealTimeUpdate() const {
  return cboVisualUpdate_->isChecked();
}

void TfrmVisual::SaveSettings(bool confirm) {
  // The answer is recorded in either case, but a refusal stops here and leaves the stored options
  // as they were.
  confirmed_ = confirm;
  if (!confirm) return;
  WriteSettingBool(kSection, QStringLiteral("vis_show_hruler"), cboHRuler_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_show_vruler"), cboVRuler_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_show_grid"), cboShowGrid_->isChecked());
  WriteSettingFloat(kSection, QStringLiteral("vis_steph_grid"), GridStepX());
  WriteSettingFloat(kSection, QStringLiteral("vis_stepv_grid"), GridStepY());
  // Takes the kept options rather than the boxes, which may be showing the flags of a selected
  // object at this moment.
  WriteSettingBool(kSection, QStringLiteral("vis_snap_posi"), snapOption_);
  WriteSettingBool(kSection, QStringLiteral("vis_snap_size"), sizeOption_);
  WriteSettingBool(kSection, QStringLiteral("vis_snap_posi_all"), cboSnapPosiAll_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_snap_size_all"), cboSnapSizeAll_->isChecked());
}

// The user's zoom is relative to baseScale_: with a base of 0.5 and a zoom of 2 the view's scale
// is 1. The base must not be zero.
double TfrmVisual::Zoom() const {
  return ViewScale() / baseScale_;
}

void TfrmVisual::SetZoom(double scale) {
  // Replaces the transform rather than multiplying it, so repeated calls do not add up.
  view_->setTransform(QTransform::fromScale(scale * baseScale_, scale * baseScale_));
}

double TfrmVisual::ViewScale() const {
  // The horizontal factor is enough, because SetZoom scales both axes alike.
  return view_->transform().m11();
}

int TfrmVisual::DecorWidth() const {
  // Size of grid and rulers at zoom 1, so it does not depend on the current zoom. The lower limit
  // of 1 keeps it positive when the canvas has no size.
  return std::max(1, Round(canvasWidth_ * baseScale_));
}

int TfrmVisual::DecorHeight() const {
  return std::max(1, Round(canvasHeight_ * baseScale_));
}

void TfrmVisual::actConfirmExecute() {
  // While an object is being drawn the command is ignored and has to be given again, whereas the
  // close button is remembered in closePending_.
  if (Rendering()) return;
  SaveSettings(true);
  // Raised around accept() so that a reject() or close event arriving in the meantime asks no
  // question.
  closingByAction_ = true;
  accept();
  closingByAction_ = false;
}

void TfrmVisual::actCancelExecute() {
  if (Rendering()) return;
  // The question comes only with changes to lose, and before anything is stored: answering No
  // leaves the editor as it was.
  if (Modified() && !UiHost().AskYesNo(QStringLiteral("Are you sure?"))) return;
  SaveSettings(false);
  closingByAction_ = true;
  QDialog::reject();
  closingByAction_ = false;
}

// The flag separates the two callers: a close in progress goes straight to the base class, while
// Esc takes the route through the question.
void TfrmVisual::reject() {
  // Esc is "Cancel", with its question.
  if (closingByAction_)
    QDialog::reject();
  else
    actCancelExecute();
}

void TfrmVisual::closeEvent(QCloseEvent* event) {
  // The engine is drawing an object: the window closes when it is done.
  if (Rendering()) {
    // Remembers the wish to close, since the event itself is refused for now.
    closePending_ = true;
    event->ignore();
    return;
  }
  if (!closingByAction_) {
    // Asked whether or not anything was modified, unlike Cancel.
    const TUiAnswer answer = UiHost().Ask(QStringLiteral("Do you want to save changes?"), TUiButtons::YesNoCancel);
    if (answer == TUiAnswer::Cancel) {
      event->ignore();
      return;
    }
    SaveSettings(answer == TUiAnswer::Yes);
    // The base class closes a visible dialog by calling reject(). Without the flag that call would
    // end in actCancelExecute and ask a second time. It also means that the dialog's result is
    // Rejected even after Yes; the answer is in confirmed_.
    closingByAction_ = true;
    QDialog::closeEvent(event);
    closingByAction_ = false;
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmVisual::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // A new theme: the tools' pictures take its ink.
  if (event->type() != QEvent::PaletteChange) return;
  // The icons are painted with palette colours, so they have to be made again; the document renews
  // its rows for the same reason.
  for (QToolButton* b : toolButtons_) b->setIcon(VisualToolIcon(b->text(), palette()));
  doc_->RenewRows();
}

void TfrmVisual::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
}

// Handles the wheel over the card, drags and drops on the command list, and double clicks in the
// step fields. Returning true keeps the event from the widget; what is not handled goes to the
// base class.
bool TfrmVisual::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    // Ctrl and the wheel turn the cards: towards the user is the next card, away the one before.
    if (wheel->modifiers() & Qt::ControlModifier) {
      GoToCard(delta <= 0 ? currentCard_ + 1 : currentCard_ - 1);
      return true;
    }
    double scale = Zoom();
    // One wheel event changes the zoom by a factor of 1.1, held within the slider's limits of 0.2
    // and 10.
    scale = delta < 0 ? std::max(scale / 1.1, trbZoom_->minimum() / 10.0)
                      : std::min(scale * 1.1, trbZoom_->maximum() / 10.0);
    const int position = Round(scale * 10);
    // Keeps the slider's own handler silent, so the zoom is set once, by the line below.
    const QSignalBlocker block(trbZoom_);
    const int old = trbZoom_->value();
    trbZoom_->setValue(position);
    // The slider knows only tenths, so a smaller change is kept in the view alone. From 0.3 the
    // first step gives 0.33, the slider stays at 3 and 0.33 is used; the next gives 0.363, which
    // moves the slider to 4 and sets 0.4. Always using the slider would hold the zoom at 0.3.
    SetZoom(position != old ? position / 10.0 : scale);
    return true;
  }
  if (watched == clbCommands_->viewport() && event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->source() != clbCommands_) {
      drag->ignore();
      return true;
    }
  }
  if (watched == clbCommands_->viewport() && event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    const int from = SelectedIndex();
    if (drop->source() == clbCommands_ && from >= 0) {
      const QModelIndex at = clbCommands_->indexAt(drop->position().toPoint());
      // A drop on the empty space below the rows moves the object to the end.
      MoveObject(from, at.isValid() ? at.row() : ObjectCount() - 1);
    }
    // The move is already done. A finished MoveAction would make the list view remove the dragged
    // rows from the model, so the drop is reported as ignored.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == edtStepHGrid_) {
      SetGridStepX(10);
      return true;
    }
    if (watched == edtStepVGrid_) {
      double h = 0;
      // Gives the vertical steps the card's proportions: 10 horizontal steps on a 6 by 9 card make
      // 15. A text that is no number, or a card without width, leaves the field unchanged, and the
      // width test also prevents a division by zero.
      if (TryStrToFloat(edtStepHGrid_->text().trimmed(), h) && cardWidth_ > 0)
        edtStepVGrid_->setText(QLocale().toString(h * cardHeight_ / cardWidth_, 'g', 15));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmVisual::LoadEditorShortcuts() {
  // The same file name as in SaveEditorShortcuts; change both together, or saved keys are no
  // longer found.
  ApplyEditorShortcuts(actions_, QDir(AppDataFolder()).filePath(QStringLiteral("keys_ve.txt")));
}

void TfrmVisual::SaveEditorShortcuts() {
  const QString path = QDir(AppDataFolder()).filePath(QStringLiteral("keys_ve.txt"));
  // The question is put only when the file is there already; a refusal ends the command without a
  // message.
  if (QFile::exists(path) && !UiHost().AskYesNo(QStringLiteral("Do you want to overwrite the keys' file?"))) return;
  if (WriteEditorShortcuts(actions_, path))
    UiHost().ShowMessage(QStringLiteral("File saved <") + path + QLatin1Char('>'));
  else
    UiHost().ShowMessage(QStringLiteral("Cannot write <") + path + QLatin1Char('>'), TUiMessageKind::Error);
}
