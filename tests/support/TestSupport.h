#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <ostream>

class QProcess;

// Readable QString values in assertion messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace plyvane::test {

// A QString of UTF-8 text, for tables of cases with non-ASCII characters.
inline QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Absolute path of a file below tests/data.
QString DataPath(const QString& relative);

// A fresh folder for the current test, removed when the process ends.
QString ScratchDir();
// The path of `name` in that folder.
QString ScratchPath(const QString& name);

// Sets the C and Qt locale to a locale with a decimal comma for the lifetime
// of the object, so that tests can prove that script numbers ignore it.
class CommaLocaleScope {
public:
  CommaLocaleScope();
  ~CommaLocaleScope();
  bool active() const { return active_; }
private:
  bool active_ = false;
  QByteArray oldNumeric_;
};

// A shell script (its lines after "#!/bin/sh") written to `path` and named
// in the settings as the browser program while the object lives: the
// browser engines run it in Chromium's place. The program named before
// comes back after.
class StandInBrowser {
public:
  StandInBrowser(const QString& path, const QString& script);
  ~StandInBrowser();
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;
  bool written() const { return written_; }
private:
  bool written_ = false;
  QString saved_;
};

// Makes every file write beyond `bytes` fail (as a full disk would) while
// it lives, in this process and in the programs it starts meanwhile; the
// signal that would end them is ignored, so the write just fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long long oldSoft_ = 0;
  unsigned long long oldHard_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

// The environment in which this test binary runs itself again for a case of
// its own: this process's environment less GoogleTest's shard variables, by
// which the child would leave that case to another shard and run nothing.
QProcessEnvironment ChildTestEnvironment();

// Runs the real plyvane binary with a time limit; returns its exit code
// (-1 when it did not finish) and fills its output.
struct ProgramRun {
  int exitCode = -1;
  QString stdOut;
  QString stdErr;
};
ProgramRun RunPlyvane(const QStringList& args, const QString& workDir = QString(), int timeoutMs = 120000);
// The same with changes to the environment: `set` pairs added, `removed`
// variables unset (nothing else is added).
ProgramRun RunPlyvaneWith(const QStringList& args, const QList<QPair<QString, QString>>& set,
                          const QStringList& removed = {}, const QString& workDir = QString(),
                          int timeoutMs = 120000);
// Runs the program in `p`, set up by the caller (environment, working
// folder, limits), and collects its run.
ProgramRun RunPlyvaneIn(QProcess& p, const QStringList& args, int timeoutMs = 120000);

// The processes whose command line holds `text` and `mark` (UTF-8 bytes):
// the runs of the program, or its copies, that a test started on a folder of
// its own.
QList<qint64> ProcessesWhoseCommandLineHolds(const QString& text, const QByteArray& mark = {});

// An empty folder `name` below the test's scratch folder (emptied first
// when a run before left it); its full path.
QString FreshScratchFolder(const QString& name);

// Writes `deck` as deck.voz in `folder` and runs it with /EXEC; the run must
// end without an error and without an "Invalid" line. Its output.
QString ExecDeckIn(const QString& folder, const QByteArray& deck);

// A copy of a file below tests/data in a fresh folder of its own below the
// test's scratch folder, so that what the program writes beside it is this
// test's alone; its full path.
QString CopyDataFile(const QString& relative, const QString& folderName);

// Passes when fontconfig has the face `style` of `family` as fc-list names
// them ("DejaVu Sans", "ExtraLight"); otherwise fails naming the Debian
// package that brings the face, so that a missing font reads as one rather
// than as two measurements that came out equal.
testing::AssertionResult FontFaceInstalled(const char* family, const char* style, const char* package);

// A CMYK output profile (ICC) that maps every colour to 50 % cyan.
QByteArray CyanOnlyCmykProfile();

// A copy of an installed TrueType file (DejaVu Sans) whose family is renamed
// to "Qzxwvu Sans", so that no installed font provides it; empty when the
// file is not installed.
QByteArray FontWithUnknownFamily();

// A PDF file's bytes without what differs from one run to the next: its
// dates and the file identifier a joining writer makes up. Empty when the
// file cannot be read.
QByteArray PdfWithoutRunStamps(const QString& file);

}  // namespace plyvane::test
