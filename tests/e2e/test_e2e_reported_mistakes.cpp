// Mistakes in scripts and on the command line are reported where they are
// made: the real program, run as a batch job would run it, says which line
// or switch is wrong, in the form editors and CI systems read, and its exit
// status tells a clean build from one that left lines out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::RunPlyvaneWith;

namespace {

// `text` as "deck.voz" in a fresh folder `name`; its full path.
QString WriteDeck(const QString& name, const QByteArray& text, const QString& file = QStringLiteral("deck.voz")) {
  const QString folder = FreshScratchFolder(name);
  const QString path = folder + u'/' + file;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return path;
}

void WriteFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

// The validation messages of a run as compilers write them, "file:line: kind: text".
QStringList Diagnostics(const ProgramRun& run) {
  QStringList lines;
  static const QRegularExpression shape(QStringLiteral("^\\S+\\.voz:\\d+: (error|warning): "));
  for (const QString& line : run.stdErr.split(u'\n'))
    if (shape.match(line).hasMatch()) lines << line;
  return lines;
}

QString Dump(const ProgramRun& run) {
  return QStringLiteral("exit %1\n").arg(run.exitCode) + run.stdErr;
}

// A small deck of two cards, 100 x 100 pixels each.
const QByteArray kHead = "CARDSIZE=1,1\nUNIT=INCH\nDPI=100\nCARDS=2\nBORDER=NONE\n";

}  // namespace

// A typo of a switch stops the run before anything is opened or written;
// label and section overrides are still what they were.
TEST(E2eReportedMistakes, UnknownSwitchIsRefusedBeforeAnythingOpens) {
  const QString script = WriteDeck(QStringLiteral("switches"), kHead + "RECTANGLE=1-2,0,0,1,1,#FF0000\n");
  const QString folder = QFileInfo(script).absolutePath();
  // As a batch job: no display, no platform chosen.
  const QStringList batch{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                          QStringLiteral("QT_QPA_PLATFORM")};
  for (const char* typo : {"/CREATPDF", "/BOGUS", "/creatpng", "/OUTPT=out", "/unknown=3"}) {
    const ProgramRun run = RunPlyvaneWith({script, QString::fromLatin1(typo)}, {}, batch, QString(), 60000);
    EXPECT_EQ(run.exitCode, 2) << typo << Dump(run).toStdString();
    EXPECT_TRUE(run.stdErr.contains(QStringLiteral("plyvane: unknown switch '") + QString::fromLatin1(typo) +
                                    QStringLiteral("' (see plyvane --help)")))
        << Dump(run).toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("deck.voz")}) << typo;
  }
  // Beside a good output switch the typo still stops the run.
  const ProgramRun mixed = RunPlyvane({script, QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEPFD")});
  EXPECT_EQ(mixed.exitCode, 2) << Dump(mixed).toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("deck.voz")});
  // Overrides and a script path starting with "/" are no switches.
  const ProgramRun good = RunPlyvane(
      {script, QStringLiteral("/CREATEPNG"), QStringLiteral("/[TITLE]=Hello"), QStringLiteral("/(SIDE)=OFF")});
  EXPECT_EQ(good.exitCode, 0) << Dump(good).toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/deck_1.png")));
}

