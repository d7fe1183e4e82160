#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <optional>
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
  // The canvas for its state alone (pen, brush, clip, ...), which never
  // needs the pixels: they are not made for it, unless paints wait that
  // set state of their own when they run.
  GdiCanvas& State() {
    if (waiting_ && !paints_.empty()) Make();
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
  // Every pixel in an opaque colour, made only when something draws on or
  // reads them (their size, density and texts kept): a card whose first
  // line covers it whole never lays its page colour. A bitmap of no size
  // stays empty; the canvas state is not touched.
  void FillWhenUsed(TColor color);
  // A Rectangle of the canvas's pen and brush that covers every pixel in one
  // colour (GdiCanvas::RectangleFill), taken instead of the fill the pixels
  // wait for. False, with nothing done, when the pixels exist, wait for
  // anything but such a fill, or the rectangle is not such a one: then it
  // is drawn.
  bool RectangleWhenUsed(int left, int top, int right, int bottom);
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
  // The colour the waiting pixels are made in (white when none is given).
  std::optional<QRgb> fill_;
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

// The pixels of one bitmap of a set that may be missing (null: an empty picture).
inline QImage DrawnPicture(const TDrawBitmaps* bitmaps, int index) {
  return bitmaps ? (*bitmaps)[index].Image() : QImage();
}
