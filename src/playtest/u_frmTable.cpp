/*
 * Shows a TTableModel as a window in which cards, decks and tokens are dragged, resized, zoomed
 * and captured. The model owns the objects and the rules. Mouse events, actions and controls
 * change it, and SyncScene then rebuilds the picture from it, so the scene items hold no state of
 * their own. Options travel both ways between model and widgets, with syncingControls_ stopping
 * the echo. PrepareTable must run after the view has its real size, because it hands that size to
 * the model. The end of the code builds throwaway decks and tables to save sample pictures.
 */
#include "playtest/u_frmTable.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <utility>

#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_Math.h"
#include "ui/u_FormPlacement.h"

namespace {

const QString kTableSection = QStringLiteral("form_tab");
const QString kCardListSection = QStringLiteral("form_crd");
constexpr double kHandle = 7;  // handle size in pixels of the view

// The braces fill TTableKeys by position, so its fields must stay in the order Shift, Ctrl, Alt.
TTableKeys KeysOf(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier)};
}

// The one shared table window, made on first demand and owned by its Qt parent. The TfrmTable
// destructor clears the pointer, so a later request builds a new window instead of returning a
// dead one.
TfrmTable* g_window = nullptr;

}  // namespace

// ---- TTableView ----

TTableView::TTableView(TfrmTable& owner) : owner_(owner) {
  // Without tracking, Qt sends move events only while a button is down, and the model's MouseMove
  // would miss plain hovering.
  setMouseTracking(true);
  // Qt would otherwise shift the view to keep an anchor point in place when ApplyZoom changes the
  // scale. The top left alignment likewise replaces Qt's default of centring a scene smaller than
  // the view.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // DrawBackground reads this brush back to fill the background picture, so the table and the area
  // around it share one colour.
  setBackgroundBrush(QColor(0x40, 0x60, 0x40));
  setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Bars that are always present keep the viewport the same size at every zoom, which lets
  // DrawBackground subtract a fixed kScrollBarSize from the view size.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

// Decides what the following moves will do: size the selection, drag it, or just hover. The
// handles are tested before the objects because they reach beyond the edge of the selected object,
// where ObjectAt would find nothing or a neighbour.
void TTableView::mousePressEvent(QMouseEvent* event) {
  TTableModel& model = owner_.Model();
  const QPointF at = mapToScene(event->position().toPoint());
  const bool left = event->button() == Qt::LeftButton, right = event->button() == Qt::RightButton;
  sizing_ = dragging_ = false;
  if (left && owner_.HandleAt(at, handleX_, handleY_)) {
    sizing_ = true;
    model.Press(model.Selected(), true, false, KeysOf(event->modifiers()));
  } else {
    TTableObject* o = owner_.ObjectAt(at);
    model.Press(o, left, right, KeysOf(event->modifiers()));
    if (o && left) {
      dragging_ = true;
      // Remembers where inside the object it was gripped, so that it does not jump to the cursor.
      // With the object at (100, 50) and a press at (130, 60), grab_ is (30, 10); a move to (200,
      // 100) then puts the top left corner at (170, 90).
      grab_ = at - o->Location.topLeft();
    }
  }
  owner_.SyncScene();
  event->accept();
}

// Continues what mousePressEvent began. The selection is tested again on each move because the
// model may have lost it since the press.
void TTableView::mouseMoveEvent(QMouseEvent* event) {
  TTableModel& model = owner_.Model();
  const QPointF at = mapToScene(event->position().toPoint());
  const TTableKeys keys = KeysOf(event->modifiers());
  if (sizing_ && model.Selected()) {
    QRectF r = model.Selected()->Location;
    // Each dragged edge stops one unit short of the opposite one, so the rectangle cannot turn
    // inside out or reach zero size. With edges at 100 and 200, dragging the left handle to 250
    // gives a left edge of 199. A handle value of 0 leaves that axis alone.
    if (handleX_ < 0) r.setLeft(std::min(at.x(), r.right() - 1));
    if (handleX_ > 0) r.setRight(std::max(at.x(), r.left() + 1));
    if (handleY_ < 0) r.setTop(std::min(at.y(), r.bottom() - 1));
    if (handleY_ > 0) r.setBottom(std::max(at.y(), r.top() + 1));
    if (handleX_ == 0 && handleY_ == 0) r.moveCenter(at);
    model.SizeSelection(r, handleX_, handleY_, keys.Ctrl);
  } else if (dragging_ && (event->buttons() & Qt::LeftButton) && model.Selected()) {
    const QPointF topLeft = at - grab_;
    model.DragSelectionTo(topLeft.x(), topLeft.y(), keys.Shift);
  } else {
    model.MouseMove(at);
  }
  owner_.SyncScene();
  event->accept();
}

void TTableView::mouseReleaseEvent(QMouseEvent* event) {
  owner_.Model().Release(mapToScene(event->position().toPoint()), KeysOf(event->modifiers()));
  sizing_ = dragging_ = false;
  owner_.SyncScene();
  event->accept();
}

void TTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) owner_.Model().DoubleClick();
  owner_.SyncScene();
  event->accept();
}

// The base class goes first so that scroll bars and viewport are settled before the background is
// redrawn for the new size.
void TTableView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  owner_.FollowViewSize();
}

void TTableView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A classic wheel step is 120 units, so 240 gives 2 notches. Touchpads and fine wheels send
  // less, for example 40, which the division turns into 0; the next line makes that one notch in
  // the same direction. The base class is not called, so the wheel does not scroll the view.
  int notches = delta / 120;
  if (notches == 0 && delta != 0) notches = delta > 0 ? 1 : -1;
  owner_.Model().Wheel(notches, KeysOf(event->modifiers()));
  owner_.ApplyZoom();
  owner_.SyncScene();
  event->accept();
}

// ---- TfrmCardList ----

