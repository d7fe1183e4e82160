// What the visual editor writes back after an edit: the block's options line
// only when an option changed, ranges and keywords as written, plain numbers
// in the unit the line used, a text's style in the FONT line above it, and a
// clear box for a text it adds. Every case compares the whole script.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <utility>

#include "VisualEditorTestBase.h"
#include "visual/u_VisualEdit.h"
#include "visual/u_VisualEditing.h"
#include "visual/u_VisualProperties.h"
#include "visual/u_VisualRender.h"
#include "visual/u_VisualTextStyle.h"
#include "visual/u_frmWizKey.h"

namespace {

// A deck of four 6 x 9 cm cards at 254 DPI (one card pixel a scene pixel of
// the 600 x 900 card area, 0.01 cm) with one VISUAL block.
class VisualWriteBack : public VisualEditorTestBase {
 protected:
  void TearDown() override {
    // The options of a block become the editor's settings: the tests after
    // this one start from the plain ones.
    DMBase().SetVisualEditorOptions(QStringLiteral(", 10, 10"));
    VisualEditorTestBase::TearDown();
  }
  // The script of the deck with `options` on the block's opening line.
  static QString Script(const QString& options, const QStringList& body) {
    return QStringLiteral("CARDS=4\nCARDSIZE=6,9\nDPI=254\nVISUAL=") + options + QLatin1Char('\n') +
           body.join(QLatin1Char('\n')) + QStringLiteral("\nENDVISUAL\nRECTANGLE=1,0,0,1,1,#000000");
  }
  void Open(const QString& options, const QStringList& body) {
    original_ = Script(options, body);
    OpenScriptBlock(original_);
    ASSERT_NE(editor_, nullptr);
    editor_->show();
    editing_ = editor_->findChild<TVisualEditing*>();
    ASSERT_NE(editing_, nullptr);
    ASSERT_EQ(editor_->CanvasWidth(), 600);
  }
  // The script after "Confirm".
  QString Confirm() {
    WriteBlockBack();
    return script_->Text();
  }
  void Drag(QPointF from, QPointF to) {
    editing_->MousePress(from, Qt::LeftButton, Qt::NoModifier);
    editing_->MouseMove(to, Qt::NoModifier);
    editing_->MouseRelease(to, Qt::LeftButton);
  }
  void Trigger(const char* action) { editor_->Action(QString::fromLatin1(action))->trigger(); }
  TVisualPropertiesModel* Panel() const { return editor_->Properties()->Model(); }
  bool SetStyle(TTextStyleField field, const QVariant& value) {
    const int row = Panel()->RowOfStyle(field);
    const int role = value.typeId() == QMetaType::Bool ? Qt::CheckStateRole : Qt::EditRole;
    const QVariant v = role == Qt::CheckStateRole ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : value;
    return row >= 0 && Panel()->setData(Panel()->index(row, 1), v, role);
  }
  QString Style(TTextStyleField field) const {
    const int row = Panel()->RowOfStyle(field);
    if (row < 0) return QStringLiteral("(none)");
    const QModelIndex index = Panel()->index(row, 1);
    if (Panel()->flags(index) & Qt::ItemIsUserCheckable)
      return index.data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked ? QStringLiteral("on")
                                                                                   : QStringLiteral("off");
    return index.data(Qt::EditRole).toString();
  }

  TVisualEditing* editing_ = nullptr;
  QString original_;
};

}  // namespace

// The boxes open on the block's options, and the options line stays as
// written until the user changes a box. A drag snaps every object with
// "Always snap grid" (X); an object without flags of its own is moved
// freely, whatever the options give new objects.
TEST_F(VisualWriteBack, TheOptionsLineChangesOnlyWhenAnOptionDoes) {
  const QStringList body = {"ELLIPSE=1-4,10%,10%,20%,20%,#FF0000", "RECTANGLE=1-4,50%,50%,10%,10%,#0000FF"};
  Open("gpx,10,10", body);
  EXPECT_TRUE(editor_->SnapPositionBox()->isChecked());
  EXPECT_FALSE(editor_->SnapSizeBox()->isChecked());
  // A selected object's own flags show in the boxes (these have none); the
  // options stay.
  editor_->SelectObject(0);
  editor_->SelectObject(1);
  EXPECT_FALSE(editor_->SnapPositionBox()->isChecked());
  editor_->ClearSelection();
  EXPECT_TRUE(editor_->SnapPositionBox()->isChecked());
  // 60 + 35 px snaps to 120 (two steps of 60), 90 + 40 px back to 90.
  editor_->SelectObject(0);
  Drag({100, 150}, {135, 190});
  EXPECT_EQ(Confirm(), Script("gpx,10,10", {"ELLIPSE=1-4,20%,10%,20%,20%,#FF0000", body[1]}));

  // Unticking a box is a change of the options: the line is written anew.
  Open("GPS, 10, 10", body);
  editor_->SnapPositionBox()->setChecked(false);
  Drag({100, 150}, {107, 161});
  EXPECT_EQ(Confirm(), Script("GS, 10, 10", {"ELLIPSE=1-4,11.17%,11.22%,20%,20%,#FF0000", body[1]}));
}

