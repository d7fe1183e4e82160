// The visual editor as a layout tool: several objects selected at once, every
// action one undo step, the properties panel, text edited in place, smart
// guides and zoom. Every case checks the block's text byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <functional>

#include "VisualEditingFixture.h"
#include "foundation/u_Const.h"
#include "visual/u_VisualAlignBar.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualRender.h"

namespace {

const QStringList kThree = {"RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00",
                            "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF", "RECTANGLE=1-3,70%,70%,20%,20%,#000000"};

class VisualLayout : public VisualEditing {
 protected:
  // A text with "'" standing for the deck's comment mark.
  QString C(const QString& text) const {
    return QString(text).replace(QLatin1Char('\''), editor_->Context().CommentPrefix);
  }
  static QStringList Commented(const QStringList& body, const QString& mark) {
    QStringList out;
    for (const QString& line : body) out.append(QString(line).replace(QLatin1Char('\''), mark));
    return out;
  }
  // The editor on `body`, which it writes back unchanged before any edit.
  void OpenBody(const QStringList& body, const QStringList& labels = {}) {
    Open(body, labels);
    original_ = body.join(QLatin1Char('\n'));
    ASSERT_EQ(Text(), original_);
  }
  // A click on the card without moving, in card-area pixels.
  void Click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    editing_->MousePress(at, Qt::LeftButton, modifiers);
    editing_->MouseRelease(at, Qt::LeftButton);
  }
  void Trigger(const char* action) { editor_->Action(QString::fromLatin1(action))->trigger(); }

  QString original_;
};

}  // namespace

// A group moved by dragging one of its objects comes back whole with one undo.
TEST_F(VisualLayout, UndoPutsBackEveryObjectAGroupMoveMoved) {
  OpenBody(kThree);
  editor_->SelectObject(0);
  editing_->Button(QStringLiteral("G1"))->click();
  editor_->SelectObject(1);
  editing_->Button(QStringLiteral("G1"))->click();
  const QString grouped = Text();
  editor_->SelectObject(0);
  Drag({90, 120}, {150, 210});
  const QString moved = Text();
  EXPECT_EQ(moved, C("'[One]Rectangle\nRECTANGLE=1-3,20%,20%,10%,10%,#FF0000\n'[One]Ellipse\n"
                     "ELLIPSE=1-3,40%,20%,10%,10%,#00FF00\n"
                     "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,70%,20%,20%,#000000"));
  editor_->Undo();
  EXPECT_EQ(Text(), grouped);
  editor_->Redo();
  EXPECT_EQ(Text(), moved);
  // The two group buttons were two steps of their own.
  editor_->Undo();
  editor_->Undo();
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
}

// The group's alignments open from "A" and from its action, which a key of
// the shortcuts file may run; a command chosen aligns the group.
TEST_F(VisualLayout, TheGroupsAlignmentsOpenFromTheButtonAndTheAction) {
  OpenBody(kThree);
  for (const int i : {0, 2}) {
    editor_->SelectObject(i);
    editing_->Button(QStringLiteral("G1"))->click();
  }
  editor_->SelectObject(2);
  QMenu* menu = editing_->GroupAlignMenu();
  ASSERT_NE(menu, nullptr);
  editing_->Button(QStringLiteral("A"))->click();
  EXPECT_TRUE(menu->isVisible());
  // It opens at the top left of the "Modify" button, however deep that lies.
  QWidget* modify = nullptr;
  for (QPushButton* b : editor_->findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Modify")) modify = b;
  ASSERT_NE(modify, nullptr);
  EXPECT_EQ(editing_->GroupAlignMenuPlace(), modify->mapToGlobal(QPoint(0, 0)));
  menu->hide();
  Trigger("actGroupAlign");
  ASSERT_TRUE(menu->isVisible());
  for (QAction* a : menu->actions())
    if (a->text() == QLatin1String("Align top")) a->trigger();
  menu->hide();
  EXPECT_TRUE(Text().contains(C("'[One]Rectangle\nRECTANGLE=1-3,10%,10%,10%,10%,#0000FF"))) << Text().toStdString();
}

// The rubber band takes what it contains; the drag moves all of it and one
// undo puts all of it back.
TEST_F(VisualLayout, RubberBandSelectsThreeAndOneUndoPutsThemBack) {
  OpenBody(kThree);
  editing_->MousePress({20, 20}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({250, 380}, Qt::NoModifier);
  EXPECT_TRUE(editing_->RubberBand()->isVisible());
  editing_->MouseRelease({250, 380}, Qt::LeftButton);
  EXPECT_FALSE(editing_->RubberBand()->isVisible());
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 1, 2}));
  const int steps = editor_->UndoStack()->count();
  Drag({90, 120}, {96, 138});
  EXPECT_EQ(Text(),
            "RECTANGLE=1-3,11%,12%,10%,10%,#FF0000\nELLIPSE=1-3,31%,12%,10%,10%,#00FF00\n"
            "RECTANGLE=1-3,11%,32%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,70%,20%,20%,#000000");
  EXPECT_EQ(editor_->UndoStack()->count(), steps + 1);
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
}

