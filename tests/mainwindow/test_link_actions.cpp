#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "TinyHttpServer.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_IniFile.h"
#include "mainwindow/u_MainActions.h"
#include "mainwindow/u_MainLinkActions.h"
#include "mainwindow/u_frmMain.h"
#include "playtest/u_frmModSGG.h"
#include "playtest/u_frmModTTS.h"
#include "playtest/u_frmSimulator.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_frmDirect.h"
#include "ui/u_frmHelp.h"

using plyvane::test::ScratchDir;

namespace {

void WriteText(const QString& file, const QByteArray& text) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

class LinkActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(SettingsFileName());
    folder = ScratchDir() + QStringLiteral("/links_") +
             QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
  }

  std::unique_ptr<TfrmMain> MakeWindow() {
    auto w = std::make_unique<TfrmMain>();
    w->Host().SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      asked.append(text);
      if (answers.isEmpty()) return TUiAnswer::No;
      return answers.takeFirst();
    });
    w->show();
    return w;
  }

  // Drops the files on the window as the desktop does.
  static void Drop(TfrmMain& w, const QStringList& files) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls.append(QUrl::fromLocalFile(f));
    mime.setUrls(urls);
    // The drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
  }

  QString folder;
  QStringList asked;
  QList<TUiAnswer> answers;
};

}  // namespace

TEST(LinkActionTexts, LinkedDataMenu) {
  const QStringList lines = {
      "LINK=cards.csv,name,cost",      "; LINK=commented.csv", "LINKSEP=;",
      "link = book.xlsx!Sheet1, a, b", "LINK=[label].csv",     "LINK={x}.csv",
      "LINK=cards.csv,again",          "LINK=1AbCdEf",         "TEXT=1,hello",
  };
  const QList<TLinkMenuItem> items =
      LinkMenuItems(lines, [](const QString& line) { return line.trimmed().startsWith(QLatin1Char(';')); });
  ASSERT_EQ(items.size(), 3);
  EXPECT_EQ(items[0].Target, "cards.csv");
  EXPECT_EQ(items[0].Type, TLinkMenuItem::TextFile);
  EXPECT_EQ(items[0].Hint, "\",\",name,cost");
  EXPECT_EQ(items[1].Target, "book.xlsx");
  EXPECT_EQ(items[1].Type, TLinkMenuItem::Workbook);
  EXPECT_EQ(items[1].Hint, ";,a,b");
  EXPECT_EQ(items[2].Target, "1AbCdEf");
  EXPECT_EQ(items[2].Type, TLinkMenuItem::OnlineSheet);
}

