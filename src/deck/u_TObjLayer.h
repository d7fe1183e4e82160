#pragma once

#include <QImage>

#include "foundation/u_TStringListD.h"
#include "platform/Compositor.h"
#include "foundation/TRect.h"

// A layer kept by name for LAYERDRAW: a copy of the layer drawing and the
// settings ENDLAYER composed it with. The bitmap keeps the size it was
// created with; a larger layer stored under the same name later is cut.
class TObjLayer : public TObject {
public:
  TObjLayer(int width, int height);

  void SetOffsetX(int v) { OffsetX = v; }
  void SetOffsetY(int v) { OffsetY = v; }
  void SetAngle(double v) { Angle = v; }
  void SetWidthPercent(double v) { WidthPercent = v; }
  void SetHeightPercent(double v) { HeightPercent = v; }

  int OffsetY = 0;  // pixels
  int OffsetX = 0;
  double Angle = 0;
  double HeightPercent = 100;
  double WidthPercent = 100;
  TRect SourceRect;  // the part of the layer bitmap that is composed
  TRect TargetRect;  // where it lands on the card
  QImage Bitmap;     // 24 bits per pixel
  TAlphaSpec Alpha;
};
