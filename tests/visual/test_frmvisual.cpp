#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <QWheelEvent>
#include <memory>

#include "TestSupport.h"
#include "VisualEditorTestBase.h"
#include "deck/u_DMData.h"
#include "deck/u_DrawState.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_BuildGuard.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_TLog.h"
#include "foundation/u_ValueClasses.h"
#include "platform/u_HeadlessUiHost.h"
#include "visual/u_VisualRender.h"
#include "visual/u_VisualTextStyle.h"
#include "visual/u_frmVisual.h"
#include "visual/u_frmWizKey.h"

namespace {

int Tool(const char* keyword) {
  return VisualToolOfKeyword(QString::fromLatin1(keyword));
}

// A validated deck of three 6 x 9 cards and the editor open on a block of it.
class VisualEditor : public VisualEditorTestBase {
 protected:
  void Open(const QStringList& body, const QStringList& before = {}) {
    OpenEditor(40, QStringList{QStringLiteral("[NAME]=Ace|King|Queen")} + before, body, QStringLiteral("deck.voz"),
               false);
  }

  QStringList Text() const { return editor_->GetVisualLines(); }

  // The card area as the view shows it, in card-area pixels.
  QImage Picture() const {
    QImage image(int(editor_->CanvasWidth()), int(editor_->CanvasHeight()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    editor_->Scene()->render(&p, QRectF(image.rect()), QRectF(0, 0, image.width(), image.height()));
    return image;
  }
  QRgb At(const QImage& image, double xPercent, double yPercent) const {
    return image.pixel(int(image.width() * xPercent / 100), int(image.height() * yPercent / 100)) & 0xFFFFFF;
  }
};

}  // namespace

TEST(VisualPlacement, NewObjectsFillRowsFromTheTopLeft) {
  TPlacementCursor c;
  EXPECT_EQ(c.NextFreeRect(20, 20), "0%,0%,20%,20%");
  EXPECT_EQ(c.NextFreeRect(100, 20), "0%,20%,100%,20%");
  EXPECT_EQ(c.NextFreeRect(20, 20), "0%,40%,20%,20%");
  EXPECT_EQ(c.NextFreeRect(20, 20), "20%,40%,20%,20%");

  // A line across the whole card fills the rows: the next objects start
  // again near the top, 5 % lower and to the right, at their own size, never
  // over the whole card and never past its right edge.
  TPlacementCursor line;
  EXPECT_EQ(line.NextFreeRect(100, 100), "0%,0%,100%,100%");
  EXPECT_EQ(line.NextFreeRect(20, 20), "5%,5%,20%,20%");
  EXPECT_EQ(line.NextFreeRect(100, 20), "5%,25%,95%,20%");

  // A line starting a row at 60 % stops at the card's bottom edge.
  TPlacementCursor late;
  late.NextFreeRect(100, 60);
  EXPECT_EQ(late.NextFreeRect(100, 100), "0%,60%,100%,40%");
  EXPECT_EQ(late.NextFreeRect(20, 20), "5%,5%,20%,20%");

  // Texts a quarter of the card high fill it in four; the fifth and the
  // ninth do not lie on the first.
  TPlacementCursor texts;
  QStringList placed;
  for (int i = 0; i < 9; ++i) placed.append(texts.NextFreeRect(100, 25));
  EXPECT_EQ(placed[3], "0%,75%,100%,25%");
  EXPECT_EQ(placed[4], "5%,5%,95%,25%");
  EXPECT_EQ(placed[8], "10%,10%,90%,25%");
}

// A place where an object lies already is passed over; with no free place
// left, the one overlapping least.
TEST(VisualPlacement, NewObjectsPassOverThePlacesTaken) {
  TPlacementCursor c;
  const QList<QRectF> title = {QRectF(0, 0, 100, 20)};
  EXPECT_EQ(c.NextFreeRect(20, 20, title), "0%,20%,20%,20%");
  EXPECT_EQ(c.NextFreeRect(20, 20, title), "20%,20%,20%,20%");
  TPlacementCursor full;
  EXPECT_EQ(full.NextFreeRect(20, 20, {QRectF(0, 0, 100, 100)}), "0%,0%,20%,20%");
}

TEST(VisualPlacement, RangeAndLabelHelpers) {
  EXPECT_EQ(LabelRangeArgument("LABELRANGE([NAME],Ace)"), "[NAME],Ace");
  EXPECT_EQ(LabelRangeArgument("1-3"), "");
  EXPECT_EQ(ReplaceLabelRange("LABELRANGE([NAME]),0%,0%", "1-3"), "1-3,0%,0%");
  EXPECT_EQ(ReplaceLabelRange("1-3,0%", "1-9"), "1-3,0%");
  EXPECT_EQ(AddLabelRangeValue("LABELRANGE([NAME]),0%", "King"), "LABELRANGE([NAME],King),0%");
  EXPECT_TRUE(IsLabelCountRange("1-{(NAME)}"));
  EXPECT_FALSE(IsLabelCountRange("1-{(NAME)"));
  EXPECT_EQ(ReplaceLabelCountRange("\"1-{(NAME)}\",[NAME],0%", "1-3"), "1-3,[NAME],0%");
  EXPECT_TRUE(HasLeadingDataParameter("textfont"));
  EXPECT_FALSE(HasLeadingDataParameter("RECTANGLE"));
  EXPECT_EQ(ToPlaceholderRectangle("1-3,,0%,20%,100%,20%"), "1-3,0%,20%,100%,20%,#000000");
  EXPECT_EQ(LabelsToExpressions("1,[name],0,0,[NAME]x", {"[NAME]"}), "1,{NAME?},0,0,{NAME?}x");
  EXPECT_EQ(RangeMask(nullptr, "1,3", 4), "1010");
  EXPECT_EQ(RangeMask(nullptr, "", 3), "111");
}

TEST(VisualPlacement, ShapesTakeOnlyTheLastEdgeAboveThemAndTextEveryFontRange) {
  TVisualContext c;
  c.CardCount = 2;
  const TVisualBlock block = LoadVisualLines(
      {"EDGE=1-2,SOLID,#FF0000", "FONT=Arial,10,,#000000", "FONTRANGE=1,Arial,12,,#FF0000", "EDGE=1-2,SOLID,#0000FF",
       "FONTRANGE=2,Arial,14,,#00FF00", "RECTANGLE=1-2,0%,0%,10%,10%", "TEXT=1-2,Hi,0%,0%,10%,10%"},
      c);
  const QString shape = TVisualRenderer::StateSignature(Tool("RECTANGLE"), block, c, 5);
  EXPECT_FALSE(shape.contains("#FF0000"));
  EXPECT_TRUE(shape.contains("EDGE=1-2,SOLID,#0000FF"));
  const QString text = TVisualRenderer::StateSignature(Tool("TEXT"), block, c, 6);
  EXPECT_TRUE(text.startsWith("FONT="));
  EXPECT_TRUE(text.contains("FONTRANGE=1,Arial,12") && text.contains("FONTRANGE=2,Arial,14"));
  EXPECT_EQ(TVisualRenderer::StateSignature(Tool("IMAGE"), block, c, 6), "");
}

// A picture starts from the default drawing state and the state objects of
// its block, not from what the engine's last build (of this deck or of
// another tab's) left.
TEST_F(VisualEditor, PicturesStartFromTheDefaultDrawingState) {
  Open({"; the green box", "RECTANGLE=1-3,50%,50%,30%,20%,#00FF00"});
  engine_->Style().SetBrushStyle(2);  // as a BRUSH line of another deck's last card may leave them
  engine_->Style().SetEdgeStyle(1);
  ASSERT_EQ(editor_->AddToolObject(Tool("RECTANGLE")), 1);
  const QImage picture = Picture();
  for (const double at : {2.0, 5.0, 8.0, 11.0, 14.0, 17.0}) {
    EXPECT_EQ(At(picture, at, at), 0x000000u) << at;
    EXPECT_EQ(At(picture, at, 19 - at), 0x000000u) << at;
  }
}

// What the editor draws hangs on nothing the deck ran before it opened: a
// build that sized the cards for its own oversampling leaves the pictures
// as the validated deck gives them. While the editor is open no build may
// start (the window's cards built ahead would draw in the editor's state and
// leave theirs to its next pictures), so every step undone and redone gives
// the very same picture.
TEST_F(VisualEditor, ThePicturesHangOnNothingTheDeckRanBefore) {
  const QString script = QStringLiteral(
      "CARDS=4\nCARDSIZE=6.3,8.8\nDPI=150\nOVERSAMPLE=3\nVISUAL=\nRECTANGLE=1-4,0,0,6.3,8.8,#F0E0C0\n"
      "FONT=Arial,40,B,#202020\nTEXT=1-4,\"Title of the card\",5%,5%,90%,12%\nENDVISUAL");
  OpenScriptBlock(script);
  const QImage validated = Picture();
  EXPECT_TRUE(TBuildGuard::BuildRunning());
  editor_.reset();
  EXPECT_FALSE(TBuildGuard::BuildRunning());
  engine_->BuildDeck(*deck_);
  NewEditor(false);
  editor_->SetupFromBlock(*deck_, *engine_, 0);
  EXPECT_TRUE(Picture() == validated);
  for (int i = 0; i < 6; ++i) {
    editor_->SelectObject(2);
    editor_->Action(QStringLiteral("actObjectDown"))->trigger();
    editor_->SetTextStyle(2, TTextStyleField::Size, QString::number(30 + i));
  }
  editor_->ClearSelection();
  const QImage done = Picture();
  const int steps = editor_->UndoStack()->index();
  for (int i = 0; i < steps; ++i) editor_->Undo();
  editor_->ClearSelection();
  EXPECT_TRUE(Picture() == validated);
  for (int i = 0; i < steps; ++i) editor_->Redo();
  editor_->ClearSelection();
  EXPECT_TRUE(Picture() == done);
}

TEST_F(VisualEditor, AddDuplicateMoveDeleteAndUndoEachStep) {
  const QStringList original = {"; the green box", "RECTANGLE=1-3,50%,50%,30%,20%,#00FF00"};
  Open(original);
  ASSERT_EQ(editor_->ObjectCount(), 1);
  EXPECT_EQ(Text(), original);
  const QImage start = Picture();
  EXPECT_EQ(At(start, 65, 60), 0x00FF00u);
  EXPECT_EQ(At(start, 10, 10), 0xFFFFFFu);

  QList<QStringList> states = {Text()};
  const int added = editor_->AddToolObject(Tool("RECTANGLE"));
  ASSERT_EQ(added, 1);
  states.append(Text());
  // A new object on every card has an empty range: cards added later get it too.
  EXPECT_EQ(states.last(), QStringList(original) << "RECTANGLE=,0%,0%,20%,20%,#000000");
  // The engine drew the new rectangle at its place, in its colour.
  const QImage withNew = Picture();
  EXPECT_EQ(At(withNew, 10, 10), 0x000000u);
  EXPECT_EQ(At(withNew, 30, 10), 0xFFFFFFu);
  EXPECT_EQ(At(withNew, 65, 60), 0x00FF00u);

  ASSERT_EQ(editor_->DuplicateObject(added), 2);
  states.append(Text());
  EXPECT_EQ(states.last().size(), 4);
  EXPECT_EQ(states.last()[3], "RECTANGLE=,0%,0%,20%,20%,#000000");

  editor_->SelectObject(2);
  editor_->MoveSelected(2);  // "-1"
  EXPECT_EQ(editor_->SelectedIndex(), 1);
  states.append(Text());

  editor_->DeleteObject(0);  // the green box with its comment
  states.append(Text());
  EXPECT_EQ(states.last(), QStringList({"RECTANGLE=,0%,0%,20%,20%,#000000", "RECTANGLE=,0%,0%,20%,20%,#000000"}));
  EXPECT_EQ(At(Picture(), 65, 60), 0xFFFFFFu);

  for (int k = int(states.size()) - 2; k >= 0; --k) {
    editor_->Undo();
    EXPECT_EQ(Text(), states[k]) << "after undoing to state " << k;
  }
  EXPECT_EQ(Text(), original);
  EXPECT_EQ(editor_->ObjectCount(), 1);
  EXPECT_EQ(At(Picture(), 65, 60), 0x00FF00u);
  EXPECT_EQ(At(Picture(), 10, 10), 0xFFFFFFu);
  // Nothing left to undo: the stack stays where it is.
  editor_->Undo();
  EXPECT_EQ(editor_->UndoStack()->index(), 0);

  for (int k = 1; k < states.size(); ++k) {
    editor_->Redo();
    EXPECT_EQ(Text(), states[k]) << "after redoing to state " << k;
  }
  EXPECT_EQ(At(Picture(), 10, 10), 0x000000u);
}

TEST_F(VisualEditor, ToolButtonsWriteTheirDefaultLines) {
  Open({});
  for (const char* k : {"FONT", "IMAGEFILTER", "LAYER", "ENDLAYER"}) editor_->AddToolObject(Tool(k));
  EXPECT_EQ(Text(), QStringList({"FONT=Arial,32,,#000000", "IMAGEFILTER=LINEAR", "LAYER=100", "ENDLAYER"}));
  EXPECT_TRUE(editor_->Modified());

  // An image without data is a light placeholder with its name, 100 % wide
  // and 20 % high, never a black box that looks like a drawn shape.
  const int image = editor_->AddToolObject(Tool("IMAGE"));
  const TVisualObject& o = editor_->Block().Objects[image];
  EXPECT_FLOAT_EQ(o.Width(), float(editor_->CanvasWidth()));
  EXPECT_FLOAT_EQ(o.Height(), float(editor_->CanvasHeight() * 0.2));
  const QImage picture = Picture();
  EXPECT_EQ(At(picture, 5, 10), 0xF2F2F2u);
  EXPECT_EQ(At(picture, 50, 30), 0xFFFFFFu);
}

TEST_F(VisualEditor, ListMovesOfTenStopAtTheEnds) {
  QStringList body;
  for (int i = 0; i < 8; ++i) body.append(QStringLiteral("RECTANGLE=1-3,%1%,0%,10%,10%,#000000").arg(i * 10));
  Open(body);
  editor_->SelectObject(4);
  editor_->MoveSelected(1);  // "-10"
  EXPECT_EQ(editor_->SelectedIndex(), 0);
  EXPECT_EQ(Text()[0], body[4]);
  editor_->SelectObject(5);
  editor_->MoveSelected(4);  // "+10"
  EXPECT_EQ(editor_->SelectedIndex(), 7);
  EXPECT_EQ(Text()[7], body[5]);
  // At the ends the moves do nothing and record nothing.
  const int steps = editor_->UndoStack()->count();
  editor_->MoveSelected(3);
  editor_->MoveSelected(5);
  EXPECT_EQ(editor_->UndoStack()->count(), steps);
  // The layers stack in list order.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(editor_->ObjectLayer(i)->zValue(), i + 1);
}

// An undo step recorded for an object that is then deleted brings it back
// whole: the records own what they hold.
TEST_F(VisualEditor, UndoAfterDeletingARecordedObjectRestoresIt) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF"});
  {
    const TVisualChange change(*editor_, QStringLiteral("Move"));
    editor_->Document().EditObject(0, [](TVisualObject& o) {
      o.Left += 30;
      o.Right += 30;
    });
    editor_->RefreshObjects();
  }
  const QStringList moved = Text();
  EXPECT_NE(moved[0], "RECTANGLE=1-3,10%,10%,20%,20%,#0000FF");
  editor_->DeleteObject(0);
  EXPECT_EQ(editor_->ObjectCount(), 0);
  editor_->Undo();
  EXPECT_EQ(Text(), moved);
  editor_->Undo();
  EXPECT_EQ(Text(), QStringList({"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF"}));
  EXPECT_EQ(At(Picture(), 20, 20), 0x0000FFu);
  editor_->Redo();
  editor_->Redo();
  EXPECT_EQ(editor_->ObjectCount(), 0);
}

// While the engine draws, nothing frees the objects and closing waits.
TEST_F(VisualEditor, ActionsWaitWhileTheEngineDraws) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF", "ELLIPSE=1-3,50%,50%,20%,20%,#FF0000"});
  editor_->show();
  bool tried = false;
  editor_->OnRender = [&] {
    if (tried) return;
    tried = true;
    EXPECT_TRUE(editor_->Rendering());
    EXPECT_FALSE(editor_->Action("actObjectDel")->isEnabled());
    editor_->SelectObject(0);
    editor_->DeleteObject(0);
    editor_->actObjectDelExecute();
    editor_->Undo();
    editor_->MoveSelected(5);
    editor_->GoToCard(2);
    EXPECT_FALSE(editor_->close());
  };
  editor_->AddToolObject(Tool("CIRCLE"));
  ASSERT_TRUE(tried);
  EXPECT_EQ(editor_->ObjectCount(), 3);
  EXPECT_EQ(editor_->CurrentCard(), 1);
  EXPECT_TRUE(editor_->Action("actObjectDel")->isEnabled());
  // The deferred close runs once drawing is done, with its usual question.
  host_.SetStoredAnswer(QStringLiteral("Do you want to save changes?"), TUiAnswer::No);
  for (int i = 0; i < 5 && editor_->isVisible(); ++i) QApplication::processEvents();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_TRUE(host_.Shown().contains(QStringLiteral("Do you want to save changes?")));
  EXPECT_FALSE(host_.Shown().contains(QStringLiteral("Are you sure?")));
  EXPECT_FALSE(editor_->Confirmed());
}