// The editor is handed the block's options with the block: they set its
// boxes and grid steps whatever the settings hold, only what they leave out
// comes from the settings, and opening the editor writes no setting.
TEST_F(VisualWriteBack, TheBlocksOptionsReachTheEditorWithoutTheSettings) {
  DMBase().SetVisualEditorOptions(QStringLiteral("HV, 3, 3"));
  const struct {
    const char* options;
    bool ruler, grid, snapAll;
    double stepX, stepY;
  } cases[] = {
      {"G, 5, 4", false, true, false, 5, 4},
      {"gx, wide", false, true, true, 3, 3},  // a step that is no number: the stored one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    script_ = std::make_unique<TScriptEditor>();
    script_->SetText(Script(QString::fromLatin1(c.options), {"RECTANGLE=1-4,10%,10%,20%,20%,#FF0000"}));
    ValidateDeck(script_->Text(), QStringLiteral("deck.voz"));
    deck_->SetEditor(script_.get());
    NewEditor(false);
    editor_->SetupFromBlock(*deck_, *engine_, 0);
    EXPECT_EQ(editor_->findChild<QCheckBox*>(QStringLiteral("cboHRuler"))->isChecked(), c.ruler);
    EXPECT_EQ(editor_->findChild<QCheckBox*>(QStringLiteral("cboShowGrid"))->isChecked(), c.grid);
    EXPECT_EQ(editor_->SnapPositionAllBox()->isChecked(), c.snapAll);
    EXPECT_DOUBLE_EQ(editor_->GridStepX(), c.stepX);
    EXPECT_DOUBLE_EQ(editor_->GridStepY(), c.stepY);
    EXPECT_EQ(DMBase().VisualEditorOptions(), QStringLiteral("HV, 3, 3"));
  }
}

// The "Snap grid" and "Size grid" boxes show an object's own flags when its
// list row is clicked or a press on it ends. That changes what they show and
// nothing else: selecting and clicking, then Confirm, give the script back
// byte for byte, the block's options line included. A drag that moves an
// object takes "Size grid" as its "(size)" flag and snaps as its own flags
// say; the other objects' lines stay as written.
TEST_F(VisualWriteBack, TheSnapBoxesShowAnObjectsFlagsAndOnlyAnEditWritesThem) {
  const QString c = DMBase().CommentPrefix();
  const QStringList body = {"  " + c + " kept as it is", "RECTANGLE=1-4,10%,10%,20%,20%,#FF0000",
                            c + "Ellipse(snap)(size)", "ELLIPSE=1-4,52%,50%,20%,20%,#00FF00"};
  const auto clickRow = [this](int row) {
    QListView* list = editor_->CommandList();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
  };
  const auto clickCard = [this](QPointF at) {
    editing_->MousePress(at, Qt::LeftButton, Qt::NoModifier);
    editing_->MouseRelease(at, Qt::LeftButton);
  };
  const auto boxes = [this] {
    return std::pair(editor_->SnapPositionBox()->isChecked(), editor_->SnapSizeBox()->isChecked());
  };
  Open("P, 10, 10", body);
  clickRow(1);
  EXPECT_EQ(boxes(), std::pair(true, true));
  clickRow(0);
  EXPECT_EQ(boxes(), std::pair(false, false));
  // A click on the ellipse, off the grid, neither moves nor snaps it.
  clickCard({370, 540});
  EXPECT_EQ(boxes(), std::pair(true, true));
  EXPECT_EQ(editor_->Block().Objects[1].Left, 312);
  clickCard({120, 180});
  EXPECT_EQ(boxes(), std::pair(false, false));
  EXPECT_FALSE(editor_->UndoStack()->canUndo());
  EXPECT_EQ(Confirm(), original_);

  // The rectangle dragged after the ellipse was shown takes none of the
  // ellipse's flags: having none of its own, it does not snap; the ellipse snaps.
  Open("P, 10, 10", body);
  clickRow(1);
  Drag({120, 180}, {150, 200});
  EXPECT_EQ(boxes(), std::pair(false, false));
  Drag({370, 540}, {377, 551});
  EXPECT_EQ(boxes(), std::pair(true, true));
  EXPECT_EQ(Confirm(), Script("P, 10, 10", {body[0], "RECTANGLE=1-4,15%,12.22%,20%,20%,#FF0000", body[2],
                                            "ELLIPSE=1-4,50%,50%,20%,20%,#00FF00"}));
}

