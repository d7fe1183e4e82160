/*
 * Finds where a colour lies on a bitmap and does small rectangle, rotation and thousandths
 * arithmetic. The routines are independent and keep no state. Those that scale, centre or turn
 * work in double and round once, at the end, so halves are not lost on the way.
 */
#include "engine/textimage/text/u_TextGeometry.h"

#include <algorithm>
#include <cmath>

#include "foundation/u_Math.h"

TRect ColorPixelBounds(const QImage& bitmap, TColor color) {
  // The top byte is masked off on both sides, so alpha never decides a match.
  const QRgb want = ColorToQRgb(color) & 0xFFFFFF;
  // The bounds start inside out, so the first match sets all four; right still at -1 afterwards
  // means no match.
  int left = bitmap.width(), top = bitmap.height(), right = -1, bottom = -1;
  const QImage img = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
                         ? bitmap
                         : bitmap.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      if ((row[x] & 0xFFFFFF) != want) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return TRect();
  // A single match at (3, 4) gives (3, 4, 4, 5), one pixel wide and high.
  return TRect(left, top, right + 1, bottom + 1);
}

bool RectFitsInRect(const TRect& a, const TRect& b) {
  return a.Width() <= b.Width() && a.Height() <= b.Height();
}

TRect ScaleRectPercent(const TRect& r, double percentX, double percentY) {
  const double cx = (double(r.Left) + r.Right) / 2;
  const double cy = (double(r.Top) + r.Bottom) / 2;
  // Dividing by 200 gives half the scaled size: width 10 at 50 percent gives 2.5 either side of
  // the centre.
  const double hw = double(r.Width()) * percentX / 200;
  const double hh = double(r.Height()) * percentY / 200;
  return TRect(Round(cx - hw), Round(cy - hh), Round(cx + hw), Round(cy + hh));
}

QPoint RectCenter(const TRect& r) {
  return QPoint(Round((double(r.Left) + r.Right) / 2), Round((double(r.Top) + r.Bottom) / 2));
}

QPoint RotatePointAbout(QPoint p, QPoint c, double angle) {
  const double dx = p.x() - c.x();
  const double dy = p.y() - c.y();
  return QPoint(c.x() + Round(dx * std::cos(angle) + dy * std::sin(angle)),
                c.y() + Round(-dx * std::sin(angle) + dy * std::cos(angle)));
}

int ToMilli(double x) {
  return Round(x * 1000);
}

double FromMilli(int n) {
  return n / 1000.0;
}