TEST_F(VisualEditor, CancelAsksOnlyAfterChanges) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF"});
  editor_->show();
  // Deleting does not count as a change: Cancel closes at once.
  editor_->DeleteObject(0);
  editor_->actCancelExecute();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_TRUE(host_.Shown().isEmpty());

  editor_->show();
  editor_->AddToolObject(Tool("RECTANGLE"));
  // The question "Are you sure?" gets its safe answer here (No): the window stays.
  editor_->actCancelExecute();
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(host_.Shown(), QStringList({"Are you sure?"}));
  // Esc is Cancel, question included.
  QTest::keyClick(editor_.get(), Qt::Key_Escape);
  EXPECT_TRUE(editor_->isVisible());
  EXPECT_EQ(host_.Shown(), QStringList({"Are you sure?", "Are you sure?"}));
  editor_->actConfirmExecute();
  EXPECT_FALSE(editor_->isVisible());
  EXPECT_TRUE(editor_->Confirmed());
}

TEST_F(VisualEditor, CardsShowTheirObjectsAndLabelsFollowTheCard) {
  Open({"RECTANGLE=2,0%,0%,50%,50%,#FF0000", "TEXT=1-3,[NAME],0%,60%,100%,20%"});
  EXPECT_FALSE(editor_->ObjectLayer(0)->isVisible());
  EXPECT_EQ(editor_->CommandList()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  const QImage ace = editor_->ObjectLayer(1)->pixmap().toImage();
  // Only what can differ from card to card is drawn again: the text, not the rectangle.
  int drawn = 0;
  editor_->OnRender = [&] { ++drawn; };
  editor_->GoToCard(2);
  EXPECT_EQ(drawn, 1);
  EXPECT_NE(editor_->ObjectLayer(1)->pixmap().toImage(), ace);
  editor_->GoToCard(1);
  EXPECT_EQ(editor_->ObjectLayer(1)->pixmap().toImage(), ace);
  editor_->GoToCard(2);
  EXPECT_TRUE(editor_->ObjectLayer(0)->isVisible());
  EXPECT_EQ(editor_->CommandList()->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  editor_->AddCards(1);
  EXPECT_EQ(editor_->CardCount(), 4);
  EXPECT_EQ(editor_->Block().Objects[0].RangeMask, "0101");
  editor_->GoToCard(4);
  editor_->actCardDelExecute();
  EXPECT_EQ(editor_->CardCount(), 3);
  EXPECT_EQ(editor_->CurrentCard(), 3);
  EXPECT_EQ(editor_->Block().Objects[0].RangeMask, "010");
}

TEST_F(VisualEditor, ShortcutFileRedefinesActionsAndSavingSkipsEmptyOnes) {
  const QString path = QDir(AppDataFolder()).filePath(QStringLiteral("keys_ve.txt"));
  QDir().mkpath(AppDataFolder());
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("actUndo,Ctrl+Y\nACTREDO,90\nnoAction,Ctrl+Q\nactUndo,Ctrl+K\nbroken line\n");
  }
  Open({});
  EXPECT_EQ(editor_->Action("actUndo")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Y")));
  EXPECT_EQ(editor_->Action("actRedo")->shortcut(), QKeySequence(Qt::Key_Z));
  EXPECT_EQ(editor_->Action("actObjectDup")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
  QFile::remove(path);
  editor_->SaveEditorShortcuts();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains("actUndo,Ctrl+Y\n"));
  EXPECT_TRUE(text.contains("actCmdMovePUp,Alt+PgUp\n"));
  EXPECT_FALSE(text.contains("actCardAdd"));
  QFile::remove(path);
}

// "Modify object": the wizard's edits draw the object live; Confirm keeps
// them as one undo step, Cancel puts the object back.
TEST_F(VisualEditor, WizardEditsTheObjectLiveAndUndoTakesItBack) {
  const QStringList original = {"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF"};
  Open(original);
  auto editColour = [](TfrmWizKey& wizard, const QString& from, const QString& to) {
    for (QLineEdit* e : wizard.ValueEdits()) {
      if (e->text() == from) {
        e->setText(to);
        return true;
      }
    }
    return false;
  };
  QRgb live = 0;
  editor_->OnWizard = [&](TfrmWizKey& wizard) {
    EXPECT_TRUE(editColour(wizard, "#0000FF", "#FF0000"));
    live = At(Picture(), 20, 20);
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actConfirmExecute(); });
  };
  editor_->SelectObject(0);
  editor_->actObjectModExecute();
  EXPECT_EQ(live, 0xFF0000u);
  EXPECT_EQ(Text(), QStringList({"RECTANGLE=1-3,10%,10%,20%,20%,#FF0000"}));
  EXPECT_EQ(At(Picture(), 20, 20), 0xFF0000u);
  editor_->Undo();
  EXPECT_EQ(Text(), original);
  EXPECT_EQ(At(Picture(), 20, 20), 0x0000FFu);
  editor_->Redo();
  EXPECT_EQ(At(Picture(), 20, 20), 0xFF0000u);

  editor_->OnWizard = [&](TfrmWizKey& wizard) {
    EXPECT_TRUE(editColour(wizard, "#FF0000", "#00FF00"));
    live = At(Picture(), 20, 20);
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actCancelExecute(); });
  };
  editor_->SelectObject(0);
  editor_->actObjectModExecute();
  EXPECT_EQ(live, 0x00FF00u);
  EXPECT_EQ(Text(), QStringList({"RECTANGLE=1-3,10%,10%,20%,20%,#FF0000"}));
  EXPECT_EQ(At(Picture(), 20, 20), 0xFF0000u);
}

