// BATCH, BOOKMARK, BUTTON, DOWNLOAD, FOLDER, PLYVANE, LOG and SET: what
// they report, and what validating them may do to the machine.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ChecksFixture.h"
#include "foundation/IUiHost.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::ChecksTest;

namespace {

// An address that refuses at once: a download that gets past the guards fails quickly.
const QString kNowhere = QStringLiteral("http://127.0.0.1:9/");

// The program's settings that these checks read, put back afterwards.
class ProcessChecks : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    batch = DMBase().EnableBatch;
    outside = DMBase().AllowOutsideFiles;
    // A batch file that notes its arguments in the deck's folder.
    WriteFile("note.bat", "echo \"$1 $2\" >> ran.txt\n");
  }
  void TearDown() override {
    DMBase().SetEnableBatch(batch);
    DMBase().AllowOutsideFiles = outside;
    ChecksTest::TearDown();
  }
  // Gives an empty string when the file does not exist, which the tests read as "no batch file
  // ran". Because note.bat appends, an exact match of one line also proves that it ran only once.
  QString Ran() {
    QFile f(folder + "/ran.txt");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  int batch = 0;
  bool outside = false;
};

// A person who answers every question with `answer`.
class AnsweringHost : public THeadlessUiHost {
 public:
  // Installs itself for as long as it lives, so the block around it decides which validations get
  // its answer. The destructor sets the host to null and not back to an earlier one, so two of
  // these must not overlap.
  explicit AnsweringHost(TUiAnswer answer) : answer_(answer) { SetUiHost(this); }
  ~AnsweringHost() override { SetUiHost(nullptr); }
  TUiAnswer Ask(const QString& text, TUiButtons, TUiMessageKind) override {
    // Kept so that a test can check how often the person was asked, and with which text.
    questions << text;
    return answer_;
  }
  QStringList questions;

 private:
  TUiAnswer answer_;
};

}  // namespace

// The .bat ending counts in any case, so CAPS.BAT passes and run.sh does not. A line with an
// unknown flag stores no command, and accepted flags are stored in upper case.
TEST_F(ProcessChecks, BatchFilesAreFoundCheckedAndRunOnlyWhenAllowed) {
  WriteFile("run.sh", "true\n");
  WriteFile("CAPS.BAT", "true\n");
  // 2 lets batch files through; the next test covers 1, which asks the person, and the values that
  // refuse.
  DMBase().SetEnableBatch(2);
  RunCases({
      {{"BATCH=nope.bat"}, {"1: Batch file not found <nope.bat>"}},
      {{"BATCH=run.sh"}, {"1: Only batch files are allowed <run.sh>"}},
      {{"BATCH=CAPS.BAT,S"}, {}, [](const TDeck& d) { EXPECT_EQ(d.BatchFlags.Count(), 1); }},
      {{"BATCH=note.bat,X"},
       {"1: Invalid BATCH flags <X>, only V/S/C/E are accepted"},
       [](const TDeck& d) { EXPECT_EQ(d.BatchCommands.Count(), 0); }},
      {{"BATCH=note.bat,SC"},
       {},
       [](const TDeck& d) {
         ASSERT_EQ(d.BatchCommands.Count(), 1);
         EXPECT_EQ(d.BatchFlags[0], "SC");
       }},
  });
  EXPECT_EQ(Ran(), "");  // S and C wait for the build

  Validate({"CARDS=3", "BATCH=note.bat,ve"});
  EXPECT_EQ(Ran(), "0 3\n");  // V ran once during validation, with the card count
  ASSERT_EQ(deck->BatchFlags.Count(), 1);
  EXPECT_EQ(deck->BatchFlags[0], "VE");
}

