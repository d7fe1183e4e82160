#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "TestSupport.h"
#include "VisualEditingFixture.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "platform/u_HeadlessUiHost.h"
#include "visual/u_VisualAlignBar.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_VisualRender.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmVisualData.h"
#include "visual/u_frmWizKey.h"

TEST_F(VisualEditing, ADragWithSnappingLandsOnTheGrid) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#FF0000"});
  ASSERT_EQ(Rect(0), (TEdges{60, 90, 180, 270}));
  // A real click on the layer selects the object and shows the selection frame.
  QGraphicsView* view = editor_->View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(100, 150)));
  EXPECT_EQ(editor_->SelectedIndex(), 0);
  EXPECT_TRUE(editing_->SelectionFrame()->isVisible());
  EXPECT_EQ(editing_->SelectionFrame()->rect(), QRectF(60, 90, 120, 180));

  // Snapping on: 95 px snaps to 120 (1.58 steps), 130 px to 90 (1.44 steps).
  editor_->SnapPositionBox()->setChecked(true);
  Drag({100, 150}, {135, 190});
  EXPECT_EQ(Rect(0), (TEdges{120, 90, 240, 270}));
  // The box was checked with the object selected: the object keeps it as its
  // own flag through the drag, written as "(snap)" in the comment above it.
  EXPECT_TRUE(editor_->Block().Objects[0].SnapPosition);
  EXPECT_EQ(Line(0), "RECTANGLE=1-3,20%,10%,20%,20%,#FF0000");
  EXPECT_TRUE(Text().contains("(snap)")) << Text().toStdString();
  EXPECT_EQ(editing_->SelectionFrame()->rect(), QRectF(120, 90, 120, 180));
  // The layer stands where the object is.
  EXPECT_EQ(editor_->ObjectLayer(0)->pos(), QPointF(120, 90));

  // Snapping off: the object stays where it was dropped and loses its marker.
  editor_->SnapPositionBox()->setChecked(false);
  Drag({150, 150}, {162, 168});
  EXPECT_EQ(Rect(0), (TEdges{132, 108, 252, 288}));
  EXPECT_FALSE(editor_->Block().Objects[0].SnapPosition);
  EXPECT_EQ(Line(0), "RECTANGLE=1-3,22%,12%,20%,20%,#FF0000");
  EXPECT_FALSE(Text().contains("(snap)")) << Text().toStdString();

  // A handle sizes the object; with "Size grid" the size takes whole steps.
  editor_->SnapSizeBox()->setChecked(true);
  editing_->MousePress({252, 288}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({252 + 50, 288 + 10}, Qt::NoModifier);
  editing_->MouseRelease({302, 298}, Qt::LeftButton);
  EXPECT_EQ(Rect(0), (TEdges{132, 108, 132 + 180, 108 + 180}));
  // The drag is one undo record: undo puts the size back.
  editor_->Undo();
  EXPECT_EQ(Rect(0), (TEdges{132, 108, 252, 288}));
}

// With an object selected, "Snap grid" and "Size grid" are that object's own
// flags: each change is one undo step, the objects list shows "(snap)" and
// "(size)" in the object's caption and the block writes them above its line;
// a drag keeps them. Without a selection a box changes no object.
TEST_F(VisualEditing, TheSnapBoxesWithASelectedObjectAreItsFlags) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#FF0000", "ELLIPSE=1-3,50%,50%,20%,20%,#00FF00"});
  const QString prefix = editor_->Context().CommentPrefix;
  const QString plain = Text();
  QAbstractItemModel* list = editor_->CommandList()->model();
  editor_->SnapPositionBox()->setChecked(false);
  editor_->SnapSizeBox()->setChecked(false);
  editor_->SnapPositionBox()->setChecked(true);
  EXPECT_EQ(Text(), plain);
  EXPECT_FALSE(editor_->UndoStack()->canUndo());

  editor_->SelectObject(1);
  editor_->SnapSizeBox()->setChecked(true);
  EXPECT_TRUE(editor_->Block().Objects[1].SnapSize);
  EXPECT_FALSE(editor_->Block().Objects[1].SnapPosition);
  EXPECT_TRUE(list->index(1, 0).data().toString().endsWith("(size)"))
      << list->index(1, 0).data().toString().toStdString();
  EXPECT_EQ(Text(),
            "RECTANGLE=1-3,10%,10%,20%,20%,#FF0000\n" + prefix + "Ellipse(size)\nELLIPSE=1-3,50%,50%,20%,20%,#00FF00")
      << Text().toStdString();
  editor_->SnapPositionBox()->setChecked(false);
  editor_->SnapPositionBox()->setChecked(true);
  EXPECT_TRUE(list->index(1, 0).data().toString().endsWith("(snap)(size)"));
  // A drag on the grid keeps both.
  Drag({330, 480}, {340, 480});
  EXPECT_TRUE(editor_->Block().Objects[1].SnapPosition);
  EXPECT_TRUE(editor_->Block().Objects[1].SnapSize);
  EXPECT_FALSE(editor_->Block().Objects[0].SnapPosition);
  EXPECT_TRUE(Text().contains(prefix + "Ellipse(snap)(size)\n")) << Text().toStdString();

  // Undone step by step: the drag, then each flag.
  for (int i = 0; i < 4; ++i) editor_->Undo();
  EXPECT_EQ(Text(), plain);
  EXPECT_EQ(list->index(1, 0).data().toString().indexOf("(s"), -1);
}

