#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "VisualEditorTestBase.h"
#include "visual/u_VisualEdit.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_frmVisual.h"

// A validated deck of three 6 x 9 cards and the editor open on its block:
// a 600 x 900 card area (one card pixel a canvas pixel), 10 x 10 grid steps
// of 60 x 90 pixels.
class VisualEditing : public VisualEditorTestBase {
 protected:
  void Open(const QStringList& body, const QStringList& labels = {}) {
    OpenEditor(254, labels, body, QStringLiteral("editing.voz"), true);
    ASSERT_NE(editor_, nullptr);
    editing_ = editor_->findChild<TVisualEditing*>();
    ASSERT_NE(editing_, nullptr);
    ASSERT_EQ(editor_->CanvasWidth(), 600);
    ASSERT_EQ(editor_->CanvasHeight(), 900);
  }

  TEdges Rect(int i) const { return EdgesOf(editor_->Block().Objects[i]); }
  // The block's body as the editor writes it back, byte for byte.
  QString Text() const { return editor_->GetVisualLines().join(QLatin1Char('\n')); }
  QString Line(int i) const {
    // The directive lines only, without the comments above them.
    QStringList lines;
    for (const QString& l : editor_->GetVisualLines())
      if (!l.startsWith(editor_->Context().CommentPrefix)) lines.append(l);
    return lines.value(i);
  }
  // A drag of the whole object from inside it, in card-area pixels.
  void Drag(QPointF from, QPointF to) {
    editing_->MousePress(from, Qt::LeftButton, Qt::NoModifier);
    editing_->MouseMove(to, Qt::NoModifier);
    editing_->MouseRelease(to, Qt::LeftButton);
  }
  QImage Picture() const {
    QImage image(600, 900, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    editor_->Scene()->render(&p, QRectF(image.rect()), QRectF(0, 0, 600, 900));
    return image;
  }
  static int Ink(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(image.pixel(x, y)) < 128) ++n;
    return n;
  }

  TVisualEditing* editing_ = nullptr;
};
