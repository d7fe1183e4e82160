#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <list>

#include "foundation/u_Limits.h"
#include "foundation/u_TStringListD.h"
#include "platform/Bitmap32.h"
#include "platform/ImageCodecs.h"

// One decoded image file kept in a deck's image cache, so that a picture
// drawn on many cards is decoded once. It remembers which state of the file
// it was decoded from (time of last change and size); an entry without a
// file name is never found stale.
class TCacheImg : public TObject {
 public:
  // `fileState`: FileStateText of the file when it was decoded.
  TCacheImg(const QString& fileName, const QString& fileState) : fileName_(fileName), fileState_(fileState) {}

  const QString& FileName() const { return fileName_; }

  // A 24-bit picture (Format_RGB32) or a 32-bit one; an entry holds either.
  const QImage& Bitmap24() const { return bitmap24_; }
  const Bitmap32& Bitmap() const { return bitmap32_; }
  void SetBitmap24(const QImage& image) { bitmap24_ = image; }
  void SetBitmap32(const Bitmap32& bitmap) { bitmap32_ = bitmap; }

  // True when the file is gone or differs from the state the entry was
  // decoded from.
  bool IsStale() const;
  // Bytes the entry stands for: width x height x 3 for each picture held.
  qint64 ByteSize() const;
  // Frees the pictures.
  void Release();

 private:
  QString fileName_;
  QString fileState_;
  QImage bitmap24_;
  Bitmap32 bitmap32_;
};

// The image file decoders the cache stands in front of; image directives call
// them directly when they do not cache.
// A picture as a 24-bit bitmap (Format_RGB32, alpha dropped), chosen by the
// lower-case extension: JPEG by the JPEG decoder (the alternative decoder with
// `alternativeJpeg`, the colour space by its code), WebP by the WebP decoder,
// anything else by the general picture loader. Null when it cannot be read.
QImage LoadBitmapFile(const QString& file, bool alternativeJpeg = false,
                      TJpegColorSpace colorSpace = TJpegColorSpace::Auto);
// A PNG file as a 32-bit bitmap with its transparency; the flags tell whether
// the alpha carries transparency and whether the file is a palette image.
// An empty bitmap when it cannot be read.
Bitmap32 LoadBitmap32File(const QString& file, bool& alphaUsed, bool& paletteImage);

// A picture as the image directives take it from a file: the 24-bit bitmap
// and, for a PNG, the 32-bit one with its two flags.
struct TDecodedImage {
  QImage Image24;
  Bitmap32 Image32;
  bool AlphaUsed = false;
  bool PaletteImage = false;
};

// The pictures decoded during one build, so that a file drawn on every card
// is decoded once whatever `cache_img` says. An entry is found by what was
// decoded and how (`kind`), the file's path, size and time of last change: a
// file that changes during the build is decoded again. The entries hold at
// most `budgetBytes` of pixels; the least recently used leave first. Emptied at
// the start and end of every build.
class TDecodedImages {
 public:
  explicit TDecodedImages(qint64 budgetBytes = MaxDecodedImageBytes) : budget_(budgetBytes) {}
  // The index points into the list: a copy would point into the original.
  TDecodedImages(const TDecodedImages&) = delete;
  TDecodedImages& operator=(const TDecodedImages&) = delete;
  // The picture of `path` as `decode` makes it, decoded now or kept from an
  // earlier call. A picture that could not be decoded (`failed` says so) is
  // not kept: the file may be readable at the next card.
  TDecodedImage Get(const QString& kind, const QString& path, const std::function<TDecodedImage()>& decode,
                    const std::function<bool(const TDecodedImage&)>& failed);
  // What a look into the file found (`what`: its real type, a size refusal,
  // its resolution), made by `find` now or kept from an earlier call for the
  // same path, size and time of last change, as a picture is: a picture
  // drawn on every card is looked into once.
  QString Fact(const QString& what, const QString& path, const std::function<QString()>& find);
  // While processes that build one deck together share what they decode
  // (DecodeOnceShared), a picture none of them keeps is taken from another;
  // Share writes the pictures kept here for them, those whose files have not
  // changed since.
  void Share() const;
  void Clear();
  int Count() const { return int(entries_.size()); }
  qint64 ByteSize() const { return bytes_; }

 private:
  struct TEntry {
    QString key;
    QString kind, path;
    TDecodedImage image;
    qint64 bytes = 0;
  };
  std::list<TEntry> entries_;  // the most recently used first
  QHash<QString, QString> facts_;
  QHash<QString, std::list<TEntry>::iterator> index_;
  qint64 budget_;
  qint64 bytes_ = 0;
};