// The window never opens where no display can be reached: the run says so
// and ends with status 2 instead of hanging or aborting.
TEST(E2eReportedMistakes, WindowWithoutDisplayEndsWithStatusTwo) {
  const QString script = WriteDeck(QStringLiteral("nodisplay"), kHead);
  const QStringList unset{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                          QStringLiteral("QT_QPA_PLATFORM")};
  const ProgramRun none = RunPlyvaneWith({script}, {}, unset, QString(), 60000);
  EXPECT_EQ(none.exitCode, 2) << Dump(none).toStdString();
  EXPECT_TRUE(none.stdErr.contains(QStringLiteral("no display can be reached"))) << Dump(none).toStdString();
  // A display named but not there.
  const ProgramRun gone =
      RunPlyvaneWith({script}, {{QStringLiteral("DISPLAY"), QStringLiteral(":97")}},
                     {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")}, QString(), 60000);
  EXPECT_EQ(gone.exitCode, 2) << Dump(gone).toStdString();
  EXPECT_TRUE(gone.stdErr.contains(QStringLiteral("no display can be reached"))) << Dump(gone).toStdString();
}

// Exit statuses: 0 for a clean build, 1 for a script that is not valid,
// 2 for an output that could not be written, 3 when validation logged error
// lines (the outputs are written all the same); each validation message
// also goes to standard error as "deck.voz:4: error: ...".
TEST(E2eReportedMistakes, ExitStatusTellsCleanBuildsFromBuildsWithErrorLines) {
  struct Case {
    const char* name;
    QByteArray body;
    int status;
    const char* diagnostic;  // a line of standard error, or nullptr for none
    bool written;
  } cases[] = {
      {"clean", "RECTANGLE=1-2,0,0,1,1,#FF0000\n", 0, nullptr, true},
      {"errorline", "RECTANGLE=1-2,0,0,1,1,#FF0000\nTEXT=1,Hi,0,0,1,1,zz\n", 3,
       "deck.voz:7: error: Invalid alignment <zz>, only LEFT/CENTER/RIGHT are accepted", true},
      {"warning", "RECTANGLE=1-2,0,0,1,1,#FF0000\nRECTANGEL=1,0,0,1,1,#FF0000\n", 0,
       "deck.voz:7: warning: Unknown directive <RECTANGEL>, did you mean RECTANGLE?", true},
      {"invalid", "RECTANGLE=1-2,0,0,1,1,#FF0000\nTEXT=1,(Hi,0,0,1,1\n", 1,
       "deck.voz:7: error: ( and ) are not balanced: TEXT=1,(Hi,0,0,1,1", false},
      {"label", "RECTANGLE=1-2,0,0,1,1,#FF0000\nTEXT=1,[Nmae],0,0,1,1\n", 1,
       "deck.voz:7: error: Label unknown: <[NMAE]>", false},
      // A frame function runs in the first label step only: its error counts all the same.
      {"frame", "RECTANGLE=1-2,0,0,1,1,#FF0000\n[g]=FRAMEBOX(0,0,1,1,0,0)\n", 1,
       "deck.voz:7: error: The FRAMEBOX frame width and height must be greater than zero", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script = WriteDeck(QStringLiteral("status_") + QLatin1String(c.name), kHead + c.body);
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
    EXPECT_EQ(run.exitCode, c.status) << Dump(run).toStdString();
    if (c.diagnostic) {
      EXPECT_EQ(Diagnostics(run), QStringList{QString::fromLatin1(c.diagnostic)}) << Dump(run).toStdString();
    } else {
      EXPECT_TRUE(Diagnostics(run).isEmpty()) << Dump(run).toStdString();
    }
    EXPECT_EQ(QFileInfo::exists(QFileInfo(script).absolutePath() + QStringLiteral("/deck_2.png")), c.written);
  }
  // An output that cannot be written: status 2.
  const QString script = WriteDeck(QStringLiteral("status_unwritable"), kHead + "RECTANGLE=1-2,0,0,1,1,#FF0000\n");
  const QString blocker = QFileInfo(script).absolutePath() + QStringLiteral("/blocker");
  WriteFile(blocker, "a file where a folder should be");
  const ProgramRun failed = RunPlyvane(
      {script, QStringLiteral("/CREATEPDF"), QStringLiteral("/OUTPUT=") + blocker + QStringLiteral("/sub/deck.pdf")});
  EXPECT_EQ(failed.exitCode, 2) << Dump(failed).toStdString();
  // The help lists the statuses.
  const ProgramRun help = RunPlyvane({QStringLiteral("--help")});
  for (const char* line : {"\nExit status:\n", "\n  0  ", "\n  1  ", "\n  2  ", "\n  3  "})
    EXPECT_TRUE(help.stdOut.contains(QLatin1String(line))) << line << help.stdOut.toStdString();
}

// A keyword that is no directive is a misspelt one, reported as a warning
// with the closest directive; label and frame definitions are not.
TEST(E2eReportedMistakes, MisspeltDirectivesAreNamedWithTheDirectiveMeant) {
  const QString script = WriteDeck(QStringLiteral("misspelt"), kHead +
                                                                   "[colour]=#FF0000\n"
                                                                   "<box>=0,0,1,1\n"
                                                                   "RECTANGEL=1,0,0,1,1,[colour]\n"
                                                                   "ELIPSE=1,0,0,1,1,#00FF00\n"
                                                                   "rectangle=2,0,0,1,1,#0000FF\n"
                                                                   "QWERTYUIOP=1\n"
                                                                   "RECTANGLE=1,<box>,#000000\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
  EXPECT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  EXPECT_EQ(Diagnostics(run),
            (QStringList{QStringLiteral("deck.voz:8: warning: Unknown directive <RECTANGEL>, did you mean RECTANGLE?"),
                         QStringLiteral("deck.voz:9: warning: Unknown directive <ELIPSE>, did you mean ELLIPSE?"),
                         QStringLiteral("deck.voz:11: warning: Unknown directive <QWERTYUIOP>")}))
      << Dump(run).toStdString();
  // The lowercase directive drew: its keyword is a directive.
  const QImage card2(QFileInfo(script).absolutePath() + QStringLiteral("/deck_2.png"));
  ASSERT_FALSE(card2.isNull());
  EXPECT_EQ(card2.pixel(50, 50) & 0xFFFFFFu, 0x0000FFu);
}

// A colour that is no colour form is refused where the character test let
// it through; every valid form still passes.
TEST(E2eReportedMistakes, ColoursThatAreNoColourFormAreRefused) {
  struct Case {
    const char* colour;
    bool valid;
  } cases[] = {
      {"#GGHHII", false},  {"#00000", false}, {"#ffff00000000", false},
      {"#FF00001", false}, {"#ff8000", true}, {"#0000FF80", false},  // a text colour cannot be drawn with an opacity
      {"#0000FFFF", true}, {"#F80", true},    {"red", true},
      {"#LLLLLL", true},   {"#ZZZZZZ", true}, {"#FF0000#0000FF@90", true}};
  QByteArray body;
  for (const Case& c : cases) body += QByteArray("FONT=Arial,10,,") + c.colour + '\n';
  // The plain colour checks (one colour, no gradient) refuse them too.
  body += "PAGE=21,29.7,PORTRAIT,,#00000\n";
  const QString script = WriteDeck(QStringLiteral("colours"), kHead + body);
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")}, QFileInfo(script).absolutePath());
  QStringList expected;
  int line = 6;
  for (const Case& c : cases) {
    if (!c.valid)
      expected << QStringLiteral("deck.voz:%1: error: Invalid color <%2>").arg(line).arg(QLatin1String(c.colour));
    // A register is a colour form; read before any COLORS line, it is black, and said to be.
    if (qstrcmp(c.colour, "#ZZZZZZ") == 0)
      expected << QStringLiteral(
                      "deck.voz:%1: warning: <#ZZZZZZ> reads color register Z before any COLORS line "
                      "sets it: it reads #000000")
                      .arg(line);
    ++line;
  }
  expected << QStringLiteral("deck.voz:%1: error: Invalid color <#00000>").arg(line);
  EXPECT_EQ(Diagnostics(run), expected) << Dump(run).toStdString();
  EXPECT_EQ(run.exitCode, 3);
}

// Page, margin and gap lengths take units per value, PX too, like every
// other length.
TEST(E2eReportedMistakes, PageMarginsAndGapTakeUnitsPerValue) {
  const QString script = WriteDeck(QStringLiteral("pageunits"),
                                   "CARDSIZE=6,9\nCARDS=2\nDPI=50\n"
                                   "PAGE=8.5in,11in,PORTRAIT\n"
                                   "MARGINS=0.25in,0.5in,10mm,96px\n"
                                   "GAP=2mm,0.1in\n"
                                   "RECTANGLE=1-2,0,0,100%,100%,#FF0000\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPDF")});
  EXPECT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  EXPECT_TRUE(Diagnostics(run).isEmpty()) << Dump(run).toStdString();
  const QString pdf = QFileInfo(script).absolutePath() + QStringLiteral("/deck.pdf");
  ASSERT_TRUE(QFileInfo::exists(pdf));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  // US letter: 612 x 792 points.
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("612 x 792 pts")));
}

