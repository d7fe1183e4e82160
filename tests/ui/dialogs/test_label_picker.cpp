/*
 * Checks the label picker dialog and the text it hands back, either the name of one label or a
 * SEQUENCE block built from several. A test fills the dialog with parallel lists of names and
 * values, selects entries through code or simulated clicks, and reads the outcome from the widgets
 * or from ChosenText(). The block made by the dialog is compared with LabelSequenceText(), whose
 * exact layout is pinned down first on its own. The two tag helper dialogs share the settings
 * file, so what one instance stores is what a later one starts with.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "TestSupport.h"
#include "foundation/u_IniFile.h"
#include "ui/u_frmLabel.h"

TEST(LabelSequence, OneAndSeveralLabels) {
  EXPECT_EQ(LabelSequenceText({"[color]"}, {"red|green"}), QStringLiteral("SEQUENCE=color\nred\ngreen\nENDSEQUENCE\n"));
  // Two and three items: three groups, the first label repeating its first item.
  EXPECT_EQ(LabelSequenceText({"[a]", "[long]"}, {"1|2", "x|y|z"}), QStringLiteral("SEQUENCE\n"
                                                                                   "a   |1\nlong|x\n\n"
                                                                                   "a   |2\nlong|y\n\n"
                                                                                   "a   |1\nlong|z\n\n"
                                                                                   "ENDSEQUENCE\n"));
}

TEST(LabelPicker, PicksANameAndShowsItsValue) {
  TfrmLabel d;
  d.Fill({"[b]", "[a]", "[b]"}, {"1|2", QString(10000, 'v'), "other"}, false, true);
  ASSERT_EQ(d.List()->count(), 2);                              // unique: the second [b] is skipped
  EXPECT_EQ(d.List()->item(0)->text(), QStringLiteral("[a]"));  // sorted
  EXPECT_FALSE(d.InsertButton()->isEnabled());

  d.ShowAsList()->setChecked(false);
  d.SelectByName("[a]");
  EXPECT_EQ(d.ValueBox()->toPlainText(), QString(8192, 'v') + "(...)");
  EXPECT_TRUE(d.InsertButton()->isEnabled());
  // The list view lifts the cut at 8192 characters and breaks the value at its bars: the 10000
  // characters come back whole, and "1|2" becomes two lines.
  d.ShowAsList()->setChecked(true);
  EXPECT_EQ(d.ValueBox()->toPlainText().size(), 10000);
  d.SelectByName("[b]");
  EXPECT_EQ(d.ValueBox()->toPlainText(), QStringLiteral("1\n2"));
  EXPECT_EQ(d.windowTitle(), QStringLiteral("Insert label (2)"));
  // An unknown name drops the earlier selection, so the value box empties and there is nothing to
  // insert.
  d.SelectByName("[nothing]");
  EXPECT_TRUE(d.ValueBox()->toPlainText().isEmpty());
  EXPECT_FALSE(d.InsertButton()->isEnabled());

  d.SelectByName("[b]");
  QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
  EXPECT_EQ(d.ChosenText(), QStringLiteral("[b]"));
}

TEST(LabelPicker, RightButtonMakesASequenceOfEveryLabel) {
  TfrmLabel d;
  d.Fill({"[x]", "[y]"}, {"1|2", "a|b|c"}, true, false);
  d.show();
  d.SelectByName("[x]");
  EXPECT_TRUE(d.TagsButton()->isEnabled());
  // The click goes to the viewport because an item view gets its mouse events there. It hits one
  // point, yet selects both labels and switches on the sequence mode, in which the tag helpers are
  // not offered.
  QTest::mouseClick(d.List()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_TRUE(d.ConvertToSequence()->isChecked());
  EXPECT_FALSE(d.TagsButton()->isEnabled());
  EXPECT_EQ(d.List()->selectedItems().size(), 2);
  QTest::mouseClick(d.InsertButton(), Qt::LeftButton);
  EXPECT_EQ(d.ChosenText(), LabelSequenceText({"[x]", "[y]"}, {"1|2", "a|b|c"}));
}

TEST(LabelPicker, TagHelpersGiveTheirAnswersAndKeepTheirSettings) {
  WriteSettingString("main", "hti_htmiwid", "10%");
  WriteSettingString("main", "ico_iconwid", "1");
  TfrmLabel d;
  d.Fill({"[k]"}, {"(a)(b)"}, true, false);
  d.SelectByName("[k]");
  // RunModal stands in for showing the dialog: it fills the fields and returns 1 as the accepted
  // result, so the test does not wait for a user.
  d.RunModal = [](QDialog& dialog) {
    auto* html = qobject_cast<TfrmInsertHTMLimg*>(&dialog);
    EXPECT_NE(html, nullptr);
    html->Edit(2)->setText("20%");
    html->Edit(4)->setText("PN");
    html->InsertButton()->click();
    return 1;
  };
  d.InsertHtmlImage();
  EXPECT_TRUE(d.HtmlImageFlag());
  EXPECT_EQ(d.ChosenText(), QStringLiteral("[k]"));
  EXPECT_EQ(d.HtmlImageTexts(), (QStringList{"(", ")", "20%", "10%", "PN"}));
  EXPECT_EQ(ReadSettingString("main", "hti_htmiflags", ""), QStringLiteral("PN"));

  // Each dialog starts from its own last width: a percentage is no key
  // width, nor a key width of "1" an HTMLIMAGE width.
  {
    // The inner block ends the first dialog's life, so the width of 2 must be stored by then for
    // the next dialog to find it.
    TfrmInsertICONimg icon;
    EXPECT_EQ(icon.Width(), QStringLiteral("1"));
    icon.findChild<QLineEdit*>()->setText("2");
  }
  TfrmInsertICONimg icon;
  EXPECT_EQ(icon.Width(), QStringLiteral("2"));
  TfrmInsertHTMLimg html;
  EXPECT_EQ(html.Edit(2)->text(), QStringLiteral("20%"));
  // The ICON dialog is wide enough for its caption.
  EXPECT_GE(icon.minimumWidth(), icon.fontMetrics().horizontalAdvance(icon.windowTitle()));
  EXPECT_GE(icon.width(), icon.minimumWidth());
}

TEST(LabelPicker, SequenceModeClickSelectsAndCtrlClickToggles) {
  TfrmLabel d;
  d.Fill({"[a]", "[b]", "[c]"}, {"1", "2", "3"}, false, false);
  d.show();
  d.ConvertToSequence()->setChecked(true);
  QListWidget* list = d.List();
  // visualItemRect() answers in viewport coordinates, which is what the clicks below need.
  const auto at = [list](int row) { return list->visualItemRect(list->item(row)).center(); };
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
  EXPECT_EQ(list->selectedItems().size(), 2);
  // A plain click selects that entry alone instead of toggling it.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at(1));
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().first()->text(), QStringLiteral("[b]"));
  // Ctrl+click toggles one off again.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems().first()->text(), QStringLiteral("[a]"));
}