// "Snap grid" and "Size grid" are the selected object's own flags: ticked
// for it, they mark it "(snap)" and "(size)" and leave the block's options
// line as written. Once nothing is selected they show the block's options
// again, the flags new objects get, and a tick there is an option of the
// block, which a new object takes.
TEST_F(VisualWriteBack, TheSnapBoxesOfAnObjectAreNoOptionsOfTheBlock) {
  const QString c = DMBase().CommentPrefix();
  const QStringList body = {"RECTANGLE=1-4,10%,10%,20%,20%,#FF0000"};
  const auto clickCard = [this](QPointF at) {
    editing_->MousePress(at, Qt::LeftButton, Qt::NoModifier);
    editing_->MouseRelease(at, Qt::LeftButton);
  };
  const auto boxes = [this] {
    return std::pair(editor_->SnapPositionBox()->isChecked(), editor_->SnapSizeBox()->isChecked());
  };
  const QPointF object(120, 180), empty(500, 800);

  Open(", 10, 10", body);
  clickCard(object);
  editor_->SnapPositionBox()->click();
  editor_->SnapSizeBox()->click();
  EXPECT_EQ(Confirm(), Script(", 10, 10", {c + "Rectangle(snap)(size)", body[0]}));
  clickCard(empty);
  EXPECT_EQ(boxes(), std::pair(false, false));

  // The deck says GPS: the boxes show it again once the object is left.
  Open("GPS, 10, 10", body);
  EXPECT_EQ(boxes(), std::pair(true, true));
  clickCard(object);
  EXPECT_EQ(editor_->SnapScopeLabel()->text(), "This object");
  EXPECT_EQ(boxes(), std::pair(false, false));
  clickCard(empty);
  EXPECT_EQ(editor_->SnapScopeLabel()->text(), "New objects");
  EXPECT_EQ(boxes(), std::pair(true, true));
  EXPECT_EQ(Confirm(), original_);

  // Nothing selected: a tick is the block's, and the next new object's.
  Open(", 10, 10", body);
  clickCard(empty);
  editor_->SnapPositionBox()->click();
  editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("ELLIPSE")));
  const QStringList lines = editor_->GetVisualLines();
  EXPECT_EQ(lines.value(1), c + "Ellipse(snap)");
  EXPECT_EQ(Confirm(), Script("P, 10, 10", lines));
}

// A new object from a tool button goes where nothing lies yet, beside and
// below the objects of the block (a background over the whole card aside),
// never on one of them.
TEST_F(VisualWriteBack, NewObjectsGoWhereNothingLiesYet) {
  const QStringList body = {"RECTANGLE=1-4,0,0,6,9,#FFFFE0", "TEXT=1-4,\"Title\",0%,0%,100%,20%",
                            "ELLIPSE=1-4,0%,20%,20%,20%,#FF0000"};
  Open(", 10, 10", body);
  const auto place = [this](int i) {
    const TVisualObject& o = editor_->Block().Objects[i];
    return QRectF(o.Left, o.Top, o.Width(), o.Height()).adjusted(0.5, 0.5, -0.5, -0.5);
  };
  for (const char* tool : {"RECTANGLE", "RECTANGLE", "TEXT", "CIRCLE", "RECTANGLE", "RECTANGLE", "STAR"}) {
    const int added = editor_->AddToolObject(VisualToolOfKeyword(QString::fromLatin1(tool)));
    ASSERT_GE(added, 0);
    // A text the editor adds gets a FONT line of its own above it.
    for (int i = 1; i < editor_->ObjectCount(); ++i) {
      if (i == added || !editor_->ObjectLayer(i)) continue;
      EXPECT_FALSE(place(added).intersects(place(i)))
          << tool << " at " << editor_->GetVisualLines().join(" | ").toStdString();
    }
  }
}

// A range stays as written, an empty one empty and the keyword in its case,
// unless the user edits the range; a new object covering every card gets an
// empty range, not the card count of the day.
TEST_F(VisualWriteBack, RangesAndKeywordsStayAsWritten) {
  const QStringList body = {"ellipse=,10%,10%,20%,20%,#FF0000", "Rectangle=1-4,50%,50%,10%,10%,#0000FF",
                            "RECTANGLE=2,0%,0%,10%,10%,#00FF00"};
  Open(", 10, 10", body);
  Drag({100, 150}, {112, 168});
  editor_->SelectObject(1);
  Trigger("actObjectDown");
  editor_->SelectObject(2);
  editor_->Properties()->ApplyField(0, QStringLiteral("1-4"));
  const int added = editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("RECTANGLE")));
  ASSERT_EQ(added, 3);
  const QString newLine = editor_->GetVisualLines().last();
  EXPECT_TRUE(newLine.startsWith("RECTANGLE=,")) << newLine.toStdString();
  EXPECT_EQ(Confirm(),
            Script(", 10, 10", {"ellipse=,12%,12%,20%,20%,#FF0000", "Rectangle=1-4,50%,50.11%,10%,10%,#0000FF",
                                "RECTANGLE=1-4,0%,0%,10%,10%,#00FF00", newLine}));
}

