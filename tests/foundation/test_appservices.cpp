/*
 * Checks the services around running other programs: starting them with a time limit, turning
 * command templates into argument lists, driving Ghostscript, naming and writing temporary files,
 * deleting folders, sharing processors and taking overrides from the command line. Programs are
 * really run, with small shell tools or a fake script in place of Ghostscript, and the files they
 * leave are compared byte for byte. Tests that need an instance id set it in the shared run state
 * through a scope object, which clears it again for the tests that follow.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>

#include "FileBytes.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"

using plyvane::test::ReadBytes;
using plyvane::test::WriteBytes;

namespace {

// The program's data module with an instance id, as a copy started with "/ID=".
class InstanceScope {
 public:
  // The data module is built before the id is set, because member initialisers run before the
  // constructor body.
  explicit InstanceScope(const QString& id) : dm_(std::make_unique<TDMBase>()) { ProgramRunState().InstanceId = id; }
  ~InstanceScope() {
    ProgramRunState().InstanceId.clear();
    // The order matters: removing the file before the module is destroyed would let the destructor
    // write it again.
    dm_.reset();  // writes the settings file, which this test does not want to leave behind
    QFile::remove(AppDataFolder() + QStringLiteral("Plyvane.ini"));
  }

 private:
  std::unique_ptr<TDMBase> dm_;
};

}  // namespace

TEST(ExecuteAndWait, ReturnsTheExitCodeOrTheFailureValue) {
  EXPECT_EQ(ExecuteAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}), 7);
  EXPECT_EQ(ExecuteAndWait(QStringLiteral("true"), {}), 0);
  // A missing path, a name not found on PATH and an empty name all give the same failure value.
  EXPECT_EQ(ExecuteAndWait(QStringLiteral("/no/such/program"), {}), kExecFailed);
  EXPECT_EQ(ExecuteAndWait(QStringLiteral("plyvane-no-such-program-on-path"), {}), kExecFailed);
  EXPECT_EQ(ExecuteAndWait(QString(), {}), kExecFailed);
  // A program killed by a signal did not end by itself.
  EXPECT_EQ(ExecuteAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}), kExecFailed);
}

TEST(ExecuteAndWait, AProgramThatHangsIsStoppedAtTheTimeLimit) {
  QElapsedTimer clock;
  clock.start();
  TCommand sleeper;
  sleeper.Program = QStringLiteral("sleep");
  sleeper.Arguments = {QStringLiteral("30")};
  // The program would sleep 30 seconds but may run 300 milliseconds. The bound of 10 seconds below
  // proves that it was stopped, with room for a slow machine.
  const TExecResult r = RunProgram(sleeper, 300);
  EXPECT_TRUE(r.Started);
  EXPECT_TRUE(r.TimedOut);
  EXPECT_EQ(r.ExitCode, kExecFailed);
  EXPECT_LT(clock.elapsed(), 10000);
}

TEST(ExecuteAndWait, ArgumentsReachTheProgramWhole) {
  QTemporaryDir dir;
  // Blanks, quotes and shell characters in one argument stay one argument.
  const QString tricky = QStringLiteral("a b \"c\" ; rm -rf x $(id) `id` > out");
  TCommand command;
  command.Program = QStringLiteral("printf");
  // printf repeats its format for each argument left over, so two arguments give exactly two
  // bracketed lines; an argument split at its blanks would give more.
  command.Arguments = {QStringLiteral("[%s]\\n"), tricky, QStringLiteral("second")};
  command.WorkFolder = dir.path();
  const TExecResult r = RunProgram(command, 10000, true);
  ASSERT_EQ(r.ExitCode, 0);
  EXPECT_EQ(QString::fromUtf8(r.StdOut), QLatin1Char('[') + tricky + QStringLiteral("]\n[second]\n"));
  // An empty folder shows that "> out" did not create a file, so no shell interpreted the
  // argument.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST(CommandTemplate, ValuesAreSubstitutedIntoWholeArguments) {
  TCommand c;
  // The CMYK value itself contains #PDF_RGB#. It must come through unchanged, which shows that
  // substituted text is not searched for placeholders again.
  const TPlaceholders values = {{"#PDF_RGB#", "/tmp/my deck \"1\".pdf"},
                                {"#PDF_CMYK#", "/tmp/out #PDF_RGB#.pdf"},
                                {"#GSCRIPT#", "/usr/bin/gs"},
                                {"#STDOUT#", "/tmp/log file.txt"}};
  // The lower-case #gscript# finds the upper-case key. The first word becomes the program, and the
  // redirections move into StdOutFile and MergeStdErr instead of the argument list.
  ASSERT_TRUE(CommandFromTemplate(
      QStringLiteral("\"#gscript#\" -q -sOutputFile=\"#PDF_CMYK#\" \"#PDF_RGB#\" > \"#STDOUT#\" 2>&1"), values, c));
  EXPECT_EQ(c.Program, QStringLiteral("/usr/bin/gs"));
  EXPECT_EQ(c.Arguments, QStringList({"-q", "-sOutputFile=/tmp/out #PDF_RGB#.pdf", "/tmp/my deck \"1\".pdf"}));
  EXPECT_EQ(c.StdOutFile, QStringLiteral("/tmp/log file.txt"));
  EXPECT_TRUE(c.MergeStdErr);

  // A value that looks like a redirection is still an argument.
  ASSERT_TRUE(CommandFromTemplate(QStringLiteral("prog #A#"), {{"#A#", "> /etc/passwd"}}, c));
  EXPECT_EQ(c.Arguments, QStringList({"> /etc/passwd"}));
  // The same command object is used again, so this also shows that the output file of the previous
  // template does not linger.
  EXPECT_TRUE(c.StdOutFile.isEmpty());
  // A template of blanks names no program and is refused.
  EXPECT_FALSE(CommandFromTemplate(QStringLiteral("   "), {}, c));
}

TEST(Ghostscript, CmykTemplateKeepsTheProfilePartOnlyWithAProfile) {
  QTemporaryDir dir;
  // A stand-in for Ghostscript that lists its arguments on standard output.
  const QString fake = dir.filePath(QStringLiteral("fake gs"));
  // Arguments go to standard output one per line and "oops" to standard error, so the two log
  // files show whether the streams were kept apart.
  ASSERT_TRUE(WriteBytes(fake, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\necho oops >&2\n"));
  QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The braces in the file name must survive, although braces in the template mark the optional
  // part.
  const QString pdf = dir.filePath(QStringLiteral("deck {1}.pdf"));
  const QString templ = QStringLiteral(
      "\"#GSCRIPT#\" -a {-I#ICC_PATH# -sProofProfile=\"#ICC_PROFILE#\"} "
      "-sOutputFile=\"#PDF_CMYK#\" \"#PDF_RGB#\" > \"#STDOUT#\" 2> \"#STDERR#\"");
  const QString log = dir.filePath(QStringLiteral("gscript_log.txt"));
  const QString err = dir.filePath(QStringLiteral("gscript_err.txt"));

  // The profile path supplies two values: #ICC_PATH# is its folder with the closing slash,
  // #ICC_PROFILE# the whole path. The output name is the PDF's name with _CMYK before the
  // extension. The profile file does not exist here, and the call still returns 0.
  ASSERT_EQ(WriteGhostscriptBatch(templ, fake, dir.filePath(QStringLiteral("p/cmyk.icc")), pdf), 0);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(log)),
            QStringLiteral("[-a]\n[-I%1/p/]\n[-sProofProfile=%1/p/cmyk.icc]\n[-sOutputFile=%1/deck {1}_CMYK.pdf]\n"
                           "[%1/deck {1}.pdf]\n")
                .arg(dir.path()));
  EXPECT_EQ(ReadBytes(err), QByteArray("oops\n"));

  // Without a profile both arguments inside the braces vanish, while -a before them and the file
  // names after them stay.
  ASSERT_EQ(WriteGhostscriptBatch(templ, fake, QString(), pdf), 0);
  EXPECT_EQ(QString::fromUtf8(ReadBytes(log)),
            QStringLiteral("[-a]\n[-sOutputFile=%1/deck {1}_CMYK.pdf]\n[%1/deck {1}.pdf]\n").arg(dir.path()));
  EXPECT_EQ(WriteGhostscriptBatch(templ, dir.filePath(QStringLiteral("missing")), QString(), pdf), kExecFailed);
}

// The extension picks the device regardless of case, and the spelling counts: "jpeg" and "tiff"
// have devices of their own, while "jpg" and "tif" get png16m. The mark passed as the last
// argument becomes %d, the page number. Ghostscript reads the output name as a format, so a
// literal percent sign is doubled: "100%" followed by the mark becomes "100%%%d".
TEST(Ghostscript, ImageDeviceFollowsTheOutputExtension) {
  struct Case {
    const char* output;
    const char* device;
    const char* pattern;
  } cases[] = {
      {"/o/card\u00A7.png", "png16m", "/o/card%d.png"},
      {"/o/card\u00A7.jpg", "png16m", "/o/card%d.jpg"},
      {"/o/card\u00A7.JPEG", "jpeg", "/o/card%d.JPEG"},
      {"/o/c.bmp", "bmp16m", "/o/c.bmp"},
      {"/o/c.tiff", "tiff24nc", "/o/c.tiff"},
      {"/o/c.tif", "png16m", "/o/c.tif"},
      {"/o/100%\u00A7.png", "png16m", "/o/100%%%d.png"},
  };
  for (const Case& c : cases) {
    const QStringList args =
        GhostscriptToImageArguments(QStringLiteral("/in/a.pdf"), QString::fromUtf8(c.output), 150, QChar(0xA7));
    EXPECT_EQ(args, QStringList({"-dSAFER", "-dBATCH", "-dNOPAUSE", "-r150",
                                 QStringLiteral("-sDEVICE=") + QLatin1String(c.device),
                                 QStringLiteral("-sOutputFile=") + QString::fromUtf8(c.pattern), "/in/a.pdf"}))
        << c.output;
  }
}

TEST(TempFiles, NamesCarryTheInstanceId) {
  const QString folder = TempFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(folder.startsWith(QDir::tempPath()));
  // Both bits must be clear: other users may neither list the folder nor write to it.
  EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
  EXPECT_EQ(TempFileName(QStringLiteral("x.bmp")), folder + QStringLiteral("x.bmp"));

  // The process's mark lets a later run remove what a killed one left.
  static const QRegularExpression plain(QStringLiteral("/temp_\\d{1,6}\\.p\\d+\\.rtf$"));
  // Without an instance id the underscore follows the prefix directly; with id 2 below, the name
  // starts with temp2_.
  EXPECT_TRUE(plain.match(RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".rtf"))).hasMatch());
  InstanceScope copy(QStringLiteral("2"));
  static const QRegularExpression withId(QStringLiteral("^.*/temp2_\\d{1,6}\\.p\\d+\\.rtf$"));
  const QString name = RandomTempFileName(QStringLiteral("temp"), QStringLiteral(".rtf"));
  EXPECT_TRUE(withId.match(name).hasMatch()) << name.toStdString();
  EXPECT_TRUE(name.startsWith(folder));
}

