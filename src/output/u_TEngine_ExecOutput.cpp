// Output directives that act during the build: SAVE, CMYK, PNGCOMP, PLYVANE.
#include <QColorSpace>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include "deck/u_DeckExtras.h"
#include "deck/u_OutputFiles.h"
#include "deck/u_TDeck.h"
#include "engine/cardloop/u_DirectiveFlags.h"
#include "engine/cardloop/u_DispatchTable.h"
#include "engine/cardloop/u_TBuildRun.h"
#include "engine/cardloop/u_TEngine.h"
#include "foundation/u_AppServices.h"
#include "foundation/u_CopyBudget.h"
#include "foundation/u_Float.h"
#include "foundation/u_Function_Expression.h"
#include "foundation/u_Function_Image.h"
#include "foundation/u_Function_Misc.h"
#include "foundation/u_Function_Range.h"
#include "foundation/u_Function_Sequence.h"
#include "foundation/u_Function_String.h"
#include "foundation/u_Function_Substitute.h"
#include "foundation/u_Limits.h"
#include "foundation/u_Math.h"
#include "foundation/u_Paths.h"
#include "foundation/u_RunFiles.h"
#include "foundation/u_StrCase.h"
#include "foundation/u_TLog.h"
#include "output/u_CardFileStyle.h"
#include "output/u_ImageFiles.h"
#include "output/u_SaveDirective.h"
#include "platform/Bitmap32.h"
#include "platform/BitmapTransforms.h"
#include "platform/ColorKey.h"
#include "platform/Compositor.h"
#include "platform/ImageCodecs.h"

namespace {

// The lines of a copy's log that say what became of its outputs, added to
// this run's log; an output the copy could not write fails this run too.
// Read a line at a time, each cut to a bounded length. When the copy ended
// otherwise than well (its exit status `code`), what it said went wrong
// follows as errors of the PLYVANE line, each headed by the copy's script:
// its errors ("PLYVANE <backs.voz>: backs.voz:4: Invalid expression <>"),
// its "Deck not valid" and what its exit status means, so that this build
// does not read as if all of it went well.
void RelayCopyOutputs(const TEngine& engine, QIODevice& copyLog, const QString& script, int code) {
  if (!copyLog.isOpen() || !copyLog.seek(0)) return;
  constexpr qint64 kMaxLineBytes = 64 * 1024;
  const QLatin1String saved("> saved."), notSaved("> not saved."), error(": error: ");
  const QLatin1String nested("PLYVANE: too many nested copies");
  const bool failed = code != 0 && code != kExecFailed;
  const QString head = QStringLiteral("PLYVANE <") + script + QStringLiteral(">: ");
  while (!copyLog.atEnd()) {
    const QString line = QString::fromUtf8(copyLog.readLine(kMaxLineBytes)).trimmed();
    const qsizetype at = line.indexOf(QLatin1String("...<"));
    if (at >= 0 && line.endsWith(notSaved)) {
      NoteOutputFailed();
      engine.LogPlain(line.mid(at));
    } else if (at >= 0 && line.endsWith(saved)) {
      engine.LogPlain(line.mid(at));
    } else if (const qsizetype cut = line.indexOf(nested); cut >= 0) {
      // A chain cut short further down says so here too, whatever the
      // copy's status: the warning climbs the chain to the build started.
      engine.LogLine(line.mid(cut));
    } else if (const qsizetype cut = failed ? line.indexOf(error) : -1; cut >= 0) {
      // The copy names the line by its file's path as it saw it: the name
      // is enough beside the script that the head names.
      const QString place = line.left(cut);
      const qsizetype colon = place.lastIndexOf(u':');
      const QString file = colon > 0 ? place.left(colon) : place;
      engine.LogLine(head + QFileInfo(file).fileName() + place.mid(file.size()) + QStringLiteral(": ") +
                     line.mid(cut + error.size()));
    } else if (failed && line == QLatin1String("Deck not valid")) {
      engine.LogLine(head + line);
    }
  }
  // The copy's statuses: 1 nothing built, 2 an output not written, 3 built
  // without its lines with errors.
  static const char* const kEnds[] = {"the deck was not built", "an output was not written",
                                      "lines with errors were left out of its build"};
  if (failed)
    engine.LogLine(head + QStringLiteral("ended with exit status ") + QString::number(code) +
                   (code >= 1 && code <= 3 ? QStringLiteral(": ") + QLatin1String(kEnds[code - 1]) : QString()));
}

// Parameter n (from 1) of a split list; empty past the end.
QString Param(const TStringListD& p, int n) {
  return n >= 1 && n <= p.Count() ? p[n - 1] : QString();
}

TStringListD SplitParams(const QString& params) {
  TStringListD p;
  p.SetCommaText(params);
  return p;
}

// The directive's range test: range offset, then the card against the deck
// size. The range of the line `lineIndex` (-1: a handler without a line) is
// read once for the line, as every directive's range is.
bool InRange(TLineContext& ctx, const QString& range, int card, bool ignoreRange, int lineIndex = -1) {
  TDeck& deck = ctx.Deck();
  if (ignoreRange) return true;
  return ctx.LineRangeHolds(lineIndex, range, card, qMax(deck.Script.DeckSize, deck.Script.CardsCount));
}

// Writes `image` to the pixel format of `bits` and back, so that a file
// saved at 4, 8 or 16 bits per pixel carries only the colours those formats hold.
QImage ToDepth(const QImage& image, int bits) {
  switch (bits) {
    case 4: {
      QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
      if (indexed.colorCount() > 16)
        indexed = image.convertToFormat(QImage::Format_Indexed8,
                                        image.convertToFormat(QImage::Format_Indexed8).colorTable().mid(0, 16));
      return indexed.convertToFormat(QImage::Format_RGB32);
    }
    case 8: return image.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32);
    case 16: return image.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    default: return image;
  }
}

