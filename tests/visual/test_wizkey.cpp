#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_Const.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_LengthUnits.h"
#include "foundation/u_TLog.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmLabel.h"
#include "visual/u_WizKeyText.h"
#include "visual/u_frmWizKey.h"

namespace {

int Row(const char* name) {
  return IndexOfKeywordName(QString::fromLatin1(name));
}

// Counts the pixels of a card region that are not white.
int Ink(const QImage& card, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += (card.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
  return n;
}

}  // namespace

TEST(WizKeyText, CompletingFillsDefaultsAndQuotes) {
  const int rect = Row("RECTANGLE");
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // Three mandatory groups and nothing typed: their defaults.
      {"", ",0,0,100%,100%,#000000"},
      {"1,,,2", "1,0,0,2,100%,#000000"},
      {"1,0,0,1,1,#FF0000,,5%", "1,0,0,1,1,#FF0000,#000000,5%"},
      {"\"1,3\",<BOX>,#FF0000", "\"1,3\",<BOX>,#FF0000"},
  };
  for (const auto& k : cases)
    EXPECT_EQ(CompleteParameters(rect, QString::fromUtf8(k.in)), QString::fromUtf8(k.out)) << k.in;
}

// A value that calls a function or is a braced expression is one value,
// loaded into one edit and written back without quotes.
TEST(WizKeyText, ACallOrExpressionIsOneValue) {
  const int ellipse = Row("ELLIPSE");
  const QList<TWizGroup> groups = WizardGroups(ellipse);
  const QString line = QStringLiteral("LABELRANGE(kind,a),20%,{MAX(1,2)}%,60%,30%,#3060C0");
  const QStringList values = LoadParameterValues(groups, line);
  EXPECT_EQ(values.mid(0, 3), QStringList({"LABELRANGE(kind,a)", "20%", "{MAX(1,2)}%"}));
  EXPECT_EQ(ComposeParameters(ellipse, groups, values), line);
}

TEST(WizKeyText, ComposingDropsEmptyOptionalEndsAndQuotesBlanks) {
  const int text = Row("TEXT");
  const QList<TWizGroup> groups = WizardGroups(text);
  ASSERT_GE(groups.size(), 5);
  EXPECT_TRUE(groups[2].IsRect());
  EXPECT_EQ(groups[3].Choices, QStringList({"LEFT", "CENTER", "RIGHT"}));
  QStringList values(16);
  values[0] = "1";
  values[1] = "Hello there";
  values[2] = "0";
  values[3] = "0";
  values[4] = "2";
  values[5] = "1";
  EXPECT_EQ(ComposeParameters(text, groups, values), QStringLiteral("1,\"Hello there\",0,0,2,1"));
  values[7] = "TOP";  // an empty edit before a filled one takes its default
  EXPECT_EQ(ComposeParameters(text, groups, values), QStringLiteral("1,\"Hello there\",0,0,2,1,CENTER,TOP"));
}

TEST(WizKeyText, NumbersTypedWithADecimalCommaAreWrittenWithAPoint) {
  plyvane::test::CommaLocaleScope comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
  const int rect = Row("RECTANGLE");
  QStringList values(9);
  values[0] = "1";
  values[1] = "0,5";
  EXPECT_EQ(ComposeParameters(rect, WizardGroups(rect), values), QStringLiteral("1,0.5,0,100%,100%,#000000"));
}

// A frame reference fills the first edit of its group; the line keeps it
// alone instead of gaining three default values.
TEST(WizKeyText, AFrameReferenceKeepsItsLine) {
  const int rect = Row("RECTANGLE");
  const QList<TWizGroup> groups = WizardGroups(rect);
  const QString params = QStringLiteral("1,<BOX>,#FF0000");
  const QStringList values = LoadParameterValues(groups, params);
  EXPECT_EQ(values.mid(0, 6), QStringList({"1", "<BOX>", "", "", "", "#FF0000"}));
  EXPECT_EQ(ComposeParameters(rect, groups, values), params);
}