TfrmCardList::TfrmCardList(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Select a card"));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lsvCardList"));
  list_->setViewMode(QListView::IconMode);
  list_->setResizeMode(QListView::Adjust);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sorting goes by caption text, so a row does not tell in which order a card was added. That is
  // why Choose recovers the card from the caption.
  list_->setSortingEnabled(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { Choose(list_->row(item)); });
  resize(600, 400);
  RestoreFormPlacement(this, kCardListSection, 600, false, 400);
}

TfrmCardList::~TfrmCardList() {
  SaveFormPlacement(this, kCardListSection);
}

// The icon size only grows, to fit the widest picture so far. SelectCard sets a width of 200
// beforehand and adds pictures of that width, so there it stays put.
void TfrmCardList::AddCard(const QImage& icon, const QString& caption) {
  if (list_->iconSize().width() < icon.width()) list_->setIconSize(icon.size());
  list_->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(icon)), caption));
}

void TfrmCardList::Choose(int row) {
  QListWidgetItem* item = list_->item(row);
  if (!item) return;
  // Skips the five characters of "Card " that SelectCard puts before the number, so "Card 07"
  // yields "07" before padding. The caption format and this offset have to change together.
  key_ = PadKey8(item->text().mid(5).trimmed());
  accept();
}

// ---- TfrmTable ----

TfrmTable::TfrmTable(TTableModel& model, QWidget* parent) : QWidget(parent, Qt::Window), model_(model) {
  setWindowTitle(QStringLiteral("Virtual Table"));
  setObjectName(QStringLiteral("frmTable"));
  scene_ = new QGraphicsScene(this);
  view_ = new TTableView(*this);
  view_->setObjectName(QStringLiteral("imWork"));
  view_->setScene(scene_);
  background_ = scene_->addPixmap(QPixmap());
  // Objects get their layer index as z value, starting at 0, so this extreme keeps the background
  // below them and the opposite one keeps the selection frame above.
  background_->setZValue(-1e9);
  background_->setTransformationMode(Qt::SmoothTransformation);
  frame_ = scene_->addRect(QRectF(), QPen(Qt::black, 0, Qt::DashLine));
  frame_->setZValue(1e9);
  frame_->hide();
  // Nine handles in rows of three, from top left to bottom right; SyncScene finds one as row * 3 +
  // column, so index 4 is the centre.
  for (int i = 0; i < 9; ++i) {
    QGraphicsRectItem* h = scene_->addRect(QRectF(), QPen(Qt::black, 0), QBrush(Qt::white));
    h->setZValue(1e9 + 1);
    // Handles keep their size in view pixels at any zoom, while their position still follows the
    // scene.
    h->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    h->hide();
    handles_.append(h);
  }
  for (int i = 0; i < 4; ++i) {
    // As children of the viewport, not of the scene, the labels neither scroll nor zoom with the
    // table.
    overlays_[i] = new QLabel(view_->viewport());
    // The labels cover 200 by 200 pixels in each corner; without this attribute they would swallow
    // clicks meant for the objects beneath.
    overlays_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlays_[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = overlays_[i]->font();
    f.setPixelSize(16);
    overlays_[i]->setFont(f);
    overlays_[i]->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    overlays_[i]->resize(200, 200);
  }
  CreateActions();
  CreateControls();
  tmrTable_ = new QTimer(this);
  tmrTable_->setInterval(500);
  connect(tmrTable_, &QTimer::timeout, this, &TfrmTable::UpdateTagOverlays);
  resize(1000, 800);
  ReadSettings();
  // Held as a replaceable function, so SaveImage can be given a file name without opening a
  // dialog. An empty result, as from a cancelled dialog, means do not save.
  AskSaveName = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save image"), QString(),
                                        QStringLiteral("Pictures (*.png *.bmp)"));
  };
}

// Saves the options while the model is still attached. Shown is cleared here as well as in
// hideEvent, because once this destructor has finished, a hide by the base class no longer reaches
// that override.
TfrmTable::~TfrmTable() {
  WriteSettings();
  model_.Shown = false;
  model_.SetCounterRunner(nullptr);  // the engine belongs to the main window, which goes too
  // Screenshot windows are separate instances, so only the shared window may clear the pointer.
  if (g_window == this) g_window = nullptr;
}

// Gives null for an unknown name, and CreateControls uses the result unchecked, so a name used
// there must match a row of the table in CreateActions.
QAction* TfrmTable::Action(const QString& name) const {
  return actions_.value(name);
}

QString TfrmTable::StatusText() const {
  return sbTable_->text();
}

