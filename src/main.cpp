// The program proper, started by the starter program (src/launch.cpp): with
// an output switch it validates, builds and writes without a window;
// otherwise it opens the main window.
#include <QApplication>
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/u_CommandLine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_Start.h"
#include "mainwindow/u_MainWindowEntry.h"
#include "output/u_ScriptRun.h"

namespace {

constexpr const char* kNoDisplayMessage =
    "plyvane: no display can be reached, so the main window cannot open; give an output switch\n"
    "(see plyvane --help) to build without a window\n";

// While the window's application starts: a display that cannot be reached
// ends the run with status 2 instead of an abort.
void StopWithoutDisplay(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplayMessage, stderr);
    std::fflush(stderr);
    std::_Exit(2);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file size limit (ulimit -f) fails as on a full disk and
  // is reported as one, instead of ending the run at once without a word
  // and with its parts left behind. The programs it starts keep this.
  std::signal(SIGXFSZ, SIG_IGN);
  // Started by the starter program: its path is the program's path for
  // everything that looks for files beside it or starts the program again.
  if (const char* file = std::getenv("PLYVANE_PROGRAM_FILE")) {
    SetExeFileName(QString::fromLocal8Bit(file));
    ::unsetenv("PLYVANE_PROGRAM_FILE");
  }
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString unknown;
  const TEarlyOption early = EarlyOption(arguments, &unknown);
  if (PrintEarlyAnswer(early)) return 0;
  if (early == TEarlyOption::Unknown) {
    std::fprintf(stderr, "plyvane: unknown option '%s'\nTry 'plyvane --help' for the list of switches.\n",
                 unknown.toLocal8Bit().constData());
    return 2;
  }
  const TCommandLine command = ParseCommandLine(arguments);
  // A mistyped switch stops the run before anything is opened or written.
  if (!command.UnknownSwitches.isEmpty() || !command.BadValues.isEmpty()) {
    for (const QString& s : command.UnknownSwitches)
      std::fprintf(stderr, "%s\n", UnknownSwitchMessage(s).toLocal8Bit().constData());
    for (const QString& s : command.BadValues) std::fprintf(stderr, "%s\n", s.toLocal8Bit().constData());
    return 2;
  }
  const bool headless = IsHeadlessRun(command);
  // A run with outputs never shows a window, so it needs no display; a
  // window is never opened where no display can be reached.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
    if (headless) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
      std::fputs(kNoDisplayMessage, stderr);
      return 2;
    }
  }
  // Said before the window opens: a job without an output switch would
  // otherwise wait for it unseen.
  if (const QString notice = WindowOpeningNotice(command); !notice.isEmpty()) {
    std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
    std::fflush(stderr);
  }
  // A refused second copy ends here, before any window exists.
  if (!ProgramStartGuard(argc, argv)) return 0;
  if (!headless) qInstallMessageHandler(&StopWithoutDisplay);
  QApplication app(argc, argv);
  if (!headless) qInstallMessageHandler(nullptr);
  QCoreApplication::setApplicationName(QStringLiteral("Plyvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PLYVANE_VERSION));
  if (headless) {
    KeepFreedMemoryForBatchRuns();
    // Ctrl+C, a closed terminal or a polite kill stop the build, which then
    // removes its parts and work files before the process ends.
    InstallStopSignals();
    const int status = RunCommandLine(command);
    RemoveRunTemporaries();
    EndByStopSignal();
    return status;
  }
  return RunMainWindow(command.Script.isEmpty() ? QStringList() : QStringList{command.Script});
}