TEST(LinkActionTexts, ClipboardFormatsMailBatchAndVersions) {
  const QString script = QStringLiteral("TEXT=1,\"<b>\"\nRECTANGLE=1,0,0,1,1");
  const TColor blue(0xFF0000);
  EXPECT_EQ(CopyTextAs(TCopyFormat::Bgg, script, blue),
            "[c][COLOR=#0000FF]TEXT=1,\"&lt;b&gt;\"\nRECTANGLE=1,0,0,1,1[/COLOR][/c]");
  EXPECT_EQ(CopyTextAs(TCopyFormat::Reddit, script, blue), "    TEXT=1,\"<b>\"\r\n    RECTANGLE=1,0,0,1,1\r\n");
  EXPECT_EQ(CopyTextAs(TCopyFormat::Bgdf, script, blue),
            "[color=blue][size=12pt][font=courier]TEXT=1,\"<b>\"\r\nRECTANGLE=1,0,0,1,1[/font][/size][/color]\r\n");
  EXPECT_EQ(CopyTextAs(TCopyFormat::Discord, QStringLiteral("A=1"), blue), "```A=1```\r\n");
  EXPECT_EQ(CopyTextAs(TCopyFormat::Reddit, QString(), blue), "");

  const QString mail = SupportMailUrl(QStringLiteral("help@x.org"), {"A=1 & 50%", "B"}, {});
  EXPECT_TRUE(mail.startsWith(QStringLiteral("mailto:help@x.org?subject=Question%20about%20Plyvane&body=Hi%20Ruzo")));
  EXPECT_TRUE(mail.contains(
      QStringLiteral("%0D%0A%0D%0A%0D%0A%0D%0A====================%0D%0AA%3D1%20%26%2050%25%0D%0AB%0D%0A")));
  EXPECT_FALSE(SupportMailUrl(QStringLiteral("a@b"), {"x"}, {"y"}).endsWith(QStringLiteral("x%0D%0A")));

  EXPECT_EQ(BatchFileLine(QStringLiteral("/usr/bin/plyvane"), QStringLiteral("/d/my deck.voz")),
            "\"/usr/bin/plyvane\" \"/d/my deck.voz\" /CREATEPDF /NOPDFDIAG");
  EXPECT_EQ(BatchShellScript(QStringLiteral("/usr/bin/plyvane"), QStringLiteral("/d/Bob's $deck.voz")),
            "#!/bin/sh\n# Builds the deck's PDF without a window.\n"
            "exec '/usr/bin/plyvane' '/d/Bob'\\''s $deck.voz' /CREATEPDF /NOPDFDIAG\n");
  EXPECT_FALSE(IsNewerVersion(QStringLiteral("1.28.3"), QStringLiteral("  1.28.3 ")));
  EXPECT_TRUE(IsNewerVersion(QStringLiteral("1.28.3"), QStringLiteral("1.29.0")));
  EXPECT_FALSE(IsNewerVersion(QStringLiteral("1.28.3"), QStringLiteral("1.28.2")));
  EXPECT_EQ(ManualFileName(QStringLiteral("1.28.3")), "plyvane-manual_1_28_3.pdf");

  EXPECT_EQ(DroppedFileLine(QStringLiteral("/d/data.csv")), "LINK=/d/data.csv");
  EXPECT_EQ(DroppedFileLine(QStringLiteral("/d/my data.xlsx")), "LINK=\"/d/my data.xlsx\"");
  EXPECT_EQ(DroppedFileLine(QStringLiteral("/d/pic.PNG")), "IMAGE=,/d/pic.PNG,0,0,100%,100%,0,P");
  EXPECT_EQ(DroppedFileKind(QStringLiteral("/d/a*.png")), TDropKind::Other);
  EXPECT_EQ(DroppedFileKind(QStringLiteral("/d/deck.voz")), TDropKind::Other);
  EXPECT_EQ(DroppedFolderLines(QStringLiteral("/pics")),
            (QStringList{"[img]=DIRFILES(\"/pics/*.*\")", "IMAGE=1-{(img)},[img],0,0,100%,100%"}));
}

// Of three dropped files only the last counts; a CSV becomes a LINK line at
// the caret, and answering No to the layout question leaves it at that.
TEST_F(LinkActionsTest, DroppingACsvLinksIt) {
  const QString csv = folder + QStringLiteral("/data.csv");
  WriteText(csv, "name,cost\nAxe,1\nBow,2\nCup,3\n");
  WriteText(folder + QStringLiteral("/a.png"), "x");
  auto w = MakeWindow();
  w->CurrentEditor()->setPlainText(QString());
  Drop(*w, {folder + QStringLiteral("/a.png"), folder + QStringLiteral("/b.txt"), csv});
  EXPECT_EQ(w->CurrentEditor()->toPlainText(), QStringLiteral("LINK=") + csv);
  EXPECT_EQ(asked, QStringList{"Do you want to create a layout based on this file?"});
  EXPECT_TRUE(w->CurrentDeck()->Modified());

  // Yes to both questions: the automatic layout of the linked fields goes
  // in after the line, and the deck is validated (three linked rows) and
  // built (which saves the script first, so it has a file).
  const QString script = folder + QStringLiteral("/linked.voz");
  WriteText(script, "CARDSIZE=2,3\nDPI=50\n");
  w->OpenDeck(script);
  QTextCursor end = w->CurrentEditor()->textCursor();
  end.movePosition(QTextCursor::End);
  w->CurrentEditor()->setTextCursor(end);
  asked.clear();
  answers = {TUiAnswer::Yes, TUiAnswer::Yes};
  Drop(*w, {csv});
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(asked.value(1), "Do you want to validate and build the deck?");
  const QString text = w->CurrentEditor()->toPlainText();
  // The file beside the script is named relative to it, as a typed path is.
  EXPECT_TRUE(text.contains(QStringLiteral("DPI=50\nLINK=data.csv\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nVISUAL=")) && text.contains(QStringLiteral("TEXT=\"1-{(NAME)}\",[NAME]")) &&
              text.contains(QStringLiteral("[COST]")))
      << text.toStdString();
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 3);
  EXPECT_TRUE(w->CurrentDeck()->Built) << w->LogMemo()->Lines().join('\n').toStdString();
}

