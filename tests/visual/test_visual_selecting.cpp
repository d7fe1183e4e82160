// Selecting on the card and in the objects list, the align bar and new
// objects drawn on the card: what the mouse and the bar do, the block's text
// checked byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include "VisualEditingFixture.h"
#include "visual/u_VisualAlignBar.h"
#include "visual/u_VisualObjectList.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualTools.h"

namespace {

// 0 at 60..120 x 90..180, 1 at 180..240 x 90..180, 2 at 60..120 x 270..360,
// 3 at 420..540 x 630..810 (card-area pixels of the 600 x 900 card).
const QStringList kLoose = {"RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00",
                            "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF", "RECTANGLE=1-3,70%,70%,20%,20%,#000000"};

class VisualSelecting : public VisualEditing {
 protected:
  void OpenBody(const QStringList& body) {
    Open(body);
    original_ = body.join(QLatin1Char('\n'));
    ASSERT_EQ(Text(), original_);
  }
  void Click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    editing_->MousePress(at, Qt::LeftButton, modifiers);
    editing_->MouseRelease(at, Qt::LeftButton);
  }
  // A mouse event on the view as the window system sends it, at a point of
  // the card (card-area pixels).
  void ViewMouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QGraphicsView* view = editor_->View();
    const QPoint p = view->mapFromScene(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(p), view->viewport()->mapToGlobal(QPointF(p)), button, held, modifiers);
    QApplication::sendEvent(view->viewport(), &event);
  }
  // The objects list's item of a row, and the line height its marks use.
  QRect ItemRect(int row) const {
    QListView* list = editor_->CommandList();
    return list->visualRect(list->model()->index(row, 0));
  }
  int LineHeight() const { return editor_->CommandList()->fontMetrics().height(); }

  QString original_;
};

QString Lines(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out.append(QString::fromLatin1(l));
  return out.join(QLatin1Char('\n'));
}

}  // namespace

// A press on a locked object is taken by it: nothing moves, not even the
// object below, and a drag from there is a rubber band.
TEST_F(VisualSelecting, ALockedObjectTakesThePressAndNothingBelowItMoves) {
  const QString mark = DMBase().CommentPrefix();
  OpenBody({"RECTANGLE=1-3,0%,0%,100%,100%,#FFFFFF", mark + "Box(locked)", "RECTANGLE=1-3,10%,10%,30%,30%,#FF0000",
            "ELLIPSE=1-3,50%,50%,10%,10%,#00FF00"});
  ASSERT_TRUE(editor_->Block().Objects[1].Locked);
  // A drag from the locked box: the background below it stays on the card.
  Drag({150, 200}, {170, 230});
  EXPECT_EQ(Text(), original_);
  EXPECT_EQ(editor_->UndoStack()->count(), 0);
  Click({150, 200});
  EXPECT_TRUE(editor_->SelectedIndexes().isEmpty());
  // The band that starts on it takes the ellipse it contains, not the
  // background it only touches nor the locked box.
  editing_->MousePress({150, 200}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({380, 560}, Qt::NoModifier);
  EXPECT_TRUE(editing_->RubberBand()->isVisible());
  editing_->MouseRelease({380, 560}, Qt::LeftButton);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({2}));
  EXPECT_EQ(Text(), original_);
}

// The band is drawn while the mouse drags it and takes the objects it
// contains; with Alt it takes what it touches.
TEST_F(VisualSelecting, TheRubberBandIsDrawnAndTakesWhatItContains) {
  OpenBody(kLoose);
  ViewMouse(QEvent::MouseButtonPress, {20, 20});
  ViewMouse(QEvent::MouseMove, {200, 380});
  ASSERT_TRUE(editing_->RubberBand()->isVisible());
  const QRectF band = editing_->RubberBand()->rect();
  EXPECT_NEAR(band.left(), 20, 2);
  EXPECT_NEAR(band.top(), 20, 2);
  EXPECT_NEAR(band.right(), 200, 2);
  EXPECT_NEAR(band.bottom(), 380, 2);
  ViewMouse(QEvent::MouseButtonRelease, {200, 380});
  EXPECT_FALSE(editing_->RubberBand()->isVisible());
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 2}));

  ViewMouse(QEvent::MouseButtonPress, {20, 20}, Qt::AltModifier);
  ViewMouse(QEvent::MouseMove, {200, 380}, Qt::AltModifier);
  ViewMouse(QEvent::MouseButtonRelease, {200, 380}, Qt::AltModifier);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 1, 2}));
  EXPECT_EQ(Text(), original_);
  EXPECT_EQ(editor_->UndoStack()->count(), 0);
}