// The pickers work in percent as soon as one value of the group is a percentage.
TEST(WizKeyText, PickerValuesTurnIntoPercentagesTogether) {
  const TPickValues p = ReadPickValues({"10%", "2", "", "x"}, {kUnitCm}, 6, 9);
  EXPECT_TRUE(p.Percent);
  EXPECT_DOUBLE_EQ(p.Values[0], 10);
  EXPECT_NEAR(p.Values[1], 22.2222, 1e-4);
  EXPECT_EQ(p.Values[2], kNotGiven);
  EXPECT_EQ(p.Values[3], kNotGiven);
  EXPECT_EQ(PickedValueText(22.225, 2, true), QStringLiteral("22.22%"));
  const TPickValues plain = ReadPickValues({"1", "2.5"}, {kUnitCm}, 6, 9);
  EXPECT_FALSE(plain.Percent);
  EXPECT_DOUBLE_EQ(plain.Values[1], 2.5);
  EXPECT_EQ(PickedValueText(2.5, 0, false), QStringLiteral("2"));
  // Centimetres on a 6 x 9 cm card.
  EXPECT_EQ(SwitchPercent({"50%", "1", "abc", "100%"}, {kUnitCm}, 6, 9), QStringList({"3", "11.11%", "abc", "9"}));
  // Pixels at 100 DPI on a card of 2 x 1 inches (200 x 100 pixels).
  const TLengthUnit px{kUnitPx, 100};
  EXPECT_EQ(SwitchPercent({"50%", "20", "25%", "100%"}, px, 5.08, 2.54), QStringList({"100", "20%", "50", "100"}));
  EXPECT_NEAR(ReadPickValues({"10%", "50"}, px, 5.08, 2.54).Values[1], 50, 1e-9);
}

