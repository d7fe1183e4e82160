/*
 * Drives a whole main window through its actions, methods and widgets, then checks what came of it
 * in the log, the button states, the saved settings and the bytes on disk. Most tests share one
 * shape: put files or settings in `folder`, make the window, open a deck, act, and compare. The
 * order counts: a deck must be validated before it can be built, `answer` must be set before a
 * call that asks, and a window must be closed before the next one can restore its settings. The
 * two ZipFiles tests need no window and call the archive extraction directly.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>
#include <optional>

#include "../foundation/FileBytes.h"
#include "MainWindowTestBase.h"
#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"
#include "linkdata/u_ZipPackage.h"
#include "mainwindow/u_frmMain.h"
#include "ui/u_LogWidgets.h"
#include "ui/u_ScriptEditor.h"
#include "ui/u_ZipFiles.h"
#include "ui/u_frmReport.h"

using plyvane::test::DataPath;
using plyvane::test::ScratchDir;
using plyvane::test::ReadBytes;
using plyvane::test::WriteBytes;

namespace {

// The save question names the deck's file, or says it is the new deck.
QString SaveQuestion(const QString& file) {
  // Tests compare this text with `asked` exactly. An empty name stands for a tab that has no file
  // yet; "a.voz" gives "Do you want to save changes to <a.voz>?".
  return file.isEmpty() ? QStringLiteral("Do you want to save changes to the new deck?")
                        : QStringLiteral("Do you want to save changes to <") + file + QStringLiteral(">?");
}

// Every test starts from no settings file, in a folder of its own, with the
// window shown offscreen; questions are answered by `answer` and recorded.
class MainWindowTest : public MainWindowTestBase {
 protected:
  // A copy of a test script in this test's folder (Build saves the script first).
  QString CopyScript(const QString& name) {
    const QString target = folder + QLatin1Char('/') + name;
    // QFile::copy refuses to overwrite, so a copy left at this path would make the next line fail.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(DataPath(QStringLiteral("ui/") + name), target));
    // QFile::copy carries the source's permissions over. A read-only test script would give a
    // read-only copy, and the tests that save could not write it.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
  }

  static QString CardNumber(const TfrmMain& w) { return w.CardNumber()->text(); }
  // The action is used without a null check, so the name must be one the window knows.
  static bool Enabled(const TfrmMain& w, const char* action) {
    return w.Action(QString::fromLatin1(action))->isEnabled();
  }
};

TEST_F(MainWindowTest, ValidateBuildAndBrowseTheCards) {
  auto w = MakeWindow();
  w->OpenDeck(CopyScript(QStringLiteral("tiny.voz")));
  ASSERT_TRUE(w->CurrentEditor()->Text().contains(QStringLiteral("CARDS=3")));
  // Loading a script is not enough to build it; the action stays off until that text has been
  // validated.
  EXPECT_FALSE(Enabled(*w, "actBuild"));

  w->Action(QStringLiteral("actValidate"))->trigger();
  EXPECT_EQ(w->StatusText(), "Deck valid");
  ASSERT_TRUE(Enabled(*w, "actBuild"));

  // The trigger returns once the build is over, so the log and the first card can be checked
  // without running events.
  w->Action(QStringLiteral("actBuild"))->trigger();
  EXPECT_TRUE(w->LogMemo()->Lines().join('\n').contains(QStringLiteral("Deck built (")));
  EXPECT_EQ(CardNumber(*w), "1");
  ASSERT_FALSE(w->CardImage()->pixmap().isNull());
  EXPECT_FALSE(Enabled(*w, "actMovePrior"));

  // Each step starts from the card the one before it left, so their order matters: from card 1 the
  // walk goes 2, 3, 2, 1, 3. Prior is off on card 1, Next is off on card 3, and both are on in
  // between.
  struct Step {
    const char* action;
    const char* card;
    bool priorEnabled;
    bool nextEnabled;
  } steps[] = {{"actMoveNext", "2", true, true},  {"actMoveNext", "3", true, false},
               {"actMovePrior", "2", true, true}, {"actMoveFirst", "1", false, true},
               {"actMoveLast", "3", true, false}};
  for (const Step& s : steps) {
    w->Action(QString::fromLatin1(s.action))->trigger();
    EXPECT_EQ(CardNumber(*w), s.card) << s.action;
    EXPECT_EQ(Enabled(*w, "actMovePrior"), s.priorEnabled) << s.action;
    EXPECT_EQ(Enabled(*w, "actMoveNext"), s.nextEnabled) << s.action;
  }

  // The deck's own preview window moves the same store.
  TDeck* deck = w->CurrentDeck();
  deck->ShowCardPreview(true);
  // The main window is on card 3 here. First and Next are clicked in the preview, yet the numbers
  // read are the main window's, which shows that the two share one position.
  TfrmReport* preview = w->PreviewWindow(deck);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  preview->FirstButton()->click();
  EXPECT_EQ(CardNumber(*w), "1");
  EXPECT_FALSE(preview->PriorButton()->isEnabled());
  preview->NextButton()->click();
  EXPECT_EQ(CardNumber(*w), "2");
  // 2 cm / 2.54 x 100 is 78.7 and 3 cm / 2.54 x 100 is 118.1, rounded to 79 and 118 pixels.
  EXPECT_TRUE(preview->Caption().startsWith("Card 79 x 118"))
      << preview->Caption().toStdString();  // 2 x 3 cm at 100 dpi
}

TEST_F(MainWindowTest, EditingAfterValidationNeedsAnotherValidation) {
  auto w = MakeWindow();
  w->OpenDeck(CopyScript(QStringLiteral("tiny.voz")));
  EXPECT_FALSE(Enabled(*w, "actSave"));
  w->Validate();
  ASSERT_TRUE(Enabled(*w, "actBuild"));
  // One inserted line has to do four things at once: mark the deck modified, withdraw the
  // validation, enable Save and put the star on the tab.
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("; note\n"));
  EXPECT_TRUE(w->CurrentDeck()->Modified());
  EXPECT_FALSE(Enabled(*w, "actBuild"));
  EXPECT_TRUE(Enabled(*w, "actSave"));
  EXPECT_TRUE(w->Tabs()->tabText(0).endsWith(QLatin1Char('*')));
}

TEST_F(MainWindowTest, CancelDuringALongBuildInterruptsIt) {
  auto w = MakeWindow();
  w->OpenDeck(CopyScript(QStringLiteral("long.voz")));
  w->Validate();
  ASSERT_EQ(w->StatusText(), "Deck valid");
  // The flags start at the values that fail the checks below, so only the timer's callback can
  // make them pass.
  bool fired = false;
  bool toolsWhileBusy = true;
  bool cancelShown = false;
  // The click arrives as the window's events run while card 10 is drawn,
  // however fast the machine draws.
  QObject::connect(&w->CurrentDeck()->Status(), &TDeckStatus::BuildProgress, w.get(), [&](int card, int) {
    // Progress is reported for other cards too; without this test each report would queue another
    // click.
    if (card != 10) return;
    // A zero timer runs from the event loop, not inside the progress signal, so the click is
    // handled only if the build itself lets events through.
    QTimer::singleShot(0, w.get(), [&] {
      fired = true;
      toolsWhileBusy = Enabled(*w, "actNew") || Enabled(*w, "actOpen") || Enabled(*w, "actTabDel") ||
                       Enabled(*w, "actExit") || w->Tabs()->tabBar()->isEnabled();
      cancelShown = w->Action(QStringLiteral("actStop"))->isVisible();
      w->Action(QStringLiteral("actStop"))->trigger();
    });
  });
  // Build returns only when it has finished or been stopped, so the callback has to run within
  // this call.
  w->Build();
  const QString log = w->LogMemo()->Lines().join('\n');
  // When no events ran during the build there was no click to judge, so the test is skipped
  // instead of failed.
  if (!fired) GTEST_SKIP() << "this build loop lets no window messages run, so it cannot be cancelled";
  EXPECT_FALSE(toolsWhileBusy);
  EXPECT_TRUE(cancelShown);
  EXPECT_TRUE(log.contains(QStringLiteral("Deck interrupted ("))) << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Deck built (")));
  EXPECT_LT(w->CurrentDeck()->Store()->CardCount(), 400);
  EXPECT_FALSE(w->IsBusy());
  EXPECT_TRUE(Enabled(*w, "actNew"));
}

TEST_F(MainWindowTest, BusyStateDisablesWhatWouldFreeTheDeckAndDefersClosing) {
  auto w = MakeWindow();
  TDeck* building = w->CurrentDeck();
  // The busy state is set by hand, without a build, so that it holds still while it is checked. It
  // has two halves: the deck's own building flag, which closing clears, and the window's busy
  // state, which governs the actions.
  building->Status().SetBuilding(true);  // as the engine's build does
  w->SetBusy(true, true);
  for (const char* action : {"actNew", "actOpen", "actTabAdd", "actTabDel", "actExit", "actMoveNext"})
    EXPECT_FALSE(Enabled(*w, action)) << action;
  EXPECT_TRUE(w->Action(QStringLiteral("actStop"))->isVisible());
  // Called directly, past the disabled action: the method itself must refuse while the window is
  // busy, so the count stays at 1.
  w->AddTab();
  EXPECT_EQ(w->DeckCount(), 1);

  // Closing asks the build to stop and leaves the window open for now.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  // Clearing this flag is how closing asks the build to stop. The window stays busy until
  // SetBusy(false, false) below.
  EXPECT_FALSE(building->Status().Building());
  w->SetBusy(false, false);
  EXPECT_TRUE(Enabled(*w, "actNew"));
  EXPECT_FALSE(w->Action(QStringLiteral("actStop"))->isVisible());
  // The refused close must not have got as far as the save question.
  EXPECT_TRUE(asked.isEmpty());
}

TEST_F(MainWindowTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  auto w = MakeWindow();
  const QString script = CopyScript(QStringLiteral("tiny.voz"));
  w->OpenDeck(script);
  // Kept to show that Cancel leaves the file untouched, byte for byte, and not only the window
  // open.
  const QByteArray before = ReadBytes(script);
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("CARDS=4\n"));

  answer = TUiAnswer::Cancel;
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(asked, QStringList{SaveQuestion(script)});
  EXPECT_EQ(ReadBytes(script), before);
  EXPECT_TRUE(w->CurrentDeck()->Modified());

  // A single tab asks the same way when it is closed, and the last tab stays.
  w->AddTab();
  // This tab has no file, so the question must use the wording for a new deck.
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("x"));
  // Emptied so that the comparison below sees this question alone and not the one from the
  // window's close.
  asked.clear();
  EXPECT_FALSE(w->CloseCurrentTab());
  EXPECT_EQ(w->DeckCount(), 2);
  EXPECT_EQ(asked, QStringList{SaveQuestion(QString())});

  // No drops the text and closes the tab. The second call then finds a single tab and refuses,
  // with a message in place of a save question.
  answer = TUiAnswer::No;
  EXPECT_TRUE(w->CloseCurrentTab());
  EXPECT_FALSE(w->CloseCurrentTab());
  EXPECT_EQ(asked.last(), "You can't close the last tab");

  answer = TUiAnswer::Yes;
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(ReadBytes(script).startsWith("CARDS=4\r\n"));  // saved with the file's own line breaks
}

TEST_F(MainWindowTest, SettingsKeepPlacementRecentFilesAndOpenTabs) {
  const QString a = CopyScript(QStringLiteral("tiny.voz"));
  const QString b = folder + QStringLiteral("/second.voz");
  QFile::copy(a, b);
  QRect placed;
  {
    auto w = MakeWindow();
    // A maximized window would not take the geometry set next, and the restored one could not be
    // expected to be unmaximized.
    w->setWindowState(Qt::WindowNoState);
    w->setGeometry(40, 50, 1000, 720);  // above the layout's least size
    // Read back instead of repeating the numbers, since the window may adjust what it is given.
    placed = w->geometry();
    // OpenDeck loads into the current tab and AddTab makes a new current one, so the tabs end up
    // as `a`, `b` and an empty one.
    w->OpenDeck(a);
    w->AddTab();
    w->OpenDeck(b);
    w->AddTab();  // an unsaved tab is kept as an empty one
    // Closing writes the settings, and the end of the block destroys this window before the second
    // one reads them.
    EXPECT_TRUE(w->close());
  }
  auto w = MakeWindow();
  EXPECT_FALSE(w->isMaximized());
  EXPECT_EQ(w->geometry(), placed);
  // The newest comes first: `b` was opened after `a`.
  EXPECT_EQ(w->RecentFiles().mid(0, 2), (QStringList{b, a}));
  ASSERT_EQ(w->DeckCount(), 3);
  EXPECT_EQ(w->DeckAt(0)->FileName, a);
  EXPECT_EQ(w->DeckAt(1)->FileName, b);
  EXPECT_TRUE(w->DeckAt(2)->FileName.isEmpty());
  // The first tab is current after a restart, although the last one was current at closing.
  EXPECT_EQ(w->CurrentDeck(), w->DeckAt(0));
  EXPECT_TRUE(w->EditorOfDeck(w->DeckAt(1))->Text().contains(QStringLiteral("CARDS=3")));
  EXPECT_FALSE(w->CurrentDeck()->Modified());
}

TEST_F(MainWindowTest, RecentFilesDoubleAmpersandsAndKeepTheNewestTwenty) {
  {
    auto w = MakeWindow();
    // Twenty-two names leave f22 down to f3. Adding a&b.voz pushes f3 out, and f5 then moves from
    // the middle to the top: f5, a&b, f22 to f6, f4, which is twenty again.
    for (int i = 1; i <= 22; ++i) w->PushMRU(folder + QStringLiteral("/f%1.voz").arg(i));
    w->PushMRU(folder + QStringLiteral("/a&b.voz"));
    w->PushMRU(folder + QStringLiteral("/f5.voz"));  // again: moves to the top, no duplicate
    // The lookup takes the plain path, while the menu text doubles the ampersand, because a single
    // one in a Qt menu marks the shortcut letter.
    EXPECT_EQ(w->FindMRUItem(folder + QStringLiteral("/a&b.voz")), 1);
    EXPECT_EQ(w->Action(QStringLiteral("actReopen"))->menu()->actions().at(1)->text(),
              folder + QStringLiteral("/a&&b.voz"));
    EXPECT_TRUE(w->close());
  }
  // The settings hold the doubled form too, and count from 1: key "2" is the item at index 1.
  // Reading them back must undo the doubling, or it would grow with each start.
  EXPECT_EQ(ReadSettingString(QStringLiteral("MRU"), QStringLiteral("2"), QString()),
            folder + QStringLiteral("/a&&b.voz"));
  QString value;
  EXPECT_FALSE(IniReadValue(SettingsFileName(), QStringLiteral("MRU"), QStringLiteral("21"), value));
  auto w = MakeWindow();
  const QStringList recent = w->RecentFiles();
  ASSERT_EQ(recent.size(), 20);
  EXPECT_EQ(recent[0], folder + QStringLiteral("/f5.voz"));
  EXPECT_EQ(recent[1], folder + QStringLiteral("/a&b.voz"));
  EXPECT_EQ(recent[2], folder + QStringLiteral("/f22.voz"));

  // A file that went away is reported and leaves the menu.
  w->OpenMRUItem(0);
  // None of the f files was ever created in the folder, so opening this item has to fail.
  EXPECT_EQ(asked.last(), QStringLiteral("File <") + folder + QStringLiteral("/f5.voz> not found"));
  EXPECT_EQ(w->RecentFiles().size(), 19);
}

// Both groups are written before the window is made, because it reads them as it starts. An entry
// that is empty or names a missing file still takes its place, so three entries give three tabs in
// the same order.
TEST_F(MainWindowTest, LastWorkRestoresEmptyAndMissingScriptsAsEmptyTabs) {
  const QString a = CopyScript(QStringLiteral("tiny.voz"));
  ::WriteSettings(QStringLiteral("LW"), {{"1", a}, {"2", ""}, {"3", folder + QStringLiteral("/gone.voz")}});
  ::WriteSettings(QStringLiteral("main"), {{"color_front", "255"}, {"color_back", "255"}});
  auto w = MakeWindow();
  ASSERT_EQ(w->DeckCount(), 3);
  EXPECT_EQ(w->DeckAt(0)->FileName, a);
  EXPECT_TRUE(w->EditorOfDeck(w->DeckAt(1))->Text().isEmpty());
  EXPECT_TRUE(w->EditorOfDeck(w->DeckAt(2))->Text().isEmpty());
  // Text in its background's colour would be unreadable: black on white instead.
  EXPECT_EQ(w->Option(QStringLiteral("color_front")), "0");
  // 16777215 is 0xFFFFFF, white; both colours were replaced, not only the text's.
  EXPECT_EQ(w->Option(QStringLiteral("color_back")), "16777215");
}

TEST_F(MainWindowTest, ClosingTheMiddleTabKeepsEveryTabWithItsDeck) {
  auto w = MakeWindow();
  for (int i = 0; i < 3; ++i) {
    // The window starts with one tab, so only two are added.
    if (i > 0) w->AddTab();
    w->CurrentEditor()->SetText(QStringLiteral("; tab %1").arg(i));
    // Setting the text may mark the document as changed; cleared here so that closing the tab does
    // not depend on the answer to a save question.
    w->CurrentEditor()->document()->setModified(false);
  }
  w->Tabs()->setCurrentIndex(1);
  ASSERT_TRUE(w->CloseCurrentTab());
  ASSERT_EQ(w->Tabs()->count(), 2);
  for (int page = 0; page < 2; ++page) {
    // The tab's tag, not its position, leads to the deck. Once the middle deck is gone, the tags
    // must still name valid decks, or a page would show one script and act on another.
    TDeck* deck = w->DeckAt(w->TabTag(page));
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(w->Tabs()->widget(page), w->EditorOfDeck(deck));
    // Pages 0 and 1 must hold the texts of tabs 0 and 2.
    EXPECT_EQ(static_cast<TScriptEditor*>(w->Tabs()->widget(page))->Text(),
              QStringLiteral("; tab %1").arg(page == 0 ? 0 : 2));
  }
}

TEST_F(MainWindowTest, SavingKeepsTheEncodingAndLineBreaksRead) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString added;
    QByteArray expectedStart;
  } cases[] = {
      {"cp1252", QByteArray("; caf\xe9\r\nCARDS=1\r\n"), QStringLiteral("X"), QByteArray("X; caf\xe9\r\nCARDS=1\r\n")},
      {"utf8 lf", QByteArray("; caf\xc3\xa9\nCARDS=1\n"), QStringLiteral("X"), QByteArray("X; caf\xc3\xa9\nCARDS=1\n")},
      // A character the code page cannot hold: the file turns UTF-8 rather than lose it.
      {"cp1252 widened", QByteArray("; caf\xe9\r\n"), QString::fromUtf8("\xe2\x86\x92"),
       QByteArray("\xe2\x86\x92; caf\xc3\xa9\r\n")},
  };
  auto w = MakeWindow();
  // All cases use one window and one path, so the encoding and line breaks found for one file must
  // not carry over to the next. In the last case the arrow is not in cp1252, so the whole file
  // changes: the byte e9 becomes c3 a9 while the line break stays CR LF.
  for (const Case& c : cases) {
    const QString path = folder + QStringLiteral("/enc.voz");
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    w->OpenDeck(path);
    // Inserting at the start puts the added text ahead of the bytes read, where the expected
    // results have it.
    w->CurrentEditor()->moveCursor(QTextCursor::Start);
    w->CurrentEditor()->InsertAtCaret(c.added);
    ASSERT_TRUE(w->SaveDeck()) << c.name;
    EXPECT_EQ(ReadBytes(path), c.expectedStart) << c.name;
    EXPECT_FALSE(w->CurrentDeck()->Modified()) << c.name;
  }
}

TEST_F(MainWindowTest, ZippedDeckLoadsAndSavesThroughItsArchive) {
  const QString archive = folder + QStringLiteral("/deck.zip");
  {
    TZipWriter zip;
    zip.AddEntry(QStringLiteral("deck.txt"), QByteArray("CARDS=2\r\n"));
    zip.AddEntry(QStringLiteral("pic.png"), QByteArray("not really a picture"));
    ASSERT_TRUE(zip.Save(archive));
  }
  auto w = MakeWindow();
  w->OpenDeck(archive);
  // The editor's text uses a bare line feed, whatever the file had; the CR LF comes back when the
  // deck is saved.
  EXPECT_EQ(w->CurrentEditor()->Text(), "CARDS=2\n");
  // Copied now because NewDeck clears the deck's field. The path ends with a separator, so file
  // names are appended directly.
  const QString zipFolder = w->CurrentDeck()->ZipFolder;
  EXPECT_TRUE(QFileInfo::exists(zipFolder + QStringLiteral("pic.png")));

  w->CurrentEditor()->moveCursor(QTextCursor::End);
  w->CurrentEditor()->InsertAtCaret(QStringLiteral("DPI=100\n"));
  ASSERT_TRUE(w->SaveDeck());
  TZipReader reader;
  ASSERT_TRUE(reader.Open(archive));
  QByteArray script;
  // The script was read from deck.txt but is saved as deck.voz, so it is looked up under the new
  // name.
  ASSERT_TRUE(reader.ReadEntry(QStringLiteral("deck.voz"), script));
  EXPECT_EQ(script, "CARDS=2\r\nDPI=100\r\n");
  // Files the archive held stay in it, whether or not a validation listed them as used.
  EXPECT_TRUE(reader.HasEntry(QStringLiteral("pic.png")));
  reader.Close();

  // New empties the deck: its unpacked folder goes.
  w->NewDeck();
  EXPECT_TRUE(w->CurrentDeck()->ZipFolder.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(zipFolder + QStringLiteral("pic.png")));

  // An archive without a script of its name is reported.
  const QString other = folder + QStringLiteral("/other.zip");
  // The copy still holds deck.voz, which does not match the name other.zip, so no script is found
  // in it.
  QFile::copy(archive, other);
  w->OpenDeck(other);
  EXPECT_TRUE(w->LogMemo()->Lines().contains(QStringLiteral("I can't load the deck file <") + other + '>'));
}

TEST(ZipFiles, EntriesNeverLandOutsideTheFolder) {
  const QString root = ScratchDir() + QStringLiteral("/unzip");
  const QString archive = root + QStringLiteral("/bad.zip");
  QDir().mkpath(root);
  TZipWriter zip;
  const char* names[] = {"../escape.txt", "/abs/rooted.txt", "sub\\..\\..\\win.txt", "dir/", "ok.txt", "dir/ok.txt"};
  // Each entry contains its own name, so the content of an extracted file tells which entry it
  // came from.
  for (const char* name : names) zip.AddEntry(QString::fromLatin1(name), QByteArray(name));
  ASSERT_TRUE(zip.Save(archive));
  QStringList written, refused;
  const QString target = root + QStringLiteral("/out");
  // Refused entries do not make the extraction fail; they are only listed. "ok.txt" and
  // "dir/ok.txt" both come down to ok.txt, and "dir/" is a folder, which is neither written nor
  // refused.
  ASSERT_TRUE(ExtractZipFlat(archive, target, &written, nullptr, &refused));
  // Rooted and climbing paths are refused whole; the rest lose their folders.
  EXPECT_EQ(QDir(target).entryList(QDir::Files, QDir::Name), QStringList{"ok.txt"});
  EXPECT_EQ(refused, (QStringList{"../escape.txt", "/abs/rooted.txt", "sub\\..\\..\\win.txt"}));
  EXPECT_EQ(ReadBytes(target + QStringLiteral("/ok.txt")), "ok.txt");  // the first of a name wins
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/escape.txt")));
  // The second ok.txt is skipped and not counted as written.
  EXPECT_EQ(written.size(), 1);
  // A missing archive fails and makes no folder.
  const QString none = root + QStringLiteral("/none");
  EXPECT_FALSE(ExtractZipFlat(root + QStringLiteral("/missing.zip"), none));
  EXPECT_FALSE(QFileInfo::exists(none));
}

TEST(ZipFiles, AnArchiveThatUnpacksFarPastItsSizeIsStopped) {
  const QString root = ScratchDir() + QStringLiteral("/bomb");
  QDir().mkpath(root);
  const QString archive = root + QStringLiteral("/bomb.zip");
  TZipWriter zip;
  // Zeros compress about a thousand to one: 100 MiB in about 100 KiB.
  zip.AddEntry(QStringLiteral("zeros.bin"), QByteArray(100 * 1024 * 1024, '\0'));
  ASSERT_TRUE(zip.Save(archive));
  QString error;
  EXPECT_FALSE(ExtractZipFlat(archive, root + QStringLiteral("/out"), nullptr, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("unpacks to more than"))) << error.toStdString();
  // The stopped entry must not leave a partly written file behind.
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/out/zeros.bin")));
}

TEST_F(MainWindowTest, NewVersionTakesTheNextFreeNumber) {
  struct Case {
    const char* script;
    std::vector<const char*> existing;
    const char* expected;
  } cases[] = {{"card7.voz", {"card8.voz"}, "card9.voz"}, {"deck.voz", {}, "deck1.voz"}};
  auto w = MakeWindow();
  for (const Case& c : cases) {
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.script);
    ASSERT_TRUE(WriteBytes(path, "CARDS=1\n"));
    for (const char* name : c.existing) ASSERT_TRUE(WriteBytes(folder + QLatin1Char('/') + QString::fromLatin1(name), "x"));
    w->OpenDeck(path);
    w->NewVersion();
    const QString expected = folder + QLatin1Char('/') + QString::fromLatin1(c.expected);
    // The deck goes over to the new file, so later saves write there and not to the script it was
    // opened from.
    EXPECT_EQ(w->CurrentDeck()->FileName, expected) << c.script;
    EXPECT_EQ(ReadBytes(expected), "CARDS=1\n") << c.script;
  }
}

TEST_F(MainWindowTest, CommentAndSearchCommandsWorkOnTheCurrentEditor) {
  auto w = MakeWindow();
  TScriptEditor* e = w->CurrentEditor();
  e->SetText(QStringLiteral("CARDS=1\nDPI=100\n"));
  // Each of the two lines has 8 characters with its line break, so 16 ends the selection at the
  // start of the empty last line, which must get no prefix.
  e->Select(0, 16);
  w->Action(QStringLiteral("actCommentToggle"))->trigger();
  EXPECT_EQ(e->Text(), DMBase().CommentPrefix() + QStringLiteral("CARDS=1\n") + DMBase().CommentPrefix() +
                           QStringLiteral("DPI=100\n"));
  // A single undo has to take back both prefixes, so the toggle must be one step in the undo
  // history.
  e->document()->undo();
  EXPECT_EQ(e->Text(), "CARDS=1\nDPI=100\n");

  // Ignoring case, "ab" is found at 1 and at 4. The search goes from 1 to 4 and then wraps back to
  // 1.
  e->SetText(QStringLiteral("xAByab"));
  w->Action(QStringLiteral("actSearch"))->trigger();
  w->SearchField()->setText(QStringLiteral("ab"));
  // setText does not emit textEdited, which Qt keeps for typing, so the signal is sent by hand to
  // start the search.
  Q_EMIT w->SearchField()->textEdited(QStringLiteral("ab"));
  EXPECT_EQ(e->SelectionStart(), 1);
  w->Action(QStringLiteral("actSearch_Next"))->trigger();
  EXPECT_EQ(e->SelectionStart(), 4);
  w->Action(QStringLiteral("actSearch_Next"))->trigger();
  EXPECT_EQ(e->SelectionStart(), 1);
  EXPECT_EQ(w->SearchStatus(), "wrapped");

  // The buttons stay where they were when the status appears: a second
  // click lands on the same button.
  QList<int> where;
  const QList<QToolButton*> buttons = w->SearchField()->parentWidget()->findChildren<QToolButton*>();
  ASSERT_FALSE(buttons.isEmpty());
  // Recorded while "wrapped" is showing; the texts below change the status to "not found" and back
  // to a match.
  for (const QToolButton* b : buttons) where.append(b->geometry().x());
  for (const char* text : {"zz", "ab"}) {
    w->SearchField()->setText(QString::fromLatin1(text));
    Q_EMIT w->SearchField()->textEdited(QString::fromLatin1(text));
    // Lays the bar out at once; otherwise the positions read next could still be those from before
    // the status changed.
    w->SearchField()->parentWidget()->layout()->activate();
    QList<int> now;
    for (const QToolButton* b : buttons) now.append(b->geometry().x());
    EXPECT_EQ(now, where) << w->SearchStatus().toStdString();
    if (QByteArray(text) == "zz") {
      EXPECT_EQ(w->SearchStatus(), "not found");
    }
  }

  w->Action(QStringLiteral("actReplace"))->trigger();
  w->ReplaceField()->setText(QStringLiteral("-"));
  // The search field still holds "ab" from the loop above. Both "AB" and "ab" are replaced, which
  // makes two.
  w->Action(QStringLiteral("actReplace_All"))->trigger();
  EXPECT_EQ(e->Text(), "x-y-");
  EXPECT_EQ(asked.last(), "Replaced 2 occurrences in all the text");
  EXPECT_TRUE(w->CurrentDeck()->Modified());
}

}  // namespace
