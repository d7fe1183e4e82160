// The colours the end-to-end decks draw with, and how near a pixel of a
// written file must come to one: edges are antialiased, and a page may be
// resampled or compressed on its way to the file.
#pragma once

#include <QImage>
#include <QtGlobal>

namespace plyvane::test {

inline constexpr QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u,
                      kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu;

// Whether each colour channel of `p` lies within `tolerance` of `want`'s.
inline bool Near(QRgb p, QRgb want, int tolerance) {
  return qAbs(qRed(p) - qRed(want)) <= tolerance && qAbs(qGreen(p) - qGreen(want)) <= tolerance &&
         qAbs(qBlue(p) - qBlue(want)) <= tolerance;
}

// How many pixels of `image` are Near `want`.
inline int CountNear(const QImage& image, QRgb want, int tolerance) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += Near(image.pixel(x, y), want, tolerance) ? 1 : 0;
  return n;
}

}  // namespace plyvane::test
