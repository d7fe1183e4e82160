#include "engine/textimage/image/u_ImageLoad.h"

#include "deck/u_TDeck.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/ImageCodecs.h"

namespace {

// One decoded picture kept by the deck's image cache.
class TCachedPicture : public TObject {
 public:
  QImage Image24;
  Bitmap32 Image32;
};

TJpegColorSpace DeckJpegColorSpace(const TDeck& deck) {
  const int code = deck.Output.ColorSpace;
  return code >= 0 && code <= int(TJpegColorSpace::Ycck) ? TJpegColorSpace(code) : TJpegColorSpace::Auto;
}

// The 24-bit reader by extension; a null image when the file cannot be read.
QImage ReadImage24(const TDeck& deck, const QString& file, const QString& ext, bool alternativeJpeg) {
  if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg")) {
    const QImage image = alternativeJpeg ? LoadJpegAlt(file) : LoadJpegFile(file, false, DeckJpegColorSpace(deck));
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
  }
  const QImage image = LoadPicture(file);
  return image.isNull() ? image : Bitmap32(image).ToImage24();
}

TCachedPicture* CacheEntry(TDeck& deck, const QString& key) {
  const int i = deck.ImageCache.IndexOf(key);
  return i >= 0 ? dynamic_cast<TCachedPicture*>(deck.ImageCache.Objects(i)) : nullptr;
}

void CacheStore(TDeck& deck, const QString& key, TCachedPicture* entry) {
  const int i = deck.ImageCache.IndexOf(key);
  if (i >= 0) deck.ImageCache.Delete(i);
  deck.ImageCache.AddObject(key, entry);
}

}  // namespace

QImage LoadCachedImage24(TDeck& deck, const QString& file, bool alternativeJpeg) {
  const QString key = QStringLiteral("std") + file + FileDateStamp(file);
  if (const TCachedPicture* hit = CacheEntry(deck, key)) return hit->Image24;
  const QImage image = ReadImage24(deck, file, LowerCase(ExtractFileExt(file)), alternativeJpeg);
  if (!image.isNull()) {
    auto* entry = new TCachedPicture;
    entry->Image24 = image;
    CacheStore(deck, key, entry);
  }
  return image;
}

Bitmap32 LoadCachedImage32(TDeck& deck, const QString& file, bool& alphaUsed, bool& paletteImage) {
  const QString key = QStringLiteral("b32") + file + FileDateStamp(file);
  if (const TCachedPicture* hit = CacheEntry(deck, key)) {
    alphaUsed = true;
    paletteImage = false;
    return hit->Image32;
  }
  auto* entry = new TCachedPicture;
  TPngInfo info;
  PngFileToBitmap(entry->Image32, file, info);
  alphaUsed = info.alphaUsed;
  paletteImage = info.paletteImage;
  CacheStore(deck, key, entry);
  return entry->Image32;
}

void LoadImageFile(TDeck& deck, const QString& file, bool cacheAllowed, bool alternativeJpeg, int lineIndex,
                   const QString& directive, const std::function<void(const QString&)>& log, TLoadedImage& out) {
  out = TLoadedImage();
  out.Loaded = true;
  QString name = file;
  QString ext = LowerCase(ExtractFileExt(name));
  const QString real = DetectImageType(name);
  const QString instance = DMBase().InstanceId;
  if (!real.isEmpty() && !SameImageExt(ext, real)) {
    if (log) log(QStringLiteral("Warning: image <") + file + QStringLiteral("> is actually in ") + real +
                 QStringLiteral(" format"));
    name = CopyToTempWithExt(name, real, instance);
    ext = real;
  }
  if (!instance.isEmpty()) name = CopyToTempIfChanged(name, instance);

  // The copy of a mislabelled file may still carry the old extension when it
  // could not be made; the reader then goes by `ext`, which follows the data.
  const bool useCache = cacheAllowed && DMBase().CacheImg;
  if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff")) {
    QImage image;
    const TBitmapResult r = ReadTiffToBitmap(name, image);
    if (r) out.Image24 = Bitmap32(image).ToImage24();
  } else if (useCache) {
    out.Image24 = LoadCachedImage24(deck, name, alternativeJpeg);
  } else if (ext == QLatin1String(".webp")) {
    out.Image24 = ReadImage24(deck, name, ext, alternativeJpeg);
    if (out.Image24.isNull()) {
      if (log) log(QStringLiteral("Image not loaded <") + file + QLatin1Char('>'));
      out.Loaded = false;
      return;
    }
  } else {
    out.Image24 = ReadImage24(deck, name, ext, alternativeJpeg);
  }
  if (out.Image24.isNull()) {
    if (log) log(QStringLiteral("Image corrupted <") + file + QLatin1Char('>'));
    out.Loaded = false;
    return;
  }

  if (ext == QLatin1String(".png")) {
    if (useCache) {
      out.Image32 = LoadCachedImage32(deck, name, out.AlphaUsed, out.PaletteImage);
    } else {
      TPngInfo info;
      PngFileToBitmap(out.Image32, name, info);
      out.AlphaUsed = info.alphaUsed;
      out.PaletteImage = info.paletteImage;
    }
  }
  ValidationAddUsedFile(deck, file, directive, lineIndex);
  out.Dpi = ReadImageDpi(name);
}
