// The real program on scripts that aim their outputs at the wrong places
// (tests/data/hostile/out_*): a script never overwrites itself or a file it
// reads, an output that cannot be written fails the run with exit status 2,
// validation writes nothing, and copies of the program stay few and end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/xattr.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <csignal>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Limits.h"

using plyvane::test::CopyDataFile;
using plyvane::test::DataPath;
using plyvane::test::FileSizeLimit;
using plyvane::test::ProcessesWhoseCommandLineHolds;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

using plyvane::test::ReadBytes;

namespace {

// The hostile script and its data files, each in the test's own folder;
// the script's path.
QString CopyCase(const char* script, const QStringList& data, const QString& folderName) {
  for (const QString& file : data) CopyDataFile(QStringLiteral("hostile/") + file, folderName);
  return CopyDataFile(QStringLiteral("hostile/") + QLatin1String(script), folderName);
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> HostileContents(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name))
    files.insert(name, ReadBytes(folder + u'/' + name));
  return files;
}

// A run of the script that must end by itself, well within the time limit.
ProgramRun RunCase(const QString& script, const QString& output = QStringLiteral("/EXEC")) {
  return RunPlyvane({script, output}, QString(), 60000);
}

}  // namespace

TEST(E2eHostileOutputs, AScriptNeverOverwritesItselfOrTheFilesItReads) {
  const struct {
    const char* script;
    QStringList data;  // files the script reads, beside it
    int exitCode;      // 2: an output the script asked for was refused; 3: a line's error
    const char* said;  // in the log
  } cases[] = {
      {"out_savelabel_self.voz", {}, 2, "out_savelabel_self.voz> is the script or a file it reads"},
      {"out_savelabel_link.voz", {"out_link.csv"}, 2, "out_link.csv> is the script or a file it reads"},
      {"out_storesave_self.voz", {}, 2, "out_storesave_self.voz> is the script or a file it reads"},
      {"out_mergepdf_self.voz", {}, 2, "out_mergepdf_self.voz> is the script or a file it reads"},
      {"out_modulepdf_self.voz", {}, 2, "out_modulepdf_self.voz> is the script or a file it reads"},
      {"out_log_self.voz", {}, 2, "out_log_self.voz> is the script or a file it reads"},
      {"out_save_input_image.voz", {"out_pic.png"}, 2, "out_pic.png> is the script or a file it reads"},
      // With no label to write, an existing file keeps what it holds; the
      // line's error makes the status 3.
      {"out_savelabel_nolabel.voz", {}, 3, "SAVELABEL: no label to write"},
      {"out_savelabel_slip.voz", {"out_slip.csv"}, 3, "SAVELABEL: no label to write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const QString script = CopyCase(c.script, c.data, QStringLiteral("inputs_") + c.script);
    const QString folder = QFileInfo(script).absolutePath();
    const QMap<QString, QByteArray> before = HostileContents(folder);
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.stdErr.toStdString();
    // Said once, however many passes validation makes over the line.
    EXPECT_EQ(run.stdErr.count(QLatin1String(c.said)), 1) << run.stdErr.toStdString();
    const QMap<QString, QByteArray> after = HostileContents(folder);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  }
}

TEST(E2eHostileOutputs, ALineRefusedByValidationForAFileTheDeckReadsFailsTheRunWithStatus2) {
  // With the setting that stops a build at a line's error, the deck is not
  // valid: no card is drawn and nothing is written, and the refusal still
  // ends the run as a refused output does.
  const QString script = CopyCase("out_log_self.voz", {}, QStringLiteral("refused_stop_errors"));
  const QString folder = QFileInfo(script).absolutePath();
  const QString config = folder + QStringLiteral("/config");
  ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/Plyvane")));
  ASSERT_TRUE(plyvane::test::WriteBytes(config + QStringLiteral("/Plyvane/Plyvane.ini"), "[main]\nstop_errors=1\n"));
  const QMap<QString, QByteArray> before = HostileContents(folder);
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script, QStringLiteral("/CREATEPNG")},
      {{QStringLiteral("XDG_CONFIG_HOME"), config}, {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
  EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QLatin1String("out_log_self.voz:5: error: <")) &&
              run.stdErr.contains(QLatin1String("out_log_self.voz> is the script or a file it reads")))
      << run.stdErr.toStdString();
  EXPECT_EQ(HostileContents(folder), before);
}

TEST(E2eHostileOutputs, AnOutputThatCannotBeWrittenFailsTheRunAndSaysWhich) {
  // Each names a file inside "out_blocker", which is a file, not a folder:
  // nothing can be written there, whoever runs the test.
  const char* const scripts[] = {
      "out_fail_save.voz",     "out_fail_savepdf.voz",  "out_fail_mergepdf.voz", "out_fail_savepages.voz",
      "out_fail_storesave.voz", "out_fail_log.voz",     "out_fail_savelabel.voz",
  };
  for (const char* name : scripts) {
    SCOPED_TRACE(name);
    const QString script = CopyCase(name, {QStringLiteral("out_blocker")}, QStringLiteral("failed_") + name);
    const QString blocker = QFileInfo(script).absolutePath() + QStringLiteral("/out_blocker");
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String("out_blocker"))) << run.stdErr.toStdString();
    EXPECT_EQ(ReadBytes(blocker), "not a folder\n");
  }
}