// The eye of the objects list hides an object in the editor alone: the
// range tick and the selection stay as they were, the card still shows it.
// It is an undo step, and the block keeps it as "(hidden)" in the object's
// comment, so that the editor opened again shows it hidden.
TEST_F(VisualSelecting, TheEyeHidesAnObjectInTheEditorAsAnUndoStepTheBlockKeeps) {
  OpenBody(kLoose);
  QListView* list = editor_->CommandList();
  editor_->SelectObjects({0, 2});
  const QPoint eye = TVisualObjectDelegate::EyeRect(ItemRect(1), LineHeight()).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, eye);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 2}));
  EXPECT_FALSE(editor_->ObjectLayer(1)->isVisible());
  EXPECT_TRUE(editor_->ObjectLayer(0)->isVisible());
  EXPECT_TRUE(editor_->IsChecked(1));
  const QString hidden = DMBase().CommentPrefix() + "Ellipse(hidden)";
  QStringList lines = kLoose;
  lines.insert(1, hidden);
  const QString written = lines.join(QLatin1Char('\n'));
  EXPECT_EQ(Text(), written);
  EXPECT_EQ(editor_->UndoStack()->count(), 1);
  EXPECT_TRUE(editor_->Modified());
  // A click where it stood now falls on the card.
  Click({210, 120});
  EXPECT_TRUE(editor_->SelectedIndexes().isEmpty());
  // Its range unticked and ticked again, it stays hidden in the editor.
  editing_->CheckCommand(1, false);
  editing_->CheckCommand(1, true);
  EXPECT_TRUE(editor_->IsChecked(1));
  EXPECT_FALSE(editor_->ObjectLayer(1)->isVisible());
  editor_->Undo();
  editor_->Undo();
  EXPECT_FALSE(editor_->ObjectLayer(1)->isVisible());
  // Undo shows it again, redo hides it.
  editor_->Undo();
  EXPECT_TRUE(editor_->ObjectLayer(1)->isVisible());
  EXPECT_EQ(Text(), original_);
  EXPECT_FALSE(editor_->Modified());
  editor_->Redo();
  EXPECT_FALSE(editor_->ObjectLayer(1)->isVisible());
  EXPECT_EQ(Text(), written);

  // The block as written opens with the object hidden; the eye shows it again.
  OpenBody(written.split(QLatin1Char('\n')));
  EXPECT_FALSE(editor_->ObjectLayer(1)->isVisible());
  EXPECT_TRUE(editor_->IsChecked(1));
  QTest::mouseClick(editor_->CommandList()->viewport(), Qt::LeftButton, Qt::NoModifier, eye);
  EXPECT_TRUE(editor_->ObjectLayer(1)->isVisible());
  EXPECT_EQ(Text(), kLoose.join(QLatin1Char('\n')));
}

QStringList g_listPainterWarnings;

// The objects list paints its items, selected or not, enabled or not,
// without a word from the painter on standard error.
TEST_F(VisualSelecting, TheObjectsListPaintsWithoutPainterWarnings) {
  OpenBody(kLoose);
  g_listPainterWarnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
    if (m.contains(QStringLiteral("QPainter"))) g_listPainterWarnings.append(m);
  });
  QListView* list = editor_->CommandList();
  editor_->SelectObjects({0, 2});
  list->grab();
  list->setEnabled(false);
  list->grab();
  list->setEnabled(true);
  qInstallMessageHandler(previous);
  EXPECT_EQ(g_listPainterWarnings, QStringList());
}

