// Closed shapes turned about the centre of their box: the shape is drawn
// unturned, with its pen, brush and gradients, on a private bitmap, and its
// pixels are then laid onto the target turned, so that outline, hatches and
// gradients turn with it.
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/shapes/u_ShapeFrame.h"
#include "foundation/u_Limits.h"
#include "platform/DrawBitmap.h"

namespace {

// A point turned about (cx, cy): sign +1 turns clockwise on the card (y
// grows downwards), as text and pictures turn for a positive angle; -1 turns
// back.
struct TTurn {
  double cx, cy, cs, sn;
  QPointF Apply(double x, double y, double sign) const {
    const double dx = x - cx, dy = y - cy;
    return {cx + dx * cs - sign * dy * sn, cy + sign * dx * sn + dy * cs};
  }
  QRectF Bounds(const QRectF& box, double sign) const {
    const QPointF p[4] = {Apply(box.left(), box.top(), sign), Apply(box.right(), box.top(), sign),
                          Apply(box.left(), box.bottom(), sign), Apply(box.right(), box.bottom(), sign)};
    double l = p[0].x(), r = l, t = p[0].y(), b = t;
    for (const QPointF& q : p) {
      l = std::min(l, q.x());
      r = std::max(r, q.x());
      t = std::min(t, q.y());
      b = std::max(b, q.y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
  }
};

// Whole pixels from left .. right (both included) of a real box, held to
// the pixel reach so that far boxes stay in int. A quarter turn leaves
// traces of 1e-15 on whole numbers, which must not add a pixel.
QRect PixelsOf(const QRectF& box) {
  const double reach = MaxPixelReach, e = 1e-9;
  const int l = int(std::floor(std::clamp(box.left() + e, -reach, reach)));
  const int t = int(std::floor(std::clamp(box.top() + e, -reach, reach)));
  const int r = int(std::ceil(std::clamp(box.right() - e, -reach, reach)));
  const int b = int(std::ceil(std::clamp(box.bottom() - e, -reach, reach)));
  return QRect(QPoint(l, t), QPoint(r, b));
}

// Two background colours for the private bitmaps: the second is none of the
// colours the shape's pen, brush or hatch background is drawn in, so a pixel
// that shows the first on one bitmap and the second on the other was not
// drawn at all.
void BackgroundKeys(const GdiCanvas& canvas, QRgb& first, QRgb& second) {
  const TColor used[] = {canvas.Pen().color, canvas.Brush().color, canvas.BkColor()};
  const TColor keys[] = {TColor(0x030201), TColor(0x060504), TColor(0x090807), TColor(0x0C0B0A)};
  TColor k2 = keys[0];
  for (TColor k : keys) {
    if (std::find(std::begin(used), std::end(used), k) == std::end(used)) {
      k2 = k;
      break;
    }
  }
  const TColor k1 = k2 == keys[0] ? keys[1] : keys[0];
  first = ColorToQRgb(k1) | 0xFF000000u;
  second = ColorToQRgb(k2) | 0xFF000000u;
}

}  // namespace

TRect DrawTurnedShape(TShapeFrame& f, const TRect& box, double angle, const TRect& gradientBox,
                      const std::function<void(GdiCanvas&, const TRect&)>& draw) {
  const double a = std::fmod(angle, 360.0) * std::numbers::pi / 180.0;
  // The box's pixels run from left to right - 1: its centre is the middle of those.
  const TTurn turn{(box.Left + box.Right - 1) / 2.0, (box.Top + box.Bottom - 1) / 2.0, std::cos(a), std::sin(a)};
  const QRectF shape(QPointF(box.Left, box.Top), QPointF(box.Right - 1, box.Bottom - 1));
  const QRect bounds = PixelsOf(turn.Bounds(shape, 1));
  const TRect recorded{bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};

  QImage& target = f.Target().Image();
  // The shape with its pen and gradients stays inside the gradient box.
  const QRectF grown(QPointF(double(gradientBox.Left), double(gradientBox.Top)),
                     QPointF(double(gradientBox.Right), double(gradientBox.Bottom)));
  const QRect area = PixelsOf(turn.Bounds(grown, 1)) & target.rect();
  if (area.isEmpty()) return recorded;
  // Only the part of the unturned shape that lands on the target is drawn.
  // A quarter of a billion pixels at most: the unturned box of a turned area
  // can be much larger than the area.
  const QRect source = PixelsOf(turn.Bounds(QRectF(area).adjusted(-1, -1, 1, 1), -1)) & PixelsOf(grown);
  if (source.isEmpty() || qint64(source.width()) * source.height() > qint64(250) * 1000 * 1000) return recorded;

  const int ox = source.left(), oy = source.top();
  const TRect local{box.Left - ox, box.Top - oy, box.Right - ox, box.Bottom - oy};
  QRgb key1, key2;
  BackgroundKeys(f.Canvas(), key1, key2);
  auto drawOn = [&](QImage& image, QRgb background) {
    image = QImage(source.size(), QImage::Format_RGB32);
    image.fill(background);
    GdiCanvas canvas = f.Canvas();  // the shape's pen and brush
    canvas.SetTarget(&image);
    canvas.RemoveClip();  // the target's clip is kept when the pixels are laid down
    const QPoint origin = canvas.BrushOrigin();
    canvas.SetBrushOrigin(origin.x() - ox, origin.y() - oy);
    draw(canvas, local);
  };
  QImage colours, mask;
  drawOn(colours, key1);
  f.PaintGradientsOn(colours, qint64(gradientBox.Left) - ox, qint64(gradientBox.Top) - oy,
                     qint64(gradientBox.Right) - gradientBox.Left, qint64(gradientBox.Bottom) - gradientBox.Top);
  drawOn(mask, key2);  // no gradients here: the random generator is drawn from once

  const bool clipped = f.Canvas().HasClip();
  const QRegion clip = clipped ? f.Canvas().ClipRegion() : QRegion();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = area.left(); x <= area.right(); ++x) {
      const QPointF s = turn.Apply(x, y, -1);
      const int sx = int(std::floor(s.x() + 0.5)) - ox, sy = int(std::floor(s.y() + 0.5)) - oy;
      if (sx < 0 || sy < 0 || sx >= colours.width() || sy >= colours.height()) continue;
      const QRgb c = reinterpret_cast<const QRgb*>(colours.constScanLine(sy))[sx];
      if (c == key1 && reinterpret_cast<const QRgb*>(mask.constScanLine(sy))[sx] == key2) continue;
      if (clipped && !clip.contains(QPoint(x, y))) continue;
      line[x] = c;
    }
  }
  return recorded;
}
