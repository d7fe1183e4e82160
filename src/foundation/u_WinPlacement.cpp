#include "foundation/u_WinPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include "foundation/u_IniFile.h"

TWinPlacement ReadWinPlacement(const QString& section, int designWidth, int designHeight, bool defaultMaximized,
                               const QList<QRect>& screens) {
  const QRect primary = screens.isEmpty() ? QRect(0, 0, designWidth, designHeight) : screens.first();
  const int screenW = primary.width();
  const int screenH = primary.height();
  const int centredLeft = (screenW - designWidth) / 2;
  const int centredTop = (screenH - designHeight) / 2;

  TWinPlacement p;
  p.Width = ReadSetting(section, QStringLiteral("win_width"), designWidth);
  p.Height = ReadSetting(section, QStringLiteral("win_height"), designHeight);
  // A hand-edited or damaged file must not produce a window without area.
  if (p.Width <= 0) p.Width = designWidth;
  if (p.Height <= 0) p.Height = designHeight;
  p.Left = ReadSetting(section, QStringLiteral("win_left"), centredLeft);
  p.Top = ReadSetting(section, QStringLiteral("win_top"), centredTop);

  // A window counts as off screen when no display shows any part of it. The
  // bounds of the primary display alone would also send every window kept on
  // a second display back to the middle of the first.
  bool offScreen = false;
  if (screens.isEmpty()) {
    offScreen = qint64(p.Left) + p.Width < 0 || p.Left > screenW || qint64(p.Top) + p.Height < 0 || p.Top > screenH;
  } else {
    const QRect window(p.Left, p.Top, p.Width, p.Height);
    offScreen = true;
    for (const QRect& s : screens) offScreen = offScreen && !s.intersects(window);
  }
  if (offScreen) {
    // Back to the centred position of the design size; the size read stays.
    p.Left = centredLeft;
    p.Top = centredTop;
  }
  p.Maximized = ReadSettingBool(section, QStringLiteral("maximized"), defaultMaximized);
  return p;
}

TWinPlacement ReadWinPlacement(const QString& section, int designWidth, int designHeight, bool defaultMaximized) {
  return ReadWinPlacement(section, designWidth, designHeight, defaultMaximized, ScreenGeometries());
}

bool WriteWinPlacement(const QString& section, const TWinPlacement& placement, bool positionOnly) {
  TIniValues values;
  if (!positionOnly) {
    values.append({QStringLiteral("win_width"), IniIntText(placement.Width)});
    values.append({QStringLiteral("win_height"), IniIntText(placement.Height)});
  }
  values.append({QStringLiteral("win_left"), IniIntText(placement.Left)});
  values.append({QStringLiteral("win_top"), IniIntText(placement.Top)});
  if (!positionOnly) values.append({QStringLiteral("maximized"), IniBoolText(placement.Maximized)});
  return WriteSettings(section, values);
}

QList<QRect> ScreenGeometries() {
  QList<QRect> rects;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return rects;
  if (QScreen* primary = QGuiApplication::primaryScreen()) rects.append(primary->geometry());
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != QGuiApplication::primaryScreen()) rects.append(s->geometry());
  }
  return rects;
}
