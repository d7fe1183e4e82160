/*
 * Lines up, spreads and resizes the objects selected in the visual editor. AlignedEdges is plain
 * arithmetic on rectangles and touches no object; Apply gathers the movable objects in selection
 * order, passes their edges through it and writes back the ones that differ, under one undo step.
 * The constructor makes one action for each row of a fixed table, so the table, the enum and the
 * action list share one order. UpdateActions follows the document's selection and the chosen
 * target to disable commands with too few movable objects, and DrawIcons repaints the pictures in
 * the palette's colours.
 */
#include "visual/u_VisualAlignBar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <numeric>

#include "visual/u_VisualEditing.h"
#include "visual/u_frmVisual.h"

namespace {

struct TAlignRow {
  TAlignCommand Command;
  const char* Name;     // the action's object name
  const char* Caption;  // its text, also the undo step's
  const char* Tip;
};

// The rows must stand in the order of TAlignCommand: Apply looks up a caption by the command's
// value, Action() finds a button the same way, and DrawIcons and UpdateActions pair row i with
// action i. A row out of place would give a button another command's picture and enabling rule.
const TAlignRow kAlignRows[] = {
    {TAlignCommand::Left, "actAlignLeft", "Align left edges", "Line up the left edges"},
    {TAlignCommand::CentreH, "actAlignCentreH", "Centre on vertical axis", "Line up the horizontal centres"},
    {TAlignCommand::Right, "actAlignRight", "Align right edges", "Line up the right edges"},
    {TAlignCommand::Top, "actAlignTop", "Align top edges", "Line up the top edges"},
    {TAlignCommand::Middle, "actAlignMiddle", "Centre on horizontal axis", "Line up the vertical centres"},
    {TAlignCommand::Bottom, "actAlignBottom", "Align bottom edges", "Line up the bottom edges"},
    {TAlignCommand::DistributeH, "actDistributeH", "Distribute horizontally",
     "Make the horizontal gaps between the objects equal"},
    {TAlignCommand::DistributeV, "actDistributeV", "Distribute vertically",
     "Make the vertical gaps between the objects equal"},
    {TAlignCommand::SameWidth, "actSameWidth", "Same width", "Give the objects the same width"},
    {TAlignCommand::SameHeight, "actSameHeight", "Same height", "Give the objects the same height"},
};

// The command's picture on a 24-unit square: the reference line in the
// accent colour, the objects as bars in the ink colour.
QPixmap AlignPicture(TAlignCommand command, const QColor& ink, const QColor& accent, int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // From here on coordinates run from 0 to 24 whatever the pixmap's size; at side 48 one unit
  // covers two pixels.
  p.scale(side / 24.0, side / 24.0);
  auto bar = [&](double x, double y, double w, double h) { p.fillRect(QRectF(x, y, w, h), ink); };
  auto line = [&](double x1, double y1, double x2, double y2) {
    p.setPen(QPen(accent, 1.6));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  };
  // Horizontal commands drawn once; the vertical ones are the same turned.
  bool turned = false;
  TAlignCommand c = command;
  switch (command) {
    case TAlignCommand::Top:
      c = TAlignCommand::Left, turned = true;
      break;
    case TAlignCommand::Middle:
      c = TAlignCommand::CentreH, turned = true;
      break;
    case TAlignCommand::Bottom:
      c = TAlignCommand::Right, turned = true;
      break;
    case TAlignCommand::DistributeV:
      c = TAlignCommand::DistributeH, turned = true;
      break;
    case TAlignCommand::SameHeight:
      c = TAlignCommand::SameWidth, turned = true;
      break;
    default:
      break;
  }
  // The matrix swaps x and y and is applied before the scaling, so it works in the 24-unit square.
  // The line of Left from (3, 2) to (3, 22) becomes one from (2, 3) to (22, 3), which is the
  // reference line along the top.
  if (turned) p.setTransform(QTransform(0, 1, 1, 0, 0, 0) * p.transform());
  switch (c) {
    case TAlignCommand::Left:
      bar(4, 5, 15, 5), bar(4, 14, 9, 5), line(3, 2, 3, 22);
      break;
    case TAlignCommand::CentreH:
      bar(4, 5, 16, 5), bar(7, 14, 10, 5), line(12, 2, 12, 22);
      break;
    case TAlignCommand::Right:
      bar(5, 5, 15, 5), bar(11, 14, 9, 5), line(21, 2, 21, 22);
      break;
    case TAlignCommand::DistributeH:
      bar(3, 6, 4, 12), bar(10, 4, 4, 16), bar(17, 8, 4, 8), line(1, 22, 23, 22);
      break;
    case TAlignCommand::SameWidth:
      bar(5, 9, 14, 5), bar(5, 17, 14, 5);
      line(5, 4, 19, 4), line(5, 2, 5, 6), line(19, 2, 19, 6);
      break;
    default:
      break;
  }
  return pixmap;
}

}  // namespace

