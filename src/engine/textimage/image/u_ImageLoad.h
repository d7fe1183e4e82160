#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>

#include "platform/Bitmap32.h"
#include "platform/ImageCodecs.h"

class TDeck;
class TPictureRowReader;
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
  // A large JPEG or PNG the caller lets be read a row at a time as it is
  // drawn: the file to read (a checked copy where the file is read from one)
  // and its size, set instead of the two pictures (a PNG's two flags are
  // set as well).
  QString RowsFile;
  QSize RowsSize;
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
//
// With `rowsAllowed`, a JPEG or a PNG that is not interlaced whose picture
// takes more bytes than the rows budget is read through once to check it and
// given as RowsFile instead (not kept by any cache): drawn a band at a time,
// a picture as large as the card does not sit beside it whole. An
// interlaced PNG is decoded whole: its rows are only whole after its last
// pass. JPEG files are read in `colorSpace` (CMYK's, the card's).
void LoadImageFile(TDeck& deck, TDecodedImages& decoded, TJpegColorSpace colorSpace, const QString& file,
                   bool cacheAllowed, bool alternativeJpeg, int lineIndex, const QString& directive,
                   const std::function<void(const QString&)>& log, TLoadedImage& out, bool rowsAllowed = false);
// The JPEG colour space of a CMYK setting's code (TCardOutputOptions);
// automatic for a code out of range.
TJpegColorSpace JpegColorSpaceOf(int code);
// The rows budget in bytes (64 MB); 0 puts it back. Set by the tests,
// which draw small pictures both ways.
void SetPictureRowsBytes(qint64 bytes);
// Whether a card (or canvas) bitmap of `bitmapBytes` is past the rows
// budget: only there is a large picture read a row at a time. On a smaller
// card a picture kept decoded beside it costs less than decoding it again
// for each card that draws it.
bool PictureRowsTarget(qint64 bitmapBytes);
// The picture of `picture`'s RowsFile decoded whole, as LoadImageFile would
// have given it without `rowsAllowed`; RowsFile is cleared, and Image24 is
// null when the file cannot be read.
void DecodeRowsFile(TJpegColorSpace colorSpace, TLoadedImage& picture);
// The rows of a RowsFile as the directive draws them: its 24-bit picture,
// or with `ownAlpha` a PNG's 32-bit one; opened, null when it cannot be read.
std::unique_ptr<TPictureRowReader> OpenRowsFile(TJpegColorSpace colorSpace, const QString& file, bool ownAlpha = false);