void TfrmTable::CreateActions() {
  struct Row {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* hint;
  };
  const Row rows[] = {
      {"actResetTable", "Reset table", "Ctrl+T", "Reset all the objects on the table"},
      {"actResetDecks", "Reset all decks", "Ctrl+A", "Reset all the decks on the table"},
      {"actResetDeck", "Reset deck", "Ctrl+R", "Reset the current deck"},
      {"actDisplayDeck", "Display deck", "Ctrl+V", "Place all the cards from a deck on the table"},
      {"actSelectCard", "Select a card", "Ctrl+S", "Select a single card from a deck"},
      {"actDelete", "Delete", "Del", ""},
      {"actViewAll", "1:1", "", ""},
      {"actSaveImage", "Save image", "Ctrl+I", ""},
      {"actClose", "Close", "", ""},
      {"actDuplicateToken", "Duplicate token", "Ctrl+D", ""},
      {"actTokenMapSave", "Save token map", "", ""},
      {"actTokenMapAdd", "Add token map", "", ""},
      {"actDblClick", "", "Ins", ""},
  };
  for (const Row& r : rows) {
    auto* a = new QAction(QString::fromUtf8(r.caption), this);
    a->setObjectName(QString::fromLatin1(r.name));
    if (*r.shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(r.shortcut)));
    // A shortcut works only for an action attached to a widget, which addAction below does. For
    // actDblClick, which has no button, this is the sole way to trigger it.
    a->setShortcutContext(Qt::WindowShortcut);
    a->setToolTip(QString::fromUtf8(r.hint));
    addAction(a);
    actions_.insert(a->objectName(), a);
  }
  // Wraps each handler so that the scene is brought up to date after it. Handlers need only change
  // the model or its Status text; they do not have to redraw.
  auto on = [this](const char* name, auto&& run) {
    connect(Action(QString::fromLatin1(name)), &QAction::triggered, this, [this, run] {
      run();
      SyncScene();
    });
  };
  on("actResetTable", [this] {
    // Brings the model's idea of the view size up to date first, so that the reset works with the
    // current size.
    FollowViewSize();
    model_.ResetTable();
  });
  on("actResetDecks", [this] { model_.ResetAllDecks(); });
  on("actResetDeck", [this] { model_.ActResetDeck(); });
  // The callback processes pending window events, so the window can repaint while the model places
  // the cards.
  on("actDisplayDeck", [this] { model_.DisplayDeck([] { QApplication::processEvents(); }); });
  on("actSelectCard", [this] { SelectCard(); });
  on("actDelete", [this] { model_.DeleteObject(true); });
  on("actViewAll", [this] {
    model_.ViewScale = 1;
    ApplyZoom();
  });
  on("actSaveImage", [this] { SaveImage(); });
  on("actClose", [this] { close(); });
  on("actDuplicateToken", [this] { model_.DuplicateToken(); });
  on("actTokenMapSave", [this] { SaveTokenMap(false); });
  on("actTokenMapAdd", [this] { SaveTokenMap(true); });
  on("actDblClick", [this] { model_.DoubleClick(); });
}

// Builds the side panel and the status line. Ranges and start values are set before the signals
// are connected, because ReadControls reads all the option widgets and would meet ones that do not
// exist yet.
void TfrmTable::CreateControls() {
  auto button = [this](const char* action, const char* name) {
    auto* b = new QPushButton(Action(QString::fromLatin1(action))->text());
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(Action(QString::fromLatin1(action))->toolTip());
    // Buttons trigger the action instead of calling the model, so button and shortcut share one
    // path, including the SyncScene that follows.
    connect(b, &QPushButton::clicked, Action(QString::fromLatin1(action)), &QAction::trigger);
    return b;
  };
  auto check = [this](const char* caption, const char* name) {
    auto* c = new QCheckBox(QString::fromUtf8(caption));
    c->setObjectName(QString::fromLatin1(name));
    connect(c, &QCheckBox::toggled, this, [this] { ReadControls(); });
    return c;
  };
  auto* panel = new QWidget;
  panel->setFixedWidth(170);
  auto* p = new QVBoxLayout(panel);
  p->setContentsMargins(4, 4, 4, 4);
  p->addWidget(button("actResetTable", "btnResetTable"));
  p->addWidget(button("actResetDecks", "btnResetDecks"));
  p->addWidget(button("actResetDeck", "btnResetDeck"));
  p->addWidget(button("actDisplayDeck", "btnDisplayDeck"));
  p->addWidget(button("actSelectCard", "btnSelectCard"));
  p->addWidget(button("actDuplicateToken", "Button1"));
  p->addWidget(button("actDelete", "btnDelete"));

  auto* drawRow = new QHBoxLayout;
  drawRow->addWidget(new QLabel(QStringLiteral("Draw")));
  speNumDraw_ = new QSpinBox;
  speNumDraw_->setObjectName(QStringLiteral("speNumDraw"));
  speNumDraw_->setRange(1, 1000);
  connect(speNumDraw_, &QSpinBox::valueChanged, this, [this] { ReadControls(); });
  drawRow->addWidget(speNumDraw_);
  p->addLayout(drawRow);

  auto* position = new QGroupBox(QStringLiteral("Position"));
  position->setObjectName(QStringLiteral("rgoPosition"));
  auto* pl = new QGridLayout(position);
  // The order is that of TTablePosition: ReadControls casts the index to it, WriteControls indexes
  // the buttons with it, and the settings store the number.
  const char* sides[4] = {"Right", "Bottom", "Left", "Up"};
  for (int i = 0; i < 4; ++i) {
    rgoPosition_[i] = new QRadioButton(QString::fromLatin1(sides[i]));
    connect(rgoPosition_[i], &QRadioButton::toggled, this, [this] { ReadControls(); });
    pl->addWidget(rgoPosition_[i], i / 2, i % 2);
  }
  p->addWidget(position);
  chkRotate_ = check("Rotate", "chkRotate");
  p->addWidget(chkRotate_);
  chkPositionRnd_ = check("Position+-", "chkPositionRnd");
  p->addWidget(chkPositionRnd_);
  trbPositionRnd_ = new QSlider(Qt::Horizontal);
  trbPositionRnd_->setObjectName(QStringLiteral("trbPositionRnd"));
  trbPositionRnd_->setRange(0, 100);
  connect(trbPositionRnd_, &QSlider::valueChanged, this, [this] { ReadControls(); });
  p->addWidget(trbPositionRnd_);
  chkRotateRnd_ = check("Rotate rand.", "chkRotateRnd");
  p->addWidget(chkRotateRnd_);
  chkAlignGrid_ = check("Align to grid", "chkAlignGrid");
  p->addWidget(chkAlignGrid_);

  auto* zoomRow = new QHBoxLayout;
  auto* labZoom = new QLabel(QStringLiteral("Zoom"));
  labZoom->setObjectName(QStringLiteral("labZoom"));
  zoomRow->addWidget(labZoom);
  trbZoom_ = new QSlider(Qt::Horizontal);
  trbZoom_->setObjectName(QStringLiteral("trbZoom"));
  // The slider counts tenths, so 2 to 100 stands for scales from 0.2 to 10, and 10 is the 1:1
  // view.
  trbZoom_->setRange(2, 100);
  trbZoom_->setValue(10);
  connect(trbZoom_, &QSlider::valueChanged, this, [this](int v) {
    if (syncingControls_) return;
    model_.ViewScale = v / 10.0;
    ApplyZoom();
  });
  zoomRow->addWidget(trbZoom_);
  auto* viewAll = button("actViewAll", "btnViewAll");
  viewAll->setFixedWidth(36);
  zoomRow->addWidget(viewAll);
  p->addLayout(zoomRow);

  btnCardPre_ = new QPushButton(QStringLiteral("Card preview"));
  btnCardPre_->setObjectName(QStringLiteral("btnCardPre"));
  btnCardPre_->setCheckable(true);
  connect(btnCardPre_, &QPushButton::clicked, this, [this](bool on) {
    if (TDeck* d = model_.Deck()) d->ShowCardPreview(on);
  });
  p->addWidget(btnCardPre_);
  chkShowCanvas_ = check("Show canvas", "chkShowCanvas");
  chkCanvProp_ = check("Proportional", "chkCanvProp");
  // Uses clicked on top of the toggled signal already connected by check(). Qt emits toggled
  // first, so ReadControls has stored the new option before the canvas is computed. Since clicked
  // does not fire for setChecked, filling the controls from the model causes no redraw here.
  for (QCheckBox* c : {chkShowCanvas_, chkCanvProp_})
    connect(c, &QCheckBox::clicked, this, [this] {
      model_.ComputeCanvasRect();
      DrawBackground();
    });
  p->addWidget(chkShowCanvas_);
  p->addWidget(chkCanvProp_);
  chkAutoSelect_ = check("Auto select", "chkAutoSelect");
  chkShowTags_ = check("Show tags", "chkShowTags");
  chkBringFront_ = check("Bring to front", "chkBringFront");
  chkSticked_ = check("Move stacks", "chkSticked");
  chkHideHandles_ = check("Hide handles", "chkHideHandles");
  for (QCheckBox* c : {chkAutoSelect_, chkShowTags_, chkBringFront_, chkSticked_, chkHideHandles_}) p->addWidget(c);
  // Connected after the ReadControls connection made in check(). Qt runs slots in the order of
  // connection, so SyncScene already sees the new option.
  connect(chkHideHandles_, &QCheckBox::toggled, this, [this] { SyncScene(); });
  p->addWidget(button("actTokenMapSave", "btnSaveTokenMap"));
  p->addWidget(button("actTokenMapAdd", "btnTokenMapAdd"));
  p->addStretch(1);
  p->addWidget(button("actSaveImage", "btnSaveImage"));
  p->addWidget(button("actClose", "btnClose"));

  sbTable_ = new QLabel;
  sbTable_->setObjectName(QStringLiteral("sbTable"));
  sbTable_->setFrameShape(QFrame::StyledPanel);
  sbTable_->setMinimumHeight(20);
  auto* left = new QVBoxLayout;
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(0);
  left->addWidget(view_, 1);
  left->addWidget(sbTable_);
  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->addLayout(left, 1);
  main->addWidget(panel);
}