QList<TEdges> AlignedEdges(const QList<TEdges>& rects, TAlignCommand command, TAlignTarget target, int first,
                           const TEdges& card) {
  QList<TEdges> out = rects;
  if (rects.isEmpty()) return out;
  // Clamping needs an upper bound of at least 0, which the return for an empty list just above
  // guarantees.
  first = std::clamp(first, 0, int(rects.size()) - 1);
  // The rectangle the edges go to.
  TEdges ref = card;
  if (target == TAlignTarget::FirstSelected) {
    ref = rects[first];
  } else if (target == TAlignTarget::Selection) {
    // The reference is the box around all the rectangles: with edges 10 to 30 and 40 to 90 it runs
    // from 10 to 90.
    ref = rects.first();
    for (const TEdges& r : rects) {
      ref.Left = std::min(ref.Left, r.Left), ref.Top = std::min(ref.Top, r.Top);
      ref.Right = std::max(ref.Right, r.Right), ref.Bottom = std::max(ref.Bottom, r.Bottom);
    }
  }
  // The width is read before the edges are written, so the move keeps the size.
  auto moveX = [](TEdges& r, float left) {
    const float w = r.Width();
    r.Left = left, r.Right = left + w;
  };
  auto moveY = [](TEdges& r, float top) {
    const float h = r.Height();
    r.Top = top, r.Bottom = top + h;
  };
  // Tells the two directions apart only in the distribute and same-size cases, which share their
  // code; the edge and centre cases do not read it.
  const bool horizontal = command == TAlignCommand::DistributeH || command == TAlignCommand::SameWidth;
  switch (command) {
    case TAlignCommand::Left:
      for (TEdges& r : out) moveX(r, ref.Left);
      break;
    case TAlignCommand::CentreH:
      // With a reference from 0 to 100 and an object 20 wide, the left edge goes to 50 - 10 = 40.
      for (TEdges& r : out) moveX(r, (ref.Left + ref.Right) / 2 - r.Width() / 2);
      break;
    case TAlignCommand::Right:
      for (TEdges& r : out) moveX(r, ref.Right - r.Width());
      break;
    case TAlignCommand::Top:
      for (TEdges& r : out) moveY(r, ref.Top);
      break;
    case TAlignCommand::Middle:
      for (TEdges& r : out) moveY(r, (ref.Top + ref.Bottom) / 2 - r.Height() / 2);
      break;
    case TAlignCommand::Bottom:
      for (TEdges& r : out) moveY(r, ref.Bottom - r.Height());
      break;
    case TAlignCommand::DistributeH:
    case TAlignCommand::DistributeV: {
      const int n = int(rects.size());
      // The gap is divided by n - 1, so the minimum also keeps a single object from causing a
      // division by zero.
      if (n < (target == TAlignTarget::Card ? 2 : 3)) break;
      auto lo = [&](const TEdges& r) { return horizontal ? r.Left : r.Top; };
      auto size = [&](const TEdges& r) { return horizontal ? r.Width() : r.Height(); };
      // Positions are sorted rather than rectangles, because the result must stay in the caller's
      // order: Apply matches it to its objects by position. The stable sort leaves objects that
      // start at the same edge in the order they were passed.
      QList<int> order(n);
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lo(rects[a]) < lo(rects[b]); });
      float start = horizontal ? ref.Left : ref.Top;
      const float end = horizontal ? ref.Right : ref.Bottom;
      float total = 0;
      for (const TEdges& r : rects) total += size(r);
      // Relative to the selection, objects at 0, 30 and 90 with widths 10, 20 and 10 span 100 and
      // fill 40, so the gap is 60 / 2 = 30 and they start at 0, 40 and 90. When the sizes add up
      // to more than the span the gap is negative and the objects overlap by equal amounts.
      const float gap = (end - start - total) / float(n - 1);
      for (const int i : order) {
        if (horizontal)
          moveX(out[i], start);
        else
          moveY(out[i], start);
        start += size(rects[i]) + gap;
      }
      break;
    }
    case TAlignCommand::SameWidth:
    case TAlignCommand::SameHeight: {
      float s = horizontal ? ref.Width() : ref.Height();
      if (target == TAlignTarget::Selection) {
        // The reference here is the box around the whole selection, whose size is usually larger
        // than that of its objects, so the largest single size replaces it.
        s = 0;
        for (const TEdges& r : rects) s = std::max(s, horizontal ? r.Width() : r.Height());
      }
      for (TEdges& r : out) (horizontal ? r.Right : r.Bottom) = (horizontal ? r.Left : r.Top) + s;
      break;
    }
  }
  return out;
}