TEST(E2eHostileOutputs, AListedScriptWhoseOwnOutputFailsFailsTheList) {
  // The first script of the list builds and writes; the second cannot write
  // the file its SAVE line names.
  const QString script = CopyCase("out_fail_save.voz", {QStringLiteral("out_blocker")}, QStringLiteral("failed_list"));
  const QString folder = QFileInfo(script).absolutePath();
  CopyDataFile(QStringLiteral("e2e/ten.voz"), QStringLiteral("failed_list"));
  QFile list(folder + QStringLiteral("/list.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("ten.voz\nout_fail_save.voz\n");
  list.close();
  const ProgramRun run =
      RunPlyvane({list.fileName(), QStringLiteral("/LIST"), QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=1-1")},
                 QString(), 60000);
  EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QLatin1String("out_fail_save.voz> built, but its output failed")))
      << run.stdErr.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/ten_01.png")));
}

TEST(E2eHostileOutputs, ALogOnAFullDiskKeepsItsOldTextAndFailsTheRun) {
  const QString script = CopyCase("out_fail_log.voz", {}, QStringLiteral("full_log"));
  const QString folder = QFileInfo(script).absolutePath();
  // The log goes beside the script this time, into a file that holds text.
  QFile edit(script);
  ASSERT_TRUE(edit.open(QIODevice::ReadOnly));
  QByteArray text = edit.readAll().replace("out_blocker/log.txt", "log.txt");
  edit.close();
  ASSERT_TRUE(edit.open(QIODevice::WriteOnly | QIODevice::Truncate));
  edit.write(text);
  edit.close();
  // Larger than anything else the run writes, so that only the log fails.
  const QByteArray old(1 << 20, 'x');
  QFile log(folder + QStringLiteral("/log.txt"));
  ASSERT_TRUE(log.open(QIODevice::WriteOnly));
  log.write(old);
  log.close();
  ProgramRun run;
  {
    // The old text fits, the old text and the new line do not.
    FileSizeLimit limit(old.size() + 2);
    run = RunCase(script);
  }
  EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
  EXPECT_TRUE(run.stdErr.contains(QStringLiteral("log.txt> not saved."))) << run.stdErr.toStdString();
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/log.txt")), old);
}

TEST(E2eHostileOutputs, AScriptFoundNotValidHasWrittenNothing) {
  const QString script = CopyCase("out_invalid_savelabel.voz", {}, QStringLiteral("invalid_savelabel"));
  const QString folder = QFileInfo(script).absolutePath();
  const ProgramRun run = RunCase(script);
  EXPECT_EQ(run.exitCode, 1) << run.stdErr.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out_invalid_savelabel.voz")});
}

TEST(E2eHostileOutputs, AFullDiskLeavesNoPartOfATiffFile) {
  const QString script = CopyDataFile(QStringLiteral("e2e/ten.voz"), QStringLiteral("full_tiff"));
  const QString folder = QFileInfo(script).absolutePath();
  ProgramRun run;
  {
    // Not even the header of a TIFF file fits.
    FileSizeLimit limit(4);
    run = RunPlyvane({script, QStringLiteral("/CREATETIF"), QStringLiteral("/RANGE=1-2")}, QString(), 60000);
  }
  EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("ten.voz")});
}

TEST(E2eHostileOutputs, AScriptThatMakesPicturesOfItselfStartsFewCopiesAndLeavesNoPicture) {
  const QString script = CopyCase("out_copies_self.voz", {}, QStringLiteral("copies_self"));
  const QString folder = QFileInfo(script).absolutePath();
  // The tree's budget file, handed down as to a copy, with all but a few
  // copies taken already: the run meets the same bound after a few program
  // starts instead of MaxProgramCopies.
  constexpr int kLeft = 4;
  const QString budget = plyvane::test::ScratchDir() + QStringLiteral("/copies_self_budget");
  QFile taken(budget);
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  taken.write(QByteArray::number(MaxProgramCopies - kLeft));
  taken.close();
  const ProgramRun run = plyvane::test::RunPlyvaneWith(
      {script, QStringLiteral("/EXEC")},
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}, {QStringLiteral("PLYVANE_COPY_BUDGET"), budget}},
      {}, QString(), 240000);
  ASSERT_NE(run.exitCode, -1) << "the run did not end";
  // Every process of the tree that built its deck wrote one line: this one
  // and its copies, at most the copies the budget had left.
  const qsizetype built = ReadBytes(folder + QStringLiteral("/out_copies_trace.txt")).count("built");
  EXPECT_GE(built, 1);
  EXPECT_LE(built, 1 + kLeft);
  EXPECT_EQ(ReadBytes(budget).toInt(), MaxProgramCopies);
  EXPECT_TRUE(run.stdErr.contains(QLatin1String("IMAGECREATE: too many"))) << run.stdErr.toStdString();
  // The pictures and the copies' scripts went with their runs.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            (QStringList{QStringLiteral("out_copies_self.voz"), QStringLiteral("out_copies_trace.txt")}));
}

