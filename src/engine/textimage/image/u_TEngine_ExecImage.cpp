// Image settings and the IMAGE directive.
#include <QFileInfo>

#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DirectiveParams.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "engine/shapes/u_ShapeFrame.h"
#include "engine/textimage/image/u_ImageDrawing.h"
#include "engine/textimage/image/u_ImageFiles.h"
#include "engine/textimage/image/u_ImageLoad.h"
#include "engine/textimage/image/u_VectorReaders.h"
#include "engine/validate/u_ValidateSeams.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_DMBase.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Color.h"
#include "foundation/u_Function_Convert.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Html.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Picture.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_StrCase.h"
#include "platform/BitmapTransforms.h"
#include "platform/Compositor.h"
#include "platform/DrawBitmap.h"
#include "platform/ImageCodecs.h"
#include "platform/ImageRecompose.h"

void RegisterImageHandlers(TDispatchTable& table) {
  PV_REGISTER_AB(table, IMAGE);
  PV_REGISTER_A(table, IMAGELIMIT);
  PV_REGISTER_B(table, IMAGESIZE);
  PV_REGISTER_B(table, TRANSFORM);
  PV_REGISTER_F(table, IMAGEFILTER);
}

namespace {

// The flag letters of an IMAGE line; a letter counts wherever it stands.
struct TImageFlags {
  explicit TImageFlags(const QString& text) : text_(text) {}
  bool Has(char letter) const { return text_.contains(QLatin1Char(letter)); }
  int CountOf(char letter) const { return int(text_.count(QLatin1Char(letter))); }

 private:
  QString text_;
};

// A number written with "." as decimal point, or `fallback`.
double NumberOr(const QString& text, double fallback) {
  double v = 0;
  return TryStrToFloat(text.trimmed(), v) ? v : fallback;
}

// The window `inner` (already of the wanted size) moved inside `outer` to
// the edges the flags name: U top (else S bottom), E right (else W left).
TRect AlignWindow(TRect inner, const TRect& outer, const TImageFlags& f) {
  const int h = inner.Left - outer.Left;
  const int v = inner.Top - outer.Top;
  if (f.Has('U'))
    inner = inner.Offset(0, -v);
  else if (f.Has('S'))
    inner = inner.Offset(0, v);
  if (f.Has('E'))
    inner = inner.Offset(h, 0);
  else if (f.Has('W'))
    inner = inner.Offset(-h, 0);
  return inner;
}

}  // namespace

// The picture's transparency as a mask filled with a colour, or with a
// gradient (a text of several colours) painted over the picture's area as
// the shape directives paint one. A picture without transparency fills its
// whole area.
Bitmap32 MaskFilled(TDeck& deck, const TDrawState& style, const Bitmap32& shape, const QString& fill) {
  const int w = shape.Width(), h = shape.Height();
  QImage paint(w, h, QImage::Format_RGB32);
  if (paint.isNull()) return Bitmap32();
  if (IsMultiColor(fill)) {
    paint.fill(Qt::black);
    InstallGradientFill();
    deck.FillGradient(paint, 0, 0, w, h, fill, style, false, clBlack);
  } else {
    paint.fill(ColorToQRgb(deck.ParseColor(fill)));
  }
  Bitmap32 out(w, h);
  if (out.IsEmpty()) return out;
  for (int y = 0; y < h; ++y) {
    const QRgb* from = shape.ScanLine(y);
    const QRgb* colour = reinterpret_cast<const QRgb*>(paint.constScanLine(y));
    QRgb* to = out.ScanLine(y);
    for (int x = 0; x < w; ++x) to[x] = (colour[x] & 0x00FFFFFFu) | (from[x] & 0xFF000000u);
  }
  return out;
}