// A moved value is a plain number in its line's unit: hundredths of a per
// cent, lengths to the deck's pixel; a value written as an expression, and
// every value the edit left alone, stays as written. The panel shows the same.
TEST_F(VisualWriteBack, MovedValuesArePlainNumbersInTheirLinesUnit) {
  const QStringList body = {"ELLIPSE=,10%,10%,20%,20%,#FF0000", "RECTANGLE=,1,1,2,2,#0000FF",
                            "RECTANGLE=,{100/3}%,50%,10mm,10%,#00FF00", "RECTANGLE=,5mm,80mm,10mm,0,#000000"};
  Open(", 10, 10", body);
  editor_->SelectObject(0);
  Drag({65, 95}, {72, 135});
  EXPECT_EQ(editor_->Properties()->FieldText(1), "11.17%");
  EXPECT_EQ(editor_->Properties()->FieldText(2), "14.44%");
  editor_->SelectObject(1);
  Trigger("actObjectRight");
  Trigger("actObjectDown");
  editor_->SelectObject(2);
  Trigger("actObjectDown");
  editor_->SelectObject(3);
  Trigger("actObjectRight");
  EXPECT_EQ(editor_->Properties()->FieldText(1), "5.1mm");
  EXPECT_EQ(Confirm(), Script(", 10, 10",
                              {"ELLIPSE=,11.17%,14.44%,20%,20%,#FF0000", "RECTANGLE=,1.01,1.01,2,2,#0000FF",
                               "RECTANGLE=,{100/3}%,50.11%,10mm,10%,#00FF00", "RECTANGLE=,5.1mm,80mm,10mm,0,#000000"}));
}

// The panel of a text shows its style from the FONT line above it; a change
// changes that one field, in the FONT line when it serves this text alone,
// else in a FONT line written for the text, the texts below keeping theirs.
TEST_F(VisualWriteBack, ThePanelStylesATextThroughItsFontLine) {
  const QStringList body = {"FONT=Arial,20,,#000000", "TEXT=,\"One\",0%,0%,100%,10%",
                            "TEXT=,\"Two\",0%,20%,100%,10%,LEFT,TOP", "TEXT=,\"Three\",0%,40%,100%,10%"};
  Open(", 10, 10", body);
  editor_->SelectObject(2);
  EXPECT_EQ(editor_->Properties()->Title()->text(), "TEXT");
  EXPECT_EQ(Style(TTextStyleField::Family), "Arial");
  EXPECT_EQ(Style(TTextStyleField::Size), "20");
  EXPECT_EQ(Style(TTextStyleField::Colour), "#000000");
  EXPECT_EQ(Style(TTextStyleField::Bold), "off");
  EXPECT_EQ(Style(TTextStyleField::Transparent), "off");
  EXPECT_EQ(editor_->Properties()->FieldText(6), "LEFT");
  EXPECT_EQ(editor_->Properties()->FieldText(7), "TOP");

  // A text whose line leaves its alignments out shows them all the same.
  editor_->SelectObject(1);
  EXPECT_EQ(editor_->Properties()->FieldCaption(7), "vertical alignment");
  EXPECT_EQ(editor_->Properties()->FieldText(7), "");
  editor_->SelectObject(2);
  // The FONT line serves three texts: the second gets one of its own.
  ASSERT_TRUE(SetStyle(TTextStyleField::Underline, true));
  const QStringList underlined = {body[0], body[1], "FONT=Arial,20,U,#000000", body[2], body[0], body[3]};
  EXPECT_EQ(Confirm(), Script(", 10, 10", underlined));
  EXPECT_EQ(Style(TTextStyleField::Underline), "on");
  EXPECT_EQ(editor_->Block().Objects[editor_->SelectedIndex()].Data, "Two");
  // Now it serves this text alone: the field changes in place.
  ASSERT_TRUE(SetStyle(TTextStyleField::Colour, "#0000FF"));
  ASSERT_TRUE(SetStyle(TTextStyleField::Bold, true));
  ASSERT_TRUE(Panel()->ApplyField(6, QStringLiteral("RIGHT")));
  // The size typed into the panel's own editor.
  QTableView* view = editor_->Properties()->View();
  const QModelIndex size = Panel()->index(Panel()->RowOfStyle(TTextStyleField::Size), 1);
  view->setCurrentIndex(size);
  view->edit(size);
  auto* edit = view->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "24");
  QTest::keyClick(edit, Qt::Key_Return);
  // The view commits an edit confirmed with Enter from its event loop.
  QApplication::processEvents();
  const QStringList styled = {body[0], body[1], "FONT=Arial,24,UB,#0000FF", "TEXT=,\"Two\",0%,20%,100%,10%,RIGHT,TOP",
                              body[0], body[3]};
  EXPECT_EQ(Confirm(), Script(", 10, 10", styled));
  EXPECT_EQ(Style(TTextStyleField::Size), "24");
  // Each change was one step.
  for (int i = 0; i < 5; ++i) editor_->Undo();
  EXPECT_EQ(Confirm(), original_);
}