TVisualAlignBar::TVisualAlignBar(TVisualEditing& editing, QWidget* parent) : QToolBar(parent), e_(editing) {
  setObjectName(QStringLiteral("tbAlign"));
  setWindowTitle(QStringLiteral("Align"));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  // Icons at the height of a line of text, whatever the font and the scale.
  const int side = fontMetrics().height() + 4;
  setIconSize(QSize(side, side));
  TfrmVisual& w = e_.w_;
  for (const TAlignRow& row : kAlignRows) {
    auto* a = new QAction(QString::fromLatin1(row.Caption), this);
    a->setObjectName(QString::fromLatin1(row.Name));
    a->setToolTip(QString::fromLatin1(row.Caption) + QStringLiteral(": ") + QString::fromLatin1(row.Tip));
    a->setStatusTip(QString::fromLatin1(row.Tip));
    const TAlignCommand command = row.Command;
    connect(a, &QAction::triggered, this, [this, command] { Apply(command); });
    actions_.append(a);
    addAction(a);
    if (command == TAlignCommand::Right || command == TAlignCommand::Bottom || command == TAlignCommand::DistributeV)
      addSeparator();
  }
  addSeparator();
  auto* label = new QLabel(QStringLiteral("Relative to:"), this);
  label->setContentsMargins(fontMetrics().averageCharWidth(), 0, fontMetrics().averageCharWidth() / 2, 0);
  addWidget(label);
  target_ = new QComboBox(this);
  target_->setObjectName(QStringLiteral("cboAlignTarget"));
  // The items stand in the order of TAlignTarget, since Target() turns the chosen index straight
  // into the enum.
  target_->addItems({QStringLiteral("Selection"), QStringLiteral("First selected"), QStringLiteral("Card")});
  target_->setToolTip(QStringLiteral("What the selected objects are aligned to"));
  label->setBuddy(target_);
  addWidget(target_);
  // Connected after the items are added, as adding the first one already changes the current
  // index.
  connect(target_, &QComboBox::currentIndexChanged, this, [this] { UpdateActions(); });
  // The selected object stretched to the card's edges: the alignment to the
  // card itself is the bar's, relative to "Card".
  addSeparator();
  stretch_ = new QToolButton(this);
  stretch_->setObjectName(QStringLiteral("btnStretch"));
  stretch_->setText(QStringLiteral("Stretch"));
  stretch_->setToolTip(QStringLiteral("Stretch the selected object to the card's edges"));
  stretch_->setPopupMode(QToolButton::InstantPopup);
  auto* stretchMenu = new QMenu(stretch_);
  struct TStretch {
    const char* caption;  // as ExtendObject reads it
    const char* text;
  };
  static const TStretch kStretches[] = {{"TC", "To the top edge"},         {"BC", "To the bottom edge"},
                                        {"CL", "To the left edge"},        {"CR", "To the right edge"},
                                        {"xC", "Across the card's width"}, {"Cx", "Down the card's height"},
                                        {"CC", "Over the whole card"}};
  for (const TStretch& s : kStretches) {
    const QString caption = QString::fromLatin1(s.caption);
    connect(stretchMenu->addAction(QString::fromLatin1(s.text)), &QAction::triggered, this,
            [this, caption] { e_.AlignObject(caption, true); });
  }
  stretch_->setMenu(stretchMenu);
  addWidget(stretch_);
  DrawIcons();
  connect(&w.Document(), &TVisualDocument::SelectionChanged, this, [this] { UpdateActions(); });
  connect(&w.Document(), &TVisualDocument::CurrentChanged, this, [this] { UpdateActions(); });
  // Sets the first enabled state by hand; the connections above act only on later changes.
  UpdateActions();
}