// Shift and Ctrl add and take out; Ctrl+A takes everything on the card;
// nudges and Delete work on the whole selection, one step each.
TEST_F(VisualLayout, ClicksWithShiftOrCtrlBuildTheSelectionThatKeysWorkOn) {
  OpenBody(kThree);
  Click({90, 120});
  Click({210, 120}, Qt::ShiftModifier);
  Click({90, 300}, Qt::ControlModifier);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 1, 2}));
  Click({210, 120}, Qt::ControlModifier);
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 2}));
  // A plain click needs no undo step.
  EXPECT_EQ(editor_->UndoStack()->count(), 0);

  Trigger("actObjectRight");
  EXPECT_EQ(Rect(0).Left, 61);
  EXPECT_EQ(Rect(2).Left, 61);
  EXPECT_EQ(Rect(1).Left, 180);
  editor_->Undo();
  EXPECT_EQ(Text(), original_);

  Trigger("actSelectAll");
  EXPECT_EQ(editor_->SelectedIndexes(), QList<int>({0, 1, 2, 3}));
  host_.SetStoredAnswer(QStringLiteral("Delete 4 objects: RECTANGLE, ELLIPSE, RECTANGLE, RECTANGLE?"), TUiAnswer::Yes);
  Trigger("actObjectDel");
  EXPECT_EQ(Text(), QString());
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
}

// Ctrl+G makes the selection a group, Ctrl+Shift+G ungroups it; a fourth
// group is refused with a message.
TEST_F(VisualLayout, CtrlGGroupsTheSelectionAndUndoRedoTakeItBackAndForth) {
  OpenBody(kThree);
  editor_->SelectObjects({0, 1});
  Trigger("actGroupSel");
  const QString grouped = Text();
  EXPECT_EQ(grouped, C("'[One]Rectangle\nRECTANGLE=1-3,10%,10%,10%,10%,#FF0000\n'[One]Ellipse\n"
                       "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00\n"
                       "RECTANGLE=1-3,10%,30%,10%,10%,#0000FF\nRECTANGLE=1-3,70%,70%,20%,20%,#000000"));
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  editor_->Redo();
  EXPECT_EQ(Text(), grouped);

  editor_->SelectObjects({2, 3});
  Trigger("actGroupSel");
  EXPECT_TRUE(Text().contains(C("'[Two]Rectangle\nRECTANGLE=1-3,10%,30%")));
  Trigger("actUngroupSel");
  EXPECT_EQ(Text(), grouped);
  // With One, Two and Three in use by others there is no fourth.
  editor_->SelectObject(1);
  editing_->Button(QStringLiteral("G2"))->click();
  editor_->SelectObject(2);
  editing_->Button(QStringLiteral("G3"))->click();
  editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("RECTANGLE")));
  const QString full = Text();
  const int steps = editor_->UndoStack()->count();
  editor_->SelectObjects({3, 4});
  const qsizetype shown = host_.Shown().size();
  Trigger("actGroupSel");
  EXPECT_EQ(host_.Shown().size(), shown + 1);
  EXPECT_EQ(Text(), full);
  EXPECT_EQ(editor_->UndoStack()->count(), steps);
}

