#include "platform/DrawBitmap.h"

#include "platform/LargeBuffers.h"

void TDrawBitmap::Recreate(int width, int height, int depth) {
  if (width <= 0 || height <= 0) {
    Image = QImage();
  } else {
    // Filled at once: in large-buffer memory (one page fault per 2 MB).
    Image = NewLargeImage(width, height, QImage::Format_RGB32);
    Image.fill(Qt::white);
  }
  Canvas = GdiCanvas(&Image);
  Depth = depth;
}

void TDrawBitmap::Assign(const QImage& image) {
  Image = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  Canvas.SetTarget(&Image);
}