int DepthOfTarget(const TDrawBitmap& target) {
  return target.Depth == 4 || target.Depth == 8 || target.Depth == 16 ? target.Depth : 24;
}

}  // namespace

bool ApplyMask(QImage& image, const QString& maskFile) {
  Bitmap32 bitmap;
  TPngInfo info;
  if (!PngFileToBitmap(bitmap, maskFile, info) || (info.colorType != 4 && info.colorType != 6)) return false;
  const QImage m = ToArgb32(bitmap.Image());
  image = ToArgb32(image);
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    const int my = qMin(Round(double(y) * m.height() / h), m.height() - 1);
    const QRgb* mrow = reinterpret_cast<const QRgb*>(m.constScanLine(my));
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int mx = qMin(Round(double(x) * m.width() / w), m.width() - 1);
      row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(mrow[mx]));
    }
  }
  return true;
}

TSaveFormatChoice SaveFormatOfName(const QString& name) {
  const QString file = SavePictureName(name);
  const QString ext = LowerCase(QFileInfo(file).suffix());
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) return {TImageFormat::Jpg, file};
  if (ext == QLatin1String("png")) return {TImageFormat::Png, file};
  if (ext == QLatin1String("gif")) return {TImageFormat::Gif, file};
  if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) return {TImageFormat::Tif, file};
  return {TImageFormat::Bmp, file};
}

TSaveFormatChoice SaveFileOfName(const TDeck& deck, const QString& name) {
  return {SaveFormatOfName(NormalizeSeparators(name)).Format, SaveOutputFile(deck, name)};
}

