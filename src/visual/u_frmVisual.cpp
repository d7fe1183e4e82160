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
#include <QGraphicsSceneMouseEvent>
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
constexpr int kPanelWidth = 200;
constexpr double kGridZ = 65535;
constexpr double kRulerZ = 65533;

QString Caption(int type) {
  return VocabText(VisualToolRow(type).Caption);
}

// Pixels of the key colour become transparent.
QImage KeyedOut(const QImage& image, QRgb key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb k = key & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0xFFFFFF) == k) row[x] = 0;
  }
  return out;
}

// The label's item for the card; the value unchanged when it is no sequence.
bool RangeLabelShows(TDeck* deck, const TVisualObject& o, int card, int n) {
  const QString v = o.LabelRangeValue.isEmpty() ? QStringLiteral("1") : o.LabelRangeValue;
  const QString item = PickSequenceItem(RangeText(1, n), o.RangeLabelValue, card, false);
  if (HasComparisonOperator(v)) {
    if (!deck) return false;
    return deck->EvalCondition(item + v, deck->Counters);
  }
  return item == v;
}

}  // namespace

// The picture of one object on the card area.
struct TfrmVisual::TLayer {
  QGraphicsPixmapItem* Item = nullptr;
  QString Key;  // what it was drawn from; drawn again when it differs
  int DrawMode = 0;
  bool Half = false;  // "Toggle 50%"
};

TfrmVisual::TfrmVisual(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Visual editor"));
  setModal(true);
  doc_ = new TVisualDocument(this);
  doc_->SetContext(&context_);
  BuildWindow();
  CreateActions();
  CreateToolButtons();
  RestoreFormPlacement(this, kSection, 1200, false, 800);
  LoadEditorShortcuts();
  // Selecting, moving, sizing, groups, bindings and frames.
  new TVisualEditing(*this);
  // The properties panel stands beside the card, before the lists.
  properties_ = new TVisualProperties(*this);
  if (auto* root = qobject_cast<QHBoxLayout*>(layout())) root->insertWidget(2, properties_);
  modified_ = false;
}

TfrmVisual::~TfrmVisual() {
  SaveFormPlacement(this, kSection);
  WriteSettingBool(kSection, QStringLiteral("vis_update"), cboVisualUpdate_->isChecked());
  // The records go before the objects they refer to.
  doc_->UndoStack()->clear();
  qDeleteAll(layers_);
  layers_.clear();
}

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
  SetGridStepX(ReadSettingFloat(kSection, QStringLiteral("vis_steph_grid"), 10));
  SetGridStepY(ReadSettingFloat(kSection, QStringLiteral("vis_stepv_grid"), 10));
  cboSnapPosi_ = box("Snap grid", "cboSnapPosi", "vis_snap_posi");
  cboSnapPosiAll_ = box("", "cboSnapPosiAll", "vis_snap_posi_all");
  cboSnapPosiAll_->setToolTip(QStringLiteral("Always snap grid"));
  cboSnapSize_ = box("Size grid", "cboSnapSize", "vis_snap_size");
  cboSnapSizeAll_ = box("", "cboSnapSizeAll", "vis_snap_size_all");
  cboSnapSizeAll_->setToolTip(QStringLiteral("Always size grid"));
  auto* snaps = new QGridLayout;
  snaps->addWidget(cboSnapPosi_, 0, 0);
  snaps->addWidget(cboSnapPosiAll_, 0, 1);
  snaps->addWidget(cboSnapSize_, 1, 0);
  snaps->addWidget(cboSnapSizeAll_, 1, 1);
  l->addLayout(snaps);
  auto* toggle = new QPushButton(QStringLiteral("Toggle 50%"), left);
  connect(toggle, &QPushButton::clicked, this, &TfrmVisual::actObjectTransExecute);
  l->addWidget(toggle);
  auto* zoomRow = new QHBoxLayout;
  trbZoom_ = new QSlider(Qt::Horizontal, left);
  trbZoom_->setObjectName(QStringLiteral("trbZoom"));
  trbZoom_->setRange(2, 100);
  trbZoom_->setValue(10);
  trbZoom_->setTickPosition(QSlider::NoTicks);
  auto* oneToOne = new QPushButton(QStringLiteral("1:1"), left);
  oneToOne->setFixedWidth(40);
  zoomRow->addWidget(trbZoom_, 1);
  zoomRow->addWidget(oneToOne);
  // Zoom to fit and to the selection (their actions are made below).
  auto* fitRow = new QHBoxLayout;
  for (QToolButton** b : {&btnZoomFit_, &btnZoomSel_}) {
    *b = new QToolButton(left);
    (*b)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitRow->addWidget(*b);
  }
  l->addLayout(zoomRow);
  l->addLayout(fitRow);
  auto* nudges = new QGridLayout;
  const char* arrows[] = {"\u2191", "\u2192", "\u2193", "\u2190"};
  const int cells[][2] = {{0, 1}, {1, 2}, {2, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(arrows[i]), left);
    b->setFixedWidth(40);
    nudgeButtons_.append(b);
    nudges->addWidget(b, cells[i][0], cells[i][1]);
  }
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
  view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view_->setRenderHint(QPainter::SmoothPixmapTransform, false);
  view_->viewport()->installEventFilter(this);
  scene_->installEventFilter(this);
  root->addWidget(view_, 1);
  cardArea_ = scene_->addPixmap(QPixmap());
  cardArea_->setZValue(0);
  grid_ = scene_->addPixmap(QPixmap());
  grid_->setZValue(kGridZ);
  hRuler_ = scene_->addPixmap(QPixmap());
  hRuler_->setZValue(kRulerZ);
  vRuler_ = scene_->addPixmap(QPixmap());
  vRuler_->setZValue(kRulerZ);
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
  clbCommands_->setModel(doc_->Model());
  clbCommands_->setSelectionModel(doc_->Selection());
  clbCommands_->setObjectName(QStringLiteral("clbCommands"));
  clbCommands_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  clbCommands_->setItemDelegate(new TVisualObjectDelegate(clbCommands_));
  clbCommands_->setIconSize(QSize(fontMetrics().height(), fontMetrics().height()));
  clbCommands_->setDragEnabled(true);
  clbCommands_->setAcceptDrops(true);
  clbCommands_->setDragDropMode(QAbstractItemView::DragDrop);
  clbCommands_->setDefaultDropAction(Qt::MoveAction);
  clbCommands_->viewport()->installEventFilter(this);
  clbCommands_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(clbCommands_, &QListView::customContextMenuRequested, this, [this](const QPoint& p) {
    if (const QModelIndex at = clbCommands_->indexAt(p); at.isValid()) {
      clbCommands_->setCurrentIndex(at);
      actObjectModExecute();
    }
  });
  connect(doc_, &TVisualDocument::CurrentChanged, this, [this](int row) {
    Q_EMIT SelectionChanged(row);
    UpdateActions();
  });
  connect(doc_, &TVisualDocument::SelectionChanged, this, &TfrmVisual::SelectedObjectsChanged);
  connect(doc_, &TVisualDocument::StateRestored, this, &TfrmVisual::StateRestored);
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
  for (int i = 0; i < 6; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(moveCaptions[i]), commands);
    b->setObjectName(QStringLiteral("btnMove%1").arg(i));
    connect(b, &QPushButton::clicked, this, [this, i] { MoveSelected(i); });
    moves->addWidget(b, i / 3, i % 3);
  }
  c->addLayout(moves);
  auto* objectRow = new QGridLayout;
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
  connect(oneToOne, &QPushButton::clicked, this, [this] {
    trbZoom_->setValue(10);
    SetZoom(1);
  });
  UpdateCardNavigation();
}