// A file dropped on the editor goes in at the caret, as one dropped
// anywhere on the window does, not at the point under the pointer: there it
// split the line it was dropped on.
TEST_F(LinkActionsTest, AFileDroppedOnTheEditorGoesInAtTheCaret) {
  const QString script = folder + QStringLiteral("/drop.voz");
  WriteText(script, "CARDSIZE=2,3\nDPI=50\n");
  WriteText(folder + QStringLiteral("/data.csv"), "name\nAxe\n");
  auto w = MakeWindow();
  w->OpenDeck(script);
  TScriptEditor* editor = w->CurrentEditor();
  QTextCursor end = editor->textCursor();
  end.movePosition(QTextCursor::End);
  editor->setTextCursor(end);
  // The pointer over "DPI=50", between its "D" and its "P".
  QTextCursor under(editor->document()->findBlockByNumber(1));
  under.movePosition(QTextCursor::Right);
  const QPoint at = editor->cursorRect(under).center();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(folder + QStringLiteral("/data.csv"))});
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &move);
  ASSERT_TRUE(move.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(editor->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("CARDSIZE=2,3\nDPI=50\nLINK=data.csv"));
  EXPECT_EQ(asked, QStringList{"Do you want to create a layout based on this file?"});
}

// A dropped file's line is a whole line of its own wherever the caret
// stands: two files dropped one after the other once ran together on one
// line ("LINK=a.csvIMAGE=,...").
TEST_F(LinkActionsTest, ADroppedFileIsALineOfItsOwn) {
  struct TOwnLineCase {
    const char* text;
    int caret, anchor;  // the selection, anchor == caret for none
    const char* expected;
  };
  const TOwnLineCase cases[] = {
      {"", 0, 0, "NEW"},
      {"A=1", 3, 3, "A=1\nNEW"},
      {"A=1\nB=2", 1, 1, "A=1\nNEW\nB=2"},
      {"A=1\nB=2", 4, 4, "A=1\nNEW\nB=2"},
      {"A=1\n\nB=2", 4, 4, "A=1\nNEW\nB=2"},
      {"A=1;x;B=2", 3, 6, "A=1\nNEW\nB=2"},
  };
  for (const TOwnLineCase& c : cases) {
    QPlainTextEdit edit(QString::fromUtf8(c.text));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(c.anchor);
    cursor.setPosition(c.caret, QTextCursor::KeepAnchor);
    InsertLineOfItsOwn(cursor, QStringLiteral("NEW"));
    EXPECT_EQ(edit.toPlainText(), QString::fromUtf8(c.expected)) << c.text << " at " << c.caret;
    EXPECT_EQ(cursor.block().text(), "NEW") << c.text;
    EXPECT_EQ(cursor.positionInBlock(), 3) << c.text;
  }

  // Two files dropped one after the other on the window.
  WriteText(folder + QStringLiteral("/pic.png"), "x");
  WriteText(folder + QStringLiteral("/data.csv"), "name\nAxe\n");
  auto w = MakeWindow();
  w->CurrentEditor()->setPlainText(QString());
  Drop(*w, {folder + QStringLiteral("/data.csv")});
  Drop(*w, {folder + QStringLiteral("/pic.png")});
  EXPECT_EQ(w->CurrentEditor()->toPlainText(),
            QStringLiteral("LINK=%1/data.csv\nIMAGE=,%1/pic.png,0,0,100%,100%,0,P").arg(folder));
}

TEST_F(LinkActionsTest, DroppingImagesFoldersAndScripts) {
  auto w = MakeWindow();
  w->CurrentEditor()->setPlainText(QString());
  const QString picture = folder + QStringLiteral("/card face.png");
  WriteText(picture, "x");
  Drop(*w, {picture});
  EXPECT_EQ(w->CurrentEditor()->toPlainText(),
            QStringLiteral("IMAGE=,\"") + picture + QStringLiteral("\",0,0,100%,100%,0,P"));
  EXPECT_TRUE(asked.isEmpty());

  w->LinkActions().WizardScript = [] { return QStringList{"CARDS=2"}; };
  w->CurrentEditor()->setPlainText(QStringLiteral("; start"));
  Drop(*w, {folder});
  EXPECT_EQ(w->CurrentEditor()->toPlainText(), QStringLiteral("; start\nCARDS=2\n[img]=DIRFILES(\"") + folder +
                                                   QStringLiteral("/*.*\")\nIMAGE=1-{(img)},[img],0,0,100%,100%"));
  EXPECT_FALSE(w->CurrentDeck()->Validated);

  // Anything else opens as a script, once the current deck may be replaced.
  const QString script = folder + QStringLiteral("/other.voz");
  WriteText(script, "CARDS=5\n");
  answers = {TUiAnswer::No};
  Drop(*w, {script});
  EXPECT_EQ(w->CurrentEditor()->toPlainText(), "CARDS=5\n");
}