TEST_F(VisualEditor, WizardListsTheDecksHtmlFonts) {
  Open({"HTMLMARGINS=body,0,0,0,0"});
  deck_->HtmlFonts->Add("head", "", 12, false, false, false, false, false, false, false, "", "", "");
  deck_->HtmlFonts->Add("body", "", 10, false, false, false, false, false, false, false, "", "", "");
  bool checked = false;
  editor_->OnWizard = [&](TfrmWizKey& wizard) {
    auto* list = wizard.findChild<QListWidget*>("htmlFonts0");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "head");
    EXPECT_EQ(list->currentRow(), 1);
    QLineEdit* edit = wizard.ValueEdits()[0];
    edit->setText("HEAD");
    EXPECT_EQ(list->currentRow(), 0);
    edit->setText("nothing");
    EXPECT_EQ(list->currentRow(), -1);
    Q_EMIT list->itemClicked(list->item(1));
    EXPECT_EQ(edit->text(), "body");
    checked = true;
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actConfirmExecute(); });
  };
  editor_->SelectObject(0);
  editor_->actObjectModExecute();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Text(), QStringList({"HTMLMARGINS=body,0,0,0,0"}));
}

TEST_F(VisualEditor, RenamingAnHtmlTagInTheWizardDropsTheOldOne) {
  Open({"HTMLFONT=old,Arial,12,,#000000"});
  deck_->HtmlFonts->Add("old", "", 12, false, false, false, false, false, false, false, "", "", "");
  editor_->OnWizard = [&](TfrmWizKey& wizard) {
    wizard.ValueEdits()[0]->setText("new");
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actConfirmExecute(); });
  };
  editor_->SelectObject(0);
  editor_->actObjectModExecute();
  EXPECT_EQ(deck_->HtmlFonts->IndexOf("old"), -1);
  EXPECT_EQ(Text(), QStringList({"HTMLFONT=new,Arial,12,,#000000"}));
}

