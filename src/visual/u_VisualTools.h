#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointF>

#include "visual/u_VisualEdit.h"

class QLineEdit;
class TfrmVisual;
class TVisualEditing;

// A tool of the card picture: what the mouse does on it, in scene pixels.
// The editing part gives the scene's mouse events to the active tool; the
// tools change the document through the editor (each drag one undo step)
// and show what they do with the selection frame, the guides and the rubber
// band that the editing part keeps.
class TVisualTool {
 public:
  explicit TVisualTool(TVisualEditing& editing);
  virtual ~TVisualTool() = default;
  virtual void Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) = 0;
  virtual void Move(QPointF at, Qt::KeyboardModifiers modifiers) = 0;
  virtual void Release(QPointF at, Qt::MouseButton button) = 0;
  virtual void DoubleClick(QPointF at) {}
  // A drag is in progress: the mouse moves are the tool's.
  virtual bool Dragging() const = 0;
  // The drag ends where it stands and its undo step closes.
  virtual void End() = 0;

 protected:
  TVisualEditing& e_;
  TfrmVisual& w_;
};

// Select, move and resize. A press on a handle of the selection frame sizes
// the current object; a press on an object selects it (Shift or Ctrl: in or
// out of the selection) and drags the selection, its group mates and frame
// mates along, onto the grid and the smart guides; a locked object takes the
// press and stays (nothing below it moves); a press beside every unlocked
// object draws a rubber band that selects what it contains (Alt: what it
// touches); a right click
// opens "Modify object"; a double click edits the text in place. With
// `frames` the tool does the same to the frame markers of the frames tab
// (no rubber band, no guides, no text).
class TVisualSelectTool : public TVisualTool {
 public:
  TVisualSelectTool(TVisualEditing& editing, bool frames);
  void Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
  void Move(QPointF at, Qt::KeyboardModifiers modifiers) override;
  void Release(QPointF at, Qt::MouseButton button) override;
  void DoubleClick(QPointF at) override;
  // A rubber band is a drag too: its moves come here and draw it.
  bool Dragging() const override { return drag_ != TDrag::None || banding_; }
  void End() override;

 private:
  // A drag step: the rectangle pulled onto the nearest guide line.
  void ApplyGuides(TVisualObject& dragged, TEdges& n);

  const bool frames_;
  enum class TDrag { None, Move, Size };
  TDrag drag_ = TDrag::None;
  int edges_ = 0;  // 1 left, 2 top, 4 right, 8 bottom of a handle
  bool moving_ = false;
  bool rightClick_ = false;
  QPointF pressAt_;
  TEdges start_;
  bool banding_ = false;
  bool bandTouches_ = false;  // the band takes what it touches, not only what it contains
  QList<int> bandBase_;      // the selection a rubber band with Shift or Ctrl adds to
  bool dragChange_ = false;  // a drag's undo step is open
  // The other selected objects and where they stood when the drag began.
  QList<QPair<TVisualObject*, TEdges>> dragOthers_;
};

// Add: the object of a palette tool drawn on the card. A drag gives its
// rectangle, a click puts it at the point in the tool's default size; either
// adds it to the document as one undo step and hands the mouse back to the
// select tool. A right click hands it back without adding anything.
class TVisualAddTool : public TVisualTool {
 public:
  explicit TVisualAddTool(TVisualEditing& editing) : TVisualTool(editing) {}
  void Arm(int type) { type_ = type; }
  int Type() const { return type_; }
  void Press(QPointF at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
  void Move(QPointF at, Qt::KeyboardModifiers modifiers) override;
  void Release(QPointF at, Qt::MouseButton button) override;
  bool Dragging() const override { return drawing_; }
  void End() override;
  // The rectangle in whole per cent of the card ("x%,y%,w%,h%") for a drag
  // from `from` to `to` (card-area pixels); a click (a drag shorter than
  // `click` pixels) takes the default size at `from`. Kept on the card.
  static QString PlaceOf(QPointF from, QPointF to, double click, double wc, double hc, int defaultW, int defaultH);

 private:
  int type_ = -1;
  bool drawing_ = false;
  QPointF pressAt_;
};

// The text of a text object edited where it stands on the card: a line
// editor over the object; Enter or a click elsewhere confirms (one undo
// step that changes the data field of the line and nothing else), Esc
// cancels.
class TVisualTextTool : public QObject {
  Q_OBJECT
 public:
  explicit TVisualTextTool(TVisualEditing& editing);
  // False when the object has no text of its own on the card.
  bool Start(int index);
  void Finish(bool confirm);
  QLineEdit* Editor() const { return editor_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TVisualEditing& e_;
  TfrmVisual& w_;
  QLineEdit* editor_ = nullptr;
  int index_ = -1;
};