TEST_F(LinkActionsTest, LinkedDataMenuSwitchesAndBatch) {
  auto w = MakeWindow();
  // No LINK line: the message.
  w->CurrentEditor()->setPlainText(QStringLiteral("CARDS=1"));
  w->Action(QStringLiteral("actLink"))->trigger();
  EXPECT_EQ(asked.value(0), "No link file in current script");

  asked.clear();
  w->CurrentEditor()->setPlainText(QStringLiteral("LINK=missing.csv,a"));
  w->Action(QStringLiteral("actLink"))->trigger();
  ASSERT_EQ(w->LinkActions().LinksMenu()->actions().size(), 1);
  QString opened;
  w->LinkActions().OpenTextEditor = [&](TDeck&, const QString& file, const QString& hint) {
    opened = file + '|' + hint;
  };
  w->LinkActions().LinksMenu()->actions()[0]->trigger();
  EXPECT_EQ(asked.value(0), "Link file <missing.csv> not found");
  EXPECT_TRUE(opened.isEmpty());

  // A file beside the saved script opens in the text editor with its hint.
  const QString script = folder + QStringLiteral("/deck.voz");
  WriteText(script, "LINK=present.csv,a,b\n");
  WriteText(folder + QStringLiteral("/present.csv"), "a,b\n1,2\n");
  w->OpenDeck(script);
  w->Action(QStringLiteral("actLink"))->trigger();
  w->LinkActions().LinksMenu()->actions()[0]->trigger();
  EXPECT_EQ(opened, folder + QStringLiteral("/present.csv|\",\",a,b"));

  // The link switches take the deck's validated and built state.
  w->Action(QStringLiteral("actValidate"))->trigger();
  ASSERT_TRUE(w->CurrentDeck()->Validated);
  w->LinkFirstCheck()->click();
  EXPECT_FALSE(w->CurrentDeck()->Validated);

  // The batch file beside the script.
  asked.clear();
  w->Action(QStringLiteral("actBatchCreate"))->trigger();
  // On Linux an executable shell script running the same command line.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/deck.bat")));
  QFile batch(folder + QStringLiteral("/deck.sh"));
  ASSERT_TRUE(batch.open(QIODevice::ReadOnly));
  const QByteArray shell = batch.readAll();
  EXPECT_TRUE(shell.startsWith("#!/bin/sh\n")) << shell.toStdString();
  EXPECT_TRUE(shell.endsWith(QByteArray("'") + script.toUtf8() + "' /CREATEPDF /NOPDFDIAG\n")) << shell.toStdString();
  // Mode 0755.
  const QFileDevice::Permissions mode = batch.permissions();
  for (const auto bit : {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner, QFileDevice::ReadGroup,
                         QFileDevice::ExeGroup, QFileDevice::ReadOther, QFileDevice::ExeOther})
    EXPECT_TRUE(mode.testFlag(bit)) << std::hex << int(bit);
  EXPECT_FALSE(mode.testFlag(QFileDevice::WriteGroup) || mode.testFlag(QFileDevice::WriteOther));
  EXPECT_EQ(asked.value(0), QStringLiteral("Batch created: ") + folder + QStringLiteral("/deck.sh"));

  // Copy to BGG from the selection-less editor.
  w->CurrentEditor()->setPlainText(QStringLiteral("A=<1>"));
  w->Action(QStringLiteral("actCopyToBGG"))->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "[c][COLOR=#0000FF]A=&lt;1&gt;[/COLOR][/c]");

  // The linked-files timer follows the link pass.
  w->SetLinkTimer(true);
  EXPECT_TRUE(w->LinkActions().LinkTimerActive());
  w->SetLinkTimer(false);
  EXPECT_FALSE(w->LinkActions().LinkTimerActive());
}