TEST(E2eHostileOutputs, ADownloadedScriptWritesOutsideItsFolderOnlyWithConsent) {
  const struct {
    const char* folder;
    bool downloaded;  // the script carries the address a browser saved it from
  } cases[] = {{"own_script", false}, {"downloaded_script", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const QString script = CopyCase("out_downloaded.voz", {}, QLatin1String(c.folder));
    const QString written = QFileInfo(script).absolutePath() + QStringLiteral("/../out_elsewhere/log.txt");
    QFile::remove(written);
    if (c.downloaded) {
      const char origin[] = "https://example.com/d.voz";
      ASSERT_EQ(::setxattr(QFile::encodeName(script).constData(), "user.xdg.origin.url", origin, sizeof origin - 1, 0),
                0);
    }
    const ProgramRun run = RunCase(script);
    if (c.downloaded) {
      // Nobody can be asked without a window: the write is refused.
      EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
      EXPECT_TRUE(run.stdErr.contains(QLatin1String("lies outside the folder of the downloaded script")))
          << run.stdErr.toStdString();
      EXPECT_FALSE(QFileInfo::exists(written));
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
      EXPECT_EQ(ReadBytes(written).trimmed(), "hello");
    }
  }
}

TEST(E2eHostileOutputs, CopiesOfAThreadedBuildEndWhenTheBuildIsKilled) {
  // After each card a batch step waits until it is ended, so the copies are
  // still at work when the build is killed; this run's settings allow it.
  const QString script = CopyDataFile(QStringLiteral("e2e/threads.voz"), QStringLiteral("threads_killed"));
  const QString folder = QFileInfo(script).absolutePath();
  CopyDataFile(QStringLiteral("e2e/watch_script.bat"), QStringLiteral("threads_killed"));
  QFile edit(script);
  ASSERT_TRUE(edit.open(QIODevice::Append));
  edit.write("BATCH=watch_script.bat,C\n");
  edit.close();
  const QString config = folder + QStringLiteral("/config");
  QDir().mkpath(config + QStringLiteral("/Plyvane"));
  QFile ini(config + QStringLiteral("/Plyvane/Plyvane.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[main]\nenable_batch=2\n");
  ini.close();
  // The copies of this build and their waiting steps are the processes
  // whose command line names its script.
  auto processes = [&](const QByteArray& mark) { return ProcessesWhoseCommandLineHolds(folder, mark); };
  auto copies = [&]() { return processes("/ID=").size(); };
  // None is left behind for the next test, whatever this one found.
  const auto cleanUp = qScopeGuard([&] {
    for (const qint64 pid : processes("")) ::kill(pid_t(pid), SIGKILL);
  });
  QProcess build;
  QStringList args = {script, QStringLiteral("/EXEC")};
  build.setProgram(QStringLiteral(PLYVANE_BINARY));
  build.setArguments(args);
  build.setStandardOutputFile(QProcess::nullDevice());
  build.setStandardErrorFile(QProcess::nullDevice());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  build.setProcessEnvironment(env);
  build.start();
  ASSERT_TRUE(build.waitForStarted(10000));
  QElapsedTimer clock;
  clock.start();
  // Every copy waits in the step after its first card.
  while (processes("tail").size() < 4 && clock.elapsed() < 60000 && build.state() == QProcess::Running)
    QThread::msleep(50);
  ASSERT_EQ(copies(), 4) << "the copies were not all at work";
  ::kill(pid_t(build.processId()), SIGKILL);
  build.waitForFinished(10000);
  clock.restart();
  while (!processes("").isEmpty() && clock.elapsed() < 15000) QThread::msleep(100);
  EXPECT_EQ(copies(), 0);
  EXPECT_EQ(processes("tail").size(), 0);
}

TEST(E2eHostileOutputs, ScriptsThatStartEachOtherWithoutWaitingStopAtTheNestingLimit) {
  // out_chain_a.voz starts out_chain_b.voz without waiting, which starts
  // out_chain_a.voz again: each run adds a line to the trace.
  const QString script = CopyCase("out_chain_a.voz", {QStringLiteral("out_chain_b.voz")}, QStringLiteral("chain"));
  const QString folder = QFileInfo(script).absolutePath();
  const auto cleanUp = qScopeGuard([&] {
    for (const qint64 pid : ProcessesWhoseCommandLineHolds(folder)) ::kill(pid_t(pid), SIGKILL);
  });
  ASSERT_EQ(RunCase(script).exitCode, 0);
  const QString trace = folder + QStringLiteral("/out_chain_trace.txt");
  auto runs = [&] { return ReadBytes(trace).count('\n'); };
  // The chain reaches the limit however slowly a loaded machine starts each
  // run; then it must stay there: an endless chain shows as soon as it
  // passes the limit.
  constexpr qsizetype kLimit = 1 + kMaxPlyvaneNesting;
  QElapsedTimer clock;
  clock.start();
  while (runs() < kLimit && clock.elapsed() < 120000) QThread::msleep(100);
  clock.restart();
  while (runs() <= kLimit && clock.elapsed() < 5000) QThread::msleep(100);
  EXPECT_EQ(runs(), kLimit) << ReadBytes(trace).toStdString();
}

namespace {

// A one-card deck's lines, then `tail`.
QByteArray OneCard(const QByteArray& tail) {
  return "CARDS=1\nCARDSIZE=2,2\nDPI=50\nRECTANGLE=1,0,0,2,2,#2040C0\n" + tail;
}

// A small PDF made by the program itself, as `name` in `folder`.
bool MakePdf(const QString& folder, const QString& name) {
  const QString script = folder + QStringLiteral("/make_") + QFileInfo(name).completeBaseName() + QStringLiteral(".voz");
  if (!plyvane::test::WriteBytes(script, OneCard("SAVEPDF=" + name.toUtf8() + "\n"))) return false;
  const bool made = RunCase(script).exitCode == 0;
  QFile::remove(script);
  return made && QFileInfo::exists(folder + u'/' + name);
}

}  // namespace

// /CREATEGIFA writes the GIF beside the script; when it cannot (a folder
// stands in its place), the run fails and names the file, and so does a
// script that runs this one with the GIFA output.
TEST(E2eHostileOutputs, AnAnimatedGifThatCannotBeWrittenFailsTheRunAndTheRunThatAskedForIt) {
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("cli_gifa_blocked"));
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(script, OneCard("")));
  ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/deck.gif")));
  const ProgramRun alone = RunCase(script, QStringLiteral("/CREATEGIFA"));
  EXPECT_EQ(alone.exitCode, 2) << alone.stdErr.toStdString();
  EXPECT_TRUE(alone.stdErr.contains(QStringLiteral("deck.gif> not saved."))) << alone.stdErr.toStdString();

  const QString parent = folder + QStringLiteral("/parent.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(parent, OneCard("PLYVANE=deck.voz,GIFA\n")));
  const ProgramRun asked = RunCase(parent);
  EXPECT_EQ(asked.exitCode, 2) << asked.stdErr.toStdString();
  EXPECT_TRUE((asked.stdOut + asked.stdErr).contains(QStringLiteral("deck.gif> not saved.")))
      << asked.stdOut.toStdString() << asked.stdErr.toStdString();
}

TEST(E2eHostileOutputs, NoOutputOverwritesAPdfTheDeckHasRead) {
  const struct {
    const char* name;
    QByteArray lines;    // after the card; in.pdf and other.pdf exist
    const char* kept;    // the PDF read and then aimed at
    const char* readAs;  // the path the deck read it by, named in the message
  } cases[] = {
      {"savepdf_over_loadpdf", "LOADPDF=1,in.pdf,0,0,1,1,1,10\nSAVEPDF=in.pdf\n", "in.pdf", "in.pdf"},
      {"savepdf_over_linked_loadpdf", "LOADPDF=1,link.pdf,0,0,1,1,1,10\nSAVEPDF=in.pdf\n", "in.pdf", "link.pdf"},
      {"mergepdf_over_own_source", "MERGEPDF=in.pdf,other.pdf|in.pdf\n", "in.pdf", "in.pdf"},
      {"mergepdf_over_loadpdf", "LOADPDF=1,in.pdf,0,0,1,1,1,10\nMERGEPDF=in.pdf,other.pdf\n", "in.pdf", "in.pdf"},
      {"modulepdf_over_own_source", "MODULEPDF=in.pdf,in.pdf,1,0,0,1,1,Hello\n", "in.pdf", "in.pdf"},
      {"modulepdf_over_merged_source", "MERGEPDF=merged.pdf,in.pdf\nMODULEPDF=in.pdf,other.pdf,1,0,0,1,1,Hi\n",
       "in.pdf", "in.pdf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/pdf_read_") + QLatin1String(c.name);
    QDir().mkpath(folder);
    ASSERT_TRUE(MakePdf(folder, QStringLiteral("in.pdf")));
    ASSERT_TRUE(MakePdf(folder, QStringLiteral("other.pdf")));
    QFile::remove(folder + QStringLiteral("/link.pdf"));
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/in.pdf"), folder + QStringLiteral("/link.pdf")));
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(script, OneCard(c.lines)));
    const QByteArray before = ReadBytes(folder + u'/' + QLatin1String(c.kept));
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
    // The message names the output and the file read.
    const QString said = QStringLiteral("/") + QLatin1String(c.kept) + QStringLiteral("> is the script or a file it reads (<") +
                         folder + u'/' + QLatin1String(c.readAs) + QStringLiteral(">)");
    EXPECT_TRUE(run.stdErr.contains(said)) << run.stdErr.toStdString();
    EXPECT_EQ(ReadBytes(folder + u'/' + QLatin1String(c.kept)), before);
    // No part of the refused output is left beside it.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden), QStringList());
  }
}

