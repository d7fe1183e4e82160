#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <vector>

#include "platform/GdiCanvas.h"
#include "platform/GdiFont.h"

// A bitmap that directives draw into, with the drawing state that stays on it
// from one line to the next (pen, brush, font), as a bitmap with its own
// canvas. The pixels are always Format_RGB32 while drawing; Depth says which
// pixel format the bitmap stands for (4, 8, 16 or 24 bits) when it is stored
// or written out.
class TDrawBitmap {
 public:
  TDrawBitmap() : canvas_(&image_) {}
  TDrawBitmap(const TDrawBitmap&) = delete;
  TDrawBitmap& operator=(const TDrawBitmap&) = delete;

  // The pixels and the canvas that draws on them. A bitmap made with
  // RecreateWhenUsed gets its pixels here, at the first call of either.
  QImage& Image() {
    if (waiting_) Make();
    return image_;
  }
  const QImage& Image() const {
    if (waiting_) const_cast<TDrawBitmap*>(this)->Make();
    return image_;
  }
  GdiCanvas& Canvas() {
    if (waiting_) Make();
    return canvas_;
  }
  GdiFont Font;
  int Depth = 24;

  // The size and emptiness never make the pixels.
  int Width() const { return waiting_ ? waitingSize_.width() : image_.width(); }
  int Height() const { return waiting_ ? waitingSize_.height() : image_.height(); }
  bool IsEmpty() const { return !waiting_ && image_.isNull(); }
  // Whether the pixels exist (false while a RecreateWhenUsed bitmap waits).
  bool IsMade() const { return !waiting_; }
  // A new bitmap of that size, white, with a fresh canvas state; a size of 0
  // or less gives an empty bitmap.
  void Recreate(int width, int height, int depth = 24);
  // The same bitmap, but its pixels are made only when something draws on
  // or reads them: a deck that never uses its canvas does not pay for a
  // card-sized bitmap.
  void RecreateWhenUsed(int width, int height, int depth = 24);
  // Runs `paint` now, or, while the pixels wait, when they are made (in the
  // order given), so that painting alone does not make them.
  void PaintWhenUsed(std::function<void(TDrawBitmap&)> paint);
  // Takes the pixels (converted to the drawing format); canvas state is kept.
  void Assign(const QImage& image);

 private:
  // Makes the waiting pixels (the accessors test `waiting_` first, so that
  // the common case costs no call).
  void Make();

  QImage image_;
  GdiCanvas canvas_;
  bool waiting_ = false;
  QSize waitingSize_;
  std::vector<std::function<void(TDrawBitmap&)>> paints_;
};

// The deck's four drawing bitmaps: the card being built, the canvas (card 0,
// also the sheet DISPLAY composes on), a layer of card size and a layer of
// canvas size. The deck's target index chooses the one handlers draw on.
enum TDrawTargetIndex : int { kTargetCard = 0, kTargetCanvas = 1, kTargetCardLayer = 2, kTargetCanvasLayer = 3 };

class TDrawBitmaps {
 public:
  TDrawBitmap& operator[](int index) { return bitmaps_[Clamp(index)]; }
  const TDrawBitmap& operator[](int index) const { return bitmaps_[Clamp(index)]; }

 private:
  static int Clamp(int index) { return index < 0 ? 0 : index > 3 ? 3 : index; }
  std::array<TDrawBitmap, 4> bitmaps_;
};
