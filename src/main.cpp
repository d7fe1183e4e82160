// The one executable: with an output switch it validates, builds and writes
// without a window; otherwise it opens the main window.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

#include "app/u_CommandLine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_Start.h"
#include "mainwindow/u_MainWindowEntry.h"
#include "output/u_ScriptRun.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QString unknown;
  switch (EarlyOption(arguments, &unknown)) {
    case TEarlyOption::Help:
      std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
      return 0;
    case TEarlyOption::Version:
      std::printf("Plyvane %s\n", PLYVANE_VERSION);
      return 0;
    case TEarlyOption::Unknown:
      std::fprintf(stderr, "plyvane: unknown option '%s'\nTry 'plyvane --help' for the list of switches.\n",
                   unknown.toLocal8Bit().constData());
      return 2;
    case TEarlyOption::None:
      break;
  }
  // A refused second copy ends here, before any window exists.
  if (!ProgramStartGuard(argc, argv)) return 0;
  const TCommandLine command = ParseCommandLine(arguments);
  const bool headless = IsHeadlessRun(command);
  // A run with outputs never shows a window, so it needs no display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
      (headless || (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")))) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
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