// A frame marker keeps the flags the boxes store in it while it is selected
// on the Frames tab, and a click on its row shows them again; nothing of it
// is written.
TEST_F(VisualEditing, AFrameMarkerKeepsItsSnapFlags) {
  Open({"<TOP>=10%,10%,50%,20%", "RECTANGLE=1-3,<TOP>,#FF0000"});
  const QString plain = Text();
  editor_->SnapSizeBox()->setChecked(false);
  editor_->Pages()->setCurrentIndex(1);
  QListWidget* frames = editor_->FrameList();
  ASSERT_EQ(frames->count(), 1);
  const QPoint row = frames->visualItemRect(frames->item(0)).center();
  QTest::mouseClick(frames->viewport(), Qt::LeftButton, {}, row);
  ASSERT_EQ(editing_->SelectedMarker(), 0);
  EXPECT_FALSE(editor_->SnapSizeBox()->isChecked());
  editor_->SnapSizeBox()->setChecked(true);
  // Away from the frame the box is the user's again; back on it, the frame's.
  frames->setCurrentRow(-1);
  editor_->SnapSizeBox()->setChecked(false);
  QTest::mouseClick(frames->viewport(), Qt::LeftButton, {}, row);
  EXPECT_TRUE(editor_->SnapSizeBox()->isChecked());
  EXPECT_FALSE(editor_->SnapPositionBox()->isChecked());
  EXPECT_EQ(Text(), plain);
  EXPECT_FALSE(editor_->UndoStack()->canUndo());
}

// A range that calls a function holds a comma of its own: the object is read
// as the engine reads its line, drawn where its coordinates say, and a small
// drag moves it by just that much.
TEST_F(VisualEditing, ARangeThatCallsAFunctionLeavesTheObjectWhereItsLineSays) {
  Open({"ELLIPSE=LABELRANGE(kind,a),20%,40%,60%,30%,#3060C0"}, {"[KIND]=a|b|a"});
  EXPECT_EQ(Rect(0), (TEdges{120, 360, 480, 630}));
  EXPECT_FALSE(editor_->Block().Objects[0].Locked);
  const QImage before = Picture();
  EXPECT_EQ(before.pixel(300, 495) & 0xFFFFFF, 0x3060C0u);
  EXPECT_EQ(before.pixel(300, 300) & 0xFFFFFF, 0xFFFFFFu);
  Drag({300, 495}, {306, 495});
  EXPECT_EQ(Line(0), "ELLIPSE=LABELRANGE(kind,a),21%,40%,60%,30%,#3060C0");
}