// A text the editor adds lets what is below it show (the T flag of its FONT
// line); texts read from the script keep their FONT lines.
TEST_F(VisualWriteBack, ATextTheEditorAddsHasAClearBox) {
  const QStringList body = {"FONT=Arial,20,B,#000000", "TEXT=,\"Cost\",0%,0%,100%,10%",
                            "ELLIPSE=,0%,80%,100%,20%,#FF0000"};
  Open(", 10, 10", body);
  const int added = editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("TEXT")));
  ASSERT_EQ(added, 4);
  EXPECT_EQ(editor_->SelectedIndex(), 4);
  const QString textLine = editor_->GetVisualLines().last();
  EXPECT_EQ(Confirm(), Script(", 10, 10", body + QStringList{"FONT=Arial,20,BT,#000000", textLine}));
  editor_->Undo();
  EXPECT_EQ(Confirm(), original_);

  // Without a FONT line above, the new text gets the editor's font, clear.
  Open(", 10, 10", {body[2]});
  editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("TEXT")));
  EXPECT_EQ(Confirm(), Script(", 10, 10", {body[2], "FONT=Arial,32,T,#000000", editor_->GetVisualLines().last()}));

  // Under a white FONT line, even a clear one, the new text is black: it is
  // seen on the card where it was put (below the text there), not white on
  // white over all of it.
  for (const QString white : {"FONT=Arial,20,,#FFFFFF", "FONT=Arial,20,T,#ffffff"}) {
    Open(", 10, 10", {white, body[1]});
    editor_->AddToolObject(VisualToolOfKeyword(QStringLiteral("TEXT")));
    const QString added = editor_->GetVisualLines().last();
    EXPECT_EQ(Confirm(), Script(", 10, 10", {white, body[1], "FONT=Arial,20,T,#000000", added}));
    EXPECT_TRUE(added.contains(",0%,20%,100%,20%")) << added.toStdString();
  }
}

// A recorded session: a drag, nudges, three objects aligned, a colour and a
// text edited. Undone to the start it writes the block as it was, byte for
// byte; redone, only the lines it touched change, with plain numbers.
TEST_F(VisualWriteBack, ASessionUndoneWritesTheBlockAsItWasAndRedoneOnlyItsLines) {
  const QString c = DMBase().CommentPrefix();
  const QStringList body = {"RECTANGLE=1-4,0,0,6,9,#FFFFFF" + c + c + " the card",
                            c + " the frame",
                            "RECTANGLE=,10%,10%,20%,10%,#FF0000",
                            "",
                            "ellipse=1-4,{100/3}%,40%,10%,10%,#00FF00",
                            "RECTANGLE=2-3,60%,70%,10%,10%,#0000FF",
                            "FONT=Arial,20,T,#000000",
                            "TEXT=,\"Hello\",0%,85%,100%,10%,CENTER,CENTER"};
  Open("GP, 10, 10", body);
  // Snapping off for the drag (nothing selected: the block's option only).
  editor_->SnapPositionBox()->setChecked(false);
  editor_->SelectObject(1);
  Drag({100, 100}, {107, 111});
  editor_->SelectObject(2);
  Trigger("actObjectRight");
  Trigger("actObjectRight");
  editor_->SelectObjects({1, 2, 3});
  Trigger("actGroupLeft");
  editor_->SelectObject(3);
  editor_->Properties()->ApplyField(5, QStringLiteral("#808080"));
  ASSERT_TRUE(editing_->EditTextInPlace(5));
  QLineEdit* edit = editing_->InPlaceEditor();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "Good night");
  QTest::keyClick(edit, Qt::Key_Return);
  // Checked again with the text still selected: the box's state becomes the
  // text's own flag, one more step, written as "(snap)" above its line.
  editor_->SnapPositionBox()->setChecked(true);
  const QString done = editor_->GetVisualLines().join(QLatin1Char('\n'));
  // The block's option put back as it was, with nothing selected (the
  // options are no steps of the undo stack).
  editor_->ClearSelection();
  EXPECT_FALSE(editor_->SnapPositionBox()->isChecked());
  editor_->SnapPositionBox()->setChecked(true);

  while (editor_->UndoStack()->canUndo()) editor_->Undo();
  EXPECT_EQ(Confirm(), original_);
  while (editor_->UndoStack()->canRedo()) editor_->Redo();
  EXPECT_EQ(editor_->GetVisualLines().join(QLatin1Char('\n')), done);
  EXPECT_EQ(Confirm(),
            Script("GP, 10, 10", {body[0], body[1], "RECTANGLE=,11.17%,11.22%,20%,10%,#FF0000", "",
                                  "ellipse=1-4,11.17%,40%,10%,10%,#00FF00", "RECTANGLE=2-3,11.17%,70%,10%,10%,#808080",
                                  body[6], c + "Text(snap)", "TEXT=,\"Good night\",0%,85%,100%,10%,CENTER,CENTER"}));
}