TSaveFlags ParseSaveFlags(const QString& flags) {
  TSaveFlags f;
  const QString u = UpperCase(flags);
  f.Alternate = u.contains(u'A');
  f.Shrink = u.contains(u'S');
  f.ShrinkKeep = u.contains(u'K');
  f.Temporary = u.contains(u'F');
  f.Cmyk = u.contains(u'C');
  f.Turn = u.contains(u'R') ? 90 : u.contains(u'T') ? 180 : u.contains(u'L') ? 270 : 0;
  f.WidthAtLeast = u.contains(u'W');
  f.WidthAtMost = !f.WidthAtLeast && u.contains(u'E');
  f.HeightAtLeast = u.contains(u'B');
  f.HeightAtMost = !f.HeightAtLeast && u.contains(u'N');
  return f;
}

bool TEngine::ExecSAVE(TDrawBitmap& target, TDeck& deck, const QString& params, int card, bool ignoreRange,
                       int lineIndex) {
  const TStringListD p = SplitParams(params);
  TarCounters counters = Line().Values().Counters;
  const QString range = SubstituteLabels(Param(p, 1), counters, &Line().Labels(), false);
  if (!InRange(Line(), range, card, ignoreRange, lineIndex)) return false;
  if (target.IsEmpty()) return true;
  const bool byDeck = Line().SequenceByDeck(lineIndex);
  auto item = [&](int n) { return PickSequenceItem(range, Param(p, n), card, byDeck); };
  auto substituted = [&](const QString& text) { return SubstituteLabels(text, counters, &Line().Labels(), false); };
  // What goes wrong is said of the SAVE line, or, for a picture an output
  // saves through SAVE (a DISPLAY sheet, the canvas the command line asks
  // for), of that output's line.
  auto sayOfLine = [&](const QString& message) {
    if (lineIndex >= 0) {
      SetEngineText(deck.LineOrigin(lineIndex));
      LogLine(message);
    } else if (Log()) {
      Log()->AddOutputMessage(message);
    }
  };

  QString file = substituted(item(2)).trimmed();
  if (file.isEmpty()) return true;
  const bool onCanvas = card == 0;
  const double oversample = deck.Geometry.Oversample > 0 ? deck.Geometry.Oversample : 1;

  // The area: the whole bitmap unless all four of x, y, width, height are given.
  TRect area = TRect::FromSize(onCanvas ? deck.CanvasPixelWidth() : deck.CardPixelWidth(),
                               onCanvas ? deck.CanvasPixelHeight() : deck.CardPixelHeight());
  if (p.Count() >= 6 && !Param(p, 3).trimmed().isEmpty() && !Param(p, 4).trimmed().isEmpty() &&
      !Param(p, 5).trimmed().isEmpty() && !Param(p, 6).trimmed().isEmpty()) {
    auto part = [&](int n) { return HasBraces(Param(p, n)) ? substituted(Param(p, n)) : Param(p, n); };
    const double x = Line().ParsePosX(part(3));
    const double y = Line().ParsePosY(part(4));
    const double w = Line().ParsePosX(part(5));
    const double h = Line().ParsePosY(part(6));
    area = TRect(Line().UnitsToPixelX(onCanvas, x), Line().UnitsToPixelY(onCanvas, y),
                 Line().UnitsToPixelX(onCanvas, x + w), Line().UnitsToPixelY(onCanvas, y + h));
  }
  area = area.Intersected(TRect::FromSize(target.Width(), target.Height()));

  bool resize = oversample != 1;
  int width = area.Width(), height = area.Height();
  if (!Param(p, 10).trimmed().isEmpty()) {
    resize = true;
    const int oldW = width, oldH = height;
    width = Round(EvalBracedExpression(substituted(Param(p, 10)), counters));
    height = !Param(p, 11).trimmed().isEmpty() ? Round(EvalBracedExpression(substituted(Param(p, 11)), counters))
             : oldW > 0                        ? Round(double(width) * oldH / oldW)
                                               : 0;
  }

  static constexpr int kBitsOfDepth[] = {4, 8, 16, 24};
  int depth =
      onCanvas && deck.Script.DeckDepth >= 0 && deck.Script.DeckDepth <= 3 ? kBitsOfDepth[deck.Script.DeckDepth] : 24;
  int asked = 0;
  if (TryStrToInt(Param(p, 12).trimmed(), asked) && (asked == 4 || asked == 8 || asked == 16 || asked == 24))
    depth = asked;

  const TSaveFlags flags = ParseSaveFlags(ApplyDirectiveFlags(BuildRun(), QStringLiteral("SAVE"), UpperCase(item(13))));
  if (flags.Turn) resize = true;

  if (flags.Shrink || flags.ShrinkKeep) {
    int level = 0;
    const QString levelText = HasBraces(Param(p, 14)) ? substituted(Param(p, 14)) : Param(p, 14);
    if (!TryStrToInt(levelText.trimmed(), level)) level = 0;
    const Bitmap32 source = Bitmap32::FromOpaque(target.Image());
    const QRgb corner = area.IsEmpty() ? qRgb(255, 255, 255) : target.Image().pixel(area.Left, area.Top);
    const TRect found = ContentBoundsLab(source, area, QRgbToColor(corner), level);
    if (!found.IsEmpty()) {
      // The box is inclusive of its last column and row.
      area = TRect(found.Left, found.Top, found.Right + 1, found.Bottom + 1).Intersected(area);
      if (Param(p, 10).trimmed().isEmpty()) {
        width = area.Width();
        height = area.Height();
      }
    }
  }
  if (flags.ShrinkKeep) {
    width = area.Width();
    height = area.Height();
  }
  if (flags.WidthAtLeast) width = qMax(width, target.Width());
  if (flags.WidthAtMost) width = qMin(width, target.Width());
  if (flags.HeightAtLeast) height = qMax(height, target.Height());
  if (flags.HeightAtMost) height = qMin(height, target.Height());

  // The picture as saved is a bitmap like any other: past the bounds it is
  // refused before it is made.
  if (width > MaxBitmapSide || height > MaxBitmapSide || SaturatingMul(width, height) > MaxBitmapPixels) {
    sayOfLine(QStringLiteral("The picture of %1 x %2 pixels is too large: <").arg(width).arg(height) + file +
              QStringLiteral("> not saved"));
    return true;
  }
  QImage picture;
  const bool compose = resize || width != target.Width() || height != target.Height() ||
                       depth != DepthOfTarget(target) || flags.ShrinkKeep || area.Left != 0 || area.Top != 0;
  // Nothing to save is said, as a picture too large is: the file asked for
  // is not written.
  if (area.IsEmpty()) {
    sayOfLine(QStringLiteral("The part of the card to save is empty: <") + file + QStringLiteral("> not saved"));
    return true;
  }
  if (width <= 0 || height <= 0) {
    sayOfLine(QStringLiteral("The picture of %1 x %2 pixels has no size: <").arg(width).arg(height) + file +
              QStringLiteral("> not saved"));
    return true;
  }
  if (!compose) {
    picture = target.Image();
  } else if (resize) {
    const int outW = qMax(1, Round(width / oversample)), outH = qMax(1, Round(height / oversample));
    // A turn draws the area at the asked size first, then turns it (a
    // quarter turn swaps the sides).
    QImage work(outW, outH, QImage::Format_RGB32);
    work.fill(Qt::white);
    TDrawOptions options;
    options.Filter = TStretchFilter(qBound(0, Style().Draw.ImageFilter, StretchFilterCount - 1));
    options.Blend = TBlendMode(Style().Draw.ImageBlend);
    options.MaskFile = Style().Draw.ImageMask;
    if (QFileInfo(Style().Draw.ImageMask).isRelative() && !Style().Draw.ImageMask.isEmpty())
      options.MaskFile = QDir(deck.WorkFolder).filePath(Style().Draw.ImageMask);
    DrawGraphic(work, target.Image(), area, TRect::FromSize(work.width(), work.height()), options);
    if (flags.Turn) {
      RotateBitmap(work, picture, false, flags.Turn);
    } else {
      picture = work;
    }
  } else {
    picture = target.Image()
                  .copy(area.Left, area.Top, area.Width(), area.Height())
                  .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  picture = ToDepth(picture.convertToFormat(QImage::Format_RGB32), depth);

  // Format by extension; names without a folder go to the output folder.
  const TSaveFormatChoice choice = SaveFileOfName(deck, file);
  TImageFormat format = choice.Format;
  file = choice.File;
  if (format == TImageFormat::Tif && flags.Cmyk) format = TImageFormat::TifCmyk;

  // Transparency by colour rules or by a mask.
  const QString rules = Param(p, 7).trimmed();
  TTransparency transparency = ParseTransparency(
      rules, [&](const QString& c) { return ColorToQRgb(Line().ParseColor(c)); }, true);
  QString mask = Param(p, 9).trimmed();
  if (!mask.isEmpty()) {
    mask = SanitizePath(substituted(item(9)));
    if (QFileInfo(mask).isRelative()) mask = QDir(deck.WorkFolder).filePath(mask);
    if (!QFileInfo::exists(mask) || LowerCase(QFileInfo(mask).suffix()) != QLatin1String("png")) mask.clear();
  }

  // Unicode names are written under a plain temporary name and moved at the end.
  const bool unicodeName = HasHexEntity(file);
  const QString finalName = unicodeName ? DecodeHexEntitiesWide(file) : file;
  QString writeName = unicodeName ? RandomTempFileName(QStringLiteral("image"), ImageFormatExtension(format)) : file;

  const QString folder = QFileInfo(writeName).absolutePath();
  if (!QDir().mkpath(folder)) {
    NoteOutputFailed();
    sayOfLine(QStringLiteral("Unable to create folder <") + folder + QStringLiteral(">: <") + finalName +
              QStringLiteral("> not saved"));
    return true;
  }

  const TCardOutputOptions& output = BuildRun().Card.CardOutput;
  TImageWriteOptions options;
  options.Dpi = deck.Geometry.Dpi;
  options.JpegAlternate = flags.Alternate;
  options.JpegQuality = output.CmykCompression;
  options.JpegCmyk = output.Cmyk;
  options.JpegColorSpace = output.ColorSpace;
  if (!output.ColorProfile.isEmpty()) {
    QFile profile(QFileInfo(output.ColorProfile).isRelative() ? QDir(deck.WorkFolder).filePath(output.ColorProfile)
                                                              : output.ColorProfile);
    if (profile.open(QIODevice::ReadOnly)) options.IccProfile = profile.readAll();
  }
  options.PngCompression = output.PngCompOn;
  options.PngLevel = output.PngLevel;
  options.PngFilter = output.PngFilter;

  if (format == TImageFormat::Png) {
    if (!mask.isEmpty()) {
      if (!ApplyMask(picture, mask)) {
        sayOfLine(QStringLiteral("Mask file does not contain transparency info."));
        picture = ToArgb32(picture);
      }
    } else if (!rules.isEmpty()) {
      ApplyTransparency(picture, transparency);
    }
    // A card's picture takes the deck's CARDFILESTYLE, or the style the
    // line names as its third and last parameter; the canvas takes none.
    if (!onCanvas) {
      const int dpi = deck.Geometry.Dpi > 0 ? deck.Geometry.Dpi : 300;
      const TCardFileStyle* named = p.Count() == 3 ? NamedCardFileStyle(deck, Param(p, 3)) : nullptr;
      const TCardFileStyle& style = named ? *named : DeckExtras(deck).FileStyle;
      const QImage trimmed = TrimmedCardPicture(picture, style.Trim * dpi / 2.54);
      if (style.Trim > 0 && trimmed.size() == picture.size()) {
        sayOfLine(QStringLiteral("Warning: the style's trim leaves nothing of the card: <") + finalName +
                  QStringLiteral("> is written whole"));
      }
      picture = StyledCardPicture(trimmed, CardPictureStyle(Line(), style, dpi / 2.54));
    }
  } else if (format == TImageFormat::Gif && (!rules.isEmpty() || !mask.isEmpty())) {
    options.GifTransparent = true;
    options.GifTransparentColor = transparency.Rules.isEmpty() ? qRgb(255, 255, 255) : transparency.Rules[0].Color;
  }

  QString error;
  if (!WriteImageFile(picture, writeName, format, options, &error)) {
    NoteOutputFailed();
    sayOfLine(error);
    return true;
  }

  const QString zip = Param(p, 8).trimmed();
  // The archive is written after the card loop.
  if (!zip.isEmpty()) BuildRun().ZipEntries.append({writeName, zip, deck.LineOrigin(lineIndex)});
  if (flags.Temporary) BuildRun().TemporaryFiles.append(writeName);
  if (unicodeName) {
    QFile::remove(finalName);
    if (!QFile::rename(writeName, finalName)) {
      NoteOutputFailed();
      sayOfLine(QStringLiteral("Unable to create <") + finalName + u'>');
      return true;
    }
  }
  LogPlain(OutputSaved(finalName));
  return true;
}

bool TEngine::ExecCMYK(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const TStringListD p = SplitParams(params);
  if (!InRange(Line(), Param(p, 1), card, ignoreRange, lineIndex)) return false;
  TCardOutputOptions& output = BuildRun().Card.CardOutput;
  const QString onOff = UpperCase(Param(p, 2).trimmed());
  if (onOff == QLatin1String("ON")) output.Cmyk = true;
  if (onOff == QLatin1String("OFF")) output.Cmyk = false;

  QString profile = Param(p, 3).trimmed();
  if (profile.size() >= 2 && profile.startsWith(u'"') && profile.endsWith(u'"')) profile = profile.mid(1, profile.size() - 2);
  if (!profile.isEmpty()) {
    const QString ext = QFileInfo(profile).suffix();
    const QString path = QFileInfo(profile).isRelative() && !deck.WorkFolder.isEmpty()
                             ? QDir(deck.WorkFolder).filePath(profile)
                             : profile;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
      // The profile embedded in a JPEG, kept beside it as ".icm".
      const QString icm = QFileInfo(path).path() + u'/' + QFileInfo(path).completeBaseName() + QStringLiteral(".icm");
      if (QFileInfo::exists(icm)) {
        output.ColorProfile = icm;
      } else {
        const QImage jpeg = LoadPicture(path);
        const QByteArray icc = jpeg.colorSpace().isValid() ? jpeg.colorSpace().iccProfile() : QByteArray();
        QFile out(icm);
        if (!icc.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(icc) == icc.size()) {
          out.close();
          // A profile cut short by a full disk would be worse than none.
          if (out.error() == QFileDevice::NoError)
            output.ColorProfile = icm;
          else
            QFile::remove(icm);
        }
      }
    } else {
      output.ColorProfile = path;
    }
  }

  static const char* const kSpaces[] = {"AUTO", "GRAY", "RGB", "CMYK", "YCBCR", "YCBCRK", "YCCK"};
  const QString space = UpperCase(Param(p, 4).trimmed());
  for (int i = 0; i < 7; ++i)
    if (space == QLatin1String(kSpaces[i])) output.ColorSpace = i;

  int quality = 0;
  if (TryStrToInt(Param(p, 5).trimmed(), quality)) output.CmykCompression = quality;
  return true;
}