TEST(TempFiles, RendererWorkFiles) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  // The id goes straight into the names below: temp1.rtf, temp1_ and tmpa1_.
  InstanceScope copy(QStringLiteral("1"));
  // New files: their lines end with LF, also where the text had CR LF.
  const QString rtf = SaveTempRtf(QStringLiteral("{\\rtf1 caf\u00E9}\r\nline"), folder, false);
  EXPECT_EQ(rtf, folder + QStringLiteral("temp1.rtf"));
  // The accented letter is one byte, E9, where UTF-8 would need two. The last line gains a line
  // feed that the text did not have.
  EXPECT_EQ(ReadBytes(rtf), QByteArray("{\\rtf1 caf\xE9}\nline\n"));

  // The number is padded to six digits, so 7 becomes 000007; the longer 1234567 below keeps all
  // seven.
  const QString html = SaveTempHtml(QStringLiteral("<p>x</p>\n<p>y</p>"), folder, false, 7, false);
  static const QRegularExpression htmlName(QStringLiteral("/temp1_\\d{18}_000007\\.html$"));
  EXPECT_TRUE(htmlName.match(html).hasMatch()) << html.toStdString();
  EXPECT_EQ(ReadBytes(html), QByteArray("<p>x</p>\n<p>y</p>\n"));
  // An empty folder argument sends the file to the temporary folder.
  const QString alt = SaveTempHtml(QStringLiteral("<p>x</p>"), QString(), false, 1234567, true);
  static const QRegularExpression altName(QStringLiteral("/tmpa1_\\d{18}_1234567\\.html$"));
  EXPECT_TRUE(altName.match(alt).hasMatch()) << alt.toStdString();
  EXPECT_TRUE(alt.startsWith(TempFolder()));
  // A missing folder is not created; the empty name tells the caller that nothing was saved.
  EXPECT_TRUE(SaveTempRtf(QStringLiteral("x"), dir.filePath(QStringLiteral("missing/")), false).isEmpty());
}

