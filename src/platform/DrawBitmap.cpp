#include "platform/DrawBitmap.h"

#include "platform/LargeBuffers.h"

namespace {

// More paints than this waiting make the pixels: what waits stays small.
constexpr std::size_t kMaxWaitingPaints = 8;

}  // namespace

void TDrawBitmap::Recreate(int width, int height, int depth) {
  waiting_ = false;
  fill_.reset();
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

void TDrawBitmap::FillWhenUsed(TColor color) {
  // Paints still waiting run first: they may leave state behind.
  if (waiting_ && !paints_.empty()) Make();
  const QSize size(Width(), Height());
  if (size.isEmpty()) return;
  waiting_ = true;
  waitingSize_ = size;
  fill_ = ColorToQRgb(color);
}

bool TDrawBitmap::RectangleWhenUsed(int left, int top, int right, int bottom) {
  if (!waiting_ || !fill_ || !paints_.empty()) return false;
  const std::optional<QRgb> pixel =
      canvas_.RectangleFill(left, top, right, bottom, waitingSize_.width(), waitingSize_.height());
  if (!pixel) return false;
  fill_ = pixel;
  return true;
}

void TDrawBitmap::Make() {
  if (!waiting_) return;
  waiting_ = false;
  const QSize size = waitingSize_;
  std::vector<std::function<void(TDrawBitmap&)>> paints;
  paints.swap(paints_);
  const QRgb pixel = fill_.value_or(QRgb(0xffffffff));
  const bool given = fill_.has_value();
  fill_.reset();
  // What the old pixels hold beside them is kept on one pixel, so that the
  // old pixels can go before new ones are made: a card's bitmap is never
  // held twice (two copies of a 93 Mpx card are 750 MB).
  QImage details;
  if (!image_.isNull()) {
    details = QImage(1, 1, QImage::Format_RGB32);
    KeepImageDetails(image_, details);
  }
  // Filled ahead on another thread when the cards before asked alike; in
  // the memory of a picture handed back otherwise. The very fill the canvas
  // makes of an opaque colour over the whole bitmap, so the bytes are its.
  QImage fresh = given ? TakeFilledImage(size.width(), size.height(), QImage::Format_RGB32, pixel) : QImage();
  if (fresh.isNull()) {
    image_ = QImage();
    fresh = given ? NewReusedImage(size.width(), size.height(), QImage::Format_RGB32) : QImage();
    if (fresh.isNull()) fresh = NewLargeImage(size.width(), size.height(), QImage::Format_RGB32);
    fresh.fill(pixel);
  }
  if (!details.isNull()) KeepImageDetails(details, fresh);
  // The canvas state set while the pixels waited stays.
  image_ = std::move(fresh);
  canvas_.SetTarget(&image_);
  for (const auto& paint : paints) paint(*this);
}

void TDrawBitmap::Assign(const QImage& image) {
  // The canvas state is kept, the waiting paints' state among it.
  Make();
  image_ = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
  canvas_.SetTarget(&image_);
}