TEST_F(VisualEditing, AGroupMovesAsOneAndUngroupsBack) {
  Open({"RECTANGLE=1-3,0%,0%,10%,10%,#FF0000", "RECTANGLE=1-3,50%,50%,10%,10%,#0000FF",
        "RECTANGLE=1-3,80%,0%,10%,10%,#00FF00"});
  for (int i : {0, 1}) {
    editor_->SelectObject(i);
    editing_->Button(QStringLiteral("G1"))->click();
  }
  EXPECT_EQ(editor_->CommandList()->model()->index(1, 0).data().toString().left(5), "[One]");
  editor_->SelectObject(0);
  Drag({30, 45}, {60, 90});
  EXPECT_EQ(Rect(0), (TEdges{30, 45, 90, 135}));
  EXPECT_EQ(Rect(1), (TEdges{330, 495, 390, 585}));
  EXPECT_EQ(Rect(2), (TEdges{480, 0, 540, 90}));
  EXPECT_EQ(editor_->ObjectLayer(1)->pos(), QPointF(330, 495));
  QStringList text = editor_->GetVisualLines();
  EXPECT_TRUE(text.contains(editor_->Context().CommentPrefix + "[One]Rectangle")) << text.join('|').toStdString();
  EXPECT_TRUE(text.contains("RECTANGLE=1-3,55%,55%,10%,10%,#0000FF")) << text.join('|').toStdString();

  // "G1" again takes the object out; it then moves alone.
  editor_->SelectObject(0);
  editing_->Button(QStringLiteral("G1"))->click();
  EXPECT_TRUE(editor_->Block().Objects[0].Group.isEmpty());
  Drag({40, 60}, {10, 15});
  EXPECT_EQ(Rect(0), (TEdges{0, 0, 60, 90}));
  EXPECT_EQ(Rect(1), (TEdges{330, 495, 390, 585}));

  // Nudges and the align bar (relative to the card, and its stretches to
  // the card's edges) move the selected object.
  editor_->SelectObject(1);
  editor_->Action(QStringLiteral("actObjectRight"))->trigger();
  EXPECT_EQ(Rect(1).Left, 331);
  TVisualAlignBar* bar = editing_->AlignBar();
  bar->TargetChooser()->setCurrentIndex(int(TAlignTarget::Card));
  bar->Action(TAlignCommand::Top)->trigger();
  bar->Action(TAlignCommand::CentreH)->trigger();
  EXPECT_EQ(Rect(1), (TEdges{270, 0, 330, 90}));
  auto* stretch = bar->findChild<QToolButton*>(QStringLiteral("btnStretch"));
  ASSERT_NE(stretch, nullptr);
  for (QAction* a : stretch->menu()->actions())
    if (a->text() == QLatin1String("To the bottom edge") || a->text() == QLatin1String("To the right edge"))
      a->trigger();
  EXPECT_EQ(Rect(1), (TEdges{270, 0, 600, 900}));
  EXPECT_EQ(editor_->SelectedIndex(), 1);
}

TEST_F(VisualEditing, ADataLabelShowsItsValueOnEachCard) {
  Open({"TEXT=1-3,\"\",0%,0%,100%,50%,CENTER,CENTER"}, {"[TITLE]=WWWWWWWW||WWWWWWWW"});
  editor_->SelectObject(0);
  QComboBox* labels = editing_->DataLabelChooser();
  ASSERT_TRUE(labels->isVisibleTo(editor_.get()));
  const int title = labels->findText(QStringLiteral("[TITLE]"));
  ASSERT_GE(title, 0);
  editing_->BindDataLabel(title);
  EXPECT_EQ(editor_->Block().Objects[0].Comment, "TITLE");
  EXPECT_TRUE(Line(0).startsWith("TEXT=\"1-{(TITLE)}\",[TITLE],0%,0%,100%,50%")) << Line(0).toStdString();
  // Card 1 and 3 show the item, card 2 its empty item.
  editor_->ClearSelection();
  const QRect box(0, 0, 600, 450);
  EXPECT_GT(Ink(Picture(), box), 100);
  editor_->GoToCard(2);
  EXPECT_EQ(Ink(Picture(), box), 0);
  editor_->GoToCard(3);
  EXPECT_GT(Ink(Picture(), box), 100);
  // "X" unbinds.
  editor_->SelectObject(0);
  editing_->ClearDataLabel();
  EXPECT_TRUE(editor_->Block().Objects[0].DataLabel.isEmpty());
  // A new TEXT bound to the label writes its range as the label's count too.
  const int added = editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("TEXT")));
  editor_->SelectObject(added);
  editing_->BindDataLabel(labels->findText(QStringLiteral("[TITLE]")));
  const QString last = editor_->GetVisualLines().constLast();
  EXPECT_TRUE(last.startsWith("TEXT=\"1-{(TITLE)}\",[TITLE],")) << last.toStdString();
}

