// The real program and the system around it: the terminal it runs in, a
// machine without a display, font files of its data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "TestSupport.h"

using plyvane::test::CopyDataFile;
using plyvane::test::FontWithUnknownFamily;
using plyvane::test::ProgramRun;
using plyvane::test::RunPlyvane;
using plyvane::test::RunPlyvaneWith;
using plyvane::test::ScratchDir;

namespace {

// Runs the program with its standard error on a pseudo-terminal (standard
// output to /dev/null) and returns what the terminal received; the exit
// status in `status` (-1 when it did not end within the time limit).
QByteArray RunOnTerminal(const QStringList& args, int& status, int timeoutMs = 120000) {
  status = -1;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  QList<QByteArray> argBytes{QByteArrayLiteral(PLYVANE_BINARY)};
  for (const QString& a : args) argBytes << a.toLocal8Bit();
  std::vector<char*> argv;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(slave, STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    close(master);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(slave);
  QByteArray received;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    pollfd p{master, POLLIN, 0};
    const int ready = poll(&p, 1, 200);
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the program closed its end
      received.append(buffer, n);
    }
    int waitStatus = 0;
    if (waitpid(pid, &waitStatus, WNOHANG) == pid) {
      status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
      // What is still buffered on the terminal.
      while (poll(&p, 1, 50) > 0) {
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, n);
      }
      close(master);
      return received;
    }
    if (clock.elapsed() > timeoutMs) break;
  }
  kill(pid, SIGKILL);
  int ignored = 0;
  waitpid(pid, &ignored, 0);
  if (status == -1 && WIFEXITED(ignored)) status = WEXITSTATUS(ignored);
  close(master);
  return received;
}

}  // namespace

TEST(E2ePlatform, BuildShowsAProgressLineOnATerminalAndNoneWhenPiped) {
  const QString script = CopyDataFile(QStringLiteral("e2e/progress200.voz"), QStringLiteral("progress"));
  int status = -1;
  const QByteArray terminal = RunOnTerminal({script, QStringLiteral("/exec")}, status);
  ASSERT_EQ(status, 0) << terminal.toStdString();
  // Redrawn in place: the count, the rate and the time left, up to the last card.
  EXPECT_TRUE(terminal.contains("\rCard 200/200  ")) << terminal.toStdString();
  EXPECT_TRUE(terminal.contains(" cards/s  ")) << terminal.toStdString();
  EXPECT_TRUE(terminal.contains(" left")) << terminal.toStdString();
  // The log lines keep rows of their own.
  EXPECT_TRUE(terminal.contains("Deck built (")) << terminal.toStdString();

  const ProgramRun piped = RunPlyvane({script, QStringLiteral("/exec")});
  ASSERT_EQ(piped.exitCode, 0) << piped.stdErr.toStdString();
  EXPECT_TRUE(piped.stdErr.contains(QStringLiteral("Deck built (")));
  EXPECT_FALSE(piped.stdErr.contains(QStringLiteral("Card ")));
  EXPECT_FALSE(piped.stdErr.contains(u'\r'));
}

TEST(E2ePlatform, HelpAndUnknownOptionsNeedNoDisplay) {
  const QStringList noDisplay{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                              QStringLiteral("QT_QPA_PLATFORM")};
  for (const char* option : {"--help", "-h"}) {
    const ProgramRun help = RunPlyvaneWith({QString::fromLatin1(option)}, {}, noDisplay);
    EXPECT_EQ(help.exitCode, 0) << option << help.stdErr.toStdString();
    // One line per switch, the Linux and the slash ones alike.
    for (const char* line : {"\n  --version ", "\n  /CREATEPDF ", "\n  /RANGE=range ", "\n  /OUTPUT=path "})
      EXPECT_TRUE(help.stdOut.contains(QLatin1String(line))) << option << line;
    EXPECT_TRUE(help.stdErr.isEmpty()) << help.stdErr.toStdString();
  }
  const ProgramRun unknown = RunPlyvaneWith({QStringLiteral("--frobnicate")}, {}, noDisplay);
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_TRUE(unknown.stdErr.contains(QStringLiteral("'--frobnicate'"))) << unknown.stdErr.toStdString();
  EXPECT_TRUE(unknown.stdErr.contains(QStringLiteral("--help")));
  const ProgramRun version = RunPlyvaneWith({QStringLiteral("--version")}, {}, noDisplay);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.stdOut.startsWith(QStringLiteral("Plyvane ")));
}

