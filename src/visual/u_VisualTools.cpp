#include "visual/u_VisualTools.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "foundation/u_Const.h"
#include "foundation/u_IniFile.h"
#include "visual/u_VisualAlignBar.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_frmVisual.h"

namespace {

// Which edges a point on the selection frame's handles moves; 0 none. The
// handles stand outside the frame, `reach` deep; `half` is half a handle's
// side (both in scene pixels).
int HandleEdges(const TEdges& r, QPointF p, double reach, double half) {
  const double x = p.x(), y = p.y();
  const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0;
  const bool left = x >= r.Left - reach && x <= r.Left, right = x >= r.Right && x <= r.Right + reach;
  const bool top = y >= r.Top - reach && y <= r.Top, bottom = y >= r.Bottom && y <= r.Bottom + reach;
  const bool midX = std::abs(x - cx) <= half, midY = std::abs(y - cy) <= half;
  int edges = 0;
  if ((top || bottom || midY) && left) edges |= 1;
  if ((top || bottom || midY) && right) edges |= 4;
  if ((left || right || midX) && top) edges |= 2;
  if ((left || right || midX) && bottom) edges |= 8;
  return edges;
}

}  // namespace

TVisualTool::TVisualTool(TVisualEditing& editing) : e_(editing), w_(editing.w_) {}

// ---- The tools' controls: "Draw new objects", the list's legend, the align bar ----

void TVisualEditing::BuildCardTools() {
  // "Draw new objects": a tool of the palette then waits to be drawn on the card.
  drawNew_ = new QAction(QStringLiteral("Draw new objects"), &w_);
  drawNew_->setObjectName(QStringLiteral("actDrawNew"));
  drawNew_->setCheckable(true);
  drawNew_->setToolTip(
      QStringLiteral("Draw new objects: a tool of the palette waits for its object to be drawn "
                     "on the card (a click gives the default size); off, it adds the object at "
                     "the next free place"));
  drawNew_->setStatusTip(drawNew_->toolTip());
  connect(drawNew_, &QAction::toggled, this, [this](bool on) {
    if (!on && tool_ == addTool_.get()) UseSelectTool();
  });
  if (auto* palette = w_.findChild<QWidget*>(QStringLiteral("scbTools"))) {
    if (auto* column = qobject_cast<QBoxLayout*>(palette->parentWidget()->layout())) {
      auto* button = new QToolButton(palette->parentWidget());
      button->setDefaultAction(drawNew_);
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
      button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
      column->insertWidget(column->indexOf(palette), button);
    }
  }
  connect(&w_, &TfrmVisual::ToolChosen, this, [this](int type) {
    if (Alive()) ChooseTool(type);
  });
  // What the marks of the objects list mean, above it.
  if (auto* list = qobject_cast<QVBoxLayout*>(w_.CommandList()->parentWidget()->layout())) {
    auto* legend = new QLabel(QStringLiteral("Tick: card range (on this card) \u00b7 eye: view only \u00b7 "
                                             "padlock: locked"),
                              w_.CommandList()->parentWidget());
    legend->setObjectName(QStringLiteral("labObjectMarks"));
    legend->setWordWrap(true);
    legend->setForegroundRole(QPalette::PlaceholderText);
    list->insertWidget(0, legend);
  }
  // The align bar stands above the card, in one column with it.
  if (auto* root = qobject_cast<QBoxLayout*>(w_.layout())) {
    auto* centre = new QWidget(&w_);
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    alignBar_ = new TVisualAlignBar(*this, centre);
    delete root->replaceWidget(w_.View(), centre);
    column->addWidget(alignBar_);
    column->addWidget(w_.View(), 1);
    root->setStretchFactor(centre, 1);
  }
}

void TVisualEditing::ChooseTool(int type) {
  if (w_.Rendering()) return;
  if (!drawNew_->isChecked() || !VisualToolHasCoords(type) || w_.Pages()->currentIndex() != 0) {
    w_.AddToolObject(type);
    return;
  }
  tool_->End();
  addTool_->Arm(type);
  tool_ = addTool_.get();
  w_.View()->viewport()->setCursor(Qt::CrossCursor);
}