TEST_F(VisualEditing, ALabelWithMoreItemsThanCardsAddsCards) {
  Open({"TEXT=1-3,\"a\",0%,0%,100%,50%"}, {"[N]=1|2|3|4|5"});
  editor_->SelectObject(0);
  editing_->BindDataLabel(editing_->DataLabelChooser()->findText(QStringLiteral("[N]")));
  EXPECT_EQ(editor_->CardCount(), 5);
  EXPECT_TRUE(editor_->Block().Objects[0].IsCardVisible(5));
}

TEST_F(VisualEditing, PropertiesChangeOnlyTheCommentAndFlags) {
  const QString c = DMBase().CommentPrefix();
  Open({c + "first", c + "Rectangle", "RECTANGLE=1-3,0%,0%,10%,10%,#FF0000"});
  const QStringList before = editor_->GetVisualLines();
  editor_->SelectObject(0);
  editing_->RunModal = [](QDialog& d) {
    auto& data = static_cast<TfrmVisualData&>(d);
    EXPECT_EQ(data.CommentEdit()->text(), "Rectangle");
    data.CommentEdit()->setText(QStringLiteral("Box"));
    data.LockedBox()->setChecked(true);
    data.accept();
    return int(QDialog::Accepted);
  };
  editor_->Action(QStringLiteral("actObjectData"))->trigger();
  const QStringList after = editor_->GetVisualLines();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[1], c + "Box(locked)");
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(editor_->ObjectLayer(0)->acceptedMouseButtons(), Qt::NoButton);
  EXPECT_EQ(editor_->SelectedIndex(), -1);
  // Unlock brings the mouse back and selects it.
  editor_->SelectObject(0);
  editor_->Action(QStringLiteral("actObjectUnlock"))->trigger();
  EXPECT_FALSE(editor_->Block().Objects[0].Locked);
  EXPECT_NE(editor_->ObjectLayer(0)->acceptedMouseButtons(), Qt::NoButton);
}

