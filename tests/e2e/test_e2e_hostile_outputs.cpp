// The real program on scripts that aim their outputs at the wrong places
// (tests/data/hostile/out_*): a script never overwrites itself or a file it
// reads, an output that cannot be written fails the run with exit status 2,
// validation writes nothing, and copies of the program stay few and end.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/xattr.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include "../foundation/FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_Limits.h"

using plyvane::test::CopyDataFile;
using plyvane::test::DataPath;
using plyvane::test::FileSizeLimit;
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
    int exitCode;      // 2: an output the script asked for was refused
    const char* said;  // in the log
  } cases[] = {
      {"out_savelabel_self.voz", {}, 2, "out_savelabel_self.voz> is the script or a file it reads"},
      {"out_savelabel_link.voz", {"out_link.csv"}, 2, "out_link.csv> is the script or a file it reads"},
      {"out_storesave_self.voz", {}, 2, "out_storesave_self.voz> is the script or a file it reads"},
      {"out_mergepdf_self.voz", {}, 2, "out_mergepdf_self.voz> is the script or a file it reads"},
      {"out_modulepdf_self.voz", {}, 2, "out_modulepdf_self.voz> is the script or a file it reads"},
      {"out_log_self.voz", {}, 2, "out_log_self.voz> is the script or a file it reads"},
      {"out_save_input_image.voz", {"out_pic.png"}, 2, "out_pic.png> is the script or a file it reads"},
      // With no label to write, an existing file keeps what it holds.
      {"out_savelabel_nolabel.voz", {}, 0, "SAVELABEL: no label to write"},
      {"out_savelabel_slip.voz", {"out_slip.csv"}, 0, "SAVELABEL: no label to write"},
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
  auto processes = [&](const QByteArray& mark) {
    QList<pid_t> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      const int id = pid.toInt(&number);
      if (!number) continue;
      const QByteArray cmdline = ReadBytes(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
      if (cmdline.contains(folder.toUtf8()) && cmdline.contains(mark)) found << pid_t(id);
    }
    return found;
  };
  auto copies = [&]() { return processes("/ID=").size(); };
  // None is left behind for the next test, whatever this one found.
  const auto cleanUp = qScopeGuard([&] {
    for (pid_t pid : processes("")) ::kill(pid, SIGKILL);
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
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      if (ReadBytes(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline")).contains(folder.toUtf8()))
        ::kill(pid_t(pid.toInt()), SIGKILL);
    }
  });
  ASSERT_EQ(RunCase(script).exitCode, 0);
  const QString trace = folder + QStringLiteral("/out_chain_trace.txt");
  auto runs = [&] { return ReadBytes(trace).count('\n'); };
  // The chain has ended when the trace has not grown for a few seconds; an
  // endless chain shows as soon as it passes the limit.
  constexpr qsizetype kLimit = 1 + kMaxPlyvaneNesting;
  QElapsedTimer quiet;
  quiet.start();
  for (qsizetype seen = runs(); quiet.elapsed() < 8000 && seen <= kLimit; QThread::msleep(100)) {
    if (runs() != seen) {
      seen = runs();
      quiet.restart();
    }
  }
  EXPECT_EQ(runs(), kLimit) << ReadBytes(trace).toStdString();
}