// The range tick takes the click where it is drawn, on the caption's line,
// and says what it is.
TEST_F(VisualSelecting, TheRangeTickTakesClicksWhereItIsDrawn) {
  OpenBody(kLoose);
  QListView* list = editor_->CommandList();
  const QRect item = ItemRect(0);
  // The tick as the list draws it: at the left of the first line of the item.
  QStyleOptionViewItem drawn;
  drawn.initFrom(list);
  drawn.rect = QRect(item.left(), item.top(), item.width() / 2, LineHeight() + 2);
  drawn.features = QStyleOptionViewItem::HasCheckIndicator;
  const QRect tick = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &drawn, list);
  ASSERT_TRUE(tick.isValid());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
  EXPECT_EQ(Line(0), "RECTANGLE=2-3,10%,10%,10%,10%,#FF0000");
  EXPECT_FALSE(editor_->IsChecked(0));
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  // Its tooltip names it.
  EXPECT_TRUE(TVisualObjectDelegate::PartToolTip(TVisualObjectDelegate::TPart::RangeTick).startsWith("Card range"));
}

// Undo and redo bring back the selection of their step.
TEST_F(VisualSelecting, UndoAndRedoRestoreTheSelectionOfTheirStep) {
  OpenBody(kLoose);
  editor_->SelectObjects({0, 2});
  editor_->Action(QStringLiteral("actObjectRight"))->trigger();
  const QString nudged = Text();
  editor_->SelectObject(3);
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 2}));
  editor_->ClearSelection();
  editor_->Redo();
  EXPECT_EQ(Text(), nudged);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 2}));
  EXPECT_TRUE(editing_->SelectionFrame()->isVisible());
}

