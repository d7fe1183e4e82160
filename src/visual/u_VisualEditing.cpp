/*
 * Turns mouse, list, button and menu input of the visual editor into edits of the block's objects
 * and of the frame markers, and keeps the selection frame in the scene in step with them. Scene
 * events come in through the event filter and go to the current tool, while buttons and actions
 * call the command methods. A command checks the selection, opens a named TVisualChange, takes
 * writable pointers into the changing block and leaves the geometry to free functions. Those
 * pointers and the scene built from them are short-lived, so they are fetched afresh for a command
 * and not kept. Selecting, clearing and redrawing belong to the window.
 */
#include "visual/u_VisualEditing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "deck/u_TDeck.h"
#include "foundation/IUiHost.h"
#include "foundation/u_Const.h"
#include "foundation/u_Function_String.h"
#include "ui/u_WindowHelpers.h"
#include "ui/u_frmLabel.h"
#include "visual/u_VisualAlignBar.h"
#include "visual/u_VisualObjectList.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualRender.h"
#include "visual/u_VisualTools.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmVisualData.h"

namespace {

// The local picture files a drag carries.
QStringList PictureFiles(const QMimeData* data) {
  // The suffix is compared in lower case, so "PHOTO.JPG" passes, and it is what follows the last
  // dot, so "plan.v2.png" counts as png.
  static const QStringList kSuffixes = {"png", "jpg", "jpeg", "bmp", "gif", "tif", "tiff", "webp", "svg"};
  QStringList files;
  // A drag without URLs gives an empty list, which the event filter reads as a drag that the card
  // does not take.
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && kSuffixes.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
      files.append(url.toLocalFile());
  return files;
}

// Shared by the frame, the outlines, the rubber band and the guides, so that they lie above scene
// items with a lower z value.
constexpr double kFrameZ = 80000;
// Half the side of a handle in screen pixels: the square drawn is 2 * 3 = 6 pixels wide.
constexpr int kHandle = 3;  // "handle_size_vs"

}  // namespace

// The window is passed as the QObject parent as well as kept in w_. The parent link is what Alive
// tests later, so both have to name the same window.
TVisualEditing::TVisualEditing(TfrmVisual& window) : QObject(&window), w_(window) {
  // Both dialogs run through replaceable function members, so a caller can answer them without a
  // window on the screen.
  RunModal = [](QDialog& d) { return d.exec(); };
  // No ok flag is passed to getText, so a cancelled dialog comes back as an empty text, the same
  // as an empty entry.
  AskText = [this](const QString& title, const QString& prompt, const QString& text) {
    return QInputDialog::getText(&w_, title, prompt, QLineEdit::Normal, text);
  };
  frame_ = new QGraphicsRectItem;
  QPen pen(Qt::blue);
  pen.setStyle(Qt::DashLine);
  // A cosmetic pen keeps its width in screen pixels, whatever the zoom of the view.
  pen.setCosmetic(true);
  frame_->setPen(pen);
  frame_->setBrush(Qt::NoBrush);
  frame_->setZValue(kFrameZ);
  // Taking no mouse button lets a press pass through the frame to the object beneath it.
  frame_->setAcceptedMouseButtons(Qt::NoButton);
  frame_->setVisible(false);
  w_.Scene()->addItem(frame_);
  // Eight handles, one for each corner and each side. As children of the frame they appear and
  // vanish with it, and UpdateSelectionFrame relies on the order in which they are created here.
  for (int i = 0; i < 8; ++i) {
    // Handles are drawn in screen pixels at their point of the frame, so
    // that no zoom makes them larger or smaller.
    auto* h = new QGraphicsRectItem(frame_);
    h->setFlag(QGraphicsItem::ItemIgnoresTransformations);
    h->setBrush(Qt::blue);
    h->setPen(Qt::NoPen);
    h->setAcceptedMouseButtons(Qt::NoButton);
  }
  band_ = new QGraphicsRectItem;
  QPen bandPen(QApplication::palette().color(QPalette::Highlight));
  bandPen.setCosmetic(true);
  band_->setPen(bandPen);
  QColor bandFill = QApplication::palette().color(QPalette::Highlight);
  // An alpha of 40 out of 255 is about 16 percent, so the objects under the band stay visible.
  bandFill.setAlpha(40);
  band_->setBrush(bandFill);
  band_->setZValue(kFrameZ);
  band_->setAcceptedMouseButtons(Qt::NoButton);
  band_->setVisible(false);
  w_.Scene()->addItem(band_);
  // The loop runs over the addresses of the two members, so that the vertical and the horizontal
  // guide get the same set-up. Both start hidden.
  for (QGraphicsLineItem** guide : {&guideX_, &guideY_}) {
    *guide = new QGraphicsLineItem;
    QPen guidePen(QColor(0xE0, 0x20, 0xA0));
    guidePen.setCosmetic(true);
    (*guide)->setPen(guidePen);
    (*guide)->setZValue(kFrameZ);
    (*guide)->setAcceptedMouseButtons(Qt::NoButton);
    (*guide)->setVisible(false);
    w_.Scene()->addItem(*guide);
  }
  // From here on the scene's events pass through eventFilter before the scene handles them.
  w_.Scene()->installEventFilter(this);
  // Picture files are dropped on the card (the scene decides what a drop is).
  w_.View()->setAcceptDrops(true);
  // The three tools live as long as the editor, and tool_ merely points at the current one. It is
  // set before the panels are connected, because the page change handler and the event filter use
  // it without a null test.
  objectsTool_ = std::make_unique<TVisualSelectTool>(*this, false);
  framesTool_ = std::make_unique<TVisualSelectTool>(*this, true);
  addTool_ = std::make_unique<TVisualAddTool>(*this);
  tool_ = objectsTool_.get();
  text_ = new TVisualTextTool(*this);
  BuildPanels();
  ConnectActions();
  BuildCardTools();
  connect(&w_, &TfrmVisual::SelectionChanged, this, &TVisualEditing::SelectionChanged);
  // The markers are refreshed first, because the selection frame reads their rectangles and the
  // visibility of their items.
  connect(&w_, &TfrmVisual::ObjectsChanged, this, [this] {
    if (!Alive()) return;
    RefreshMarkers();
    UpdateSelectionFrame();
  });
  connect(&w_, &TfrmVisual::CardChanged, this, [this] { UpdateSelectionFrame(); });
  // The padlock of an objects list item locks or unlocks its object.
  if (auto* d = qobject_cast<TVisualObjectDelegate*>(w_.CommandList()->itemDelegate())) {
    // The wanted state is read before the row is selected, and the row is selected because
    // LockObject works on the current object. Locking clears that selection again, unlocking keeps
    // it.
    connect(d, &TVisualObjectDelegate::LockClicked, this, [this](int row) {
      if (!Alive() || row < 0 || row >= w_.ObjectCount()) return;
      const bool lock = !w_.Block().Objects[row].Locked;
      w_.SelectObject(row);
      LockObject(lock);
    });
    // The eye hides the object in the editor alone (the card still shows
    // it): an undo step, kept in the object's comment as "(hidden)", and the
    // selection stays as it was (the list's press on the eye is taken before
    // the list selects the item, see eventFilter).
    connect(d, &TVisualObjectDelegate::EyeClicked, this, [this](int row) {
      if (!Alive() || row < 0 || row >= w_.ObjectCount()) return;
      const bool hide = !w_.Block().Objects[row].Hidden;
      {
        // The inner braces end the change before the layers' visibility and the frame are brought
        // up to date.
        const TVisualChange change(w_, hide ? QStringLiteral("Hide") : QStringLiteral("Show"));
        w_.Document().EditObject(row, [hide](TVisualObject& o) { o.Hidden = hide; });
      }
      w_.ApplyCardVisibility();
      UpdateSelectionFrame();
    });
    // An item view gets its mouse events on the viewport, so a filter on the list itself would
    // miss the clicks on the eye.
    w_.CommandList()->viewport()->installEventFilter(this);
  }
  connect(&w_, &TfrmVisual::SelectedObjectsChanged, this, [this] {
    if (Alive()) UpdateSelectionFrame();
  });
}