bool TEngine::ExecPNGCOMP(TDeck& deck, const QString& params, int card, bool ignoreRange, int lineIndex) {
  const TStringListD p = SplitParams(params);
  if (!InRange(Line(), Param(p, 1), card, ignoreRange, lineIndex)) return false;
  TarCounters counters = Line().Values().Counters;
  QString level = PickSequenceItem(Param(p, 1), Param(p, 2), card, Line().SequenceByDeck(lineIndex));
  if (HasBraces(level)) level = SubstituteLabels(level, counters, &Line().Labels(), false);
  int value = 0;
  if (!TryStrToInt(level.trimmed(), value)) return true;
  if (value < 0 || value > 9) value = 6;
  TCardOutputOptions& output = BuildRun().Card.CardOutput;
  output.PngCompOn = true;
  output.PngLevel = value;
  static const char* const kFilters[] = {"NONE", "SUB", "UP", "AVERAGE", "PAETH"};
  const QString filter = UpperCase(Param(p, 3).trimmed());
  for (int i = 0; i < 5; ++i)
    if (filter == QLatin1String(kFilters[i])) output.PngFilter = i;
  return true;
}

QStringList PlyvaneCopyArguments(const QStringList& params) {
  auto at = [&](int n) { return n >= 1 && n <= params.size() ? params[n - 1] : QString(); };
  QStringList args;
  QString script = at(1).trimmed();
  if (script.startsWith(u'*')) script = script.mid(1);
  args << script;
  static const QHash<QString, QString> kOutputs = {
      {QStringLiteral("BMP"), QStringLiteral("/CREATEBMP")},   {QStringLiteral("JPG"), QStringLiteral("/CREATEJPG")},
      {QStringLiteral("PNG"), QStringLiteral("/CREATEPNG")},   {QStringLiteral("GIF"), QStringLiteral("/CREATEGIF")},
      {QStringLiteral("GIFA"), QStringLiteral("/CREATEGIFA")}, {QStringLiteral("TIF"), QStringLiteral("/CREATETIF")},
      {QStringLiteral("PDF"), QStringLiteral("/CREATEPDF")}};
  args << kOutputs.value(UpperCase(at(2).trimmed()), QStringLiteral("/EXEC"));
  if (params.size() >= 3) args << QStringLiteral("/OUTPUT=") + at(3).trimmed();
  if (!at(4).trimmed().isEmpty()) args << QStringLiteral("/DPI=") + at(4).trimmed();
  if (!at(5).trimmed().isEmpty()) args << QStringLiteral("/OVERSAMPLE=") + at(5).trimmed();
  if (params.size() >= 6) args << QStringLiteral("/RANGE=") + at(6).trimmed();
  auto overrides = [&](const QString& text, QChar open, QChar close) {
    const TStringListD items = SplitSequence(text);
    for (int i = 0; i < items.Count(); ++i) {
      const int eq = items[i].indexOf(u'=');
      if (eq < 0) continue;
      args << QStringLiteral("/") + open + items[i].left(eq) + close + u'=' + items[i].mid(eq + 1);
    }
  };
  overrides(at(7), u'[', u']');
  overrides(at(8), u'(', u')');
  return args;
}