// A key or picture is stored in upper case unless it is case-sensitive (C):
// renaming its line drops the old one either way.
TEST_F(VisualEditor, RenamingAnHtmlKeyOrPictureInTheWizardDropsTheOldOne) {
  struct Case {
    const char* line;
    const char* stored;
    bool caseSensitive;
  };
  const Case cases[] = {{"HTMLKEY=1,gold,G", "GOLD", false},
                        {"HTMLKEY=1,Gold,G,,C", "Gold", true},
                        {"HTMLIMAGE=1,gold,gold.png,10", "GOLD", false},
                        {"HTMLIMAGE=1,Gold,gold.png,10,C", "Gold", true}};
  for (const Case& c : cases) {
    const QString line = QString::fromLatin1(c.line);
    const bool image = line.startsWith(QLatin1String("HTMLIMAGE"));
    Open({line});
    THtmlKeyTable& keys = *deck_->HtmlKeys;
    keys.Clear();
    if (image)
      keys.SetImage(QString::fromLatin1(c.stored), c.caseSensitive, std::make_unique<TObjInt>(1));
    else
      keys.AddKey(QString::fromLatin1(c.stored), "G", {}, {}, {}, {}, c.caseSensitive, false, false, false);
    editor_->OnWizard = [&](TfrmWizKey& wizard) {
      wizard.ValueEdits()[1]->setText("silver");
      QTimer::singleShot(0, &wizard, [&wizard] { wizard.actConfirmExecute(); });
    };
    editor_->SelectObject(0);
    editor_->actObjectModExecute();
    EXPECT_TRUE(Text().value(0).startsWith(line.section(QLatin1Char(','), 0, 0) + QStringLiteral(",silver,")))
        << c.line;
    const QString stored = QString::fromLatin1(c.stored);
    EXPECT_EQ(image ? keys.Images().IndexOfName(stored) : keys.IndexOfKey(stored), -1) << c.line;
  }
}

