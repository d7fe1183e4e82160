#pragma once

#include <QImage>
#include <QString>

#include "platform/Bitmap32.h"

class TRandomGen;

// The pixel effects COLORCHANGE runs on a rectangle of a 24-bit target in
// place of a colour change. Bounds are inclusive pixels of the target; a
// pixel outside the target, outside the rectangle or outside its rounded
// corners (radius > 0) never changes. A mask (a PNG with an alpha channel)
// blends each effect into the old pixel by its alpha.
struct TEffectArea {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Radius = 0;
  Bitmap32 Mask;  // empty: no mask
  // Reads the mask when the file is a PNG with an alpha channel (grey or colour).
  void LoadMask(const QString& file);
};

// Passes above this are not run: every pass reads the whole target.
inline constexpr int kMaxEffectPasses = 64;

// A 5 x 5 table of digit weights read row by row; a missing character or one
// that is not a digit weighs 1.
struct TEffectSchema {
  int Weights[25];
  explicit TEffectSchema(const QString& text);
  int Sum() const;
};

void BlurArea(QImage& target, const TEffectArea& area, const TEffectSchema& schema, bool hasSchema, int passes);
void InvertArea(QImage& target, const TEffectArea& area);
void NoiseArea(QImage& target, const TEffectArea& area, const TEffectSchema& schema, bool hasSchema, int passes,
               int jitter, TRandomGen& random);
void PixelateArea(QImage& target, const TEffectArea& area, int blockSize);
// Each row's pixels whose HSV value lies in lower..upper are sorted by that
// value (stably, ascending or descending); pixels outside the window stay
// and split the row into runs sorted on their own.
void PixelSortArea(QImage& target, const TEffectArea& area, bool descending, int lower, int upper);
