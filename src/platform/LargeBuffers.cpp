#include "platform/LargeBuffers.h"

#include <sys/mman.h>

#include <QColorSpace>

#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The bytes of a buffer rounded up to whole huge pages, so that its last
// part is a huge page as well; null when the memory cannot be had.
unsigned char* AllocateLarge(std::size_t bytes) {
  const std::size_t whole = (bytes + kLargeBufferBytes - 1) / kLargeBufferBytes * kLargeBufferBytes;
  if (whole < bytes) return nullptr;
  void* data = nullptr;
  if (::posix_memalign(&data, kLargeBufferBytes, whole) != 0) return nullptr;
  // Only a wish: without huge pages the buffer is ordinary memory.
  ::madvise(data, whole, MADV_HUGEPAGE);
  return static_cast<unsigned char*>(data);
}

void FreeLargeImage(void* data) {
  std::free(data);
}

struct TReusedBuffer {
  unsigned char* data = nullptr;
  std::size_t bytes = 0;
};

struct TReusedBuffers {
  std::mutex lock;
  std::vector<TReusedBuffer*> waiting;  // the last handed back at the end
  std::size_t bytes = 0;
};

// Never destroyed: an image may hand its buffer back while the program ends.
TReusedBuffers& Reused() {
  static auto* buffers = new TReusedBuffers;
  return *buffers;
}

void FreeReused(TReusedBuffer* buffer) {
  std::free(buffer->data);
  delete buffer;
}

void HandBack(void* info) {
  auto* buffer = static_cast<TReusedBuffer*>(info);
  TReusedBuffers& reused = Reused();
  {
    const std::lock_guard<std::mutex> hold(reused.lock);
    if (reused.bytes + buffer->bytes <= kReusedBufferBytes) {
      reused.waiting.push_back(buffer);
      reused.bytes += buffer->bytes;
      return;
    }
  }
  FreeReused(buffer);
}

// A waiting buffer of `bytes`, the last handed back first, or a new one.
TReusedBuffer* TakeReused(std::size_t bytes) {
  TReusedBuffers& reused = Reused();
  {
    const std::lock_guard<std::mutex> hold(reused.lock);
    for (auto it = reused.waiting.rbegin(); it != reused.waiting.rend(); ++it) {
      if ((*it)->bytes != bytes) continue;
      TReusedBuffer* buffer = *it;
      reused.waiting.erase(std::next(it).base());
      reused.bytes -= bytes;
      return buffer;
    }
  }
  unsigned char* data = AllocateLarge(bytes);
  return data ? new TReusedBuffer{data, bytes} : nullptr;
}

}  // namespace

void TLargeBufferFree::operator()(unsigned char* data) const {
  std::free(data);
}

TLargeBuffer NewLargeBuffer(std::size_t bytes) {
  if (bytes < kLargeBufferBytes) {
    auto* data = static_cast<unsigned char*>(std::calloc(bytes ? bytes : 1, 1));
    return TLargeBuffer(data);
  }
  TLargeBuffer buffer(AllocateLarge(bytes));
  if (buffer) std::memset(buffer.get(), 0, bytes);
  return buffer;
}

namespace {

// The line length and bytes of a large buffer for such an image (QImage's
// own line length: whole 32-bit words); false for an image Qt makes itself
// (small, impossible, or of an indexed or one-bit format).
bool LargeImageLayout(int width, int height, QImage::Format format, qint64& bytesPerLine, qint64& bytes) {
  if (width <= 0 || height <= 0 || format == QImage::Format_Invalid || format == QImage::Format_Mono ||
      format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8)
    return false;
  const int depth = QImage::toPixelFormat(format).bitsPerPixel();
  bytesPerLine = (qint64(width) * depth + 31) / 32 * 4;
  bytes = bytesPerLine * height;
  return depth > 0 && bytes >= qint64(kLargeBufferBytes) && bytesPerLine <= qint64(INT_MAX);
}

}  // namespace

QImage NewLargeImage(int width, int height, QImage::Format format) {
  qint64 bytesPerLine = 0, bytes = 0;
  if (!LargeImageLayout(width, height, format, bytesPerLine, bytes)) return QImage(width, height, format);
  unsigned char* data = AllocateLarge(std::size_t(bytes));
  if (!data) return QImage(width, height, format);
  QImage image(data, width, height, qsizetype(bytesPerLine), format, &FreeLargeImage, data);
  if (image.isNull()) std::free(data);
  return image;
}

QImage NewReusedImage(int width, int height, QImage::Format format) {
  qint64 bytesPerLine = 0, bytes = 0;
  // Only buffers that may wait.
  if (!LargeImageLayout(width, height, format, bytesPerLine, bytes) || bytes > qint64(kReusedBufferBytes))
    return QImage(width, height, format);
  TReusedBuffer* buffer = TakeReused(std::size_t(bytes));
  if (!buffer) return QImage(width, height, format);
  QImage image(buffer->data, width, height, qsizetype(bytesPerLine), format, &HandBack, buffer);
  if (image.isNull()) HandBack(buffer);
  return image;
}