TEST_F(VisualEditing, FramesAreAddedBoundAndFollowed) {
  Open({"RECTANGLE=1-3,0%,0%,10%,10%,#FF0000"});
  editor_->Pages()->setCurrentIndex(1);
  editing_->AddFrame();
  ASSERT_EQ(editor_->FrameList()->count(), 1);
  EXPECT_EQ(editor_->FrameList()->item(0)->text(), "FRAME1");
  editor_->Pages()->setCurrentIndex(0);
  editor_->SelectObject(0);
  editing_->BindFrame(QStringLiteral("FRAME1"));
  EXPECT_EQ(Rect(0), (TEdges{0, 0, 600, 900}));
  EXPECT_EQ(Line(1), "RECTANGLE=1-3,<FRAME1>,#FF0000") << editor_->GetVisualLines().join('|').toStdString();
  // Sizing the object moves the frame; "X" keeps the object where it is.
  editing_->MousePress({600, 900}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({300, 450}, Qt::NoModifier);
  editing_->MouseRelease({300, 450}, Qt::LeftButton);
  EXPECT_EQ(editor_->Block().Frames[0].Coo, (TFrameCoo{50, 0, 0, 50}));
  editing_->ClearFrame();
  EXPECT_EQ(Line(1), "RECTANGLE=1-3,0%,0%,50%,50%,#FF0000");
}

TEST_F(VisualEditing, CheckMarksSetTheCardsOrRefuse) {
  Open({"RECTANGLE=1-3,0%,0%,10%,10%,#FF0000", "RECTANGLE=[EVENS],50%,50%,10%,10%,#0000FF"}, {"[EVENS]=2"});
  editor_->GoToCard(3);
  editing_->CheckCommand(0, false);
  EXPECT_EQ(Line(0), "RECTANGLE=1-2,0%,0%,10%,10%,#FF0000");
  EXPECT_FALSE(editor_->ObjectLayer(0)->isVisible());
  // A range written as a label keeps its check mark and says why: a click on
  // the mark of the objects list asks for the change, which is refused.
  QAbstractItemModel* list = editor_->CommandList()->model();
  const int mark = list->index(1, 0).data(Qt::CheckStateRole).toInt();
  list->setData(list->index(1, 0), mark == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(host_.Shown().value(0), "There is a label that defines if a directive is visible or not.");
  EXPECT_EQ(list->index(1, 0).data(Qt::CheckStateRole).toInt(), mark);
  EXPECT_EQ(Line(1), "RECTANGLE=[EVENS],50%,50%,10%,10%,#0000FF");
  // "Select all" shows every object on the card again.
  editing_->CheckAllObjects(false);
  EXPECT_EQ(editing_->SelectAllBox()->toolTip(), "Select all");
  editing_->CheckAllObjects(true);
  EXPECT_EQ(Line(0), "RECTANGLE=1-3,0%,0%,10%,10%,#FF0000");
  EXPECT_TRUE(editor_->ObjectLayer(0)->isVisible());
  EXPECT_EQ(editing_->SelectAllBox()->toolTip(), "Deselect all");
}

// A right click on an object opens its parameters; changing the colour there
// changes that one parameter of the block's text and nothing else.
TEST_F(VisualEditing, ARightClickEditsTheColourAndOnlyTheColourChanges) {
  const QString c = DMBase().CommentPrefix();
  Open({c + "[One]Back", "RECTANGLE=1-3,0%,0%,100%,100%,#FFFFFF", c + "[One]Badge",
        "ELLIPSE=1-3,60%,60%,20%,20%,#0000FF", "TEXT=1-3,\"Hi\",0%,0%,50%,10%"});
  const QStringList before = editor_->GetVisualLines();
  editor_->OnWizard = [](TfrmWizKey& wizard) {
    bool found = false;
    for (QLineEdit* e : wizard.ValueEdits())
      if (e->text() == QLatin1String("#0000FF")) {
        e->setText(QStringLiteral("#FF8000"));
        found = true;
      }
    EXPECT_TRUE(found);
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actConfirmExecute(); });
  };
  editing_->MousePress({420, 600}, Qt::RightButton, Qt::NoModifier);
  EXPECT_EQ(editor_->SelectedIndex(), 1);
  editing_->MouseRelease({420, 600}, Qt::RightButton);
  const QStringList after = editor_->GetVisualLines();
  ASSERT_EQ(after.size(), before.size());
  for (int i = 0; i < before.size(); ++i) {
    if (before[i].startsWith(QLatin1String("ELLIPSE"))) {
      QStringList a = before[i].split(QLatin1Char(',')), b = after[i].split(QLatin1Char(','));
      ASSERT_EQ(a.size(), b.size()) << after[i].toStdString();
      for (int k = 0; k < a.size(); ++k)
        EXPECT_EQ(b[k], k == 5 ? QStringLiteral("#FF8000") : a[k]) << after[i].toStdString();
    } else {
      EXPECT_EQ(after[i], before[i]);
    }
  }
  // The picture follows: the badge is drawn in the new colour.
  editor_->ClearSelection();
  EXPECT_EQ(Picture().pixel(420, 600) & 0xFFFFFF, 0xFF8000u);
}

