/*
 * Hands gradient requests to a single replaceable painter, held in a function-local static so that
 * it exists before its first use.
 */
#include "deck/u_GradientPaint.h"

namespace {

TGradientPainter& InstalledPainter() {
  static TGradientPainter painter;
  return painter;
}

}  // namespace

void PaintGradient(QImage& bitmap, const TGradientRequest& request) {
  if (InstalledPainter()) InstalledPainter()(bitmap, request);
}

void SetGradientPainter(TGradientPainter painter) {
  InstalledPainter() = std::move(painter);
}
