#include "ui/u_MainWindowEntry.h"

#include <cstdio>

int RunMainWindow(const QStringList& scriptFiles) {
  std::fprintf(stderr, "Plyvane: the main window is not available yet\n");
  return 0;
}
