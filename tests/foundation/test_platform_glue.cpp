/*
 * Tests the helpers that meet the desktop: browser emulation, taskbar progress, fonts, child
 * processes and file association. Several of them reach their surroundings through pointers shared
 * by the whole program, so a test installs its own host or recorder and takes it out before that
 * object dies. Files go to the scratch folder or the program's data folder, and results are read
 * back from disk, from the log, from a finished thread or by asking the desktop's own tools. Tests
 * that need a font or tool which may be absent skip themselves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "FileBytes.h"
#include "TestSupport.h"
#include "foundation/u_FileAssociation.h"
#include "foundation/u_FontCatalog.h"
#include "foundation/u_PlatformGlue.h"
#include "foundation/u_TLog.h"
#include "platform/BuildProgress.h"
#include "platform/u_HeadlessUiHost.h"

using plyvane::test::FontWithUnknownFamily;
using plyvane::test::ScratchDir;
using plyvane::test::WriteBytes;

namespace {

// Installs a host for the length of a block and clears it at the end, even when an ASSERT leaves
// the test early. Declare it after the host it points to: locals are destroyed in reverse order,
// so the shared pointer is cleared while the host still exists. It resets to null, not to the host
// set before, so scopes must not be nested.
struct HostScope {
  explicit HostScope(IUiHost* host) { SetUiHost(host); }
  ~HostScope() { SetUiHost(nullptr); }
};

}  // namespace

TEST(BrowserEmulation, NothingIsStoredSoEveryModeReadsAndWritesAsZero) {
  struct {
    qint64 value;
    int mode;
  } reads[] = {{7000, 1},  {8888, 2},  {9999, 3},  {10001, 4}, {11001, 5}, {11111, 5},
               {11000, 5}, {11999, 5}, {12000, 0}, {10000, 0}, {0, 0},     {-7000, 0}};
  // Values from 11000 to 11999 share mode 5, while the neighbours 10000 and 12000 fall back to 0,
  // so the lower modes match exact values and not ranges.
  for (const auto& r : reads) EXPECT_EQ(BrowserEmulationModeOfValue(r.value), r.mode) << r.value;
  struct {
    int mode;
    int value;
  } writes[] = {{1, 7000}, {2, 8888}, {3, 9999}, {4, 10001}, {5, 11001}, {9, 11001}, {-1, 11001}, {0, 0}};
  // A mode outside the known ones, such as 9 or -1, writes the same value as mode 5; only 0 writes
  // 0.
  for (const auto& w : writes) EXPECT_EQ(BrowserEmulationValueOfMode(w.mode), w.value) << w.mode;

  // This system keeps no emulation value: reads give 0, writes are refused.
  EXPECT_EQ(BrowserEmulationMode(false, 0, QString()), 0);
  EXPECT_EQ(BrowserEmulationMode(true, 5, QString()), 0);
  EXPECT_FALSE(SetBrowserEmulation(5));
  EXPECT_EQ(GetBrowserEmulation(), 0);
  EXPECT_FALSE(IsIE11Mode());

  THeadlessUiHost host;
  HostScope scope(&host);
  EnableIE11Mode();
  // An ASSERT, because the next line indexes the first message and must not run on an empty list.
  ASSERT_EQ(host.Shown().size(), 1);
  EXPECT_TRUE(host.Shown()[0].contains(QStringLiteral("no Internet Explorer 11 mode on this system")));
}

TEST(TaskbarProgress, QuietWithoutADisplayAndMapsTheStateCodes) {
  // With no receiver set, each call reports false and nothing more happens.
  SetTaskbarProgress(nullptr);
  EXPECT_FALSE(TaskbarProgressInit());
  EXPECT_FALSE(TaskbarProgressState(2));
  EXPECT_FALSE(TaskbarProgressValue(1, 2));

  // Stands in for the taskbar and keeps each call in order, so the mapping of the codes can be
  // compared as a whole list.
  struct TRecorder : IBuildProgress {
    QList<TProgressState> states;
    QList<QPair<qint64, qint64>> values;
    void SetProgressState(TProgressState s) override { states.append(s); }
    void SetProgressValue(qint64 c, qint64 t) override { values.append({c, t}); }
  } recorder;
  SetTaskbarProgress(&recorder);
  EXPECT_TRUE(TaskbarProgressInit());
  EXPECT_TRUE(TaskbarProgressAvailable());
  // Codes 1 to 4 have a state of their own; 7, 0 and -1 all become None, and the call still
  // returns true for them.
  for (int code : {1, 2, 3, 4, 7, 0, -1}) EXPECT_TRUE(TaskbarProgressState(code));
  EXPECT_EQ(recorder.states, (QList<TProgressState>{TProgressState::Indeterminate, TProgressState::Normal,
                                                    TProgressState::Error, TProgressState::Paused, TProgressState::None,
                                                    TProgressState::None, TProgressState::None}));
  // 64-bit counts pass whole.
  EXPECT_TRUE(TaskbarProgressValue(qint64(5) << 33, qint64(6) << 33));
  // 5 << 33 is 42949672960, which a 32-bit count would cut to 0.
  EXPECT_EQ(recorder.values.last(), (QPair<qint64, qint64>(qint64(5) << 33, qint64(6) << 33)));
  // The recorder is a local, so the shared pointer has to be cleared before the test returns.
  SetTaskbarProgress(nullptr);
}

TEST(FontFiles, ListedByExtensionInAnyCaseAndRecursiveOnlyWhenAsked) {
  const QString root = ScratchDir() + QStringLiteral("/fontlist");
  QDir().mkpath(root + QStringLiteral("/sub"));
  for (const char* name : {"a.ttf", "b.OTF", "c.txt", "sub/d.TTF", "sub/e.woff"})
    WriteBytes(root + u'/' + QLatin1String(name), "x");
  // An entry already in the list must survive: the call appends and does not clear. Both lists are
  // sorted before comparing, so the order in which the folder is read does not matter.
  QStringList flat{QStringLiteral("kept")};
  ListFontFiles(root, flat, false);
  flat.sort();
  EXPECT_EQ(flat, (QStringList{root + QStringLiteral("/a.ttf"), root + QStringLiteral("/b.OTF"), "kept"}));
  QStringList deep;
  // The recursive call adds the font below sub/ but still leaves out the .woff and .txt files.
  ListFontFiles(root, deep, true);
  deep.sort();
  EXPECT_EQ(deep, (QStringList{root + QStringLiteral("/a.ttf"), root + QStringLiteral("/b.OTF"),
                               root + QStringLiteral("/sub/d.TTF")}));
  QStringList none;
  ListFontFiles(root + QStringLiteral("/missing"), none, true);
  EXPECT_TRUE(none.isEmpty());
}

TEST(FontFiles, LoadedFamilyIsInstalledForTheProgramUntilUnloaded) {
  const QByteArray font = FontWithUnknownFamily();
  if (font.isEmpty()) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
  SetFontCatalog(nullptr);
  const QString data = AppDataFolder();
  QDir().mkpath(data + QStringLiteral("fonts"));
  const QString file = data + QStringLiteral("fonts/qzxwvu.ttf");
  WriteBytes(file, font);
  // A file that is no font sits beside the good one to show that a failure is logged and does not
  // stop the others from loading.
  WriteBytes(data + QStringLiteral("fonts/broken.ttf"), "not a font");
  // The family must be unknown at first, or the checks after loading would prove nothing.
  EXPECT_FALSE(IsFamilyInstalled(QStringLiteral("Qzxwvu Sans")));
  EXPECT_EQ(LoadFontFile(data + QStringLiteral("fonts/missing.ttf")), 0);

  TLog log;
  const QStringList loaded = LoadAutoFonts(&log);
  // The result holds full paths of loaded fonts only, while the log names both files without their
  // folder.
  EXPECT_EQ(loaded, QStringList{file});
  EXPECT_TRUE(IsFamilyInstalled(QStringLiteral("Qzxwvu Sans")));
  EXPECT_TRUE(IsFamilyInstalled(QStringLiteral("qzxwvu sans")));
  EXPECT_TRUE(log.Messages().contains(QStringLiteral("Font loaded <qzxwvu.ttf>")));
  EXPECT_TRUE(log.Messages().contains(QStringLiteral("ERROR: font not loaded <broken.ttf>")));

  UnloadFontFile(file);
  EXPECT_FALSE(IsFamilyInstalled(QStringLiteral("Qzxwvu Sans")));
  // Both files lie in the folder that LoadAutoFonts reads, so leaving them would change what a
  // later call loads.
  QFile::remove(file);
  QFile::remove(data + QStringLiteral("fonts/broken.ttf"));
}

// The icon font is found among the loaded fonts by its file name, in any
// letter case, and is known by the family the file holds, which is what
// HTML texts and the picker need.
TEST(FontFiles, TheIconFontIsTheLoadedFileWithThePrefix) {
  const QByteArray font = FontWithUnknownFamily();
  if (font.isEmpty()) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
  const QString folder = ScratchDir() + QStringLiteral("/iconfont");
  QDir().mkpath(folder);
  const QString other = folder + QStringLiteral("/plain.ttf");
  const QString icon = folder + QStringLiteral("/GameIcons-Font-2.ttf");
  // Both files hold the same bytes, so only the file name can decide which one is the icon font.
  WriteBytes(other, font);
  WriteBytes(icon, font);
  QString family, file;
  EXPECT_FALSE(FindIconFont({other}, family, file));
  // The font has to be loaded first, because the family is taken from the file only while it is
  // loaded; the end of the test shows the other case.
  ASSERT_GT(LoadFontFile(icon), 0);
  ASSERT_TRUE(FindIconFont({other, icon}, family, file));
  EXPECT_EQ(file, icon);
  EXPECT_EQ(family, QStringLiteral("Qzxwvu Sans"));
  UnloadFontFile(icon);
  // Not loaded (any more): the file name stands for the family.
  ASSERT_TRUE(FindIconFont({icon}, family, file));
  EXPECT_EQ(family, QStringLiteral("GameIcons-Font-2"));
}

TEST(ThreadCmd, RunsAProgramWithItsArgumentsAndNothingWithoutThem) {
  const QString folder = ScratchDir() + QStringLiteral("/threadcmd");
  QDir().mkpath(folder);
  // A file name that a shell would split and expand stays one argument.
  const QString target = folder + QStringLiteral("/a b;$(echo x).txt");
  TThreadCmd thread;
  // touch creates one file for each argument it gets, so the folder afterwards shows how the
  // argument arrived.
  thread.SetCmdFile(QStandardPaths::findExecutable(QStringLiteral("touch")));
  thread.SetCmdParameters({target});
  thread.start();
  // The result is read only after the thread has ended; the limit on the wait keeps a hanging
  // program from blocking the test run.
  ASSERT_TRUE(thread.wait(30000));
  EXPECT_EQ(thread.Result().ExitCode, 0);
  EXPECT_TRUE(QFileInfo::exists(target));
  // A name split at the blank or the semicolon would have left more than one file.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);

  TThreadCmd empty;
  empty.SetCmdFile(QStandardPaths::findExecutable(QStringLiteral("touch")));
  // The program is set but has no arguments, and that alone keeps it from being started.
  empty.start();
  ASSERT_TRUE(empty.wait(30000));
  EXPECT_FALSE(empty.Result().Started);

  // A program past its time limit is stopped and reported.
  TThreadCmd slow;
  slow.SetCmdFile(QStandardPaths::findExecutable(QStringLiteral("sleep")));
  slow.SetCmdParameters({QStringLiteral("30")});
  // The limit is in milliseconds and far below the 30 seconds of sleep, so the stop must come from
  // the limit and not from the program ending.
  slow.SetTimeLimit(200);
  slow.start();
  ASSERT_TRUE(slow.wait(30000));
  EXPECT_TRUE(slow.Result().TimedOut);
}

TEST(FileAssociation, WritesTheFilesAndMakesTheProgramTheDefault) {
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
    GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed";
  const QString dataHome = ScratchDir() + QStringLiteral("/xdgdata");
  const QString exe = QStringLiteral("/opt/My Apps/plyvane");
  // The data folder is passed in, so the entries land in the scratch folder and not in the user's
  // own.
  const TAssociationResult r = RegisterFileAssociation(exe, dataHome);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  const QString desktop = dataHome + QStringLiteral("/applications/plyvane.desktop");
  EXPECT_EQ(r.Written, (QStringList{desktop, dataHome + QStringLiteral("/mime/packages/plyvane.xml"),
                                    dataHome + QStringLiteral("/icons/hicolor/scalable/apps/plyvane.svg")}));
  QFile entry(desktop);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  // A path with a blank is quoted so the desktop starts the right program.
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/My Apps/plyvane\" %f\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("MimeType=application/x-plyvane-script;application/x-plyvane-store;")));
  // The MIME database was rebuilt from the package file.
  if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
    // globs2 is written by update-mime-database, and its lines begin with a weight. The checks
    // therefore look for the type and pattern inside the text and do not compare whole lines.
    QFile globs(dataHome + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QByteArray g = globs.readAll();
    EXPECT_TRUE(g.contains("application/x-plyvane-script:*.voz"));
    EXPECT_TRUE(g.contains("application/x-plyvane-store:*.vur"));
  }
  // The desktop's own query names the program for scripts and stores.
  for (const char* type : {kScriptMimeType, kStoreMimeType}) {
    QProcess query;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is set for the child process only, so the query looks in the scratch folder and
    // this process keeps its environment.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    query.setProcessEnvironment(env);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(type)});
    ASSERT_TRUE(query.waitForFinished(30000));
    EXPECT_EQ(query.readAllStandardOutput().trimmed(), "plyvane.desktop") << type;
  }
}

TEST(FileAssociation, AFolderThatCannotBeWrittenIsReportedAndNothingClaimsSuccess) {
  const QString blocker = ScratchDir() + QStringLiteral("/blocked");
  // A plain file at the place of the folder makes creating anything below it fail, even for a user
  // whom folder permissions would not stop.
  WriteBytes(blocker, "a file where a folder should be");
  const TAssociationResult r = RegisterFileAssociation(QStringLiteral("/usr/bin/plyvane"), blocker);
  EXPECT_FALSE(r.Ok);
  EXPECT_TRUE(r.Written.isEmpty());
  EXPECT_TRUE(r.Error.contains(blocker)) << r.Error.toStdString();

  // The user's command says why, and never "Registered".
  THeadlessUiHost host;
  HostScope scope(&host);
  // This command takes no folder, so the blocked one reaches it through the environment. The
  // variable is removed before the ASSERT, which could otherwise return early and leave it set for
  // later tests.
  qputenv("XDG_DATA_HOME", blocker.toUtf8());
  RegisterVozExtension();
  qunsetenv("XDG_DATA_HOME");
  ASSERT_EQ(host.Shown().size(), 1);
  EXPECT_TRUE(host.Shown()[0].startsWith(QStringLiteral("The .voz extension was not registered: ")))
      << host.Shown()[0].toStdString();
}

TEST(FileAssociation, RegistersTheFilesAnInstalledProgramBrings) {
  const QString packaging = QStringLiteral(PLYVANE_TEST_DATA_DIR "/../../packaging/");
  // Uses EXPECT because ASSERT only works in functions that return nothing. If a file cannot be
  // opened, the failure is recorded and an empty text comes back.
  const auto read = [&](const char* name) {
    QFile file(packaging + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
  };
  // The texts in the program and the packaging files must be equal to the last character, so a
  // change to one needs the same change in the other.
  EXPECT_EQ(MimeInfoText(), read("plyvane-mime.xml"));
  EXPECT_EQ(IconText(), read("plyvane.svg"));
  // The installed entry starts the program through the PATH; the registered
  // one by its full path, and differs in nothing else.
  QString installed = read("plyvane.desktop");
  // Checked first because replace does nothing when the line is absent, and the comparison below
  // would then fail without showing why.
  ASSERT_TRUE(installed.contains(QStringLiteral("\nExec=plyvane %f\n")));
  installed.replace(QStringLiteral("\nExec=plyvane %f\n"), QStringLiteral("\nExec=\"/opt/My Apps/plyvane\" %f\n"));
  EXPECT_EQ(DesktopEntryText(QStringLiteral("/opt/My Apps/plyvane")), installed);
}

TEST(FileAssociation, AnInstalledProgramIsKnownByTheEntryBesideItsBinFolder) {
  const QString prefix = ScratchDir() + QStringLiteral("/prefix");
  const QString entry = prefix + QStringLiteral("/share/applications/plyvane.desktop");
  for (const char* folder : {"/bin", "/build"}) ASSERT_TRUE(QDir().mkpath(prefix + QLatin1String(folder)));
  ASSERT_TRUE(WriteBytes(prefix + QStringLiteral("/bin/plyvane"), "program"));
  // bin/ without the entry: a program copied there by hand.
  EXPECT_EQ(InstalledDesktopEntry(prefix + QStringLiteral("/bin/plyvane")), QString());
  ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/applications")));
  ASSERT_TRUE(WriteBytes(entry, "[Desktop Entry]\n"));
  // The entry is looked for from the program's own path: from bin/ up to the prefix, then down to
  // share/applications.
  EXPECT_EQ(InstalledDesktopEntry(prefix + QStringLiteral("/bin/plyvane")), entry);
  // A build folder is never installed, whatever lies around it.
  ASSERT_TRUE(WriteBytes(prefix + QStringLiteral("/build/plyvane"), "program"));
  // The entry still exists under the same prefix here, so only the folder name, build instead of
  // bin, makes the difference.
  EXPECT_EQ(InstalledDesktopEntry(prefix + QStringLiteral("/build/plyvane")), QString());
}