// VECTOR reads a relative file from the script's folder, as IMAGE does,
// whatever the current folder holds.
TEST(E2eReportedMistakes, VectorFilesAreReadFromTheScriptsFolder) {
  const QString script =
      WriteDeck(QStringLiteral("vectorfolder"), kHead + "VECTOR=1,a.svg,0,0,1,1\nIMAGE=2,b.png,0,0,1,1\n",
                QStringLiteral("sub/t.voz"));
  const QString top = QFileInfo(script).absolutePath() + QStringLiteral("/..");
  auto svg = [](const char* fill) {
    return QByteArray(
               "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10' "
               "fill='") +
           fill + "'/></svg>";
  };
  WriteFile(QFileInfo(script).absolutePath() + QStringLiteral("/a.svg"), svg("#0000FF"));
  WriteFile(top + QStringLiteral("/a.svg"), svg("#FF0000"));
  QImage blue(4, 4, QImage::Format_RGB32), red(4, 4, QImage::Format_RGB32);
  blue.fill(0x0000FF);
  red.fill(0xFF0000);
  ASSERT_TRUE(blue.save(QFileInfo(script).absolutePath() + QStringLiteral("/b.png")));
  ASSERT_TRUE(red.save(top + QStringLiteral("/b.png")));
  // Run from the folder above, with the script named relative to it.
  const ProgramRun run = RunPlyvane({QStringLiteral("sub/t.voz"), QStringLiteral("/CREATEPNG")}, top);
  ASSERT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  for (const char* card : {"/t_1.png", "/t_2.png"}) {
    const QImage image(QFileInfo(script).absolutePath() + QLatin1String(card));
    ASSERT_FALSE(image.isNull()) << card;
    EXPECT_EQ(image.pixel(50, 50) & 0xFFFFFFu, 0x0000FFu) << card;
  }
}