TEST(Files, DeleteFolderRemovesFilesButKeepsAFolderWithSubfolders) {
  QTemporaryDir dir;
  const QString work = dir.filePath(QStringLiteral("work"));
  const QString outside = dir.filePath(QStringLiteral("outside.txt"));
  QDir().mkpath(work + QStringLiteral("/sub"));
  for (const QString& f : {work + QStringLiteral("/a.png"), work + QStringLiteral("/.hidden"), outside}) {
    ASSERT_TRUE(WriteBytes(f, QByteArray()));
  }
  QFile::link(outside, work + QStringLiteral("/link"));
  // The result is false because "sub" remains, yet the files beside it, the hidden one included,
  // are already gone.
  EXPECT_FALSE(DeleteFolder(work));
  // Hidden and System are needed in the filter, or a leftover dot file or broken link would go
  // unnoticed.
  EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({"sub"}));
  EXPECT_TRUE(QFile::exists(outside));  // a link is removed, not what it points at
  QDir().rmdir(work + QStringLiteral("/sub"));
  ASSERT_TRUE(WriteBytes(work + QStringLiteral("/b"), QByteArray()));
  EXPECT_TRUE(DeleteFolder(work));
  EXPECT_FALSE(QFileInfo::exists(work));
}

TEST(Files, IsZipFileLooksAtTheHeader) {
  QTemporaryDir dir;
  // The content decides, not the name: a.vur passes by its first four bytes, while b.zip fails.
  // Files shorter than a header are simply not ZIP files.
  struct Case {
    const char* name;
    QByteArray bytes;
    bool zip;
  } cases[] = {{"a.vur", QByteArray("PK\x03\x04rest", 8), true},
               {"b.zip", QByteArray("PK\x05\x06", 4), false},
               {"c.txt", QByteArray("PK"), false},
               {"d.txt", QByteArray(), false}};
  for (const Case& c : cases) {
    const QString path = dir.filePath(QLatin1String(c.name));
    ASSERT_TRUE(WriteBytes(path, c.bytes));
    EXPECT_EQ(IsZipFile(path), c.zip) << c.name;
  }
  EXPECT_FALSE(IsZipFile(dir.filePath(QStringLiteral("missing.zip"))));
  // A folder gives false, just as a missing file does.
  EXPECT_FALSE(IsZipFile(dir.path()));
  EXPECT_FALSE(IsWine());
}