void TVisualEditing::UseSelectTool() {
  if (tool_) tool_->End();
  tool_ = w_.Pages()->currentIndex() == 1 ? framesTool_.get() : objectsTool_.get();
  w_.View()->viewport()->unsetCursor();
}

// ---- Select, move, resize ----

TVisualSelectTool::TVisualSelectTool(TVisualEditing& editing, bool frames) : TVisualTool(editing), frames_(frames) {}

void TVisualSelectTool::End() {
  drag_ = TDrag::None;
  banding_ = false;
  e_.band_->setVisible(false);
  dragOthers_.clear();
  e_.HideGuides();
  if (dragChange_) {
    dragChange_ = false;
    w_.EndChange(QStringLiteral("Move"));
  }
}

void TVisualSelectTool::Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // A press without its release (focus lost) ends the drag before.
  End();
  e_.Text().Finish(true);
  moving_ = rightClick_ = false;
  const bool framesTab = frames_;
  const bool toggle = modifiers & (Qt::ShiftModifier | Qt::ControlModifier);
  // A handle of the selection frame sizes the selected object.
  if (e_.frame_->isVisible() && button == Qt::LeftButton && !toggle) {
    const QRectF fr = e_.frame_->rect();
    const TEdges r{float(fr.left()), float(fr.top()), float(fr.right()), float(fr.bottom())};
    const double pixel = 1 / std::max(0.01, w_.ViewScale());
    const int edges = HandleEdges(r, at, 2 * e_.HandleSize() + 2 * pixel, e_.HandleSize() + pixel);
    if (edges && (framesTab || e_.CurrentObject())) {
      w_.BeginChange();
      const TVisualObject* o = framesTab ? &e_.markers_[e_.selectedMarker_] : e_.SelectedObject();
      dragChange_ = true;
      drag_ = TDrag::Size;
      edges_ = edges;
      moving_ = true;
      pressAt_ = at;
      start_ = EdgesOf(*o);
      return;
    }
  }
  TVisualObject* hit = nullptr;
  int hitIndex = -1;  // the object pressed, taken for writing once the step is open
  if (framesTab) {
    for (int i = int(e_.markerItems_.size()) - 1; i >= 0; --i) {
      if (e_.markerItems_[i]->isVisible() && e_.markerItems_[i]->rect().contains(at)) {
        w_.FrameList()->setCurrentRow(i);
        hit = &e_.markers_[i];
        break;
      }
    }
  } else {
    for (QGraphicsItem* item : w_.Scene()->items(at)) {
      const int index = w_.IndexOfLayer(item);
      if (index < 0 || !item->isVisible()) continue;
      // The topmost object takes the click: a locked one stays where it is
      // and the press starts a rubber band, as on the bare card.
      if (w_.Block().Objects[index].Locked) break;
      const bool selected = w_.SelectedIndexes().contains(index);
      if (toggle && button == Qt::LeftButton) {
        // Shift or Ctrl: in or out of the selection; one taken out is not dragged.
        w_.SetSelected(index, !selected);
        if (selected) return;
      } else if (!selected) {
        w_.SelectObject(index);
      } else if (w_.SelectedIndex() != index) {
        // A click on another selected object makes it the current one and keeps the others.
        w_.Document().SetCurrent(index);
      }
      hitIndex = index;
      break;
    }
  }
  if (!hit && hitIndex < 0) {
    if (framesTab) {
      w_.FrameList()->setCurrentRow(-1);
      return;
    }
    bandBase_ = toggle ? w_.SelectedIndexes() : QList<int>();
    if (!toggle) w_.ClearSelection();
    if (button == Qt::LeftButton) {
      // A rubber band selects what it contains (with Alt, or the setting,
      // what it touches).
      banding_ = true;
      bandTouches_ = (modifiers & Qt::AltModifier) ||
                     ReadSettingBool(QStringLiteral("form_vis"), QStringLiteral("vis_band_touches"), false);
      pressAt_ = at;
      e_.band_->setRect(QRectF(at, at));
      e_.band_->setVisible(true);
    }
    return;
  }
  rightClick_ = button == Qt::RightButton;
  moving_ = button == Qt::LeftButton;
  // The drag, of objects or of a frame, is one undo step.
  w_.BeginChange();
  dragChange_ = true;
  if (hitIndex >= 0) hit = &w_.Document().ChangingBlock().Objects[hitIndex];
  if (moving_) {
    drag_ = TDrag::Move;
    pressAt_ = at;
    start_ = EdgesOf(*hit);
    if (!framesTab)
      for (TVisualObject* other : e_.SelectedWithLayers())
        if (other != hit) dragOthers_.append({other, EdgesOf(*other)});
  }
}