TVisualEditing::~TVisualEditing() = default;

// ---- Panels ----

void TVisualEditing::BuildPanels() {
  // Created without a parent. It gets one when it is added to the window's command panel layout
  // further down.
  objectPanel_ = new QWidget;
  objectPanel_->setObjectName(QStringLiteral("pnlObject"));
  auto* v = new QVBoxLayout(objectPanel_);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  // Makes a small button named after its caption, "Sn" becoming "btnSn", and enters it in
  // buttons_, where Button finds it by caption. Without a focus policy a click leaves the keyboard
  // focus where it was.
  auto button = [this](const QString& caption, const QString& hint, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QStringLiteral("btn") + caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumWidth(10);
    buttons_.append(b);
    return b;
  };

  // Alignment to the card is the align bar's (relative to "Card"), and so
  // is stretching to its edges; the group's snapping stays here.
  auto* align = new QGridLayout;
  align->setSpacing(1);
  // Both buttons end in the same command. True snaps positions ("Sn"), false snaps sizes ("Si").
  QPushButton* sn = button(QStringLiteral("Sn"), QStringLiteral("Snap group to grid"), objectPanel_);
  QPushButton* si = button(QStringLiteral("Si"), QStringLiteral("Size group to grid"), objectPanel_);
  connect(sn, &QPushButton::clicked, this, [this] { SnapGroupToGrid(true); });
  connect(si, &QPushButton::clicked, this, [this] { SnapGroupToGrid(false); });
  align->addWidget(sn, 0, 0);
  align->addWidget(si, 0, 1);
  v->addLayout(align);

  // Groups.
  auto* groups = new QGridLayout;
  groups->setSpacing(1);
  const char* names[] = {"One", "Two", "Three"};
  // One column for each group, with the button for the selected object above the one for all. For
  // g = 0, "G1" toggles "One" on the selection and "G1a" below it hands "One" to every object with
  // a layer.
  for (int g = 0; g < 3; ++g) {
    const QString name = QString::fromLatin1(names[g]);
    QPushButton* one = button(QStringLiteral("G%1").arg(g + 1), QString(), objectPanel_);
    QPushButton* all = button(QStringLiteral("G%1a").arg(g + 1), QString(), objectPanel_);
    connect(one, &QPushButton::clicked, this, [this, name] { ToggleGroup(name); });
    connect(all, &QPushButton::clicked, this, [this, name] { SetGroupForAll(name); });
    groups->addWidget(one, 0, g);
    groups->addWidget(all, 1, g);
  }
  // "G" and "A" fill the fourth column, to the right of the three group columns.
  QPushButton* next = button(QStringLiteral("G"), QStringLiteral("Switch object to the next group"), objectPanel_);
  connect(next, &QPushButton::clicked, this, [this] { NextGroup(); });
  groups->addWidget(next, 0, 3);
  QPushButton* a = button(QStringLiteral("A"), QString(), objectPanel_);
  popAlign_ = new QMenu(objectPanel_);
  for (const QString& caption : GroupAlignCaptions()) {
    if (caption == QLatin1String("-")) {
      popAlign_->addSeparator();
      continue;
    }
    // The lambda captures the command by value, because this local is gone after each pass while
    // the menu entry stays.
    TGroupAlign command;
    GroupAlignOfCaption(caption, command);
    connect(popAlign_->addAction(caption), &QAction::triggered, this, [this, command] { AlignGroup(command); });
  }
  connect(a, &QPushButton::clicked, this, [this] { ShowGroupAlignMenu(); });
  groups->addWidget(a, 1, 3);
  v->addLayout(groups);

  // Binding panels.
  auto row = [&](QWidget*& holder) {
    // Each row gets a widget of its own, stored in the member passed by reference, so that its
    // label, box and buttons can be shown or hidden together.
    holder = new QWidget(objectPanel_);
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    v->addWidget(holder);
    return h;
  };
  QHBoxLayout* data = row(dataRow_);
  btnLabNam_ = new QPushButton(QStringLiteral("Text"), dataRow_);
  btnLabNam_->setObjectName(QStringLiteral("btnLabNam"));
  cboLabNam_ = new QComboBox(dataRow_);
  cboLabNam_->setObjectName(QStringLiteral("cboLabNam"));
  cboLabNam_->setToolTip(QStringLiteral("Select a label/sequence to be used for the directive's data"));
  auto* delLabNam = new QPushButton(QStringLiteral("X"), dataRow_);
  delLabNam->setObjectName(QStringLiteral("btnDelLabNam"));
  data->addWidget(btnLabNam_);
  data->addWidget(cboLabNam_, 1);
  data->addWidget(delLabNam);
  QHBoxLayout* range = row(rangeRow_);
  range->addWidget(new QLabel(QStringLiteral("Range"), rangeRow_));
  cboLabRng_ = new QComboBox(rangeRow_);
  cboLabRng_->setObjectName(QStringLiteral("cboLabRng"));
  cboLabRng_->setToolTip(QStringLiteral("Select a label/sequence (with 0 / 1) to be used for the directive's range"));
  edtLabRng_ = new QLineEdit(rangeRow_);
  edtLabRng_->setObjectName(QStringLiteral("edtLabRng"));
  edtLabRng_->setToolTip(QStringLiteral("Insert a value (different from 1) to be used"));
  edtLabRng_->setFixedWidth(36);
  auto* delLabRng = new QPushButton(QStringLiteral("X"), rangeRow_);
  delLabRng->setObjectName(QStringLiteral("btnDelLabRng"));
  range->addWidget(cboLabRng_, 1);
  range->addWidget(edtLabRng_);
  range->addWidget(delLabRng);
  QHBoxLayout* frame = row(frameRow_);
  auto* btnFrame = new QPushButton(QStringLiteral("Frame"), frameRow_);
  btnFrame->setObjectName(QStringLiteral("btnFrame"));
  cboFrame_ = new QComboBox(frameRow_);
  cboFrame_->setObjectName(QStringLiteral("cboFrame"));
  cboFrame_->setToolTip(QStringLiteral("Select a frame for the directive"));
  auto* delFrame = new QPushButton(QStringLiteral("X"), frameRow_);
  delFrame->setObjectName(QStringLiteral("btnDelFrame"));
  frame->addWidget(btnFrame);
  frame->addWidget(cboFrame_, 1);
  frame->addWidget(delFrame);
  for (QPushButton* x : {delLabNam, delLabRng, delFrame}) x->setFixedWidth(22);

  // The activated signal comes from a choice by the user and not from setCurrentIndex, so filling
  // the box or showing an object's label in code binds nothing.
  connect(cboLabNam_, &QComboBox::activated, this, [this](int i) { BindDataLabel(i); });
  connect(delLabNam, &QPushButton::clicked, this, [this] { ClearDataLabel(); });
  connect(cboLabRng_, &QComboBox::activated, this, [this](int i) { BindRangeLabel(i); });
  // For the same reason textEdited is used here: unlike textChanged it stays silent when code sets
  // the text.
  connect(edtLabRng_, &QLineEdit::textEdited, this, [this](const QString& t) { SetLabelRangeValue(t); });
  connect(delLabRng, &QPushButton::clicked, this, [this] { ClearRangeLabel(); });
  connect(cboFrame_, &QComboBox::activated, this, [this](int i) { BindFrame(cboFrame_->itemText(i)); });
  connect(delFrame, &QPushButton::clicked, this, [this] { ClearFrame(); });
  connect(btnLabNam_, &QPushButton::clicked, this, [this] { PickDataLabel(); });
  connect(btnFrame, &QPushButton::clicked, this, [this] { PickFrame(); });
  chkAll_ = new QCheckBox(QStringLiteral("Select all"));
  chkAll_->setObjectName(QStringLiteral("chkAll"));
  chkAll_->setChecked(true);
  chkAll_->setToolTip(QStringLiteral("Deselect all"));
  // A clicked signal is not sent by setChecked, so code can bring this box in line with the list
  // without checking or unchecking the objects.
  connect(chkAll_, &QCheckBox::clicked, this, [this](bool on) { CheckAllObjects(on); });
  w_.CommandPanelLayout()->addWidget(chkAll_);
  w_.CommandPanelLayout()->addWidget(objectPanel_);
  // The rows an object does not use are hidden but keep their room, and the
  // data button is as wide as its longest caption: the buttons of the panel
  // stay where they are whatever is selected.
  for (QWidget* r : {dataRow_, rangeRow_, frameRow_}) {
    QSizePolicy policy = r->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    r->setSizePolicy(policy);
    r->hide();
  }
  // The button measures each caption itself, so its font and its margins count in the width. The
  // loop leaves the last tool's caption on it, hence the "Text" set afterwards.
  int captionWidth = 0;
  for (int type = 0; type < VISUAL_TOOL_COUNT; ++type) {
    btnLabNam_->setText(ToolDataCaption(type));
    captionWidth = std::max(captionWidth, btnLabNam_->sizeHint().width());
  }
  btnLabNam_->setText(QStringLiteral("Text"));
  btnLabNam_->setMinimumWidth(captionWidth);

  // The frames tab: groups, the change of objects' frames, add, rename, delete.
  QWidget* framesPage = w_.FrameList()->parentWidget();
  if (auto* f = qobject_cast<QVBoxLayout*>(framesPage->layout())) {
    auto* g = new QHBoxLayout;
    g->addWidget(new QLabel(QStringLiteral("Group"), framesPage));
    cboGroups_ = new QComboBox(framesPage);
    cboGroups_->setObjectName(QStringLiteral("cboGroups"));
    auto* delGroup = new QPushButton(QStringLiteral("X"), framesPage);
    delGroup->setObjectName(QStringLiteral("btnDelGroup"));
    delGroup->setFixedWidth(22);
    g->addWidget(cboGroups_, 1);
    g->addWidget(delGroup);
    f->addLayout(g);
    chkChangeFrames_ = new QCheckBox(QStringLiteral("Change objects' frames"), framesPage);
    chkChangeFrames_->setObjectName(QStringLiteral("chkChangeFrames"));
    f->addWidget(chkChangeFrames_);
    // The captions serve as keys too: the connections below look the buttons up by these texts, so
    // a caption has to be changed in both places.
    for (const char* caption : {"Add frame", "Rename frame", "Delete frame"}) {
      auto* b = new QPushButton(QString::fromLatin1(caption), framesPage);
      buttons_.append(b);
      f->addWidget(b);
    }
    connect(Button(QStringLiteral("Add frame")), &QPushButton::clicked, this, [this] { AddFrame(); });
    connect(Button(QStringLiteral("Rename frame")), &QPushButton::clicked, this, [this] { RenameFrame(); });
    connect(Button(QStringLiteral("Delete frame")), &QPushButton::clicked, this, [this] { DeleteFrame(); });
    connect(cboGroups_, &QComboBox::activated, this, [this](int i) { ChooseFrameGroup(cboGroups_->itemText(i)); });
    connect(delGroup, &QPushButton::clicked, this, [this] {
      // An index of -1 shows no group. As this is set in code, ChooseFrameGroup does not run.
      cboGroups_->setCurrentIndex(-1);
      const QSignalBlocker block(w_.FrameList());
      for (int i = 0; i < w_.FrameList()->count(); ++i) w_.FrameList()->item(i)->setCheckState(Qt::Checked);
    });
  }
  connect(w_.FrameList(), &QListWidget::currentRowChanged, this, [this](int row) {
    if (!Alive()) return;
    // A row of the frames list and an entry of markers_ share their index, and -1 stands for no
    // marker in both.
    selectedMarker_ = row;
    UpdateSelectionFrame();
  });
  // A click on a frame shows its marker's flags in the boxes.
  connect(w_.FrameList(), &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The list can hold more rows than there are markers, so the row is checked against markers_
    // before it is used as an index.
    const int row = w_.FrameList()->row(item);
    if (!Alive() || row < 0 || row >= markers_.size()) return;
    w_.ShowSnapFlags(markers_[row].SnapPosition, markers_[row].SnapSize);
  });
  connect(w_.FrameList(), &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (Alive()) RefreshMarkers();
  });
  connect(w_.FrameList(), &QListWidget::itemDoubleClicked, this, [this] { RenameFrame(); });
  connect(w_.Pages(), &QTabWidget::currentChanged, this, [this](int page) {
    if (!Alive()) return;
    // The objects tab edits the objects, the frames tab the frame markers.
    tool_->End();
    UseSelectTool();
    // Reset directly and not left to the row change below, because currentRowChanged is not sent
    // when the row is -1 already.
    selectedMarker_ = -1;
    w_.FrameList()->setCurrentRow(-1);
    RefreshMarkers();
    UpdateSelectionFrame();
  });
}

