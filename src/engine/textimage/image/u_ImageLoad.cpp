#include "engine/textimage/image/u_ImageLoad.h"

#include <vector>

#include "deck/u_ImageCache.h"
#include "deck/u_TDeck.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/ImageCodecs.h"

TJpegColorSpace JpegColorSpaceOf(int code) {
  return code >= 0 && code <= int(TJpegColorSpace::Ycck) ? TJpegColorSpace(code) : TJpegColorSpace::Auto;
}

namespace {

// The file as the image directives take it: TIFF by its own reader, any
// other type by the general loader; a PNG also as a 32-bit bitmap when
// `withAlpha`.
TDecodedImage DecodeImageFile(const QString& name, const QString& ext, bool alternativeJpeg,
                              TJpegColorSpace colorSpace, bool withAlpha) {
  TDecodedImage out;
  if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff")) {
    QImage image;
    if (ReadTiffToBitmap(name, image)) out.Image24 = Bitmap32(image).ToImage24();
    return out;
  }
  if (withAlpha) {
    // A PNG decoded once: its 24-bit picture is the one the general loader
    // makes of the same pixels.
    TPngInfo info;
    if (PngFileToBitmap(out.Image32, name, info)) {
      out.Image24 = Bitmap32::OpaqueImage24(out.Image32.Image());
      out.AlphaUsed = info.alphaUsed;
      out.PaletteImage = info.paletteImage;
      return out;
    }
  }
  out.Image24 = LoadBitmapFile(name, alternativeJpeg, colorSpace);
  return out;
}

constexpr qint64 kPictureRowsBytes = qint64(64) << 20;
qint64 pictureRowsBytes = kPictureRowsBytes;

// A PNG given as RowsFile: the row reader and the whole decode go by the
// data, whatever the name's extension says.
bool RowsFilePng(const QString& file) { return DetectImageFileFormat(file) == QLatin1String(".png"); }

// A JPEG or PNG past the rows budget whose every row reads: its size and
// the PNG's facts, as "width height alphaUsed paletteImage"; "0 0 0 0"
// otherwise.
QString CheckedRows(const QString& name, bool png, TJpegColorSpace colorSpace) {
  const QString none = QStringLiteral("0 0 0 0");
  TJpegRowReader jpeg;
  TPngRowReader pngRows;
  TPictureRowReader& reader = png ? static_cast<TPictureRowReader&>(pngRows) : jpeg;
  if (!(png ? pngRows.Open(name) : jpeg.Open(name, colorSpace)) ||
      qint64(reader.Width()) * reader.Height() * 4 <= pictureRowsBytes)
    return none;
  std::vector<QRgb> row(size_t(reader.Width()));
  for (int y = 0; y < reader.Height(); ++y)
    if (!reader.ReadRow(row.data())) return none;
  const TPngInfo info = pngRows.Info();
  return QStringLiteral("%1 %2 %3 %4")
      .arg(reader.Width())
      .arg(reader.Height())
      .arg(int(info.alphaUsed))
      .arg(int(info.paletteImage));
}

}  // namespace

void SetPictureRowsBytes(qint64 bytes) { pictureRowsBytes = bytes > 0 ? bytes : kPictureRowsBytes; }

bool PictureRowsTarget(qint64 bitmapBytes) { return bitmapBytes > pictureRowsBytes; }

void DecodeRowsFile(TJpegColorSpace colorSpace, TLoadedImage& picture) {
  const QString file = picture.RowsFile;
  picture.RowsFile.clear();
  picture.RowsSize = QSize();
  if (!RowsFilePng(file)) {
    picture.Image24 = LoadBitmapFile(file, false, colorSpace);
    return;
  }
  const TDecodedImage decoded = DecodeImageFile(file, QStringLiteral(".png"), false, TJpegColorSpace::Auto, true);
  picture.Image24 = decoded.Image24;
  picture.Image32 = decoded.Image32;
  picture.AlphaUsed = decoded.AlphaUsed;
  picture.PaletteImage = decoded.PaletteImage;
}