// Every action is one undo step that puts the block's text back, and redo
// brings the action's text again.
TEST_F(VisualLayout, EveryActionIsOneUndoStep) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"add", [this] { editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("CIRCLE"))); }},
      {"duplicate", [this] { editor_->DuplicateObject(1); }},
      {"delete", [this] { editor_->DeleteObject(1); }},
      {"list move", [this] { editor_->MoveObject(0, 2); }},
      {"stretch to the card",
       [this] {
         editor_->SelectObject(0);
         auto* stretch = editing_->AlignBar()->findChild<QToolButton*>(QStringLiteral("btnStretch"));
         stretch->menu()->actions().value(0)->trigger();
       }},
      {"nudge",
       [this] {
         editor_->SelectObject(3);
         Trigger("actObjectUp");
       }},
      {"group button",
       [this] {
         editor_->SelectObject(2);
         editing_->Button(QStringLiteral("G3"))->click();
       }},
      {"lock",
       [this] {
         editor_->SelectObject(2);
         Trigger("actObjectLock");
       }},
      {"align selection",
       [this] {
         editor_->SelectObjects({0, 1, 3});
         Trigger("actGroupRight");
       }},
      {"distribute selection",
       [this] {
         editor_->SelectObjects({0, 1, 3});
         Trigger("actGroupDisH");
       }},
      {"property", [this] { editor_->SetObjectParameter(1, 5, QStringLiteral("#123456")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenBody(kThree);
    c.act();
    const QString after = Text();
    EXPECT_NE(after, original_);
    EXPECT_EQ(editor_->UndoStack()->count(), 1);
    editor_->Undo();
    EXPECT_EQ(Text(), original_);
    editor_->Redo();
    EXPECT_EQ(Text(), after);
  }
}

// The panel shows the selected object's parameters; an edit of x changes
// that parameter of that line and nothing else.
TEST_F(VisualLayout, ThePropertiesPanelChangesOnlyTheParameterEdited) {
  OpenBody(Commented({"' the frame", "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "",
                      "TEXT=1-3,\"Hello\",0%,50%,100%,20%,CENTER,CENTER", "ELLIPSE=1-3,30%,10%,10%,10%,#00FF00"},
                     DMBase().CommentPrefix()));
  TVisualProperties* panel = editor_->Properties();
  ASSERT_NE(panel, nullptr);
  editor_->SelectObject(0);
  EXPECT_EQ(panel->Title()->text(), "RECTANGLE");
  EXPECT_EQ(panel->FieldCaption(1), "X");
  EXPECT_EQ(panel->FieldText(1), "10%");
  EXPECT_EQ(panel->FieldText(5), "#FF0000");
  // The value typed into the view's editor of the row.
  const QModelIndex x = panel->Model()->index(panel->Model()->RowOfField(1), 1);
  panel->View()->setCurrentIndex(x);
  panel->View()->edit(x);
  auto* edit = panel->View()->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "25%");
  QTest::keyClick(edit, Qt::Key_Return);
  // The view commits an edit confirmed with Enter from its event loop.
  QApplication::processEvents();
  const QString edited =
      C("' the frame\nRECTANGLE=1-3,25%,10%,10%,10%,#FF0000\n\n"
        "TEXT=1-3,\"Hello\",0%,50%,100%,20%,CENTER,CENTER\nELLIPSE=1-3,30%,10%,10%,10%,#00FF00");
  EXPECT_EQ(Text(), edited);
  EXPECT_EQ(Rect(0).Left, 150);
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  editor_->Redo();

  // A text's data shows without its quotes and keeps them when edited.
  editor_->SelectObject(1);
  EXPECT_EQ(panel->FieldCaption(1), "Text");
  EXPECT_EQ(panel->FieldText(1), "Hello");
  panel->ApplyField(1, QStringLiteral("Good day"));
  EXPECT_EQ(Text(), QString(edited).replace("\"Hello\"", "\"Good day\""));

  // Two objects of one kind share the panel: a shared value shows, others
  // do not, and an edit goes to both as one step.
  OpenBody(kThree);
  panel = editor_->Properties();
  editor_->SelectObjects({0, 2});
  EXPECT_EQ(panel->FieldText(1), "10%");
  EXPECT_EQ(panel->FieldText(2), QString());
  panel->ApplyField(5, QStringLiteral("#808080"));
  EXPECT_EQ(Text(), QString(original_).replace("#FF0000", "#808080").replace("#0000FF", "#808080"));
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  // A coordinate typed for an object on a frame takes it off the frame; the
  // frame's line stays.
  OpenBody({"<TITLE>=10%,5%,80%,15%", "TEXT=1-3,\"Hi\",<TITLE>,CENTER,CENTER"});
  editor_->SelectObject(0);
  editor_->Properties()->ApplyField(2, QStringLiteral("20%"));
  EXPECT_EQ(Text(), "<TITLE>=10%,5%,80%,15%\nTEXT=1-3,\"Hi\",20%,5%,80%,15%,CENTER,CENTER");
}

