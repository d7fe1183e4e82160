// The picture of a CUSTOM brush.
#include "deck/u_TDeck.h"

#include "foundation/u_Math.h"
#include "platform/GdiCanvas.h"
#include "platform/ImageCodecs.h"

namespace {

// The largest brush picture made; a wild size in a script must not exhaust memory.
constexpr qint64 kMaxBrushPixels = 64LL * 1024 * 1024;

}  // namespace

QImage TDeck::LoadBrushImage(const QString& file, int width, TColor fillColor, bool proportional, bool transparent,
                             int chromaKeyMode, const QList<TColor>& keyColors, int height, bool* loaded) const {
  QImage source = LoadPicture(file);
  if (loaded) *loaded = !source.isNull();
  if (source.isNull()) return QImage();
  source = source.convertToFormat(QImage::Format_RGB32);
  if (proportional || height == 0) height = source.width() == 0 ? 0 : Round(double(width) * source.height() / source.width());
  if (width <= 0 || height <= 0 || qint64(width) * height > kMaxBrushPixels) return QImage();

  QImage brush(width, height, QImage::Format_RGB32);
  brush.fill(ColorToQRgb(fillColor == clNone ? clWhite : fillColor));
  const TColor background = fillColor == clNone ? clWhite : fillColor;
  if (transparent) {
    const int w = source.width(), h = source.height();
    QPoint at(0, 0);
    switch (chromaKeyMode) {
      case 2: at = QPoint(w - 1, 0); break;
      case 3: at = QPoint(0, h - 1); break;
      case 4: at = QPoint(w - 1, h - 1); break;
      case 5: at = QPoint(w / 2, h / 2); break;
      default: break;
    }
    QRgb key = source.pixel(at) | 0xFF000000u;
    if (chromaKeyMode == 0 && !keyColors.isEmpty()) key = ColorToQRgb(keyColors.first());
    // The key colour takes the brush's background before the stretch, so
    // the stretched copy shows the background wherever the key was.
    for (int y = 0; y < h; ++y) {
      auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
      for (int x = 0; x < w; ++x)
        if ((line[x] | 0xFF000000u) == key) line[x] = ColorToQRgb(background);
    }
  }
  GdiCanvas canvas(&brush);
  canvas.StretchDraw(0, 0, width, height, source);
  return brush;
}