// The "plyvane" a user starts is a small starter: what it answers alone
// ("--help", "--version") is word for word what the program proper answers,
// every other run is the program's own, and the program knows itself by the
// starter's path (its data folder, its copies, INFO's program folder).
TEST(E2ePlatform, StarterAnswersAsTheProgramAndHandsItEveryOtherRun) {
  const QString starter = QFileInfo(QStringLiteral(PLYVANE_BINARY)).canonicalFilePath();
  const QString folder = QFileInfo(starter).absolutePath();
  const QString program = folder + QStringLiteral("/lib/plyvane/plyvane");
  ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
  const QStringList noDisplay{QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                              QStringLiteral("QT_QPA_PLATFORM")};
  const QStringList cases[] = {
      {QStringLiteral("--help")},
      {QStringLiteral("deck.voz"), QStringLiteral("-h")},
      {QStringLiteral("--version")},
      {QStringLiteral("/VeRsIoN")},
      // Upper-cased by the program: a dotless i becomes a plain I.
      {QStringLiteral("/vers\u0131on")},
      {QStringLiteral("--colour"), QStringLiteral("--help")},
      {QStringLiteral("--"), QStringLiteral("--version")},
      {QStringLiteral("/HELP")},
  };
  for (const QStringList& args : cases) {
    const ProgramRun started = RunPlyvaneWith(args, {}, noDisplay);
    QProcess direct;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : noDisplay) env.remove(name);
    env.insert(QStringLiteral("PLYVANE_PROGRAM_FILE"), starter);
    direct.setProcessEnvironment(env);
    direct.start(program, args);
    ASSERT_TRUE(direct.waitForFinished(120000)) << args.join(u' ').toStdString();
    const std::string what = args.join(u' ').toStdString();
    EXPECT_EQ(started.exitCode, direct.exitCode()) << what;
    EXPECT_EQ(started.stdOut, QString::fromUtf8(direct.readAllStandardOutput())) << what;
    EXPECT_EQ(started.stdErr, QString::fromUtf8(direct.readAllStandardError())) << what;
  }

  // The starter loads no Qt library: that is what makes it quick.
  QProcess readelf;
  readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), starter});
  if (readelf.waitForFinished(30000) && readelf.exitCode() == 0) {
    const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
    EXPECT_TRUE(needed.contains(QStringLiteral("libc.so"))) << needed.toStdString();
    EXPECT_FALSE(needed.contains(QStringLiteral("libQt"))) << needed.toStdString();
  }

  const QString script = ScratchDir() + QStringLiteral("/starter/info.voz");
  QDir().mkpath(QFileInfo(script).absolutePath());
  QFile file(script);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write("CARDSIZE=1,1\nDPI=20\nCARDS=1\nLOG=1,,program folder INFO(P)\n");
  file.close();
  const ProgramRun info = RunPlyvane({script, QStringLiteral("/exec")});
  EXPECT_EQ(info.exitCode, 0) << info.stdErr.toStdString();
  EXPECT_TRUE(info.stdErr.split(u'\n').contains(QStringLiteral("program folder ") + folder + u'/'))
      << info.stdErr.toStdString();
}

// The SVG and PDF readers (librsvg, cairo, poppler) are a module of their
// own, loaded by the first script that reads such a file: every other run,
// writing a PDF included, starts without them. The dynamic loader's own
// account (LD_DEBUG) tells what each run loaded.
TEST(E2ePlatform, TheSvgAndPdfReadersAreLoadedOnlyByAScriptThatReadsThem) {
  const QString folder = ScratchDir() + QStringLiteral("/vectorkit");
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile svg(folder + QStringLiteral("/dot.svg"));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write(
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#f00"/></svg>)");
  svg.close();
  const struct {
    const char* name;
    const char* script;
    const char* switches;
    bool loaded;
    const char* said;  // a line the run logs
  } cases[] = {
      {"shapes", "RECTANGLE=1,0,0,1,1,#00FF00\n", "/CREATEPNG", false, nullptr},
      {"pdf", "RECTANGLE=1,0,0,1,1,#00FF00\n", "/CREATEPDF", false, nullptr},
      {"svg", "VECTOR=1,dot.svg,0,0,1,1\n", "/CREATEPNG", true, nullptr},
      // The PDF the second case wrote.
      {"pages", "LOG=1,,pages PDFPAGES(pdf.pdf)\n", "/exec", true, "pages 1"},
  };
  for (const auto& c : cases) {
    const QString name = QString::fromLatin1(c.name);
    const QString script = folder + u'/' + name + QStringLiteral(".voz");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("CARDSIZE=1,1\nDPI=20\nCARDS=1\n") + c.script);
    file.close();
    const QString trace = folder + u'/' + name + QStringLiteral(".ld");
    const ProgramRun run = RunPlyvaneWith(
        {script, QString::fromLatin1(c.switches)},
        {{QStringLiteral("LD_DEBUG"), QStringLiteral("files")}, {QStringLiteral("LD_DEBUG_OUTPUT"), trace}});
    ASSERT_EQ(run.exitCode, 0) << c.name << run.stdErr.toStdString();
    QByteArray loads;
    for (const QFileInfo& f : QDir(folder).entryInfoList({name + QStringLiteral(".ld.*")}, QDir::Files)) {
      QFile t(f.filePath());
      ASSERT_TRUE(t.open(QIODevice::ReadOnly));
      loads += t.readAll();
    }
    ASSERT_TRUE(loads.contains("libQt6Core")) << c.name << ": no account of the loads";
    for (const char* library : {"plyvane-vectors.so", "librsvg-2.so", "libpoppler", "libcairo.so"})
      EXPECT_EQ(loads.contains(library), c.loaded) << c.name << ' ' << library;
    if (c.said) {
      EXPECT_TRUE(run.stdErr.split(u'\n').contains(QLatin1String(c.said))) << run.stdErr.toStdString();
    }
  }
  const QImage drawn(folder + QStringLiteral("/svg_1.png"));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn.pixel(drawn.width() / 2, drawn.height() / 2), qRgb(255, 0, 0));
}

