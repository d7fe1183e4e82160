/*
 * Checks the deck wizard from pure text functions up to whole windows driven by simulated input.
 * Lower tests compose a script, layout block, template or library entry from plain data and
 * compare the lines. Window tests fill in widgets, press buttons and read back the result, while a
 * recording host answers the message boxes and replaceable function members stand in for dialogs
 * and downloads. Scripts that must work are run through the real engine in this process, and one
 * test also runs the built program and compares its images. Settings, the comment style and the
 * installed host are shared by the whole process, so tests that change them reset or restore them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <optional>

#include "TestSupport.h"
#include "deck/u_DMData.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Encoding.h"
#include "foundation/u_IniFile.h"
#include "foundation/u_NamedColors.h"
#include "foundation/u_TLog.h"
#include "ui/u_GuiUiHost.h"
#include "visual/u_WizNewData.h"
#include "visual/u_WizNewText.h"
#include "visual/u_frmWizKey.h"
#include "visual/u_frmWizLib.h"
#include "visual/u_frmWizNew.h"

using plyvane::test::ScratchDir;

namespace {

// The data files as they are shipped.
QString ShippedFile(const QString& name) {
  // The data directory is fixed at compile time, and the shipped files are reached relative to it,
  // so the tests read the real files whatever the current directory is.
  return QStringLiteral(PLYVANE_TEST_DATA_DIR) + QStringLiteral("/../../data/") + name;
}

// Removes what an earlier run left under the same name before creating the folder. Picture lists
// and file existence checks depend on the folder holding just what the test wrote.
QString NewFolder(const QString& name) {
  const QString folder = ScratchDir() + u'/' + name;
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  return folder;
}

// Has to return void because ASSERT_TRUE leaves the function with a plain return. A failed write
// therefore marks the test as failed but ends only this helper, and the calling test carries on.
void WriteText(const QString& path, const QString& text) {
  ASSERT_TRUE(WriteTextFileAtomic(path, text, TTextFormat{TTextEncoding::Utf8, TLineEnding::Lf}));
}

// Validates a script in this process as the window does; the log lines and
// the status line afterwards.
struct Validation {
  // Taken from the deck's Validated flag after the run, not from the log, so a script that only
  // logs something can still count as valid.
  bool valid = false;
  QString status;
  QStringList log;
};
// Gives TLog in-memory sinks in place of the window's widgets, then hands the text straight to
// ValidateDeck. No deck.voz is written here: the file name and work folder only tell the deck
// where it is located.
Validation ValidateScript(const QString& text, const QString& folder) {
  TLog log;
  TLogLinesList lines;
  TStatusText status;
  log.SetLines(&lines);
  log.SetStatusLabel(&status);
  TEngine engine(&log);
  std::unique_ptr<TDeck> deck = TDeck::CreateNew();
  deck->SetFileName(folder + QStringLiteral("/deck.voz"));
  deck->SetWorkFolder(folder);
  engine.ValidateDeck(*deck, text);
  return {deck->Validated, status.Caption(), lines.Lines()};
}

// Messages and questions of the windows, answered and recorded.
class RecordingHost {
 public:
  // Saves the current host and installs its own, whose hook notes the text of a message or
  // question and returns the preset answer at once, so no box waits for a click. The hook captures
  // this, so the object must stay where it was built while it is installed.
  RecordingHost() {
    previous_ = &UiHost();
    host_.SetAnswerHook([this](const QString& text, TUiButtons, TUiMessageKind) -> std::optional<TUiAnswer> {
      shown.append(text);
      return answer;
    });
    SetUiHost(&host_);
  }
  // If UiHost() already returned host_ when the constructor asked, putting it back would leave a
  // pointer to an object about to be destroyed, so nullptr is set in that case.
  ~RecordingHost() { SetUiHost(previous_ == &host_ ? nullptr : previous_); }
  // This and answer are declared before host_, so they are destroyed after it and stay valid for
  // as long as the hook exists.
  QStringList shown;
  // Read at the moment of the question, so a test can change it between two steps. With the
  // default No, an offer such as downloading the library is declined.
  TUiAnswer answer = TUiAnswer::No;

 private:
  // Built before the constructor body runs, so it already exists when the body asks UiHost() for
  // the current host.
  TGuiUiHost host_;
  IUiHost* previous_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// The starter script

TEST(WizNewText, DefaultsGiveTheShortestStarterScript) {
  EXPECT_EQ(ComposeStarterScript(TWizNewChoices()),
            QStringList({"BORDER=RECTANGLE", "UNIT=CM", "PAGE=21,29.7,PORTRAIT,HV", "DPI=300", "CARDSIZE=6,9",
                         "BASERANGE=,ON"}));
}

// Each case starts from fresh default choices and changes only what it names, so its expected list
// differs from the default script only through those changes. The index values used here (units,
// page size, DPI, border) are the same numbers the wizard stores, so reordering the options breaks
// these cases.
TEST(WizNewText, PageBorderMarginsAndGapsFollowTheChoices) {
  const struct {
    // Printed when the case fails, since the loop reports the same source line for all of them.
    const char* what;
    // Receives a default-constructed TWizNewChoices and edits it in place.
    std::function<void(TWizNewChoices&)> change;
    QStringList expected;
  } cases[] = {
      {"a horizontal gap alone writes no GAP line",
       [](TWizNewChoices& c) { c.GapH = "0.5"; },
       {"BORDER=RECTANGLE", "UNIT=CM", "PAGE=21,29.7,PORTRAIT,HV", "DPI=300", "CARDSIZE=6,9", "BASERANGE=,ON"}},
      {"both gaps, margins when not centred, base range off",
       [](TWizNewChoices& c) {
         c.GapH = "0.5";
         c.GapV = "0.25";
         // Without centring, the PAGE line loses its HV part and a MARGINS line appears. Only the
         // left margin is changed, so the result 2,1,1,1 also pins the default of 1 for the other
         // three.
         c.CenterPage = false;
         c.MarginLeft = "2";
         // Choice 1 turns the base range off, and the BASERANGE line is then left out altogether
         // instead of being written with another value.
         c.BaseRange = 1;
       },
       {"BORDER=RECTANGLE", "UNIT=CM", "PAGE=21,29.7,PORTRAIT", "DPI=300", "CARDSIZE=6,9", "MARGINS=2,1,1,1",
        "GAP=0.5,0.25"}},
      {"Letter in inches, landscape, 150 DPI, a card count, a coloured rounded border",
       [](TWizNewChoices& c) {
         // Named page sizes are written in the chosen unit: Letter with unit 2 gives 8.5,11 under
         // UNIT=INCH.
         c.PageSize = 2;
         c.Units = 2;
         c.Orientation = 1;
         c.Dpi = 2;
         // A card count adds a CARDS line at the very top, moving the other lines down by one.
         c.CardNumber = "12";
         c.Border = 1;
         c.BorderColor = "#FF0000";
         c.BorderThickness = "0.2";
         c.CardWidth = "2.5";
         c.CardHeight = "3.5";
       },
       {"CARDS=12", "BORDER=ROUNDED,#FF0000,0.2", "UNIT=INCH", "PAGE=8.5,11,LANDSCAPE,HV", "DPI=150",
        "CARDSIZE=2.5,3.5", "BASERANGE=,ON"}},
      {"A3 in millimetres, a custom DPI, a thickness without colour",
       [](TWizNewChoices& c) {
         c.PageSize = 0;
         // The page is converted to millimetres (297,420) but the card stays 6,9: typed sizes are
         // copied as they are and not rescaled when the unit changes.
         c.Units = 1;
         c.Dpi = 3;
         c.CustomDpi = "200";
         c.Border = 2;
         // The colour comes before the thickness in the BORDER line, so a thickness without a
         // colour has to bring a filler: #000000 is written in its place.
         c.BorderThickness = "0.1";
       },
       {"BORDER=MARK,#000000,0.1", "UNIT=MM", "PAGE=297,420,PORTRAIT,HV", "DPI=200", "CARDSIZE=6,9", "BASERANGE=,ON"}},
      {"a custom page; no border ignores its colour",
       [](TWizNewChoices& c) {
         c.PageSize = 3;
         c.PageWidth = "30";
         c.PageHeight = "40";
         c.Border = 3;
         c.BorderColor = "#FF0000";
       },
       {"BORDER=NONE", "UNIT=CM", "PAGE=30,40,PORTRAIT,HV", "DPI=300", "CARDSIZE=6,9", "BASERANGE=,ON"}},
  };
  for (const auto& k : cases) {
    TWizNewChoices c;
    k.change(c);
    EXPECT_EQ(ComposeStarterScript(c), k.expected) << k.what;
  }
}

// Covers the optional blocks that surround the six default lines. Grid labels, text lines and
// picture lists follow them, which is why those checks start at mid(6), while colour labels come
// first.
TEST(WizNewText, LabelsForAGridColoursAndAFolderOfPictures) {
  TWizNewChoices c;
  c.GridLabels = true;
  // Two rows and three columns on the default 6 x 9 card give cells of 6/3 = 2 by 9/2 = 4.5,
  // numbered along the row first: Cell4 starts the second row at 0,4.5. The GRID line ends with
  // columns, then rows: 3,2.
  c.GridRows = "2";
  c.GridColumns = "3";
  c.GridVisible = true;
  c.TextLines = {"FONT=Arial,12,T,#000000", "TEXT=,Hi,0,0,6,1"};
  QStringList lines = ComposeStarterScript(c);
  EXPECT_EQ(lines.mid(6),
            QStringList({"", "FONT=Arial,12,T,#000000", "TEXT=,Hi,0,0,6,1", "", "[Cell1]=0,0,2,4.5",
                         "[Cell2]=2,0,2,4.5", "[Cell3]=4,0,2,4.5", "[Cell4]=0,4.5,2,4.5", "[Cell5]=2,4.5,2,4.5",
                         "[Cell6]=4,4.5,2,4.5", "", "GRID=,0,0,6,9,#000000,0,3,2"}));
  // With a card count the GRID range becomes 1-8 instead of empty. last() is used because the
  // added CARDS line shifts the indexes from the top.
  c.CardNumber = "8";
  EXPECT_EQ(ComposeStarterScript(c).last(), QStringLiteral("GRID=1-8,0,0,6,9,#000000,0,3,2"));

  TWizNewChoices colors;
  colors.ColorLabels = true;
  lines = ComposeStarterScript(colors);
  // One line per named colour, a blank line, then the six default lines. It is an ASSERT because
  // the checks below index into the list.
  ASSERT_EQ(lines.size(), NAMED_COLOR_COUNT + 1 + 6);
  EXPECT_EQ(lines[0], u'[' + NamedColorRowName(0) + QStringLiteral("]=") + NamedColorRowValue(0));
  EXPECT_EQ(lines[NAMED_COLOR_COUNT], QString());

  const QString folder = NewFolder(QStringLiteral("wiz pictures"));
  // The mixed case shows that extensions are matched without regard to case, and notes.txt shows
  // that files that are not pictures are left out.
  for (const char* name : {"b.PNG", "a.jpg", "C.gif", "notes.txt"}) WriteText(folder + u'/' + QLatin1String(name), "x");
  TWizNewChoices pictures;
  pictures.ImageFolder = folder;
  EXPECT_EQ(ComposeStarterScript(pictures).mid(6), QStringList({"", "[IMAGELIST]=DIRFILES(\"" + folder + "\")", "",
                                                                "IMAGE=1-{(IMAGELIST)},[IMAGELIST],0,0,6,9,0,P"}));
  // Choice 1 writes the file names into the script instead of a DIRFILES call. They are sorted
  // without regard to case (a, b, C), joined with |, and a single pair of quotes spans the whole
  // list from the first path to the last.
  pictures.ImageName = 1;
  EXPECT_EQ(ComposeStarterScript(pictures).mid(6),
            QStringList({"", "{[IMAGELIST]=", "\"" + folder + "/a.jpg|", folder + "/b.PNG|", folder + "/C.gif\"", "}",
                         "", "IMAGE=1-{(IMAGELIST)},[IMAGELIST],0,0,6,9,0,P"}));
}

// Breaks nearly every input at once, so the expected list also fixes the order of the messages and
// shows that checking goes on after the first failure. Margins are checked even though the page is
// still centred.
TEST(WizNewText, EveryFailedCheckHasItsMessage) {
  TWizNewChoices c;
  c.BorderColor = "pinkish";
  c.PageSize = 3;
  c.PageWidth = "";
  c.PageHeight = "2x";
  c.Dpi = 3;
  // The message shows <3.5>, so the value is trimmed before it is judged. It then fails because a
  // DPI must be a whole number.
  c.CustomDpi = " 3.5 ";
  c.GapH = "";
  c.GapV = "-1";
  c.CardWidth = "six";
  c.CardHeight = "9 cm";
  c.MarginLeft = "a";
  c.MarginRight = "";
  // The one valid margin among the four: no top margin message may appear between the right and
  // the bottom one.
  c.MarginTop = "1.5";
  c.MarginBottom = "1/2";
  c.CardNumber = "ten";
  c.GridLabels = true;
  // Zero rows and 1000 columns are both whole numbers, so these two fail on range and not on form.
  c.GridRows = "0";
  c.GridColumns = "1000";
  EXPECT_EQ(ValidateWizardInput(c),
            QStringList({"<pinkish> is not a valid border color.", "<> is not a valid page width.",
                         "<2x> is not a valid page height.", "<3.5> is not a valid DPI value.",
                         "<> is not a valid horizontal gap.", "<-1> is not a valid vertical gap.",
                         "<six> is not a valid card width.", "<9 cm> is not a valid card height.",
                         "<a> is not a valid left margin.", "<> is not a valid right margin.",
                         "<1/2> is not a valid bottom margin.", "<ten> is not a valid card number.",
                         "<0> is not a valid row number.", "<1000> is not a valid column number."}));
  // Validation also writes the trimmed text back into the choices, so it must run before the
  // script is composed. Skipping it would put the typed blanks into the CARDSIZE line.
  TWizNewChoices good;
  good.CardWidth = " 6.3 ";
  EXPECT_TRUE(ValidateWizardInput(good).isEmpty());
  EXPECT_EQ(good.CardWidth, QStringLiteral("6.3"));
}

TEST(WizNewText, NumbersTypedWithADecimalCommaAreCleaned) {
  // Switches to a locale with a decimal comma for the length of the scope. Not every machine has
  // one installed, hence the skip.
  plyvane::test::CommaLocaleScope comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
  TWizNewChoices c;
  c.CardWidth = "6,3";
  c.GapH = " 0,5";
  c.GapV = "0,5 ";
  EXPECT_TRUE(ValidateWizardInput(c).isEmpty());
  // The script needs a decimal point whatever the locale, as the comma separates values: 6,3 left
  // as typed would make CARDSIZE=6,3,9. Index 4 is CARDSIZE, and GAP follows directly because a
  // centred page has no MARGINS line.
  EXPECT_EQ(ComposeStarterScript(c).mid(4, 2), QStringList({"CARDSIZE=6.3,9", "GAP=0.5,0.5"}));
}

// ---------------------------------------------------------------------------
// The wizard's own layout of a linked file

TEST(WizNewText, AutoLayoutPutsEachFieldInACellByItsSampleValue) {
  const QString folder = NewFolder(QStringLiteral("wiz-autolayout"));
  WriteText(folder + QStringLiteral("/pic.png"), "x");
  WriteText(
      folder + QStringLiteral("/data.csv"),
      "Name,Pic,Color,Text,Cost,Kind,Note\nOrc,pic.png,#00FF00,Hits hard,3,Foe,ok\nElf,pic.png,#FF0000,x,4,Ally,y\n");
  const QStringList block =
      ComposeAutoLayout(folder + QStringLiteral("/data.csv"), QStringLiteral("6"), QStringLiteral("9"), false, false);
  // Seven fields on a card taller than wide: the grid of eight, 4 rows x 2 columns, column by column.
  EXPECT_EQ(block.mid(1), QStringList({
                              "FONT=Arial,8%,F,#000000",
                              ";Field: Name",
                              "TEXT=\"1-{(Name)}\",[Name],0%,0%,50%,25%,CENTER,CENTER",
                              ";Field: Pic",
                              "IMAGE=\"1-{(Pic)}\",[Pic],0%,25%,50%,25%,0,P",
                              ";Field: Color",
                              "RECTANGLE=\"1-{(Color)}\",0%,50%,50%,25%,[Color]",
                              "FONT=Arial,5%,F,#000000",
                              ";Field: Text",
                              "TEXT=\"1-{(Text)}\",[Text],0%,75%,50%,25%,CENTER,WWTOP",
                              "FONT=Arial,8%,F,#000000",
                              ";Field: Cost",
                              "TEXT=\"1-{(Cost)}\",[Cost],50%,0%,50%,25%,CENTER,CENTER",
                              "FONT=Arial,8%,F,#000000",
                              ";Field: Kind",
                              "TEXT=\"1-{(Kind)}\",[Kind],50%,25%,50%,25%,CENTER,CENTER",
                              "FONT=Arial,8%,F,#000000",
                              ";Field: Note",
                              "TEXT=\"1-{(Note)}\",[Note],50%,50%,50%,25%,CENTER,CENTER",
                              "ENDVISUAL",
                          }));
  // Frames and the visible grid; a wide card puts three fields side by side.
  WriteText(folder + QStringLiteral("/three.csv"), "A,B,C\n1,2,3\n");
  const QStringList framed =
      ComposeAutoLayout(folder + QStringLiteral("/three.csv"), QStringLiteral("9"), QStringLiteral("6"), true, true);
  // Three columns of 100 / 3 are cut to 33%, and the offsets are multiples of that (0, 33, 66), so
  // the last percent of the width stays uncovered.
  EXPECT_EQ(framed.mid(1, 3),
            QStringList({"<FRAME1>=0%,0%,33%,100%", "<FRAME2>=33%,0%,33%,100%", "<FRAME3>=66%,0%,33%,100%"}));
  EXPECT_TRUE(framed.contains(QStringLiteral("TEXT=\"1-{(C)}\",[C],<FRAME3>,CENTER,CENTER")));
  EXPECT_TRUE(framed.contains(QStringLiteral("RECTANGLE=\"1-{(C)}\",<FRAME3>,#000000,EMPTY,2%")));
  // An unreadable file gives an empty block.
  EXPECT_EQ(ComposeAutoLayout(folder + QStringLiteral("/none.csv"), "6", "9", false, false).size(), 2);
}

// ---------------------------------------------------------------------------
// Print-service templates

TEST(WizTemplates, TheShippedFileHoldsEveryTemplateInItsBlock) {
  QList<TWizService> services;
  QString error;
  ASSERT_TRUE(LoadWizardTemplates(ShippedFile(kTemplatesFileName), services, &error)) << error.toStdString();
  // Pins the contents of the shipped data file. Adding a template there, or changing a block size,
  // means changing these numbers too.
  const struct {
    const char* name;
    int templates;
    int block;
  } expected[] = {
      {"The Game Crafter", 16, 13}, {"Printer's Studio", 5, 16}, {"Artscow", 2, 9}, {"Print & Play", 16, 75}};
  ASSERT_EQ(services.size(), 4);
  for (const auto& e : expected) {
    const TWizService* s = FindWizardService(services, QString::fromUtf8(e.name));
    ASSERT_NE(s, nullptr) << e.name;
    EXPECT_EQ(s->Templates.size(), e.templates) << e.name;
    // A template is filled up with blank lines to the block size of its service, so the number of
    // lines is the same for all templates of one service, however short the text.
    for (const TWizTemplate& t : s->Templates) EXPECT_EQ(t.Lines.size(), e.block) << t.Name.toStdString();
  }
  const TWizService& tgc = *FindWizardService(services, QStringLiteral("The Game Crafter"));
  EXPECT_EQ(tgc.Templates[0].Name, QStringLiteral("Poker cards 2.5\" x 3.5\""));
  // Template 1 uses its whole block of 13 lines. The marker is replaced by the prefix passed in,
  // so the file itself does not depend on the comment style chosen by the user.
  EXPECT_EQ(ExpandCommentMarker(tgc.Templates[1].Lines, QStringLiteral(";")),
            QStringList({";###################################", ";Hex cards 3.75 x 3.25 - 1200 x 1050",
                         ";###################################", "UNIT=INCH", "CARDSIZE=4,3.5", "BORDER=NONE",
                         "DPI=300", "", ";Your code here", "", ";Comment the lines below before uploading",
                         "POLYGON=1,-0.125,-0.125,4.25,3.75,6,90,#FF0000,empty,0.01",
                         "POLYGON=1,0,0,4,3.5,6,90,#0000FF,empty,0.01"}));
  // The first Printer's Studio banner is one "#" longer than its title.
  const TWizService& ps = *FindWizardService(services, QStringLiteral("Printer's Studio"));
  EXPECT_EQ(ps.Templates[0].Lines[0], QStringLiteral("@COMMENT@") + QString(34, u'#'));
  EXPECT_EQ(ExpandCommentMarker(ps.Templates[0].Lines, QStringLiteral("'")).value(1),
            QStringLiteral("'Mini cards 1.75 x 2.5 - 525 x 750"));

  const TWizService& pp = *FindWizardService(services, QStringLiteral("Print & Play"));
  const QStringList poker = pp.Templates[0].Lines;
  EXPECT_EQ(poker.mid(0, 6), QStringList({"UNIT=INCH", "BORDER=NONE", "", "[w]=2.667", "[h]=3.667", ""}));
  // The blanks after the equals sign belong to the file's own alignment, so matching them shows
  // that lines are kept exactly as written.
  EXPECT_EQ(poker.mid(10, 6),
            QStringList({"[r1]= 0.783", "[r2]= 3.533", "[r3]= 6.283", "[r4]= 9.033", "[r5]=11.783", "[r6]=14.533"}));
  EXPECT_TRUE(poker.contains(QStringLiteral("CANVASWORK=1-[cards]$abcdefghijklmnopqr>r")));
  // The section sign is not ASCII, so these lines match only if the file was decoded with the
  // right encoding.
  EXPECT_TRUE(poker.contains(QStringLiteral("IMAGE=0,\"card{(\u00a7-17)Z000}.png\",[c3],[r1],[h],[w],90")));
  EXPECT_TRUE(poker.contains(QStringLiteral("IMAGE=0,\"card{(\u00a7)Z000}.png\",[c1],[r6],[h],[w],90")));
  EXPECT_EQ(poker[49], QStringLiteral("SAVE=0,\"poker page{(\u00a7\u00a318)Z00}.png\""));
  EXPECT_EQ(poker.mid(50), QStringList(25, QString()));
  // The mini sheet: 36 places in six rows of six, a and b columns side by side.
  const TWizTemplate& mini = pp.Templates[11];
  // Picture i (from 0) belongs to row i / 6 + 1 and to column i % 6 in the order c1a, c1b, c2a,
  // c2b, c3a, c3b. Picture 5 is thus the last of the first row and picture 6 starts the second.
  const QStringList images = mini.Lines.filter(QStringLiteral("IMAGE=0,"));
  ASSERT_EQ(images.size(), 36);
  EXPECT_TRUE(images[0].endsWith(QLatin1String(",[c1a],[r1],[w],[h]")));
  EXPECT_TRUE(images[1].endsWith(QLatin1String(",[c1b],[r1],[w],[h]")));
  EXPECT_TRUE(images[5].endsWith(QLatin1String(",[c3b],[r1],[w],[h]")));
  EXPECT_TRUE(images[6].endsWith(QLatin1String(",[c1a],[r2],[w],[h]")));
  EXPECT_TRUE(mini.Lines.contains(QStringLiteral("[cards2]=1-[cards]$ab>b")));
}

TEST(WizTemplates, EveryTemplateValidates) {
  QList<TWizService> services;
  ASSERT_TRUE(LoadWizardTemplates(ShippedFile(kTemplatesFileName), services));
  const QString folder = NewFolder(QStringLiteral("wiz-templates"));
  for (const TWizService& s : services)
    for (const TWizTemplate& t : s.Templates) {
      // The marker has to become the prefix the engine currently accepts for comments; any other
      // prefix would leave the banner lines to be read as script.
      const Validation v = ValidateScript(ExpandCommentMarker(t.Lines, DMBase().CommentPrefix()).join(u'\n'), folder);
      EXPECT_TRUE(v.valid) << t.Name.toStdString() << ": " << v.log.join(" | ").toStdString();
    }
}

TEST(WizTemplates, AFaultyFileNamesItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"###TEMPLATE=x\n", "<t.txt> line 1: a template before the first service"},
      {"\n###SERVICE=A,2\nstray\n", "<t.txt> line 3: a line outside any template"},
      {"###SERVICE=A,2\n###TEMPLATE=x\na\nb\nc\n", "<t.txt> line 5: the template is longer than its block of 2 lines"},
      {"###SERVICE=A\n", "<t.txt> line 1: a service needs a name and a block size of 1 to 10000"},
      {"###SERVICE=A,99999999\n", "<t.txt> line 1: a service needs a name and a block size of 1 to 10000"},
  };
  for (const auto& k : cases) {
    QList<TWizService> services;
    QString error;
    // The name t.txt is only a label for the message; no such file is opened.
    EXPECT_FALSE(ParseWizardTemplates(QString::fromUtf8(k.text), QStringLiteral("t.txt"), services, &error)) << k.text;
    EXPECT_EQ(error, QString::fromUtf8(k.error));
    EXPECT_TRUE(services.isEmpty());
  }
  QList<TWizService> services;
  QString error;
  // A file that cannot be read fails in the same way, with the error naming the file.
  EXPECT_FALSE(LoadWizardTemplates(ScratchDir() + QStringLiteral("/none.txt"), services, &error));
  EXPECT_TRUE(error.contains(QLatin1String("none.txt"))) << error.toStdString();
}

// ---------------------------------------------------------------------------
// Script library

TEST(ScriptLibrary, EntriesAreReadAsTheFileGivesThem) {
  // Flattens an entry to name:line/line so that a whole library can be compared as a list of
  // strings. An empty line shows as nothing between the separators, as in ":/x".
  auto names = [](const QList<TLibraryEntry>& entries) {
    QStringList n;
    for (const TLibraryEntry& e : entries) n << e.Name + u':' + e.Lines.join(u'/');
    return n;
  };
  // The cases pin the odd corners: lines before the first header, or under a header without a
  // name, go to the next named entry; an entry without lines is dropped; the header matches only
  // in capitals; blanks in a name are kept; carriage returns are removed; and repeated names stay
  // separate entries.
  const struct {
    const char* text;
    QStringList entries;
  } cases[] = {
      {"###LIBRARY=A\na1\na2\n###LIBRARY=B\nb1\nb2\n", {"A:a1/a2", "B:b1/b2"}},
      {"top\n###LIBRARY=A\na1\n", {"A:top/a1"}},
      {"###LIBRARY=A\n###library=B\nx\n", {"A:###library=B/x"}},
      {"###LIBRARY=A\n###LIBRARY=B\nb\n", {"B:b"}},
      {"###LIBRARY=\nlost\n###LIBRARY=C\nc\n", {"C:lost/c"}},
      {"###LIBRARY= spaced \r\n\r\nx\r\n", {" spaced :/x"}},
      {"###LIBRARY=A\na\n###LIBRARY=A\nb\n", {"A:a", "A:b"}},
  };
  for (const auto& k : cases) EXPECT_EQ(names(ParseScriptLibrary(QString::fromUtf8(k.text))), k.entries) << k.text;
}

TEST(ScriptLibrary, EveryShippedScriptValidates) {
  QList<TLibraryEntry> entries;
  QString error;
  ASSERT_TRUE(ReadScriptLibrary(ShippedFile(kLibraryFileName), entries, &error)) << error.toStdString();
  ASSERT_GE(entries.size(), 5);
  const QString folder = NewFolder(QStringLiteral("wiz-library"));
  for (const TLibraryEntry& e : entries) {
    const Validation v = ValidateScript(e.Lines.join(u'\n'), folder);
    EXPECT_TRUE(v.valid) << e.Name.toStdString() << ": " << v.log.join(" | ").toStdString();
    // The exact status is compared as well as the flag, so a shipped script must end with the
    // plain text the user sees for a valid deck.
    EXPECT_EQ(v.status, QStringLiteral("Deck valid")) << e.Name.toStdString();
  }
}

// Gives each test its own folder, named after the test, and a path for the library file that is
// not created here, so a test can begin with the file missing. The recording host is a member, so
// it is in place before a window is built and is removed only after the test's windows are gone.
class LibraryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    file = folder + QStringLiteral("/lib.txt");
  }
  QString folder;
  QString file;
  RecordingHost host;
};

// Three windows on one file cover confirming without and with a selection, confirming by double
// click, and cancelling. The list is sorted, so Alpha is row 0 although the file starts with beta.
TEST_F(LibraryWindow, PicksConfirmsAndCancels) {
  WriteText(file, "###LIBRARY=beta\nB=1\n###LIBRARY=Alpha\nA=1\nA=2\n###LIBRARY=beta\nB=2\n");
  {
    TfrmWizLib lib(nullptr, file);
    ASSERT_EQ(lib.List()->count(), 3);
    EXPECT_EQ(lib.List()->item(0)->text(), QStringLiteral("Alpha"));
    // Nothing is selected yet, so confirming only shows the message and leaves the window
    // unconfirmed.
    lib.btnConfirmClick();
    EXPECT_EQ(host.shown, QStringList({"You must select a script"}));
    EXPECT_FALSE(lib.Confirmed());
    // Either entry named beta shows and gives the first of them.
    lib.List()->setCurrentRow(2);
    EXPECT_EQ(lib.Memo()->toPlainText(), QStringLiteral("B=1"));
    lib.btnConfirmClick();
    EXPECT_TRUE(lib.Confirmed());
    EXPECT_EQ(lib.ResultLines(), QStringList({"B=1"}));
  }
  {
    TfrmWizLib lib(nullptr, file);
    // The window is shown so that the list is laid out and visualItemRect gives a usable position.
    // Item views receive mouse events on their viewport, which is why the clicks go there.
    lib.show();
    QListWidgetItem* alpha = lib.List()->item(0);
    const QRect r = lib.List()->visualItemRect(alpha);
    QTest::mouseClick(lib.List()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(lib.List()->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(lib.Confirmed());
    EXPECT_EQ(lib.ResultLines(), QStringList({"A=1", "A=2"}));
  }
  {
    TfrmWizLib lib(nullptr, file);
    lib.List()->setCurrentRow(0);
    lib.btnCancelClick();
    EXPECT_FALSE(lib.Confirmed());
    // Cancelling has to return no lines even though a row was selected, so a caller cannot take
    // over a script by mistake.
    EXPECT_TRUE(lib.ResultLines().isEmpty());
  }
}

// Each script shows its first card when it is first chosen; the window
// opens without drawing any.
TEST_F(LibraryWindow, AChosenScriptShowsItsFirstCard) {
  WriteText(file,
            "###LIBRARY=Red\nCARDS=2\nCARDSIZE=0.4,0.3\nDPI=254\nRECTANGLE=1,0,0,0.4,0.3,#FF0000\n"
            "###LIBRARY=Blue\nCARDS=1\nCARDSIZE=0.4,0.3\nDPI=254\nRECTANGLE=1,0,0,0.4,0.3,#0000FF\n"
            "###LIBRARY=Linked\nLINK=not_there.csv\nTEXT=1,[NAME],0,0,0.4,0.3\n");
  TfrmWizLib lib(nullptr, file);
  // Opening draws nothing, so the time to open does not grow with the number of scripts.
  EXPECT_EQ(lib.CardsDrawn(), 0);
  // Colour of the middle pixel without its alpha, or 0 when there is no picture. Black would give
  // 0 too, so the test for a missing picture also looks at the label's text.
  const auto centre = [&lib] {
    const QImage shown = lib.Picture()->pixmap().toImage();
    return shown.isNull() ? 0u : shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF;
  };
  lib.List()->setCurrentRow(2);  // "Red", sorted
  EXPECT_EQ(centre(), 0xFF0000u);
  lib.List()->setCurrentRow(0);  // "Blue"
  EXPECT_EQ(centre(), 0x0000FFu);
  lib.List()->setCurrentRow(2);
  EXPECT_EQ(centre(), 0xFF0000u);
  // Red was chosen twice and Blue once, yet only two cards were drawn: the second visit to Red
  // reuses the stored picture. Red has two cards and only its first is counted.
  EXPECT_EQ(lib.CardsDrawn(), 2);
  // A script whose data is not there has no picture, and says so.
  lib.List()->setCurrentRow(1);
  EXPECT_EQ(centre(), 0u);
  EXPECT_EQ(lib.Picture()->text(), QStringLiteral("No picture"));
}

TEST_F(LibraryWindow, AMissingFileIsOfferedForDownload) {
  QStringList fetched;
  // Declined: an empty list and nothing fetched. The shipped copy is not
  // there for a test program, so the user's file is the only one.
  {
    TfrmWizLib lib(nullptr, file);
    EXPECT_EQ(lib.List()->count(), 0);
    EXPECT_EQ(host.shown, QStringList({"Library not found, do you want to download it?"}));
  }
  host.shown.clear();
  // From here on the host accepts the offer, so building the window starts the transfer by itself.
  host.answer = TUiAnswer::Yes;
  // Accepted: the window fetches and reads the file (the transfer is
  // replaced after construction, so the first run shows the failure).
  {
    TfrmWizLib lib(nullptr, file);
    EXPECT_EQ(host.shown, QStringList({"Library not found, do you want to download it?", "Download failed"}));
    // Plays a successful transfer: it notes the address it was asked for, writes the target and
    // returns true. The window then has to read the new file by itself.
    lib.Download = [&](const QString& url, const QString& target) {
      fetched << url;
      WriteText(target, "###LIBRARY=Fetched\nX=1\n");
      return true;
    };
    lib.SetLibraryAddress(QStringLiteral("http://example.invalid/lib.txt"));
    // The file is still missing after the failed first try, so this call asks again, gets Yes and
    // uses the replacement.
    lib.LoadScriptLibrary(file);
    ASSERT_EQ(lib.List()->count(), 1);
    EXPECT_EQ(fetched, QStringList({"http://example.invalid/lib.txt"}));
  }
}

TEST_F(LibraryWindow, UpdateKeepsTheOldFileWhenTheDownloadFails) {
  WriteText(file, "###LIBRARY=Old\nO=1\n");
  TfrmWizLib lib(nullptr, file);
  // The worst kind of failure: the target is gone and false is returned. The old library can then
  // survive only if the window made a copy beforehand and puts it back.
  lib.Download = [](const QString&, const QString& target) {
    QFile::remove(target);
    return false;
  };
  lib.btnUpdateClick();
  EXPECT_EQ(host.shown, QStringList({"Download failed"}));
  EXPECT_EQ(lib.List()->count(), 1);
  QString text;
  ASSERT_TRUE(ReadTextFile(file, text));
  EXPECT_EQ(text, QStringLiteral("###LIBRARY=Old\nO=1\n"));
  // The backup stays after the old file has been restored, so restoring has to copy it and not
  // move it away.
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/lib.bak")));

  lib.Download = [](const QString&, const QString& target) {
    return WriteTextFileAtomic(target, QStringLiteral("###LIBRARY=New\nN=1\n###LIBRARY=Two\nT=1\n"), TTextFormat{});
  };
  lib.btnUpdateClick();
  EXPECT_EQ(lib.List()->count(), 2);
  // After a successful update the backup holds the text from just before it, which gives the user
  // one step back.
  ASSERT_TRUE(ReadTextFile(folder + QStringLiteral("/lib.bak"), text));
  EXPECT_EQ(text, QStringLiteral("###LIBRARY=Old\nO=1\n"));
}

// ---------------------------------------------------------------------------
// The wizard window

class WizardNew : public ::testing::Test {
 protected:
  // The wizard stores its choices in the settings and a new one starts from them, so the section
  // is erased first; otherwise one test's card size or units would show up in the next.
  void SetUp() override {
    EraseSettingsSection(QStringLiteral("wizard"));
    folder = NewFolder(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  // Finds the field by its object name and selects its contents first, so the typed keys replace
  // the old text. An empty text would type nothing and leave the old value, so this helper cannot
  // be used to clear a field.
  static void Type(QWidget& window, const char* edit, const QString& text) {
    auto* e = window.findChild<QLineEdit*>(QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // Looks for QAbstractButton so that it works for check boxes as well as push buttons.
  static void Click(QWidget& window, const char* name) {
    auto* b = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Picks a radio button by its visible label across the whole window and takes the first match,
  // so a label must be unique to be chosen reliably. It uses click() and not a simulated mouse, so
  // the window need not be shown.
  static void Choose(QWidget& window, const QString& text) {
    for (QRadioButton* r : window.findChildren<QRadioButton*>())
      if (r->text() == text) {
        r->click();
        return;
      }
    // Reached only when no label matched, since a match returns from inside the loop.
    FAIL() << text.toStdString();
  }
  QString folder;
  RecordingHost host;
};

// A person's first deck: four fields of a CSV laid out by the wizard, the
// script valid at once and every card showing its own row.
TEST_F(WizardNew, ALinkedCsvBecomesAWorkingDeck) {
  const QString csv = folder + QStringLiteral("/cards.csv");
  const QStringList rows = {"Name,Kind,Cost,Text", "Goblin,Monster,3,Steals gold", "Knight,Hero,5,Rides far",
                            "Dragon,Boss,9,Breathes fire"};
  WriteText(csv, rows.join(u'\n') + u'\n');
  TfrmWizNew wizard;
  wizard.show();
  Type(wizard, "edCardW", "4");
  Type(wizard, "edCardH", "6");
  Choose(wizard, QStringLiteral("150"));
  Type(wizard, "edLinkFile", csv);
  Click(wizard, "cbAutoLink");
  Click(wizard, "btnConfirm");
  EXPECT_TRUE(host.shown.isEmpty()) << host.shown.join(" | ").toStdString();
  ASSERT_TRUE(wizard.Confirmed());
  EXPECT_FALSE(wizard.Visual());
  EXPECT_FALSE(wizard.isVisible());
  const QStringList script = wizard.ResultLines();
  EXPECT_EQ(script.mid(0, 9),
            QStringList({"BORDER=RECTANGLE", "UNIT=CM", "PAGE=21,29.7,PORTRAIT,HV", "DPI=150", "CARDSIZE=4,6",
                         "BASERANGE=,ON", "", "LINK=" + csv, "VISUAL=" + DMBase().VisualEditorOptions()}));
  // One text per field, each in a cell of its own.
  const QStringList texts = script.filter(QStringLiteral("TEXT="));
  // Four fields make a grid of two by two, filled downwards: Kind stands below Name at 0%,50%, and
  // Cost starts the second column at 50%,0%.
  EXPECT_EQ(texts, QStringList({"TEXT=\"1-{(Name)}\",[Name],0%,0%,50%,50%,CENTER,CENTER",
                                "TEXT=\"1-{(Kind)}\",[Kind],0%,50%,50%,50%,CENTER,CENTER",
                                "TEXT=\"1-{(Cost)}\",[Cost],50%,0%,50%,50%,CENTER,CENTER",
                                "TEXT=\"1-{(Text)}\",[Text],50%,50%,50%,50%,CENTER,WWTOP"}));

  const QString text = script.join(u'\n') + u'\n';
  const Validation v = ValidateScript(text, folder);
  EXPECT_TRUE(v.valid) << v.log.join(" | ").toStdString();
  EXPECT_EQ(v.status, QStringLiteral("Deck valid"));

  // Built by the program: card n is the card a file holding only row n gives.
  WriteText(folder + QStringLiteral("/deck.voz"), text);
  const auto run = plyvane::test::RunPlyvane({folder + QStringLiteral("/deck.voz"), QStringLiteral("/CREATEPNG")});
  // The images read below exist only if the run succeeded, so the test stops here with the
  // program's own error output.
  ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  QList<QImage> cards;
  for (int n = 1; n <= 3; ++n) cards << QImage(folder + QStringLiteral("/deck_%1.png").arg(n));
  // Builds a reference for each card: the same script linked to a file with the header and row n
  // only. Its single card must equal card n of the full deck pixel for pixel, which would fail if
  // rows were shifted or mixed.
  for (int n = 1; n <= 3; ++n) {
    ASSERT_FALSE(cards[n - 1].isNull()) << n;
    const QString one = NewFolder(QStringLiteral("wiz-row-%1").arg(n));
    WriteText(one + QStringLiteral("/row.csv"), rows[0] + u'\n' + rows[n] + u'\n');
    QString single = text;
    // Only the LINK path is exchanged. The rest of the script has to stay identical, or a
    // difference in the images could come from something other than the data.
    single.replace(QStringLiteral("LINK=") + csv, QStringLiteral("LINK=") + one + QStringLiteral("/row.csv"));
    WriteText(one + QStringLiteral("/deck.voz"), single);
    const auto r = plyvane::test::RunPlyvane({one + QStringLiteral("/deck.voz"), QStringLiteral("/CREATEPNG")});
    ASSERT_EQ(r.exitCode, 0) << r.stdErr.toStdString();
    const QImage expected(one + QStringLiteral("/deck_1.png"));
    EXPECT_EQ(cards[n - 1], expected) << "card " << n;
  }
  // Guards the comparisons above: if the fields were not drawn at all, the images could match
  // their references and still be the same for all rows.
  EXPECT_NE(cards[0], cards[1]);
}

TEST_F(WizardNew, AFailedCheckKeepsTheWindowOpenWithTheSettingsWritten) {
  TfrmWizNew wizard;
  wizard.show();
  Type(wizard, "edCardW", "wide");
  Click(wizard, "btnConfirmVisual");
  EXPECT_EQ(host.shown, QStringList({"<wide> is not a valid card width."}));
  EXPECT_FALSE(wizard.Confirmed());
  EXPECT_TRUE(wizard.isVisible());
  // The choices are saved before they are checked, so even a rejected value is kept and the user
  // finds it again.
  EXPECT_EQ(ReadSettingString(QStringLiteral("wizard"), QStringLiteral("wiz_card_w"), QString()),
            QStringLiteral("wide"));
  // The next wizard starts from the choices kept.
  Type(wizard, "edCardW", "7");
  Choose(wizard, QStringLiteral("Landscape"));
  Choose(wizard, QStringLiteral("inch"));
  Click(wizard, "btnConfirmVisual");
  EXPECT_TRUE(wizard.Confirmed());
  // Both confirm buttons run the same checks; this flag is how the caller learns that the visual
  // one was pressed.
  EXPECT_TRUE(wizard.Visual());
  // Built after the first wizard confirmed and never shown: the choices are loaded from the
  // settings during construction.
  TfrmWizNew again;
  const TWizNewChoices c = again.Choices();
  EXPECT_EQ(c.CardWidth, QStringLiteral("7"));
  EXPECT_EQ(c.Orientation, 1);
  EXPECT_EQ(c.Units, 2);
}

TEST_F(WizardNew, AScriptTheEngineRefusesKeepsTheWindowOpen) {
  TfrmWizNew wizard;
  wizard.show();
  // Added straight to the list, so it passes the checks on the input fields. Only the engine,
  // which validates the composed script before the window closes, can find the unknown label, and
  // it reports it in capitals.
  wizard.TextList()->addItem(QStringLiteral("TEXT=1,[nolabel],0,0,1,1"));
  Click(wizard, "btnConfirm");
  EXPECT_FALSE(wizard.Confirmed());
  EXPECT_TRUE(wizard.isVisible());
  ASSERT_EQ(host.shown.size(), 1);
  EXPECT_TRUE(host.shown[0].startsWith(QLatin1String("The new script is not valid:\n"))) << host.shown[0].toStdString();
  EXPECT_TRUE(host.shown[0].contains(QLatin1String("<[NOLABEL]>"))) << host.shown[0].toStdString();
  // Mended, it goes through.
  wizard.TextList()->item(0)->setText(QStringLiteral("TEXT=1,label,0,0,1,1"));
  Click(wizard, "btnConfirm");
  EXPECT_TRUE(wizard.Confirmed());
}

TEST_F(WizardNew, TheFirstChosenTemplateInItsOrderReplacesTheScript) {
  const int style = DMBase().CommentStyle;
  // Style 0 makes the comment prefix an apostrophe, which the expected lines contain. The style
  // belongs to the whole process, so the old one is kept and put back once the script has been
  // generated.
  DMBase().SetCommentStyle(0);
  TfrmWizNew wizard;
  ASSERT_TRUE(wizard.LoadTemplates(ShippedFile(kTemplatesFileName)));
  QComboBox* tgc = wizard.TemplateBox(QStringLiteral("The Game Crafter"));
  QComboBox* artscow = wizard.TemplateBox(QStringLiteral("Artscow"));
  // The 16 templates of the service plus None at the top, so box index n stands for template n - 1
  // in the list.
  ASSERT_EQ(tgc->count(), 17);
  EXPECT_EQ(tgc->itemText(0), QStringLiteral("None"));
  tgc->setCurrentIndex(3);
  // Both boxes have a choice, and Artscow wins although The Game Crafter comes earlier in the
  // templates file: the wizard follows its own order of services. Index 2 is Artscow's second
  // template.
  artscow->setCurrentIndex(2);
  Type(wizard, "edCardW", "not a number");  // not checked: the template wins
  wizard.GenerateScript(false);
  DMBase().SetCommentStyle(style);
  EXPECT_TRUE(wizard.Confirmed());
  EXPECT_EQ(wizard.ResultLines(), QStringList({"'##############################", "'Mini cards 2 x 2.5 - 600 x 750",
                                               "'##############################", "UNIT=INCH", "CARDSIZE=2,2.5",
                                               "BORDER=NONE", "DPI=300", "", "'Your code here"}));
  // Without the Artscow choice the Game Crafter's third template counts.
  artscow->setCurrentIndex(0);
  wizard.GenerateScript(false);
  EXPECT_EQ(wizard.ResultLines().value(4), QStringLiteral("CARDSIZE=3.75,3.75"));
  EXPECT_TRUE(host.shown.isEmpty());
}

TEST_F(WizardNew, DirectiveLinesAreAddedModifiedAndDeletedThroughTheDirectiveWizard) {
  TfrmWizNew wizard;
  QStringList values;
  int runs = 0;
  // Takes the place of the modal loop, so nothing blocks. It fills the fields it has values for,
  // leaves the rest alone, and confirms through the dialog's own action so that its checks and its
  // result are the real ones. An empty list of values plays the user cancelling.
  wizard.RunModal = [&](QDialog& dialog) {
    ++runs;
    auto* key = dynamic_cast<TfrmWizKey*>(&dialog);
    if (!key || values.isEmpty()) return int(QDialog::Rejected);
    for (int i = 0; i < values.size() && i < key->ValueEdits().size(); ++i) key->ValueEdits()[i]->setText(values[i]);
    key->actConfirmExecute();
    return dialog.result();
  };
  values = {"1", "Hello", "0", "0", "2", "1"};
  wizard.AddDirective(QStringLiteral("TEXT"));
  values = {"Arial", "12"};
  wizard.AddDirective(QStringLiteral("FONT"));
  values.clear();
  wizard.AddDirective(QStringLiteral("TEXT"));  // cancelled: nothing added
  ASSERT_EQ(wizard.TextList()->count(), 2);
  EXPECT_EQ(wizard.TextList()->item(0)->text(), QStringLiteral("TEXT=1,Hello,0,0,2,1"));
  EXPECT_TRUE(wizard.TextList()->item(1)->text().startsWith(QLatin1String("FONT=Arial,12")));
  wizard.TextList()->setCurrentRow(0);
  // Only the first two fields are given new values, so the check looks at the start of the line
  // and leaves the rest to what the dialog loaded.
  values = {"2", "Bye"};
  wizard.ModifySelected(false);
  EXPECT_TRUE(wizard.TextList()->item(0)->text().startsWith(QLatin1String("TEXT=2,Bye,")))
      << wizard.TextList()->item(0)->text().toStdString();
  // Deleting selects the line before, then the first, then none.
  wizard.TextList()->addItem(QStringLiteral("TEXT=3,x"));
  wizard.TextList()->setCurrentRow(2);
  // Deleting row 2 of three selects row 1. Deleting row 0 of two selects the new row 0, and
  // deleting the last line leaves the current row at -1.
  wizard.DeleteSelected(false);
  EXPECT_EQ(wizard.TextList()->currentRow(), 1);
  wizard.TextList()->setCurrentRow(0);
  wizard.DeleteSelected(false);
  EXPECT_EQ(wizard.TextList()->currentRow(), 0);
  wizard.DeleteSelected(false);
  EXPECT_EQ(wizard.TextList()->count(), 0);
  EXPECT_EQ(wizard.TextList()->currentRow(), -1);
  // Three additions, the cancelled one included, and one change make four; deleting must not open
  // a dialog.
  EXPECT_EQ(runs, 4);
}

TEST_F(WizardNew, PickersFillTheirFields) {
  TfrmWizNew wizard;
  const QString csv = folder + QStringLiteral("/d.csv");
  WriteText(csv, "A\n1\n");
  // An empty result means the user cancelled. The first call starts from an empty colour and gets
  // a value; the second starts from #123456 and gets nothing, so the field must keep what it has.
  wizard.PickColor = [](const QString& start) { return start.isEmpty() ? QStringLiteral("#123456") : QString(); };
  wizard.ChooseFolder = [&](const QString& title, const QString&) {
    EXPECT_EQ(title, QStringLiteral("Select images' directory"));
    return folder;
  };
  wizard.OpenLinkFile = [&] { return csv; };
  wizard.ChooseBorderColor();
  wizard.ChooseBorderColor();  // cancelled: the colour stays
  wizard.BrowseImageFolder();
  wizard.BrowseLinkFile();
  const TWizNewChoices c = wizard.Choices();
  EXPECT_EQ(c.BorderColor, QStringLiteral("#123456"));
  EXPECT_EQ(c.ImageFolder, folder);
  EXPECT_EQ(c.LinkFile, csv);
  // The border colour's group follows the border choice.
  auto* colorBox = wizard.findChild<QWidget*>(QStringLiteral("gbBorderCol"));
  EXPECT_TRUE(colorBox->isEnabled());
  Choose(wizard, QStringLiteral("None"));
  EXPECT_FALSE(colorBox->isEnabled());
}

// Feeds awkward input to both parsers: no text at all, headers without name or final newline, a
// block size of 0, bare carriage returns, a doubled marker, and bytes that are not valid UTF-8.
// The length is passed separately, so the parsers may not count on a closing zero byte.
TEST(WizNewData, FuzzEntriesTakeBrokenText) {
  for (const char* s : {"", "###SERVICE=", "###SERVICE=,0\n###TEMPLATE=\n", "###LIBRARY=\n\r\r\n###LIBRARY=x",
                        "@COMMENT@@COMMENT@", "\xff\xfe###LIBRARY=a\n"}) {
    EXPECT_EQ(FuzzWizardTemplates(reinterpret_cast<const uint8_t*>(s), strlen(s)), 0) << s;
    EXPECT_EQ(FuzzScriptLibrary(reinterpret_cast<const uint8_t*>(s), strlen(s)), 0) << s;
  }
}