// The simulator of a built deck whose cards carry the tag values 1 to 4.
TEST_F(LinkActionsTest, SimulatorOfTheCurrentDeck) {
  const QString script = folder + QStringLiteral("/tags.voz");
  WriteText(script, "CARDS=4\nCARDSIZE=2,3\nDPI=50\nTAG=1-4,value,1|2|3|4\nTAG=1-4,even,0|1|0|1\n");
  auto w = MakeWindow();
  w->OpenDeck(script);
  w->Action(QStringLiteral("actValidate"))->trigger();
  w->Action(QStringLiteral("actBuild"))->trigger();
  ASSERT_EQ(w->CurrentDeck()->TagNameCount(), 2);

  w->Action(QStringLiteral("actSimulator"))->trigger();
  TfrmSimulator* sim = w->LinkActions().Simulator();
  ASSERT_TRUE(sim->isVisible());
  sim->Seed = 99;
  sim->Samples()->setValue(4000);
  sim->HandSize()->setValue(2);
  sim->SetThreadIndex(2);  // four workers
  sim->Pages()->setCurrentIndex(0);
  sim->RunCards();
  const QStringList lines = sim->Memo()->toPlainText().split('\n');
  ASSERT_GE(lines.size(), 4);
  // Two of four cards are even and the values average 2.5: 1 and 5 per two-card hand.
  auto value = [&](int line, const char* tag) {
    EXPECT_TRUE(lines[line].startsWith(QString::fromLatin1(tag) + QStringLiteral(" = "))) << lines[line].toStdString();
    return QLocale().toDouble(lines[line].mid(lines[line].indexOf('=') + 2));
  };
  EXPECT_NEAR(value(0, "EVEN"), 1.0, 0.05);
  EXPECT_NEAR(value(1, "VALUE"), 5.0, 0.1);
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Time ")));
  EXPECT_EQ(lines[3], "===");
  EXPECT_EQ(sim->Chart()->series().size(), 1);
  EXPECT_TRUE(sim->Chart()->legend()->isVisible());  // two tags: two bar sets

  // The dice page: an empty expression is refused, constant items pool their counts.
  asked.clear();
  sim->Expression()->clear();
  sim->RunDice();
  EXPECT_EQ(asked.value(0), "You must specify an expression");
  sim->DiceButtonClicked(QLatin1Char('A'));
  sim->DiceButtonClicked(QLatin1Char('B'));
  EXPECT_EQ(sim->Expression()->text(), "A|B");
  sim->Expression()->setText(QStringLiteral("1|1+1"));
  sim->Samples()->setValue(10);
  sim->RunDice();
  const QString memo = sim->Memo()->toPlainText();
  EXPECT_TRUE(memo.contains(QStringLiteral("\n1 = 100.0000%\n2 = 100.0000%\nTime ")));
  EXPECT_FALSE(sim->Chart()->legend()->isVisible());
  sim->hide();
}

TEST_F(LinkActionsTest, ScreentopAndTabletopDialogs) {
  auto deck = TDeck::CreateNew();
  deck->SetSettingsReader([] { return TDeckSettings(); });
  deck->SetCardsCount(9);
  deck->SetFileName(folder + QStringLiteral("/game.voz"));
  std::unique_ptr<TfrmMain> w = MakeWindow();  // the host that answers
  {
    TfrmModSGG dialog(deck.get());
    TScreentopVariantFields v;
    v.FrontRange = QStringLiteral("1-9");
    v.FrontAsset = QStringLiteral("sheet");
    v.BackRange = QStringLiteral("10");
    dialog.SetFields(v, TScreentopAnchorFields());
    dialog.Create();
    const QJsonObject json = QJsonDocument::fromJson(dialog.Memo()->toPlainText().toUtf8()).object();
    EXPECT_EQ(json.size(), 9);
    EXPECT_EQ(json.value("9").toObject().value("frontAsset").toString(), "sheet");
    dialog.DeckTexts = [] { return TScreentopDeckTexts{"a|b", "1-4|5-9", "10|11", "0", "3"}; };
    dialog.ReadFromScript();
    EXPECT_EQ(dialog.VariantFields().BackAsset, "a|b");
    EXPECT_EQ(dialog.VariantFields().FrontOffset, "0");  // "0" leaves the field
    EXPECT_EQ(dialog.VariantFields().BackOffset, "3");
    // A script without DECK lines has nothing to read, and variants without
    // cards make no text: each says so and leaves the fields and the memo.
    const QString before = dialog.Memo()->toPlainText();
    dialog.DeckTexts = [] { return TScreentopDeckTexts{}; };
    dialog.ReadFromScript();
    EXPECT_EQ(asked.value(0), "The script has no DECK lines: there are no decks to read the data from");
    EXPECT_EQ(dialog.VariantFields().BackAsset, "a|b");
    asked.clear();
    TScreentopVariantFields none = dialog.VariantFields();
    none.FrontRange.clear();
    dialog.SetFields(none, dialog.AnchorFields());
    dialog.Create();
    EXPECT_TRUE(asked.value(0).startsWith("No variant to write: \"Front range\" names no card"))
        << asked.value(0).toStdString();
    EXPECT_EQ(dialog.Memo()->toPlainText(), before);
    // Cards without a back make no variant either, and the message names it.
    asked.clear();
    none.FrontRange = QStringLiteral("1-9");
    none.BackRange.clear();
    dialog.SetFields(none, dialog.AnchorFields());
    dialog.Create();
    EXPECT_TRUE(asked.value(0).contains("\"Back range\" gives its cards no back")) << asked.value(0).toStdString();
    asked.clear();
    dialog.Pages()->setCurrentIndex(1);
    dialog.Create();
    EXPECT_EQ(asked.value(0), "Frames not found <*>");
  }
  // The fields were kept beside the script.
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/game_screentop.txt")));

  asked.clear();
  const QString settings = folder + QStringLiteral("/mod_TTS.ini");
  TfrmModTTS tts(nullptr, settings);
  const QString save = folder + QStringLiteral("/save.json");
  struct Check {
    QString file, image, current, maximum, message;
  };
  WriteText(save, R"({"ObjectStates":[{"Transform":{"posX":1,"posZ":2},"CustomImage":{"ImageURL":"t1.png"}}]})");
  const Check checks[] = {
      {folder + "/none.json", "t1.png", "1", "3", "TTS file not found"},
      {save, "", "1", "3", "You must specify an image filename"},
      {save, "t1.png", "x", "3", "Current number not valid"},
      {save, "t1.png", "1", "", "Max number not valid"},
      {save, "t9.png", "1", "3", "Operation complete, objects added: 0 (the save file holds no image named <t9.png>)"},
      {save, "t1.png", "3", "3",
       "Operation complete, objects added: 0 (the max number is not past the current number)"},
      {save, "t1.png", "1", "3", "Operation complete, objects added: 2"},
  };
  for (const Check& c : checks) {
    asked.clear();
    tts.SaveFile()->setText(c.file);
    tts.ImageFile()->setText(c.image);
    tts.Current()->setText(c.current);
    tts.Maximum()->setText(c.maximum);
    tts.Generate();
    EXPECT_EQ(asked.value(0), c.message);
  }
  QFile f(save);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("t3.png"));
}

