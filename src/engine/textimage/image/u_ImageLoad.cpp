#include "engine/textimage/image/u_ImageLoad.h"

#include "deck/u_ImageCache.h"
#include "deck/u_TDeck.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/ImageCodecs.h"

namespace {

TJpegColorSpace DeckJpegColorSpace(const TDeck& deck) {
  const int code = deck.Output.ColorSpace;
  return code >= 0 && code <= int(TJpegColorSpace::Ycck) ? TJpegColorSpace(code) : TJpegColorSpace::Auto;
}

}  // namespace

void LoadImageFile(TDeck& deck, const QString& file, bool cacheAllowed, bool alternativeJpeg, int lineIndex,
                   const QString& directive, const std::function<void(const QString&)>& log, TLoadedImage& out) {
  out = TLoadedImage();
  out.Loaded = true;
  QString name = file;
  QString ext = LowerCase(ExtractFileExt(name));
  const QString real = DetectImageType(name);
  const QString instance = DMBase().InstanceId;
  if (!real.isEmpty() && !SameImageExt(ext, real)) {
    if (log)
      log(QStringLiteral("Warning: image <") + file + QStringLiteral("> is actually in ") + real +
          QStringLiteral(" format"));
    name = CopyToTempWithExt(name, real, instance);
    ext = real;
  }
  if (!instance.isEmpty()) name = CopyToTempIfChanged(name, instance);

  // The copy of a mislabelled file may still carry the old extension when it
  // could not be made; the reader then goes by `ext`, which follows the data.
  const bool useCache = cacheAllowed && DMBase().CacheImg;
  // A declared size past the decode budget is refused before any decoder runs.
  const QString refusal = ImageSizeRefusal(name);
  if (!refusal.isEmpty()) {
    if (log) log(QStringLiteral("Image too large <") + file + QLatin1Char('>'));
    out.Loaded = false;
    return;
  }
  if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff")) {
    QImage image;
    const TBitmapResult r = ReadTiffToBitmap(name, image);
    if (r) out.Image24 = Bitmap32(image).ToImage24();
  } else if (useCache) {
    out.Image24 = deck.LoadCachedBitmap(name, alternativeJpeg, DeckJpegColorSpace(deck));
  } else if (ext == QLatin1String(".webp")) {
    out.Image24 = LoadBitmapFile(name, alternativeJpeg, DeckJpegColorSpace(deck));
    if (out.Image24.isNull()) {
      if (log) log(QStringLiteral("Image not loaded <") + file + QLatin1Char('>'));
      out.Loaded = false;
      return;
    }
  } else {
    out.Image24 = LoadBitmapFile(name, alternativeJpeg, DeckJpegColorSpace(deck));
  }
  if (out.Image24.isNull()) {
    if (log) log(QStringLiteral("Image corrupted <") + file + QLatin1Char('>'));
    out.Loaded = false;
    return;
  }

  if (ext == QLatin1String(".png")) {
    if (useCache) {
      out.Image32 = deck.LoadCachedBitmap32(name, out.AlphaUsed, out.PaletteImage);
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