namespace {

// A picture read a row at a time drawn as DrawGraphic draws it decoded
// whole, or with `ownAlpha` as DrawBitmap32Transformed draws a PNG's 32-bit
// picture (grey with `gray`): a band at a time when the options allow,
// else decoded whole after all.
TBitmapResult DrawPictureRows(TJpegColorSpace colorSpace, const QString& file, bool gray, bool ownAlpha, QImage& canvas,
                              const TRect& source, const TRect& dest, const TDrawOptions& options) {
  const std::unique_ptr<TPictureRowReader> reader = OpenRowsFile(colorSpace, file, ownAlpha);
  if (!reader) return TBitmapResult::Fail(QStringLiteral("The picture could not be read"));
  if (RowsDrawable(options) && source.Intersected(TRect::FromSize(reader->Width(), reader->Height())) == source) {
    const auto next = [&](QRgb* row) {
      if (!reader->ReadRow(row)) return false;
      if (gray) (ownAlpha ? GrayscaleRow32 : GrayscaleRow)(row, reader->Width());
      return true;
    };
    return DrawGraphicRows(canvas, reader->Width(), reader->Height(), next, source, dest, options, ownAlpha);
  }
  TLoadedImage whole;
  whole.RowsFile = file;
  DecodeRowsFile(colorSpace, whole);
  if (whole.Image24.isNull()) return TBitmapResult::Fail(QStringLiteral("The picture could not be read"));
  if (ownAlpha) {
    if (gray) GrayscaleBitmap32(whole.Image32);
    return DrawBitmap32Transformed(canvas, whole.Image32, source, dest, options);
  }
  if (gray) GrayscaleBitmap(whole.Image24);
  return DrawGraphic(canvas, whole.Image24, source, dest, options);
}

}  // namespace