TEST_F(VisualEditing, AFrameGroupMovesTheObjectsToItsFrames) {
  Open({"<A/TITLE>=0%,0%,100%,10%", "<B/TITLE>=0%,50%,100%,10%", "<A/BODY>=0%,20%,100%,30%",
        "RECTANGLE=1-3,<A/TITLE>,#FF0000", "RECTANGLE=1-3,<A/BODY>,#00FF00"});
  ASSERT_EQ(Rect(0), (TEdges{0, 0, 600, 90}));
  editor_->Pages()->setCurrentIndex(1);
  ASSERT_EQ(editing_->FrameGroupChooser()->count(), 2);
  editing_->ChangeFramesBox()->setChecked(true);
  editing_->ChooseFrameGroup(QStringLiteral("B"));
  EXPECT_EQ(Line(3), "RECTANGLE=1-3,<B/TITLE>,#FF0000");
  EXPECT_EQ(Line(4), "RECTANGLE=1-3,<A/BODY>,#00FF00") << "no B/BODY: stays";
  EXPECT_EQ(Rect(0), (TEdges{0, 450, 600, 540}));
  QListWidget* markers = editor_->FrameList();
  ASSERT_EQ(markers->count(), 3);
  EXPECT_EQ(markers->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(markers->item(1)->checkState(), Qt::Checked);
  // Renaming a frame keeps its objects on it.
  markers->setCurrentRow(1);
  editing_->AskText = [](const QString& title, const QString& prompt, const QString& old) {
    EXPECT_EQ(title, "Rename frame");
    EXPECT_EQ(prompt, "Insert new name:");
    EXPECT_EQ(old, "B/TITLE");
    return QStringLiteral("b/head");
  };
  editing_->RenameFrame();
  EXPECT_EQ(Line(1), "<B/HEAD>=0%,50%,100%,10%");
  EXPECT_EQ(Line(3), "RECTANGLE=1-3,<B/HEAD>,#FF0000");
}

// The buttons of the Commands panel stand where they stand whatever object
// is selected, so that a click lands on the button it was aimed at.
TEST_F(VisualEditing, CommandButtonsKeepTheirPlaceWhateverIsSelected) {
  Open({"FONT=Arial,12,,#000000", "RECTANGLE=1-3,10%,10%,20%,20%,#FF0000", "TEXT=1-3,\"a\",0%,0%,100%,20%",
        "BRUSH=1-3,SOLID,#00FF00", "LINE=1,0%,0%,50%,50%,#000000"});
  QWidget* page = editor_->findChild<QTabWidget*>()->widget(0);
  const QList<QPushButton*> buttons = page->findChildren<QPushButton*>();
  // Every shown button's place in the panel.
  auto places = [&] {
    QApplication::processEvents();
    QMap<int, QRect> out;
    for (int k = 0; k < buttons.size(); ++k)
      if (buttons[k]->isVisibleTo(page))
        out.insert(k, QRect(buttons[k]->mapTo(page, QPoint(0, 0)), buttons[k]->size()));
    return out;
  };
  editor_->ClearSelection();
  const QMap<int, QRect> none = places();
  int g1 = -1;
  for (int k = 0; k < buttons.size(); ++k)
    if (buttons[k]->text() == QLatin1String("G1")) g1 = k;
  ASSERT_TRUE(none.contains(g1));
  // A button takes the place it had when it was first shown.
  QMap<int, QRect> seen = none;
  for (int i = 0; i < editor_->ObjectCount(); ++i) {
    editor_->SelectObject(i);
    const QMap<int, QRect> selected = places();
    for (auto it = selected.constBegin(); it != selected.constEnd(); ++it) {
      if (!seen.contains(it.key())) seen.insert(it.key(), it.value());
      EXPECT_EQ(it.value(), seen.value(it.key()))
          << "object " << i << ", button " << buttons[it.key()]->text().toStdString();
    }
    EXPECT_EQ(selected.value(g1), none.value(g1)) << "object " << i;
  }
}

// The card picture is the card at 100 pixels a centimetre whatever the size
// of the window: a drag writes the same block in a small window as in a
// large one, and the small window's view shows the card smaller at zoom 1.
TEST_F(VisualEditing, TheSceneIsTheCardWhateverTheWindow) {
  const QStringList body = {"RECTANGLE=1-3,10%,10%,20%,20%,#FF0000"};
  QStringList written;
  for (const QSize size : {QSize(1500, 1200), QSize(700, 500)}) {
    SCOPED_TRACE(size.height());
    ValidateDeck("CARDS=3\nCARDSIZE=6,9\nDPI=254\nVISUAL\n" + body.join('\n') + "\nENDVISUAL", "window.voz");
    editor_ = std::make_unique<TfrmVisual>();
    editor_->resize(size);
    editor_->show();
    editor_->SetupFromDeck(*deck_, *engine_, body);
    editing_ = editor_->findChild<TVisualEditing*>();
    ASSERT_NE(editing_, nullptr);
    EXPECT_EQ(editor_->CanvasWidth(), 600);
    EXPECT_EQ(editor_->CanvasHeight(), 900);
    EXPECT_DOUBLE_EQ(editor_->Zoom(), 1);
    if (size.height() < 900) {
      EXPECT_LT(editor_->ViewScale(), 1);
    }
    Drag({100, 150}, {137, 201});
    written.append(Text());
  }
  EXPECT_EQ(written[0], written[1]);
  EXPECT_NE(written[0], body.join('\n'));
}