void TVisualSelectTool::ApplyGuides(TVisualObject& dragged, TEdges& n) {
  QList<TEdges> others;
  QSet<const TVisualObject*> moving = {&dragged};
  for (const auto& other : dragOthers_) moving.insert(other.first);
  const QList<TVisualObject>& objects = w_.Block().Objects;
  for (int i = 0; i < objects.size(); ++i) {
    const TVisualObject& o = objects[i];
    if (moving.contains(&o) || !e_.HasLayer(i) || !w_.ObjectLayer(i)->isVisible()) continue;
    // Group mates move with the object: no guides of their own.
    if (drag_ == TDrag::Move && !dragged.Group.isEmpty() && o.Group == dragged.Group) continue;
    others.append(EdgesOf(o));
  }
  // A few screen pixels, whatever the zoom.
  const double reach = 4 / std::max(0.01, w_.ViewScale());
  int xs = 7, ys = 7;
  if (drag_ == TDrag::Size) {
    xs = (edges_ & 1 ? 1 : 0) | (edges_ & 4 ? 4 : 0);
    ys = (edges_ & 2 ? 1 : 0) | (edges_ & 8 ? 4 : 0);
  }
  const TGuideSnap g = SmartGuides(e_.SceneGrid(), others, n, xs, ys, reach);
  const float dx = float(g.Dx), dy = float(g.Dy);
  if (drag_ == TDrag::Move) {
    n.Left += dx, n.Right += dx, n.Top += dy, n.Bottom += dy;
  } else {
    if (xs & 1) n.Left += dx;
    if (xs & 4) n.Right += dx;
    if (ys & 1) n.Top += dy;
    if (ys & 4) n.Bottom += dy;
  }
  e_.guideX_->setVisible(g.FoundX);
  e_.guideY_->setVisible(g.FoundY);
  if (g.FoundX) e_.guideX_->setLine(g.LineX, 0, g.LineX, w_.CanvasHeight());
  if (g.FoundY) e_.guideY_->setLine(0, g.LineY, w_.CanvasWidth(), g.LineY);
}

void TVisualSelectTool::Move(QPointF at, Qt::KeyboardModifiers modifiers) {
  if (banding_) {
    if (modifiers & Qt::AltModifier) bandTouches_ = true;
    e_.band_->setRect(QRectF(pressAt_, at).normalized());
    return;
  }
  if (drag_ == TDrag::None) return;
  const bool framesTab = frames_;
  TVisualObject* o =
      framesTab ? (e_.selectedMarker_ >= 0 ? &e_.markers_[e_.selectedMarker_] : nullptr) : e_.SelectedObject();
  if (!o) return;
  const float dx = float(at.x() - pressAt_.x()), dy = float(at.y() - pressAt_.y());
  TEdges n = start_;
  if (drag_ == TDrag::Move) {
    n.Left += dx, n.Right += dx, n.Top += dy, n.Bottom += dy;
  } else {
    if (edges_ & 1) n.Left = std::min(start_.Left + dx, start_.Right - 1);
    if (edges_ & 4) n.Right = std::max(start_.Right + dx, start_.Left + 1);
    if (edges_ & 2) n.Top = std::min(start_.Top + dy, start_.Bottom - 1);
    if (edges_ & 8) n.Bottom = std::max(start_.Bottom + dy, start_.Top + 1);
  }
  if (!framesTab) ApplyGuides(*o, n);
  TVisualScene scene = e_.MakeScene();
  const TSnapChecks checks = e_.Checks();
  DragStep(scene, *o, start_, n, drag_ == TDrag::Move, modifiers & Qt::ShiftModifier, checks);
  // A drag that moves or sizes the object sets its "(size)" flag from the
  // box; a press that has not moved it yet leaves its line alone.
  if (!(EdgesOf(*o) == start_)) MarkDragSnapSize(scene, *o, drag_ == TDrag::Move, checks.SizeGrid);
  // The rest of the selection moves with the dragged object.
  if (drag_ == TDrag::Move) {
    const float mx = o->Left - start_.Left, my = o->Top - start_.Top;
    for (const auto& [other, from] : dragOthers_)
      SetEdges(*other, TEdges{from.Left + mx, from.Top + my, from.Right + mx, from.Bottom + my});
  }
  e_.PlaceAll();
}

