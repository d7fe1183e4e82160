#pragma once

#include <QString>

class QWidget;

// A window's size, position and maximized state kept in a settings section
// of its own ("win_width", "win_height", "win_left", "win_top",
// "maximized"). Restoring centres a window that nothing stored or that
// would lie on no display.
void RestoreFormPlacement(QWidget* window, const QString& section, int defaultWidth, bool defaultMaximized,
                          int defaultHeight);
// A maximized window keeps the place it returns to when it is restored.
void SaveFormPlacement(const QWidget* window, const QString& section);