// What a copy of the program writes (PLYVANE's third parameter names the
// copy's PDF, or the folder of its card files; without it they go beside
// the copy's script) is asked for as any output is: it never replaces a file
// the deck reads, whatever the line names it by, and the run fails as for
// any output refused. A name known when the line runs is asked then, before
// the copy starts.
TEST(E2eHostileOutputs, NoCopyOfTheProgramWritesOverAFileTheDeckReads) {
  const struct {
    const char* name;
    QByteArray lines;  // after the card; in.pdf, in0.pdf, copy.voz and copy_1.png exist, and sub/
    const char* kept;
  } cases[] = {
      {"pdf_over_loadpdf", "LOADPDF=1,in.pdf,0,0,1,1,1,10\nPLYVANE=copy.voz,pdf,in.pdf,1,1,1\n", "in.pdf"},
      {"pdf_over_merged_by_label", "[src]=in.pdf\nMERGEPDF=merged.pdf,[src]\nPLYVANE=copy.voz,pdf,in.pdf\n", "in.pdf"},
      {"pdf_over_module_source_by_dotdot",
       "MODULEPDF=module.pdf,in.pdf,1,0,0,1,1,Hi\nPLYVANE=copy.voz,pdf,sub/../in.pdf\n", "in.pdf"},
      {"pdf_named_when_run", "LOADPDF=1,in0.pdf,0,0,1,1,1,10\nPLYVANE=copy.voz,pdf,in{0}.pdf\n", "in0.pdf"},
      {"card_files_over_image", "IMAGE=1,copy_1.png,0,0,1,1\nPLYVANE=copy.voz,png,.\n", "copy_1.png"},
      {"card_files_beside_the_script", "IMAGE=1,copy_1.png,0,0,1,1\nPLYVANE=*copy.voz,png\n", "copy_1.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("copy_read_") + QLatin1String(c.name));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
    ASSERT_TRUE(MakePdf(folder, QStringLiteral("in.pdf")));
    ASSERT_TRUE(MakePdf(folder, QStringLiteral("in0.pdf")));
    // The copy draws another card than the files hold.
    ASSERT_TRUE(
        plyvane::test::WriteBytes(folder + QStringLiteral("/copy.voz"), OneCard("RECTANGLE=1,0,0,1,1,#FF0000\n")));
    QImage card(8, 8, QImage::Format_RGB32);
    card.fill(Qt::green);
    ASSERT_TRUE(card.save(folder + QStringLiteral("/copy_1.png")));
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(script, OneCard(c.lines)));
    const QByteArray before = ReadBytes(folder + u'/' + QLatin1String(c.kept));
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.kept) + QStringLiteral("> is the script or a file it reads")))
        << run.stdErr.toStdString();
    EXPECT_EQ(ReadBytes(folder + u'/' + QLatin1String(c.kept)), before);
  }
}