void TVisualSelectTool::Release(QPointF at, Qt::MouseButton) {
  if (banding_) {
    const QRectF area = QRectF(pressAt_, at).normalized();
    QList<int> chosen = bandBase_;
    for (int i = 0; i < w_.ObjectCount(); ++i) {
      const QGraphicsItem* layer = w_.ObjectLayer(i);
      const TVisualObject& o = w_.Block().Objects[i];
      if (!layer || !layer->isVisible() || o.Locked) continue;
      const QRectF box(o.Left, o.Top, std::max(1.0f, o.Width()), std::max(1.0f, o.Height()));
      if ((bandTouches_ ? area.intersects(box) : area.contains(box)) && !chosen.contains(i)) chosen.append(i);
    }
    std::sort(chosen.begin(), chosen.end());
    End();
    w_.SelectObjects(chosen);
    e_.UpdateSelectionFrame();
    return;
  }
  const bool framesTab = frames_;
  // A move is inside the step its press opened.
  TVisualObject* o = !moving_    ? nullptr
                     : framesTab ? (e_.selectedMarker_ >= 0 ? &e_.markers_[e_.selectedMarker_] : nullptr)
                                 : e_.SelectedObject();
  if (o) {
    // The boxes show the object's own flags; only what shows changes.
    w_.ShowSnapFlags(o->SnapPosition, o->SnapSize);
    TVisualScene scene = e_.MakeScene();
    const TSnapChecks checks = e_.Checks();
    const TEdges before = EdgesOf(*o);
    // A click that did not move the object leaves it, and its line, alone.
    if (!(before == start_)) FinishMove(scene, *o, checks);
    // A snap of the dragged object moves the rest of the selection alike.
    const float mx = o->Left - before.Left, my = o->Top - before.Top;
    if (drag_ == TDrag::Move && (mx != 0 || my != 0))
      for (const auto& other : dragOthers_) {
        TEdges e = EdgesOf(*other.first);
        e.Left += mx, e.Right += mx, e.Top += my, e.Bottom += my;
        SetEdges(*other.first, e);
      }
    // The list rows follow the step End() makes; the layers are drawn and
    // placed here too, for a drag that ends where it began makes no step.
    e_.RerenderSelected();
  }
  const bool right = rightClick_ && !framesTab;
  End();
  moving_ = rightClick_ = false;
  if (right) w_.actObjectModExecute();
}

void TVisualSelectTool::DoubleClick(QPointF at) {
  if (frames_) return;
  End();
  for (QGraphicsItem* item : w_.Scene()->items(at)) {
    const int index = w_.IndexOfLayer(item);
    // The topmost object, a locked one included, takes the double click.
    if (index >= 0 && item->isVisible()) {
      e_.Text().Start(index);
      return;
    }
  }
}

// ---- Add ----

QString TVisualAddTool::PlaceOf(QPointF from, QPointF to, double click, double wc, double hc, int defaultW,
                                int defaultH) {
  auto percent = [](double px, double whole) { return whole > 0 ? int(std::lround(px * 100 / whole)) : 0; };
  int x = std::clamp(percent(std::min(from.x(), to.x()), wc), 0, 99);
  int y = std::clamp(percent(std::min(from.y(), to.y()), hc), 0, 99);
  int w = percent(std::abs(to.x() - from.x()), wc), h = percent(std::abs(to.y() - from.y()), hc);
  if (std::abs(to.x() - from.x()) < click && std::abs(to.y() - from.y()) < click) w = defaultW, h = defaultH;
  w = std::clamp(w, 1, 100 - x);
  h = std::clamp(h, 1, 100 - y);
  return QStringLiteral("%1%,%2%,%3%,%4%").arg(x).arg(y).arg(w).arg(h);
}

