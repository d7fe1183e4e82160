/*
 * Drives the colour and gradient dialogs through their sliders, lists and buttons and compares the
 * text they give back. The dialogs run without a modal loop: a function passed to PickColor
 * presses the buttons, and the gradient dialog's own PickColor member is replaced by a lambda.
 * Gradient text names the end colour first and the start colour last, so expected texts read
 * backwards from the settings. Parsing and composing are also tested without a dialog, and the
 * preview is compared before and after a GRADIENTS line has run on an engine.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_NamedColors.h"
#include "foundation/u_TLog.h"
#include "ui/u_frmColor.h"
#include "ui/u_frmGradient.h"

namespace {

// The filter hides rows and leaves them in the list, so count() alone would give the full number
// whatever is typed.
int VisibleNames(const TfrmColor& d) {
  int n = 0;
  for (int i = 0; i < d.Names()->count(); ++i) n += d.Names()->item(i)->isHidden() ? 0 : 1;
  return n;
}

// The stripe mark of random mode: the number of times it is repeated is the number of stripes.
const QChar kC(0xE7);

}  // namespace

TEST(ColorPicker, OpensOnTheGivenColourAndItsName) {
  TfrmColor d;
  d.SetColorText("#FF0000");
  EXPECT_EQ(d.ChannelSlider(0)->value(), 255);
  EXPECT_EQ(d.ChannelSlider(1)->value(), 0);
  EXPECT_EQ(d.ChannelSlider(2)->value(), 0);
  // Pure red has one channel at 255 and another at 0, which puts saturation and brightness both at
  // 100.
  EXPECT_EQ(d.SaturationSlider()->value(), 100);
  EXPECT_EQ(d.BrightnessSlider()->value(), 100);
  EXPECT_EQ(d.TextLabel()->text(), QStringLiteral("#FF0000"));
  const QString name = NamedColorName("#FF0000");
  ASSERT_FALSE(name.isEmpty());
  ASSERT_NE(d.Names()->currentItem(), nullptr);
  EXPECT_EQ(d.Names()->currentItem()->text(), name);

  // Text that is empty, lacks the #, is a digit short or holds non-hex digits gives black. The
  // first case follows red, so it also shows that the old colour is not kept.
  for (const char* bad : {"", "red", "#12345", "#GG0000"}) {
    d.SetColorText(QString::fromLatin1(bad));
    EXPECT_EQ(d.ColorText(), QStringLiteral("#000000")) << bad;
  }
}

TEST(ColorPicker, EditsSlidersAndNames) {
  TfrmColor d;
  d.show();
  QLineEdit* red = d.ChannelEdit(0);
  red->clear();
  QTest::keyClicks(red, "300");
  // The slider stops at 255 while the field keeps the typed 300, so the user's text is not
  // rewritten under the cursor.
  EXPECT_EQ(d.ChannelSlider(0)->value(), 255);
  EXPECT_EQ(red->text(), QStringLiteral("300"));
  EXPECT_EQ(d.ColorText(), QStringLiteral("#FF0000"));
  QTest::keyClicks(d.ChannelEdit(1), "x");  // not a number: ignored
  EXPECT_EQ(d.ColorText(), QStringLiteral("#FF0000"));

  // Brightness halves the colour; the three sliders follow.
  d.BrightnessSlider()->setValue(50);
  // Half of 255 is 127.5, rounded up to 128, which is 80 in hex.
  EXPECT_EQ(d.ColorText(), QStringLiteral("#800000"));
  EXPECT_EQ(d.BrightnessSlider()->value(), 50);

  EXPECT_EQ(VisibleNames(d), NAMED_COLOR_COUNT);
  QTest::keyClicks(d.Filter(), "no colour has this name");
  EXPECT_EQ(VisibleNames(d), 0);
  d.Filter()->clear();
  EXPECT_EQ(VisibleNames(d), NAMED_COLOR_COUNT);
  // A click on a name takes its colour.
  const QString name = NamedColorRowName(10);
  QListWidgetItem* item = d.Names()->findItems(name, Qt::MatchExactly).first();
  // A row scrolled out of view has its rectangle outside the viewport, and the click below would
  // miss it.
  d.Names()->scrollToItem(item);
  QTest::mouseClick(d.Names()->viewport(), Qt::LeftButton, {}, d.Names()->visualItemRect(item).center());
  EXPECT_EQ(d.ColorText(), NamedColorRowValue(10));
  // The filter ignores case.
  d.Filter()->setText(name.toUpper());
  EXPECT_FALSE(item->isHidden());
}

// By keyboard: typing at opening narrows the names, Down reaches the list
// and walks it taking each colour; the arrow keys never move a slider.
TEST(ColorPicker, WorksFromTheKeyboard) {
  TfrmColor d;
  d.SetColorText("#000000");
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  EXPECT_EQ(d.focusWidget(), d.Filter());
  QTest::keyClicks(d.Filter(), "blue");
  // At least two names must match, or the second Down would have no row to move to.
  ASSERT_GT(VisibleNames(d), 1);
  QTest::keyClick(d.Filter(), Qt::Key_Down);
  EXPECT_EQ(d.focusWidget(), d.Names());
  QListWidgetItem* first = d.Names()->currentItem();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isHidden());
  EXPECT_EQ(d.ColorText(), NamedColorValue(first->text()));
  QTest::keyClick(d.Names(), Qt::Key_Down);
  ASSERT_NE(d.Names()->currentItem(), first);
  EXPECT_EQ(d.ColorText(), NamedColorValue(d.Names()->currentItem()->text()));
  const QString before = d.ColorText();
  // The focus widget is asked for again at each key, so the arrow after a Tab goes to the control
  // that Tab reached.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Tab, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Right})
    QTest::keyClick(d.focusWidget(), key);
  EXPECT_EQ(d.ColorText(), before);
}

TEST(ColorPicker, WritesEveryChangeOverTheEditorSelection) {
  QPlainTextEdit editor;
  editor.setPlainText("COLOR=#000000,x");
  QTextCursor c = editor.textCursor();
  // "COLOR=" takes positions 0 to 5, so 6 to 13 selects the seven characters of the colour and
  // leaves ",x" alone.
  c.setPosition(6);
  c.setPosition(13, QTextCursor::KeepAnchor);
  editor.setTextCursor(c);
  TfrmColor d;
  d.SetColorText("#000000");
  d.SetEditor(&editor);
  d.ChannelSlider(1)->setValue(16);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("COLOR=#001000,x"));
  d.ChannelSlider(1)->setValue(255);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("COLOR=#00FF00,x"));
  // The selection must cover the new text after each write, since the next change replaces
  // whatever is selected.
  EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("#00FF00"));

  // A selection of another length is replaced once, then covers the colour text.
  editor.setPlainText("a red b");
  c = editor.textCursor();
  c.setPosition(2);
  c.setPosition(5, QTextCursor::KeepAnchor);
  editor.setTextCursor(c);
  // The colour is still #00FF00 here. The first change puts #01FF00 over the three letters of
  // "red"; the second must replace all seven new characters, or part of the first would remain.
  d.ChannelSlider(0)->setValue(1);
  d.ChannelSlider(0)->setValue(2);
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("a #02FF00 b"));
}

// The outer lambda chooses the button and the inner one stands for showing the dialog, returning
// its result code. Blue 128 is 80 in hex, hence #102080; after Cancel the moved slider counts for
// nothing and the text is empty.
TEST(ColorPicker, PickColorReturnsTheTextOnlyWhenConfirmed) {
  auto run = [](bool confirm) {
    return [confirm](QDialog& dialog) {
      auto& d = static_cast<TfrmColor&>(dialog);
      d.ChannelSlider(2)->setValue(128);
      const QString caption = confirm ? QStringLiteral("Confirm") : QStringLiteral("Cancel");
      for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == caption) b->click();
      return d.result();
    };
  };
  EXPECT_EQ(PickColor("#102030", nullptr, nullptr, run(true)), QStringLiteral("#102080"));
  EXPECT_EQ(PickColor("#102030", nullptr, nullptr, run(false)), QString());
}

// ---------------------------------------------------------------------------

TEST(GradientText, ReadsAndComposesBothModes) {
  // One gradient text with the settings it must parse to. Text with an @ has a fixed angle; text
  // without one is random mode.
  struct Case {
    QString text;
    bool random;
    QString start, end;
    QStringList middle;
    int angle, stripes, percent, smooth, noise;
    bool noCont;
    QString composed;  // empty: the text itself
  };
  const QString r3 = QString(3, kC);
  // In the random case three stripe marks give 3 stripes, ! sets noCont, %20 the percent, $2 the
  // smooth value and &5 the noise. Composing leaves out values at their defaults (smooth 1, the
  // others 0), so the bare two-colour text comes back unchanged.
  const Case cases[] = {
      {"#0000FF#FF0000@45", false, "#FF0000", "#0000FF", {}, 45, 0, 0, 1, 0, false, ""},
      {"#0000FF#00FF00#FF0000@361", false, "#FF0000", "#0000FF", {"#00FF00"}, 361, 0, 0, 1, 0, false, ""},
      // Four colours: the middle two go into the list from the start colour's side.
      {"#111111#222222#333333#444444@0", false, "#444444", "#111111", {"#333333", "#222222"}, 0, 0, 0, 1, 0, false, ""},
      {"#0000FF#FF0000" + r3 + "!%20$2&5", true, "#FF0000", "#0000FF", {}, 0, 3, 20, 2, 5, true, ""},
      {"#0000FF#FF0000", true, "#FF0000", "#0000FF", {}, 0, 0, 0, 1, 0, false, ""},
      // No colour at all: red to blue.
      {"@90", false, "#FF0000", "#0000FF", {}, 90, 0, 0, 1, 0, false, "#0000FF#FF0000@90"},
      // One colour: the start, with blue as the end.
      {"#00FF00@10", false, "#00FF00", "#0000FF", {}, 10, 0, 0, 1, 0, false, "#0000FF#00FF00@10"},
  };
  for (const Case& c : cases) {
    TGradientSettings s;
    ParseGradientText(c.text, s);
    EXPECT_EQ(s.Random, c.random) << c.text.toStdString();
    EXPECT_EQ(ColorToHtml(s.Start), c.start) << c.text.toStdString();
    EXPECT_EQ(ColorToHtml(s.End), c.end) << c.text.toStdString();
    EXPECT_EQ(s.Middle, c.middle) << c.text.toStdString();
    // Random text carries no angle, so there is nothing to compare.
    if (!c.random) {
      EXPECT_EQ(s.Angle, c.angle) << c.text.toStdString();
    }
    EXPECT_EQ(s.Stripes, c.stripes);
    EXPECT_EQ(s.Percent, c.percent);
    EXPECT_EQ(s.Smooth, c.smooth);
    EXPECT_EQ(s.Noise, c.noise);
    EXPECT_EQ(s.NoContinuation, c.noCont);
    EXPECT_EQ(ComposeGradientText(s), c.composed.isEmpty() ? c.text : c.composed) << c.text.toStdString();
  }
  // An angle that does not read keeps the one before.
  TGradientSettings s;
  s.Angle = 30;
  ParseGradientText("#0000FF#FF0000@x", s);
  EXPECT_EQ(s.Angle, 30);
}

// The preview shows the gradient text as written: the GRADIENTS settings and
// bands the cards of a build left do not turn it or add to it.
TEST(GradientPicker, PreviewIsTheTextAloneWhateverTheCardsSet) {
  TLog log;
  TEngine engine{&log};
  auto deck = TDeck::CreateNew();
  engine.BuildRun().StartLines(deck->OwnLine());
  // Each call builds a new dialog, so the second image cannot be one kept from the first.
  auto preview = [&deck] {
    TfrmGradient d;
    d.SetDeck(deck.get());
    d.ParseGradient("#0000FF#FF0000@0");
    return d.Preview()->pixmap().toImage();
  };
  const QImage plain = preview();
  // Two null images would compare equal and prove nothing.
  ASSERT_FALSE(plain.isNull());
  ASSERT_TRUE(engine.ExecGRADIENTS(*deck, "1,1,90,N,0,0,#00FF00", 1, false, 0));
  EXPECT_EQ(preview(), plain);
}

TEST(GradientPicker, EditsAndConfirms) {
  TDeck deck;
  TfrmGradient d;
  d.SetDeck(&deck);
  QStringList offered;
  // Records the colour offered and answers green at once, so that Add opens no dialog that would
  // wait for a user.
  d.PickColor = [&offered](const QString& c) {
    offered.append(c);
    return QStringLiteral("#00FF00");
  };
  d.ParseGradient("#0000FF#FF0000@45");
  EXPECT_FALSE(d.RandomMode()->isChecked());
  EXPECT_FALSE(d.NumberBox("Noise")->isEnabled());
  // The preview runs from blue at one end to red at the other.
  const QImage preview = d.Preview()->pixmap().toImage();
  ASSERT_FALSE(preview.isNull());
  // One pixel in from opposite corners, where a 45 degree gradient is near its two end colours.
  const QRgb first = preview.pixel(1, 1), last = preview.pixel(preview.width() - 2, preview.height() - 2);
  EXPECT_NE(first, last);
  EXPECT_NE(first, qRgb(255, 255, 255));
  EXPECT_NE(last, qRgb(255, 255, 255));

  QTest::mouseClick(d.Button("Add"), Qt::LeftButton);
  EXPECT_EQ(offered, QStringList{"#000000"});
  QTest::mouseClick(d.Button("Radial"), Qt::LeftButton);
  // Radial is written as angle 360, and the added green stands between the end and start colours.
  EXPECT_EQ(d.ComposeGradient(), QStringLiteral("#0000FF#00FF00#FF0000@360"));
  QTest::mouseClick(d.Button("Reverse"), Qt::LeftButton);
  EXPECT_EQ(d.ComposeGradient(), QStringLiteral("#FF0000#00FF00#0000FF@360"));

  d.RandomMode()->setChecked(true);
  EXPECT_TRUE(d.NumberBox("Noise")->isEnabled());
  EXPECT_FALSE(d.AngleBox()->isEnabled());
  d.NumberBox("Stripes")->setValue(2);
  d.NoContinuation()->setChecked(true);
  d.NumberBox("%")->setValue(20);
  // Random mode drops the @360. Two stripes give two marks, then come ! and %20; smooth and noise
  // are at their defaults and are not written.
  EXPECT_EQ(d.ComposeGradient(), QStringLiteral("#FF0000#00FF00#0000FF") + QString(2, kC) + "!%20");

  QTest::mouseClick(d.Button("Confirm"), Qt::LeftButton);
  EXPECT_EQ(d.GradientText(), d.ComposeGradient());
  TfrmGradient cancelled;
  cancelled.ParseGradient("#0000FF#FF0000@45");
  QTest::mouseClick(cancelled.Button("Cancel"), Qt::LeftButton);
  // The result text is filled by Confirm, so a cancelled dialog gives an empty one even though it
  // had parsed a gradient.
  EXPECT_TRUE(cancelled.GradientText().isEmpty());
}

TEST(GradientPicker, MiddleListButtons) {
  TfrmGradient d;
  d.ParseGradient("#111111#222222#333333#444444@0");
  QListWidget* list = d.MiddleList();
  // The list runs from the start colour's side: #333333, then #222222.
  ASSERT_EQ(list->count(), 2);
  list->setCurrentRow(0);
  QTest::mouseClick(d.Button("Up"), Qt::LeftButton);  // already first: nothing
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("#333333"));
  QTest::mouseClick(d.Button("Down"), Qt::LeftButton);
  // The selection moves with the colour, so Remove below takes out #333333 and leaves #222222.
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(d.ComposeGradient(), QStringLiteral("#111111#333333#222222#444444@0"));
  QTest::mouseClick(d.Button("Remove"), Qt::LeftButton);
  EXPECT_EQ(d.ComposeGradient(), QStringLiteral("#111111#222222#444444@0"));
}