namespace {

// An image to fill ahead: its layout and the pixel of QImage::fill.
struct TFillKey {
  int width = 0;
  int height = 0;
  QImage::Format format = QImage::Format_Invalid;
  qint64 bytesPerLine = 0;
  qint64 bytes = 0;
  uint pixel = 0;
  bool operator==(const TFillKey&) const = default;
};

// The worker that fills ahead and the one image it keeps: it fills only
// while none waits filled, so that one buffer at most is held beyond the
// drawing's own.
struct TFillAhead {
  std::mutex lock;
  std::condition_variable wake;
  bool started = false;
  std::optional<TFillKey> wanted;
  TReusedBuffer* ready = nullptr;
  TFillKey readyKey;
  // Counts ReleaseReusedBuffers: a fill begun before one is not kept.
  quint64 generation = 0;
  // The key of the last call: the next one is filled only when two calls in
  // a row asked alike, so that cards filled whole in two colours in turn
  // (a page colour, then a background of another) get nothing filled for
  // nothing.
  std::optional<TFillKey> lastAsked;
  quint64 filled = 0;    // images the worker has filled
  bool filling = false;  // the worker is at one
};

// Never destroyed: the worker waits on it while the program ends.
TFillAhead& FillAhead() {
  static auto* ahead = new TFillAhead;
  return *ahead;
}

void FillAheadLoop(TFillAhead& ahead) {
  std::unique_lock<std::mutex> hold(ahead.lock);
  for (;;) {
    ahead.wake.wait(hold, [&] { return ahead.wanted && !ahead.ready; });
    const TFillKey key = *ahead.wanted;
    ahead.wanted.reset();
    ahead.filling = true;
    const quint64 generation = ahead.generation;
    hold.unlock();
    TReusedBuffer* buffer = TakeReused(std::size_t(key.bytes));
    // The very call the drawing thread would make, so the bytes are the same.
    if (buffer) QImage(buffer->data, key.width, key.height, qsizetype(key.bytesPerLine), key.format).fill(key.pixel);
    hold.lock();
    ahead.filling = false;
    if (buffer) ++ahead.filled;
    if (!buffer) continue;
    if (generation == ahead.generation) {
      ahead.ready = buffer;
      ahead.readyKey = key;
      continue;
    }
    hold.unlock();
    FreeReused(buffer);
    hold.lock();
  }
}

}  // namespace

QImage TakeFilledImage(int width, int height, QImage::Format format, uint pixel) {
  TFillKey key{width, height, format, 0, 0, pixel};
  if (!LargeImageLayout(width, height, format, key.bytesPerLine, key.bytes) || key.bytes > qint64(kReusedBufferBytes))
    return QImage();
  TFillAhead& ahead = FillAhead();
  TReusedBuffer* taken = nullptr;
  TReusedBuffer* unwanted = nullptr;
  {
    const std::lock_guard<std::mutex> hold(ahead.lock);
    if (ahead.ready) (ahead.readyKey == key ? taken : unwanted) = ahead.ready;
    ahead.ready = nullptr;
    const bool steady = ahead.lastAsked == key;
    ahead.lastAsked = key;
    if (steady) ahead.wanted = key;
    if (!ahead.started) {
      ahead.started = true;
      std::thread(FillAheadLoop, std::ref(ahead)).detach();
    }
  }
  ahead.wake.notify_one();
  if (unwanted) HandBack(unwanted);
  if (!taken) return QImage();
  QImage image(taken->data, width, height, qsizetype(key.bytesPerLine), format, &HandBack, taken);
  if (image.isNull()) HandBack(taken);
  return image;
}

quint64 ImagesFilledAhead() {
  TFillAhead& ahead = FillAhead();
  const std::lock_guard<std::mutex> hold(ahead.lock);
  return ahead.filled;
}

bool FillAheadBusy() {
  TFillAhead& ahead = FillAhead();
  const std::lock_guard<std::mutex> hold(ahead.lock);
  return ahead.filling || (ahead.wanted && !ahead.ready);
}

void ReleaseReusedBuffers() {
  TReusedBuffer* filled = nullptr;
  {
    TFillAhead& ahead = FillAhead();
    const std::lock_guard<std::mutex> hold(ahead.lock);
    std::swap(filled, ahead.ready);
    ahead.wanted.reset();
    ++ahead.generation;
  }
  if (filled) FreeReused(filled);
  std::vector<TReusedBuffer*> waiting;
  {
    TReusedBuffers& reused = Reused();
    const std::lock_guard<std::mutex> hold(reused.lock);
    waiting.swap(reused.waiting);
    reused.bytes = 0;
  }
  for (TReusedBuffer* buffer : waiting) FreeReused(buffer);
}

void KeepImageDetails(const QImage& from, QImage& to) {
  to.setDotsPerMeterX(from.dotsPerMeterX());
  to.setDotsPerMeterY(from.dotsPerMeterY());
  to.setDevicePixelRatio(from.devicePixelRatio());
  to.setColorSpace(from.colorSpace());
  for (const QString& key : from.textKeys()) to.setText(key, from.text(key));
}