// The outputs the command line asks for are writers too: none writes over a
// file the deck reads, whatever it holds.
TEST(E2eHostileOutputs, NoCommandLineOutputOverwritesAFileTheDeckReads) {
  const struct {
    const char* output;
    const char* file;  // what the output writes for deck.voz
  } cases[] = {
      {"/CREATEPNG", "deck_1.png"},  {"/CREATEJPG", "deck_1.jpg"}, {"/CREATEBMP", "deck_1.bmp"},
      {"/CREATETIF", "deck_1.tiff"}, {"/CREATEPDF", "deck.pdf"},   {"/CREATEGIFA", "deck.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const QString folder =
        plyvane::test::FreshScratchFolder(QStringLiteral("cli_read_") + QString::fromLatin1(c.output).mid(1));
    const QString kept = folder + u'/' + QLatin1String(c.file);
    ASSERT_TRUE(plyvane::test::WriteBytes(kept, "<p>read by the deck</p>"));
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(script, OneCard("HTMLFILE=1," + QByteArray(c.file) + ",0,0,2,2\n")));
    const ProgramRun run = RunCase(script, QString::fromLatin1(c.output));
    EXPECT_EQ(run.exitCode, 2) << run.stdErr.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QLatin1String(c.file) + QStringLiteral("> is the script or a file it reads")))
        << run.stdErr.toStdString();
    EXPECT_EQ(ReadBytes(kept), QByteArray("<p>read by the deck</p>"));
  }
}

TEST(E2eHostileOutputs, APdfTheBuildWroteIsMergedAndGivenFieldsAfterwards) {
  // The outputs follow one another: what one wrote, a later one reads.
  const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/pdf_pipeline");
  QDir().mkpath(folder);
  ASSERT_TRUE(MakePdf(folder, QStringLiteral("cover.pdf")));
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(
      script, OneCard("SAVEPDF=cards.pdf\nMERGEPDF=merged.pdf,cover.pdf|cards.pdf\n"
                      "MODULEPDF=final.pdf,merged.pdf,2,0,0,1,1,Hello\n")));
  // Twice: the second run replaces the files the first one wrote.
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    for (const char* written : {"cards.pdf", "merged.pdf", "final.pdf"})
      EXPECT_TRUE(ReadBytes(folder + u'/' + QLatin1String(written)).startsWith("%PDF-")) << written;
  }
}

namespace {

// The hidden parts of outputs in a folder.
QStringList PartsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
}

// The entries of the program's temporary folder that carry the mark of
// process `pid`.
QStringList TempEntriesOf(qint64 pid) {
  const QString temp = QDir::tempPath() + QStringLiteral("/plyvane-") + QString::number(::getuid());
  const QString mark = QStringLiteral(".p") + QString::number(pid) + u'.';
  QStringList found;
  for (const QString& name : QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
    if (name.contains(mark)) found << name;
  return found;
}

// The id of a process that has ended.
qint64 EndedProcessId() {
  QProcess p;
  p.start(QStringLiteral("true"), QStringList());
  p.waitForFinished(10000);
  return p.processId() > 0 ? p.processId() : 999999999;
}

}  // namespace