// Copies all the controls into the options whichever one changed, so running it more than once for
// one change, as with two radio buttons toggling, does no harm. If no position button is checked,
// the old position stays.
void TfrmTable::ReadControls() {
  if (syncingControls_) return;
  TTableOptions& o = model_.Options;
  o.DrawCount = speNumDraw_->value();
  for (int i = 0; i < 4; ++i)
    if (rgoPosition_[i]->isChecked()) o.Position = TTablePosition(i);
  o.Rotate = chkRotate_->isChecked();
  o.PositionRnd = chkPositionRnd_->isChecked();
  o.JitterTrack = trbPositionRnd_->value();
  o.RotateRnd = chkRotateRnd_->isChecked();
  o.AlignGrid = chkAlignGrid_->isChecked();
  o.ShowCanvas = chkShowCanvas_->isChecked();
  o.CanvasProp = chkCanvProp_->isChecked();
  o.AutoSelect = chkAutoSelect_->isChecked();
  o.ShowTags = chkShowTags_->isChecked();
  o.BringFront = chkBringFront_->isChecked();
  o.MoveStacks = chkSticked_->isChecked();
  o.HideHandles = chkHideHandles_->isChecked();
  // The jitter slider and "Proportional" have an effect only together with their check box, so
  // they are enabled along with it.
  trbPositionRnd_->setEnabled(o.PositionRnd);
  chkCanvProp_->setEnabled(o.ShowCanvas);
}

void TfrmTable::WriteControls() {
  // Each setter below may emit a signal that leads to ReadControls. Without the flag, the first
  // one would copy the remaining, still outdated widgets over the options that are about to be
  // shown.
  syncingControls_ = true;
  const TTableOptions& o = model_.Options;
  speNumDraw_->setValue(o.DrawCount);
  rgoPosition_[int(o.Position)]->setChecked(true);
  chkRotate_->setChecked(o.Rotate);
  chkPositionRnd_->setChecked(o.PositionRnd);
  trbPositionRnd_->setValue(o.JitterTrack);
  chkRotateRnd_->setChecked(o.RotateRnd);
  chkAlignGrid_->setChecked(o.AlignGrid);
  chkShowCanvas_->setChecked(o.ShowCanvas);
  chkCanvProp_->setChecked(o.CanvasProp);
  chkAutoSelect_->setChecked(o.AutoSelect);
  chkShowTags_->setChecked(o.ShowTags);
  chkBringFront_->setChecked(o.BringFront);
  chkSticked_->setChecked(o.MoveStacks);
  chkHideHandles_->setChecked(o.HideHandles);
  trbPositionRnd_->setEnabled(o.PositionRnd);
  chkCanvProp_->setEnabled(o.ShowCanvas);
  trbZoom_->setValue(Round(model_.ViewScale * 10));
  syncingControls_ = false;
}