// The HTMLKEY objects before an HTML text the editor draws define their keys
// in the editor's own deck, whose table the editor edits.
TEST_F(VisualEditor, DrawnHtmlKeysGoToTheDecksOwnTable) {
  Open({"HTMLKEY=1,gold,G", "HTMLTEXT=1,gold,10%,10%,50%,50%"});
  EXPECT_GE(deck_->HtmlKeys->IndexOfKey("GOLD"), 0);
}

TEST_F(VisualEditor, WheelZoomsInStepsAndCtrlWheelChangesCard) {
  Open({"RECTANGLE=1-3,10%,10%,20%,20%,#0000FF"});
  editor_->show();
  auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor_->View()->viewport(), &event);
  };
  wheel(-120);
  EXPECT_DOUBLE_EQ(editor_->Zoom(), 0.9);
  auto* zoom = editor_->findChild<QSlider*>("trbZoom");
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->value(), 9);
  zoom->setValue(10);
  wheel(120);
  EXPECT_DOUBLE_EQ(editor_->Zoom(), 1.1);
  zoom->setValue(3);
  EXPECT_DOUBLE_EQ(editor_->Zoom(), 0.3);
  wheel(-120);
  EXPECT_NEAR(editor_->Zoom(), 0.3 / 1.1, 1e-9);
  wheel(-120);
  EXPECT_DOUBLE_EQ(editor_->Zoom(), 0.2);
  wheel(-120);
  EXPECT_DOUBLE_EQ(editor_->Zoom(), 0.2);
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(editor_->CurrentCard(), 2);
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(editor_->CurrentCard(), 1);
}