void TfrmVisual::CreateActions() {
  for (const TVisualAction& a : VisualEditorActions()) {
    auto* action = new QAction(a.Caption, this);
    action->setObjectName(a.Name);
    action->setShortcut(a.Shortcut);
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
  Action(QStringLiteral("actZoomFit"))->setIconText(QStringLiteral("Fit"));
  Action(QStringLiteral("actZoomSel"))->setIconText(QStringLiteral("Selection"));
  btnZoomFit_->setDefaultAction(Action(QStringLiteral("actZoomFit")));
  btnZoomSel_->setDefaultAction(Action(QStringLiteral("actZoomSel")));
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
      const int row = VisualToolOfKeyword(keyword);
      if (row < 2) continue;
      auto* b = new QToolButton(holder);
      b->setObjectName(QStringLiteral("tool") + keyword);
      b->setText(keyword);
      b->setIcon(VisualToolIcon(keyword, palette()));
      b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      b->setAutoRaise(true);
      b->setToolTip(keyword + QStringLiteral(": ") + VisualToolDescription(keyword));
      b->setStatusTip(b->toolTip());
      b->setFocusPolicy(Qt::NoFocus);
      connect(b, &QToolButton::clicked, this, [this, row] {
        if (!Rendering()) AddToolObject(row);
      });
      // One tool a row: the panel is too narrow for two names side by side.
      grid->addWidget(b, n, 0);
      toolButtons_.append(b);
      ++n;
    }
    column->addLayout(grid);
  }
  column->addStretch(1);
  scbTools_->setWidget(holder);
}

// ---------------------------------------------------------------------------
// Set-up

void TfrmVisual::SetDeck(TDeck* deck, TEngine* engine) {
  deck_ = deck;
  engine_ = engine;
  renderer_.reset();
}

void TfrmVisual::SetCardWidth(double cm) {
  cardWidth_ = cm;
}

void TfrmVisual::SetCardHeight(double cm) {
  cardHeight_ = cm;
}

void TfrmVisual::SetCardPixelWidth(int px) {
  cardPixelWidth_ = std::max(1, px);
  renderer_.reset();
}

void TfrmVisual::SetCardPixelHeight(int px) {
  cardPixelHeight_ = std::max(1, px);
  renderer_.reset();
}

void TfrmVisual::SetCardCount(int n) {
  doc_->SetCardCount(std::clamp(n, 1, MaxRangeCards));
  context_.CardCount = CardCount();
  currentCard_ = std::clamp(currentCard_, 1, CardCount());
  UpdateCardNavigation();
}

void TfrmVisual::SetCurrentCard(int card) {
  currentCard_ = std::clamp(card, 1, CardCount());
  UpdateCardNavigation();
}

void TfrmVisual::SetupCanvas(const QStringList& labelNames, const QStringList& labelValues) {
  if (cardWidth_ <= 0) cardWidth_ = 6;
  if (cardHeight_ <= 0) cardHeight_ = 9;
  // Before the window is shown its view has no size yet: the view takes
  // what the two panels leave of the window.
  QSize v = view_->viewport()->size();
  if (!isVisible() && layout()) {
    const QMargins m = layout()->contentsMargins();
    const int panels = 2 * kPanelWidth + (properties_ ? properties_->minimumWidth() + layout()->spacing() : 0);
    v = QSize(width() - panels - m.left() - m.right() - 2 * layout()->spacing() - 2 * view_->frameWidth(),
              height() - m.top() - m.bottom() - 2 * view_->frameWidth());
  }
  // At zoom 1 the card shows at 100 screen pixels a centimetre, or in whole
  // hundreds of pixels as large as the view holds beside a scroll bar.
  const double w = cardWidth_, h = cardHeight_;
  const int bar = view_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view_);
  double wc, hc;
  if (w * 100 < v.width() && h * 100 < v.height()) {
    wc = Round(w * 100);
    hc = Round(h * 100);
  } else if (w > h) {
    wc = std::max(100, ((v.width() - bar) / 100) * 100);
    hc = Round(wc * h / w);
  } else {
    hc = std::max(100, ((v.height() - bar) / 100) * 100);
    wc = Round(hc * w / h);
  }
  // The scene is the card at 100 pixels a centimetre, whatever the window:
  // the objects' places and the percentages written from them (exact
  // fractions where a place is not a whole percentage) do not depend on the
  // view, which maps the scene to the screen with its zoom.
  canvasWidth_ = std::max(1, Round(w * 100));
  canvasHeight_ = std::max(1, Round(h * 100));
  baseScale_ = std::max(1.0, wc) / canvasWidth_;
  QPixmap card(int(std::ceil(canvasWidth_)), int(std::ceil(canvasHeight_)));
  card.fill(Qt::white);
  cardArea_->setPixmap(card);
  cardArea_->setPos(0, 0);
  scene_->setSceneRect(0, 0, canvasWidth_, canvasHeight_);
  SetZoom(trbZoom_->value() / 10.0);
  canvasReady_ = true;
  DrawGrid(DecorWidth(), DecorHeight(), GridStepX(), GridStepY());
  const int t = int(std::ceil(DecorHeight() / 20.0));
  // The rulers count in inches, in hundreds of pixels at the deck's DPI, or
  // in centimetres (also for millimetre decks).
  const TLengthUnit unit = deck_ ? deck_->DeckUnit() : TLengthUnit{};
  const TLengthUnit ruler = unit.Code == kUnitMm ? TLengthUnit{} : unit;
  const int step = unit.Code == kUnitPx ? 100 : 1;
  DrawRuler(t, true, FromCentimeters(ruler, w) / step, step);
  DrawRuler(t, false, FromCentimeters(ruler, h) / step, step);

  context_.CardWidthPx = canvasWidth_;
  context_.CardHeightPx = canvasHeight_;
  context_.CardWidthCm = w;
  context_.CardHeightCm = h;
  context_.FrameUnit = FrameLengthUnit(unit);
  context_.CardCount = CardCount();
  context_.LabelNames = labelNames;
  context_.LabelValues = labelValues;
  context_.GridStepsX = GridStepX();
  context_.GridStepsY = GridStepY();
  labelValues_ = labelValues;
}

