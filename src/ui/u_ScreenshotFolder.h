#pragma once

#include <QString>

class QWidget;

// Pictures of windows saved as "<name>.png" in one folder (made when
// missing): each window is shown, given time to lay itself out, grabbed and
// hidden again. Counts the pictures that could not be saved.
class TScreenshotFolder {
 public:
  explicit TScreenshotFolder(const QString& folder);
  void Shoot(QWidget& window, const char* name);
  int Failed() const { return failed_; }

 private:
  QString folder_;
  int failed_ = 0;
};