// The build range a RENDER line sets limits what the command line builds
// and writes, as it does in the window.
TEST(E2eReportedMistakes, RenderRangeLimitsTheCommandLineBuild) {
  const QString script = WriteDeck(QStringLiteral("renderrange"),
                                   "CARDSIZE=1,1\nUNIT=INCH\nDPI=50\nCARDS=4\n"
                                   "RENDER=2,3\n"
                                   "RECTANGLE=1-4,0,0,1,1,#FF0000\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  QStringList written = QDir(QFileInfo(script).absolutePath()).entryList({QStringLiteral("*.png")}, QDir::Files);
  EXPECT_EQ(written, (QStringList{QStringLiteral("deck_2.png"), QStringLiteral("deck_3.png")}));
}

// An unknown font family keeps the rest of the FONT line: the text takes the
// line's size and colour in the family fontconfig matches, and a warning
// names both families, once: also for a list of families none of which is
// installed, which the build once reported again as an error (exit 3).
TEST(E2eReportedMistakes, UnknownFontFamilyKeepsTheLinesOtherValues) {
  for (const QString& family : {QStringLiteral("Qzxwvu Nonesuch"), QStringLiteral("Qzxwvu Nonesuch;Qzxwvu Other")}) {
    SCOPED_TRACE(family.toStdString());
    const QString script =
        WriteDeck(QStringLiteral("unknownfont"),
                  kHead + "FONT=Arial,8,,#000000\nFONT=" + family.toUtf8() + ",60,B,#FF0000\nTEXT=1,WWW,0,0,1,1\n");
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
    EXPECT_EQ(run.exitCode, 0) << Dump(run).toStdString();
    const QStringList lines = Diagnostics(run);
    ASSERT_EQ(lines.size(), 1) << Dump(run).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("deck.voz:7: warning: Unknown font <") + family +
                                    QStringLiteral(">, using <")))
        << lines[0].toStdString();
    EXPECT_FALSE(lines[0].endsWith(QStringLiteral("using <>"))) << lines[0].toStdString();
    const QImage card(QFileInfo(script).absolutePath() + QStringLiteral("/deck_1.png"));
    ASSERT_FALSE(card.isNull());
    // Red ink, and much of it: 60 pixels high, not 8.
    int red = 0, top = card.height(), bottom = -1;
    for (int y = 0; y < card.height(); ++y) {
      for (int x = 0; x < card.width(); ++x) {
        const QRgb p = card.pixel(x, y);
        if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) {
          ++red;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
      }
    }
    EXPECT_GT(red, 200);
    EXPECT_GT(bottom - top, 25);
  }
}

