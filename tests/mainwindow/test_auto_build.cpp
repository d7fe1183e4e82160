#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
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
#include "ui/u_frmReport.h"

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
  // Pastes `colour` over the colour that ends the 1-based line.
  void PasteColour(int line, const QString& colour) {
    const QString text = w->CurrentEditor()->document()->findBlockByNumber(line - 1).text();
    PasteOver(line, text.mid(text.lastIndexOf(u'#')), colour);
  }
  // Lets the automatic build and the cards built ahead of it run out.
  void WaitForCardsAhead() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return !w->AutoBuildPending() && w->CardsLeftAhead() == 0; }, 10000));
  }
  void SetCardsAhead(int cards) { w->SetOption(QStringLiteral("autobuild_ahead"), QString::number(cards)); }
  void Step(const char* action) { w->Action(QString::fromLatin1(action))->trigger(); }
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
// keys typed in one go make one build, of the shown card only when no card
// is to be built ahead: the other cards keep the pictures of the last build
// until they are built again.
TEST_F(AutoBuildTest, AnEditShowsTheShownCardBuiltAloneAfterTheLastKey) {
  SetCardsAhead(0);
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
  // A warning sign in the top right corner says so without the tip.
  const QImage shown = w->CardImage()->pixmap().toImage();
  int sign = 0;
  for (int y = 0; y < shown.height() / 3; ++y)
    for (int x = shown.width() * 2 / 3; x < shown.width(); ++x) sign += shown.pixelColor(x, y) != faded ? 1 : 0;
  EXPECT_GT(sign, 0);
  EXPECT_EQ(StoredCentre(2), QColor(Qt::blue));

  // Mended: built and shown as it is.
  PasteOver(5, QStringLiteral("(2,2,#0000FF"), QStringLiteral("2,2,#00FF00"));
  WaitForAutoBuild();
  EXPECT_TRUE(deck->Built);
  EXPECT_FALSE(w->CardPictureStale());
  EXPECT_TRUE(w->CardImage()->toolTip().isEmpty());
  EXPECT_EQ(PanelCentre(), QColor(Qt::green));
}

// After an edit the cards near the shown one are built while the window is
// idle, the next one first: stepping to one of them shows it at once as the
// script is now, without a build. Past the setting's number of cards, the
// card is built when it is shown: never shown as the older script drew it.
TEST_F(AutoBuildTest, TheCardsNearTheShownOneAreReadyWhenSteppedTo) {
  const struct {
    int ahead;
    const char* card1;  // the new colours of cards 1 and 3
    const char* card3;
    const char* step;
    bool inPreview;  // the step in the preview window, not the card panel
    int card;
    QColor shown;
    bool builtOnStep;
  } kCases[] = {
      {10, "#FF00FF", "#00FFFF", "actMoveNext", false, 3, Qt::cyan, false},
      {10, "#00FF00", "#FFFFFF", "actMovePrior", false, 1, Qt::green, false},
      {1, "#FF00FF", "#000000", "actMoveNext", false, 3, Qt::black, false},
      {1, "#FFFFFF", "#FF00FF", "actMovePrior", false, 1, Qt::white, true},
      {0, "#000000", "#00FF00", "actMoveNext", false, 3, Qt::green, true},
      {0, "#FF00FF", "#0000FF", "actMoveNext", true, 3, Qt::blue, true},
      {10, "#00FFFF", "#FFFF00", "actMovePrior", true, 1, Qt::cyan, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.ahead) + " ahead, " + c.step + (c.inPreview ? " in the preview window" : ""));
    w->CurrentDeck()->Store()->LocateCard(2);
    SetCardsAhead(c.ahead);
    PasteColour(4, QString::fromLatin1(c.card1));
    PasteColour(6, QString::fromLatin1(c.card3));
    WaitForCardsAhead();
    EXPECT_EQ(w->CurrentCard(), 2);
    EXPECT_EQ(PanelCentre(), QColor(Qt::blue));
    // The range fields still name the shown card, whatever was built after it.
    EXPECT_EQ(w->GetRangeStart(), 2);
    EXPECT_EQ(w->GetRangeEnd(), 2);
    EXPECT_EQ(w->CardIsCurrent(3), c.ahead >= 1);
    EXPECT_EQ(w->CardIsCurrent(1), c.ahead >= 2);
    const int before = Builds();
    if (c.inPreview) {
      w->CurrentDeck()->ShowCardPreview(true);
      TfrmReport* preview = w->PreviewWindow(w->CurrentDeck());
      ASSERT_NE(preview, nullptr);
      (c.card == 3 ? preview->NextButton() : preview->PriorButton())->click();
    } else {
      Step(c.step);
    }
    EXPECT_EQ(w->CurrentCard(), c.card);
    EXPECT_EQ(PanelCentre(), c.shown);
    EXPECT_EQ(Builds(), before + (c.builtOnStep ? 1 : 0));
    EXPECT_FALSE(w->CardPictureStale());
    WaitForCardsAhead();
  }
}