void TfrmTable::ReadSettings() {
  TTableOptions& o = model_.Options;
  // Stored numbers are clamped because the settings may hold anything. For the position this is
  // essential: WriteControls uses it as an index into four buttons, so a stored 7 becomes 3.
  o.DrawCount = std::clamp(ReadSetting(kTableSection, QStringLiteral("table_ndr"), 1), 1, 1000);
  o.Position = TTablePosition(std::clamp(ReadSetting(kTableSection, QStringLiteral("table_pos"), 0), 0, 3));
  o.Rotate = ReadSettingBool(kTableSection, QStringLiteral("table_rot"), false);
  o.PositionRnd = ReadSettingBool(kTableSection, QStringLiteral("table_pos_rnd"), false);
  o.JitterTrack = std::clamp(ReadSetting(kTableSection, QStringLiteral("table_pos_trk"), 0), 0, 100);
  o.RotateRnd = ReadSettingBool(kTableSection, QStringLiteral("table_rot_rnd"), false);
  o.AlignGrid = ReadSettingBool(kTableSection, QStringLiteral("table_ali"), false);
  o.ShowCanvas = ReadSettingBool(kTableSection, QStringLiteral("table_canvas"), false);
  o.CanvasProp = ReadSettingBool(kTableSection, QStringLiteral("table_canvas_prop"), false);
  o.AutoSelect = ReadSettingBool(kTableSection, QStringLiteral("table_aut"), false);
  o.ShowTags = ReadSettingBool(kTableSection, QStringLiteral("table_tag"), false);
  o.BringFront = ReadSettingBool(kTableSection, QStringLiteral("table_brf"), true);
  o.MoveStacks = ReadSettingBool(kTableSection, QStringLiteral("table_stk"), false);
  o.HideHandles = ReadSettingBool(kTableSection, QStringLiteral("table_hhn"), false);
  // Must follow the reads, since it carries the loaded options into the widgets and sets which of
  // them are enabled.
  WriteControls();
  RestoreFormPlacement(this, kTableSection, 1000, false, 800);
}

void TfrmTable::WriteSettings() {
  // Writes from the model, not from the widgets; ReadControls has kept the options current. Keys
  // must match those in ReadSettings.
  const TTableOptions& o = model_.Options;
  WriteSetting(kTableSection, QStringLiteral("table_ndr"), o.DrawCount);
  WriteSetting(kTableSection, QStringLiteral("table_pos"), int(o.Position));
  WriteSettingBool(kTableSection, QStringLiteral("table_rot"), o.Rotate);
  WriteSettingBool(kTableSection, QStringLiteral("table_pos_rnd"), o.PositionRnd);
  WriteSetting(kTableSection, QStringLiteral("table_pos_trk"), o.JitterTrack);
  WriteSettingBool(kTableSection, QStringLiteral("table_rot_rnd"), o.RotateRnd);
  WriteSettingBool(kTableSection, QStringLiteral("table_ali"), o.AlignGrid);
  WriteSettingBool(kTableSection, QStringLiteral("table_canvas"), o.ShowCanvas);
  WriteSettingBool(kTableSection, QStringLiteral("table_canvas_prop"), o.CanvasProp);
  WriteSettingBool(kTableSection, QStringLiteral("table_aut"), o.AutoSelect);
  WriteSettingBool(kTableSection, QStringLiteral("table_tag"), o.ShowTags);
  WriteSettingBool(kTableSection, QStringLiteral("table_brf"), o.BringFront);
  WriteSettingBool(kTableSection, QStringLiteral("table_stk"), o.MoveStacks);
  WriteSettingBool(kTableSection, QStringLiteral("table_hhn"), o.HideHandles);
  SaveFormPlacement(this, kTableSection);
}

// The overlay timer runs only while the window is visible, so a hidden table does not recompute
// tag totals twice a second.
void TfrmTable::showEvent(QShowEvent* event) {
  model_.Shown = true;
  tmrTable_->start();
  QWidget::showEvent(event);
}

void TfrmTable::hideEvent(QHideEvent* event) {
  model_.Shown = false;
  tmrTable_->stop();
  QWidget::hideEvent(event);
}

void TfrmTable::closeEvent(QCloseEvent* event) {
  // The records stay for the next opening; the objects go.
  model_.ClearObjects();
  // Removes the scene items of the objects just cleared, so that the window does not reopen with
  // their pictures still in it.
  SyncScene();
  QWidget::closeEvent(event);
}

// Sets up the table anew from the model's records. The controls are refreshed first, in case the
// options were changed from outside; the view size goes in before the model prepares its objects;
// the background, zoom and scene then show the result.
void TfrmTable::PrepareTable() {
  WriteControls();
  model_.SetViewSize(view_->width(), view_->height());
  model_.PrepareTable();
  DrawBackground();
  ApplyZoom();
  SyncScene();
}

void TfrmTable::FollowViewSize() {
  // A resize can arrive while the constructor is still running, before there is a background to
  // redraw. An unchanged size is skipped to spare the repainting.
  if (!background_ || (view_->width() == model_.ViewWidth() && view_->height() == model_.ViewHeight())) return;
  model_.SetViewSize(view_->width(), view_->height());
  model_.ComputeCanvasRect();
  DrawBackground();
}

void TfrmTable::RefreshCardImages() {
  model_.RefreshCardImages();
  SyncScene();
}

void TfrmTable::DrawBackground() {
  // At least 1 by 1, because a zero or negative size would give a null image on which no painter
  // can work.
  const int w = std::max(1, model_.ViewWidth() - TTableModel::kScrollBarSize);
  const int h = std::max(1, model_.ViewHeight() - TTableModel::kScrollBarSize);
  QImage back(w, h, QImage::Format_RGB32);
  back.fill(view_->backgroundBrush().color());
  TDeck* deck = model_.Deck();
  if (model_.Options.ShowCanvas && deck) {
    const QImage canvas = DrawnPicture(deck->Drawn.get(), kTargetCanvas);
    if (!canvas.isNull()) {
      QPainter p(&back);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // "Proportional" draws into the rectangle worked out by ComputeCanvasRect, which callers
      // must therefore have brought up to date; otherwise the canvas picture is stretched over the
      // whole table.
      p.drawImage(model_.Options.CanvasProp ? QRectF(model_.CanvasRect) : QRectF(0, 0, w, h), canvas);
    }
  }
  background_->setPixmap(QPixmap::fromImage(back));
  // A fixed scene rectangle keeps the scroll range tied to the table. Left to itself, Qt would
  // enlarge it whenever an object was dragged past the edge.
  scene_->setSceneRect(QRectF(0, 0, w, h));
}