// The version file decides between the question and the status bar's
// message; a site that does not answer says so there. The title keeps
// naming the deck.
TEST_F(LinkActionsTest, UpdateCheck) {
  QByteArray versionFile;
  plyvane::test::TinyHttpServer server(
      [&](const QByteArray&) { return plyvane::test::TinyHttpServer::Reply("200 OK", versionFile); });
  ASSERT_TRUE(server.Running());
  auto w = MakeWindow();
  ASSERT_TRUE(WriteSettingString(QStringLiteral("main"), QStringLiteral("version_url"), server.Url("/Plyvane.ver")));
  const QString running = QStringLiteral(PLYVANE_VERSION);

  versionFile = "  " + running.toUtf8() + "  \r\nnotes\r\n";
  w->LinkActions().CheckForUpdate();
  EXPECT_EQ(w->statusBar()->currentMessage(),
            QStringLiteral("Plyvane - Ver. ") + running + QStringLiteral(" (this version is up-to-date)"));
  EXPECT_EQ(w->windowHandle()->title(), QStringLiteral("New deck \u2014 Plyvane"));
  EXPECT_TRUE(asked.isEmpty());

  versionFile = "99.0.0\n";
  w->LinkActions().CheckForUpdate();
  EXPECT_EQ(asked.value(0), "A new version is available (99.0.0), do you want to go to the site?");

  versionFile.clear();
  w->LinkActions().CheckForUpdate();
  EXPECT_EQ(w->statusBar()->currentMessage(),
            QStringLiteral("Plyvane - Ver. ") + running + QStringLiteral(" (unable to contact website)"));
}

// "Edit": the direct row editor opens on the current card of a valid deck.
TEST_F(LinkActionsTest, DirectRowEditor) {
  auto w = MakeWindow();
  QAction* edit = w->Action(QStringLiteral("actDirectEdit"));
  w->CurrentEditor()->setPlainText(QStringLiteral("CARDS=x"));
  edit->trigger();
  EXPECT_EQ(asked.value(0), "Please build the deck before continuing");
  EXPECT_FALSE(edit->isChecked());

  const QString script = folder + QStringLiteral("/deck.voz");
  WriteText(script, "CARDS=2\nCARDSIZE=2,3\nDPI=50\n");
  w->OpenDeck(script);
  w->Action(QStringLiteral("actValidate"))->trigger();
  w->Action(QStringLiteral("actBuild"))->trigger();
  asked.clear();
  edit->trigger();
  EXPECT_EQ(asked.value(0), "No link file in current script");
  EXPECT_FALSE(edit->isChecked());

  int shownCard = 0;
  bool hidden = false;
  w->LinkActions().ShowDirectEditor = [&](TDeck&, int card) {
    shownCard = card;
    return true;
  };
  w->LinkActions().HideDirectEditor = [&] { hidden = true; };
  edit->trigger();
  EXPECT_TRUE(edit->isChecked());
  EXPECT_EQ(shownCard, 1);
  // Closed by its title bar, the editor puts "Edit" up again.
  w->DirectEditor()->close();
  EXPECT_FALSE(edit->isChecked());
  edit->trigger();
  EXPECT_TRUE(edit->isChecked());
  edit->trigger();
  EXPECT_TRUE(hidden);
}

