// What a batch job can trust: a value the program cannot use is refused by
// name before anything is built, a script value out of its range is an error
// on its line, and "/STRICT" makes warnings fail the run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"

using plyvane::test::FreshScratchFolder;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::RunPlyvaneWith;

namespace {

// `text` as "deck.voz" in a fresh folder `name`; its full path.
QString WriteDeck(const QString& name, const QByteArray& text) {
  const QString path = FreshScratchFolder(name) + QStringLiteral("/deck.voz");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return path;
}

// The lines of standard error written as compilers write them, "file:line: kind: text".
QStringList Diagnostics(const ProgramRun& run) {
  QStringList lines;
  static const QRegularExpression shape(QStringLiteral("^\\S+:\\d+: (error|warning): "));
  for (const QString& line : run.stdErr.split(u'\n'))
    if (shape.match(line).hasMatch()) lines << line;
  return lines;
}

std::string Dump(const ProgramRun& run) {
  return (QStringLiteral("exit %1\n").arg(run.exitCode) + run.stdErr).toStdString();
}

// Two cards of 100 x 100 pixels with a label to name files by.
const QByteArray kDeck =
    "CARDSIZE=1,1\nUNIT=INCH\nDPI=100\nCARDS=2\nBORDER=NONE\n[TITLE]=a|b\n"
    "RECTANGLE=1-2,0,0,1,1,#FF0000\n";

// The program's settings, read from <folder>/config, and a folder where the
// section cycle writes its merged PDF file, so that it cannot be written.
void WriteSettings(const QString& folder, const QByteArray& settings) {
  QDir(folder).mkpath(QStringLiteral("config/Plyvane"));
  QFile ini(folder + QStringLiteral("/config/Plyvane/Plyvane.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(settings);
  ini.close();
  QDir(folder).mkpath(QStringLiteral("deck.pdf/taken"));
}

}  // namespace

// A value switch whose value cannot be used is refused as a misspelt switch
// is: status 2, the switch and the value named, nothing written. Values that
// can be used, and an empty value (not given), still build.
TEST(E2eBatchChecks, BadSwitchValuesAreRefusedByName) {
  struct Case {
    const char* argument;
    int status;
    const char* said;  // in standard error when refused
  } cases[] = {
      {"/DPI=abc", 2, "whole number"},
      {"/DPI=0", 2, "at least 1"},
      {"/DPI=-3", 2, "at least 1"},
      {"/DPI=1000000000", 2, "too large"},
      {"/OVERSAMPLE=-1", 2, "more than 0"},
      {"/OVERSAMPLE=abc", 2, "a number"},
      {"/OVERSAMPLE=1000", 2, "at most 16"},
      {"/PNGTRANS=#GG", 2, "#RRGGBB"},
      {"/PNGTRANS=FFFFFF", 2, "#RRGGBB"},
      {"/RANGE=abc", 2, "range"},
      {"/RANGE=1-", 2, "range"},
      {"/NAME=nosuchlabel", 2, "no label [NOSUCHLABEL]"},
      {"/dpi=50", 0, nullptr},
      {"/DPI=", 0, nullptr},
      {"/OVERSAMPLE=2", 0, nullptr},
      {"/PNGTRANS=#FFFFFF", 0, nullptr},
      {"/PNGTRANS=#80FFFFFF020G", 0, nullptr},
      {"/RANGE=1-2", 0, nullptr},
      {"/NAME=TITLE", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const QString script = WriteDeck(QStringLiteral("badvalue"), kDeck);
    const QString folder = QFileInfo(script).absolutePath();
    const QString argument = QString::fromLatin1(c.argument);
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG"), argument}, folder);
    EXPECT_EQ(run.exitCode, c.status) << Dump(run);
    if (!c.said) {
      EXPECT_GT(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 0) << Dump(run);
      continue;
    }
    EXPECT_TRUE(
        run.stdErr.contains(QStringLiteral("plyvane: bad value in switch '") + argument + u'\'', Qt::CaseInsensitive))
        << Dump(run);
    EXPECT_TRUE(run.stdErr.contains(QString::fromLatin1(c.said))) << Dump(run);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty()) << Dump(run);
  }
}

// A script value out of its range is an error on its line (status 3); a
// missing script or a folder given as the script is named.
TEST(E2eBatchChecks, ScriptValuesOutOfRangeAreErrorsOnTheirLine) {
  struct Case {
    const char* line;
    int status;
    const char* diagnostic;
  } cases[] = {
      {"DPI=0", 3, "deck.voz:8: error: DPI must be at least 1, not <0>"},
      {"DPI=-5", 3, "deck.voz:8: error: DPI must be at least 1, not <-5>"},
      {"CARDS=abc", 3, "deck.voz:8: error: CARDS must be a whole number, not <abc>"},
      {"DPI=0.5", 3, "deck.voz:8: error: DPI must be at least 1, not <0.5>"},
      {"OVERSAMPLE=-1", 3, "deck.voz:8: error: Invalid oversample value (only positive numbers allowed): -1"},
      {"OVERSAMPLE=abc", 3, "deck.voz:8: error: Invalid oversample value (only positive numbers allowed): abc"},
      {"OVERSAMPLE=", 3,
       "deck.voz:8: error: Wrong directive <OVERSAMPLE=number> : OVERSAMPLE= — OVERSAMPLE: missing number (parameter "
       "1)"},
      {"THREADS=abc", 3, "deck.voz:8: error: THREADS must be a whole number, not <abc>"},
      {"THREADS=4.5", 3, "deck.voz:8: error: THREADS must be a whole number, not <4.5>"},
      {"THREADS=", 3,
       "deck.voz:8: error: Wrong directive <THREADS=number> : THREADS= — THREADS: missing number (parameter 1)"},
      {"DPI=120", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString script = WriteDeck(QStringLiteral("scriptvalue"), kDeck + c.line + '\n');
    const QString folder = QFileInfo(script).absolutePath();
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
    EXPECT_EQ(run.exitCode, c.status) << Dump(run);
    EXPECT_EQ(Diagnostics(run), c.diagnostic ? QStringList{QString::fromUtf8(c.diagnostic)} : QStringList())
        << Dump(run);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/deck_2.png"))) << Dump(run);
  }
  const QString folder = FreshScratchFolder(QStringLiteral("noscript"));
  const ProgramRun missing = RunPlyvane({QStringLiteral("nosuch.voz"), QStringLiteral("/CREATEPNG")}, folder);
  EXPECT_EQ(missing.exitCode, 1) << Dump(missing);
  EXPECT_TRUE(missing.stdErr.contains(QStringLiteral("<nosuch.voz> does not exist"))) << Dump(missing);
  const ProgramRun dir = RunPlyvane({folder, QStringLiteral("/CREATEPNG")}, folder);
  EXPECT_EQ(dir.exitCode, 1) << Dump(dir);
  EXPECT_TRUE(dir.stdErr.contains(u'<' + folder + QStringLiteral("> is a folder"))) << Dump(dir);
}

// "/STRICT": a warning fails the run as an error line does (status 3), with
// its outputs written; a clean script still exits with 0.
TEST(E2eBatchChecks, StrictMakesWarningsFail) {
  struct Case {
    const char* name;
    QByteArray body;
    int plain, strict;
  } cases[] = {
      {"clean", "", 0, 0},
      {"warning", "RECTANGEL=1,0,0,1,1,#FF0000\n", 0, 3},
      {"error", "TEXT=1,Hi,0,0,1,1,zz\n", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script = WriteDeck(QStringLiteral("strict"), kDeck + c.body);
    const QString folder = QFileInfo(script).absolutePath();
    const ProgramRun plain = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
    EXPECT_EQ(plain.exitCode, c.plain) << Dump(plain);
    const ProgramRun strict = RunPlyvane({script, QStringLiteral("/strict"), QStringLiteral("/CREATEPNG")}, folder);
    EXPECT_EQ(strict.exitCode, c.strict) << Dump(strict);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/deck_2.png"))) << Dump(strict);
  }
  const ProgramRun help = RunPlyvane({QStringLiteral("--help")});
  EXPECT_TRUE(help.stdOut.contains(QStringLiteral("/STRICT"))) << help.stdOut.toStdString();
}

// The page layout's warnings have their place, are said once however many
// outputs lay the pages out, and "/STRICT" fails the run for them as for any
// other: a card wider than the page, of the PAGE line, or of the script as a
// whole without one; more guides than are drawn, of the BORDER line; for the
// command line's own PDF as for SAVEPDF and SAVEPAGES lines.
TEST(E2eBatchChecks, WarningsOfThePageLayoutHaveTheirPlaceAreSaidOnceAndFailStrictRuns) {
  struct Case {
    const char* name;
    QByteArray body;
    const char* output;
    const char* diagnostic;
    const char* warning = "the card width is greater than the page";
    QByteArray card = "CARDSIZE=12,1\n";  // in inches: wider than the page
  } cases[] = {
      {"command line", "", "/CREATEPDF", "deck.voz: warning: the card width is greater than the page"},
      {"lines", "SAVEPDF=wide.pdf\nSAVEPAGES=wide.png\n", "/CREATEPDF",
       "deck.voz: warning: the card width is greater than the page"},
      {"page line", "PAGE=21cm,29.7cm,PORTRAIT\nSAVEPDF=wide.pdf\nSAVEPAGES=wide.png\n", "/EXEC",
       "deck.voz:6: warning: the card width is greater than the page"},
      {"guides", "BORDER=NONE,#000000,0,SOLID,#000000,0,0,0,30\nSAVEPDF=g.pdf\nSAVEPAGES=g.png\n", "/CREATEPDF",
       "deck.voz:6: warning: more than 20 guides on each side of a guide; 20 are drawn",
       "more than 20 guides on each side of a guide", "CARDSIZE=2,1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script =
        WriteDeck(QStringLiteral("widecard"), c.card +
                                                  QByteArray("UNIT=INCH\nDPI=10\n"
                                                             "CARDS=1\nRECTANGLE=1,0,0,12,1,#FF0000\n") +
                                                  c.body);
    const QString folder = QFileInfo(script).absolutePath();
    const ProgramRun plain = RunPlyvane({script, QLatin1String(c.output)}, folder);
    EXPECT_EQ(plain.exitCode, 0) << Dump(plain);
    EXPECT_TRUE(plain.stdErr.contains(QLatin1String(c.diagnostic))) << Dump(plain);
    EXPECT_EQ((plain.stdOut + plain.stdErr).count(QLatin1String(c.warning)), 1) << Dump(plain);
    const ProgramRun strict = RunPlyvane({script, QStringLiteral("/STRICT"), QLatin1String(c.output)}, folder);
    EXPECT_EQ(strict.exitCode, 3) << Dump(strict);
  }
}

// Every message that belongs to a line carries "file:line: error:" or
// "file:line: warning:" on standard error, whether validation, a label
// function or the build gave it, and every error counts toward status 3.
TEST(E2eBatchChecks, MessagesOfLinesCarryTheirPlace) {
  struct Case {
    const char* name;
    QByteArray body;
    int status;
    const char* diagnostic;  // the start of the line of standard error
    QByteArray included = {};  // parts/inc.voz, which the body may INCLUDE
    QByteArray settings = {};  // the program's settings; with them deck.pdf cannot be written
  } cases[] = {
      {"corrupt picture", "IMAGE=1,bad.png,0,0,1,1\n", 3, "deck.voz:8: error: Image corrupted <"},
      {"missing picture", "IMAGE=1,nosuch.png,0,0,1,1\n", 0,
       "deck.voz:8: warning: Create placeholder image for file <nosuch.png>"},
      {"label function", "[A]=LABELSTRING(x,abc)\n", 1,
       "deck.voz:8: error: Wrong function <LABELSTRING(sequence{, number})> : x,abc"},
      {"zero width", "RECTANGLE=1,0,0,0,1,#00FF00\n", 0,
       "deck.voz:8: warning: element's width equal to zero"},
      {"block", "END\n", 1, "deck.voz:8: error: Macro not started, validation aborted"},
      // A line of an INCLUDE file is named by that file and its own line.
      {"included validation", "INCLUDE=parts/inc.voz\n", 3, "parts/inc.voz:2: error: Invalid alignment <zz>",
       "RECTANGLE=1,0,0,1,1,#00FF00\nTEXT=1,Hi,0,0,1,1,zz\n"},
      {"included build", "INCLUDE=parts/inc.voz\n", 3, "parts/inc.voz:3: error: Image corrupted <",
       "RECTANGLE=1,0,0,1,1,#00FF00\n\nIMAGE=1,bad.png,0,0,1,1\n"},
      // A counter read before any line set it: the line that read it first.
      {"counter", "RECTANGLE=1,0,0,1,1,#00FF00\nTEXT=1-2,{A},0,0,1,1\n", 0,
       "deck.voz:9: warning: counter A used without initialization: "},
      {"included counter", "INCLUDE=parts/inc.voz\n", 0, "parts/inc.voz:2: warning: counter B used without",
       "RECTANGLE=1,0,0,1,1,#00FF00\nTEXT=1-2,{B},0,0,1,1\n"},
      // A block left open: its opening line; a closing line too many: that line.
      {"visual left open", "VISUAL\nRECTANGLE=1,0,0,1,1,#00FF00\n", 1,
       "deck.voz:8: error: You must use a <ENDVISUAL> to close the current visual structure"},
      {"macro left open", "RECTANGLE=1,0,0,1,1,#00FF00\nMACRO=m\nRECTANGLE=1,0,0,1,1,#00FF00\n", 1,
       "deck.voz:9: error: Macro not terminated, validation aborted"},
      {"section left open", "SECTION=a,ON\nRECTANGLE=1,0,0,1,1,#00FF00\n", 0,
       "deck.voz:8: warning: SECTION and ENDSECTION are not balanced"},
      {"included if left open", "INCLUDE=parts/inc.voz\n", 1, "parts/inc.voz:2: error: IF is lacking its closing ENDIF",
       "RECTANGLE=1,0,0,1,1,#00FF00\nIF=1=1\n"},
      {"next too many", "NEXT\n", 1, "deck.voz:8: error: NEXT is lacking its opening FOR"},
      // An output a line asks for, written after the build, is said of that
      // line; it fails the run.
      {"output of a line", "RECTANGLE=1,0,0,1,1,#00FF00\nSAVEPDF=bad.png/deck.pdf\n", 2, "deck.voz:9: error: ...<"},
      {"pages of a line", "SAVEPAGES=bad.png/page.png\n", 2, "deck.voz:8: error: "},
      {"merge of a line", "MERGEPDF=bad.png/merged.pdf,nosuch.pdf\n", 2, "deck.voz:8: error: ...<"},
      {"archive of a line", "SAVE=1-2,c{\xc2\xa7}.png,0,0,1,1,,bad.png/cards.zip\n", 2,
       "deck.voz:8: error: Unable to create <"},
      // A linked-data option with nothing to act on: the LINK line it acts on.
      {"link option", "LINKSORT=Nope\nLINK=data.csv\n", 0, "deck.voz:9: warning: LINKSORT field not found: Nope"},
      // LINKMULTI fields nothing used: the LINK line the option acts on, or
      // the option's own line when no LINK line follows.
      {"multi of a link", "LINKMULTI=Nope\nLINK=data.csv\n", 0, "deck.voz:9: warning: LINKMULTI field(s) not used"},
      {"multi of no link", "LINK=data.csv\nLINKMULTI=Nope\n", 0, "deck.voz:9: warning: LINKMULTI field(s) not used"},
      // The comparison's copies: the PRINT line that asked for it.
      {"compare", "COMPARE=parts/inc.voz\nPRINT=COMPARE\n", 3, "deck.voz:9: error: COMPARE: the copy rendering <",
       "END\n"},
      // The outputs label functions queue: the line that holds the function.
      {"merge of a function", "[M]=PDFMERGE(bad.png/merged.pdf,nosuch.pdf)\nTEXT=1,[M],0,0,1,1\n", 2,
       "deck.voz:8: error: ...<"},
      {"module of a function", "[M]=PDFMODULE(bad.png/mod.pdf,nosuch.pdf,1,0,0,1,1)\nTEXT=1,[M],0,0,1,1\n", 2,
       "deck.voz:8: error: ...<"},
      // Copies that run in a circle: the first line of the circle.
      {"copy circle", "COPYCARD=1,2\nCOPYCARD=2,1\n", 3, "deck.voz:8: error: COPYCARD: the copies of card "},
      {"included copy circle", "INCLUDE=parts/inc.voz\nCOPYCARD=2,1\n", 3,
       "parts/inc.voz:1: error: COPYCARD: the copies of card ", "COPYCARD=1,2\n"},
      // The section cycle's merged PDF file: the SECTION line whose flag A
      // started the cycle.
      {"cycle merge", "SECTION=s,ON,A\nSAVEPDF=pass.pdf\nENDSECTION\n", 2, "deck.voz:8: error: Unable to create <", {},
       "[form_section]\nsection_pdfmerge=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script = WriteDeck(QStringLiteral("places"), kDeck + c.body);
    const QString folder = QFileInfo(script).absolutePath();
    QFile bad(folder + QStringLiteral("/bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    QFile data(folder + QStringLiteral("/data.csv"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("Name,Cost\nA,1\nB,2\n");
    data.close();
    QDir(folder).mkpath(QStringLiteral("parts"));
    QFile included(folder + QStringLiteral("/parts/inc.voz"));
    ASSERT_TRUE(included.open(QIODevice::WriteOnly));
    included.write(c.included);
    included.close();
    if (!c.settings.isEmpty()) WriteSettings(folder, c.settings);
    const ProgramRun run =
        RunPlyvaneWith({script, QStringLiteral("/CREATEPNG")},
                       {{QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config")}}, {}, folder);
    EXPECT_EQ(run.exitCode, c.status) << Dump(run);
    // The label passes may say it more than once.
    const QStringList said = Diagnostics(run);
    EXPECT_FALSE(said.isEmpty()) << Dump(run);
    for (const QString& line : said) EXPECT_TRUE(line.startsWith(QString::fromLatin1(c.diagnostic))) << Dump(run);
    // Nothing of a line is said without its place.
    static const QRegularExpression bare(QStringLiteral("^\\d+: "), QRegularExpression::MultilineOption);
    EXPECT_FALSE(bare.match(run.stdErr).hasMatch()) << Dump(run);
    // Nor is the message said again without it (a file's "...<file> saved." is no message of a line).
    static const QRegularExpression kind(QStringLiteral(": (error|warning): "));
    const QString text = QString::fromUtf8(c.diagnostic).mid(kind.match(QString::fromUtf8(c.diagnostic)).capturedEnd());
    for (const QString& line : run.stdErr.split(u'\n')) {
      if (!text.isEmpty() && !line.endsWith(QLatin1String("> saved."))) {
        EXPECT_FALSE(line.startsWith(text)) << Dump(run);
      }
    }
  }
  // A cycle the command line asked for belongs to no line: the program's own error.
  const QString script = WriteDeck(QStringLiteral("places"), kDeck + "SECTION=s,ON\nSAVEPDF=pass.pdf\nENDSECTION\n");
  const QString folder = QFileInfo(script).absolutePath();
  WriteSettings(folder, "[form_section]\nsection_pdfmerge=1\n");
  const ProgramRun run =
      RunPlyvaneWith({script, QStringLiteral("/CYCLEBUILD")},
                     {{QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config")}}, {}, folder);
  EXPECT_EQ(run.exitCode, 2) << Dump(run);
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("plyvane: error: Unable to create <"))) << Dump(run);
}

// Lines that went their way without a word: each is said of its line, and
// "/STRICT" fails the run for it; what the line does stays as it was,
// unless what it said was untrue (SAVELABEL wrote a file it said was not
// written: it is written, and nothing says otherwise).
TEST(E2eBatchChecks, LinesThatWentUnsaidAreSaidOfTheirLine) {
  struct Case {
    const char* name;
    QByteArray body;
    int status;                     // without "/STRICT"; with it, a warning gives 3
    const char* diagnostic;         // the start of each line of standard error; nullptr: none
    const char* written = nullptr;  // a file the run writes
  } cases[] = {
      {"script runs itself", "PLYVANE=deck.voz\n", 0,
       "deck.voz:8: warning: PLYVANE <deck.voz> has the file name of the script itself: it is not run"},
      {"layer left open", "LAYER=100\nRECTANGLE=1,0,0,1,1,#0000FF\n", 0,
       "deck.voz:8: warning: LAYER without ENDLAYER: what is drawn after it is not put on the card"},
      {"layer closed twice", "LAYER=100\nENDLAYER\nENDLAYER\n", 0,
       "deck.voz:10: warning: ENDLAYER without LAYER closes no layer"},
      {"label without a name", "SET=,,x\n", 3, "deck.voz:8: error: Invalid label name <>"},
      {"register before COLORS", "RECTANGLE=1,0,0,1,1,#ZZZZZZ\nCOLORS=1,#00FF00\n", 0,
       "deck.voz:8: warning: <#ZZZZZZ> reads color register Z before any COLORS line sets it: it reads #000000"},
      {"copy not waited for", "PLYVANE=*bad.voz\n", 3, "deck.voz:8: error: PLYVANE <bad.voz>: "},
      {"sheet refused", "IMAGE=1,face.png,0,0,1,1\nDISPLAY=face.png\n", 2, "deck.voz:9: error: <"},
      {"labels written before their label", "[B]=SAVELABEL(out.csv,A)\n[A]=1|2\n", 0, nullptr, "out.csv"},
      {"exponent number", "COUNTER=1,E,0,1,100\nTEXT=1-2,{1e3},0,0,1,1\n", 0,
       "deck.voz:9: warning: <1e3> is read as counter E, not as a number: numbers are written without an exponent "
       "(1000)"},
      {"exponent number in a condition", "IF={2.5E-4}=0.00025\nENDIF\n", 0,
       "deck.voz:8: warning: <2.5E-4> is read as counter E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool strict : {false, true}) {
      const QString script = WriteDeck(QStringLiteral("unsaid"), kDeck + c.body);
      const QString folder = QFileInfo(script).absolutePath();
      ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/bad.voz"), "CARDS=1\nTEXT=1,Hi,0,0,1,1,zz\n"));
      QImage face(4, 4, QImage::Format_RGB32);
      face.fill(Qt::blue);
      ASSERT_TRUE(face.save(folder + QStringLiteral("/face.png")));
      QStringList args = {script, QStringLiteral("/CREATEPNG")};
      if (strict) args.insert(1, QStringLiteral("/STRICT"));
      const ProgramRun run = RunPlyvane(args, folder);
      EXPECT_EQ(run.exitCode, strict && c.diagnostic && c.status == 0 ? 3 : c.status) << Dump(run);
      const QStringList said = Diagnostics(run);
      EXPECT_EQ(said.isEmpty(), !c.diagnostic) << Dump(run);
      for (const QString& line : said)
        EXPECT_TRUE(c.diagnostic && line.startsWith(QLatin1String(c.diagnostic))) << Dump(run);
      EXPECT_FALSE(run.stdErr.contains(QStringLiteral("not written"))) << Dump(run);
      if (c.written) {
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(c.written))) << Dump(run);
      }
    }
  }
}

// "#RRGGBBAA" draws with its opacity wherever "rgba()" does (the fills of the
// shape directives), and is refused where a directive cannot draw one, as
// "rgba()" is; on a shape's outline it is drawn solid, with a warning, and a
// shape without a fill parameter fills with it.
TEST(E2eBatchChecks, EightDigitColoursDrawWithTheirAlpha) {
  enum TTaken { kBlends, kRefused, kSolidOutline };
  struct Case {
    const char* line;  // {C}: the colour
    QPoint probe;
    TTaken taken;
  } cases[] = {
      {"RECTANGLE=1,0,0,1,1,#000000,{C}", {50, 50}, kBlends},
      {"ROUNDRECT=1,0,0,1,1,#000000,{C}", {50, 50}, kBlends},
      {"ELLIPSE=1,0,0,1,1,#000000,{C}", {50, 50}, kBlends},
      {"CIRCLE=1,0,0,1,1,#000000,{C}", {50, 50}, kBlends},
      {"RHOMBUS=1,0,0,1,1,#000000,{C}", {50, 50}, kBlends},
      {"TRIANGLE=1,0,0,1,0,0.5,1,#000000,{C}", {50, 30}, kBlends},
      {"RECTANGLE=1,0,0,1,1,{C},{C},0.1", {50, 50}, kSolidOutline},
      {"RECTANGLE=1,0,0,1,1,{C},,0.1", {50, 50}, kSolidOutline},
      {"RECTANGLE=1,0,0,1,1,{C}", {50, 50}, kSolidOutline},
      {"LINE=1,0,0,1,1,{C}", {0, 0}, kRefused},
      {"FONT=Arial,10,,{C}", {0, 0}, kRefused},
  };
  const QByteArray under = "RECTANGLE=1,0,0,1,1,#0000FF,#0000FF\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    QRgb drawn[2] = {0, 0};
    const char* colours[] = {"#FF000080", "\"rgba(255 0 0 / 0.5)\""};
    for (int k = 0; k < 2; ++k) {
      const QByteArray line = QByteArray(c.line).replace("{C}", colours[k]);
      const QString script = WriteDeck(QStringLiteral("alpha%1").arg(k), kDeck + under + line + '\n');
      const QString folder = QFileInfo(script).absolutePath();
      const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
      if (c.taken == kRefused || (c.taken == kSolidOutline && k == 1)) {
        EXPECT_EQ(run.exitCode, 3) << Dump(run);
        EXPECT_TRUE(run.stdErr.contains(QStringLiteral("deck.voz:9: error: Invalid color <"))) << Dump(run);
        continue;
      }
      EXPECT_EQ(run.exitCode, 0) << Dump(run);
      const QImage card(folder + QStringLiteral("/deck_1.png"));
      drawn[k] = card.pixel(c.probe) & 0xFFFFFFu;
      if (c.taken == kSolidOutline) {
        EXPECT_EQ(Diagnostics(run), QStringList{QStringLiteral("deck.voz:9: warning: an outline is drawn solid, the "
                                                               "opacity of <#FF000080> is left out")})
            << Dump(run);
        // The outline along the top edge is solid red.
        EXPECT_EQ(card.pixel(50, 0) & 0xFFFFFFu, 0xFF0000u);
      }
    }
    if (c.taken == kRefused) continue;
    if (c.taken == kBlends) {
      EXPECT_EQ(drawn[0], drawn[1]) << std::hex << drawn[0] << " " << drawn[1];
    }
    // The fill is see-through, or the shape is hollow (an empty fill).
    EXPECT_NE(drawn[0], 0xFF0000u);
    if (QByteArray(c.line).contains(",,")) {
      EXPECT_EQ(drawn[0], 0x0000FFu);
    } else {
      EXPECT_NE(drawn[0], 0x0000FFu);
    }
  }
}

// A condition whose side joins labels with + - * / outside braces keeps its
// meaning (compared as text) and is warned of; in braces it is computed.
TEST(E2eBatchChecks, ConditionsThatLookLikeArithmeticAreWarnedOf) {
  struct Case {
    const char* condition;
    const char* diagnostic;  // nullptr: none
  } cases[] = {
      {"[W]+[S]+[G]=0",
       "deck.voz:11: warning: IF condition <[W]+[S]+[G]> compared as text: write {[W]+[S]+[G]} to compute"},
      {"1=[W] * [G]", "deck.voz:11: warning: IF condition <[W] * [G]> compared as text: write {[W] * [G]} to compute"},
      {"{[W]+[S]+[G]}=0", nullptr},
      {"[W]=0", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const QString script =
        WriteDeck(QStringLiteral("textarithmetic"), kDeck + "[W]=0|0\n[S]=0|0\n[G]=1|0\nIF=" + c.condition +
                                                        "\nRECTANGLE=1-2,0,0,1,1,#00FF00,#00FF00\nENDIF\n");
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
    EXPECT_EQ(run.exitCode, 0) << Dump(run);
    EXPECT_EQ(Diagnostics(run), c.diagnostic ? QStringList{QString::fromLatin1(c.diagnostic)} : QStringList())
        << Dump(run);
  }
}

// An unknown font is the same warning on FONT, FONTRANGE and HTMLFONT: the
// line stays and draws in a fallback; a family list takes its first
// installed family on all three.
TEST(E2eBatchChecks, UnknownFontsFollowOneRule) {
  struct Case {
    const char* line;
    bool warned;
  } cases[] = {
      {"FONT=NoSuchFamily,10,,#000000", true},
      {"FONTRANGE=1-2,NoSuchFamily,10,,#000000", true},
      {"HTMLFONT=t,NoSuchFamily,10,,#000000", true},
      {"FONT=NoSuchFamily;DejaVu Sans,10,,#000000", false},
      {"FONTRANGE=1-2,NoSuchFamily;DejaVu Sans,10,,#000000", false},
      {"HTMLFONT=t,NoSuchFamily;DejaVu Sans,10,,#000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString script =
        WriteDeck(QStringLiteral("fonts"), kDeck + c.line + "\nTEXT=1-2,Hi,0,0,1,1\nHTMLTEXT=1-2,<t>Hi</t>,0,0,1,1\n");
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
    EXPECT_EQ(run.exitCode, 0) << Dump(run);
    const QStringList said = Diagnostics(run);
    if (c.warned) {
      ASSERT_EQ(said.size(), 1) << Dump(run);
      EXPECT_TRUE(said[0].startsWith(QStringLiteral("deck.voz:8: warning: Unknown font <NoSuchFamily>, using <")))
          << Dump(run);
    } else {
      EXPECT_TRUE(said.isEmpty()) << Dump(run);
    }
  }
}

// A part of a picture (flag O) turned by an angle, with or without flag R,
// is the part taken from the file and then turned, as a file holding only
// that part is: nothing of the rest shows, nothing of the part is clipped.
TEST(E2eBatchChecks, CroppedPictureIsTurnedAfterTheCrop) {
  const QString script = WriteDeck(QStringLiteral("cropturned"),
                                   "CARDSIZE=4,2\nUNIT=INCH\nDPI=50\nCARDS=4\nBORDER=NONE\n"
                                   "IMAGE=1,full.png,1,0.5,2,1,30,O,100,0,0,50,50\n"
                                   "IMAGE=2,part.png,1,0.5,2,1,30\n"
                                   "IMAGE=3,full.png,1,0.5,2,1,30,OR,100,0,0,50,50\n"
                                   "IMAGE=4,part.png,1,0.5,2,1,30,R\n");
  const QString folder = QFileInfo(script).absolutePath();
  // Green in the top-left quarter that the crop keeps, red elsewhere.
  QImage full(200, 100, QImage::Format_RGB32), part(100, 50, QImage::Format_RGB32);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) full.setPixel(x, y, x < 100 && y < 50 ? 0x00FF00 : 0xFF0000);
  part.fill(0x00FF00);
  ASSERT_TRUE(full.save(folder + QStringLiteral("/full.png")));
  ASSERT_TRUE(part.save(folder + QStringLiteral("/part.png")));
  const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, folder);
  ASSERT_EQ(run.exitCode, 0) << Dump(run);
  for (int card : {1, 3}) {
    SCOPED_TRACE(card);
    const QImage cropped(folder + QStringLiteral("/deck_%1.png").arg(card));
    const QImage whole(folder + QStringLiteral("/deck_%1.png").arg(card + 1));
    ASSERT_FALSE(cropped.isNull());
    EXPECT_EQ(cropped, whole);
  }
}

// The program as its pages describe it: FOLD reports an empty range, and
// "/SAVECANVAS" writes into the "/OUTPUT=" folder as the other outputs do.
TEST(E2eBatchChecks, FoldAndSaveCanvasDoWhatThePagesSay) {
  struct Case {
    const char* line;
    const char* diagnostic;
  } cases[] = {
      {"FOLD=,1-2", "deck.voz:8: error: Invalid empty range"},
      {"FOLD=1-2,", "deck.voz:8: error: Invalid empty range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const QString script = WriteDeck(QStringLiteral("foldempty"), kDeck + c.line + '\n');
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/EXEC")}, QFileInfo(script).absolutePath());
    EXPECT_EQ(run.exitCode, 3) << Dump(run);
    EXPECT_EQ(Diagnostics(run), QStringList{QString::fromLatin1(c.diagnostic)}) << Dump(run);
  }
  const QString script = WriteDeck(QStringLiteral("savecanvas"), kDeck + "CANVAS=1-2\nRECTANGLE=0,0,0,1,1,#00FF00\n");
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunPlyvane(
      {script, QStringLiteral("/SAVECANVAS"), QStringLiteral("/OUTPUT=") + folder + QStringLiteral("/out/")});
  EXPECT_EQ(run.exitCode, 0) << Dump(run);
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/out/deck_0.png"))) << Dump(run);
  EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/deck_0.png")));
}

// ROUNDRECT's corner sizes and STAR's second angle written empty are no
// number: the line is an error on its place, as an empty thickness is.
TEST(E2eBatchChecks, EmptyCornerSizesAndSecondAngleAreErrors) {
  for (const char* line : {"ROUNDRECT=1,0.1,0.1,0.8,0.8,#000000,#FF0000,1px,,",
                           "ROUNDRECT=1,0.1,0.1,0.8,0.8,#000000,#FF0000,1px,,,R",
                           "STAR=1,0.1,0.1,0.8,0.8,5,20,40,#000000,#FF0000,1px,"}) {
    SCOPED_TRACE(line);
    const QString script = WriteDeck(QStringLiteral("emptycorners"), kDeck + line + "\n");
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG")}, QFileInfo(script).absolutePath());
    EXPECT_NE(run.exitCode, 0) << Dump(run);
    EXPECT_TRUE(Diagnostics(run).join(u'\n').contains(QStringLiteral(":8: error: Invalid expression <>")))
        << Dump(run);
  }
}
