#pragma once

#include <QList>
#include <QToolBar>

#include "visual/u_VisualEdit.h"

class QAction;
class QComboBox;
class QToolButton;
class TVisualEditing;

// The align bar of the visual editor: edges and centres lined up, objects
// spread evenly and made the same size, for the objects selected on the card,
// relative to the whole selection, to the object selected first or to the
// card. Each command is one undo step; the selection stays.

enum class TAlignCommand { Left, CentreH, Right, Top, Middle, Bottom, DistributeH, DistributeV, SameWidth, SameHeight };
enum class TAlignTarget { Selection, FirstSelected, Card };

// The rectangles (card-area pixels) after the command; `first` is the
// position in `rects` of the object selected first; `card` the card's
// rectangle. Sizes are kept except by SameWidth and SameHeight, which keep the
// left or top edge. Distributing makes the gaps between neighbours equal
// between the outermost objects (between the card's edges for Card), and
// moves nothing with fewer than three objects (two for Card). Relative to the
// selection, the same size is the largest one.
QList<TEdges> AlignedEdges(const QList<TEdges>& rects, TAlignCommand command, TAlignTarget target, int first,
                           const TEdges& card);

class TVisualAlignBar : public QToolBar {
  Q_OBJECT
 public:
  explicit TVisualAlignBar(TVisualEditing& editing, QWidget* parent);

  QAction* Action(TAlignCommand command) const { return actions_.value(int(command)); }
  QComboBox* TargetChooser() const { return target_; }
  TAlignTarget Target() const;
  // The command on the selection, as its button does it.
  void Apply(TAlignCommand command);
  // Enabled as the selection allows.
  void UpdateActions();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void DrawIcons();

  TVisualEditing& e_;
  QList<QAction*> actions_;  // by TAlignCommand
  QComboBox* target_ = nullptr;
  QToolButton* stretch_ = nullptr;
};
