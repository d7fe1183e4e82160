// The one executable: with an output switch it validates, builds and writes
// without a window; otherwise it opens the main window.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "app/u_CommandLine.h"
#include "foundation/u_Start.h"
#include "output/u_ScriptRun.h"
#include "ui/u_MainWindowEntry.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "/VERSION") == 0) {
      std::printf("Plyvane %s\n", PLYVANE_VERSION);
      return 0;
    }
  }
  // A refused second copy ends here, before any window exists.
  if (!ProgramStartGuard(argc, argv)) return 0;

  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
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
    return RunCommandLine(command);
  }
  return RunMainWindow(command.Script.isEmpty() ? QStringList() : QStringList{command.Script});
}
