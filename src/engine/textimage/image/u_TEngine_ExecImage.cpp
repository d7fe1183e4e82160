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
Bitmap32 MaskFilled(TLineContext& ctx, const TDrawState& style, const Bitmap32& shape, const QString& fill) {
  const int w = shape.Width(), h = shape.Height();
  QImage paint(w, h, QImage::Format_RGB32);
  if (paint.isNull()) return Bitmap32();
  if (IsMultiColor(fill)) {
    paint.fill(Qt::black);
    InstallGradientFill();
    ctx.FillGradient(paint, 0, 0, w, h, fill, style, false, clBlack);
  } else {
    paint.fill(ColorToQRgb(ctx.ParseColor(fill)));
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
  TDirectiveParams p(Line(), params, card, lineIndex);
  if (!p.BeginDrawing(ignoreRange, Style())) return false;
  SetEngineText(deck.LineOrigin(lineIndex));
  const auto log = [this](const QString& message) { LogLine(message); };
  const bool onCanvas = card == 0;
  // JPEG pictures are read in the colour space CMYK gave the card.
  const TJpegColorSpace colorSpace = JpegColorSpaceOf(BuildRun().Card.CardOutput.ColorSpace);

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
  const double x = Line().ParsePosX(p.Pick(3));
  const double y = Line().ParsePosY(p.Pick(4));
  const double width = Line().ParsePosX(p.Pick(5));
  const double height = Line().ParsePosY(p.Pick(6));
  TRect nominal(Line().UnitsToPixelX(onCanvas, x), Line().UnitsToPixelY(onCanvas, y),
                Line().UnitsToPixelX(onCanvas, x + width), Line().UnitsToPixelY(onCanvas, y + height));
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
      textureWidth = Line().SizeTextToPixelX(p.SubstitutedPick(10), onCanvas);
      textureHeight = Line().SizeTextToPixelY(p.SubstitutedPick(11), onCanvas);
    }
  }
  if (p.Has(13)) {
    if (cropPercent) {
      cropWidth = NumberOr(p.SubstitutedPick(12), 100);
      cropHeight = NumberOr(p.SubstitutedPick(13), 100);
    } else {
      skewX = Line().ParsePosX(p.SubstitutedPick(12));
      skewY = Line().ParsePosY(p.SubstitutedPick(13));
    }
  }
  if (p.Has(15)) {
    // Empty picture sizes are the box's, as sizes left out are.
    const QString givenWidth = p.SubstitutedPick(14).trimmed(), givenHeight = p.SubstitutedPick(15).trimmed();
    imgGiven = !givenWidth.isEmpty() || !givenHeight.isEmpty();
    imgWidth = givenWidth.isEmpty() ? canvasWidth : Line().SizeTextToPixelX(givenWidth, onCanvas);
    imgHeight = givenHeight.isEmpty() ? canvasHeight : Line().SizeTextToPixelY(givenHeight, onCanvas);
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
    picture.Image32 = MaskFilled(Line(), Style(), shape, maskFill);
    picture.AlphaUsed = true;
  }

  // Angle, EXIF orientation and mirrors.
  double angle = 0;
  if (p.Has(7)) angle = EvalBracedExpression(UpperCase(p.PickSubstitutedIfOpenBrace(7)), Line().Values().Counters);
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

  // Smoothed, the picture is held whole; turned, it is held whole or shrunk
  // as it is read (below).
  const auto holdWhole = [&] {
    if (picture.RowsFile.isEmpty()) return true;
    DecodeRowsFile(colorSpace, picture);
    if (!picture.Image24.isNull()) return true;
    LogLine(QStringLiteral("Image corrupted <") + file + QLatin1Char('>'));
    RecordElementBounds(deck, nominal.Left, nominal.Top, nominal.Right, nominal.Bottom);
    return false;
  };
  const int smoothing = flags.CountOf('A');
  if (smoothing > 0 && !holdWhole()) return true;

  TAlphaSpec alpha;
  InitAlphaSpec(alpha);
  if (p.Has(9)) alpha = Line().ParseAlphaSpec(UpperCase(p.PickSubstitutedIfOpenBrace(9)), Style().Gradient);
  const bool pngFile = LowerCase(ExtractFileExt(file)) == QLatin1String(".png");
  const bool flagN = flags.Has('N') || (DMBase().FlagNPng && pngFile);
  // A PNG with transparency or a palette is drawn with its alpha (its 32-bit
  // picture), whole or a row at a time.
  const bool withAlpha = (flagN || !maskFill.isEmpty()) && (picture.AlphaUsed || picture.PaletteImage);
  const bool ownAlpha = withAlpha && (!picture.RowsFile.isEmpty() || !picture.Image32.IsEmpty());
  const int fullWidth = picture.RowsFile.isEmpty() ? picture.Image24.width() : picture.RowsSize.width();
  const int fullHeight = picture.RowsFile.isEmpty() ? picture.Image24.height() : picture.RowsSize.height();

  // Turned, the part of flag O and the cut of flag C are taken from the
  // picture first, and turned and drawn as a whole picture is: taking them
  // from the turned picture would clip it to an upright box.
  QRect part(0, 0, fullWidth, fullHeight);
  if (cropPercent && angle != 0) {
    const QRect percent = QRect(QPoint(Round(fullWidth * cropX / 100), Round(fullHeight * cropY / 100)),
                                QPoint(Round((cropX + cropWidth) * fullWidth / 100) - 1,
                                       Round((cropY + cropHeight) * fullHeight / 100) - 1))
                              .intersected(part);
    if (!percent.isEmpty()) {
      part = percent;
      cropPercent = false;
    }
  }
  bool cutBeforeTurn = false;
  if (flags.Has('C') && !cropPercent && angle != 0) {
    const TRect from(part.left(), part.top(), part.right() + 1, part.bottom() + 1);
    TRect window;
    if (FitRectRotated(from, nominal, window, 0)) {
      window = AlignWindow(window, from, flags);
      part = QRect(window.Left, window.Top, window.Width(), window.Height());
      cutBeforeTurn = true;
    }
  }

  // The sizes of the picture and of the picture drawn (turned, before it is
  // made); the 24-bit turned size gives the growth of flag R.
  const int imageWidth = part.width(), imageHeight = part.height();
  const bool fastRotate = DMBase().FastRotate;
  const QSize turned24 =
      angle != 0 ? TTurnedRows::TurnedSize(imageWidth, imageHeight, angle, fastRotate) : QSize(imageWidth, imageHeight);
  const QSize drawn = angle != 0 && ownAlpha ? TTurnedRows::TurnedSize32(imageWidth, imageHeight, angle) : turned24;
  TRect source = TRect::FromSize(drawn.width(), drawn.height());
  TRect dest = nominal;

  bool drawable = true;
  if (flags.Has('R') && angle != 0 && imageWidth > 0 && imageHeight > 0) {
    // The growth of the turned bounds, scaled from picture to card pixels.
    const int dx = Round((turned24.width() - imageWidth) / 2.0 * dest.Width() / imageWidth);
    const int dy = Round((turned24.height() - imageHeight) / 2.0 * dest.Height() / imageHeight);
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
    const int workWidth = drawn.width(), workHeight = drawn.height();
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
    const TRect& bounds = boundsAsDrawn ? dest : nominal;
    RecordElementBounds(deck, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
    return true;
  }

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

  // Turned, a picture at least twice the size it is drawn at, or a large one
  // (past the rows budget's 64 MB) larger than that, is shrunk to that size
  // first (as it is read, when it is read a row at a time), so that the
  // turning costs what the card shows and not what the file holds, and the
  // picture held beside the card is no larger than what it covers. A
  // picture turned at its own size is drawn as it always was. A tiled
  // picture keeps its size, which sizes its tiles.
  double shrink = 1;
  if (angle != 0 && !cropPercent && source == TRect::FromSize(drawn.width(), drawn.height()) && !options.Tile) {
    const double need = std::max(double(dest.Width()) / drawn.width(), double(dest.Height()) / drawn.height());
    const bool large = qint64(fullWidth) * fullHeight * 4 > (qint64(64) << 20);
    if (need <= 0.5 || (large && need < 1)) shrink = need;
  }
  QImage keyPicture;  // where the turned picture's background colour is read
  if (angle != 0 && shrink < 1) {
    const QSize size(std::max(1, Round(imageWidth * shrink)), std::max(1, Round(imageHeight * shrink)));
    const std::unique_ptr<TPictureRowReader> reader =
        picture.RowsFile.isEmpty() ? nullptr : OpenRowsFile(colorSpace, picture.RowsFile, ownAlpha);
    const QImage& whole = ownAlpha ? picture.Image32.Image() : picture.Image24;
    int y = 0;
    const auto next = [&](QRgb* row) {
      if (!picture.RowsFile.isEmpty()) return reader && reader->ReadRow(row);
      if (y >= whole.height() || whole.width() != fullWidth) return false;
      const auto* from = reinterpret_cast<const QRgb*>(whole.constScanLine(y++));
      std::copy(from, from + fullWidth, row);
      return true;
    };
    const QImage shrunk = ShrinkPictureRows(fullWidth, fullHeight, next, part, size, ownAlpha, &keyPicture);
    if (shrunk.isNull()) {
      LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: the picture could not be read"));
      RecordElementBounds(deck, nominal.Left, nominal.Top, nominal.Right, nominal.Bottom);
      return true;
    }
    picture.RowsFile.clear();
    const TStretchFilter filter = picture.Image32.Filter;
    picture.Image24 = ownAlpha ? QImage() : shrunk;
    picture.Image32 = ownAlpha ? Bitmap32(shrunk) : Bitmap32();
    picture.Image32.Filter = filter;
  } else if (angle != 0) {
    if (!holdWhole()) return true;
    if (part != QRect(0, 0, fullWidth, fullHeight)) {
      picture.Image24 = picture.Image24.copy(part);
      if (!picture.Image32.IsEmpty()) picture.Image32 = Bitmap32(picture.Image32.Image().copy(part));
    }
    keyPicture = picture.Image24;
  }

  // Turned, the picture is drawn a band at a time from rows turned as they
  // are needed, where the drawing allows it, so that the turned picture is
  // never held beside the card; smoothed or drawn otherwise, it is turned
  // whole. A shrunk picture is not smoothed: smoothing at the picture's own
  // size is finer than the card shows, and the shrinking has averaged more.
  std::unique_ptr<TTurnedRows> turned;
  QImage work24;
  Bitmap32 work32;
  if (angle != 0) {
    const QRgb key =
        ColorToQRgb(ChromaKeyColor(keyPicture, Style().Draw.ChromaKeyMode, BuildRun().ChromaColors)) | 0xFF000000u;
    turned = ownAlpha ? std::make_unique<TTurnedRows>(picture.Image32, angle)
                      : std::make_unique<TTurnedRows>(picture.Image24, key, angle, fastRotate);
    if (shrink < 1) source = TRect::FromSize(turned->Width(), turned->Height());
    const bool smoothed = !ownAlpha && shrink >= 1 && smoothing > 0;
    if (!turned->IsValid() || !RowsDrawable(options) || smoothed) {
      turned.reset();
      if (ownAlpha) {
        RotateBitmap32Copy(picture.Image32, work32, angle);
      } else {
        // On the turned bounds filled with the key colour, as TurnOnKeyColor.
        work24 = QImage(TTurnedRows::TurnedSize(picture.Image24.width(), picture.Image24.height(), angle, fastRotate),
                        QImage::Format_RGB32);
        work24.fill(key);
        RotateBitmap(picture.Image24, work24, false, angle, fastRotate);
      }
    }
  } else {
    work24 = picture.Image24;
    work32 = picture.Image32;
  }
  if (shrink >= 1)
    for (int i = smoothing; i > 0 && !work24.isNull(); --i) SmoothBitmap(work24);
  const bool gray = flags.Has('G');
  if (gray) {
    if (!work24.isNull()) GrayscaleBitmap(work24);
    if (!work32.IsEmpty()) GrayscaleBitmap32(work32);
  }

  TBitmapResult r;
  if (turned) {
    const auto next = [&](QRgb* row) {
      if (!turned->Next(row)) return false;
      if (gray) (ownAlpha ? GrayscaleRow32 : GrayscaleRow)(row, turned->Width());
      return true;
    };
    r = DrawGraphicRows(target.Image(), turned->Width(), turned->Height(), next, source, dest, options, ownAlpha);
  } else if (!picture.RowsFile.isEmpty()) {
    r = DrawPictureRows(colorSpace, picture.RowsFile, gray, ownAlpha, target.Image(), source, dest, options);
  } else if (ownAlpha) {
    r = DrawBitmap32Transformed(target.Image(), work32, source, dest, options);
  } else {
    r = DrawGraphic(target.Image(), work24, source, dest, options);
  }
  if (!r) LogLine(QStringLiteral("Image not drawn <") + bare + QStringLiteral(">: ") + r.error);

  const TRect& bounds = boundsAsDrawn ? dest : nominal;
  RecordElementBounds(deck, bounds.Left, bounds.Top, bounds.Right, bounds.Bottom);
  return true;
}
