// The one executable: with an output switch it validates, builds and writes
// without a window; otherwise it opens the main window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "foundation/u_Start.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "/VERSION") == 0) {
      std::printf("Plyvane %s\n", PLYVANE_VERSION);
      return 0;
    }
  }
  // A refused second copy ends here, before any window exists.
  if (!ProgramStartGuard(argc, argv)) return 0;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY") &&
      !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Plyvane"));
  QCoreApplication::setApplicationVersion(QStringLiteral(PLYVANE_VERSION));
  std::fprintf(stderr, "Plyvane %s: nothing to do yet (try --version)\n", PLYVANE_VERSION);
  return 0;
}