// The batch script runs under sh with the script's name as one argument,
// whatever quotes and dollar signs it holds.
TEST_F(LinkActionsTest, TheBatchScriptRunsTheSameCommandLine) {
  const QString fake = folder + QStringLiteral("/fake program");
  WriteText(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
  QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString deck = folder + QStringLiteral("/Bob's $HOME deck.voz");
  const QString shell = folder + QStringLiteral("/run.sh");
  WriteText(shell, BatchShellScript(fake, deck).toUtf8());
  QFile::setPermissions(shell, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcess run;
  run.start(shell, {});
  ASSERT_TRUE(run.waitForFinished(10000));
  EXPECT_EQ(run.exitCode(), 0);
  QFile args(folder + QStringLiteral("/args.txt"));
  ASSERT_TRUE(args.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(args.readAll()), deck + QStringLiteral("\n/CREATEPDF\n/NOPDFDIAG\n"));
}

// F12 opens the manual that ships with the program (here the help window,
// as no HTML manual is installed beside the test) instead of offering to
// download one.
TEST_F(LinkActionsTest, TheManualKeyOpensTheShippedManual) {
  EXPECT_EQ(InstalledManualIndex(folder), QString());
  QDir(folder).mkpath(QStringLiteral("docs/manual"));
  WriteText(folder + QStringLiteral("/docs/manual/index.html"), "<html></html>");
  EXPECT_EQ(InstalledManualIndex(folder),
            QFileInfo(folder + QStringLiteral("/docs/manual/index.html")).canonicalFilePath());

  auto w = MakeWindow();
  QAction* reference = w->Action(QStringLiteral("actReference"));
  EXPECT_EQ(reference->shortcut(), QKeySequence(Qt::Key_F12));
  reference->trigger();
  EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
  ASSERT_NE(w->HelpWindow(), nullptr);
  EXPECT_TRUE(w->HelpWindow()->isVisible());
  EXPECT_EQ(w->HelpWindow()->Page()->PageName().toLower(), QStringLiteral("language"));
  QStringList menus;
  for (const TActionEntry& entry : w->MainActions().MenuEntries())
    if (entry.Action == reference) menus.append(entry.MenuPath);
  EXPECT_EQ(menus, QStringList{QStringLiteral("Help")});
  EXPECT_EQ(reference->text(), QStringLiteral("&Manual"));

  // An installed manual and no browser: the opener fails, the status bar
  // says so and the help window shows the manual.
  w->HelpWindow()->hide();
  const QString bin = folder + QStringLiteral("/bin");
  QDir(folder).mkpath(QStringLiteral("bin"));
  WriteText(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\nexit 3\n");
  QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", bin.toLocal8Bit());
  w->LinkActions().OpenManualInBrowser(InstalledManualIndex(folder));
  qputenv("PATH", path);
  EXPECT_TRUE(QTest::qWaitFor([&] { return w->HelpWindow()->isVisible(); }, 10000));
  EXPECT_TRUE(w->statusBar()->currentMessage().contains(QStringLiteral("xdg-open ended with status 3")))
      << w->statusBar()->currentMessage().toStdString();
  // The message is the tab's where it was given: another tab does not show it.
  w->AddTab();
  EXPECT_EQ(w->statusBar()->currentMessage(), QString());
}

// "Edit" on a deck linked to a CSV file opens that file's editor, as the
// linked-data menu does, instead of saying there is no link file.
TEST_F(LinkActionsTest, EditOnACsvLinkedDeckOpensTheLinkedFile) {
  const QString script = folder + QStringLiteral("/linked.voz");
  WriteText(folder + QStringLiteral("/data.csv"), "name,cost\nAxe,1\nBow,2\n");
  WriteText(script, "LINK=data.csv\nCARDSIZE=2,3\nDPI=50\nTEXT=1-{(NAME)},[NAME],0,0,2,1\n");
  auto w = MakeWindow();
  w->OpenDeck(script);
  w->Action(QStringLiteral("actValidate"))->trigger();
  w->Action(QStringLiteral("actBuild"))->trigger();
  ASSERT_TRUE(w->CurrentDeck()->Built) << w->LogMemo()->Lines().join('\n').toStdString();
  QString opened;
  w->LinkActions().OpenTextEditor = [&](TDeck&, const QString& file, const QString&) { opened = file; };
  asked.clear();
  w->LinkActions().DirectEdit(true);
  EXPECT_EQ(opened, folder + QStringLiteral("/data.csv"));
  EXPECT_FALSE(asked.contains(QStringLiteral("No link file in current script"))) << asked.join(" | ").toStdString();
}

namespace {

// Drops the mime data on the script editor at its top left, as the desktop does.
bool DropOnEditor(TScriptEditor& editor, const QMimeData& mime) {
  QWidget* target = editor.viewport();
  const QPoint at(4, 4);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

// A file dropped on the script editor does what it does dropped on the
// window: a data file is linked (and the layout question asked), a picture
// gets its IMAGE line; a text drop stays text.
TEST_F(LinkActionsTest, FilesDroppedOnTheEditorAreLinkedNotPastedAsAddresses) {
  const QString csv = folder + QStringLiteral("/data.csv");
  const QString picture = folder + QStringLiteral("/face.png");
  WriteText(csv, "name\nAxe\n");
  WriteText(picture, "x");
  auto w = MakeWindow();
  TScriptEditor* editor = w->CurrentEditor();
  struct Case {
    QString file;
    QString text;
    QStringList questions;
  };
  const QList<Case> cases = {
      {csv, QStringLiteral("LINK=") + csv, {"Do you want to create a layout based on this file?"}},
      {picture, QStringLiteral("IMAGE=,") + picture + QStringLiteral(",0,0,100%,100%,0,P"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    editor->setPlainText(QString());
    asked.clear();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(c.file)});
    mime.setText(QUrl::fromLocalFile(c.file).toString());
    ASSERT_TRUE(DropOnEditor(*editor, mime));
    EXPECT_EQ(editor->toPlainText(), c.text);
    EXPECT_EQ(asked, c.questions);
  }
  editor->setPlainText(QString());
  QMimeData text;
  text.setText(QStringLiteral("TEXT=1,hello"));
  ASSERT_TRUE(DropOnEditor(*editor, text));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("TEXT=1,hello"));
}

// LINKAUTO=ON: the window watches the linked file; once it changes on disk
// the next tick of the watch validates and builds the deck again, and a tick
// with nothing changed does neither. LINKAUTO=OFF watches nothing.
TEST_F(LinkActionsTest, LinkAutoRebuildsWhenTheLinkedFileChanges) {
  const QString script = folder + QStringLiteral("/watched.voz");
  const QString data = folder + QStringLiteral("/data.csv");
  WriteText(data, "name\nAxe\nBow\n");
  WriteText(script,
            "CARDSIZE=2,3\nDPI=30\nLINKAUTO=ON\nLINK=data.csv\n"
            "RECTANGLE=1-{(NAME)},0,0,100%,100%,#FF0000\nSAVE=1-{(NAME)},card{§}.png\n");
  auto w = MakeWindow();
  w->OpenDeck(script);
  w->Action(QStringLiteral("actValidate"))->trigger();
  w->Action(QStringLiteral("actBuild"))->trigger();
  ASSERT_TRUE(w->CurrentDeck()->Built) << w->LogMemo()->Lines().join('\n').toStdString();
  EXPECT_TRUE(w->LinkActions().LinkTimerActive());
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 2);

  // Nothing changed: the tick builds nothing (the card's file stays away).
  ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/card1.png")));
  w->LinkActions().LinkTimerTick();
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/card1.png")));
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 2);

  // The file saved with a third row, newer than when it was read.
  WriteText(data, "name\nAxe\nBow\nCup\n");
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
  }
  w->LinkActions().LinkTimerTick();
  EXPECT_TRUE(w->CurrentDeck()->Built);
  EXPECT_EQ(w->CurrentDeck()->Script.CardsCount, 3);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/card3.png")))
      << QDir(folder).entryList().join(' ').toStdString();
  EXPECT_TRUE(w->LinkActions().LinkTimerActive());

  // LINKAUTO=OFF: validation switches the watch off.
  w->CurrentEditor()->SetText(QStringLiteral("CARDSIZE=2,3\nDPI=30\nLINKAUTO=OFF\nLINK=data.csv\n"));
  w->Action(QStringLiteral("actValidate"))->trigger();
  EXPECT_FALSE(w->LinkActions().LinkTimerActive());
}