// Every directive that does not start with a range, against its parameter
// table: the values its syntax names (one per description item) each get an
// edit of their own, in line order, and a line of distinct values loads
// every value into its own edit and composes back unchanged.
TEST(WizKeyText, EveryValueOfADirectiveGoesIntoItsOwnEdit) {
  constexpr int kRange = 297;
  int checked = 0;
  for (int row = 1; row <= KEYWORD_COUNT; ++row) {
    const TKeyword& k = KeywordRow(row);
    if (k.Params[0] == 0 || k.Params[0] == kRange) continue;
    const QString name = QLatin1String(k.Name);
    SCOPED_TRACE(name.toStdString());
    QStringList named;
    for (int slot = 0; slot < KEYWORD_SLOT_COUNT && k.Params[slot] != 0; ++slot)
      for (const QString& item : VocabText(ParaDefaultRow(k.Params[slot]).Description).split(QLatin1Char(',')))
        named << item.trimmed();
    QStringList problems;
    const QList<TWizGroup> groups = WizardGroups(row, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(' ').toStdString();
    int edits = 0;
    for (const TWizGroup& g : groups) edits += int(g.Captions.size());
    ASSERT_EQ(edits, named.size()) << KeywordSyntax(row).toStdString();
    QStringList values;
    for (int i = 0; i < named.size(); ++i) values << QStringLiteral("v%1").arg(i + 1);
    const QString line = values.join(QLatin1Char(','));
    EXPECT_EQ(LoadParameterValues(groups, line), values);
    EXPECT_EQ(ComposeParameters(row, groups, values), line);
    ++checked;
  }
  EXPECT_GT(checked, 90);
}

TEST(WizKeyText, FuzzEntryTakesBrokenText) {
  for (const char* s :
       {"", ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", "\"unclosed,<A>,1", "<,>,<<>>,%,%%,1e400%", "1,<F>"})
    EXPECT_EQ(FuzzWizardParameters(reinterpret_cast<const uint8_t*>(s), strlen(s)), 0) << s;
}

class WizardWindow : public ::testing::Test {
 protected:
  void Open(const char* keyword, const QStringList& script, const QString& params = QString()) {
    wizard.SetKeywordIndex(Row(keyword));
    wizard.SetParameterText(params);
    wizard.SetPreviewScript(script, plyvane::test::ScratchDir(), -1);
    wizard.BuildParameterPanels();
    wizard.RefreshPreview();
    wizard.show();
  }
  void Type(int edit, const QString& text) {
    QLineEdit* e = wizard.ValueEdits().value(edit);
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClicks(e, text);
  }
  TfrmWizKey wizard;
};

TEST_F(WizardWindow, BuildsARectangleThatDrawsWhereTheFormSays) {
  // 40 x 30 pixels: 0.01 cm is one pixel.
  Open("RECTANGLE", {"CARDS=1", "CARDSIZE=0.4,0.3", "DPI=254"});
  Type(0, "1");
  Type(1, "0.1");
  Type(2, "0.05");
  Type(3, "0.2");
  Type(4, "0.1");
  Type(5, "#FF0000");
  EXPECT_EQ(wizard.ComposedLine(), QStringLiteral("RECTANGLE=1,0.1,0.05,0.2,0.1,#FF0000"));
  wizard.RefreshPreview();
  ASSERT_TRUE(wizard.Preview().LineValid()) << wizard.Preview().Messages().join(" | ").toStdString();
  const QImage card = wizard.Preview().Card();
  EXPECT_EQ(card.size(), QSize(40, 30));
  EXPECT_EQ(card.pixel(20, 10) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(card.pixel(5, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(card.pixel(20, 20) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(wizard.Preview().RenderedScript().last(), wizard.ComposedLine());
}

// In a pixel deck the wizard previews at the deck's DPI and "Switch %"
// writes pixels into the rectangle's edits, and percentages back.
TEST_F(WizardWindow, APixelDeckSwitchesBetweenPixelsAndPercentages) {
  Open("RECTANGLE", {"CARDS=1", "UNIT=PX", "DPI=100", "CARDSIZE=200,100"}, QStringLiteral("1,50%,10%,25%,50%,#FF0000"));
  QPushButton* switcher = nullptr;
  for (QPushButton* b : wizard.findChildren<QPushButton*>())
    if (b->text() == QLatin1String("Switch %")) switcher = b;
  ASSERT_NE(switcher, nullptr);
  switcher->click();
  EXPECT_EQ(wizard.Preview().Unit().Code, kUnitPx);
  EXPECT_EQ(wizard.ComposedLine(), QStringLiteral("RECTANGLE=1,100,10,50,50,#FF0000"));
  wizard.RefreshPreview();
  ASSERT_TRUE(wizard.Preview().LineValid()) << wizard.Preview().Messages().join(" | ").toStdString();
  const QImage card = wizard.Preview().Card();
  EXPECT_EQ(card.size(), QSize(200, 100));
  EXPECT_EQ(card.pixel(125, 35) & 0xFFFFFF, 0xFF0000u);  // 100 to 150 across, 10 to 60 down
  for (const QPoint outside : {QPoint(90, 35), QPoint(160, 35), QPoint(125, 5), QPoint(125, 70)})
    EXPECT_EQ(card.pixel(outside) & 0xFFFFFF, 0xFFFFFFu) << outside.x() << "," << outside.y();
  switcher->click();
  EXPECT_EQ(wizard.ComposedLine(), QStringLiteral("RECTANGLE=1,50%,10%,25%,50%,#FF0000"));
}

TEST_F(WizardWindow, BuildsATextLineFromItsFormAndChoices) {
  // 200 x 100 pixels.
  Open("TEXT", {"CARDS=1", "CARDSIZE=2,1", "DPI=254"});
  Type(0, "1");
  Type(1, "Hello there");
  Type(2, "0");
  Type(3, "0");
  Type(4, "2");
  Type(5, "0.5");
  // The horizontal alignment's choice writes its word into the edit.
  QRadioButton* left = nullptr;
  for (QRadioButton* r : wizard.findChildren<QRadioButton*>())
    if (r->text() == QLatin1String("LEFT") && !left) left = r;
  ASSERT_NE(left, nullptr);
  left->click();
  EXPECT_EQ(wizard.ValueEdits()[6]->text(), QStringLiteral("LEFT"));
  EXPECT_EQ(wizard.ComposedLine(), QStringLiteral("TEXT=1,\"Hello there\",0,0,2,0.5,LEFT"));
  wizard.RefreshPreview();
  const QImage card = wizard.Preview().Card();
  ASSERT_TRUE(wizard.Preview().LineValid()) << wizard.Preview().Messages().join(" | ").toStdString();
  // Ink in the text's box (the top half), starting at its left edge, and
  // none in the bottom half (inside the card's outline).
  EXPECT_GT(Ink(card, QRect(2, 2, 10, 46)), 5);
  EXPECT_GT(Ink(card, QRect(2, 2, 196, 46)), 50);
  EXPECT_EQ(Ink(card, QRect(150, 2, 47, 46)), 0);
  EXPECT_EQ(Ink(card, QRect(2, 52, 196, 45)), 0);
}

TEST_F(WizardWindow, ARenderLineShowsEachValueInItsEdit) {
  Open("RENDER", {"CARDS=8"}, QStringLiteral("4,6,last three"));
  QStringList shown;
  for (QLineEdit* e : wizard.ValueEdits()) shown << e->text();
  EXPECT_EQ(shown, QStringList({"4", "6", "last three", ""}));
  wizard.actConfirmExecute();
  EXPECT_EQ(wizard.ComposedText(), QStringLiteral("4,6,\"last three\""));
}

// Each edit is as wide as its content; a text takes the row's width.
TEST_F(WizardWindow, EditsAreSizedToTheirContent) {
  Open("TEXT", {"CARDS=1", "CARDSIZE=2,1", "DPI=254"}, QStringLiteral("1,\"Hello, world\",0,0,2,0.5"));
  wizard.resize(1180, 580);
  QApplication::processEvents();
  QLineEdit* text = wizard.ValueEdits()[1];
  ASSERT_EQ(text->text(), QStringLiteral("Hello, world"));
  EXPECT_GT(text->width(), text->fontMetrics().horizontalAdvance(text->text()) + 8);
  // The text edit stretches over the row: wider than its numbers' edits.
  EXPECT_GT(text->width(), 2 * wizard.ValueEdits()[2]->width());
  // A long number widens its edit instead of scrolling it.
  QLineEdit* x = wizard.ValueEdits()[2];
  x->setText(QStringLiteral("12345678901234567890"));
  EXPECT_GT(x->width(), x->fontMetrics().horizontalAdvance(x->text()));
}

TEST_F(WizardWindow, ARenderNameIsShownWhole) {
  Open("RENDER", {"CARDS=8"}, QStringLiteral("4,6,last three"));
  QApplication::processEvents();
  QLineEdit* name = wizard.ValueEdits()[2];
  EXPECT_GT(name->width(), name->fontMetrics().horizontalAdvance(name->text()) + 4);
}

// A directive that reads no labels is previewed at once, even while the
// script around it gives no card yet (its linked file not reached, no
// CARDS line).
TEST(WizardPreview, ALineWithoutLabelsIsPreviewedAtOnce) {
  const QStringList scripts[] = {
      {"LINK=not_there.csv", "CARDSIZE=0.4,0.3", "DPI=254"},
      {"CARDSIZE=0.4,0.3", "DPI=254"},
  };
  for (const QStringList& script : scripts) {
    SCOPED_TRACE(script.join(" | ").toStdString());
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(Row("RECTANGLE"));
    wizard.SetParameterText(QStringLiteral("1,0.1,0.05,0.2,0.1,#FF0000"));
    wizard.SetPreviewScript(script, plyvane::test::ScratchDir(), -1);
    wizard.BuildParameterPanels();
    // The window shows before its preview is drawn, after a short pause.
    EXPECT_TRUE(wizard.Preview().Card().isNull());
    QTest::qWait(600);
    const QImage card = wizard.Preview().Card();
    ASSERT_FALSE(card.isNull());
    EXPECT_EQ(card.size(), QSize(40, 30));
    EXPECT_EQ(card.pixel(20, 10) & 0xFFFFFF, 0xFF0000u);
  }
  // A line that reads a label waits for the script that defines it.
  TfrmWizKey labels;
  labels.SetKeywordIndex(Row("TEXT"));
  labels.SetParameterText(QStringLiteral("1,[NAME],0,0,0.4,0.3"));
  labels.SetPreviewScript({"LINK=not_there.csv", "CARDSIZE=0.4,0.3", "DPI=254"}, plyvane::test::ScratchDir(), -1);
  labels.BuildParameterPanels();
  labels.RefreshPreview();
  EXPECT_TRUE(labels.Preview().Card().isNull());
}

// The preview's card loop lets the wizard's events run: a change that comes
// in meanwhile abandons it (its card, drawn from the older line, is not
// shown) and the newer line is drawn once it has returned, never inside it.
TEST_F(WizardWindow, AChangeDuringThePreviewAbandonsItForTheNewerLine) {
  Open("RECTANGLE", {"CARDS=1", "CARDSIZE=0.4,0.3", "DPI=254"}, QStringLiteral("1,0,0,1,1,#FF0000"));
  ASSERT_EQ(wizard.Preview().Card().pixel(20, 15) & 0xFFFFFF, 0xFF0000u);
  bool ranInside = false;
  QTimer::singleShot(0, &wizard, [&] {
    ranInside = wizard.Preview().Running();
    Type(5, "#0000FF");
  });
  wizard.RefreshPreview();
  EXPECT_TRUE(ranInside);
  EXPECT_TRUE(wizard.Preview().Card().isNull());
  QTest::qWait(600);
  ASSERT_FALSE(wizard.Preview().Card().isNull());
  EXPECT_EQ(wizard.Preview().Card().pixel(20, 15) & 0xFFFFFF, 0x0000FFu);
}

TEST_F(WizardWindow, AnInvalidValueShowsWhyThereIsNoPreview) {
  Open("RECTANGLE", {"CARDS=1", "CARDSIZE=0.4,0.3", "DPI=254"}, QStringLiteral("1,0,0,1,1,#FF0000"));
  EXPECT_TRUE(wizard.Preview().LineValid());
  Type(1, "x");
  wizard.RefreshPreview();
  EXPECT_FALSE(wizard.Preview().LineValid());
  EXPECT_EQ(wizard.Preview().Messages(), QStringList({"4: Invalid expression <x>"}));
}

TEST_F(WizardWindow, EditorLineIsWrittenLiveAndCancelPutsItBack) {
  const QString original = QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1,#00FF00 ") + DMBase().InlineCommentMarker() +
                           QStringLiteral("note\nFONT=Arial");
  QPlainTextEdit editor;
  editor.setPlainText(original);
  wizard.SetKeywordIndex(Row("RECTANGLE"));
  wizard.SetEditor(&editor);
  wizard.SetEditorLine(1);
  wizard.SetEditorMode(true);
  wizard.SetParameterText(QStringLiteral("1,0,0,1,1,#00FF00"));
  wizard.SetInlineComment(QStringLiteral("note"));
  wizard.SetTrailingBlanks(1);
  wizard.BuildParameterPanels();
  Type(5, "#0000FF");
  EXPECT_EQ(editor.toPlainText(), QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1,#0000FF\nFONT=Arial"));
  wizard.actCancelExecute();
  EXPECT_EQ(editor.toPlainText(), original);
  EXPECT_EQ(wizard.ComposedText(), QStringLiteral("1,0,0,1,1,#0000FF"));
}

// Esc and the title bar's close cancel as "Cancel" does: the line the live
// writing changed gets its parameters and inline comment back.
TEST(WizardCancel, EscAndCloseRestoreTheLineAsCancelDoes) {
  const QString original = QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1,#00FF00 ") + DMBase().InlineCommentMarker() +
                           QStringLiteral("note\nFONT=Arial");
  for (const char* how : {"Cancel", "Esc", "close"}) {
    SCOPED_TRACE(how);
    QPlainTextEdit editor;
    editor.setPlainText(original);
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(Row("RECTANGLE"));
    wizard.SetEditor(&editor);
    wizard.SetEditorLine(1);
    wizard.SetEditorMode(true);
    wizard.SetParameterText(QStringLiteral("1,0,0,1,1,#00FF00"));
    wizard.SetInlineComment(QStringLiteral("note"));
    wizard.SetTrailingBlanks(1);
    wizard.BuildParameterPanels();
    wizard.show();
    QLineEdit* colour = wizard.ValueEdits().value(5);
    ASSERT_NE(colour, nullptr);
    colour->clear();
    QTest::keyClicks(colour, QStringLiteral("#0000FF"));
    ASSERT_EQ(editor.toPlainText(), QStringLiteral("CARDS=1\nRECTANGLE=1,0,0,1,1,#0000FF\nFONT=Arial"));
    if (QByteArray(how) == "Cancel") {
      for (QPushButton* b : wizard.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Cancel")) b->click();
    } else if (QByteArray(how) == "Esc") {
      QTest::keyClick(colour, Qt::Key_Escape);
    } else {
      wizard.close();
    }
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(wizard.result(), QDialog::Rejected);
    EXPECT_EQ(editor.toPlainText(), original);
  }
}

// Esc after typing puts the line back as it was, and the deck is again what
// it was before the wizard opened: validated and built (its state follows
// its text as the main window tells it of every change; nobody sets it).
TEST(WizardCancel, EscLeavesTheDeckValidAsItWas) {
  const QString script = QStringLiteral("CARDS=1\nCARDSIZE=1,1\nRECTANGLE=1,0,0,1,1,#00FF00\nFONT=Arial,8,,#000000");
  TScriptEditor editor;
  editor.SetText(script);
  TLog log;
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  deck->SetFileName(plyvane::test::ScratchDir() + QStringLiteral("/esc.voz"));
  deck->SetEditor(&editor);
  QObject::connect(&editor, &QPlainTextEdit::textChanged, [&deck] { deck->ScriptEdited(); });
  engine.ValidateDeck(*deck, editor.Text());
  engine.BuildDeck(*deck);
  ASSERT_TRUE(deck->Validated);
  ASSERT_TRUE(deck->Built);
  for (const char* how : {"Esc", "Cancel"}) {
    SCOPED_TRACE(how);
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(Row("RECTANGLE"));
    wizard.SetEditor(&editor);
    wizard.SetEditorLine(2);
    wizard.SetEditorMode(true);
    wizard.SetDeck(deck.get());
    wizard.SetParameterText(QStringLiteral("1,0,0,1,1,#00FF00"));
    wizard.BuildParameterPanels();
    wizard.show();
    QLineEdit* colour = wizard.ValueEdits().value(5);
    ASSERT_NE(colour, nullptr);
    QTest::keyClicks(colour, QStringLiteral("AB"));
    EXPECT_FALSE(deck->Validated);
    EXPECT_FALSE(deck->Built);
    if (QByteArray(how) == "Esc")
      QTest::keyClick(colour, Qt::Key_Escape);
    else
      wizard.actCancelExecute();
    EXPECT_EQ(editor.Text(), script);
    EXPECT_TRUE(deck->Validated);
    EXPECT_TRUE(deck->Built);
  }
  // A change that stays ends it; undone back to the validated text it is back.
  editor.textCursor().insertText(QStringLiteral("x"));
  EXPECT_FALSE(deck->Validated);
  editor.undo();
  EXPECT_TRUE(deck->Validated);
  // Something else that ends it (a linked file changed) is not undone by the text.
  editor.textCursor().insertText(QStringLiteral("x"));
  deck->SetValidBuilt(false, false);
  editor.undo();
  EXPECT_FALSE(deck->Validated);
}

// The preview, and the rectangle picker's "Show card" that shows its card,
// answer the script's input lines as the deck's answers file does, not with
// the lines' defaults.
TEST(WizardPreview, InputLinesTakeTheDecksStoredAnswers) {
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/answers");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  ASSERT_TRUE(WriteIniString(folder + QStringLiteral("/deck.ini"), QStringLiteral("Parameters"),
                             QStringLiteral("colour"), QStringLiteral("#0000FF")));
  std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  TfrmWizKey wizard;
  wizard.SetKeywordIndex(Row("RECTANGLE"));
  wizard.SetDeck(deck.get());
  wizard.SetParameterText(QStringLiteral("1,0,0,0.4,0.3,[colour]"));
  wizard.SetPreviewScript({"CARDS=1", "CARDSIZE=0.4,0.3", "DPI=254", "INPUTTEXT=colour,Colour,#FF0000"}, folder, -1);
  wizard.BuildParameterPanels();
  wizard.RefreshPreview();
  const QImage card = wizard.Preview().Card();
  ASSERT_FALSE(card.isNull()) << wizard.Preview().Messages().join(" | ").toStdString();
  EXPECT_EQ(card.pixel(20, 15) & 0xFFFFFF, 0x0000FFu);
}

// "Browse" names a picture relative to the script's folder when it lies
// there; a deck not saved yet has none, so the picture is named whole, and
// saving the deck into the picture's folder names it relative in the script.
TEST(WizardBrowse, APicturePickedBeforeTheDeckIsSavedIsNamedRelativeOnceSavedBesideIt) {
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/browse");
  QDir(folder).removeRecursively();
  QDir().mkpath(folder + QStringLiteral("/art"));
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + QStringLiteral("/art/pic.png")));
  // Picks the file in the file dialog the button opens.
  const auto browse = [](TfrmWizKey& wizard, const QString& file) {
    QPushButton* button = nullptr;
    for (QPushButton* b : wizard.findChildren<QPushButton*>())
      if (b->text() == QLatin1String("Browse")) button = b;
    ASSERT_NE(button, nullptr);
    QTimer::singleShot(0, [file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept();
    });
    button->click();
  };
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "not saved");
    TScriptEditor editor;
    editor.SetText(QStringLiteral("CARDS=1\nIMAGE=1,,0,0,1,1"));
    std::unique_ptr<TDeck> deck = TDeck::CreateNew(std::make_unique<TDMData>(0, QString(), TDMDataSettings{}));
    deck->SetEditor(&editor);
    if (saved) deck->SetFileName(folder + QStringLiteral("/deck.voz"));
    TfrmWizKey wizard;
    wizard.SetKeywordIndex(Row("IMAGE"));
    wizard.SetEditor(&editor);
    wizard.SetEditorLine(1);
    wizard.SetEditorMode(true);
    wizard.SetDeck(deck.get());
    wizard.SetParameterText(QStringLiteral("1,,0,0,1,1"));
    wizard.BuildParameterPanels();
    browse(wizard, folder + QStringLiteral("/art/pic.png"));
    const QString named = saved ? QStringLiteral("art/pic.png") : folder + QStringLiteral("/art/pic.png");
    EXPECT_EQ(wizard.ValueEdits()[1]->text(), u'"' + named + u'"');
    wizard.actConfirmExecute();
    EXPECT_EQ(editor.Text(), QStringLiteral("CARDS=1\nIMAGE=1,") + named + QStringLiteral(",0,0,1,1"));
    deck->SetFileName(folder + QStringLiteral("/deck.voz"));
    EXPECT_EQ(editor.Text(), QStringLiteral("CARDS=1\nIMAGE=1,art/pic.png,0,0,1,1"));
  }
}

TEST_F(WizardWindow, CtrlWheelStepsAWholeNumberAndKeepsThePercentSign) {
  Open("RECTANGLE", {"CARDS=1"}, QStringLiteral("1,0,0,25%,1,#FF0000"));
  QLineEdit* width = wizard.ValueEdits()[3];
  width->setFocus();
  QApplication::setActiveWindow(&wizard);
  auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
    QWheelEvent e(QPointF(5, 5), width->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(width, &e);
  };
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(width->text(), QStringLiteral("26%"));
  wheel(-120, Qt::ControlModifier);
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(width->text(), QStringLiteral("24%"));
  wheel(120, Qt::NoModifier);  // without Ctrl the rows scroll
  EXPECT_EQ(width->text(), QStringLiteral("24%"));
  EXPECT_EQ(wizard.ComposedText(), QStringLiteral("1,0,0,24%,1,#FF0000"));
}

// A double click on a value inserts a label (the chooser opens once the
// double-click time has passed); a triple click selects the value, as in
// any line edit, and what is typed next replaces it.
TEST_F(WizardWindow, ATripleClickSelectsTheValueAndADoubleClickInsertsALabel) {
  Open("RECTANGLE", {"CARDS=1", "[kind]=big"}, QStringLiteral("1,0,0,25%,1,#FF0000"));
  QLineEdit* width = wizard.ValueEdits()[3];
  QApplication::setActiveWindow(&wizard);
  QStringList choosers;
  // Closes every chooser that opens, noting its caption.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &wizard) {
      choosers.append(modal->windowTitle());
      modal->close();
    }
  });
  closer.start(20);
  const QPoint at(5, width->height() / 2);
  const auto waitPastDoubleClick = [] { QTest::qWait(QApplication::doubleClickInterval() + 200); };

  QTest::mouseDClick(width, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseClick(width, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(width->selectedText(), QStringLiteral("25%"));
  QTest::keyClicks(width, "40%");
  waitPastDoubleClick();
  EXPECT_TRUE(choosers.isEmpty()) << choosers.join(", ").toStdString();
  EXPECT_EQ(width->text(), QStringLiteral("40%"));
  EXPECT_EQ(wizard.ComposedText(), QStringLiteral("1,0,0,40%,1,#FF0000"));

  // Typing straight after a double click is typing too.
  QTest::mouseDClick(width, Qt::LeftButton, Qt::NoModifier, at);
  QTest::keyClicks(width, "5");
  waitPastDoubleClick();
  EXPECT_TRUE(choosers.isEmpty()) << choosers.join(", ").toStdString();

  QTest::mouseDClick(width, Qt::LeftButton, Qt::NoModifier, at);
  waitPastDoubleClick();
  EXPECT_EQ(choosers, QStringList{"Insert label"});
}

// The label chooser lists the labels as the script spells them, and the one
// chosen goes into the value as written there.
TEST_F(WizardWindow, TheLabelChooserSpellsTheLabelsAsTheScriptDoes) {
  Open("RECTANGLE", {"CARDS=1", "[Kind]=big", "  [Size of card]=2"}, QStringLiteral("1,0,0,25%,1,#FF0000"));
  QLineEdit* width = wizard.ValueEdits()[3];
  QApplication::setActiveWindow(&wizard);
  QStringList listed;
  QTimer picker;
  QObject::connect(&picker, &QTimer::timeout, [&] {
    auto* chooser = qobject_cast<TfrmLabel*>(QApplication::activeModalWidget());
    if (!chooser) return;
    for (int i = 0; i < chooser->List()->count(); ++i) listed.append(chooser->List()->item(i)->text());
    chooser->List()->setCurrentRow(int(listed.indexOf(QStringLiteral("[Size of card]"))));
    chooser->Insert();
  });
  picker.start(20);
  QTest::mouseDClick(width, Qt::LeftButton, Qt::NoModifier, QPoint(5, width->height() / 2));
  QTest::qWait(QApplication::doubleClickInterval() + 300);
  EXPECT_TRUE(listed.contains(QStringLiteral("[Kind]"))) << listed.join(u' ').toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("[Size of card]"))) << listed.join(u' ').toStdString();
  EXPECT_EQ(width->text(), QStringLiteral("[Size of card]"));
}