TEST_F(VisualEditor, DuplicateKeepsTheFrameAndToggleHalfRestores) {
  Open({"<TOP>=0%,0%,50%,20%", "RECTANGLE=1-3,<TOP>,#FF0000"});
  editor_->SelectObject(0);
  editor_->actObjectDupExecute();
  EXPECT_EQ(Text(), QStringList({"<TOP>=0%,0%,50%,20%", "RECTANGLE=1-3,<TOP>,#FF0000", "RECTANGLE=1-3,<TOP>,#FF0000"}));
  EXPECT_EQ(editor_->SelectedIndex(), 1);
  EXPECT_EQ(At(Picture(), 25, 10), 0xFF0000u);
  QGraphicsPixmapItem* layer = editor_->ObjectLayer(1);
  editor_->actObjectTransExecute();
  EXPECT_NEAR(layer->opacity(), 128.0 / 255, 1e-9);
  editor_->actObjectTransExecute();
  EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);
}

// Opened on a block of a script and confirmed without a change, the editor
// writes the block back as it was, however often that is done.
TEST_F(VisualEditor, AnUntouchedBlockIsWrittenBackAsItWasEveryTime) {
  // Options that leave the editor's settings as they were for the tests after this one.
  const QString script = QStringLiteral("CARDS=3\nCARDSIZE=6,9\nDPI=40\n[NAME]=Ace|King|Queen\nVISUAL=, 10, 10\n") +
                         DMBase().CommentPrefix() +
                         QStringLiteral(
                             " a box\nRECTANGLE=1-3,10%,10%,20%,20%,#0000FF\n\nTEXT=1-3,[NAME],0%,0%,100%,20%\n"
                             "\nENDVISUAL\nRECTANGLE=1,0,0,1,1,#000000");
  QString text = script;
  for (int round = 1; round <= 3; ++round) {
    OpenScriptBlock(text);
    ASSERT_EQ(editor_->ObjectCount(), 2);
    WriteBlockBack();
    text = script_->Text();
    EXPECT_EQ(text, script) << "confirmed " << round << " times";
  }
}

