#pragma once

#include <QImage>
#include <array>

#include "platform/GdiCanvas.h"
#include "platform/GdiFont.h"

// A bitmap that directives draw into, with the drawing state that stays on it
// from one line to the next (pen, brush, font), as a bitmap with its own
// canvas. The pixels are always Format_RGB32 while drawing; Depth says which
// pixel format the bitmap stands for (4, 8, 16 or 24 bits) when it is stored
// or written out.
class TDrawBitmap {
 public:
  TDrawBitmap() : Canvas(&Image) {}
  TDrawBitmap(const TDrawBitmap&) = delete;
  TDrawBitmap& operator=(const TDrawBitmap&) = delete;

  QImage Image;
  GdiCanvas Canvas;
  GdiFont Font;
  int Depth = 24;

  int Width() const { return Image.width(); }
  int Height() const { return Image.height(); }
  bool IsEmpty() const { return Image.isNull(); }
  // A new bitmap of that size, white, with a fresh canvas state; a size of 0
  // or less gives an empty bitmap.
  void Recreate(int width, int height, int depth = 24);
  // Takes the pixels (converted to the drawing format); canvas state is kept.
  void Assign(const QImage& image);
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