void TfrmVisual::LoadVisualLines(const QStringList& body) {
  context_.GridStepsX = GridStepX();
  context_.GridStepsY = GridStepY();
  if (!context_.DrawnRect && deck_) {
    // Lines whose coordinates are not all percentages are placed where the engine draws them.
    context_.DrawnRect = [this](int type, const QString& params, float& l, float& t, float& r, float& b) {
      l = t = r = b = 0;
      if (!engine_ || !deck_) return;
      if (!renderer_)
        renderer_ = std::make_unique<TVisualRenderer>(*engine_, *deck_, cardPixelWidth_, cardPixelHeight_);
      ++rendering_;
      const TVisualPicture p = renderer_->RenderDirectiveBitmap(
          type, ::LabelsToExpressions(params, context_.LabelNames), TVisualBlock(), context_, -1, currentCard_);
      --rendering_;
      l = float(p.Drawn.left());
      t = float(p.Drawn.top());
      r = float(p.Drawn.left() + p.Drawn.width());
      b = float(p.Drawn.top() + p.Drawn.height());
      DrawnRectToCanvas(0, 0, canvasWidth_, canvasHeight_, cardPixelWidth_, cardPixelHeight_, l, t, r, b);
    };
  }
  doc_->Load(::LoadVisualLines(body, context_));
  RebuildFrameList();
  cursor_ = TPlacementCursor();
  RebuildCommandList();
  RefreshObjects();
  ApplyCardVisibility();
  FinishRendering();
}

void TfrmVisual::SetupFromDeck(TDeck& deck, TEngine& engine, const QStringList& body) {
  SetDeck(&deck, &engine);
  // The editor draws each object once at the card's own size.
  deck.SetOversample(1);
  deck.SetTarget(kTargetCard);
  SetCardWidth(deck.Geometry.CardWidth);
  SetCardHeight(deck.Geometry.CardHeight);
  SetCardPixelWidth(deck.CardPixelWidth());
  SetCardPixelHeight(deck.CardPixelHeight());
  SetCardCount(std::max(1, deck.Run.CardsCount));
  SetCurrentCard(1);
  const TVisualContext c = VisualContextFromDeck(deck, 1, 1);
  context_.CommentPrefix = c.CommentPrefix;
  context_.SubstituteLabels = c.SubstituteLabels;
  SetupCanvas(c.LabelNames, c.LabelValues);
  LoadVisualLines(body);
}

void TfrmVisual::SetupFromBlock(TDeck& deck, TEngine& engine, int block) {
  blockNumber_ = block;
  // The deck gives the body as text, every line ended by a line break.
  TStringList body;
  body.SetText(deck.VisualBlockLines(block));
  SetupFromDeck(deck, engine, body.ToQStringList());
}

QStringList TfrmVisual::PreviewScript(int index, int& lineIndex) const {
  lineIndex = -1;
  if (!deck_ || !deck_->Editor() || blockNumber_ < 0 || index < 0 || index >= Block().Objects.size()) return {};
  const QStringList script = deck_->Editor()->Lines();
  const int first = deck_->VisualBlockStart(blockNumber_), last = deck_->VisualBlockEnd(blockNumber_);
  if (first < 0 || last <= first || last >= script.size()) return {};
  // The frames and the objects above the object, as the block writes them.
  TVisualBlock above = Block();
  above.Objects = Block().Objects.mid(0, index);
  above.TrailingLines.clear();
  above.TrailingComment.clear();
  above.ReadTrailingComment.clear();
  QStringList lines = script.mid(0, first + 1) + ::GetVisualLines(above, context_);
  lineIndex = int(lines.size());
  lines.append(QString());
  return lines + script.mid(last);
}

QStringList TfrmVisual::GetVisualLines() const {
  return ::GetVisualLines(Block(), context_);
}

// ---------------------------------------------------------------------------
// State

quint32 TfrmVisual::ObjectId(int index) const {
  return doc_->ObjectId(index);
}

int TfrmVisual::IndexOfId(quint32 id) const {
  return doc_->IndexOfId(id);
}

QString TfrmVisual::ItemCaption(int index) const {
  if (index < 0 || index >= Block().Objects.size()) return QString();
  return CommandText(Block().Objects[index], false);
}

int TfrmVisual::SelectedIndex() const {
  return doc_->CurrentIndex();
}

QList<int> TfrmVisual::SelectedIndexes() const {
  return doc_->SelectedIndexes();
}

void TfrmVisual::SelectObject(int index) {
  doc_->SelectObject(index);
}

void TfrmVisual::SetSelected(int index, bool on) {
  doc_->SetSelected(index, on);
}

void TfrmVisual::SelectObjects(const QList<int>& indexes) {
  doc_->SelectObjects(indexes);
}

void TfrmVisual::SelectAllObjects() {
  QList<int> all;
  for (int i = 0; i < Block().Objects.size(); ++i) {
    const QGraphicsPixmapItem* layer = ObjectLayer(i);
    if (layer && layer->isVisible() && !Block().Objects[i].Locked) all.append(i);
  }
  SelectObjects(all);
}

void TfrmVisual::ClearSelection() {
  doc_->ClearSelection();
}

QGraphicsPixmapItem* TfrmVisual::ObjectLayer(int index) const {
  const TLayer* layer = layers_.value(ObjectId(index), nullptr);
  return layer ? layer->Item : nullptr;
}

int TfrmVisual::IndexOfLayer(const QGraphicsItem* item) const {
  if (!item) return -1;
  for (auto it = layers_.constBegin(); it != layers_.constEnd(); ++it)
    if (it.value()->Item == item) return IndexOfId(it.key());
  return -1;
}

QGraphicsItem* TfrmVisual::GridLayer() const {
  return grid_;
}

QGraphicsItem* TfrmVisual::RulerLayer(bool horizontal) const {
  return horizontal ? hRuler_ : vRuler_;
}

void TfrmVisual::RebuildCommandList() {
  ApplyCardVisibility();
}

void TfrmVisual::RenewItem(int index) {
  doc_->RenewRow(index);
}

bool TfrmVisual::IsChecked(int index) const {
  return doc_->Model()->index(index).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// ---------------------------------------------------------------------------
// Grid and rulers

void TfrmVisual::DrawGrid(int wc, int hc, double sx, double sy) {
  if (wc <= 0 || hc <= 0) return;
  QImage image(wc, hc, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::red, 1));
  const int a = wc / 100;
  const int nx = std::min(int(std::ceil(sx)), 1000), ny = std::min(int(std::ceil(sy)), 1000);
  for (int i = 1; i < nx; ++i) {
    for (int j = 1; j < ny; ++j) {
      const int x = Round(wc * i / sx), y = Round(hc * j / sy);
      // Lines leave out their last pixel.
      const int x0 = std::max(x - a, 0), x1 = std::min(x + a, wc - 1);
      if (x1 - 1 >= x0) p.drawLine(x0, std::max(y, 0), x1 - 1, std::min(y, hc - 1));
      const int y0 = std::max(y - a, 0), y1 = std::min(y + a, hc - 1);
      if (y1 - 1 >= y0) p.drawLine(std::max(x, 0), y0, std::min(x, wc - 1), y1 - 1);
    }
  }
  p.end();
  grid_->setPixmap(QPixmap::fromImage(image));
  grid_->setPos(0, 0);
  grid_->setScale(canvasWidth_ / wc);
  grid_->setVisible(cboShowGrid_->isChecked());
}