TEST(E2eHostileOutputs, AStoppedBuildRemovesItsPartsAndAKilledOnesGoWithTheNextBuild) {
  // Small cards, nine to a page: the PDF's first part is on the disk long
  // before the last card is drawn.
  const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
  for (int signal : signals) {
    SCOPED_TRACE(signal);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/stopped_") + QString::number(signal);
    QDir().mkpath(folder);
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(
        script, "CARDS=20000\nCARDSIZE=6,9\nDPI=30\nRECTANGLE=1-20000,0,0,6,9,#2040C0\nTEXT=1-20000,§,0,0,6,9\n"));
    QProcess build;
    build.setProgram(QStringLiteral(PLYVANE_BINARY));
    build.setArguments({script, QStringLiteral("/CREATEPDF")});
    build.setStandardOutputFile(QProcess::nullDevice());
    build.setStandardErrorFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    build.setProcessEnvironment(env);
    // Whatever runs the tests may ignore some of the signals.
    build.setChildProcessModifier([] {
      for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
    });
    build.start();
    ASSERT_TRUE(build.waitForStarted(10000));
    const auto cleanUp = qScopeGuard([&] {
      if (build.state() != QProcess::NotRunning) ::kill(pid_t(build.processId()), SIGKILL);
      build.waitForFinished(10000);
    });
    const qint64 pid = build.processId();
    QElapsedTimer clock;
    clock.start();
    while (PartsIn(folder).isEmpty() && clock.elapsed() < 60000 && build.state() == QProcess::Running)
      QThread::msleep(20);
    ASSERT_FALSE(PartsIn(folder).isEmpty()) << "no part was written";
    ASSERT_EQ(::kill(pid_t(pid), signal), 0);
    ASSERT_TRUE(build.waitForFinished(60000));
    // It ended by the signal, as its default action would have ended it.
    EXPECT_EQ(build.exitStatus(), QProcess::CrashExit);
    if (signal != SIGKILL) {
      EXPECT_EQ(PartsIn(folder), QStringList());
      EXPECT_EQ(TempEntriesOf(pid), QStringList());
      EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/deck.pdf")));
      continue;
    }
    // What the killed build left goes with the next build into the folder,
    // and with the next run's temporary folder; a live process keeps its own.
    ASSERT_FALSE(PartsIn(folder).isEmpty());
    const QString temp = QDir::tempPath() + QStringLiteral("/plyvane-") + QString::number(::getuid()) + u'/';
    const QString dead = QString::number(EndedProcessId());
    const QString live = QString::number(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("imagecreate.p") + dead + QStringLiteral(".AbCdEf")));
    ASSERT_TRUE(plyvane::test::WriteBytes(temp + QStringLiteral("temp_12.p") + dead + QStringLiteral(".rtf"), "x"));
    ASSERT_TRUE(plyvane::test::WriteBytes(temp + QStringLiteral("temp_12.p") + live + QStringLiteral(".rtf"), "x"));
    const QString livePart = folder + QStringLiteral("/.other.pdf.p") + live + QStringLiteral(".AbCdEf.part");
    ASSERT_TRUE(plyvane::test::WriteBytes(livePart, "x"));
    const QString next = folder + QStringLiteral("/next.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(next, OneCard("SAVEPDF=next.pdf\n")));
    EXPECT_EQ(RunCase(next).exitCode, 0);
    EXPECT_EQ(PartsIn(folder), QStringList{QFileInfo(livePart).fileName()});
    EXPECT_EQ(TempEntriesOf(pid), QStringList());
    EXPECT_EQ(TempEntriesOf(dead.toLongLong()), QStringList());
    EXPECT_EQ(TempEntriesOf(live.toLongLong()), QStringList{QStringLiteral("temp_12.p") + live + QStringLiteral(".rtf")});
    QFile::remove(temp + QStringLiteral("temp_12.p") + live + QStringLiteral(".rtf"));
  }
}

