#pragma once

#include <QString>

#include "platform/Bitmap32.h"

// A picture rebuilt on a transparent canvas exactly as large as the
// destination rectangle, without scaling the picture: per axis either placed
// (centred on a point at a percentage of the canvas) or split (cut at a
// percentage, the parts pushed to the canvas edges and the gap filled with
// copies of a strip next to the cut), for frames and banners whose ends must
// stay intact. The result is written to a temporary file for IMAGE to load.

struct TRecomposeSpec {
  QString file;             // the picture (resolved path)
  int canvasWidth = 0;      // the destination rectangle, pixels
  int canvasHeight = 0;
  double cropLeft = 0;      // percentages of the source, used with `crop`
  double cropTop = 0;
  double cropRight = 100;
  double cropBottom = 100;
  bool crop = false;
  TStretchFilter filter = TStretchFilter::Linear;
  double copyY = 0;         // strip height in percent of the picture (split mode; 0 or less: 10)
  double minusLocY = 0;     // > 0: split at that percentage; <= 0: placed at |value| percent
  double copyX = 0;
  double minusLocX = 0;
  int imgHeight = 0;        // size the picture is stretched to first, pixels; 0 keeps its own
  int imgWidth = 0;
  QString tempPrefix;       // temporary folder and instance id the written name starts with
};

// Builds the canvas and writes it: PNG sources and JPEG, GIF and TIFF ones as
// PNG (with alpha, level 9, the picture's resolution), BMP sources as BMP.
// `outName` receives the written file. Fails, writing nothing and leaving
// `outName` empty, for an unsupported extension, an unreadable picture, an
// empty canvas or crop box, or a strip of 0 pixels while a gap remains.
TBitmapResult LoadImageForCard(const TRecomposeSpec& spec, QString& outName);