// A number typed into a coordinate field is in the unit the field shows: a
// plain number in a field showing a percentage is a percentage, in one
// showing millimetres millimetres; a number with a unit keeps it. The field
// then shows what the line says, unit included.
TEST_F(VisualWriteBack, ANumberTypedIntoAFieldIsInTheUnitTheFieldShows) {
  struct TCase {
    const char* line;
    int field;
    const char* typed;
    const char* written;  // the line after the edit
    const char* shown;
  };
  const TCase cases[] = {
      {"RECTANGLE=,0%,10%,20%,20%,#FF0000", 1, "5", "RECTANGLE=,5%,10%,20%,20%,#FF0000", "5%"},
      {"RECTANGLE=,0%,10%,20%,20%,#FF0000", 3, "12.5", "RECTANGLE=,0%,10%,12.5%,20%,#FF0000", "12.5%"},
      {"RECTANGLE=,0%,10%,20%,20%,#FF0000", 1, "5mm", "RECTANGLE=,5mm,10%,20%,20%,#FF0000", "5mm"},
      {"RECTANGLE=,0%,10%,20%,20%,#FF0000", 2, "0.5in", "RECTANGLE=,0%,0.5in,20%,20%,#FF0000", "0.5in"},
      {"RECTANGLE=,10mm,10mm,20mm,20mm,#FF0000", 1, "12", "RECTANGLE=,12mm,10mm,20mm,20mm,#FF0000", "12mm"},
      {"RECTANGLE=,1,1,2,2,#FF0000", 1, "2", "RECTANGLE=,2,1,2,2,#FF0000", "2"},
      {"RECTANGLE=,0,0,2,2,#FF0000", 1, "1", "RECTANGLE=,1,0,2,2,#FF0000", "1"},
      {"RECTANGLE=,0,0,20%,20%,#FF0000", 2, "5", "RECTANGLE=,0,5%,20%,20%,#FF0000", "5%"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line);
    SCOPED_TRACE(c.typed);
    Open(", 10, 10", {c.line});
    editor_->SelectObject(0);
    editor_->Properties()->ApplyField(c.field, QString::fromLatin1(c.typed));
    EXPECT_EQ(editor_->Properties()->FieldText(c.field), c.shown);
    EXPECT_EQ(Confirm(), Script(", 10, 10", {c.written}));
  }
}

// Deleting a text takes the FONT line above it when that line served that
// text alone, in the same undo step; the question names the text and its line.
TEST_F(VisualWriteBack, DeletingATextTakesTheFontLineThatServedItAlone) {
  struct TCase {
    QStringList body;
    int text;  // the object deleted
    const char* question;
    QStringList after;
  };
  const QString font = "FONT=Arial,20,T,#000000", title = "TEXT=,\"Title\",0%,0%,100%,10%",
                other = "TEXT=,\"Other\",0%,20%,100%,10%", box = "RECTANGLE=,0%,50%,10%,10%,#FF0000";
  const TCase cases[] = {
      {{box, font, title}, 2, "Delete TEXT \"Title\" at line 7?", {box}},
      {{font, title, "FONT=Arial,30,,#FF0000", other},
       1,
       "Delete TEXT \"Title\" at line 6?",
       {"FONT=Arial,30,,#FF0000", other}},
      // A FONT line serving another text stays.
      {{font, title, other}, 1, "Delete TEXT \"Title\" at line 6?", {font, other}},
      {{font, title, other}, 2, "Delete TEXT \"Other\" at line 7?", {font, title}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.question);
    Open(", 10, 10", c.body);
    editor_->SelectObject(c.text);
    host_.SetStoredAnswer(QString::fromLatin1(c.question), TUiAnswer::Yes);
    editor_->actObjectDelExecute();
    EXPECT_EQ(host_.Shown().value(host_.Shown().size() - 1), c.question);
    EXPECT_EQ(Confirm(), Script(", 10, 10", c.after));
    editor_->Undo();
    EXPECT_EQ(Confirm(), original_);
  }
}

