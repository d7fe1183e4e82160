#pragma once

#include <QString>

// The settings CMYK and PNGCOMP give the card being drawn: how SAVE writes
// its files (and, when the build ends, SAVEPAGES the pages) and the JPEG
// colour space its pictures are read in. Every card starts from these
// defaults.
struct TCardOutputOptions {
  bool Cmyk = false;
  QString ColorProfile;  // an ICC profile file, empty for none
  int ColorSpace = 0;    // TJpegColorSpace: 0 automatic .. 6 YCCK
  int CmykCompression = 80;
  bool PngCompOn = false;
  int PngLevel = 7;
  int PngFilter = 1;  // NONE, SUB, UP, AVERAGE, PAETH
};