void TVisualAddTool::End() {
  drawing_ = false;
  e_.band_->setVisible(false);
}

void TVisualAddTool::Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers) {
  End();
  e_.Text().Finish(true);
  if (button != Qt::LeftButton) {
    e_.UseSelectTool();
    return;
  }
  drawing_ = true;
  pressAt_ = at;
  e_.band_->setRect(QRectF(at, at));
  e_.band_->setVisible(true);
}

void TVisualAddTool::Move(QPointF at, Qt::KeyboardModifiers) {
  if (drawing_) e_.band_->setRect(QRectF(pressAt_, at).normalized());
}

void TVisualAddTool::Release(QPointF at, Qt::MouseButton button) {
  if (!drawing_ || button != Qt::LeftButton) return;
  End();
  const int type = type_;
  e_.UseSelectTool();
  if (type < 2 || w_.Rendering()) return;
  const TVisualToolDefault d = VisualToolDefault(type);
  // A few screen pixels make a click, whatever the zoom.
  const double click = 4 / std::max(0.01, w_.ViewScale());
  w_.AddToolObject(type, PlaceOf(pressAt_, at, click, w_.CanvasWidth(), w_.CanvasHeight(), d.Width, d.Height));
}

// ---- Text in place ----

TVisualTextTool::TVisualTextTool(TVisualEditing& editing) : QObject(&editing), e_(editing), w_(editing.w_) {}

bool TVisualTextTool::eventFilter(QObject* watched, QEvent* event) {
  if (!e_.Alive() || !editor_ || watched != editor_) return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      Finish(key != Qt::Key_Escape);
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // A click elsewhere confirms; after the event, as the editor goes with it.
    QTimer::singleShot(0, this, [this] {
      if (editor_ && !editor_->hasFocus()) Finish(true);
    });
  }
  return false;
}

bool TVisualTextTool::Start(int index) {
  if (index < 0 || index >= w_.ObjectCount() || !e_.HasLayer(index) || w_.Rendering()) return false;
  const TVisualObject& o = w_.Block().Objects[index];
  // Text written on the card itself; a text bound to a label is the label's.
  static const QStringList kTextTools = {QStringLiteral("TEXT"),     QStringLiteral("TEXTFONT"),
                                         QStringLiteral("HTMLTEXT"), QStringLiteral("RTFTEXT"),
                                         QStringLiteral("SYMBOL"),   QStringLiteral("QRCODE")};
  if (!o.HasDataField() || !o.DataLabel.isEmpty() || o.Locked ||
      !kTextTools.contains(QLatin1String(VisualToolRow(o.Type).Keyword)))
    return false;
  if (editor_) Finish(true);
  w_.SelectObject(index);
  QGraphicsView* view = w_.View();
  editor_ = new QLineEdit(view->viewport());
  editor_->setObjectName(QStringLiteral("edtInPlace"));
  editor_->setText(o.Data);
  QRect area = view->mapFromScene(QRectF(o.Left, o.Top, o.Width(), o.Height())).boundingRect();
  const int height = editor_->sizeHint().height();
  // One line of text across the object, at its middle.
  area.setTop(area.center().y() - height / 2);
  area.setHeight(height);
  area.setWidth(std::max(area.width(), editor_->fontMetrics().averageCharWidth() * 12));
  editor_->setGeometry(area);
  editor_->installEventFilter(this);
  index_ = index;
  editor_->selectAll();
  editor_->show();
  editor_->setFocus();
  return true;
}

void TVisualTextTool::Finish(bool confirm) {
  if (!editor_) return;
  QLineEdit* edit = editor_;
  editor_ = nullptr;
  const int index = index_;
  index_ = -1;
  const QString text = edit->text();
  edit->removeEventFilter(this);
  edit->hide();
  edit->deleteLater();
  if (!confirm || index < 0 || index >= w_.ObjectCount()) return;
  // The data field of the line, and nothing else of it, takes the text.
  // The step names the object: its list row and its layer follow.
  if (text != w_.Block().Objects[index].Data) w_.SetObjectParameter(index, 1, text);
}