void TfrmTable::ApplyZoom() {
  view_->setTransform(QTransform::fromScale(model_.ViewScale, model_.ViewScale));
  // The slider knows only tenths. A scale of 1.234 shows as 12, and without the flag the slider's
  // signal would write 1.2 back into the model.
  syncingControls_ = true;
  trbZoom_->setValue(Round(model_.ViewScale * 10));
  syncingControls_ = false;
}

TTableObject* TfrmTable::ObjectAt(QPointF at) const {
  const QList<TTableObject*>& layers = model_.Layers();
  // Searches from the last layer down, because SyncScene stacks later layers higher; where objects
  // overlap, the visible one on top is hit. Edges count as inside.
  for (int i = int(layers.size()) - 1; i >= 0; --i) {
    const QRectF& r = layers[i]->Location;
    if (at.x() >= r.left() && at.x() <= r.right() && at.y() >= r.top() && at.y() <= r.bottom()) return layers[i];
  }
  return nullptr;
}

// Finds the sizing handle near a scene point. On success hx and hy name the edges to move: -1 for
// left or top, 1 for right or bottom, 0 for neither. The middle of the right edge, for example,
// gives (1, 0). They are left untouched when nothing is hit.
bool TfrmTable::HandleAt(QPointF at, int& hx, int& hy) const {
  const TTableObject* s = model_.Selected();
  if (!s) return false;
  const QRectF r = s->Location;
  // Converts a distance in view pixels to scene units: at scale 2 the reach is 3.5 units, which is
  // again 7 pixels on screen. It extends a full handle size each way, twice what is drawn. The
  // lower bound avoids a division by zero.
  const double reach = kHandle / std::max(0.01, model_.ViewScale);
  const double xs[3] = {r.left(), r.center().x(), r.right()};
  const double ys[3] = {r.top(), r.center().y(), r.bottom()};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const bool centre = i == 1 && j == 1;
      if (model_.Options.HideHandles && !centre) continue;
      if (centre) continue;  // the centre handle moves, as a press inside does
      if (std::abs(at.x() - xs[i]) <= reach && std::abs(at.y() - ys[j]) <= reach) {
        hx = i - 1;
        hy = j - 1;
        return true;
      }
    }
  }
  return false;
}

// Makes the scene match the model: adds, updates and removes object items, then redraws the marks,
// the selection and the status text. It may be called after any change, and keeps items between
// calls by matching them on Uid.
void TfrmTable::SyncScene() {
  const QList<TTableObject*>& layers = model_.Layers();
  QSet<quint64> alive;
  for (int i = 0; i < layers.size(); ++i) {
    const TTableObject* o = layers[i];
    alive.insert(o->Uid);
    // A reference into the map: an unknown Uid inserts a null pointer here, which the next lines
    // replace with a new item.
    QGraphicsPixmapItem*& item = items_[o->Uid];
    if (!item) {
      item = scene_->addPixmap(QPixmap());
      item->setTransformationMode(Qt::SmoothTransformation);
      // Differs from a real serial number, so the comparison below loads the picture the first
      // time. Later calls convert it again only when PictureSerial changes, which keeps dragging
      // cheap.
      serials_[o->Uid] = -1;
    }
    if (serials_.value(o->Uid) != o->PictureSerial) {
      item->setPixmap(QPixmap::fromImage(o->Picture));
      serials_[o->Uid] = o->PictureSerial;
    }
    const QSizeF pic = o->Picture.size();
    item->setPos(o->Location.topLeft());
    // Stretches the picture to the object's size on the table: 400 pixels shown 100 units wide
    // give a factor of 0.25. An empty picture has no size to divide by and gets a factor of 1.
    item->setTransform(QTransform::fromScale(pic.width() > 0 ? o->Location.width() / pic.width() : 1,
                                             pic.height() > 0 ? o->Location.height() / pic.height() : 1));
    item->setZValue(i);
  }
  for (auto it = items_.begin(); it != items_.end();) {
    if (!alive.contains(it.key())) {
      // Deleting a graphics item also takes it out of the scene. The iterator moves on through the
      // result of erase, since the erased one is no longer valid.
      delete it.value();
      serials_.remove(it.key());
      it = items_.erase(it);
    } else {
      ++it;
    }
  }
  // The cards just drawn stand out in the highlight colour, also where a
  // frame rule left one lying exactly on its deck.
  qDeleteAll(drawnMarks_);
  drawnMarks_.clear();
  for (const TTableObject* o : layers) {
    if (!model_.LastDrawn.contains(o->Uid)) continue;
    QPen pen(palette().color(QPalette::Highlight), 3);
    // A cosmetic pen stays 3 pixels wide at any zoom.
    pen.setCosmetic(true);
    QGraphicsRectItem* mark = scene_->addRect(o->Location.adjusted(-2, -2, 2, 2), pen);
    // Above all the object layers, yet far below the selection frame and its handles.
    mark->setZValue(layers.size() + 1);
    drawnMarks_.append(mark);
  }
  const TTableObject* s = model_.Selected();
  frame_->setVisible(s);
  for (QGraphicsRectItem* h : handles_) h->setVisible(false);
  if (s) {
    const QRectF r = s->Location;
    frame_->setRect(r);
    const double xs[3] = {r.left(), r.center().x(), r.right()};
    const double ys[3] = {r.top(), r.center().y(), r.bottom()};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        const bool centre = i == 1 && j == 1;
        // With hidden handles, the centre one still shows which object is selected.
        if (model_.Options.HideHandles && !centre) continue;
        QGraphicsRectItem* h = handles_[j * 3 + i];
        h->setPos(xs[i], ys[j]);
        // The rectangle is centred on the item's own origin, from -3.5 to 3.5, so setPos puts the
        // middle of the handle on the corner or edge point.
        h->setRect(-kHandle / 2, -kHandle / 2, kHandle, kHandle);
        h->setVisible(true);
      }
    }
  }
  sbTable_->setText(model_.Status);
}

