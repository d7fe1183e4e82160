#pragma once

// Probes for text drawn on a bitmap: where the ink is, never what the glyphs
// look like.

#include <QImage>
#include <QRect>
#include <functional>

namespace textprobe {

inline QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Smallest rectangle holding every pixel that passes `isInk`; null when none.
inline QRect InkBounds(const QImage& image, const std::function<bool(QRgb)>& isInk) {
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!isInk(image.pixel(x, y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return QRect();
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Any pixel that is not white.
inline QRect InkBounds(const QImage& image) {
  return InkBounds(image, [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
}

inline int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& pred) {
  int n = 0;
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    for (int x = r.left(); x <= r.right(); ++x) {
      if (pred(image.pixel(x, y))) ++n;
    }
  }
  return n;
}

inline bool IsWhite(QRgb p) {
  return (p & 0xFFFFFF) == 0xFFFFFF;
}

}  // namespace textprobe