void TfrmVisual::DrawRuler(int t, bool horizontal, double length, int numberStep) {
  const int wc = DecorWidth(), hc = DecorHeight();
  const int w = horizontal ? wc : std::max(1, t), h = horizontal ? std::max(1, t) : hc;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(10);
  p.setFont(font);
  const int extent = horizontal ? wc : hc;
  struct {
    double n;
    int tick;
    bool numbers;
  } series[] = {{length * 10, t / 4, false}, {length * 2, t / 3, false}, {length, t / 2, true}};
  for (const auto& s : series) {
    const int count = std::min(Trunc(s.n), 100000);
    for (int i = 1; i <= count; ++i) {
      const int pos = Round(extent * i / s.n) - 1;
      if (s.tick > 1) {
        if (horizontal)
          p.drawLine(pos, 0, pos, s.tick - 1);
        else
          p.drawLine(0, pos, s.tick - 1, pos);
      }
      if (s.numbers) {
        const QString number = QString::number(qint64(i) * numberStep);
        if (horizontal)
          p.drawText(QPoint(pos - t / 20, t / 2 + p.fontMetrics().ascent()), number);
        else
          p.drawText(QPoint(t / 2, pos - t / 10 + p.fontMetrics().ascent()), number);
      }
    }
  }
  p.end();
  QGraphicsPixmapItem* item = horizontal ? hRuler_ : vRuler_;
  item->setPixmap(QPixmap::fromImage(KeyedOut(image, 0xFFFFFFFF)));
  item->setPos(0, 0);
  item->setScale(canvasWidth_ / wc);
  item->setVisible((horizontal ? cboHRuler_ : cboVRuler_)->isChecked());
}

// ---------------------------------------------------------------------------
// Rendering

