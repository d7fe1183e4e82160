#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/Bitmap32.h"

class TDeck;
class TDecodedImages;

// A picture file as the image directives draw it: the 24-bit picture of
// every format and, for PNG files, the 32-bit one with its alpha.
struct TLoadedImage {
  QImage Image24;             // Format_RGB32
  Bitmap32 Image32;           // PNG files only
  bool AlphaUsed = false;     // the PNG's alpha carries transparency
  bool PaletteImage = false;  // the PNG has a palette
  int Dpi = 0;                // the file's resolution; 0 unknown
  bool Loaded = false;
};

// Reads `file` (an existing file) into `out`. The reader follows the
// content: a picture whose extension disagrees with its data is read from a
// temporary copy with the right extension after "Warning: image <" name ">
// is actually in " type " format". With an instance id the file is read
// from a private temporary copy. Caching (when `cacheAllowed` and the
// setting cache_img is on) keeps one decoded copy per file and file date in
// the deck; a picture drawn on every card is looked into once, through the
// build's `decoded` table. A picture whose header declares a size past the decode budget
// logs "Image too large <" name ">" without being decoded. Other failures
// log "Image not loaded <" (WebP) or "Image corrupted <"
// and leave Loaded false. The file is remembered as used by `directive`.
void LoadImageFile(TDeck& deck, TDecodedImages& decoded, const QString& file, bool cacheAllowed,
                   bool alternativeJpeg, int lineIndex, const QString& directive,
                   const std::function<void(const QString&)>& log, TLoadedImage& out);
