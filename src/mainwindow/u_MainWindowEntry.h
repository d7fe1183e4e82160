#pragma once

#include <QStringList>

// Opens the main window with the script files named on the command line and
// runs the event loop until the window closes; the process's exit status.
// Needs a QApplication.
int RunMainWindow(const QStringList& scriptFiles);