TEST(PartBuildCopies, EachCopyTakesItsShareOfTheProcessors) {
  const QByteArray saved = qgetenv("PLYVANE_PART_WORKERS");
  const int cores = std::max(1, QThread::idealThreadCount());
  struct Case {
    int given;
    // The share is held between 1 and the number of processors: on a machine with two, a given 4
    // becomes 2 and 1000 becomes 2, while 0 is raised to 1.
    int expected;
  } cases[] = {{4, std::min(4, cores)}, {0, 1}, {1, 1}, {1000, cores}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    QProcessEnvironment env;
    SetPartBuildWorkers(env, c.given);
    // The setter writes into an environment meant for a child; copying the value into this process
    // lets the reader see it as that child would.
    qputenv("PLYVANE_PART_WORKERS", env.value(QStringLiteral("PLYVANE_PART_WORKERS")).toLatin1());
    EXPECT_EQ(PartBuildWorkers(), c.expected);
  }
  // A copy that was not told keeps to one.
  qunsetenv("PLYVANE_PART_WORKERS");
  EXPECT_EQ(PartBuildWorkers(), 1);
  // A null value means the variable was not set before, in which case it stays unset.
  if (!saved.isNull()) qputenv("PLYVANE_PART_WORKERS", saved);
}

TEST(ProgramRun, CommandLineOverrides) {
  TProgramRun dm;
  dm.AddLabelOverride(QStringLiteral("[title]"), QStringLiteral("x"));
  dm.AddLabelOverride(QStringLiteral("[TITLE]"), QStringLiteral("y"));
  dm.AddLabelOverride(QStringLiteral("title"), QStringLiteral("ignored"));
  dm.AddLabelOverride(QStringLiteral("["), QStringLiteral("ignored"));
  // Label names need an opening bracket and more than that bracket alone. They are stored in upper
  // case, and a repeated name is added again, so both values stay in the order given.
  EXPECT_EQ(dm.LabelOverrideNames.ToQStringList(), QStringList({"[TITLE]", "[TITLE]"}));
  EXPECT_EQ(dm.LabelOverrideValues.ToQStringList(), QStringList({"x", "y"}));

  dm.AddSectionOverride(QStringLiteral("(EXTRA)"), QStringLiteral("off"));
  dm.AddSectionOverride(QStringLiteral("(extra)"), QStringLiteral("on"));
  dm.AddSectionOverride(QStringLiteral("(other)"), QStringLiteral("yes"));
  dm.AddSectionOverride(QStringLiteral("plain"), QStringLiteral("on"));
  // Sections differ from labels: the parentheses are dropped, and a repeated name replaces the
  // earlier value, so EXTRA ends as ON and has one entry.
  EXPECT_EQ(dm.SectionOverrideNames.ToQStringList(), QStringList({"EXTRA", "OTHER"}));
  EXPECT_EQ(dm.SectionOverrideValues.ToQStringList(), QStringList({"ON", "YES"}));
  EXPECT_TRUE(dm.IsSectionOverridden(QStringLiteral("extra")));
  EXPECT_TRUE(dm.IsSectionOn(QStringLiteral("extra")));
  EXPECT_TRUE(dm.IsSectionOverridden(QStringLiteral("Other")));
  // An override of YES is recorded but does not count as on.
  EXPECT_FALSE(dm.IsSectionOn(QStringLiteral("other")));
  EXPECT_FALSE(dm.IsSectionOverridden(QStringLiteral("plain")));
}