// A build killed (kill -9) at the moment a card file takes the place of the
// last build's leaves no visible file but the cards: what it had on the way
// is hidden and carries its process's mark, and goes with the next build
// into the folder. Written through a temporary file of a name of its own, the
// card was left visible ("deck_3.png.EYWqEQ", a whole PNG) and no build
// removed it.
TEST(E2eHostileOutputs, ABuildKilledAsACardFileTakesItsNameLeavesNothingVisibleAndTheNextRemovesTheRest) {
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("killed_card_files"));
  const QString script = folder + QStringLiteral("/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(script, "CARDS=6\nCARDSIZE=6,9\nDPI=60\nRECTANGLE=1-6,1,1,4,7,#2040C0\n"));
  ASSERT_EQ(RunCase(script, QStringLiteral("/CREATEPNG")).exitCode, 0);
  const QByteArray old = ReadBytes(folder + QStringLiteral("/deck_3.png"));
  ASSERT_FALSE(old.isEmpty());
  QProcess build;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PLYVANE_KILL_AT_RENAME_LIBRARY));
  env.insert(QStringLiteral("PLYVANE_KILL_AT_RENAME"), QStringLiteral("/deck_3.png"));
  build.setProcessEnvironment(env);
  const ProgramRun killed = plyvane::test::RunPlyvaneIn(build, {script, QStringLiteral("/CREATEPNG")}, 60000);
  ASSERT_EQ(build.exitStatus(), QProcess::CrashExit) << killed.stdErr.toStdString();
  const QStringList cards = {QStringLiteral("deck_1.png"), QStringLiteral("deck_2.png"), QStringLiteral("deck_3.png"),
                             QStringLiteral("deck_4.png"), QStringLiteral("deck_5.png"), QStringLiteral("deck_6.png")};
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    EXPECT_TRUE(name == QLatin1String("deck.voz") || cards.contains(name)) << name.toStdString();
  EXPECT_EQ(ReadBytes(folder + QStringLiteral("/deck_3.png")), old);
  const QString next = folder + QStringLiteral("/next.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(next, OneCard("")));
  EXPECT_EQ(RunCase(next).exitCode, 0);
  // Nothing hidden is left.
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// What ended runs left (a folder of cards their copies made, a part of a
// PDF with its pictures put in, a count of copies, the folder in memory
// where a killed THREADS build's copies handed over their cards) goes with
// the next build, whatever road the build takes: a run that writes no file,
// one that writes card pictures, one that writes a PDF. A work file whose
// number is now another program's goes too, and so does one of a killed run
// that its parent has not waited for yet; those of a live run stay.
TEST(E2eHostileOutputs, WhatEndedRunsLeftGoesWithTheNextBuildWhateverItsRoad) {
  QProcess other;
  other.start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(other.waitForStarted(10000));
  // A shell that starts a process and becomes a program that never waits
  // for it: the process ends and stays unwaited for. It ends a second after
  // the shell has become that program, which the shell would otherwise reap.
  QProcess parent;
  parent.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 1 & echo $!; exec sleep 60")});
  ASSERT_TRUE(parent.waitForStarted(10000));
  const auto stopOthers = qScopeGuard([&] {
    for (QProcess* p : {&other, &parent}) {
      p->kill();
      p->waitForFinished(10000);
    }
  });
  ASSERT_TRUE(parent.waitForReadyRead(10000));
  const QString unwaited = QString::fromLatin1(parent.readLine().trimmed());
  QElapsedTimer ending;
  ending.start();
  while (!ReadBytes(QStringLiteral("/proc/") + unwaited + QStringLiteral("/stat")).contains(") Z ") &&
         ending.elapsed() < 10000)
    QThread::msleep(20);
  ASSERT_EQ(::kill(pid_t(unwaited.toInt()), 0), 0) << "the ended process is gone already";
  const QString dead = QString::number(EndedProcessId());
  const QString notOurs = QString::number(other.processId());
  const QString live = QString::number(QCoreApplication::applicationPid());
  const QString temp = QDir::tempPath() + QStringLiteral("/plyvane-") + QString::number(::getuid()) + u'/';
  const char* const roads[] = {"/EXEC", "/CREATEPNG", "/CREATEPDF"};
  for (const char* road : roads) {
    SCOPED_TRACE(road);
    const QString folder =
        plyvane::test::FreshScratchFolder(QStringLiteral("leftovers_") + QString::fromLatin1(road).mid(1));
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(script, OneCard("")));
    const QStringList gone = {
        QStringLiteral(".plyvane-cards.p") + dead + QStringLiteral(".AbCdEf"),
        QStringLiteral(".deck.pdf.p") + dead + QStringLiteral(".AbCdEf.part.jpeg"),
        QStringLiteral(".deck.pdf.p") + notOurs + QStringLiteral(".AbCdEf.part"),
        QStringLiteral(".deck.pdf.p") + unwaited + QStringLiteral(".AbCdEf.part"),
    };
    const QStringList kept = {
        QStringLiteral(".plyvane-cards.p") + live + QStringLiteral(".AbCdEf"),
        QStringLiteral(".deck.pdf.p") + live + QStringLiteral(".AbCdEf.part"),
    };
    for (const QString& name : gone + kept) {
      if (name.startsWith(QLatin1String(".plyvane-cards"))) {
        ASSERT_TRUE(QDir().mkpath(folder + u'/' + name));
        ASSERT_TRUE(plyvane::test::WriteBytes(folder + u'/' + name + QStringLiteral("/card_1.png"), "x"));
      } else {
        ASSERT_TRUE(plyvane::test::WriteBytes(folder + u'/' + name, "x"));
      }
    }
    // Older than the live process that now has its number: another run's.
    const QString older = QStringLiteral(".older.pdf.p") + live + QStringLiteral(".AbCdEf.part");
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + u'/' + older, "x"));
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(folder + u'/' + older).constData(), longAgo, 0), 0);
    ASSERT_TRUE(QDir().mkpath(temp + QStringLiteral("copies-") + dead));
    ASSERT_TRUE(plyvane::test::WriteBytes(temp + QStringLiteral("copies-") + live, "3"));
    // The hand-over folders in memory, of a killed build and of a live one:
    // the build starts no copies and /dev/shm may have any room left.
    const bool memory = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    const QString handedOver = QStringLiteral("/dev/shm/threads.p") + dead + QStringLiteral(".AbCdEf");
    const QString handing = QStringLiteral("/dev/shm/threads.p") + live + QStringLiteral(".AbCdEf");
    if (memory) {
      for (const QString& f : {handedOver, handing}) {
        ASSERT_TRUE(QDir().mkpath(f + QStringLiteral("/pictures")));
        ASSERT_TRUE(plyvane::test::WriteBytes(f + QStringLiteral("/pictures/card.bmp"), "x"));
      }
    }
    EXPECT_EQ(RunCase(script, QString::fromLatin1(road)).exitCode, 0);
    if (memory) {
      EXPECT_FALSE(QFileInfo::exists(handedOver));
      EXPECT_TRUE(QFileInfo::exists(handing + QStringLiteral("/pictures/card.bmp")));
      QDir(handing).removeRecursively();
    }
    const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : gone + QStringList{older}) EXPECT_FALSE(left.contains(name)) << name.toStdString();
    for (const QString& name : kept) EXPECT_TRUE(left.contains(name)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(temp + QStringLiteral("copies-") + dead));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("copies-") + live));
    QFile::remove(temp + QStringLiteral("copies-") + live);
  }
}

