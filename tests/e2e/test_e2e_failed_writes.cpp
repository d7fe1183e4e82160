// Outputs written onto a disk that fills up: the run fails with a non-zero
// exit status and a line saying which file, and every old output is kept.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <limits>

#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::FileSizeLimit;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;

namespace {

QByteArray ReadAll(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(E2eFailedWrites, AFullDiskFailsTheRunAndKeepsTheOldFiles) {
  struct Case {
    const char* name;
    const char* output;   // the switch
    const char* pattern;  // the files it writes
  };
  const Case cases[] = {
      {"pdf", "/CREATEPDF", "*.pdf"}, {"pdfa", "/CREATEPDFA", "*.pdf"}, {"png", "/CREATEPNG", "*.png"},
      {"bmp", "/CREATEBMP", "*.bmp"}, {"jpg", "/CREATEJPG", "*.jpg"},   {"tif", "/CREATETIF", "*.tiff"},
      {"gif", "/CREATEGIF", "*.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script = CopyDataFile(QStringLiteral("e2e/ten.voz"), QStringLiteral("full_") + c.name);
    const QDir folder = QFileInfo(script).absoluteDir();
    const QStringList args = {script, QString::fromLatin1(c.output), QStringLiteral("/RANGE=1-3")};
    // A first run on a disk with room shows which files the output makes.
    ASSERT_EQ(RunPlyvane(args).exitCode, 0);
    const QStringList files = folder.entryList({QString::fromLatin1(c.pattern)}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    qint64 smallest = std::numeric_limits<qint64>::max();
    for (const QString& f : files) {
      smallest = std::min(smallest, QFileInfo(folder.filePath(f)).size());
      QFile old(folder.filePath(f));
      ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("old");
    }
    ASSERT_GT(smallest, 64);
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);

    ProgramRun run;
    {
      // No new file fits: every write past half the smallest one fails.
      FileSizeLimit limit((unsigned long long)(smallest / 2));
      run = RunPlyvane(args);
    }
    const QString said = run.stdOut + run.stdErr;
    EXPECT_NE(run.exitCode, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Unable to")) || said.contains(QStringLiteral("Failed to")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("> saved."))) << said.toStdString();
    for (const QString& f : files) EXPECT_EQ(ReadAll(folder.filePath(f)), "old") << f.toStdString();
    // Nothing half-written is left behind.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
  }
}

// Under a file size limit (ulimit -f) whose signal is left at its default
// action, which ends a process at once without a word, the program ignores
// the signal: the write fails and the run is reported as on a full disk (a
// failed run naming the file), with nothing left of its outputs on their
// way and the old files kept.
TEST(E2eFailedWrites, AFileSizeLimitIsReportedAsAFullDisk) {
  for (const char* output : {"/CREATEPDF", "/CREATEPNG"}) {
    SCOPED_TRACE(output);
    const QString script =
        CopyDataFile(QStringLiteral("e2e/ten.voz"), QStringLiteral("fsize_") + QString::fromLatin1(output).mid(7));
    const QDir folder = QFileInfo(script).absoluteDir();
    const QStringList args = {script, QString::fromLatin1(output)};
    ASSERT_EQ(RunPlyvane(args).exitCode, 0);
    const QStringList files = folder.entryList({QStringLiteral("ten*.p??")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    qint64 smallest = std::numeric_limits<qint64>::max();
    for (const QString& f : files) smallest = std::min(smallest, QFileInfo(folder.filePath(f)).size());
    ASSERT_GT(smallest, 64);
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    const rlim_t limit = rlim_t(smallest / 2);
    program.setChildProcessModifier([limit] {
      rlimit r{};
      getrlimit(RLIMIT_FSIZE, &r);
      r.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &r);
      std::signal(SIGXFSZ, SIG_DFL);
    });
    const ProgramRun run = plyvane::test::RunPlyvaneIn(program, args);
    const QString said = run.stdOut + run.stdErr;
    EXPECT_EQ(run.exitCode, 2) << said.toStdString();
    // Said as on a full disk, naming the file.
    EXPECT_TRUE(said.contains(QStringLiteral("plyvane: error: Unable to create")) && said.contains(folder.path()))
        << said.toStdString();
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
  }
}

// The per-card files are written while the cards are drawn, or by the
// copies of THREADS: one that cannot be written in the middle of the deck (a
// folder stands in its place) fails the run and is named, and the files of
// the cards before and after it are written and said to be saved.
TEST(E2eFailedWrites, ACardFileFailingInTheMiddleFailsTheRunAndKeepsTheOthers) {
  const struct {
    const char* name;
    const char* extra;  // lines added to the script
  } cases[] = {{"middle", ""}, {"middle_threads", "THREADS=2\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString script = CopyDataFile(QStringLiteral("e2e/ten.voz"), QLatin1String(c.name));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(c.extra);
    file.close();
    const QDir folder = QFileInfo(script).absoluteDir();
    const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".bmp")};
    for (const QString& extension : extensions) ASSERT_TRUE(folder.mkdir(QStringLiteral("ten_02") + extension));
    const ProgramRun run = RunPlyvane({script, QStringLiteral("/CREATEPNG"), QStringLiteral("/CREATEJPG"),
                                       QStringLiteral("/CREATEBMP")});
    const QString said = run.stdOut + run.stdErr;
    EXPECT_EQ(run.exitCode, 2) << said.toStdString();
    for (const QString& extension : extensions) {
      SCOPED_TRACE(extension.toStdString());
      const QString failed = folder.filePath(QStringLiteral("ten_02") + extension);
      const QStringList lines = said.split(u'\n');
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.startsWith(QStringLiteral("plyvane: error: Unable to create")) && line.contains(failed);
      })) << said.toStdString();
      EXPECT_FALSE(said.contains(QStringLiteral("ten_02") + extension + QStringLiteral("> saved.")));
      for (const char* card : {"ten_01", "ten_03", "ten_04"}) {
        const QString file = folder.filePath(QLatin1String(card) + extension);
        EXPECT_GT(QFileInfo(file).size(), 64) << file.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("...<") + file + QStringLiteral("> saved."))) << said.toStdString();
      }
      EXPECT_TRUE(QFileInfo(failed).isDir());
    }
    // Nothing is left of the files on their way.
    EXPECT_EQ(folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"ten_02.bmp", "ten_02.jpg", "ten_02.png"}));
  }
}

}  // namespace