void TVisualEditing::ConnectActions() {
  // Connects a window action by name. A name the window does not know gives null and is passed
  // over, so a window with fewer actions works too.
  auto on = [this](const char* name, std::function<void()> run) {
    if (QAction* a = w_.Action(QString::fromLatin1(name))) connect(a, &QAction::triggered, this, std::move(run));
  };
  on("actObjectUp", [this] { NudgeObjects(1); });
  on("actObjectRight", [this] { NudgeObjects(2); });
  on("actObjectDown", [this] { NudgeObjects(3); });
  on("actObjectLeft", [this] { NudgeObjects(4); });
  // The buttons come in the order of the directions, which count from 1: nudges[0] sends 1 (up)
  // and nudges[2] sends 3 (down).
  const QList<QPushButton*> nudges = w_.NudgeButtons();
  for (int d = 0; d < 4 && d < nudges.size(); ++d)
    connect(nudges[d], &QPushButton::clicked, this, [this, d] { NudgeObjects(d + 1); });
  on("actObjectLock", [this] { LockObject(true); });
  on("actObjectUnlock", [this] { LockObject(false); });
  on("actObjectData", [this] { ModifyProperties(); });
  // With an object selected, "Snap grid" and "Size grid" are its own flags too.
  connect(w_.SnapPositionBox(), &QCheckBox::toggled, this, [this](bool on) { StoreSnapFlag(false, on); });
  // The first argument chooses the flag: true the size, false the position. As toggled is also
  // sent when code sets the box, StoreSnapFlag has to tell the two cases apart.
  connect(w_.SnapSizeBox(), &QCheckBox::toggled, this, [this](bool on) { StoreSnapFlag(true, on); });
  on("actGroup1", [this] { ToggleGroup(QStringLiteral("One")); });
  on("actGroup2", [this] { ToggleGroup(QStringLiteral("Two")); });
  on("actGroup3", [this] { ToggleGroup(QStringLiteral("Three")); });
  on("actGroup1all", [this] { SetGroupForAll(QStringLiteral("One")); });
  on("actGroup2all", [this] { SetGroupForAll(QStringLiteral("Two")); });
  on("actGroup3all", [this] { SetGroupForAll(QStringLiteral("Three")); });
  on("actGroupCycle", [this] { NextGroup(); });
  on("actGroupSel", [this] { GroupSelection(); });
  on("actUngroupSel", [this] { UngroupSelection(); });
  // The index is read when the action is triggered, not when it is connected.
  on("actTextInPlace", [this] { EditTextInPlace(w_.SelectedIndex()); });
  on("actGroupUp", [this] { AlignGroup(TGroupAlign::Top); });
  on("actGroupDown", [this] { AlignGroup(TGroupAlign::Bottom); });
  on("actGroupRight", [this] { AlignGroup(TGroupAlign::Right); });
  on("actGroupLeft", [this] { AlignGroup(TGroupAlign::Left); });
  on("actGroupCenH", [this] { AlignGroup(TGroupAlign::CenterHor); });
  on("actGroupCenV", [this] { AlignGroup(TGroupAlign::CenterVer); });
  on("actGroupDisH", [this] { AlignGroup(TGroupAlign::DistributeHor); });
  on("actGroupDisV", [this] { AlignGroup(TGroupAlign::DistributeVer); });
  on("actGroupAlign", [this] { ShowGroupAlignMenu(); });
  on("actGroupSnap", [this] { SnapGroupToGrid(true); });
  on("actGroupSize", [this] { SnapGroupToGrid(false); });
  on("actFrameAdd", [this] { AddFrame(); });
  on("actFrameRen", [this] { RenameFrame(); });
  on("actFrameDel", [this] { DeleteFrame(); });
  // Check marks the user sets on the objects list.
  connect(w_.Document().Model(), &TVisualObjectModel::CheckRequested, this, [this](int row, bool on) {
    if (Alive()) CheckCommand(row, on);
  });
  // Double clicking a command opens its properties.
  connect(w_.CommandList(), &QAbstractItemView::doubleClicked, this, [this] { ModifyProperties(); });
  // A click on an objects list row shows that object's flags in the boxes.
  connect(w_.CommandList(), &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (!Alive() || index.row() < 0 || index.row() >= w_.ObjectCount()) return;
    const TVisualObject& o = w_.Block().Objects[index.row()];
    w_.ShowSnapFlags(o.SnapPosition, o.SnapSize);
  });
}