TEST_F(ProcessChecks, ValidatingNeverRunsABatchFileUnlessTheSettingOrThePersonAllowsIt) {
  DMBase().SetEnableBatch(0);
  // Refusing because of the setting is silent: no message is expected, and the command is left off
  // the deck's list.
  RunCases({{{"BATCH=note.bat"}, {}, [](const TDeck& d) { EXPECT_EQ(d.BatchCommands.Count(), 0); }}});
  DMBase().SetEnableBatch(7);  // out of range counts as never
  RunCases({{{"BATCH=note.bat"}, {}, [](const TDeck& d) { EXPECT_EQ(d.BatchCommands.Count(), 0); }}});
  EXPECT_EQ(Ran(), "");

  DMBase().SetEnableBatch(1);
  {
    AnsweringHost no(TUiAnswer::No);
    // A "No" is as silent as the setting, and drops the command too.
    RunCases({{{"BATCH=note.bat"}, {}, [](const TDeck& d) { EXPECT_EQ(d.BatchCommands.Count(), 0); }}});
    ASSERT_EQ(no.questions.size(), 1);
    EXPECT_EQ(no.questions[0], "Do you want to execute this batch? \n" + folder + "/note.bat");
  }
  {
    // Headless, nobody answers: the safe answer refuses.
    THeadlessUiHost headless;
    // This host does not install itself, so it is set by hand and must be taken out again before
    // the block ends, or the program would keep a pointer to a destroyed object.
    SetUiHost(&headless);
    Validate(QStringList{"BATCH=note.bat"});
    SetUiHost(nullptr);
    EXPECT_EQ(deck->BatchCommands.Count(), 0);
  }
  EXPECT_EQ(Ran(), "");
  {
    AnsweringHost yes(TUiAnswer::Yes);
    Validate(QStringList{"BATCH=note.bat"});
  }
  // A line without flags runs during validation just as one with V does. With no CARDS line the
  // card count handed over is 0.
  EXPECT_EQ(Ran(), "0 0\n");
}

TEST_F(ProcessChecks, BookmarksButtonsLogsAndSets) {
  QStringList twenty(19, "; comment");
  twenty << "BOOKMARK=3,2";
  // The deck size follows the last card of a range and not the number of cards in it: SET=2-7
  // covers six cards and gives 7.
  RunCases({
      {{"BOOKMARK=10"}, {"1: Invalid bookmark <10>"}},
      {{"BOOKMARK=-1"}, {"1: Invalid bookmark <-1>"}},
      {twenty, {}, [this](const TDeck&) { EXPECT_EQ(ui.bookmarks.value(3), QPoint(22, 1)); }},
      {{"BOOKMARK=4,x"}, {}, [this](const TDeck&) { EXPECT_EQ(ui.bookmarks.value(4), QPoint(1, 1)); }},
      {{"BUTTON=1,0,0,1,1,0"}, {WrongDirective("BUTTON", "BUTTON=1,0,0,1,1,0")}},
      {{"BUTTON=1,0,0,1,1,0,I,x"}, {WrongDirective("BUTTON", "BUTTON=1,0,0,1,1,0,I,x")}},
      {{"BUTTON=1-4,0,0,1,1,0,I|O"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 4); }},
      {{"BUTTON=1,0,0,1,q,0,IX"},
       {"1: Invalid expression <q>", "1: Invalid BUTTON flags <IX>, only I/O/G are accepted"}},
      {{"LOG=1"}, {WrongDirective("LOG", "LOG=1")}},
      {{"LOG=1,a.txt,b,c"}, {WrongDirective("LOG", "LOG=1,a.txt,b,c")}},
      {{"LOG=1-6,a.txt"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 6); }},
      {{"SET=1,X"}, {WrongDirective("SET", "SET=1,X")}},
      {{"SET=2-7,X,1"}, {}, [](const TDeck& d) { EXPECT_EQ(d.Script.DeckSize, 7); }},
  });
}