// The question before deleting names the object and its script line.
TEST_F(VisualSelecting, TheDeleteQuestionNamesTheObjectAndItsLine) {
  OpenScriptBlock(Lines({"CARDS=3", "CARDSIZE=6,9", "DPI=254", "", "", "", "", "", "", "", "", "VISUAL",
                         "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00", "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "ENDVISUAL"}));
  ASSERT_EQ(editor_->ObjectCount(), 2);
  editor_->SelectObject(1);
  editor_->actObjectDelExecute();
  EXPECT_EQ(host_.Shown().value(0), "Delete RECTANGLE at line 14?");
  EXPECT_EQ(editor_->ObjectCount(), 2);  // the safe answer: No
  editor_->SelectObjects({0, 1});
  editor_->actObjectDelExecute();
  EXPECT_EQ(host_.Shown().value(1), "Delete 2 objects: ELLIPSE at line 13, RECTANGLE at line 14?");
  // An object made in the editor has no line yet.
  editor_->SelectObject(editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("CIRCLE"))));
  host_.SetStoredAnswer(QStringLiteral("Delete CIRCLE?"), TUiAnswer::Yes);
  editor_->actObjectDelExecute();
  EXPECT_EQ(host_.Shown().value(2), "Delete CIRCLE?");
  EXPECT_EQ(editor_->ObjectCount(), 2);
}

// The handles of the selection frame keep their size on the screen at every
// zoom and stand outside the object, never over it.
TEST_F(VisualSelecting, HandlesKeepTheirScreenSizeAndLeaveTheObjectInView) {
  OpenBody(kLoose);
  editor_->SelectObject(0);
  QGraphicsView* view = editor_->View();
  for (const double zoom : {1.0, 4.0, 0.5}) {
    editor_->SetZoom(zoom);
    const QRect object = view->mapFromScene(QRectF(60, 90, 60, 90)).boundingRect().adjusted(1, 1, -1, -1);
    const QList<QGraphicsItem*> handles = editing_->SelectionFrame()->childItems();
    ASSERT_EQ(handles.size(), 8);
    for (QGraphicsItem* h : handles) {
      const QRectF screen = h->deviceTransform(view->viewportTransform()).mapRect(h->boundingRect());
      EXPECT_NEAR(screen.width(), 6, 1.5) << "zoom " << zoom;
      EXPECT_FALSE(screen.toAlignedRect().adjusted(1, 1, -1, -1).intersects(object)) << "zoom " << zoom;
    }
  }
  // A press on a handle still sizes the object.
  editor_->SetZoom(1);
  editing_->MousePress({122, 182}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({182, 272}, Qt::NoModifier);
  editing_->MouseRelease({182, 272}, Qt::LeftButton);
  EXPECT_EQ(Line(0), "RECTANGLE=1-3,10%,10%,20%,20%,#FF0000");
}

// Stretching to the card's edges is on the align bar, beside the alignment
// to the card: the old block of two-letter buttons is gone from the panel.
TEST_F(VisualSelecting, TheAlignBarStretchesToTheCardsEdges) {
  OpenBody(kLoose);
  for (const char* old : {"btnTL", "btnCC", "btnBR", "btnCx", "btnxC"})
    EXPECT_EQ(editor_->findChild<QPushButton*>(QString::fromLatin1(old)), nullptr) << old;
  auto* stretch = editing_->AlignBar()->findChild<QToolButton*>(QStringLiteral("btnStretch"));
  ASSERT_NE(stretch, nullptr);
  ASSERT_NE(stretch->menu(), nullptr);
  auto action = [stretch](const char* text) {
    for (QAction* a : stretch->menu()->actions())
      if (a->text() == QLatin1String(text)) return a;
    return static_cast<QAction*>(nullptr);
  };
  editor_->SelectObject(3);
  ASSERT_NE(action("To the right edge"), nullptr);
  action("To the right edge")->trigger();
  action("Down the card's height")->trigger();
  EXPECT_EQ(Text(), Lines({"RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00",
                           "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF", "RECTANGLE=1-3,70%,0%,30%,100%,#000000"}));
  editor_->Undo();
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
}

// What the align bar changes, the properties panel and the picture show at
// once, in the field being edited too, undo and redo included, without the
// object being selected again.
TEST_F(VisualSelecting, ThePropertiesPanelFollowsTheAlignBar) {
  OpenBody(kLoose);
  TVisualProperties* panel = editor_->Properties();
  ASSERT_NE(panel, nullptr);
  editor_->SelectObject(3);
  ASSERT_EQ(panel->FieldText(2), "70%");
  // The user has clicked into Y: its editor stays open while the align bar's
  // buttons (which take no focus) are pressed.
  editor_->show();
  const QModelIndex y = panel->Model()->index(panel->Model()->RowOfField(2), 1);
  panel->View()->setCurrentIndex(y);
  panel->View()->edit(y);
  auto* edit = qobject_cast<QLineEdit*>(panel->View()->indexWidget(y));
  if (!edit) edit = panel->View()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->text(), "70%");
  TVisualAlignBar* bar = editing_->AlignBar();
  bar->TargetChooser()->setCurrentIndex(2);  // the card
  bar->Action(TAlignCommand::Middle)->trigger();
  EXPECT_EQ(Line(3), "RECTANGLE=1-3,70%,40%,20%,20%,#000000");
  EXPECT_EQ(panel->FieldText(2), "40%");
  EXPECT_EQ(edit->text(), "40%");
  // The picture follows the same step.
  ASSERT_NE(editor_->ObjectLayer(3), nullptr);
  EXPECT_EQ(editor_->ObjectLayer(3)->pos().y(), 0.4 * editor_->CanvasHeight());
  bar->Action(TAlignCommand::Bottom)->trigger();
  EXPECT_EQ(panel->FieldText(2), "80%");
  EXPECT_EQ(edit->text(), "80%");
  editor_->Undo();
  EXPECT_EQ(panel->FieldText(2), "40%");
  EXPECT_EQ(edit->text(), "40%");
  editor_->Redo();
  EXPECT_EQ(panel->FieldText(2), "80%");
  EXPECT_EQ(edit->text(), "80%");
}

// Each step, done, undone or redone, names the objects it changed, and the
// objects list renews those rows.
TEST_F(VisualSelecting, EveryStepNamesTheObjectsItChanged) {
  OpenBody(kLoose);
  TVisualDocument& doc = editor_->Document();
  QSignalSpy changed(&doc, &TVisualDocument::ObjectsChanged);
  QSignalSpy rows(doc.Model(), &QAbstractItemModel::dataChanged);
  editor_->SelectObjects({1, 2});
  TVisualAlignBar* bar = editing_->AlignBar();
  bar->TargetChooser()->setCurrentIndex(2);  // the card
  bar->Action(TAlignCommand::Top)->trigger();
  const QList<quint32> moved{doc.ObjectId(1), doc.ObjectId(2)};
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.takeFirst().at(0).value<QList<quint32>>(), moved);
  const auto renewed = [&rows](int row) {
    for (const QList<QVariant>& args : rows)
      if (args.at(0).toModelIndex().row() <= row && args.at(1).toModelIndex().row() >= row) return true;
    return false;
  };
  EXPECT_TRUE(renewed(1) && renewed(2));
  for (const bool undo : {true, false}) {
    rows.clear();
    undo ? editor_->Undo() : editor_->Redo();
    ASSERT_EQ(changed.size(), 1) << undo;
    EXPECT_EQ(changed.takeFirst().at(0).value<QList<quint32>>(), moved) << undo;
    EXPECT_TRUE(renewed(1) && renewed(2)) << undo;
  }
  // A selection alone changes no object; an object left as it was is not named.
  editor_->SelectObject(0);
  EXPECT_TRUE(changed.isEmpty());
  bar->Action(TAlignCommand::Top)->trigger();
  EXPECT_EQ(changed.takeFirst().at(0).value<QList<quint32>>(), QList<quint32>{doc.ObjectId(0)});
}

