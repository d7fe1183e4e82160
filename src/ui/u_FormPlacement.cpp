/*
 * Carries a window's geometry and maximized state between the widget and its settings section, as
 * a TWinPlacement.
 */
#include "ui/u_FormPlacement.h"

#include <QWidget>

#include "foundation/u_WinPlacement.h"

void RestoreFormPlacement(QWidget* window, const QString& section, int defaultWidth, bool defaultMaximized,
                          int defaultHeight) {
  const TWinPlacement p = ReadWinPlacement(section, defaultWidth, defaultHeight, defaultMaximized);
  window->setGeometry(p.Left, p.Top, p.Width, p.Height);
  // Set after the normal geometry, so that leaving the maximized state has a place to return to;
  // the OR keeps other state flags.
  if (p.Maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void SaveFormPlacement(const QWidget* window, const QString& section) {
  const bool maximized = window->isMaximized();
  const QRect r = maximized ? window->normalGeometry() : window->geometry();
  TWinPlacement p;
  p.Left = r.left();
  p.Top = r.top();
  p.Width = r.width();
  p.Height = r.height();
  p.Maximized = maximized;
  WriteWinPlacement(section, p);
}