void TEngine::ExecPLYVANE(TDeck& deck, const QString& params, int card) {
  TStringListD p = SplitParams(params);
  TarCounters counters = Line().Values().Counters;
  QStringList texts;
  for (int i = 0; i < p.Count(); ++i) texts << SubstituteLabels(p[i], counters, &Line().Labels(), false);
  const QString range = texts.size() >= 9 && !texts[8].trimmed().isEmpty() ? texts[8] : QStringLiteral("0");
  if (!InRange(Line(), range, card, false)) return;
  // Every copy building a part of the deck draws the canvas; its steps run
  // once, in the copy of the first part.
  if (card == 0 && IsPartBuildCopy() && CurrentInstanceId() != QLatin1String("1")) return;
  QString script = texts.value(0).trimmed();
  const bool wait = !script.startsWith(u'*');
  if (!wait) script = script.mid(1);
  if (script.isEmpty() || QFileInfo(script).fileName() == QFileInfo(deck.FileName).fileName()) return;
  QStringList args = PlyvaneCopyArguments(texts);
  if (QFileInfo(args[0]).isRelative() && !deck.WorkFolder.isEmpty()) args[0] = QDir(deck.WorkFolder).filePath(args[0]);
  // What the copy writes is asked for as any output is, before it starts:
  // it may not replace the script or a file this run reads.
  for (const QString& file :
       CopyOutputFiles(QFileInfo(args[0]).absoluteFilePath(), texts.value(1), texts.value(2), texts.size() >= 3)) {
    if (const QString refusal = OutputRefusal(file); !refusal.isEmpty()) {
      NoteOutputFailed();
      LogLine(QStringLiteral("PLYVANE <") + script + QStringLiteral("> not run: ") + refusal);
      return;
    }
  }

  // Scripts running scripts: each copy carries its depth, so a chain of
  // scripts that run one another ends instead of starting copies for ever.
  if (!MayStartPlyvaneCopy() || !TakePlyvaneCopies(1)) {
    LogLine(QStringLiteral("PLYVANE: too many nested copies, <") + script + QStringLiteral("> not run"));
    return;
  }
  TCommand command;
  command.Program = ExeFileName();
  command.Arguments = args;
  command.WorkFolder = QFileInfo(args[0]).absolutePath();
  command.HasEnvironment = true;
  command.Environment = PlyvaneCopyEnvironment();
  // The copy's log goes through a file, read a line at a time: what its
  // outputs became joins this run's log, however much else the copy says.
  auto said = std::make_shared<QTemporaryFile>(OwnedTempTemplate(TempFolder(), QStringLiteral("plyvane-copy")) +
                                               QStringLiteral(".log"));
  if (said->open()) {
    command.StdOutFile = said->fileName();
    command.MergeStdErr = true;
  }
  if (wait) {
    const int code = ExecuteAndWait(command, MaxProgramCopyMs);
    if (code == kExecFailed) LogPlain(QStringLiteral("Unable to run <") + script + u'>');
    RelayCopyOutputs(*this, *said, script, code);
    return;
  }
  // A copy not waited for builds beside this build, which goes on at once;
  // the build's end waits for it as long as for a copy waited for, and says
  // what it did in the same words, so that a script that fails there fails
  // this run too. It carries its depth as a copy waited for does.
  auto copy = std::make_shared<QProcess>();
  copy->setProgram(command.Program);
  copy->setArguments(command.Arguments);
  copy->setWorkingDirectory(command.WorkFolder);
  copy->setProcessEnvironment(command.Environment);
  if (command.StdOutFile.isEmpty()) {
    copy->setStandardOutputFile(QProcess::nullDevice());
    copy->setStandardErrorFile(QProcess::nullDevice());
  } else {
    copy->setStandardOutputFile(command.StdOutFile);
    copy->setProcessChannelMode(QProcess::MergedChannels);
  }
  EndWithThisProcess(*copy);
  copy->start();
  if (!copy->waitForStarted()) {
    LogPlain(QStringLiteral("Unable to run <") + script + u'>');
    return;
  }
  QElapsedTimer started;
  started.start();
  const QString origin = EngineText();
  BuildRun().AtBuildEnd.append([this, copy, said, script, origin, started] {
    // (A copy that has ended already is not waited for: Qt says false then.)
    if (copy->state() != QProcess::NotRunning &&
        !copy->waitForFinished(int(std::max<qint64>(0, MaxProgramCopyMs - started.elapsed())))) {
      copy->kill();
      copy->waitForFinished();
    }
    const int code = copy->exitStatus() == QProcess::NormalExit && copy->error() != QProcess::Timedout
                         ? copy->exitCode()
                         : kExecFailed;
    SetEngineText(origin);
    if (code == kExecFailed) LogPlain(QStringLiteral("Unable to run <") + script + u'>');
    RelayCopyOutputs(*this, *said, script, code);
  });
}

void RegisterOutputHandlers(TDispatchTable& table) {
  PV_REGISTER_A(table, SAVE);
  PV_REGISTER_B(table, CMYK);
  PV_REGISTER_B(table, PNGCOMP);
  PV_REGISTER_E(table, PLYVANE);
}