// Browsing for a picture of a deck not yet saved starts in the user's
// pictures folder (the home folder without one), never in the program's
// current folder; a saved deck's browse starts in its own folder.
TEST_F(VisualWriteBack, BrowsingForAPictureStartsInTheDecksOrThePicturesFolder) {
  const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
  QTemporaryDir fresh;
  ASSERT_TRUE(fresh.isValid());
  qputenv("HOME", fresh.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (fresh.path() + "/.config").toUtf8());
  EXPECT_EQ(PictureBrowseFolder(QString()), fresh.path());
  ASSERT_TRUE(QDir(fresh.path()).mkpath("Pictures"));
  EXPECT_EQ(PictureBrowseFolder(QString()), fresh.path() + "/Pictures");
  EXPECT_EQ(PictureBrowseFolder(fresh.path() + "/gone"), fresh.path() + "/Pictures");
  ASSERT_TRUE(QDir(fresh.path()).mkpath("deck"));
  EXPECT_EQ(PictureBrowseFolder(fresh.path() + "/deck"), fresh.path() + "/deck");
  qputenv("HOME", home);
  qputenv("XDG_CONFIG_HOME", config);
}

// The two left snap boxes show the selected object's own flags while one is
// selected (an object read from the block has none of its own), and their
// heading says so; the block-wide switches are labelled in words.
TEST_F(VisualWriteBack, TheSnapBoxesSayWhoseFlagsTheyShow) {
  Open("GPSX, 10, 10", {"ELLIPSE=1-4,10%,10%,20%,20%,#FF0000"});
  EXPECT_EQ(editor_->SnapScopeLabel()->text(), "New objects");
  EXPECT_TRUE(editor_->SnapPositionBox()->isChecked());
  EXPECT_EQ(editor_->SnapPositionAllBox()->text(), "Always");
  EXPECT_EQ(editor_->SnapSizeAllBox()->text(), "Always");
  EXPECT_TRUE(editor_->SnapPositionAllBox()->isChecked());
  editor_->SelectObject(0);
  EXPECT_EQ(editor_->SnapScopeLabel()->text(), "This object");
  editor_->ClearSelection();
  EXPECT_EQ(editor_->SnapScopeLabel()->text(), "New objects");
}