// Returns the first button with this caption, or null when there is none, so captions looked up
// here have to be unique among the editor's buttons.
QPushButton* TVisualEditing::Button(const QString& caption) const {
  for (QPushButton* b : buttons_)
    if (b->text() == caption) return b;
  return nullptr;
}

// ---- The model as the window holds it ----

bool TVisualEditing::HasLayer(int index) const {
  // An object without a layer has no picture on the card. It is left out of scenes and is not
  // moved, aligned or grouped by the commands here.
  return w_.ObjectLayer(index) != nullptr;
}

// Compares addresses and not contents, so two identical objects stay apart. The pointer has to
// lead into the block's current list, otherwise the result is -1.
int TVisualEditing::IndexOf(const TVisualObject* object) const {
  const QList<TVisualObject>& objects = w_.Block().Objects;
  for (int i = 0; i < objects.size(); ++i)
    if (&objects[i] == object) return i;
  return -1;
}

// Gathers what an edit can carry along. The scene holds pointers into the block's object list and
// into markers_, so adding, removing or reordering entries there makes it stale. The commands
// build it inside an open TVisualChange, since it takes the writable block.
TVisualScene TVisualEditing::MakeScene() {
  TVisualScene s;
  TVisualBlock& block = w_.Document().ChangingBlock();
  // Going through the list in order keeps the stacking order of the objects, on which hit-testing
  // depends.
  for (int i = 0; i < block.Objects.size(); ++i)
    if (HasLayer(i)) s.Commands.append(&block.Objects[i]);
  for (TVisualObject& m : markers_) s.Markers.append(&m);
  s.Frames = &block.Frames;
  s.Grid = SceneGrid();
  return s;
}

