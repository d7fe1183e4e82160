/*
 * Shows a window, saves its picture as a PNG file and hides it again, counting failed saves.
 */
#include "ui/u_ScreenshotFolder.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QWidget>

TScreenshotFolder::TScreenshotFolder(const QString& folder) : folder_(folder) {
  QDir().mkpath(folder);
}

void TScreenshotFolder::Shoot(QWidget& window, const char* name) {
  window.show();
  // Five rounds of 40 ms give layout and painting at least 200 ms before the grab.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QThread::msleep(40);
  }
  if (!window.grab().save(QDir(folder_).filePath(QString::fromLatin1(name) + QStringLiteral(".png")), "PNG")) ++failed_;
  window.hide();
}