// A RENDER line draws nothing itself: the preview shows the first card of
// its range, and a card past the deck's last one is said at once.
TEST_F(WizardWindow, ARenderLinePreviewsItsFirstCardAndWarnsPastTheLastCard) {
  struct Case {
    const char* params;
    QRgb colour;  // of the card shown
    const char* warning;
  } cases[] = {
      {"4,6,last three", 0x0000FFu, nullptr},
      {"1,2", 0xFF0000u, nullptr},
      {"6,12,too far", 0x0000FFu, "Card 12 is past the last card of the deck (8)."},
      {"9,12", 0u, "Cards 9 and 12 are past the last card of the deck (8)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    TfrmWizKey render;
    render.SetKeywordIndex(Row("RENDER"));
    render.SetParameterText(QString::fromUtf8(c.params));
    render.SetPreviewScript({"CARDS=8", "CARDSIZE=0.4,0.3", "DPI=254", "RECTANGLE=1-3,0,0,0.4,0.3,#FF0000",
                             "RECTANGLE=4-8,0,0,0.4,0.3,#0000FF"},
                            plyvane::test::ScratchDir(), -1);
    render.BuildParameterPanels();
    render.RefreshPreview();
    const QImage card = render.Preview().Card();
    if (c.colour == 0u) {
      EXPECT_TRUE(card.isNull());
    } else {
      ASSERT_FALSE(card.isNull());
      EXPECT_EQ(card.pixel(20, 15) & 0xFFFFFF, c.colour);
    }
    const QStringList said = render.Preview().Messages();
    if (c.warning)
      EXPECT_TRUE(said.contains(QString::fromUtf8(c.warning))) << said.join(" | ").toStdString();
    else
      EXPECT_TRUE(said.filter(QStringLiteral("past the last card")).isEmpty()) << said.join(" | ").toStdString();
  }
}