// A file PDFPAGES cannot read as a PDF counts 0 pages and is warned of at its
// line, naming the file; the PDF library's own complaints, which name no
// file, stay off standard error.
TEST(E2eReportedMistakes, AnUnreadablePdfIsNamedAtItsLine) {
  const QString script =
      WriteDeck(QStringLiteral("badpdf"), kHead + "[pages]=PDFPAGES(rules.pdf)\nLOG=1,,pages [pages]\n");
  const QString folder = QFileInfo(script).absolutePath();
  WriteFile(folder + QStringLiteral("/rules.pdf"), "%PDF-1.4 no objects, no cross-reference table\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
  EXPECT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  const QStringList lines = Diagnostics(run);
  ASSERT_FALSE(lines.isEmpty()) << Dump(run).toStdString();
  for (const QString& line : lines)
    EXPECT_TRUE(line.startsWith(QStringLiteral("deck.voz:6: warning: PDF file not readable <")) &&
                line.endsWith(QStringLiteral("rules.pdf>")))
        << line.toStdString();
  EXPECT_FALSE(run.stdErr.contains(QStringLiteral("Error:"))) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("\npages 0\n"))) << run.stdErr.toStdString();
}

// A FOLD range that is no range is reported once, on the last FOLD line,
// where FOLD lines are checked together; the build then folds nothing, and
// says nothing more of it. A card the FOLD lines name beyond CARDS is warned
// of on that line too.
TEST(E2eReportedMistakes, AFoldRangeThatIsNoRangeIsReportedOnce) {
  const QString script = WriteDeck(QStringLiteral("badfold"), kHead + "FOLD=,3,1,VA\nFOLD=1-y,3,1,VA\n");
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
  EXPECT_EQ(Diagnostics(run), QStringList({QStringLiteral("deck.voz:7: error: Wrong range <1-y>"),
                                           QStringLiteral("deck.voz:7: warning: card 3 is named but not built: "
                                                          "CARDS gives 2 cards")}))
      << Dump(run).toStdString();
  EXPECT_FALSE(run.stdErr.contains(QStringLiteral("integer value"))) << Dump(run).toStdString();
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("deck_*.png")}).size(), 2) << Dump(run).toStdString();
}

// A string function given a linked field works on each card's own value:
// every card's value is trimmed whole, and the other string functions keep
// each card's value apart as well.
TEST(E2eReportedMistakes, StringFunctionsWorkOnEachCardsValueOfALinkedField) {
  const QString script = WriteDeck(QStringLiteral("linkedtrim"),
                                   "CARDSIZE=1,1\nUNIT=INCH\nDPI=50\n"
                                   "LINK=items.csv\n"
                                   "[t]=TRIMSTRING([Name],LR)\n"
                                   "[u]=CASESTRING([Name],U)\n"
                                   "[s]=STRINGSUB([Name],1,3)\n"
                                   "[r]=REPLACE([Name],o,0)\n"
                                   "LOG=1-3,out.txt,<[t]><[u]><[s]><[r]>\n");
  const QString folder = QFileInfo(script).absolutePath();
  WriteFile(folder + QStringLiteral("/items.csv"), "Name,Kind\nWood   ,a\nStone  ,b\nIron   ,c\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")});
  ASSERT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  QFile out(folder + QStringLiteral("/out.txt"));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(out.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("<Wood><WOOD   ><Woo><W00d   >"),
                                QStringLiteral("<Stone><STONE  ><Sto><St0ne  >"),
                                QStringLiteral("<Iron><IRON   ><Iro><Ir0n   >")}));
}