// CardLeft and CardTop stay 0, so the card starts at the scene's origin. The steps are counts and
// not pixels: a canvas 400 wide with 20 steps has columns of 20 pixels.
TVisualGrid TVisualEditing::SceneGrid() const {
  TVisualGrid g;
  g.Wc = w_.CanvasWidth();
  g.Hc = w_.CanvasHeight();
  g.StepsX = w_.GridStepX();
  g.StepsY = w_.GridStepY();
  return g;
}

TSnapChecks TVisualEditing::Checks() const {
  TSnapChecks c;
  c.SnapGrid = w_.SnapPositionBox()->isChecked();
  c.SizeGrid = w_.SnapSizeBox()->isChecked();
  c.AlwaysSnap = w_.SnapPositionAllBox()->isChecked();
  c.AlwaysSize = w_.SnapSizeAllBox()->isChecked();
  return c;
}

// The writable form of the selection, null when nothing valid is selected. Commands test with
// CurrentObject first where they can leave early, and take this pointer once their change is open.
TVisualObject* TVisualEditing::SelectedObject() {
  const int i = w_.SelectedIndex();
  if (i < 0 || i >= w_.ObjectCount()) return nullptr;
  return &w_.Document().ChangingBlock().Objects[i];
}

// The read-only twin of SelectedObject. It reads the block without asking for the changing one, so
// painting and tests can use it outside a change.
const TVisualObject* TVisualEditing::CurrentObject() const {
  const int i = w_.SelectedIndex();
  if (i < 0 || i >= w_.ObjectCount()) return nullptr;
  return &w_.Block().Objects[i];
}

// Brings the pictures to the rectangles in the model after an edit. All layers are placed and not
// just the selected one, since group and frame mates may have moved with it.
void TVisualEditing::PlaceAll() {
  for (int i = 0; i < w_.ObjectCount(); ++i) w_.PlaceLayer(i);
  // Stops at the shorter list, so a marker without an item, or an item without a marker, is passed
  // over.
  for (int i = 0; i < markers_.size() && i < markerItems_.size(); ++i) {
    const TVisualObject& m = markers_[i];
    markerItems_[i]->setRect(m.Left, m.Top, m.Width(), m.Height());
  }
  UpdateSelectionFrame();
}

// Draws the selection from the model: the frame with handles around the current object or marker,
// and plain outlines around the rest. Page 1 of the tabs edits frames, page 0 objects, and a
// selection on the other page is not drawn.
void TVisualEditing::UpdateSelectionFrame() {
  TEdges r;
  bool shown = false;
  if (w_.Pages()->currentIndex() == 1) {
    // A marker whose item is missing or hidden gets no frame, so there are no handles on something
    // that cannot be seen. The value call gives null for an index past the end.
    if (selectedMarker_ >= 0 && selectedMarker_ < markers_.size() && markerItems_.value(selectedMarker_) &&
        markerItems_[selectedMarker_]->isVisible()) {
      r = EdgesOf(markers_[selectedMarker_]);
      shown = true;
    }
  } else if (const TVisualObject* o = CurrentObject()) {
    const int i = w_.SelectedIndex();
    // A locked object cannot be dragged or sized, so it gets no frame and no handles even while it
    // is selected.
    if (HasLayer(i) && w_.ObjectLayer(i)->isVisible() && !o->Locked) {
      r = EdgesOf(*o);
      shown = true;
    }
  }
  // The other selected objects get an outline without handles.
  QList<TEdges> others;
  if (w_.Pages()->currentIndex() == 0) {
    const int current = w_.SelectedIndex();
    for (const int k : w_.SelectedIndexes()) {
      // The current object is skipped because it has the frame. A locked object among the others
      // still gets its outline.
      if (k == current || !HasLayer(k) || !w_.ObjectLayer(k)->isVisible()) continue;
      others.append(EdgesOf(w_.Block().Objects[k]));
    }
  }
  while (outlines_.size() > others.size()) delete outlines_.takeLast();
  // The outlines are reused from one update to the next: surplus ones are deleted above, which
  // also takes them out of the scene, and missing ones are added here.
  while (outlines_.size() < others.size()) {
    auto* outline = new QGraphicsRectItem;
    outline->setPen(frame_->pen());
    outline->setZValue(kFrameZ);
    outline->setAcceptedMouseButtons(Qt::NoButton);
    w_.Scene()->addItem(outline);
    outlines_.append(outline);
  }
  for (int k = 0; k < others.size(); ++k)
    outlines_[k]->setRect(others[k].Left, others[k].Top, others[k].Width(), others[k].Height());
  frame_->setVisible(shown);
  // The outlines are finished by now, so they stay correct even when the current object has no
  // frame.
  if (!shown) return;
  frame_->setRect(r.Left, r.Top, r.Width(), r.Height());
  // Each handle stands just outside the frame (in screen pixels), so that it
  // never covers the object, however small it is on the screen.
  const double xs[3] = {r.Left, (r.Left + r.Right) / 2.0, r.Right};
  const double ys[3] = {r.Top, (r.Top + r.Bottom) / 2.0, r.Bottom};
  const double side = 2 * kHandle;
  int k = 0;
  // Children come back in the order they were added, so k runs row by row from the top left handle
  // to the bottom right one.
  const QList<QGraphicsItem*> handles = frame_->childItems();
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      // The centre has no handle. It is skipped before k is advanced, so the eight children fill
      // the other eight places of the 3 x 3 pattern.
      if (xi == 1 && yi == 1) continue;
      if (auto* h = qgraphicsitem_cast<QGraphicsRectItem*>(handles.value(k++))) {
        h->setPos(xs[xi], ys[yi]);
        // The handle ignores the zoom, so these are screen pixels from its point. With a side of 6
        // the left one spans -7 to -1, the middle one -3 to 3 and the right one 1 to 7, which
        // leaves a gap of one pixel at the outer edges.
        const double x = xi == 0 ? -side - 1 : xi == 2 ? 1 : -kHandle;
        const double y = yi == 0 ? -side - 1 : yi == 2 ? 1 : -kHandle;
        h->setRect(x, y, side, side);
      }
    }
}

