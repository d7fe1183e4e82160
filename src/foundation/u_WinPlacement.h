#pragma once

#include <QList>
#include <QRect>
#include <QString>

// Every resizable window keeps its size, position and maximized state in a
// settings section of its own ("win_width", "win_height", "win_left",
// "win_top", "maximized"). These helpers do the reading and the checks; the
// windows apply the result.

struct TWinPlacement {
  int Width = 0;
  int Height = 0;
  int Left = 0;
  int Top = 0;
  bool Maximized = false;
};

// The placement stored in the section. designWidth and designHeight are the
// window's own size, which also decides the centred position used when
// nothing is stored or the stored position is on no display. `screens` are
// the displays' geometries, the primary one first.
TWinPlacement ReadWinPlacement(const QString& section, int designWidth, int designHeight, bool defaultMaximized,
                               const QList<QRect>& screens);
// The same with the displays of this session.
TWinPlacement ReadWinPlacement(const QString& section, int designWidth, int designHeight, bool defaultMaximized);

// Writes all five keys; with positionOnly only "win_left" and "win_top"
// (windows whose size is always their design size).
bool WriteWinPlacement(const QString& section, const TWinPlacement& placement, bool positionOnly = false);

// The displays of this session, the primary one first.
QList<QRect> ScreenGeometries();