// An edit while cards are built ahead ends that work: the card then shown is
// built from the new text, and the work starts again from it.
TEST_F(AutoBuildTest, AnEditDuringTheWorkAheadRestartsItAndNoOldCardIsShown) {
  std::vector<int> ahead;
  QColor shownAfterEdit;
  w->OnCardBuiltAhead = [&](int card) {
    ahead.push_back(card);
    if (ahead.size() > 1) return;
    // Card 3 is built from the cyan text; the user makes it magenta and
    // steps to it at once.
    PasteColour(6, QStringLiteral("#FF00FF"));
    Step("actMoveNext");
    shownAfterEdit = PanelCentre();
  };
  const int before = Builds();
  PasteColour(6, QStringLiteral("#00FFFF"));
  WaitForCardsAhead();
  EXPECT_EQ(shownAfterEdit, QColor(Qt::magenta));
  // Card 3 ahead of card 2, then cards 2 and 1 ahead of card 3.
  EXPECT_EQ(ahead, (std::vector<int>{3, 2, 1}));
  // Card 2 after the first edit, card 3 when stepped to after the second;
  // the automatic build of the second edit found card 3 built.
  EXPECT_EQ(Builds(), before + 2);
  EXPECT_EQ(w->CurrentCard(), 3);
  EXPECT_EQ(PanelCentre(), QColor(Qt::magenta));
  for (int card = 1; card <= 3; ++card) EXPECT_TRUE(w->CardIsCurrent(card)) << card;
  EXPECT_EQ(StoredCentre(1), QColor(Qt::red));
  EXPECT_EQ(StoredCentre(2), QColor(Qt::blue));
  EXPECT_EQ(StoredCentre(3), QColor(Qt::magenta));
}

// A script error ends the work ahead: no card is built from a wrong script,
// and a step shows the next card faded, as the shown one.
TEST_F(AutoBuildTest, AScriptErrorStopsTheWorkAhead) {
  std::vector<int> ahead;
  w->OnCardBuiltAhead = [&](int card) {
    ahead.push_back(card);
    if (ahead.size() == 1) PasteOver(4, QStringLiteral("2,2,#"), QStringLiteral("(2,2,#"));
  };
  PasteColour(6, QStringLiteral("#00FFFF"));
  WaitForCardsAhead();
  EXPECT_EQ(ahead, std::vector<int>{3});
  EXPECT_TRUE(w->CardPictureStale());
  EXPECT_FALSE(w->CurrentDeck()->Built);
  const int before = Builds();
  Step("actMovePrior");
  EXPECT_EQ(w->CurrentCard(), 1);
  EXPECT_EQ(Builds(), before);
  EXPECT_TRUE(w->CardPictureStale());
  EXPECT_NE(PanelCentre(), QColor(Qt::red));
  EXPECT_EQ(StoredCentre(1), QColor(Qt::red));
}

// A card built ahead writes no file: the files written are those of the
// shown card's build; the other cards write theirs when they are shown.
TEST_F(AutoBuildTest, CardsBuiltAheadWriteNoFile) {
  const QString folder = QFileInfo(w->CurrentDeck()->FileName).absolutePath();
  const struct {
    QString line;
    QStringList idle;     // the files there once the window is idle
    QStringList stepped;  // and after a step to card 3
  } kCases[] = {
      {QStringLiteral("SAVE=3,ahead{§}.png"), {}, {"ahead3.png"}},
      {QStringLiteral("SAVE=,ahead{§}.png"), {"ahead2.png"}, {"ahead2.png", "ahead3.png"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line.toStdString());
    for (const QString& file : QDir(folder).entryList({QStringLiteral("ahead*")})) QFile::remove(folder + u'/' + file);
    w->CurrentDeck()->Store()->LocateCard(2);
    // The line after the last.
    PasteOver(7, w->CurrentEditor()->document()->findBlockByNumber(6).text(), c.line);
    WaitForCardsAhead();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("ahead*")}, QDir::Files, QDir::Name), c.idle);
    EXPECT_FALSE(w->CardIsCurrent(3));
    Step("actMoveNext");
    EXPECT_EQ(w->CurrentCard(), 3);
    EXPECT_EQ(PanelCentre(), QColor(Qt::yellow));
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("ahead*")}, QDir::Files, QDir::Name), c.stepped);
  }
}

// A deck never built: the first edit builds the shown card and then the
// cards after it, and the step commands reach them.
TEST_F(AutoBuildTest, TheCardsBuiltAheadOfAFirstBuildCanBeSteppedTo) {
  const QString file = QFileInfo(w->CurrentDeck()->FileName).absolutePath() + QStringLiteral("/fresh.voz");
  WriteBytes(file, kAutoBuildDeck);
  w->OpenDeck(file);
  ASSERT_FALSE(w->CurrentDeck()->Built);
  ASSERT_TRUE(!w->CurrentDeck()->Store() || w->CurrentDeck()->Store()->IsEmpty());
  PasteColour(4, QStringLiteral("#00FFFF"));
  WaitForCardsAhead();
  EXPECT_EQ(w->CurrentCard(), 1);
  EXPECT_EQ(PanelCentre(), QColor(Qt::cyan));
  EXPECT_TRUE(w->Action(QStringLiteral("actMoveNext"))->isEnabled());
  const int before = Builds();
  Step("actMoveNext");
  EXPECT_EQ(w->CurrentCard(), 2);
  EXPECT_EQ(PanelCentre(), QColor(Qt::blue));
  EXPECT_EQ(Builds(), before);
}

}  // namespace