double TVisualEditing::HandleSize() const {
  // Handles keep their size on the screen whatever the zoom and the DPI.
  return kHandle / std::max(0.01, w_.ViewScale());
}

void TVisualEditing::RerenderSelected() {
  w_.RefreshObjects();
  PlaceAll();
}

// The index passed along is not needed, because the methods called here read the selection from
// the window.
void TVisualEditing::SelectionChanged(int /*index*/) {
  if (!Alive()) return;
  // The snap boxes are the block's options: selecting leaves them as they are.
  ShowObjectPanels();
  UpdateSelectionFrame();
}

// ---- Mouse ----

bool TVisualEditing::Alive() const {
  // While the window is destroyed its widgets still send events and signals;
  // from then on it is no editor any more.
  return qobject_cast<const TfrmVisual*>(parent()) != nullptr;
}

// Returning true keeps an event from its receiver. Presses, releases and double clicks go on to
// the scene after the tool has seen them, while moves during a drag and picture drags end here.
bool TVisualEditing::eventFilter(QObject* watched, QEvent* event) {
  if (Alive() && watched == w_.CommandList()->viewport()) return EyeEvent(event);
  if (!Alive() || watched != w_.Scene()) return false;
  switch (event->type()) {
    case QEvent::GraphicsSceneMousePress: {
      auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
      MousePress(m->scenePos(), m->button(), m->modifiers());
      return false;
    }
    case QEvent::GraphicsSceneMouseMove: {
      auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
      // Without a drag the move is left to the scene, so that its items still get their hover and
      // cursor handling.
      if (!tool_->Dragging()) return false;
      MouseMove(m->scenePos(), m->modifiers());
      return true;
    }
    case QEvent::GraphicsSceneMouseRelease: {
      auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
      MouseRelease(m->scenePos(), m->button());
      return false;
    }
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove: {
      // The card takes picture files dropped on it.
      auto* d = static_cast<QGraphicsSceneDragDropEvent*>(event);
      // Pictures are refused while the window is rendering, when no object may be added.
      const bool pictures = !w_.Rendering() && !PictureFiles(d->mimeData()).isEmpty();
      d->setAccepted(pictures);
      if (pictures) d->setDropAction(Qt::CopyAction);
      // Handled even when refused, so that the scene does not replace the answer just given with
      // its own.
      return true;
    }
    case QEvent::GraphicsSceneDrop: {
      auto* d = static_cast<QGraphicsSceneDragDropEvent*>(event);
      const QStringList files = PictureFiles(d->mimeData());
      if (files.isEmpty() || w_.Rendering()) return true;
      // Copying tells the source that the files stay where they are. The action is set before the
      // event is accepted and the pictures are placed.
      d->setDropAction(Qt::CopyAction);
      d->accept();
      DropPictures(d->scenePos(), files);
      return true;
    }
    case QEvent::GraphicsSceneMouseDoubleClick: {
      auto* m = static_cast<QGraphicsSceneMouseEvent*>(event);
      if (m->button() == Qt::LeftButton) MouseDoubleClick(m->scenePos());
      return false;
    }
    default:
      return false;
  }
}

// Takes the left button's press, double click and release over the eye away from the list, and
// acts on the release alone. A double click brings two releases, so it hides the object and shows
// it again.
bool TVisualEditing::EyeEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
    return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  QListView* list = w_.CommandList();
  auto* d = qobject_cast<TVisualObjectDelegate*>(list->itemDelegate());
  const QPoint at = mouse->position().toPoint();
  const QModelIndex index = list->indexAt(at);
  if (!d || mouse->button() != Qt::LeftButton || !index.isValid()) return false;
  // The delegate finds the part from the item's geometry, so the option is filled with the row's
  // rectangle and the list's widget before PartAt is asked.
  QStyleOptionViewItem option;
  option.initFrom(list->viewport());
  option.rect = list->visualRect(index);
  option.widget = list;
  if (d->PartAt(option, index, at) != TVisualObjectDelegate::TPart::Eye) return false;
  // The eye's own click: the list neither selects nor edits the item.
  if (type == QEvent::MouseButtonRelease) Q_EMIT d->EyeClicked(index.row());
  return true;
}

// Gives the dropped files to IMAGE objects and returns how many paths were stored. All files of
// one drop belong to one change. Nothing happens while rendering, without files or when the IMAGE
// tool is unknown.
int TVisualEditing::DropPictures(QPointF at, const QStringList& files) {
  const int image = VisualToolOfKeyword(QStringLiteral("IMAGE"));
  if (files.isEmpty() || image < 0 || w_.Rendering()) return 0;
  // The topmost unlocked IMAGE under the drop takes the first file.
  int target = -1;
  // Searched from the end, because later objects lie on top. The loop stops at the first hit.
  for (int i = w_.ObjectCount() - 1; i >= 0 && target < 0; --i) {
    const TVisualObject& o = w_.Block().Objects[i];
    if (o.Type == image && !o.Locked && HasLayer(i) && QRectF(o.Left, o.Top, o.Width(), o.Height()).contains(at))
      target = i;
  }
  int taken = 0;
  const TVisualChange change(w_, QStringLiteral("Drop pictures"));
  QPointF place = at;
  for (const QString& file : files) {
    // With a deck open, the deck decides how the picked path is written. Without one the path is
    // stored as it was dropped.
    const QString path = w_.Deck() ? w_.Deck()->PickedPath(file) : file;
    // The object found is good for one file, and clearing target makes the others new objects.
    // With two files dropped on an IMAGE, the first replaces its picture and the second makes a
    // new object at the drop point.
    int index = target;
    target = -1;
    const bool made = index < 0;
    if (made) {
      // A new picture where it was dropped, at a size that shows it; the
      // next ones a little lower and to the right.
      constexpr int kSide = 30;
      index = w_.AddToolObject(
          image, TVisualAddTool::PlaceOf(place, place, 1, w_.CanvasWidth(), w_.CanvasHeight(), kSide, kSide));
      // Moves on by a twentieth of the canvas: on 400 x 600 pixels the next new picture is placed
      // 20 to the right and 30 down, so they do not hide each other.
      place += QPointF(w_.CanvasWidth() / 20, w_.CanvasHeight() / 20);
    }
    // A file counts when its object exists and took the path. A failed AddToolObject gives a
    // negative index and is passed over.
    if (index >= 0 && w_.SetObjectParameter(index, 1, path)) ++taken;
    // A new picture keeps its proportions inside its box.
    const int flags = VisualFlagsField(image);
    // An existing IMAGE keeps the flags it has, so "P" is set on new objects alone.
    if (made && index >= 0 && flags >= 0) w_.SetObjectParameter(index, flags, QStringLiteral("P"));
  }
  // The step names the objects: their list rows follow, and each parameter
  // set drew and placed the layers.
  return taken;
}