QString TfrmVisual::LayerKey(int index) const {
  const TVisualObject& o = Block().Objects[index];
  const QString line = TVisualRenderer::RenderLine(o, Block(), context_);
  QString key = QString::number(o.Type) + QLatin1Char('\n') + line + QLatin1Char('\n') +
                TVisualRenderer::StateSignature(o.Type, Block(), context_, index);
  for (const float edge : {o.Left, o.Top, o.Right, o.Bottom}) key += QString::number(double(edge), 'g', 9) + u' ';
  if (o.NeedsCardRender() || (line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'))))
    key += QStringLiteral("card ") + QString::number(currentCard_);
  return key;
}

void TfrmVisual::ApplyFromRender(TVisualObject& o, const TVisualPicture& picture, const QString& params) {
  (void)params;
  // Coordinates the editor writes itself are its own; only an object whose
  // coordinates are expressions is placed where the engine drew it.
  if (o.VerbatimCoords.isEmpty() || picture.Drawn.isEmpty()) return;
  float l = float(picture.Drawn.left()), t = float(picture.Drawn.top());
  float r = float(picture.Drawn.left() + picture.Drawn.width());
  float b = float(picture.Drawn.top() + picture.Drawn.height());
  DrawnRectToCanvas(0, 0, canvasWidth_, canvasHeight_, cardPixelWidth_, cardPixelHeight_, l, t, r, b);
  o.Left = l;
  o.Top = t;
  o.Right = r;
  o.Bottom = b;
}

void TfrmVisual::RenderLayer(int index) {
  TVisualObject& o = Block().Objects[index];
  const quint32 id = ObjectId(index);
  TLayer* layer = layers_.value(id, nullptr);
  if (!layer) {
    layer = new TLayer;
    layer->Item = scene_->addPixmap(QPixmap());
    layer->Item->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    layers_.insert(id, layer);
  }
  const QString line = TVisualRenderer::RenderLine(o, Block(), context_);
  int type = o.Type;
  QString params = line;
  // A data tool without data shows a black rectangle over its area.
  if (VisualToolIsPlaceholder(type) && o.Data.isEmpty()) {
    type = VisualToolOfKeyword(QStringLiteral("RECTANGLE"));
    params = ToPlaceholderRectangle(line);
  }
  int mode = VisualToolDrawMode(o.Type);
  QImage picture;
  if (engine_ && deck_) {
    if (!renderer_) renderer_ = std::make_unique<TVisualRenderer>(*engine_, *deck_, cardPixelWidth_, cardPixelHeight_);
    renderer_->OnRender = OnRender;
    ++rendering_;
    UpdateActions();
    const TVisualPicture p = renderer_->RenderDirectiveBitmap(type, params, Block(), context_, index, currentCard_);
    --rendering_;
    // The object may have gone while the engine let events run; nothing
    // frees objects while rendering, but its index is checked again.
    if (IndexOfId(id) != index) return;
    ApplyFromRender(Block().Objects[index], p, line);
    if (!p.Drawn.isEmpty()) picture = p.Bitmap.copy(p.Drawn);
    if (mode == 2) mode = p.TransparentBack ? 1 : 0;
  }
  if (mode == 3) {
    const QString flags = UpperCase(CommaItem(o.Rest, 2));
    mode = flags.contains(QLatin1Char('T')) || flags.contains(QLatin1Char('B')) ? 1 : 0;
  }
  const TVisualObject& placed = Block().Objects[index];
  const int w = std::max(1, int(std::ceil(placed.Width()))), h = std::max(1, int(std::ceil(placed.Height())));
  QImage image;
  if (picture.isNull()) {
    image = QImage(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
  } else {
    image = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = mode == 1 ? KeyedOut(image, kVisualKeyColor) : image.convertToFormat(QImage::Format_ARGB32);
  }
  layer->DrawMode = mode;
  layer->Half = false;
  layer->Item->setOpacity(mode == 4 ? 127.0 / 255 : 1.0);
  layer->Item->setPixmap(QPixmap::fromImage(image));
}

void TfrmVisual::PlaceLayer(int index) {
  if (index < 0 || index >= Block().Objects.size()) return;
  TLayer* layer = layers_.value(ObjectId(index), nullptr);
  if (!layer) return;
  const TVisualObject& o = Block().Objects[index];
  layer->Item->setPos(o.Left, o.Top);
  const QSizeF size = layer->Item->pixmap().size();
  QTransform t;
  if (size.width() > 0 && size.height() > 0)
    t.scale(std::max(1.0, double(o.Width())) / size.width(), std::max(1.0, double(o.Height())) / size.height());
  layer->Item->setTransform(t);
  layer->Item->setZValue(index + 1);
}

void TfrmVisual::RefreshObjects() {
  // Layers of objects that are gone go with them.
  for (auto it = layers_.begin(); it != layers_.end();) {
    if (IndexOfId(it.key()) < 0) {
      scene_->removeItem(it.value()->Item);
      delete it.value()->Item;
      delete it.value();
      it = layers_.erase(it);
    } else {
      ++it;
    }
  }
  view_->setUpdatesEnabled(false);
  for (int i = 0; i < Block().Objects.size(); ++i) {
    Block().Objects[i].CommandIndex = i;
    if (!VisualToolHasCoords(Block().Objects[i].Type)) continue;
    TLayer* layer = layers_.value(ObjectId(i), nullptr);
    const QString key = LayerKey(i);
    if (!layer || layer->Key != key) {
      RenderLayer(i);
      if (i >= Block().Objects.size() || IndexOfId(ObjectId(i)) != i) break;
      layer = layers_.value(ObjectId(i), nullptr);
      // Drawing may have placed the object where the engine drew it.
      if (layer) layer->Key = LayerKey(i);
    }
    PlaceLayer(i);
  }
  view_->setUpdatesEnabled(true);
  view_->viewport()->update();
  ApplyCardVisibility();
  Q_EMIT ObjectsChanged();
  FinishRendering();
}

void TfrmVisual::VisualObject_Render(int index, const QString& line, bool reselect, bool rebind) {
  if (index < 0 || index >= Block().Objects.size()) return;
  TVisualObject& o = Block().Objects[index];
  QStringList written;
  const QStringList fields = ReadDirectiveParameters(line, &written);
  QString text = line;
  const bool hasRange = VisualToolRow(o.Type).HasRange;
  QString rangeLabel, labelRangeValue;
  QString range = hasRange ? fields.value(0) : QString();
  if (hasRange && o.HasDataField() && IsLabelCountRange(range)) {
    range = RangeText(1, CardCount());
    text = ReplaceLabelCountRange(text, range);
  }
  if (hasRange && IsSquareBracketed(range)) {
    const int li = int(context_.LabelNames.indexOf(UpperCase(range)));
    if (li < 0) {
      range = QStringLiteral("1-") + QString::number(CardCount());
    } else {
      text = ReplaceText(text, context_.LabelNames[li], labelValues_.value(li));
      range = StripQuotes(labelValues_.value(li));
    }
  } else if (hasRange) {
    rangeLabel = LabelRangeArgument(range);
    const qsizetype comma = rangeLabel.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      labelRangeValue = rangeLabel.mid(comma + 1).trimmed();
      rangeLabel = rangeLabel.left(comma).trimmed();
    }
  }
  const QString mask = !rangeLabel.isEmpty() || !hasRange ? ::RangeMask(deck_, RangeText(1, CardCount()), CardCount())
                                                          : ::RangeMask(deck_, range, CardCount());
  const int first = !hasRange ? 0 : (o.HasDataField() ? 2 : 1);
  const bool coords = VisualToolHasCoords(o.Type);
  const int restFrom = coords ? first + 4 : first;
  QStringList restFields;
  for (const QString& f : ReadDirectiveParameters(text).mid(restFrom)) restFields.append(QuoteParameter(f));
  if (rebind) {
    if (o.HasDataField()) {
      const QString data = fields.value(1);
      const int li = int(context_.LabelNames.indexOf(UpperCase(data)));
      if (li >= 0) {
        o.DataLabel = context_.LabelNames[li];
        o.Data = labelValues_.value(li);
      } else {
        o.Data = data;
        o.DataLabel.clear();
      }
    }
    const int ri = int(
        context_.LabelNames.indexOf(UpperCase(QLatin1Char('[') + StripSquareBrackets(rangeLabel) + QLatin1Char(']'))));
    if (!rangeLabel.isEmpty() && ri >= 0) {
      o.RangeLabel = rangeLabel;
      o.RangeLabelValue = labelValues_.value(ri);
      o.LabelRangeValue = labelRangeValue;
    } else {
      o.RangeLabel.clear();
      o.RangeLabelValue.clear();
      o.LabelRangeValue.clear();
    }
    o.Rest = restFields.join(QLatin1Char(','));
    o.RangeMask = mask;
  }
  // A renamed HTML tag, image or key must not leave its old entry in the deck.
  const QString keyword = QLatin1String(VisualToolRow(o.Type).Keyword);
  const bool htmlFont = keyword == QLatin1String("HTMLFONT");
  if (deck_ && (htmlFont || ((keyword == QLatin1String("HTMLIMAGE") || keyword == QLatin1String("HTMLKEY")) &&
                             fields.size() > 1))) {
    const QString name = fields.value(htmlFont ? 0 : 1);
    if (name != lastHtmlName_) {
      if (!lastHtmlName_.isEmpty()) {
        if (htmlFont)
          deck_->DeleteHtmlFont(lastHtmlName_);
        else if (keyword == QLatin1String("HTMLIMAGE"))
          deck_->DeleteHtmlImage(lastHtmlName_);
        else
          deck_->DeleteHtmlKey(lastHtmlName_, true);
      }
      lastHtmlName_ = name;
    }
  }
  if (coords) {
    float l, t, r, b;
    const QString expressions = ::LabelsToExpressions(text, context_.LabelNames);
    bool verbatim = false;
    for (const QString& f : fields.mid(first, 4)) verbatim = verbatim || IsVerbatimCoordinate(f);
    bool placed = PercentRectOfLine(context_, o.Type, expressions, l, t, r, b);
    if (!placed && !verbatim && context_.DrawnRect) {
      context_.DrawnRect(o.Type, expressions, l, t, r, b);
      placed = r > l && b > t;
    }
    if (placed) {
      o.Left = l;
      o.Top = t;
      o.Right = r;
      o.Bottom = b;
    }
    // Coordinates the editor cannot place it keeps as written, locked.
    o.VerbatimCoords = verbatim || !placed ? written.mid(first, 4).join(QLatin1Char(',')) : QString();
    if (!o.VerbatimCoords.isEmpty()) o.Locked = true;
    const int geometry = VisualToolRow(o.Type).Geometry;
    if (geometry == 2 || geometry == 3) o.Direction = uint8_t(LineDirection(fields, first, geometry == 2));
  }
  RefreshObjects();
  RebuildCommandList();
  if (reselect) {
    ClearSelection();
    if (coords && !o.Locked) SelectObject(index);
  }
}

void TfrmVisual::RerenderForCard() {
  RefreshObjects();
}

void TfrmVisual::ApplyCardVisibility() {
  // The check marks of the list follow the card.
  doc_->RenewRows();
  for (int i = 0; i < Block().Objects.size(); ++i) {
    const TVisualObject& o = Block().Objects[i];
    const bool shown = doc_->Model()->Shown(i);
    if (TLayer* layer = layers_.value(ObjectId(i), nullptr)) {
      layer->Item->setVisible(shown);
      layer->Item->setAcceptedMouseButtons(shown && !o.Locked ? Qt::AllButtons : Qt::NoButton);
      if (!shown && SelectedIndex() == i) ClearSelection();
    }
  }
}

void TfrmVisual::FinishRendering() {
  UpdateActions();
  if (closePending_ && !Rendering()) {
    closePending_ = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

void TfrmVisual::UpdateActions() {
  // Nothing may free or reload the objects while the engine draws them.
  const bool idle = !Rendering();
  for (const char* name : {"actObjectDel",    "actObjectDup",  "actGroupDup",  "actUndo",        "actRedo",
                           "actConfirm",      "actCancel",     "actCardAdd",   "actCardDel",     "actObjectMod",
                           "actCmdMoveFirst", "actCmdMovePUp", "actCmdMoveUp", "actCmdMoveDown", "actCmdMovePDown",
                           "actCmdMoveLast",  "actFirst",      "actPrior",     "actNext",        "actLast"}) {
    if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(idle);
  }
  for (QToolButton* b : toolButtons_) b->setEnabled(idle);
}

// ---------------------------------------------------------------------------
// Objects

int TfrmVisual::KeywordIndex(const QString& name) {
  for (int row = 1; row <= KEYWORD_COUNT; ++row)
    if (name == QLatin1String(KeywordRow(row).Name)) return row;
  return 0;
}

int TfrmVisual::AddToolObject(int type) {
  if (type < 2 || type >= VISUAL_TOOL_COUNT || Rendering()) return -1;
  const TVisualToolDefault d = VisualToolDefault(type);
  const QString range = RangeText(1, CardCount());
  QString params;
  int preceding = -1;
  if (VisualToolHasCoords(type)) {
    const QString r = cursor_.NextFreeRect(d.Width, d.Height);
    params = range + QLatin1Char(',');
    if (d.HasData) params += QuoteIfNeeded(d.Data) + QLatin1Char(',');
    params += r;
    if (!d.Rest.isEmpty()) params += QLatin1Char(',') + d.Rest;
    if (d.RenderAfterLast) preceding = ObjectCount() - 1;
  }
  const TVisualEditorState before = CaptureState();
  const int index = AddObject(type, range, d.Data, d.Rest, QString(), QString(), QString(), QString(), d.Direction,
                              params, 1, preceding, -1);
  modified_ = true;
  PushChange(QStringLiteral("Add ") + Caption(type), before);
  return index;
}

int TfrmVisual::AddObject(int type, const QString& range, const QString& data, const QString& rest,
                          const QString& comment, const QString& inlineComment, const QString& verbatimRange,
                          const QString& verbatimCoords, uint8_t direction, const QString& params, int card,
                          int preceding, int frameIndex) {
  (void)card;
  (void)preceding;
  TVisualObject o;
  o.Type = uint8_t(type);
  QString r = range;
  QString p = params;
  if (type != VisualToolOfKeyword(QStringLiteral("FONT")) && IndexOfText(QStringLiteral("LABELRANGE("), r) >= 0) {
    QString label = LabelRangeArgument(r);
    const qsizetype comma = label.indexOf(QLatin1Char(','));
    if (comma >= 0) {
      o.LabelRangeValue = label.mid(comma + 1).trimmed();
      label = label.left(comma).trimmed();
    }
    const int ri =
        int(context_.LabelNames.indexOf(UpperCase(QLatin1Char('[') + StripSquareBrackets(label) + QLatin1Char(']'))));
    if (ri >= 0) {
      o.RangeLabel = label;
      o.RangeLabelValue = labelValues_.value(ri);
    } else {
      o.LabelRangeValue.clear();
    }
    r = RangeText(1, CardCount());
    p = ReplaceLabelRange(p, r);
  }
  const int li = int(context_.LabelNames.indexOf(UpperCase(data)));
  if (li >= 0) {
    o.DataLabel = context_.LabelNames[li];
    o.Data = labelValues_.value(li);
  } else {
    o.Data = data;
  }
  o.Rest = rest;
  o.VerbatimRange = verbatimRange;
  o.VerbatimCoords = verbatimCoords;
  o.RangeMask = ::RangeMask(deck_, r, CardCount());
  o.Direction = direction;
  o.FrameIndex = frameIndex;
  o.InlineComment = inlineComment;
  if (!comment.isEmpty()) {
    QString c = comment;
    o.Locked = ExtractLockedTag(c);
    o.Group = ExtractBracketPrefix(c);
    o.SnapPosition = ExtractSnapTag(c);
    o.SnapSize = ExtractSizeTag(c);
    o.Comment = c;
  } else {
    o.Comment = Caption(type);
    o.SnapPosition = cboSnapPosi_->isChecked();
    o.SnapSize = cboSnapSize_->isChecked();
  }
  if (!verbatimCoords.isEmpty()) o.Locked = true;
  if (VisualToolHasCoords(type)) {
    const QString expressions = ::LabelsToExpressions(p, context_.LabelNames);
    if (!PercentRectOfLine(context_, type, expressions, o.Left, o.Top, o.Right, o.Bottom) && context_.DrawnRect)
      context_.DrawnRect(type, expressions, o.Left, o.Top, o.Right, o.Bottom);
  } else {
    o.Left = o.Top = 0;
    o.Right = float(canvasWidth_);
    o.Bottom = float(canvasHeight_);
  }
  o.CommandIndex = ObjectCount();
  const int index = doc_->AppendObject(o);
  RebuildCommandList();
  RefreshObjects();
  if (VisualToolHasCoords(type) && !Block().Objects[index].Locked) SelectObject(index);
  return index;
}

int TfrmVisual::DuplicateObject(int index) {
  if (index < 0 || index >= Block().Objects.size() || Rendering()) return -1;
  const TVisualEditorState before = CaptureState();
  TVisualObject copy = Block().Objects[index];
  // The copy is a new line: no lines of its own above it, the tool's caption as comment.
  copy.Lead.clear();
  copy.SourceComment.clear();
  copy.SourceLine.clear();
  copy.ReadCommentText.clear();
  copy.ReadLine.clear();
  copy.InlineComment.clear();
  copy.Comment = Caption(copy.Type);
  copy.Group.clear();
  copy.Locked = !copy.VerbatimCoords.isEmpty();
  copy.SnapPosition = cboSnapPosi_->isChecked();
  copy.SnapSize = cboSnapSize_->isChecked();
  copy.CommandIndex = ObjectCount();
  const int added = doc_->AppendObject(copy);
  RebuildCommandList();
  RefreshObjects();
  if (VisualToolHasCoords(copy.Type) && !copy.Locked) SelectObject(added);
  PushChange(QStringLiteral("Duplicate ") + Caption(copy.Type), before);
  return added;
}

void TfrmVisual::DeleteObject(int index) {
  if (index < 0 || index >= Block().Objects.size() || Rendering()) return;
  const TVisualEditorState before = CaptureState();
  const QString caption = ItemCaption(index);
  ClearSelection();
  doc_->RemoveObject(index);
  RebuildCommandList();
  ClearSelection();
  RefreshObjects();
  PushChange(QStringLiteral("Delete ") + caption, before);
}

void TfrmVisual::MoveObject(int from, int to) {
  const int n = int(Block().Objects.size());
  if (from < 0 || from >= n || Rendering()) return;
  to = std::clamp(to, 0, n - 1);
  if (from == to) return;
  const TVisualEditorState before = CaptureState();
  doc_->MoveObject(from, to);
  RenumberObjects();
  RebuildCommandList();
  SelectObject(to);
  RefreshObjects();
  PushChange(QStringLiteral("Move ") + ItemCaption(to), before);
}

void TfrmVisual::RenumberObjects() {
  for (int i = 0; i < Block().Objects.size(); ++i) {
    Block().Objects[i].CommandIndex = i;
    if (TLayer* layer = layers_.value(ObjectId(i), nullptr)) layer->Item->setZValue(i + 1);
  }
}

void TfrmVisual::MoveSelected(int code) {
  const int i = SelectedIndex();
  const int last = int(Block().Objects.size()) - 1;
  if (i < 0 || Rendering()) return;
  int to = i;
  switch (code) {
    case 0:
      to = 0;
      break;
    case 1:
      to = std::max(i - 10, 0);
      break;
    case 2:
      to = i - 1;
      break;
    case 3:
      to = i + 1;
      break;
    case 4:
      to = std::min(i + 10, last);
      break;
    case 5:
      to = last;
      break;
    default:
      return;
  }
  if (to < 0 || to > last || to == i) return;
  MoveObject(i, to);
}

void TfrmVisual::AddCards(int n) {
  const TVisualEditorState before = CaptureState();
  for (int k = 0; k < n && CardCount() < MaxRangeCards; ++k) {
    doc_->SetCardCount(CardCount() + 1);
    for (TVisualObject& o : Block().Objects) o.AppendCard(true);
  }
  context_.CardCount = CardCount();
  UpdateCardNavigation();
  ApplyCardVisibility();
  PushChange(QStringLiteral("Add card"), before);
}

void TfrmVisual::DeleteLastCard() {
  if (CardCount() < 2) return;
  const TVisualEditorState before = CaptureState();
  if (currentCard_ == CardCount()) GoToCard(currentCard_ - 1);
  doc_->SetCardCount(CardCount() - 1);
  for (TVisualObject& o : Block().Objects) o.DropLastCard();
  context_.CardCount = CardCount();
  UpdateCardNavigation();
  ApplyCardVisibility();
  PushChange(QStringLiteral("Del card"), before);
}

// ---------------------------------------------------------------------------
// Undo

TVisualEditorState TfrmVisual::CaptureState() const {
  return doc_->CaptureState();
}

void TfrmVisual::PushChange(const QString& text, const TVisualEditorState& before) {
  doc_->PushChange(text, before);
}

void TfrmVisual::BeginChange() {
  doc_->BeginChange();
}

void TfrmVisual::EndChange(const QString& text) {
  if (doc_->EndChange(text)) modified_ = true;
}

TVisualChange::TVisualChange(TfrmVisual& window, QString text) : window_(window), text_(std::move(text)) {
  window_.BeginChange();
}

TVisualChange::~TVisualChange() {
  window_.EndChange(text_);
}

void TfrmVisual::RebuildFrameList() {
  clbFrames_->clear();
  for (const TVisualFrame& f : Block().Frames) {
    if (!f.Deleted) clbFrames_->addItem(QLatin1Char('<') + f.Name + QLatin1Char('>'));
  }
}

void TfrmVisual::StateRestored() {
  // The frames list follows with the markers (ObjectsChanged), its check marks kept.
  context_.CardCount = CardCount();
  currentCard_ = std::clamp(currentCard_, 1, CardCount());
  RefreshObjects();
  UpdateCardNavigation();
}

void TfrmVisual::Undo() {
  if (Rendering()) return;
  if (!UndoStack()->canUndo()) {
    QApplication::beep();
    return;
  }
  UndoStack()->undo();
}

void TfrmVisual::Redo() {
  if (Rendering()) return;
  if (!UndoStack()->canRedo()) {
    QApplication::beep();
    return;
  }
  UndoStack()->redo();
}

// ---------------------------------------------------------------------------
// Cards

void TfrmVisual::UpdateCardNavigation() {
  labCard_->setText(QString::number(currentCard_) + QStringLiteral(" / ") + QString::number(CardCount()));
  if (navButtons_.size() == 4) {
    navButtons_[0]->setEnabled(currentCard_ != 1);
    navButtons_[1]->setEnabled(currentCard_ != 1);
    navButtons_[2]->setEnabled(currentCard_ != CardCount());
    navButtons_[3]->setEnabled(currentCard_ != CardCount());
  }
}

void TfrmVisual::GoToCard(int card) {
  if (Rendering() || card < 1 || card > CardCount() || card == currentCard_) return;
  currentCard_ = card;
  UpdateCardNavigation();
  ApplyCardVisibility();
  RerenderForCard();
  Q_EMIT CardChanged(card);
}

void TfrmVisual::actCardAddExecute() {
  if (!Rendering()) AddCards(1);
}

void TfrmVisual::actCardDelExecute() {
  if (Rendering()) return;
  if (CardCount() < 2) {
    UiHost().ShowMessage(QStringLiteral("You can't delete the last card"));
    return;
  }
  DeleteLastCard();
}

// ---------------------------------------------------------------------------
// Actions

QAction* TfrmVisual::Action(const QString& name) const {
  for (QAction* a : actions_)
    if (a->objectName() == name) return a;
  return nullptr;
}

void TfrmVisual::actObjectDelExecute() {
  const QList<int> selected = SelectedIndexes();
  if (selected.isEmpty() || Rendering()) return;
  if (!UiHost().AskYesNo(QStringLiteral("Are you sure?"))) return;
  if (selected.size() == 1) {
    DeleteObject(selected.first());
    return;
  }
  // The selection goes as one undo step, from the last object up.
  BeginChange();
  for (int k = int(selected.size()) - 1; k >= 0; --k) DeleteObject(selected[k]);
  EndChange(QStringLiteral("Delete %1 objects").arg(selected.size()));
}

void TfrmVisual::ZoomToFit() {
  view_->fitInView(QRectF(0, 0, canvasWidth_, canvasHeight_), Qt::KeepAspectRatio);
  const QSignalBlocker block(trbZoom_);
  trbZoom_->setValue(std::clamp(Round(Zoom() * 10), trbZoom_->minimum(), trbZoom_->maximum()));
}

void TfrmVisual::ZoomToSelection() {
  QRectF area;
  for (const int i : SelectedIndexes()) {
    const TVisualObject& o = Block().Objects[i];
    if (ObjectLayer(i)) area |= QRectF(o.Left, o.Top, std::max(1.0f, o.Width()), std::max(1.0f, o.Height()));
  }
  if (area.isEmpty()) {
    ZoomToFit();
    return;
  }
  // A little room around the objects, and never past the largest zoom.
  const double room = std::max(area.width(), area.height()) * 0.05;
  view_->fitInView(area.adjusted(-room, -room, room, room), Qt::KeepAspectRatio);
  if (Zoom() > trbZoom_->maximum() / 10.0) SetZoom(trbZoom_->maximum() / 10.0);
  view_->centerOn(area.center());
  const QSignalBlocker block(trbZoom_);
  trbZoom_->setValue(std::clamp(Round(Zoom() * 10), trbZoom_->minimum(), trbZoom_->maximum()));
}

void TfrmVisual::actObjectDupExecute() {
  const QList<int> selected = SelectedIndexes();
  if (selected.size() <= 1) {
    if (!selected.isEmpty()) DuplicateObject(selected.first());
    return;
  }
  QList<quint32> ids;
  for (const int i : selected) ids.append(ObjectId(i));
  BeginChange();
  QList<int> copies;
  for (const quint32 id : ids) copies.append(DuplicateObject(IndexOfId(id)));
  SelectObjects(copies);
  EndChange(QStringLiteral("Duplicate %1 objects").arg(ids.size()));
}

void TfrmVisual::actGroupDupExecute() {
  const int i = SelectedIndex();
  if (i < 0 || Rendering()) return;
  const QString group = Block().Objects[i].Group;
  QList<quint32> members;
  for (int k = 0; k < Block().Objects.size(); ++k)
    if (Block().Objects[k].Group == group) members.append(ObjectId(k));
  // The copies are one step of the undo list.
  BeginChange();
  for (const quint32 id : members) DuplicateObject(IndexOfId(id));
  EndChange(QStringLiteral("Duplicate group"));
}

void TfrmVisual::actObjectModExecute() {
  const int i = SelectedIndex();
  if (i >= 0 && !Rendering()) ModifyObject(i);
}

void TfrmVisual::actObjectTransExecute() {
  TLayer* layer = layers_.value(ObjectId(SelectedIndex()), nullptr);
  if (!layer) return;
  if (layer->Half) {
    layer->Half = false;
    layer->Item->setOpacity(layer->DrawMode == 4 ? 127.0 / 255 : 1.0);
  } else {
    layer->Half = true;
    layer->Item->setOpacity(128.0 / 255);
  }
}

// ---------------------------------------------------------------------------
// Grid steps, settings, zoom

double TfrmVisual::GridStepX() const {
  return GridStepFromText(edtStepHGrid_->text());
}

double TfrmVisual::GridStepY() const {
  return GridStepFromText(edtStepVGrid_->text());
}

void TfrmVisual::SetGridStepX(double steps) {
  edtStepHGrid_->setText(FloatToStrG(steps));
}

void TfrmVisual::SetGridStepY(double steps) {
  edtStepVGrid_->setText(FloatToStrG(steps));
}

bool TfrmVisual::RealTimeUpdate() const {
  return cboVisualUpdate_->isChecked();
}

void TfrmVisual::SaveSettings(bool confirm) {
  confirmed_ = confirm;
  if (!confirm) return;
  WriteSettingBool(kSection, QStringLiteral("vis_show_hruler"), cboHRuler_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_show_vruler"), cboVRuler_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_show_grid"), cboShowGrid_->isChecked());
  WriteSettingFloat(kSection, QStringLiteral("vis_steph_grid"), GridStepX());
  WriteSettingFloat(kSection, QStringLiteral("vis_stepv_grid"), GridStepY());
  WriteSettingBool(kSection, QStringLiteral("vis_snap_posi"), cboSnapPosi_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_snap_size"), cboSnapSize_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_snap_posi_all"), cboSnapPosiAll_->isChecked());
  WriteSettingBool(kSection, QStringLiteral("vis_snap_size_all"), cboSnapSizeAll_->isChecked());
}

double TfrmVisual::Zoom() const {
  return ViewScale() / baseScale_;
}

void TfrmVisual::SetZoom(double scale) {
  view_->setTransform(QTransform::fromScale(scale * baseScale_, scale * baseScale_));
}

double TfrmVisual::ViewScale() const {
  return view_->transform().m11();
}

int TfrmVisual::DecorWidth() const {
  return std::max(1, Round(canvasWidth_ * baseScale_));
}

int TfrmVisual::DecorHeight() const {
  return std::max(1, Round(canvasHeight_ * baseScale_));
}

void TfrmVisual::actConfirmExecute() {
  if (Rendering()) return;
  SaveSettings(true);
  closingByAction_ = true;
  accept();
  closingByAction_ = false;
}

void TfrmVisual::actCancelExecute() {
  if (Rendering()) return;
  if (modified_ && !UiHost().AskYesNo(QStringLiteral("Are you sure?"))) return;
  SaveSettings(false);
  closingByAction_ = true;
  QDialog::reject();
  closingByAction_ = false;
}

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
    closePending_ = true;
    event->ignore();
    return;
  }
  if (!closingByAction_) {
    const TUiAnswer answer = UiHost().Ask(QStringLiteral("Do you want to save changes?"), TUiButtons::YesNoCancel);
    if (answer == TUiAnswer::Cancel) {
      event->ignore();
      return;
    }
    SaveSettings(answer == TUiAnswer::Yes);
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
  for (QToolButton* b : toolButtons_) b->setIcon(VisualToolIcon(b->text(), palette()));
  doc_->RenewRows();
}

void TfrmVisual::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
}

