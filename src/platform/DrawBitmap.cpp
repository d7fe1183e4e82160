#include "platform/DrawBitmap.h"

#include "platform/LargeBuffers.h"

namespace {

// More paints than this waiting make the pixels: what waits stays small.
constexpr std::size_t kMaxWaitingPaints = 8;

}  // namespace

void TDrawBitmap::Recreate(int width, int height, int depth) {
  waiting_ = false;
  paints_.clear();
  if (width <= 0 || height <= 0) {
    image_ = QImage();
  } else {
    // Filled at once: in large-buffer memory (one page fault per 2 MB).
    image_ = NewLargeImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
  }
  canvas_ = GdiCanvas(&image_);
  Depth = depth;
}

void TDrawBitmap::RecreateWhenUsed(int width, int height, int depth) {
  Recreate(0, 0, depth);
  if (width <= 0 || height <= 0) return;
  waiting_ = true;
  waitingSize_ = QSize(width, height);
}

void TDrawBitmap::PaintWhenUsed(std::function<void(TDrawBitmap&)> paint) {
  if (waiting_ && paints_.size() < kMaxWaitingPaints) {
    paints_.push_back(std::move(paint));
    return;
  }
  paint(*this);
}

void TDrawBitmap::Make() {
  if (!waiting_) return;
  const QSize size = waitingSize_;
  std::vector<std::function<void(TDrawBitmap&)>> paints;
  paints.swap(paints_);
  const int depth = Depth;
  Recreate(size.width(), size.height(), depth);
  for (const auto& paint : paints) paint(*this);
}

void TDrawBitmap::Assign(const QImage& image) {
  // The canvas state is kept, the waiting paints' state among it.
  Make();
  image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  canvas_.SetTarget(&image_);
}