// ---- Tools ----

void TVisualEditing::MousePress(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // This and the next three methods pass the event to the current tool, so changing tool_ changes
  // what the mouse does without touching the event filter.
  tool_->Press(at, button, modifiers);
}

void TVisualEditing::MouseMove(QPointF at, Qt::KeyboardModifiers modifiers) {
  tool_->Move(at, modifiers);
}

void TVisualEditing::MouseRelease(QPointF at, Qt::MouseButton button) {
  tool_->Release(at, button);
}

void TVisualEditing::MouseDoubleClick(QPointF at) {
  tool_->DoubleClick(at);
}

bool TVisualEditing::EditTextInPlace(int index) {
  return text_->Start(index);
}

QLineEdit* TVisualEditing::InPlaceEditor() const {
  return text_->Editor();
}

// The current object comes first and the others follow in the order of the window's selection,
// each once. Objects without a layer are left out, so the list can be shorter than the selection
// or empty. The pointers lead into the changing block.
QList<TVisualObject*> TVisualEditing::SelectedWithLayers() {
  QList<TVisualObject*> list;
  const int current = w_.SelectedIndex();
  QList<TVisualObject>& objects = w_.Document().ChangingBlock().Objects;
  if (current >= 0 && HasLayer(current)) list.append(&objects[current]);
  for (const int i : w_.SelectedIndexes())
    if (i != current && HasLayer(i)) list.append(&objects[i]);
  return list;
}

void TVisualEditing::HideGuides() {
  guideX_->setVisible(false);
  guideY_->setVisible(false);
}

// ---- Commands ----

void TVisualEditing::NudgeObjects(int direction) {
  // The change is opened before the selection is fetched, because the pointers fetched are
  // writable ones.
  const TVisualChange change(w_, QStringLiteral("Nudge"));
  const QList<TVisualObject*> selected = SelectedWithLayers();
  if (selected.isEmpty()) return;
  TVisualScene scene = MakeScene();
  // One object goes to the free function, which also moves its mates. Several are moved here,
  // because a call for each would move mates shared by two of them twice.
  if (selected.size() == 1) {
    ::NudgeObject(scene, *selected.first(), direction);
  } else {
    // Every selected object and its group mates, each once.
    QList<TVisualObject*> moving = selected;
    for (TVisualObject* o : selected)
      for (TVisualObject* mate : scene.Commands)
        if (!o->Group.isEmpty() && mate->Group == o->Group && !moving.contains(mate)) moving.append(mate);
    // The y axis points down, so up (1) is -1 in y and down (3) is +1.
    const float dx = direction == 2 ? 1 : direction == 4 ? -1 : 0;
    const float dy = direction == 3 ? 1 : direction == 1 ? -1 : 0;
    for (TVisualObject* o : moving) {
      TEdges e = EdgesOf(*o);
      // Opposite edges move by the same amount, which keeps the size.
      e.Left += dx, e.Right += dx, e.Top += dy, e.Bottom += dy;
      SetEdges(*o, e);
    }
  }
  PlaceAll();
}

// Puts at least two selected objects into a new group. They leave their former groups, since an
// object holds one group name.
void TVisualEditing::GroupSelection() {
  const TVisualChange change(w_, QStringLiteral("Group"));
  const QList<TVisualObject*> selected = SelectedWithLayers();
  if (selected.size() < 2) return;
  // Names used within the selection alone count as free: when the whole of "One" is selected
  // again, it can be "One" once more, but if another object holds "One" the result is "Two".
  const QString name = FreeGroupName(MakeScene().Commands, selected);
  if (name.isEmpty()) {
    UiHost().ShowMessage(
        QStringLiteral("There are already three groups (One, Two and Three): "
                       "ungroup one of them first."));
    return;
  }
  for (TVisualObject* o : selected) o->Group = name;
}

void TVisualEditing::UngroupSelection() {
  const TVisualChange change(w_, QStringLiteral("Ungroup"));
  // Mates that are not selected keep their group.
  for (TVisualObject* o : SelectedWithLayers()) o->Group.clear();
}

// Aligns the current object to the card or stretches it to the card's edges, as extend says. The
// layer is checked before the change is opened, so a call without a usable selection leaves no
// step.
void TVisualEditing::AlignObject(const QString& caption, bool extend) {
  const int i = w_.SelectedIndex();
  if (!CurrentObject() || !HasLayer(i)) return;
  const TVisualChange change(w_, extend ? QStringLiteral("Extend") : QStringLiteral("Align"));
  // The pointer and the index are taken before the selection is cleared, since afterwards the
  // window no longer tells which object was meant. The index then selects it again.
  TVisualObject* o = SelectedObject();
  const TVisualScene scene = MakeScene();
  w_.ClearSelection();
  // The leading :: picks the free function, as the plain name AlignObject would mean this method.
  // The other commands below do the same.
  if (extend)
    ::ExtendObject(scene.Grid, *o, caption);
  else
    ::AlignObject(scene.Grid, *o, caption);
  w_.SelectObject(i);
}

void TVisualEditing::SnapGroupToGrid(bool position) {
  const TVisualChange change(w_, position ? QStringLiteral("Snap to grid") : QStringLiteral("Size to grid"));
  TVisualObject* o = SelectedObject();
  // An object without a layer counts as no selection here, and null makes the free function work
  // on every object of the scene.
  const TVisualObject* selected = o && HasLayer(w_.SelectedIndex()) ? o : nullptr;
  TVisualScene scene = MakeScene();
  w_.ClearSelection();
  ::SnapGroupToGrid(scene, selected, position);
}