bool TfrmVisual::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const int delta = wheel->angleDelta().y();
    if (wheel->modifiers() & Qt::ControlModifier) {
      GoToCard(delta <= 0 ? currentCard_ + 1 : currentCard_ - 1);
      return true;
    }
    double scale = Zoom();
    scale = delta < 0 ? std::max(scale / 1.1, trbZoom_->minimum() / 10.0)
                      : std::min(scale * 1.1, trbZoom_->maximum() / 10.0);
    const int position = Round(scale * 10);
    const QSignalBlocker block(trbZoom_);
    const int old = trbZoom_->value();
    trbZoom_->setValue(position);
    SetZoom(position != old ? position / 10.0 : scale);
    return true;
  }
  if (watched == scene_ && event->type() == QEvent::GraphicsSceneMousePress) {
    auto* mouse = static_cast<QGraphicsSceneMouseEvent*>(event);
    for (QGraphicsItem* item : scene_->items(mouse->scenePos())) {
      const int index = IndexOfLayer(item);
      if (index >= 0 && item->isVisible() && item->acceptedMouseButtons() != Qt::NoButton) {
        Q_EMIT LayerPressed(index, mouse->scenePos(), mouse->button(), mouse->modifiers());
        break;
      }
    }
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
      MoveObject(from, at.isValid() ? at.row() : ObjectCount() - 1);
    }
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
      if (TryStrToFloat(edtStepHGrid_->text().trimmed(), h) && cardWidth_ > 0)
        edtStepVGrid_->setText(QLocale().toString(h * cardHeight_ / cardWidth_, 'g', 15));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmVisual::LoadEditorShortcuts() {
  ApplyEditorShortcuts(actions_, QDir(AppDataFolder()).filePath(QStringLiteral("keys_ve.txt")));
}

void TfrmVisual::SaveEditorShortcuts() {
  const QString path = QDir(AppDataFolder()).filePath(QStringLiteral("keys_ve.txt"));
  if (QFile::exists(path) && !UiHost().AskYesNo(QStringLiteral("Do you want to overwrite the keys' file?"))) return;
  if (WriteEditorShortcuts(actions_, path))
    UiHost().ShowMessage(QStringLiteral("File saved <") + path + QLatin1Char('>'));
  else
    UiHost().ShowMessage(QStringLiteral("Cannot write <") + path + QLatin1Char('>'), TUiMessageKind::Error);
}