// A double-click on a text edits it on the card: Enter confirms, Esc cancels;
// only the line's text parameter changes.
TEST_F(VisualLayout, TextEditedInPlaceChangesOnlyItsTextParameter) {
  OpenBody({"RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "TEXT=1-3,\"Hello\",0%,50%,100%,20%,CENTER,CENTER"});
  QGraphicsView* view = editor_->View();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(QPointF(300, 540)));
  QLineEdit* edit = editing_->InPlaceEditor();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "Hello");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(editing_->InPlaceEditor(), nullptr);
  EXPECT_EQ(Text(), original_);

  ASSERT_TRUE(editing_->EditTextInPlace(1));
  edit = editing_->InPlaceEditor();
  edit->selectAll();
  QTest::keyClicks(edit, "Good night");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(editing_->InPlaceEditor(), nullptr);
  EXPECT_EQ(Text(), "RECTANGLE=1-3,10%,10%,10%,10%,#FF0000\nTEXT=1-3,\"Good night\",0%,50%,100%,20%,CENTER,CENTER");
  editor_->Undo();
  EXPECT_EQ(Text(), original_);
  // A rectangle has no text to edit.
  EXPECT_FALSE(editing_->EditTextInPlace(0));
}

// While dragging, an edge that comes within a few pixels of another object's
// edge lands on it and the guide line shows; far from any, nothing snaps.
TEST_F(VisualLayout, ADragNearAnotherObjectsEdgeSnapsToIt) {
  OpenBody({"RECTANGLE=1-3,10%,10%,10%,10%,#FF0000", "RECTANGLE=1-3,50%,40%,20%,20%,#0000FF"});
  editor_->SelectObject(0);
  // The left edge 60 + 237 = 297 is 3 pixels from the blue's left edge (300).
  editing_->MousePress({90, 120}, Qt::LeftButton, Qt::NoModifier);
  editing_->MouseMove({90 + 237, 120 + 201}, Qt::NoModifier);
  EXPECT_TRUE(editing_->GuideLine(true)->isVisible());
  EXPECT_EQ(editing_->GuideLine(true)->line().x1(), 300);
  editing_->MouseRelease({90 + 237, 120 + 201}, Qt::LeftButton);
  EXPECT_FALSE(editing_->GuideLine(true)->isVisible());
  EXPECT_EQ(Rect(0).Left, 300);
  EXPECT_EQ(Text(), "RECTANGLE=1-3,50%,32.33%,10%,10%,#FF0000\nRECTANGLE=1-3,50%,40%,20%,20%,#0000FF");
  editor_->Undo();
  EXPECT_EQ(Text(), original_);

  // The card's centre guides too; a drag far from every line stays where it is dropped.
  Drag({90, 120}, {90 + 25, 120 + 25});
  EXPECT_EQ(Rect(0), (TEdges{85, 115, 145, 205}));
  EXPECT_FALSE(editing_->GuideLine(false)->isVisible());
}

TEST_F(VisualLayout, ZoomToFitAndToSelection) {
  OpenBody(kThree);
  editor_->ZoomToFit();
  const QRectF seen = editor_->View()->mapToScene(editor_->View()->viewport()->rect()).boundingRect();
  EXPECT_TRUE(seen.contains(QRectF(1, 1, 598, 898)));
  editor_->SelectObject(3);
  editor_->ZoomToSelection();
  EXPECT_GT(editor_->Zoom(), 1.5);
  const QRectF shown = editor_->View()->mapToScene(editor_->View()->viewport()->rect()).boundingRect();
  EXPECT_TRUE(shown.contains(QRectF(420, 630, 120, 180)));
  EXPECT_EQ(Text(), original_);
}

// Every tool is on the palette once, in a group, with its picture and a
// tooltip that names its directive.
TEST_F(VisualLayout, ThePaletteShowsEveryToolOnceWithItsIcon) {
  OpenBody(kThree);
  QStringList seen;
  for (const TVisualToolGroup& group : VisualToolGroups())
    for (const QString& keyword : group.Keywords) seen.append(keyword);
  int tools = 0;
  for (int row = 2; row < VISUAL_TOOL_COUNT; ++row) {
    const QString keyword = QLatin1String(VisualToolRow(row).Keyword);
    if (keyword == QLatin1String("COMMENT")) continue;
    ++tools;
    SCOPED_TRACE(keyword.toStdString());
    EXPECT_EQ(seen.count(keyword), 1);
    auto* button = editor_->findChild<QToolButton*>(QStringLiteral("tool") + keyword);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_FALSE(button->icon().pixmap(24, 24).isNull());
    EXPECT_TRUE(button->toolTip().startsWith(keyword + QStringLiteral(": ")));
    EXPECT_GT(button->toolTip().size(), keyword.size() + 4);
  }
  EXPECT_EQ(seen.size(), tools);
  // A click adds the tool's object, beside those on the card.
  editor_->findChild<QToolButton*>(QStringLiteral("toolCIRCLE"))->click();
  EXPECT_EQ(Text(), original_ + "\nCIRCLE=,40%,0%,20%,20%,#000000");
}