// Called by the timer, so totals may lag a change by up to half a second. The four lists go
// clockwise from the top left corner, one line of text per entry.
void TfrmTable::UpdateTagOverlays() {
  const auto totals = model_.TagTotals();
  const int w = view_->viewport()->width(), h = view_->viewport()->height();
  // The 200 here is the label size set in the constructor. A viewport of 900 by 700 puts the
  // bottom right label at (700, 500).
  const QPoint corners[4] = {{0, 0}, {w - 200, 0}, {w - 200, h - 200}, {0, h - 200}};
  for (int q = 0; q < 4; ++q) {
    overlays_[q]->move(corners[q]);
    overlays_[q]->setText(totals[q].join(QLatin1Char('\n')));
    overlays_[q]->raise();
  }
}

void TfrmTable::SelectCard() {
  // The refusal text doubles as the check that a usable deck is selected; the code below uses the
  // selected object without testing it again. The text becomes visible through the SyncScene that
  // follows each action.
  const QString refusal = model_.PickCardRefusal();
  if (!refusal.isEmpty()) {
    model_.Status = refusal;
    return;
  }
  TTableObject* deck = model_.Selected();
  TDeck* d = model_.Deck();
  // Without a deck, a proportion of 2 to 3 is assumed. The icons are 200 wide, so a card of 250 by
  // 350 pixels gives a height of 280.
  const int cw = d ? std::max(1, d->CardPixelWidth()) : 2, ch = d ? std::max(1, d->CardPixelHeight()) : 3;
  const int iconHeight = Round(200.0 * ch / cw);
  // Numbers are padded with zeros to as many digits as the card count has, since the list sorts
  // captions as text. In a deck of 12 cards, "Card 02" then comes before "Card 10".
  const int digits = int(QString::number(deck->CardCount()).size());
  TfrmCardList list(this);
  list.List()->setIconSize(QSize(200, iconHeight));
  for (const QString& key : deck->Cards) {
    const int n = key.toInt();
    const QImage picture = model_.CardPicture(n);
    if (picture.isNull()) continue;
    list.AddCard(picture.scaled(200, iconHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                 QStringLiteral("Card ") + QString::number(n).rightJustified(digits, QLatin1Char('0')));
  }
  list.setWindowTitle(QStringLiteral("Select a card (") + QString::number(list.List()->count()) + QLatin1Char(')'));
  if (list.exec() == QDialog::Accepted && !list.ChosenKey().isEmpty()) model_.PickCard(list.ChosenKey());
}

void TfrmTable::SaveImage() {
  QString file = AskSaveName ? AskSaveName() : QString();
  if (file.isEmpty()) return;
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".bmp");
  // Dropping the selection and syncing before the grab keeps the frame and handles out of the
  // picture. The tag labels belong to the viewport and are captured with it.
  model_.ClearSelection();
  SyncScene();
  const QImage picture = view_->viewport()->grab().toImage();
  bool saved = false;
  if (QFileInfo(file).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
    QImageWriter writer(file, "png");
    writer.setQuality(0);  // the smallest file
    saved = writer.write(picture);
  } else {
    saved = picture.save(file, "BMP");
  }
  // Where the picture went, or aloud that it did not.
  model_.Status = (saved ? QStringLiteral("Picture saved <") : QStringLiteral("Picture not saved <")) + file + u'>';
  SyncScene();
  if (!saved) UiHost().ShowMessage(QStringLiteral("I can't write <%1>").arg(file), TUiMessageKind::Error);
}

void TfrmTable::SaveTokenMap(bool add) {
  UiHost().ShowMessage(model_.SaveTokenMaps(add));
}

// ---- The program's table window ----

TfrmTable& VirtualTableWindow(QWidget* owner) {
  // A window of its own that goes with its owner (the main window).
  if (!g_window) g_window = new TfrmTable(ProgramTable(), owner);
  // The owner counts only on the call that creates the window; later calls return the same window
  // whatever they pass.
  return *g_window;
}

// Gives null while no shared window exists, for callers that must not create one just by asking.
TfrmTable* ExistingVirtualTableWindow() {
  return g_window;
}

// A numbered card of the screenshot decks, drawn in `ink` on `fill` and
// appended to the store.
static void StoreScreenshotCard(TDMData& store, int n, const QColor& ink, const QColor& fill) {
  QImage card(250, 350, QImage::Format_RGB32);
  card.fill(Qt::white);
  QPainter p(&card);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(ink, 10));
  p.setBrush(fill);
  // Leaves a margin of 12 on all sides: 12 + 226 = 250 - 12 and 12 + 326 = 350 - 12. The pen is 10
  // wide and centred on this line, so 7 pixels of white remain outside it.
  p.drawRoundedRect(QRectF(12, 12, 226, 326), 20, 20);
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(120);
  f.setBold(true);
  p.setFont(f);
  p.drawText(card.rect(), Qt::AlignCenter, QString::number(n));
  // Ends painting before the image is handed to the store, so that no painter is still active on
  // it.
  p.end();
  store.AppendCard(n);
  store.EditCard();
  store.SetCardImage(card);
  store.PostCard();
}