// The block is written through the document: outside a step (the engine
// placing an object where it drew it) the objects whose written fields differ
// are named at once; inside one, once, when the step ends.
TEST_F(VisualSelecting, EditsThroughTheDocumentNameTheObjectsTheyChange) {
  OpenBody(kLoose);
  TVisualDocument& doc = editor_->Document();
  QSignalSpy changed(&doc, &TVisualDocument::ObjectsChanged);
  const QList<quint32> first{doc.ObjectId(0)};
  doc.EditObject(0, [](TVisualObject& o) { o.Left += 30, o.Right += 30; });
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.takeFirst().at(0).value<QList<quint32>>(), first);
  // Bookkeeping that writes nothing (the list numbering) names nothing.
  doc.EditObjects([](QList<TVisualObject>& objects) {
    for (TVisualObject& o : objects) o.CommandIndex = -1;
  });
  EXPECT_TRUE(changed.isEmpty());
  {
    const TVisualChange change(*editor_, QStringLiteral("Move"));
    doc.EditObject(0, [](TVisualObject& o) { o.Left -= 30, o.Right -= 30; });
    EXPECT_TRUE(changed.isEmpty());
  }
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed.takeFirst().at(0).value<QList<quint32>>(), first);
  EXPECT_TRUE(doc.UndoStack()->canUndo());
}