// A run that saves no card says which value gave none: the deck's card
// count, or the range asked for beyond the deck's cards.
TEST(E2eHostileOutputs, ARunThatSavesNoCardSaysWhichValueGaveNone) {
  const QString folder = plyvane::test::FreshScratchFolder(QStringLiteral("no_cards"));
  struct TNoCards {
    const char* script;
    const char* range;  // the command line's range, or none
    const char* cause;
  };
  const TNoCards cases[] = {
      {"CARDS=0\nCARDSIZE=6,9\nRECTANGLE=1,0,0,1,1,#000000\n", nullptr, "The deck counts 0 cards, as CARDS says."},
      {"CARDS=3\nCARDSIZE=6,9\nRECTANGLE=1-3,0,0,1,1,#000000\n", "/RANGE=7-9",
       "The cards asked for, 7-9, are none of the deck's 3."},
      {"CARDS=4\nCARDSIZE=6,9\nRENDER=3,2\nRECTANGLE=1-4,0,0,1,1,#000000\n", nullptr,
       "The cards asked for, 3-2, are none of the deck's 4."},
  };
  for (const TNoCards& c : cases) {
    SCOPED_TRACE(c.script);
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(script, c.script));
    QStringList args = {script, QStringLiteral("/CREATEPNG")};
    if (c.range) args << QString::fromLatin1(c.range);
    const ProgramRun run = RunPlyvane(args, QString(), 60000);
    const QString said = run.stdOut + run.stdErr;
    EXPECT_TRUE(said.contains(QStringLiteral("No cards were created with this script.\n") + QLatin1String(c.cause)))
        << said.toStdString();
    // Nor a PDF of blank pages: the run fails as a run that writes no card file does.
    args[1] = QStringLiteral("/CREATEPDF");
    const ProgramRun pdf = RunPlyvane(args, QString(), 60000);
    const QString pdfSaid = pdf.stdOut + pdf.stdErr;
    EXPECT_EQ(pdf.exitCode, 2) << pdfSaid.toStdString();
    EXPECT_TRUE(pdfSaid.contains(QStringLiteral("No PDF saved: the range holds no built card\n") +
                                 QLatin1String(c.cause)))
        << pdfSaid.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/deck.pdf")));
  }
}

TEST(E2eHostileOutputs, AThreadedRunLeavesNoCopyOfItsScript) {
  // Built by copies, and in one process when there is a single card.
  const char* const cardCounts[] = {"CARDS=40", "CARDS=1"};
  for (const char* cards : cardCounts) {
    SCOPED_TRACE(cards);
    const QString folderName = QStringLiteral("threads_copy_") + QString::fromLatin1(cards).mid(6);
    const QString script = CopyDataFile(QStringLiteral("e2e/threads.voz"), folderName);
    QByteArray text = ReadBytes(script);
    text.replace("CARDS=40", cards);
    ASSERT_TRUE(plyvane::test::WriteBytes(script, text));
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG"), QStringLiteral("/RANGE=1-1")}, QString(), 60000);
    EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    const QString temp = QDir::tempPath() + QStringLiteral("/plyvane-") + QString::number(::getuid());
    QStringList scripts;
    for (QDirIterator it(temp, {QStringLiteral("*.voz")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
      scripts << it.next();
    EXPECT_EQ(scripts, QStringList());
  }
}

TEST(E2eHostileOutputs, ValidatingAScriptStartsNoCopyOfTheProgram) {
  // The script IMAGECREATE runs leaves a trace when a copy builds it.
  const struct {
    const char* name;
    QByteArray tail;  // after the IMAGECREATE and IMAGE lines
    int exitCode;
    bool copyRan;
  } cases[] = {
      {"rejected", "[y]=FILEREAD(missing.txt)\nRECTANGLE=1,0,0,1,1,[y]\n", 1, false},
      {"valid", "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = plyvane::test::ScratchDir() + QStringLiteral("/imagecreate_") + QLatin1String(c.name);
    QDir().mkpath(folder);
    ASSERT_TRUE(plyvane::test::WriteBytes(folder + QStringLiteral("/made.voz"),
                                          "CARDS=1\nCARDSIZE=1,1\nDPI=50\nLOG=1,trace.txt,ran\n"));
    const QString script = folder + QStringLiteral("/deck.voz");
    ASSERT_TRUE(plyvane::test::WriteBytes(
        script, "CARDS=1\nCARDSIZE=1,1\nDPI=50\n[pic]=IMAGECREATE(made.voz)\nIMAGE=1,[pic],0,0,1,1\n" + c.tail));
    const ProgramRun run = RunCase(script);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.stdErr.toStdString();
    EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/trace.txt")), c.copyRan) << run.stdErr.toStdString();
    EXPECT_FALSE(run.stdErr.contains(QLatin1String("placeholder"), Qt::CaseInsensitive)) << run.stdErr.toStdString();
  }
}

TEST(E2eHostileOutputs, TheLogNamesTheWholePathOfAnOutputWrittenElsewhere) {
  const QString root = plyvane::test::ScratchDir() + QStringLiteral("/elsewhere");
  for (const char* sub : {"/deck", "/up", "/abs", "/abs2"}) QDir().mkpath(root + QLatin1String(sub));
  const QString absolute = root + QStringLiteral("/abs");
  const QString script = root + QStringLiteral("/deck/deck.voz");
  ASSERT_TRUE(plyvane::test::WriteBytes(
      script, OneCard("SAVE=1,../up/card.png\nLOG=1,../up/log.txt,hello\nSTORESAVE=../up/store.zip\nSAVEPDF=" +
                      absolute.toUtf8() + "/../abs2/cards.pdf\n")));
  const ProgramRun run = RunCase(script);
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  for (const QString& written : {root + QStringLiteral("/up/card.png"), root + QStringLiteral("/up/log.txt"),
                                 root + QStringLiteral("/up/store.zip"), root + QStringLiteral("/abs2/cards.pdf")}) {
    EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
    EXPECT_TRUE(run.stdErr.contains(QStringLiteral("...<") + written + QStringLiteral("> saved.")))
        << written.toStdString() << "\n"
        << run.stdErr.toStdString();
  }
}
