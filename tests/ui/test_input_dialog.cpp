/*
 * Drives the TfrmInput dialog the way a user would and checks its rows, its answers, the ini files
 * it writes and reads, and the card previews it asks for. The InputDialog fixture holds a request
 * of six different rows and hands the dialog callbacks in place of the real pickers and the card
 * builder. These callbacks return what a test put into the fixture's members and record what they
 * were called with, so an answer must be set before the click that asks for it. A dialog has rows
 * only after SetRequest. The last test uses the real main window instead, with a hook acting as
 * the user while the dialog is open.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_TDeck.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_IniFile.h"
#include "ui/u_frmInput.h"

namespace {

// A row with just an edit box; a test adds a choice control by filling Buttons, RadioItems,
// ListItems or Minimum and Maximum.
TInputRow Row(const QString& name, const QString& value, const QString& line = QStringLiteral("1")) {
  TInputRow r;
  r.Name = name;
  r.Prompt = name + QStringLiteral(":");
  r.Value = value;
  r.LineIndex = line;
  return r;
}

// The request and the callbacks shared by the dialog tests. googletest makes a new fixture for
// each test, so changed rows and recorded calls do not carry over.
class InputDialog : public ::testing::Test {
 protected:
  // Row numbers in the request: the order must match the list given to request_.Rows in the
  // constructor.
  enum { kTitle, kSize, kColor, kCount, kOdd, kNote };

  InputDialog() {
    TInputRow title = Row("TITLE", "My deck", "3");
    // The "x" stands for no button; the test of the rows expects it to be skipped.
    title.Buttons = "CxCF";
    TInputRow size = Row("SIZE", "3", "5");
    // The first three items carry their value in parentheses; d to g have none, so the whole item
    // is the value. Seven items also need a third column.
    size.RadioItems = "Small (1)|Medium (2)|Large (3)|d|e|f|g";
    TInputRow color = Row("COLOR", "green", "6");
    color.ListItems = "red|green|blue";
    TInputRow count = Row("COUNT", "5", "7");
    count.Minimum = "1";
    count.Maximum = "10";
    TInputRow odd = Row("ODD", "x", "8");
    // One limit is not a number and the other is, to show that each is judged by itself.
    odd.Minimum = "a";
    odd.Maximum = "20";
    // NOTE's line index is no number, which keeps the row out of the preview's file but not out of
    // the answers or a saved file.
    request_.Rows = {title, size, color, count, odd, Row("NOTE", "plain", "not a line")};
    request_.ScriptFileName = dir_.filePath("deck.voz");
    request_.AnswersFile = dir_.filePath("deck.ini");
  }

  // The callbacks hold the fixture's this pointer and read its members when called, so a test can
  // change an answer between two clicks on the same dialog. The dialog must not outlive the
  // fixture.
  TInputDialogServices Services() {
    TInputDialogServices s;
    // An empty openAnswer_ stands for a file dialog that was cancelled; the same goes for
    // saveAnswer_ and colorAnswer_.
    s.OpenFileName = [this](const QString& filter, const QString& start) {
      filters_.append(filter);
      starts_.append(start);
      return openAnswer_;
    };
    s.SaveFileName = [this](const QString&, const QString&) { return saveAnswer_; };
    s.PickColor = [this](const QString& current) {
      starts_.append(current);
      return colorAnswer_;
    };
    s.PickLabel = [](const QString&) { return QStringLiteral("[LABEL]"); };
    s.PreviewEnabled = [this] { return preview_; };
    s.BuildCard = [this](const QString& file) {
      builds_.append(file);
      // The file is read during the call, so the record shows what it held for this build. "?"
      // marks a key that is not in the file.
      buildValues_.append(ReadIniString(file, "Parameters", "TITLE", "?") + "/" +
                          ReadIniString(file, "Parameters", "NOTE", "?"));
    };
    return s;
  }

  // The button ids in the group are the positions of the items, counted from 0.
  static QRadioButton* Radio(const TfrmInput& d, int row, int item) {
    return static_cast<QRadioButton*>(d.Row(row).Radio->button(item));
  }

  QDir dir_{plyvane::test::ScratchDir()};
  TInputRequest request_;
  QString openAnswer_, saveAnswer_, colorAnswer_;
  // starts_ takes both the start of a file dialog and the colour handed to the colour picker, in
  // the order of the calls.
  QStringList filters_, starts_, builds_, buildValues_;
  bool preview_ = false;
};

TEST(InputDialogHelpers, ItemValuePartAndRadioColumns) {
  // The value is what stands between the first "(" and the ")" after it: "(1)(2)" gives 1 and "()"
  // an empty value. Without such a pair, as in "a(b" or "x)y(z", the whole item is the value.
  const std::pair<QString, QString> parts[] = {
      {"Large (3)", "3"}, {"plain", "plain"}, {"a(b", "a(b"}, {"x)y(z", "x)y(z"}, {"(1)(2)", "1"}, {"()", ""}};
  for (const auto& [item, part] : parts) EXPECT_EQ(TfrmInput::ItemValuePart(item), part) << item.toStdString();
  // Three items fill a column, and a started column counts: 3 items need one, 4 need two, 7 need
  // three.
  const std::pair<int, int> columns[] = {{1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}};
  for (const auto& [count, cols] : columns) EXPECT_EQ(TfrmInput::RadioColumns(count), cols) << count;
}

TEST_F(InputDialog, RowsAreBuiltFromTheRequest) {
  TfrmInput d(Services());
  d.SetRequest(request_);
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Input data"));
  ASSERT_EQ(d.RowCount(), 6);
  EXPECT_EQ(d.EditTexts(), (QStringList{"My deck", "3", "green", "5", "x", "plain"}));
  for (int i = 0; i < d.RowCount(); ++i) {
    // A radio group of three items a column may need more (see below).
    if (i == kSize) {
      EXPECT_GE(d.Row(i).Panel->height(), 50);
    } else {
      EXPECT_EQ(d.Row(i).Panel->height(), 50);
    }
    EXPECT_EQ(d.Row(i).Edit->geometry().left(), 160);
    EXPECT_EQ(d.Row(i).Edit->width(), 160);
  }

  // Seven radio items: three columns of 80 pixels at least (as wide as the
  // longest caption needs); the value picks the item by its value part.
  const QRect box = d.Row(kSize).RadioBox->geometry();
  EXPECT_EQ(box.topLeft(), QPoint(360, 0));
  EXPECT_EQ(box.height(), d.Row(kSize).Panel->height());
  EXPECT_GE(box.width(), 240);
  // The value is "3", the value part of "Large (3)", which is item 2 counted from 0.
  EXPECT_TRUE(Radio(d, kSize, 2)->isChecked());
  EXPECT_EQ(d.Row(kColor).List->currentIndex(), 1);
  EXPECT_EQ(d.Row(kColor).List->geometry().left(), 360);
  EXPECT_EQ(d.Row(kCount).Track->minimum(), 1);
  EXPECT_EQ(d.Row(kCount).Track->maximum(), 10);
  EXPECT_EQ(d.Row(kCount).Track->value(), 5);
  EXPECT_EQ(d.Row(kCount).Track->geometry(), QRect(360, 0, 192, 50));
  // Numbers that are not integers leave the bar's own values.
  EXPECT_EQ(d.Row(kOdd).Track->minimum(), 0);
  // Only the minimum "a" is dropped; the maximum "20" is a number and is taken.
  EXPECT_EQ(d.Row(kOdd).Track->maximum(), 20);
  EXPECT_EQ(d.Row(kOdd).Track->value(), 0);

  // "CxCF": one button per known letter, in order.
  const QList<QPushButton*>& buttons = d.Row(kTitle).Buttons;
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("Pick a color"));
  EXPECT_EQ(buttons[0]->geometry().left(), 360);
  EXPECT_EQ(buttons[1]->text(), QStringLiteral("Browse..."));
  // The second button starts 120 pixels after the first: 360 + 120 = 480.
  EXPECT_EQ(buttons[1]->geometry().left(), 480);
  EXPECT_EQ(buttons[1]->width(), 100);
  EXPECT_EQ(buttons[1]->height(), d.Row(kTitle).Edit->height());
}

// Long choice captions widen their column instead of being cut, and the
// row keeps room for the whole box.
TEST_F(InputDialog, LongChoiceCaptionsAreShownWhole) {
  TInputRequest request;
  TInputRow row;
  row.Name = QStringLiteral("METAL");
  row.Prompt = QStringLiteral("Metal");
  row.Value = QStringLiteral("#F1C40F");
  row.LineIndex = QStringLiteral("1");
  row.RadioItems = QStringLiteral("Gold(#F1C40F)|Silver(#BDC3C7)|Bronze(#CD7F32)|Copper(#B87333)");
  request.Rows.append(row);
  TfrmInput d(Services());
  d.SetRequest(request);
  d.show();
  // The sizes are compared only once the window is on the screen, when its layout has been worked
  // out.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  const QList<QAbstractButton*> buttons = d.Row(0).Radio->buttons();
  ASSERT_EQ(buttons.size(), 4);
  // An item is shown as written, its value in parentheses too.
  EXPECT_EQ(buttons[0]->text(), QStringLiteral("Gold(#F1C40F)"));
  for (const QAbstractButton* b : buttons) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_TRUE(d.Row(0).RadioBox->rect().contains(b->geometry())) << b->text().toStdString();
  }
  // The panel cannot be made narrower than the right edge of the box, or the captions would be cut
  // again in a small window.
  EXPECT_GE(d.Row(0).Panel->minimumWidth(), d.Row(0).RadioBox->geometry().right());
}

// With a large font (as at 150 %) the three items of a one-column group
// need more than the row's 50 pixels: the row grows and no item overlaps
// another.
TEST_F(InputDialog, RadioItemsOfALargeFontDoNotOverlap) {
  TInputRequest request;
  TInputRow row = Row("SIDE", "b");
  row.RadioItems = QStringLiteral("a|b|c");
  request.Rows.append(row);
  TfrmInput d(Services());
  QFont large = d.font();
  large.setPixelSize(24);
  // The font is set before SetRequest, so the rows are built under it.
  d.setFont(large);
  d.SetRequest(request);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  const QList<QAbstractButton*> buttons = d.Row(0).Radio->buttons();
  ASSERT_EQ(buttons.size(), 3);
  for (int i = 0; i < buttons.size(); ++i) {
    EXPECT_GE(buttons[i]->height(), buttons[i]->sizeHint().height()) << i;
    EXPECT_TRUE(d.Row(0).RadioBox->rect().contains(buttons[i]->geometry())) << i;
    if (i > 0) {
      EXPECT_FALSE(buttons[i]->geometry().intersects(buttons[i - 1]->geometry())) << i;
    }
  }
  // QRect::bottom() is the last row of pixels inside the box, one less than top plus height, hence
  // the + 1.
  EXPECT_GE(d.Row(0).Panel->height(), d.Row(0).RadioBox->geometry().bottom() + 1);
}

// Edit box and choice control each set the other. The edit box leads: it keeps any text, even one
// the control cannot show.
TEST_F(InputDialog, ChoiceControlsFollowTheEditBoxAndBack) {
  TfrmInput d(Services());
  d.SetRequest(request_);
  QLineEdit* size = d.Row(kSize).Edit;

  // A click writes the value part and not the caption: "Small (1)" gives 1.
  Radio(d, kSize, 0)->click();
  EXPECT_EQ(size->text(), QStringLiteral("1"));
  EXPECT_TRUE(Radio(d, kSize, 0)->isChecked());
  size->setText("2");
  EXPECT_TRUE(Radio(d, kSize, 1)->isChecked());
  size->setText("D");  // value parts compare ignoring case
  EXPECT_TRUE(Radio(d, kSize, 3)->isChecked());
  // A text that matches no item must clear the choice, or the group would show an answer the edit
  // box does not hold.
  size->setText("none of them");
  EXPECT_EQ(d.Row(kSize).Radio->checkedButton(), nullptr);

  QComboBox* list = d.Row(kColor).List;
  d.Row(kColor).Edit->setText("BLUE");
  EXPECT_EQ(list->currentIndex(), 2);
  d.Row(kColor).Edit->setText("pink");
  EXPECT_EQ(list->currentIndex(), -1);
  // Setting the index from code does not emit activated, which stands for a choice made by the
  // user, so the test emits the signal itself.
  list->activated(0);
  EXPECT_EQ(d.Row(kColor).Edit->text(), QStringLiteral("red"));

  QSlider* track = d.Row(kCount).Track;
  QLineEdit* count = d.Row(kCount).Edit;
  count->setText("7");
  EXPECT_EQ(track->value(), 7);
  // 50 is above the maximum of 10. Handed to the slider it would be cut to 10, and the slider's
  // change would then overwrite the typed text. So the bar has to stay at 7 and the text at 50.
  count->setText("50");
  EXPECT_EQ(track->value(), 7);
  EXPECT_EQ(count->text(), QStringLiteral("50"));
  track->setValue(4);
  EXPECT_EQ(count->text(), QStringLiteral("4"));
}

TEST_F(InputDialog, ButtonsAndDoubleClickUseThePickers) {
  TfrmInput d(Services());
  d.SetRequest(request_);
  QLineEdit* title = d.Row(kTitle).Edit;

  // A cancelled colour choice must leave the text as it was.
  colorAnswer_ = "";
  d.Row(kTitle).Buttons[0]->click();
  EXPECT_EQ(title->text(), QStringLiteral("My deck"));
  colorAnswer_ = "#FF0000";
  d.Row(kTitle).Buttons[0]->click();
  EXPECT_EQ(title->text(), QStringLiteral("#FF0000"));

  openAnswer_ = "/tmp/a.png";
  d.Row(kTitle).Buttons[1]->click();
  EXPECT_EQ(title->text(), QStringLiteral("/tmp/a.png"));
  // Each picker starts from the text at that moment: the first colour choice changed nothing, so
  // the second starts from "My deck" again, and the file dialog starts from the colour just
  // picked.
  EXPECT_EQ(starts_, (QStringList{"My deck", "My deck", "#FF0000"}));
  EXPECT_EQ(filters_.last(), QStringLiteral("All files (*)"));

  // The label picked takes the place of the whole text "plain".
  QTest::mouseDClick(d.Row(kNote).Edit, Qt::LeftButton);
  EXPECT_EQ(d.Row(kNote).Edit->text(), QStringLiteral("[LABEL]"));
}

TEST_F(InputDialog, ReturnsEnteredOrDefaultAnswers) {
  // texts are the edit boxes as typed; values are the same answers as they go into the script,
  // quoted where needed.
  struct Case {
    const char* what;
    std::function<void(TfrmInput&)> act;
    bool confirmed, buildAfter;
    QStringList texts, values;
  };
  const QStringList defaults = {"My deck", "3", "green", "5", "x", "plain"};
  // An answer with a blank gets double quotes, so My deck becomes "My deck" in quotes. One without
  // a blank stays bare, and one already in quotes gets no second pair, as the edited case shows.
  const QStringList defaultValues = {"\"My deck\"", "3", "green", "5", "x", "plain"};
  const std::vector<Case> cases = {
      {"confirm unchanged", [](TfrmInput& d) { d.ConfirmButton()->click(); }, true, false, defaults, defaultValues},
      {"confirm + build after edits",
       [](TfrmInput& d) {
         d.Row(kTitle).Edit->setText("\"Quoted already\"");
         d.Row(kNote).Edit->setText("a b");
         d.ConfirmBuildButton()->click();
       },
       true, true, {"\"Quoted already\"", "3", "green", "5", "x", "a b"},
       {"\"Quoted already\"", "3", "green", "5", "x", "\"a b\""}},
      {"cancel", [](TfrmInput& d) { d.CancelButton()->click(); }, false, false, {}, {}},
      {"closed by the title bar", [](TfrmInput& d) { d.reject(); }, false, false, {}, {}},
      {"left open", [](TfrmInput&) {}, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    // The function given last gets the dialog and plays the user. Each case runs a new dialog, so
    // the edits of one do not show up in the next.
    const TInputAnswers a = RunInputDialog(request_, Services(), nullptr, [&](QDialog& dialog) {
      auto& d = static_cast<TfrmInput&>(dialog);
      c.act(d);
      // Ends a dialog the case did not close itself; "left open" must then come out like a cancel.
      if (d.isVisible()) d.reject();
    });
    EXPECT_EQ(a.Confirmed, c.confirmed) << c.what;
    EXPECT_EQ(a.BuildAfter, c.buildAfter) << c.what;
    // Without a confirmation both lists are empty; the defaults do not come back as answers.
    EXPECT_EQ(a.Texts, c.texts) << c.what;
    EXPECT_EQ(a.Values, c.values) << c.what;
  }
}

TEST_F(InputDialog, SaveAndLoadAnswers) {
  TfrmInput d(Services());
  d.SetRequest(request_);
  d.Row(kNote).Edit->setText("two words");

  // An empty name means the save was cancelled, so the dialog keeps the answers file it had.
  saveAnswer_ = "";
  d.SaveAnswers();
  EXPECT_EQ(d.AnswersFile(), request_.AnswersFile);
  // The name has no extension; ".ini" is added, and the new file becomes the dialog's answers
  // file.
  saveAnswer_ = dir_.filePath("answers");
  d.SaveAnswers();
  const QString saved = dir_.filePath("answers.ini");
  EXPECT_EQ(d.AnswersFile(), saved);
  EXPECT_EQ(ReadIniString(saved, "Parameters", "NOTE", "?"), QStringLiteral("two words"));
  EXPECT_EQ(ReadIniString(saved, "Parameters", "TITLE", "?"), QStringLiteral("My deck"));
  // A value holding a blank is written in double quotes; one without is not.
  {
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains("NOTE=\"two words\"")) << text.toStdString();
    // The line may end in LF or CRLF; the check is that 3 has no quotes round it.
    EXPECT_TRUE(text.contains("SIZE=3\n") || text.contains("SIZE=3\r")) << text.toStdString();
  }

  // A quoted value reads back without its quotes; a missing key reads empty.
  const QString other = dir_.filePath("other.ini");
  QFile file(other);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Parameters]\r\nTITLE=\"Loaded title\"\r\nSIZE=1\r\n");
  // Closing writes out what QFile still holds in its buffer, so that LoadAnswers finds the whole
  // text.
  file.close();
  openAnswer_ = other;
  d.LoadAnswers();
  EXPECT_EQ(d.AnswersFile(), other);
  // Loading sets all the rows, not just those in the file: COLOR, COUNT, ODD and NOTE are missing
  // there and lose their former text.
  EXPECT_EQ(d.EditTexts(), (QStringList{"Loaded title", "1", "", "", "", ""}));
  EXPECT_TRUE(Radio(d, kSize, 0)->isChecked());
  // The open dialog started at the file saved last, which was the answers file until this load.
  EXPECT_EQ(starts_.last(), saved);
}

TEST_F(InputDialog, PreviewRebuildsTheCardWithTheEditedAnswers) {
  // With previews switched off, neither showing the dialog nor typing builds a card.
  TfrmInput off(Services());
  off.SetRequest(request_);
  off.show();
  off.Row(kTitle).Edit->setText("changed");
  EXPECT_TRUE(builds_.isEmpty());

  preview_ = true;
  TfrmInput d(Services());
  d.SetRequest(request_);
  d.show();
  ASSERT_EQ(builds_.size(), 1);  // once when shown
  EXPECT_EQ(builds_[0], TempFileName("deck.ini"));
  d.Row(kTitle).Edit->setText("Other title");
  // Each change of a text builds once more: one build on showing, one for the new title.
  ASSERT_EQ(builds_.size(), 2);
  // Rows whose line is not a working line are not written; a value holding
  // a blank is written in double quotes, as on confirming.
  EXPECT_EQ(buildValues_.last(), QStringLiteral("Other title/?"));
  {
    QFile written(builds_.last());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains("TITLE=\"Other title\""));
  }

  // A double click previews, then the label picked changes the text, which previews again.
  QTest::mouseDClick(d.Row(kColor).Edit, Qt::LeftButton);
  // 2 builds so far, one for the double click and one for the label it puts in: 4.
  EXPECT_EQ(builds_.size(), 4);

  const QString other = dir_.filePath("other.ini");
  ASSERT_TRUE(IniWriteValues(other, "Parameters", {{"TITLE", "T"}, {"SIZE", "1"}, {"COLOR", "red"}}));
  openAnswer_ = other;
  d.LoadAnswers();
  // The load changes several edit boxes. A build for each would draw half-loaded answers, so the
  // single build, 4 + 1 = 5, has to wait for the last of them.
  EXPECT_EQ(builds_.size(), 5);  // one for the whole load
}

// Once the dialog that previewed the card closes, the card panel goes back
// to the card the deck was built with; a dialog that drew none leaves it.
TEST_F(InputDialog, TheCardShownComesBackWhenAPreviewingDialogCloses) {
  for (const bool previews : {false, true}) {
    preview_ = previews;
    int ended = 0;
    TInputDialogServices s = Services();
    // The counter is captured by reference; RunInputDialog returns before it goes out of scope.
    s.PreviewEnded = [&ended] { ++ended; };
    RunInputDialog(request_, s, nullptr, [](QDialog& dialog) {
      // Showing the dialog is what draws the first preview, so with previews on there is a card to
      // take back on Cancel.
      dialog.show();
      static_cast<TfrmInput&>(dialog).Cancel();
    });
    EXPECT_EQ(ended, previews ? 1 : 0);
  }
}

TEST_F(InputDialog, MouseWheelStepsNumbersWithCtrlAndScrollsOtherwise) {
  // With these there are 36 rows of at least 50 pixels, 1800 or more in a window 300 high, so
  // there is plenty to scroll.
  for (int i = 0; i < 30; ++i) request_.Rows.append(Row(QStringLiteral("R%1").arg(i), "0"));
  TfrmInput d(Services());
  d.SetRequest(request_);
  d.resize(700, 300);
  d.show();
  QLineEdit* note = d.Row(kNote).Edit;
  note->setText("50%");
  note->setFocus();

  auto wheel = [&](QWidget* target, int delta, Qt::KeyboardModifiers mods) {
    // One notch of a wheel is an angle delta of 120, positive when turned away from the user. Qt
    // takes the position both within the widget and on the screen.
    QWheelEvent event(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  };
  wheel(note, 120, Qt::ControlModifier);
  // The number is stepped by one and the percent sign after it is kept.
  EXPECT_EQ(note->text(), QStringLiteral("51%"));
  wheel(d.Row(kCount).Edit, -120, Qt::ControlModifier);  // over another row: the focused edit counts
  EXPECT_EQ(note->text(), QStringLiteral("50%"));
  note->setText("12x");
  wheel(note, 120, Qt::ControlModifier);
  // A text that is no number, with or without a percent sign, is left alone.
  EXPECT_EQ(note->text(), QStringLiteral("12x"));
  note->setText("2147483647");
  wheel(note, 120, Qt::ControlModifier);
  // This is the largest 32-bit signed number; one more would overflow, so the text stays.
  EXPECT_EQ(note->text(), QStringLiteral("2147483647"));

  QScrollBar* bar = d.findChild<QScrollArea*>()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 120);
  bar->setValue(0);
  wheel(d.Row(kTitle).Edit, -120, Qt::NoModifier);
  // One notch scrolls 120 pixels, also when the pointer is over an edit box.
  EXPECT_EQ(bar->value(), 120);
  wheel(d.Row(kCount).Track, 120, Qt::NoModifier);
  EXPECT_EQ(bar->value(), 0);
  // The wheel no longer moves the track bar or the list.
  EXPECT_EQ(d.Row(kCount).Track->value(), 5);
}

}  // namespace

namespace {

// Uses the main window's fixture as it is, under a name of its own, so previews here are drawn by
// the program and not by the recording callbacks above.
class InputPreview : public MainWindowTestBase {};

// The colour at the middle of the card panel's picture.
QColor PanelCentre(TfrmMain& w) {
  const QImage image = w.CardImage()->pixmap().toImage();
  // An empty panel gives a null image and so an invalid colour, which the test below takes as "no
  // card shown".
  return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

}  // namespace

// In the program as built: with "Auto build" on, the card panel shows the
// card drawn with the answers as they are typed into the input dialog,
// while the validation that asked waits; closed, the panel shows the built
// card again. With "Auto build" off nothing is drawn.
TEST_F(InputPreview, TheCardPanelFollowsTheAnswersTypedWithAutoBuild) {
  const QString deck = folder + QStringLiteral("/input.voz");
  QFile f(deck);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The rectangle covers the whole 2 by 2 card in the answer's colour, so the middle pixel tells
  // which answer the card was drawn with. The default is red.
  f.write("CARDS=1\nCARDSIZE=2,2\nDPI=40\nINPUTTEXT=colour,Colour,#FF0000\nRECTANGLE=1,0,0,2,2,[colour]\n");
  f.close();
  for (const bool autoBuild : {true, false}) {
    SCOPED_TRACE(autoBuild ? "auto build" : "no auto build");
    std::unique_ptr<TfrmMain> w = MakeWindow();
    w->OpenDeck(deck);
    // The box is found by its caption; it must be set before Validate, which opens the input
    // dialog.
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == QStringLiteral("Auto build")) box->setChecked(autoBuild);
    QColor shownFirst, shownTyped;
    // Validate calls the hook with the dialog while it is still waiting for the answers. The
    // colours are noted inside and compared after it returns.
    w->Host().SetModalHook([&](QDialog& dialog) {
      auto* input = qobject_cast<TfrmInput*>(&dialog);
      // A failed ASSERT leaves only this lambda, not the test; the two colours would then stay
      // invalid and the checks for red and green below would fail too.
      ASSERT_NE(input, nullptr);
      dialog.show();
      // Read right after show and again right after the text change, with no event loop between:
      // the preview must be drawn within those calls.
      shownFirst = PanelCentre(*w);
      input->Row(0).Edit->setText(QStringLiteral("#00FF00"));
      shownTyped = PanelCentre(*w);
      input->Cancel();
    });
    w->Validate();
    if (autoBuild) {
      EXPECT_EQ(shownFirst, QColor(Qt::red));
      EXPECT_EQ(shownTyped, QColor(Qt::green));
    } else {
      // Only the typed colour is checked here: green can come from nowhere but a preview.
      EXPECT_NE(shownTyped, QColor(Qt::green));
    }
    // Cancelled: nothing was built, the panel shows no card.
    EXPECT_FALSE(PanelCentre(*w).isValid());
    // Cancelling the input must also leave the deck unvalidated, in both passes.
    EXPECT_FALSE(w->CurrentDeck()->Validated);
  }
}