bool TEngine::ExecIMAGE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                        int lineIndex, bool boundsAsDrawn) {
  TDirectiveParams p(deck, params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const auto log = [this](const QString& message) { LogLine(message); };
  const bool onCanvas = card == 0;
  // JPEG pictures are read in the colour space CMYK gave the card.
  const TJpegColorSpace colorSpace = JpegColorSpaceOf(BuildRun().CardOutput.ColorSpace);

  // The file name, with character codes, quotes and inline tags taken out; a
  // web address becomes the downloaded file in the working folder.
  QString name = p.PickSubstitutedIfOpenBrace(2);
  if (name.contains(QLatin1Char('\\'))) name = DecodeFileCharCodes(name);
  name = name.trimmed();
  if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
    name = name.mid(1, name.size() - 2);
  name = StripInlineTags(name.trimmed());
  name = FetchImageUrl(name, deck.WorkFolder, log);

  QString flagText;
  if (p.Has(8)) {
    flagText = UpperCase(p.Item(8));
    if (flagText.contains(QLatin1Char('|'))) flagText = p.PickText(flagText);
    if (flagText.contains(QLatin1Char('{'))) flagText = UpperCase(p.Substitute(flagText));
  }
  const TImageFlags flags(ApplyDirectiveFlags(BuildRun(), QStringLiteral("IMAGE"), flagText));
  bool cropPercent = flags.Has('O');

  // Empty width and height: the picture at its own size, each of its pixels
  // one pixel at the deck's DPI. A file whose size cannot be read (rewritten
  // since an earlier card) is not drawn: its last picture, kept from that
  // card, would fill a box of one pixel.
  QString unsized;
  if (p.Has(6) && p.Item(5).isEmpty() && p.Item(6).isEmpty()) {
    const QString found = FindImageCandidate(SanitizePath(name), deck.ZipFolder, deck.WorkFolder);
    const QSize natural = found.isEmpty() ? QSize() : GetImageFileSize(found);
    if (!found.isEmpty() && natural.isEmpty()) unsized = found;
    const auto pixels = [](int n) { return QString::number(std::max(n, 1)) + QStringLiteral("px"); };
    p.SetItem(5, pixels(natural.width()));
    p.SetItem(6, pixels(natural.height()));
  }

  // The nominal rectangle, in pixels of the target.
  p.SubstituteIfBraced(3, 6);
  const double x = deck.ParsePosX(p.Pick(3));
  const double y = deck.ParsePosY(p.Pick(4));
  const double width = deck.ParsePosX(p.Pick(5));
  const double height = deck.ParsePosY(p.Pick(6));
  TRect nominal(deck.UnitsToPixelX(onCanvas, x), deck.UnitsToPixelY(onCanvas, y),
                deck.UnitsToPixelX(onCanvas, x + width), deck.UnitsToPixelY(onCanvas, y + height));
  if (nominal.Right == nominal.Left) ++nominal.Right;
  if (nominal.Bottom == nominal.Top) ++nominal.Bottom;
  const int canvasWidth = deck.SizeToPixelX(onCanvas, width);
  const int canvasHeight = deck.SizeToPixelY(onCanvas, height);

  // The file: as named, in the unpacked zip, in the working folder. Size and
  // orientation are read from the file found, wherever it was.
  name = SanitizePath(name);
  const QString bare = ExtractFileName(name);
  const QString file = FindImageCandidate(name, deck.ZipFolder, deck.WorkFolder);

  // Pairs of optional parameters.
  int textureWidth = 0, textureHeight = 0;
  double cropX = 0, cropY = 0, cropWidth = 100, cropHeight = 100;
  double skewX = 0, skewY = 0;
  int imgWidth = 0, imgHeight = 0;
  bool imgGiven = false;
  double locX = -1, locY = -1, copyX = -1, copyY = -1;
  if (p.Has(11)) {
    if (cropPercent) {
      cropX = NumberOr(p.SubstitutedPick(10), 0);
      cropY = NumberOr(p.SubstitutedPick(11), 0);
    } else {
      // Texture sizes are lengths: the ORIGIN offset does not move them.
      textureWidth = deck.SizeTextToPixelX(p.SubstitutedPick(10), onCanvas);
      textureHeight = deck.SizeTextToPixelY(p.SubstitutedPick(11), onCanvas);
    }
  }
  if (p.Has(13)) {
    if (cropPercent) {
      cropWidth = NumberOr(p.SubstitutedPick(12), 100);
      cropHeight = NumberOr(p.SubstitutedPick(13), 100);
    } else {
      skewX = deck.ParsePosX(p.SubstitutedPick(12));
      skewY = deck.ParsePosY(p.SubstitutedPick(13));
    }
  }
  if (p.Has(15)) {
    // Empty picture sizes are the box's, as sizes left out are.
    const QString givenWidth = p.SubstitutedPick(14).trimmed(), givenHeight = p.SubstitutedPick(15).trimmed();
    imgGiven = !givenWidth.isEmpty() || !givenHeight.isEmpty();
    imgWidth = givenWidth.isEmpty() ? canvasWidth : deck.SizeTextToPixelX(givenWidth, onCanvas);
    imgHeight = givenHeight.isEmpty() ? canvasHeight : deck.SizeTextToPixelY(givenHeight, onCanvas);
  }
  if (p.Has(17)) {
    locX = NumberOr(p.SubstitutedPick(16), -1);
    locY = NumberOr(p.SubstitutedPick(17), -1);
  }
  if (p.Has(19)) {
    copyX = NumberOr(p.SubstitutedPick(18), -1);
    copyY = NumberOr(p.SubstitutedPick(19), -1);
  }
  if (imgGiven && !p.Has(17)) {
    locX = locY = 50;
    if (flags.Has('P') && !file.isEmpty()) {
      const QSize size = GetImageFileSize(file);
      TRect fitted;
      if (FitRectRotated(TRect::FromSize(imgWidth, imgHeight), TRect::FromSize(size.width(), size.height()), fitted,
                         0)) {
        imgWidth = fitted.Width();
        imgHeight = fitted.Height();
      }
    }
    if (canvasHeight > 0) {
      const double half = imgHeight * 100.0 / canvasHeight / 2;
      if (flags.Has('U')) locY = half;
      if (flags.Has('S')) locY = 100 - half;
    }
    if (canvasWidth > 0) {
      const double half = imgWidth * 100.0 / canvasWidth / 2;
      if (flags.Has('E')) locX = 100 - half;
      if (flags.Has('W')) locX = half;
    }
  }

  if (file.isEmpty() || !unsized.isEmpty()) {
    if (!unsized.isEmpty())
      LogLine(QStringLiteral("Image corrupted <") + unsized + QLatin1Char('>'));
    else if (!bare.isEmpty())
      LogLine(QStringLiteral("Missing image file <") + bare + QLatin1Char('>'));
    RecordElementBounds(deck, nominal.Left, nominal.Top, nominal.Right, nominal.Bottom);
    return true;
  }

  TLoadedImage picture;
  if (locX != -1 || locY != -1) {
    TRecomposeSpec spec;
    spec.file = file;
    spec.canvasWidth = canvasWidth;
    spec.canvasHeight = canvasHeight;
    spec.crop = cropPercent;
    spec.cropLeft = cropX;
    spec.cropTop = cropY;
    spec.cropRight = cropX + cropWidth;
    spec.cropBottom = cropY + cropHeight;
    spec.filter = StretchFilterFromCode(Style().Draw.ImageFilter);
    spec.copyY = copyY;
    spec.minusLocY = -locY;
    spec.copyX = copyX;
    spec.minusLocX = -locX;
    spec.imgHeight = imgHeight;
    spec.imgWidth = imgWidth;
    spec.tempPrefix = TempFileName(CurrentInstanceId());
    QString composed;
    const TBitmapResult r = LoadImageForCard(spec, composed);
    cropPercent = false;
    if (!r) {
      LogLine(QStringLiteral("Image not placed <") + bare + QStringLiteral(">: ") + r.error);
    } else {
      ValidationAddUsedFile(deck, name, QStringLiteral("IMAGE"), lineIndex);
      LoadImageFile(deck, BuildRun().DecodedImages, colorSpace, composed, false, flags.Has('J'), lineIndex, QString(),
                    log, picture);
      deck.TempFiles.Add(composed);
    }
  } else {
    // A large JPEG or PNG on a large card may be read a row at a time as it
    // is drawn, unless a mask is filled from its shape.
    const bool rowsAllowed = !flags.Has('M') && PictureRowsTarget(qint64(target.Width()) * target.Height() * 4);
    LoadImageFile(deck, BuildRun().DecodedImages, colorSpace, file, true, flags.Has('J'), lineIndex,
                  QStringLiteral("IMAGE"), log, picture, rowsAllowed);
  }
  if (!picture.Loaded) {
    RecordElementBounds(deck, nominal.Left, nominal.Top, nominal.Right, nominal.Bottom);
    return true;
  }

  // Flag M: the picture's transparency filled with the colour or gradient of
  // parameter 10.
  const QString maskFill = flags.Has('M') && p.Has(10) ? p.SubstitutedPick(10).trimmed() : QString();
  if (!maskFill.isEmpty()) {
    Bitmap32 shape = picture.Image32.IsEmpty() ? Bitmap32(picture.Image24) : picture.Image32;
    // An SVG file is read without its transparency: its shape is drawn
    // again, transparent around it, at the size it was read.
    if (LowerCase(ExtractFileExt(file)) == QLatin1String(".svg")) {
      QByteArray data;
      QImage drawn;
      if (ReadVectorFile(file, data) && RenderSvg(data, picture.Image24.width(), picture.Image24.height(), 0, drawn) &&
          drawn.size() == picture.Image24.size())
        shape = Bitmap32(drawn);
    }
    picture.Image32 = MaskFilled(deck, Style(), shape, maskFill);
    picture.AlphaUsed = true;
  }

  // Angle, EXIF orientation and mirrors.
  double angle = 0;
  if (p.Has(7)) angle = EvalBracedExpression(UpperCase(p.PickSubstitutedIfOpenBrace(7)), deck.Values().Counters);
  bool flipH = flags.Has('H');
  bool flipV = flags.Has('V');
  if (flags.Has('I')) {
    int turn = 0;
    bool mirrorH = false, mirrorV = false;
    if (ReadExifOrientation(file, turn, mirrorH, mirrorV)) {
      angle += turn;
      flipH ^= mirrorH;
      flipV ^= mirrorV;
    }
  }

  // Turned or smoothed, the picture is held whole.
  if (!picture.RowsFile.isEmpty() && (angle != 0 || flags.Has('A'))) {
    DecodeRowsFile(colorSpace, picture);
    if (picture.Image24.isNull()) {
      LogLine(QStringLiteral("Image corrupted <") + file + QLatin1Char('>'));
      RecordElementBounds(deck, nominal.Left, nominal.Top, nominal.Right, nominal.Bottom);
      return true;
    }
  }

  // Flag O with an angle: the part is taken from the picture first, and the
  // part is turned and drawn as a whole picture is; taking the part of the
  // turned picture would clip it to an upright box.
  if (cropPercent && angle != 0) {
    const int w = picture.Image24.width(), h = picture.Image24.height();
    const QRect part =
        QRect(QPoint(Round(w * cropX / 100), Round(h * cropY / 100)),
              QPoint(Round((cropX + cropWidth) * w / 100) - 1, Round((cropY + cropHeight) * h / 100) - 1))
            .intersected(QRect(0, 0, w, h));
    if (!part.isEmpty()) {
      picture.Image24 = picture.Image24.copy(part);
      if (!picture.Image32.IsEmpty()) picture.Image32 = Bitmap32(picture.Image32.Image().copy(part));
      cropPercent = false;
    }
  }

  // Flag C with an angle: the picture is cut to the box's proportions
  // first, and the cut is turned and drawn whole, as a picture without the
  // flag is; cutting the turned picture would clip its corners to the box.
  bool cutBeforeTurn = false;
  if (flags.Has('C') && !cropPercent && angle != 0) {
    const TRect whole = TRect::FromSize(picture.Image24.width(), picture.Image24.height());
    TRect window;
    if (FitRectRotated(whole, nominal, window, 0)) {
      window = AlignWindow(window, whole, flags);
      const QRect cut(window.Left, window.Top, window.Width(), window.Height());
      picture.Image24 = picture.Image24.copy(cut);
      if (!picture.Image32.IsEmpty()) picture.Image32 = Bitmap32(picture.Image32.Image().copy(cut));
      cutBeforeTurn = true;
    }
  }

  const bool rows = !picture.RowsFile.isEmpty();
  const int imageWidth = rows ? picture.RowsSize.width() : picture.Image24.width();
  const int imageHeight = rows ? picture.RowsSize.height() : picture.Image24.height();
  QImage work24;
  Bitmap32 work32;
  if (angle != 0) {
    work24 = TurnOnKeyColor(deck, BuildRun(), picture.Image24, angle, false);
    if (!picture.Image32.IsEmpty()) RotateBitmap32Copy(picture.Image32, work32, angle);
  } else {
    work24 = picture.Image24;
    work32 = picture.Image32;
  }
  for (int i = flags.CountOf('A'); i > 0; --i) SmoothBitmap(work24);
  if (flags.Has('G')) {
    GrayscaleBitmap(work24);
    if (!work32.IsEmpty()) GrayscaleBitmap32(work32);
  }

  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (p.Has(9)) alpha = deck.ParseAlphaSpec(UpperCase(p.PickSubstitutedIfOpenBrace(9)), Style().Gradient);
  const bool pngFile = LowerCase(ExtractFileExt(file)) == QLatin1String(".png");
  const bool flagN = flags.Has('N') || (DMBase().FlagNPng && pngFile);
  // A PNG with transparency or a palette is drawn with its alpha, whole or
  // a row at a time.
  const bool withAlpha = (flagN || !maskFill.isEmpty()) && (picture.AlphaUsed || picture.PaletteImage);
  const bool use32 = withAlpha && !work32.IsEmpty();
  const int workWidth = use32 ? work32.Width() : rows ? imageWidth : work24.width();
  const int workHeight = use32 ? work32.Height() : rows ? imageHeight : work24.height();
  TRect source = TRect::FromSize(workWidth, workHeight);
  TRect dest = nominal;

  bool drawable = true;
  if (flags.Has('R') && angle != 0 && imageWidth > 0 && imageHeight > 0) {
    // The growth of the turned bounds, scaled from picture to card pixels.
    const int dx = Round((work24.width() - imageWidth) / 2.0 * dest.Width() / imageWidth);
    const int dy = Round((work24.height() - imageHeight) / 2.0 * dest.Height() / imageHeight);
    dest = TRect(dest.Left - dx, dest.Top - dy, dest.Right + dx, dest.Bottom + dy);
  }
  if (flags.Has('P') && !cropPercent) {
    TRect fitted;
    if (FitRectRotated(dest, TRect::FromSize(imageWidth, imageHeight), fitted, angle))
      dest = AlignWindow(fitted, dest, flags);
    else
      drawable = false;
  }
  if (flags.Has('C') && !cropPercent && !cutBeforeTurn) {
    TRect window;
    if (FitRectRotated(source, dest, window, 0))
      source = AlignWindow(window, source, flags);
    else
      drawable = false;
  }
  if (flags.Has('D')) {
    const double fileDpi = picture.Dpi > 0 ? picture.Dpi : deck.Geometry.Dpi;
    TRect placed;
    // W wins over E and U over S here.
    if (PlaceRectAligned(dest, TRect::FromSize(imageWidth, imageHeight), fileDpi, placed, flags.Has('W'),
                         flags.Has('S'), flags.Has('E'), flags.Has('U'),
                         Round(deck.Geometry.Dpi * deck.Geometry.Oversample), angle))
      dest = placed;
  }
  if (cropPercent) {
    source = TRect(Round(workWidth * cropX / 100), Round(workHeight * cropY / 100),
                   Round((cropX + cropWidth) * workWidth / 100), Round((cropY + cropHeight) * workHeight / 100));
    TRect fitted;
    if (flags.Has('P')) {
      if (FitRectRotated(dest, source, fitted, 0))
        dest = fitted;
      else
        drawable = false;
    }
    if (flags.Has('C')) {
      if (FitRectRotated(source, dest, fitted, 0))
        source = fitted;
      else
        drawable = false;
    }
  }

  if (!drawable) {
    LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: the picture or its area has no size"));
  } else {
    TDrawOptions options = DeckDrawOptions(deck, BuildRun());
    options.UseKey = flags.Has('T');
    options.Tile = flags.Has('X');
    options.UseQuad = Style().HasTransform();
    options.TileWidth = textureWidth;
    options.TileHeight = textureHeight;
    options.Alpha = alpha;
    options.FlipH = flipH;
    options.FlipV = flipV;
    options.SkewX = skewX;
    options.SkewY = skewY;
    options.Quad = DeckQuad(Style());
    const TBitmapResult r = use32  ? DrawBitmap32Transformed(target.Image(), work32, source, dest, options)
                            : rows ? DrawPictureRows(colorSpace, picture.RowsFile, flags.Has('G'), withAlpha,
                                                     target.Image(), source, dest, options)
                                   : DrawGraphic(target.Image(), work24, source, dest, options);
    if (!r) LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + r.error);
  }

  const TRect& bounds = boundsAsDrawn ? dest : nominal;
  RecordElementBounds(deck, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  return true;
}