// Builds a temporary deck of 24 numbered cards with two piles, two tokens and a draw of four,
// shows it in a real window and saves that as PNG. Deck, model and window are declared in this
// order because each uses the one before, and C++ destroys them in reverse. Returns whether the
// file was written.
bool SaveTableScreenshot(const QString& file) {
  TDMDataSettings settings;
  settings.rebuild = false;
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(99, QStringLiteral("TABLESHOT"), settings));
  TDMData& store = *deck->Store();
  const QColor suits[4] = {QColor(178, 34, 34), QColor(25, 25, 112), QColor(0, 100, 0), QColor(184, 134, 11)};
  // The remainder cycles through the four colours: cards 1, 5, 9 take index 1, and cards 4, 8, 12
  // take index 0.
  for (int n = 1; n <= 24; ++n) StoreScreenshotCard(store, n, suits[n % 4], suits[n % 4].lighter(170));
  store.First();
  deck->SetCardsCount(24);
  TTableModel model;
  model.SetDeck(deck.get());
  model.AddDeckInfo({.Range = QStringLiteral("1-16"), .Name = QStringLiteral("Draw"), .Color = RGBColor(70, 90, 160)},
                    {.Height = QStringLiteral("25%"), .PosX = QStringLiteral("15%"), .PosY = QStringLiteral("30%")});
  model.AddDeckInfo({.Range = QStringLiteral("17-24"),
                     .Name = QStringLiteral("Market"),
                     .Color = RGBColor(150, 60, 60),
                     .Shuffle = false,
                     .FaceUp = true},
                    {.Height = QStringLiteral("25%"), .PosX = QStringLiteral("15%"), .PosY = QStringLiteral("75%")});
  model.AddTokenInfo({.Formula = QStringLiteral("3"), .FontColor = clWhite, .BackColor = RGBColor(30, 30, 30)},
                     {.Width = QStringLiteral("50"),
                      .Height = QStringLiteral("50"),
                      .PosX = QStringLiteral("85%"),
                      .PosY = QStringLiteral("10%")});
  model.AddTokenInfo({.Formula = QStringLiteral("VP"), .BackColor = RGBColor(255, 215, 0)},
                     {.Width = QStringLiteral("60"),
                      .Height = QStringLiteral("40"),
                      .PosX = QStringLiteral("93%"),
                      .PosY = QStringLiteral("10%")});
  model.AddDrawInfo(QStringLiteral("Draw"), QString(), QString(), QString(), 4, true, false, QString());
  model.Options.Rotate = false;
  model.Options.Position = TTablePosition::Right;
  TfrmTable window(model);
  window.resize(1000, 800);
  window.show();
  // PrepareTable reads the view's width and height, which are settled only after the show and
  // layout events have been handled.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  window.PrepareTable();
  // The drawn cards fanned out, one turned, the top one selected.
  const auto& objects = model.Objects();
  int k = 0;
  for (const auto& o : objects) {
    if (o->Kind != TTableKind::Card) continue;
    // Each card lies 125 to the right of and 14 below the one before: the first at (250, 150), the
    // fourth at (625, 192). The objects are moved directly, so SyncScene has to follow.
    o->Location.moveTopLeft(QPointF(250 + 125 * k, 150 + 14 * k));
    ++k;
  }
  model.SelectObject(objects.front().get());
  window.SyncScene();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const bool ok = window.grab().save(file, "PNG");
  window.hide();
  model.SetDeck(nullptr);
  return ok;
}

// Like SaveTableScreenshot, but shows cards drawn from a deck that is tied to named frames on the
// canvas. The draw is made by feeding mouse steps to the model directly, without Qt events.
// Returns false, and writes no file, if the table ends up without objects.
bool SaveTableFramesScreenshot(const QString& file) {
  TDMDataSettings settings;
  settings.rebuild = false;
  auto deck = TDeck::CreateNew(std::make_unique<TDMData>(98, QStringLiteral("TABLEFRAMES"), settings));
  deck->SetCanvasWidth(10);
  deck->SetCanvasHeight(8);
  deck->SetUnitCode(0);
  TDMData& store = *deck->Store();
  for (int n = 1; n <= 6; ++n) StoreScreenshotCard(store, n, QColor(25, 25, 112), QColor(200, 210, 240));
  store.First();
  deck->SetCardsCount(6);
  // Three frames share the name SLOT, which the deck record below refers to. Their x positions 1,
  // 4 and 7 are 3 apart on a canvas 10 wide.
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{4, 1}, std::pair{7, 1}})
    deck->Frames.AddOrUpdateFrame(QStringLiteral("SLOT"), QString::number(x), QString::number(y), QStringLiteral("2"),
                                  QStringLiteral("3"), true, QString());
  TTableModel model;
  model.SetDeck(deck.get());
  model.AddDeckInfo({.Range = QStringLiteral("1-6"),
                     .Name = QStringLiteral("Draw"),
                     .Frames = QStringLiteral("SLOT"),
                     .Color = RGBColor(70, 90, 160),
                     .Shuffle = false},
                    {.Height = QStringLiteral("20%"), .PosX = QStringLiteral("20%"), .PosY = QStringLiteral("25%")});
  model.Options.Rotate = false;
  model.Options.Position = TTablePosition::Right;
  TfrmTable window(model);
  window.resize(1000, 800);
  window.show();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  window.PrepareTable();
  const bool ok = !model.Objects().empty();
  if (ok) {
    // Press, release, press, double click, release: what a double click on the deck gives.
    TTableObject* source = model.Objects().front().get();
    // Taken before the first press, so both releases happen at the point where the deck lay and do
    // not count as a drag.
    const QPointF at = source->Centre();
    model.Press(source, true, false, {});
    model.Release(at, {});
    model.Press(source, true, false, {});
    model.DoubleClick();
    model.Release(at, {});
  }
  window.SyncScene();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  const bool saved = ok && window.grab().save(file, "PNG");
  window.hide();
  // Detaches the model from the deck before the locals are destroyed; the window's destructor
  // still uses the model after this.
  model.SetDeck(nullptr);
  return saved;
}
