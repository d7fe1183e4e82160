/*
 * Builds a layer as a white bitmap, clamping negative sizes to zero.
 */
#include "deck/u_TObjLayer.h"

TObjLayer::TObjLayer(int width, int height)
    : Bitmap(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32) {
  Bitmap.fill(Qt::white);
  InitAlphaSpec(Alpha);
}