std::unique_ptr<TPictureRowReader> OpenRowsFile(TJpegColorSpace colorSpace, const QString& file, bool ownAlpha) {
  if (RowsFilePng(file)) {
    auto reader = std::make_unique<TPngRowReader>();
    if (!reader->Open(file, !ownAlpha)) reader.reset();
    return reader;
  }
  auto reader = std::make_unique<TJpegRowReader>();
  if (!reader->Open(file, colorSpace)) reader.reset();
  return reader;
}

void LoadImageFile(TDeck& deck, TDecodedImages& known, TJpegColorSpace colorSpace, const QString& file,
                   bool cacheAllowed, bool alternativeJpeg, int lineIndex, const QString& directive,
                   const std::function<void(const QString&)>& log, TLoadedImage& out, bool rowsAllowed) {
  out = TLoadedImage();
  out.Loaded = true;
  QString name = file;
  QString ext = LowerCase(ExtractFileExt(name));
  // A picture drawn on every card is looked into once for each state of its
  // file; one composed for this card alone every time.
  const auto fact = [&](const QString& what, const std::function<QString()>& find) {
    return cacheAllowed ? known.Fact(what, name, find) : find();
  };
  const QString real = fact(QStringLiteral("type"), [&] { return DetectImageType(name); });
  const QString instance = CurrentInstanceId();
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
  const QString refusal = fact(QStringLiteral("refusal"), [&] { return ImageSizeRefusal(name); });
  if (!refusal.isEmpty()) {
    if (log) log(QStringLiteral("Image too large <") + file + QLatin1Char('>'));
    out.Loaded = false;
    return;
  }
  const bool png = ext == QLatin1String(".png");
  const bool jpeg = ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg");
  if (rowsAllowed && ((jpeg && !alternativeJpeg) || png)) {
    // Looked into once for each state of the file, as its type is.
    const QStringList rows = fact(QStringLiteral("rows") + QString::number(int(colorSpace)), [&] {
                               return CheckedRows(name, png, colorSpace);
                             }).split(u' ');
    out.RowsSize = QSize(rows.value(0).toInt(), rows.value(1).toInt());
    out.AlphaUsed = rows.value(2) == QLatin1String("1");
    out.PaletteImage = rows.value(3) == QLatin1String("1");
  }
  if (!out.RowsSize.isEmpty()) {
    out.RowsFile = name;
  } else if (useCache) {
    if (ext == QLatin1String(".tif") || ext == QLatin1String(".tiff"))
      out.Image24 = DecodeImageFile(name, ext, alternativeJpeg, colorSpace, false).Image24;
    else
      out.Image24 = deck.LoadCachedBitmap(name, alternativeJpeg, colorSpace);
    if (!out.Image24.isNull() && png) out.Image32 = deck.LoadCachedBitmap32(name, out.AlphaUsed, out.PaletteImage);
  } else {
    // Without the deck's cache the build still decodes each file once; a
    // picture composed for this card alone is never kept.
    const auto decode = [&] { return DecodeImageFile(name, ext, alternativeJpeg, colorSpace, png); };
    const QString kind = ext + (alternativeJpeg ? QStringLiteral("|alt|") : QStringLiteral("|")) +
                         QString::number(int(colorSpace));
    const TDecodedImage decoded =
        cacheAllowed ? known.Get(kind, name, decode, [](const TDecodedImage& image) { return image.Image24.isNull(); })
                     : decode();
    out.Image24 = decoded.Image24;
    out.Image32 = decoded.Image32;
    out.AlphaUsed = decoded.AlphaUsed;
    out.PaletteImage = decoded.PaletteImage;
  }
  if (out.Image24.isNull() && out.RowsFile.isEmpty()) {
    if (log) {
      const bool webp = ext == QLatin1String(".webp") && !useCache;
      log((webp ? QStringLiteral("Image not loaded <") : QStringLiteral("Image corrupted <")) + file + QLatin1Char('>'));
    }
    out.Loaded = false;
    return;
  }
  ValidationAddUsedFile(deck, file, directive, lineIndex);
  out.Dpi = fact(QStringLiteral("dpi"), [&] { return QString::number(ReadImageDpi(name)); }).toInt();
}