// Text markers: the line-split marker inside a quoted text breaks the text,
// not the script line; "&#10;" breaks the line; an entity's ";" is no
// parameter group, so "&#44;" stays in its parameter.
TEST(E2eReportedMistakes, MarkersAndEntitiesStayInTheirText) {
  const QString script = WriteDeck(QStringLiteral("markers"),
                                   "CARDSIZE=2,1\nUNIT=INCH\nDPI=100\nCARDS=4\n"
                                   "BORDER=NONE\nFONT=Arial,20,,#000000\n"
                                   "TEXT=1,\"one\xc2\xb6two\",0,0,2,1\n"
                                   "TEXT=2,one&#10;two,0,0,2,1\n"
                                   "TEXT=3,one&#65;two,0,0,2,1\n"
                                   "HTMLTEXT=4,a&#44;b,0,0,2,1\n");
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")});
  EXPECT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  EXPECT_TRUE(Diagnostics(run).isEmpty()) << Dump(run).toStdString();
  const QString folder = QFileInfo(script).absolutePath();
  // Rows holding ink, and where they lie: two lines of text end up in two bands.
  auto inkRows = [&](int card) {
    const QImage image(folder + QStringLiteral("/deck_%1.png").arg(card));
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qGray(image.pixel(x, y)) < 128) {
          rows << y;
          break;
        }
      }
    }
    return rows;
  };
  auto bands = [](const QList<int>& rows) {
    int count = 0;
    for (int i = 0; i < rows.size(); ++i)
      if (i == 0 || rows[i] != rows[i - 1] + 1) ++count;
    return count;
  };
  EXPECT_EQ(bands(inkRows(1)), 2);
  EXPECT_EQ(bands(inkRows(2)), 2);
  EXPECT_EQ(bands(inkRows(3)), 1);
  EXPECT_FALSE(inkRows(4).isEmpty());
}

// IMAGE with the crop flag and an angle cuts the picture to the box's
// proportions first and draws the turned cut whole, as without the flag.
TEST(E2eReportedMistakes, CroppedPictureIsTurnedWhole) {
  const QString script = WriteDeck(QStringLiteral("cropturn"),
                                   "CARDSIZE=4,2\nUNIT=INCH\nDPI=50\nCARDS=3\n"
                                   "BORDER=NONE\n"
                                   "IMAGE=1,wide.png,1,0.5,2,1,30,C\n"
                                   "IMAGE=2,wide.png,1,0.5,2,1,30\n"
                                   "IMAGE=3,square.png,1,0.5,2,1,30,C\n");
  const QString folder = QFileInfo(script).absolutePath();
  // A picture of the box's proportions, green above red, and a square one
  // with blue bands above and below that the cut removes.
  QImage wide(200, 100, QImage::Format_RGB32), square(100, 100, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) wide.setPixel(x, y, y < 50 ? 0x00FF00 : 0xFF0000);
    for (int x = 0; x < 100; ++x) square.setPixel(x, y, y < 25 || y >= 75 ? 0x0000FF : 0x00FF00);
  }
  ASSERT_TRUE(wide.save(folder + QStringLiteral("/wide.png")));
  ASSERT_TRUE(square.save(folder + QStringLiteral("/square.png")));
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")});
  ASSERT_EQ(run.exitCode, 0) << Dump(run).toStdString();
  const QImage cut(folder + QStringLiteral("/deck_1.png")), plain(folder + QStringLiteral("/deck_2.png"));
  ASSERT_FALSE(cut.isNull());
  EXPECT_EQ(cut, plain);
  const QImage squareCut(folder + QStringLiteral("/deck_3.png"));
  ASSERT_FALSE(squareCut.isNull());
  int blue = 0, green = 0;
  for (int y = 0; y < squareCut.height(); ++y) {
    for (int x = 0; x < squareCut.width(); ++x) {
      const QRgb p = squareCut.pixel(x, y) & 0xFFFFFFu;
      blue += p == 0x0000FFu;
      green += p == 0x00FF00u;
    }
  }
  EXPECT_EQ(blue, 0);
  EXPECT_GT(green, 1000);
}