// Pictures: a file dropped on an IMAGE becomes its file, files dropped
// elsewhere become new IMAGE objects where they fall, named relative to the
// deck's folder when they lie in it; the drop is one undo step. An IMAGE
// without a file shows a light placeholder with its name, not a black box.
TEST_F(VisualWriteBack, PicturesAreDroppedOnTheCardAndAnEmptyOneShowsItsName) {
  {
    const std::unique_ptr<TDeck> named = TDeck::CreateNew();
    named->SetFileName("/deck/cards.voz");
    EXPECT_EQ(named->PickedPath("/deck/art/a.png"), "art/a.png");
    EXPECT_EQ(named->PickedPath("/deck/a.png"), "a.png");
    EXPECT_EQ(named->PickedPath("/elsewhere/a.png"), "/elsewhere/a.png");
    EXPECT_EQ(named->PickedPath("/deck2/a.png"), "/deck2/a.png");
  }

  const QStringList body = {"IMAGE=,\"\",0%,0%,50%,20%", "RECTANGLE=,0%,50%,50%,20%,#FF0000"};
  Open(", 10, 10", body);
  const QImage shown = editor_->ObjectLayer(0)->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  // Off the cross and the name: the placeholder's light paper.
  EXPECT_EQ(shown.pixel(shown.width() / 10, shown.height() / 2) & 0xFFFFFF, 0xF2F2F2u);
  const QString folder = deck_->WorkFolder;
  const QString inside = QDir(folder).filePath("art/card.png"), outside = QDir::tempPath() + "/elsewhere.png";
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(inside), QUrl::fromLocalFile(outside)});
  QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
  drop.setScenePos(QPointF(60, 90));  // on the first IMAGE
  drop.setMimeData(&mime);
  drop.setProposedAction(Qt::CopyAction);
  QApplication::sendEvent(editor_->Scene(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(Confirm(), Script(", 10, 10", {"IMAGE=,\"art/card.png\",0%,0%,50%,20%", body[1],
                                           "IMAGE=,\"" + outside + "\",10%,10%,30%,30%,0,P"}));
  editor_->Undo();
  EXPECT_EQ(Confirm(), original_);
  // Files of other kinds are refused.
  QMimeData text;
  text.setUrls({QUrl::fromLocalFile(QDir(folder).filePath("notes.txt"))});
  QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
  enter.setMimeData(&text);
  QApplication::sendEvent(editor_->Scene(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

// A picture keeps its proportions by its "P" flag, which the properties panel
// offers as a check row: ticking it adds the letter to the line's flags and
// keeps the other letters; unticking takes only it away. A line without the
// angle before the flags gets the angle's default: an empty angle is no
// number, and validation refuses it.
TEST_F(VisualWriteBack, APicturesProportionsAreACheckRowOfThePanel) {
  const struct {
    const char* line;
    bool shown;
    const char* ticked;
    const char* unticked;
  } cases[] = {
      {"IMAGE=,\"a.png\",0%,0%,30%,8%", false, "IMAGE=,\"a.png\",0%,0%,30%,8%,0,P",
       "IMAGE=,\"a.png\",0%,0%,30%,8%,0"},
      {"IMAGE=,\"a.png\",0%,0%,30%,8%,0,TP", true, "IMAGE=,\"a.png\",0%,0%,30%,8%,0,TP",
       "IMAGE=,\"a.png\",0%,0%,30%,8%,0,T"},
  };
  // The row's value cell, invalid when there is none.
  const auto proportions = [this] {
    for (int i = 0; i < Panel()->rowCount(); ++i)
      if (Panel()->index(i, 0).data().toString() == "Keep proportions") return Panel()->index(i, 1);
    return QModelIndex();
  };
  for (const auto& c : cases) {
    Open(", 10, 10", {QString::fromLatin1(c.line)});
    editor_->SelectObject(0);
    ASSERT_TRUE(proportions().isValid()) << c.line;
    ASSERT_TRUE(Panel()->flags(proportions()) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(proportions().data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked, c.shown) << c.line;
    Panel()->setData(proportions(), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(Confirm(), Script(", 10, 10", {QString::fromLatin1(c.ticked)})) << c.line;
    Panel()->setData(proportions(), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(Confirm(), Script(", 10, 10", {QString::fromLatin1(c.unticked)})) << c.line;
  }
  // A RECTANGLE has no such row.
  Open(", 10, 10", {"RECTANGLE=,10%,10%,20%,20%,#FF0000"});
  editor_->SelectObject(0);
  EXPECT_FALSE(proportions().isValid());
}

// A text whose letters run past its box is cut on the card; the editor
// marks it with a red corner and says so over it. A text that fits has
// neither.
TEST_F(VisualWriteBack, ATextCutByItsBoxIsMarked) {
  const struct {
    const char* line;
    bool cut;
  } cases[] = {
      {"TEXT=1-4,\"Sneaky, small, everywhere at once\",40%,10%,20%,3%", true},
      {"TEXT=1-4,\"Hi\",10%,10%,80%,20%", false},
  };
  for (const auto& c : cases) {
    Open(", 10, 10", {QString::fromLatin1(c.line)});
    const QGraphicsPixmapItem* layer = editor_->ObjectLayer(0);
    ASSERT_NE(layer, nullptr) << c.line;
    const QImage shown = layer->pixmap().toImage();
    ASSERT_FALSE(shown.isNull()) << c.line;
    const QColor corner = shown.pixelColor(shown.width() - 1, shown.height() - 1);
    EXPECT_EQ(corner.red() > 200 && corner.green() < 60 && corner.alpha() == 255, c.cut) << c.line;
    EXPECT_EQ(layer->toolTip() == "The text does not fit its box", c.cut) << c.line;
  }
}

// While the properties table has the focus, the keys that move through it
// and edit a cell are its own: an arrow moves to the next row instead of
// nudging the object, F2 edits the cell, Delete deletes nothing.
TEST_F(VisualWriteBack, ThePropertiesTableKeepsItsKeys) {
  Open(", 10, 10", {"RECTANGLE=,10%,10%,20%,20%,#FF0000"});
  // Were the directive wizard opened, it would close at once.
  int wizards = 0;
  editor_->OnWizard = [&wizards](QDialog& wizard) {
    ++wizards;
    QTimer::singleShot(0, &wizard, &QDialog::reject);
  };
  editor_->SelectObject(0);
  // The editor's shortcuts are the active window's.
  editor_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor_.get()));
  QTableView* view = editor_->Properties()->View();
  view->setFocus();
  view->setCurrentIndex(Panel()->index(Panel()->RowOfField(1), 1));
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(view->currentIndex().row(), Panel()->RowOfField(2));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_TRUE(host_.Shown().isEmpty()) << host_.Shown().join('|').toStdString();
  EXPECT_EQ(Confirm(), original_);
  QTest::keyClick(view, Qt::Key_F2);
  EXPECT_EQ(wizards, 0);
  auto* edit = view->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, "30");
  QTest::keyClick(edit, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Confirm(), Script(", 10, 10", {"RECTANGLE=,10%,30%,20%,20%,#FF0000"}));
}
