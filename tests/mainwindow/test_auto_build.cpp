#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"

using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// Three cards, one colour each: card n is the colour of line 3 + n.
const QByteArray kAutoBuildDeck =
    "CARDS=3\r\nCARDSIZE=2,2\r\nDPI=40\r\n"
    "RECTANGLE=1,0,0,2,2,#FF0000\r\n"
    "RECTANGLE=2,0,0,2,2,#0000FF\r\n"
    "RECTANGLE=3,0,0,2,2,#FFFF00\r\n";

class AutoBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    const QString folder = ScratchDir() + QLatin1Char('/') +
                           QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/auto.voz");
    WriteBytes(file, kAutoBuildDeck);
    w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook(
        [](const QString&, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> { return TUiAnswer::No; });
    w->show();
    w->OpenDeck(file);
    w->ValidateAndBuild();
    ASSERT_TRUE(w->CurrentDeck()->Built);
    w->Action(QStringLiteral("actMoveNext"))->trigger();
    ASSERT_EQ(w->CurrentCard(), 2);
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == QStringLiteral("Auto build")) box->setChecked(true);
    ASSERT_TRUE(w->IsAutoBuild());
  }
  // Selects the text on the 1-based line and types `typed` over it.
  void TypeOver(int line, const QString& text, const QString& typed) {
    TScriptEditor* editor = w->CurrentEditor();
    const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
    const int at = block.text().indexOf(text);
    ASSERT_GE(at, 0) << block.text().toStdString();
    editor->Select(block.position() + at, int(text.size()));
    editor->setFocus();
    QTest::keyClicks(editor, typed);
  }
  // Pastes `pasted` over the text on the 1-based line: one change of the
  // document, which the editor's bracket pairing does not see.
  void PasteOver(int line, const QString& text, const QString& pasted) {
    TScriptEditor* editor = w->CurrentEditor();
    const QTextBlock block = editor->document()->findBlockByNumber(line - 1);
    const int at = block.text().indexOf(text);
    ASSERT_GE(at, 0) << block.text().toStdString();
    editor->Select(block.position() + at, int(text.size()));
    editor->textCursor().insertText(pasted);
  }
  // Lets the automatic build's delay pass.
  void WaitForAutoBuild() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->AutoBuildPending(); }, 5000));
    QCoreApplication::processEvents();
  }
  // The colour at the middle of a stored card, and of the card panel's picture.
  QColor StoredCentre(int card) const {
    TDMData* store = w->CurrentDeck()->Store();
    const int current = store->CardNumberOrOne();
    if (!store->LocateCard(card)) return QColor();
    const QImage image = store->CardImage();
    store->LocateCard(current);
    return image.pixelColor(image.width() / 2, image.height() / 2);
  }
  QColor PanelCentre() const {
    const QImage image = w->CardImage()->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
  }
  int Builds() const { return w->IntOption(QStringLiteral("run_global")); }

  std::unique_ptr<TfrmMain> w;
};

// An edit with "Auto build" on shows the edited card in the card panel; the
// keys typed in one go make one build, of the shown card only: the other
// cards keep the pictures of the last build until they are built again.
TEST_F(AutoBuildTest, AnEditShowsTheShownCardBuiltAloneAfterTheLastKey) {
  EXPECT_EQ(PanelCentre(), QColor(Qt::blue));
  const int before = Builds();
  TypeOver(5, QStringLiteral("0000FF"), QStringLiteral("00FF00"));
  EXPECT_TRUE(w->AutoBuildPending());
  WaitForAutoBuild();
  EXPECT_EQ(Builds(), before + 1);
  EXPECT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(w->CurrentCard(), 2);
  EXPECT_EQ(PanelCentre(), QColor(Qt::green));
  EXPECT_EQ(StoredCentre(2), QColor(Qt::green));
  EXPECT_EQ(StoredCentre(1), QColor(Qt::red));
  EXPECT_EQ(StoredCentre(3), QColor(Qt::yellow));
  EXPECT_FALSE(w->CardPictureStale());
  EXPECT_TRUE(w->CurrentEditor()->hasFocus());

  // An edit of a line the shown card does not draw builds it again all the same.
  TypeOver(6, QStringLiteral("FFFF00"), QStringLiteral("00FFFF"));
  WaitForAutoBuild();
  EXPECT_EQ(Builds(), before + 2);
  EXPECT_EQ(PanelCentre(), QColor(Qt::green));
  EXPECT_EQ(StoredCentre(3), QColor(Qt::yellow));

  // Without "Auto build" an edit builds nothing.
  for (QCheckBox* box : w->findChildren<QCheckBox*>())
    if (box->text() == QStringLiteral("Auto build")) box->setChecked(false);
  TypeOver(5, QStringLiteral("00FF00"), QStringLiteral("FF00FF"));
  EXPECT_FALSE(w->AutoBuildPending());
  QTest::qWait(50);
  EXPECT_EQ(Builds(), before + 2);
  EXPECT_FALSE(w->CurrentDeck()->Built);
}

// A script error met by the automatic build is reported, and the card panel
// shows the last build's picture faded, never as the picture of the script
// as it is; mending the script brings the new picture back.
TEST_F(AutoBuildTest, AScriptErrorLeavesTheOldPictureFadedWithTheMessage) {
  PasteOver(5, QStringLiteral("2,2,#"), QStringLiteral("(2,2,#"));
  WaitForAutoBuild();
  TDeck* deck = w->CurrentDeck();
  EXPECT_FALSE(deck->Built);
  EXPECT_TRUE(w->CardPictureStale());
  EXPECT_TRUE(
      w->LogMemo()->Lines().contains(QStringLiteral("5: ( and ) are not balanced: RECTANGLE=2,0,0,(2,2,#0000FF")))
      << w->LogMemo()->Lines().join(u'\n').toStdString();
  EXPECT_FALSE(w->CardImage()->toolTip().isEmpty());
  const QColor faded = PanelCentre();
  EXPECT_TRUE(faded.isValid());
  EXPECT_NE(faded, QColor(Qt::blue));
  EXPECT_NE(faded, QColor(Qt::green));
  EXPECT_EQ(StoredCentre(2), QColor(Qt::blue));

  // Mended: built and shown as it is.
  PasteOver(5, QStringLiteral("(2,2,#0000FF"), QStringLiteral("2,2,#00FF00"));
  WaitForAutoBuild();
  EXPECT_TRUE(deck->Built);
  EXPECT_FALSE(w->CardPictureStale());
  EXPECT_TRUE(w->CardImage()->toolTip().isEmpty());
  EXPECT_EQ(PanelCentre(), QColor(Qt::green));
}

}  // namespace