TEST_F(ProcessChecks, FolderChangesTheDecksWorkFolderOnly) {
  QDir(folder).mkpath("art");
  // The folder of the process is shared by the whole program, so FOLDER may only change
  // WorkFolder, which ends in a slash.
  const QString before = QDir::currentPath();
  RunCases({
      {{"FOLDER=nowhere"}, {"1: Folder not found: nowhere"}},
      {{"FOLDER=art"}, {}, [this](const TDeck& d) { EXPECT_EQ(d.WorkFolder, folder + "/art/"); }},
  });
  EXPECT_EQ(QDir::currentPath(), before);
}

// A name in braces is not looked up on disk, and a leading * is not part of the file name. Empty
// parameters are skipped, while the sixth and the ninth are both checked as ranges.
TEST_F(ProcessChecks, PlyvaneLinesAreChecked) {
  WriteFile("other.voz", "CARDS=1\n");
  RunCases({
      {{"PLYVANE=missing.voz"}, {"1: Plyvane script not found: missing.voz"}},
      {{"PLYVANE={script}"}, {}},
      {{"PLYVANE=*other.voz,png,out,300,1.5,1-2,A=1|B=2,S=2,0"}, {}},
      {{"PLYVANE=other.voz,jpeg"}, {"1: Invalid output <jpeg>, only BMP/JPG/PNG/GIF/GIFA/TIF/PDF are accepted"}},
      {{"PLYVANE=other.voz,,,x,y"}, {"1: Invalid DPI value: x", "1: Invalid oversample value: y"}},
      {{"PLYVANE=other.voz,,,,,z"}, {"1: Wrong range: z"}},
      {{"PLYVANE=other.voz,,,,,1,,,q"}, {"1: Wrong range: q"}},
  });
}

TEST_F(ProcessChecks, DownloadsStayInTheScriptsFolderUnlessAllowed) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(elsewhere.isValid());
  // Hides the member of the same name inside this test; TearDown still restores the setting from
  // the member.
  const QString outside = elsewhere.path() + "/x.png";
  // These two take the names for the first two addresses, which leaves pic3.png as the only one to
  // fetch in the pic§ case.
  WriteFile("pic1.png", "x");
  WriteFile("pic2.png", "x");
  const QString three = kNowhere + "a.png|" + kNowhere + "b.png|" + kNowhere + "c.png";
  // A relative target is resolved against the script's folder and cleaned before the test, so
  // ../x.png is refused and quoted as the full path it leads to.
  RunCases({
      {{"DOWNLOAD=" + kNowhere + "x.png," + outside},
       {"1: DOWNLOAD refused: <" + outside + "> lies outside the folder of the script"}},
      {{"DOWNLOAD=" + kNowhere + "x.png,../x.png"},
       {"1: DOWNLOAD refused: <" + QDir::cleanPath(folder + "/../x.png") + "> lies outside the folder of the script"}},
      // Inside the folder too, nobody allowed the transfer: nothing is sent.
      {{"DOWNLOAD=" + kNowhere + "x.png,sub/x.png"}, {"1: DOWNLOAD refused: <" + kNowhere + "x.png> was not fetched"}},
  });
  // From here the same sub/x.png line reports a failed transfer where it was refused before, which
  // shows that the setting also decides whether anything is sent.
  DMBase().AllowOutsideFiles = true;
  RunCases({
      // Allowed, the transfer is tried (and fails here).
      {{"DOWNLOAD=" + kNowhere + "x.png,sub/x.png"}, {"1: Error during download of <" + kNowhere + "x.png>"}},
      // Three addresses, one name with the card-number mark: the existing
      // pic1 and pic2 stay, c is fetched as pic3.
      {{"DOWNLOAD=" + three + ",pic§.png"}, {"1: Error during download of <" + kNowhere + "c.png>"}},
      {{"DOWNLOAD=" + three},
       {"1: Error during download of <" + kNowhere + "a.png>", "1: Error during download of <" + kNowhere + "b.png>",
        "1: Error during download of <" + kNowhere + "c.png>"}},
      {{"DOWNLOAD=" + kNowhere + "x.png," + outside}, {"1: Error during download of <" + kNowhere + "x.png>"}},
  });
}