// The directive wizard opened on an object previews it in the deck's script,
// with the deck's labels.
TEST_F(VisualEditor, TheWizardPreviewsAnObjectWithTheDecksLabels) {
  OpenScriptBlock(
      QStringLiteral("CARDS=3\nCARDSIZE=6,9\nDPI=40\n[NAME]=Ace|King|Queen\nVISUAL=\n"
                     "FONT=Arial,24,,#000000\nTEXT=1-3,[NAME],0%,0%,100%,20%\nENDVISUAL"));
  ASSERT_EQ(editor_->ObjectCount(), 2);
  QStringList messages;
  bool valid = false, drawn = false;
  editor_->OnWizard = [&](TfrmWizKey& wizard) {
    wizard.RefreshPreview();
    messages = wizard.Preview().Messages();
    valid = wizard.Preview().LineValid();
    drawn = !wizard.Preview().Card().isNull();
    QTimer::singleShot(0, &wizard, [&wizard] { wizard.actCancelExecute(); });
  };
  editor_->SelectObject(1);
  editor_->actObjectModExecute();
  EXPECT_TRUE(valid) << messages.join('\n').toStdString();
  EXPECT_TRUE(drawn);
  EXPECT_TRUE(messages.filter("Label unknown").isEmpty()) << messages.join('\n').toStdString();
}