// The align bar lines up, spreads and sizes the selection relative to the
// selection, the object selected first or the card, one undo step each.
TEST_F(VisualSelecting, TheAlignBarActsOnTheSelectionOneStepEach) {
  OpenBody(kLoose);
  TVisualAlignBar* bar = editing_->AlignBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->Action(TAlignCommand::Left)->isEnabled());
  for (int c = 0; c <= int(TAlignCommand::SameHeight); ++c) {
    QAction* a = bar->Action(TAlignCommand(c));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    EXPECT_FALSE(a->toolTip().isEmpty());
  }
  // Selected in the order 2, 1, 3.
  Click({90, 300});
  Click({210, 120}, Qt::ShiftModifier);
  Click({480, 700}, Qt::ShiftModifier);
  ASSERT_EQ(editor_->Document().SelectionOrder(), QList<int>({2, 1, 3}));
  struct Case {
    int target;  // 0 selection, 1 first selected, 2 card
    TAlignCommand command;
    const char* lines;
  } cases[] = {
      {0, TAlignCommand::Left,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,10%,10%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,10%,70%,20%,20%,#000000"},
      {1, TAlignCommand::Top,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,30%,30%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,30%,20%,20%,#000000"},
      {2, TAlignCommand::Right,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,90%,10%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,90%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,80%,70%,20%,20%,#000000"},
      {0, TAlignCommand::DistributeH,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,40%,10%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,70%,20%,20%,#000000"},
      {1, TAlignCommand::SameWidth,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,30%,10%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,70%,10%,20%,#000000"},
      {2, TAlignCommand::Middle,
       "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nELLIPSE=1-3,30%,45%,10%,10%,#00FF00\n"
       "RECTANGLE=1-3,10%,45%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,40%,20%,20%,#000000"},
  };
  for (const Case& c : cases) {
    bar->TargetChooser()->setCurrentIndex(c.target);
    ASSERT_TRUE(bar->Action(c.command)->isEnabled());
    const int steps = editor_->UndoStack()->index();
    bar->Action(c.command)->trigger();
    EXPECT_EQ(Text(), QString::fromLatin1(c.lines)) << bar->Action(c.command)->text().toStdString();
    EXPECT_EQ(editor_->UndoStack()->index(), steps + 1);
    EXPECT_EQ(editor_->Document().SelectionOrder(), QList<int>({2, 1, 3}));
    editor_->Undo();
    EXPECT_EQ(Text(), original_);
  }
  // The keys of the group alignment stay.
  EXPECT_EQ(editor_->Action(QStringLiteral("actGroupLeft"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Left")));
}

// With "Draw new objects" a tool of the palette waits for its object to be
// drawn on the card: a drag gives the rectangle, a click the default size.
TEST_F(VisualSelecting, DrawingANewObjectPutsItWhereTheMouseDrewIt) {
  OpenBody(kLoose);
  editing_->DrawNewAction()->setChecked(true);
  auto* circle = editor_->findChild<QToolButton*>(QStringLiteral("toolCIRCLE"));
  ASSERT_NE(circle, nullptr);
  circle->click();
  EXPECT_EQ(editor_->ObjectCount(), 4);
  EXPECT_EQ(editing_->ActiveTool(), editing_->AddTool());
  editing_->MousePress({300, 270}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({480, 540}, Qt::NoModifier);
  EXPECT_TRUE(editing_->RubberBand()->isVisible());
  editing_->MouseRelease({480, 540}, Qt::LeftButton);
  EXPECT_EQ(Text(), original_ + "\nCIRCLE=,50%,30%,30%,30%,#000000");
  EXPECT_EQ(editor_->UndoStack()->count(), 1);
  EXPECT_NE(editing_->ActiveTool(), editing_->AddTool());
  // A click puts the tool's default size at the point.
  editor_->findChild<QToolButton*>(QStringLiteral("toolRECTANGLE"))->click();
  Click({0, 810});
  EXPECT_EQ(Line(5), "RECTANGLE=,0%,90%,20%,10%,#000000");
  // A right click hands the mouse back without adding anything.
  circle->click();
  editing_->MousePress({300, 300}, Qt::RightButton, Qt::NoModifier);
  editing_->MouseRelease({300, 300}, Qt::RightButton);
  EXPECT_EQ(editor_->ObjectCount(), 6);
  // Off, the palette adds at the next free place at once.
  editing_->DrawNewAction()->setChecked(false);
  circle->click();
  EXPECT_EQ(editor_->ObjectCount(), 7);
  editor_->Undo();
  editor_->Undo();
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
}

TEST(VisualAlign, AlignedEdgesKeepSizesAndSpreadEvenly) {
  const TEdges card{0, 0, 600, 900};
  const QList<TEdges> rects = {{100, 100, 150, 200}, {300, 50, 400, 100}, {0, 400, 20, 420}};
  // Centred on the selection's box (0 .. 400): sizes kept.
  const QList<TEdges> centred = AlignedEdges(rects, TAlignCommand::CentreH, TAlignTarget::Selection, 0, card);
  EXPECT_EQ(centred[0], (TEdges{175, 100, 225, 200}));
  EXPECT_EQ(centred[1], (TEdges{150, 50, 250, 100}));
  // Two objects spread over the card: one at each edge.
  const QList<TEdges> two = AlignedEdges(rects.mid(0, 2), TAlignCommand::DistributeH, TAlignTarget::Card, 0, card);
  EXPECT_EQ(two[0].Left, 0);
  EXPECT_EQ(two[1].Right, 600);
  // Two objects spread over themselves: nothing moves.
  EXPECT_EQ(AlignedEdges(rects.mid(0, 2), TAlignCommand::DistributeV, TAlignTarget::Selection, 0, card),
            rects.mid(0, 2));
  // The same height as the tallest, tops kept.
  const QList<TEdges> same = AlignedEdges(rects, TAlignCommand::SameHeight, TAlignTarget::Selection, 0, card);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(same[i].Top, rects[i].Top);
    EXPECT_EQ(same[i].Height(), 100);
  }
  EXPECT_TRUE(AlignedEdges({}, TAlignCommand::Left, TAlignTarget::Card, 0, card).isEmpty());
}