TEST(E2ePlatform, FontFileOfTheDataFolderServesFontOnlyWithAutoload) {
  const QByteArray font = FontWithUnknownFamily();
  if (font.isEmpty()) GTEST_SKIP() << "DejaVu Sans (fonts-dejavu-core) is not installed";
  const QString script = CopyDataFile(QStringLiteral("e2e/loadedfont.voz"), QStringLiteral("fonts"));
  struct Case {
    const char* settings;  // the data folder's settings file
    bool usable;
  } cases[] = {{"", true}, {"[main]\nfont_autoload=1\n", true}, {"[main]\nfont_autoload=0\n", false}};
  int n = 0;
  for (const Case& c : cases) {
    const QString config = ScratchDir() + QStringLiteral("/fontconfig%1").arg(++n);
    const QString data = config + QStringLiteral("/Plyvane/");
    QDir().mkpath(data + QStringLiteral("fonts"));
    QFile out(data + QStringLiteral("fonts/qzxwvu.ttf"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(font);
    out.close();
    QFile ini(data + QStringLiteral("Plyvane.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(c.settings);
    ini.close();
    const ProgramRun run =
        RunPlyvaneWith({script, QStringLiteral("/exec")}, {{QStringLiteral("XDG_CONFIG_HOME"), config}});
    ASSERT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
    EXPECT_EQ(run.stdErr.contains(QStringLiteral("Font loaded <qzxwvu.ttf>")), c.usable) << c.settings;
    EXPECT_EQ(run.stdErr.contains(QStringLiteral("Unknown font <Qzxwvu Sans>")), !c.usable)
        << c.settings << run.stdErr.toStdString();
  }
}

TEST(E2ePlatform, WindowBuildShowsItsProgressOnTheTaskbarEntryOfTheSessionBus) {
  for (const char* tool : {"dbus-daemon", "dbus-monitor"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) GTEST_SKIP() << tool << " is not installed";
  // A session bus of this test's own, and a listener for the launcher signal.
  QProcess daemon;
  daemon.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
  ASSERT_TRUE(daemon.waitForReadyRead(10000));
  const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
  ASSERT_FALSE(address.isEmpty());
  QProcess monitor;
  monitor.start(QStringLiteral("dbus-monitor"),
                {QStringLiteral("--address"), address,
                 QStringLiteral("type='signal',interface='com.canonical.Unity.LauncherEntry'")});
  ASSERT_TRUE(monitor.waitForReadyRead(10000));  // subscribed

  const QString script = CopyDataFile(QStringLiteral("e2e/progress200.voz"), QStringLiteral("launcher"));
  const QString picture = QFileInfo(script).absolutePath() + QStringLiteral("/window.png");
  const ProgramRun run = RunPlyvaneWith({script}, {{QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address},
                                                       {QStringLiteral("PLYVANE_SCREENSHOT"), picture}});
  EXPECT_EQ(run.exitCode, 0) << run.stdErr.toStdString();
  EXPECT_TRUE(QFileInfo::exists(picture));
  // Until the listener has been quiet for a while.
  QByteArray seen = monitor.readAllStandardOutput();
  while (monitor.waitForReadyRead(1500)) seen += monitor.readAllStandardOutput();
  monitor.kill();
  monitor.waitForFinished(5000);
  daemon.kill();
  daemon.waitForFinished(5000);
  // The entry of the program's desktop file: shown while building, full at
  // the end, hidden again afterwards.
  EXPECT_TRUE(seen.contains("string \"application://plyvane.desktop\"")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("\"progress-visible\"")) << seen.toStdString();
  EXPECT_TRUE(seen.contains("double 1\n")) << seen.toStdString();
  const qsizetype lastVisible = seen.lastIndexOf("\"progress-visible\"");
  EXPECT_TRUE(seen.mid(lastVisible, 120).contains("boolean false")) << seen.mid(lastVisible, 120).toStdString();
}