TAlignTarget TVisualAlignBar::Target() const {
  // A chooser with no current item reports -1, which the clamp turns into Selection.
  return TAlignTarget(std::clamp(target_->currentIndex(), 0, 2));
}

void TVisualAlignBar::DrawIcons() {
  const QColor ink = palette().color(QPalette::WindowText);
  const QColor accent = palette().color(QPalette::Highlight);
  for (int i = 0; i < actions_.size(); ++i) {
    QIcon icon;
    // Each size is drawn on its own, so that the lines stay sharp where scaling one picture would
    // blur them.
    for (const int side : {16, 24, 32, 48}) icon.addPixmap(AlignPicture(kAlignRows[i].Command, ink, accent, side));
    actions_[i]->setIcon(icon);
  }
}

void TVisualAlignBar::changeEvent(QEvent* event) {
  QToolBar::changeEvent(event);
  // The pictures hold fixed colours taken from the palette, so a change of palette needs them
  // drawn again.
  if (event->type() == QEvent::PaletteChange) DrawIcons();
}

void TVisualAlignBar::UpdateActions() {
  if (!e_.Alive()) return;
  int n = 0;
  // Counts by the same test Apply uses to gather its objects, so that a command is not offered on
  // the strength of locked objects. The two tests must change together.
  for (const int i : e_.w_.SelectedIndexes())
    if (e_.HasLayer(i) && !e_.w_.Block().Objects[i].Locked) ++n;
  const bool card = Target() == TAlignTarget::Card;
  for (int i = 0; i < actions_.size(); ++i) {
    const TAlignCommand c = kAlignRows[i].Command;
    const bool spread = c == TAlignCommand::DistributeH || c == TAlignCommand::DistributeV;
    // Two movable objects enable the edge commands but distribute only relative to the card, where
    // the card's edges serve as the outer bounds. One object alone can be aligned to the card, but
    // not to itself.
    const int needed = spread ? (card ? 2 : 3) : (card ? 1 : 2);
    actions_[i]->setEnabled(n >= needed);
  }
}

void TVisualAlignBar::Apply(TAlignCommand command) {
  if (!e_.Alive() || e_.w_.Rendering()) return;
  TfrmVisual& w = e_.w_;
  // The objects on the card that may move, in the order they were selected.
  QList<int> indexes;
  // Selection order matters because the object at position 0 becomes the reference for "First
  // selected". Locked objects are left out, so that is the first movable one.
  for (const int i : w.Document().SelectionOrder())
    if (e_.HasLayer(i) && !w.Block().Objects[i].Locked) indexes.append(i);
  if (indexes.isEmpty()) return;
  QList<TEdges> rects;
  for (const int i : indexes) rects.append(EdgesOf(w.Block().Objects[i]));
  // The card starts at 0, 0 in the same canvas pixels as the edges of the objects.
  const TEdges card{0, 0, float(w.CanvasWidth()), float(w.CanvasHeight())};
  const QList<TEdges> aligned = AlignedEdges(rects, command, Target(), 0, card);
  // Nothing would move, so no undo step is started.
  if (aligned == rects) return;
  // Comes before the loop, as ChangingBlock asserts that an undo step is open.
  const TVisualChange change(w, QString::fromLatin1(kAlignRows[int(command)].Caption));
  TVisualScene scene = e_.MakeScene();
  for (int k = 0; k < indexes.size(); ++k) {
    // An object already in place gets no drag step, so only those that really change are touched.
    if (aligned[k] == rects[k]) continue;
    // A drag step without snapping: the frame record and frame mates follow.
    DragStep(scene, w.Document().ChangingBlock().Objects[indexes[k]], rects[k], aligned[k], false, false,
             TSnapChecks());
  }
  // The step, once pushed, redraws and places the objects it names.
}