void TVisualEditing::ToggleGroup(const QString& name) {
  // Tested before the change is opened, so that a press without a usable object adds no step.
  if (!CurrentObject() || !HasLayer(w_.SelectedIndex())) return;
  const TVisualChange change(w_, QStringLiteral("Group"));
  ::ToggleGroup(*SelectedObject(), name);
}

// Null unless the frames tab is in front and a valid row is chosen. The pointer leads into
// markers_ and lasts until that list is rebuilt.
TVisualObject* TVisualEditing::SelectedMarkerObject() {
  if (w_.Pages()->currentIndex() != 1 || selectedMarker_ < 0 || selectedMarker_ >= markers_.size()) return nullptr;
  return &markers_[selectedMarker_];
}

// Called for each toggle of the two boxes, by the user or by code. A marker takes the flag
// directly, an object takes it within a change.
void TVisualEditing::StoreSnapFlag(bool size, bool on) {
  // The boxes showing an object's flags change nothing.
  if (w_.ShowingSnapFlags()) return;
  // A frame marker's flags are the editor's own: no step, nothing written.
  if (TVisualObject* m = SelectedMarkerObject()) {
    (size ? m->SnapSize : m->SnapPosition) = on;
    return;
  }
  // On the frames tab without a marker the flag goes nowhere, so an object still selected on the
  // other tab is not changed out of sight.
  if (w_.Pages()->currentIndex() == 1) return;
  const TVisualObject* current = CurrentObject();
  // An equal value ends here, so no step is recorded that changes nothing.
  if (!current || !HasLayer(w_.SelectedIndex()) || (size ? current->SnapSize : current->SnapPosition) == on) return;
  const TVisualChange change(w_, size ? QStringLiteral("Size grid") : QStringLiteral("Snap grid"));
  TVisualObject* o = SelectedObject();
  (size ? o->SnapSize : o->SnapPosition) = on;
}

void TVisualEditing::SetGroupForAll(const QString& name) {
  // The scene's commands are the objects with a layer, so the others keep their group.
  const TVisualChange change(w_, QStringLiteral("Group"));
  ::SetGroupForAll(MakeScene().Commands, name);
}

void TVisualEditing::NextGroup() {
  if (!CurrentObject() || !HasLayer(w_.SelectedIndex())) return;
  // The names come from all objects of the block, so a group whose members have no layer is part
  // of the cycle too.
  const TVisualChange change(w_, QStringLiteral("Group"));
  ::NextGroup(*SelectedObject(), GroupNames(w_.Block().Objects));
}

void TVisualEditing::AlignGroup(TGroupAlign command) {
  const int i = w_.SelectedIndex();
  const TVisualChange change(w_, QStringLiteral("Align"));
  TVisualObject* o = SelectedObject();
  const QList<TVisualObject*> selected = SelectedWithLayers();
  // Several selected objects align among themselves, one object with its group.
  if (selected.size() < 2 && (!o || o->Group.isEmpty())) return;
  // Copied before ClearSelection, because the whole selection is restored from it. With fewer than
  // two usable objects the single index i is enough.
  const QList<int> indexes = w_.SelectedIndexes();
  TVisualScene scene = MakeScene();
  w_.ClearSelection();
  // With three objects selected just those three align, whatever their groups. With one object of
  // group "Two" selected, the members of "Two" align.
  if (selected.size() >= 2)
    AlignObjects(selected, command);
  else
    ::AlignGroup(scene, *o, command);
  if (selected.size() >= 2)
    w_.SelectObjects(indexes);
  else
    w_.SelectObject(i);
}

// Finds the place by caption, as the "Modify" button is not made here. If several carry that text
// the last one found is used, and without one the menu opens at "A". The point is the button's top
// left corner in screen coordinates.
QPoint TVisualEditing::GroupAlignMenuPlace() const {
  QWidget* modify = nullptr;
  for (QPushButton* b : w_.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Modify")) modify = b;
  QWidget* anchor = modify ? modify : Button(QStringLiteral("A"));
  return anchor->mapToGlobal(QPoint(0, 0));
}

void TVisualEditing::ShowGroupAlignMenu() {
  // A popup returns at once, and the chosen entry's action runs the command later.
  popAlign_->popup(GroupAlignMenuPlace());
}

void TVisualEditing::LockObject(bool lock) {
  const int i = w_.SelectedIndex();
  const TVisualObject* o = CurrentObject();
  // Nothing is recorded when the object cannot be locked or is in the wanted state already.
  if (!o || !CanLock(*o) || o->Locked == lock) return;
  const TVisualChange change(w_, lock ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
  w_.Document().EditObject(i, [lock](TVisualObject& x) { x.Locked = lock; });
  if (QGraphicsItem* layer = w_.ObjectLayer(i)) {
    const bool shown = w_.IsChecked(i);
    layer->setVisible(shown);
    // A locked or hidden layer takes no button, so a click at its place reaches the item below it.
    layer->setAcceptedMouseButtons(lock || !shown ? Qt::NoButton : Qt::AllButtons);
  }
  // A locked object has no frame, so locking drops the selection. After unlocking, the frame with
  // its handles comes back at once.
  if (lock)
    w_.ClearSelection();
  else
    UpdateSelectionFrame();
}

// Shows the properties of the current object and stores what the dialog returns. The dialog runs
// before the change is opened, so cancelling leaves no step behind.
void TVisualEditing::ModifyProperties() {
  const int i = w_.SelectedIndex();
  if (!CurrentObject()) return;
  TfrmVisualData dialog(&w_);
  dialog.SetGroupNames(GroupNames(w_.Block().Objects));
  dialog.SetProperties(ReadProperties(*CurrentObject()));
  if (RunModal(dialog) != QDialog::Accepted) return;
  const TVisualChange change(w_, QStringLiteral("Properties"));
  // Fetched after the dialog has closed, so no pointer into the object list is held while it is
  // open.
  TVisualObject* o = SelectedObject();
  ApplyProperties(*o, dialog.Properties());
  if (QGraphicsItem* layer = w_.ObjectLayer(i)) {
    const bool shown = w_.IsChecked(i);
    layer->setVisible(shown);
    // The dialog can lock or unlock the object, so its layer's mouse handling is set again by the
    // same rule as in LockObject.
    layer->setAcceptedMouseButtons(o->Locked || !shown ? Qt::NoButton : Qt::AllButtons);
  }
  if (o->Locked)
    w_.ClearSelection();
  else
    w_.SelectObject(i);
  UpdateSelectionFrame();
}
